// The process tests need a Qt event loop: the monitor hands its background
// results back through queued calls.
//
// Started as `PROGRAM --self-named NAME` (with any first argument), this
// program is instead a process that gives itself the kernel name NAME, makes
// its executable unreadable to its own user (prctl(PR_SET_DUMPABLE, 0), as
// ssh-agent does), writes one byte to standard output and waits until its
// standard input closes: see SelfNamedProcess.h.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstring>

namespace {

[[noreturn]] void runSelfNamed(const char* name) {
    if (::prctl(PR_SET_NAME, name) != 0 || ::prctl(PR_SET_DUMPABLE, 0) != 0) ::_exit(2);
    if (::write(STDOUT_FILENO, "r", 1) != 1) ::_exit(3);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {}
    // Without the exit handlers: a leak check could not inspect a process
    // that made itself non-dumpable.
    ::_exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--self-named") == 0) runSelfNamed(argv[2]);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
