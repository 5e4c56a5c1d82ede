#include "engine/OutputWatch.h"

#include "engine/MedPlay.h"
#include "engine/SoundDevices.h"
#include "engine/SoundEngine.h"
#include "model/Config.h"

#include <QStringList>

QString OutputDeviceName(const QString &Device)
{
    QString name = SoundEngine::SinkMonitor::instance().describe(Device);
    if (name.isEmpty() && AppConfig)
        name = AppConfig->OutputNameOf(Device);
    return name.isEmpty() ? Device : name;
}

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
    Follow(Channel);
    if (Device.isEmpty()) {
        Forget(Channel);
        return;
    }
    // A run that starts while its device is away says so in its own record.
    const TWatched watched{Device, Away(Device)};
    const bool wasMissing = FWatched.value(Channel).Missing;
    const QString before = FWatched.value(Channel).Device;
    FWatched.insert(Channel, watched);
    if (watched.Missing != wasMissing || (watched.Missing && before != Device))
        Q_EMIT Changed();
}

QString TOutputWatch::Text() const
{
    QStringList lines;
    for (auto it = FWatched.cbegin(); it != FWatched.cend(); ++it) {
        if (it->Missing)
            lines << tr("Channel %1 plays on the default output: \"%2\" is missing")
                         .arg(it.key())
                         .arg(OutputDeviceName(it->Device));
    }
    return lines.join(QStringLiteral("; "));
}

void TOutputWatch::Follow(qint32 Channel)
{
    TMediaPlayerForm *form = ChannelForm(Channel);
    if (!form || FFollowed.value(Channel) == form)
        return;
    FFollowed.insert(Channel, form);
    connect(form, &TMediaPlayerForm::Stopped, this, [this, Channel] { Forget(Channel); });
    connect(form, &TMediaPlayerForm::OutputDeviceChanged, this,
            [this, Channel] { DeviceSwitched(Channel); });
}

void TOutputWatch::Forget(qint32 Channel)
{
    if (FWatched.take(Channel).Missing)
        Q_EMIT Changed();
}

// The user chose another device for a playing channel: watched from now on, and not
// told as lost when it is away.
void TOutputWatch::DeviceSwitched(qint32 Channel)
{
    const TMediaPlayerForm *form = FFollowed.value(Channel);
    if (form && FWatched.contains(Channel))
        Played(Channel, form->OutputDevice());
}

void TOutputWatch::Recheck()
{
    const SoundEngine::SinkMonitor &monitor = SoundEngine::SinkMonitor::instance();
    // Without a server every device looks away: wait for it to tell which are there.
    if (!monitor.connected())
        return;
    bool changed = false;
    QMap<qint32, QString> lost;
    for (auto it = FWatched.begin(); it != FWatched.end(); ++it) {
        const bool away = !monitor.find(it->Device);
        if (away == it->Missing)
            continue;
        it->Missing = away;
        changed = true;
        if (away)
            lost.insert(it.key(), OutputDeviceName(it->Device));
    }
    // Told after the loop: whoever hears it may stop a channel.
    for (auto it = lost.cbegin(); it != lost.cend(); ++it)
        Q_EMIT Lost(it.key(), it.value());
    if (changed)
        Q_EMIT Changed();
}

bool TOutputWatch::Away(const QString &Device)
{
    return !SoundEngine::Engine::instance().deviceThere(Device);
}
