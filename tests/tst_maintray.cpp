/*
 * Drives the tray program's hidden main form through whole runs and checks what they leave behind:
 * folders, settings file, history, events window and tray menu. A test first builds a TestEnv and
 * an error recorder, then the form, so the form works in that environment's data folder and is
 * destroyed before it. Saving happens while the form is destroyed, so tests of the end hold it in
 * a unique_ptr or an inner block and look at the files afterwards. The globals AppConfig and
 * MainEventsForm come and go with the form, and no test lets two forms live at once.
 */
#include "app/MainTray.h"
#include "app/UtilTray.h"
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "model/History.h"
#include "support/FakeLogind.h"
#include "support/Folders.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "ui/MainEvents.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

#include <memory>

// What a desktop with a tray host of the D-Bus kind runs on its session bus.
class StatusNotifierWatcherStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    // Has to be set before the object goes on the bus, so that the first question already gets the
    // final answer. False plays a watcher that runs with no tray host behind it.
    bool host = false;
    bool hostRegistered() const { return host; }
};

// The hidden main window: start-up order, folders, the refused close, the tray
// menu and its switches in step with the events window, and the end that saves.
class TstMainTray : public QObject
{
    Q_OBJECT

    struct Balloon
    {
        // One call of the balloon observer. The members keep the order of the observer's
        // arguments, because the lambda fills them by position.
        QString Title, Text;
        TBalloonFlags Flags;
        int Timeout;
    };

private Q_SLOTS:
    void startUpFindsFoldersAndEmptiesTemp()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        const QString temp = env.dataHome() + "/SORV/Temp/";
        // The leftovers must exist before the form does, since its constructor empties the folder.
        QVERIFY(writeFile(temp + "ch1{OLD}.mp3", "left over"));
        QVERIFY(writeFile(temp + ".hidden", "left over"));
        // Emptying takes the files, dotted ones included, but leaves a subfolder in place.
        QDir().mkpath(temp + "keep");

        TSorvMainForm form;
        QCOMPARE(DataFolder, env.dataHome() + "/SORV/");
        QCOMPARE(TempFolder, env.dataHome() + "/SORV/Temp/");
        QCOMPARE(form.SettingsPath, env.dataHome() + "/SORV/SORV.INI");
        // Folder names carry their closing slash, so a file name is simply appended, as the next
        // check does for the help file.
        QVERIFY(ExeFolder.endsWith('/'));
        QCOMPARE(HelpFile, ExeFolder + "SORV.CHM");
        QVERIFY(!QFile::exists(temp + "ch1{OLD}.mp3"));
        QVERIFY(!QFile::exists(temp + ".hidden"));
        QVERIFY(QDir(temp + "keep").exists());
        QCOMPARE(form.windowTitle(), QString("Sorv"));
        // No settings were written for this run, so there is no event for the hint to announce.
        QCOMPARE(form.TrayIcon->toolTip(), QString("Sorv - No more events today"));
        QVERIFY(!form.isVisible());
    }

    void missingDataFolderIsCreatedWithEmptyList()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        // Removing the whole data home, not just the program's folder in it, makes the form create
        // every level of the path again.
        QDir(env.dataHome()).removeRecursively();
        TSorvMainForm form;
        QVERIFY(QDir(env.dataHome() + "/SORV/Temp").exists());
        QCOMPARE(AppConfig->Events.Count(), 0);
        // Without StartMin in the settings the events window opens along with the form; the next
        // test covers the other case.
        QVERIFY(MainEventsForm);
        QVERIFY(MainEventsForm->isVisible());
    }

    void startMinimizedKeepsSchedulerRunning()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        QVERIFY(writeFile(env.dataHome() + "/SORV/SORV.INI", "[Options]\nStartMin=1\n"));
        TSorvMainForm form;
        QVERIFY(MainEventsForm);
        QVERIFY(!MainEventsForm->isVisible());
        // The events depend on this timer, so it has to run even if the window that owns the
        // scheduler was never shown.
        QVERIFY(MainEventsForm->Scheduler()->MyTimer->isActive());
    }

    void closeFromOutsideIsRefused()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        TSorvMainForm form;
        QVERIFY(MainEventsForm->isVisible());
        // A QCloseEvent starts out accepted, so a refusal can only come from the form's own
        // handling. sendEvent delivers it before it returns, and the result can be read at once.
        QCloseEvent close;
        QApplication::sendEvent(&form, &close);
        QVERIFY(!close.isAccepted());
        // A stray close must not leave the form marked as if the user had chosen Exit.
        QVERIFY(!form.ExitRequested);
        // The program hides in the tray and goes on.
        QVERIFY(!MainEventsForm->isVisible());
        QVERIFY(MainEventsForm->Scheduler()->MyTimer->isActive());
    }

    void exitSavesSettingsAndEvents_data()
    {
        QTest::addColumn<bool>("bySession");
        QTest::newRow("tray Exit") << false;
        QTest::newRow("session end") << true;
    }

    void exitSavesSettingsAndEvents()
    {
        QFETCH(bool, bySession);
        TestEnv env;
        ErrorReportRecorder errors;
        const QString ini = env.dataHome() + "/SORV/SORV.INI";
        // The constructor reads this file, so it is written first. E001ET=4 is the tracer: it is
        // loaded into AppConfig as part of the one event and must turn up again in the file saved
        // at the end.
        QVERIFY(
            writeFile(ini, "[Mine]\nKeep=yes\n[Events]\nCount=1\nE001HH=7\nE001MM=30\nE001ET=4\n"));
        auto form = std::make_unique<TSorvMainForm>();
        QCOMPARE(AppConfig->Events.Count(), 1);
        QVERIFY(!form->isVisible());
        if (bySession)
            form->EndSession();
        else
            form->ppTrayExit->trigger();
        // The two ways out set opposite flags. The tray's Exit gives ExitRequested true and
        // SessionEnding false; EndSession() gives false and true. So for bySession true the check
        // reads false != true.
        QVERIFY(form->ExitRequested != bySession);
        QCOMPARE(form->SessionEnding, bySession);
        // Spoiling the file while the form still lives proves that the destructor does the saving:
        // what is read afterwards can be neither the file from the start nor one written by the
        // exit request.
        QVERIFY(writeFile(ini, "overwritten by the save at the end"));
        form.reset();
        // The configuration ends with the form, so AppConfig must not be used again until another
        // form is built.
        QVERIFY(!AppConfig);
        const QByteArray saved = readFile(ini);
        QVERIFY2(saved.contains("[Options]"), saved);
        QVERIFY(saved.contains("E001ET=4"));
        QVERIFY(errors.messages().isEmpty());
    }

    // A run that was killed leaves a history without its end: the next start says
    // so; a run that ended leaves nothing to say.
    void aKilledRunIsRecordedAtTheNextStart_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("killed") << true;
        QTest::newRow("ended") << false;
    }
    void aKilledRunIsRecordedAtTheNextStart()
    {
        QFETCH(bool, killed);
        TestEnv env;
        ErrorReportRecorder errors;
        const QString historyFile = env.dataHome() + "/SORV/History.db";
        {
            // Built and destroyed at once, this is one complete run that puts a start and an end
            // into the history.
            TSorvMainForm first;
        }
        if (killed) {
            THistory history(historyFile); // the killed run's last record, and no end
            QVERIFY(history.Open());
            TRunRecord played;
            // A fixed moment, because the note of the next start quotes it; the expected text
            // further down is formatted from the same value.
            played.Ran = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
            played.Description = QStringLiteral("Play bell.mp3");
            // Reason was left unset, so this record appears as the empty string in the list of
            // notes. The history object is gone at the end of the block, before the second form
            // opens the same file.
            history.Record(played);
        }
        {
            TSorvMainForm second;
        }
        THistory history(historyFile);
        QVERIFY(history.Open());
        QStringList notes;
        // The newest record comes first, so the list reads backwards in time. After a kill that is
        // the second run's end, its start, the note about the abnormal end, and the played record;
        // the note is thus written before the new run's own start. The first run's two records lie
        // beyond the four asked for.
        for (const TRunRecord &record : history.Newest(4))
            notes << record.Reason;
        const QString abnormal =
            "Sorv's last run ended abnormally, after " +
            QLocale().toString(QDateTime(QDate(2026, 12, 17), QTime(9, 30)), QLocale::ShortFormat);
        if (killed)
            QCOMPARE(notes.mid(0, 4),
                     QStringList({"Sorv ended", "Sorv started", abnormal, QString()}));
        else
            QCOMPARE(notes.mid(0, 4),
                     QStringList({"Sorv ended", "Sorv started", "Sorv ended", "Sorv started"}));
        QVERIFY(errors.messages().isEmpty());
    }

    void failedSaveAtExitIsReported_data()
    {
        QTest::addColumn<bool>("bySession");
        QTest::newRow("tray Exit: reported") << false;
        QTest::newRow("session end: never waits") << true;
    }

    void failedSaveAtExitIsReported()
    {
        QFETCH(bool, bySession);
        TestEnv env;
        ErrorReportRecorder errors;
        auto form = std::make_unique<TSorvMainForm>();
        // A folder where the settings file should be: the save cannot replace it.
        QDir().mkpath(form->SettingsPath + "/blocked");
        // With nobody there to answer at the end of the session, the error goes to the log.
        if (bySession) {
            // The expected warning has to be announced before it comes. Qt Test also fails the
            // test if it never comes, so this line checks the log entry as well as keeping it
            // quiet.
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable("Unable to write to " + form->SettingsPath));
            form->EndSession();
        } else {
            form->RequestExit();
        }
        // Copied out, because the form's own SettingsPath is gone after the reset.
        const QString path = form->SettingsPath;
        form.reset();
        // The recorder holds what would have been shown to the user. At the end of a session it
        // must stay empty, since a message waiting for an answer would hold up the logout.
        if (bySession) {
            QVERIFY(errors.messages().isEmpty());
        } else {
            QCOMPARE(errors.messages(), QStringList("Unable to write to " + path));
        }
        // The history keeps it, just before the end.
        THistory history(QFileInfo(path).absolutePath() + "/History.db");
        // The history lies in the same folder as the blocked settings file and must still be
        // written when the settings cannot be.
        QVERIFY(history.Open());
        const QList<TRunRecord> newest = history.Newest(2);
        // A mismatch leaves the test here, which keeps the indexing below within the list.
        QCOMPARE(newest.size(), 2);
        QCOMPARE(newest[0].Reason, QStringLiteral("Sorv ended"));
        QCOMPARE(newest[1].Result, TRunResult::Note);
        QCOMPARE(newest[1].Reason, "The settings could not be saved: Unable to write to " + path);
    }

    void secondInstanceShowsBalloon()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        QList<Balloon> balloons;
        // The observer holds a reference to the local list, so it has to be taken off before the
        // list goes out of scope. That happens after the inner block, so a balloon shown while the
        // form is being destroyed would be counted too.
        SetBalloonObserver(
            [&](const QString &title, const QString &text, TBalloonFlags flags, int timeout) {
                balloons.append({title, text, flags, timeout});
            });
        {
            TSorvMainForm form;
            form.SecondInstance();
        }
        SetBalloonObserver({});
        QCOMPARE(balloons.size(), 1);
        QCOMPARE(balloons[0].Title, QString("Sorv"));
        QCOMPARE(balloons[0].Text, QString("Already Running"));
        QCOMPARE(balloons[0].Flags, bfNone);
        QCOMPARE(balloons[0].Timeout, 5000);
    }

    void secondInstanceWithoutTrayShowsWindow()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        TSorvMainForm form;
        // The offscreen platform has no notification area.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        // The window opened with the form. Unless it is hidden first, the check at the end would
        // pass even if SecondInstance() did nothing.
        MainEventsForm->hide();
        form.SecondInstance();
        QVERIFY(MainEventsForm->isVisible());
    }

    void trayMenuItems()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        TSorvMainForm form;
        // The actions come in menu order with the separators among them, so comparing the two
        // lists checks names, captions and positions together.
        const QList<QAction *> items = form.ppTray->actions();
        QStringList names, captions;
        for (QAction *item : items) {
            names << item->objectName();
            // A separator has no caption of its own; the dash makes its place visible in the
            // comparison.
            captions << (item->isSeparator() ? "-" : item->text());
        }
        // The object names matter beyond this test: switchesStayInStep finds the two switches by
        // them.
        QCOMPARE(names, QStringList({"ppTrayOpen", "N1", "ppTrayDisable", "ppTrayMute", "ppTrayN1",
                                     "ppTrayExit"}));
        QCOMPARE(captions, QStringList({"Open", "-", "Disable", "Mute", "-", "Exit"}));
        // Open and Exit are plain commands, while Disable and Mute carry a mark that starts out
        // cleared.
        QVERIFY(!form.ppTrayOpen->isCheckable());
        QVERIFY(form.ppTrayDisable->isCheckable() && !form.ppTrayDisable->isChecked());
        QVERIFY(form.ppTrayMute->isCheckable() && !form.ppTrayMute->isChecked());
        QVERIFY(!form.ppTrayExit->isCheckable());
    }

    void openShowsHiddenOrMinimizedWindow_data()
    {
        QTest::addColumn<bool>("minimize");
        QTest::newRow("hidden") << false;
        QTest::newRow("minimized") << true;
    }

    void openShowsHiddenOrMinimizedWindow()
    {
        QFETCH(bool, minimize);
        TestEnv env;
        ErrorReportRecorder errors;
        TSorvMainForm form;
        if (minimize)
            MainEventsForm->showMinimized();
        else
            MainEventsForm->hide();
        // Calls the handler directly, without a signal from the tray icon.
        form.TrayIconDblClick();
        // Qt counts a minimised window as visible, so both checks are needed: this one settles the
        // hidden row, the next one the minimised row.
        QVERIFY(MainEventsForm->isVisible());
        QVERIFY(!MainEventsForm->isMinimized());
    }

    // Minimising while a dialog waits for the user must not end the dialog.
    void minimizeKeepsAnOpenDialog()
    {
        TestEnv env;
        ErrorReportRecorder errors;
        TSorvMainForm form;
        QDialog dialog(MainEventsForm);
        bool shownAfterMinimize = false;
        // exec() does not return until the dialog is done, so the steps are queued beforehand and
        // run inside the dialog's own event loop.
        QTimer::singleShot(0, &dialog, [&] {
            MainEventsForm->showMinimized();
            // Lets the minimise and the events it causes take effect; looking at the dialog
            // straight away could miss a hide that comes later.
            QApplication::processEvents();
            shownAfterMinimize = dialog.isVisible();
            dialog.accept();
        });
        // Accepted comes from the accept() in the timer. A dialog ended early by the minimise
        // would return something else.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(shownAfterMinimize);
        // With no dialog open, a minimise hides the program in the tray.
        MainEventsForm->showNormal();
        // The window was brought back to normal first, so this is a real change of state. The hide
        // may follow through the event loop, hence the repeated check.
        MainEventsForm->showMinimized();
        QTRY_VERIFY(!MainEventsForm->isVisible());
    }

    // A tray that reports double-clicks opens the window on one; a tray host of the
    // D-Bus kind reports a single activation per click, which then opens it.
    void trayActivationOpensTheWindow_data()
    {
        QTest::addColumn<bool>("watcher");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("clickOpens");
        QTest::newRow("no tray service") << false << false << false;
        // A watcher that answers "no host" counts the same as no watcher at all: single clicks do
        // not open the window.
        QTest::newRow("watcher without host") << true << false << false;
        QTest::newRow("D-Bus tray host") << true << true << true;
    }

    void trayActivationOpensTheWindow()
    {
        QFETCH(bool, watcher);
        QFETCH(bool, host);
        QFETCH(bool, clickOpens);
        TestEnv env;
        ErrorReportRecorder errors;
        PrivateSystemBus bus; // a bus of our own, standing in for the session bus
        QVERIFY(bus.isValid());
        // Two named connections to one bus play two processes: "desktop" offers the watcher and
        // "program" asks it.
        QDBusConnection desktop = QDBusConnection::connectToBus(bus.address(), "desktop");
        QDBusConnection program = QDBusConnection::connectToBus(bus.address(), "program");
        StatusNotifierWatcherStandIn standIn;
        standIn.host = host;
        if (watcher) {
            // The object is exported before the service name is taken, so whoever finds the name
            // can already read the property.
            QVERIFY(desktop.registerObject("/StatusNotifierWatcher", &standIn,
                                           QDBusConnection::ExportAllProperties));
            QVERIFY(desktop.registerService("org.kde.StatusNotifierWatcher"));
        }

        {
            TSorvMainForm form;
            form.AskTrayKind(program);
            QTRY_VERIFY(form.findChildren<QDBusPendingCallWatcher *>().isEmpty());
            QCOMPARE(form.TrayActivatesOnClick, clickOpens);
            MainEventsForm->hide();
            // Emitted by hand, as there is no notification area to click in. Trigger is the single
            // click.
            Q_EMIT form.TrayIcon->activated(QSystemTrayIcon::Trigger);
            QCOMPARE(MainEventsForm->isVisible(), clickOpens);
            // Hidden again, so that the double-click is judged by itself; it must open the window
            // in each row.
            MainEventsForm->hide();
            Q_EMIT form.TrayIcon->activated(QSystemTrayIcon::DoubleClick);
            QVERIFY(MainEventsForm->isVisible());
        }
        // Both names must be given up, because connectToBus() returns an existing connection of
        // the same name, and the next row would then talk to this row's bus.
        QDBusConnection::disconnectFromBus("desktop");
        QDBusConnection::disconnectFromBus("program");
    }

    void switchesStayInStep_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("box");
        QTest::newRow("mute") << "ppTrayMute"
                              << "cbMute";
        QTest::newRow("disable") << "ppTrayDisable"
                                 << "cbDisable";
    }

    void switchesStayInStep()
    {
        QFETCH(QString, item);
        QFETCH(QString, box);
        TestEnv env;
        ErrorReportRecorder errors;
        TSorvMainForm form;
        // A wrong object name gives a null pointer, which the check below catches before either is
        // used.
        auto *action = form.findChild<QAction *>(item);
        auto *check = MainEventsForm->findChild<QCheckBox *>(box);
        QVERIFY(action && check);

        action->trigger(); // a click flips the mark, then the handler copies it
        QVERIFY(action->isChecked());
        QVERIFY(check->isChecked());

        // setChecked() changes the box from code and click() changes it as the user would; the
        // menu has to follow both.
        check->setChecked(false);
        QVERIFY(!action->isChecked());
        check->click();
        QVERIFY(action->isChecked());
        // Each side sets the other, yet one action must move the pair by exactly one step. The
        // four steps here give on, off, on, off, with no echo flipping a mark back.
        action->trigger();
        QVERIFY(!check->isChecked());
        QVERIFY(!action->isChecked());
    }
};

SORV_TEST_MAIN(TstMainTray)
#include "tst_maintray.moc"
