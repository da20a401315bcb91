#include "zol-lsp/framing.h"

#include <algorithm>
#include <cassert>
#include <charconv>

namespace zol::lsp {

namespace {

constexpr std::string_view kLengthName = "content-length";

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// The offset of the first "content-length:" in any letter case at or after
// `from`, or npos.
size_t FindLengthField(std::string_view text, size_t from) {
  for (size_t at = from; at + kLengthName.size() < text.size(); ++at) {
    if (Lower(text[at]) == 'c' && text[at + kLengthName.size()] == ':' &&
        SameLetters(text.substr(at, kLengthName.size()), kLengthName))
      return at;
  }
  return std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// A dropped header block as the log shows it, on one line: its first bytes,
// with its line ends written as \r and \n.
std::string Quoted(std::string_view header) {
  constexpr size_t kShown = 100;
  while (!header.empty() && (header.back() == '\r' || header.back() == '\n'))
    header.remove_suffix(1);
  std::string quoted;
  for (const char c : header.substr(0, kShown)) {
    if (c == '\r' || c == '\n') {
      quoted += c == '\r' ? "\\r" : "\\n";
    } else {
      quoted.push_back(c);
    }
  }
  return header.size() > kShown ? quoted + "..." : quoted;
}

}  // namespace

FrameStatus FrameDecoder::Next(std::string* body, std::string* error) {
  // Drop what earlier messages took once it is most of the buffer, so the
  // buffer does not grow with the session and nothing is moved per message.
  if (taken_ > 0 && taken_ * 2 >= buffer_.size()) {
    buffer_.erase(0, taken_);
    taken_ = 0;
  }
  if (searching_) {
    const size_t found = FindLengthField(buffer_, taken_);
    if (found == std::string::npos) {
      // Keep what could be the start of the name, split between two pieces.
      taken_ =
          std::max(taken_, buffer_.size() - std::min(buffer_.size(), kLengthName.size()));
      return FrameStatus::NeedMore;
    }
    taken_ = found;
    searching_ = false;
  }
  // Stray line ends between messages are passed over.
  while (taken_ < buffer_.size() && (buffer_[taken_] == '\r' || buffer_[taken_] == '\n'))
    ++taken_;
  const std::string_view rest = std::string_view(buffer_).substr(taken_);
  // The header block ends at the first empty line.
  size_t line_start = 0;
  bool valid = false;  // a well-formed Content-Length and no malformed line
  bool malformed = false;
  size_t length = 0;
  while (true) {
    const size_t line_end = rest.find('\n', line_start);
    if (line_end == std::string_view::npos || line_end >= kMaxHeaderBlock) {
      if (rest.size() < kMaxHeaderBlock) return FrameStatus::NeedMore;
      taken_ += 1;
      searching_ = true;
      *error = "a header of more than " + std::to_string(kMaxHeaderBlock) +
               " bytes: " + Quoted(rest);
      return FrameStatus::BadHeader;
    }
    const std::string_view line = Trimmed(rest.substr(line_start, line_end - line_start));
    line_start = line_end + 1;
    if (line.empty()) break;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      malformed = true;
      continue;
    }
    if (!SameLetters(Trimmed(line.substr(0, colon)), kLengthName)) continue;
    const std::string_view value = Trimmed(line.substr(colon + 1));
    const auto [end, failure] =
        std::from_chars(value.data(), value.data() + value.size(), length);
    valid = failure == std::errc() && end == value.data() + value.size();
    malformed = malformed || !valid;
  }
  if (!valid || malformed) {
    // The block may itself hold the real header after a stray byte.
    taken_ += 1;
    searching_ = true;
    *error =
        "a header without a valid Content-Length: " + Quoted(rest.substr(0, line_start));
    return FrameStatus::BadHeader;
  }
  if (rest.size() - line_start < length) return FrameStatus::NeedMore;
  body->assign(rest.substr(line_start, length));
  taken_ += line_start + length;
  assert(taken_ <= buffer_.size());
  return FrameStatus::Message;
}

std::string Frame(std::string_view body) {
  std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
  framed.append(body);
  return framed;
}

}  // namespace zol::lsp
