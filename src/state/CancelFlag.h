#pragma once
// The stop request of one scan or one clean. Written on the main thread (the
// Stop button), read on the background thread, hence atomic. Never set back
// to false.

#include <atomic>

namespace harrowfen {

struct CancelFlag {
    std::atomic<bool> cancelled{false};
};

}  // namespace harrowfen
