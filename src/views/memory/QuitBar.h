#pragma once
// The bar at the bottom of the Memory screen while processes are marked:
// "N processes selected · ~size", "Deselect All", "Force Quit" and "Quit N".

#include <QWidget>
#include <cstdint>

class QLabel;
class QPushButton;

namespace harrowfen {

class QuitBar : public QWidget {
    Q_OBJECT

public:
    explicit QuitBar(QWidget* parent = nullptr);

    void setSelection(std::int64_t count, std::uint64_t estimate);

signals:
    void deselectRequested();
    // "Quit N" (false) or "Force Quit" (true).
    void quitRequested(bool force);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_summary;
    QPushButton* m_deselect;
    QPushButton* m_forceQuit;
    QPushButton* m_quit;
};

}  // namespace harrowfen
