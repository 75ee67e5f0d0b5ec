// One rule for how the program's own functions report a failure, on every
// platform:
// - A function that can fail returns a std::error_code alone, or a value with a
//   std::error_code beside it (a struct whose field `e` holds it). An empty code
//   means no failure. Nothing is thrown, and no bool, errno or out-parameter
//   carries the error beside the code.
// - The code is always in std::system_category(), whether it holds errno's value
//   (POSIX) or GetLastError()'s (Windows): reasonLine and systemMessage word it
//   alike, and on POSIX it still compares equal to std::errc values.
// - The standard containers' std::bad_alloc is the one exception that is caught,
//   in one place each, and turned into ENOMEM (ERROR_NOT_ENOUGH_MEMORY).
#ifndef KESTRIMO_ERROR_CODE_H_
#define KESTRIMO_ERROR_CODE_H_

#include <system_error>

// The system's error number as the program passes it on: errno's value on POSIX,
// GetLastError()'s on Windows (cast from DWORD).
inline std::error_code systemError(int iCode) {
  return std::error_code(iCode, std::system_category());
}

// The error of the system call that has just failed: errno on POSIX,
// GetLastError() on Windows. Never empty: a failed call that left the error
// number at 0 (some Windows calls do, under Wine among others) is told as a
// general failure (EIO, ERROR_GEN_FAILURE), since an empty code would read as
// success and a file not written would be told as written.
std::error_code lastSystemError();

// Memory that ran out, as a caught std::bad_alloc is told: ENOMEM on POSIX,
// ERROR_NOT_ENOUGH_MEMORY on Windows (error_code-posix.cpp, -win32.cpp).
std::error_code outOfMemoryError();

#endif  // KESTRIMO_ERROR_CODE_H_
