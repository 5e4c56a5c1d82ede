// The events window's controls and their places (pixels at 96 dpi).
#include "ui/EventListDelegate.h"
#include "ui/MainEvents.h"
#include "ui/ScreenFit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The first size, where the screen has room: the list with all its buttons above,
// and the pages below with room for the options and the history's rows.
constexpr int kClientWidth = 600;
constexpr int kClientHeight = 620;
// The smallest outer size is 450 x 410; less a usual frame (4 px borders, a
// 26 px title bar) that leaves this client area.
constexpr int kMinClientWidth = 442;
constexpr int kMinClientHeight = 376;
constexpr int kPanelBorder = 5;
constexpr int kMenuHeight = 120;
constexpr int kColumnWidth = 89;
constexpr int kStripHeight = 31;
// Width of the events page at the design size; right-anchored controls keep
// their distance to the strip's right edge measured at this width.
constexpr int kDesignPageWidth = 522;

// Lays out the strip under the list: the switches and the status label keep
// their distance from the right edge, whatever the strip's width; the buttons on
// the left keep their places while there is room, and narrow down towards their
// captions' width when the window is too narrow for both, so that the two groups
// never overlap.
class TStripLayout : public QObject
{
public:
    TStripLayout(QWidget *Strip, int DesignWidth) : QObject(Strip), FDesignWidth(DesignWidth)
    {
        Strip->installEventFilter(this);
    }
    void AddRight(QWidget *Child) { FRight.append({Child, FDesignWidth - Child->x()}); }
    void AddLeft(QWidget *Child) { FLeft.append({Child, Child->geometry()}); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize)
            LayOut(static_cast<QWidget *>(Watched)->width());
        return false;
    }

private:
    static constexpr int kGap = 6;

    void LayOut(int Width)
    {
        int rightStart = Width;
        for (const auto &[child, distance] : FRight)
            rightStart = qMin(rightStart, Width - distance);
        const int leftEnd = LayOutLeft(rightStart - kGap);
        // Where even narrowed buttons need the room, the right group gives way.
        const int shift = qMax(0, leftEnd + kGap - rightStart);
        for (const auto &[child, distance] : FRight)
            child->move(Width - distance + shift, child->y());
    }

    // Places the buttons within Room pixels; returns where the last one ends.
    int LayOutLeft(int Room)
    {
        if (FLeft.isEmpty())
            return 0;
        const int designEnd = FLeft.constLast().second.right() + 1;
        int spare = qMax(0, designEnd - Room); // what the buttons must give up
        int left = FLeft.constFirst().second.left();
        for (const auto &[child, design] : FLeft) {
            const int narrowest = qMin(design.width(), child->sizeHint().width());
            const int width = design.width() - qMin(spare, design.width() - narrowest);
            spare -= design.width() - width;
            child->setGeometry(left, design.y(), width, design.height());
            left += width + kGap;
        }
        return left - kGap;
    }

    int FDesignWidth;
    QList<QPair<QWidget *, int>> FRight;
    QList<QPair<QWidget *, QRect>> FLeft;
};

QToolButton *NewSpeedButton(QWidget *Parent, const char *Name, const QString &Caption,
                            const QString &Hint, QRect Place)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption); // the "&" letter with Alt clicks it
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    button->setGeometry(Place);
    return button;
}

QCheckBox *NewLeftCaptionCheckBox(QWidget *Parent, const char *Name, const QString &Caption,
                                  QRect Place)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(QLatin1String(Name));
    box->setLayoutDirection(Qt::RightToLeft); // caption on the left of the box
    box->setGeometry(Place);
    return box;
}

// The switches are placed for their English captions; a longer translation
// moves them to the left, where the list's buttons end well before them,
// keeping their right ends and the gap between them.
void FitTranslatedSwitches(QCheckBox *Disable, QCheckBox *Mute)
{
    if (Disable->text() == QLatin1String("Disable") && Mute->text() == QLatin1String("Mute"))
        return;
    const int gap = Mute->x() - (Disable->x() + Disable->width());
    int right = Mute->x() + Mute->width();
    for (QCheckBox *box : {Mute, Disable}) {
        const int width = qMax(box->width(), box->sizeHint().width());
        box->setGeometry(right - width, box->y(), width, box->height());
        right = box->x() - gap;
    }
}

// Wanted, or less where the screen has less room (never below the smallest size).
QSize FirstSize(QSize Wanted)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return Wanted;
    const QSize room = screen->availableGeometry().size().shrunkBy(UsualFrameMargins());
    return Wanted.boundedTo(room).expandedTo(QSize(kMinClientWidth, kMinClientHeight));
}

QWidget *NewPanel(QWidget *Parent, const char *Name)
{
    auto *panel = new QWidget(Parent);
    panel->setObjectName(QLatin1String(Name));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(kPanelBorder, kPanelBorder, kPanelBorder, kPanelBorder);
    layout->setSpacing(0);
    return panel;
}

QWidget *NewPage(QTabWidget *Pages, const char *Name, const QString &Caption)
{
    auto *page = new QWidget(Pages);
    page->setObjectName(QLatin1String(Name));
    Pages->addTab(page, Caption);
    return page;
}

} // namespace

void TMainEventsForm::CreateControls()
{
    setObjectName(QStringLiteral("MainEventsForm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Where Tahoma is missing, a font as narrow keeps the captions within the
    // fixed button widths.
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(11);
    setFont(font);
    resize(FirstSize(QSize(kClientWidth, kClientHeight)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The smallest size is what the list's page needs to show all its buttons (and
    // its lines, while they show) above the pages at their smallest.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    // The user shares the height between the list and the pages.
    spPanels = new QSplitter(Qt::Vertical, this);
    spPanels->setObjectName(QStringLiteral("spPanels"));
    spPanels->setChildrenCollapsible(false);
    layout->addWidget(spPanels);

    pnEvents = NewPanel(spPanels, "pnEvents");
    pcTop = new QTabWidget(pnEvents);
    pcTop->setObjectName(QStringLiteral("pcTop"));
    pnEvents->layout()->addWidget(pcTop);
    spPanels->addWidget(pnEvents);
    CreateEventsPage();

    pnMenu = NewPanel(spPanels, "pnMenu");
    pnMenu->setMinimumSize(kMinClientWidth, kMenuHeight);
    pcBottom = new QTabWidget(pnMenu);
    pcBottom->setObjectName(QStringLiteral("pcBottom"));
    pnMenu->layout()->addWidget(pcBottom);
    spPanels->addWidget(pnMenu);
    // A taller window gives the list more rows; the pages keep their height.
    spPanels->setStretchFactor(0, 1);
    spPanels->setStretchFactor(1, 0);
    CreateInfoPages();

    FPlaceSave = new QTimer(this);
    FPlaceSave->setSingleShot(true);
    FPlaceSave->setInterval(1000);
    connect(FPlaceSave, &QTimer::timeout, this, &TMainEventsForm::SavePlace);

    lstMsg = {tr("Delete selected event ?")};
    lstEvents = {tr("Master Volume: %d"), tr("Stop playing"),    tr("Close this application"),
                 tr("Shutdown computer"), tr("Wave Volume: %d"), tr("Synth Volume: %d")};
}

void TMainEventsForm::CreateEventsPage()
{
    tsEvents = NewPage(pcTop, "tsEvents", tr("Programmable Events"));
    auto *grid = new QGridLayout(tsEvents);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    lstEventList = new QListWidget(tsEvents);
    lstEventList->setObjectName(QStringLiteral("lstEventList"));
    lstEventList->setSelectionMode(QAbstractItemView::SingleSelection);
    lstEventList->setUniformItemSizes(true); // every row has the font's height
    lstEventList->setItemDelegate(new TEventListDelegate(this, lstEventList));
    grid->addWidget(lstEventList, 1, 0);

    auto *planBar = new QWidget(tsEvents);
    CreatePlanBar(planBar);
    grid->addWidget(planBar, 0, 0, 1, 2);

    auto *column = new QWidget(tsEvents);
    column->setFixedWidth(kColumnWidth);
    CreateButtonColumn(column);
    // The page never gets so low that Help is cut off.
    column->setMinimumHeight(sbHelp->geometry().bottom() + 1);
    grid->addWidget(column, 1, 1);

    auto *strip = new QWidget(tsEvents);
    strip->setFixedHeight(kStripHeight);
    CreateBottomStrip(strip);
    grid->addWidget(strip, 2, 0, 1, 2);
    CreateListMenu();
}

void TMainEventsForm::CreateListMenu()
{
    pmEventList = new QMenu(lstEventList);
    pmEventList->setObjectName(QStringLiteral("pmEventList"));
    actEventEdit = pmEventList->addAction(tr("&Edit..."));
    actEventRun = pmEventList->addAction(tr("E&xecute"));
    actEventDelete = pmEventList->addAction(tr("&Delete..."));
    actEventDuplicate = pmEventList->addAction(tr("D&uplicate"));
    actEventDuplicate->setToolTip(tr("Add a copy of the event after it"));
    lstEventList->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TMainEventsForm::CreateButtonColumn(QWidget *Column)
{
    const int left = kColumnWidth - 83;
    sbMoveUp =
        NewSpeedButton(Column, "sbMoveUp", tr("Move &Up"), tr("Move Up"), QRect(left, 0, 83, 25));
    sbMoveDn = NewSpeedButton(Column, "sbMoveDn", tr("Move Do&wn"), tr("Move Down"),
                              QRect(left, 31, 83, 25));
    sbEventRun = NewSpeedButton(Column, "sbEventRun", tr("E&xecute"), tr("Run an event"),
                                QRect(left, 79, 83, 25));
    sbEventStop = NewSpeedButton(Column, "sbEventStop", tr("&Stop ALL"),
                                 tr("Stop all events running"), QRect(left, 110, 83, 25));
    sbHelp = NewSpeedButton(Column, "sbHelp", tr("&Help"), tr("Help"), QRect(left, 152, 83, 25));
}

void TMainEventsForm::FitButtonColumn()
{
    // A translated caption wider than the design's buttons widens the column (the
    // glyphs count: they are loaded by now).
    const QList<QToolButton *> buttons = {sbMoveUp, sbMoveDn, sbEventRun, sbEventStop, sbHelp};
    int wide = 83;
    for (QToolButton *button : buttons) {
        QString caption = button->text();
        caption.remove(QLatin1Char('&'));
        const int frame =
            button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // The style's own room for a caption beside the glyph, and two pixels to spare.
        wide = qMax(wide, button->iconSize().width() + 4 + 2 * frame +
                              button->fontMetrics().horizontalAdvance(caption) + 2);
    }
    if (wide == 83)
        return;
    sbHelp->parentWidget()->setFixedWidth(kColumnWidth - 83 + wide);
    for (QToolButton *button : buttons)
        button->setGeometry(button->x(), button->y(), wide, button->height());
}

void TMainEventsForm::CreateBottomStrip(QWidget *Strip)
{
    sbEventNew = NewSpeedButton(Strip, "sbEventNew", tr("&New..."), tr("Add a new event"),
                                QRect(0, 6, 91, 25));
    sbEventEdit = NewSpeedButton(Strip, "sbEventEdit", tr("&Edit..."), tr("Modify an event"),
                                 QRect(97, 6, 91, 25));
    sbEventDelete = NewSpeedButton(Strip, "sbEventDelete", tr("&Delete..."), tr("Delete an event"),
                                   QRect(194, 6, 91, 25));
    cbDisable = NewLeftCaptionCheckBox(Strip, "cbDisable", tr("Disable"), QRect(312, 10, 66, 17));
    cbMute = NewLeftCaptionCheckBox(Strip, "cbMute", tr("Mute"), QRect(381, 10, 46, 17));

    lbStatus = new QLabel(Strip);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setGeometry(429, 12, 83, 13);
    lbStatus->setAlignment(Qt::AlignCenter);
    lbStatus->setAutoFillBackground(true); // opaque: its yellow background shows
    QFont bold = lbStatus->font();
    bold.setBold(true);
    lbStatus->setFont(bold);
    lbStatus->hide();

    FitTranslatedSwitches(cbDisable, cbMute);
    // The switches and the status label stay together at the right, so that a
    // wider window never slides the boxes over the label.
    auto *layout = new TStripLayout(Strip, kDesignPageWidth);
    for (QWidget *button : {sbEventNew, sbEventEdit, sbEventDelete})
        layout->AddLeft(button);
    for (QWidget *right : std::initializer_list<QWidget *>{cbDisable, cbMute, lbStatus})
        layout->AddRight(right);
}

void TMainEventsForm::CreateInfoPages()
{
    tsAbout = NewPage(pcBottom, "tsAbout", tr("About"));
    tsDonate = NewPage(pcBottom, "tsDonate", tr("Donate"));
    tsEula = NewPage(pcBottom, "tsEula", tr("EULA"));
    tsConfig = NewPage(pcBottom, "tsConfig", tr("Options"));
    CreateInfoPageControls();
    CreateHistoryPage();
}
