// In-process throughput of the engine on the benchmark corpus (bench/make-corpus).
//
// Every corpus file is formatted as its own run, from memory to memory, and the
// bytes per second count the input bytes. The large concatenated file is timed
// as one run of its own. Each is timed with the default options, -m, -b -p and
// -s AValue NewValue (AValue is one of the most frequent identifiers of the
// corpus). StartUp times one run of a one-line program: what every run
// costs besides its input.
//
// Usage: zol_format_bench [benchmark flags] [CORPUS_DIR]
// CORPUS_DIR (or the environment variable ZOL_CORPUS) is the folder written by
// bench/make-corpus: its crlf/ subfolder holds the files, all-crlf.pas the large
// file. All files are read into memory before any timing starts.
#include <benchmark/benchmark.h>

#include <zol/zol.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Corpus {
  std::vector<std::string> Files;  // each corpus file, in path order
  std::string Large;               // the concatenation of all of them
  size_t FileBytes = 0;
};

struct Mode {
  const char* Name;
  zol::Options Settings;
};

bool ReadWholeFile(const fs::path& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  uintmax_t size = fs::file_size(path, error);
  if (!in || error) return false;
  text->resize(size);
  in.read(text->data(), static_cast<std::streamsize>(size));
  return in.gcount() == static_cast<std::streamsize>(size);
}

bool IsPascalSource(const fs::path& path) {
  return path.extension() == ".pas" || path.extension() == ".pp";
}

bool LoadCorpus(const fs::path& dir, Corpus* corpus) {
  fs::path files_dir = fs::is_directory(dir / "crlf") ? dir / "crlf" : dir;
  std::vector<fs::path> paths;
  std::error_code error;
  for (fs::recursive_directory_iterator it(files_dir, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file() && IsPascalSource(it->path())) paths.push_back(it->path());
  }
  if (error) {
    std::fprintf(stderr, "%s: %s\n", files_dir.c_str(), error.message().c_str());
    return false;
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::string text;
    if (!ReadWholeFile(path, &text)) {
      std::fprintf(stderr, "%s: cannot read\n", path.c_str());
      return false;
    }
    corpus->FileBytes += text.size();
    corpus->Files.push_back(std::move(text));
  }
  fs::path large = dir / "all-crlf.pas";
  if (fs::exists(large) && !ReadWholeFile(large, &corpus->Large)) {
    std::fprintf(stderr, "%s: cannot read\n", large.c_str());
    return false;
  }
  return !corpus->Files.empty();
}

std::vector<Mode> Modes() {
  std::vector<Mode> modes(4);
  modes[0].Name = "default";
  modes[1].Name = "-m";
  modes[1].Settings.UpperCaseKeywords = false;
  modes[2].Name = "-b-p";
  modes[2].Settings.EmitBraceComments = false;
  modes[2].Settings.EmitParenComments = false;
  modes[3].Name = "-s";
  modes[3].Settings.SubstituteFrom = "AValue";
  modes[3].Settings.SubstituteToAsWritten = "NewValue";
  return modes;
}

// Formats every corpus file as its own run. One output string is reused, so
// the timing holds the engine's work and not the growth of a fresh string.
void FormatEachFile(benchmark::State& state, const Corpus& corpus,
                    const zol::Options& options) {
  std::string output;
  size_t output_bytes = 0;
  for (auto _ : state) {
    output_bytes = 0;
    for (const std::string& file : corpus.Files) {
      output.clear();
      zol::Outcome outcome = zol::Format(file, options, &output);
      if (outcome.Status != 0) {
        state.SkipWithError(outcome.Message.c_str());
        return;
      }
      output_bytes += output.size();
      benchmark::DoNotOptimize(output.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.FileBytes));
  state.counters["files"] = static_cast<double>(corpus.Files.size());
  state.counters["out/in"] =
      static_cast<double>(output_bytes) / static_cast<double>(corpus.FileBytes);
}

// Formats the large concatenated file as one run. An untimed run first gives
// the output string its full size (over 800 MB), so the timing holds the
// engine's work and not the growth and first touch of that memory.
void FormatLargeFile(benchmark::State& state, const Corpus& corpus,
                     const zol::Options& options) {
  std::string output;
  zol::Format(corpus.Large, options, &output);
  for (auto _ : state) {
    output.clear();
    zol::Outcome outcome = zol::Format(corpus.Large, options, &output);
    if (outcome.Status != 0) {
      state.SkipWithError(outcome.Message.c_str());
      return;
    }
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.Large.size()));
  state.counters["out/in"] =
      static_cast<double>(output.size()) / static_cast<double>(corpus.Large.size());
}

// One run on a one-line program: what every run costs before and after its
// input, from the dictionaries to the last flush.
void FormatTinyProgram(benchmark::State& state) {
  const std::string input = "program p; begin writeln('hello') end.\r\n";
  std::string output;
  for (auto _ : state) {
    output.clear();
    zol::Outcome outcome = zol::Format(input, zol::Options{}, &output);
    if (outcome.Status != 0) {
      state.SkipWithError(outcome.Message.c_str());
      return;
    }
    benchmark::DoNotOptimize(output.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fs::path dir;
  if (argc > 1) {
    dir = argv[1];
  } else if (const char* env = std::getenv("ZOL_CORPUS"); env != nullptr && *env) {
    dir = env;
  } else {
    std::fprintf(stderr,
                 "usage: %s [benchmark flags] CORPUS_DIR (or set ZOL_CORPUS); "
                 "build the corpus with bench/make-corpus\n",
                 argv[0]);
    return 2;
  }
  // The registered benchmarks refer to it; they all run before main returns.
  Corpus corpus;
  if (!LoadCorpus(dir, &corpus)) {
    std::fprintf(stderr, "%s: no corpus files found\n", dir.c_str());
    return 2;
  }
  std::fprintf(stderr, "corpus: %zu files, %zu bytes; large file: %zu bytes\n",
               corpus.Files.size(), corpus.FileBytes, corpus.Large.size());

  for (const Mode& mode : Modes()) {
    benchmark::RegisterBenchmark(
        (std::string("EachFile/") + mode.Name).c_str(),
        [&corpus, options = mode.Settings](benchmark::State& state) {
          FormatEachFile(state, corpus, options);
        })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  if (!corpus.Large.empty()) {
    for (const Mode& mode : Modes()) {
      benchmark::RegisterBenchmark(
          (std::string("LargeFile/") + mode.Name).c_str(),
          [&corpus, options = mode.Settings](benchmark::State& state) {
            FormatLargeFile(state, corpus, options);
          })
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
  }
  benchmark::RegisterBenchmark("StartUp", FormatTinyProgram)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
