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
public:
    explicit EmptyStatePanel(QWidget* parent = nullptr);

    // `button` empty: no button.
    void show(std::string symbol, const QString& title, const QString& description, const QString& button = {});

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }
    QPushButton* button() const { return m_button; }
    const std::string& symbol() const;

private:
    SymbolView* m_symbol;
    QLabel* m_title;
    QLabel* m_description;
    QPushButton* m_button;
};

}  // namespace harrowfen
