/*
 * Throws a Stop built from an errno value; 0 still gives kFailureStatus, never success.
 */
#include "driver/stop.h"

#include <cstring>

namespace zol {

void ThrowSystemError(int error) {
  std::string message = "zol:  ";
  message += std::strerror(error);
  message += " (error " + std::to_string(error) + ")";
  throw Stop{error != 0 ? error : kFailureStatus, std::move(message)};
}

}  // namespace zol
