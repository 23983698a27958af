#pragma once
// The screenshot program's catalogue. Each file of this folder registers the
// pictures of one screen; main() renders every one in the light and the dark
// appearance to <output>/<appearance>/<name>.png.
//
//     const bool registered = registerShots([] {
//         return ShotList{{"ring-quarter", {200, 200}, [] { return std::make_unique<Ring>(16); }}};
//     });

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace harrowfen::shots {

struct Shot {
    std::string name;  // file name without ".png"
    QSize size;        // the widget's size, device-independent pixels
    std::function<std::unique_ptr<QWidget>()> make;
    // Runs after the widget is shown and laid out, before the picture is
    // taken; it may return another widget to picture (a dialog it opened).
    std::function<QWidget*(QWidget&)> prepare = {};
};

using ShotList = std::vector<Shot>;

// Called at start-up from a file-scope initialiser; the lists are built when
// the program runs, after the look is applied.
bool registerShots(std::function<ShotList()> makeList);

// The two window sizes every screen is pictured at.
inline const QSize smallWindow{800, 600};
inline const QSize largeWindow{1600, 1000};

}  // namespace harrowfen::shots
