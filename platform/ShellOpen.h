#pragma once

#include <QString>
#include <functional>

class QUrl;

// Open a document, a new mail or a web address in the user's default programs
// (QDesktopServices). Empty arguments open nothing; failures are ignored.
void OpenDocument(const QString &Path);
void OpenMailTo(const QString &Address);
// With AddScheme, "http://" goes in front unless Url starts with "http://" or
// "https://" (any case).
void OpenUrl(const QString &Url, bool AddScheme);

// Replaces the desktop opener, e.g. in tests (records the URL instead of
// starting a program). An empty handler brings QDesktopServices back.
using TShellOpenHandler = std::function<void(const QUrl &Url)>;
void SetShellOpenHandler(TShellOpenHandler Handler);
