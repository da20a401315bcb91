#include "zolfmt/ordered_jobs.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace zol::zolfmt {

namespace {

// How many bytes of reports may wait for their turn before the workers
// pause: plenty for the names of -l, a bound on memory for printed text.
constexpr size_t kHeldBytes = size_t{64} << 20;

}  // namespace

void RunInOrder(size_t count, unsigned threads,
                const std::function<FileReport(size_t)>& work,
                const std::function<bool(size_t, FileReport&)>& deliver) {
  if (threads <= 1 || count <= 1) {
    for (size_t i = 0; i < count; ++i) {
      FileReport report = work(i);
      if (!deliver(i, report)) return;
    }
    return;
  }
  std::mutex lock;
  std::condition_variable room;   // a worker may start another job
  std::condition_variable ready;  // the next job to deliver is done
  std::vector<std::optional<FileReport>> done(count);
  size_t next = 0;       // the next job to start
  size_t delivered = 0;  // jobs handed over so far
  size_t held = 0;       // bytes of the reports done but not yet delivered
  bool stopped = false;

  // A job may start while the waiting reports are small, and always when it
  // is the one to be delivered next, so the delivery never waits on itself.
  const auto may_start = [&] {
    return stopped || next >= count || next == delivered || held < kHeldBytes;
  };
  const auto worker = [&] {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      room.wait(hold, may_start);
      if (stopped || next >= count) return;
      const size_t i = next++;
      hold.unlock();
      FileReport report = work(i);
      hold.lock();
      held += report.Stdout.size() + report.Stderr.size();
      done[i] = std::move(report);
      if (i == delivered) ready.notify_one();
    }
  };
  std::vector<std::thread> pool;
  const size_t size = threads < count ? threads : count;
  // The system may refuse threads (no memory for their stacks, a process
  // limit): the run goes on with those it got, on this thread when none.
  try {
    pool.reserve(size);
    for (size_t t = 0; t < size; ++t) pool.emplace_back(worker);
  } catch (const std::system_error&) {
  } catch (const std::bad_alloc&) {
  }
  if (pool.empty()) {
    for (size_t i = 0; i < count; ++i) {
      FileReport report = work(i);
      if (!deliver(i, report)) return;
    }
    return;
  }

  std::unique_lock<std::mutex> hold(lock);
  while (delivered < count) {
    ready.wait(hold, [&] { return done[delivered].has_value(); });
    FileReport report = std::move(*done[delivered]);
    done[delivered].reset();
    held -= report.Stdout.size() + report.Stderr.size();
    hold.unlock();
    const bool go_on = deliver(delivered, report);
    hold.lock();
    ++delivered;
    if (!go_on) stopped = true;
    room.notify_all();
    if (stopped) break;
  }
  hold.unlock();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace zol::zolfmt
