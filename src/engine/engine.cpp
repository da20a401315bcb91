/*
 * Carries a formatting run from its options to an Outcome. The classic layout works on one
 * heap-allocated Run, whose dictionaries, buffers, input window and output buffer are filled in a
 * fixed order inside RunGuarded. Such a run ends by exception: EndOfInput leads to the final
 * flush, while a Stop or bad_alloc becomes a status and message. The Object Pascal layout uses no
 * Run and needs only Guarded. In-memory and descriptor input differ, for the classic layout, only
 * in the callback that points the window at its source.
 */
#include "engine/engine.h"

#include <memory>
#include <new>

#include "base/stop.h"
#include "formatter/formatter.h"
#include "layout/layout.h"

namespace zol {

namespace {

const char kOutOfMemory[] = "zol:  out of memory";
const char kNotEnoughMemory[] =
    "zol: There is not enough free conventional memory for zol to run.";

// Runs `body` and turns a Stop or memory the C++ run-time cannot allocate
// into its Outcome; a body that returns is the normal end.
Outcome Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const Stop& stop) {
    return Outcome{stop.Status, stop.Message};
  } catch (const std::bad_alloc&) {
    return Outcome{kFailureStatus, kOutOfMemory};
  }
  return Outcome{};
}

}  // namespace

// The inner catch sits inside Guarded so that a Stop or bad_alloc thrown by the final flush still
// becomes an Outcome. After a Stop in the body FinishRun is skipped, so what the output buffer
// still holds is not written.
Outcome RunGuarded(Run& run, const std::function<void()>& body) {
  return Guarded([&] {
    try {
      body();
    } catch (const EndOfInput&) {
      FinishRun(run);
    }
  });
}

void BuildRunDictionaries(Run& run) {
  BuildDictionaries(run.Dict, run.Memory, !run.Settings.UpperCaseKeywords);
}

void AllocateBuffers(Run& run) {
  run.InputStorage = static_cast<uint8_t*>(run.Memory.Take(kBlockSize + kLookAhead));
  // The second block is asked for only when the first was had, so the one null test below covers
  // both.
  run.OutputStorage =
      run.InputStorage ? static_cast<uint8_t*>(run.Memory.Take(kBlockSize + kOutputSlack))
                       : nullptr;
  if (run.OutputStorage == nullptr) {
    ThrowFailure(kNotEnoughMemory);
  }
}

void FormatInput(Run& run) {
  run.In.Refill();
  UseLineEnds(run);
  run.Ids = ResolveKeywordIds(run.Dict);
  // The formatter state is large (two stacks of 257 entries); keep it off
  // the caller's stack.
  auto formatter =
      std::make_unique<Formatter>(run.Settings, run.Ids, run.Dict, run.In, run.Out);
  StartFormatter(*formatter);
  RunMainLoop(*formatter);
}

void UseLineEnds(Run& run) {
  LineEndStyle ends = run.Settings.LineEnds;
  if (ends == LineEndStyle::Auto)
    ends = run.In.HoldsCr() ? LineEndStyle::CrLf : LineEndStyle::Lf;
  if (ends == LineEndStyle::CrLf) return;
  // Each lone LF grows to two bytes, so a block of nothing but LFs doubles: 10 of them need 20
  // bytes.
  auto* expanded =
      static_cast<uint8_t*>(run.Memory.Take(2 * size_t{kBlockSize} + kLookAhead));
  if (expanded == nullptr) ThrowFailure(kNotEnoughMemory);
  run.In.ExpandLoneLfs(expanded);
  run.Out.JoinCrLfPairs = true;
}

void FinishRun(Run& run) {
  run.Out.Flush();
  run.In.CloseFile();
}

namespace {

// One run in process, its output appended to `*output`; `read_from` points
// the input window at the input.
Outcome RunInProcess(const Options& options, std::string* output, uint64_t fail_at,
                     const std::function<void(Run&)>& read_from) {
  auto run = std::make_unique<Run>();
  run->Memory.FailAt = fail_at;
  run->Settings = options;
  return RunGuarded(*run, [&] {
    BuildRunDictionaries(*run);
    AllocateBuffers(*run);
    // Must follow AllocateBuffers: the descriptor callback passes on InputStorage, which is null
    // until then.
    read_from(*run);
    run->Out.WriteTo(output, run->OutputStorage);
    FormatInput(*run);
  });
}

}  // namespace

Outcome FormatWithFailingAllocation(std::string_view input, const Options& options,
                                    std::string* output, uint64_t fail_at) {
  if (options.Style == LayoutStyle::ObjectPascal)
    return Guarded([&] { FormatObjectPascal(input, options, output); });
  return RunInProcess(options, output, fail_at,
                      [&](Run& run) { run.In.ReadFrom(input); });
}

Outcome FormatDescriptor(int fd, const Options& options, std::string* output) {
  if (options.Style == LayoutStyle::ObjectPascal)
    return Guarded([&] { FormatObjectPascalDescriptor(fd, options, output); });
  return RunInProcess(options, output, 0,
                      [&](Run& run) { run.In.ReadFrom(fd, run.InputStorage); });
}

Outcome Format(std::string_view input, const Options& options, std::string* output) {
  // Allocations are numbered from 1, so 0 makes none of them fail.
  return FormatWithFailingAllocation(input, options, output, 0);
}

}  // namespace zol
