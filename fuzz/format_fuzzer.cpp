// libFuzzer target: one in-process run of the engine per input.
//
// Layout of a fuzz input:
//   byte 0        the options. With bit 6 set, the classic layout: bit 0
//                 -b, bit 1 -p, bit 2 -m, bit 3 -s, bit 4 a failing
//                 run-memory allocation, bit 5 the Free Pascal dialect,
//                 bit 7 LF line ends ("@" is the default options, "C" is
//                 -b -p and "`" Free Pascal). With bit 6 clear, the Object
//                 Pascal layout: bits 0 and 1 its keyword case and
//                 continuation lines (lower, upper, keep, and lower with
//                 continuation "fixed"; the others "keep"), bits 2 to 4
//                 its indent width less one, bit 5 lines broken to
//                 max-line-length 80 (120 in upper case), bit 7 LF line
//                 ends ("\x04" is its defaults with CR LF line ends, "\x0d"
//                 upper case and an indent of 4, "\x07" continuation
//                 "fixed", "$" the defaults at 80, "-" upper case, indent
//                 4, at 120);
//   with -s       the word to replace up to the next LF, then the
//                 replacement up to the next LF;
//   with bit 4    two bytes, the number of the allocation that fails;
//   the rest      the source text.
//
// The fuzz build makes the engine's blocks 61 bytes long (ZOL_BLOCK_SIZE),
// so every input crosses seams of the input window and the output buffer.
//
// Checks of the Object Pascal layout beyond the sanitizers' own: a run ends
// normally, two runs and a run in short reads give the same output, the LF
// output is the CR LF one with every CR LF pair made LF (as below), and the
// output keeps the input's tokens (support/pascal_tokens.h: only whitespace
// and the letter case of reserved words change).
//
// Checks of the classic layout beyond the sanitizers' own:
//   - a run ends normally, and two runs give the same output;
//   - a run that reads the input from a file descriptor in short reads of
//     changing sizes (packets of a socket pair) gives the same output;
//   - no input character other than blanks and the comments that -b and -p
//     drop is lost or added (the output and the expected text agree once
//     blanks are removed and letters upper-cased, with the -s word replaced
//     in the expected text); in the Free Pascal dialect, whose comments and
//     asm blocks this scan does not know, only without -b, -p and -s;
//   - with LF line ends the output is the CR LF output of the input with
//     every lone LF made CR LF, with every CR LF pair of it made LF;
//   - with the default options or -m alone (in the Turbo Pascal dialect
//     with CR LF line ends), the output of an input without
//     "//" is a fixed point: formatted again, it comes out unchanged. -b and
//     -p leave a dropped comment's blanks for a second pass to change, -s is
//     not meant to be applied twice, and the dialect has no line comments,
//     so an input that holds "//" is left out;
//   - a run whose allocation fails stops with a memory message and has
//     written a prefix of the full output.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "engine/engine.h"
#include "support/content_oracle.h"
#include "support/line_end_oracle.h"
#include "support/pascal_tokens.h"
#include "zol/zol.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view got, std::string_view want) {
  std::fprintf(stderr,
               "%s\n--- got (%zu bytes):\n%.*s\n--- expected (%zu bytes):\n%.*s\n", what,
               got.size(), static_cast<int>(got.size() < 2000 ? got.size() : 2000),
               got.data(), want.size(),
               static_cast<int>(want.size() < 2000 ? want.size() : 2000), want.data());
  std::abort();
}

// Formats `input` read from a socket pair whose packets are 1 to 97 bytes
// long, and never longer than a block (a read would drop the rest of a
// longer one), so that each read of the input window takes one packet: the
// reads are short and their sizes change from one to the next.
std::string FormatInShortReads(std::string_view input, const zol::Options& options) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) std::abort();
  std::thread writer([&input, fd = pair[1]] {
    size_t at = 0;
    for (uint32_t n = static_cast<uint32_t>(input.size()); at < input.size();) {
      n = n * 1103515245u + 12345u;
      const size_t longest = std::min<size_t>(97, zol::kBlockSize);
      const size_t size = std::min<size_t>(1 + (n >> 16) % longest, input.size() - at);
      if (::write(fd, input.data() + at, size) != static_cast<ssize_t>(size))
        std::abort();
      at += size;
    }
    ::close(fd);
  });
  std::string output;
  const zol::Outcome outcome = zol::FormatDescriptor(pair[0], options, &output);
  writer.join();
  ::close(pair[0]);
  if (outcome.Status != 0)
    Fail("a run in short reads did not end normally", outcome.Message, "");
  return output;
}

// Takes the bytes up to the next LF (at most 64) as a word.
std::string TakeLine(std::string_view& rest) {
  size_t lf = rest.find('\n');
  size_t len = lf == std::string_view::npos ? rest.size() : lf;
  if (len > 64) len = 64;
  std::string word(rest.substr(0, len));
  rest.remove_prefix(len < rest.size() ? len + 1 : len);
  return word;
}

// The LF output of `input` must be its CR LF output with every CR LF pair
// made LF.
void CheckLfOutput(std::string_view input, const zol::Options& options,
                   const std::string& output) {
  zol::Options crlf = options;
  crlf.LineEnds = zol::LineEndStyle::CrLf;
  std::string through_crlf;
  zol::Format(zol_test::LoneLfsAsCrLf(input), crlf, &through_crlf);
  const std::string want = zol_test::CrLfPairsAsLf(through_crlf);
  if (output != want) Fail("LF output differs from the CR LF output", output, want);
}

// One run of the Object Pascal layout on `input`, with the settings of the
// flag byte and its checks.
void CheckObjectPascalLayout(std::string_view input, uint8_t flags) {
  static constexpr zol::KeywordCase kCases[] = {
      zol::KeywordCase::Lower, zol::KeywordCase::Upper, zol::KeywordCase::Keep,
      zol::KeywordCase::Lower};
  zol::Options options;
  options.Style = zol::LayoutStyle::ObjectPascal;
  options.Dialect = zol::PascalDialect::FreePascal;
  options.Keywords = kCases[flags & 3];
  options.IndentWidth = 1 + ((flags >> 2) & 7);
  options.Continuation =
      (flags & 3) == 3 ? zol::ContinuationStyle::Fixed : zol::ContinuationStyle::Keep;
  options.LineEnds = (flags & 128) ? zol::LineEndStyle::Lf : zol::LineEndStyle::CrLf;
  if (flags & 32) options.MaxLineLength = (flags & 3) == 1 ? 120 : 80;
  std::string first;
  const zol::Outcome outcome = zol::Format(input, options, &first);
  if (outcome.Status != 0 || !outcome.Message.empty())
    Fail("the layout's run did not end normally", outcome.Message, "");
  std::string second;
  zol::Format(input, options, &second);
  if (second != first) Fail("a second run of the layout differs", second, first);
  if (flags & 128) CheckLfOutput(input, options, first);
  const std::string in_short_reads = FormatInShortReads(input, options);
  if (in_short_reads != first)
    Fail("a run of the layout in short reads differs", in_short_reads, first);
  const std::string difference =
      zol_test::FirstTokenDifference(input, first, options.Keywords);
  if (!difference.empty()) Fail(difference.c_str(), first, input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  const uint8_t flags = static_cast<uint8_t>(rest[0]);
  rest.remove_prefix(1);
  if ((flags & 64) == 0) {
    CheckObjectPascalLayout(rest, flags);
    return 0;
  }

  zol::Options options;
  options.EmitBraceComments = (flags & 1) == 0;
  options.EmitParenComments = (flags & 2) == 0;
  options.UpperCaseKeywords = (flags & 4) == 0;
  if (flags & 8) {
    options.SubstituteFrom = TakeLine(rest);
    options.SubstituteToAsWritten = TakeLine(rest);
  }
  if (flags & 32) options.Dialect = zol::PascalDialect::FreePascal;
  if (flags & 128) options.LineEnds = zol::LineEndStyle::Lf;
  uint64_t fail_at = 0;
  if (flags & 16) {
    if (rest.size() < 2) return 0;
    fail_at = 1 + static_cast<uint8_t>(rest[0]) * 256u + static_cast<uint8_t>(rest[1]);
    rest.remove_prefix(2);
  }
  // The engine reads the input in place; `input` ends where libFuzzer's
  // buffer ends, so a read past its end is caught.
  const std::string_view input = rest;

  std::string first;
  zol::Outcome outcome = zol::Format(input, options, &first);
  if (outcome.Status != 0 || !outcome.Message.empty()) {
    Fail("the run did not end normally", outcome.Message, "");
  }
  std::string second;
  zol::Outcome again = zol::Format(input, options, &second);
  if (again.Status != 0 || second != first) Fail("a second run differs", second, first);

  if (flags & 128) CheckLfOutput(input, options, first);

  const bool fixed_point_due =
      (flags & (1 | 2 | 8 | 32 | 128)) == 0 && input.find("//") == std::string_view::npos;
  if (fixed_point_due) {
    std::string reformatted;
    zol::Outcome outcome_again = zol::Format(first, options, &reformatted);
    if (outcome_again.Status != 0 || reformatted != first) {
      Fail("formatting the output again changes it", reformatted, first);
    }
  }

  const std::string in_short_reads = FormatInShortReads(input, options);
  if (in_short_reads != first)
    Fail("a run in short reads differs", in_short_reads, first);

  if ((flags & 32) == 0 || (flags & (1 | 2 | 8)) == 0) {
    const std::string got = zol_test::Content(first);
    const std::string want = zol_test::Content(zol_test::KeptText(input, options));
    if (got != want) Fail("content lost or added", got, want);
  }

  if (fail_at != 0) {
    std::string partial;
    zol::Outcome failed =
        zol::FormatWithFailingAllocation(input, options, &partial, fail_at);
    if (failed.Status == 0) {
      if (partial != first) Fail("a run without a failure differs", partial, first);
    } else {
      if (failed.Status != 1 ||
          (failed.Message != "zol:  out of memory" &&
           failed.Message !=
               "zol: There is not enough free conventional memory for zol to run.")) {
        Fail("an allocation failure gave another stop", failed.Message, "");
      }
      if (first.compare(0, partial.size(), partial) != 0) {
        Fail("the output before an allocation failure is not a prefix", partial, first);
      }
    }
  }
  return 0;
}
