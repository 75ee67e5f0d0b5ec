/*
 * Wraps GetLastError's value, read once, or a fixed out-of-memory number as a std::error_code.
 */
#include <windows.h>

#include "error_code.h"

std::error_code outOfMemoryError() {
  return systemError(ERROR_NOT_ENOUGH_MEMORY);
}

std::error_code lastSystemError() {
  const DWORD dwError = GetLastError();
  return systemError(static_cast<int>(dwError != 0 ? dwError : ERROR_GEN_FAILURE));
}
