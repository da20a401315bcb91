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
  if (c == '\'') {
    *kind = TokenKind::String;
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
  if (c == '#') {
    const uint8_t after = k + 2 < to ? At(k + 2) : 0;
    const bool radix = (next == '$' && IsHexDigit(after)) ||
                       (next == '%' && IsBinaryDigit(after)) ||
                       (next == '&' && IsOctalDigit(after));
    if (IsDigit(next) || radix) {
      *kind = TokenKind::Control;
      bool (*digit)(uint8_t) = next == '$'   ? IsHexDigit
                               : next == '%' ? IsBinaryDigit
                               : next == '&' ? IsOctalDigit
                                             : IsDigit;
      return std::min(Digits(IsDigit(next) ? k + 1 : k + 2, digit), to);
    }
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

bool Listed(std::string_view word, const std::string_view* begin,
            const std::string_view* end) {
  return std::binary_search(begin, end, Lowered(word));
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
constexpr const char* kKindNames[] = {
    "word",      "number", "string",   "control character", "comment",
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

}  // namespace

PascalTokens Tokenize(std::string_view text) {
  PascalTokens tokens;
  Scanner scanner{text, &tokens};
  scanner.Code(0, text.size(), true);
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
      // ("@End", "@@Procedure"): it may keep its spelling.
      size_t before = i;  // the code token before, past comments and directives
      while (before > 0 && (a[before - 1].Kind == TokenKind::Comment ||
                            a[before - 1].Kind == TokenKind::Directive))
        --before;
      const bool qualified = before > 0 &&
                             (a[before - 1].Text == "." || a[before - 1].Text == "@") &&
                             a[i].Text == b[j].Text;
      same = qualified || (a[i].InAsm && a[i].Text == b[j].Text) ||
             SameWord(a[i].Text, b[j].Text, keywords);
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
