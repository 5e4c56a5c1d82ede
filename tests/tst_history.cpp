// The history store on real SQLite files: what it keeps, and what it does with a file
// that is damaged, read-only, locked by another program, or that cannot grow; that
// recording does not wait for the disk, and what a kill leaves.
#include "model/History.h"
#include "model/RunWords.h"
#include "support/SlowSync.h"
#include "support/TestEnv.h"
#include "support/TestFiles.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace {

const QDateTime Morning(QDate(2026, 3, 9), QTime(7, 0));
// Records the writer process makes at a time.
constexpr int WriterBurst = 5;

TRunRecord Run(const QDateTime &Ran, TRunResult Result = TRunResult::Played,
               const QString &Reason = QString())
{
    TRunRecord record;
    record.Due = QDateTime(Ran.date(), QTime(Ran.time().hour(), Ran.time().minute()));
    record.Ran = Ran;
    record.EventType = 1;
    record.Channel = 2;
    record.MediaFile = QStringLiteral("/srv/bells/end.mp3");
    record.Volume = 80;
    record.Result = Result;
    record.Reason = Reason;
    record.Description = QStringLiteral("end.mp3 (80%)");
    return record;
}

QString Describe(const TRunRecord &R)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11")
        .arg(R.Due.toString(Qt::ISODateWithMs), R.Ran.toString(Qt::ISODateWithMs))
        .arg(R.EventType)
        .arg(R.Channel)
        .arg(R.MediaFile)
        .arg(R.Volume)
        .arg(RunTriggerText(R.Trigger), RunResultText(R.Result), R.Reason, R.Description,
             R.ReasonSource);
}

QStringList Reasons(const QList<TRunRecord> &Records)
{
    QStringList reasons;
    for (const TRunRecord &record : Records)
        reasons << record.Reason;
    return reasons;
}

// The reasons of the records in the file, oldest first, read by a connection of our own.
QStringList ReasonsInFile(const QString &FileName)
{
    QStringList reasons;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
        db.setDatabaseName(FileName);
        // A writer may hold the file for the moment of its commit.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000"));
        if (db.open()) {
            QSqlQuery query(QStringLiteral("SELECT reason FROM runs ORDER BY id"), db);
            while (query.next())
                reasons << query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase("check");
    return reasons;
}

// True when another connection holds the file so that nobody may write it.
bool IsLockedAgainstWriting(const QString &FileName)
{
    bool locked = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "probe");
        db.setDatabaseName(FileName);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery query(db);
            locked = !query.exec(QStringLiteral("PRAGMA user_version = 0"));
        }
    }
    QSqlDatabase::removeDatabase("probe");
    return locked;
}

// Limits the size any file of this process may reach, as a full disk does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t Bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN); // a refused write returns an error instead
        getrlimit(RLIMIT_FSIZE, &FSaved);
        rlimit limit = FSaved;
        limit.rlim_cur = Bytes;
        FActive = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { Lift(); }
    void Lift()
    {
        if (FActive)
            setrlimit(RLIMIT_FSIZE, &FSaved);
        FActive = false;
    }
    bool IsActive() const { return FActive; }

private:
    rlimit FSaved{};
    bool FActive = false;
};

// File permissions bind an ordinary user, as whom the program runs; root writes anyway.
// A root run gives root up for such a case only, in a folder that user may use: the
// rest of the run, and the writer it starts by the test's own path, stay root, so
// the suite does not depend on whether that user may reach the checkout.
bool OpenToOthers(const QString &Folder)
{
    return QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                             QFile::ReadOther | QFile::WriteOther |
                                             QFile::ExeOther);
}

} // namespace

class TstHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roundTrip();
    void filters_data();
    void filters();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void readOnlyFileIsSetAside();
    void readOnlyFolderKeepsRecordsInMemory();
    void lockedFileWaitsOnceThenIsSetAside();
    void fileThatCannotGrowKeepsRecordsInMemory();
    void pruneKeepsTheChosenDays();
    void recordingDoesNotWaitForTheDisk();
    void failedWriteIsToldAfterTheRecord();
    void readerDoesNotHoldTheWriterUp();
    void fileOfTheFormerVersionReadsAsBefore();
    void killLosesNothingWritten();

private:
    QString Path() const { return FDir->filePath(QStringLiteral("History.db")); }
    std::unique_ptr<QTemporaryDir> FDir;
};

void TstHistory::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TstHistory::roundTrip()
{
    QList<TRunRecord> written;
    {
        THistory history(Path());
        QVERIFY(history.Open());
        TRunRecord note;
        note.Ran = Morning.addMSecs(123);
        note.Result = TRunResult::Note;
        note.Reason = QStringLiteral("Sorv started");
        TRunRecord manual = Run(Morning.addSecs(65).addMSecs(7));
        manual.Due = QDateTime();
        manual.Trigger = TRunTrigger::Manual;
        TRunRecord late = Run(Morning.addSecs(125), TRunResult::Failed);
        late.Trigger = TRunTrigger::CatchUp;
        late.MediaFile = QStringLiteral("/srv/bells/ende – ß.mp3");
        SetRunReason(late, "TScheduler", "File not found: %1", {late.MediaFile});
        QCOMPARE(late.Reason, QStringLiteral("File not found: /srv/bells/ende – ß.mp3"));
        const TRunRecord muted = Run(Morning.addSecs(185), TRunResult::PlayedMuted);
        const TRunRecord lost =
            Run(Morning.addSecs(190), TRunResult::OutputLost,
                QStringLiteral("\"Hall\" was disconnected; channel 2 plays on the default output"));
        written = {note, manual, late, muted, lost};
        for (const TRunRecord &record : written)
            history.Record(record);
    }
    THistory again(Path());
    QVERIFY(again.Open());
    const QList<TRunRecord> read = again.Newest(10);
    QCOMPARE(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i)
        QCOMPARE(Describe(read.at(i)), Describe(written.at(written.size() - 1 - i)));
    // The file's problems are the failed run and the lost output.
    QCOMPARE(Reasons(again.Newest(10, {true, QDate()})),
             (QStringList{written.at(4).Reason, written.at(2).Reason}));
    QVERIFY(again.SetAside().isEmpty());
}

void TstHistory::filters_data()
{
    QTest::addColumn<bool>("problemsOnly");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("expected");
    const QDate first = Morning.date();
    QTest::newRow("all, newest first")
        << false << QDate() << 10 << QStringList{"d2 missed", "d2 ok", "d1 failed", "d1 ok"};
    QTest::newRow("limit") << false << QDate() << 3
                           << QStringList{"d2 missed", "d2 ok", "d1 failed"};
    QTest::newRow("problems") << true << QDate() << 10 << QStringList{"d2 missed", "d1 failed"};
    QTest::newRow("one day") << false << first << 10 << QStringList{"d1 failed", "d1 ok"};
    QTest::newRow("problems of one day")
        << true << first.addDays(1) << 10 << QStringList{"d2 missed"};
    QTest::newRow("a day without records") << false << first.addDays(5) << 10 << QStringList{};
}

void TstHistory::filters()
{
    QFETCH(bool, problemsOnly);
    QFETCH(QDate, day);
    QFETCH(int, limit);
    QFETCH(QStringList, expected);
    THistory history(Path());
    QVERIFY(history.Open());
    history.Record(Run(Morning, TRunResult::Played, "d1 ok"));
    history.Record(Run(Morning.addSecs(3600), TRunResult::Failed, "d1 failed"));
    // The last minute of the day belongs to it; midnight to the next.
    history.Record(Run(Morning.addDays(1).addSecs(-7 * 3600), TRunResult::Played, "d2 ok"));
    history.Record(Run(Morning.addDays(1), TRunResult::Missed, "d2 missed"));
    QCOMPARE(Reasons(history.Newest(limit, {problemsOnly, day})), expected);
}

void TstHistory::damagedFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text named like the database") << QByteArray("[Options]\nStartMin=1\n");
    QByteArray header("SQLite format 3\0", 16);
    QTest::newRow("a database cut off after its header") << header + QByteArray(84, '\x01');
}

void TstHistory::damagedFileIsSetAside()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeFile(Path(), content));
    THistory history(Path());
    QSignalSpy trouble(&history, &THistory::Trouble);
    QVERIFY(history.Open());
    history.Record(Run(Morning, TRunResult::Played, "after"));
    history.Flush();
    QVERIFY(history.IsKept());
    QCOMPARE(trouble.count(), 0);
    QCOMPARE(history.SetAside().size(), 1);
    QCOMPARE(readFile(history.SetAside().constFirst()), content); // kept as it was
    QCOMPARE(ReasonsInFile(Path()), QStringList{"after"});
}

void TstHistory::readOnlyFileIsSetAside()
{
    QVERIFY(OpenToOthers(FDir->path()));
    AsOrdinaryUser user;
    QVERIFY(user.isValid());
    {
        THistory history(Path());
        history.Record(Run(Morning, TRunResult::Played, "before"));
    }
    QVERIFY(QFile::setPermissions(Path(), QFile::ReadOwner | QFile::ReadGroup));
    THistory history(Path());
    QSignalSpy trouble(&history, &THistory::Trouble);
    history.Record(Run(Morning.addSecs(60), TRunResult::Played, "after"));
    history.Flush();
    QCOMPARE(trouble.count(), 0);
    QCOMPARE(history.SetAside().size(), 1);
    QCOMPARE(ReasonsInFile(history.SetAside().constFirst()), QStringList{"before"});
    QCOMPARE(ReasonsInFile(Path()), QStringList{"after"});
}

void TstHistory::readOnlyFolderKeepsRecordsInMemory()
{
    QVERIFY(OpenToOthers(FDir->path()));
    AsOrdinaryUser user;
    QVERIFY(user.isValid());
    const QString folder = FDir->filePath("ro");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const QString path = folder + "/History.db";
    THistory history(path);
    QSignalSpy trouble(&history, &THistory::Trouble);
    QVERIFY(!history.Open());
    history.Record(Run(Morning, TRunResult::Played, "one"));
    history.Record(Run(Morning.addSecs(60), TRunResult::Failed, "two"));
    history.Flush();
    QVERIFY(!history.IsKept());
    QCOMPARE(trouble.count(), 1); // said once
    QVERIFY(trouble.at(0).at(0).toString().startsWith("History cannot be kept: "));
    QCOMPARE(Reasons(history.Newest(10)), (QStringList{"two", "one"}));
    QCOMPARE(Reasons(history.Newest(10, {true, {}})), QStringList{"two"});

    // Tried again only after a while, by the records' clock; then nothing is lost.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    history.Record(Run(Morning.addSecs(120), TRunResult::Played, "three"));
    history.Flush();
    QVERIFY(!QFileInfo::exists(path));
    history.Record(
        Run(Morning.addSecs(60 + THistory::RetryMinutes * 60), TRunResult::Played, "four"));
    history.Flush();
    QVERIFY(history.IsKept());
    QCOMPARE(ReasonsInFile(path), (QStringList{"one", "two", "three", "four"}));
    QCOMPARE(Reasons(history.Newest(10)), (QStringList{"four", "three", "two", "one"}));
    QCOMPARE(trouble.count(), 1);
}

void TstHistory::lockedFileWaitsOnceThenIsSetAside()
{
    {
        THistory history(Path());
        history.Record(Run(Morning, TRunResult::Played, "before"));
    }
    QProcess other;
    other.start("sqlite3", {Path()});
    QVERIFY2(other.waitForStarted(), "sqlite3 is part of the test set-up");
    const auto stop = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    // Writing in a transaction of its own; it waits out our probes. (A reader, as a
    // backup is, no longer holds the writer up: the file keeps a write-ahead log.)
    other.write(".timeout 10000\nBEGIN IMMEDIATE;\nSELECT count(*) FROM runs;\n");
    QTRY_VERIFY(IsLockedAgainstWriting(Path()));

    THistory history(Path());
    QSignalSpy trouble(&history, &THistory::Trouble);
    history.Record(Run(Morning.addSecs(60), TRunResult::Played, "one"));
    history.Flush();
    QVERIFY(!history.IsKept());
    QVERIFY(history.SetAside().isEmpty()); // a lock may be short: not yet
    QCOMPARE(trouble.count(), 1);
    QCOMPARE(Reasons(history.Newest(10)), (QStringList{"one", "before"})); // reading still works

    history.Record(
        Run(Morning.addSecs(120 + THistory::RetryMinutes * 60), TRunResult::Played, "two"));
    history.Flush();
    QVERIFY(history.IsKept());
    QCOMPARE(history.SetAside().size(), 1);
    QCOMPARE(ReasonsInFile(Path()), (QStringList{"one", "two"}));

    // The other program's file went aside with it, as it was.
    other.write("COMMIT;\n");
    other.closeWriteChannel();
    QVERIFY(other.waitForFinished());
    QCOMPARE(ReasonsInFile(history.SetAside().constFirst()), QStringList{"before"});
}

void TstHistory::fileThatCannotGrowKeepsRecordsInMemory()
{
    THistory history(Path());
    QSignalSpy trouble(&history, &THistory::Trouble);
    history.Record(Run(Morning, TRunResult::Played, "before"));
    history.Flush();
    QVERIFY(history.IsKept());
    {
        FileSizeLimit full(1024);
        QVERIFY(full.IsActive());
        history.Record(Run(Morning.addSecs(60), TRunResult::Played, "one"));
        history.Record(Run(Morning.addSecs(120), TRunResult::Played, "two"));
        history.Flush();
    }
    QVERIFY(!history.IsKept());
    QCOMPARE(trouble.count(), 1);
    QVERIFY(history.SetAside().isEmpty()); // a new file would not fit either
    QCOMPARE(Reasons(history.Newest(10)), (QStringList{"two", "one", "before"}));

    history.Record(
        Run(Morning.addSecs(60 + THistory::RetryMinutes * 60), TRunResult::Played, "three"));
    history.Flush();
    QVERIFY(history.IsKept());
    QCOMPARE(ReasonsInFile(Path()), (QStringList{"before", "one", "two", "three"}));
}

void TstHistory::pruneKeepsTheChosenDays()
{
    THistory history(Path());
    history.KeepDays = 3;
    const QDate today = Morning.date();
    for (int back = 5; back >= 1; --back)
        history.Record(Run(QDateTime(today.addDays(-back), QTime(23, 59, 59)), TRunResult::Played,
                           QString::number(back)));
    // The first record of a day prunes.
    history.Record(Run(Morning, TRunResult::Played, "0"));
    QCOMPARE(Reasons(history.Newest(10)), (QStringList{"0", "1", "2", "3"}));
    QCOMPARE(ReasonsInFile(Path()), (QStringList{"3", "2", "1", "0"}));
}

void TstHistory::recordingDoesNotWaitForTheDisk()
{
    THistory history(Path());
    QVERIFY(history.Open());
    QStringList written;
    connect(&history, &THistory::Written, this,
            [&written](const TRunRecord &Record) { written << Record.Reason; });
    QList<QList<TRunRecord>> read;
    connect(&history, &THistory::Read, this,
            [&read](quint64, const QList<TRunRecord> &Records) { read << Records; });
    QSignalSpy recorded(&history, &THistory::Recorded);

    // A busy minute's records while the disk does not answer: each is made at once.
    SlowSync::Hold();
    const auto release = qScopeGuard([] { SlowSync::Release(); });
    const QStringList reasons{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (const QString &reason : reasons)
        history.Record(Run(Morning.addMSecs(20 * reason.toInt()), TRunResult::Played, reason));
    QCOMPARE(recorded.count(), reasons.size());
    QTRY_COMPARE(SlowSync::Waiting(), 1); // the writer is at the first record's sync
    history.NewestLater(20);
    QVERIFY(written.isEmpty());

    SlowSync::Release();
    // The read waited for every record made before it; the file has them in order.
    QTRY_COMPARE(read.size(), 1);
    QCOMPARE(written, reasons);
    QStringList newestFirst = reasons;
    std::reverse(newestFirst.begin(), newestFirst.end());
    QCOMPARE(Reasons(read.constFirst()), newestFirst);
    QCOMPARE(ReasonsInFile(Path()), reasons);
}

void TstHistory::failedWriteIsToldAfterTheRecord()
{
    THistory history(Path());
    QVERIFY(history.Open());
    QSignalSpy trouble(&history, &THistory::Trouble);
    QSignalSpy changed(&history, &THistory::StateChanged);
    {
        FileSizeLimit full(1024);
        QVERIFY(full.IsActive());
        history.Record(Run(Morning, TRunResult::Failed, "one"));
        // Told through the event loop, as the program hears it.
        QTRY_COMPARE(trouble.count(), 1);
    }
    QVERIFY(changed.count() >= 1);
    QVERIFY(!history.IsKept());
    QVERIFY(!history.Problem().isEmpty());
    QCOMPARE(Reasons(history.Newest(10)), QStringList{"one"});

    QSignalSpy written(&history, &THistory::Written);
    history.Record(Run(Morning.addSecs(THistory::RetryMinutes * 60), TRunResult::Played, "two"));
    QTRY_COMPARE(written.count(), 2);
    QVERIFY(history.IsKept());
    QVERIFY(history.Problem().isEmpty());
    QCOMPARE(ReasonsInFile(Path()), (QStringList{"one", "two"}));
}

void TstHistory::readerDoesNotHoldTheWriterUp()
{
    {
        THistory history(Path());
        history.Record(Run(Morning, TRunResult::Played, "before"));
    }
    {
        // A backup reads in a transaction of its own.
        QSqlDatabase backup = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "backup");
        backup.setDatabaseName(Path());
        QVERIFY(backup.open());
        QSqlQuery read(backup);
        QVERIFY(read.exec(QStringLiteral("BEGIN")));
        QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM runs")) && read.next());
        QCOMPARE(read.value(0).toInt(), 1);

        THistory history(Path());
        QSignalSpy trouble(&history, &THistory::Trouble);
        history.Record(Run(Morning.addSecs(60), TRunResult::Played, "while read"));
        history.Flush();
        QVERIFY(history.IsKept());
        QCOMPARE(trouble.count(), 0);
        QVERIFY(history.SetAside().isEmpty());
        QCOMPARE(ReasonsInFile(Path()), (QStringList{"before", "while read"}));
        read.finish();
        QVERIFY(read.exec(QStringLiteral("COMMIT")));
    }
    QSqlDatabase::removeDatabase("backup");
}

void TstHistory::fileOfTheFormerVersionReadsAsBefore()
{
    // As the version before the write-ahead log left it: a rollback journal.
    QProcess former;
    former.start("sqlite3", {Path()});
    QVERIFY2(former.waitForStarted(), "sqlite3 is part of the test set-up");
    former.write(
        "CREATE TABLE runs (id INTEGER PRIMARY KEY, day TEXT NOT NULL, due TEXT, ran TEXT NOT "
        "NULL, kind INTEGER NOT NULL, channel INTEGER, file TEXT, volume INTEGER, started TEXT "
        "NOT NULL, result TEXT NOT NULL, reason TEXT, description TEXT);\n"
        "CREATE INDEX runs_ran ON runs (ran);\n"
        "CREATE INDEX runs_day ON runs (day);\n"
        "CREATE INDEX runs_problems ON runs (id) WHERE result IN ('failed', 'missed', "
        "'warning');\n"
        "INSERT INTO runs VALUES (1, '2026-03-09', '2026-03-09T07:00:00.000', "
        "'2026-03-09T07:00:00.250', 1, 2, '/srv/bells/end.mp3', 80, 'schedule', 'played', '', "
        "'end.mp3 (80%)');\n"
        "INSERT INTO runs VALUES (2, '2026-03-09', '2026-03-09T07:01:00.000', "
        "'2026-03-09T07:01:00.250', 1, 2, '/srv/bells/end.mp3', 80, 'catch-up', 'failed', "
        "'File not found: /srv/bells/end.mp3', 'end.mp3 (80%)');\n"
        "PRAGMA journal_mode;\n");
    former.closeWriteChannel();
    QVERIFY(former.waitForFinished());
    QCOMPARE(former.readAllStandardOutput().trimmed(), QByteArray("delete"));

    THistory history(Path());
    QVERIFY(history.Open());
    TRunRecord failed = Run(Morning.addSecs(60).addMSecs(250), TRunResult::Failed,
                            "File not found: /srv/bells/end.mp3");
    failed.Trigger = TRunTrigger::CatchUp;
    const QStringList expected{Describe(failed),
                               Describe(Run(Morning.addMSecs(250), TRunResult::Played, ""))};
    QStringList read;
    for (const TRunRecord &record : history.Newest(10))
        read << Describe(record);
    QCOMPARE(read, expected);
    history.Record(Run(Morning.addSecs(120), TRunResult::Played, "after"));
    history.Flush();
    QVERIFY(history.SetAside().isEmpty());
    QCOMPARE(ReasonsInFile(Path()),
             (QStringList{"", "File not found: /srv/bells/end.mp3", "after"}));

    // The former version still writes its records into the file as this one left it,
    // naming its own columns, and this one reads them.
    QProcess again;
    again.start("sqlite3", {Path()});
    QVERIFY(again.waitForStarted());
    again.write("INSERT INTO runs (day, due, ran, kind, channel, file, volume, started, result, "
                "reason, description) VALUES ('2026-03-09', '2026-03-09T07:03:00.000', "
                "'2026-03-09T07:03:00.250', 1, 2, '/srv/bells/end.mp3', 80, 'schedule', "
                "'played', 'former', 'end.mp3 (80%)');\n");
    again.closeWriteChannel();
    QVERIFY(again.waitForFinished());
    QCOMPARE(again.exitCode(), 0);
    const QList<TRunRecord> newest = history.Newest(1);
    QCOMPARE(newest.size(), 1);
    QCOMPARE(newest.first().Reason, QStringLiteral("former"));
    QCOMPARE(newest.first().ReasonSource, QString());
}

void TstHistory::killLosesNothingWritten()
{
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SORV_HISTORY_WRITER", Path());
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(writer.waitForStarted());
    // Killed at whatever it does once it said that twenty records are written.
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += writer.readAllStandardOutput()).count('\n') >= 20, 120000);
    writer.kill();
    QVERIFY(writer.waitForFinished());
    said += writer.readAllStandardOutput();
    const QList<QByteArray> lines = said.trimmed().split('\n');
    const int lastWritten = lines.constLast().toInt();

    THistory history(Path());
    QVERIFY(history.Open());
    QVERIFY(history.SetAside().isEmpty());
    const QStringList reasons = ReasonsInFile(Path());
    // Every record said to be written is there, in order; past them only the rest of
    // the burst being written may be missing.
    QVERIFY2(reasons.size() >= lastWritten,
             qPrintable(QStringLiteral("%1 of %2").arg(reasons.size()).arg(lastWritten)));
    QVERIFY(reasons.size() <= lastWritten + WriterBurst);
    for (int i = 0; i < reasons.size(); ++i)
        QCOMPARE(reasons.at(i), QString::number(i + 1));
}

// Records numbered runs in bursts, as a busy minute makes them, and says on standard
// output which are written; each burst follows once the one before is written.
static int RunWriter(const QString &FileName)
{
    THistory history(FileName);
    int queued = 0;
    const auto burst = [&history, &queued] {
        for (int i = 0; i < WriterBurst; ++i) {
            ++queued;
            history.Record(
                Run(Morning.addSecs(queued), TRunResult::Played, QString::number(queued)));
        }
    };
    QObject::connect(&history, &THistory::Written, [&burst, &queued](const TRunRecord &Record) {
        std::printf("%s\n", qPrintable(Record.Reason));
        std::fflush(stdout);
        if (Record.Reason.toInt() == queued)
            burst();
    });
    burst();
    return QCoreApplication::exec();
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("SORV_HISTORY_WRITER"))
        return RunWriter(qEnvironmentVariable("SORV_HISTORY_WRITER"));
    if (!SlowSync::Install())
        qFatal("SQLite refused the slow-sync layer");
    TstHistory test;
    QTEST_SET_MAIN_SOURCE_PATH
    return RunTestSuite(&test, argc, argv);
}

#include "tst_history.moc"
