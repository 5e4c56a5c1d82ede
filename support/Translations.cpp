/*
 * Loads Qt's and the program's translations into the application object, which must exist before
 * the installing starts.
 */
#include "support/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Installs the translation File_<language>.qm from Folder, owned by the application.
bool installTranslator(const QLocale &Locale, const QString &File, const QString &Folder)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    // The translator is deleted at once on failure, or its parent would keep it until exit.
    if (!translator->load(Locale, File, QStringLiteral("_"), Folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace

QString TranslationsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

bool ClausesStartLowerCase()
{
    // Without a translation the lookup returns the key itself, which is not "no", so English gets
    // true.
    return QCoreApplication::translate(
               "Translations", "LOWER_CASE_CLAUSE",
               "Translate as \"no\" where a reason after a colon keeps its capital letter") !=
           QLatin1String("no");
}

bool InstallTranslations(const QLocale &Locale, const QString &Folder)
{
    // This result is ignored, since a missing Qt translation does not decide the return value.
    installTranslator(Locale, QStringLiteral("qtbase"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return installTranslator(Locale, QStringLiteral("sorv"), Folder);
}
