#pragma once
// The program's own test hook, for the end-to-end runs in a real X server:
// with HARROWFEN_SELF_TEST set to "tour" or "clean" and
// HARROWFEN_SELF_TEST_DIR naming a folder, the running program drives itself
// step by step through its event loop, writes a screenshot of every step and
// a report (report.txt, one "key=value" line per fact) into that folder, and
// quits through its own Quit command.
//
// tour:  every sidebar destination, the settings window, the tray panel; the
//        tray icon's state and tooltip.
// clean: waits for the scan started with "--scan", selects every safe item,
//        moves them to the Trash through the clean bar's dialog and waits for
//        the toast.

#include <QString>

namespace harrowfen {

class HarrowfenApp;

struct SelfTestPlan {
    QString mode;    // "tour" or "clean"; anything else: no self-test
    QString folder;  // where the screenshots and the report go

    // The plan the environment asks for; the entry reads it once.
    static SelfTestPlan fromEnvironment();
    bool wanted() const {
        return (mode == QLatin1String("tour") || mode == QLatin1String("clean")) && !folder.isEmpty();
    }
};

// Starts the self-test; it runs on the event loop and ends with the Quit command.
void startSelfTest(HarrowfenApp& app, const SelfTestPlan& plan);

}  // namespace harrowfen
