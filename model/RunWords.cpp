#include "model/RunWords.h"

#include "model/EventList.h"

#include <QCoreApplication>

QString RunEventText(quint8 EventType, const QString &MediaFile, qint32 Volume)
{
    // The scheduler's words, under its name, as records have always been worded.
    const QString volume = QString::number(Volume) + QLatin1Char('%');
    switch (EventType) {
    case etMedia:
        return MediaFile + QStringLiteral(" (%1)").arg(volume);
    case etVolume:
        return QCoreApplication::translate("TScheduler", "Master Volume: %1").arg(volume);
    case etStop:
        return QCoreApplication::translate("TScheduler", "Stop playing");
    case etClose:
        return QCoreApplication::translate("TScheduler", "Close this application");
    case etShutdown:
        return QCoreApplication::translate("TScheduler", "Shutdown computer");
    case etVolumeWave:
        return QCoreApplication::translate("TScheduler", "Wave Volume: %1").arg(volume);
    case etVolumeSynth:
        return QCoreApplication::translate("TScheduler", "Synth Volume: %1").arg(volume);
    default:
        return QString();
    }
}
