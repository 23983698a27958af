#pragma once
// The program's run, from the command line to the end of its event loop: one
// run per user session, the look, the outside facts read once, then the
// application until the user quits. The shipped entry is nothing but this;
// the end-to-end driver (tests/e2e) runs the same with a hook.

#include <functional>

namespace harrowfen {

class HarrowfenApp;

// Returns the process's exit status. `started`, when given, is called once
// with the application after its scenes are built, before the event loop.
int runProgram(int argc, char** argv, const std::function<void(HarrowfenApp&)>& started = {});

}  // namespace harrowfen
