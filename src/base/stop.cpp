/*
 * Builds the values that end a run early. Both message builders give the reserve back before their
 * first string allocation, and ThrowFileError gets this through FileErrorStop. ShownName releases
 * nothing; it returns a string for the caller to pass on as a name.
 */
#include "base/stop.h"

#include <cstring>

#include "base/stop_reserve.h"

namespace zol {

Stop FileErrorStop(int error, std::string_view operation, std::string_view name) {
  ReleaseStopReserve();
  std::string message = "zol:  cannot ";
  message += operation;
  message += ' ';
  message += name;
  message += ": ";
  message += std::strerror(error);
  message += " (error ";
  message += std::to_string(error);
  message += ')';
  // An `error` of 0 still gives a nonzero status, 1, though the message then reads "(error 0)".
  return Stop{error != 0 ? error : kFailureStatus, std::move(message)};
}

void ThrowFileError(int error, std::string_view operation, std::string_view name) {
  throw FileErrorStop(error, operation, name);
}

void ThrowFailure(std::string_view message, std::string_view more, std::string_view more2,
                  std::string_view more3, std::string_view more4) {
  ReleaseStopReserve();
  std::string text(message);
  for (std::string_view piece : {more, more2, more3, more4}) text += piece;
  throw Stop{kFailureStatus, std::move(text)};
}

std::string ShownName(std::string_view name) {
  auto is_control = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Without the cast, a signed char holding 0xC3 would be negative, pass as less than 32 and be
    // escaped.
    return b < 32 || b == 127;
  };
  bool plain = true;
  for (char c : name) plain = plain && !is_control(c);
  // A name whose only special characters are backslashes leaves here undoubled.
  if (plain) return std::string(name);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (is_control(c)) {
      shown += "\\x";
      // High half first, always two digits: 0x1b gives 1, then b.
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace zol
