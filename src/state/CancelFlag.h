#pragma once
// The stop request of one scan. Written on the main thread (the Stop button),
// read on the scanner's thread, hence atomic. Never set back to false.

#include <atomic>

namespace harrowfen {

struct CancelFlag {
    std::atomic<bool> cancelled{false};
};

}  // namespace harrowfen
