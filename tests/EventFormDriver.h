#pragma once

// Drives the event editor like a user: controls found by their names, clicks and
// keys through QTest, and a modal run that never leaves a test waiting.

#include "ui/EventForm.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace EventFormDriver {

template <typename T> inline T *Control(QWidget &Form, const char *Name)
{
    T *Found = Form.findChild<T *>(QLatin1String(Name));
    if (!Found)
        qFatal("no control %s", Name);
    return Found;
}

inline QWidget *W(QWidget &Form, const char *Name)
{
    return Control<QWidget>(Form, Name);
}

inline void Click(QWidget &Form, const char *Name)
{
    QWidget *Target = W(Form, Name);
    QTest::mouseClick(Target, Qt::LeftButton, {}, QPoint(6, Target->height() / 2));
}

// Name of the control with the focus.
inline QString FocusName()
{
    QWidget *Focus = QApplication::focusWidget();
    // The time picker's text field stands for the picker itself.
    while (Focus && Focus->objectName().isEmpty())
        Focus = Focus->parentWidget();
    return Focus ? Focus->objectName() : QString();
}

// Runs EditEvent(Index) on a fresh dialog; Steps act on the open dialog like a user.
// A dialog still open after Steps (a failed check) is cancelled.
inline bool Edit(qint32 Index, const std::function<void(TEventItemForm &)> &Steps)
{
    TEventItemForm Form;
    QTimer::singleShot(0, &Form, [&] {
        if (!QTest::qWaitForWindowActive(&Form))
            qWarning("the dialog did not become active");
        Steps(Form);
        if (Form.isVisible())
            Form.reject();
    });
    return Form.EditEvent(Index);
}

} // namespace EventFormDriver
