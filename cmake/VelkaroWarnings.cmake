# SPDX-License-Identifier: GPL-3.0-or-later
# velkaro_warnings(target): the warning set every target of ours builds with.
function(velkaro_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
