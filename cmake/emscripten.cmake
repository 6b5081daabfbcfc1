# The toolchain for the web page: emscripten's own CMake toolchain, from the emscripten whose emcc is on
# the path (or in EMSCRIPTEN), so that cmake -S . -B build-web --toolchain cmake/emscripten.cmake builds
# the page as emcmake cmake -S . -B build-web does.
if(NOT QIM_EMSCRIPTEN_ROOT)
  if(DEFINED ENV{EMSCRIPTEN})
    set(QIM_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN}")
  else()
    find_program(QIM_EMCC emcc REQUIRED)
    # Debian's emcc is a link into emscripten's own folder; emsdk's lies in it.
    file(REAL_PATH "${QIM_EMCC}" QIM_EMCC_REAL)
    get_filename_component(QIM_EMSCRIPTEN_ROOT "${QIM_EMCC_REAL}" DIRECTORY)
  endif()
  set(QIM_EMSCRIPTEN_ROOT "${QIM_EMSCRIPTEN_ROOT}" CACHE PATH "Emscripten's folder, holding emcc.py")
endif()
set(QIM_EMSCRIPTEN_TOOLCHAIN "${QIM_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${QIM_EMSCRIPTEN_TOOLCHAIN}")
  message(FATAL_ERROR "No emscripten toolchain at ${QIM_EMSCRIPTEN_TOOLCHAIN}: install emscripten "
    "(scripts/deps.sh web) or give its folder in EMSCRIPTEN")
endif()
include("${QIM_EMSCRIPTEN_TOOLCHAIN}")
