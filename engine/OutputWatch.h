#pragma once

#include <QMap>
#include <QObject>
#include <QString>

// Which channels play on the default output because their chosen output device is
// not there (a USB speaker unplugged), until the device is back: the text for the
// events window's status line.
class TOutputWatch : public QObject
{
    Q_OBJECT

public:
    explicit TOutputWatch(QObject *Parent = nullptr);
    ~TOutputWatch() override;

    // After Channel started playing with Device chosen: notes whether it is missing.
    void Played(qint32 Channel, const QString &Device);
    // "Channel 2 plays on the default output: "usb-speaker" is missing", one per
    // channel; empty when every channel plays where it should.
    QString Text() const;

Q_SIGNALS:
    void Changed();

private:
    void Recheck();

    QMap<qint32, QString> FMissing; // channel -> its missing device
    int FListener = 0;
};
