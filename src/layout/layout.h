// The Object Pascal layout's entry: formats one text whole, changing only
// the whitespace between tokens and the letter case of reserved words.
//
// The text is read into memory whole (the caller hands it over); the result
// is appended to `*output`. The layout never stops on bad code: whatever
// does not parse is laid out as well as its tokens allow. Memory the heap
// cannot give comes back as std::bad_alloc, which the engine's guard turns
// into its out-of-memory outcome.
#ifndef ZOL_LAYOUT_LAYOUT_H_
#define ZOL_LAYOUT_LAYOUT_H_

#include <string>
#include <string_view>

#include "zol/zol.h"

namespace zol {

void FormatObjectPascal(std::string_view input, const Options& options,
                        std::string* output);

// The same for the bytes read from `fd` to its end; a read that fails stops
// with the system's message for it (base/stop.h), naming standard input.
void FormatObjectPascalDescriptor(int fd, const Options& options, std::string* output);

}  // namespace zol

#endif  // ZOL_LAYOUT_LAYOUT_H_
