#include "layout/lexer.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "layout/words.h"

namespace zol {

namespace {

enum CharClass : uint8_t { kOtherChar, kGap, kLetter, kDigit };

struct CharTable {
  uint8_t Class[256] = {};
  bool Word[256] = {};  // letters, digits and _
  constexpr CharTable() {
    for (const uint8_t c : {' ', '\t', '\r', '\n'}) Class[c] = kGap;
    for (int c = 'a'; c <= 'z'; ++c) Class[c] = kLetter;
    for (int c = 'A'; c <= 'Z'; ++c) Class[c] = kLetter;
    Class[uint8_t('_')] = kLetter;
    for (int c = '0'; c <= '9'; ++c) Class[c] = kDigit;
    for (int c = 0; c < 256; ++c) Word[c] = Class[c] == kLetter || Class[c] == kDigit;
  }
};
constexpr CharTable kChars;

bool IsWordByte(uint8_t c) {
  return kChars.Word[c];
}

// The byte after a "^" that makes it a control character (^M, ^[, ^{).
bool IsCaretCharByte(uint8_t c) {
  return c > ' ' && c < 0x7f;
}

constexpr size_t kTokenBlock = 120;  // 1920 bytes: zeroed by vector stores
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
  Lexer(std::string_view input, std::vector<Token>* tokens, LexNotes* notes)
      : p_(reinterpret_cast<const uint8_t*>(input.data())),
        n_(input.size()),
        fence_(FenceOf(p_, n_)),
        out_(tokens),
        next_(tokens->data() + tokens->size()),
        limit_(next_),
        notes_(notes) {}

  bool Run() {
    size_t at = 0;
    uint8_t flags = kLineStart | kAtMargin;  // of the next token
    while (at < n_) {
      if (kChars.Class[p_[at]] == kGap) {
        at = SkipGap(at, &flags);
        if (at == n_) break;
      }
      Token* t = NewToken();
      t->Start = static_cast<uint32_t>(at);
      t->Flags = flags;
      const size_t end = Scan(at, t);
      assert(end > at && end <= n_);
      t->Length = static_cast<uint32_t>(end - at);
      flags = 0;
      at = end;
      if (t->Flags & kKeyword) at = AfterReservedWord(t->Symbol, t->Start, end);
    }
    out_->resize(static_cast<size_t>(next_ - out_->data()));
    return may_mark_regions_;
  }

 private:
  // The tokens are written in place, into a vector grown a block of
  // value-initialised tokens at a time and cut to the tokens written at the end.
  Token* NewToken() {
    if (next_ == limit_) [[unlikely]]
      Grow();
    return next_++;
  }
  void Grow() {
    const size_t used = static_cast<size_t>(next_ - out_->data());
    out_->resize(used + kTokenBlock);
    next_ = out_->data() + used;
    limit_ = out_->data() + out_->size();
  }

  // The last byte that is neither a letter, a digit, _ nor a space, or 0
  // where there is none: a run of word bytes or of spaces that starts before
  // it ends at it at the latest, so such runs need no check of the input's end.
  static size_t FenceOf(const uint8_t* p, size_t n) {
    for (size_t at = n; at-- > 0;)
      if (!kChars.Word[p[at]] && p[at] != ' ') return at;
    return 0;
  }

  size_t WordEnd(size_t at) const {
    if (at < fence_) {
      while (kChars.Word[p_[at]]) ++at;
    } else {
      while (at < n_ && kChars.Word[p_[at]]) ++at;
    }
    return at;
  }

  size_t SpacesEnd(size_t at) const {
    if (at < fence_) {
      while (p_[at] == ' ') ++at;
    } else {
      while (at < n_ && p_[at] == ' ') ++at;
    }
    return at;
  }

  // Skips the gap at `at` up to the next token or the end. A line break in
  // it marks the next token kLineStart | kAtMargin, a blank after that takes
  // kAtMargin away again.
  size_t SkipGap(size_t at, uint8_t* flags) {
    do {
      if (p_[at] == '\n' || p_[at] == '\r') {
        *flags = kLineStart | kAtMargin;
        ++at;
        if (at < n_ && p_[at] == ' ') {
          *flags = kLineStart;
          at = IndentEnd(at + 1);
        }
      } else {
        *flags &= ~kAtMargin;
        // A run of two or more blanks inside a line: kept alignment looks
        // only around the runs noted here.
        if (notes_ && !(*flags & kLineStart) && at + 1 < n_ && p_[at + 1] == ' ')
          notes_->Runs.push_back(static_cast<uint32_t>(next_ - out_->data()));
        at = SpacesEnd(at + 1);
      }
    } while (at < n_ && kChars.Class[p_[at]] == kGap);
    return at;
  }

  // A long run of spaces, eight at a time.
  size_t IndentEnd(size_t at) const {
    for (uint64_t eight; at + 8 <= n_; at += 8) {
      std::memcpy(&eight, p_ + at, 8);
      if (eight != kEightSpaces) break;
    }
    return SpacesEnd(at);
  }

  // Scans the token at `at`, fills in its kind and symbol, returns its end.
  size_t Scan(size_t at, Token* t) {
    const uint8_t c = p_[at];
    const uint8_t kind = kChars.Class[c];
    if (kind == kLetter) return ScanWord(at, t);
    if (kind == kDigit) {
      t->Kind = TokenKind::Number;
      return Decimal(at);
    }
    switch (c) {
      case '{':
        t->Kind = Next(at) == '$' ? TokenKind::Directive : TokenKind::Comment;
        NoteMarker(at + 1, *t);
        NoteComment(*t);
        return Find(at + 1, '}');
      case '(':
        if (Next(at) == '*') return ScanParenComment(at, t);
        ++parens_;
        angles_ = 0;
        return Symbol(t, kLParen, at + 1);
      case '/':
        if (Next(at) == '/') return ScanLineComment(at, t);
        return Pair(t, at, '=', kSlashAssign, kSlash);
      case '\'':
      case '#':
        t->Kind = TokenKind::String;
        return StringEnd(at, t);
      case '^':
        if (CaretIsCharacter(at)) {
          t->Kind = TokenKind::String;
          return StringEnd(at, t);
        }
        return Symbol(t, kCaret, at + 1);
      case '$':
      case '%':
      case '&':
        return ScanRadixNumber(at, t);
      case ')':
        CloseParen();
        return Symbol(t, kRParen, at + 1);
      case '[':
        ++parens_;
        angles_ = 0;
        return Symbol(t, kLBracket, at + 1);
      case ']':
        CloseParen();
        return Symbol(t, kRBracket, at + 1);
      case ',':
        return Symbol(t, kComma, at + 1);
      case ';':
        angles_ = 0;
        return Symbol(t, kSemicolon, at + 1);
      case ':':
        if (Next(at) == '=') angles_ = 0;
        return Pair(t, at, '=', kAssign, kColon);
      case '.':
        return Pair(t, at, '.', kDotDot, kDot);
      case '+':
        return Pair(t, at, '=', kPlusAssign, kPlus);
      case '-':
        return Pair(t, at, '=', kMinusAssign, kMinus);
      case '*':
        if (Next(at) == '*') return Symbol(t, kPower, at + 2);
        return Pair(t, at, '=', kStarAssign, kStar);
      case '=':
        if (at == joined_at_) return Joined(t, kEqual, at);
        return Symbol(t, kEqual, at + 1);
      case '<':
        if (at == joined_at_) return Joined(t, kLess, at);
        return ScanLess(at, t);
      case '>':
        return ScanGreater(at, t);
      case '@':
        return Pair(t, at, '@', kAtAt, kAt);
      default:
        t->Kind = TokenKind::Other;
        return at + 1;
    }
  }

  // The end of the line `at` is on: its line break, or the input's end.
  size_t LineEnd(size_t at) const {
    while (at < n_ && p_[at] != '\n' && p_[at] != '\r') ++at;
    return at;
  }

  // The byte after `at`, or 0 at the end.
  uint8_t Next(size_t at) const { return at + 1 < n_ ? p_[at + 1] : 0; }

  size_t ScanWord(size_t at, Token* t) const {
    const size_t end = WordEnd(at + 1);
    t->Kind = TokenKind::Word;
    t->Symbol = LookupWord(reinterpret_cast<const char*>(p_ + at), end - at);
    if (IsReserved(t->Symbol)) t->Flags |= kKeyword;
    return end;
  }

  // After the reserved word `word` from `start` to `end`: notes the context
  // CaretIsCharacter reads and takes an asm's body. Returns where to go on.
  size_t AfterReservedWord(uint8_t word, size_t start, size_t end) {
    NoteReservedWord(word, start);
    return word == kAsm ? AsmBody(end) : end;
  }

  size_t ScanParenComment(size_t at, Token* t) {
    t->Kind =
        at + 2 < n_ && p_[at + 2] == '$' ? TokenKind::Directive : TokenKind::Comment;
    NoteMarker(at + 2, *t);
    NoteComment(*t);
    return FindParenEnd(at + 2);
  }

  size_t ScanLineComment(size_t at, Token* t) {
    t->Kind = TokenKind::Comment;
    NoteMarker(at + 2, *t);
    return LineEnd(at + 2);
  }

  // &name (a name, never reserved), or a number written with $, % or &.
  size_t ScanRadixNumber(size_t at, Token* t) const {
    const uint8_t c = p_[at];
    if (c == '&' && kChars.Class[Next(at)] == kLetter) {
      t->Kind = TokenKind::Word;
      return WordEnd(at + 2);
    }
    size_t end = at + 1;
    while (end < n_ && IsRadixDigit(c, p_[end])) ++end;
    t->Kind = end == at + 1 ? TokenKind::Other : TokenKind::Number;
    return end;
  }

  size_t ScanLess(size_t at, Token* t) {
    const uint8_t next = Next(at);
    if (next == '=') return Symbol(t, kLessEqual, at + 2);
    if (next == '>') return Symbol(t, kNotEqual, at + 2);
    if (next == '<') return Symbol(t, kShiftLeft, at + 2);
    if (PrevCodeIsName()) ++angles_;
    return Symbol(t, kLess, at + 1);
  }

  // ">" stands alone; the byte that completes >=, >> or >< with it is a
  // token of its own, marked kJoined.
  size_t ScanGreater(size_t at, Token* t) {
    if (at == joined_at_) {
      CloseAngle(at);
      return Joined(t, kGreater, at);
    }
    const uint8_t next = Next(at);
    if (next == '=' || next == '>' || next == '<') joined_at_ = at + 1;
    CloseAngle(at);
    return Symbol(t, kGreater, at + 1);
  }

  // The second half of a pair starts none: >>>= is >> and >=, as the
  // compiler takes the longest pair from the left.
  size_t Joined(Token* t, Sym sym, size_t at) {
    t->Flags |= kJoined;
    return Symbol(t, sym, at + 1);
  }

  // A symbol of one byte, or of two where `second` follows it.
  size_t Pair(Token* t, size_t at, uint8_t second, Sym pair, Sym single) {
    return Next(at) == second ? Symbol(t, pair, at + 2) : Symbol(t, single, at + 1);
  }

  size_t Symbol(Token* t, Sym sym, size_t end) {
    t->Kind = TokenKind::Symbol;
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

  // A string constant: quoted pieces, #codes and ^characters with no blank
  // between them, read as one, as the compiler reads them.
  size_t StringEnd(size_t at, Token* t) {
    size_t end = at;
    for (;;) {
      if (end >= n_) return end;
      const uint8_t c = p_[end];
      if (c == '\'') {
        const size_t lines = end + 2 < n_ && p_[end + 1] == '\'' && p_[end + 2] == '\''
                                 ? MultiLineEnd(end)
                                 : 0;
        if (lines != 0) {
          t->Kind = TokenKind::LongString;
          end = lines;
          continue;
        }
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
      } else if (c == '#') {
        size_t digits = end + 1;
        const uint8_t base = digits < n_ ? p_[digits] : 0;
        if ((base == '$' || base == '&' || base == '%') && digits + 1 < n_ &&
            IsRadixDigit(base, p_[digits + 1])) {  // #$0A #&12 #%1010
          ++digits;
          while (digits < n_ && IsRadixDigit(base, p_[digits])) ++digits;
        } else {
          while (digits < n_ && kChars.Class[p_[digits]] == kDigit) ++digits;
        }
        if (digits == end + 1)
          return end == at ? digits : end;  // a lone "#" stands alone
        end = digits;
      } else if (c == '^' && end + 1 < n_ && IsCaretCharByte(p_[end + 1])) {
        end += 2;  // ^M, ^[: a control character, whatever byte follows
      } else {
        return end;
      }
    }
  }

  // A multi-line string: an odd number of quotes (three or more) that ends
  // its line, up to the first later line whose first text is as many quotes,
  // or to the end of the input when no line closes it (a line that starts
  // with the quotes would close it after the layout, so that nothing after
  // an unclosed one is laid out). Returns its end, or 0 where `at` opens no
  // such string (then it is an ordinary quoted piece).
  size_t MultiLineEnd(size_t at) {
    size_t quotes = at;
    while (quotes < n_ && p_[quotes] == '\'') ++quotes;
    const size_t count = quotes - at;
    if (count < 3 || count % 2 == 0) return 0;
    size_t k = quotes;
    while (k < n_ && (p_[k] == ' ' || p_[k] == '\t')) ++k;
    if (k >= n_ || (p_[k] != '\n' && p_[k] != '\r')) return 0;
    while (k < n_) {
      k = LineEnd(k);
      while (k < n_ && IsGapByte(p_[k])) ++k;  // blank lines and the indent
      size_t q = k;
      while (q < n_ && q - k < count && p_[q] == '\'') ++q;
      if (q - k == count) return q;
    }
    return n_;
  }

  // A comment that starts a line and whose text starts with "zolfmt" may
  // mark a region left as written (off_regions.h).
  void NoteMarker(size_t body, const Token& t) {
    if (!(t.Flags & kLineStart) || t.Kind != TokenKind::Comment) return;
    while (body < n_ && (p_[body] == ' ' || p_[body] == '\t')) ++body;
    if (body + 6 <= n_ && std::memcmp(p_ + body, "zolfmt", 6) == 0)
      may_mark_regions_ = true;
  }

  // The code token before the one being read, or null.
  const Token* PrevCode() const {
    const Token* const first = out_->data();
    for (const Token* t = next_ - 1; t-- != first;) {
      if (t->Kind != TokenKind::Comment && t->Kind != TokenKind::Directive) return t;
    }
    return nullptr;
  }
  bool PrevCodeIsName() const {
    const Token* prev = PrevCode();
    return prev != nullptr && prev->Kind == TokenKind::Word && !(prev->Flags & kKeyword);
  }

  // Is the "^" at `at` a control character (^M, ^[, ^{, ^(, ^@) rather than
  // a dereference or a pointer type's start? The compiler's reading: a
  // dereference after a name, ")", "]", "^", nil or a generic's closing ">";
  // a pointer type where a type is expected; a character elsewhere. A type
  // starts with a name, so only a "^" before a letter asks where a type is
  // expected: after ":", "type", an "of" that is not a case's, an "=" of a
  // type section, or inside a generic's "<...>". "^" before a blank, and
  // before a letter and a name's next byte (^TNode), is never a character.
  bool CaretIsCharacter(size_t at) const {
    const uint8_t c = at + 1 < n_ ? p_[at + 1] : 0;
    if (!IsCaretCharByte(c)) return false;
    const bool letter = kChars.Class[c] == kLetter;
    if (letter && at + 2 < n_ && IsWordByte(p_[at + 2])) return false;
    const Token* prev = PrevCode();
    if (prev == nullptr) return true;
    if (prev->Kind == TokenKind::Word) {
      if (!(prev->Flags & kKeyword) || prev->Symbol == kNil) return false;
      if (!letter) return true;
      return prev->Symbol == kOf ? case_of_ : prev->Symbol != kType;
    }
    if (prev->Kind != TokenKind::Symbol) return true;
    switch (prev->Symbol) {
      case kRParen:
      case kRBracket:
      case kCaret:
        return false;
      case kGreater:
        return prev->Start != generic_close_at_;
      case kColon:
        return !letter;
      case kEqual:
        return !letter || !type_section_ || parens_ > 0;
      case kLess:
      case kComma:
        return !letter || angles_ == 0;
      default:
        return true;
    }
  }

  // The context CaretIsCharacter reads, kept as the tokens go by: the
  // reserved word `word` at `at` (right after a "." a section word is a
  // member's name).
  void NoteReservedWord(uint8_t word, size_t at) {
    switch (word) {
      case kType:
        if (parens_ == 0 && p_[at - (at > 0)] != '.') type_section_ = true;
        return;
      case kConst:
      case kVar:
      case kResourcestring:
      case kThreadvar:
      case kLabel:
        if (parens_ == 0 && p_[at - (at > 0)] != '.') type_section_ = false;
        return;
      case kBegin:
      case kImplementation:
      case kInitialization:
        type_section_ = false;
        angles_ = 0;
        return;
      case kCase:
        case_open_ = true;
        angles_ = 0;
        return;
      case kOf:
        case_of_ = case_open_;
        case_open_ = false;
        return;
      case kString:
      case kClass:
      case kRecord:
      case kConstructor:
      case kArray:
      case kObject:
      case kInterface:
      case kProcedure:
      case kFunction:
      case kSpecialize:
        return;  // may stand in a generic's arguments or constraints
      default:
        angles_ = 0;
        return;
    }
  }
  void CloseParen() {
    if (parens_ > 0) --parens_;
    angles_ = 0;
  }
  void CloseAngle(size_t at) {
    if (angles_ == 0) return;
    --angles_;
    generic_close_at_ = at;
  }

  // `t`, the last token, is a { } or (* *) comment or directive.
  void NoteComment(const Token& t) {
    if (notes_ && t.Kind == TokenKind::Comment)
      notes_->Comments.push_back(static_cast<uint32_t>(&t - out_->data()));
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
        at = LineEnd(at);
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
    Token* t = NewToken();
    t->Start = static_cast<uint32_t>(from);
    t->Length = static_cast<uint32_t>(stop - from);
    t->Kind = TokenKind::AsmBody;
    return stop;
  }

  const uint8_t* p_;
  size_t n_;
  size_t fence_;  // FenceOf
  std::vector<Token>* out_;
  Token* next_;                  // where the next token goes
  Token* limit_;                 // the end of the tokens made room for
  size_t joined_at_ = SIZE_MAX;  // the byte after a ">" that completes an operator
  LexNotes* notes_ = nullptr;
  bool may_mark_regions_ = false;  // a comment that may mark a region was seen
  // What CaretIsCharacter reads.
  bool type_section_ = false;  // after "type", up to the next section word or begin
  bool case_open_ = false;     // a "case" waits for its "of"
  bool case_of_ = false;       // the last "of" was a case's
  uint32_t parens_ = 0;        // open ( and [
  uint32_t angles_ = 0;        // open generic arguments: "<" after a name
  size_t generic_close_at_ = SIZE_MAX;  // the last ">" that closed them
};

}  // namespace

bool Lex(std::string_view input, std::vector<Token>* tokens, LexNotes* notes) {
  return Lexer(input, tokens, notes).Run();
}

}  // namespace zol
