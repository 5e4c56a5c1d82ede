/*
 * Wraps Qt's event delivery so that an exception ends at the event that raised it.
 */
#include "app/SorvApplication.h"

#include "platform/ErrorReport.h"

TSorvApplication::TSorvApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TSorvApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        // Must run inside the handler, while the exception is still current.
        ReportCurrentException();
    }
    return false;
}
