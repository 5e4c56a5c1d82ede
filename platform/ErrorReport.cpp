/*
 * Funnels errors of several kinds into one text and one outlet: ReportError hands it to the
 * installed handler or, when none is set, to a modal box. RunReported passes what its action
 * throws to ReportCurrentException, which rethrows it to learn its type.
 */
#include "platform/ErrorReport.h"

#include "platform/MsgBox.h"
#include "support/Exceptions.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QtDebug>

namespace {

TErrorReportHandler &reportHandler()
{
    static TErrorReportHandler handler;
    return handler;
}

// A handler that throws while its error box is open (a paint handler, say)
// must not stack box upon box: those errors go to the log instead.
bool reportShowing = false;

void showReport(const QString &message)
{
    if (reportShowing) {
        qWarning().noquote() << "Error:" << message;
        return;
    }
    // Restores the flag even when the box throws; otherwise every later error would go to the log
    // only.
    const QScopedValueRollback<bool> showing(reportShowing, true);
    ShowMsgBox(message, QString(), MB_OK | MB_ICONHAND);
}

QString unknownErrorText()
{
    return QCoreApplication::translate("ErrorReport", "An unexpected error occurred.");
}

} // namespace

void SetErrorReportHandler(TErrorReportHandler Handler)
{
    reportHandler() = std::move(Handler);
}

void ReportError(const QString &Message)
{
    if (reportHandler())
        reportHandler()(Message);
    else
        showReport(Message);
}

void ReportException(const std::exception &Error)
{
    // An ESorvError carries its own text, passed on as it is; what() holds bytes that are decoded
    // with the locale's encoding.
    if (const auto *own = dynamic_cast<const ESorvError *>(&Error))
        ReportError(own->Message);
    else
        ReportError(QString::fromLocal8Bit(Error.what()));
}

void ReportCurrentException()
{
    try {
        // With no exception being handled, a bare throw ends the program through std::terminate.
        throw;
    } catch (const std::exception &e) {
        ReportException(e);
    } catch (...) {
        ReportError(unknownErrorText());
    }
}

bool RunReported(const std::function<void()> &Action)
{
    try {
        Action();
        return true;
    } catch (...) {
        ReportCurrentException();
    }
    return false;
}
