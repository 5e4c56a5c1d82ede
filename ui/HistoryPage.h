#pragma once

#include "model/History.h"

#include <QAbstractTableModel>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QTableView;
class QToolButton;

// The records shown by the History page, newest first: date, due, ran, event, result.
class THistoryModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRecords(QList<TRunRecord> Records);
    const QList<TRunRecord> &Records() const { return FRecords; }

    int rowCount(const QModelIndex &Parent = {}) const override;
    int columnCount(const QModelIndex &Parent = {}) const override;
    QVariant data(const QModelIndex &Index, int Role) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

private:
    QList<TRunRecord> FRecords;
};

// What a record says in the page's Event and Result columns.
QString HistoryEventText(const TRunRecord &Record);
QString HistoryResultText(const TRunRecord &Record);
// The records as a spreadsheet opens them: UTF-8, a header row, ISO dates, oldest first.
QByteArray HistoryCsv(const QList<TRunRecord> &NewestFirst);

// The "History" page of the events window: what happened, newest first, with a
// choice of all records, the problems only or one day, and an export to CSV.
class THistoryPage : public QWidget
{
    Q_OBJECT

public:
    // The page shows at most this many records; the export writes them all.
    static constexpr int ShownRecords = 1000;

    explicit THistoryPage(QWidget *Parent = nullptr);

    // Reads the records again from the program's history, waiting for its queue.
    void Reload();
    // The same without waiting: the page changes when the records come.
    void ReloadLater();
    // Writes the records the choice selects to FileName; false, with the reason in
    // Error, when the file cannot be written.
    bool ExportTo(const QString &FileName, QString *Error = nullptr) const;
    void sbHistoryExportClick();

    QComboBox *cbHistoryShow = nullptr;
    QDateEdit *edHistoryDay = nullptr;
    QToolButton *sbHistoryExport = nullptr;
    QLabel *lbHistoryProblem = nullptr;
    QTableView *tvHistory = nullptr;
    THistoryModel *Model = nullptr;

Q_SIGNALS:
    // The user has seen the page.
    void Seen();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    THistoryFilter Filter() const;
    void ShowChoiceChanged();
    void ShowRead(quint64 Ticket, const QList<TRunRecord> &Records);
    void ShowProblem();

    quint64 FTicket = 0; // the read on its way, if any
    bool FAgain = false; // and records came after it was asked for
};
