# `cmake --build ... --target package`: a zip of kestrimo.exe for Windows, a
# .tar.gz of the program elsewhere, each with a short text for map makers.

install(TARGETS kestrimo RUNTIME DESTINATION .)
if(WIN32)
  set(kestrimo_package_system win32)
  set(CPACK_GENERATOR ZIP)
  set(kestrimo_howto_newline WIN32)  # so that Notepad shows its lines on any Windows
  set(kestrimo_howto_name "How to use Kestrimo.txt")
else()
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" kestrimo_package_system)
  set(CPACK_GENERATOR TGZ)
  set(kestrimo_howto_newline UNIX)
  set(kestrimo_howto_name "HOW-TO-USE.txt")
endif()
configure_file(dist/how-to-use-${KESTRIMO_PLATFORM}.txt "${CMAKE_BINARY_DIR}/${kestrimo_howto_name}"
               NEWLINE_STYLE ${kestrimo_howto_newline})
install(FILES "${CMAKE_BINARY_DIR}/${kestrimo_howto_name}" DESTINATION .)

set(CPACK_PACKAGE_NAME kestrimo)
set(CPACK_PACKAGE_FILE_NAME "kestrimo-${PROJECT_VERSION}-${kestrimo_package_system}")
# The zip unpacks the exe where it is unpacked, so that "unpack it into the folder
# where you want sounds.json" puts it there; the tarball keeps a folder of its own.
if(WIN32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${CMAKE_BINARY_DIR}/package")
include(CPack)
