#pragma once
// The search field of a list screen. The main window owns it (in its
// toolbar) and forwards its text to the screen's `setSearch`; a screen
// never makes or holds one.

#include <QString>

class QLineEdit;

namespace harrowfen {

inline constexpr int searchFieldWidth = 220;

// A field with `prompt` as its placeholder, a clear button and the one width.
QLineEdit* makeSearchField(const QString& prompt);

}  // namespace harrowfen
