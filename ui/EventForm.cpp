/*
 * Edits one scheduled event in a modal dialog: EditEvent copies it from AppConfig->Events into the
 * controls and runs the dialog, and on OK StoreEvent writes the controls back as a new list entry
 * that replaces the old one. FEventIndex ties these steps together, with -1 for a new event. Which
 * controls can be used is worked out afresh from the checked radio button and the player's mode.
 * Play and the volume test buttons try a setting from the open dialog without touching the event
 * list. OK and Cancel both pass through done, which ends a running preview first.
 */
#include "ui/EventForm.h"

#include "ui_EventForm.h"

#include "engine/MediaPlayer.h"
#include "engine/VolumeLines.h"
#include "engine/VolumePlayer.h"
#include "model/Config.h"
#include "model/EventList.h"
#include "platform/ErrorReport.h"
#include "platform/MsgBox.h"
#include "ui/DialogKeys.h"
#include "ui/RCUtil.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTime>
#include <QTimer>

namespace {

// Shared by all forms of this type, not one per dialog. While it is empty, as at the start, the
// real file dialog runs; once set it stays in force until SetOpenDialogRunner replaces it.
TEventItemForm::TOpenDialogRunner OpenDialogRunner;

QString RunOpenDialog(QFileDialog &Dialog)
{
    if (OpenDialogRunner)
        return OpenDialogRunner(Dialog);
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return QString();
    return Dialog.selectedFiles().constFirst();
}

// Patterns are separated by blanks, as the file dialog expects them; the dialog
// matches them ignoring case. The first lists whatever the engine plays (it decodes
// through GStreamer: the audio of every container and codec installed with it).
const char *const OpenDialogFilters[] = {
    QT_TRANSLATE_NOOP("TEventItemForm",
                      "All audio files (*.wav *.mid *.midi *.kar *.mp3 *.mp2 *.ogg *.oga *.opus "
                      "*.flac *.m4a *.m4b *.aac *.wma *.asf *.wmv *.wmd *.avi *.mp4 *.mka *.webm "
                      "*.aif *.aiff *.au *.snd *.ac3 *.wv *.spx)"),
    QT_TRANSLATE_NOOP("TEventItemForm", "All files (*)"),
    QT_TRANSLATE_NOOP("TEventItemForm", "Wave files (*.wav)"),
    QT_TRANSLATE_NOOP("TEventItemForm", "Midi files (*.mid)"),
    QT_TRANSLATE_NOOP("TEventItemForm", "MP3 files (*.mp3)"),
    QT_TRANSLATE_NOOP("TEventItemForm", "Video for windows (*.avi *.wmv)"),
    QT_TRANSLATE_NOOP("TEventItemForm", "Windows Media (*.asf *.wma *.wmv *.wmd)"),
};

// "Open file...": an open folder with a downward arrow, and its greyed copy, on
// the fuchsia background of the program's glyph bitmaps.
// clang-format off
const char *const OpenFileGlyph[] = {
    "32 16 8 1",
    ". c #FF00FF",
    "k c #806000",
    "w c #FFFFC0",
    "y c #FFD820",
    "b c #0040E0",
    "d c #808080",
    "W c #F0F0F0",
    "g c #C8C8C8",
    "................................",
    "...........bb..............dd...",
    "...........bb..............dd...",
    "...........bb..............dd...",
    ".........bbbbbb..........dddddd.",
    "..kkk.....bbbb....ddd.....dddd..",
    ".kwwwk.....bb....dWWWd.....dd...",
    ".kwyyykkkkk......dWgggddddd.....",
    ".kwyyyyyyyyk.....dWggggggggd....",
    ".kwykkkkkkkkkkk..dWgddddddddddd.",
    ".kwkyyyyyyyyyyk..dWdggggggggggd.",
    ".kkyyyyyyyyyyk...ddggggggggggd..",
    ".kkyyyyyyyyyyk...ddggggggggggd..",
    ".kyyyyyyyyyyk....dggggggggggd...",
    ".kkkkkkkkkkkk....dddddddddddd...",
    "................................"
};
// clang-format on

void SetOpenFileGlyph(QToolButton *Button)
{
    // The bitmap is 32 by 16 with two pictures side by side, so Half is 16: columns 0 to 15 become
    // the normal icon, 16 to 31 the disabled one. A glyph of another size must keep the two halves
    // equal.
    const QPixmap Glyph(OpenFileGlyph);
    const int Half = Glyph.width() / 2;
    QIcon Icon;
    Icon.addPixmap(MaskedPixmap(Glyph.copy(0, 0, Half, Glyph.height())), QIcon::Normal);
    Icon.addPixmap(MaskedPixmap(Glyph.copy(Half, 0, Half, Glyph.height())), QIcon::Disabled);
    Button->setIcon(Icon);
    Button->setIconSize(QSize(Half, Glyph.height()));
}

// Positions of the dialog's message texts in lstMsg.
enum TEventFormMsg
{
    // The numbers are row positions in the form's lstMsg list, so they must change together with
    // the order of its rows; item() gives a null pointer for a row that is not there.
    msgNoFile = 0,
    msgStoreMissingFile = 1,
};

// Leading and trailing characters of code 0 to 32 removed.
QString TrimControlChars(const QString &Text)
{
    // First moves up and Last, one past the end, moves down until both meet a character above 32:
    // blank, a, blank, b, tab becomes a, blank, b. Text of blanks alone stops with First equal to
    // Last and gives an empty string. Unlike with QString::trimmed, a no-break space (160) stays.
    qsizetype First = 0;
    qsizetype Last = Text.size();
    while (First < Last && Text.at(First).unicode() <= 32)
        ++First;
    while (Last > First && Text.at(Last - 1).unicode() <= 32)
        --Last;
    return Text.mid(First, Last - First);
}

bool IsExistingFile(const QString &Name)
{
    return !Name.isEmpty() && QFileInfo(Name).isFile();
}

// A label sized to its text, keeping its left edge (or its right edge when it is
// right-aligned), as a label that sizes itself does.
void AutoSizeLabel(QLabel *Label)
{
    // QRect::right() is the last column inside, hence the + 1. A right-aligned label at 100, 30
    // wide, ends at column 129; with a text 24 wide it moves to 129 + 1 - 24 = 106, and its last
    // column is 129 again.
    const QRect Old = Label->geometry();
    const QSize Size = Label->sizeHint();
    const int Left =
        (Label->alignment() & Qt::AlignRight) ? Old.right() + 1 - Size.width() : Old.left();
    Label->setGeometry(Left, Old.top(), Size.width(), Old.height());
}

void SetControlsEnabled(std::initializer_list<QWidget *> Controls, bool Enabled)
{
    for (QWidget *Control : Controls)
        Control->setEnabled(Enabled);
}

} // namespace

TEventItemForm::TEventItemForm(QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TEventItemForm>()), MediaPlayer(nullptr)
{
    ui->setupUi(this);
    MediaPlayer = new TMediaPlayer(this);
    MediaPlayer->setObjectName(QStringLiteral("MediaPlayer"));
    MediaPlayer->AutoRewind = true;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont DialogFont(QStringLiteral("Tahoma"));
    DialogFont.setPixelSize(11);
    setFont(DialogFont);
    setFixedSize(423, 392);
    for (QLabel *Label : findChildren<QLabel *>())
        if (Label->objectName().startsWith(QLatin1String("lb")) && Label != ui->lbTime)
            AutoSizeLabel(Label);
    CreateDayControls();
    // The filter reaches just the widgets that exist by now, so CreateDayControls has to come
    // first; a control added later needs its own installEventFilter, or Enter would act
    // differently in it.
    for (QWidget *Child : findChildren<QWidget *>())
        Child->installEventFilter(this);
    ConnectHandlers();
    FormCreate();
}

TEventItemForm::~TEventItemForm() = default;

void TEventItemForm::SetOpenDialogRunner(TOpenDialogRunner Runner)
{
    OpenDialogRunner = std::move(Runner);
}

void TEventItemForm::ConnectHandlers()
{
    // toggled fires both for the button that goes off and for the one that goes on, so one choice
    // runs rbClick twice. That does no harm, as rbClick works from the buttons' state and keeps no
    // count.
    for (QRadioButton *Radio : {ui->rbMedia, ui->rbVolume, ui->rbStop, ui->rbClose, ui->rbShutdown,
                                ui->rbVolumeWave, ui->rbVolumesynth})
        connect(Radio, &QRadioButton::toggled, this, &TEventItemForm::rbClick);
    for (QScrollBar *Bar : {ui->sbMediaVolume, ui->sbVolume, ui->sbVolumeWave, ui->sbVolumesynth}) {
        connect(Bar, &QScrollBar::valueChanged, this, &TEventItemForm::sbVolumeScroll);
        connect(Bar, &QScrollBar::sliderReleased, this, &TEventItemForm::sbVolumeScroll);
    }
    connect(ui->sbOK, &QToolButton::clicked, this, &TEventItemForm::sbOKClick);
    connect(ui->sbCancel, &QToolButton::clicked, this, &TEventItemForm::sbCancelClick);
    connect(ui->sbMediaFile, &QToolButton::clicked, this, &TEventItemForm::sbMediaFileClick);
    connect(ui->edMediaFile, &QLineEdit::textChanged, this, &TEventItemForm::edMediaFileChange);
    connect(ui->sbPlayfile, &QToolButton::clicked, this, [this] { sbPlayClick(ui->sbPlayfile); });
    connect(ui->sbStopFile, &QToolButton::clicked, this, [this] { sbPlayClick(ui->sbStopFile); });
    connect(ui->sbVolumeSet, &QToolButton::clicked, this, &TEventItemForm::sbVolumeClick);
    connect(ui->sbVolumeWaveSet, &QToolButton::clicked, this,
            &TEventItemForm::sbVolumeWaveSetClick);
    connect(ui->sbVolumesynthSet, &QToolButton::clicked, this,
            &TEventItemForm::sbVolumesynthSetClick);
    connect(MediaPlayer, &TMediaPlayer::OnNotify, this, &TEventItemForm::MediaPlayerNotify);
}

// On a fresh form these values are what a new event starts with. For a stored event LoadEvent
// overwrites just the controls of its own kind, so a user who switches to another kind finds these
// defaults there.
void TEventItemForm::FormCreate()
{
    LoadGlyphs();
    ui->cbMediaChannel->setCurrentIndex(0);
    ui->cbStopChannel->setCurrentIndex(0);
    ui->sbMediaVolume->setValue(100);
    ui->sbVolume->setValue(50);
    ui->sbVolumeWave->setValue(50);
    ui->sbVolumesynth->setValue(50);
    UpdateVolumeLabels();
}

void TEventItemForm::LoadGlyphs()
{
    SetButtonGlyph(QStringLiteral("BTN_DLG_OK"), ui->sbOK);
    SetButtonGlyph(QStringLiteral("BTN_DLG_CANCEL"), ui->sbCancel);
    SetButtonGlyph(QStringLiteral("BTN_PLAY"), ui->sbPlayfile);
    SetButtonGlyph(QStringLiteral("BTN_PLAY_STOP"), ui->sbStopFile);
    SetButtonGlyph(QStringLiteral("BTN_VOLUME_TEST"), ui->sbVolumeSet);
    SetButtonGlyph(QStringLiteral("BTN_VOLUME_TEST"), ui->sbVolumeWaveSet);
    SetButtonGlyph(QStringLiteral("BTN_VOLUME_TEST"), ui->sbVolumesynthSet);
    SetOpenFileGlyph(ui->sbMediaFile);
    SetImageGlyph(QStringLiteral("BTN_ICN_CLOCK"), ui->imClock);
    SetImageGlyph(QStringLiteral("BTN_ICN_MEDIA"), ui->imMedia);
    SetImageGlyph(QStringLiteral("BTN_ICN_VOLUME"), ui->imVolume);
    SetImageGlyph(QStringLiteral("BTN_ICN_STOP"), ui->imStop);
    SetImageGlyph(QStringLiteral("BTN_ICN_CLOSE"), ui->imClose);
    SetImageGlyph(QStringLiteral("BTN_ICN_SHUTDOWN"), ui->imShutdown);
    SetImageGlyph(QStringLiteral("BTN_ICN_VOLUMEWAVE"), ui->imVolumeWave);
    SetImageGlyph(QStringLiteral("BTN_ICN_VOLUMESYNTH"), ui->imVolumesynth);
}

// Index is a position in AppConfig->Events, or -1 for a new event. LoadEvent comes before the test
// of FRangeNotes because it fills them. The result is true only after OK has stored the event.
bool TEventItemForm::EditEvent(qint32 Index)
{
    FEventIndex = Index;
    LoadEvent();
    FitToScreen();
    // Queued with a zero timer, the message waits for the event loop that exec starts, so it
    // appears over the open dialog and not ahead of it.
    if (!FRangeNotes.isEmpty())
        QTimer::singleShot(0, this, [this] {
            ShowMsgBox(FRangeNotes.join(u'\n') + QStringLiteral("\n\n") +
                           tr("OK stores the values shown."),
                       windowTitle(), MB_OK | MB_ICONEXCLAMATION);
        });
    return exec() == QDialog::Accepted;
}

void TEventItemForm::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Centred over a window taller than the screen, its frame stays on the screen.
    FitIntoScreen(this);
}

void TEventItemForm::FitToScreen()
{
    const QWidget *Over = parentWidget() ? parentWidget()->window() : this;
    const QScreen *Screen = Over->screen();
    if (!Screen)
        return;
    // The height left for the content once the frame is taken off. With 400 available and frame
    // margins of 30 and 8, Room is 362, and a dialog 392 high gets the scroll area.
    const int Room = Screen->availableGeometry().height() - UsualFrameMargins().top() -
                     UsualFrameMargins().bottom();
    // The search by name keeps a second EditEvent on the same form from wrapping the controls
    // again.
    if (height() > Room && !findChild<QScrollArea *>(QStringLiteral("saContent")))
        ScrollContent(Room);
}

void TEventItemForm::ScrollContent(int Height)
{
    // Everything above the OK row scrolls; the OK row stays at the bottom.
    auto *Area = new QScrollArea(this);
    Area->setObjectName(QStringLiteral("saContent"));
    Area->setFrameShape(QFrame::NoFrame);
    Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *Content = new QWidget;
    Content->setFixedSize(width(), ui->Bevel5->y());
    // In the dialog before the controls move into it: they stay in the same window,
    // so the tab order (which Enter follows) stays as it is.
    Area->setWidget(Content);
    // Area is in the list because it is itself a child of the dialog by now and must not be moved
    // into its own content.
    const QList<QWidget *> OkRow = {ui->Bevel5, ui->sbOK, ui->sbCancel, ui->lstMsg, Area};
    for (QWidget *Child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (OkRow.contains(Child))
            continue;
        // setParent hides a widget and moves it to the corner of its new parent, so place and
        // visibility are read first and set again afterwards. isHidden is asked rather than
        // isVisible, which is false for all controls until the dialog is shown.
        const QRect Place = Child->geometry();
        const bool Shown = !Child->isHidden();
        Child->setParent(Content);
        Child->setGeometry(Place);
        Child->setVisible(Shown);
    }
    // The scroll bar is always there and takes width, so the dialog grows by Bar and the OK row
    // moves right with its edge. Shift is negative: from 392 to 362 it is -30, which lifts the row
    // by 30. Area takes its height from Bevel5 after that move, so these steps keep their order.
    const int Bar = Area->verticalScrollBar()->sizeHint().width();
    const int Shift = Height - height();
    for (QWidget *Child : std::initializer_list<QWidget *>{ui->Bevel5, ui->sbOK, ui->sbCancel})
        Child->move(Child->x() + Bar, Child->y() + Shift);
    Area->setGeometry(0, 0, width() + Bar, ui->Bevel5->y());
    setFixedSize(width() + Bar, Height);
    // The control that takes the focus (Tab, Enter, a shortcut) scrolls into view.
    connect(qApp, &QApplication::focusChanged, Area, [Area, Content](QWidget *, QWidget *Now) {
        if (Now && Content->isAncestorOf(Now))
            Area->ensureWidgetVisible(Now);
    });
}

void TEventItemForm::LoadEvent()
{
    if (FEventIndex == -1) {
        ui->edTime->setTime(QTime::currentTime());
        ui->rbMedia->setChecked(true);
        ui->cbEnabled->setChecked(true);
    } else {
        const TEventItem *Event = AppConfig->Events.Items(FEventIndex);
        // A hand-edited file may hold values the controls cannot show: the nearest valid
        // ones are shown, and the dialog says so (RangeNotes).
        ui->edTime->setTime(QTime(qMin<int>(Event->Hour, 23), qMin<int>(Event->Minute, 59)));
        ui->cbEnabled->setChecked(Event->Enabled);
        // Each case checks its radio button and fills the controls of that kind alone. For media
        // the button is checked before the file name is set, so edMediaFileChange finds nothing
        // left to do.
        switch (Event->EventType) {
        case etMedia: {
            const auto *Media = static_cast<const TEventMediaItem *>(Event);
            ui->rbMedia->setChecked(true);
            // Media channels run from 1 to 5 and rows from 0: channel 3 is row 2, while 0 or 6
            // falls back to row 0, which OK then stores as channel 1. Stop channels start at 0, so
            // there the channel is the row itself.
            const bool ValidChannel = Media->Channel >= 1 && Media->Channel <= 5;
            ui->cbMediaChannel->setCurrentIndex(ValidChannel ? Media->Channel - 1 : 0);
            ui->edMediaFile->setText(Media->MediaFile);
            // A scroll bar pulls a value outside its range to the nearest end. RangeNotes tells
            // the user of the limits 0 and 100, so the bars' ranges in the form must be the same.
            ui->sbMediaVolume->setValue(Media->Volume);
            break;
        }
        case etVolume:
            ui->rbVolume->setChecked(true);
            ui->sbVolume->setValue(static_cast<const TEventVolumeItem *>(Event)->Volume);
            break;
        case etStop: {
            const qint32 Channel = static_cast<const TEventStopItem *>(Event)->Channel;
            ui->rbStop->setChecked(true);
            ui->cbStopChannel->setCurrentIndex(Channel >= 0 && Channel <= 5 ? Channel : 0);
            break;
        }
        case etClose:
            ui->rbClose->setChecked(true);
            break;
        case etShutdown:
            ui->rbShutdown->setChecked(true);
            break;
        case etVolumeWave:
            ui->rbVolumeWave->setChecked(true);
            ui->sbVolumeWave->setValue(static_cast<const TEventVolumeWaveItem *>(Event)->Volume);
            break;
        case etVolumeSynth:
            ui->rbVolumesynth->setChecked(true);
            ui->sbVolumesynth->setValue(static_cast<const TEventVolumeSynthItem *>(Event)->Volume);
            break;
        }
    }
    LoadDays(FEventIndex == -1 ? nullptr : AppConfig->Events.Items(FEventIndex));
    UpdateAllControls();
    UpdateVolumeLabels();
    // Last, because the notes quote what the controls show by now. A new event has nothing stored
    // that could be out of range.
    FRangeNotes =
        FEventIndex == -1 ? QStringList() : RangeNotes(*AppConfig->Events.Items(FEventIndex));
}

// Compares the stored values with the limits LoadEvent applies and gives one line for each kind of
// value outside them; an empty list means no message. A time stored as 27:75 is shown as 23:59, a
// volume of 130 as 100. Both methods must keep the same limits.
QStringList TEventItemForm::RangeNotes(const TEventItem &Event) const
{
    QStringList notes;
    auto twoDigits = [](int Value) {
        return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0'));
    };
    if (Event.Hour > 23 || Event.Minute > 59)
        notes << tr("The stored time %1:%2 is out of range: %3 is shown.")
                     .arg(twoDigits(Event.Hour), twoDigits(Event.Minute),
                          ui->edTime->time().toString(QStringLiteral("HH:mm")));
    const qint32 channel = EventChannel(Event);
    const bool media = Event.EventType == etMedia;
    if ((media && (channel < 1 || channel > 5)) ||
        (Event.EventType == etStop && (channel < 0 || channel > 5)))
        notes << tr("The stored channel %1 is out of range: \"%2\" is shown.")
                     .arg(channel)
                     .arg(media ? ui->cbMediaChannel->currentText()
                                : ui->cbStopChannel->currentText());
    const qint32 volume = EventVolumeOf(Event);
    const bool hasVolume = media || Event.EventType == etVolume ||
                           Event.EventType == etVolumeWave || Event.EventType == etVolumeSynth;
    if (hasVolume && (volume < 0 || volume > 100))
        notes << tr("The stored volume %1% is out of range: %2% is shown.")
                     .arg(volume)
                     .arg(qBound(0, volume, 100));
    return notes;
}

void TEventItemForm::UpdateAllControls()
{
    UpdateMediaControls();
    UpdateVolumeControls();
    UpdateVolumeWaveControls();
    UpdateVolumesynthControls();
    UpdateStopControls();
    // Of the seven radio buttons only the selected one is reached with Tab (and Enter).
    for (QRadioButton *Radio : {ui->rbMedia, ui->rbVolume, ui->rbStop, ui->rbClose, ui->rbShutdown,
                                ui->rbVolumeWave, ui->rbVolumesynth})
        Radio->setFocusPolicy(Radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TEventItemForm::UpdateMediaControls()
{
    // Three states come out of this. Media chosen and silent: Play and the inputs are on, Stop is
    // off. Playing: of the media controls Stop alone is on, and the other six kinds are locked, so
    // the user cannot leave rbMedia while the preview runs. Another kind chosen: Play, Stop and
    // the media inputs are all off.
    const bool Playing = IsPreviewPlaying();
    const bool Media = ui->rbMedia->isChecked();
    ui->sbPlayfile->setEnabled(!Playing && Media);
    ui->sbStopFile->setEnabled(Playing && Media);
    const bool Editable = ui->sbPlayfile->isEnabled();
    SetControlsEnabled({ui->lbMediaChannel, ui->cbMediaChannel, ui->lbMediaVolume,
                        ui->sbMediaVolume, ui->lbMediaVolumePer, ui->lbMediaFile, ui->edMediaFile,
                        ui->sbMediaFile},
                       Editable);
    SetControlsEnabled({ui->rbVolume, ui->rbVolumeWave, ui->rbVolumesynth, ui->rbStop, ui->rbClose,
                        ui->rbShutdown},
                       !Playing);
}

void TEventItemForm::UpdateVolumeControls()
{
    // No look at the player is needed here: while a preview runs rbMedia is checked, so these
    // controls are off already.
    SetControlsEnabled({ui->sbVolumeSet, ui->sbVolume, ui->lbVolume, ui->lbVolumePer},
                       ui->rbVolume->isChecked());
}

void TEventItemForm::UpdateVolumeWaveControls()
{
    SetControlsEnabled(
        {ui->sbVolumeWaveSet, ui->sbVolumeWave, ui->lbVolumeWave, ui->lbVolumeWavePer},
        ui->rbVolumeWave->isChecked());
}

void TEventItemForm::UpdateVolumesynthControls()
{
    SetControlsEnabled(
        {ui->sbVolumesynthSet, ui->sbVolumesynth, ui->lbVolumesynth, ui->lbVolumesynthPer},
        ui->rbVolumesynth->isChecked());
}

void TEventItemForm::UpdateStopControls()
{
    SetControlsEnabled({ui->cbStopChannel, ui->lbStopChannel}, ui->rbStop->isChecked());
}

void TEventItemForm::UpdateVolumeLabels()
{
    const QList<QPair<QScrollBar *, QLabel *>> Pairs = {
        {ui->sbMediaVolume, ui->lbMediaVolumePer},
        {ui->sbVolume, ui->lbVolumePer},
        {ui->sbVolumeWave, ui->lbVolumeWavePer},
        {ui->sbVolumesynth, ui->lbVolumesynthPer},
    };
    // The width has to follow the text, which may go from "5%" to "100%"; AutoSizeLabel lets a
    // right-aligned label grow to the left, so the percent sign stays put.
    for (const auto &[Bar, Label] : Pairs) {
        Label->setText(QString::number(Bar->value()) + QLatin1Char('%'));
        AutoSizeLabel(Label);
    }
}

void TEventItemForm::rbClick()
{
    UpdateAllControls();
}

void TEventItemForm::sbVolumeScroll()
{
    UpdateVolumeLabels();
}

void TEventItemForm::edMediaFileChange()
{
    if (!ui->rbMedia->isChecked())
        ui->rbMedia->setChecked(true);
}

QString TEventItemForm::TrimmedMediaFile() const
{
    // The check in sbOKClick and the store in StoreEvent both take the name from here, so the name
    // that was checked is the one stored.
    return TrimControlChars(ui->edMediaFile->text());
}

void TEventItemForm::WarnAndFocusFile(const QString &Text)
{
    ui->edMediaFile->setFocus();
    ShowMsgBox(Text, windowTitle(), MB_OK | MB_ICONEXCLAMATION);
}

void TEventItemForm::sbOKClick()
{
    // Each failed check returns with the dialog open and nothing stored, so the user sees one
    // message at a time. The day check holds for all kinds of event, the file checks for media
    // alone.
    if (CheckedDays() == 0) {
        cbDay[0]->setFocus();
        ShowMsgBox(tr("Choose at least one day of the week."), windowTitle(),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (ui->rbMedia->isChecked()) {
        const QString Name = TrimmedMediaFile();
        if (Name.isEmpty()) {
            WarnAndFocusFile(ui->lstMsg->item(msgNoFile)->text());
            return;
        }
        // A file on a stick or a share that is away for now: the event may still be
        // stored (to disable it, or to change its time) once the user says so.
        if (!IsExistingFile(Name) && !ConfirmMissingFile(Name))
            return;
    }
    // A list error must not cross the event loop: it is reported and the dialog stays open.
    RunReported([this] {
        // accept comes second: an error thrown by StoreEvent skips it, and that is what keeps the
        // dialog open.
        StoreEvent();
        accept();
    });
}

bool TEventItemForm::ConfirmMissingFile(const QString &Name)
{
    // text() hands back a copy, so putting the name in place of %s leaves the list item unchanged
    // for the next question. MB_DEFBUTTON2 makes No the default answer.
    const QString Question =
        ui->lstMsg->item(msgStoreMissingFile)->text().replace(QLatin1String("%s"), Name);
    if (ShowMsgBox(Question, windowTitle(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES)
        return true;
    ui->edMediaFile->setFocus();
    return false;
}

// Rows turn back into channels the way LoadEvent turned channels into rows: media row 2 is stored
// as channel 3, stop row 2 as channel 2.
void TEventItemForm::StoreEvent()
{
    TEventList &Events = AppConfig->Events;
    // Reading the old event first checks the index before anything changes.
    const qint32 Sequence = FEventIndex == -1 ? -1 : Events.Items(FEventIndex)->Sequence;
    Events.ClearSelectPending();
    const QTime Time = ui->edTime->time();
    const quint16 Hour = quint16(Time.hour());
    const quint16 Minute = quint16(Time.minute());
    const bool Enabled = ui->cbEnabled->isChecked();
    // The replacement is appended before the old event goes, so an Add that fails
    // leaves the list as it was; nothing runs in between, so no one sees both.
    if (ui->rbMedia->isChecked())
        Events.AddMedia(Hour, Minute, Sequence, Enabled, true,
                        ui->cbMediaChannel->currentIndex() + 1, TrimmedMediaFile(),
                        ui->sbMediaVolume->value());
    else if (ui->rbVolume->isChecked())
        Events.AddVolume(Hour, Minute, Sequence, Enabled, true, ui->sbVolume->value());
    else if (ui->rbStop->isChecked())
        Events.AddStop(Hour, Minute, Sequence, Enabled, true, ui->cbStopChannel->currentIndex());
    else if (ui->rbClose->isChecked())
        Events.AddClose(Hour, Minute, Sequence, Enabled, true);
    else if (ui->rbShutdown->isChecked())
        Events.AddShutdown(Hour, Minute, Sequence, Enabled, true);
    else if (ui->rbVolumeWave->isChecked())
        Events.AddVolumeWave(Hour, Minute, Sequence, Enabled, true, ui->sbVolumeWave->value());
    else if (ui->rbVolumesynth->isChecked())
        Events.AddVolumeSynth(Hour, Minute, Sequence, Enabled, true, ui->sbVolumesynth->value());
    // The Add calls append, so the new event is the last item. With five events and FEventIndex 2
    // it sits at 5, and 2 still names the old one until Delete, which therefore comes after
    // LastRun is copied.
    StoreDays(Events.Items(Events.Count() - 1));
    if (FEventIndex != -1) {
        // The replacement is the same event to the schedule: it has run when the old one had.
        Events.Items(Events.Count() - 1)->LastRun = Events.Items(FEventIndex)->LastRun;
        Events.Delete(FEventIndex);
    }
}

void TEventItemForm::sbCancelClick()
{
    reject();
}

void TEventItemForm::sbMediaFileClick()
{
    QFileDialog OpenDialog(this, tr("Play media file"));
    OpenDialog.setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog.setFileMode(QFileDialog::ExistingFile);
    OpenDialog.setAcceptMode(QFileDialog::AcceptOpen);
    QStringList Filters;
    // tr looks the texts up under this class's name, the context given in QT_TRANSLATE_NOOP; with
    // another context there they would stay untranslated.
    for (const char *Filter : OpenDialogFilters)
        Filters << tr(Filter);
    OpenDialog.setNameFilters(Filters);
    OpenDialog.selectNameFilter(Filters.constFirst());
    if (!ui->edMediaFile->text().isEmpty())
        OpenDialog.selectFile(ui->edMediaFile->text());
    const QString Chosen = RunOpenDialog(OpenDialog);
    if (Chosen.isEmpty())
        return;
    // Not left to edMediaFileChange: choosing the name already in the line changes no text and so
    // sends no signal.
    if (!ui->rbMedia->isChecked())
        ui->rbMedia->setChecked(true);
    ui->edMediaFile->setText(Chosen);
}

// QDialog sends accept, reject, Escape and the window's close button through here, so one override
// covers them all.
void TEventItemForm::done(int Result)
{
    FormClose();
    QDialog::done(Result);
}

void TEventItemForm::FormClose()
{
    // The Stop button doubles as the sign of a running preview: UpdateMediaControls enables it
    // only while the player is in mpPlaying.
    if (ui->sbStopFile->isEnabled())
        sbPlayClick(ui->sbStopFile);
}

bool TEventItemForm::eventFilter(QObject *Watched, QEvent *Event)
{
    // A popup such as a combo box's open list is a window of its own, so its keys pass untouched.
    // The filter sits on the dialog's children and not on the dialog, so the Tab that
    // DialogKeyPress sends to the dialog does not come back here.
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType() ||
        static_cast<QWidget *>(Watched)->window() != this)
        return QDialog::eventFilter(Watched, Event);
    const auto *Key = static_cast<QKeyEvent *>(Event);
    if (DialogKeyPress(this, Key))
        return true;
    // Tab leaves the time picker like any other control instead of stepping from
    // hours to minutes (the arrow keys do that), so Tab and Enter take the same way.
    auto *Target = static_cast<QWidget *>(Watched);
    const bool Tab = Key->key() == Qt::Key_Tab || Key->key() == Qt::Key_Backtab;
    // The focus may sit on the picker or on the line edit inside it, so both are tested. Tab with
    // Ctrl or Alt is left alone. Shift+Tab usually arrives as Key_Backtab, but Key_Tab with Shift
    // also goes backwards.
    if (Tab && !(Key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        (Target == ui->edTime || ui->edTime->isAncestorOf(Target))) {
        focusNextPrevChild(Key->key() == Qt::Key_Tab && !(Key->modifiers() & Qt::ShiftModifier));
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool TEventItemForm::IsPreviewPlaying() const
{
    return MediaPlayer->Mode() == TMPModes::mpPlaying;
}

void TEventItemForm::sbPlayClick(QToolButton *Sender)
{
    if (Sender == ui->sbPlayfile)
        RunReported([this] { PlayPreview(); });
    else if (Sender == ui->sbStopFile)
        StopPreview();
}

void TEventItemForm::PlayPreview()
{
    // Unlike OK, Play takes the name exactly as typed.
    const QString Name = ui->edMediaFile->text();
    MediaPlayer->FileName = Name;
    if (!IsExistingFile(Name)) {
        WarnAndFocusFile(ui->lstMsg->item(msgNoFile)->text());
        return;
    }
    MediaPlayer->Open();
    MediaPlayer->Notify = true;
    // The volume first: the first block already sounds at it.
    SetPlayerVolume(MediaPlayer, PlayerLevelFromPercent(ui->sbMediaVolume->value()));
    MediaPlayer->Play();
    // Has to follow Play, since the buttons are set from the player's mode.
    UpdateMediaControls();
}

void TEventItemForm::StopPreview()
{
    MediaPlayer->Stop();
    MediaPlayer->Close();
    UpdateMediaControls();
}

void TEventItemForm::MediaPlayerNotify()
{
    // A player still in mpPlaying is stopped first; otherwise UpdateMediaControls would keep Stop
    // enabled and the other kinds locked.
    if (MediaPlayer->Mode() == TMPModes::mpPlaying)
        MediaPlayer->Stop();
    UpdateMediaControls();
}

void TEventItemForm::sbVolumeClick()
{
    TestVolume(TVolumeLine::Master, ui->sbVolume, ui->sbVolumeSet);
}

void TEventItemForm::sbVolumeWaveSetClick()
{
    TestVolume(TVolumeLine::Wave, ui->sbVolumeWave, ui->sbVolumeWaveSet);
}

void TEventItemForm::sbVolumesynthSetClick()
{
    TestVolume(TVolumeLine::Synth, ui->sbVolumesynth, ui->sbVolumesynthSet);
}

void TEventItemForm::TestVolume(TVolumeLine Line, const QScrollBar *Bar, QToolButton *Button)
{
    // As the event will: the card's control, else Sorv's own level, else why not.
    const TVolumeOutcome outcome = ApplyVolumeLine(Line, Bar->value());
    // The tooltip keeps the last outcome, good or bad; the message box appears for a failure
    // alone, so a test that worked does not interrupt.
    Button->setToolTip(outcome.Text);
    if (!outcome.Done)
        ShowMsgBox(outcome.Text, windowTitle(), MB_OK | MB_ICONEXCLAMATION);
}
