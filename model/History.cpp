/*
 * Hands all history work to a writer object living on its own thread, so that one event queue puts
 * writes and reads in order. Calls that need an answer block until the writer reaches them; the
 * others return at once, and results come back as signals on this object's thread. The blocking
 * calls must not be made from the writer's thread, where they would deadlock.
 */
#include "model/History.h"
#include "model/HistoryWriter.h"

#include <QCoreApplication>

THistory *AppHistory = nullptr;

bool IsShownAsProblem(const TRunRecord &Record)
{
    return Record.IsProblem() || Record.Result == TRunResult::Warning ||
           Record.Result == TRunResult::OutputLost;
}

THistory::THistory(const QString &FileName, QObject *Parent)
    : QObject(Parent), FileName(FileName), FWriter(new THistoryWriter(FileName))
{
    FThread.setObjectName(QStringLiteral("history"));
    FWriter->moveToThread(&FThread);
    // Said by the writer's thread, heard on ours.
    connect(FWriter, &THistoryWriter::Trouble, this, &THistory::Trouble);
    connect(FWriter, &THistoryWriter::Written, this, &THistory::Written);
    connect(FWriter, &THistoryWriter::StateChanged, this, &THistory::StateChanged);
    FThread.start();
}

THistory::~THistory()
{
    THistoryWriter *writer = FWriter;
    // Queued behind all pending records and reads, so Close runs after them; the thread must still
    // be running here.
    QMetaObject::invokeMethod(
        writer, [writer] { writer->Close(); }, Qt::BlockingQueuedConnection);
    FThread.quit();
    FThread.wait();
    // Deleted only once the thread has ended, so no event can still be running in the writer.
    delete FWriter;
}

bool THistory::Open()
{
    bool open = false;
    THistoryWriter *writer = FWriter;
    QMetaObject::invokeMethod(
        writer, [writer, &open] { open = writer->Open(); }, Qt::BlockingQueuedConnection);
    return open;
}

void THistory::Record(const TRunRecord &Record)
{
    TRunRecord record = Record;
    // Stamped before queueing, so a busy writer does not shift the time.
    if (!record.Ran.isValid())
        record.Ran = QDateTime::currentDateTime();
    THistoryWriter *writer = FWriter;
    // Copied here so that the writer's thread never reads KeepDays while it is being changed.
    const qint32 keepDays = KeepDays;
    QMetaObject::invokeMethod(
        writer, [writer, record, keepDays] { writer->Record(record, keepDays); },
        Qt::QueuedConnection);
    Q_EMIT Recorded(record);
}

QList<TRunRecord> THistory::Newest(qint32 Limit, const THistoryFilter &Filter) const
{
    QList<TRunRecord> records;
    THistoryWriter *writer = FWriter;
    QMetaObject::invokeMethod(
        writer, [writer, &records, Limit, Filter] { records = writer->Newest(Limit, Filter); },
        Qt::BlockingQueuedConnection);
    return records;
}

quint64 THistory::NewestLater(qint32 Limit, const THistoryFilter &Filter)
{
    // Counts from 1, so a caller can use 0 for "no request pending".
    const quint64 ticket = ++FLastTicket;
    THistoryWriter *writer = FWriter;
    QMetaObject::invokeMethod(
        writer,
        [this, writer, ticket, Limit, Filter] {
            const QList<TRunRecord> records = writer->Newest(Limit, Filter);
            // Posted to this object: dropped if it is gone, which waits for the writer.
            QMetaObject::invokeMethod(
                this, [this, ticket, records] { Q_EMIT Read(ticket, records); },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return ticket;
}

void THistory::Flush()
{
    // The empty call returns once everything queued before it has run.
    QMetaObject::invokeMethod(
        FWriter, [] {}, Qt::BlockingQueuedConnection);
    // Delivers the signals the writer has posted here by then, including Read answers; call it on
    // this object's thread.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool THistory::IsKept() const
{
    // Asks the writer directly, not through the queue, so a record just queued may not show yet.
    return FWriter->State().Kept;
}

QString THistory::Problem() const
{
    return FWriter->State().Problem;
}

QStringList THistory::SetAside() const
{
    return FWriter->State().SetAside;
}
