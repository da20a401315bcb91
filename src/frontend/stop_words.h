// StopWords: an engine stop as the programs name it after a file's name.
//
// The engine words a stop as zol does ("zol: out of memory"); zolfmt and the
// playground put the file's name before it, so the "zol:" lead goes.
// A message with nothing after the lead reads "stopped".
#ifndef ZOL_FRONTEND_STOP_WORDS_H_
#define ZOL_FRONTEND_STOP_WORDS_H_

#include <string>

namespace zol::frontend {

std::string StopWords(std::string message);

}  // namespace zol::frontend

#endif  // ZOL_FRONTEND_STOP_WORDS_H_
