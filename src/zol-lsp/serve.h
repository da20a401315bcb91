// The server's session over two file descriptors: messages are read from
// `input` and answered on `output`, framed, until the exit notification or
// the end of the input.
//
// Calling rules: returns the process's exit status (0 after shutdown and
// exit, 1 otherwise, 1 too when the output cannot be written). Only protocol
// goes to `output`; the log goes to `log`. A broken pipe must come back as a
// failed write, so the caller ignores SIGPIPE.
#ifndef ZOL_LSP_SERVE_H_
#define ZOL_LSP_SERVE_H_

#include <ostream>

namespace zol::lsp {

int Serve(int input, int output, std::ostream& log);

}  // namespace zol::lsp

#endif  // ZOL_LSP_SERVE_H_
