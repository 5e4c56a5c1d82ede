// The information and options pages of the events window (About, Donate, EULA,
// Options): their controls, what they show and what their handlers do.
#include "engine/Scheduler.h"
#include "model/Config.h"
#include "platform/Autostart.h"
#include "platform/MsgBox.h"
#include "platform/ShellOpen.h"
#include "support/ProgramLinks.h"
#include "support/VersionInfo.h"
#include "ui/LinkLabel.h"
#include "ui/MainEvents.h"
#include "ui/OutputOptions.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Goes into the donation address as both item name and item number. DonationAddress escapes only
// its spaces, so the name has to stay free of other characters that mean something in a query,
// such as "&".
constexpr char kProgramName[] = "Sorv";
// Name of the start-at-log-on entry.
constexpr char kAutoRunName[] = "Sorv";
// The badge and the pair of currency buttons both reach from x 2 to x 81 inside this width, so a
// wider badge or button needs a wider panel.
constexpr int kPayPalPanelWidth = 89;

// An auto-sized label whose left edge is at Place.
QLabel *NewLabel(QLabel *Label, const char *Name, const QString &Text, QPoint Place)
{
    Label->setObjectName(QLatin1String(Name));
    Label->setTextFormat(Qt::PlainText); // "&" and "<" shown as they are
    Label->setText(Text);
    // The size is measured once, from the text and font of this moment. Whoever changes either
    // later has to call adjustSize again, as ShowAbout does, because no layout manages these
    // labels.
    Label->adjustSize();
    Label->move(Place);
    return Label;
}

// The rows "Support :" and "Homepage :" with their addresses: the captions end
// at x 62 and the addresses begin at 68. A font wider than the layout's moves
// both columns right, so that no caption is cut off at the page's left edge.
void PlaceLinkRows(QLabel *SupportCaption, QLabel *SupportLink, QLabel *HomepageCaption,
                   QLabel *HomepageLink)
{
    constexpr int kCaptionRight = 62;
    constexpr int kGap = 6;
    constexpr int kMinLeft = 4;
    // The captions must already have their final text and size here. With captions 50 and 55 wide,
    // 4 + 55 = 59 stays below 62 and the layout's own column holds; with one 70 wide the edge
    // moves to 74, that caption starts at x 4 and both addresses at 80.
    const int right =
        qMax(kCaptionRight, kMinLeft + qMax(SupportCaption->width(), HomepageCaption->width()));
    for (QLabel *caption : {SupportCaption, HomepageCaption})
        caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    SupportCaption->move(right - SupportCaption->width(), 48);
    SupportLink->move(right + kGap, 48);
    HomepageCaption->move(right - HomepageCaption->width(), 64);
    HomepageLink->move(right + kGap, 64);
}

// "MS Sans Serif", 11 pixels; where it is missing, the fonts the window falls
// back to.
QFont SansSerifFont(const QFont &WindowFont, bool Bold)
{
    QFont font = WindowFont;
    QStringList families = WindowFont.families();
    // A font may carry no family list, only a single family name. That name then becomes the
    // fallback, so the list never consists of "MS Sans Serif" alone.
    if (families.isEmpty())
        families << WindowFont.family();
    font.setFamilies(QStringList{QStringLiteral("MS Sans Serif")} + families);
    // A size in pixels, not points, keeps the text in step with the fixed pixel positions of the
    // About page whatever the screen's resolution.
    font.setPixelSize(11);
    font.setBold(Bold);
    return font;
}

// A read-only text that the user can scroll and select but never tabs into.
QPlainTextEdit *NewInfoMemo(QWidget *Parent, const char *Name, const QString &Hint)
{
    auto *memo = new QPlainTextEdit(Parent);
    memo->setObjectName(QLatin1String(Name));
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setFocusPolicy(Qt::ClickFocus);
    memo->setToolTip(Hint);
    return memo;
}

// Constructing the layout with the page as its parent also installs it there, and a Qt widget
// accepts only one layout, so call this once for a page. Without margins and spacing, what is
// added covers the page from edge to edge.
QHBoxLayout *NewFillLayout(QWidget *Page)
{
    auto *layout = new QHBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Place is in the parent's coordinates, as the panel holding these buttons has no layout. Without
// a focus policy a click on the button leaves the keyboard focus where it was.
QToolButton *NewFlatButton(QWidget *Parent, const char *Name, const QString &Caption,
                           const QString &Hint, QRect Place)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(Place);
    return button;
}

// The width follows the caption in the current font and language, and later code reads the box's
// right and bottom edges to place its neighbours. The height is fixed at 17 to suit the 16-pixel
// step between the first two boxes.
QCheckBox *NewOptionBox(QWidget *Parent, const char *Name, const QString &Caption, QPoint Place)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(QLatin1String(Name));
    box->move(Place);
    box->resize(box->sizeHint().width(), 17);
    return box;
}

// The donation service's badge: its name, "Secure Donations" and three card marks.
QPixmap DonationBadge()
{
    QPixmap badge(80, 48);
    // A new pixmap's content is undefined. Filling it with transparency lets the panel show
    // through outside the rounded corners.
    badge.fill(Qt::transparent);
    QPainter painter(&badge);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xB0, 0xB8, 0xC8));
    painter.setBrush(Qt::white);
    // The half-pixel inset puts the one-pixel outline on whole pixels; on whole coordinates
    // antialiasing would smear it over two and the badge's edge would cut part of it off.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 79, 47), 5, 5);

    QFont name(QStringLiteral("Verdana"));
    name.setPixelSize(15);
    name.setBold(true);
    name.setItalic(true);
    painter.setFont(name);
    const QRect nameRect(0, 2, 80, 18);
    const QString pay = QStringLiteral("Pay");
    const QString pal = QStringLiteral("Pal");
    const QFontMetrics metrics(name);
    // Both halves are measured as one word so that the pair is centred: a width of 56 gives a left
    // edge of 12. The second half then starts where the first one's advance ends.
    const int left = (80 - metrics.horizontalAdvance(pay + pal)) / 2;
    painter.setPen(QColor(0x00, 0x30, 0x87));
    painter.drawText(nameRect.adjusted(left, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, pay);
    painter.setPen(QColor(0x00, 0x9C, 0xDE));
    painter.drawText(nameRect.adjusted(left + metrics.horizontalAdvance(pay), 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, pal);

    QFont words(QStringLiteral("Verdana"));
    words.setPixelSize(8);
    painter.setFont(words);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(QRect(0, 20, 80, 11), Qt::AlignCenter,
                     QCoreApplication::translate("TMainEventsForm", "Secure Donations"));

    // Each pair holds the card's own colour and the colour of the disc in its middle.
    const QColor cards[][2] = {{QColor(0x1A, 0x1F, 0x71), QColor(0xF7, 0xB6, 0x00)},
                               {QColor(0xEB, 0x00, 0x1B), QColor(0xF7, 0x9E, 0x1B)},
                               {QColor(0x2E, 0x77, 0xBB), QColor(0xFF, 0xFF, 0xFF)}};
    for (int i = 0; i < 3; ++i) {
        // The cards start at x 13, 32 and 51 and are 16 wide, so 3 pixels lie between them. The
        // last ends at 67, which leaves 13 pixels on the right as on the left.
        const QRectF card(13 + i * 19, 33, 16, 11);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.setBrush(cards[i][0]);
        painter.drawRoundedRect(card, 1.5, 1.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(cards[i][1]);
        painter.drawEllipse(card.center(), 3, 3);
    }
    return badge;
}

// A text stored in the program (8-bit Windows-1252 text, CR LF line ends) as
// the lines of a memo; a missing text gives no lines.
QString ResourceText(const QString &Name)
{
    QFile file(QStringLiteral(":/texts/") + Name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    // Whether Qt knows this encoding by name depends on how it was built. The fallback, Latin-1,
    // differs only in the bytes 0x80 to 0x9F: a curly quote stored as 0x93 would come out as a
    // control character, while letters with accents stay right.
    QStringDecoder decoder("windows-1252");
    QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    // The pairs have to go first. If single CRs were replaced before them, each CR LF would turn
    // into two line ends and the memo would show an empty line after every line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // The last line's end starts no further line.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// The donation page of the service for one currency.
QString DonationAddress(const QString &CurrencyCode)
{
    // Only the dot and the at sign are escaped here. The parts are joined as plain text below, so
    // the percent signs put in now are not escaped a second time in this function.
    QString account = QLatin1String(ProgramLinks::DonationAccount);
    account.replace(QLatin1Char('.'), QLatin1String("%2e"));
    account.replace(QLatin1Char('@'), QLatin1String("%40"));
    QString item = QLatin1String(kProgramName);
    item.replace(QLatin1Char(' '), QLatin1String("%20"));
    // CurrencyCode goes in unescaped, which suits the plain three-letter codes that sbPayPalClick
    // passes.
    const QStringList query = {QStringLiteral("cmd=_xclick"),
                               QStringLiteral("business=") + account,
                               QStringLiteral("item_name=") + item,
                               QStringLiteral("item_number=") + item,
                               QStringLiteral("no_shipping=1"),
                               QStringLiteral("cn=Comments"),
                               QStringLiteral("tax=0"),
                               QStringLiteral("currency_code=") + CurrencyCode,
                               QStringLiteral("bn=PP%2dDonationsBF"),
                               QStringLiteral("charset=UTF%2d8")};
    return QStringLiteral("https://") + QLatin1String(ProgramLinks::DonationHost) +
           QStringLiteral("/cgi-bin/webscr?") + query.join(QLatin1Char('&'));
}

} // namespace

// Builds the controls of four pages that must exist already, as must the scheduler and the tab
// widget, to whose signals CreateOwnLevelsLine connects. Texts and stored values come later, from
// LoadInfoTexts, ShowAbout and LoadOptions, so those may run only after this.
void TMainEventsForm::CreateInfoPageControls()
{
    // About
    NewFillLayout(tsAbout);
    // The frame fills the page through the layout, while the labels are placed over it by hand. It
    // is created first because later siblings are stacked on top; created last, it would lie over
    // the links and take their clicks.
    bvAbout = new QFrame(tsAbout);
    bvAbout->setObjectName(QStringLiteral("bvAbout"));
    bvAbout->setFrameStyle(QFrame::Box | QFrame::Sunken);
    tsAbout->layout()->addWidget(bvAbout);
    ImgAppIcon = NewLabel(new QLabel(tsAbout), "ImgAppIcon", QString(), QPoint(12, 10));
    ImgAppIcon->resize(32, 32);
    lblAppName_NT = NewLabel(new QLabel(tsAbout), "lblAppName_NT", QString(), QPoint(56, 9));
    lblAppName_NT->setFont(SansSerifFont(font(), true));
    lblVersion_NT = NewLabel(new QLabel(tsAbout), "lblVersion_NT", QString(), QPoint(56, 28));
    lblVersion_NT->setFont(SansSerifFont(font(), false));
    lblSupport = NewLabel(new QLabel(tsAbout), "lblSupport", tr("Support :"), {});
    // The link is kept in a TLinkLabel pointer as well, because NewLabel returns a plain QLabel,
    // which has no clicked signal to connect to.
    auto *mail = new TLinkLabel(tsAbout);
    lbEmailSupport =
        NewLabel(mail, "lbEmailSupport", QLatin1String(ProgramLinks::SupportMailAddress), {});
    lblHomepage = NewLabel(new QLabel(tsAbout), "lblHomepage", tr("Homepage :"), {});
    auto *homepage = new TLinkLabel(tsAbout);
    lblUrlHomepage =
        NewLabel(homepage, "lblUrlHomepage", QLatin1String(ProgramLinks::HomepageAddress), {});
    // Runs once all four labels have their texts, since the columns are worked out from the
    // captions' measured widths. Until then the labels sit at the default point.
    PlaceLinkRows(lblSupport, lbEmailSupport, lblHomepage, lblUrlHomepage);
    connect(mail, &TLinkLabel::clicked, this, [this, mail] { lbEmailClick(mail); });
    connect(homepage, &TLinkLabel::clicked, this,
            [this, homepage] { lblUrlHomepageClick(homepage); });

    // Donate
    mmDonate_NT = NewInfoMemo(tsDonate, "mmDonate_NT", tr("Please make a donation. Thank You !"));
    pnPayPal = new QFrame(tsDonate);
    pnPayPal->setObjectName(QStringLiteral("pnPayPal"));
    pnPayPal->setFixedWidth(kPayPalPanelWidth);
    pnPayPal->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    pnPayPal->setLineWidth(2);
    QHBoxLayout *donate = NewFillLayout(tsDonate);
    // The stretch of 1 gives the memo all the width that the fixed panel leaves over.
    donate->addWidget(mmDonate_NT, 1);
    donate->addWidget(pnPayPal);
    imPayPal = new QLabel(pnPayPal);
    imPayPal->setObjectName(QStringLiteral("imPayPal"));
    imPayPal->setGeometry(2, 2, 80, 48);
    imPayPal->setPixmap(DonationBadge());
    sbPayPalEUR = NewFlatButton(pnPayPal, "sbPayPalEUR", QStringLiteral("EUR"), tr("Donate Euros"),
                                QRect(2, 53, 39, 22));
    sbPayPalUSD = NewFlatButton(pnPayPal, "sbPayPalUSD", QStringLiteral("USD"),
                                tr("Donate US Dollars"), QRect(43, 53, 39, 22));
    // One handler serves both buttons. The lambda passes the button along, and sbPayPalClick picks
    // the currency by comparing pointers.
    for (QToolButton *button : {sbPayPalEUR, sbPayPalUSD})
        connect(button, &QToolButton::clicked, this, [this, button] { sbPayPalClick(button); });

    // EULA
    mmEULA_NT = NewInfoMemo(tsEula, "mmEULA_NT", tr("End User License Agreement"));
    NewFillLayout(tsEula)->addWidget(mmEULA_NT);

    // Options
    auto *scroller = new QScrollArea(tsConfig);
    scroller->setObjectName(QStringLiteral("sbxConfig"));
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    NewFillLayout(tsConfig)->addWidget(scroller);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns and deletes it.
    auto *options = new QWidget;
    options->setObjectName(QStringLiteral("pnConfig"));
    // The width is final, but 64 is only a starting height: the methods called at the end enlarge
    // it as they add rows. The scroll area does not resize its widget, so a row beyond this height
    // would be out of reach.
    options->setFixedSize(431, 64);
    cbStartWin = NewOptionBox(options, "cbStartWin", tr("Run at Startup"), {5, 3});
    cbStartMin = NewOptionBox(options, "cbStartMin", tr("Start Minimized"), {5, 19});
    scroller->setWidget(options);
    // Code and user alike change the settings; only the user's change is saved at once.
    connect(cbStartWin, &QCheckBox::toggled, this, &TMainEventsForm::cbStartWinClick);
    connect(cbStartMin, &QCheckBox::toggled, this, &TMainEventsForm::cbStartMinClick);
    // Qt emits toggled before clicked, so by the time of the save the handlers above have put the
    // new state into AppConfig. That includes a "Run at Startup" that StartWinFailed has switched
    // off again.
    for (QCheckBox *box : {cbStartWin, cbStartMin})
        connect(box, &QCheckBox::clicked, this, &TMainEventsForm::SaveSettings);
    // The order matters: each step places its controls below those of the step before and reads
    // their geometry. CreateScheduleOptions also creates the keep-awake box, whose bottom edge
    // CreateOwnLevelsLine needs.
    CreateScheduleOptions(options);
    CreateOwnLevelsLine(options);
    CreateOutputOptions(options);
}

void TMainEventsForm::CreateScheduleOptions(QWidget *Options)
{
    // "Run events missed by up to [N] minutes"
    auto *before = new QLabel(tr("Run events missed by up to"), Options);
    before->setObjectName(QStringLiteral("lbMissedMinutes"));
    seMissedMinutes = new QSpinBox(Options);
    seMissedMinutes->setObjectName(QStringLiteral("seMissedMinutes"));
    // Both ends are allowed, and 1440 minutes are one day. A stored value outside the range is
    // shown clamped, yet AppConfig keeps the stored one until the user changes the box.
    seMissedMinutes->setRange(0, 1440);
    seMissedMinutes->setKeyboardTracking(false); // a change counts once typed in full
    auto *after = new QLabel(tr("minutes"), Options);
    before->setBuddy(seMissedMinutes);
    before->adjustSize();
    before->move(7, 37);
    // QRect's right() is the last pixel inside the rectangle, so adding 5 leaves a gap of 4.
    seMissedMinutes->move(before->geometry().right() + 5, 35);
    seMissedMinutes->resize(seMissedMinutes->sizeHint().width() + 8, 20);
    after->adjustSize();
    after->move(seMissedMinutes->geometry().right() + 5, 37);
    // The height only ever grows here. The spin box covers y 35 to 54, which asks for 58, so the
    // starting 64 stays.
    Options->setFixedHeight(qMax(Options->height(), seMissedMinutes->geometry().bottom() + 4));
    connect(seMissedMinutes, &QSpinBox::valueChanged, this,
            &TMainEventsForm::seMissedMinutesChange);
    CreateKeepAwakeOption(Options);
}

void TMainEventsForm::CreateKeepAwakeOption(QWidget *Options)
{
    // Takes its row from the spin box, so that must have its final geometry: a bottom edge at 54
    // puts this box at y 58. It then ends at 74 and the page grows to 78.
    cbKeepAwake =
        NewOptionBox(Options, "cbKeepAwake", tr("Keep the computer awake while events are due"),
                     {5, seMissedMinutes->geometry().bottom() + 4});
    Options->setFixedHeight(qMax(Options->height(), cbKeepAwake->geometry().bottom() + 4));
    // Connected to clicked, not toggled, so the setChecked in LoadOptions neither saves the
    // settings nor calls the scheduler.
    connect(cbKeepAwake, &QCheckBox::clicked, this, &TMainEventsForm::cbKeepAwakeClick);
    lbKeepAwakeFailed = new QLabel(tr("Not possible here"), Options);
    lbKeepAwakeFailed->setObjectName(QStringLiteral("lbKeepAwakeFailed"));
    lbKeepAwakeFailed->adjustSize();
    lbKeepAwakeFailed->move(cbKeepAwake->geometry().right() + 8, cbKeepAwake->y() + 2);
    // An explicit hide is needed, as otherwise the label would appear together with the page.
    lbKeepAwakeFailed->hide();
}

void TMainEventsForm::CreateOwnLevelsLine(QWidget *Options)
{
    lbOwnLevels = new QLabel(Options);
    lbOwnLevels->setObjectName(QStringLiteral("lbOwnLevels"));
    lbOwnLevels->setToolTip(tr("Set by wave and synth volume events where the sound card has no "
                               "Wave or Synth control; they apply to Sorv's sound only."));
    lbOwnLevels->move(7, cbKeepAwake->geometry().bottom() + 4);
    // Sets the text and with it the label's size, which the next line needs to make room for it.
    UpdateOwnLevels();
    Options->setFixedHeight(qMax(Options->height(), lbOwnLevels->geometry().bottom() + 4));
    // Volume events and the editor's Set Volume change them.
    connect(FScheduler, &TScheduler::RunRecorded, this, &TMainEventsForm::UpdateOwnLevels);
    // Also refreshed at each change of tab, so a level changed without a recorded run is right
    // when the user comes to the page.
    connect(pcBottom, &QTabWidget::currentChanged, this, &TMainEventsForm::UpdateOwnLevels);
}

void TMainEventsForm::UpdateOwnLevels()
{
    // Signals can bring this here at times when no settings exist; the label then keeps what it
    // shows.
    if (!lbOwnLevels || !AppConfig)
        return;
    lbOwnLevels->setText(tr("Sorv's own sound levels: wave %1%, synth %2%")
                             .arg(AppConfig->OwnWaveLevel)
                             .arg(AppConfig->OwnSynthLevel));
    lbOwnLevels->adjustSize();
}

void TMainEventsForm::CreateOutputOptions(QWidget *Options)
{
    gbOutputs = new TOutputOptions(Options);
    // Starts 4 pixels below whatever reaches lowest, the page's present height or its visible
    // children. The group must therefore be created last.
    const int top = qMax(Options->height(), Options->childrenRect().bottom() + 1) + 4;
    gbOutputs->setGeometry(5, top, Options->width() - 10, gbOutputs->sizeHint().height());
    // Set outright instead of through qMax, since the group is the lowest control. With a top of
    // 104 and a height of 120 its bottom is 223, so the page becomes 228 high.
    Options->setFixedHeight(gbOutputs->geometry().bottom() + 5);
    connect(gbOutputs, &TOutputOptions::Changed, this, &TMainEventsForm::SaveSettings);
}

void TMainEventsForm::LoadInfoTexts()
{
    mmDonate_NT->setPlainText(ResourceText(QStringLiteral("TXT_DONATIONS")));
    mmEULA_NT->setPlainText(ResourceText(QStringLiteral("TXT_EULA")));
}

void TMainEventsForm::ShowAbout()
{
    const QString title = QGuiApplication::applicationDisplayName();
    setWindowTitle(title);
    ImgAppIcon->setPixmap(QIcon(QStringLiteral(":/sorv.png")).pixmap(32, 32));
    ImgAppIcon->adjustSize();
    // The version is read from the running program's own file, so the label tells what that file
    // carries.
    const TVersionInfo info(QCoreApplication::applicationFilePath());
    lblAppName_NT->setText(title);
    lblAppName_NT->adjustSize();
    lblVersion_NT->setText(VersionText(info));
    lblVersion_NT->adjustSize();
}

void TMainEventsForm::LoadOptions()
{
    // A stored "on" runs the box's handler as a click would; "off" runs nothing.
    FLoadingOptions = true;
    // Needs AppConfig to be set. A stored "on" makes cbStartWinClick look for the log-on entry and
    // add it if it is gone. If that fails, the option goes off in AppConfig, but nothing is saved
    // at this point.
    cbStartWin->setChecked(AppConfig->StartWin);
    cbStartMin->setChecked(AppConfig->StartMin);
    const QSignalBlocker blocker(seMissedMinutes); // only the user's change is saved
    seMissedMinutes->setValue(AppConfig->MissedMinutes);
    cbKeepAwake->setChecked(AppConfig->KeepAwake);
    UpdateOwnLevels();
    gbOutputs->Reload();
    // Has to be cleared at the end; left set, a failure after a user's click would go to the log
    // and no message box would appear.
    FLoadingOptions = false;
}

void TMainEventsForm::sbPayPalClick(QAbstractButton *Sender)
{
    if (Sender == sbPayPalEUR)
        OpenUrl(DonationAddress(QStringLiteral("EUR")), false);
    else if (Sender == sbPayPalUSD)
        OpenUrl(DonationAddress(QStringLiteral("USD")), false);
}

void TMainEventsForm::lbEmailClick(QObject *Sender)
{
    // The address is taken from the label, so the one opened is the one the user sees.
    if (Sender == lbEmailSupport)
        OpenMailTo(lbEmailSupport->text());
}

void TMainEventsForm::lblUrlHomepageClick(QObject *Sender)
{
    if (Sender == lblUrlHomepage)
        OpenUrl(lblUrlHomepage->text(), true);
}

void TMainEventsForm::cbStartWinClick()
{
    if (!AppConfig)
        return;
    AppConfig->StartWin = cbStartWin->isChecked();
    const QString name = QLatin1String(kAutoRunName);
    if (AppConfig->StartWin) {
        // An existing entry is left as it is, even when it names another path.
        if (!IsAutoRun(name, false))
            AddAutoRun(name, QCoreApplication::applicationFilePath(), false);
        // AddAutoRun's own outcome is not looked at; asking again whether the entry exists decides
        // if the option took effect.
        if (!IsAutoRun(name, false))
            StartWinFailed();
    } else if (IsAutoRun(name, false)) {
        RemoveAutoRun(name, false);
    }
}

void TMainEventsForm::StartWinFailed()
{
    // The folder is the machine's: an ordinary user may not write there. The box
    // and the stored option then say what is true, that nothing starts Sorv.
    const QString text = tr("Sorv cannot be set to start at log-on: the folder "
                            "%1 cannot be written.")
                             .arg(QDir::toNativeSeparators(AutoRunFolder()));
    // This emits toggled and so enters cbStartWinClick a second time, now with the box off: it
    // stores StartWin as false, finds no entry to remove and returns. It comes before the message
    // so that box and option are already right while the message is open.
    cbStartWin->setChecked(false);
    // At start-up nobody may be there to answer a message box.
    if (FLoadingOptions)
        qWarning("%s", qPrintable(text));
    else
        ShowMsgBox(text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

void TMainEventsForm::cbStartMinClick()
{
    if (AppConfig)
        AppConfig->StartMin = cbStartMin->isChecked();
}

void TMainEventsForm::seMissedMinutesChange()
{
    if (!AppConfig)
        return;
    // LoadOptions blocks the box's signals while it sets the value, so this store and the save
    // that follows belong to a change by the user.
    AppConfig->MissedMinutes = seMissedMinutes->value();
    SaveSettings();
}

void TMainEventsForm::cbKeepAwakeClick()
{
    if (!AppConfig)
        return;
    // UpdateStayAwake takes no value, so the new choice has to be in AppConfig before it is
    // called, and before the save as well.
    AppConfig->KeepAwake = cbKeepAwake->isChecked();
    if (!AppConfig->KeepAwake)
        ShowKeepAwakeProblem(QString());
    FScheduler->UpdateStayAwake();
    SaveSettings();
}
