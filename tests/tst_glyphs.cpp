/*
 * Checks the glyph pictures linked into the program and the functions that load, split and mask
 * them. A stored picture is 32 by 16 pixels with the coloured form on the left, the grey form on
 * the right and fuchsia as background. One test reads the stored images directly; the others go
 * through the helpers and compare buttons, labels and image lists with the halves that
 * SplitResBitmap returns. Pixmaps pass through argb first, so that verifyMasked compares pixels of
 * the same format.
 */
#include "support/TestMain.h"
#include "ui/RCUtil.h"

#include <QImage>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

namespace {

// The pictures of the events window's image lists, in the order it adds them
// (so that their indices are the icon numbers of the list rows).
const QStringList kIconNames = {
    "BTN_ICN_CLOCK",      "BTN_ICN_MEDIA",    "BTN_ICN_VOLUME", "BTN_ICN_STOP",
    "BTN_ICN_CLOSE",      "BTN_ICN_SHUTDOWN", "BTN_ICN_MEDIA1", "BTN_ICN_MEDIA2",
    "BTN_ICN_MEDIA3",     "BTN_ICN_MEDIA4",   "BTN_ICN_MEDIA5", "BTN_ICN_STOP1",
    "BTN_ICN_STOP2",      "BTN_ICN_STOP3",    "BTN_ICN_STOP4",  "BTN_ICN_STOP5",
    "BTN_ICN_VOLUMEWAVE", "BTN_ICN_DONE",     "BTN_ICN_SKIP",   "BTN_ICN_VOLUMESYNTH",
    "BTN_ICN_MISSED",     "BTN_ICN_FAILED"};

// Used only to check how these pictures are stored, so unlike above the order has no meaning.
const QStringList kButtonNames = {
    "BTN_LIST_NEW",    "BTN_LIST_EDIT",  "BTN_LIST_DEL",   "BTN_MOVE_UP", "BTN_MOVE_DOWN",
    "BTN_EVENT_START", "BTN_EVENT_STOP", "BTN_HELP",       "BTN_DLG_OK",  "BTN_DLG_CANCEL",
    "BTN_PLAY",        "BTN_PLAY_STOP",  "BTN_VOLUME_TEST"};

// qRgb sets the alpha to 255. A pixel compared with this must have its alpha filled in or masked
// off on both sides.
const QRgb kFuchsia = qRgb(255, 0, 255);

// A pixmap's own image format depends on the platform. ARGB32 keeps colour and alpha separate, so
// colours can be compared exactly.
QImage argb(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Exact equality without tolerance; black and white count as grey too.
bool isGrey(QRgb c)
{
    return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
}

// Adds the comparison's 0 or 1 for each pixel, so partly transparent pixels are not counted.
int countOpaque(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) == 255;
    return n;
}

// Masked glyph: every opaque pixel is the bitmap's, and only its fuchsia is gone.
void verifyMasked(const QImage &masked, const QImage &raw)
{
    // Must come first: the loops run over raw's size and would otherwise read outside a smaller
    // masked image. A failure returns only from this helper, not from the test that called it.
    QCOMPARE(masked.size(), raw.size());
    for (int y = 0; y < raw.height(); ++y) {
        for (int x = 0; x < raw.width(); ++x) {
            const QRgb want = raw.pixel(x, y);
            const QRgb got = masked.pixel(x, y);
            // The alpha is left out here and filled in below, so the colour alone decides whether
            // a pixel is background.
            if ((want & 0xFFFFFF) == (kFuchsia & 0xFFFFFF))
                QVERIFY2(qAlpha(got) == 0, qPrintable(QString("fuchsia at %1,%2").arg(x).arg(y)));
            else
                QCOMPARE(got | 0xFF000000, want | 0xFF000000);
        }
    }
}

} // namespace

// The tests share only the constants and helpers above; each loads its own pictures, so their
// order does not matter.
class TestGlyphs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyGlyphIsStoredInItsFormat_data();
    void everyGlyphIsStoredInItsFormat();
    void loadResBitmapLeavesTargetOnFailure_data();
    void loadResBitmapLeavesTargetOnFailure();
    void splitGivesColouredLeftAndGreyRight();
    void buttonShowsColourEnabledAndGreyDisabled();
    void buttonWithoutGlyphStaysWithout();
    void imageShowsLeftHalfWithoutBackground();
    void imagePairsOfTheEventsWindowGetIndicesInOrder();
    void missingPairAddsNothing();
    void onlyDisabledListGetsItsIndex();
};

void TestGlyphs::everyGlyphIsStoredInItsFormat_data()
{
    QTest::addColumn<QString>("name");
    // The glyph's name is also the row's name, so a failure tells which picture is wrong.
    for (const QString &name : kIconNames + kButtonNames)
        QTest::newRow(qPrintable(name)) << name;
}

void TestGlyphs::everyGlyphIsStoredInItsFormat()
{
    QFETCH(QString, name);
    // Read the file itself: the resources must be linked into this test without
    // any explicit initialisation.
    const QImage image(GlyphResourcePath(name));
    QVERIFY2(!image.isNull(), qPrintable(GlyphResourcePath(name)));
    QCOMPARE(image.size(), QSize(32, 16));
    // The one picture stored without a palette; Qt loads its 24-bit pixels as 32-bit ones.
    if (name == "BTN_DLG_OK") {
        QCOMPARE(image.depth(), 32); // a 24-bit file has no colour table
        QVERIFY(image.colorTable().isEmpty());
    } else {
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QVERIFY(image.colorTable().contains(kFuchsia));
    }
    // The bottom left pixel of each half, at x = 0 and x = 16, has to be background.
    QCOMPARE(image.pixel(0, 15) & 0xFFFFFF, kFuchsia & 0xFFFFFF);
    QCOMPARE(image.pixel(16, 15) & 0xFFFFFF, kFuchsia & 0xFFFFFF);

    int colouredLeft = 0, drawnLeft = 0, drawnRight = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb left = image.pixel(x, y) | 0xFF000000;
            const QRgb right = image.pixel(x + 16, y) | 0xFF000000;
            const bool leftDrawn = left != kFuchsia;
            // Compares x with x + 16, so a button keeps its shape when it changes between enabled
            // and disabled.
            QCOMPARE(right != kFuchsia, leftDrawn); // the grey form has the same outline
            drawnLeft += leftDrawn;
            drawnRight += right != kFuchsia;
            colouredLeft += leftDrawn && !isGrey(left);
            if (right != kFuchsia)
                QVERIFY2(isGrey(right), qPrintable(QString("x %1 y %2").arg(x + 16).arg(y)));
        }
    }
    // More than 20 of the 256 pixels must be drawn, or an empty picture would pass the comparisons
    // above.
    QVERIFY(drawnLeft > 20);
    QCOMPARE(drawnRight, drawnLeft);
    // The right half was found to be all grey, so one coloured pixel on the left is enough to
    // prove that the halves are not swapped.
    QVERIFY(colouredLeft > 0);
}

void TestGlyphs::loadResBitmapLeavesTargetOnFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "BTN_NOT_THERE";
    QTest::newRow("empty") << "";
    // This row and the next end in a glyph that exists: a name with a folder in it must still be
    // refused.
    QTest::newRow("path") << "../glyphs/BTN_HELP";
    QTest::newRow("folder") << "glyphs/BTN_HELP";
    QTest::newRow("too long") << QString(300, QLatin1Char('B'));
}

void TestGlyphs::loadResBitmapLeavesTargetOnFailure()
{
    QFETCH(QString, name);
    // Three by five green pixels match no stored picture in size, so a target that was written to
    // is easy to tell.
    QPixmap bitmap(3, 5);
    bitmap.fill(Qt::green);
    const QImage before = bitmap.toImage();
    QVERIFY(!LoadResBitmap(name, bitmap));
    QCOMPARE(bitmap.toImage(), before);

    QPixmap left = bitmap, right = bitmap;
    QVERIFY(!SplitResBitmap(name, left, right));
    QCOMPARE(left.toImage(), before);
    QCOMPARE(right.toImage(), before);
    // The check before showed that left is unchanged, so it can serve as the target again.
    QVERIFY(!LoadResGlyph(name, left));
    QCOMPARE(left.toImage(), before);
}

void TestGlyphs::splitGivesColouredLeftAndGreyRight()
{
    QPixmap whole, left, right;
    QVERIFY(LoadResBitmap("BTN_HELP", whole));
    QCOMPARE(whole.size(), QSize(32, 16));
    QVERIFY(SplitResBitmap("BTN_HELP", left, right));
    QCOMPARE(left.size(), QSize(16, 16));
    QCOMPARE(right.size(), QSize(16, 16));
    const QImage all = whole.toImage();
    // The halves may have another pixel format than the whole, so the copied part is converted
    // before the comparison.
    QCOMPARE(left.toImage(), all.copy(0, 0, 16, 16).convertToFormat(left.toImage().format()));
    QCOMPARE(right.toImage(), all.copy(16, 0, 16, 16).convertToFormat(right.toImage().format()));

    QPixmap glyph;
    QVERIFY(LoadResGlyph("BTN_HELP", glyph));
    // LoadResGlyph gives the left half as stored, with its fuchsia still in place; masking happens
    // only in the functions for buttons, labels and lists.
    QCOMPARE(glyph.toImage(), left.toImage());
}

void TestGlyphs::buttonShowsColourEnabledAndGreyDisabled()
{
    QPixmap left, right;
    QVERIFY(SplitResBitmap("BTN_HELP", left, right));

    QToolButton button;
    SetButtonGlyph("BTN_HELP", &button);
    QVERIFY(!button.icon().isNull());
    QCOMPARE(button.iconSize(), QSize(16, 16));
    const QImage normal = argb(button.icon().pixmap(QSize(16, 16), QIcon::Normal));
    // Without a picture of its own for this mode, QIcon would make one from the normal picture;
    // the comparison below shows that the stored grey half is used.
    const QImage disabled = argb(button.icon().pixmap(QSize(16, 16), QIcon::Disabled));
    verifyMasked(normal, argb(left));
    verifyMasked(disabled, argb(right));
    // The sign in the middle is blue while enabled, grey while disabled.
    const QRgb middleOn = normal.pixel(3, 8);
    QVERIFY2(qBlue(middleOn) > qRed(middleOn) + 40, qPrintable(QString::number(middleOn, 16)));
    QVERIFY(isGrey(disabled.pixel(3, 8)));

    // And so it is drawn: no fuchsia on the disabled button's face.
    button.setAutoRaise(true);
    button.setEnabled(false);
    button.resize(24, 24);
    // RGB32 pixels read back with full alpha, so they can be compared with kFuchsia directly.
    const QImage face = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            QVERIFY(face.pixel(x, y) != kFuchsia);
}

void TestGlyphs::buttonWithoutGlyphStaysWithout()
{
    QToolButton button;
    SetButtonGlyph("BTN_NOT_THERE", &button);
    QVERIFY(button.icon().isNull());
    SetButtonGlyph("BTN_HELP", nullptr); // no button: nothing happens
}

void TestGlyphs::imageShowsLeftHalfWithoutBackground()
{
    QPixmap left, right;
    QVERIFY(SplitResBitmap("BTN_ICN_CLOCK", left, right));
    QLabel image;
    SetImageGlyph("BTN_ICN_CLOCK", &image);
    const QImage shown = argb(image.pixmap());
    verifyMasked(shown, argb(left));
    // The corner that is fuchsia in the stored picture must be transparent on the label.
    QCOMPARE(qAlpha(shown.pixel(0, 15)), 0);

    QLabel missing;
    SetImageGlyph("BTN_NOT_THERE", &missing);
    QVERIFY(missing.pixmap().isNull());
}

void TestGlyphs::imagePairsOfTheEventsWindowGetIndicesInOrder()
{
    TImageList enabled, disabled;
    // The index returned must count up from 0 and hold for both lists, so that one number finds
    // the enabled and the disabled form of a picture.
    for (int i = 0; i < kIconNames.size(); ++i)
        QCOMPARE(AddResImagePair(kIconNames.at(i), &enabled, &disabled), i);
    QCOMPARE(enabled.Count(), kIconNames.size());
    QCOMPARE(disabled.Count(), kIconNames.size());
    // A second pass after the lists are full also shows that later additions left the earlier
    // pictures alone.
    for (int i = 0; i < kIconNames.size(); ++i) {
        QPixmap left, right;
        QVERIFY(SplitResBitmap(kIconNames.at(i), left, right));
        const QImage on = argb(enabled.Image(i));
        const QImage off = argb(disabled.Image(i));
        verifyMasked(on, argb(left));
        verifyMasked(off, argb(right));
        // The same picture: the same pixels drawn, coloured on, grey off.
        QCOMPARE(countOpaque(on), countOpaque(off));
        // Equal counts could still hide a shifted outline, so the alpha is compared at each
        // position too.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                QCOMPARE(qAlpha(on.pixel(x, y)), qAlpha(off.pixel(x, y)));
    }
}

void TestGlyphs::missingPairAddsNothing()
{
    TImageList enabled, disabled;
    QCOMPARE(AddResImagePair("BTN_ICN_CLOCK", &enabled, &disabled), 0);
    // A failed call returns -1 and leaves both lists at one picture; adding to just one would put
    // their indices out of step.
    QCOMPARE(AddResImagePair("BTN_NOT_THERE", &enabled, &disabled), -1);
    QCOMPARE(enabled.Count(), 1);
    QCOMPARE(disabled.Count(), 1);
    QCOMPARE(AddResImagePair("BTN_NOT_THERE", nullptr, nullptr), -1);
    // Even a known picture gives -1 when there is no list to add it to.
    QCOMPARE(AddResImagePair("BTN_ICN_CLOCK", nullptr, nullptr), -1);
}

void TestGlyphs::onlyDisabledListGetsItsIndex()
{
    TImageList disabled;
    // With no enabled list the index comes from the disabled one. Adding the same picture three
    // times gives 0, 1 and 2: equal pictures are not merged.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(AddResImagePair("BTN_ICN_DONE", nullptr, &disabled), i);
    QCOMPARE(disabled.Count(), 3);
    QPixmap left, right;
    QVERIFY(SplitResBitmap("BTN_ICN_DONE", left, right));
    verifyMasked(argb(disabled.Image(2)), argb(right));
}

SORV_TEST_MAIN(TestGlyphs)
#include "tst_glyphs.moc"
