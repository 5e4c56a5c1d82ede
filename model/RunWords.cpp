#include "model/RunWords.h"

#include "model/EventList.h"
#include "model/RunRecord.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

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

namespace {

// The text of the program in the language of the moment, its places filled.
QString Words(const QString &Context, const QString &Text, const QStringList &Args)
{
    const QString words =
        QCoreApplication::translate(Context.toUtf8().constData(), Text.toUtf8().constData());
    // All at once, so that a %1 inside a file name is left as it is.
    switch (Args.size()) {
    case 0:
        return words;
    case 1:
        return words.arg(Args.at(0));
    case 2:
        return words.arg(Args.at(0), Args.at(1));
    default:
        return words.arg(Args.at(0), Args.at(1), Args.at(2));
    }
}

} // namespace

void SetRunReason(TRunRecord &Record, const char *Context, const char *Text,
                  const QStringList &Args)
{
    // Kept as ["context", "text", args...]: the text as the program has it, in English.
    QJsonArray source{QString::fromUtf8(Context), QString::fromUtf8(Text)};
    for (const QString &arg : Args)
        source.append(arg);
    Record.ReasonSource = QString::fromUtf8(QJsonDocument(source).toJson(QJsonDocument::Compact));
    Record.Reason = Words(QString::fromUtf8(Context), QString::fromUtf8(Text), Args);
}

void SetRunReason(TRunRecord &Record, const QString &Words)
{
    Record.Reason = Words;
    Record.ReasonSource.clear();
}

QString RunReasonText(const TRunRecord &Record)
{
    const QJsonArray source = QJsonDocument::fromJson(Record.ReasonSource.toUtf8()).array();
    if (source.size() < 2 || !source.at(0).isString() || !source.at(1).isString())
        return Record.Reason;
    QStringList args;
    for (qsizetype i = 2; i < source.size(); ++i)
        args << source.at(i).toString();
    return Words(source.at(0).toString(), source.at(1).toString(), args);
}
