/*
 * Holds the program's settings and moves them between memory and an ini file. Loading takes
 * options, window position and outputs first, then plans and events, and limits numbers that a
 * hand-edited file may have out of range. Saving goes through the file as it stands, since whether
 * a key already exists decides if some defaults are written. Channels are numbered from 1 for
 * callers and in the keys, but from 0 in the arrays.
 */
#include "model/Config.h"

#include "model/UIniFilesExt.h"

#include <QtGlobal>

#include <utility>

// Null until it is assigned, so code that may run earlier has to test it.
TAppConfig *AppConfig = nullptr;

namespace {

const QString SectionOptions = QStringLiteral("Options");
const QString SectionPosition = QStringLiteral("MainEventsPos");
const QString SectionOutputs = QStringLiteral("Outputs");

// Index 0 gives "Channel1", the number the user sees.
QString OutputKey(size_t Index)
{
    return QStringLiteral("Channel") + QString::number(Index + 1);
}

// Index 0 gives "Channel1Name", next to the device's own key.
QString OutputNameKey(size_t Index)
{
    return OutputKey(Index) + QStringLiteral("Name");
}

// Far beyond any screen; within it a rectangle's edges never overflow an int,
// whatever a hand-edited file holds.
constexpr qint32 kFarthestPixel = 1 << 30;

// Limits both ways, as positions left of or above the main screen are negative.
qint32 pixels(qint32 value)
{
    return qBound(-kFarthestPixel, value, kFarthestPixel);
}

} // namespace

// Only keeps the file name; the members hold their defaults until Load() is called.
TAppConfig::TAppConfig(const QString &IniFileName) : IniFileName(IniFileName) {}

void TAppConfig::Load()
{
    LoadFromIni(TIniFileExt(IniFileName));
}

void TAppConfig::Save()
{
    // Opened on the existing file so that SaveToIni can ask which keys it has; UpdateFile() comes
    // last, once all values are set.
    TIniFileExt Ini(IniFileName);
    SaveToIni(Ini);
    Ini.UpdateFile();
}

void TAppConfig::LoadFromIni(const TIniFileExt &Ini)
{
    // Here and below the current value is the fallback, so a key missing from the file leaves the
    // setting as it is.
    StartWin = Ini.ReadBool(SectionOptions, QStringLiteral("StartWin"), StartWin);
    StartMin = Ini.ReadBool(SectionOptions, QStringLiteral("StartMin"), StartMin);
    // At least one day: 0 or a negative number in the file becomes 1.
    HistoryDays =
        qMax(1, Ini.ReadInteger(SectionOptions, QStringLiteral("HistoryDays"), HistoryDays));
    // From 0 to a full day of 1440 minutes; 5000 becomes 1440.
    MissedMinutes = qBound(
        0, Ini.ReadInteger(SectionOptions, QStringLiteral("MissedMinutes"), MissedMinutes), 1440);
    KeepAwake = Ini.ReadBool(SectionOptions, QStringLiteral("KeepAwake"), KeepAwake);
    OwnWaveLevel = qBound(
        0, Ini.ReadInteger(SectionOptions, QStringLiteral("OwnWaveLevel"), OwnWaveLevel), 100);
    OwnSynthLevel = qBound(
        0, Ini.ReadInteger(SectionOptions, QStringLiteral("OwnSynthLevel"), OwnSynthLevel), 100);
    const auto read = [&Ini](const char *Key, qint32 Current) {
        return pixels(Ini.ReadInteger(SectionPosition, QLatin1String(Key), Current));
    };
    const QRect Was = WindowRect;
    WindowRect = QRect(read("Left", Was.x()), read("Top", Was.y()), read("Width", Was.width()),
                       read("Height", Was.height()));
    for (size_t i = 0; i < Outputs.size(); ++i) {
        // Unlike the options, a missing key clears the output, and one of spaces alone counts as
        // empty.
        Outputs[i] = Ini.ReadString(SectionOutputs, OutputKey(i), QString()).trimmed();
        OutputNames[i] = Ini.ReadString(SectionOutputs, OutputNameKey(i), QString()).trimmed();
    }
    Plans.LoadFromIni(Ini);
    Events.LoadFromIni(Ini);
    // Comes last because it brings together the plans and the events, both of which must have been
    // read.
    Plans.AdoptEvents(Events);
}

void TAppConfig::SaveToIni(TIniFileExt &Ini) const
{
    Ini.WriteBool(SectionOptions, QStringLiteral("StartWin"), StartWin);
    Ini.WriteBool(SectionOptions, QStringLiteral("StartMin"), StartMin);
    // Written only when chosen, so that the files of everyone else stay as they were.
    if (HistoryDays != DefaultHistoryDays)
        Ini.WriteInteger(SectionOptions, QStringLiteral("HistoryDays"), HistoryDays);
    // These too; once in the file they are kept up to date, back to the default too.
    const QString missed = QStringLiteral("MissedMinutes");
    // Suppose 5 was saved and the user goes back to 1. Without the test for the key nothing would
    // be written, and the old 5 would return at the next load.
    if (MissedMinutes != 1 || Ini.ValueExists(SectionOptions, missed))
        Ini.WriteInteger(SectionOptions, missed, MissedMinutes);
    const QString keepAwake = QStringLiteral("KeepAwake");
    if (!KeepAwake || Ini.ValueExists(SectionOptions, keepAwake))
        Ini.WriteBool(SectionOptions, keepAwake, KeepAwake);
    for (const auto &[key, level] : {std::pair{QStringLiteral("OwnWaveLevel"), OwnWaveLevel},
                                     std::pair{QStringLiteral("OwnSynthLevel"), OwnSynthLevel}}) {
        // 100 is the level that needs no entry, by the same rule.
        if (level != 100 || Ini.ValueExists(SectionOptions, key))
            Ini.WriteInteger(SectionOptions, key, level);
    }
    Ini.WriteInteger(SectionPosition, QStringLiteral("Left"), WindowRect.x());
    Ini.WriteInteger(SectionPosition, QStringLiteral("Top"), WindowRect.y());
    Ini.WriteInteger(SectionPosition, QStringLiteral("Width"), WindowRect.width());
    Ini.WriteInteger(SectionPosition, QStringLiteral("Height"), WindowRect.height());
    // Only chosen devices are written, so that the files of everyone else stay as they
    // were; a device given up again is cleared (empty is the default output too).
    for (size_t i = 0; i < Outputs.size(); ++i) {
        // Device and name are tested separately, so a device without a name adds no empty name
        // key.
        if (!Outputs[i].isEmpty() || Ini.ValueExists(SectionOutputs, OutputKey(i)))
            Ini.WriteString(SectionOutputs, OutputKey(i), Outputs[i]);
        if (!OutputNames[i].isEmpty() || Ini.ValueExists(SectionOutputs, OutputNameKey(i)))
            Ini.WriteString(SectionOutputs, OutputNameKey(i), OutputNames[i]);
    }
    Events.SaveToIni(Ini);
    Plans.SaveToIni(Ini);
}

QString TAppConfig::OutputOf(qint32 Channel) const
{
    // A channel outside the array gives an empty text, the same as the default output.
    return Channel >= 1 && Channel <= qint32(Outputs.size()) ? Outputs[size_t(Channel - 1)]
                                                             : QString();
}

void TAppConfig::SetOutputOf(qint32 Channel, const QString &Device)
{
    if (Channel < 1 || Channel > qint32(Outputs.size()))
        return;
    const size_t index = size_t(Channel - 1);
    // The name belongs to the old device and must not be shown for a new one. A caller that sets
    // both therefore has to set the device first and the name after it. Setting the same device
    // again keeps the name.
    if (Outputs[index] != Device.trimmed())
        OutputNames[index].clear();
    Outputs[index] = Device.trimmed();
}

void TAppConfig::SetOutputNameOf(qint32 Channel, const QString &Name)
{
    if (Channel >= 1 && Channel <= qint32(OutputNames.size()))
        OutputNames[size_t(Channel - 1)] = Name.trimmed();
}

// Channels may share a device, so the first one that has a name for it answers. An empty Device is
// never matched, as it would find any channel left on the default output.
QString TAppConfig::OutputNameOf(const QString &Device) const
{
    for (size_t i = 0; i < Outputs.size(); ++i) {
        if (!Device.isEmpty() && Outputs[i] == Device && !OutputNames[i].isEmpty())
            return OutputNames[i];
    }
    return QString();
}
