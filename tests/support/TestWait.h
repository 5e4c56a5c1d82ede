#pragma once

#include <QDeadlineTimer>
#include <QTest>

// Waiting for a condition whose every check is slow (a recording of a second, a start
// of a channel). Qt Test's QTRY macros suit quick checks only: they make a check four
// times even when the first already holds, and count each as one 50 ms step of their
// time-out, whatever it took.

// Takes take() until holds() accepts what it gave or Ms have passed, letting events
// run in between; the last value taken, for the test to judge and to show.
template <class Take, class Holds>
auto TakeUntil(Take take, Holds holds, int ms) -> decltype(take())
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        auto value = take();
        if (holds(value) || deadline.hasExpired())
            return value;
        QTest::qWait(50);
    }
}
