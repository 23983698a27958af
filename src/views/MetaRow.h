#pragma once
// The inspectors' fact row: a label in an 80-wide column, and beside it the
// value, wrapped onto as many lines as it needs and selectable for copying.

#include <QString>

class QWidget;

namespace harrowfen {

inline constexpr int metaLabelWidth = 80;

// The value label has the object name "meta:" + label, for tests.
QWidget* metaRow(const QString& label, const QString& value);

}  // namespace harrowfen
