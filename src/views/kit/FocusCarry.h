#pragma once
// The keyboard focus across the replacement of part of a screen (an inspector
// made anew, a row of buttons replaced). Qt moves the focus of a control that
// hides on to the next Tab stop, which may be anywhere (the toolbar's scan
// button: the next Space would start a scan). So, before the old part hides,
// the control of the same object name in the replacement takes the focus.

class QWidget;

namespace harrowfen {

// When the keyboard focus lies in `from`, gives it to the widget of the same
// object name below `to` that shows with `to` (`to` itself may still be
// hidden, as a page of a stack before the switch; null `to`: none). Returns
// false when the focus lay in `from` and found no such widget: the caller
// then gives it a place before `from` hides. True otherwise (also when the
// focus was elsewhere).
bool carryFocus(const QWidget* from, QWidget* to);

}  // namespace harrowfen
