#include "zolfmt/ordered_jobs.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zol::zolfmt {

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
  const size_t ahead = static_cast<size_t>(threads) * 4;
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::optional<FileReport>> done(count);
  size_t next = 0;       // the next job to start
  size_t delivered = 0;  // jobs handed over so far
  bool stopped = false;

  const auto worker = [&] {
    std::unique_lock<std::mutex> held(lock);
    for (;;) {
      changed.wait(held,
                   [&] { return stopped || next >= count || next < delivered + ahead; });
      if (stopped || next >= count) return;
      const size_t i = next++;
      held.unlock();
      FileReport report = work(i);
      held.lock();
      done[i] = std::move(report);
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  const size_t size = threads < count ? threads : count;
  for (size_t t = 0; t < size; ++t) pool.emplace_back(worker);

  std::unique_lock<std::mutex> held(lock);
  while (delivered < count) {
    changed.wait(held, [&] { return done[delivered].has_value(); });
    FileReport report = std::move(*done[delivered]);
    done[delivered].reset();
    held.unlock();
    const bool go_on = deliver(delivered, report);
    held.lock();
    ++delivered;
    if (!go_on) {
      stopped = true;
      changed.notify_all();
      break;
    }
    changed.notify_all();
  }
  held.unlock();
  for (std::thread& thread : pool) thread.join();
}

}  // namespace zol::zolfmt
