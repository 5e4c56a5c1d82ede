// The program in the user's language: German texts under a German locale from
// the translation the build makes, English under a language it has none for,
// and a German translation with every text of the program translated.
#include "EventsWindowFixture.h"

#include "support/Translations.h"
#include "ui/EventForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLocale>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

QString buildTranslations()
{
    return qEnvironmentVariable("SORV_BINARY_DIR") + QStringLiteral("/translations");
}

// Takes back every translation installed for the whole program.
void removeTranslations()
{
    for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

// The event editor's title and its Cancel caption, read once it is open.
QStringList editorTexts(TMainEventsForm *form)
{
    QStringList texts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&texts] {
        auto *dialog = qobject_cast<TEventItemForm *>(QApplication::activeModalWidget());
        if (!dialog || !texts.isEmpty())
            return;
        auto *cancel = dialog->findChild<QAbstractButton *>(QStringLiteral("sbCancel"));
        texts << dialog->windowTitle() << cancel->text();
        cancel->click();
    });
    poll.start(20);
    form->sbEventNew->click(); // returns when the editor has closed
    return texts;
}

} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { removeTranslations(); }

    void windowsInTheUsersLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("texts"); // New, Help, first page, Options page, editor
        QTest::newRow("German") << "de_DE" << true << QStringList{"&Neu …",
                                                                  "&Hilfe",
                                                                  "Programmierbare Ereignisse",
                                                                  "Optionen",
                                                                  "Ereigniseigenschaften",
                                                                  "&Abbrechen"};
        QTest::newRow("Austrian German")
            << "de_AT" << true << QStringList{"&Neu …",
                                              "&Hilfe",
                                              "Programmierbare Ereignisse",
                                              "Optionen",
                                              "Ereigniseigenschaften",
                                              "&Abbrechen"};
        QTest::newRow("no translation")
            << "sw_KE" << false
            << QStringList{"&New...",          "&Help",  "Programmable Events", "Options",
                           "Event properties", "&Cancel"};
    }
    void windowsInTheUsersLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(bool, found);
        QFETCH(QStringList, texts);
        QCOMPARE(InstallTranslations(QLocale(locale), buildTranslations()), found);

        EventsWindowFixture f;
        TMainEventsForm *form = f.open();
        QCOMPARE(form->sbEventNew->text(), texts[0]);
        QCOMPARE(form->sbHelp->text(), texts[1]);
        QCOMPARE(form->pcTop->tabText(0), texts[2]);
        QCOMPARE(form->pcBottom->tabText(3), texts[3]);
        QCOMPARE(editorTexts(form), texts.mid(4));
        // The switches show their whole captions, side by side.
        for (const QCheckBox *box : {form->cbDisable, form->cbMute})
            if (found)
                QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(box->text()));
        QVERIFY(form->cbDisable->geometry().right() < form->cbMute->x());
    }

    // Every text in the German translation has its German text.
    void germanIsComplete()
    {
        QFile file(qEnvironmentVariable("SORV_SOURCE_DIR") +
                   QStringLiteral("/resources/translations/sorv_de.ts"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        int messages = 0;
        QString source;
        QStringList untranslated;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("message")) {
                ++messages;
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const bool open = !xml.attributes().value(QLatin1String("type")).isEmpty();
                if (xml.readElementText().isEmpty() || open)
                    untranslated << source;
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(messages > 0);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TstTranslations)
#include "tst_translations.moc"
