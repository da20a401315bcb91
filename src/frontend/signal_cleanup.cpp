#include "frontend/signal_cleanup.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <ctime>

namespace zol {

namespace {

enum SlotState : int { kFree, kFilling, kHeld, kRunning };

struct Slot {
  std::atomic<int> State{kFree};
  void (*Action)(void*) = nullptr;
  void* Data = nullptr;
};

// Invariant: Action and Data are written only while State is kFilling, and
// read by a handler only after it has moved State from kHeld to kRunning.
Slot slots[kSignalSlots];
std::atomic<bool> cleaning{false};
// The UninterruptedSteps under way.
std::atomic<int> steps{0};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

static_assert(std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "a signal handler may only use lock-free atomics");

void RunIfHeld(Slot& slot) {
  int held = kHeld;
  if (slot.State.compare_exchange_strong(held, kRunning)) slot.Action(slot.Data);
}

[[noreturn]] void AwaitTheEnd() {
  for (;;) ::pause();
}

void OnSignal(int signal) {
  const int saved = errno;
  // A step that begins from now on sees `cleaning` and makes nothing; one
  // under way on another thread is waited for, since what it makes is
  // held only when it ends.
  cleaning.store(true);
  while (steps.load() > 0) {
    struct timespec pause = {0, 100'000};
    ::nanosleep(&pause, nullptr);
  }
  for (Slot& slot : slots) RunIfHeld(slot);
  // The signal is blocked while its handler runs: raised again with its
  // default action, it ends the process as soon as the handler returns.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  errno = saved;
}

}  // namespace

void InstallSignalCleanup() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  action.sa_flags = SA_RESTART;
  ::sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) ::sigaddset(&action.sa_mask, signal);
  for (const int signal : kSignals) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal, &action, nullptr);
  }
}

int HoldCleanup(void (*action)(void* data), void* data) {
  for (int i = 0; i < kSignalSlots; ++i) {
    int free = kFree;
    if (!slots[i].State.compare_exchange_strong(free, kFilling)) continue;
    slots[i].Action = action;
    slots[i].Data = data;
    slots[i].State.store(kHeld);
    return i;
  }
  return -1;
}

void ReleaseCleanup(int slot) {
  if (slot < 0) return;
  assert(slot < kSignalSlots);
  int held = kHeld;
  if (!slots[slot].State.compare_exchange_strong(held, kFree)) AwaitTheEnd();
}

UninterruptedStep::UninterruptedStep() {
  sigset_t blocked;
  ::sigemptyset(&blocked);
  for (const int signal : kSignals) ::sigaddset(&blocked, signal);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &before_);
  steps.fetch_add(1);
  if (cleaning.load()) {
    steps.fetch_sub(1);
    AwaitTheEnd();
  }
}

UninterruptedStep::~UninterruptedStep() {
  steps.fetch_sub(1);
  ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace zol
