#include "engine/token_pairs.h"

#include <algorithm>
#include <new>

#include "base/ascii.h"
#include "layout/lexer.h"

namespace zol {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperCase(a[i]) != UpperCase(b[i])) return false;
  return true;
}

// Equal when every CR LF, lone CR and lone LF is taken as one line break.
bool SameButLineEnds(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool break_a = a[i] == '\r' || a[i] == '\n';
    const bool break_b = b[j] == '\r' || b[j] == '\n';
    if (break_a != break_b || (!break_a && a[i] != b[j])) return false;
    if (break_a) {
      i += a[i] == '\r' && i + 1 < a.size() && a[i + 1] == '\n' ? 2 : 1;
      j += b[j] == '\r' && j + 1 < b.size() && b[j + 1] == '\n' ? 2 : 1;
    } else {
      ++i;
      ++j;
    }
  }
  return i == a.size() && j == b.size();
}

// The length of the line break at `at` of `text` (CR LF, LF or a lone CR), or 0.
size_t BreakAt(std::string_view text, size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// The end of the line of `text` that starts at `at`.
size_t LineEnd(std::string_view text, size_t at) {
  while (at < text.size() && text[at] != '\r' && text[at] != '\n') ++at;
  return at;
}

// Equal but that every later line holding more than blanks has one number
// of blanks more or fewer at its start (a comment of several lines moved as
// a whole), and but the line ends.
bool SameButMoved(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  bool first = true, have_offset = false;
  long offset = 0;
  for (;;) {
    const size_t end_a = LineEnd(a, i), end_b = LineEnd(b, j);
    std::string_view line_a = a.substr(i, end_a - i), line_b = b.substr(j, end_b - j);
    const bool blank = line_a.find_first_not_of(" \t") == std::string_view::npos;
    if (!first && !blank) {
      const size_t lead_a = line_a.find_first_not_of(' ');
      const size_t lead_b = std::min(line_b.find_first_not_of(' '), line_b.size());
      const long moved = static_cast<long>(lead_b) - static_cast<long>(lead_a);
      if (have_offset && moved != offset) return false;
      have_offset = true;
      offset = moved;
      line_a.remove_prefix(lead_a);
      line_b.remove_prefix(lead_b);
    }
    if (line_a != line_b) return false;
    const size_t break_a = BreakAt(a, end_a), break_b = BreakAt(b, end_b);
    if ((break_a == 0) != (break_b == 0)) return false;
    if (break_a == 0) return true;
    i = end_a + break_a;
    j = end_b + break_b;
    first = false;
  }
}

// Equal with the bytes inside quotes compared as they are and the control
// codes between them (#$0d) in any letter case.
bool SameString(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  bool quoted = false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == '\'') quoted = !quoted;
    if (quoted ? a[i] != b[i] : UpperCase(a[i]) != UpperCase(b[i])) return false;
  }
  return true;
}

// Could the layouts have written `old_text`, a token of `kind`, as
// `new_text`? What strings quote is copied byte for byte; comments, directives and
// asm bodies get the output's line ends; the rest may change letter case
// (reserved words, respelled names, hexadecimal digits written as a word).
bool Counterparts(TokenKind kind, std::string_view old_text, std::string_view new_text) {
  switch (kind) {
    case TokenKind::String:
      return SameString(old_text, new_text);
    case TokenKind::Comment:
      return SameButLineEnds(old_text, new_text) || SameButMoved(old_text, new_text);
    case TokenKind::Directive:
    case TokenKind::AsmBody:
      return SameButLineEnds(old_text, new_text);
    default:
      return SameIgnoringCase(old_text, new_text);
  }
}

// Would the classic layout drop this comment or directive (-b, -p)?
bool Droppable(const Options& options, const Token& token, std::string_view text) {
  if (options.Style != LayoutStyle::Classic) return false;
  if (token.Kind != TokenKind::Comment && token.Kind != TokenKind::Directive)
    return false;
  if (text.starts_with("{")) return !options.EmitBraceComments;
  if (text.starts_with("(*")) return !options.EmitParenComments;
  return false;
}

std::vector<Token> Tokens(std::string_view text) {
  if (text.size() >= 0xffffffffu) throw std::bad_alloc();
  std::vector<Token> tokens;
  tokens.reserve(text.size() / 4 + 16);
  Lex(text, &tokens);
  return tokens;
}

}  // namespace

TokenPairing PairTokens(std::string_view input, std::string_view formatted,
                        const Options& options) {
  const std::vector<Token> old_tokens = Tokens(input);
  const std::vector<Token> new_tokens = Tokens(formatted);
  const bool substitutes =
      options.Style == LayoutStyle::Classic && !options.SubstituteFrom.empty();
  const std::string_view to = options.SubstituteToAsWritten;
  TokenPairing pairing;
  size_t j = 0;
  size_t i = 0;
  for (; i < old_tokens.size(); ++i) {
    const Token& t = old_tokens[i];
    const std::string_view text = input.substr(t.Start, t.Length);
    const Token* n = j < new_tokens.size() ? &new_tokens[j] : nullptr;
    const std::string_view new_text =
        n != nullptr ? formatted.substr(n->Start, n->Length) : std::string_view();
    if (n != nullptr && Counterparts(t.Kind, text, new_text) &&
        !(substitutes && t.Kind == TokenKind::Word &&
          SameIgnoringCase(text, options.SubstituteFrom))) {
      pairing.Pairs.push_back(TokenPair{t.Start, t.End(), n->Start, n->End()});
      ++j;
      continue;
    }
    if (Droppable(options, t, text)) continue;
    if (!substitutes || t.Kind != TokenKind::Word ||
        !SameIgnoringCase(text, options.SubstituteFrom))
      break;
    if (to.empty()) continue;  // substituted by nothing: dropped
    // The substitute may be more than one token: it ends where one ends.
    if (n == nullptr || formatted.substr(n->Start, to.size()) != to) break;
    const size_t end = n->Start + to.size();
    size_t k = j;
    while (k < new_tokens.size() && new_tokens[k].End() < end) ++k;
    if (k == new_tokens.size() || new_tokens[k].End() != end) break;
    pairing.Pairs.push_back(TokenPair{t.Start, t.End(), n->Start, end});
    j = k + 1;
  }
  pairing.Complete = i == old_tokens.size() && j == new_tokens.size();
  return pairing;
}

}  // namespace zol
