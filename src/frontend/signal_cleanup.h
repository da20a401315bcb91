// Cleaning up when the process is ended by SIGINT, SIGTERM or SIGHUP: the
// temporary files a run holds are removed, an in-place run's original is
// put back under its name, and then the signal is raised again with its
// default action, so that whoever started the program sees it ended by
// that signal. SIGKILL cannot be caught: after it, the temporaries stay.
//
// What a handler may do is fixed beforehand: a run holds a slot, naming an
// action and its data, before it makes what the action undoes, and
// releases it once that no longer needs undoing. The handler runs every
// held action once, on whatever thread the signal lands. An action must be
// async-signal safe: it may only make system calls such as unlink, rename,
// open, read and write on names and descriptors ready beforehand, and its
// data must stay unchanged while the slot is held.
//
// The table of slots is the process's one global mutable state: a signal
// handler can reach nothing else. It has kSignalSlots slots; a run that
// finds none free goes on without the cleanup.
//
// A file is made, and its slot held, inside an UninterruptedStep: a handler
// waits for the steps under way on other threads before it runs the held
// actions, so that no file is made after it looked and left behind.
//
// Calling rules: InstallSignalCleanup once, early in main. HoldCleanup
// before the thing is made or right after, within one UninterruptedStep;
// ReleaseCleanup when it is gone or kept. A signal that was ignored when
// the program started (nohup) stays ignored.
#ifndef ZOL_FRONTEND_SIGNAL_CLEANUP_H_
#define ZOL_FRONTEND_SIGNAL_CLEANUP_H_

#include <signal.h>

namespace zol {

constexpr int kSignalSlots = 256;

void InstallSignalCleanup();

// Holds a slot for `action(data)`; its number, or -1 when none is free.
int HoldCleanup(void (*action)(void* data), void* data);

// Frees the slot (nothing when `slot` is -1). When a handler is running its
// action at that moment, waits for the end of the process instead.
void ReleaseCleanup(int slot);

// A step that a signal must not split, such as making a file and holding
// its slot, or putting a file back and releasing its slot: while it lives,
// the three signals wait on this thread and a handler on another thread
// waits for it to end. Begun once a handler is at work, it waits for the
// end of the process instead.
class UninterruptedStep {
 public:
  UninterruptedStep();
  ~UninterruptedStep();
  UninterruptedStep(const UninterruptedStep&) = delete;
  UninterruptedStep& operator=(const UninterruptedStep&) = delete;

 private:
  sigset_t before_;
};

}  // namespace zol

#endif  // ZOL_FRONTEND_SIGNAL_CLEANUP_H_
