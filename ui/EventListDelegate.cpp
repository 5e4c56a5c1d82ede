// The owner-drawn rows of the events list: clock, time, same-time number, run
// mark, kind icon and description.
#include "ui/EventListDelegate.h"

#include "model/DayPlans.h"
#include "model/EventList.h"
#include "ui/MainEvents.h"

#include <QApplication>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionFocusRect>

namespace {

// Positions of the icons in imEventIconsE and imEventIconsD.
enum : int
{
    icnClock = 0,
    icnMedia = 1,
    icnVolume = 2,
    icnStop = 3,
    icnClose = 4,
    icnShutdown = 5,
    // The icons for channels 1 to 5 take five positions in a row from here, 6 to 10, and those of
    // icnStop1 take 11 to 15. KindIcon adds the channel to these bases, so both runs must stay
    // unbroken.
    icnMedia1 = 6,
    icnStop1 = 11,
    icnVolumeWave = 16,
    icnDone = 17,
    icnSkip = 18,
    icnVolumeSynth = 19,
    icnMissed = 20,
    icnFailed = 21,
};

constexpr int kMinRowHeight = 24;
// Paths are split at forward slashes alone; a path without one counts as a bare file name.
const QChar kSeparator = QLatin1Char('/');
// Ends with the separator, so a shortened folder part can still be joined directly to the file
// name.
const QString kEllipsis = QStringLiteral(".../");

// The separator the user's regional settings put between hours and minutes.
QString TimeSeparator()
{
    // Worked out on the first call and then kept, so a later change of the regional settings is
    // not picked up while the program runs.
    static const QString separator = [] {
        const QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
        const qsizetype hour = format.indexOf(QRegularExpression(QStringLiteral("[hH]")));
        // Takes the first non-letter after the hour: "HH.mm" skips the second H and gives ".".
        // Without an hour letter, hour is -1, the loop never starts and ":" is used.
        for (qsizetype i = hour + 1; hour >= 0 && i < format.size(); ++i)
            if (!format.at(i).isLetter())
                return QString(format.at(i));
        return QStringLiteral(":");
    }();
    return separator;
}

// Channel 0 stands for all channels and fails this test, so such events get the plain icon without
// a digit.
bool IsChannel(qint32 Channel)
{
    return Channel >= 1 && Channel <= 5;
}

int KindIcon(const TEventItem &Event)
{
    // The casts here and in EventVolume are unchecked: EventType must match the real class of the
    // event.
    switch (Event.EventType) {
    case etMedia: {
        const qint32 channel = static_cast<const TEventMediaItem &>(Event).Channel;
        // Channel 3 of a media event gives 6 + 3 - 1 = 8.
        return IsChannel(channel) ? icnMedia1 + channel - 1 : icnMedia;
    }
    case etVolume:
        return icnVolume;
    case etStop: {
        const qint32 channel = static_cast<const TEventStopItem &>(Event).Channel;
        return IsChannel(channel) ? icnStop1 + channel - 1 : icnStop;
    }
    case etClose:
        return icnClose;
    case etShutdown:
        return icnShutdown;
    case etVolumeWave:
        return icnVolumeWave;
    case etVolumeSynth:
        return icnVolumeSynth;
    default:
        // DrawCellImage draws nothing for a negative index, so an unknown kind leaves its cell
        // empty.
        return -1;
    }
}

qint32 EventVolume(const TEventItem &Event)
{
    switch (Event.EventType) {
    case etVolume:
        return static_cast<const TEventVolumeItem &>(Event).Volume;
    case etVolumeWave:
        return static_cast<const TEventVolumeWaveItem &>(Event).Volume;
    case etVolumeSynth:
        return static_cast<const TEventVolumeSynthItem &>(Event).Volume;
    default:
        return 0;
    }
}

// The leading folder of Dir (which ends with a separator) gives way to ".../".
QString CutFirstDirectory(QString Dir)
{
    if (Dir == kSeparator)
        return QString();
    const bool root = Dir.startsWith(kSeparator);
    if (root)
        Dir.remove(0, 1);
    // An ellipsis from an earlier cut is taken off first, so that this cut removes a real folder:
    // "/.../b/c/" becomes "b/c/" here, then ".../c/", and "/.../c/" once the root is back.
    if (Dir.startsWith(kEllipsis))
        Dir.remove(0, kEllipsis.size());
    const qsizetype next = Dir.indexOf(kSeparator);
    // Without a separator no folder is left to cut, and the result is empty, or just "/" for a
    // rooted path.
    Dir = next >= 0 ? kEllipsis + Dir.mid(next + 1) : QString();
    return root ? kSeparator + Dir : Dir;
}

} // namespace

QString MinimizeName(const QString &FileName, const std::function<int(const QString &)> &TextWidth,
                     int MaxWidth)
{
    // Without a slash this is -1, which makes dir empty and name the whole text, so the loop below
    // does not run.
    const qsizetype slash = FileName.lastIndexOf(kSeparator);
    QString dir = FileName.left(slash + 1);
    const QString name = FileName.mid(slash + 1);
    QString result = FileName;
    // The width is measured again after each cut. A cut can widen the text, as "a/" turns into
    // ".../", but it always uses up a folder or the ellipsis, so the loop ends.
    while (!dir.isEmpty() && TextWidth(result) > MaxWidth) {
        // "/.../" has no folder left, and CutFirstDirectory would turn it into "/", losing the
        // ellipsis before the root. Handled here, it becomes ".../", and the next turn empties it.
        dir = dir == kSeparator + kEllipsis ? kEllipsis : CutFirstDirectory(dir);
        result = dir + name;
    }
    return result;
}

QString MinimizeName(const QString &FileName, const QFontMetrics &Metrics, int MaxWidth)
{
    return MinimizeName(
        FileName, [&Metrics](const QString &Text) { return Metrics.horizontalAdvance(Text); },
        MaxWidth);
}

void DrawCellText(QPainter *Canvas, const QRect &Rect, const QString &Text, bool Centered)
{
    Canvas->save();
    // Intersecting keeps the clip already set on the painter, so text cannot spill outside the
    // area being repainted.
    Canvas->setClipRect(Rect, Qt::IntersectClip);
    const int align = Qt::AlignVCenter | (Centered ? Qt::AlignHCenter : Qt::AlignLeft);
    Canvas->drawText(Rect, align | Qt::TextSingleLine, Text);
    Canvas->restore();
}

void DrawCellImage(QPainter *Canvas, const QRect &Rect, const TImageList &ImageList, int Index)
{
    if (Index < 0 || Index >= ImageList.Count())
        return;
    // The size in device-independent pixels matches the units of Rect, so high-resolution images
    // are centred correctly too.
    const QSize size = ImageList.Image(Index).deviceIndependentSize().toSize();
    const int left = Rect.left() + (Rect.width() - size.width()) / 2;
    const int top = Rect.top() + (Rect.height() - size.height()) / 2;
    ImageList.Draw(*Canvas, left, top, Index);
}

void TMainEventsForm::lstEventListMeasureItem(QWidget *Control, qint32 /*Index*/,
                                              qint32 &Height) const
{
    // The height of a line of text, which holds characters reaching above and
    // below ordinary letters ("ÄyçÁ").
    const int textHeight = Control->fontMetrics().height();
    // A text height of 16 gives 20, raised to 24; a text height of 22 gives 26.
    Height = qMax(textHeight + 4, kMinRowHeight);
}

void TMainEventsForm::lstEventListDrawItem(QPainter *Canvas, const QStyleOptionViewItem &Option,
                                           qint32 Index) const
{
    const QRect R = Option.rect;
    // The brush holds the row's background and the pen its text colour; paint sets both before the
    // call.
    Canvas->fillRect(R, Canvas->brush());
    const TEventItem *event = RowEvent(Index);
    if (!event)
        return; // the list changed under the row; the rebuild follows
    Canvas->save();
    const bool selected = Option.state & QStyle::State_Selected;
    const QColor rowColor = Canvas->pen().color();
    const QColor grey = Option.palette.color(QPalette::Disabled, QPalette::WindowText);
    QColor color = rowColor;
    if (IsWindowDisabled())
        color = grey;
    // A selected row keeps its highlighted text colour even while the window is disabled; the next
    // test can still turn it grey.
    if (selected)
        color = rowColor;
    // Events that will not run today are greyed and say on which days they run.
    const bool today = RunsToday(*event);
    if (!event->Enabled || !today)
        color = grey;
    Canvas->setPen(color);

    // Six cells, each the row's height, one pixel apart.
    const QFontMetrics metrics = Canvas->fontMetrics();
    const int H = R.height();
    const int widths[] = {H, metrics.horizontalAdvance(QStringLiteral("XXX:XXX")),
                          metrics.horizontalAdvance(QStringLiteral("XXXX")),
                          metrics.horizontalAdvance(QStringLiteral("XX")), H};
    QRect cells[6];
    int left = R.left();
    for (int i = 0; i < 5; ++i) {
        // Each cell starts one pixel after the previous one ends: with H = 24 and left = 0 the
        // clock covers 0 to 23 and the time starts at 25.
        cells[i] = QRect(left, R.top(), widths[i], H);
        left += widths[i] + 1;
    }
    // The description takes what remains, up to the right edge of the row.
    cells[5] = QRect(QPoint(left, R.top()), QPoint(R.right(), R.bottom()));
    if (!today) {
        const QString days = Weekdays::Describe(event->Weekdays);
        const int width = metrics.horizontalAdvance(days) + 8;
        // The days are cut from the right end of the description cell. With a right edge of 400
        // and a text 52 wide, width is 60, the days cover 340 to 399 and the description ends at
        // 339.
        const QRect daysCell(cells[5].right() - width, R.top(), width, H);
        Canvas->drawText(daysCell, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, days);
        cells[5].setRight(daysCell.left() - 1);
    }

    // Icons follow the event alone: disabling the window greys the text but does not switch the
    // icon list.
    const TImageList &icons = event->Enabled && today ? imEventIconsE : imEventIconsD;
    DrawCellImage(Canvas, cells[0], icons, icnClock);
    DrawCellText(Canvas, cells[1], EventTimeText(*event), true);
    DrawCellText(Canvas, cells[2],
                 event->SameTimeIndex > 0 ? QStringLiteral("(%1)").arg(event->SameTimeIndex)
                                          : QString(),
                 true);
    // The marks share one cell and are drawn over each other, so the order of these tests decides
    // which ends on top if several flags are set.
    if (event->Done)
        DrawCellImage(Canvas, cells[3], icons, icnDone);
    if (event->Skipped)
        DrawCellImage(Canvas, cells[3], icons, icnSkip);
    // An event that will fail, and has not run today, says so; its hint says why.
    if (!event->Done && !event->Skipped && !event->Missed && !event->Failed &&
        !CheckWarning(event).isEmpty())
        DrawCellImage(Canvas, cells[3], event->Enabled ? imWarnE : imWarnD, 0);
    if (event->Missed)
        DrawCellImage(Canvas, cells[3], icons, icnMissed);
    if (event->Failed)
        DrawCellImage(Canvas, cells[3], icons, icnFailed);
    DrawCellImage(Canvas, cells[4], icons, KindIcon(*event));

    QString description;
    if (event->EventType == etMedia) {
        const auto &media = static_cast<const TEventMediaItem &>(*event);
        const QString volume = MediaVolumeText(media);
        // At least 40 pixels are kept for the volume text: in a cell 300 wide, a volume text of 70
        // leaves 230 for the name, and one of 30 leaves 260.
        const int room = cells[5].width() - qMax(40, metrics.horizontalAdvance(volume));
        // Folders are given up first; the file name itself is cut only if it is still too wide
        // without them.
        QString name = MinimizeName(media.MediaFile, metrics, room);
        // A file name too long on its own is cut in its middle: its start, its
        // extension and the volume stay readable (the row's tooltip has it whole).
        if (metrics.horizontalAdvance(name) > room)
            name = metrics.elidedText(name, Qt::ElideMiddle, room);
        description = name + volume;
    } else {
        description = EventDescription(*event);
    }
    DrawCellText(Canvas, cells[5], description, false);
    Canvas->restore();
}

QString TMainEventsForm::ChannelText(qint32 Channel)
{
    // The icon's digit is too small to read: the row says it in words too.
    return Channel == 0 ? tr("all channels") : tr("Ch %1").arg(Channel);
}

QString TMainEventsForm::MediaVolumeText(const TEventMediaItem &Media)
{
    // A volume of 80 on channel 3 gives " (80%, Ch 3)"; the leading space separates it from the
    // file name.
    return QStringLiteral(" (%1%, %2)").arg(Media.Volume).arg(ChannelText(Media.Channel));
}

QString TMainEventsForm::EventDescription(const TEventItem &Event) const
{
    switch (Event.EventType) {
    case etMedia: {
        const auto &media = static_cast<const TEventMediaItem &>(Event);
        // The full path is used here; only the row drawing shortens it.
        return media.MediaFile + MediaVolumeText(media);
    }
    case etVolume:
    case etVolumeWave:
    case etVolumeSynth:
        // The texts are looked up by EventType - 2, so their order must follow the numbering of
        // the event types. The volume replaces "%d" and the percent sign is added after the text.
        return QString(lstEvents.value(Event.EventType - 2))
                   .replace(QStringLiteral("%d"), QString::number(EventVolume(Event))) +
               QLatin1Char('%');
    case etStop:
        return lstEvents.value(Event.EventType - 2) +
               QStringLiteral(" (%1)").arg(
                   ChannelText(static_cast<const TEventStopItem &>(Event).Channel));
    case etClose:
    case etShutdown:
        return lstEvents.value(Event.EventType - 2);
    default:
        return QString();
    }
}

QString TMainEventsForm::EventTimeText(const TEventItem &Event)
{
    const auto twoDigits = [](int Value) {
        // Pads to two digits with a zero, so 7 becomes "07" and the times line up.
        return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0'));
    };
    return twoDigits(Event.Hour) + TimeSeparator() + twoDigits(Event.Minute);
}

TEventListDelegate::TEventListDelegate(TMainEventsForm *Form, QObject *Parent)
    : QStyledItemDelegate(Parent), FForm(Form)
{
}

QSize TEventListDelegate::sizeHint(const QStyleOptionViewItem &Option,
                                   const QModelIndex &Index) const
{
    qint32 height = 0;
    FForm->lstEventListMeasureItem(FForm->lstEventList, Index.row(), height);
    // The width is at least 1, so the size is not empty even when the view passes no rectangle
    // yet.
    return QSize(Option.rect.width() > 0 ? Option.rect.width() : 1, height);
}

void TEventListDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index) const
{
    // As a list box does around its draw event: the list's font, and the
    // selection's colours or the list's own.
    const bool selected = Option.state & QStyle::State_Selected;
    // A disabled state is not looked at here; lstEventListDrawItem chooses the grey itself.
    const QPalette::ColorGroup group =
        Option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    Painter->save();
    Painter->setFont(Option.font);
    // Brush and pen are how the row colours reach lstEventListDrawItem, so they must be set before
    // that call.
    Painter->setBrush(Option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    Painter->setPen(
        Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    FForm->lstEventListDrawItem(Painter, Option, Index.row());
    Painter->restore();
    // The focus frame comes last, over the finished row, and after the restore, so the row's font
    // and colours do not affect it.
    if (Option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the common part of the option, such as rectangle, state and palette; the
        // background colour belongs to the focus option and is set separately.
        focus.QStyleOption::operator=(Option);
        focus.backgroundColor =
            Option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // The option may carry no widget; the application's style then draws the frame.
        const QWidget *widget = Option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, widget);
    }
}
