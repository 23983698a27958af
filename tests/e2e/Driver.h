#pragma once
// The end-to-end driver: a test-only build of the program (the same libraries
// and entry as the shipped one) that drives itself step by step through its
// event loop, writes a screenshot of every step and a report (report.txt, one
// "key=value" line per fact) into a folder, and quits through its own Quit
// command. The shipped program holds none of this.
//
// tour:  every sidebar destination, the settings window, the tray panel; the
//        tray icon's state and tooltip.
// clean: waits for the scan started with "--scan", selects every safe item,
//        moves them to the Trash through the clean bar's dialog and waits for
//        the toast; then, on the Memory screen, keeps the keyboard on the
//        process inspector's buttons across the monitor's refreshes.
// look:  reads the window's colours back from the display server, once at
//        start and after each of four changes of its look ("look=N dark|light
//        LUMINANCE"); the run switches the desktop's appearance in between.
//        A category list or the Memory screen shows during each change; that
//        screen and the screens visited after it have every text read against
//        the pixels behind it ("readable=…", and "unreadable=…" for each text
//        below 4.5:1).
// latetray: waits for a tray icon (its watcher starts late), closes the main
//        window and reports whether the program is still running a moment
//        later ("afterClose=running").

#include <QString>

namespace harrowfen {

class HarrowfenApp;

struct DrivePlan {
    QString mode;    // "tour", "clean", "look" or "latetray"
    QString folder;  // where the screenshots and the report go

    bool valid() const {
        return (mode == QLatin1String("tour") || mode == QLatin1String("clean") || mode == QLatin1String("look") ||
                mode == QLatin1String("latetray")) &&
               !folder.isEmpty();
    }
};

// Starts the drive; it runs on the event loop and ends with the Quit command.
void startDrive(HarrowfenApp& app, const DrivePlan& plan);

}  // namespace harrowfen
