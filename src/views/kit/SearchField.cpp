/*
 * Builds the toolbar's search field with no parent; the caller takes ownership.
 */
#include "views/kit/SearchField.h"

#include <QLineEdit>

namespace harrowfen {

QLineEdit* makeSearchField(const QString& prompt) {
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("search"));
    field->setPlaceholderText(prompt);
    field->setClearButtonEnabled(true);
    field->setFixedWidth(searchFieldWidth);
    return field;
}

}  // namespace harrowfen
