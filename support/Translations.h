#pragma once

#include <QString>

class QLocale;

// The folder of the program's translations, beside the program.
QString TranslationsFolder();

// Loads the texts of Locale's language for the whole program: Qt's own (the
// standard buttons) and the program's, from Folder. A language without a
// translation leaves the English texts. Returns whether the program's own
// translation was found.
bool InstallTranslations(const QLocale &Locale, const QString &Folder);

// Whether a reason that follows a colon inside a sentence ("Cannot play "bell":
// the file does not exist.") starts in lower case in the program's language: it
// does in English, not in German, where a noun keeps its capital.
bool ClausesStartLowerCase();
