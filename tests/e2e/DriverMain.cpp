// The end-to-end driver's entry: `harrowfen-e2e MODE FOLDER [program arguments…]`
// runs the program as its shipped entry does, with the drive of MODE hooked in.
#include <cstdio>
#include <vector>

#include "app/ProgramEntry.h"
#include "e2e/Driver.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s tour|clean|look|latetray FOLDER [program arguments...]\n", argv[0]);
        return 64;
    }
    const harrowfen::DrivePlan plan{QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
    if (!plan.valid()) {
        std::fprintf(stderr, "unknown drive '%s'\n", argv[1]);
        return 64;
    }
    // The program sees its own name and the arguments after the drive's.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 3, argv + argc);
    arguments.push_back(nullptr);
    int count = argc - 2;
    return harrowfen::runProgram(count, arguments.data(),
                                 [&plan](harrowfen::HarrowfenApp& app) { harrowfen::startDrive(app, plan); });
}
