// The owner-drawn rows of the events list, rendered into images and compared
// with what each row must show: six cells (clock, time, same-time number, run
// mark, kind icon, description), coloured or grey.
#include "EventsWindowFixture.h"
#include "support/TestMain.h"

#include "ui/EventListDelegate.h"

#include <QDialog>
#include <QPainter>
#include <QTest>

namespace {

// The five colours all differ, so text or background drawn in the wrong one shows up in the image
// comparison. The highlighted text is slightly yellow to keep it distinct from the white base.
const QColor kBase(255, 255, 255);
const QColor kText(0, 0, 0);
const QColor kHighlight(0, 0, 160);
const QColor kHighlightText(255, 255, 200);
const QColor kGrey(128, 128, 128);

// Sets the same colours for all three groups, so the result doesn't depend on whether the test
// window is active.
QPalette listPalette()
{
    QPalette palette;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, kBase);
        palette.setColor(group, QPalette::Text, kText);
        palette.setColor(group, QPalette::Highlight, kHighlight);
        palette.setColor(group, QPalette::HighlightedText, kHighlightText);
    }
    // Text stays black even in the Disabled group; grey is set for Disabled WindowText alone. A
    // grey row matches only if it is drawn with that grey, not with the group's Text.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kGrey);
    return palette;
}

// What one row must show, cell by cell.
struct Row
{
    QString time;
    QString number;
    QList<int> marks; // icons of the run-mark cell, drawn in this order
    // With -1 the kind cell is left empty.
    int kind = -1;    // icon of the kind cell
    QString description;
    // In expected() this picks the icon list only. The text colour is taken from textColor, so a
    // row can have grey text beside coloured icons.
    bool grey = false; // text and icons of a disabled event
    // This and the background have no usable default, so a test sets both before it calls
    // expected().
    QColor textColor;  // colour of the text
    QColor background;
};

// Produces two images of the same row: render() lets the list's own delegate paint it, expected()
// draws it step by step from a Row. Both use the list's font and height, so the images can be
// compared pixel by pixel whatever font the machine has.
class RowPainter
{
public:
    RowPainter(TMainEventsForm *form) : FForm(form), FList(form->lstEventList)
    {
        FList->setPalette(listPalette());
    }

    // Row 0 must exist, since Qt returns -1 for a row the list doesn't have and no image could be
    // made from that. Its height is used for the other rows as well.
    int height() const { return FList->sizeHintForRow(0); }

    QImage render(int row, int width, bool selected) const
    {
        QStyleOptionViewItem option;
        option.initFrom(FList);
        // The row is drawn at the origin of its own image, whatever its place in the list.
        option.rect = QRect(0, 0, width, height());
        option.font = FList->font();
        option.palette = FList->palette();
        // Replaces the state that initFrom took from the widget, so focus or a mouse pointer over
        // the list can't change the picture.
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        option.widget = FList;
        QImage image(width, height(), QImage::Format_ARGB32_Premultiplied);
        // Pixels the delegate leaves unpainted stay magenta and fail the comparison, so it has to
        // fill the whole row, gaps included.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        FList->itemDelegate()->paint(&painter, option, FList->model()->index(row, 0));
        return image;
    }

    // The cells as the row's layout defines them: each the row's height or a
    // text's width, one pixel apart.
    QList<QRect> cells(int width) const
    {
        const QFontMetrics metrics(FList->font());
        const int H = height();
        // The square cells follow the row height and the others the font, measured with sample
        // texts. The order is clock, time, number, run mark, kind; the description takes what
        // remains.
        const int widths[] = {H, metrics.horizontalAdvance("XXX:XXX"),
                              metrics.horizontalAdvance("XXXX"), metrics.horizontalAdvance("XX"),
                              H};
        QList<QRect> result;
        int left = 0;
        for (int w : widths) {
            result << QRect(left, 0, w, H);
            // The extra pixel is the gap. With a height of 24 the first cell covers x = 0 to 23
            // and the second starts at 25.
            left += w + 1;
        }
        result << QRect(left, 0, width - left, H);
        return result;
    }

    QImage expected(const Row &row, int width) const
    {
        const QList<QRect> cell = cells(width);
        const TImageList &icons = row.grey ? FForm->imEventIconsD : FForm->imEventIconsE;
        QImage image(width, height(), QImage::Format_ARGB32_Premultiplied);
        // Fills the gaps between the cells too, so they show the row's background.
        image.fill(row.background);
        QPainter painter(&image);
        painter.setFont(FList->font());
        painter.setPen(row.textColor);
        // Centres a 16-pixel icon: in a cell 24 pixels wide and high it starts 4 pixels from the
        // left and the top. There is no clipping, so in a cell narrower than 16 pixels the icon
        // extends past its edges.
        const auto icon = [&](const QRect &rect, int index) {
            painter.drawPixmap(rect.left() + (rect.width() - 16) / 2,
                               rect.top() + (rect.height() - 16) / 2, icons.Image(index));
        };
        // Text is cut off at the edge of its cell. The save and restore pair removes the clip
        // again; otherwise the next text or icon would be limited to this cell.
        const auto text = [&](const QRect &rect, const QString &value, int align) {
            painter.save();
            painter.setClipRect(rect);
            painter.drawText(rect, align | Qt::AlignVCenter | Qt::TextSingleLine, value);
            painter.restore();
        };
        icon(cell[0], 0);
        text(cell[1], row.time, Qt::AlignHCenter);
        text(cell[2], row.number, Qt::AlignHCenter);
        // All marks go to the same spot, so a later one is painted over an earlier one and their
        // order affects the picture.
        for (int mark : row.marks)
            icon(cell[3], mark);
        if (row.kind >= 0)
            icon(cell[4], row.kind);
        text(cell[5], row.description, Qt::AlignLeft);
        return image;
    }

private:
    TMainEventsForm *FForm;
    QListWidget *FList;
};

// The names are the test's own and only select which add operation rows() calls; their values are
// not compared with EventType.
enum Kind
{
    Media,
    Volume,
    Stop,
    Close,
    Shutdown,
    Wave,
    Synth
};

} // namespace

// Lets QTest columns carry the enum. The macro specialises a Qt template, so it has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class TestEventListDraw : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EventsWindowFixture> f;

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every data row, not just every test, so each row
    // starts with a new fixture and no events from the row before.
    void init() { f = std::make_unique<EventsWindowFixture>(); }
    void cleanup() { f.reset(); }

    void minimizeName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("width"); // in characters
        QTest::addColumn<QString>("shown");
        const QString path = QStringLiteral("/home/u/Music/rain.mp3");
        // The path has 22 characters, so it fits exactly. One less drops "home" and gives
        // "/.../u/Music/rain.mp3" with 21.
        QTest::newRow("fits") << path << 22 << path;
        QTest::newRow("first folder") << path << 21 << "/.../u/Music/rain.mp3";
        QTest::newRow("second folder") << path << 19 << "/.../Music/rain.mp3";
        // Dropping "Music" as well is the next step after the 19 characters of the row before,
        // which jumps straight to 13.
        QTest::newRow("all folders") << path << 18 << "/.../rain.mp3";
        // At 12 the leading slash goes too, as "/.../rain.mp3" would need 13. At 11 even
        // ".../rain.mp3" is too wide and only the name remains.
        QTest::newRow("the root") << path << 12 << ".../rain.mp3";
        QTest::newRow("bare name") << path << 11 << "rain.mp3";
        // The name itself is the lower limit: its 8 characters are returned although only 3 fit.
        QTest::newRow("never shorter than the name") << path << 3 << "rain.mp3";
        // A relative path never gains a leading slash: ".../Rain/rain.mp3" is exactly 17
        // characters.
        QTest::newRow("relative") << "Music/Rain/rain.mp3" << 17 << ".../Rain/rain.mp3";
        QTest::newRow("relative, bare") << "Music/Rain/rain.mp3" << 11 << "rain.mp3";
        // The dot of ".music" must not be taken for the "..." that replaces dropped folders. The
        // result has exactly 20 characters, so at 19 this folder has to go as well.
        QTest::newRow("hidden folder") << "/home/.music/rain.mp3" << 20 << "/.../.music/rain.mp3";
        QTest::newRow("hidden folder gone") << "/home/.music/rain.mp3" << 19 << "/.../rain.mp3";
        QTest::newRow("in the root") << "/rain.mp3" << 5 << "rain.mp3";
        QTest::newRow("no folder") << "rain.mp3" << 2 << "rain.mp3";
        QTest::newRow("empty") << "" << 0 << "";
    }
    void minimizeName()
    {
        QFETCH(QString, path);
        QFETCH(int, width);
        QFETCH(QString, shown);
        // Counting characters instead of pixels makes the widths exact and independent of any
        // font.
        const auto characters = [](const QString &text) { return int(text.size()); };
        QCOMPARE(MinimizeName(path, characters, width), shown);
    }

    void rowHeightFollowsTheListFont()
    {
        TMainEventsForm *form = f->open();
        f->events().AddClose(7, 0, -1, true, false);
        // The event was added after the window was opened, so the list needs a refresh before row
        // 0 exists.
        form->RefreshEventList();
        QCOMPARE(form->lstEventList->sizeHintForRow(0), 24);
        QFont big = form->lstEventList->font();
        big.setPixelSize(40);
        form->lstEventList->setFont(big);
        const int text = QFontMetrics(big).height();
        // Makes sure the large font really exceeds the ordinary height of 24; otherwise the next
        // check couldn't tell the two rules apart.
        QVERIFY(text + 4 > 24);
        QCOMPARE(form->lstEventList->sizeHintForRow(0), text + 4);
        // The size hint changes at once, but the list may lay out its items only when events are
        // processed, so this check is repeated until it holds or times out.
        QTRY_COMPARE(form->lstEventList->visualItemRect(form->lstEventList->item(0)).height(),
                     text + 4);
    }

    // Icon numbers depend on kind and channel. Media on channels 1, 3 and 5 use 6, 8 and 10, that
    // is 5 plus the channel; channel 0 has icon 1 and reads "all channels".
    void rows_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("marks"); // D done, S skipped
        QTest::addColumn<int>("kindIcon");
        QTest::addColumn<QString>("description");
        QTest::newRow("media ch3 done")
            << Media << 3 << true << false << "D" << 8 << "/m/rain.mp3 (80%, Ch 3)";
        QTest::newRow("media ch3 done, disabled")
            << Media << 3 << false << false << "D" << 8 << "/m/rain.mp3 (80%, Ch 3)";
        QTest::newRow("media ch3, disabled, selected")
            << Media << 3 << false << true << "" << 8 << "/m/rain.mp3 (80%, Ch 3)";
        QTest::newRow("media ch1, selected")
            << Media << 1 << true << true << "" << 6 << "/m/rain.mp3 (80%, Ch 1)";
        QTest::newRow("media ch5")
            << Media << 5 << true << false << "" << 10 << "/m/rain.mp3 (80%, Ch 5)";
        QTest::newRow("media ch0 from a file")
            << Media << 0 << true << false << "" << 1 << "/m/rain.mp3 (80%, all channels)";
        QTest::newRow("master volume")
            << Volume << 0 << true << false << "" << 2 << "Master Volume: 80%";
        QTest::newRow("wave volume")
            << Wave << 0 << true << false << "S" << 16 << "Wave Volume: 80%";
        QTest::newRow("synth volume")
            << Synth << 0 << true << false << "" << 19 << "Synth Volume: 80%";
        QTest::newRow("stop all") << Stop << 0 << true << false << "" << 3
                                  << "Stop playing (all channels)";
        QTest::newRow("stop ch2") << Stop << 2 << true << false << "" << 12
                                  << "Stop playing (Ch 2)";
        // A channel without a stop icon of its own falls back to the general icon 3, while the
        // text still names the channel.
        QTest::newRow("stop ch9 from a file")
            << Stop << 9 << true << false << "" << 3 << "Stop playing (Ch 9)";
        QTest::newRow("close, done and skipped")
            << Close << 0 << true << false << "DS" << 4 << "Close this application";
        QTest::newRow("shutdown, skipped")
            << Shutdown << 0 << false << false << "S" << 5 << "Shutdown computer";
    }
    void rows()
    {
        QFETCH(Kind, kind);
        QFETCH(int, channel);
        QFETCH(bool, enabled);
        QFETCH(bool, selected);
        QFETCH(QString, marks);
        QFETCH(int, kindIcon);
        QFETCH(QString, description);
        TEventList &events = f->events();
        const QString file = QStringLiteral("/m/rain.mp3");
        switch (kind) {
        case Media:
            events.AddMedia(7, 5, -1, enabled, false, channel, file, 80);
            break;
        case Volume:
            events.AddVolume(7, 5, -1, enabled, false, 80);
            break;
        case Stop:
            events.AddStop(7, 5, -1, enabled, false, channel);
            break;
        case Close:
            events.AddClose(7, 5, -1, enabled, false);
            break;
        case Shutdown:
            events.AddShutdown(7, 5, -1, enabled, false);
            break;
        case Wave:
            events.AddVolumeWave(7, 5, -1, enabled, false, 80);
            break;
        case Synth:
            events.AddVolumeSynth(7, 5, -1, enabled, false, 80);
            break;
        }
        // Done and Skipped aren't arguments of the add operations, so they are set on the event
        // directly, before the window opens.
        events.Items(0)->Done = marks.contains('D');
        events.Items(0)->Skipped = marks.contains('S');
        RowPainter painter(f->open());

        Row row;
        row.time = QStringLiteral("07:05");
        // Done comes before skipped: with both set, icon 18 is painted over icon 17.
        if (marks.contains('D'))
            row.marks << 17;
        if (marks.contains('S'))
            row.marks << 18;
        row.kind = kindIcon;
        row.description = description;
        row.grey = !enabled;
        row.background = selected ? kHighlight : kBase;
        // Being disabled outranks being selected: such a row has grey text on the highlight
        // colour.
        row.textColor = !enabled ? kGrey : selected ? kHighlightText : kText;
        QCOMPARE(painter.render(0, 500, selected), painter.expected(row, 500));
    }

    void sameTimeNumbers()
    {
        // The sequence of -1 gives the three events rising numbers, so they keep the order in
        // which they were added and row i shows "(i+1)".
        for (int i = 0; i < 3; ++i)
            f->events().AddClose(6, 30, -1, true, false);
        f->events().AddClose(9, 0, -1, true, false);
        RowPainter painter(f->open());
        Row row;
        row.time = QStringLiteral("06:30");
        row.kind = 4;
        row.description = QStringLiteral("Close this application");
        row.textColor = kText;
        row.background = kBase;
        for (int i = 0; i < 3; ++i) {
            row.number = QStringLiteral("(%1)").arg(i + 1);
            QCOMPARE(painter.render(i, 400, false), painter.expected(row, 400));
        }
        row.time = QStringLiteral("09:00");
        // An event alone at its time shows no number at all, not "(0)".
        row.number.clear();
        QCOMPARE(painter.render(3, 400, false), painter.expected(row, 400));
    }

    // Each row names the text that should remain, and the test derives the row width from it. The
    // four texts run from the whole path, through one with "home", "user" and "Music" dropped, to
    // the bare name.
    void aLongPathGivesWayToTheCellFromTheLeft_data()
    {
        QTest::addColumn<QString>("shown");
        const QString path = QStringLiteral("/home/user/Music/Bells/School/ring.mp3");
        QTest::newRow("wide window") << path;
        QTest::newRow("three folders go") << "/.../Bells/School/ring.mp3";
        QTest::newRow("all folders go") << "/.../ring.mp3";
        QTest::newRow("only the name") << "ring.mp3";
    }
    void aLongPathGivesWayToTheCellFromTheLeft()
    {
        QFETCH(QString, shown);
        f->events().AddMedia(7, 5, -1, true, false, 1,
                             QStringLiteral("/home/user/Music/Bells/School/ring.mp3"), 80);
        TMainEventsForm *form = f->open();
        RowPainter painter(form);
        // A row just wide enough for the expected text beside the volume and channel
        // (or the 40-pixel margin, where that is wider).
        const QString suffix = QStringLiteral(" (80%, Ch 1)");
        const QFontMetrics metrics(form->lstEventList->font());
        // The left edge of the last cell depends only on the cells before it, so any width would
        // do here.
        const int left = painter.cells(1000)[5].left();
        // Leaves exactly the width of the expected text for the path. If the cell starts at 180
        // and text and suffix measure 200 and 70 pixels, the row is 180 + 200 + 70 = 450 wide. A
        // longer form of the path can't fit, so the delegate has to choose this one.
        const int width =
            left + metrics.horizontalAdvance(shown) + qMax(40, metrics.horizontalAdvance(suffix));
        Row row;
        row.time = QStringLiteral("07:05");
        row.kind = 6;
        row.description = shown + suffix;
        row.textColor = kText;
        row.background = kBase;
        QCOMPARE(painter.render(0, width, false), painter.expected(row, width));
    }

    // A name too long on its own is cut in its middle: its start, its end and
    // the volume stay in sight.
    void aLongNameIsCutInItsMiddleKeepingTheVolume()
    {
        const QString name =
            QStringLiteral("the-very-long-name-of-the-morning-bell-recording-of-2024.mp3");
        // The folder has to disappear as well: if the name alone is too wide, no form with a
        // folder can fit.
        f->events().AddMedia(7, 5, -1, true, false, 1, QStringLiteral("/bells/") + name, 100);
        TMainEventsForm *form = f->open();
        RowPainter painter(form);
        const QFontMetrics metrics(form->lstEventList->font());
        const int width = 360;
        // Beside the volume, or the usual 40-pixel margin where that is wider.
        const int room = painter.cells(width)[5].width() -
                         qMax(40, metrics.horizontalAdvance(QStringLiteral(" (100%, Ch 1)")));
        QVERIFY(metrics.horizontalAdvance(name) > room); // the case this is about
        // Elided with the list's own font metrics, so the expected cut moves along with the font.
        const QString shown = metrics.elidedText(name, Qt::ElideMiddle, room);
        // These three checks concern the expected text itself. They make sure the room leaves a
        // recognisable start, end and ellipsis (U+2026) to compare with, whatever the font.
        QVERIFY(shown.startsWith(QStringLiteral("the-")));
        QVERIFY(shown.endsWith(QStringLiteral("2024.mp3")));
        QVERIFY(shown.contains(QChar(0x2026)));
        Row row;
        row.time = QStringLiteral("07:05");
        row.kind = 6;
        row.description = shown + QStringLiteral(" (100%, Ch 1)");
        row.textColor = kText;
        row.background = kBase;
        QCOMPARE(painter.render(0, width, false), painter.expected(row, width));
        // Its text ends inside the row: the volume is whole.
        QVERIFY(painter.cells(width)[5].left() + metrics.horizontalAdvance(row.description) <
                width);
    }

    // While an application-modal dialog is open, text turns grey except in a selected row whose
    // event is enabled. That one keeps the highlighted text colour.
    void rowsTurnGreyWhileADialogIsOpen_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("color");
        QTest::newRow("other row") << false << true << kGrey;
        QTest::newRow("selected row") << true << true << kHighlightText;
        QTest::newRow("selected, event disabled") << true << false << kGrey;
    }
    void rowsTurnGreyWhileADialogIsOpen()
    {
        QFETCH(bool, selected);
        QFETCH(bool, enabled);
        QFETCH(QColor, color);
        f->events().AddStop(7, 5, -1, enabled, false, 0);
        TMainEventsForm *form = f->open();
        RowPainter painter(form);
        QDialog dialog(form);
        // Has to be set before show(), since Qt doesn't apply a change of modality to a window
        // that is already visible. Using show() instead of exec() returns at once, so the row can
        // be drawn while the dialog is open.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        Row row;
        row.time = QStringLiteral("07:05");
        row.kind = 3;
        row.description = QStringLiteral("Stop playing (all channels)");
        row.grey = !enabled; // icons follow the event only
        row.textColor = color;
        row.background = selected ? kHighlight : kBase;
        QCOMPARE(painter.render(0, 400, selected), painter.expected(row, 400));
        // Once the dialog is hidden the normal colours must return. Only the text colour is set
        // again, because icons and background are the same in both states.
        dialog.hide();
        row.textColor = !enabled ? kGrey : selected ? kHighlightText : kText;
        QCOMPARE(painter.render(0, 400, selected), painter.expected(row, 400));
    }

    void aRowWhoseEventIsGoneDrawsOnlyItsBackground()
    {
        f->events().AddClose(7, 5, -1, true, false);
        TMainEventsForm *form = f->open();
        RowPainter painter(form);
        // The list widget still has its row, but the event behind it no longer exists. Painting
        // must notice this instead of asking for item 0, which raises an error in an empty
        // TEventList.
        f->events().Delete(0); // not yet followed by RefreshEventList
        QImage blank(300, painter.height(), QImage::Format_ARGB32_Premultiplied);
        // The delegate still has to paint the background: if it returned without drawing, render()
        // would leave the row magenta.
        blank.fill(kBase);
        QCOMPARE(painter.render(0, 300, false), blank);
    }
};

// As the Q_OBJECT class lives in this .cpp, the moc output included below must follow its
// definition.
SORV_TEST_MAIN(TestEventListDraw)
#include "tst_eventlistdraw.moc"
