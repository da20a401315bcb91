// Stops: how a run ends before the end of its input.
//
// Any stage may throw a Stop; it travels back to the entry point (Format or
// RunCommandLine), which hands its message and status to the caller. Nothing
// is cleaned up on the way: what the output buffer holds is not written.
// The normal end of the input is not a Stop but io's EndOfInput.
#ifndef ZOL_BASE_STOP_H_
#define ZOL_BASE_STOP_H_

#include <string>

namespace zol {

struct Stop {
  int Status;
  std::string Message;  // one line, without its CR LF
};

// Status of every stop that the system reports with its own message.
inline constexpr int kFailureStatus = 1;

// The stop for a file or console operation that failed with `error` (an
// errno value): "zol:  " with the error's text and number; the number is
// the status (1 when `error` is 0).
Stop SystemErrorStop(int error);
[[noreturn]] inline void ThrowSystemError(int error) {
  throw SystemErrorStop(error);
}

// The stop with one of the system's own messages and status 1.
[[noreturn]] inline void ThrowFailure(std::string message) {
  throw Stop{kFailureStatus, std::move(message)};
}

}  // namespace zol

#endif  // ZOL_BASE_STOP_H_
