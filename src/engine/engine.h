// The engine: Run, its run object, holds everything one run owns, from the
// dictionaries to the output buffer; the steps here are the ones that every
// entry point (Format, the programs) shares. This is the one place that
// knows how the parts are wired together.
//
// Calling rules, in the order of the start-up sequence, all inside
// RunGuarded: BuildRunDictionaries once the options are settled (the
// standard identifiers' spellings follow -m; it takes no memory), then
// (after the files are settled) AllocateBuffers, then
// FormatInput, which ends by throwing EndOfInput or a Stop; RunGuarded
// calls FinishRun after EndOfInput, which writes what is buffered and
// closes the input. Memory that cannot be had stops the run with the
// system's own message.
#ifndef ZOL_ENGINE_ENGINE_H_
#define ZOL_ENGINE_ENGINE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/run_memory.h"
#include "dictionary/dictionaries.h"
#include "dictionary/keyword_ids.h"
#include "io/input_window.h"
#include "io/output_buffer.h"
#include "zol/zol.h"

namespace zol {

struct Run {
  RunMemory Memory;
  Dictionaries Dict;
  Options Settings;
  KeywordIds Ids{};
  InputWindow In;
  OutputBuffer Out;
  uint8_t* InputStorage = nullptr;
  uint8_t* OutputStorage = nullptr;
};

// Runs `body`, which ends in EndOfInput or a Stop, and turns the way it
// ended into an Outcome: the normal end flushes the output first; a Stop
// gives its message and status; memory the C++ run-time cannot allocate
// gives "zol:  out of memory" with status 1.
Outcome RunGuarded(Run& run, const std::function<void()>& body);

void BuildRunDictionaries(Run& run);
// Takes the two blocks of kBlockSize bytes; stops with "zol: There is not enough free
// conventional memory for zol to run." when either cannot be had.
void AllocateBuffers(Run& run);
// Loads the first block, settles the line ends, resolves the keyword
// numbers and runs the formatter over the input. Never returns normally.
[[noreturn]] void FormatInput(Run& run);
// With LF line ends (or Auto, and no CR in the input: all of it in memory,
// its first block from a file descriptor), the run formats its input as if
// every LF that does not follow a CR were CR LF and writes every CR LF pair
// of its output as LF. Called with the first block loaded; the block of
// converted input it takes is the not-enough-memory stop when it cannot be
// had.
void UseLineEnds(Run& run);
void FinishRun(Run& run);

// Format reading the file descriptor `fd` to its end through the input
// window (one read per block, each read taking what the descriptor gives),
// as the programs read their input. The Object Pascal layout reads all of it
// first (layout/layout.h).
Outcome FormatDescriptor(int fd, const Options& options, std::string* output);

// Format with a test hook: the allocation of run memory numbered `fail_at`
// (1-based) fails. The Object Pascal layout takes no run memory.
Outcome FormatWithFailingAllocation(std::string_view input, const Options& options,
                                    std::string* output, uint64_t fail_at);

}  // namespace zol

#endif  // ZOL_ENGINE_ENGINE_H_
