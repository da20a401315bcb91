#include "frontend/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#define TOML_HEADER_ONLY 1
#include <toml++/toml.h>

#include "base/stop.h"
#include "frontend/open_regular.h"
#include "frontend/read_all.h"
#include "frontend/settings_shape.h"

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
  std::string allowed;
  for (const auto& [word, value] : choices) {
    if (node.is_string() && *node.value<std::string>() == word) {
      *slot = value;
      return true;
    }
    allowed += (allowed.empty() ? "\"" : ", \"") + std::string(word) + "\"";
  }
  *error = Located(path, node.source(), key + " must be one of " + allowed);
  return false;
}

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

// Reads the settings file at `path` into `*text`; empty when it was read,
// else what went wrong. Only a regular file is read, and no more of it than
// a settings file may hold: a named pipe would wait for a writer for ever
// and a device (a link to /dev/zero) would never end.
std::string ReadSettingsText(const std::string& path, std::string* text) {
  const OpenedFile file = OpenRegularFile(path, /*follow_links=*/true);
  if (file.Error != 0) return std::strerror(file.Error);
  if (file.NotRegular) {
    return S_ISDIR(file.Status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
  }
  const ReadResult read =
      ReadAll(file.Fd, kMaxSettingsBytes, static_cast<size_t>(file.Status.st_size), text);
  ::close(file.Fd);
  return read.Error != 0 ? std::strerror(read.Error) : "";
}

}  // namespace

Options DefaultFormatOptions() {
  Options options;
  options.Dialect = PascalDialect::FreePascal;
  options.LineEnds = LineEndStyle::Auto;
  return options;
}

void ApplySettings(const FormatSettings& layer, Options* options) {
  if (layer.MixedCase) options->UpperCaseKeywords = !*layer.MixedCase;
  if (layer.DropBraceComments) options->EmitBraceComments = !*layer.DropBraceComments;
  if (layer.DropParenComments) options->EmitParenComments = !*layer.DropParenComments;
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
  if (text.size() > kMaxSettingsBytes) {
    file.Error = ShownName(path) + ": larger than 64 KiB";
    return file;
  }
  if (const ShapeTrouble shape = CheckSettingsShape(text); shape.Line != 0) {
    file.Error = ShownName(path) + ":" + std::to_string(shape.Line) + ": " + shape.What;
    return file;
  }
  toml::table table;
  try {
    table = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    file.Error = Located(path, error.source(), std::string(error.description()));
    return file;
  }
  for (const auto& [key, node] : table) {
    const std::string name(key.str());
    if (ReadKey(name, node, path, &file.Settings, &file.Error)) continue;
    if (file.Error.empty()) {
      file.Error = Located(path, key.source(), "unknown key \"" + ShownName(name) + "\"");
    }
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
  at = at.lexically_normal();
  if (at.has_relative_path() && !at.has_filename()) at = at.parent_path();  // "a/b/"
  // Up to the first folder with a settings file or a known answer; every
  // folder passed on the way gets the same answer.
  std::vector<std::string> passed;
  std::string found;
  for (;;) {
    const auto answer = known->find(at.string());
    if (answer != known->end()) {
      found = answer->second;
      break;
    }
    passed.push_back(at.string());
    const fs::path candidate = at / kSettingsFileName;
    if (fs::exists(fs::symlink_status(candidate, error))) {
      found = candidate.string();
      break;
    }
    const fs::path parent = at.parent_path();
    if (parent == at || parent.empty()) break;
    at = parent;
  }
  for (const std::string& folder_passed : passed) (*known)[folder_passed] = found;
  return found;
}

SettingsFile ReadSettingsFile(const std::string& path) {
  std::string text;
  if (const std::string error = ReadSettingsText(path, &text); !error.empty()) {
    SettingsFile file;
    file.Path = path;
    file.Error = ShownName(path) + ": " + error;
    return file;
  }
  return ParseSettings(text, path);
}

LoadedSettings LoadSettingsFor(const std::string& source_path,
                               const FormatSettings& overrides) {
  LoadedSettings loaded;
  loaded.Format = DefaultFormatOptions();
  const std::string found =
      FindSettingsFile(fs::path(source_path).parent_path().string());
  if (!found.empty()) {
    const SettingsFile file = ReadSettingsFile(found);
    loaded.SettingsPath = found;
    loaded.Error = file.Error;
    if (file.Error.empty()) ApplySettings(file.Settings, &loaded.Format);
  }
  ApplySettings(overrides, &loaded.Format);
  return loaded;
}

}  // namespace zol::frontend
