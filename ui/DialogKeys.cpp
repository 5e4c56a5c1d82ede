#include "ui/DialogKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

bool DialogKeyPress(QWidget *Dialog, const QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    const QWidget *Focused = Dialog->focusWidget();
    if (qobject_cast<const QPlainTextEdit *>(Focused) || qobject_cast<const QTextEdit *>(Focused))
        return false;
    // A Tab given to the dialog itself moves the focus forwards along its tab chain.
    QKeyEvent Tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(Dialog, &Tab);
    return true;
}
