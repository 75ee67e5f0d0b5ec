/*
 * Reports memory that ran out under its Windows error number.
 */
#include <windows.h>

#include "error_code.h"

std::error_code outOfMemoryError() {
  return systemError(ERROR_NOT_ENOUGH_MEMORY);
}
