#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class TMediaPlayerForm;

// An output device as people know it, in what the program says: its description, as
// the sound server gives it or gave it last, else as it was when chosen (kept in the
// settings), else its name.
QString OutputDeviceName(const QString &Device);

// Watches the output device chosen for each channel while the channel plays: a device
// that is away (a USB speaker unplugged) leaves the channel on the default output until
// it is back. Gives the text of the events window's status line, and tells when a
// device goes away under a playing channel. A channel is watched from its start until
// it stops.
class TOutputWatch : public QObject
{
    Q_OBJECT

public:
    explicit TOutputWatch(QObject *Parent = nullptr);
    ~TOutputWatch() override;

    // After Channel started playing with Device chosen (empty: the default output).
    void Played(qint32 Channel, const QString &Device);
    // "Channel 2 plays on the default output: "USB speaker" is missing", one per
    // channel, the devices by their descriptions; empty when every channel plays
    // where it should.
    QString Text() const;

Q_SIGNALS:
    void Changed();
    // The device chosen for Channel went away while the channel played; it now plays
    // on the default output. Device is the device's description.
    void Lost(qint32 Channel, const QString &Device);

private:
    struct TWatched
    {
        QString Device;
        bool Missing = false;
    };

    void Follow(qint32 Channel);
    void Forget(qint32 Channel);
    void DeviceSwitched(qint32 Channel);
    void Recheck();
    static bool Away(const QString &Device);

    QMap<qint32, TWatched> FWatched;                    // the playing channels with a device chosen
    QMap<qint32, QPointer<TMediaPlayerForm>> FFollowed; // whose signals we hear
    int FListener = 0;
};
