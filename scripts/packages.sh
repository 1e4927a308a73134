# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts here: `sudo` for apt-get when not root, and
# install_missing PACKAGE... to install those not yet installed.
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"

apt_install() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$@"
}

install_missing() {
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    apt_install "${missing[@]}"
  fi
}
