#pragma once

#include <QString>
#include <exception>
#include <functional>

// The application's standard error report: shows the text of an error that no
// handler caught in a message box, and the program goes on.
void ReportError(const QString &Message);
void ReportException(const std::exception &Error);
// Reports the exception being handled; only for use inside a catch block.
void ReportCurrentException();

// Replaces the report, e.g. in tests (records instead of showing a box).
// An empty handler brings the real report back.
using TErrorReportHandler = std::function<void(const QString &Message)>;
void SetErrorReportHandler(TErrorReportHandler Handler);

// Runs Action and reports whatever it throws; for code that runs outside
// QApplication::notify (timer lambdas, queued calls, start-up steps).
// Returns false when Action threw.
bool RunReported(const std::function<void()> &Action);
