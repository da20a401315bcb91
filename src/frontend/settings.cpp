/*
 * Finds the settings file nearest to a source file and turns it into formatter options.
 * LoadSettingsFor starts from the defaults, walks up the folders for a file, reads it whole,
 * parses it into a layer of optional members, and applies that layer and then the overrides.
 * Problems with a file travel back as text in Error, and parsing stops at the first bad key. The
 * caller's map of known folders is the only state that carries over from one search to the next.
 */
#include "frontend/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include "base/retry_interrupted.h"
#include "base/stop.h"

namespace zol::frontend {

namespace {

namespace fs = std::filesystem;

std::string Located(const std::string& path, const toml::source_region& where,
                    const std::string& what) {
  return ShownName(path) + ":" + std::to_string(where.begin.line) + ": " + what;
}

// Reads a boolean key into `*slot`; false with `*error` set otherwise.
bool ReadBool(const toml::node& node, const std::string& path, const std::string& key,
              std::optional<bool>* slot, std::string* error) {
  // value() also converts an integer, so is_boolean() is what makes "mixed-case = 1" an error
  // instead of true.
  const auto value = node.value<bool>();
  if (!node.is_boolean() || !value) {
    *error = Located(path, node.source(), key + " must be true or false");
    return false;
  }
  *slot = *value;
  return true;
}

bool ReadSubstitute(const toml::node& node, const std::string& path,
                    FormatSettings* settings, std::string* error) {
  const toml::array* words = node.as_array();
  // Both words are checked before either is stored, so a bad pair leaves the settings untouched
  // and the two members are set together. The checks also make the dereferences below valid.
  if (words == nullptr || words->size() != 2 || !(*words)[0].is_string() ||
      !(*words)[1].is_string()) {
    *error = Located(path, node.source(),
                     "substitute must be a list of two strings, [\"FROM\", \"TO\"]");
    return false;
  }
  settings->SubstituteFrom = *(*words)[0].value<std::string>();
  settings->SubstituteTo = *(*words)[1].value<std::string>();
  return true;
}

// Reads a string key that takes one of two or three words.
template <typename Choice>
bool ReadChoice(const toml::node& node, const std::string& path, const std::string& key,
                std::initializer_list<std::pair<const char*, Choice>> choices,
                std::optional<Choice>* slot, std::string* error) {
  // Grows by one quoted word for each choice that does not match, so it is complete just when the
  // error needs it: for "delphi" it goes from "fpc" to "fpc", "tp".
  std::string allowed;
  for (const auto& [word, value] : choices) {
    // is_string() has to come first, as value() gives an empty optional for a number or a table
    // and must not be dereferenced then.
    if (node.is_string() && *node.value<std::string>() == word) {
      *slot = value;
      return true;
    }
    allowed += (allowed.empty() ? "\"" : ", \"") + std::string(word) + "\"";
  }
  *error = Located(path, node.source(), key + " must be one of " + allowed);
  return false;
}

// Returns false in two cases that the caller tells apart by `*error`: a known key with a bad value
// has set it, an unknown key leaves it empty.
bool ReadKey(const std::string& key, const toml::node& node, const std::string& path,
             FormatSettings* settings, std::string* error) {
  if (key == "mixed-case") return ReadBool(node, path, key, &settings->MixedCase, error);
  if (key == "drop-brace-comments") {
    return ReadBool(node, path, key, &settings->DropBraceComments, error);
  }
  if (key == "drop-paren-comments") {
    return ReadBool(node, path, key, &settings->DropParenComments, error);
  }
  if (key == "substitute") return ReadSubstitute(node, path, settings, error);
  if (key == "dialect") {
    return ReadChoice<PascalDialect>(
        node, path, key,
        {{"fpc", PascalDialect::FreePascal}, {"tp", PascalDialect::TurboPascal}},
        &settings->Dialect, error);
  }
  if (key == "line-ends") {
    return ReadChoice<LineEndStyle>(node, path, key,
                                    {{"auto", LineEndStyle::Auto},
                                     {"crlf", LineEndStyle::CrLf},
                                     {"lf", LineEndStyle::Lf}},
                                    &settings->LineEnds, error);
  }
  return false;
}

// Reads the file at `path` into `*text`; the errno on failure, else 0. A
// folder is refused (EISDIR) rather than read as empty.
int ReadWholeFile(const std::string& path, std::string* text) {
  const int fd =
      RetryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); });
  if (fd < 0) return errno;
  struct stat status;
  // Opening a folder read-only succeeds, so the kind is checked here. `status` is looked at only
  // after fstat has filled it.
  int error = ::fstat(fd, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
  char block[4096];
  while (error == 0) {
    const ssize_t got = RetryInterrupted([&] { return ::read(fd, block, sizeof block); });
    // The errno is saved before close can change it. On a failed read `*text` keeps what came
    // before, so callers must look at the result first.
    if (got < 0) error = errno;
    if (got <= 0) break;
    text->append(block, static_cast<size_t>(got));
  }
  ::close(fd);
  return error;
}

}  // namespace

Options DefaultFormatOptions() {
  Options options;
  options.Dialect = PascalDialect::FreePascal;
  options.LineEnds = LineEndStyle::Auto;
  return options;
}

void ApplySettings(const FormatSettings& layer, Options* options) {
  // The first three keys say what to leave out and the options say what to emit, so each value is
  // negated: mixed-case = true gives UpperCaseKeywords = false.
  if (layer.MixedCase) options->UpperCaseKeywords = !*layer.MixedCase;
  if (layer.DropBraceComments) options->EmitBraceComments = !*layer.DropBraceComments;
  if (layer.DropParenComments) options->EmitParenComments = !*layer.DropParenComments;
  // SubstituteFrom decides for the pair: with it set, a missing SubstituteTo counts as the empty
  // string, and a SubstituteTo alone changes nothing.
  if (layer.SubstituteFrom) {
    options->SubstituteFrom = *layer.SubstituteFrom;
    options->SubstituteToAsWritten = layer.SubstituteTo.value_or("");
  }
  if (layer.Dialect) options->Dialect = *layer.Dialect;
  if (layer.LineEnds) options->LineEnds = *layer.LineEnds;
}

SettingsFile ParseSettings(std::string_view text, const std::string& path) {
  SettingsFile file;
  file.Path = path;
  toml::table table;
  try {
    table = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    // Syntax errors end here, a key given twice among them, since TOML forbids it.
    file.Error = Located(path, error.source(), std::string(error.description()));
    return file;
  }
  // The table is sorted by key, not by place in the file, so with several bad keys the one
  // reported is the first by name, which may not be on the lowest line.
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    if (ReadKey(name, node, path, &file.Settings, &file.Error)) continue;
    if (file.Error.empty()) {
      file.Error = Located(path, key.source(), "unknown key \"" + ShownName(name) + "\"");
    }
    // Settings may already hold the keys read before the bad one, so they count only while Error
    // is empty.
    return file;
  }
  return file;
}

std::string FindSettingsFile(const std::string& folder) {
  std::map<std::string, std::string> known;
  return FindSettingsFile(folder, &known);
}

std::string FindSettingsFile(const std::string& folder,
                             std::map<std::string, std::string>* known) {
  std::error_code error;
  fs::path at = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), error);
  if (error) return "";
  // Resolves "." and ".." in the text of the path alone, without following symbolic links, so that
  // one folder has one spelling as a key of `*known`.
  at = at.lexically_normal();
  // Without this step "a/b/" would have "a/b" as its parent, and the same folder would be looked
  // at twice under two keys. The root has no relative part and stays as it is.
  if (at.has_relative_path() && !at.has_filename()) at = at.parent_path();  // "a/b/"
  // Up to the first folder with a settings file or a known answer; every
  // folder passed on the way gets the same answer.
  std::vector<std::string> passed;
  std::string found;
  for (;;) {
    // A remembered answer may be the empty string, meaning that no file applies, and it ends the
    // walk just as a path does.
    const auto answer = known->find(at.string());
    if (answer != known->end()) {
      found = answer->second;
      break;
    }
    passed.push_back(at.string());
    const fs::path candidate = at / kSettingsFileName;
    // symlink_status does not follow links, so a dangling link or a folder of this name also ends
    // the search, and reading it then reports the error.
    if (fs::exists(fs::symlink_status(candidate, error))) {
      found = candidate.string();
      break;
    }
    const fs::path parent = at.parent_path();
    // The root is its own parent, which ends the walk with `found` still empty.
    if (parent == at || parent.empty()) break;
    at = parent;
  }
  // For a walk from /w/p/src to a file in /w/p, both folders are stored with /w/p/.zolfmt.toml.
  for (const std::string& folder_passed : passed) (*known)[folder_passed] = found;
  return found;
}

SettingsFile ReadSettingsFile(const std::string& path) {
  std::string text;
  if (const int error = ReadWholeFile(path, &text); error != 0) {
    SettingsFile file;
    file.Path = path;
    file.Error = ShownName(path) + ": " + std::strerror(error);
    return file;
  }
  return ParseSettings(text, path);
}

LoadedSettings LoadSettingsFor(const std::string& source_path,
                               const FormatSettings& overrides) {
  LoadedSettings loaded;
  loaded.Format = DefaultFormatOptions();
  // A bare "a.pas" has an empty parent path, which the search takes as the current folder.
  const std::string found =
      FindSettingsFile(fs::path(source_path).parent_path().string());
  if (!found.empty()) {
    const SettingsFile file = ReadSettingsFile(found);
    loaded.SettingsPath = found;
    loaded.Error = file.Error;
    if (file.Error.empty()) ApplySettings(file.Settings, &loaded.Format);
  }
  // Applied last so that it wins over the file, and outside the branch so that it holds with no
  // file or a bad one.
  ApplySettings(overrides, &loaded.Format);
  return loaded;
}

}  // namespace zol::frontend
