#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QMargins FrameMargins(const QWidget *Window)
{
    const QRect frame = Window->frameGeometry();
    const QRect client = Window->geometry();
    if (frame == client)
        return UsualFrameMargins();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The screen that holds most of Frame; the window's own one when none does.
QScreen *ScreenOf(const QWidget *Window, const QRect &Frame)
{
    QScreen *best = nullptr;
    qint64 bestArea = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(Frame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (!best)
        best = Window->screen();
    return best ? best : QGuiApplication::primaryScreen();
}

// Start of a span of Length within [First, First + Room), as near Start as can be;
// the span's start stays in when the span is longer than the room.
int Clamp(int Start, int Length, int First, int Room)
{
    return qMax(First, qMin(Start, First + Room - Length));
}

} // namespace

QMargins UsualFrameMargins()
{
    return QMargins(4, 30, 4, 4);
}

void FitIntoScreen(QWidget *Window)
{
    const QMargins margins = FrameMargins(Window);
    const QRect frame(Window->pos(), Window->size().grownBy(margins));
    const QScreen *screen = ScreenOf(Window, frame);
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QSize client =
        Window->size().boundedTo(room.size().shrunkBy(margins)).expandedTo(Window->minimumSize());
    if (client != Window->size())
        Window->resize(client);
    const QSize outer = client.grownBy(margins);
    const QPoint place(Clamp(frame.x(), outer.width(), room.x(), room.width()),
                       Clamp(frame.y(), outer.height(), room.y(), room.height()));
    if (place != Window->pos())
        Window->move(place);
}
