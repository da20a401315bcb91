// The unified diff of one file's text against its formatted text, in the
// form patch -p0 and git apply -p0 take.
//
// Both headers name the file as given, less its "." components ("./a.pas"
// is "a.pas", which git apply takes) ("--- NAME" and "+++ NAME", with a
// TAB after a name that holds blanks, so that patch reads it whole; in
// double quotes and C-style, "a\nb.pas", when it holds a control character,
// a double quote or a backslash, as patch and git apply read it); each
// hunk shows up to `context` unchanged lines around its changes, and hunks
// whose context would meet are joined. A last line without a line end is
// followed by "\ No newline at end of file".
#ifndef ZOL_FRONTEND_UNIFIED_DIFF_H_
#define ZOL_FRONTEND_UNIFIED_DIFF_H_

#include <string>
#include <string_view>

namespace zol::frontend {

// Appends the diff to `*out`; nothing when the texts are equal.
void AppendUnifiedDiff(const std::string& name, std::string_view old_text,
                       std::string_view new_text, std::string* out, size_t context = 3);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_UNIFIED_DIFF_H_
