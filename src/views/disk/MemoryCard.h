#pragma once
// The overview's card of the six heaviest applications: icon, name, a bar
// scaled to the heaviest group and the memory figure. The whole card is a
// button that asks to go to the memory screen.

#include <array>
#include <cstdint>
#include <vector>

#include "model/Models.h"
#include "views/kit/Card.h"

class QLabel;

namespace harrowfen {

class ElidedLabel;
class FileIcon;
class UsageBar;

class MemoryCard : public CardButton {
public:
    static constexpr std::size_t shownGroups = 6;

    explicit MemoryCard(QWidget* parent = nullptr);
    void refresh(const std::vector<ProcGroup>& groups);

    struct Row {
        QWidget* widget;
        FileIcon* icon;
        ElidedLabel* name;
        UsageBar* bar;
        QLabel* memory;
    };
    const std::array<Row, shownGroups>& rows() const { return m_rows; }
    // How many rows show groups now.
    std::size_t shownRows() const { return m_shown; }

private:
    std::array<Row, shownGroups> m_rows{};
    std::size_t m_shown = 0;
};

}  // namespace harrowfen
