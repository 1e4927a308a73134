# SPDX-License-Identifier: GPL-3.0-or-later
# WebAssembly with Debian's emscripten: its own platform file, node to run the
# programs and tests, and GMP and MPFR built for wasm by scripts/wasm-libs.sh
# (VELKARO_WASM_PREFIX). The extended format is the software one there.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE emscripten_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE em_config_failed)
if(em_config_failed OR NOT EXISTS "${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")
  set(emscripten_root /usr/share/emscripten)
endif()
include("${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

set(VELKARO_WASM_PREFIX "" CACHE PATH "Install prefix of GMP and MPFR built for wasm")
if(VELKARO_WASM_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH "${VELKARO_WASM_PREFIX}")
  # pkg-config must see the wasm .pc files only.
  set(ENV{PKG_CONFIG_LIBDIR} "${VELKARO_WASM_PREFIX}/lib/pkgconfig")
  unset(ENV{PKG_CONFIG_PATH})
endif()
set(VELKARO_EXTENDED soft CACHE STRING "")

# The core throws and catches; the memory grows with a long replay. Debian's
# frozen emscripten cache has the JavaScript-unwinding runtime (-fexceptions).
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
