// Framing: the protocol's messages on a byte stream, each a header block
// ("Content-Length: N", other fields ignored, every line ended by CR LF, an
// empty line at the end) followed by exactly N bytes of JSON.
//
// Calling rules: Feed the bytes as they arrive, in any pieces, then call Next
// until it says it needs more. Header lines ended by LF alone are accepted
// too, and line ends before a header block are passed over. A header block
// without a usable length (no Content-Length, a bad value, a line without a
// colon, or no empty line within kMaxHeaderBlock bytes) cannot be trusted
// to say where the next message begins: it is dropped, its text named in
// Error, and the decoder looks for the next "Content-Length:" in any letter
// case, from the byte after the one where the dropped block began, wherever
// it lies in a line (a stray byte before a header makes
// "XContent-Length: 52"). The bytes it passes over are dropped unseen.
#ifndef ZOL_LSP_FRAMING_H_
#define ZOL_LSP_FRAMING_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace zol::lsp {

// What Next found.
enum class FrameStatus { Message, NeedMore, BadHeader };

// The longest header block taken; a real one is well under a hundred bytes.
inline constexpr size_t kMaxHeaderBlock = 4096;

class FrameDecoder {
 public:
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // On Message, `*body` holds the message's bytes; on BadHeader, `*error`
  // says what was wrong with the header block that was dropped.
  FrameStatus Next(std::string* body, std::string* error);
  // Bytes fed but not yet taken: a message that has not fully arrived.
  // While looking for the next header after a bad one, nothing is pending.
  size_t Pending() const { return searching_ ? 0 : buffer_.size() - taken_; }

 private:
  std::string buffer_;
  size_t taken_ = 0;  // Invariant: taken_ <= buffer_.size()
  // After a bad header block: looking for the next "Content-Length:" from
  // taken_; the bytes before taken_ hold none.
  bool searching_ = false;
};

// `body` with its header block, ready to be written.
std::string Frame(std::string_view body);

}  // namespace zol::lsp

#endif  // ZOL_LSP_FRAMING_H_
