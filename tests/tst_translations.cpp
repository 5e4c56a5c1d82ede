// The program in the user's language: German texts under a German locale from
// the translation the build makes, English under a language it has none for,
// and a German translation with every text of the program translated.
#include "EventsWindowFixture.h"
#include "support/TestMain.h"

#include "engine/Scheduler.h"
#include "model/Alerts.h"
#include "model/ChecksAhead.h"
#include "model/DayReport.h"
#include "model/History.h"
#include "model/RunWords.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestFiles.h"
#include "support/Translations.h"
#include "ui/CalendarDialog.h"
#include "ui/EventForm.h"
#include "ui/HistoryPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeWidget>
#include <QXmlStreamReader>

namespace {

QString buildTranslations()
{
    return qEnvironmentVariable("SORV_BINARY_DIR") + QStringLiteral("/translations");
}

// Takes back every translation installed for the whole program.
void removeTranslations()
{
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// Records written in the language installed now, read back (newest first) after
// the change to English; empty when the history could not be opened.
QList<TRunRecord> WrittenThenReadInEnglish(const QList<TRunRecord> &Records)
{
    TestFolder folder;
    const QString file = folder.filePath(QStringLiteral("History.db"));
    {
        THistory history(file);
        if (!history.Open())
            return {};
        for (const TRunRecord &record : Records)
            history.Record(record);
        history.Flush();
    }
    removeTranslations();
    THistory history(file);
    return history.Open() ? history.Newest(10) : QList<TRunRecord>();
}

// The event editor's title, its Cancel and its Every day captions, read once it is open.
QStringList editorTexts(TMainEventsForm *form)
{
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        auto *dialog = qobject_cast<TEventItemForm *>(QApplication::activeModalWidget());
        if (!dialog || !texts.isEmpty())
            return;
        auto *cancel = dialog->findChild<QAbstractButton *>(QStringLiteral("sbCancel"));
        texts << dialog->windowTitle() << cancel->text()
              << dialog->findChild<QPushButton *>(QStringLiteral("sbDaysAll"))->text();
        cancel->click();
    });
    poll.start(20);
    form->sbEventNew->click(); // returns when the editor has closed
    return texts;
}

// Whether a button's caption shows whole beside its icon or its radio mark, as the
// style lays them out.
bool CaptionFits(QAbstractButton *Button)
{
    QStyle *style = Button->style();
    int beside = 0;
    if (qobject_cast<QRadioButton *>(Button))
        beside = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, Button) +
                 style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, Button);
    else
        beside = (Button->icon().isNull() ? 0 : Button->iconSize().width() + 4) +
                 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, Button);
    QString caption = Button->text();
    caption.remove(u'&');
    // With a pixel to spare: the style cuts a caption that only just fits.
    return beside + Button->fontMetrics().horizontalAdvance(caption) < Button->width();
}

} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { removeTranslations(); }

    void windowsInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("texts"); // New, Help, first page, Options page, editor
        QTest::newRow("German") << "de_DE" << true << QStringList{"&Neu …",
                                                                  "&Hilfe",
                                                                  "Programmierbare Ereignisse",
                                                                  "Optionen",
                                                                  "Ereigniseigenschaften",
                                                                  "&Abbrechen",
                                                                  "Jeden Tag"};
        QTest::newRow("Austrian German")
            << "de_AT" << true << QStringList{"&Neu …",
                                              "&Hilfe",
                                              "Programmierbare Ereignisse",
                                              "Optionen",
                                              "Ereigniseigenschaften",
                                              "&Abbrechen",
                                              "Jeden Tag"};
        QTest::newRow("no translation")
            << "sw_KE" << false
            << QStringList{
                   "&New...", "&Help",    "Programmable Events", "Options", "Event properties",
                   "&Cancel", "Every day"};
    }
    void windowsInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(bool, found);
        QFETCH(QStringList, texts);
        QCOMPARE(InstallTranslations(QLocale(locale), buildTranslations()), found);

        EventsWindowFixture f;
        TMainEventsForm *form = f.open();
        QCOMPARE(form->sbEventNew->text(), texts[0]);
        QCOMPARE(form->sbHelp->text(), texts[1]);
        QCOMPARE(form->pcTop->tabText(0), texts[2]);
        QCOMPARE(form->pcBottom->tabText(3), texts[3]);
        QCOMPARE(editorTexts(form), texts.mid(4));
        // The switches show their whole captions, side by side.
        for (const QCheckBox *box : {form->cbDisable, form->cbMute})
            if (found)
                QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
        QVERIFY(form->cbDisable->geometry().right() < form->cbMute->x());
    }

    // German captions are longer than the English ones the layout was made for:
    // they show whole, and today's date reads as German writes it.
    void germanTextsFitAndTheDateReadsGerman()
    {
        InstallTranslations(QLocale(QStringLiteral("de_DE")), buildTranslations());
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const auto backToC = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        EventsWindowFixture f;
        TMainEventsForm *form = f.open();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->lbToday->text(), QStringLiteral("Heute, Donnerstag, 14. März: Normal"));
        QCOMPARE(form->sbEventStop->text(), QStringLiteral("Alle &stoppen"));
        QStringList cut;
        for (QToolButton *button : form->findChildren<QToolButton *>())
            if (button->isVisible() && !CaptionFits(button))
                cut << button->text();
        TEventItemForm dialog(form);
        QTimer::singleShot(0, &dialog, [&dialog, &cut] {
            for (QRadioButton *radio : dialog.findChildren<QRadioButton *>())
                if (!CaptionFits(radio))
                    cut << radio->text();
            dialog.reject();
        });
        dialog.EditEvent(-1);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    // The windows and texts added beside the first ones: the plan bar, the History
    // page, the calendar and its import report (with its counts), the tray's hint.
    void laterWindowsInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("window"); // plan bar and History page
        QTest::addColumn<QStringList>("calendar");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("next");
        QTest::newRow("German") << "de_DE"
                                << QStringList{"&Kalender …", "Verlauf",      "Datum",
                                               "Ergebnis",    "Nur Probleme", "Ex&portieren …"}
                                << QStringList{"Kalender", "&Hinzufügen …", "Ereignis", "Abspielen"}
                                << "2 Kalendereinträge für den Plan „Holiday“ importiert.\n"
                                   "1 Termin mit Uhrzeit wurde ausgelassen."
                                << "als Nächstes: 07:55 start, Kanal 1 (in 1 Std. 55 Min.)";
        QTest::newRow("no translation")
            << "sw_KE" << QStringList{"&Calendar...", "History",       "Date",
                                      "Result",       "Problems only", "Ex&port..."}
            << QStringList{"Calendar", "&Add...", "Event", "Play"}
            << "2 calendar entries imported for the plan \"Holiday\".\n"
               "1 event with a time of day was left out."
            << "next: 07:55 start, channel 1 (in 1 h 55 min)";
    }
    void laterWindowsInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, window);
        QFETCH(QStringList, calendar);
        QFETCH(QString, report);
        QFETCH(QString, next);
        InstallTranslations(QLocale(locale), buildTranslations());
        EventsWindowFixture f;
        f.events().AddMedia(7, 55, -1, true, false, 1, QStringLiteral("/bells/start.mp3"), 80);
        QCOMPARE(AppConfig->Plans.AddPlan(QStringLiteral("Holiday")), QString());
        TMainEventsForm *form = f.open();
        THistoryPage *history = form->tsHistory;
        const QHeaderView *header = history->tvHistory->horizontalHeader();
        QCOMPARE(
            QStringList({form->sbCalendar->text(),
                         form->pcBottom->tabText(form->pcBottom->indexOf(history)),
                         header->model()->headerData(0, Qt::Horizontal).toString(),
                         header->model()->headerData(4, Qt::Horizontal).toString(),
                         history->cbHistoryShow->itemText(1), history->sbHistoryExport->text()}),
            window);

        TCalendarDialog dialog(*AppConfig, form);
        dialog.ShowDate(f.today);
        QCOMPARE(QStringList({dialog.windowTitle(), dialog.sbEntryAdd->text(),
                              dialog.lvPreview->headerItem()->text(2),
                              dialog.lvPreview->topLevelItem(0)->text(2)}),
                 calendar);
        // What `sorv --day` prints stays as scripts read it, in every language.
        QCOMPARE(dialog.PreviewLines(),
                 QStringList({"07:55\tNormal\tPlay\t1\t80%\t/bells/start.mp3"}));
        f.now = QDateTime(QDate(2026, 9, 1), QTime(10, 0));
        MsgBoxRecorder boxes;
        QCOMPARE(dialog.ImportFile(qEnvironmentVariable("SORV_SOURCE_DIR") +
                                       QStringLiteral("/tests/data/ics/school-holidays.ics"),
                                   QStringLiteral("Holiday")),
                 2);
        QCOMPARE(boxes.calls().size(), 1);
        QCOMPARE(boxes.calls().first().Text, report);

        QCOMPARE(NextEventText(f.events(), QDateTime(f.today, QTime(6, 0))), next);
    }

    // A failure as the check ahead finds it and the History page and the tray say
    // it; German keeps its capital after "failed:". The scheduler's words for an event.
    void problemsInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("volume");
        QTest::newRow("German") << "de_DE"
                                << "Fehlgeschlagen: Datei nicht gefunden: /srv/Bell.mp3 (verspätet)"
                                << "10:45 Bell fehlgeschlagen: Datei nicht gefunden"
                                << "Master-Lautstärke: 30%";
        QTest::newRow("no translation") << "sw_KE"
                                        << "Failed: File not found: /srv/Bell.mp3 (late)"
                                        << "10:45 Bell failed: file not found"
                                        << "Master Volume: 30%";
    }
    void problemsInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        InstallTranslations(QLocale(locale), buildTranslations());
        TCheckEvent check;
        check.EventType = etMedia;
        check.Hour = 10;
        check.Minute = 45;
        check.Volume = 80;
        check.Channel = 1;
        check.MediaFile = QStringLiteral("/srv/Bell.mp3"); // not on this machine
        check.NextDue = QDateTime(QDate(2026, 3, 9), QTime(10, 45));
        const QList<TCheckFinding> findings = CheckAhead({check}, {});
        QCOMPARE(findings.size(), 1);

        TRunRecord record;
        record.Due = check.NextDue;
        record.Ran = record.Due.addSecs(200);
        record.EventType = etMedia;
        record.Channel = 1;
        record.MediaFile = check.MediaFile;
        record.Trigger = TRunTrigger::CatchUp;
        record.Result = TRunResult::Failed;
        record.Reason = findings.first().Reason;
        QTEST(HistoryResultText(record), "result");
        QTEST(ProblemLine(record), "line");

        TEventList events;
        QTEST(TScheduler::Describe(*events.Items(events.AddVolume(7, 0, -1, true, false, 30))),
              "volume");
    }

    // A history row reads in the language of the moment, whichever language it was
    // written in; the file keeps the words it was written with, for an older program.
    void historyRowsInTheLanguageOfTheMoment_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("german");
        QTest::addColumn<QString>("english");
        QTest::newRow("master volume") << int(etVolume) << "Master-Lautstärke: 30%"
                                       << "Master Volume: 30%";
        QTest::newRow("stop") << int(etStop) << "Wiedergabe stoppen"
                              << "Stop playing";
        QTest::newRow("media") << int(etMedia) << "/srv/Bell.mp3 (30%)"
                               << "/srv/Bell.mp3 (30%)";
    }
    void historyRowsInTheLanguageOfTheMoment()
    {
        QFETCH(int, kind);
        QFETCH(QString, german);
        QFETCH(QString, english);
        TEventList events;
        qint32 index = 0;
        if (kind == etVolume)
            index = events.AddVolume(7, 0, -1, true, false, 30);
        else if (kind == etStop)
            index = events.AddStop(7, 0, -1, true, false, 0);
        else
            index = events.AddMedia(7, 0, -1, true, false, 1, QStringLiteral("/srv/Bell.mp3"), 30);
        TRunRecord record;
        record.Due = QDateTime(QDate(2026, 3, 9), QTime(7, 0));
        record.Ran = record.Due;
        record.EventType = quint8(kind);
        record.MediaFile = EventMediaFile(*events.Items(index));
        record.Volume = 30;
        record.Result = kind == etMedia ? TRunResult::Played : TRunResult::Set;

        // Written by a German program...
        InstallTranslations(QLocale(QStringLiteral("de_DE")), buildTranslations());
        record.Description = TScheduler::Describe(*events.Items(index));
        QCOMPARE(record.Description, german);
        // ...and read after the change to English, and back.
        const QList<TRunRecord> rows = WrittenThenReadInEnglish({record});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Description, german);
        QCOMPARE(HistoryEventText(rows.first()), english);
        InstallTranslations(QLocale(QStringLiteral("de_DE")), buildTranslations());
        QCOMPARE(HistoryEventText(rows.first()), german);
    }

    // A reason the program wrote reads in the language of the moment too; one that came
    // from elsewhere (a library's message) stays as it came.
    void historyReasonsInTheLanguageOfTheMoment()
    {
        InstallTranslations(QLocale(QStringLiteral("de_DE")), buildTranslations());
        TRunRecord ours;
        ours.Due = QDateTime(QDate(2026, 3, 9), QTime(7, 0));
        ours.Ran = ours.Due;
        ours.EventType = etMedia;
        ours.MediaFile = QStringLiteral("/srv/Bell.mp3");
        ours.Result = TRunResult::Failed;
        SetRunReason(ours, "TScheduler", QT_TRANSLATE_NOOP("TScheduler", "File not found: %1"),
                     {ours.MediaFile});
        QCOMPARE(ours.Reason, QStringLiteral("Datei nicht gefunden: /srv/Bell.mp3"));
        TRunRecord theirs = ours;
        theirs.Ran = ours.Ran.addSecs(1);
        SetRunReason(theirs, QStringLiteral("Could not determine type of stream"));
        const QList<TRunRecord> rows = WrittenThenReadInEnglish({ours, theirs});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(1).Reason, ours.Reason);
        QCOMPARE(HistoryResultText(rows.at(1)),
                 QStringLiteral("Failed: File not found: /srv/Bell.mp3"));
        QCOMPARE(HistoryResultText(rows.at(0)),
                 QStringLiteral("Failed: Could not determine type of stream"));
    }

    // The program's own notes (Mute, Disable, Stop ALL) read in the language of the
    // moment too, as its reasons do.
    void historyNotesInTheLanguageOfTheMoment()
    {
        InstallTranslations(QLocale(QStringLiteral("de_DE")), buildTranslations());
        TScheduler scheduler;
        QList<TRunRecord> notes;
        connect(&scheduler, &TScheduler::RunRecorded, this,
                [&notes](const TRunRecord &Record) { notes << Record; });
        scheduler.SetMuted(true);
        QCOMPARE(notes.size(), 1);
        const QString german = notes.first().Reason;
        QVERIFY2(german != QStringLiteral("Mute on"), qPrintable(german));
        const QList<TRunRecord> rows = WrittenThenReadInEnglish({notes.first()});
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().Reason, german); // an older program reads the words it wrote
        QCOMPARE(HistoryEventText(rows.first()), QStringLiteral("Mute on"));
        InstallTranslations(QLocale(QStringLiteral("de_DE")), buildTranslations());
        QCOMPARE(HistoryEventText(rows.first()), german);
    }

    // Every text in the German translation has its German text, in each plural form,
    // with the same place markers (a lost %1 would drop a file name from a message)
    // and, where the English has one, a keyboard accelerator.
    void germanIsComplete()
    {
        QFile file(qEnvironmentVariable("SORV_SOURCE_DIR") +
                   QStringLiteral("/resources/translations/sorv_de.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int messages = 0;
        bool numerus = false;
        QString source;
        QStringList faults;
        const auto check = [&](const QString &translation, bool open) {
            if (translation.isEmpty() || open)
                faults << QStringLiteral("untranslated: ") + source;
            else if (Markers(translation) != Markers(source))
                faults << QStringLiteral("markers: ") + translation;
            else if (HasAccelerator(source) && !HasAccelerator(translation))
                faults << QStringLiteral("accelerator: ") + translation;
        };
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("message")) {
                ++messages;
                numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const bool open = !xml.attributes().value(QLatin1String("type")).isEmpty();
                if (open)
                    check(QString(), open);
                else if (!numerus) // a plural's forms follow as elements of their own
                    check(xml.readElementText(), false);
            } else if (xml.name() == QLatin1String("numerusform")) {
                check(xml.readElementText(), false);
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 0);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(" | "))));
    }

private:
    // The place markers of a text, sorted: %1, %n, %s, %d.
    static QStringList Markers(const QString &Text)
    {
        static const QRegularExpression marker(QStringLiteral("%(\\d|n|s|d)"));
        QStringList found;
        for (auto it = marker.globalMatch(Text); it.hasNext();)
            found << it.next().captured();
        found.sort();
        return found;
    }
    static bool HasAccelerator(const QString &Text)
    {
        static const QRegularExpression accelerator(QStringLiteral("&[^& ]"));
        return Text.contains(accelerator);
    }
};

SORV_TEST_MAIN(TstTranslations)
#include "tst_translations.moc"
