#pragma once

#include <QApplication>

// The program's application object: an exception escaping any event handler is
// reported instead of crossing Qt's event loop.
class TSorvApplication : public QApplication
{
public:
    TSorvApplication(int &argc, char **argv);
    bool notify(QObject *Receiver, QEvent *Event) override;
};
