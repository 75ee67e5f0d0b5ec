#include "reasons.h"

std::string systemMessage(std::error_code e) {
  // Both categories take errno's values here, and give strerror's text for them.
  return e.message();
}
