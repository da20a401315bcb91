// Runs a list of jobs on several threads and hands their reports over in the
// list's order, whatever the order they finish in.
//
// Calling rules: `work(i)` is called once for each i in [0, count), on any
// of `threads` threads (on the caller's alone when `threads` is 1), and
// must be safe to run beside the other calls. `deliver(i, report)` is called
// on the caller's thread for i = 0, 1, 2, ... in turn, as soon as job i is
// done; when it returns false, no job that has not started yet is started,
// and nothing more is delivered. Jobs run ahead of the delivery only while
// the reports waiting for their turn are small (64 MB), so that memory stays
// bounded when the output is slow or one early job takes long.
#ifndef ZOL_ZOLFMT_ORDERED_JOBS_H_
#define ZOL_ZOLFMT_ORDERED_JOBS_H_

#include <cstddef>
#include <functional>

#include "zolfmt/file_job.h"

namespace zol::zolfmt {

void RunInOrder(size_t count, unsigned threads,
                const std::function<FileReport(size_t)>& work,
                const std::function<bool(size_t, FileReport&)>& deliver);

}  // namespace zol::zolfmt

#endif  // ZOL_ZOLFMT_ORDERED_JOBS_H_
