/*
 * Turns the arguments of zolfmt into a ParsedCommand with the help of CLI11. Parsing first fills
 * plain local variables and the Command, then copies just the options that were given into
 * Overrides, so that values from .zolfmt.toml survive where the command line is silent. Checks
 * that span several options come last, after the default path is filled in. When Done is set, the
 * caller has its output and status ready and nothing is to be formatted.
 */
#include "zolfmt/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <limits>
#include <sstream>

namespace zol::zolfmt {

namespace {

constexpr char kDescription[] =
    "Formats Pascal source files. Folders are walked for .pas .pp .inc .lpr .dpr\n"
    "files; no PATH, or -, formats standard input to standard output. Without\n"
    "-w, -l or -d the formatted text is printed. Settings come from the nearest\n"
    ".zolfmt.toml; the options given here win.\n"
    "Exit status: 0 nothing differs (or all was written), 1 a file differs\n"
    "(-l, -d), 2 trouble (usage, settings, a file that could not be handled).";

}  // namespace

ParsedCommand ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommand parsed;
  Command& run = parsed.Run;
  CLI::App app(kDescription, "zolfmt");
  app.set_version_flag("--version", "zolfmt " ZOL_VERSION);
  app.add_flag("-w,--write", run.Write, "rewrite each file whose formatting differs");
  app.add_flag("-l,--list", run.List,
               "print the names of the files whose formatting differs");
  app.add_flag("-d,--diff", run.Diff, "print a unified diff for each file that differs");
  bool mixed = false, drop_brace = false, drop_paren = false;
  // The Option pointers are kept because the bool alone cannot tell a flag that was not given from
  // one given as false.
  CLI::Option* mixed_flag =
      app.add_flag("-m,--mixed-case", mixed, "standard identifiers in mixed case");
  CLI::Option* brace_flag =
      app.add_flag("-b,--drop-brace-comments", drop_brace, "drop { } comments");
  CLI::Option* paren_flag =
      app.add_flag("-p,--drop-paren-comments", drop_paren, "drop (* *) comments");
  std::vector<std::string> substitute;
  // Takes exactly two words and no more, so in "-s Foo Bar x.pas" the last word is left for PATH.
  app.add_option("-s,--substitute", substitute, "replace the identifier FROM by TO")
      ->expected(2)
      ->allow_extra_args(false)
      ->type_name("FROM TO");
  std::string dialect, line_ends;
  app.add_option("--dialect", dialect,
                 "the language: fpc (Free Pascal, the default) or tp")
      ->check(CLI::IsMember({"fpc", "tp"}));
  app.add_option("--line-ends", line_ends,
                 "auto (each file keeps its own, the default), crlf or lf")
      ->check(CLI::IsMember({"auto", "crlf", "lf"}));
  app.add_option("--assume-filename", run.AssumeFileName,
                 "the name standard input stands for, for the settings search")
      ->type_name("NAME");
  app.add_flag("--no-config", run.NoConfig, "ignore the .zolfmt.toml files");
  // The range refuses 0 while parsing.
  app.add_option("-j,--jobs", run.Jobs,
                 "format on N threads (default: one per processor)")
      ->type_name("N")
      ->check(CLI::Range(1u, std::numeric_limits<unsigned>::max()));
  app.add_option("PATH", run.Paths, "files and folders to format");

  // CLI11's parse on a vector takes its arguments from the back, so they are handed over in
  // reverse order.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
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
    // Must stay behind the two handlers above: help and version requests derive from ParseError
    // and would otherwise be reported as trouble.
    parsed.Done = true;
    parsed.Status = kTroubleStatus;
    parsed.Stderr = std::string("zolfmt: ") + error.what() + "\nTry 'zolfmt --help'.\n";
    return parsed;
  }

  frontend::FormatSettings& overrides = run.Overrides;
  if (mixed_flag->count() > 0) overrides.MixedCase = mixed;
  if (brace_flag->count() > 0) overrides.DropBraceComments = drop_brace;
  if (paren_flag->count() > 0) overrides.DropParenComments = drop_paren;
  if (substitute.size() == 2) {
    overrides.SubstituteFrom = substitute[0];
    overrides.SubstituteTo = substitute[1];
  }
  // The membership check has already refused other words, so anything but "tp" is "fpc" here.
  if (!dialect.empty()) {
    overrides.Dialect =
        dialect == "tp" ? PascalDialect::TurboPascal : PascalDialect::FreePascal;
  }
  // When the option is not given, none of the three comparisons holds and the override stays
  // untouched.
  if (line_ends == "auto") overrides.LineEnds = LineEndStyle::Auto;
  if (line_ends == "crlf") overrides.LineEnds = LineEndStyle::CrLf;
  if (line_ends == "lf") overrides.LineEnds = LineEndStyle::Lf;
  // Comes before the checks below, so that "zolfmt -w" without a path is refused just like "zolfmt
  // -w -".
  if (run.Paths.empty()) run.Paths.push_back("-");

  const auto fail = [&parsed](const std::string& what) {
    parsed.Done = true;
    parsed.Status = kTroubleStatus;
    parsed.Stderr = "zolfmt: " + what + "\nTry 'zolfmt --help'.\n";
    return parsed;
  };
  // Standard input can be read to its end only once, so a second "-" would have nothing left to
  // format.
  if (std::count(run.Paths.begin(), run.Paths.end(), "-") > 1) {
    return fail("standard input (-) may be named only once");
  }
  if (run.Write && std::count(run.Paths.begin(), run.Paths.end(), "-") > 0) {
    return fail("-w rewrites files; standard input cannot be rewritten");
  }
  return parsed;
}

}  // namespace zol::zolfmt
