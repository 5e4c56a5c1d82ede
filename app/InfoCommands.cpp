/*
 * Answers the help and version options with text alone. IsInfoCommand and RunInfoCommand share the
 * same test for help, so the choice to answer and the answer itself agree.
 */
#include "app/InfoCommands.h"

#include "support/VersionInfo.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

bool AsksForHelp(const QStringList &Arguments)
{
    // mid(1) leaves out the program's own name. The option may stand anywhere after it, but must
    // match exactly, case included.
    return Arguments.mid(1).contains(QLatin1String("--help")) ||
           Arguments.mid(1).contains(QLatin1String("-h"));
}

bool AsksForVersion(const QStringList &Arguments)
{
    return Arguments.mid(1).contains(QLatin1String("--version"));
}

QString UsageText()
{
    // A free function has no tr() of its own, so the context is named here. Translations are
    // looked up by this context and the exact source text: a changed word loses its translation
    // until the catalogue follows.
    return QCoreApplication::translate(
        "InfoCommands",
        "Usage: sorv [--day DATE | --help | --version]\n"
        "Runs a schedule of sound events (bells, music) from the tray.\n"
        "\n"
        "  --day DATE   print the events that run on DATE (2026-12-24), one a line, and end\n"
        "  --help, -h   print this help and end\n"
        "  --version    print the version and end\n"
        "  --service    run the schedule with no display, tray or window; log to standard error\n"
        "  --status     print the state of the running Sorv (exit code 3: none runs)\n"
        "  --mute, --unmute, --disable, --enable, --stop-all\n"
        "               switch the running Sorv, then print its state\n"
        "\n"
        "Without an option Sorv starts in the tray; a second copy tells the running one.\n");
}

} // namespace

bool IsInfoCommand(const QStringList &Arguments)
{
    return AsksForHelp(Arguments) || AsksForVersion(Arguments);
}

int RunInfoCommand(const QStringList &Arguments, QTextStream &Out)
{
    // Help wins when both options are given, and whatever is not help gets the version, so ask
    // IsInfoCommand first. The usage text ends its own last line; the version line needs the break
    // added.
    Out << (AsksForHelp(Arguments) ? UsageText() : VersionLine() + u'\n');
    return 0;
}

QString VersionLine()
{
    const TFileVersion Version{SorvVersionRecord.Fixed.dwFileVersionMS,
                               SorvVersionRecord.Fixed.dwFileVersionLS};
    return QStringLiteral("Sorv ") + FormatFileVersion(Version);
}
