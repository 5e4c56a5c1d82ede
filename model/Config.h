#pragma once

#include "model/DayPlans.h"
#include "model/EventList.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <array>

class TIniFileExt;

// The program's settings and its event list, read from and written to one INI
// file. Load at start-up, Save at the end; in between everything lives here.
class TAppConfig
{
public:
    explicit TAppConfig(const QString &IniFileName);

    const QString IniFileName;
    TEventList Events;
    TDayPlans Plans;       // the plans the events belong to, and the calendar
    bool StartWin = false; // start at log-on
    bool StartMin = false; // do not show the events window at start-up
    static constexpr qint32 DefaultHistoryDays = 400;
    qint32 HistoryDays = DefaultHistoryDays; // days of history to keep; at least 1
    // Events of minutes that had no pass (a suspend, a busy machine) still run when
    // at most this late; later ones are marked missed. 0..1440.
    qint32 MissedMinutes = 1;
    // Hold off suspend while events are still due today or a channel plays.
    bool KeepAwake = true;
    // Sorv's own levels of its sampled sound and of its MIDI playback, percent 0..100,
    // set by wave and synth volume events where the sound card has no such control.
    qint32 OwnWaveLevel = 100;
    qint32 OwnSynthLevel = 100;
    // The output device (the sound server's sink name) of channels 1..5; empty for
    // the default output.
    std::array<QString, 5> Outputs;
    QString OutputOf(qint32 Channel) const;
    // Sets the device of Channel; another device drops the name kept for the old one.
    void SetOutputOf(qint32 Channel, const QString &Device);
    // The description of each chosen device as it was when chosen, so that a device
    // that is away from the start is still named as people know it; empty: unknown.
    std::array<QString, 5> OutputNames;
    void SetOutputNameOf(qint32 Channel, const QString &Name);
    // The kept name of Device, chosen for any channel; empty when none is kept.
    QString OutputNameOf(const QString &Device) const;
    // Position and size of the events window, in pixels; the window applies it
    // only when neither its width nor its height is 0.
    QRect WindowRect;

    // Reads the options, the window position and the events; what cannot be read
    // keeps its current value. Never fails.
    void Load();
    // Writes everything back. Raises EIniFileError "Unable to write to <path>";
    // the file is then left as it was.
    void Save();

    // The same on a file already open: Load and Save are these around one TIniFileExt.
    void LoadFromIni(const TIniFileExt &Ini);
    void SaveToIni(TIniFileExt &Ini) const;
};

// The program's one settings object, created at start-up.
extern TAppConfig *AppConfig;
