/*
 * Reads the arguments in separate passes: one for help or version requests, one for options, one
 * for file names. The passes share one rule: a group holding an s in either case takes the next
 * two arguments, and each pass must skip them or it would read a substitution word as something
 * else. The name pass depends on the stream flags found by the option pass.
 */
#include "zol/command_line.h"

#include "base/ascii.h"
#include "base/stop.h"

namespace zol {

namespace {

bool IsOptionGroup(std::string_view arg) {
  return !arg.empty() && arg[0] == '-';
}

// Each option letter is looked for in lower case and, failing that, in
// upper case anywhere in the group.
bool HasLetter(std::string_view group, char lower) {
  return group.find(lower) != std::string_view::npos ||
         group.find(UpperCase(lower)) != std::string_view::npos;
}

}  // namespace

InfoRequest FindInfoRequest(const Arguments& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") return InfoRequest::Help;
    if (arg == "--version") return InfoRequest::Version;
    // The exact words are compared first because "--version" itself holds an s. Too few words
    // after the group just end the loop here; ScanOptions reports them.
    if (IsOptionGroup(arg) && HasLetter(arg, 's')) i += 2;
  }
  return InfoRequest::None;
}

Options ScanOptions(const Arguments& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view group = args[i];
    if (!IsOptionGroup(group)) continue;
    if (HasLetter(group, 'b')) options.EmitBraceComments = false;
    if (HasLetter(group, 'p')) options.EmitParenComments = false;
    if (HasLetter(group, 'i')) options.UseStdin = true;
    if (HasLetter(group, 'o')) options.UseStdout = true;
    if (HasLetter(group, 'm')) options.UpperCaseKeywords = false;
    if (HasLetter(group, 's')) {
      // With "-s X", i is 0 and the size 2, so 2 >= 2 stops the run; one more word passes.
      if (i + 2 >= args.size()) {
        ThrowFailure(
            "zol:  Error.  The -s option has been used without enough parameters.");
      }
      options.SubstituteFrom = args[i + 1];
      options.SubstituteToAsWritten = args[i + 2];
      i += 2;
    }
  }
  return options;
}

FileNames ScanFileNames(const Arguments& args, const Options& options) {
  FileNames names;
  if (options.UseStdin && options.UseStdout) return names;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg.empty()) continue;
    if (IsOptionGroup(arg)) {
      if (HasLetter(arg, 's')) i += 2;
      continue;
    }
    // The input is a stream here, so the first name is the output: "FOO -i BAR" writes to FOO and
    // ignores BAR.
    if (options.UseStdin) {
      names.OutputName = arg;
      break;
    }
    if (options.UseStdout) {
      names.InputName = arg;
      break;
    }
    // Empty arguments were skipped above, so an empty InputName means that none has been picked
    // yet.
    if (names.InputName.empty()) {
      names.InputName = arg;
      continue;
    }
    names.OutputName = arg;
    break;
  }
  return names;
}

}  // namespace zol
