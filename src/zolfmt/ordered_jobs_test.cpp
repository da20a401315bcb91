#include "zolfmt/ordered_jobs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace zol::zolfmt {
namespace {

// Jobs that finish out of order (the early ones take longest) are still
// delivered 0, 1, 2, ... on any number of threads.
TEST(RunInOrder, DeliversInTheListsOrder) {
  for (unsigned threads : {1u, 2u, 7u, 32u}) {
    std::string delivered;
    RunInOrder(
        20, threads,
        [](size_t i) {
          std::this_thread::sleep_for(std::chrono::microseconds((20 - i) * 200));
          FileReport report;
          report.Stdout = std::to_string(i) + ",";
          return report;
        },
        [&](size_t i, FileReport& report) {
          EXPECT_EQ(report.Stdout, std::to_string(i) + ",");
          delivered += report.Stdout;
          return true;
        });
    EXPECT_EQ(delivered, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,") << threads;
  }
}

TEST(RunInOrder, AStopEndsTheDeliveryAndStartsNoMoreJobs) {
  for (unsigned threads : {1u, 4u}) {
    std::atomic<size_t> started{0};
    size_t delivered = 0;
    RunInOrder(
        1000, threads,
        [&](size_t) {
          ++started;
          return FileReport{};
        },
        [&](size_t i, FileReport&) {
          ++delivered;
          return i < 2;
        });
    EXPECT_EQ(delivered, 3u);
    if (threads == 1) {
      EXPECT_EQ(started.load(), 3u);
    }
  }
}

// Reports too large to wait hold the workers back, but never the job that
// is to be delivered next.
TEST(RunInOrder, LargeReportsDoNotStallTheDelivery) {
  size_t delivered = 0;
  RunInOrder(
      12, 4,
      [](size_t) {
        FileReport report;
        report.Stdout.assign(size_t{40} << 20, 'x');
        return report;
      },
      [&](size_t, FileReport& report) {
        delivered += report.Stdout.size() == size_t{40} << 20 ? 1 : 0;
        return true;
      });
  EXPECT_EQ(delivered, 12u);
}

TEST(RunInOrder, NoJobs) {
  RunInOrder(
      0, 4, [](size_t) { return FileReport{}; },
      [](size_t, FileReport&) {
        ADD_FAILURE();
        return true;
      });
}

}  // namespace
}  // namespace zol::zolfmt
