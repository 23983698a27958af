#pragma once
// Reading an open file's content at given offsets.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace harrowfen::platform {

// Up to `length` bytes at `offset` into `into`, retrying short reads until the
// end of the file (pread: the file's offset stays). The count read, or -1 when
// a read fails.
ssize_t readAt(int fd, unsigned char* into, std::size_t length, off_t offset);

// Told the number of bytes found equal so far, after each stretch that
// compared equal (tests change a file here, while it is being read).
using ComparedBytes = std::function<void(std::int64_t compared)>;

// Whether the regular files open at `a` and `b` hold the same bytes: the
// same length, and equal content read from the start. False when either
// cannot be read to its end. Large files take a while, and nothing keeps
// other writers out meanwhile: a caller that relies on the answer looks at
// both files again afterwards.
bool sameBytes(int a, int b, const ComparedBytes& compared = {});

}  // namespace harrowfen::platform
