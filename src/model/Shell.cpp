#include "model/Util.h"
#include "platform/Process.h"
#include "platform/Utf8.h"

namespace harrowfen::Shell {

Result run(const std::string& executable, const std::vector<std::string>& arguments, double timeoutSeconds,
           const Environment& environment, std::chrono::milliseconds terminateGrace) {
    platform::ProcessOptions options;
    options.setEnvironment = environment.set;
    options.unsetEnvironment = environment.unset;
    options.terminateGrace = terminateGrace;
    platform::ProcessRun run = platform::runProcess(executable, arguments, timeoutSeconds, options);
    Result result;
    result.status = run.status;
    result.timedOut = run.timedOut;
    result.pid = run.pid;
    if (run.started) result.output = platform::toValidUtf8(run.output);
    return result;
}

}  // namespace harrowfen::Shell
