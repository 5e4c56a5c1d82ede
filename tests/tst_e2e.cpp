// The installed program on a desktop, driven as a user would drive it: installed
// with `cmake --install` into a temporary prefix, started from its bin/ link on
// an X server with a real tray host, seen through the accessibility bus, clicked
// and typed at with xdotool.
#include "e2e/Accessibility.h"
#include "e2e/Desktop.h"
#include "model/History.h"
#include "support/ProgramErrors.h"
#include "support/SoundAnalysis.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kWait = 60000;

// A schedule with one event of each of the seven kinds, a few hours ahead of
// now so that none comes due while the test runs; and two in the current
// minute, which the first pass marks: a stop of an idle channel as run, a
// disabled shutdown as skipped.
QByteArray sevenKindsSettings(const QString &mediaFolder)
{
    const QTime now = QTime::currentTime();
    const int hour = (now.hour() + 3) % 24;
    auto key = [](int prefix) { return "E" + QByteArray::number(prefix).rightJustified(3, '0'); };
    auto at = [&](int prefix, int addHours, int minute) {
        return key(prefix) + "HH=" + QByteArray::number((hour + addHours) % 24) + "\n" +
               key(prefix) + "MM=" + QByteArray::number(minute) + "\n";
    };
    auto atNow = [&](int prefix) {
        return key(prefix) + "HH=" + QByteArray::number(now.hour()) + "\n" + key(prefix) +
               "MM=" + QByteArray::number(now.minute()) + "\n";
    };
    const QByteArray media = mediaFolder.toUtf8();
    return "[Options]\nStartWin=0\nStartMin=0\n"
           "[MainEventsPos]\nLeft=40\nTop=60\nWidth=540\nHeight=460\n"
           "[Events]\nCount=10\n" +
           at(1, 0, 0) + "E001ET=2\nE001VL=80\n" + at(2, 0, 0) +
           "E002ET=1\nE002CH=1\nE002VL=70\nE002MF=" + media + "/morning-bell.mp3\n" + at(3, 0, 5) +
           "E003ET=6\nE003VL=90\n" + at(4, 0, 45) +
           "E004ET=1\nE004CH=2\nE004VL=60\nE004MF=" + media + "/background-music.ogg\n" +
           at(5, 1, 30) + "E005ET=3\nE005CH=2\n" + at(6, 2, 0) + "E006ET=7\nE006VL=50\n" +
           at(7, 8, 0) + "E007ET=3\nE007CH=0\nE007EN=0\n" + at(8, 8, 30) + "E008ET=4\n" + atNow(9) +
           "E009ET=3\nE009CH=1\n" + atNow(10) + "E010ET=5\nE010EN=0\n";
}

// The keys of a desktop entry's main group.
QMap<QString, QString> desktopEntry(const QString &path)
{
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    for (const QByteArray &line : readFile(path).split('\n')) {
        if (line.startsWith('['))
            inMainGroup = line.trimmed() == "[Desktop Entry]";
        else if (inMainGroup && line.contains('='))
            keys.insert(QString::fromUtf8(line.left(line.indexOf('='))).trimmed(),
                        QString::fromUtf8(line.mid(line.indexOf('=') + 1)).trimmed());
    }
    return keys;
}

// Whether Process has ended or ends within the test's wait; a process whose end
// the event loop has already seen counts as ended.
bool finished(QProcess &Process)
{
    return Process.state() == QProcess::NotRunning || Process.waitForFinished(kWait);
}

// What a symbolic link holds, as written.
QByteArray linkText(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size > 0 ? QByteArray(buffer, int(size)) : QByteArray();
}

} // namespace

class TstE2E : public QObject
{
    Q_OBJECT

    std::unique_ptr<TDesktop> m_desktop;
    std::unique_ptr<TAccessibility> m_a11y;
    QString m_prefix;
    std::unique_ptr<QProcess> m_sorv;
    TProgramErrors m_errors; // of every copy a test function starts

    QString sorvLink() const { return m_prefix + "/bin/sorv"; }
    QString iniPath() const { return m_desktop->Root() + "/data/SORV/SORV.INI"; }
    QString historyPath() const { return m_desktop->Root() + "/data/SORV/History.db"; }
    QString openedLog() const { return m_desktop->Root() + "/opened.txt"; }

    std::unique_ptr<QProcess> startSorv(const QString &pulseServer = QString())
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = m_desktop->Environment();
        if (!pulseServer.isEmpty())
            environment.insert("PULSE_SERVER", pulseServer);
        // The program offers its windows to the accessibility bus even with no
        // screen reader running, so the test can read and find them.
        environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_errors.Watch(*process);
        process->start(sorvLink(), {});
        return process;
    }

    // The running program's accessible root, once it has joined the registry.
    std::optional<TAccessibleRef> sorvApplication() const
    {
        return m_sorv ? m_a11y->Application(m_sorv->processId()) : std::nullopt;
    }

    // An object of the running program with that name (and role), in any of its windows.
    std::optional<TAccessibleRef> findInSorv(const QString &name, int depth,
                                             const QString &role = QString()) const
    {
        const auto app = sorvApplication();
        return app ? m_a11y->Find(*app, name, depth, role) : std::nullopt;
    }

    bool clickAccessible(const QString &name, const QString &role)
    {
        const auto object = findInSorv(name, 12, role);
        if (!object)
            return false;
        const QRect place = m_a11y->Extents(*object);
        if (place.isEmpty())
            return false;
        m_desktop->Click(place.center());
        return true;
    }

    // A balloon of the program, titled "Sorv", that says Text.
    bool balloonShown(const QString &text) const
    {
        const auto app = sorvApplication();
        if (!app)
            return false;
        for (const TAccessibleRef &window : m_a11y->Children(*app)) {
            QStringList names;
            for (const TAccessibleRef &child : m_a11y->Children(window))
                names << m_a11y->Name(child);
            if (names.contains(text) && names.contains("Sorv"))
                return true;
        }
        return false;
    }

    bool notified(const QString &text) const
    {
        const auto &notices = m_desktop->Notifications().Notices;
        return std::any_of(notices.begin(), notices.end(), [&](const auto &notice) {
            return notice.Summary == "Sorv" && notice.Body == text;
        });
    }

    // The events window: the largest visible window of the program.
    using Windows = QList<QPair<QString, QRect>>;

    static bool newWindow(const Windows &before, const Windows &now)
    {
        for (const auto &window : now) {
            if (!std::any_of(before.begin(), before.end(),
                             [&](const auto &old) { return old.first == window.first; }))
                return true;
        }
        return false;
    }

    static QString describe(const Windows &windows)
    {
        QStringList parts;
        for (const auto &[id, place] : windows)
            parts << QStringLiteral("%1 %2x%3+%4+%5")
                         .arg(id)
                         .arg(place.width())
                         .arg(place.height())
                         .arg(place.x())
                         .arg(place.y());
        return parts.join(QStringLiteral(", "));
    }

    QString eventsWindow() const
    {
        QString best;
        int area = 0;
        for (const auto &[id, place] : m_desktop->VisibleProgramWindows()) {
            if (place.width() * place.height() > area) {
                area = place.width() * place.height();
                best = id;
            }
        }
        return area >= 400 * 300 ? best : QString();
    }

    // The visible window of the program with that title, if there is one.
    std::optional<QPair<QString, QRect>> windowTitled(const QString &title) const
    {
        for (const auto &window : m_desktop->VisibleProgramWindows())
            if (m_desktop->WindowName(window.first) == title)
                return window;
        return std::nullopt;
    }

    bool endSorv(int signalNumber)
    {
        if (!m_sorv)
            return true;
        ::kill(pid_t(m_sorv->processId()), signalNumber);
        const bool ended = finished(*m_sorv);
        return ended && m_sorv->exitStatus() == QProcess::NormalExit && m_sorv->exitCode() == 0;
    }

    void saveScreenshot(const QString &window, const QString &name)
    {
        const QString file = m_desktop->Root() + "/" + name;
        QVERIFY2(m_desktop->Screenshot(window, file), qPrintable(name));
    }

    // The pictures of the README and the user guide, kept when SORV_SCREENSHOT_DIR
    // names a folder: the events window, the editor, the History page, the calendar,
    // and the strip of the window's four information pages.
    void keepScreenshots(const QStringList &pages)
    {
        const QString keep = qEnvironmentVariable("SORV_SCREENSHOT_DIR");
        if (keep.isEmpty())
            return;
        QDir().mkpath(keep);
        for (const char *picture :
             {"events-window.png", "event-dialog.png", "history-page.png", "calendar.png"}) {
            QFile::remove(keep + "/" + picture);
            QVERIFY2(QFile::copy(m_desktop->Root() + "/" + picture, keep + "/" + picture), picture);
        }
        QStringList arguments;
        for (const QString &page : pages) // the lowest 120 pixels hold the pages
            arguments << "(" << m_desktop->Root() + "/" + page << "-gravity"
                      << "South"
                      << "-crop"
                      << "x120+0+0"
                      << "+repage"
                      << ")";
        arguments << "-background"
                  << "white"
                  << "-splice"
                  << "0x4"
                  << "-append" << keep + "/info-pages.png";
        QFile::remove(keep + "/info-pages.png");
        m_desktop->RunTool("convert", arguments);
        QVERIFY(QFile::exists(keep + "/info-pages.png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_desktop = std::make_unique<TDesktop>();
        QString error;
        QVERIFY2(m_desktop->Start(&error), qPrintable(error));
        m_a11y = std::make_unique<TAccessibility>(m_desktop->AccessibilityBusAddress());
        QVERIFY(m_a11y->isConnected());

        // Install the build as a user would, into a prefix of our own.
        m_prefix = m_desktop->Root() + "/prefix";
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(qEnvironmentVariable("SORV_CMAKE", "cmake"),
                      {"--install", qEnvironmentVariable("SORV_BINARY_DIR"), "--prefix", m_prefix});
        QVERIFY(install.waitForFinished(kWait));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        // The desktop's opener, recording what the program asks it to open.
        QVERIFY(writeFile(m_desktop->Root() + "/bin/xdg-open",
                          "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + openedLog().toUtf8() + "'\n",
                          true));
        // A CHM viewer registered on this desktop, so Help picks the CHM file.
        QVERIFY(writeFile(m_desktop->Root() + "/data/applications/chm-viewer.desktop",
                          "[Desktop Entry]\nType=Application\nName=CHM viewer\nExec=true %f\n"
                          "MimeType=application/vnd.ms-htmlhelp;\n"));
    }

    void init()
    {
        QFile::remove(iniPath());
        QFile::remove(historyPath());
        QFile::remove(openedLog());
    }

    void cleanup()
    {
        if (m_sorv && m_sorv->state() != QProcess::NotRunning) {
            m_sorv->kill();
            m_sorv->waitForFinished(10000);
        }
        m_sorv.reset();
        m_desktop->StopTrayHost();
        const QString warned = m_errors.Report();
        m_errors.Clear();
        QVERIFY2(warned.isEmpty(), qPrintable(warned));
    }

    void cleanupTestCase()
    {
        m_a11y.reset();
        m_desktop.reset();
    }

    void installLayout()
    {
        const QFileInfo link(sorvLink());
        QVERIFY(link.isSymLink());
        QCOMPARE(link.symLinkTarget(), m_prefix + "/lib/sorv/sorv");
        QCOMPARE(linkText(sorvLink()), QByteArray("../lib/sorv/sorv")); // the prefix can move
        QVERIFY(QFileInfo(m_prefix + "/lib/sorv/sorv").isExecutable());
        QVERIFY(readFile(m_prefix + "/lib/sorv/SORV.CHM").startsWith("ITSF"));
        // The same help as HTML pages beside it, for desktops without a CHM viewer.
        QVERIFY(readFile(m_prefix + "/lib/sorv/help/index.html").contains("<html"));
        QVERIFY(QFile::exists(m_prefix + "/lib/sorv/help/sorv.css"));
        QVERIFY(readFile(m_prefix + "/share/metainfo/example.sorv.Sorv.metainfo.xml")
                    .contains("<id>example.sorv.Sorv</id>"));

        const QMap<QString, QString> entry =
            desktopEntry(m_prefix + "/share/applications/example.sorv.Sorv.desktop");
        QCOMPARE(entry.value("Type"), QString("Application"));
        QCOMPARE(entry.value("Name"), QString("Sorv"));
        QCOMPARE(entry.value("Exec"), QString("sorv"));
        QCOMPARE(entry.value("Icon"), QString("sorv"));
        QCOMPARE(entry.value("Categories"), QString("AudioVideo;Audio;Utility;"));
        for (const char *size :
             {"16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
            const QString icon = m_prefix + "/share/icons/hicolor/" + size + "/apps/sorv.png";
            QVERIFY2(readFile(icon).startsWith("\x89PNG"), qPrintable(icon));
        }
        QVERIFY(QFile::exists(m_prefix + "/share/icons/hicolor/scalable/apps/sorv.svg"));
    }

    void trayIconSecondStartHelpAndExit()
    {
        QVERIFY(writeFile(iniPath(), sevenKindsSettings(m_desktop->Root() + "/home/Sounds")));
        QVERIFY(m_desktop->StartTrayHost());
        m_sorv = startSorv();
        QVERIFY(m_sorv->waitForStarted(kWait));

        // The icon docks in the tray host, and the events window shows.
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->DockedIcon().has_value(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!eventsWindow().isEmpty(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(sorvApplication().has_value(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(findInSorv("Version 1.03.000", 12).has_value(), kWait);

        // A second start ends at once and the first shows its notice.
        QProcess second;
        second.setProcessEnvironment(m_desktop->Environment());
        m_errors.Watch(second);
        second.start(sorvLink(), {});
        // On this tray (XEmbed) the program draws the balloon itself; on a tray
        // of the D-Bus kind it would go to the notification service instead.
        // The balloon stays a second: look for it while the second copy ends.
        QTRY_VERIFY_WITH_TIMEOUT(balloonShown("Already Running") || notified("Already Running"),
                                 kWait);
        QElapsedTimer onScreen;
        onScreen.start();
        QVERIFY(finished(second));
        QCOMPARE(second.exitCode(), 0);
        qInfo("notice seen %s", notified("Already Running") ? "at the notification service"
                                                            : "as the program's own balloon");
        // Long enough to be read: several seconds, not a blink.
        if (notified("Already Running")) {
            QCOMPARE(m_desktop->Notifications().Notices.constLast().Timeout, 5000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!balloonShown("Already Running"), kWait);
            QVERIFY2(onScreen.elapsed() >= 3000, qPrintable(QString::number(onScreen.elapsed())));
        }
        QCOMPARE(m_sorv->state(), QProcess::Running);

        // Help opens the help file installed beside the program, through the link.
        QVERIFY(clickAccessible("Help", "push button"));
        // The opener may have made its log and not yet written it.
        QTRY_COMPARE_WITH_TIMEOUT(readFile(openedLog()).trimmed(),
                                  QUrl::fromLocalFile(m_prefix + "/lib/sorv/SORV.CHM").toEncoded(),
                                  kWait);

        // The window with each of its information pages, titled as the program
        // titles it, nothing added.
        const QString window = eventsWindow();
        QVERIFY(!window.isEmpty());
        QCOMPARE(m_desktop->WindowName(window), QString("Sorv"));

        // The editor too, and wholly on the screen.
        QVERIFY(clickAccessible("New...", "push button"));
        QTRY_VERIFY_WITH_TIMEOUT(windowTitled("Event properties").has_value(), kWait);
        const QRect editor = windowTitled("Event properties")->second;
        QVERIFY2(QRect(0, 0, 1024, 768).contains(editor), qPrintable(QString("%1,%2 %3x%4")
                                                                         .arg(editor.x())
                                                                         .arg(editor.y())
                                                                         .arg(editor.width())
                                                                         .arg(editor.height())));
        saveScreenshot(windowTitled("Event properties")->first, "event-dialog.png");
        QVERIFY(clickAccessible("Cancel", "push button"));
        QTRY_VERIFY_WITH_TIMEOUT(!windowTitled("Event properties").has_value(), kWait);
        QTest::qWait(3000); // the first pass marks the events of this minute
        // A message box too: Delete asks about the row the pass selected, under the
        // events page's caption alone; No keeps the event.
        QVERIFY(clickAccessible("Delete...", "push button"));
        QTRY_VERIFY_WITH_TIMEOUT(windowTitled("Programmable Events").has_value(), kWait);
        QVERIFY(clickAccessible("No", "push button"));
        QTRY_VERIFY_WITH_TIMEOUT(!windowTitled("Programmable Events").has_value(), kWait);
        saveScreenshot(window, "events-window.png");
        QStringList pages{"events-window.png"};
        for (const char *page : {"Donate", "EULA", "Options"}) {
            QVERIFY2(clickAccessible(page, "page tab"), page);
            QTest::qWait(500);
            pages << QString("page-%1.png").arg(QString(page).toLower());
            saveScreenshot(window, pages.last());
        }
        // The History page, and the calendar with its preview of the day.
        QVERIFY(clickAccessible("History", "page tab"));
        QTest::qWait(500);
        saveScreenshot(window, "history-page.png");
        QVERIFY(clickAccessible("Calendar...", "push button"));
        QTRY_VERIFY_WITH_TIMEOUT(windowTitled("Calendar").has_value(), kWait);
        QTest::qWait(300);
        saveScreenshot(windowTitled("Calendar")->first, "calendar.png");
        QVERIFY(clickAccessible("Cancel", "push button"));
        QTRY_VERIFY_WITH_TIMEOUT(!windowTitled("Calendar").has_value(), kWait);
        keepScreenshots(pages);

        // Exit from the tray menu: right-click the icon, then the last item.
        const QRect icon = *m_desktop->DockedIcon();
        const auto windowsBefore = m_desktop->VisibleProgramWindows().size();
        m_desktop->Click(icon.center(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->VisibleProgramWindows().size() > windowsBefore, kWait);
        QTest::qWait(300);
        saveScreenshot("root", "tray-menu.png");
        m_desktop->Keys({"Up", "Return"});
        QVERIFY(finished(*m_sorv));
        QCOMPARE(m_sorv->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_sorv->exitCode(), 0);

        // Saved at the end: the whole file written anew in its own order.
        const QByteArray saved = readFile(iniPath());
        QVERIFY2(saved.startsWith("[Options]\nStartWin=0\nStartMin=0\n"), saved);
        QVERIFY2(saved.contains("[Events]\nCount=10\n"), saved);
        // Numbered anew from E001 in time order; which event comes first depends on the
        // hour the test runs at, so look for the enabled and the disabled ones anywhere.
        QVERIFY2(saved.contains("\nE001EN="), saved);
        QVERIFY2(saved.contains("EN=1\n") && saved.contains("EN=0\n"), saved);
        QVERIFY2(saved.contains("ET=5"), saved);
    }

    // Minimised through the window manager, the program leaves the screen for the
    // tray: its icon stays docked there, and its Open brings the window back.
    void minimiseKeepsTheTrayIcon()
    {
        QVERIFY(writeFile(iniPath(), "[Options]\nStartMin=0\n"));
        QVERIFY(m_desktop->StartTrayHost());
        m_sorv = startSorv();
        QVERIFY(m_sorv->waitForStarted(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->DockedIcon().has_value(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(!eventsWindow().isEmpty(), kWait);
        const QRect docked = *m_desktop->DockedIcon();

        for (int round = 0; round < 2; ++round) {
            const QString window = eventsWindow();
            m_desktop->Minimize(window);
            // The program takes the minimised window off the task bar: hidden.
            QTRY_VERIFY_WITH_TIMEOUT(m_desktop->Withdrawn(window), kWait);
            const auto icon = m_desktop->DockedIcon();
            QVERIFY(icon.has_value());
            QCOMPARE(icon->size(), docked.size());
            QVERIFY(m_desktop->IconMapped());

            // Open from the icon's menu: right-click, then its first item. The menu is a
            // window of ours that was not there before: a count would miss it should
            // another one go meanwhile. On failure the message lists both.
            const auto windowsBefore = m_desktop->VisibleProgramWindows();
            m_desktop->Click(icon->center(), 3);
            QTRY_VERIFY2_WITH_TIMEOUT(
                newWindow(windowsBefore, m_desktop->VisibleProgramWindows()),
                qPrintable(QStringLiteral("before: %1; now: %2")
                               .arg(describe(windowsBefore),
                                    describe(m_desktop->VisibleProgramWindows()))),
                kWait);
            m_desktop->Keys({"Down", "Return"});
            QTRY_VERIFY_WITH_TIMEOUT(!eventsWindow().isEmpty(), kWait);
        }
        QVERIFY(m_desktop->IconMapped());
        QVERIFY(endSorv(SIGTERM));
    }

    void noTrayHostYet()
    {
        QVERIFY(writeFile(iniPath(), "[Options]\nStartMin=1\n"));
        m_sorv = startSorv();
        QVERIFY(m_sorv->waitForStarted(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(sorvApplication().has_value(), kWait);
        QVERIFY(eventsWindow().isEmpty());

        // With nowhere to show the notice, a second start shows the events window.
        QProcess second;
        second.setProcessEnvironment(m_desktop->Environment());
        m_errors.Watch(second);
        second.start(sorvLink(), {});
        QVERIFY(finished(second));
        QCOMPARE(second.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!eventsWindow().isEmpty(), kWait);

        // A tray host that comes later gets the icon.
        QVERIFY(m_desktop->StartTrayHost());
        QTRY_VERIFY_WITH_TIMEOUT(m_desktop->DockedIcon().has_value(), kWait);

        // The end of the session saves and ends the program.
        QVERIFY(endSorv(SIGTERM));
        QVERIFY(readFile(iniPath()).contains("[MainEventsPos]"));
    }

    // A day's schedule as it runs: a media event of this minute sounds at the first
    // tick and loops, Mute silences it and a second click brings it back, a media
    // event of the next minute sounds on its own channel beside the loop, and the
    // close event of the minute after ends the program with the settings saved, no
    // copy of the file left behind, and each run in the history.
    void scheduleSoundsMutesAndCloses()
    {
        TestPulse pulse;
        QVERIFY2(pulse.start(), qPrintable(pulse.errorText()));
        const QString bell = m_desktop->Root() + "/home/Sounds/bell.wav";
        QDir().mkpath(QFileInfo(bell).path());
        QVERIFY(TestMedia::MakeTone(bell, 0.7, 0.5f));
        const QString chime = m_desktop->Root() + "/home/Sounds/chime.wav";
        QVERIFY(TestMedia::MakeTone(chime, 1.0, 0.5f, 1000));
        // How loud Hz was in what the sink played over the next ms.
        auto heardTone = [&](double hz, int ms) {
            const SoundAnalysis::Recording heard = pulse.record(ms);
            if (!heard.error.isEmpty())
                return -1.0;
            return SoundAnalysis::ToneLevel(heard.samples, heard.rate, hz, 0, heard.samples.size());
        };
        auto heardPeak = [&](int ms) {
            const SoundAnalysis::Recording heard = pulse.record(ms);
            return heard.error.isEmpty() ? SoundAnalysis::Peak(heard.samples) : -1.0f;
        };

        // The first tick must come in the media event's own minute.
        while (QTime::currentTime().second() > 40)
            QTest::qWait(500);
        const QTime now = QTime::currentTime();
        const QTime next = now.addSecs(60), last = now.addSecs(120);
        auto event = [](int n, QTime at, const QByteArray &fields) {
            const QByteArray key = "E" + QByteArray::number(n).rightJustified(3, '0');
            QByteArray text = key + "HH=" + QByteArray::number(at.hour()) + "\n" + key +
                              "MM=" + QByteArray::number(at.minute()) + "\n";
            for (const QByteArray &field : fields.split(' '))
                text += key + field + "\n";
            return text;
        };
        QVERIFY(writeFile(iniPath(), "[Options]\nStartWin=0\nStartMin=0\n[Events]\nCount=3\n" +
                                         event(1, now, "ET=1 CH=1 VL=100 MF=" + bell.toUtf8()) +
                                         event(2, next, "ET=1 CH=2 VL=100 MF=" + chime.toUtf8()) +
                                         event(3, last, "ET=4")));
        m_sorv = startSorv(pulse.server());
        QVERIFY(m_sorv->waitForStarted(kWait));
        QTRY_VERIFY_WITH_TIMEOUT(!eventsWindow().isEmpty(), kWait);

        // Sounding within the first tick, and still sounding over several repetitions.
        QElapsedTimer sinceStart;
        sinceStart.start();
        float peak = 0;
        while (peak < 0.3f && sinceStart.elapsed() < 8000)
            peak = heardPeak(500);
        QVERIFY2(peak >= 0.3f, qPrintable(QString::number(peak)));
        QVERIFY(heardPeak(2000) >= 0.3f);

        QTRY_VERIFY_WITH_TIMEOUT(sorvApplication().has_value(), kWait);
        QVERIFY(clickAccessible("Mute", "check box"));
        QTest::qWait(700); // what the server already holds plays out
        QCOMPARE(heardPeak(1000), 0.0f);
        QVERIFY(clickAccessible("Mute", "check box"));
        QTest::qWait(300);
        QVERIFY(heardPeak(1000) >= 0.3f);

        // The next minute's chime joins the loop on channel 2.
        QElapsedTimer sinceNext;
        sinceNext.start();
        bool chimed = false;
        while (!chimed && sinceNext.elapsed() < 75000)
            chimed = heardTone(1000, 1000) >= 0.3;
        QVERIFY(chimed);

        // The close event ends the program in its minute.
        QVERIFY(m_sorv->waitForFinished(75000));
        QCOMPARE(m_sorv->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_sorv->exitCode(), 0);
        const QByteArray saved = readFile(iniPath());
        QVERIFY2(saved.contains("[MainEventsPos]"), saved);
        QVERIFY2(saved.contains("[Events]\nCount=3\n"), saved);
        QCOMPARE(QDir(m_desktop->Root() + "/data/SORV/Temp").entryList(QDir::Files), QStringList());

        // Each event ran once, as scheduled, in its own minute.
        THistory history(historyPath());
        QVERIFY(history.Open());
        // Every record is kept, so that a second run of an event shows as one more.
        QList<TRunRecord> runs;
        for (const TRunRecord &record : history.Newest(50))
            if (record.Result != TRunResult::Note && record.Result != TRunResult::Warning)
                runs.append(record);
        std::stable_sort(runs.begin(), runs.end(),
                         [](const TRunRecord &a, const TRunRecord &b) { return a.Due < b.Due; });
        QList<QTime> ranAt;
        for (const TRunRecord &record : runs)
            ranAt.append(record.Due.time());
        const QList<QTime> minuteOf{QTime(now.hour(), now.minute()),
                                    QTime(next.hour(), next.minute()),
                                    QTime(last.hour(), last.minute())};
        QCOMPARE(ranAt, minuteOf);
        const TRunResult results[] = {TRunResult::Played, TRunResult::Played, TRunResult::Stopped};
        for (int i = 0; i < 3; ++i) {
            const TRunRecord &record = runs.at(i);
            QVERIFY2(record.Result == results[i],
                     qPrintable(record.Description + QStringLiteral(": ") + record.Reason +
                                QStringLiteral(" (result %1)").arg(int(record.Result))));
            QCOMPARE(record.Trigger, TRunTrigger::Schedule);
            QVERIFY2(record.Due.secsTo(record.Ran) < 60,
                     qPrintable(record.Ran.toString(Qt::ISODateWithMs)));
        }
    }
};

SORV_TEST_GUILESS_MAIN(TstE2E)
#include "tst_e2e.moc"
