#pragma once
// Reading an open file's content at given offsets.

#include <sys/types.h>

#include <cstddef>

namespace harrowfen::platform {

// Up to `length` bytes at `offset` into `into`, retrying short reads until the
// end of the file (pread: the file's offset stays). The count read, or -1 when
// a read fails.
ssize_t readAt(int fd, unsigned char* into, std::size_t length, off_t offset);

// Whether the regular files open at `a` and `b` hold the same bytes: the
// same length, and equal content read from the start. False when either
// cannot be read to its end.
bool sameBytes(int a, int b);

}  // namespace harrowfen::platform
