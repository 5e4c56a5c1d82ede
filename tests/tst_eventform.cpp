#include "EventFormDriver.h"

#include "engine/SoundEngine.h"
#include "model/Config.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "ui/EventForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>

using namespace EventFormDriver;

namespace {

const QString Caption = QStringLiteral("Event properties");
const QString NoFile = QStringLiteral("File does not exist !");

// Everything about an event that the list keeps, run-time marks included.
QString Describe(const TEventItem *E)
{
    QString Text = QStringLiteral("type %1 %2:%3 seq %4 en %5 sel %6 done %7 skip %8 mark %9")
                       .arg(E->EventType)
                       .arg(E->Hour)
                       .arg(E->Minute)
                       .arg(E->Sequence)
                       .arg(E->Enabled)
                       .arg(E->SelectPending)
                       .arg(E->Done)
                       .arg(E->Skipped)
                       .arg(E->MarkTime.toString(Qt::ISODateWithMs));
    switch (E->EventType) {
    case etMedia: {
        const auto *M = static_cast<const TEventMediaItem *>(E);
        Text += QStringLiteral(" ch %1 file [%2] vol %3")
                    .arg(M->Channel)
                    .arg(M->MediaFile)
                    .arg(M->Volume);
        break;
    }
    case etStop:
        Text += QStringLiteral(" ch %1").arg(static_cast<const TEventStopItem *>(E)->Channel);
        break;
    case etVolume:
        Text += QStringLiteral(" vol %1").arg(static_cast<const TEventVolumeItem *>(E)->Volume);
        break;
    case etVolumeWave:
        Text += QStringLiteral(" vol %1").arg(static_cast<const TEventVolumeWaveItem *>(E)->Volume);
        break;
    case etVolumeSynth:
        Text +=
            QStringLiteral(" vol %1").arg(static_cast<const TEventVolumeSynthItem *>(E)->Volume);
        break;
    }
    return Text;
}

// The whole list: each event's address and description.
QStringList Snapshot()
{
    QStringList Lines;
    for (qint32 I = 0; I < AppConfig->Events.Count(); ++I) {
        const TEventItem *E = AppConfig->Events.Items(I);
        Lines << QStringLiteral("%1 %2").arg(quintptr(E), 0, 16).arg(Describe(E));
    }
    return Lines;
}

TEventItem *Last()
{
    return AppConfig->Events.Items(AppConfig->Events.Count() - 1);
}

// Which of the seven radio buttons is checked, by name ("" for none).
QString CheckedKind(QWidget &Form)
{
    QStringList Checked;
    for (QRadioButton *Radio : Form.findChildren<QRadioButton *>())
        if (Radio->isChecked())
            Checked << Radio->objectName();
    return Checked.join(u',');
}

// Names of the enabled value controls of the seven kinds, in a fixed order.
QString EnabledGroups(QWidget &Form)
{
    static const char *Names[] = {
        "cbMediaChannel", "sbMediaVolume",    "edMediaFile",   "sbMediaFile",   "sbPlayfile",
        "sbStopFile",     "sbVolume",         "sbVolumeSet",   "sbVolumeWave",  "sbVolumeWaveSet",
        "sbVolumesynth",  "sbVolumesynthSet", "cbStopChannel", "lbStopChannel", "lbVolumePer"};
    QStringList Enabled;
    for (const char *Name : Names)
        if (W(Form, Name)->isEnabled())
            Enabled << QLatin1String(Name);
    return Enabled.join(u' ');
}

QPoint ThumbCenter(QScrollBar *Bar)
{
    QStyleOptionSlider Option;
    Option.initFrom(Bar);
    Option.orientation = Bar->orientation();
    Option.minimum = Bar->minimum();
    Option.maximum = Bar->maximum();
    Option.sliderPosition = Bar->sliderPosition();
    Option.sliderValue = Bar->value();
    Option.singleStep = Bar->singleStep();
    Option.pageStep = Bar->pageStep();
    return Bar->style()
        ->subControlRect(QStyle::CC_ScrollBar, &Option, QStyle::SC_ScrollBarSlider, Bar)
        .center();
}

void PressEnter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

class TstEventForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void layoutMatchesTable_data();
    void layoutMatchesTable();
    void dialogFrameAndTexts();
    void centredOverTheEventsWindow();
    void newEventDefaults();
    void newEventStoresPickerTime();
    void okWarnings_data();
    void okWarnings();
    void missingFileStoredOnYes();
    void okTrimsFileName_data();
    void okTrimsFileName();
    void editReplacesUnchanged_data();
    void editReplacesUnchanged();
    void editChangesKind();
    void editDropsOtherKindsValues();
    void handEditedValuesShownInRange();
    void newEventSortsAfterSameTime();
    void cancelLeavesListAsItWas_data();
    void cancelLeavesListAsItWas();
    void radioButtonsEnableTheirGroup_data();
    void radioButtonsEnableTheirGroup();
    void enterFollowsTabOrder_data();
    void enterFollowsTabOrder();
    void enterInFileNameDoesNotConfirm();
    void altShortcutsClickButtons();
    void volumeLabelsFollowScrolling();
    void openDialogSettingsAndResult();
    void openDialogListsByFilter_data();
    void openDialogListsByFilter();
    void openDialogCancelChangesNothing();
    void previewMissingFileWarns();
    void previewOfWaveFileHasNoVolumeWarning();
    void setVolumeWithoutMixerSaysWhatItDid();

private:
    QString MakeFile(const QString &Name);

    TestEnv *FEnv = nullptr;
    QTemporaryDir *FFiles = nullptr;
    MsgBoxRecorder *FBoxes = nullptr;
};

void TstEventForm::initTestCase()
{
    FEnv = new TestEnv;
    QVERIFY(FEnv->isValid());
    FFiles = new QTemporaryDir;
    AppConfig = new TAppConfig(FEnv->dataHome() + QStringLiteral("/SORV.INI"));
    // Nothing may touch the real mixer or the real file dialog.
    TEventItemForm::SetOpenDialogRunner([](QFileDialog &) -> QString {
        qWarning("unexpected file dialog");
        return QString();
    });
}

void TstEventForm::init()
{
    FBoxes = new MsgBoxRecorder;
    AppConfig->Events.Clear();
}

void TstEventForm::cleanup()
{
    delete FBoxes;
    FBoxes = nullptr;
}

void TstEventForm::cleanupTestCase()
{
    TEventItemForm::SetOpenDialogRunner(nullptr);
    delete AppConfig;
    AppConfig = nullptr;
    delete FFiles;
    delete FEnv;
}

QString TstEventForm::MakeFile(const QString &Name)
{
    const QString Path = FFiles->filePath(Name);
    QFile File(Path);
    if (!File.open(QIODevice::WriteOnly))
        qFatal("cannot create %s", qPrintable(Path));
    File.write("not a media file");
    return Path;
}

void TstEventForm::layoutMatchesTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    struct Row
    {
        const char *Name;
        int X, Y, Width, Height;
    };
    // Controls whose size does not follow their text.
    const Row Rows[] = {
        {"imClock", 8, 9, 16, 16},
        {"lbTime", 32, 11, 57, 13},
        {"edTime", 95, 5, 66, 21},
        {"cbEnabled", 352, 8, 63, 17},
        {"Bevel1", 3, 32, 412, 3},
        {"imMedia", 8, 40, 16, 16},
        {"rbMedia", 30, 41, 170, 17},
        {"cbMediaChannel", 31, 78, 166, 21},
        {"sbMediaVolume", 210, 79, 166, 17},
        {"edMediaFile", 31, 119, 309, 21},
        {"sbMediaFile", 342, 118, 23, 22},
        {"sbPlayfile", 366, 118, 23, 22},
        {"sbStopFile", 391, 118, 23, 22},
        {"Bevel2", 26, 146, 389, 5},
        {"imVolume", 8, 168, 16, 16},
        {"rbVolume", 30, 168, 170, 17},
        {"sbVolume", 210, 168, 166, 17},
        {"sbVolumeSet", 378, 165, 23, 22},
        {"Bevel3", 26, 191, 389, 5},
        {"imVolumeWave", 8, 213, 16, 16},
        {"rbVolumeWave", 30, 213, 170, 17},
        {"sbVolumeWave", 210, 213, 166, 17},
        {"sbVolumeWaveSet", 379, 210, 23, 22},
        {"Bevel4", 26, 236, 389, 5},
        {"imVolumesynth", 8, 257, 16, 16},
        {"rbVolumesynth", 30, 257, 170, 17},
        {"sbVolumesynth", 210, 257, 166, 17},
        {"sbVolumesynthSet", 379, 254, 23, 22},
        {"Bevel7", 26, 280, 389, 5},
        {"imStop", 8, 300, 16, 16},
        {"rbStop", 30, 301, 170, 17},
        {"cbStopChannel", 210, 299, 166, 21},
        {"Bevel8", 26, 326, 389, 5},
        {"imClose", 8, 333, 16, 16},
        {"rbClose", 30, 333, 170, 17},
        {"Bevel6", 203, 328, 4, 27},
        {"imShutdown", 208, 333, 16, 16},
        {"rbShutdown", 230, 333, 172, 17},
        {"Bevel5", 26, 356, 389, 8},
        {"cbEventPlan", 202, 5, 140, 21},
        {"cbDay1", 42, 364, 52, 17},
        {"cbDay7", 360, 364, 52, 17},
        {"sbDaysAll", 40, 388, 80, 25},
        {"sbDaysWork", 124, 388, 80, 25},
        {"sbOK", 228, 388, 91, 25},
        {"sbCancel", 324, 388, 91, 25},
    };
    for (const Row &R : Rows)
        QTest::newRow(R.Name) << QString::fromLatin1(R.Name) << QRect(R.X, R.Y, R.Width, R.Height);
}

void TstEventForm::layoutMatchesTable()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    TEventItemForm Form;
    QWidget *Found = Form.findChild<QWidget *>(name);
    QVERIFY(Found);
    QCOMPARE(Found->parentWidget(), &Form);
    QCOMPARE(Found->geometry(), place);
}

void TstEventForm::dialogFrameAndTexts()
{
    TEventItemForm Form;
    QCOMPARE(Form.windowTitle(), Caption);
    QCOMPARE(Form.size(), QSize(423, 418));
    QCOMPARE(Form.minimumSize(), Form.maximumSize());
    QVERIFY(Form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(Form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                    Qt::WindowContextHelpButtonHint)));
    QCOMPARE(Form.font().pixelSize(), 11);

    // Labels that size themselves keep their left edge; the percent labels keep their right edge.
    for (const char *Name :
         {"lbMediaVolumePer", "lbVolumePer", "lbVolumeWavePer", "lbVolumesynthPer"}) {
        QLabel *Label = Control<QLabel>(Form, Name);
        QCOMPARE(Label->geometry().right() + 1, 376);
        QVERIFY2(Label->width() >= Label->sizeHint().width(), Name);
    }
    QCOMPARE(W(Form, "lbMediaChannel")->pos(), QPoint(31, 64));
    QCOMPARE(W(Form, "lbStopChannel")->pos(), QPoint(210, 286));

    QCOMPARE(Control<QRadioButton>(Form, "rbStop")->text(), QStringLiteral("Stop playing "));
    QCOMPARE(Control<QCheckBox>(Form, "cbEnabled")->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(Control<QTimeEdit>(Form, "edTime")->displayFormat(), QStringLiteral("HH:mm"));
    QComboBox *Stop = Control<QComboBox>(Form, "cbStopChannel");
    QCOMPARE(Stop->count(), 6);
    QCOMPARE(Stop->itemText(0), QStringLiteral("All Channels"));
    QCOMPARE(Stop->itemText(5), QStringLiteral("Channel 5"));
    QVERIFY(!Stop->isEditable());
    QCOMPARE(Control<QComboBox>(Form, "cbMediaChannel")->count(), 5);
    QVERIFY(!Control<QListWidget>(Form, "lstMsg")->isVisibleTo(&Form));

    for (QToolButton *Button :
         Form.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        QCOMPARE(Button->focusPolicy(), Qt::NoFocus);
        QVERIFY2(!Button->toolTip().isEmpty(), qPrintable(Button->objectName()));
        QVERIFY2(!Button->icon().isNull(), qPrintable(Button->objectName()));
    }
    QCOMPARE(W(Form, "sbMediaFile")->toolTip(), QStringLiteral("Open file..."));
    QCOMPARE(W(Form, "sbVolumesynthSet")->toolTip(), QStringLiteral("Set Volume"));
    QCOMPARE(Control<QToolButton>(Form, "sbOK")->text(), QStringLiteral("&OK"));
    for (QScrollBar *Bar : Form.findChildren<QScrollBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        QCOMPARE(Bar->orientation(), Qt::Horizontal);
        QCOMPARE(Bar->minimum(), 0);
        QCOMPARE(Bar->maximum(), 100);
        QCOMPARE(Bar->singleStep(), 1);
        QCOMPARE(Bar->pageStep(), 10);
    }
    for (const char *Name : {"imClock", "imMedia", "imVolume", "imStop", "imClose", "imShutdown",
                             "imVolumeWave", "imVolumesynth"})
        QVERIFY2(!Control<QLabel>(Form, Name)->pixmap().isNull(), Name);
}

void TstEventForm::centredOverTheEventsWindow()
{
    QWidget Owner;
    Owner.setGeometry(40, 60, 620, 500);
    Owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Owner));
    TEventItemForm Form(&Owner);
    QPoint Centre;
    QTimer::singleShot(0, &Form, [&] {
        Centre = Form.frameGeometry().center();
        Form.reject();
    });
    QVERIFY(!Form.EditEvent(-1));
    const QPoint Offset = Centre - Owner.frameGeometry().center();
    QVERIFY2(Offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(Offset.x()).arg(Offset.y())));
}

void TstEventForm::newEventDefaults()
{
    const QTime Before = QTime::currentTime();
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        const QTime After = QTime::currentTime();
        const QTime Shown = Control<QTimeEdit>(Form, "edTime")->time();
        // The current time when it opened (hour and minute, whichever minute that was).
        QVERIFY2((Shown.hour() == Before.hour() && Shown.minute() == Before.minute()) ||
                     (Shown.hour() == After.hour() && Shown.minute() == After.minute()),
                 qPrintable(Shown.toString()));
        QVERIFY(Control<QCheckBox>(Form, "cbEnabled")->isChecked());
        QCOMPARE(CheckedKind(Form), QStringLiteral("rbMedia"));
        QCOMPARE(Control<QComboBox>(Form, "cbMediaChannel")->currentText(),
                 QStringLiteral("Channel 1"));
        QCOMPARE(Control<QComboBox>(Form, "cbStopChannel")->currentText(),
                 QStringLiteral("All Channels"));
        QCOMPARE(Control<QLabel>(Form, "lbMediaVolumePer")->text(), QStringLiteral("100%"));
        QCOMPARE(Control<QLabel>(Form, "lbVolumePer")->text(), QStringLiteral("50%"));
        QCOMPARE(Control<QLabel>(Form, "lbVolumeWavePer")->text(), QStringLiteral("50%"));
        QCOMPARE(Control<QLabel>(Form, "lbVolumesynthPer")->text(), QStringLiteral("50%"));
        QVERIFY(Control<QLineEdit>(Form, "edMediaFile")->text().isEmpty());
        QCOMPARE(EnabledGroups(Form), QStringLiteral("cbMediaChannel sbMediaVolume edMediaFile "
                                                     "sbMediaFile sbPlayfile"));
        // A picture of the dialog as it opens, for the documentation.
        if (const QByteArray Shot = qgetenv("SORV_EVENT_DIALOG_PNG"); !Shot.isEmpty())
            QVERIFY(Form.grab().save(QString::fromLocal8Bit(Shot)));

        Click(Form, "sbOK");
        QVERIFY(Form.isVisible());
        QCOMPARE(FBoxes->calls().size(), 1);
        QCOMPARE(FBoxes->calls()[0].Text, NoFile);
        QCOMPARE(FBoxes->calls()[0].Caption, Caption);
        QCOMPARE(FBoxes->calls()[0].Flags, quint16(0x30));
        QCOMPARE(FocusName(), QStringLiteral("edMediaFile"));
        QCOMPARE(AppConfig->Events.Count(), 0);
        Click(Form, "sbCancel");
    });
    QVERIFY(!Result);
    QCOMPARE(AppConfig->Events.Count(), 0);
}

void TstEventForm::newEventStoresPickerTime()
{
    const QString File = MakeFile(QStringLiteral("bell.mp3"));
    QTime Opened;
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        Opened = Control<QTimeEdit>(Form, "edTime")->time();
        QTest::keyClicks(W(Form, "edMediaFile"), File);
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QVERIFY(FBoxes->calls().isEmpty());
    QCOMPARE(AppConfig->Events.Count(), 1);
    const auto *Media = static_cast<const TEventMediaItem *>(Last());
    QCOMPARE(Media->EventType, quint8(etMedia));
    // Seconds are dropped: hour and minute of the time the dialog opened with.
    QCOMPARE(int(Media->Hour), Opened.hour());
    QCOMPARE(int(Media->Minute), Opened.minute());
    QCOMPARE(Media->Sequence, 1);
    QVERIFY(Media->Enabled);
    QVERIFY(Media->SelectPending);
    QCOMPARE(Media->Channel, 1);
    QCOMPARE(Media->Volume, 100);
    QCOMPARE(Media->MediaFile, File);
}

void TstEventForm::okWarnings_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<quint16>("flags");
    const QString Folder = FFiles->path();
    const QString Missing = QStringLiteral("File does not exist: %1. Store the event anyway?");
    const quint16 Warning = 0x30;   // OK, exclamation
    const quint16 Question = 0x134; // Yes/No with No the default, exclamation
    QTest::newRow("empty") << QString() << NoFile << Warning;
    QTest::newRow("blanks only") << QStringLiteral("   ") << NoFile << Warning;
    QTest::newRow("missing file") << QStringLiteral("/no/such/bell.mp3")
                                  << Missing.arg(QStringLiteral("/no/such/bell.mp3")) << Question;
    QTest::newRow("folder") << Folder << Missing.arg(Folder) << Question;
    QTest::newRow("folder with blanks")
        << QStringLiteral("  ") + Folder + QStringLiteral(" ") << Missing.arg(Folder) << Question;
}

// Without a file nothing is stored; a missing file is stored only on Yes.
void TstEventForm::okWarnings()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(quint16, flags);
    FBoxes->setAnswer(IDNO);
    AppConfig->Events.AddClose(6, 0, -1, true, false);
    const QStringList Before = Snapshot();
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        QTest::keyClicks(W(Form, "edMediaFile"), typed);
        W(Form, "edTime")->setFocus();
        Click(Form, "sbOK");
        QVERIFY(Form.isVisible());
        QCOMPARE(FBoxes->calls().size(), 1);
        QCOMPARE(FBoxes->calls()[0].Text, warning);
        QCOMPARE(FBoxes->calls()[0].Caption, Caption);
        QCOMPARE(FBoxes->calls()[0].Flags, flags);
        QCOMPARE(FocusName(), QStringLiteral("edMediaFile"));
        QCOMPARE(Snapshot(), Before);
        Click(Form, "sbCancel");
    });
    QVERIFY(!Result);
    QCOMPARE(Snapshot(), Before);
}

// An event whose file is away for now (a stick, a share) can still be changed:
// here disabled, keeping its file name.
void TstEventForm::missingFileStoredOnYes()
{
    const QString Away = FFiles->filePath(QStringLiteral("stick/bell.mp3"));
    AppConfig->Events.AddMedia(7, 45, -1, true, false, 3, Away, 80);
    FBoxes->setAnswer(IDYES);
    const bool Result = Edit(0, [&](TEventItemForm &Form) {
        Click(Form, "cbEnabled");
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QCOMPARE(FBoxes->calls().size(), 1);
    QCOMPARE(FBoxes->calls()[0].Text,
             QStringLiteral("File does not exist: %1. Store the event anyway?").arg(Away));
    QCOMPARE(AppConfig->Events.Count(), 1);
    const auto *Media = static_cast<const TEventMediaItem *>(Last());
    QVERIFY(!Media->Enabled);
    QCOMPARE(Media->MediaFile, Away);
    QCOMPARE(Media->Channel, 3);
    QCOMPARE(Media->Volume, 80);
    QCOMPARE(int(Media->Hour) * 60 + Media->Minute, 7 * 60 + 45);
}

void TstEventForm::okTrimsFileName_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("blanks") << QStringLiteral("   ") << QStringLiteral("  ");
    QTest::newRow("tabs and control characters")
        << QStringLiteral("\t\x01 ") << QStringLiteral("\x1f\r\n");
    QTest::newRow("none") << QString() << QString();
}

void TstEventForm::okTrimsFileName()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    const QString File = MakeFile(QStringLiteral("chime.wav"));
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        // Pasted, so that the control characters get into the box as they are.
        Control<QLineEdit>(Form, "edMediaFile")->setText(before + File + after);
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QVERIFY(FBoxes->calls().isEmpty());
    QCOMPARE(static_cast<const TEventMediaItem *>(Last())->MediaFile, File);
}

void TstEventForm::editReplacesUnchanged_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("shown");
    QTest::newRow("media channel 5") << int(etMedia) << 5 << 37 << "rbMedia"
                                     << "Channel 5|37%";
    QTest::newRow("media channel 1") << int(etMedia) << 1 << 0 << "rbMedia"
                                     << "Channel 1|0%";
    QTest::newRow("master volume") << int(etVolume) << 0 << 80 << "rbVolume"
                                   << "80%";
    QTest::newRow("stop all") << int(etStop) << 0 << 0 << "rbStop"
                              << "All Channels";
    QTest::newRow("stop channel 3") << int(etStop) << 3 << 0 << "rbStop"
                                    << "Channel 3";
    QTest::newRow("close") << int(etClose) << 0 << 0 << "rbClose"
                           << "";
    QTest::newRow("shutdown") << int(etShutdown) << 0 << 0 << "rbShutdown"
                              << "";
    QTest::newRow("wave volume") << int(etVolumeWave) << 0 << 20 << "rbVolumeWave"
                                 << "20%";
    QTest::newRow("synth volume") << int(etVolumeSynth) << 0 << 100 << "rbVolumesynth"
                                  << "100%";
}

void TstEventForm::editReplacesUnchanged()
{
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(int, volume);
    QFETCH(QString, radio);
    QFETCH(QString, shown);
    const QString File = MakeFile(QStringLiteral("anthem.mp3"));
    TEventList &Events = AppConfig->Events;
    Events.AddClose(7, 0, 3, true, true);
    switch (kind) {
    case etMedia:
        Events.AddMedia(7, 45, 9, false, false, channel, File, volume);
        break;
    case etVolume:
        Events.AddVolume(7, 45, 9, false, false, volume);
        break;
    case etStop:
        Events.AddStop(7, 45, 9, false, false, channel);
        break;
    case etClose:
        Events.AddClose(7, 45, 9, false, false);
        break;
    case etShutdown:
        Events.AddShutdown(7, 45, 9, false, false);
        break;
    case etVolumeWave:
        Events.AddVolumeWave(7, 45, 9, false, false, volume);
        break;
    case etVolumeSynth:
        Events.AddVolumeSynth(7, 45, 9, false, false, volume);
        break;
    }
    Events.AddClose(8, 0, 4, true, false);
    TEventItem *Old = Events.Items(1);
    Old->Done = true;
    Old->MarkTime = QDateTime::currentDateTime();
    const QString Expected =
        Describe(Old)
            .replace(QStringLiteral("sel 0 done 1"), QStringLiteral("sel 1 done 0"))
            .replace(Old->MarkTime.toString(Qt::ISODateWithMs), QString());

    const bool Result = Edit(1, [&](TEventItemForm &Form) {
        QCOMPARE(CheckedKind(Form), radio);
        QCOMPARE(Control<QTimeEdit>(Form, "edTime")->time(), QTime(7, 45));
        QVERIFY(!Control<QCheckBox>(Form, "cbEnabled")->isChecked());
        QStringList Shown;
        if (kind == etMedia)
            Shown << Control<QComboBox>(Form, "cbMediaChannel")->currentText()
                  << Control<QLabel>(Form, "lbMediaVolumePer")->text();
        if (kind == etStop)
            Shown << Control<QComboBox>(Form, "cbStopChannel")->currentText();
        if (kind == etVolume)
            Shown << Control<QLabel>(Form, "lbVolumePer")->text();
        if (kind == etVolumeWave)
            Shown << Control<QLabel>(Form, "lbVolumeWavePer")->text();
        if (kind == etVolumeSynth)
            Shown << Control<QLabel>(Form, "lbVolumesynthPer")->text();
        QCOMPARE(Shown.join(u'|'), shown);
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QVERIFY(FBoxes->calls().isEmpty());
    // Replaced by a new record at the end: same values and Sequence, marks cleared.
    QCOMPARE(Events.Count(), 3);
    QCOMPARE(Events.Items(0)->Sequence, 3);
    QVERIFY(!Events.Items(0)->SelectPending);
    QCOMPARE(Events.Items(1)->Sequence, 4);
    QCOMPARE(Describe(Last()), Expected);
    QVERIFY(!Last()->MarkTime.isValid());
}

void TstEventForm::editChangesKind()
{
    const QString File = MakeFile(QStringLiteral("bell.mp3"));
    AppConfig->Events.AddMedia(12, 30, 5, true, false, 2, File, 70);
    TEventItem *Old = AppConfig->Events.Items(0);
    Old->Done = true;
    const bool Result = Edit(0, [&](TEventItemForm &Form) {
        Click(Form, "rbVolume");
        QCOMPARE(CheckedKind(Form), QStringLiteral("rbVolume"));
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QCOMPARE(AppConfig->Events.Count(), 1);
    QCOMPARE(Describe(Last()),
             QStringLiteral("type 2 12:30 seq 5 en 1 sel 1 done 0 skip 0 mark  vol 50"));
}

void TstEventForm::editDropsOtherKindsValues()
{
    // Values of another kind typed in before the choice changes are not stored,
    // and a file name left in the disabled box is not even tested.
    AppConfig->Events.AddStop(9, 0, 1, true, false, 2);
    const bool Result = Edit(0, [&](TEventItemForm &Form) {
        Click(Form, "rbMedia");
        QTest::keyClicks(W(Form, "edMediaFile"), QStringLiteral("/no/such/file.mp3"));
        Click(Form, "rbShutdown");
        QVERIFY(!W(Form, "edMediaFile")->isEnabled());
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QVERIFY(FBoxes->calls().isEmpty());
    QCOMPARE(Describe(Last()), QStringLiteral("type 5 9:0 seq 1 en 1 sel 1 done 0 skip 0 mark "));
}

void TstEventForm::handEditedValuesShownInRange()
{
    const QString File = MakeFile(QStringLiteral("odd.mp3"));
    TEventList &Events = AppConfig->Events;
    Events.AddMedia(25, 70, 1, true, false, 9, File, 150);
    Events.AddStop(24, 60, 2, true, false, -1);
    Events.AddVolume(3, 4, 3, true, false, -5);
    Events.AddStop(1, 1, 4, true, false, 6);
    const QStringList Before = Snapshot();

    // Opened and cancelled: the list stays as it was.
    for (qint32 I = 0; I < 4; ++I)
        QVERIFY(!Edit(I, [](TEventItemForm &Form) { Click(Form, "sbCancel"); }));
    QCOMPARE(Snapshot(), Before);
    // Each time the dialog says what it shows other than stored.
    const QString Stores = QStringLiteral("\n\nOK stores the values shown.");
    QStringList Said;
    for (const MsgBoxRecorder::Call &Call : FBoxes->calls()) {
        QCOMPARE(Call.Caption, Caption);
        QCOMPARE(Call.Flags, quint16(0x30)); // OK, warning
        Said << Call.Text;
    }
    QCOMPARE(Said, (QStringList{
                       "The stored time 25:70 is out of range: 23:59 is shown.\n"
                       "The stored channel 9 is out of range: \"Channel 1\" is shown.\n"
                       "The stored volume 150% is out of range: 100% is shown." +
                           Stores,
                       "The stored time 24:60 is out of range: 23:59 is shown.\n"
                       "The stored channel -1 is out of range: \"All Channels\" is shown." +
                           Stores,
                       "The stored volume -5% is out of range: 0% is shown." + Stores,
                       "The stored channel 6 is out of range: \"All Channels\" is shown." + Stores,
                   }));
    FBoxes->clear();

    // Shown and stored at the nearest valid values, as the dialog said.
    QVERIFY(Edit(0, [](TEventItemForm &Form) {
        QCOMPARE(Control<QTimeEdit>(Form, "edTime")->time(), QTime(23, 59));
        QCOMPARE(Control<QComboBox>(Form, "cbMediaChannel")->currentIndex(), 0);
        QCOMPARE(Control<QLabel>(Form, "lbMediaVolumePer")->text(), QStringLiteral("100%"));
        Click(Form, "sbOK");
    }));
    QCOMPARE(
        Describe(Last()),
        QStringLiteral("type 1 23:59 seq 1 en 1 sel 1 done 0 skip 0 mark  ch 1 file [%1] vol 100")
            .arg(File));
    QVERIFY(Edit(0, [](TEventItemForm &Form) {
        QCOMPARE(Control<QComboBox>(Form, "cbStopChannel")->currentText(),
                 QStringLiteral("All Channels"));
        Click(Form, "sbOK");
    }));
    QCOMPARE(Describe(Last()),
             QStringLiteral("type 3 23:59 seq 2 en 1 sel 1 done 0 skip 0 mark  ch 0"));
    QVERIFY(Edit(0, [](TEventItemForm &Form) { Click(Form, "sbOK"); }));
    QCOMPARE(Describe(Last()),
             QStringLiteral("type 2 3:4 seq 3 en 1 sel 1 done 0 skip 0 mark  vol 0"));
    QVERIFY(Edit(0, [](TEventItemForm &Form) { Click(Form, "sbOK"); }));
    QCOMPARE(Describe(Last()),
             QStringLiteral("type 3 1:1 seq 4 en 1 sel 1 done 0 skip 0 mark  ch 0"));
}

void TstEventForm::newEventSortsAfterSameTime()
{
    TEventList &Events = AppConfig->Events;
    Events.AddClose(10, 15, 1, true, false);
    Events.AddShutdown(10, 15, 2, true, false);
    Events.AddClose(9, 0, 3, true, false);
    QVERIFY(Edit(-1, [](TEventItemForm &Form) {
        Control<QTimeEdit>(Form, "edTime")->setTime(QTime(10, 15));
        Click(Form, "rbStop");
        Click(Form, "sbOK");
    }));
    Events.SortByTime();
    QCOMPARE(Events.Count(), 4);
    QCOMPARE(Events.Items(3)->EventType, quint8(etStop));
    QCOMPARE(Events.Items(3)->Sequence, 4);
    QCOMPARE(Events.Items(3)->SameTimeIndex, 3);
}

void TstEventForm::cancelLeavesListAsItWas_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel button") << "button";
    QTest::newRow("close box") << "close";
    QTest::newRow("Alt+C") << "alt";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Escape in the time picker") << "escape in time";
}

void TstEventForm::cancelLeavesListAsItWas()
{
    QFETCH(QString, how);
    const QString File = MakeFile(QStringLiteral("march.mp3"));
    TEventList &Events = AppConfig->Events;
    Events.AddMedia(8, 0, 1, true, false, 3, File, 60);
    Events.AddVolume(8, 0, 2, false, true, 40);
    Events.Items(0)->Done = true;
    Events.Items(0)->MarkTime = QDateTime::currentDateTime();
    const QStringList Before = Snapshot();
    const bool Result = Edit(0, [&](TEventItemForm &Form) {
        Click(Form, "rbStop");
        Control<QComboBox>(Form, "cbStopChannel")->setCurrentIndex(4);
        Control<QCheckBox>(Form, "cbEnabled")->setChecked(false);
        if (how == QLatin1String("button"))
            Click(Form, "sbCancel");
        else if (how == QLatin1String("close"))
            QVERIFY(Form.close());
        else if (how.startsWith(QLatin1String("escape"))) {
            if (how.endsWith(QLatin1String("time")))
                W(Form, "edTime")->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else
            QTest::keyClick(&Form, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY(!Form.isVisible());
    });
    QVERIFY(!Result);
    QCOMPARE(Snapshot(), Before);
}

void TstEventForm::radioButtonsEnableTheirGroup_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("enabled");
    QTest::newRow("media") << "rbMedia"
                           << "cbMediaChannel sbMediaVolume edMediaFile sbMediaFile sbPlayfile";
    QTest::newRow("master") << "rbVolume"
                            << "sbVolume sbVolumeSet lbVolumePer";
    QTest::newRow("wave") << "rbVolumeWave"
                          << "sbVolumeWave sbVolumeWaveSet";
    QTest::newRow("synth") << "rbVolumesynth"
                           << "sbVolumesynth sbVolumesynthSet";
    QTest::newRow("stop") << "rbStop"
                          << "cbStopChannel lbStopChannel";
    QTest::newRow("close") << "rbClose"
                           << "";
    QTest::newRow("shutdown") << "rbShutdown"
                              << "";
}

void TstEventForm::radioButtonsEnableTheirGroup()
{
    QFETCH(QString, radio);
    QFETCH(QString, enabled);
    Edit(-1, [&](TEventItemForm &Form) {
        // From every other choice, so each group is also switched off again.
        for (QRadioButton *Other : Form.findChildren<QRadioButton *>()) {
            Click(Form, Other->objectName().toLatin1());
            Click(Form, radio.toLatin1());
            QCOMPARE(CheckedKind(Form), radio);
            QCOMPARE(EnabledGroups(Form), enabled);
            for (QRadioButton *Any : Form.findChildren<QRadioButton *>())
                QCOMPARE(bool(Any->focusPolicy() & Qt::TabFocus), Any->objectName() == radio);
        }
        for (const char *Always : {"edTime", "cbEnabled", "sbOK", "sbCancel", "lbTime", "imClock"})
            QVERIFY2(W(Form, Always)->isEnabled(), Always);
        Click(Form, "sbCancel");
    });
}

void TstEventForm::enterFollowsTabOrder_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("order");
    QTest::newRow("media")
        << "rbMedia"
        << "edTime cbEventPlan cbEnabled rbMedia cbMediaChannel sbMediaVolume edMediaFile "
           "cbDay1 cbDay2 cbDay3 cbDay4 cbDay5 cbDay6 cbDay7 edTime";
    QTest::newRow("master") << "rbVolume"
                            << "edTime cbEventPlan cbEnabled rbVolume sbVolume cbDay1 cbDay2 "
                               "cbDay3 cbDay4 cbDay5 cbDay6 cbDay7 edTime";
    QTest::newRow("wave") << "rbVolumeWave"
                          << "edTime cbEventPlan cbEnabled rbVolumeWave sbVolumeWave cbDay1 cbDay2 "
                             "cbDay3 cbDay4 cbDay5 cbDay6 cbDay7 edTime";
    QTest::newRow("synth") << "rbVolumesynth"
                           << "edTime cbEventPlan cbEnabled rbVolumesynth sbVolumesynth cbDay1 "
                              "cbDay2 cbDay3 cbDay4 cbDay5 cbDay6 cbDay7 edTime";
    QTest::newRow("stop") << "rbStop"
                          << "edTime cbEventPlan cbEnabled rbStop cbStopChannel cbDay1 cbDay2 "
                             "cbDay3 cbDay4 cbDay5 cbDay6 cbDay7 edTime";
    QTest::newRow("close") << "rbClose"
                           << "edTime cbEventPlan cbEnabled rbClose cbDay1 cbDay2 cbDay3 cbDay4 "
                              "cbDay5 cbDay6 cbDay7 edTime";
    QTest::newRow("shutdown") << "rbShutdown"
                              << "edTime cbEventPlan cbEnabled rbShutdown cbDay1 cbDay2 cbDay3 "
                                 "cbDay4 cbDay5 cbDay6 cbDay7 edTime";
}

void TstEventForm::enterFollowsTabOrder()
{
    QFETCH(QString, radio);
    QFETCH(QString, order);
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        Click(Form, radio.toLatin1());
        const QTime Before = Control<QTimeEdit>(Form, "edTime")->time();
        W(Form, "edTime")->setFocus();
        QStringList Visited{FocusName()};
        for (int I = 1; I < order.count(u' ') + 1; ++I) {
            PressEnter();
            Visited << FocusName();
        }
        QCOMPARE(Visited.join(u' '), order);
        QVERIFY(Form.isVisible());
        QCOMPARE(Control<QTimeEdit>(Form, "edTime")->time(), Before);
        // Tab takes the same way.
        W(Form, "edTime")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("cbEventPlan"));
        QVERIFY(FBoxes->calls().isEmpty());
        Click(Form, "sbCancel");
    });
    QVERIFY(!Result);
}

void TstEventForm::enterInFileNameDoesNotConfirm()
{
    const QString File = MakeFile(QStringLiteral("valid.mp3"));
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        QTest::keyClicks(W(Form, "edMediaFile"), File);
        W(Form, "edMediaFile")->setFocus();
        PressEnter();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(Form.isVisible());
        QCOMPARE(FocusName(), QStringLiteral("cbDay2"));
        QCOMPARE(Control<QLineEdit>(Form, "edMediaFile")->text(), File);
        Click(Form, "sbCancel");
    });
    QVERIFY(!Result);
    QCOMPARE(AppConfig->Events.Count(), 0);
}

void TstEventForm::altShortcutsClickButtons()
{
    QVERIFY(Edit(-1, [](TEventItemForm &Form) {
        Click(Form, "rbClose");
        QTest::keyClick(&Form, Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!Form.isVisible());
    }));
    QCOMPARE(Last()->EventType, quint8(etClose));
}

void TstEventForm::volumeLabelsFollowScrolling()
{
    QVERIFY(Edit(-1, [](TEventItemForm &Form) {
        Click(Form, "rbVolume");
        QScrollBar *Bar = Control<QScrollBar>(Form, "sbVolume");
        QLabel *Label = Control<QLabel>(Form, "lbVolumePer");
        Bar->setFocus();
        QTest::keyClick(Bar, Qt::Key_Right);
        QCOMPARE(Label->text(), QStringLiteral("51%"));
        QTest::keyClick(Bar, Qt::Key_PageUp);
        QCOMPARE(Label->text(), QStringLiteral("61%"));
        QTest::keyClick(Bar, Qt::Key_End);
        QCOMPARE(Label->text(), QStringLiteral("100%"));
        QCOMPARE(Label->geometry().right() + 1, 376);
        // Dragging the thumb to the left end and letting go.
        const QPoint Thumb = ThumbCenter(Bar);
        QTest::mousePress(Bar, Qt::LeftButton, {}, Thumb);
        QMouseEvent Move(QEvent::MouseMove, QPointF(-200, Thumb.y()),
                         Bar->mapToGlobal(QPointF(-200, Thumb.y())), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Bar, &Move);
        QTest::mouseRelease(Bar, Qt::LeftButton, {}, QPoint(-200, Thumb.y()));
        QCOMPARE(Bar->value(), 0);
        QCOMPARE(Label->text(), QStringLiteral("0%"));
        Click(Form, "sbOK");
    }));
    QCOMPARE(static_cast<const TEventVolumeItem *>(Last())->Volume, 0);
}

void TstEventForm::openDialogSettingsAndResult()
{
    const QString Old = MakeFile(QStringLiteral("old.mp3"));
    const QString Chosen = MakeFile(QStringLiteral("chosen.wav"));
    AppConfig->Events.AddClose(5, 5, 1, true, false);
    AppConfig->Events.AddMedia(5, 6, 2, true, false, 4, Old, 10);
    QString Title, Folder, Filter;
    QStringList Filters;
    QFileDialog::FileMode Mode = QFileDialog::AnyFile;
    TEventItemForm::SetOpenDialogRunner([&](QFileDialog &Dialog) {
        Title = Dialog.windowTitle();
        Filters = Dialog.nameFilters();
        Filter = Dialog.selectedNameFilter();
        Folder = Dialog.directory().absolutePath();
        Mode = Dialog.fileMode();
        return Chosen;
    });
    const bool Result = Edit(1, [&](TEventItemForm &Form) {
        Click(Form, "sbMediaFile");
        QCOMPARE(CheckedKind(Form), QStringLiteral("rbMedia"));
        QCOMPARE(Control<QLineEdit>(Form, "edMediaFile")->text(), Chosen);
        Click(Form, "sbOK");
    });
    TEventItemForm::SetOpenDialogRunner([](QFileDialog &) { return QString(); });
    QVERIFY(Result);
    QCOMPARE(Title, QStringLiteral("Play media file"));
    QCOMPARE(Filters.size(), 7);
    QVERIFY2(Filters.value(0).startsWith(QStringLiteral("All audio files (")),
             qPrintable(Filters.value(0)));
    QCOMPARE(Filters.mid(1),
             QStringList({QStringLiteral("All files (*)"), QStringLiteral("Wave files (*.wav)"),
                          QStringLiteral("Midi files (*.mid)"), QStringLiteral("MP3 files (*.mp3)"),
                          QStringLiteral("Video for windows (*.avi *.wmv)"),
                          QStringLiteral("Windows Media (*.asf *.wma *.wmv *.wmd)")}));
    QCOMPARE(Filter, Filters.value(0));
    QCOMPARE(Mode, QFileDialog::ExistingFile);
    // It opens where the current file is.
    QCOMPARE(Folder, QFileInfo(Old).absolutePath());
    QCOMPARE(Describe(Last()),
             QStringLiteral("type 1 5:6 seq 2 en 1 sel 1 done 0 skip 0 mark  ch 4 file [%1] vol 10")
                 .arg(Chosen));
}

// What the file dialog lists in a folder of sound and other files, by filter.
void TstEventForm::openDialogListsByFilter_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("listed");
    const QStringList Sounds = {"bell.WAV",  "chime.flac",  "gong.mp3", "march.ogg",
                                "notes.mid", "speech.opus", "tune.m4a", "video.wmv"};
    QTest::newRow("all audio files") << 0 << Sounds;
    QTest::newRow("all files") << 1 << (Sounds + QStringList{"README", "list.txt"});
    QTest::newRow("wave files") << 2 << QStringList{"bell.WAV"};
}

void TstEventForm::openDialogListsByFilter()
{
    QFETCH(int, filter);
    QFETCH(QStringList, listed);
    QTemporaryDir Folder;
    for (const char *Name : {"bell.WAV", "chime.flac", "gong.mp3", "march.ogg", "notes.mid",
                             "speech.opus", "tune.m4a", "video.wmv", "README", "list.txt"})
        QVERIFY(QFile(Folder.filePath(QLatin1String(Name))).open(QIODevice::WriteOnly));
    QStringList Shown;
    TEventItemForm::SetOpenDialogRunner([&](QFileDialog &Dialog) {
        // The dialog as Qt draws it (a desktop's own dialog filters the same way).
        Dialog.setOption(QFileDialog::DontUseNativeDialog);
        Dialog.setDirectory(Folder.path());
        Dialog.selectNameFilter(Dialog.nameFilters().value(filter));
        auto *View = Dialog.findChild<QListView *>(QStringLiteral("listView"));
        auto Names = [View] {
            QStringList Names;
            const QModelIndex Root = View->rootIndex();
            for (int Row = 0; Row < View->model()->rowCount(Root); ++Row)
                Names << View->model()->index(Row, 0, Root).data().toString();
            Names.sort(Qt::CaseInsensitive);
            return Names;
        };
        // The folder is read in the background.
        if (!QTest::qWaitFor([&] { return View && Names().size() >= listed.size(); }, 10000))
            qWarning("the folder did not list in time");
        Shown = View ? Names() : QStringList{"no list view"};
        return QString();
    });
    Edit(-1, [&](TEventItemForm &Form) {
        Click(Form, "sbMediaFile");
        Click(Form, "sbCancel");
    });
    TEventItemForm::SetOpenDialogRunner([](QFileDialog &) { return QString(); });
    listed.sort(Qt::CaseInsensitive);
    QCOMPARE(Shown, listed);
}

void TstEventForm::openDialogCancelChangesNothing()
{
    const QString Old = MakeFile(QStringLiteral("kept.mp3"));
    AppConfig->Events.AddMedia(5, 5, 1, true, false, 2, Old, 30);
    const QStringList Before = Snapshot();
    int Runs = 0;
    TEventItemForm::SetOpenDialogRunner([&](QFileDialog &) {
        ++Runs;
        return QString();
    });
    const bool Result = Edit(0, [&](TEventItemForm &Form) {
        Click(Form, "sbMediaFile");
        QCOMPARE(Control<QLineEdit>(Form, "edMediaFile")->text(), Old);
        QVERIFY(Form.isVisible());
        Click(Form, "sbCancel");
    });
    TEventItemForm::SetOpenDialogRunner([](QFileDialog &) { return QString(); });
    QVERIFY(!Result);
    QCOMPARE(Runs, 1);
    QCOMPARE(Snapshot(), Before);
}

void TstEventForm::previewMissingFileWarns()
{
    // A name with blanks around an existing path: Play takes it as typed, OK trims it.
    const QString File = MakeFile(QStringLiteral("tune.mp3"));
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        QTest::keyClicks(W(Form, "edMediaFile"), QStringLiteral(" ") + File + QStringLiteral(" "));
        W(Form, "edTime")->setFocus();
        Click(Form, "sbPlayfile");
        QCOMPARE(FBoxes->calls().size(), 1);
        QCOMPARE(FBoxes->calls()[0].Text, NoFile);
        QCOMPARE(FBoxes->calls()[0].Caption, Caption);
        QCOMPARE(FBoxes->calls()[0].Flags, quint16(0x30));
        QCOMPARE(FocusName(), QStringLiteral("edMediaFile"));
        QVERIFY(W(Form, "sbPlayfile")->isEnabled());
        QVERIFY(!W(Form, "sbStopFile")->isEnabled());
        Click(Form, "sbOK");
    });
    QVERIFY(Result);
    QCOMPARE(FBoxes->calls().size(), 1);
    QCOMPARE(static_cast<const TEventMediaItem *>(Last())->MediaFile, File);
}

void TstEventForm::previewOfWaveFileHasNoVolumeWarning()
{
    // The engine sets the volume of WAV and MIDI files like any other: only the
    // missing file is reported, each time Play is pressed.
    Edit(-1, [&](TEventItemForm &Form) {
        QTest::keyClicks(W(Form, "edMediaFile"), QStringLiteral("/no/such/bell.WAV"));
        Click(Form, "sbPlayfile");
        Click(Form, "sbPlayfile");
        QStringList Texts;
        for (const auto &Call : FBoxes->calls())
            Texts << Call.Text;
        QCOMPARE(Texts, QStringList({NoFile, NoFile}));
        Click(Form, "sbCancel");
    });
}

void TstEventForm::setVolumeWithoutMixerSaysWhatItDid()
{
    // No sound server is reachable here: the master volume has nothing to set and the
    // box says why; wave and synth set Sorv's own levels, and their hints say so.
    const auto Restore = qScopeGuard([] {
        SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Sampled, 1.0f);
        SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Synth, 1.0f);
        AppConfig->OwnWaveLevel = AppConfig->OwnSynthLevel = 100;
        qunsetenv("ALSA_CONFIG_PATH");
    });
    ErrorReportRecorder Errors;
    qputenv("ALSA_CONFIG_PATH", QByteArray("/nonexistent/asound.conf"));
    QStringList Hints;
    Edit(-1, [&](TEventItemForm &Form) {
        for (const char *Radio : {"rbVolume", "rbVolumeWave", "rbVolumesynth"}) {
            Click(Form, Radio);
            for (const char *Button : {"sbVolumeSet", "sbVolumeWaveSet", "sbVolumesynthSet"})
                if (W(Form, Button)->isEnabled()) {
                    Click(Form, Button);
                    Hints << W(Form, Button)->toolTip();
                }
        }
        QVERIFY(Form.isVisible());
        Click(Form, "sbCancel");
    });
    QCOMPARE(Hints.size(), 3);
    QVERIFY2(Hints[0].startsWith("No sound card mixer could be opened: "), qPrintable(Hints[0]));
    QVERIFY2(Hints[1].startsWith("Set Sorv's own wave level: no sound card mixer could be "
                                 "opened ("),
             qPrintable(Hints[1]));
    QVERIFY2(Hints[2].startsWith("Set Sorv's own synth level: "), qPrintable(Hints[2]));
    QCOMPARE(FBoxes->calls().size(), 1);
    QCOMPARE(FBoxes->calls().first().Text, Hints[0]);
    QVERIFY(Errors.messages().isEmpty());
}

SORV_TEST_MAIN(TstEventForm)
#include "tst_eventform.moc"
