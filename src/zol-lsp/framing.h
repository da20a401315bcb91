// Framing: the protocol's messages on a byte stream, each a header block
// ("Content-Length: N", other fields ignored, every line ended by CR LF, an
// empty line at the end) followed by exactly N bytes of JSON.
//
// Calling rules: Feed the bytes as they arrive, in any pieces, then call Next
// until it says it needs more. A header block without a usable length cannot
// be followed to the next message; it is dropped, its text named in Error,
// and the bytes after it are read as the next header. Header lines ended by
// LF alone are accepted too.
#ifndef ZOL_LSP_FRAMING_H_
#define ZOL_LSP_FRAMING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zol::lsp {

// What Next found.
enum class FrameStatus { Message, NeedMore, BadHeader };

class FrameDecoder {
 public:
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // On Message, `*body` holds the message's bytes; on BadHeader, `*error`
  // says what was wrong with the header block that was dropped.
  FrameStatus Next(std::string* body, std::string* error);
  // Bytes fed but not yet taken: a message that has not fully arrived.
  size_t Pending() const { return buffer_.size() - taken_; }

 private:
  std::string buffer_;
  size_t taken_ = 0;  // Invariant: taken_ <= buffer_.size()
};

// `body` with its header block, ready to be written.
std::string Frame(std::string_view body);

}  // namespace zol::lsp

#endif  // ZOL_LSP_FRAMING_H_
