#pragma once

#include <QString>
#include <functional>

class QUrl;

// The program's folders, set once at start-up, each ending with '/' or empty.
extern QString ExeFolder;
extern QString DataFolder;
extern QString TempFolder;
// The application's help file (ExeFolder + "SORV.CHM"), set at start-up.
extern QString HelpFile;

// The shared application-data folder; on Linux the user's XDG data folder.
constexpr int CSIDL_COMMON_APPDATA = 35;

// Path of a special folder ending with '/', or empty when the system has none.
QString GetSpecialFolderPath(int Csidl);

// Deletes every file directly in Folder whose name matches the wildcard Mask.
// Failures are ignored; subfolders are neither entered nor removed.
void DeleteFiles(const QString &Folder, const QString &Mask);

// Folder + Prefix + a new GUID ("{XXXXXXXX-...}") + Ext, naming no existing file.
QString MakeUniqueFileName(const QString &Folder, const QString &Prefix, const QString &Ext);

// Shell helpers: open a document, a new mail or a web address in the user's
// default programs (QDesktopServices). Empty arguments open nothing; failures
// are ignored.
void OpenDocument(const QString &Path);
void OpenMailTo(const QString &Address);
// With AddScheme, "http://" goes in front unless Url starts with "http://" or
// "https://" (any case).
void OpenUrl(const QString &Url, bool AddScheme);

// Replaces the desktop opener, e.g. in tests (records the URL instead of
// starting a program). An empty handler brings QDesktopServices back.
using TShellOpenHandler = std::function<void(const QUrl &Url)>;
void SetShellOpenHandler(TShellOpenHandler Handler);

// Machine-wide start-at-log-on entries: XDG autostart desktop entries in
// "autostart/" under the first folder of $XDG_CONFIG_DIRS (default /etc/xdg).
// Name identifies the entry; Data is the full path of the program to start.
// Once keeps a separate set of entries (the system has no run-once list, so
// such an entry also starts the program until it is removed). Failures
// (e.g. no right to write there) are ignored; IsAutoRun then returns false.
void AddAutoRun(const QString &Name, const QString &Data, bool Once);
void RemoveAutoRun(const QString &Name, bool Once);
bool IsAutoRun(const QString &Name, bool Once);

// The autostart folder ending with '/', and the entry file for Name (always a
// file directly in that folder, whatever Name holds).
QString AutoRunFolder();
QString AutoRunFilePath(const QString &Name, bool Once);
// Program quoted for a desktop entry's Exec= value (argument quoting plus the
// value escaping), so it starts exactly that program.
QString DesktopExecValue(const QString &Program);

class QKeyEvent;
class QWidget;

// A dialog's handling of a key before its focused control sees it: Enter moves the
// focus to the next control in tab order (wrapping) unless a multi-line text box
// has the focus. Returns true when the key was taken, so the control never gets it.
bool DialogKeyPress(QWidget *Dialog, const QKeyEvent *Key);
