// The information and options pages of the events window: their controls, the
// version and texts they show, the addresses their links and buttons open, and
// the two options with the start-at-log-on entry.
#include "EventsWindowFixture.h"

#include "app/MainTray.h"
#include "engine/Scheduler.h"
#include "platform/Autostart.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QUrlQuery>

#include <tuple>

namespace {

// Takes the same name and flag as the AddAutoRun and IsAutoRun calls in the tests below, so the
// file looked at is the one those calls work on.
QString entryPath()
{
    return AutoRunFilePath(QStringLiteral("Sorv"), false);
}

// The Exec= line of the start-at-log-on entry, or empty when there is none.
QByteArray entryExec()
{
    // The first line that starts with "Exec=" wins, and mid(5) drops just those five characters.
    // Any quotes stay: Exec="/opt/elsewhere/sorv" gives the path with its quotes, which is what
    // existingEntryIsLeftAlone compares.
    for (const QByteArray &line : readFile(entryPath()).split('\n'))
        if (line.startsWith("Exec="))
            return line.mid(5);
    // An entry with no Exec= line or with an empty one gives the same result, so tests that must
    // know whether the file is there ask QFile::exists(entryPath()) instead.
    return QByteArray();
}

// The expected value is built from the running executable's own path, so the comparison holds
// wherever the test is built. It goes through the program's quoting function; the literal in
// existingEntryIsLeftAlone checks the quoting on its own.
QByteArray execOfThisProgram()
{
    return DesktopExecValue(QCoreApplication::applicationFilePath()).toUtf8();
}

// The options as the settings file holds them now.
QPair<bool, bool> storedOptions(const QString &iniPath)
{
    // A second configuration object reads the file afresh, so the result shows what was really
    // saved and not what the global AppConfig holds in memory. The pair is StartWin first,
    // StartMin second.
    TAppConfig stored(iniPath);
    stored.Load();
    return {stored.StartWin, stored.StartMin};
}

// The percent escapes share the string with the %1 marker. QString::arg() replaces the
// lowest-numbered marker, here %1, so "EUR" gives currency_code=EUR and the escapes stay whole. A
// second arg() would take the %2 of "%2e" and "%2d" for its marker and spoil the address.
QString donationAddress(const char *currency)
{
    return QStringLiteral("https://www.paypal.com/cgi-bin/webscr?cmd=_xclick"
                          "&business=donations%40sorv%2eexample&item_name=Sorv&item_number=Sorv"
                          "&no_shipping=1&cn=Comments&tax=0&currency_code=%1"
                          "&bn=PP%2dDonationsBF&charset=UTF%2d8")
        .arg(QLatin1String(currency));
}

} // namespace

// Each private slot is a test of its own, and one with a _data partner runs once per row. The
// tests build their own fixture or environment, so they do not lean on one another. Two orders
// matter inside them: settings go into AppConfig before open(), which loads them into the
// controls, and a recorder is set up before the action it watches.
class TstInfoPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the names are in place before any window is
    // built.
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Sorv"));
        QApplication::setApplicationDisplayName(QStringLiteral("Sorv"));
    }

    void pagesHoldTheirControlsInPlace_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("place"); // width or height 0: not fixed
        // A row with no fixed size still has a position: QRect(56, 9, 0, 0) is a null rectangle,
        // but its topLeft() is (56, 9).
        QTest::newRow("icon") << "tsAbout"
                              << "ImgAppIcon" << QRect(12, 10, 32, 32);
        QTest::newRow("name") << "tsAbout"
                              << "lblAppName_NT" << QRect(56, 9, 0, 0);
        QTest::newRow("version") << "tsAbout"
                                 << "lblVersion_NT" << QRect(56, 28, 0, 0);
        QTest::newRow("badge") << "tsDonate"
                               << "imPayPal" << QRect(2, 2, 80, 48);
        // The two buttons together span the badge above them: 2 + 39 ends at 41, a gap of 2
        // follows, and 43 + 39 ends at 82, the same as 2 + 80 for the badge.
        QTest::newRow("EUR") << "tsDonate"
                             << "sbPayPalEUR" << QRect(2, 53, 39, 22);
        QTest::newRow("USD") << "tsDonate"
                             << "sbPayPalUSD" << QRect(43, 53, 39, 22);
        // The two boxes overlap by one pixel row: this one covers y 3 to 19, and the next starts
        // at 19. A change to the height or to either top shows up here.
        QTest::newRow("StartWin") << "tsConfig"
                                  << "cbStartWin" << QRect(5, 3, 0, 17);
        QTest::newRow("StartMin") << "tsConfig"
                                  << "cbStartMin" << QRect(5, 19, 0, 17);
    }

    void pagesHoldTheirControlsInPlace()
    {
        QFETCH(QString, page);
        QFETCH(QString, control);
        QFETCH(QRect, place);
        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        form->show();
        // The page and the control are found by object name, so renaming either one breaks its
        // row. findChild() gives null when nothing matches, and the check after it ends the test
        // before the pointer is used.
        auto *pageWidget = form->pcBottom->findChild<QWidget *>(page);
        QVERIFY(pageWidget);
        // The window is shown and the page brought to the front before positions are read, so that
        // they are those of a visible page.
        form->pcBottom->setCurrentWidget(pageWidget);
        auto *widget = pageWidget->findChild<QWidget *>(control);
        QVERIFY2(widget, qPrintable(control));
        QCOMPARE(widget->pos(), place.topLeft());
        // A zero in the row skips the check, for sizes that the table leaves open.
        if (place.width())
            QCOMPARE(widget->width(), place.width());
        if (place.height())
            QCOMPARE(widget->height(), place.height());
    }

    // The captions end 6 pixels before their addresses, at x 62 or further right
    // when the font needs it, and are never cut off at the page's left edge.
    void linkRowsKeepTheirCaptionsWhole()
    {
        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        QCOMPARE(form->lblSupport->text(), QString("Support :"));
        QCOMPARE(form->lblHomepage->text(), QString("Homepage :"));
        // Both rows go through the same checks. The tuples must have identical types for the
        // braced list to compile, so the two captions share one class and so do the two links.
        for (const auto &[caption, link, top] :
             {std::tuple{form->lblSupport, form->lbEmailSupport, 48},
              std::tuple{form->lblHomepage, form->lblUrlHomepage, 64}}) {
            QCOMPARE(caption->y(), top);
            QCOMPARE(link->y(), top);
            QVERIFY(caption->x() >= 0);
            // The caption has exactly the width its text asks for, so it is neither clipped nor
            // padded. Padding would make the gap to the address look wider than 6 pixels.
            QCOMPARE(caption->width(), caption->sizeHint().width());
            // QRect::right() is x + width - 1, hence the + 1. With the address at 68 the caption
            // ends at 62, so one 50 pixels wide starts at 12. One 70 pixels wide cannot fit there
            // without a negative x, so the address has to move to 76 or beyond.
            QCOMPARE(caption->geometry().right() + 1, link->x() - 6);
            QVERIFY(link->x() >= 68);
        }
        // Both addresses start at the same x, so the wider caption decides the position for both
        // rows.
        QCOMPARE(form->lbEmailSupport->x(), form->lblUrlHomepage->x());
        QCOMPARE(form->lbEmailSupport->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form->lbEmailSupport->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(form->pnPayPal->width(), 89);
    }

    void aboutShowsTitleIconAndVersion()
    {
        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        QCOMPARE(form->windowTitle(), QString("Sorv"));
        QCOMPARE(form->lblAppName_NT->text(), QString("Sorv"));
        // The version the build stores in this very executable.
        QCOMPARE(form->lblVersion_NT->text(), QString("Version 1.03.000"));
        QVERIFY(form->lblAppName_NT->font().bold());
        QCOMPARE(form->lblAppName_NT->font().pixelSize(), 11);
        // This is the family asked for, not the one the system puts in its place, so the check
        // holds on machines without that font. value(0) gives an empty string if no family is set,
        // where an index would be out of range.
        QCOMPARE(form->lblAppName_NT->font().families().value(0), QString("MS Sans Serif"));
        QCOMPARE(form->lblVersion_NT->font().pixelSize(), 11);
        QVERIFY(!form->ImgAppIcon->pixmap().isNull());
        QCOMPARE(form->ImgAppIcon->size(), QSize(32, 32));
    }

    void infoTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("hint");
        // The byte counts include the line ends: 28 lines take 56 of the 1865 bytes. An edit to a
        // text therefore needs its new size and line count here.
        QTest::newRow("donations")
            << "TXT_DONATIONS"
            << "mmDonate_NT" << 1865 << 28 << "Please make a donation. Thank You !";
        QTest::newRow("licence") << "TXT_EULA"
                                 << "mmEULA_NT" << 2067 << 25 << "End User License Agreement";
    }

    void infoTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, memo);
        QFETCH(int, bytes);
        QFETCH(int, lines);
        QFETCH(QString, hint);
        const QByteArray stored = readFile(":/texts/" + name);
        QCOMPARE(stored.size(), bytes);
        // Equal counts of CR LF and of plain LF mean that no line ends with a bare LF.
        QCOMPARE(stored.count("\r\n"), lines);
        QCOMPARE(stored.count('\n'), lines); // every line, the last one too, ends with CR LF
        QVERIFY(stored.endsWith("\r\n"));

        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        auto *text = form->findChild<QPlainTextEdit *>(memo);
        QVERIFY(text);
        // The number of blocks equals the number of lines only if the last line end is left out of
        // the memo. Keeping it would add an empty block, 29 instead of 28.
        QCOMPARE(text->document()->blockCount(), lines);
        // The document joins its blocks with a single LF, so the stored text is brought to that
        // form: the final CR LF is cut off and the others become LF. For the donations text that
        // turns 1865 bytes into 1863 and then, with 27 line ends left, into 1836. chopped()
        // returns a copy, so the stored bytes stay as read.
        QCOMPARE(text->document()->toPlainText().toLatin1(),
                 stored.chopped(2).replace("\r\n", "\n"));
        QVERIFY(text->isReadOnly());
        // Click focus keeps the memo out of the Tab order while a click still lets the user select
        // and copy text.
        QCOMPARE(text->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(text->toolTip(), hint);
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        if (name == "TXT_DONATIONS")
            QCOMPARE(text->document()->firstBlock().text(), QString("DONATIONS"));
    }

    void donationButtonsOpenTheirCurrency_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("address");
        QTest::newRow("EUR") << "sbPayPalEUR"
                             << "Donate Euros" << donationAddress("EUR");
        QTest::newRow("USD") << "sbPayPalUSD"
                             << "Donate US Dollars" << donationAddress("USD");
    }

    void donationButtonsOpenTheirCurrency()
    {
        QFETCH(QString, button);
        QFETCH(QString, hint);
        QFETCH(QString, address);
        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        // Set up before the click, so that it collects the address the button opens.
        ShellOpenRecorder shell;
        auto *clicked = form->findChild<QToolButton *>(button);
        QVERIFY(clicked);
        QCOMPARE(clicked->toolTip(), hint);
        clicked->click();
        // Checked before first() is called, which must not be used on an empty list. It also shows
        // that one click opens one address.
        QCOMPARE(shell.urls().size(), 1);
        const QUrl opened = shell.urls().first();
        QCOMPARE(opened, QUrl(address));
        // The keys in their order, the account decoded as the service reads it.
        const QUrlQuery query(opened);
        QStringList keys;
        for (const auto &item : query.queryItems())
            keys << item.first;
        QCOMPARE(keys, QStringList({"cmd", "business", "item_name", "item_number", "no_shipping",
                                    "cn", "tax", "currency_code", "bn", "charset"}));
        // Full decoding turns %40, %2e and %2d back into "@", "." and "-", so these checks read
        // the values as plain text and do not depend on how the address escapes them.
        QCOMPARE(query.queryItemValue("business", QUrl::FullyDecoded),
                 QString("donations@sorv.example"));
        QCOMPARE(query.queryItemValue("bn", QUrl::FullyDecoded), QString("PP-DonationsBF"));
        QCOMPARE(query.queryItemValue("charset", QUrl::FullyDecoded), QString("UTF-8"));
    }

    void mailLinkOpensNewMail()
    {
        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        ShellOpenRecorder shell;
        QCOMPARE(form->lbEmailSupport->text(), QString("support@sorv.example"));
        QTest::mouseClick(form->lbEmailSupport, Qt::LeftButton);
        // The label holds the bare address, and the click handler puts "mailto:" in front of it.
        QCOMPARE(shell.urls(), QList<QUrl>{QUrl("mailto:support@sorv.example")});

        // Only a click on the address itself opens it, and an empty one opens nothing.
        form->lbEmailClick(form->lblUrlHomepage);
        // Both attempts, the handler called with the other label and the click on the emptied one,
        // are covered by the one count below, which must still be 1 from the first click.
        form->lbEmailSupport->clear();
        QTest::mouseClick(form->lbEmailSupport, Qt::LeftButton);
        QCOMPARE(shell.urls().size(), 1);
    }

    void homepageLinkGetsSchemeWhenMissing_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened");
        QTest::newRow("as shipped") << "https://sorv.example"
                                    << "https://sorv.example";
        QTest::newRow("http") << "http://sorv.example/bells"
                              << "http://sorv.example/bells";
        QTest::newRow("upper case") << "HTTP://SORV.EXAMPLE/"
                                    << "HTTP://SORV.EXAMPLE/";
        QTest::newRow("no scheme") << "www.sorv.example"
                                   << "http://www.sorv.example";
    }

    void homepageLinkGetsSchemeWhenMissing()
    {
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        EventsWindowFixture fixture;
        TMainEventsForm *form = fixture.open();
        ShellOpenRecorder shell;
        // The text is changed after the window is open, so the test also shows that the handler
        // reads the label at the time of the click.
        form->lblUrlHomepage->setText(caption);
        QTest::mouseClick(form->lblUrlHomepage, Qt::LeftButton);
        QCOMPARE(shell.urls(), QList<QUrl>{QUrl(opened)});
        // A right click, or a click from elsewhere, opens nothing.
        QTest::mouseClick(form->lblUrlHomepage, Qt::RightButton);
        form->lblUrlHomepageClick(form->lbEmailSupport);
        // Still the one address from the left click, so neither of the two attempts above added
        // another.
        QCOMPARE(shell.urls().size(), 1);
    }

    void optionsShowTheStoredSettings_data()
    {
        QTest::addColumn<bool>("startWin");
        QTest::addColumn<bool>("startMin");
        QTest::newRow("both off") << false << false;
        QTest::newRow("start at log-on") << true << false;
        QTest::newRow("start minimized") << false << true;
        QTest::newRow("both on") << true << true;
    }

    void optionsShowTheStoredSettings()
    {
        QFETCH(bool, startWin);
        QFETCH(bool, startMin);
        EventsWindowFixture fixture;
        ErrorReportRecorder errors;
        // Written to the global settings before open(), since the window takes its boxes from them
        // while it opens.
        AppConfig->StartWin = startWin;
        AppConfig->StartMin = startMin;
        TMainEventsForm *form = fixture.open();
        QCOMPARE(form->cbStartWin->text(), QString("Run at Startup"));
        QCOMPARE(form->cbStartMin->text(), QString("Start Minimized"));
        QCOMPARE(form->cbStartWin->isChecked(), startWin);
        QCOMPARE(form->cbStartMin->isChecked(), startMin);
        // Setting the boxes while loading must not feed back into the settings, so both options
        // are compared again after opening.
        QCOMPARE(AppConfig->StartWin, startWin);
        QCOMPARE(AppConfig->StartMin, startMin);
        // There is no entry beforehand, so opening the window with the option on has to create it,
        // and with the option off must not.
        QCOMPARE(QFile::exists(entryPath()), startWin);
        // Loading is no change: the file is written only by a change or at the end.
        QVERIFY(!QFile::exists(fixture.iniPath));
        QVERIFY(errors.messages().isEmpty());
    }

    // Builds the real main form twice on a settings file written by hand, so the option travels
    // the whole way from the file through start-up to the entry.
    void startUpRecreatesRemovedEntry()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        // The file has to be there before the form is built, as the form reads it on start. The
        // path comes from the test environment, which therefore is created first.
        QVERIFY(
            writeFile(env.dataHome() + "/SORV/SORV.INI", "[Options]\nStartWin=1\nStartMin=1\n"));
        // Without this check an entry left from before would let the test pass even if start-up
        // wrote nothing.
        QVERIFY(!QFile::exists(entryPath()));
        {
            // The block ends this form before the second one is built, so the two starts do not
            // overlap. The removal that follows must succeed, which also shows that closing the
            // program leaves the entry in place.
            TSorvMainForm form;
            QVERIFY(MainEventsForm->cbStartWin->isChecked());
            QCOMPARE(entryExec(), execOfThisProgram());
            QVERIFY(IsAutoRun("Sorv", false));
            // The entry is made for one value of the flag, and asking with the other must not find
            // it.
            QVERIFY(!IsAutoRun("Sorv", true));
        }
        // Removed by hand while the program was away: the next start puts it back.
        QVERIFY(QFile::remove(entryPath()));
        {
            TSorvMainForm form;
            QCOMPARE(entryExec(), execOfThisProgram());
        }
        QVERIFY(errors.messages().isEmpty());
    }

    void existingEntryIsLeftAlone()
    {
        EventsWindowFixture fixture;
        // An entry under the same name but for another program path, put there before the window
        // opens.
        AddAutoRun("Sorv", "/opt/elsewhere/sorv", false);
        const QByteArray before = readFile(entryPath());
        AppConfig->StartWin = true;
        TMainEventsForm *form = fixture.open();
        QVERIFY(form->cbStartWin->isChecked());
        // The whole file is compared, so rewriting it with other contents would fail even if the
        // Exec= line stayed the same. An entry with the right name is enough for start-up; its
        // path is not brought up to date.
        QCOMPARE(readFile(entryPath()), before);
        QCOMPARE(entryExec(), QByteArray("\"/opt/elsewhere/sorv\""));
    }

    void tickingAndClearingStartWin()
    {
        EventsWindowFixture fixture;
        ErrorReportRecorder errors;
        TMainEventsForm *form = fixture.open();
        QVERIFY(!QFile::exists(entryPath()));

        form->cbStartWin->click();
        QVERIFY(AppConfig->StartWin);
        QCOMPARE(entryExec(), execOfThisProgram());
        // Read while the window is still open, so the change must have been saved at once and not
        // on closing.
        QCOMPARE(storedOptions(fixture.iniPath), qMakePair(true, false));

        form->cbStartWin->click();
        QVERIFY(!AppConfig->StartWin);
        QVERIFY(!QFile::exists(entryPath()));
        QCOMPARE(storedOptions(fixture.iniPath), qMakePair(false, false));

        // Clearing with no entry there deletes nothing else.
        AddAutoRun("Other", "/usr/bin/other", false);
        // setChecked() emits toggled() but not clicked(). The removal on the next line succeeds
        // only if an entry was written, so the handler has to follow the box's state and not just
        // the mouse.
        form->cbStartWin->setChecked(true);
        QVERIFY(QFile::remove(entryPath()));
        // This click clears the box although its entry is already gone. That must pass without an
        // error report, and the entry of the other program must survive it.
        form->cbStartWin->click();
        QVERIFY(IsAutoRun("Other", false));
        QVERIFY(errors.messages().isEmpty());
    }

    void startMinIsStoredOnChange()
    {
        EventsWindowFixture fixture;
        ErrorReportRecorder errors;
        TMainEventsForm *form = fixture.open();
        form->cbStartMin->click();
        QVERIFY(AppConfig->StartMin);
        QCOMPARE(storedOptions(fixture.iniPath), qMakePair(false, true));
        form->cbStartMin->click();
        QVERIFY(!AppConfig->StartMin);
        QCOMPARE(storedOptions(fixture.iniPath), qMakePair(false, false));
        // Start Minimized has no part in the log-on entry: switching it on and off leaves none
        // behind.
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(errors.messages().isEmpty());
    }

    // The catch-up option shows what is stored and stores what the user changes.
    void scheduleOptionsAreStoredOnChange()
    {
        EventsWindowFixture fixture;
        AppConfig->MissedMinutes = 5;
        TMainEventsForm *form = fixture.open();
        QCOMPARE(form->seMissedMinutes->value(), 5);
        QCOMPARE(form->seMissedMinutes->maximum(), 1440);
        QVERIFY(!QFile::exists(fixture.iniPath)); // showing it stores nothing

        // A spin box signals a change only when the value differs, so the new value must not be
        // the 5 it already shows.
        form->seMissedMinutes->setValue(30);
        TAppConfig stored(fixture.iniPath);
        stored.Load();
        QCOMPARE(stored.MissedMinutes, 30);
    }

    // A change that cannot be saved is reported and kept in the history, as the
    // schedule runs unsaved from then on.
    void failedSaveOfAChangeIsRecorded()
    {
        EventsWindowFixture fixture;
        ErrorReportRecorder errors;
        TMainEventsForm *form = fixture.open();
        QList<TRunRecord> records;
        // Connected after the window is open and before the change, so the list holds what is
        // recorded from here on.
        connect(form->Scheduler(), &TScheduler::RunRecorded, this,
                [&records](const TRunRecord &Record) { records << Record; });
        // mkpath() creates the settings path itself as a folder, and the folder inside keeps it
        // from being empty, so it cannot be cleared away by a plain rmdir. It is made after
        // open(), so that it is the change below that meets it.
        QVERIFY(QDir().mkpath(fixture.iniPath + "/blocked")); // a folder in the file's place
        form->seMissedMinutes->setValue(30);
        const QString why = "Unable to write to " + fixture.iniPath;
        QCOMPARE(errors.messages(), QStringList(why));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records[0].Result, TRunResult::Note);
        // The history entry carries the same message the user gets, behind a short introduction,
        // and is filed as a note, not as the result of a run.
        QCOMPARE(records[0].Reason, "The settings could not be saved: " + why);
    }

    // Sorv's own wave and synth levels, as stored, show on the page: volume events set
    // them where the sound card has no such control.
    void ownLevelsShowAsStored()
    {
        EventsWindowFixture fixture;
        // Only the wave level is set. The 100% expected for synth is the value the settings start
        // with.
        AppConfig->OwnWaveLevel = 40;
        TMainEventsForm *form = fixture.open();
        QCOMPARE(form->lbOwnLevels->text(), "Sorv's own sound levels: wave 40%, synth 100%");
        // Positions are relative to the parent, so the comparison on the next line makes sense
        // only when both controls have the same one.
        QVERIFY(form->lbOwnLevels->parentWidget() == form->cbKeepAwake->parentWidget());
        QVERIFY(form->lbOwnLevels->geometry().top() > form->cbKeepAwake->geometry().bottom());
        AppConfig->OwnSynthLevel = 15; // as a synth volume event leaves it
        // The level was changed directly in the settings while the window was open. The label is
        // expected to show it once the options page is brought to the front.
        form->pcBottom->setCurrentWidget(form->tsConfig);
        QCOMPARE(form->lbOwnLevels->text(), "Sorv's own sound levels: wave 40%, synth 15%");
    }

    // An ordinary user may not write the machine's autostart folder: ticking the
    // box says so, naming the folder, and leaves the box and the option off.
    void unwritableAutostartFolderIsReported_data()
    {
        // Both rows must end in the same message and the same state, though one fails on
        // permissions and the other because the path is not a folder at all.
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("read-only folder, ordinary user") << true;
        QTest::newRow("a file in the folder's place") << false;
    }
    void unwritableAutostartFolderIsReported()
    {
        QFETCH(bool, readOnly);
        EventsWindowFixture fixture;
        ErrorReportRecorder errors;
        MsgBoxRecorder boxes;
        const QString folder = AutoRunFolder();
        // The settings stay the ordinary user's to write.
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The ordinary user needs write and search rights on these folders. Otherwise saving the
        // settings would fail too, and the check for no error reports at the end could not hold.
        QVERIFY(QFile::setPermissions(fixture.env.root(), open));
        QVERIFY(QFile::setPermissions(fixture.env.dataHome(), open));
        if (readOnly) {
            // Created with normal rights first and then reduced to reading and entering, so nobody
            // but a privileged user can add a file to it.
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                      QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther));
        } else {
            // The folder name ends with a separator, which chopped(1) removes: "a/b/" becomes
            // "a/b", a name a file can have.
            QVERIFY(writeFile(folder.chopped(1), "not a folder"));
        }
        TMainEventsForm *form = fixture.open();
        {
            // Permissions do not stop root, so the click runs under an ordinary user's rights. The
            // block keeps the switch to the click alone: the window is opened before it and the
            // results are read after it, with the original rights.
            AsOrdinaryUser user;
            QVERIFY(user.isValid());
            form->cbStartWin->click();
        }
        // The click had ticked the box, so the handler must have put it back after the failure.
        // The single message box below shows that putting it back did not start the handler on a
        // second round of messages.
        QVERIFY(!form->cbStartWin->isChecked());
        QVERIFY(!AppConfig->StartWin);
        QVERIFY(!IsAutoRun("Sorv", false));
        QCOMPARE(boxes.calls().size(), 1);
        QCOMPARE(boxes.calls()[0].Text, "Sorv cannot be set to start at log-on: the folder " +
                                            folder + " cannot be written.");
        QCOMPARE(boxes.calls()[0].Flags, quint16(0x30));
        QCOMPARE(storedOptions(fixture.iniPath), qMakePair(false, false));
        QVERIFY(errors.messages().isEmpty());
        // Gives the owner write access again, without which entries in the folder could not be
        // added or removed.
        if (readOnly)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
    }

    // Stored "on" but no entry can be written: at start-up, with nobody there to
    // answer, the box goes off without a message box.
    void unwritableAutostartFolderAtStartUp()
    {
        EventsWindowFixture fixture;
        ErrorReportRecorder errors;
        MsgBoxRecorder boxes;
        // In place before open(), because the attempt to write the entry is made while the window
        // opens.
        QVERIFY(writeFile(AutoRunFolder().chopped(1), "not a folder"));
        AppConfig->StartWin = true;
        // Has to be announced before the message comes. Qt Test fails the test if it does not
        // arrive with exactly this text, so this line also proves that the failure is written to
        // the log.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Sorv cannot be set to start at log-on: the folder " +
                                        AutoRunFolder() + " cannot be written."));
        TMainEventsForm *form = fixture.open();
        QVERIFY(!form->cbStartWin->isChecked());
        QVERIFY(!AppConfig->StartWin);
        QVERIFY(boxes.calls().isEmpty());
        QVERIFY(errors.messages().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output is included below, where
// the class is already complete.
SORV_TEST_MAIN(TstInfoPages)
#include "tst_infopages.moc"
