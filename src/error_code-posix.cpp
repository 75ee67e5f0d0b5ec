/*
 * Reports memory that ran out as errno's ENOMEM.
 */
#include <errno.h>

#include "error_code.h"

std::error_code outOfMemoryError() {
  return systemError(ENOMEM);
}
