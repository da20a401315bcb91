/*
 * Finds the comments that switch the layout off and on and gives the tokens from one to the other
 * a single role. MarkOffRegions walks the tokens once, carrying one flag, and asks ReadOffMarker
 * only about comments alone on their line. The old roles are overwritten, so whatever reads them
 * has to run first.
 */
#include "layout/off_regions.h"

#include "layout/spacing_table.h"

namespace zol {

namespace {

constexpr std::string_view kMarkerWord = "zolfmt";

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

OffMarker ReadOffMarker(std::string_view comment) {
  std::string_view body;
  if (comment.substr(0, 2) == "//") {
    body = comment.substr(2);
  } else if (comment.size() >= 2 && comment.front() == '{' && comment.back() == '}') {
    body = comment.substr(1, comment.size() - 2);
  } else if (comment.size() >= 4 && comment.substr(0, 2) == "(*" &&
             comment.substr(comment.size() - 2) == "*)") {
    // With fewer than 4 bytes, as in "(*)", one star would serve both ends and size - 4 would
    // wrap.
    body = comment.substr(2, comment.size() - 4);
  } else {
    return OffMarker::None;
  }
  body = TrimBlanks(body);
  if (body.substr(0, kMarkerWord.size()) != kMarkerWord) return OffMarker::None;
  const std::string_view rest = body.substr(kMarkerWord.size());
  const std::string_view word = TrimBlanks(rest);
  // The body's end is already trimmed, so only blanks before the word change the size: " off"
  // gives 3 against 4, "off" 3 against 3.
  if (word.size() == rest.size()) return OffMarker::None;  // no blank after zolfmt
  if (word == "off") return OffMarker::Off;
  if (word == "on") return OffMarker::On;
  return OffMarker::None;
}

void MarkOffRegions(std::string_view input, std::vector<Token>* tokens) {
  Token* const t = tokens->data();
  const size_t count = tokens->size();
  bool in_region = false;
  for (size_t i = 0; i < count; ++i) {
    const bool alone = t[i].Kind == TokenKind::Comment && (t[i].Flags & kLineStart) &&
                       (i + 1 == count || (t[i + 1].Flags & kLineStart));
    const OffMarker marker =
        alone ? ReadOffMarker(input.substr(t[i].Start, t[i].Length)) : OffMarker::None;
    // Off counts before the role is set and On after it, so both markers get the role.
    if (marker == OffMarker::Off) in_region = true;
    if (in_region) t[i].Role = kAsWrittenRole;
    if (marker == OffMarker::On) in_region = false;
  }
}

}  // namespace zol
