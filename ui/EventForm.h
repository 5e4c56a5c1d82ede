#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QPushButton;
class QScrollBar;
class QToolButton;
class TEventItem;
class TMediaPlayer;
enum class TVolumeLine;

namespace Ui {
class TEventItemForm;
}

// "Event properties": creates one new event or replaces one event of the event
// list (AppConfig->Events), with a preview of the media file and tests of the
// three mixer volumes.
class TEventItemForm : public QDialog
{
    Q_OBJECT

public:
    explicit TEventItemForm(QWidget *Owner = nullptr);
    ~TEventItemForm() override;

    // Loads the event at Index of the event list, or a new event's defaults when
    // Index is -1, shows the dialog modally and returns true when OK stored the
    // event (the list is then changed and the stored event has SelectPending).
    bool EditEvent(qint32 Index);
    // The plan a new event goes to (the plan the events window shows).
    void SetNewEventPlan(const QString &Plan) { FNewEventPlan = Plan; }

    // Runs the file-open dialog and returns the chosen path, or an empty text when
    // the user cancelled. Tests replace it; an empty runner brings back exec().
    using TOpenDialogRunner = std::function<QString(QFileDialog &Dialog)>;
    static void SetOpenDialogRunner(TOpenDialogRunner Runner);

protected:
    // Every way the dialog ends (OK, Cancel, the close box) comes through here.
    void done(int Result) override;
    void showEvent(QShowEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The plan and the weekdays (ui/EventFormDays.cpp).
    void CreateDayControls();
    void LoadDays(const TEventItem *Event);
    void StoreDays(TEventItem *Event) const;
    void SetDays(quint8 Days);
    quint8 CheckedDays() const;
    QComboBox *cbEventPlan = nullptr;
    QCheckBox *cbDay[7] = {};
    QPushButton *sbDaysAll = nullptr;
    QPushButton *sbDaysWork = nullptr;
    QString FNewEventPlan;

    void FormCreate();
    void FormClose();
    void ConnectHandlers();
    void LoadGlyphs();
    void LoadEvent();
    // What of Event, read from a hand-edited file, the controls show other than stored.
    QStringList RangeNotes(const TEventItem &Event) const;
    QStringList FRangeNotes;
    // On a screen lower than the dialog, the controls scroll above a fixed OK row.
    void FitToScreen();
    void ScrollContent(int Height);
    void StoreEvent();
    QString TrimmedMediaFile() const;
    void WarnAndFocusFile(const QString &Text);
    // Asks whether to store an event whose file Name is missing; true on Yes.
    bool ConfirmMissingFile(const QString &Name);

    // The enabling rules.
    void UpdateAllControls();
    void UpdateMediaControls();
    void UpdateVolumeControls();
    void UpdateVolumeWaveControls();
    void UpdateVolumesynthControls();
    void UpdateStopControls();
    void UpdateVolumeLabels();
    bool IsPreviewPlaying() const;

    void rbClick();
    void sbOKClick();
    void sbCancelClick();
    void sbMediaFileClick();
    void edMediaFileChange();
    void sbVolumeScroll();
    void sbPlayClick(QToolButton *Sender);
    void PlayPreview();
    void StopPreview();
    void MediaPlayerNotify();
    void sbVolumeClick();
    void sbVolumeWaveSetClick();
    void sbVolumesynthSetClick();
    void TestVolume(TVolumeLine Line, const QScrollBar *Bar, QToolButton *Button);

    std::unique_ptr<Ui::TEventItemForm> ui;
    TMediaPlayer *MediaPlayer;
    qint32 FEventIndex = -1;
};
