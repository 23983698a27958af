// Pictures of the status strip at the width of a wide window and at the
// narrow widths where its figures leave off whole pieces.
#include <QVBoxLayout>

#include "screenshots/Shots.h"
#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/window/StatusStrip.h"

namespace harrowfen::shots {
namespace {

constexpr std::int64_t GB = 1'000'000'000;

// A strip over its own store: low disk, swap in use, elevated pressure.
class StripScene : public QWidget {
public:
    explicit StripScene(bool scanning) {
        m_fixture.base.diskNow = {494 * GB, 11'400'000'000, 11'400'000'000};
        m_fixture.base.memNow =
            MemStats{17'180'000'000, 7'100'000'000, 2 * GB, 2'600'000'000, 3'900'000'000, 1 * GB, 1'300'000'000, 2};
        AppState& state = m_fixture.make();
        if (scanning) {
            state.scan();
            state.setScanStatus("/h/projects/harrowfen-website/node_modules/@babel/runtime/helpers/esm");
        }
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* strip = new StatusStrip(state);
        layout->addWidget(strip);
        layout->addStretch(1);
        strip->flush();
    }

private:
    testing::ViewFixture m_fixture;
};

ShotList stripShots() {
    ShotList list;
    for (const int width : {900, 614, 480}) {
        for (const bool scanning : {false, true}) {
            list.push_back({"status-strip-" + std::to_string(width) + (scanning ? "-scanning" : ""),
                            {width, 170},
                            [scanning] { return std::make_unique<StripScene>(scanning); }});
        }
    }
    return list;
}

const bool registered = registerShots(stripShots);

}  // namespace
}  // namespace harrowfen::shots
