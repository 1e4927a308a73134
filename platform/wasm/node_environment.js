// SPDX-License-Identifier: GPL-3.0-or-later
// Under node the program sees the environment of its process (LANG, LC_ALL,
// HOME...), as a native one does, not emscripten's made-up defaults.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
  for (var name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) {
    ENV[name] = undefined; // undefined drops a default
  }
  for (var [key, value] of Object.entries(process.env)) {
    ENV[key] = value;
  }
});
