// The events window's History page, beside the information pages below the list,
// the status line that says what failed or will fail, and the checks ahead that
// mark the rows of events that will fail.
#include "engine/ChecksRunner.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "model/History.h"
#include "ui/HistoryPage.h"
#include "ui/MainEvents.h"

#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolTip>

namespace {

constexpr int kMenuHeight = 120;

// While the History page is the one shown, the lower panel takes half the window,
// so that the table shows more than a few rows.
class THistoryPanelFit : public QObject
{
public:
    THistoryPanelFit(TMainEventsForm *Form) : QObject(Form), FForm(Form)
    {
        Form->installEventFilter(this);
        connect(Form->pcBottom, &QTabWidget::currentChanged, this, &THistoryPanelFit::Fit);
    }
    void Fit()
    {
        const bool history = FForm->pcBottom->currentWidget() == FForm->tsHistory;
        FForm->pnMenu->setFixedHeight(history ? qMax(kMenuHeight, FForm->height() / 2)
                                              : kMenuHeight);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FForm && Event->type() == QEvent::Resize)
            Fit();
        return false;
    }

private:
    TMainEventsForm *FForm;
};

// A row's hint says why its event will fail.
class TRowHints : public QObject
{
public:
    TRowHints(TMainEventsForm *Form) : QObject(Form), FForm(Form)
    {
        Form->lstEventList->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() != QEvent::ToolTip)
            return false;
        const auto *help = static_cast<QHelpEvent *>(Event);
        const int row = FForm->lstEventList->indexAt(help->pos()).row();
        const TEventItem *event = row >= 0 ? FForm->RowEvent(row) : nullptr;
        const QString warning = FForm->CheckWarning(event);
        if (warning.isEmpty()) {
            QToolTip::hideText();
            Event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), warning, FForm->lstEventList->viewport());
        }
        return true;
    }

private:
    TMainEventsForm *FForm;
};

} // namespace

void TMainEventsForm::CreateHistoryPage()
{
    tsHistory = new THistoryPage(pcBottom);
    tsHistory->setObjectName(QStringLiteral("tsHistory"));
    pcBottom->addTab(tsHistory, tr("History"));
    new THistoryPanelFit(this);

    lbAlert = new QLabel(tsEvents);
    lbAlert->setObjectName(QStringLiteral("lbAlert"));
    QPalette red = lbAlert->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbAlert->setPalette(red);
    lbAlert->hide();
    // Below everything else on the page: the list, its commands and the strip.
    auto *grid = static_cast<QGridLayout *>(tsEvents->layout());
    grid->addWidget(lbAlert, grid->rowCount(), 0, 1, 2);

    AddResImagePair(QStringLiteral("BTN_ICN_WARN"), &imWarnE, &imWarnD);
    new TRowHints(this);
    if (ChecksAhead)
        connect(ChecksAhead, &TChecksRunner::Finished, this, [this] {
            lstEventList->viewport()->update();
            UpdateAlertLine();
        });
    if (AppHistory) {
        connect(AppHistory, &THistory::Recorded, this, [this](const TRunRecord &Record) {
            if (Record.IsProblem())
                FLastProblem = Record;
            UpdateAlertLine();
        });
        // The file's trouble comes from the history's writer, after the record.
        connect(AppHistory, &THistory::StateChanged, this, &TMainEventsForm::UpdateAlertLine);
    }
    connect(tsHistory, &THistoryPage::Seen, this, [this] {
        FLastProblem = TRunRecord();
        UpdateAlertLine();
    });
}

QString TMainEventsForm::CheckWarning(const TEventItem *Event) const
{
    return Event && ChecksAhead ? ChecksAhead->Warning(Event->Serial) : QString();
}

void TMainEventsForm::UpdateAlertLine()
{
    // What failed comes first, until the History page has been seen.
    QString text = ProblemLine(FLastProblem);
    if (text.isEmpty() && ChecksAhead)
        text = ChecksAhead->StatusText();
    if (AppHistory && !AppHistory->Problem().isEmpty())
        text = text.isEmpty() ? AppHistory->Problem() : text;
    lbAlert->setText(text);
    lbAlert->setVisible(!text.isEmpty());
}
