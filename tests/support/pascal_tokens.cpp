#include "support/pascal_tokens.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace zol_test {

namespace {

bool IsBlank(uint8_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool IsHexDigit(uint8_t c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool IsWordChar(uint8_t c) {
  return IsLetter(c) || IsDigit(c);
}
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}
std::string Uppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Upper(c);
  return out;
}

// The reserved words, whose letter case the layout always sets; lower-cased
// and sorted.
constexpr std::string_view kReservedWords[] = {
    "and",
    "array",
    "as",
    "asm",
    "begin",
    "case",
    "class",
    "const",
    "constructor",
    "destructor",
    "dispinterface",
    "div",
    "do",
    "downto",
    "else",
    "end",
    "except",
    "exports",
    "file",
    "finalization",
    "finally",
    "for",
    "function",
    "generic",
    "goto",
    "if",
    "implementation",
    "in",
    "inherited",
    "initialization",
    "inline",
    "interface",
    "is",
    "label",
    "library",
    "mod",
    "nil",
    "not",
    "object",
    "of",
    "operator",
    "or",
    "packed",
    "procedure",
    "program",
    "property",
    "raise",
    "record",
    "repeat",
    "resourcestring",
    "set",
    "shl",
    "shr",
    "specialize",
    "string",
    "then",
    "threadvar",
    "to",
    "try",
    "type",
    "unit",
    "until",
    "uses",
    "var",
    "while",
    "with",
    "xor",
};

// The directive and section words, whose letter case the layout sets where
// they act as such; lower-cased and sorted.
constexpr std::string_view kDirectiveWords[] = {
    "absolute",      "abstract", "assembler",    "cdecl",       "default",
    "deprecated",    "dynamic",  "experimental", "export",      "external",
    "final",         "forward",  "helper",       "implements",  "index",
    "local",         "message",  "name",         "nodefault",   "on",
    "otherwise",     "out",      "overload",     "override",    "pascal",
    "platform",      "private",  "protected",    "public",      "published",
    "read",          "readonly", "register",     "reintroduce", "safecall",
    "sealed",        "static",   "stdcall",      "stored",      "strict",
    "unimplemented", "varargs",  "virtual",      "winapi",      "write",
    "writeonly",
};

bool Listed(std::string_view word, const std::string_view* begin,
            const std::string_view* end) {
  return std::binary_search(begin, end, Lowered(word));
}

// The scanner of one text: the code between `from` and `to`, where
// `asm_blocks` is off for the code parts of an asm block's first and last
// lines (tokenized as code, opening no block).
struct Scanner {
  std::string_view text;
  PascalTokens* out;
  size_t line = 1;
  size_t line_start = 0;
  bool blank_line_start = true;  // only blanks, tabs and CRs since line_start
  bool in_asm = false;           // on an asm block's first or last line
  // What a "^" means depends on the code before it (CaretIsCharacter).
  bool type_block = false;          // since "type", up to another section word or begin
  bool case_waiting = false;        // a "case" before its "of"
  bool case_of = false;             // the last "of" is a case's
  int brackets = 0;                 // ( and [ open
  int generic_lists = 0;            // "<" open after a name
  size_t generic_close = SIZE_MAX;  // the index of the last ">" that closed one

  uint8_t At(size_t k) const {
    return k < text.size() ? static_cast<uint8_t>(text[k]) : 0;
  }

  void Add(TokenKind kind, size_t from, size_t to) {
    assert(to > from && to <= text.size());
    PascalToken token;
    token.Kind = kind;
    token.Text = text.substr(from, to - from);
    token.Line = line;
    token.Column = from - line_start;
    token.FirstOnLine = blank_line_start;
    token.InAsm = in_asm;
    out->List.push_back(token);
    blank_line_start = false;
    for (size_t k = from; k < to; ++k) {
      if (text[k] == '\n') {
        ++line;
        line_start = k + 1;
      }
    }
  }
  // Skips blanks from `k`; counts lines; returns the first other position.
  size_t SkipBlanks(size_t k, size_t to) {
    while (k < to && IsBlank(At(k))) {
      if (text[k] == '\n') {
        ++line;
        line_start = k + 1;
        blank_line_start = true;
      }
      ++k;
    }
    return k;
  }
  // The position after `closer` found from `from` before `to`, or `to` (and
  // the text unclean) when it is not there.
  size_t Past(std::string_view closer, size_t from, size_t to) {
    const size_t found = text.substr(0, to).find(closer, from);
    if (found == std::string_view::npos) {
      out->Clean = false;
      return to;
    }
    return found + closer.size();
  }
  size_t LineEnd(size_t from, size_t to) const {
    size_t k = from;
    while (k < to && text[k] != '\n' && text[k] != '\r') ++k;
    return k;
  }
  size_t Digits(size_t k, bool (*is_digit)(uint8_t)) const {
    while (is_digit(At(k))) ++k;
    return k;
  }

  // The end of the token that starts at `k` (before `to`), and its kind.
  size_t Token(size_t k, size_t to, TokenKind* kind);
  size_t StringConstant(size_t k, size_t to);
  size_t QuotedPiece(size_t k, size_t to);
  size_t MultiLinePiece(size_t k, size_t to);
  const PascalToken* LastCode() const;
  bool CaretIsCharacter(size_t k, size_t to) const;
  void Note(size_t index);
  void Code(size_t from, size_t to, bool asm_blocks);
  size_t Asm(size_t after_word, size_t to);
  size_t AsmLines(size_t after_word, size_t end, size_t to);
};

bool IsBinaryDigit(uint8_t c) {
  return c == '0' || c == '1';
}
bool IsOctalDigit(uint8_t c) {
  return c >= '0' && c <= '7';
}

// The operators and punctuation of two bytes.
constexpr std::string_view kPairs[] = {":=", "<=", ">=", "<>", "><", "<<", ">>", "**",
                                       "+=", "-=", "*=", "/=", "..", "(.", ".)"};
constexpr std::string_view kSingles = "+-*/=<>()[].,;:^@#$%&";

// The end of the control code "#13", "#$0A", "#%1010" or "#&12" at `k`, or
// k + 1 for a "#" with no digits.
size_t ControlCodeEnd(std::string_view text, size_t k, size_t to) {
  auto at = [&](size_t j) { return j < to ? static_cast<uint8_t>(text[j]) : uint8_t{0}; };
  bool (*digit)(uint8_t) = IsDigit;
  size_t first = k + 1;
  if (at(k + 1) == '$') digit = IsHexDigit, ++first;
  if (at(k + 1) == '%') digit = IsBinaryDigit, ++first;
  if (at(k + 1) == '&') digit = IsOctalDigit, ++first;
  size_t e = first;
  while (digit(at(e))) ++e;
  return e > first ? e : k + 1;
}

// A string constant: the pieces that touch, each a quoted piece, a
// multi-line piece, a control code or a caret character ("^M", "^["), as
// the compiler reads one constant.
size_t Scanner::StringConstant(size_t k, size_t to) {
  size_t e = k;
  while (e < to) {
    const uint8_t c = At(e);
    if (c == '\'') {
      const size_t lines = MultiLinePiece(e, to);
      e = lines != 0 ? lines : QuotedPiece(e, to);
    } else if (c == '#' && ControlCodeEnd(text, e, to) > e + 1) {
      e = ControlCodeEnd(text, e, to);
    } else if (c == '^' && e + 1 < to && At(e + 1) > ' ' && At(e + 1) < 0x7f) {
      e += 2;
    } else {
      break;
    }
  }
  return e;
}

// From its quote to its closing quote, "''" inside it; an unclosed one ends
// before the line end and makes the text unclean.
size_t Scanner::QuotedPiece(size_t k, size_t to) {
  size_t e = k + 1;
  for (;;) {
    while (e < to && text[e] != '\'' && text[e] != '\n' && text[e] != '\r') ++e;
    if (e >= to || text[e] != '\'') {
      out->Clean = false;
      return e;
    }
    if (e + 1 < to && text[e + 1] == '\'') {
      e += 2;
      continue;
    }
    return e + 1;
  }
}

// A multi-line string: three quotes (or five, seven, ...) and only blanks
// after them on their line, up to the end of the same number of quotes that
// begin a later line after its blanks; one that no line closes runs to the
// end of the text and makes it unclean. 0 where there is none.
size_t Scanner::MultiLinePiece(size_t k, size_t to) {
  size_t quotes = k;
  while (quotes < to && text[quotes] == '\'') ++quotes;
  const size_t n = quotes - k;
  if (n < 3 || n % 2 == 0) return 0;
  const size_t line_end = LineEnd(quotes, to);
  if (line_end == to) return 0;
  for (size_t j = quotes; j < line_end; ++j)
    if (text[j] != ' ' && text[j] != '\t') return 0;
  const std::string_view closing(text.data() + k, n);
  for (size_t line = line_end; line < to;) {
    while (line < to && IsBlank(At(line))) ++line;
    if (text.substr(line, std::min(n, to - line)) == closing) return line + n;
    line = LineEnd(line, to);
  }
  out->Clean = false;
  return to;
}

const PascalToken* Scanner::LastCode() const {
  for (size_t k = out->List.size(); k-- > 0;) {
    const PascalToken& token = out->List[k];
    if (token.Kind != TokenKind::Comment && token.Kind != TokenKind::Directive)
      return &token;
  }
  return nullptr;
}

bool IsReservedWord(std::string_view word) {
  return word[0] != '&' &&
         Listed(word, std::begin(kReservedWords), std::end(kReservedWords));
}

// Whether the "^" at `k` is a caret character ("^M", "^[", "^{", "^(")
// rather than the pointer operator. The compiler takes it for the operator
// after a name, ")", "]", "^", "nil" and a generic's closing ">", and where
// a type is expected; a type begins with a letter, so that matters only for
// "^" before a letter: after ":", "type", an "of" that does not end a case's
// selector, an "=" of a type section outside brackets, or "<" and "," in a
// generic's list. "^" before a blank or a byte past "~" is always the
// operator, and so is "^" before two bytes of a name ("^TNode").
bool Scanner::CaretIsCharacter(size_t k, size_t to) const {
  const uint8_t c = k + 1 < to ? At(k + 1) : 0;
  if (c <= ' ' || c >= 0x7f) return false;
  const bool letter = IsLetter(c);
  if (letter && k + 2 < to && IsWordChar(At(k + 2))) return false;
  const PascalToken* last = LastCode();
  if (last == nullptr) return true;
  const std::string_view t = last->Text;
  if (last->Kind == TokenKind::Word) {
    if (!IsReservedWord(t) || Lowered(t) == "nil") return false;
    if (!letter) return true;
    if (Lowered(t) == "of") return case_of;
    return Lowered(t) != "type";
  }
  if (last->Kind != TokenKind::Symbol) return true;
  if (t == ")" || t == "]" || t == "^" || t == ".)") return false;
  if (t == ">" || t == ">>")
    return static_cast<size_t>(last - out->List.data()) != generic_close;
  if (!letter) return true;
  if (t == ":") return false;
  if (t == "=") return !type_block || brackets > 0;
  if (t == "<" || t == ",") return generic_lists == 0;
  return true;
}

// Follows the code for CaretIsCharacter: the token `index` was just read.
void Scanner::Note(size_t index) {
  const PascalToken& token = out->List[index];
  const std::string_view t = token.Text;
  const PascalToken* before = index > 0 ? &out->List[index - 1] : nullptr;
  if (token.Kind == TokenKind::Word) {
    if (!IsReservedWord(t)) return;
    // Right after a "." a section word is a member's name ("X.Type").
    const bool member =
        before != nullptr && before->Text == "." && before->Text.data() + 1 == t.data();
    const std::string word = Lowered(t);
    if (word == "type" && brackets == 0 && !member) type_block = true;
    const bool section = word == "const" || word == "var" || word == "resourcestring" ||
                         word == "threadvar" || word == "label";
    if ((section && brackets == 0 && !member) || word == "begin" ||
        word == "implementation" || word == "initialization")
      type_block = false;
    if (word == "case") case_waiting = true;
    if (word == "of") {
      case_of = case_waiting;
      case_waiting = false;
    }
    const bool in_generic_list = word == "string" || word == "class" ||
                                 word == "record" || word == "constructor" ||
                                 word == "array" || word == "of" || word == "object" ||
                                 word == "interface" || word == "procedure" ||
                                 word == "function" || word == "specialize";
    if (!in_generic_list) generic_lists = 0;
    return;
  }
  if (token.Kind != TokenKind::Symbol) return;
  const bool after_name = before != nullptr && before->Kind == TokenKind::Word &&
                          !IsReservedWord(before->Text);
  if (t == "(" || t == "[" || t == "(.") {
    ++brackets;
    generic_lists = 0;
  } else if (t == ")" || t == "]" || t == ".)") {
    if (brackets > 0) --brackets;
    generic_lists = 0;
  } else if (t == ";" || t == ":=") {
    generic_lists = 0;
  } else if (t == "<" && after_name) {
    ++generic_lists;
  } else if ((t == ">" || t == ">>" || t == ">=") && generic_lists > 0) {
    generic_lists -= t == ">>" && generic_lists > 1 ? 2 : 1;
    generic_close = index;
  }
}

size_t Scanner::Token(size_t k, size_t to, TokenKind* kind) {
  const uint8_t c = At(k);
  const uint8_t next = k + 1 < to ? At(k + 1) : 0;
  if (c == '{') {
    *kind = next == '$' ? TokenKind::Directive : TokenKind::Comment;
    return Past("}", k + 1, to);
  }
  if (c == '(' && next == '*') {
    *kind = k + 2 < to && At(k + 2) == '$' ? TokenKind::Directive : TokenKind::Comment;
    return Past("*)", k + 2, to);
  }
  if (c == '/' && next == '/') {
    *kind = TokenKind::Comment;
    return LineEnd(k, to);
  }
  if (c == '\'' || (c == '^' && CaretIsCharacter(k, to))) {
    *kind = TokenKind::String;
    return StringConstant(k, to);
  }
  if (IsLetter(c) || (c == '&' && IsLetter(next))) {
    *kind = TokenKind::Word;
    size_t e = k + 1;
    while (e < to && IsWordChar(At(e))) ++e;
    return e;
  }
  if (IsDigit(c)) {
    *kind = TokenKind::Number;
    size_t e = Digits(k, IsDigit);
    if (At(e) == '.' && IsDigit(At(e + 1))) e = Digits(e + 1, IsDigit);
    if (At(e) == 'e' || At(e) == 'E') {
      const size_t sign = At(e + 1) == '+' || At(e + 1) == '-' ? e + 2 : e + 1;
      if (IsDigit(At(sign))) e = Digits(sign, IsDigit);
    }
    return std::min(e, to);
  }
  const bool number_after = (c == '$' && IsHexDigit(next)) ||
                            (c == '%' && IsBinaryDigit(next)) ||
                            (c == '&' && IsOctalDigit(next));
  if (number_after) {
    *kind = TokenKind::Number;
    return std::min(Digits(k + 1, c == '$'   ? IsHexDigit
                                  : c == '%' ? IsBinaryDigit
                                             : IsOctalDigit),
                    to);
  }
  if (c == '#' && ControlCodeEnd(text, k, to) > k + 1) {
    *kind = TokenKind::String;
    return StringConstant(k, to);
  }
  *kind = TokenKind::Symbol;
  for (std::string_view pair : kPairs) {
    if (c == static_cast<uint8_t>(pair[0]) && next == static_cast<uint8_t>(pair[1]))
      return k + 2;
  }
  if (kSingles.find(static_cast<char>(c)) != std::string_view::npos) return k + 1;
  *kind = TokenKind::Stray;
  size_t e = k + 1;
  if (c >= 0x80) {
    while (e < to && At(e) >= 0x80) ++e;
  }
  return e;
}

void Scanner::Code(size_t from, size_t to, bool asm_blocks) {
  size_t k = SkipBlanks(from, to);
  while (k < to) {
    TokenKind kind;
    const size_t e = Token(k, to, &kind);
    Add(kind, k, e);
    Note(out->List.size() - 1);
    k = e;
    if (asm_blocks && kind == TokenKind::Word && out->List.back().Text.size() == 3 &&
        Lowered(out->List.back().Text) == "asm") {
      k = Asm(k, to);
    }
    k = SkipBlanks(k, to);
  }
}

// The end of the asm block whose text starts at `from`: the position of its
// closing "end", or `to`.
size_t AsmEnd(std::string_view text, size_t from, size_t to) {
  size_t k = from;
  auto past = [&](std::string_view closer, size_t after) {
    const size_t e = text.substr(0, to).find(closer, after);
    return e == std::string_view::npos ? to : e + closer.size();
  };
  while (k < to) {
    const char c = text[k];
    const char next = k + 1 < to ? text[k + 1] : 0;
    if (c == '{') {
      k = past("}", k + 1);
    } else if (c == '(' && next == '*') {
      k = past("*)", k + 2);
    } else if (c == '/' && next == '/') {
      while (k < to && text[k] != '\n' && text[k] != '\r') ++k;
    } else if (c == '\'' || c == '"') {
      size_t e = k + 1;
      while (e < to && text[e] != c && text[e] != '\n' && text[e] != '\r') ++e;
      k = e < to && text[e] == c ? e + 1 : e;
    } else if (IsLetter(static_cast<uint8_t>(c))) {
      size_t e = k + 1;
      while (e < to && IsWordChar(static_cast<uint8_t>(text[e]))) ++e;
      const uint8_t before = k > 0 ? static_cast<uint8_t>(text[k - 1]) : ' ';
      const bool marked = before == '@' || before == '.' || before == '&' ||
                          before == '$' || before == '%' || IsDigit(before);
      if (!marked && e - k == 3 && Lowered(text.substr(k, 3)) == "end") return k;
      k = e;
    } else {
      ++k;
    }
  }
  return to;
}

// Tokenizes the asm block after the word "asm" (at `after_word`) up to its
// closing "end", which it leaves for the caller; returns where that is. The
// rest of the "asm" line is code up to the first line end outside a token;
// the lines from there to the closing end's line are one AsmBody token; the
// closing end's line before the end is code again.
size_t Scanner::Asm(size_t after_word, size_t to) {
  const size_t end = AsmEnd(text, after_word, to);
  if (end == to) out->Clean = false;
  in_asm = true;
  const size_t closing = AsmLines(after_word, end, to);
  in_asm = false;
  return closing;
}

// The lines of the asm block from `after_word` to its closing "end" at
// `end`; returns `end`.
size_t Scanner::AsmLines(size_t after_word, size_t end, size_t to) {
  size_t k = after_word;
  for (;;) {
    while (k < end && (At(k) == ' ' || At(k) == '\t')) ++k;
    if (k >= end) return end;  // the end on the asm line
    if (text[k] == '\n' || text[k] == '\r') break;
    TokenKind kind;
    const size_t e = Token(k, end, &kind);
    Add(kind, k, e);
    k = e;
  }
  // The asm line's end: CR LF, LF or a lone CR.
  const size_t body = text[k] == '\r' && At(k + 1) == '\n' ? k + 2 : k + 1;
  SkipBlanks(k, body);
  // An asm block that never closes has no "end" line: its body runs to the
  // end of the text.
  size_t end_line = end;
  while (end < to && end_line > body && text[end_line - 1] != '\n' &&
         text[end_line - 1] != '\r')
    --end_line;
  if (end_line > body) Add(TokenKind::AsmBody, body, end_line);
  Code(end_line, end, false);
  return end;
}

// A token's text with every line end (CR LF, LF or a lone CR) made LF.
std::string WithLfs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') continue;
    out += text[k] == '\r' ? '\n' : text[k];
  }
  return out;
}

// Whether `output` is how the layout may write the word `input`: byte for
// byte with Keep and for any other word; a reserved word in the keyword case;
// a directive or section word in the keyword case or as written (the oracle
// cannot tell where it is an identifier).
bool SameWord(std::string_view input, std::string_view output,
              zol::KeywordCase keywords) {
  if (keywords == zol::KeywordCase::Keep) return input == output;
  const std::string cased =
      keywords == zol::KeywordCase::Lower ? Lowered(input) : Uppered(input);
  if (Listed(input, std::begin(kReservedWords), std::end(kReservedWords)))
    return output == cased;
  if (input == output) return true;
  return output == cased &&
         Listed(input, std::begin(kDirectiveWords), std::end(kDirectiveWords));
}

// The names of the token kinds, in the order of TokenKind.
constexpr const char* kKindNames[] = {"word",      "number", "string",   "comment",
                                      "directive", "symbol", "asm body", "stray byte"};

std::string Describe(const PascalToken& token) {
  std::string text(token.Text.substr(0, 60));
  return std::string(kKindNames[static_cast<int>(token.Kind)]) + " '" + text +
         (token.Text.size() > 60 ? "...'" : "'") + " on line " +
         std::to_string(token.Line);
}

// Whether the ">=" at `at` closes a generic's brackets before a declaration's
// "=" ("TBox<T>=class", "TMap<K, TList<V>>=class", "TBox<T: class; U>=class"):
// only names, the reserved words of a constraint, ",", ".", ":" and ";" and
// nested brackets lie between it and a "<" right after a word. Pascal does
// not chain comparisons, so "a < b >= c" is no expression, and a statement
// between ("if a < b then x; if c >= d") holds other reserved words; the
// layout writes the pair as "> =".
bool IsConstraintWord(std::string_view word) {
  const std::string lower = Lowered(word);
  return lower == "class" || lower == "record" || lower == "constructor" ||
         lower == "interface" || lower == "object";
}

bool ClosesGenericBeforeEquals(const std::vector<PascalToken>& tokens, size_t at) {
  if (tokens[at].Kind != TokenKind::Symbol || tokens[at].Text != ">=") return false;
  int open = 1;
  for (size_t k = at; k-- > 0;) {
    const PascalToken& token = tokens[k];
    if (token.Kind == TokenKind::Word) {
      if (!IsConstraintWord(token.Text) &&
          Listed(token.Text, std::begin(kReservedWords), std::end(kReservedWords)))
        return false;
      continue;
    }
    if (token.Text == "," || token.Text == "." || token.Text == ":" || token.Text == ";")
      continue;
    if (token.Text == ">") {
      ++open;
    } else if (token.Text == ">>") {
      open += 2;
    } else if (token.Text == "<") {
      if (--open == 0) return k > 0 && tokens[k - 1].Kind == TokenKind::Word;
    } else {
      return false;
    }
  }
  return false;
}

// The lines of `text`, split at each CR LF, LF or lone CR.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '\n' && text[at] != '\r') continue;
    lines.push_back(text.substr(start, at - start));
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    start = at + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// A comment of several lines may come out moved as a whole: each later line
// that holds more than blanks with the same number of blanks added at its
// start or taken off, the first line and the lines of blanks as written.
bool SameMovedComment(std::string_view input, std::string_view output) {
  const std::vector<std::string_view> a = LinesOf(input);
  const std::vector<std::string_view> b = LinesOf(output);
  if (a.size() != b.size() || a[0] != b[0]) return false;
  bool have_offset = false;
  long offset = 0;
  for (size_t k = 1; k < a.size(); ++k) {
    if (a[k].find_first_not_of(" \t") == std::string_view::npos) {
      if (a[k] != b[k]) return false;
      continue;
    }
    const size_t blanks_a = std::min(a[k].find_first_not_of(' '), a[k].size());
    const size_t blanks_b = std::min(b[k].find_first_not_of(' '), b[k].size());
    if (a[k].substr(blanks_a) != b[k].substr(blanks_b)) return false;
    const long moved = static_cast<long>(blanks_b) - static_cast<long>(blanks_a);
    if (have_offset && moved != offset) return false;
    have_offset = true;
    offset = moved;
  }
  return true;
}

// "off" or "on" where `comment` is a marker of a region the layout leaves
// as written, else "".
std::string_view RegionMarker(std::string_view comment) {
  std::string_view inside;
  if (comment.starts_with("//"))
    inside = comment.substr(2);
  else if (comment.starts_with("{") && comment.ends_with("}"))
    inside = comment.substr(1, comment.size() - 2);
  else if (comment.size() >= 4 && comment.starts_with("(*") && comment.ends_with("*)"))
    inside = comment.substr(2, comment.size() - 4);
  std::vector<std::string_view> words;
  for (size_t k = 0; k < inside.size();) {
    if (inside[k] == ' ' || inside[k] == '\t') {
      ++k;
      continue;
    }
    const size_t from = k;
    while (k < inside.size() && inside[k] != ' ' && inside[k] != '\t') ++k;
    words.push_back(inside.substr(from, k - from));
  }
  if (words.size() != 2 || words[0] != "zolfmt") return "";
  return words[1] == "off" || words[1] == "on" ? words[1] : "";
}

// Whether a line break (CR LF, LF or a lone CR, as the layout counts them)
// stands between `from` and `to`.
bool BreakBetween(const char* from, const char* to) {
  for (const char* c = from; c < to; ++c)
    if (*c == '\n' || *c == '\r') return true;
  return false;
}

void MarkRegionsAsWritten(std::vector<PascalToken>& tokens) {
  bool in_region = false;
  for (size_t k = 0; k < tokens.size(); ++k) {
    PascalToken& token = tokens[k];
    const char* begin = token.Text.data();
    const char* end = begin + token.Text.size();
    const bool alone =
        token.Kind == TokenKind::Comment &&
        (k == 0 ||
         BreakBetween(tokens[k - 1].Text.data() + tokens[k - 1].Text.size(), begin)) &&
        (k + 1 == tokens.size() || BreakBetween(end, tokens[k + 1].Text.data()));
    const std::string_view marker = alone ? RegionMarker(token.Text) : "";
    if (marker == "off") in_region = true;
    token.AsWritten = in_region;
    if (marker == "on") in_region = false;
  }
}

}  // namespace

PascalTokens Tokenize(std::string_view text) {
  PascalTokens tokens;
  Scanner scanner{text, &tokens};
  scanner.Code(0, text.size(), true);
  MarkRegionsAsWritten(tokens.List);
  return tokens;
}

bool IsLayoutKeyword(std::string_view word) {
  return Listed(word, std::begin(kReservedWords), std::end(kReservedWords)) ||
         Listed(word, std::begin(kDirectiveWords), std::end(kDirectiveWords));
}

std::string FirstTokenDifference(const PascalTokens& input, const PascalTokens& output,
                                 zol::KeywordCase keywords,
                                 std::vector<size_t>* matches) {
  const std::vector<PascalToken>& a = input.List;
  const std::vector<PascalToken>& b = output.List;
  if (matches != nullptr) matches->clear();
  size_t i = 0, j = 0;
  for (; i < a.size() && j < b.size(); ++i, ++j) {
    if (matches != nullptr) matches->push_back(j);
    if (ClosesGenericBeforeEquals(a, i) && b[j].Text == ">" && j + 1 < b.size() &&
        b[j + 1].Text == "=") {
      ++j;
      continue;
    }
    bool same = a[i].Kind == b[j].Kind;
    if (same && a[i].Kind == TokenKind::Word) {
      // After a "." a reserved word names a field or a method
      // ("Font^.generic"), or is one the oracle cannot tell from one
      // ("TValue.specialize From<T>"); after "@" it is a label or a name
      // ("@End", "@@Procedure"): it may keep its spelling. So may one after
      // "(.", which the layout reads as "(" and ".".
      size_t before = i;  // the code token before, past comments and directives
      while (before > 0 && (a[before - 1].Kind == TokenKind::Comment ||
                            a[before - 1].Kind == TokenKind::Directive))
        --before;
      const bool qualified = before > 0 &&
                             (a[before - 1].Text == "." || a[before - 1].Text == "@" ||
                              a[before - 1].Text == "(.") &&
                             a[i].Text == b[j].Text;
      same = qualified || ((a[i].InAsm || a[i].AsWritten) && a[i].Text == b[j].Text) ||
             (!a[i].AsWritten && SameWord(a[i].Text, b[j].Text, keywords));
    } else if (same && a[i].Text != b[j].Text) {
      same = WithLfs(a[i].Text) == WithLfs(b[j].Text) ||
             (a[i].Kind == TokenKind::Comment && SameMovedComment(a[i].Text, b[j].Text));
    }
    if (!same) {
      return "token " + std::to_string(i + 1) + ": the input's " + Describe(a[i]) +
             " came out as " + Describe(b[j]);
    }
  }
  if (i < a.size()) {
    return "token " + std::to_string(i + 1) + ": the input's " + Describe(a[i]) +
           " is missing from the output";
  }
  if (j < b.size()) {
    return "token " + std::to_string(i + 1) + ": the output adds " + Describe(b[j]);
  }
  return "";
}

std::string FirstTokenDifference(std::string_view input, std::string_view output,
                                 zol::KeywordCase keywords) {
  return FirstTokenDifference(Tokenize(input), Tokenize(output), keywords);
}

}  // namespace zol_test
