#pragma once

// A settings object, a clock the test moves, and the program's core with the events
// window over it.

#include "app/SorvCore.h"
#include "engine/SchedulerClock.h"
#include "model/Config.h"
#include "support/FakeLogind.h"
#include "support/MsgBoxRecorder.h"
#include "support/TestEnv.h"
#include "ui/MainEvents.h"

#include <QDateTime>
#include <QListWidget>
#include <QStringList>

#include <memory>

class EventsWindowFixture
{
public:
    EventsWindowFixture()
    {
        // The scheduler asks logind and timedated: never the real ones.
        PrivateSystemBus::PointSystemBusAtNothing();
        iniPath = env.dataHome() + QStringLiteral("/SORV.INI");
        AppConfig = new TAppConfig(iniPath);
        SetSchedulerClock([this] { return now; });
    }
    ~EventsWindowFixture()
    {
        form.reset();
        core.reset();
        delete AppConfig;
        AppConfig = nullptr;
        SetSchedulerClock({});
    }

    TEventList &events() { return AppConfig->Events; }

    // Creates the core and the window over the events added so far (the window's
    // creation sorts them), and starts the schedule.
    TMainEventsForm *open()
    {
        core = std::make_unique<TSorvCore>();
        form = std::make_unique<TMainEventsForm>(core->WindowServices());
        MainEventsForm = form.get();
        core->Start();
        return form.get();
    }

    // Sets the clock and runs one timer tick, as the timer would.
    void tickAt(const QDateTime &time)
    {
        now = time;
        form->MyTimerTimer();
    }
    void tickAt(int hour, int minute, int second = 0)
    {
        tickAt(QDateTime(today, QTime(hour, minute, second)));
    }

    // Time of every event, in list order: "07:00 07:00 08:15".
    QStringList times()
    {
        QStringList result;
        for (qint32 i = 0; i < events().Count(); ++i)
            result << QStringLiteral("%1:%2")
                          .arg(events().Items(i)->Hour, 2, 10, QLatin1Char('0'))
                          .arg(events().Items(i)->Minute, 2, 10, QLatin1Char('0'));
        return result;
    }

    // "D" done, "S" skipped, "M" missed, "F" failed, "." none, per event in list order.
    QString marks()
    {
        QString result;
        for (qint32 i = 0; i < events().Count(); ++i) {
            const TEventItem *event = events().Items(i);
            if (event->Missed)
                result += u'M';
            else if (event->Failed)
                result += u'F';
            else
                result +=
                    event->Done ? (event->Skipped ? u'B' : u'D') : (event->Skipped ? u'S' : u'.');
        }
        return result;
    }

    int selectedRow() const { return form->SelectedIndex(); }

    TestEnv env;
    QString iniPath;
    QDate today = QDate(2024, 3, 14);
    QDateTime now = QDateTime(today, QTime(6, 0));
    std::unique_ptr<TSorvCore> core;
    std::unique_ptr<TMainEventsForm> form;
};
