#include "engine/OutputWatch.h"

#include "engine/SoundDevices.h"
#include "engine/SoundEngine.h"

#include <QStringList>

TOutputWatch::TOutputWatch(QObject *Parent) : QObject(Parent)
{
    // The monitor calls on its own thread; the check runs on ours.
    FListener = SoundEngine::SinkMonitor::instance().addListener(
        [this] { QMetaObject::invokeMethod(this, &TOutputWatch::Recheck, Qt::QueuedConnection); });
}

TOutputWatch::~TOutputWatch()
{
    SoundEngine::SinkMonitor::instance().removeListener(FListener);
}

void TOutputWatch::Played(qint32 Channel, const QString &Device)
{
    const bool missing = !SoundEngine::Engine::instance().deviceThere(Device);
    if (missing == FMissing.contains(Channel) && FMissing.value(Channel) == Device)
        return;
    if (missing)
        FMissing.insert(Channel, Device);
    else
        FMissing.remove(Channel);
    Q_EMIT Changed();
}

QString TOutputWatch::Text() const
{
    QStringList lines;
    for (auto it = FMissing.cbegin(); it != FMissing.cend(); ++it)
        lines << tr("Channel %1 plays on the default output: \"%2\" is missing")
                     .arg(it.key())
                     .arg(it.value());
    return lines.join(QStringLiteral("; "));
}

void TOutputWatch::Recheck()
{
    bool changed = false;
    for (auto it = FMissing.begin(); it != FMissing.end();) {
        if (SoundEngine::SinkMonitor::instance().find(it.value())) {
            it = FMissing.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    if (changed)
        Q_EMIT Changed();
}
