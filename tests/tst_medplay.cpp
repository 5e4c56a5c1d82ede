// The five playback channels on a private sound server: loops, pauses, stops,
// volumes and bad files, judged by what the null sink's monitor recorded.

#include "support/SoundAnalysis.h"
#include "support/TestEnv.h"
#include "support/TestMain.h"
#include "support/TestMedia.h"
#include "support/TestPulse.h"

#include "engine/AudioOutput.h"
#include "engine/MedPlay.h"
#include "engine/MediaPlayer.h"
#include "support/Exceptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

#include <sys/stat.h>

using namespace SoundAnalysis;

namespace {
constexpr int TestBufferMs = 250;
// Long enough for everything already sent to the sound server to be heard.
constexpr int DrainMs = TestBufferMs + 400;
} // namespace

namespace {

constexpr float Quiet = 0.01f;

// Whether the sound server has an output stream of ours.
bool hasOurStream(const TestPulse &pulse)
{
    return pulse.pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")})
        .contains(QLatin1String("application.name = \"Sorv\""));
}

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("ch*")}, QDir::Files | QDir::Hidden);
}

TMediaPlayer *playerA(TMediaPlayerForm *channel)
{
    return channel->findChild<TMediaPlayer *>(QStringLiteral("MediaPlayerA"));
}

TMediaPlayer *playerB(TMediaPlayerForm *channel)
{
    return channel->findChild<TMediaPlayer *>(QStringLiteral("MediaPlayerB"));
}

} // namespace

class TestMedPlay : public QObject
{
    Q_OBJECT

private:
    TestEnv m_env;
    TestPulse m_pulse;
    QTemporaryDir m_media;
    QTemporaryDir m_temp;
    QObject m_owner;

    QString media(const QString &name) const { return m_media.filePath(name); }
    Recording record(const std::function<void()> &during);
    std::optional<Recording> recordUnstarved(const std::function<void()> &during);
    void play(TMediaPlayerForm *channel, qint32 number, const QString &file, qint32 volume = 100,
              bool paused = false);

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void channelFormMapsNumbers();
    void channelSounds();
    void loopsWithoutGaps_data();
    void loopsWithoutGaps();
    void copiesAreNamedAfterTheChannel();
    void fileWithoutExtensionGivesCopiesWithoutOne();
    void stopIsSilentAndDeletesTheCopies();
    void restartReplacesTheCopies();
    void heldStartIsSilentUntilResumed();
    void pauseIsSilentAndResumeGoesOn();
    void pauseAndResumeOnAnIdleChannelDoNothing();
    void fiveChannelsSoundAtOnce();
    void halfVolumeIsQuieter();
    void holdsFileIgnoresAsciiCase();
    void unusualPathsPlay_data();
    void unusualPathsPlay();
    void badFilesFailClearly_data();
    void badFilesFailClearly();
    void unreadableFileFailsClearly();
    void truncatedMp3PlaysWhatItHas();
    void preparedFileTakesOverFromWhatPlays();
    void preparedFileRestartsTheSameFileStillLooping();
    void preparationOutlivesAStopAndHoldsTheOutput();
    void startOfAnotherFileLeavesThePreparation();
    void fileThatCannotBeCopiedIsNotPrepared();
    void badPreparedFileFailsClearlyAtItsStart();
    void preparedStartOnASuspendedOutputLosesNoSample();
};

void TestMedPlay::initTestCase()
{
    QVERIFY(m_env.isValid());
    QVERIFY(m_media.isValid() && m_temp.isValid());
    QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorText()));
    // A deep queue at the server rides out a busy test machine; timing is for benchmarks.
    SoundEngine::SetOutputBufferTime(std::chrono::milliseconds(TestBufferMs));
    CreateMediaPlayerForms(&m_owner, m_temp.path() + QLatin1Char('/'));
    QVERIFY(MediaPlayerForm1 && MediaPlayerForm5);
}

void TestMedPlay::cleanupTestCase()
{
    DestroyMediaPlayerForms();
    QVERIFY(!MediaPlayerForm1 && !MediaPlayerForm5);
}

void TestMedPlay::cleanup()
{
    for (qint32 n = 1; n <= 5; ++n) {
        ChannelForm(n)->CancelPrepared();
        ChannelForm(n)->StopPlayback();
    }
    QCOMPARE(copiesIn(m_temp.path()), QStringList());
    QTest::qWait(DrainMs); // the next test starts in silence
}

Recording TestMedPlay::record(const std::function<void()> &during)
{
    return m_pulse.recordWhile([&] {
        QTest::qWait(300);
        during();
    });
}

// Records during() again, on a fresh sound server, while the server ran dry meanwhile:
// gaps it made are not the player's. Nothing when it ran dry every time.
std::optional<Recording> TestMedPlay::recordUnstarved(const std::function<void()> &during)
{
    Recording rec;
    if (!m_pulse.withoutUnderrun([&] { rec = record(during); }))
        return std::nullopt;
    return rec;
}

void TestMedPlay::play(TMediaPlayerForm *channel, qint32 number, const QString &file, qint32 volume,
                       bool paused)
{
    channel->StopPlayback();
    channel->LoadFile(number, file, volume);
    channel->StartPlayback(paused);
}

void TestMedPlay::channelFormMapsNumbers()
{
    QCOMPARE(ChannelForm(1), static_cast<TMediaPlayerForm *>(MediaPlayerForm1));
    QCOMPARE(ChannelForm(2), static_cast<TMediaPlayerForm *>(MediaPlayerForm2));
    QCOMPARE(ChannelForm(3), static_cast<TMediaPlayerForm *>(MediaPlayerForm3));
    QCOMPARE(ChannelForm(4), static_cast<TMediaPlayerForm *>(MediaPlayerForm4));
    QCOMPARE(ChannelForm(5), static_cast<TMediaPlayerForm *>(MediaPlayerForm5));
    for (qint32 other : {0, -1, 6, 100})
        QCOMPARE(ChannelForm(other), static_cast<TMediaPlayerForm *>(MediaPlayerForm1));
    // Each channel goes by its own number and owns its two players.
    for (qint32 n = 1; n <= 5; ++n) {
        TMediaPlayerForm *channel = ChannelForm(n);
        QCOMPARE(channel->objectName(), QStringLiteral("MediaPlayerForm%1").arg(n));
        QCOMPARE(playerA(channel), channel->MediaPlayerA);
        QCOMPARE(playerB(channel), channel->MediaPlayerB);
        QVERIFY(channel->MediaPlayerA != channel->MediaPlayerB);
    }
}

void TestMedPlay::channelSounds()
{
    const QString file = media("sounds.mp3");
    QVERIFY(TestMedia::MakeTone(file, 1.0));
    const Recording rec = record([&] {
        play(MediaPlayerForm2, 2, file);
        QCOMPARE(playerA(MediaPlayerForm2)->Mode(), TMPModes::mpPlaying);
        QCOMPARE(playerB(MediaPlayerForm2)->Mode(), TMPModes::mpStopped);
        QTest::qWait(600);
    });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QVERIFY(Peak(rec.samples) > 0.3f);
}

void TestMedPlay::loopsWithoutGaps_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"loop.wav", "loop.flac", "loop.ogg", "loop.mp3"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A short file, loud in every sample, repeated a dozen times: every repetition must
// follow the one before at once, with no sample lost or added, from the first on.
void TestMedPlay::loopsWithoutGaps()
{
    QFETCH(QString, name);
    const QString file = media(name);
    constexpr double Seconds = 0.4;
    QVERIFY(TestMedia::MakeMarkedTone(file, Seconds));
    const auto recorded = recordUnstarved([&] {
        play(MediaPlayerForm1, 1, file);
        QTest::qWait(int(Seconds * 12 * 1000));
        MediaPlayerForm1->StopPlayback();
        QTest::qWait(300);
    });
    QVERIFY2(recorded, qPrintable(m_pulse.errorText()));
    const Recording &rec = *recorded;
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    const size_t first = FirstSound(rec.samples, Quiet);
    const size_t last = LastSound(rec.samples, Quiet);
    QVERIFY(first < last);
    const auto gaps = Silences(rec.samples, Quiet, 3, first, last);
    for (const Stretch &gap : gaps)
        qInfo("silence of %zu samples at %zu", gap.length, gap.start - first);
    QCOMPARE(gaps.size(), size_t(0));

    const auto marks = MarkStarts(rec.samples, 0.45f, 0.6f, 2000);
    QVERIFY2(marks.size() >= 10, qPrintable(QString::number(marks.size())));
    const qint64 length = qint64(Seconds * TestMedia::Rate);
    for (size_t i = 1; i < marks.size(); ++i) {
        const qint64 distance = qint64(marks[i] - marks[i - 1]);
        QVERIFY2(qAbs(distance - length) <= 2,
                 qPrintable(QStringLiteral("repetition %1 lasted %2 samples, not %3")
                                .arg(i)
                                .arg(distance)
                                .arg(length)));
    }
}

void TestMedPlay::copiesAreNamedAfterTheChannel()
{
    const QString file = media("Named.Tone.MP3");
    QVERIFY(TestMedia::MakeTone(file, 1.0));
    MediaPlayerForm3->LoadFile(3, file, 100);
    const QRegularExpression pattern(QStringLiteral(
        "^ch3\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.MP3$"));
    const QString a = MediaPlayerForm3->CopyA(), b = MediaPlayerForm3->CopyB();
    QVERIFY(a != b);
    for (const QString &copy : {a, b}) {
        QVERIFY(copy.startsWith(m_temp.path() + QLatin1Char('/')));
        QVERIFY2(pattern.match(copy.mid(m_temp.path().size() + 1)).hasMatch(), qPrintable(copy));
        QVERIFY(QFile::exists(copy));
    }
    // Two channels may play the same file, each from its own copies.
    MediaPlayerForm3->StartPlayback(false);
    play(MediaPlayerForm4, 4, file);
    QCOMPARE(copiesIn(m_temp.path()).size(), 4);
    QCOMPARE(playerA(MediaPlayerForm3)->Mode(), TMPModes::mpPlaying);
    QCOMPARE(playerA(MediaPlayerForm4)->Mode(), TMPModes::mpPlaying);
}

void TestMedPlay::fileWithoutExtensionGivesCopiesWithoutOne()
{
    const QString file = media("noext.dir/tone");
    QVERIFY(QDir().mkpath(media("noext.dir")));
    QVERIFY(TestMedia::MakeTone(file + ".wav", 1.0));
    QVERIFY(QFile::rename(file + ".wav", file));
    play(MediaPlayerForm5, 5, file);
    QVERIFY(MediaPlayerForm5->CopyA().endsWith(QLatin1Char('}')));
    QVERIFY(MediaPlayerForm5->CopyB().endsWith(QLatin1Char('}')));
    QCOMPARE(playerA(MediaPlayerForm5)->Mode(), TMPModes::mpPlaying);
}

void TestMedPlay::stopIsSilentAndDeletesTheCopies()
{
    const QString file = media("stop.ogg");
    QVERIFY(TestMedia::MakeTone(file, 0.5));
    play(MediaPlayerForm2, 2, file);
    const QString a = MediaPlayerForm2->CopyA(), b = MediaPlayerForm2->CopyB();
    QVERIFY(QFile::exists(a) && QFile::exists(b));
    QTRY_COMPARE(playerB(MediaPlayerForm2)->Mode(), TMPModes::mpPlaying); // the second repetition
    MediaPlayerForm2->StopPlayback();
    QVERIFY(!QFile::exists(a) && !QFile::exists(b));
    QVERIFY(playerA(MediaPlayerForm2)->Mode() != TMPModes::mpPlaying);
    QVERIFY(playerB(MediaPlayerForm2)->Mode() != TMPModes::mpPlaying);
    QTest::qWait(DrainMs); // what was on its way to the server
    const Recording rec = record([] { QTest::qWait(1000); });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QCOMPARE(Peak(rec.samples), 0.0f);
}

void TestMedPlay::restartReplacesTheCopies()
{
    const QString first = media("first.wav"), second = media("second.wav");
    QVERIFY(TestMedia::MakeTone(first, 1.0));
    QVERIFY(TestMedia::MakeTone(second, 1.0));
    play(MediaPlayerForm1, 1, first);
    const QStringList before = copiesIn(m_temp.path());
    MediaPlayerForm1->LoadFile(1, second, 100);
    MediaPlayerForm1->StartPlayback(false);
    const QStringList after = copiesIn(m_temp.path());
    QCOMPARE(after.size(), 2);
    for (const QString &old : before)
        QVERIFY(!after.contains(old));
    QVERIFY(MediaPlayerForm1->HoldsFile(second));
    QCOMPARE(playerA(MediaPlayerForm1)->Mode(), TMPModes::mpPlaying);
}

void TestMedPlay::heldStartIsSilentUntilResumed()
{
    const QString file = media("held.flac");
    QVERIFY(TestMedia::MakeMarkedTone(file, 0.5));
    Recording rec = record([&] {
        play(MediaPlayerForm3, 3, file, 100, true);
        QTest::qWait(1200);
    });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QCOMPARE(Peak(rec.samples), 0.0f);
    QCOMPARE(playerA(MediaPlayerForm3)->Mode(), TMPModes::mpPaused);
    QCOMPARE(playerB(MediaPlayerForm3)->Mode(), TMPModes::mpStopped);

    // Resumed, A plays from its beginning and the turns go on.
    const auto resumed = recordUnstarved([&] {
        play(MediaPlayerForm3, 3, file, 100, true);
        QTest::qWait(300);
        MediaPlayerForm3->ResumePlayback();
        QTest::qWait(1600);
    });
    QVERIFY2(resumed, qPrintable(m_pulse.errorText()));
    const size_t first = FirstSound(resumed->samples, Quiet);
    const auto marks = MarkStarts(resumed->samples, 0.45f, 0.6f, 2000);
    QVERIFY(marks.size() >= 2);
    QVERIFY(marks[0] - first < 5);
    QCOMPARE(qint64(marks[1] - marks[0]), qint64(TestMedia::Rate / 2));
}

void TestMedPlay::pauseIsSilentAndResumeGoesOn()
{
    const QString file = media("pause.mp3");
    QVERIFY(TestMedia::MakeTone(file, 0.7));
    play(MediaPlayerForm4, 4, file);
    QTRY_COMPARE(playerB(MediaPlayerForm4)->Mode(), TMPModes::mpPlaying); // B's turn
    MediaPlayerForm4->PausePlayback();
    const bool aPaused = playerA(MediaPlayerForm4)->Mode() == TMPModes::mpPaused;
    const bool bPaused = playerB(MediaPlayerForm4)->Mode() == TMPModes::mpPaused;
    QVERIFY(aPaused != bPaused);
    QTest::qWait(DrainMs);
    Recording rec = record([] { QTest::qWait(1000); });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    QCOMPARE(Peak(rec.samples), 0.0f);

    // Resumed, it sounds again with no further break: one pause, no other gap.
    const auto resumed = recordUnstarved([&] {
        play(MediaPlayerForm4, 4, file);
        QTest::qWait(1000);
        MediaPlayerForm4->PausePlayback();
        QTest::qWait(500);
        MediaPlayerForm4->ResumePlayback();
        QTest::qWait(1600);
    });
    QVERIFY2(resumed, qPrintable(m_pulse.errorText()));
    const size_t first = FirstSound(resumed->samples, Quiet);
    const auto gaps = Silences(resumed->samples, Quiet, 3, first, resumed->samples.size());
    QCOMPARE(gaps.size(), size_t(1));
    QVERIFY(gaps[0].length > size_t(TestMedia::Rate) * 4 / 10);
    QVERIFY(gaps[0].start - first > size_t(TestMedia::Rate) * 8 / 10);
}

void TestMedPlay::pauseAndResumeOnAnIdleChannelDoNothing()
{
    MediaPlayerForm5->StopPlayback();
    MediaPlayerForm5->PausePlayback();
    MediaPlayerForm5->ResumePlayback();
    QCOMPARE(playerA(MediaPlayerForm5)->Mode(), TMPModes::mpNotReady);
    QCOMPARE(playerB(MediaPlayerForm5)->Mode(), TMPModes::mpNotReady);
}

void TestMedPlay::fiveChannelsSoundAtOnce()
{
    const int tones[] = {300, 500, 700, 1100, 1300};
    for (int n = 1; n <= 5; ++n)
        QVERIFY(TestMedia::MakeTone(media(QStringLiteral("five%1.mp3").arg(n)), 0.6, 0.15f,
                                    tones[n - 1]));
    const Recording rec = record([&] {
        for (int n = 1; n <= 5; ++n)
            play(ChannelForm(n), n, media(QStringLiteral("five%1.mp3").arg(n)));
        QTest::qWait(2000);
    });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    // A second taken well after the last channel started, across several junctions.
    const size_t end = LastSound(rec.samples, Quiet);
    QVERIFY(end > size_t(rec.rate) + 100);
    for (int tone : tones) {
        const double level = ToneLevel(rec.samples, rec.rate, tone, end - rec.rate, end);
        QVERIFY2(level > 0.1, qPrintable(QStringLiteral("%1 Hz at %2").arg(tone).arg(level)));
    }
    QVERIFY(ToneLevel(rec.samples, rec.rate, 900, end - rec.rate, end) < 0.02);
}

void TestMedPlay::halfVolumeIsQuieter()
{
    const QString file = media("volume.wav");
    QVERIFY(TestMedia::MakeTone(file, 0.5, 0.8f));
    struct Loudness
    {
        double onsetPeak = -1; // the first 50 ms of sound
        double steady = -1;    // from 100 ms on
    };
    auto loudness = [&](qint32 volume) {
        const auto rec = recordUnstarved([&] {
            play(MediaPlayerForm2, 2, file, volume);
            QTest::qWait(1500);
            MediaPlayerForm2->StopPlayback();
            QTest::qWait(DrainMs);
        });
        if (!rec)
            return Loudness{};
        const size_t first = FirstSound(rec->samples, Quiet);
        return Loudness{Peak(rec->samples, first, first + 2205),
                        Rms(rec->samples, first + 4410, first + 4410 * 10)};
    };
    const Loudness full = loudness(100);
    const Loudness half = loudness(50);
    QVERIFY2(full.steady >= 0 && half.steady >= 0, qPrintable(m_pulse.errorText()));
    QVERIFY2(full.steady > 0.5, qPrintable(QString::number(full.steady)));
    QVERIFY2(qAbs(half.steady / full.steady - 0.5) < 0.05,
             qPrintable(QString::number(half.steady / full.steady)));
    // The channel's volume holds from the very first sample, not a moment later.
    QVERIFY2(half.onsetPeak / full.onsetPeak < 0.55,
             qPrintable(QString::number(half.onsetPeak / full.onsetPeak)));
}

void TestMedPlay::holdsFileIgnoresAsciiCase()
{
    const QString file = media("Größe Ä.wav");
    QVERIFY(TestMedia::MakeTone(file, 0.5));
    play(MediaPlayerForm1, 1, file);
    MediaPlayerForm1->StopPlayback();
    QVERIFY(MediaPlayerForm1->HoldsFile(file));
    QString asciiUpper = file;
    for (QChar &c : asciiUpper) {
        if (c.unicode() < 128)
            c = c.toUpper();
    }
    QVERIFY(MediaPlayerForm1->HoldsFile(asciiUpper));
    QVERIFY(!MediaPlayerForm1->HoldsFile(media("Größe ä.wav")));
    QVERIFY(!MediaPlayerForm1->HoldsFile(media("Größe Ä.wav ")));
}

void TestMedPlay::unusualPathsPlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("spaces") << "with some spaces.mp3";
    QTest::newRow("quotes") << "it's \"quoted\".ogg";
    QTest::newRow("non-ASCII") << "Äänitys ñandú 音.flac";
    QTest::newRow("shell characters") << "$(echo x); `y` & z|.wav";
}

void TestMedPlay::unusualPathsPlay()
{
    QFETCH(QString, name);
    const QString file = media(name);
    QVERIFY(TestMedia::MakeTone(file + ".wav", 0.5));
    if (!file.endsWith(".wav"))
        QVERIFY(TestMedia::Run("sox", {file + ".wav", file}) ||
                TestMedia::Run("ffmpeg", {"-v", "error", "-y", "-i", file + ".wav", file}));
    else
        QVERIFY(QFile::rename(file + ".wav", file));
    const Recording rec = record([&] {
        play(MediaPlayerForm5, 5, file);
        QTest::qWait(800);
    });
    QVERIFY(Peak(rec.samples) > 0.3f);
}

void TestMedPlay::badFilesFailClearly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "gone.mp3"
                             << "File not found: ";
    QTest::newRow("empty") << "empty.mp3"
                           << "empty";
    QTest::newRow("text named mp3") << "text.mp3"
                                    << "text file";
    QTest::newRow("folder") << "folder.mp3"
                            << "folder";
    QTest::newRow("fifo") << "fifo.mp3"
                          << "not a regular file";
}

void TestMedPlay::badFilesFailClearly()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString file = media(name);
    if (name.startsWith("empty"))
        QFile(file).open(QIODevice::WriteOnly);
    if (name.startsWith("text")) {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray("Not a sound, only words.\n").repeated(100));
    }
    if (name.startsWith("folder"))
        QVERIFY(QDir().mkpath(file));
    if (name.startsWith("fifo"))
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);

    QElapsedTimer timer;
    timer.start();
    MediaPlayerForm2->StopPlayback();
    MediaPlayerForm2->LoadFile(2, file, 80);
    try {
        MediaPlayerForm2->StartPlayback(false);
        QFAIL("StartPlayback did not fail");
    } catch (const EMCIDeviceError &e) {
        qInfo("%s", qPrintable(e.Message));
        QVERIFY2(e.Message.contains(file), qPrintable(e.Message));
        QVERIFY2(e.Message.contains(reason, Qt::CaseInsensitive), qPrintable(e.Message));
    }
    QVERIFY(timer.elapsed() < 15000);
    QVERIFY(playerA(MediaPlayerForm2)->Mode() != TMPModes::mpPlaying);
    QVERIFY(MediaPlayerForm2->HoldsFile(file));
    // Copies that were made stay until the next stop, which removes them.
    MediaPlayerForm2->StopPlayback();
    QCOMPARE(copiesIn(m_temp.path()), QStringList());
}

// The program runs as an ordinary user, whom permissions bind (root reads anything):
// a root run gives root up here, in folders that user may use.
void TestMedPlay::unreadableFileFailsClearly()
{
    const QString file = media("locked.wav");
    QVERIFY(TestMedia::MakeTone(file, 0.5));
    QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &folder : {m_media.path(), m_temp.path()})
        QVERIFY(QFile::setPermissions(folder, open));
    AsOrdinaryUser user;
    QVERIFY(user.isValid());
    QVERIFY(!QFile(file).open(QIODevice::ReadOnly));
    MediaPlayerForm3->LoadFile(3, file, 100);
    try {
        MediaPlayerForm3->StartPlayback(false);
        QFAIL("StartPlayback did not fail");
    } catch (const EMCIDeviceError &e) {
        QVERIFY2(e.Message.contains(file), qPrintable(e.Message));
        QVERIFY2(e.Message.contains("permission denied", Qt::CaseInsensitive),
                 qPrintable(e.Message));
    }
    QVERIFY(playerA(MediaPlayerForm3)->Mode() != TMPModes::mpPlaying);
}

void TestMedPlay::truncatedMp3PlaysWhatItHas()
{
    const QString whole = media("whole.mp3"), cut = media("cut.mp3");
    QVERIFY(TestMedia::MakeTone(whole, 1.0));
    QFile in(whole);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray data = in.readAll();
    QFile out(cut);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(data.left(data.size() / 2 + 77)); // ends inside a frame
    out.close();
    const Recording rec = record([&] {
        play(MediaPlayerForm4, 4, cut);
        QTest::qWait(1500);
    });
    QVERIFY(Peak(rec.samples) > 0.3f);
    QVERIFY(playerA(MediaPlayerForm4)->Mode() == TMPModes::mpPlaying ||
            playerB(MediaPlayerForm4)->Mode() == TMPModes::mpPlaying);
}

// A file prepared while the channel plays another takes over at its start: the old
// sound goes on without a break while the new file is copied and decoded, and the
// new one follows it at once.
void TestMedPlay::preparedFileTakesOverFromWhatPlays()
{
    const QString old = media("before.ogg"), next = media("next.mp3");
    QVERIFY(TestMedia::MakeTone(old, 1.0, 0.5, 440));
    QVERIFY(TestMedia::MakeTone(next, 1.0, 0.5, 1000));
    const auto rec = recordUnstarved([&] {
        play(MediaPlayerForm4, 4, old);
        QTest::qWait(1000);
        MediaPlayerForm4->PrepareFile(4, next);
        QCOMPARE(MediaPlayerForm4->PreparedFile(), next);
        QTest::qWait(700);
        QVERIFY(MediaPlayerForm4->StartPrepared(next, 100, false));
        QTest::qWait(800);
    });
    QVERIFY2(rec, qPrintable(m_pulse.errorText()));
    QVERIFY2(rec->error.isEmpty(), qPrintable(rec->error));
    QVERIFY(MediaPlayerForm4->HoldsFile(next));
    QCOMPARE(MediaPlayerForm4->PreparedFile(), QString());
    QCOMPARE(copiesIn(m_temp.path()).size(), 2); // the old copies are gone
    const std::vector<float> &s = rec->samples;
    const int rate = rec->rate;
    const size_t first = FirstSound(s, Quiet), last = LastSound(s, Quiet);
    QVERIFY(first < last);
    // The change: where the new file's tone begins (the recording may have missed
    // the start of the old one, so it is found by the new tone).
    const size_t step = size_t(rate / 50);
    size_t change = first;
    while (change + step < last && ToneLevel(s, rate, 1000, change, change + step) < 0.3)
        change += step;
    const size_t window = size_t(rate * 3 / 10);
    QVERIFY2(
        change > first + window && change + window < last,
        qPrintable(QStringLiteral("sound %1..%2, change at %3").arg(first).arg(last).arg(change)));
    const double before = ToneLevel(s, rate, 440, change - window, change - step);
    const double after = ToneLevel(s, rate, 1000, change + step, change + window);
    QVERIFY2(
        before > 0.3 && after > 0.3,
        qPrintable(QStringLiteral("440 Hz before %1, 1000 Hz after %2").arg(before).arg(after)));
    // No break while preparing, none worth hearing at the change (a block or two).
    for (const Stretch &gap : Silences(s, Quiet, 3, first, last))
        QVERIFY2(gap.length < size_t(rate / 20),
                 qPrintable(QStringLiteral("%1 ms of silence").arg(gap.length * 1000 / rate)));
}

// The usual bell: the same file prepared again while the channel still loops it
// (now in its silent part) starts again from its beginning at the start.
void TestMedPlay::preparedFileRestartsTheSameFileStillLooping()
{
    const QString wav = media("bell.wav"), bell = media("bell.mp3");
    QVERIFY(TestMedia::Run(QStringLiteral("sox"),
                           {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                            QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                            QStringLiteral("0.3"), QStringLiteral("sine"), QStringLiteral("440"),
                            QStringLiteral("pad"), QStringLiteral("0"), QStringLiteral("8")}));
    QVERIFY(TestMedia::Run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, bell}));
    play(MediaPlayerForm2, 2, bell);
    QTRY_VERIFY(playerA(MediaPlayerForm2)->Position() > 1500); // well into the silence
    MediaPlayerForm2->PrepareFile(2, bell);
    QCOMPARE(MediaPlayerForm2->PreparedFile(), bell);
    QTest::qWait(500);
    const Recording rec = record([&] {
        QVERIFY(MediaPlayerForm2->StartPrepared(bell, 100, false));
        QTest::qWait(1500);
    });
    QVERIFY2(rec.error.isEmpty(), qPrintable(rec.error));
    const size_t first = FirstSound(rec.samples, Quiet);
    QVERIFY2(first < rec.samples.size(), "the bell did not sound again");
    QVERIFY(ToneLevel(rec.samples, rec.rate, 440, first, first + size_t(rec.rate / 10)) > 0.3);
}

// A stop of the channel between the preparation and its start (a stop event in the
// same minute) keeps the preparation; meanwhile the output stream stays open with
// nothing playing, and closes once the preparation is given up.
void TestMedPlay::preparationOutlivesAStopAndHoldsTheOutput()
{
    const QString file = media("outlives.wav");
    QVERIFY(TestMedia::MakeTone(file, 0.5));
    // A short linger, so that the wait for it to pass is short too.
    const auto linger = SoundEngine::OutputLinger();
    SoundEngine::SetOutputLinger(std::chrono::milliseconds(200));
    const auto lingerAgain = qScopeGuard([linger] { SoundEngine::SetOutputLinger(linger); });
    MediaPlayerForm5->PrepareFile(5, file);
    QTRY_VERIFY(hasOurStream(m_pulse));
    // Far longer than the stream lingers after the last sound.
    QTest::qWait(1000);
    QVERIFY(hasOurStream(m_pulse));
    MediaPlayerForm5->StopPlayback();
    QVERIFY(MediaPlayerForm5->StartPrepared(file, 100, false));
    QCOMPARE(playerA(MediaPlayerForm5)->Mode(), TMPModes::mpPlaying);
    QTRY_VERIFY(playerA(MediaPlayerForm5)->Position() > 0);

    MediaPlayerForm5->StopPlayback();
    MediaPlayerForm5->PrepareFile(5, file);
    QTRY_VERIFY(hasOurStream(m_pulse));
    MediaPlayerForm5->CancelPrepared();
    QTRY_VERIFY_WITH_TIMEOUT(!hasOurStream(m_pulse), 10000);
}

// An event for another file than the prepared one leaves the channel to the usual
// load; a load then gives the preparation up with its copies.
void TestMedPlay::startOfAnotherFileLeavesThePreparation()
{
    const QString playing = media("playing.wav"), prepared = media("prepared.wav");
    QVERIFY(TestMedia::MakeTone(playing, 1.0));
    QVERIFY(TestMedia::MakeTone(prepared, 1.0));
    play(MediaPlayerForm1, 1, playing);
    MediaPlayerForm1->PrepareFile(1, prepared);
    QCOMPARE(copiesIn(m_temp.path()).size(), 4);
    QVERIFY(!MediaPlayerForm1->StartPrepared(media("other.wav"), 100, false));
    QVERIFY(MediaPlayerForm1->HoldsFile(playing));
    QCOMPARE(playerA(MediaPlayerForm1)->Mode(), TMPModes::mpPlaying);
    QCOMPARE(MediaPlayerForm1->PreparedFile(), prepared);

    play(MediaPlayerForm1, 1, playing);
    QCOMPARE(MediaPlayerForm1->PreparedFile(), QString());
    QCOMPARE(copiesIn(m_temp.path()).size(), 2);
    QVERIFY(!MediaPlayerForm1->StartPrepared(prepared, 100, false));
}

void TestMedPlay::fileThatCannotBeCopiedIsNotPrepared()
{
    const QString missing = media("missing.mp3");
    MediaPlayerForm2->PrepareFile(2, missing);
    QCOMPARE(MediaPlayerForm2->PreparedFile(), QString());
    QCOMPARE(copiesIn(m_temp.path()), QStringList());
    QVERIFY(!MediaPlayerForm2->StartPrepared(missing, 100, false));
}

// A file that copies but does not decode fails at its start as a loaded one does,
// naming the user's file, and the channel stays silent.
void TestMedPlay::badPreparedFileFailsClearlyAtItsStart()
{
    const QString file = media("words.mp3");
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("Not a sound, only words.\n").repeated(100));
    text.close();
    MediaPlayerForm3->PrepareFile(3, file);
    QCOMPARE(MediaPlayerForm3->PreparedFile(), file);
    try {
        MediaPlayerForm3->StartPrepared(file, 100, false);
        QFAIL("StartPrepared did not fail");
    } catch (const EMCIDeviceError &e) {
        QVERIFY2(e.Message.contains(file), qPrintable(e.Message));
    }
    QVERIFY(playerA(MediaPlayerForm3)->Mode() != TMPModes::mpPlaying);
    QVERIFY(MediaPlayerForm3->HoldsFile(file));
}

// What is wrong with a recording of the file (empty: nothing): lined up by their first
// sounds, the recording must hold the file sample for sample.
static QString differenceFrom(const Recording &original, const Recording &rec)
{
    if (!rec.error.isEmpty())
        return rec.error;
    const std::vector<float> &heard = rec.samples, &made = original.samples;
    const size_t madeStart = FirstSound(made, Quiet), heardStart = FirstSound(heard, Quiet);
    if (heardStart >= heard.size() || heardStart < madeStart)
        return QStringLiteral("the file's first sound was not heard");
    const size_t shift = heardStart - madeStart;
    if (shift + made.size() > heard.size())
        return QStringLiteral("the recording ended before the file");
    float worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const float diff = std::abs(heard[shift + i] - made[i]);
        if (diff > worst) {
            worst = diff;
            worstAt = i;
        }
    }
    if (worst < 0.05f)
        return {};
    return QStringLiteral("%1 off at sample %2 of the file").arg(double(worst)).arg(worstAt);
}

// An output that was asleep (a suspended sink, as an idle HDMI or USB device is) wakes
// with the preparation, which opens the stream before the event's minute: the sink
// renders the file from its very first sample on, and none of it is lost or changed.
void TestMedPlay::preparedStartOnASuspendedOutputLosesNoSample()
{
    const QString file = media("firstsample.wav");
    QVERIFY(TestMedia::MakeMarkedTone(file, 1.0));
    const Recording original = ReadWav(file);
    QVERIFY2(original.error.isEmpty(), qPrintable(original.error));
    const auto suspendSink = [&](bool suspend) {
        bool ok = false;
        m_pulse.pactl({QStringLiteral("suspend-sink"), QStringLiteral("testsink"),
                       suspend ? QStringLiteral("1") : QStringLiteral("0")},
                      &ok);
        return ok;
    };
    // The recorder joins once the sink is awake again: PipeWire does not restart a
    // recording of a monitor whose sink was suspended under it.
    // Each attempt starts as an idle sink is put to sleep, with no stream of ours: one
    // left open from the attempt before (the output lingers, and reconnects to a fresh
    // server) was not woken with the sink and lost the start. A short linger ends it soon.
    const auto linger = SoundEngine::OutputLinger();
    SoundEngine::SetOutputLinger(std::chrono::milliseconds(200));
    const auto lingerAgain = qScopeGuard([linger] { SoundEngine::SetOutputLinger(linger); });
    Recording rec;
    const auto take = [&] {
        rec = Recording();
        MediaPlayerForm2->StopPlayback();
        QTRY_VERIFY_WITH_TIMEOUT(!hasOurStream(m_pulse), 30000);
        QVERIFY(suspendSink(true));
        MediaPlayerForm2->PrepareFile(2, file);
        // PipeWire's session manager links a new stream first; on a busy machine that
        // took over 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(hasOurStream(m_pulse), 30000);
        QVERIFY(suspendSink(false));
        rec = record([&] {
            QTest::qWait(700); // the rest of the minute before the event
            QVERIFY(MediaPlayerForm2->StartPrepared(file, 100, false));
            QTest::qWait(1600);
        });
    };
    const QString wrong = m_pulse.heardRight(take, [&] { return differenceFrom(original, rec); });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

SORV_TEST_GUILESS_MAIN(TestMedPlay)
#include "tst_medplay.moc"
