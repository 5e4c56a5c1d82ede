#include "app/TrayAlert.h"

#include "model/Alerts.h"
#include "platform/Notifications.h"

#include <QPainter>
#include <QPainterPath>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

const QString AppCaption = QStringLiteral("Sorv");
constexpr int NotificationMs = 15000;

// The colours of the program's red glyphs: a light top, a deep bottom, a dark rim.
const QColor RedLight(255, 120, 110);
const QColor Red(215, 30, 30);
const QColor RedDark(130, 10, 10);

QPixmap WarningPixmap(const QIcon &Normal, int Size)
{
    QPixmap pixmap = Normal.pixmap(Size, Size);
    if (pixmap.isNull()) {
        pixmap = QPixmap(Size, Size);
        pixmap.fill(Qt::transparent);
    }
    const qreal s = pixmap.width() / pixmap.devicePixelRatio();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A rounded triangle over the lower right 60 %, as large as a 16-pixel icon allows.
    const qreal rim = qMax<qreal>(1.0, s / 24.0);
    const QRectF box(s * 0.38 + rim / 2, s * 0.40 + rim / 2, s * 0.62 - rim, s * 0.60 - rim);
    QPainterPath triangle;
    triangle.moveTo(box.center().x(), box.top());
    triangle.lineTo(box.right(), box.bottom());
    triangle.lineTo(box.left(), box.bottom());
    triangle.closeSubpath();
    QLinearGradient fill(0, box.top(), 0, box.bottom());
    fill.setColorAt(0, RedLight);
    fill.setColorAt(1, Red);
    painter.setPen(QPen(RedDark, rim, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(fill);
    painter.drawPath(triangle);
    // The exclamation mark: a bar and a dot in white.
    const qreal x = box.center().x();
    const qreal bar = qMax<qreal>(1.2, box.width() / 8.0);
    painter.setPen(QPen(Qt::white, bar, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, box.top() + box.height() * 0.36),
                     QPointF(x, box.top() + box.height() * 0.66));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(x, box.top() + box.height() * 0.83), bar * 0.6, bar * 0.6);
    return pixmap;
}

} // namespace

QIcon DrawWarningIcon(const QIcon &Normal)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(WarningPixmap(Normal, size));
    return icon;
}

TTrayAlert::TTrayAlert(QSystemTrayIcon *Icon, std::function<QString()> State, QObject *Parent)
    : QObject(Parent), NormalIcon(Icon->icon()), WarningIcon(DrawWarningIcon(Icon->icon())),
      FIcon(Icon), FState(std::move(State)), FRefresh(new QTimer(this))
{
    // The hint counts down the minutes to the next event.
    FRefresh->setInterval(HintRefreshMs);
    connect(FRefresh, &QTimer::timeout, this, &TTrayAlert::Refresh);
    FRefresh->start();
    Refresh();
}

void TTrayAlert::RunRecorded(const TRunRecord &Record)
{
    if (!Record.IsProblem())
        return;
    const bool first = FProblem.isEmpty();
    FProblem = ProblemLine(Record);
    FIcon->setIcon(WarningIcon);
    // Said once: further problems before the user has looked only update the hint.
    if (first)
        Notify(FProblem);
    Refresh();
}

void TTrayAlert::Notify(const QString &Text)
{
    // Qt shows the message itself on an XEmbed tray and hands it to the desktop's
    // notification service on a StatusNotifier one; without a tray it would show
    // nothing, so the service is asked directly.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        FIcon->showMessage(AppCaption, Text, QSystemTrayIcon::Warning, NotificationMs);
    else
        ShowDesktopNotification(AppCaption, Text, NotificationMs);
    Q_EMIT Notified(Text);
}

void TTrayAlert::Acknowledge()
{
    if (FProblem.isEmpty())
        return;
    FProblem.clear();
    FIcon->setIcon(NormalIcon);
    Refresh();
}

void TTrayAlert::Refresh()
{
    QString hint = AppCaption;
    const QString state = FState ? FState() : QString();
    if (!state.isEmpty())
        hint += QStringLiteral(" - ") + state;
    if (!FProblem.isEmpty())
        hint += QLatin1Char('\n') + FProblem;
    if (FIcon->toolTip() != hint)
        FIcon->setToolTip(hint);
}
