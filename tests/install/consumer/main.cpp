// Formats strings in memory through the installed library.
//
// Without arguments it checks a few formatted strings and exits 0 when all
// are right. With -m it is a filter: standard input formatted with mixed-case
// standard identifiers to standard output, the stop message to standard error.
#include <zol/zol.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

namespace {

struct Case {
  const char* Name;
  const char* Input;
  zol::Options Settings;
  const char* Expected;
};

zol::Options MixedCase() {
  zol::Options options;
  options.UpperCaseKeywords = false;
  return options;
}

zol::Options Substituting(const char* from, const char* to) {
  zol::Options options;
  options.SubstituteFrom = from;
  options.SubstituteToAsWritten = to;
  return options;
}

int CheckCases() {
  const Case cases[] = {
      {"default options", "begin x:=1 end.\r\n", zol::Options{},
       "BEGIN\r\n  x := 1 END.\r\n"},
      {"mixed case", "begin writeln('hi') end.\r\n", MixedCase(),
       "Begin\r\n  WriteLn ('hi') End.\r\n"},
      {"substitution", "cnt:=cnt+1; { cnt }\r\n", Substituting("cnt", "Count"),
       "Count := Count + 1; { cnt }\r\n"},
  };
  int failures = 0;
  for (const Case& c : cases) {
    std::string output;
    zol::Outcome outcome = zol::Format(c.Input, c.Settings, &output);
    if (outcome.Status != 0 || !outcome.Message.empty() || output != c.Expected) {
      std::cerr << c.Name << ": status " << outcome.Status << ", message \""
                << outcome.Message << "\", output \"" << output << "\"\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int Filter(const zol::Options& options) {
  std::string input(std::istreambuf_iterator<char>(std::cin), {});
  std::string output;
  zol::Outcome outcome = zol::Format(input, options, &output);
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (!outcome.Message.empty()) std::cerr << outcome.Message << "\n";
  return outcome.Status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-m") == 0) return Filter(MixedCase());
  if (argc != 1) {
    std::cerr << "usage: zol_consumer [-m] (with -m: a filter)\n";
    return 2;
  }
  return CheckCases();
}
