#pragma once

#include <QDate>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A date typed as ISO text ("2026-12-18") or picked from a month calendar. Typed
// digits and dashes give exactly the date typed, a year typed over the shown one
// included; a spin box's sections would jump on each dash.
class TDateField : public QWidget
{
    Q_OBJECT

public:
    TDateField(const QDate &Date, QWidget *Parent);

    // Invalid while the text is no date ("2026-02-30", a field left blank).
    QDate date() const;
    void setDate(const QDate &Date);
    QString text() const;

    QLineEdit *edText = nullptr;
    QToolButton *sbPick = nullptr;

Q_SIGNALS:
    // The user has left the field or picked a date.
    void editingFinished();
};
