#pragma once

#include <QGroupBox>
#include <QList>
#include <QPair>

#include <array>

class QComboBox;
class QPushButton;

// The Options page's choice of an output device per channel: a list for each of the
// five channels with the devices the sound server offers (under their descriptions,
// "Default" first) and a Test button that plays a chime on the chosen device at the
// channel's volume. A choice is stored in the settings and applies at once.
class TOutputOptions : public QGroupBox
{
    Q_OBJECT

public:
    explicit TOutputOptions(QWidget *Parent = nullptr);
    ~TOutputOptions() override;

    // Fills the lists from the devices there are and selects the stored choices.
    void Reload();
    QComboBox *List(qint32 Channel) const { return FLists.at(size_t(Channel - 1)); }
    QPushButton *TestButton(qint32 Channel) const { return FTests.at(size_t(Channel - 1)); }

Q_SIGNALS:
    // The user chose another device: the settings are to be saved.
    void Changed();

private:
    void DevicesChanged();
    void Chosen(qint32 Channel);
    void TestClick(qint32 Channel);
    // The channel's volume: what it plays at, else that of its first media event.
    static qint32 ChannelVolume(qint32 Channel);

    std::array<QComboBox *, 5> FLists{};
    std::array<QPushButton *, 5> FTests{};
    QList<QPair<QString, QString>> FShown; // the devices listed: name, description
    int FListener = 0;
};
