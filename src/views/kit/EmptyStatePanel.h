#pragma once
// The panel shown where content is unavailable: a large symbol, a title, a
// description and, optionally, one prominent button, centred in the space.

#include <QString>
#include <QWidget>
#include <string>

class QLabel;
class QPushButton;

namespace harrowfen {

class SymbolView;

class EmptyStatePanel : public QWidget {
    Q_OBJECT

public:
    explicit EmptyStatePanel(QWidget* parent = nullptr);

    // `button` empty: no button.
    void show(std::string symbol, const QString& title, const QString& description, const QString& button = {});

    const std::string& symbol() const;

signals:
    // The button (object name "button") was clicked.
    void buttonClicked();

private:
    SymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_description;
    QPushButton* m_button;
};

}  // namespace harrowfen
