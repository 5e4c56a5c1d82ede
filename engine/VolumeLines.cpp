/*
 * Sets a volume on the sound card and, for wave and synth, falls back to the engine's own level
 * when the card offers no way. ApplyVolumeLine tries the card first, then chooses between
 * SetOwnLevel and a failure text by the kind of result. RestoreOwnLevels hands the kept levels
 * back to the engine and does nothing until AppConfig is set.
 */
#include "engine/VolumeLines.h"

#include "engine/SoundEngine.h"
#include "engine/VolumeMaster.h"
#include "model/Config.h"

#include <QCoreApplication>

namespace {

// May hold up the caller for as long as MixerCallLimit, while the mixer's own thread does the
// work.
TMixerOutcome SetCardLine(TVolumeLine Line, quint32 Level)
{
    switch (Line) {
    case TVolumeLine::Master:
        return SetMasterVolume(Level);
    case TVolumeLine::Wave:
        return SetWaveVolume(Level);
    case TVolumeLine::Synth:
        break;
    }
    return SetSynthVolume(Level);
}

// Why the card's line could not be used, to follow "Set Sorv's own wave level: ".
QString WhyNotTheCard(TVolumeLine Line, const TMixerOutcome &Card)
{
    if (Card.Result == TMixerResult::NoMixer)
        return QCoreApplication::translate("Volume", "no sound card mixer could be opened (%1)")
            .arg(Card.Detail);
    // Only NoControl is left here: the one caller asks just for Wave or Synth, after NoControl or
    // NoMixer.
    return Line == TVolumeLine::Wave
               ? QCoreApplication::translate("Volume", "the sound card has no Wave control")
               : QCoreApplication::translate("Volume", "the sound card has no Synth control");
}

TVolumeOutcome Failure(const TMixerOutcome &Card)
{
    switch (Card.Result) {
    case TMixerResult::NoMixer:
        return {false,
                QCoreApplication::translate("Volume", "No sound card mixer could be opened: %1")
                    .arg(Card.Detail)};
    // Only the master volume gets here with this result, as the other two have fallen back to
    // their own level.
    case TMixerResult::NoControl:
        return {false,
                QCoreApplication::translate("Volume", "The sound card has no Master control")};
    case TMixerResult::NoAnswer:
        return {false, QCoreApplication::translate("Volume", "The sound server did not answer")};
    default:
        return {false,
                QCoreApplication::translate("Volume", "The sound card did not take the level: %1")
                    .arg(Card.Detail)};
    }
}

void SetOwnLevel(TVolumeLine Line, qint32 Percent)
{
    // 35 becomes 0.35, while 150 is held to 1.0 and -5 to 0.
    const float level = float(qBound(0, Percent, 100)) / 100.0f;
    const bool wave = Line == TVolumeLine::Wave;
    SoundEngine::Engine::setOwnLevel(
        wave ? SoundEngine::SoundKind::Sampled : SoundEngine::SoundKind::Synth, level);
    // Without settings the level still applies, but is not kept.
    if (AppConfig)
        (wave ? AppConfig->OwnWaveLevel : AppConfig->OwnSynthLevel) = qBound(0, Percent, 100);
}

} // namespace

TVolumeOutcome ApplyVolumeLine(TVolumeLine Line, qint32 Percent)
{
    const TMixerOutcome card = SetCardLine(Line, MixerLevelFromPercent(Percent));
    if (card.Result == TMixerResult::Set)
        return {true, QString()};
    // NoAnswer does not count: the call is still queued and may yet set the card, and an own level
    // on top would then reduce the sound twice. Failed does not either, since there the control
    // exists.
    const bool ownLevel =
        card.Result == TMixerResult::NoControl || card.Result == TMixerResult::NoMixer;
    if (Line == TVolumeLine::Master || !ownLevel)
        return Failure(card);
    SetOwnLevel(Line, Percent);
    const QString done =
        Line == TVolumeLine::Wave
            ? QCoreApplication::translate("Volume", "Set Sorv's own wave level: %1")
            : QCoreApplication::translate("Volume", "Set Sorv's own synth level: %1");
    // Done although the card was not touched; the text says so, as in "Set Sorv's own wave level:
    // the sound card has no Wave control".
    return {true, done.arg(WhyNotTheCard(Line, card))};
}

void RestoreOwnLevels()
{
    if (!AppConfig)
        return;
    // No clamping is needed here, as setOwnLevel does it: a kept 250 gives 2.5 and ends as 1.0.
    SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Sampled,
                                     float(AppConfig->OwnWaveLevel) / 100.0f);
    SoundEngine::Engine::setOwnLevel(SoundEngine::SoundKind::Synth,
                                     float(AppConfig->OwnSynthLevel) / 100.0f);
}
