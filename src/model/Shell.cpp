/*
 * Runs a tool through platform::runProcess with the environment changes, terminate grace and stop
 * callback passed in ProcessOptions. It logs at debug level the first reason the run did not
 * succeed, and hands back output that is valid UTF-8.
 */
#include "model/Log.h"
#include "model/Util.h"
#include "platform/Process.h"
#include "platform/Utf8.h"

namespace harrowfen::Shell {

Result run(const std::string& executable, const std::vector<std::string>& arguments, double timeoutSeconds,
           const Environment& environment, std::chrono::milliseconds terminateGrace,
           const std::function<bool()>& stopRequested) {
    platform::ProcessOptions options;
    options.setEnvironment = environment.set;
    options.unsetEnvironment = environment.unset;
    options.terminateGrace = terminateGrace;
    options.stopRequested = stopRequested;
    Result result = platform::runProcess(executable, arguments, timeoutSeconds, options);
    // Checked in this order so that only one cause is logged: a run stopped on request or at its
    // limit is not also reported by its status.
    if (!result.started) {
        qCDebug(logModel) << "the tool" << executable.c_str() << "could not be started";
    } else if (result.stopped) {
        qCDebug(logModel) << "the tool" << executable.c_str() << "was stopped on request";
    } else if (result.timedOut) {
        qCDebug(logModel) << "the tool" << executable.c_str() << "was stopped at its time limit of" << timeoutSeconds
                          << "s";
    } else if (result.status != 0) {
        qCDebug(logModel) << "the tool" << executable.c_str() << "failed with status" << result.status;
    }
    result.output = platform::toValidUtf8(result.output);
    return result;
}

}  // namespace harrowfen::Shell
