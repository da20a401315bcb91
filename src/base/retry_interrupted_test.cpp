#include "base/retry_interrupted.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace zol {
namespace {

// A call that fails with the given errno values in turn, then returns 7.
struct Failing {
  const int* Errors;
  int Count;
  int Calls = 0;
  int operator()() {
    if (Calls < Count) {
      errno = Errors[Calls++];
      return -1;
    }
    ++Calls;
    return 7;
  }
};

TEST(RetryInterrupted, MakesTheCallAgainOnlyAfterEintr) {
  const int interrupted[] = {EINTR, EINTR};
  Failing twice{interrupted, 2};
  EXPECT_EQ(RetryInterrupted([&] { return twice(); }), 7);
  EXPECT_EQ(twice.Calls, 3);

  const int other[] = {EINTR, EIO, EINTR};
  Failing io{other, 3};
  EXPECT_EQ(RetryInterrupted([&] { return io(); }), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(io.Calls, 2);

  // Zero and positive results end it whatever errno says.
  errno = EINTR;
  int calls = 0;
  EXPECT_EQ(RetryInterrupted([&] { return ++calls, 0; }), 0);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace zol
