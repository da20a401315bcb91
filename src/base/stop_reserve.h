// The stop reserve: memory held from the start of a program so that a stop
// can always be made, even when the heap is exhausted.
//
// A stop needs a little memory on its way out (the C++ run-time allocates
// the exception it travels in, and the message is a string). When the heap
// has nothing left, that memory would be missing and the run-time would end
// the process with a signal. So the program holds a block from the start
// and lets it go the moment a stop begins: every stop helper of stop.h, the
// normal end of the input and a failed operator new (through the
// new-handler installed here) call ReleaseStopReserve first.
//
// The reserve is the one process-wide state of the system: it stands for
// the process's own memory, not for any run. Programs call HoldStopReserve
// once at the start; the engine used as a library holds none, and Release
// is then a no-op. Hold is for a single-threaded program (zol); Release may
// be called on any thread, any number of times.
#ifndef ZOL_BASE_STOP_RESERVE_H_
#define ZOL_BASE_STOP_RESERVE_H_

namespace zol {

// Takes the reserve and installs the new-handler. False when the heap
// cannot give even that much: the program cannot run.
bool HoldStopReserve();

// Gives the reserve back to the heap; later calls do nothing.
void ReleaseStopReserve();

}  // namespace zol

#endif  // ZOL_BASE_STOP_RESERVE_H_
