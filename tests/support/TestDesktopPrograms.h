#pragma once

#include "support/TestFiles.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A desktop's programs of the tests' own: XDG data and config folders in a
// temporary folder, in which stand-in programs are registered for MIME types
// the way installed programs are (a desktop entry naming the types). The real
// xdg-mime and xdg-open then find them and run them; each stand-in writes the
// file it was asked to open to its log. Nothing of the machine's own programs
// is seen: no browser, no viewer, no mailcap entry. The environment of the
// process is set for the helper's lifetime and put back afterwards.
class TestDesktopPrograms
{
public:
    // The start of a compiled help (CHM) file: enough for the desktop to know its type.
    static QByteArray chmFileStart();

public:
    TestDesktopPrograms();
    ~TestDesktopPrograms();
    TestDesktopPrograms(const TestDesktopPrograms &) = delete;
    TestDesktopPrograms &operator=(const TestDesktopPrograms &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    // Registers a stand-in program Name that opens files of MimeType.
    bool registerProgram(const QString &name, const QString &mimeType);
    // The files Name was asked to open, in order.
    QStringList opened(const QString &name) const;

private:
    void setVariable(const char *name, const QByteArray &value);
    void unsetVariable(const char *name);

    TestFolder m_dir;
    QList<QPair<QByteArray, QPair<bool, QByteArray>>> m_saved; // name, (was set, value)
};
