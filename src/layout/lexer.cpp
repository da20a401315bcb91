#include "layout/lexer.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "layout/words.h"

namespace zol {

namespace {

enum CharClass : uint8_t { kOtherChar, kGap, kLetter, kDigit, kPunct };

struct CharTable {
  uint8_t Class[256] = {};
  bool Word[256] = {};  // letters, digits and _
  constexpr CharTable() {
    for (const uint8_t c : {' ', '\t', '\r', '\n'}) Class[c] = kGap;
    for (int c = 'a'; c <= 'z'; ++c) Class[c] = kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) Class[c] = kLetter;
    Class[uint8_t('_')] = kLetter;
    for (int c = '0'; c <= '9'; ++c) Class[c] = kDigit;
    for (const char c : std::string_view("()[],;:.+-*/=<>@^{}'#$%&"))
      Class[uint8_t(c)] = kPunct;
    for (int c = 0; c < 256; ++c) Word[c] = Class[c] == kLetter || Class[c] == kDigit;
  }
};
constexpr CharTable kChars;

bool IsWordByte(uint8_t c) {
  return kChars.Word[c];
}

constexpr uint64_t kEightSpaces = 0x2020202020202020u;
bool IsHexDigit(uint8_t c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// A digit of a number written with $ (hexadecimal), & (octal) or % (binary).
bool IsRadixDigit(uint8_t radix, uint8_t c) {
  if (radix == '$') return IsHexDigit(c);
  return c >= '0' && c <= (radix == '&' ? '7' : '1');
}

class Lexer {
 public:
  Lexer(std::string_view input, std::vector<Token>* tokens)
      : p_(reinterpret_cast<const uint8_t*>(input.data())),
        n_(input.size()),
        out_(tokens) {}

  void Run() {
    const uint8_t* const p = p_;  // kept in registers across the token stores
    const size_t n = n_;
    size_t at = 0;
    bool line_start = true;
    bool at_margin = true;
    while (at < n) {
      const uint8_t c = p[at];
      if (kChars.Class[c] == kGap) {
        ++at;
        if (c == '\r' || c == '\n') {
          if (c == '\r' && at < n && p[at] == '\n') ++at;
          line_start = true;
          at_margin = true;
          continue;
        }
        at_margin = false;
        if (at < n && p[at] == ' ') {  // an indent: eight spaces at a time
          for (uint64_t eight; at + 8 <= n; at += 8) {
            std::memcpy(&eight, p + at, 8);
            if (eight != kEightSpaces) break;
          }
          while (at < n && p[at] == ' ') ++at;
        }
        continue;
      }
      Token& t = out_->emplace_back();
      t.Start = static_cast<uint32_t>(at);
      t.Flags = line_start ? (at_margin ? kLineStart | kAtMargin : kLineStart) : 0;
      const size_t end = Scan(at, &t);
      assert(end > at && end <= n);
      t.Length = static_cast<uint32_t>(end - at);
      line_start = false;
      at_margin = false;
      at = end;
      if (t.Kind == TokenKind::Word && t.Symbol == kAsm) at = AsmBody(at);
    }
  }

 private:
  // Scans the token at `at`, fills in its kind and symbol, returns its end.
  size_t Scan(size_t at, Token* t) {
    const uint8_t c = p_[at];
    switch (kChars.Class[c]) {
      case kLetter: {
        size_t end = at + 1;
        while (end < n_ && IsWordByte(p_[end])) ++end;
        t->Kind = TokenKind::Word;
        const char* text = reinterpret_cast<const char*>(p_ + at);
        t->Symbol = MayBeWord(text, end - at) ? LookupWord(text, end - at) : kNotAWord;
        if (IsReserved(t->Symbol)) t->Flags |= kKeyword;
        return end;
      }
      case kDigit:
        t->Kind = TokenKind::Number;
        return Decimal(at);
      case kPunct:
        break;
      default:
        t->Kind = TokenKind::Other;
        return at + 1;
    }
    const uint8_t next = at + 1 < n_ ? p_[at + 1] : 0;
    t->Kind = TokenKind::Symbol;
    if (at == joined_at_) {
      t->Flags |= kJoined;
      // The second half of a pair starts none: >>>= is >> and >=, as the
      // compiler takes the longest pair from the left.
      if (c == '>') return Symbol(t, kGreater, at + 1);
      return Symbol(t, c == '=' ? kEqual : kLess, at + 1);
    }
    switch (c) {
      case '{':
        t->Kind = next == '$' ? TokenKind::Directive : TokenKind::Comment;
        return Find(at + 1, '}');
      case '(':
        if (next == '*') {
          t->Kind = at + 2 < n_ && p_[at + 2] == '$' ? TokenKind::Directive
                                                     : TokenKind::Comment;
          return FindParenEnd(at + 2);
        }
        return Symbol(t, kLParen, at + 1);
      case '/':
        if (next == '/') {
          t->Kind = TokenKind::Comment;
          size_t end = at + 2;
          while (end < n_ && p_[end] != '\n' && p_[end] != '\r') ++end;
          return end;
        }
        return Symbol(t, next == '=' ? kSlashAssign : kSlash, at + (next == '=' ? 2 : 1));
      case '\'':
      case '#':
        t->Kind = TokenKind::String;
        return StringEnd(at);
      case '$':
      case '%':
      case '&': {
        if (c == '&' && kChars.Class[next] == kLetter) {  // &name: a name, never reserved
          size_t end = at + 2;
          while (end < n_ && IsWordByte(p_[end])) ++end;
          t->Kind = TokenKind::Word;
          return end;
        }
        size_t end = at + 1;
        while (end < n_ && IsRadixDigit(c, p_[end])) ++end;
        if (end == at + 1) {
          t->Kind = TokenKind::Other;
          return end;
        }
        t->Kind = TokenKind::Number;
        return end;
      }
      case ')':
        return Symbol(t, kRParen, at + 1);
      case '[':
        return Symbol(t, kLBracket, at + 1);
      case ']':
        return Symbol(t, kRBracket, at + 1);
      case ',':
        return Symbol(t, kComma, at + 1);
      case ';':
        return Symbol(t, kSemicolon, at + 1);
      case ':':
        return next == '=' ? Symbol(t, kAssign, at + 2) : Symbol(t, kColon, at + 1);
      case '.':
        return next == '.' ? Symbol(t, kDotDot, at + 2) : Symbol(t, kDot, at + 1);
      case '+':
        return next == '=' ? Symbol(t, kPlusAssign, at + 2) : Symbol(t, kPlus, at + 1);
      case '-':
        return next == '=' ? Symbol(t, kMinusAssign, at + 2) : Symbol(t, kMinus, at + 1);
      case '*':
        if (next == '*') return Symbol(t, kPower, at + 2);
        return next == '=' ? Symbol(t, kStarAssign, at + 2) : Symbol(t, kStar, at + 1);
      case '=':
        return Symbol(t, kEqual, at + 1);
      case '<':
        if (next == '=') return Symbol(t, kLessEqual, at + 2);
        if (next == '>') return Symbol(t, kNotEqual, at + 2);
        if (next == '<') return Symbol(t, kShiftLeft, at + 2);
        return Symbol(t, kLess, at + 1);
      case '>':
        // ">" stands alone; the byte that completes >=, >> or >< with it is
        // a token of its own, marked kJoined.
        if (next == '=' || next == '>' || next == '<') joined_at_ = at + 1;
        return Symbol(t, kGreater, at + 1);
      case '@':
        return next == '@' ? Symbol(t, kAtAt, at + 2) : Symbol(t, kAt, at + 1);
      case '^':
        return Symbol(t, kCaret, at + 1);
      default:
        t->Kind = TokenKind::Other;
        return at + 1;
    }
  }

  size_t Symbol(Token* t, Sym sym, size_t end) {
    t->Symbol = sym;
    return end;
  }

  size_t Decimal(size_t at) {
    size_t end = at;
    while (end < n_ && kChars.Class[p_[end]] == kDigit) ++end;
    if (end + 1 < n_ && p_[end] == '.' && kChars.Class[p_[end + 1]] == kDigit) {
      end += 2;
      while (end < n_ && kChars.Class[p_[end]] == kDigit) ++end;
    }
    if (end < n_ && (p_[end] | 0x20) == 'e') {
      size_t digits = end + 1;
      if (digits < n_ && (p_[digits] == '+' || p_[digits] == '-')) ++digits;
      if (digits < n_ && kChars.Class[p_[digits]] == kDigit) {
        end = digits;
        while (end < n_ && kChars.Class[p_[end]] == kDigit) ++end;
      }
    }
    return end;
  }

  // Quoted pieces and #codes with no blank between them.
  size_t StringEnd(size_t at) {
    size_t end = at;
    for (;;) {
      if (end < n_ && p_[end] == '\'') {
        ++end;
        for (;;) {
          if (end >= n_ || p_[end] == '\n' || p_[end] == '\r')
            return end;  // unterminated
          if (p_[end] == '\'') {
            if (end + 1 < n_ && p_[end + 1] == '\'') {
              end += 2;
              continue;
            }
            ++end;
            break;
          }
          ++end;
        }
      } else if (end < n_ && p_[end] == '#') {
        size_t digits = end + 1;
        const uint8_t base = digits < n_ ? p_[digits] : 0;
        if ((base == '$' || base == '&' || base == '%') && digits + 1 < n_ &&
            IsRadixDigit(base, p_[digits + 1])) {  // #$0A #&12 #%1010
          ++digits;
          while (digits < n_ && IsRadixDigit(base, p_[digits])) ++digits;
        } else {
          while (digits < n_ && kChars.Class[p_[digits]] == kDigit) ++digits;
        }
        end = digits;  // a lone "#" is a piece of its own
      } else {
        return end;
      }
    }
  }

  size_t Find(size_t from, uint8_t close) {
    const void* hit = from < n_ ? std::memchr(p_ + from, close, n_ - from) : nullptr;
    return hit ? static_cast<const uint8_t*>(hit) - p_ + 1 : n_;
  }

  size_t FindParenEnd(size_t from) {
    for (size_t at = from; at + 1 < n_; ++at) {
      if (p_[at] == '*' && p_[at + 1] == ')') return at + 2;
    }
    return n_;
  }

  // After "asm": the body up to the line of the "end" that closes it, as one
  // token. Comments and quoted text in the body hide the word end.
  size_t AsmBody(size_t from) {
    size_t at = from;
    size_t end_word = n_;
    while (at < n_) {
      const uint8_t c = p_[at];
      if (c == '{') {
        at = Find(at + 1, '}');
      } else if (c == '(' && at + 1 < n_ && p_[at + 1] == '*') {
        at = FindParenEnd(at + 2);
      } else if (c == '/' && at + 1 < n_ && p_[at + 1] == '/') {
        while (at < n_ && p_[at] != '\n' && p_[at] != '\r') ++at;
      } else if (c == '\'' || c == '"') {
        // Quoted text, to its closing quote or the line's end, hides an end
        // and a comment's start alike: the assembler reader takes both
        // quotes as strings (db '{', "(*").
        ++at;
        while (at < n_ && p_[at] != c && p_[at] != '\n' && p_[at] != '\r') ++at;
        if (at < n_ && p_[at] == c) ++at;
      } else if (kChars.Class[c] == kLetter) {
        const size_t start = at;
        while (at < n_ && IsWordByte(p_[at])) ++at;
        const uint8_t before = start > from ? p_[start - 1] : ' ';
        if (at - start == 3 && (p_[start] | 0x20) == 'e' &&
            (p_[start + 1] | 0x20) == 'n' && (p_[start + 2] | 0x20) == 'd' &&
            before != '@' && before != '.' && before != '%' && before != '$' &&
            before != '&') {
          end_word = start;
          break;
        }
      } else if (kChars.Class[c] == kDigit) {
        while (at < n_ && IsWordByte(p_[at])) ++at;
      } else {
        ++at;
      }
    }
    // The body stops before the blanks in front of end, and before the last
    // line break among them, so the trailing blanks of its last line stay in it.
    size_t stop = end_word;
    while (stop > from && (p_[stop - 1] == ' ' || p_[stop - 1] == '\t')) --stop;
    if (end_word == n_) {  // no end: the body runs to the file's last line break
      stop = n_;
      while (stop > from && (p_[stop - 1] == '\n' || p_[stop - 1] == '\r')) --stop;
    } else if (stop > from && (p_[stop - 1] == '\n' || p_[stop - 1] == '\r')) {
      --stop;
      if (p_[stop] == '\n' && stop > from && p_[stop - 1] == '\r') --stop;
    } else {
      // An end after text on its line: that text, and the blanks before the
      // end, are the body's, copied as they stand (nothing but blanks since
      // the asm makes no body).
      if (stop > from) stop = end_word;
    }
    if (stop == from) return from;
    Token t{static_cast<uint32_t>(from), static_cast<uint32_t>(stop - from),
            TokenKind::AsmBody};
    out_->push_back(t);
    return stop;
  }

  const uint8_t* p_;
  size_t n_;
  std::vector<Token>* out_;
  size_t joined_at_ = SIZE_MAX;  // the byte after a ">" that completes an operator
};

}  // namespace

void Lex(std::string_view input, std::vector<Token>* tokens) {
  Lexer(input, tokens).Run();
}

}  // namespace zol
