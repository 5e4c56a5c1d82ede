#pragma once

#include <QMargins>

class QWidget;

// The frame a window manager usually puts around a window (4 px borders and a
// 26 px title bar), for windows whose frame is not known before they are shown.
QMargins UsualFrameMargins();

// Moves the top-level Window, and shrinks it where it must (never below its
// minimum size), so that its frame lies within the available area of the screen
// it is on: a place stored on another monitor, or at another scale, must not
// open the window off the screen. Where even its minimum size does not fit, its
// title bar stays on the screen.
void FitIntoScreen(QWidget *Window);
