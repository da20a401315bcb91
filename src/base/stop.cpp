#include "base/stop.h"

#include <cstring>

namespace zol {

Stop SystemErrorStop(int error) {
  std::string message = "zol:  ";
  message += std::strerror(error);
  message += " (error " + std::to_string(error) + ")";
  return Stop{error != 0 ? error : kFailureStatus, std::move(message)};
}

}  // namespace zol
