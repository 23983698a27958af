// Pictures of the components in their states.
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "screenshots/Shots.h"
#include "views/kit/Components.h"
#include "views/kit/Theme.h"

namespace harrowfen::shots {
namespace {

// A window-coloured panel holding a column of the given widgets.
std::unique_ptr<QWidget> panel(const std::vector<QWidget*>& children) {
    // Children passed as raw pointers are reparented into the returned widget by the layout, so
    // the unique_ptr owns the whole tree.
    auto widget = std::make_unique<QWidget>();
    widget->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(widget.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    for (QWidget* child : children) column->addWidget(child);
    // The closing stretch keeps the widgets packed at the top whatever the panel height.
    column->addStretch(1);
    return widget;
}

// Creates a bar of the given height and sets its segments; the caller's layout takes ownership.
UsageBar* bar(double height, std::vector<Segment> segments) {
    auto* b = new UsageBar(height);
    b->setSegments(std::move(segments));
    return b;
}

// Sets the ring's colour from the theme and then the filled fraction.
Ring* ring(double fraction, NamedColor color) {
    auto* r = new Ring(140, 16);
    r->setColor(theme::color(color));
    r->setFraction(fraction);
    return r;
}

// Each entry pairs a picture name and a fixed size with a factory building the widget.
ShotList componentShots() {
    using theme::color;
    ShotList list;
    // Bars with no segments, two halves filling the bar, four segments summing to 0.751 (one of
    // them only 0.001 wide), a full bar and a partial one.
    list.push_back({"components-usage-bars", {480, 260}, [] {
                        return panel({
                            bar(8, {}),
                            bar(8, {{0.5, color(NamedColor::blue)}, {0.5, color(NamedColor::green)}}),
                            bar(8, {{0.3, color(NamedColor::blue)},
                                    {0.2, color(NamedColor::purple)},
                                    {0.001, color(NamedColor::red)},
                                    {0.25, color(NamedColor::orange)}}),
                            bar(6, {{1.0, color(NamedColor::blue)}}),
                            bar(14, {{0.62, color(NamedColor::teal)}}),
                        });
                    }});
    // Rings at fractions 0, 0.25 and 0.87, left-aligned by the trailing stretch.
    list.push_back({"components-rings", {560, 200}, [] {
                        auto widget = std::make_unique<QWidget>();
                        widget->setAutoFillBackground(true);
                        auto* row = new QHBoxLayout(widget.get());
                        row->setContentsMargins(20, 20, 20, 20);
                        row->addWidget(ring(0, NamedColor::green));
                        row->addWidget(ring(0.25, NamedColor::green));
                        row->addWidget(ring(0.87, NamedColor::orange));
                        row->addStretch(1);
                        return widget;
                    }});
    // A card with one safety badge for each entry of `allSafetyLevels`, then file icons at several
    // sizes.
    list.push_back({"components-card-badges-icons", {520, 260}, [] {
                        auto* card = new Card;
                        auto* badges = new QHBoxLayout;
                        for (Safety safety : allSafetyLevels) badges->addWidget(new SafetyBadge(safety));
                        badges->addStretch(1);
                        card->contentLayout()->addLayout(badges);
                        card->contentLayout()->addSpacing(12);
                        auto* fileIcons = new QHBoxLayout;
                        // The icons cover an existing path, no path, and a path that does not
                        // exist, each with a symbol name.
                        fileIcons->addWidget(new FileIcon(std::string("/"), "folder", 48));
                        fileIcons->addWidget(new FileIcon(std::nullopt, "gearshape", 48));
                        fileIcons->addWidget(new FileIcon(std::string("/no/such/file"), "doc.zipper", 30));
                        fileIcons->addWidget(new FileIcon(std::nullopt, "iphone.gen3", 20));
                        fileIcons->addStretch(1);
                        card->contentLayout()->addLayout(fileIcons);
                        return panel({card});
                    }});
    // The third section has empty text, to show a section with nothing under its title.
    list.push_back({"components-info-sections", {480, 300}, [] {
                        return panel({
                            new InfoSection(QStringLiteral("What is it"), "questionmark.circle",
                                            QStringLiteral("Intermediate build products, indexes and compiled modules "
                                                           "for one Xcode project."),
                                            theme::ColorRole::blue),
                            new InfoSection(QStringLiteral("If you delete it"), "exclamationmark.triangle.fill",
                                            QStringLiteral("Nothing permanent. The next build of this project is a "
                                                           "full (slower) rebuild and indexing restarts."),
                                            theme::ColorRole::orange),
                            new InfoSection(QStringLiteral("Empty text"), "doc", QString(), theme::ColorRole::gray),
                        });
                    }});
    // Each tuple gives a name, a width and a text; every toast picture is 150 high.
    for (const auto& [name, width, text] :
         {std::tuple{"components-toast-short-wide", 1000, "Done"},
          std::tuple{"components-toast-long-narrow", 460,
                     "Moved 12 items to the Trash and freed 3.4 GB. Empty the Trash to free the space; "
                     "2 items could not be removed: permission denied."},
          // Show in Folder on a desktop without a file manager: a long path in the text.
          std::tuple{"components-toast-unshown", 700,
                     "No file manager could show ~/Library/Developer/Xcode/DerivedData/"
                     "MyVeryLongProjectName-abcdefghijklmnopqrstuvwxyz/Build/Intermediates.noindex: none answered, "
                     "and no program could open its folder."}}) {
        // Converted from UTF-8 outside the factory and captured by value, so each factory keeps
        // its own string.
        const QString message = QString::fromUtf8(text);
        list.push_back({name, {width, 150}, [message] {
                            auto widget = std::make_unique<QWidget>();
                            widget->setAutoFillBackground(true);
                            auto* column = new QVBoxLayout(widget.get());
                            column->setContentsMargins(0, 0, 0, 0);
                            // The toast's callback does nothing.
                            column->addWidget(new Toast(message, [] {}));
                            column->addStretch(1);
                            return widget;
                        }});
    }
    return list;
}

// Calls `registerShots` during static initialisation; the constant itself is not read.
const bool registered = registerShots(componentShots);

}  // namespace
}  // namespace harrowfen::shots
