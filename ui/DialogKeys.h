#pragma once

class QKeyEvent;
class QWidget;

// A dialog's handling of a key before its focused control sees it: Enter moves the
// focus to the next control in tab order (wrapping) unless a multi-line text box
// has the focus. Returns true when the key was taken, so the control never gets it.
bool DialogKeyPress(QWidget *Dialog, const QKeyEvent *Key);
