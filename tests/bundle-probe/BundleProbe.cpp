// A tiny program that tests put into application bundles: it appends the path
// it runs from to the file named by $HARROWFEN_PROBE_MARKER, then does what
// the program does at start-up with its bundle. Exit status 3: it stayed.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/MainBundle.h"
#include "platform/ProcFs.h"
#include "update/BundleRename.h"

int main() {
    if (const char* marker = std::getenv("HARROWFEN_PROBE_MARKER")) {
        const std::string line =
            harrowfen::platform::executablePath(::getpid()).value_or(std::string("(unknown)")) + "\n";
        const int fd = ::open(marker, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            [[maybe_unused]] const auto written = ::write(fd, line.data(), line.size());
            ::close(fd);
        }
    }
    harrowfen::BundleRename::run(harrowfen::platform::mainBundle());
    return 3;
}
