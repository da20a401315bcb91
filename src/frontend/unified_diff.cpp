#include "frontend/unified_diff.h"

#include <algorithm>
#include <vector>

#include "frontend/line_diff.h"

namespace zol::frontend {

namespace {

using frontend::DiffHunk;

// "START,COUNT" of a hunk header: an empty range is named by the line
// before it, a range of one line by its number alone.
std::string Range(size_t start, size_t count) {
  if (count == 0) return std::to_string(start) + ",0";
  if (count == 1) return std::to_string(start + 1);
  return std::to_string(start + 1) + "," + std::to_string(count);
}

void AppendLine(char mark, std::string_view line, std::string* out) {
  out->push_back(mark);
  out->append(line);
  if (line.empty() || line.back() != '\n')
    out->append("\n\\ No newline at end of file\n");
}

// The name without its "." components and repeated slashes ("./src//a.pas"
// gives "src/a.pas"): git apply refuses a path with a "." in it, and patch
// reads the same file either way.
std::string WithoutDots(const std::string& name) {
  std::string clean = name.substr(0, name.rfind('/', 0) == 0 ? 1 : 0);
  for (size_t at = 0; at <= name.size();) {
    const size_t end = std::min(name.find('/', at), name.size());
    const std::string_view part = std::string_view(name).substr(at, end - at);
    if (!part.empty() && part != ".") {
      if (!clean.empty() && clean.back() != '/') clean += '/';
      clean += part;
    }
    at = end + 1;
  }
  return clean.empty() ? name : clean;
}

// The name as a header shows it: as it is, with a TAB after it when it holds
// blanks; in double quotes, C-style, when it holds a control character, a
// double quote or a backslash, which is how patch and git apply read such a
// name back (a line end in a name would otherwise end the header).
std::string Label(const std::string& name) {
  const auto needs_quotes = [](unsigned char c) {
    return c < 32 || c == 127 || c == '"' || c == '\\';
  };
  if (std::none_of(name.begin(), name.end(), needs_quotes)) {
    const bool blanks = name.find_first_of(" \t") != std::string::npos;
    return name + (blanks ? "\t" : "");
  }
  static constexpr char kDigits[] = "01234567";
  std::string quoted = "\"";
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const char* named = byte == '\n'   ? "\\n"
                        : byte == '\t' ? "\\t"
                        : byte == '\r' ? "\\r"
                        : byte == '"'  ? "\\\""
                        : byte == '\\' ? "\\\\"
                                       : nullptr;
    if (named != nullptr) {
      quoted += named;
    } else if (needs_quotes(byte)) {
      quoted += {'\\', kDigits[byte >> 6], kDigits[(byte >> 3) & 7], kDigits[byte & 7]};
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace

void AppendUnifiedDiff(const std::string& name, std::string_view old_text,
                       std::string_view new_text, std::string* out, size_t context) {
  const std::vector<std::string_view> a = frontend::SplitLines(old_text);
  const std::vector<std::string_view> b = frontend::SplitLines(new_text);
  const std::vector<DiffHunk> hunks = frontend::DiffLineLists(a, b);
  if (hunks.empty()) return;
  const std::string label = Label(WithoutDots(name));
  out->append("--- " + label + "\n+++ " + label + "\n");

  for (size_t first = 0; first < hunks.size();) {
    // Join the following hunks while the unchanged lines between them are
    // no more than both contexts.
    size_t last = first;
    while (last + 1 < hunks.size() &&
           hunks[last + 1].OldStart - (hunks[last].OldStart + hunks[last].OldCount) <=
               2 * context) {
      ++last;
    }
    const size_t lead = std::min(context, hunks[first].OldStart);
    const size_t old_start = hunks[first].OldStart - lead;
    const size_t new_start = hunks[first].NewStart - lead;
    const size_t old_end =
        std::min(a.size(), hunks[last].OldStart + hunks[last].OldCount + context);
    // The new side shows the same unchanged lines, and its own changed ones.
    size_t new_count = old_end - old_start;
    for (size_t h = first; h <= last; ++h) new_count += hunks[h].NewCount;
    for (size_t h = first; h <= last; ++h) new_count -= hunks[h].OldCount;
    out->append("@@ -" + Range(old_start, old_end - old_start) + " +" +
                Range(new_start, new_count) + " @@\n");
    size_t i = old_start;
    for (size_t h = first; h <= last; ++h) {
      for (; i < hunks[h].OldStart; ++i) AppendLine(' ', a[i], out);
      for (size_t k = 0; k < hunks[h].OldCount; ++k) AppendLine('-', a[i + k], out);
      for (size_t k = 0; k < hunks[h].NewCount; ++k) {
        AppendLine('+', b[hunks[h].NewStart + k], out);
      }
      i += hunks[h].OldCount;
    }
    for (; i < old_end; ++i) AppendLine(' ', a[i], out);
    first = last + 1;
  }
}

}  // namespace zol::frontend
