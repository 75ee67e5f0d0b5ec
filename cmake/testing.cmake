# The test suite: unit tests of the library and an end-to-end table that runs the
# built program. Every test is added as add_test(NAME ... COMMAND <target>), so that
# a cross build's emulator stands in front of it.

if(CMAKE_VERSION VERSION_LESS 3.25)
  message(FATAL_ERROR "The test suite needs CMake 3.25 or newer")
endif()

set(KESTRIMO_GOOGLETEST_SOURCE "/usr/src/googletest" CACHE PATH
    "GoogleTest sources to build with the project (Debian's googletest package)")
if(EXISTS "${KESTRIMO_GOOGLETEST_SOURCE}/CMakeLists.txt")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory("${KESTRIMO_GOOGLETEST_SOURCE}" googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()

# nlohmann/json is header-only; it is found through a folder that holds nothing
# else, so that a cross compiler does not see the host's other headers.
find_path(KESTRIMO_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(nlohmann_dir "${CMAKE_BINARY_DIR}/nlohmann-include")
file(MAKE_DIRECTORY "${nlohmann_dir}")
file(CREATE_LINK "${KESTRIMO_NLOHMANN_INCLUDE}/nlohmann" "${nlohmann_dir}/nlohmann" SYMBOLIC)

add_library(kestrimo_testing STATIC
  src/document_oracle.cpp
  src/run_program-${KESTRIMO_PLATFORM}.cpp
  src/test_folder.cpp
)
if(NOT WIN32)
  target_sources(kestrimo_testing PRIVATE src/run_terminal-posix.cpp src/test_child-posix.cpp)
endif()
target_link_libraries(kestrimo_testing PUBLIC kestrimo_core GTest::gtest)

target_include_directories(kestrimo_testing SYSTEM PUBLIC "${nlohmann_dir}")

set(unit_tests
  src/document_test.cpp
  src/listing_test.cpp
  src/name_sort_test.cpp
  src/warnings_test.cpp
  src/wildcard_test.cpp
  src/writer_test.cpp
)
if(WIN32)
  list(APPEND unit_tests src/outfile-win32_test.cpp src/text-win32_test.cpp)
else()
  list(APPEND unit_tests src/find-posix_test.cpp src/outfile-posix_test.cpp)
endif()
add_executable(kestrimo_tests ${unit_tests})
target_link_libraries(kestrimo_tests PRIVATE kestrimo_testing GTest::gtest_main)
add_test(NAME unit COMMAND kestrimo_tests)

add_executable(kestrimo_e2e_tests src/kestrimo_test.cpp)
if(NOT WIN32)
  target_sources(kestrimo_e2e_tests PRIVATE src/kestrimo-posix_test.cpp)
endif()
target_link_libraries(kestrimo_e2e_tests PRIVATE kestrimo_testing)
add_dependencies(kestrimo_e2e_tests kestrimo)
add_test(NAME end_to_end COMMAND kestrimo_e2e_tests $<TARGET_FILE:kestrimo>)

add_subdirectory(fuzz)

if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME wine_shell COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/src/kestrimo-wine_test.sh"
           ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kestrimo>)
endif()
if(WIN32 AND CMAKE_HOST_UNIX)
  find_program(KESTRIMO_OBJDUMP NAMES ${CMAKE_OBJDUMP} i686-w64-mingw32-objdump objdump REQUIRED)
  add_test(NAME release COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/src/kestrimo-release_test.sh"
           ${KESTRIMO_OBJDUMP} $<TARGET_FILE:kestrimo> ${CMAKE_CPACK_COMMAND}
           "${CMAKE_BINARY_DIR}/CPackConfig.cmake")
endif()
