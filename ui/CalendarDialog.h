#pragma once

#include "model/DayPlans.h"

#include <QDialog>

class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TAppConfig;
class TDateField;

// One calendar entry: its dates, its plan and what it is.
class TCalendarEntryDialog : public QDialog
{
    Q_OBJECT

public:
    TCalendarEntryDialog(const TDayPlans &Plans, const TCalendarEntry &Entry, QWidget *Parent);
    TCalendarEntry Entry() const;

    // OK: only a first and a last day that are dates, in order.
    void accept() override;

    TDateField *edFirst = nullptr;
    TDateField *edLast = nullptr;
    QComboBox *cbEntryPlan = nullptr;
    QLineEdit *edDescription = nullptr;

private:
    void edFirstChange();
};

// "Calendar": which plan runs on which date. A month calendar with the dates of
// the entries in their plan's colour, the entries with add, edit, delete and
// import from an iCalendar file, and a preview of the events any date runs.
// Changes stay in the dialog until OK stores them in the settings.
class TCalendarDialog : public QDialog
{
    Q_OBJECT

public:
    // ShownPlan: the plan the events window shows, offered first for an import
    // when it plays no sound.
    TCalendarDialog(TAppConfig &Config, QWidget *Parent = nullptr,
                    const QString &ShownPlan = QString());

    const std::vector<TCalendarEntry> &Entries() const { return FPlans.Entries; }
    void AddEntry(const TCalendarEntry &Entry);
    void ReplaceEntry(qint32 Index, const TCalendarEntry &Entry);
    void DeleteEntry(qint32 Index);
    // Adds the whole days of an iCalendar file to Plan; a file that cannot be
    // read adds nothing and says why. Returns the number of entries added.
    qint32 ImportFile(const QString &FileName, const QString &Plan);
    // Adds a plan for imported days, stored with the entries on OK; a name that
    // cannot be a plan's says why and adds nothing.
    bool AddPlan(const QString &Name);
    // What Import offers: the plans, then "New plan...", and which one it
    // offers first (a plan that plays no sound, else a new plan).
    QStringList ImportPlanChoices() const;
    qint32 ImportPlanDefault() const;
    // Asks for the plan of an import; "New plan..." asks for its name and adds
    // it. Empty when cancelled.
    QString AskImportPlan();
    // The events Date runs, as the preview lists them (tab-separated fields).
    QStringList PreviewLines() const;
    void ShowDate(const QDate &Date);

    QCalendarWidget *calMonth = nullptr;
    QTreeWidget *lvEntries = nullptr;
    QPushButton *sbEntryAdd = nullptr;
    QPushButton *sbEntryEdit = nullptr;
    QPushButton *sbEntryDelete = nullptr;
    QPushButton *sbImport = nullptr;
    QLabel *lbPreview = nullptr;
    QTreeWidget *lvPreview = nullptr;

    // OK: the entries go to the settings.
    void accept() override;

private:
    void CreateControls();
    void ConnectHandlers();
    void FillEntries();
    void MarkMonth();
    void UpdatePreview();
    // A report line's fields as the preview shows them.
    static QStringList PreviewFields(const QString &Line);
    void UpdateButtons();
    qint32 SelectedEntry() const;
    void sbEntryAddClick();
    void sbEntryEditClick();
    void sbEntryDeleteClick();
    void sbImportClick();

    TAppConfig &FConfig;
    TDayPlans FPlans; // the settings' plans with the entries being edited
    QString FShownPlan;
};
