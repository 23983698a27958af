#pragma once
// The top of the Memory screen: the pressure ring with the used percentage
// and the pressure label, "used of total", the four-part bar with its legend,
// and the "Only my processes" switch.

#include <QWidget>

#include "model/SystemStatus.h"

class QGridLayout;
class QLabel;

namespace harrowfen {

class ElidedCheckBox;
class Ring;
class UsageBar;

class MemorySummary : public QWidget {
    Q_OBJECT

public:
    static constexpr int legendColumnWidth = 135;  // an adaptive grid column's minimum
    static constexpr int legendColumnSpacing = 10;

    explicit MemorySummary(QWidget* parent = nullptr);

    void setStats(const MemStats& stats);
    // The "Only my processes" switch, without reporting it.
    void setOnlyMine(bool on);

    // The five legend entries in order (App, Wired, Compressed, Cached, Swap).
    const std::vector<QWidget*>& legendEntries() const { return m_legend; }

signals:
    // The user flipped "Only my processes".
    void onlyMineToggled(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeLegend();

    Ring* m_ring;
    QLabel* m_percent;
    QLabel* m_pressure;
    QLabel* m_used;
    UsageBar* m_bar;
    QGridLayout* m_legendGrid;
    QWidget* m_legendBox;
    std::vector<QWidget*> m_legend;
    std::vector<QLabel*> m_legendFigures;
    ElidedCheckBox* m_onlyMine;
    int m_legendColumns = 0;
};

}  // namespace harrowfen
