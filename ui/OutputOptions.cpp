/*
 * Builds one row per channel with a device list and a test button, and keeps the lists in step
 * with the sound engine's sinks and the settings. A sink change reaches DevicesChanged through the
 * event queue, and Reload then runs only if the devices differ from FShown, the snapshot taken at
 * the last fill. A user's choice goes to the settings, then to the channel's player form if there
 * is one, and then out through Changed. List entries carry the device name as their data, and that
 * name is what gets stored and compared.
 */
#include "ui/OutputOptions.h"

#include "engine/MedPlay.h"
#include "engine/OutputWatch.h"
#include "engine/SoundDevices.h"
#include "model/Config.h"
#include "platform/ErrorReport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Must match the size of FLists and FTests: the constructor fills them through operator[], which
// is not bound to check the index.
constexpr int ChannelCount = 5;
constexpr int FullVolume = 100;

QList<QPair<QString, QString>> devicesThere()
{
    QList<QPair<QString, QString>> devices;
    for (const SoundEngine::SinkInfo &sink : SoundEngine::SinkMonitor::instance().sinks())
        devices.append({sink.Name, sink.Description});
    return devices;
}

} // namespace

TOutputOptions::TOutputOptions(QWidget *Parent) : QGroupBox(tr("Sound output"), Parent)
{
    setObjectName(QStringLiteral("gbOutputs"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    for (qint32 channel = 1; channel <= ChannelCount; ++channel) {
        const QString number = QString::number(channel);
        auto *label = new QLabel(tr("Channel %1").arg(channel), this);
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cbOutput") + number);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(20);
        label->setBuddy(list);
        auto *test = new QPushButton(tr("Test"), this);
        test->setObjectName(QStringLiteral("sbOutputTest") + number);
        test->setToolTip(tr("Play a chime on this channel's output"));
        grid->addWidget(label, channel - 1, 0);
        grid->addWidget(list, channel - 1, 1);
        grid->addWidget(test, channel - 1, 2);
        // Channels count from 1 and the arrays from 0, so channel 5 lands in slot 4.
        FLists[size_t(channel - 1)] = list;
        FTests[size_t(channel - 1)] = test;
        // Only the user's choice counts: filling the list changes its index too.
        connect(list, &QComboBox::activated, this, [this, channel] { Chosen(channel); });
        connect(test, &QPushButton::clicked, this, [this, channel] { TestClick(channel); });
    }
    // The device monitor calls on its own thread; the lists are filled on ours.
    FListener = SoundEngine::SinkMonitor::instance().addListener([this] {
        QMetaObject::invokeMethod(this, &TOutputOptions::DevicesChanged, Qt::QueuedConnection);
    });
    // Listening starts before this first fill, so a device change reported in between still leads
    // to a refresh.
    Reload();
}

TOutputOptions::~TOutputOptions()
{
    SoundEngine::SinkMonitor::instance().removeListener(FListener);
}

void TOutputOptions::Reload()
{
    FShown = devicesThere();
    for (qint32 channel = 1; channel <= ChannelCount; ++channel) {
        QComboBox *list = List(channel);
        const QString chosen = AppConfig ? AppConfig->OutputOf(channel) : QString();
        const QSignalBlocker blocker(list);
        list->clear();
        list->addItem(tr("Default"), QString());
        for (const auto &device : FShown)
            list->addItem(device.second, device.first);
        // A device that is away (unplugged) stays chosen, and says so.
        if (!chosen.isEmpty() && list->findData(chosen) < 0)
            list->addItem(tr("%1 (not connected)").arg(OutputDeviceName(chosen)), chosen);
        // findData gives -1 when nothing matches, which qMax turns into row 0, the Default entry.
        list->setCurrentIndex(qMax(0, list->findData(chosen)));
    }
}

void TOutputOptions::DevicesChanged()
{
    if (devicesThere() != FShown)
        Reload();
}

void TOutputOptions::Chosen(qint32 Channel)
{
    if (!AppConfig)
        return;
    const QString device = List(Channel)->currentData().toString();
    // activated also fires when the current entry is picked again; that must not count as a
    // change.
    if (device == AppConfig->OutputOf(Channel))
        return;
    AppConfig->SetOutputOf(Channel, device);
    AppConfig->SetOutputNameOf(Channel, SoundEngine::SinkMonitor::instance().describe(device));
    if (TMediaPlayerForm *form = ChannelForm(Channel))
        form->SetOutputDevice(device);
    Q_EMIT Changed();
}

void TOutputOptions::TestClick(qint32 Channel)
{
    const QString device = List(Channel)->currentData().toString();
    RunReported([Channel, device] {
        if (TMediaPlayerForm *form = ChannelForm(Channel))
            form->PlayChime(device, ChannelVolume(Channel));
    });
}

qint32 TOutputOptions::ChannelVolume(qint32 Channel)
{
    // A volume of 0 is returned as it is, while a negative one passes the question on to the
    // events. With -1 here and media events of 60 and then 80 on this channel, the result is 60;
    // with no such event it is 100.
    if (const TMediaPlayerForm *form = ChannelForm(Channel); form && form->Volume() >= 0)
        return form->Volume();
    if (AppConfig) {
        const TEventList &events = AppConfig->Events;
        for (qint32 i = 0; i < events.Count(); ++i) {
            const TEventItem *event = events.Items(i);
            // The cast below holds only for media events, so this test has to come first.
            if (event->EventType != etMedia)
                continue;
            const auto *media = static_cast<const TEventMediaItem *>(event);
            if (media->Channel == Channel)
                return media->Volume;
        }
    }
    return FullVolume;
}
