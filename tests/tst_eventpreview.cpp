/*
 * Opens the event dialog through Edit, whose callback works the controls, and checks what a media
 * preview or a volume button did to the form, the player, the error report and the test sink. The
 * sound server, the tone files and AppConfig are set up once and shared by the tests, while the
 * box recorder and the event list start fresh for each test. A failed check inside a callback
 * returns only from that callback, so the checks after Edit still run. Loudness is judged from a
 * recording of the server's output, mixer levels from what the server reports.
 */
#include "EventFormDriver.h"

#include "engine/AudioOutput.h"
#include "engine/MediaPlayer.h"
#include "engine/SoundEngine.h"
#include "model/Config.h"
#include "support/MsgBoxRecorder.h"
#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace EventFormDriver;

namespace {

const QString NoFile = QStringLiteral("File does not exist !");

// Longer than any test waits, so a preview ends only when a test wants it to.
constexpr double LongSeconds = 30;

// Looks the player up by name on each call, so no helper keeps a pointer from one dialog to the
// next.
TMediaPlayer *Preview(TEventItemForm &Form)
{
    return Control<TMediaPlayer>(Form, "MediaPlayer");
}

// Key clicks add to the text already in the field. Without the clear, a second file tried in the
// same dialog would be appended to the path of the first.
void TypeFile(TEventItemForm &Form, const QString &Name)
{
    QLineEdit *Edit = Control<QLineEdit>(Form, "edMediaFile");
    Edit->clear();
    QTest::keyClicks(Edit, Name);
}

// Only mpPlaying counts; a player in another mode, whether stopped or failed to open, gives false.
bool IsPlaying(TEventItemForm &Form)
{
    return Preview(Form)->Mode() == TMPModes::mpPlaying;
}

// Names of the enabled controls among those a preview locks or unlocks.
QString EnabledMediaControls(TEventItemForm &Form)
{
    QStringList Enabled;
    // The order of this list is the order of the names in the result. A control added here must be
    // put at the same place in WhileStopped, WhilePlaying or both, as the tests compare whole
    // strings.
    for (const char *Name :
         {"sbPlayfile", "sbStopFile", "cbMediaChannel", "sbMediaVolume", "edMediaFile",
          "sbMediaFile", "rbMedia", "rbVolume", "rbVolumeWave", "rbVolumesynth", "rbStop",
          "rbClose", "rbShutdown", "edTime", "cbEnabled", "sbOK", "sbCancel"})
        if (W(Form, Name)->isEnabled())
            Enabled << QLatin1String(Name);
    return Enabled.join(u' ');
}

// Six of the 17 listed controls stay usable during a preview: the user can stop it, edit the time
// and the enabled mark, or leave the dialog, but can change neither the file, its channel and
// volume, nor the kind of event.
const QString WhilePlaying = QStringLiteral("sbStopFile rbMedia edTime cbEnabled sbOK sbCancel");
// The reverse state: the other 16 names without sbStopFile, since there is nothing to stop.
const QString WhileStopped = QStringLiteral(
    "sbPlayfile cbMediaChannel sbMediaVolume edMediaFile sbMediaFile rbMedia rbVolume "
    "rbVolumeWave rbVolumesynth rbStop rbClose rbShutdown edTime cbEnabled sbOK sbCancel");

} // namespace

// QtTest runs the slots in the order declared here and calls a test once for each row of the slot
// with the same name plus _data.
class TstEventPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void waveAndMidiPlayWithoutWarning();
    void previewLocksTheChoiceUntilStopped();
    void endOfFileUnlocksWithoutAClick();
    void previewVolumeFromTheMediaBar_data();
    void previewVolumeFromTheMediaBar();
    void previewStopsHoweverTheDialogEnds_data();
    void previewStopsHoweverTheDialogEnds();
    void unplayableFileGoesToTheErrorReport();
    void setVolumeSetsTheMixerAtOnce_data();
    void setVolumeSetsTheMixerAtOnce();
    void waveAndSynthWithoutTheirLinesSetSorvsOwnLevels();
    void setVolumeWithoutAMixerSaysWhy();

private:
    // Only joins the folder and the name; whether the file exists is up to initTestCase.
    QString Media(const QString &Name) const { return FMedia.filePath(Name); }
    // The sink's raw volume (0..65536) of the first channel, -1 when unreadable.
    int SinkVolumeRaw() const;

    TestEnv FEnv;
    TestPulse FPulse;
    QTemporaryDir FMedia;
    // Owned by the test object from init to cleanup and null in between, so the calls it holds
    // belong to the current test alone.
    MsgBoxRecorder *FBoxes = nullptr;
};

// When a check fails here, QtTest runs none of the tests, so they may rely on the server, the
// configuration and the files being there.
void TstEventPreview::initTestCase()
{
    QVERIFY(FEnv.isValid());
    QVERIFY(FMedia.isValid());
    QVERIFY2(FPulse.start(), qPrintable(FPulse.errorText()));
    // The output closes soon after the last sound, so that a recording can wait until
    // nothing of the program still sounds.
    SoundEngine::SetOutputLinger(std::chrono::milliseconds(200));
    // Made only after FEnv proved valid, because the path of the settings file lies in its data
    // folder. cleanupTestCase deletes it.
    AppConfig = new TAppConfig(FEnv.dataHome() + QStringLiteral("/SORV.INI"));
    // The endings differ in case on purpose: bell.WAV and tune.Midi must play just like gong.wav.
    QVERIFY(TestMedia::MakeTone(Media(QStringLiteral("bell.WAV")), LongSeconds));
    QVERIFY(TestMedia::MakeTone(Media(QStringLiteral("gong.wav")), LongSeconds));
    // Wave sound under a MIDI name starts at once even on a loaded machine, where loading the
    // synthesizer's sound font can take longer than the player waits.
    QVERIFY(QFile::copy(Media(QStringLiteral("gong.wav")), Media(QStringLiteral("tune.Midi"))));
    QVERIFY(TestMedia::MakeTone(Media(QStringLiteral("music.mp3")), LongSeconds, 0.5f));
    // Half a second, so that endOfFileUnlocksWithoutAClick sees the file run out by itself.
    QVERIFY(TestMedia::MakeTone(Media(QStringLiteral("short.mp3")), 0.5));
    QFile Bad(Media(QStringLiteral("broken.wav")));
    QVERIFY(Bad.open(QIODevice::WriteOnly));
    // The name says wave but the 4096 bytes hold no wave header, so the failure comes from the
    // content and not from a missing file.
    Bad.write(QByteArray(4096, 'x'));
}

// Emptying the events lets a test expect exactly one event after OK and find it at index 0.
void TstEventPreview::init()
{
    FBoxes = new MsgBoxRecorder;
    AppConfig->Events.Clear();
}

// QtTest calls this after a failed test too, so a recorder is not left over for the next one.
void TstEventPreview::cleanup()
{
    delete FBoxes;
    FBoxes = nullptr;
}

void TstEventPreview::cleanupTestCase()
{
    delete AppConfig;
    AppConfig = nullptr;
}

// Takes the first number between a colon and a slash in pactl's answer: "front-left: 32767 / 50%"
// gives 32767. The raw number shows differences that the rounded percentage hides.
int TstEventPreview::SinkVolumeRaw() const
{
    const QString Out =
        FPulse.pactl({QStringLiteral("get-sink-volume"), QStringLiteral("testsink")});
    const auto Match = QRegularExpression(QStringLiteral(":\\s*(\\d+)\\s*/")).match(Out);
    return Match.hasMatch() ? Match.captured(1).toInt() : -1;
}

void TstEventPreview::waveAndMidiPlayWithoutWarning()
{
    // The engine sets the volume of WAV and MIDI files as of any other file (see
    // previewVolumeFromTheMediaBar): nothing to warn about.
    ErrorReportRecorder Errors;
    // One dialog plays the four files in turn, so this also checks that Play works again after a
    // Stop.
    Edit(-1, [&](TEventItemForm &Form) {
        for (const char *Name : {"bell.WAV", "tune.Midi", "music.mp3", "gong.wav"}) {
            TypeFile(Form, Media(QLatin1String(Name)));
            Click(Form, "sbPlayfile");
            // The reported errors become the failure text, as the mode alone would not tell why a
            // file did not start.
            QVERIFY2(IsPlaying(Form), qPrintable(Errors.messages().join(u'|')));
            Click(Form, "sbStopFile");
            QVERIFY(!IsPlaying(Form));
        }
        Click(Form, "sbCancel");
    });
    QVERIFY(FBoxes->calls().isEmpty());
}

void TstEventPreview::previewLocksTheChoiceUntilStopped()
{
    Edit(-1, [&](TEventItemForm &Form) {
        // Taken before a file is typed: Play is enabled even while the name is empty.
        QCOMPARE(EnabledMediaControls(Form), WhileStopped);
        TypeFile(Form, Media(QStringLiteral("music.mp3")));
        Click(Form, "sbPlayfile");
        QVERIFY(IsPlaying(Form));
        QCOMPARE(EnabledMediaControls(Form), WhilePlaying);
        Click(Form, "sbStopFile");
        QVERIFY(!IsPlaying(Form));
        // An id of 0 shows that the device was closed and not merely halted.
        QCOMPARE(Preview(Form)->DeviceID(), 0u);
        QCOMPARE(EnabledMediaControls(Form), WhileStopped);
        Click(Form, "sbCancel");
    });
    QVERIFY(FBoxes->calls().isEmpty());
}

void TstEventPreview::endOfFileUnlocksWithoutAClick()
{
    Edit(-1, [&](TEventItemForm &Form) {
        TypeFile(Form, Media(QStringLiteral("short.mp3")));
        // The second round shows that reaching the end leaves the player ready to start again.
        for (int Round = 0; Round < 2; ++Round) {
            // Each Play starts the file from its beginning.
            Click(Form, "sbPlayfile");
            QVERIFY(IsPlaying(Form));
            QCOMPARE(EnabledMediaControls(Form), WhilePlaying);
            // The wait keeps the event loop running, which lets the form learn of the end. The 15
            // seconds are room for a slow machine; the tone itself lasts half a second.
            QTRY_COMPARE_WITH_TIMEOUT(EnabledMediaControls(Form), WhileStopped, 15000);
            QVERIFY(!IsPlaying(Form));
        }
        Click(Form, "sbCancel");
    });
    QVERIFY(FBoxes->calls().isEmpty());
}

void TstEventPreview::previewVolumeFromTheMediaBar_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("percent");
    QTest::addColumn<float>("lowest");
    QTest::addColumn<float>("highest");
    // Tones of peak 0.5.
    QTest::newRow("silent at 0") << "music.mp3" << 0 << 0.0f << 0.001f;
    // 0.5 * 70 / 100 = 0.35 lies in the middle of the range, so the scale has to be about linear:
    // a cubic one would give 0.17 and fail.
    QTest::newRow("wave at 70") << "gong.wav" << 70 << 0.3f << 0.4f;
    QTest::newRow("full at 100") << "music.mp3" << 100 << 0.4f << 0.6f;
}

void TstEventPreview::previewVolumeFromTheMediaBar()
{
    QFETCH(QString, file);
    QFETCH(int, percent);
    QFETCH(float, lowest);
    QFETCH(float, highest);
    // The percentage differs in each row, which keeps the recordings apart.
    const QString Wav = FPulse.folder() + QStringLiteral("/preview%1.wav").arg(percent);
    Edit(-1, [&](TEventItemForm &Form) {
        Control<QScrollBar>(Form, "sbMediaVolume")->setValue(percent);
        TypeFile(Form, Media(file));
        // The end of what an earlier test played is still queued at the server when
        // its end is reported; once the program's stream is gone nothing of it sounds.
        QTRY_VERIFY(!FPulse.hasStreamOf(QStringLiteral("Sorv")));
        // Recording starts before Play and stops before Cancel, so the 30 second tone is still
        // sounding when the file ends.
        QVERIFY(FPulse.startRecording(Wav));
        Click(Form, "sbPlayfile");
        QTest::qWait(1500);
        QVERIFY(FPulse.stopRecording());
        Click(Form, "sbCancel");
    });
    const SoundAnalysis::Recording Recorded = SoundAnalysis::ReadWav(Wav);
    QVERIFY2(Recorded.error.isEmpty(), qPrintable(Recorded.error));
    // The peak is not lowered by the silence recorded before the tone begins, as an average would
    // be.
    const float Peak = SoundAnalysis::Peak(Recorded.samples);
    QVERIFY2(Peak >= lowest && Peak <= highest, qPrintable(QString::number(Peak)));
}

void TstEventPreview::previewStopsHoweverTheDialogEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("result");
    QTest::newRow("OK") << "sbOK" << true;
    QTest::newRow("Cancel") << "sbCancel" << false;
    // Closing the window counts as Cancel: Edit returns false and nothing is stored.
    QTest::newRow("close box") << "close" << false;
}

// The form still exists inside the callback after it was closed, which is why its player can be
// asked there.
void TstEventPreview::previewStopsHoweverTheDialogEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, result);
    const QString Music = Media(QStringLiteral("music.mp3"));
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        TypeFile(Form, Music);
        Click(Form, "sbPlayfile");
        QVERIFY(IsPlaying(Form));
        if (how == QLatin1String("close"))
            Form.close();
        else
            Click(Form, how.toLatin1());
        QVERIFY(!Form.isVisible());
        // Stopped and its device given back before the dialog went away.
        QVERIFY(!IsPlaying(Form));
        QCOMPARE(Preview(Form)->DeviceID(), 0u);
    });
    QCOMPARE(Result, result);
    QCOMPARE(AppConfig->Events.Count(), result ? 1 : 0);
}

void TstEventPreview::unplayableFileGoesToTheErrorReport()
{
    ErrorReportRecorder Errors;
    const QString Broken = Media(QStringLiteral("broken.wav"));
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        TypeFile(Form, Broken);
        Click(Form, "sbPlayfile");
        // One message for each click on Play: the second try below must report again and bring the
        // count to 2.
        QCOMPARE(Errors.messages().size(), 1);
        QVERIFY2(Errors.messages()[0].contains(QStringLiteral("broken.wav")),
                 qPrintable(Errors.messages()[0]));
        QVERIFY(!IsPlaying(Form));
        QCOMPARE(EnabledMediaControls(Form), WhileStopped);
        Click(Form, "sbPlayfile");
        QCOMPARE(Errors.messages().size(), 2);
        QVERIFY(FBoxes->calls().isEmpty());
        // Still usable: a good file plays, and OK stores.
        TypeFile(Form, Media(QStringLiteral("music.mp3")));
        Click(Form, "sbPlayfile");
        QVERIFY(IsPlaying(Form));
        Click(Form, "sbOK");
    });
    // Checked before the item is read, because a cancelled dialog would leave no item at index 0.
    QVERIFY(Result);
    QCOMPARE(static_cast<const TEventMediaItem *>(AppConfig->Events.Items(0))->MediaFile,
             Media(QStringLiteral("music.mp3")));
}

void TstEventPreview::setVolumeSetsTheMixerAtOnce_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("shown");
    // 50 and 1 agree with 65535 * percent / 100 rounded down: 32767 and 655. As shares of 65536
    // these are 49.998 and 0.9995 percent, which the server rounds to the 50 and 1 shown.
    QTest::newRow("50") << 50 << 32767 << 50;
    QTest::newRow("1") << 1 << 655 << 1;
    // Full level is the top of the line's own range, which on this sink is 65536.
    QTest::newRow("100") << 100 << 65536 << 100;
    QTest::newRow("0") << 0 << 0 << 0;
}

void TstEventPreview::setVolumeSetsTheMixerAtOnce()
{
    QFETCH(int, percent);
    QFETCH(int, raw);
    QFETCH(int, shown);
    // No row asks for 20, so a button that did nothing would be noticed in each of them.
    FPulse.pactl(
        {QStringLiteral("set-sink-volume"), QStringLiteral("testsink"), QStringLiteral("20%")});
    QCOMPARE(FPulse.sinkVolumePercent(), 20);
    const bool Result = Edit(-1, [&](TEventItemForm &Form) {
        Click(Form, "rbVolume");
        Control<QScrollBar>(Form, "sbVolume")->setValue(percent);
        Click(Form, "sbVolumeSet");
        // Read while the dialog is still open: the button itself sets the level, not OK.
        QCOMPARE(SinkVolumeRaw(), raw);
        QCOMPARE(FPulse.sinkVolumePercent(), shown);
        Click(Form, "sbCancel");
    });
    QVERIFY(!Result);
    // Cancel does not bring the old level back.
    QCOMPARE(SinkVolumeRaw(), raw);
    QVERIFY(FBoxes->calls().isEmpty());
}

void TstEventPreview::waveAndSynthWithoutTheirLinesSetSorvsOwnLevels()
{
    // The test sound card has a master line only: the other two buttons set Sorv's own
    // levels, as the events will, and say so in their hints; the server keeps its volume.
    const auto Restore = qScopeGuard([] {
        SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Sampled, 1.0f);
        SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Synth, 1.0f);
        AppConfig->OwnWaveLevel = AppConfig->OwnSynthLevel = 100;
    });
    ErrorReportRecorder Errors;
    FPulse.pactl(
        {QStringLiteral("set-sink-volume"), QStringLiteral("testsink"), QStringLiteral("30%")});
    Edit(-1, [&](TEventItemForm &Form) {
        Click(Form, "rbVolumeWave");
        Control<QScrollBar>(Form, "sbVolumeWave")->setValue(90);
        Click(Form, "sbVolumeWaveSet");
        QCOMPARE(Control<QToolButton>(Form, "sbVolumeWaveSet")->toolTip(),
                 "Set Sorv's own wave level: the sound card has no Wave control");
        Click(Form, "rbVolumesynth");
        Control<QScrollBar>(Form, "sbVolumesynth")->setValue(70);
        Click(Form, "sbVolumesynthSet");
        QCOMPARE(Control<QToolButton>(Form, "sbVolumesynthSet")->toolTip(),
                 "Set Sorv's own synth level: the sound card has no Synth control");
        QVERIFY(Form.isVisible());
        Click(Form, "sbCancel");
    });
    QCOMPARE(FPulse.sinkVolumePercent(), 30);
    // The scroll bar's 90 and 70 become factors of 0.9 and 0.7 in the engine, while AppConfig
    // keeps the percentages.
    QCOMPARE(SoundEngine::Engine::ownLevel(SoundEngine::SoundKind::Sampled), 0.9f);
    QCOMPARE(SoundEngine::Engine::ownLevel(SoundEngine::SoundKind::Synth), 0.7f);
    QCOMPARE(AppConfig->OwnWaveLevel, 90);
    QCOMPARE(AppConfig->OwnSynthLevel, 70);
    QVERIFY(Errors.messages().isEmpty());
    QVERIFY(FBoxes->calls().isEmpty());
}

// Without a mixer the master volume has nothing to set: the button says why.
void TstEventPreview::setVolumeWithoutAMixerSaysWhy()
{
    FPulse.stop();
    // The server is shared, so it is started again however this test ends.
    const auto Restart = qScopeGuard([this] { QVERIFY(FPulse.start()); });
    Edit(-1, [&](TEventItemForm &Form) {
        Click(Form, "rbVolume");
        Click(Form, "sbVolumeSet");
        Click(Form, "sbCancel");
    });
    // The count comes first, since first() must not be called on an empty list.
    QCOMPARE(FBoxes->calls().size(), 1);
    QVERIFY2(FBoxes->calls().first().Text.startsWith("No sound card mixer could be opened: "),
             qPrintable(FBoxes->calls().first().Text));
}

SORV_TEST_MAIN(TstEventPreview)
#include "tst_eventpreview.moc"
