/*
 * Wraps ENOMEM or the current errno as a system-category error code.
 */
#include <errno.h>

#include "error_code.h"

std::error_code outOfMemoryError() {
  return systemError(ENOMEM);
}

std::error_code lastSystemError() {
  return systemError(errno != 0 ? errno : EIO);
}
