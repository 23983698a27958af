#pragma once
// Comparing the contents of two open files byte for byte.

namespace harrowfen::platform {

// Whether the regular files open at `a` and `b` hold the same bytes: the
// same length, and equal content read from the start (pread, so the files'
// offsets stay). False when either cannot be read to its end.
bool sameBytes(int a, int b);

}  // namespace harrowfen::platform
