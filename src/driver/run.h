// Run: everything one run owns, from the dictionaries to the output buffer,
// and the start-up steps that both entry points share.
//
// Calling rules, in the order of the start-up sequence: BuildRunDictionaries,
// then (after the command line and the files are settled) AllocateBuffers,
// then FormatInput, which ends by throwing EndOfInput or a Stop; FinishRun
// after EndOfInput writes what is buffered and closes the input. Memory
// that cannot be had stops the run with the system's own message.
#ifndef ZOL_DRIVER_RUN_H_
#define ZOL_DRIVER_RUN_H_

#include <cstdint>

#include "dictionary/dictionaries.h"
#include "dictionary/keyword_ids.h"
#include "io/input_window.h"
#include "io/output_buffer.h"
#include "io/run_memory.h"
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

void BuildRunDictionaries(Run& run);
// Takes the two 65535-byte blocks; stops with "zol: There is not enough free
// conventional memory for zol to run." when either cannot be had.
void AllocateBuffers(Run& run);
// Loads the first block, resolves the keyword numbers and runs the formatter
// over the input. Never returns normally.
[[noreturn]] void FormatInput(Run& run);
void FinishRun(Run& run);

// Format with a test hook: the allocation of run memory numbered `fail_at`
// (1-based) fails.
Outcome FormatWithFailingAllocation(std::string_view input, const Options& options,
                                    std::string* output, uint64_t fail_at);

}  // namespace zol

#endif  // ZOL_DRIVER_RUN_H_
