#pragma once
// Keyboard focus that can be seen inside every scroll area of the program.
// Qt's scroll area brings a control into view only when Tab moves the focus
// on from inside the area (QScrollArea::focusNextPrevChild). Tab or Shift+Tab
// from outside into it (from a list into its inspector column), the focus the
// program gives (a control made anew takes over from its namesake) and the
// focus that passes through a focus proxy all leave the control wherever it
// lies, often below the fold, and Space then acts on something the
// user cannot see.

namespace harrowfen {

// From now on, a control that takes the keyboard focus inside a scroll area
// is scrolled into view, with the margin Qt's own Tab keeps around it, in
// every scroll area that holds it (the innermost first): at once, and again
// once the events already queued have run (content made anew is laid out by
// then). A click is left alone: the control is under the pointer, and
// nothing may move under it between the press and the release. Installed
// once for the application, whatever the number of calls. Main thread only.
void keepFocusInView();

}  // namespace harrowfen
