#include "frontend/settings_shape.h"

#include <cassert>
#include <vector>

namespace zol::frontend {

namespace {

// One array or inline table being read, and its own depth: the number of
// tables, keys and arrays from the top of the document to it.
struct Open {
  bool Table = false;  // an inline table; else an array
  int Depth = 0;
};

class ShapeScan {
 public:
  explicit ShapeScan(std::string_view text) : text_(text) {}

  ShapeTrouble Run() {
    StartLine();
    while (at_ < text_.size() && trouble_.Line == 0) Step();
    return trouble_;
  }

 private:
  bool Next(std::string_view what) const {
    return text_.substr(at_, what.size()) == what;
  }

  void Fail(const char* what) {
    if (trouble_.Line == 0) trouble_ = {line_, what};
  }

  // A new line at the top: a key or a [table] header may start here.
  void StartLine() {
    if (!open_.empty()) return;
    in_key_ = true;
    dots_ = 0;
    header_ = false;
  }

  // The key read so far ends (at "=" or at a header's "]").
  int EndKey() {
    const int parts = dots_ + 1;
    if (parts > kMaxKeyParts) Fail("a key of more than 64 dotted parts");
    in_key_ = false;
    return parts;
  }

  void Nest(int depth) {
    if (depth > kMaxNesting) Fail("nested more than 64 deep");
  }

  // Skips a string that starts at the quote at at_; strings hold no key
  // dots and no brackets. A one-line string ends at the end of its line.
  void SkipString() {
    const char quote = text_[at_];
    const bool escapes = quote == '"';
    const std::string_view triple = escapes ? "\"\"\"" : "'''";
    const bool multi_line = Next(triple);
    at_ += multi_line ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (escapes && c == '\\') {
        if (at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++line_;
        at_ += 2;
        continue;
      }
      if (c == '\n') {
        if (!multi_line) return;
        ++line_;
      }
      if (multi_line && Next(triple)) {
        // A closing triple may follow one or two quotes of the text.
        size_t run = 0;
        while (at_ + run < text_.size() && text_[at_ + run] == quote && run < 5) ++run;
        at_ += run;
        return;
      }
      if (!multi_line && c == quote) {
        ++at_;
        return;
      }
      ++at_;
    }
  }

  void Step() {
    const char c = text_[at_];
    switch (c) {
      case '\n':
        ++line_;
        ++at_;
        StartLine();
        return;
      case '#':
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        return;
      case '"':
      case '\'':
        SkipString();
        return;
      default:
        break;
    }
    ++at_;
    if (in_key_) {
      if (c == '.') ++dots_;
      if (c == '[' && open_.empty() && !header_) header_ = true;  // [table] or [[array]]
      if (c == ']' && header_) base_ = EndKey(), Nest(base_);
      if (c == '=' && !header_) value_depth_ = Depth() + EndKey(), Nest(value_depth_);
      return;
    }
    if (header_) return;  // the rest of a header's line
    switch (c) {
      case '[':
      case '{':
        // The array or table is the value itself; its elements lie below.
        open_.push_back({c == '{', value_depth_});
        assert(open_.size() <= static_cast<size_t>(kMaxNesting) + 1);
        value_depth_ = open_.back().Depth + 1;
        Nest(value_depth_);
        if (c == '{') in_key_ = true, dots_ = 0;
        break;
      case ']':
      case '}':
        if (!open_.empty() && open_.back().Table == (c == '}')) {
          value_depth_ = open_.back().Depth;
          open_.pop_back();
        }
        break;
      case ',':
        if (!open_.empty() && open_.back().Table) in_key_ = true, dots_ = 0;
        if (!open_.empty() && !open_.back().Table) value_depth_ = open_.back().Depth + 1;
        break;
      default:
        break;
    }
  }

  // The nesting of the keys read here: the header's, or the inline table's.
  int Depth() const { return open_.empty() ? base_ : open_.back().Depth; }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
  ShapeTrouble trouble_;
  std::vector<Open> open_;  // Invariant: never deeper than kMaxNesting + 1
  bool in_key_ = true;
  bool header_ = false;
  int dots_ = 0;
  int base_ = 0;  // the parts of the last [table] header
  int value_depth_ = 0;
};

}  // namespace

ShapeTrouble CheckSettingsShape(std::string_view text) {
  return ShapeScan(text).Run();
}

}  // namespace zol::frontend
