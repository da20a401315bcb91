// Stops: how a run ends before the end of its input.
//
// Any stage may throw a Stop; it travels back to the entry point (Format or
// RunCommandLine), which hands its message and status to the caller. Nothing
// is cleaned up on the way: what the output buffer holds is not written.
// The normal end of the input is not a Stop but io's EndOfInput.
//
// Every helper here lets the stop reserve go (base/stop_reserve.h) before it
// builds the message, so a stop can be made when the heap is exhausted; the
// message's pieces are therefore passed as views and joined here, never
// built by the caller.
#ifndef ZOL_BASE_STOP_H_
#define ZOL_BASE_STOP_H_

#include <string>
#include <string_view>

namespace zol {

struct Stop {
  int Status;
  std::string Message;  // one line, without its CR LF
};

// Status of every stop that the system reports with its own message.
inline constexpr int kFailureStatus = 1;

// The stop for a file or console operation that failed with `error` (an
// errno value): "zol:  cannot OPERATION NAME: " with the error's text and
// number, for instance "zol:  cannot create FOO.PAS: Permission denied
// (error 13)"; the number is the status (1 when `error` is 0). `name` is
// shown as given (see ShownName for names from the user).
Stop FileErrorStop(int error, std::string_view operation, std::string_view name);
[[noreturn]] void ThrowFileError(int error, std::string_view operation,
                                 std::string_view name);

// The stop with one of the system's own messages, the pieces joined, and
// status 1.
[[noreturn]] void ThrowFailure(std::string_view message, std::string_view more = {},
                               std::string_view more2 = {}, std::string_view more3 = {},
                               std::string_view more4 = {});

// `name` as a message shows it: unchanged unless it holds a control
// character (codes 0 to 31 and 127); then every control character is
// written C-style (\n, \r, \t, others \xHH) and every backslash doubled, so
// that the message stays one line and can be read back.
std::string ShownName(std::string_view name);

}  // namespace zol

#endif  // ZOL_BASE_STOP_H_
