#include "views/kit/SearchField.h"

#include <QAction>
#include <QLineEdit>

namespace harrowfen {

QLineEdit* makeSearchField(const QString& prompt) {
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("search"));
    field->setPlaceholderText(prompt);
    field->setClearButtonEnabled(true);
    field->setFixedWidth(searchFieldWidth);
    field->setAccessibleName(prompt);
    // Escape in the field clears it (and so shows the whole list again).
    auto* clear = new QAction(field);
    clear->setShortcut(QKeySequence(Qt::Key_Escape));
    clear->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(clear, &QAction::triggered, field, &QLineEdit::clear);
    field->addAction(clear);
    return field;
}

}  // namespace harrowfen
