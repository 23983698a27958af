/*
 * Builds a label/value row with no margins: the name sits in a fixed-width, top-aligned column,
 * and the value in a stretching, wrapping, selectable label.
 */
#include "views/MetaRow.h"

#include <QHBoxLayout>
#include <QLabel>

#include "views/Theme.h"

namespace harrowfen {

QWidget* metaRow(const QString& label, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label);
    theme::styleLabel(name, theme::TextRole::caption, theme::ColorRole::secondary);
    // The fixed width makes the values of every row start at the same x.
    name->setFixedWidth(metaLabelWidth);
    name->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    auto* text = new QLabel(value);
    theme::styleLabel(text, theme::TextRole::caption, theme::ColorRole::primary);
    text->setObjectName("meta:" + label);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    text->setMinimumWidth(1);  // wraps instead of widening the column
    layout->addWidget(name, 0, Qt::AlignTop);
    // Stretch 1 gives the value all the width the name leaves over.
    layout->addWidget(text, 1);
    return row;
}

}  // namespace harrowfen
