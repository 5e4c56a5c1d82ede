// The events window's History page, beside the information pages below the list,
// the status line that says what failed or will fail, and the checks ahead that
// mark the rows of events that will fail.
#include "engine/ChecksRunner.h"
#include "model/Alerts.h"
#include "model/Config.h"
#include "model/History.h"
#include "ui/ElidedLabel.h"
#include "ui/HistoryPage.h"
#include "ui/MainEvents.h"

#include <QEvent>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QToolTip>

namespace {

constexpr int kMenuHeight = 120;

// The height of the pages below the list. The user sets it with the splitter; it is
// kept apart for the History page, which wants many rows, and the other pages, which
// want their content: at first the Options page's, and half the window for the
// History page, as far as the list keeps the room it needs.
class TPanelHeights : public QObject
{
public:
    TPanelHeights(TMainEventsForm *Form) : QObject(Form), FForm(Form)
    {
        Form->installEventFilter(this);
        connect(Form->pcBottom, &QTabWidget::currentChanged, this, &TPanelHeights::Apply);
        // Only the user's drag moves it: setSizes says nothing.
        connect(Form->spPanels, &QSplitter::splitterMoved, this,
                [this] { Wanted() = FForm->pnMenu->height(); });
    }
    void Apply()
    {
        int &wanted = Wanted();
        if (wanted <= 0)
            wanted = IsHistory() ? FForm->height() / 2 : PagesHeight();
        const QList<int> sizes = FForm->spPanels->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        const int room = total - FForm->pnEvents->minimumSizeHint().height();
        const int lower = qMax(kMenuHeight, qMin(wanted, room));
        if (total > 0 && lower != sizes.value(1))
            FForm->spPanels->setSizes({total - lower, lower});
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FForm && Event->type() == QEvent::Show)
            Apply();
        return false;
    }

private:
    bool IsHistory() const { return FForm->pcBottom->currentWidget() == FForm->tsHistory; }
    int &Wanted() { return IsHistory() ? FHistory : FPages; }
    // What the Options page, the tallest of the others, needs to show all it holds.
    int PagesHeight() const
    {
        const QWidget *options = FForm->tsConfig->findChild<QWidget *>(QStringLiteral("pnConfig"));
        const int chrome = FForm->pnMenu->height() - FForm->tsConfig->height();
        return options && FForm->tsConfig->height() > 0 ? options->height() + chrome + 4
                                                        : kMenuHeight;
    }

    TMainEventsForm *FForm;
    int FHistory = 0;
    int FPages = 0;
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
    new TPanelHeights(this);

    lbAlert = new TElidedLabel(tsEvents);
    lbAlert->setObjectName(QStringLiteral("lbAlert"));
    QPalette red = lbAlert->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lbAlert->setPalette(red);
    // Its line is kept while it is empty, so that nothing above moves when it fills.
    lbAlert->setFixedHeight(lbAlert->fontMetrics().height());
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
    lbAlert->SetLine(text);
}
