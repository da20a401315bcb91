// The zol-lsp command: the language server, on standard input and output.
#include <csignal>
#include <cstring>
#include <iostream>

#include "zol-lsp/serve.h"
#include "zol-lsp/setting_list.h"

namespace {

constexpr char kUsage[] =
    "Usage: zol-lsp [--stdio]\n"
    "       zol-lsp --list-settings\n"
    "The zol language server: formats Pascal documents for an editor, speaking\n"
    "the Language Server Protocol on standard input and output. It formats as\n"
    "zolfmt does: in the Object Pascal layout, unless the client's settings or\n"
    "the nearest .zolfmt.toml choose the classic style. --list-settings prints\n"
    "the settings it takes, as JSON, for editor extensions.\n";

}  // namespace

int main(int argc, char** argv) {
  // Arguments are handled in order and the first one other than --stdio decides: "--stdio
  // --version" prints the version, while an unknown argument before --help still returns 2.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--stdio") == 0) continue;  // what many clients pass
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout << kUsage;
      return 0;
    }
    if (std::strcmp(argv[i], "--list-settings") == 0) {
      std::cout << zol::lsp::SettingListJson().dump(2) << '\n';
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "zol-lsp " ZOL_LSP_VERSION "\n";
      return 0;
    }
    std::cerr << "zol-lsp: unknown argument " << argv[i] << '\n' << kUsage;
    return 2;
  }
  // By default, writing to a pipe whose reader has gone kills the process. With the signal ignored
  // the write fails with an error instead, so this must come before Serve starts writing.
  std::signal(SIGPIPE, SIG_IGN);
  return zol::lsp::Serve(0, 1, std::cerr);
}
