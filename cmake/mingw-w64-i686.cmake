# Cross-compiles the 32-bit Windows console program with Debian's MinGW-w64
# (package g++-mingw-w64-i686-posix), and runs its tests under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

find_program(KESTRIMO_MINGW_CXX i686-w64-mingw32-g++-posix)
if(NOT KESTRIMO_MINGW_CXX)
  message(FATAL_ERROR "The 32-bit Windows compiler is missing: install it with\n"
          "  sudo apt-get install g++-mingw-w64-i686-posix")
endif()
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes go into the exe, so that it runs on a bare Windows
# with no DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The tests run under Wine, through a script that gives them one Wine server,
# ready before the first test starts (test/support/wine-emulator says why).
find_program(KESTRIMO_WINE wine)
if(KESTRIMO_WINE)
  get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR
                         "${CMAKE_CURRENT_LIST_DIR}/../test/support/wine-emulator" ABSOLUTE)
endif()
