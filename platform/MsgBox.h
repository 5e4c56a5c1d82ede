#pragma once

#include <QString>
#include <functional>

// Style bits and answers of the program's message box (the values the program
// has always used, so callers can keep passing e.g. 0x114 and test for 6).
constexpr quint16 MB_OK = 0x0000;
constexpr quint16 MB_OKCANCEL = 0x0001;
constexpr quint16 MB_YESNO = 0x0004;
constexpr quint16 MB_ICONHAND = 0x0010; // error (stop) icon
constexpr quint16 MB_ICONQUESTION = 0x0020;
constexpr quint16 MB_ICONEXCLAMATION = 0x0030; // warning icon
constexpr quint16 MB_ICONASTERISK = 0x0040;    // information icon
constexpr quint16 MB_DEFBUTTON2 = 0x0100;

constexpr qint32 IDOK = 1;
constexpr qint32 IDCANCEL = 2;
constexpr qint32 IDYES = 6;
constexpr qint32 IDNO = 7;

// Shows a modal, application-wide message box and returns the button pressed
// (IDOK, IDCANCEL, IDYES, IDNO). An empty Caption becomes the application title
// (QGuiApplication::applicationDisplayName()).
qint32 ShowMsgBox(const QString &Text, const QString &Caption, quint16 Flags);

// Replaces the real box, e.g. in tests: the handler gets the text, the caption
// after the empty-caption replacement and the flags, and returns the answer.
// An empty handler brings the real box back.
using TMsgBoxHandler =
    std::function<qint32(const QString &Text, const QString &Caption, quint16 Flags)>;
void SetMsgBoxHandler(TMsgBoxHandler Handler);
