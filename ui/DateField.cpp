/*
 * Keeps the date as text in one masked line, which the drop-down calendar reads when it opens and
 * writes when a day is clicked. date() parses that text again at each call, so no second copy of
 * the date can disagree with what the user sees. Typing and picking both end in the field's own
 * editingFinished signal.
 */
#include "ui/DateField.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidgetAction>

TDateField::TDateField(const QDate &Date, QWidget *Parent) : QWidget(Parent)
{
    auto *Row = new QHBoxLayout(this);
    Row->setContentsMargins(0, 0, 0, 0);
    Row->setSpacing(2);
    edText = new QLineEdit(this);
    // The mask keeps the dashes in place; a typed dash steps over its own.
    edText->setInputMask(QStringLiteral("9999-99-99"));
    edText->setPlaceholderText(QStringLiteral("2026-12-24"));
    Row->addWidget(edText, 1);
    sbPick = new QToolButton(this);
    sbPick->setText(QStringLiteral("..."));
    sbPick->setToolTip(tr("Pick the date from a calendar"));
    sbPick->setPopupMode(QToolButton::InstantPopup);
    auto *Menu = new QMenu(sbPick);
    auto *Calendar = new QCalendarWidget(Menu);
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *Holder = new QWidgetAction(Menu);
    Holder->setDefaultWidget(Calendar);
    Menu->addAction(Holder);
    sbPick->setMenu(Menu);
    Row->addWidget(sbPick);
    setFocusProxy(edText);
    connect(Menu, &QMenu::aboutToShow, this, [this, Calendar] {
        if (date().isValid())
            Calendar->setSelectedDate(date());
    });
    connect(Calendar, &QCalendarWidget::clicked, this, [this, Menu](const QDate &Picked) {
        // setDate changes the text from code, for which QLineEdit sends no editingFinished, so the
        // signal is emitted by hand once the menu is closed.
        setDate(Picked);
        Menu->close();
        Q_EMIT editingFinished();
    });
    connect(edText, &QLineEdit::editingFinished, this, &TDateField::editingFinished);
    setDate(Date);
}

QDate TDateField::date() const
{
    return QDate::fromString(edText->text(), Qt::ISODate);
}

void TDateField::setDate(const QDate &Date)
{
    // An invalid date turns into an empty text and so clears the digits.
    edText->setText(Date.toString(Qt::ISODate));
}

QString TDateField::text() const
{
    return edText->text();
}
