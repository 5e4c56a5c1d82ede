/*
 * Translates numeric style flags into a QMessageBox and the button pressed back into a numeric
 * answer. ShowMsgBox settles the caption first, then lets an installed handler answer instead of
 * the real box. The flags are read in separate bit fields: icon, button set and default button.
 */
#include "platform/MsgBox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

TMsgBoxHandler &msgBoxHandler()
{
    static TMsgBoxHandler handler;
    return handler;
}

QMessageBox::Icon iconFor(quint16 flags)
{
    // The icon is a number in the second hex digit, not a set of bits: 0x114 gives 0x10, the
    // Critical icon, and 0x30 is the warning, not hand plus question.
    switch (flags & 0x00F0) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSet
{
    QMessageBox::StandardButton first;
    QMessageBox::StandardButton second; // NoButton when the box has one button
};

ButtonSet buttonsFor(quint16 flags)
{
    // The lowest hex digit picks the buttons: 0x114 gives 4, a Yes/No box. An unlisted value falls
    // back to a lone OK.
    switch (flags & 0x000F) {
    case MB_OKCANCEL:
        return {QMessageBox::Ok, QMessageBox::Cancel};
    case MB_YESNO:
        return {QMessageBox::Yes, QMessageBox::No};
    default:
        return {QMessageBox::Ok, QMessageBox::NoButton};
    }
}

qint32 answerFor(int button, const ButtonSet &buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        // Closed without a button (Escape on a Yes/No box): the safe answer.
        return buttons.second == QMessageBox::No       ? IDNO
               : buttons.second == QMessageBox::Cancel ? IDCANCEL
                                                       : IDOK;
    }
}

// Texts written for the old box use "\r\n" or "\n\r" as line breaks.
QString plainLineBreaks(QString text)
{
    // Pairs go before the lone "\r", or each pair would become two breaks. "\n\r\n\r" becomes
    // "\n\n\r" here and "\n\n" in the next step, so two breaks stay two.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

qint32 execMessageBox(const QString &text, const QString &caption, quint16 flags)
{
    const ButtonSet buttons = buttonsFor(flags);
    QMessageBox box(iconFor(flags), caption, plainLineBreaks(text), QMessageBox::NoButton,
                    QApplication::activeWindow());
    // Without this Qt guesses the format, and a message that looks like markup would be rendered
    // as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.addButton(buttons.first);
    if (buttons.second != QMessageBox::NoButton) {
        box.addButton(buttons.second);
        // Escape or closing the window now counts as the second button, so a Yes/No box gives
        // IDNO.
        box.setEscapeButton(buttons.second);
    }
    box.setDefaultButton((flags & MB_DEFBUTTON2) && buttons.second != QMessageBox::NoButton
                             ? buttons.second
                             : buttons.first);
    return answerFor(box.exec(), buttons);
}

} // namespace

void SetMsgBoxHandler(TMsgBoxHandler Handler)
{
    msgBoxHandler() = std::move(Handler);
}

qint32 ShowMsgBox(const QString &Text, const QString &Caption, quint16 Flags)
{
    const QString caption = Caption.isEmpty() ? QApplication::applicationDisplayName() : Caption;
    if (msgBoxHandler())
        return msgBoxHandler()(Text, caption, Flags);
    return execMessageBox(Text, caption, Flags);
}
