/*
 * Turns the argument list into a ParsedCommand: either a Command to run, or a finished answer with
 * its text and exit status. The options are registered with CLI11 first, those for formatting
 * being generated from frontend::kSettingTable, and parsing then fills local slots and the fields
 * of the Command. A second walk over the same table turns the slots of the options that were given
 * into overrides. Rules that span several arguments, such as -w with standard input or an option
 * of the other layout, are checked last, on the completed Command.
 */
#include "zolfmt/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <limits>
#include <sstream>

namespace zol::zolfmt {

namespace {

constexpr char kDescription[] =
    "Formats Pascal source files, by default in the Object Pascal layout\n"
    "(--style=classic: the rules of zol). Folders are walked for .pas .pp .inc\n"
    ".lpr .dpr files, a .inc only when a file of the run includes it ({$I name});\n"
    "no PATH, or -, formats standard input to standard output.\n"
    "Without -w, -l or -d the formatted text is printed. Settings come from the\n"
    "nearest .zolfmt.toml; the options given here win.\n"
    "Exit status: 0 nothing differs (or all was written), 1 a file differs\n"
    "(-l, -d), 2 trouble (usage, settings, a file that could not be handled).";

}  // namespace

// Both CLI11's own error texts and the messages of the later checks pass through here, so `what`
// comes without the program's name or a final newline.
std::string UsageErrorText(const std::string& what) {
  return "zolfmt: " + what + "\nTry 'zolfmt --help'.\n";
}

std::string OtherLayoutOptionError(const frontend::FormatSettings& overrides,
                                   const Options& options) {
  const frontend::Setting* other = frontend::OtherLayoutSettingInUse(overrides, options);
  if (other == nullptr) return "";
  return frontend::OtherLayoutOptionMessage(*other);
}

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  // CLI11 writes straight into the fields of `run` while it parses, so `parsed` has to stay in
  // place until app.parse is done.
  Command& run = parsed.Run;
  CLI::App app(kDescription, "zolfmt");
  app.set_version_flag("--version", "zolfmt " ZOL_VERSION);
  app.add_flag("-w,--write", run.Write, "rewrite each file whose formatting differs");
  app.add_flag("-l,--list", run.List,
               "print the names of the files whose formatting differs");
  app.add_flag("-d,--diff", run.Diff, "print a unified diff for each file that differs");
  // One option for each formatting setting, in the table's order. Its
  // value is kept as given and read into the overrides once parsing is done.
  struct Given {
    CLI::Option* Option = nullptr;
    bool Flag = false;
    std::string Text;
    std::vector<std::string> Words;
  };
  // The options keep references to these slots. A fixed array never moves its elements, as a
  // growing vector could. It is indexed by setting Id, so each Id must be below kSettingCount.
  std::array<Given, frontend::kSettingCount> given;
  for (const frontend::Setting& setting : frontend::kSettingTable) {
    Given& slot = given[static_cast<size_t>(setting.Id)];
    std::string names = std::string("--") + setting.Name;
    // A Short of 0 means there is no one-letter form: --indent is registered alone, --mixed-case
    // as "-m,--mixed-case".
    if (setting.Short != 0) names = std::string("-") + setting.Short + "," + names;
    switch (setting.Kind) {
      case frontend::SettingKind::Flag:
        slot.Option = app.add_flag(names, slot.Flag, setting.Help);
        break;
      case frontend::SettingKind::Pair:
        // Exactly two words belong to the option. Without allow_extra_args(false) it could go on
        // taking words, and in "-s cnt Count src" the path src would be lost to it.
        slot.Option = app.add_option(names, slot.Words, setting.Help)
                          ->expected(2)
                          ->allow_extra_args(false);
        break;
      case frontend::SettingKind::Choice:
      case frontend::SettingKind::Number:
        slot.Option = app.add_option(names, slot.Text, setting.Help);
        break;
    }
    if (setting.Kind == frontend::SettingKind::Flag) continue;
    slot.Option->type_name(setting.ValueName);
    // CLI11 runs a check on one word at a time, so a pair gets none here.
    if (setting.Kind == frontend::SettingKind::Pair) continue;
    slot.Option->check(
        [&setting](const std::string& text) {
          frontend::SettingValue value;
          // Text that cannot be read and a value that is not allowed give the same answer:
          // --indent=two and --indent=9 both report the setting's rule. A non-empty string makes
          // CLI11 throw a ParseError, an empty one accepts the value.
          if (!frontend::ParseSettingText(setting, text, &value) ||
              !frontend::CheckSetting(setting, value).empty()) {
            return frontend::SettingRule(setting);
          }
          return std::string();
        },
        "", "");
  }
  app.add_option("--assume-filename", run.AssumeFileName,
                 "the name standard input stands for, for the settings search")
      ->type_name("NAME");
  app.add_flag("--no-config", run.NoConfig, "ignore the .zolfmt.toml files");
  // The range starts at 1, so a Jobs of 0 can only mean that the option was not given.
  app.add_option("-j,--jobs", run.Jobs,
                 "format on N threads (default: one per processor)")
      ->type_name("N")
      ->check(CLI::Range(1u, std::numeric_limits<unsigned>::max()));
  app.add_option("PATH", run.Paths, "files and folders to format");

  // CLI11 takes a vector of arguments from its back, so {"-s", "a", "b"} must be passed as {"b",
  // "a", "-s"}.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // Help and version requests arrive as exceptions too. Both derive from CLI::ParseError, so
    // their handlers must stand before the general one, or --help would end with status 2.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    parsed.Done = true;
    parsed.Stdout = app.help();
    return parsed;
  } catch (const CLI::CallForVersion&) {
    parsed.Done = true;
    parsed.Stdout = "zolfmt " ZOL_VERSION "\n";
    return parsed;
  } catch (const CLI::ParseError& error) {
    parsed.Done = true;
    parsed.Status = kTroubleStatus;
    parsed.Stderr = UsageErrorText(error.what());
    return parsed;
  }

  for (const frontend::Setting& setting : frontend::kSettingTable) {
    const Given& slot = given[static_cast<size_t>(setting.Id)];
    // An option not given leaves its override empty, so a settings file can still decide.
    // --mixed-case=false does count as given and stores an override whose Flag is false.
    if (slot.Option->count() == 0) continue;
    frontend::SettingValue value;
    if (setting.Kind == frontend::SettingKind::Flag) value.Flag = slot.Flag;
    if (setting.Kind == frontend::SettingKind::Pair) {
      value.Text = slot.Words[0];
      value.Second = slot.Words[1];
    }
    if (setting.Kind == frontend::SettingKind::Choice ||
        setting.Kind == frontend::SettingKind::Number) {
      // The result needs no look: the check above has already accepted this same text.
      frontend::ParseSettingText(setting, slot.Text, &value);
    }
    run.Overrides[setting.Id] = value;
  }
  // This comes before the checks below, so that -w without a path is refused just like "-w -".
  if (run.Paths.empty()) run.Paths.push_back("-");

  const auto fail = [&parsed](const std::string& what) {
    parsed.Done = true;
    parsed.Status = kTroubleStatus;
    parsed.Stderr = UsageErrorText(what);
    return parsed;
  };
  if (std::count(run.Paths.begin(), run.Paths.end(), "-") > 1) {
    return fail("standard input (-) may be named only once");
  }
  if (run.Write && std::count(run.Paths.begin(), run.Paths.end(), "-") > 0) {
    return fail("-w rewrites files; standard input cannot be rewritten");
  }
  // A layout chosen here is every file's: a setting of the other one is
  // refused before any settings file is read.
  if (run.Overrides[frontend::SettingId::Style]) {
    Options chosen;
    // Only the command line's own settings are applied here, which is enough to know the layout
    // because --style is among them.
    frontend::ApplySettings(run.Overrides, &chosen);
    const std::string other = OtherLayoutOptionError(run.Overrides, chosen);
    if (!other.empty()) return fail(other);
  }
  return parsed;
}

}  // namespace zol::zolfmt
