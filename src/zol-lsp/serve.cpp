/*
 * Moves bytes between the descriptors and the Server. Each read feeds the decoder, each complete
 * body goes to Handle, and each reply is framed and written before the next message is taken. The
 * loop ends on exit, end of input, a read error or a failed write.
 */
#include "zol-lsp/serve.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "base/retry_interrupted.h"
#include "zol-lsp/framing.h"
#include "zol-lsp/server.h"

namespace zol::lsp {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written =
        RetryInterrupted([&] { return write(fd, bytes.data(), bytes.size()); });
    // write may take fewer bytes than asked, hence the loop; a zero result counts as failure, so
    // it cannot spin without progress.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

int Serve(int input, int output, std::ostream& log) {
  Server server(log);
  FrameDecoder decoder;
  std::string chunk(1 << 16, '\0');
  std::string body;
  std::string error;
  while (!server.Exited()) {
    const ssize_t got =
        RetryInterrupted([&] { return read(input, chunk.data(), chunk.size()); });
    if (got < 0)
      log << "zol-lsp: cannot read the input: " << std::strerror(errno) << '\n';
    if (got <= 0) {
      if (decoder.Pending() > 0) log << "zol-lsp: the input ended inside a message\n";
      server.EndOfInput();
      break;
    }
    decoder.Feed(std::string_view(chunk.data(), static_cast<size_t>(got)));
    // One read can hold several messages or part of one, so the decoder is drained until it needs
    // more. Messages after an exit are left unhandled.
    for (FrameStatus status; !server.Exited() && (status = decoder.Next(&body, &error)) !=
                                                     FrameStatus::NeedMore;) {
      if (status == FrameStatus::BadHeader) {
        log << "zol-lsp: " << error << '\n';
        continue;
      }
      for (const std::string& reply : server.Handle(body)) {
        if (WriteAll(output, Frame(reply))) continue;
        log << "zol-lsp: cannot write the output: " << std::strerror(errno) << '\n';
        return 1;
      }
    }
  }
  return server.ExitStatus();
}

}  // namespace zol::lsp
