// Feeds arbitrary bytes to the settings file reader and the event list loader, then
// checks that what they write is stable: reading it back and writing again gives
// the same bytes and the same events.
#include "model/Config.h"
#include "model/UIniFilesExt.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray SaveOnce(const QByteArray &Input, TAppConfig &Config)
{
    TIniFileExt Ini{QString()};
    Ini.LoadFromData(Input);
    Config.LoadFromIni(Ini);
    // Exercise the other readers on whatever the input holds.
    for (const QString &Key : Ini.ReadSection(QStringLiteral("Events")))
        Ini.ReadString(QStringLiteral("Events"), Key, QString());
    Config.SaveToIni(Ini);
    return Ini.SaveToData();
}

void Fail(const char *What)
{
    std::fprintf(stderr, "fuzz_settings: %s\n", What);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QByteArray Input(reinterpret_cast<const char *>(Data), static_cast<qsizetype>(Size));
    TAppConfig First{QString()};
    const QByteArray Saved = SaveOnce(Input, First);
    TAppConfig Second{QString()};
    const QByteArray SavedAgain = SaveOnce(Saved, Second);
    if (SavedAgain != Saved)
        Fail("a saved file does not save the same way again");
    if (Second.Events.Count() != First.Events.Count())
        Fail("a saved file loads a different number of events");

    // The list operations on whatever was loaded.
    TEventList &Events = Second.Events;
    Events.SortByTime();
    for (qint32 I = 0; I < Events.Count(); I += 2) {
        Events.MoveUp(I);
        Events.MoveDown(I);
    }
    Events.SortByTime();
    for (qint32 I = 1; I < Events.Count(); ++I)
        if (CompareEvents(Events.Items(I - 1), Events.Items(I)) > 0)
            Fail("the list is not in time order after SortByTime");
    return 0;
}
