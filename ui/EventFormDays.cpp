// The event editor's plan and days of the week, on a row of their own under the
// kinds, so the rest of the dialog stays where it always was.
#include "ui/EventForm.h"

#include "ui_EventForm.h"

#include "model/Config.h"
#include "model/DayPlans.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

constexpr int kDaysRowTop = 362;
constexpr int kExtraHeight = 26;

} // namespace

void TEventItemForm::CreateDayControls()
{
    auto *planLabel = new QLabel(tr("&Plan:"), this);
    planLabel->setGeometry(172, 11, 26, 13);
    cbEventPlan = new QComboBox(this);
    cbEventPlan->setObjectName(QStringLiteral("cbEventPlan"));
    cbEventPlan->setGeometry(202, 5, 140, 21);
    planLabel->setBuddy(cbEventPlan);
    if (AppConfig)
        for (const TDayPlan &Plan : AppConfig->Plans.Plans())
            cbEventPlan->addItem(Plan.Name);

    auto *daysLabel = new QLabel(tr("Days:"), this);
    daysLabel->setGeometry(8, kDaysRowTop + 4, 30, 13);
    const QLocale locale;
    for (int day = 1; day <= 7; ++day) {
        QCheckBox *box = new QCheckBox(locale.dayName(day, QLocale::ShortFormat), this);
        box->setObjectName(QStringLiteral("cbDay%1").arg(day));
        box->setGeometry(42 + (day - 1) * 53, kDaysRowTop + 2, 52, 17);
        cbDay[day - 1] = box;
    }
    sbDaysAll = new QPushButton(this);
    sbDaysAll->setObjectName(QStringLiteral("sbDaysAll"));
    sbDaysAll->setText(tr("Every day"));
    sbDaysAll->setGeometry(40, kDaysRowTop + kExtraHeight, 80, 25);
    sbDaysWork = new QPushButton(this);
    sbDaysWork->setObjectName(QStringLiteral("sbDaysWork"));
    sbDaysWork->setText(tr("Mon-Fri"));
    sbDaysWork->setGeometry(124, kDaysRowTop + kExtraHeight, 80, 25);
    sbDaysAll->setToolTip(tr("Run on every day of the week"));
    sbDaysWork->setToolTip(tr("Run from Monday to Friday"));
    for (QPushButton *button : {sbDaysAll, sbDaysWork}) {
        button->setFlat(true);
        button->setAutoDefault(false);       // Enter moves on in this dialog, it never clicks
        button->setFocusPolicy(Qt::NoFocus); // as the dialog's other buttons
    }
    // The plan comes after the time, as it stands; the days after the kinds.
    setTabOrder(ui->edTime, cbEventPlan);
    setTabOrder(cbEventPlan, ui->cbEnabled);
    connect(sbDaysAll, &QPushButton::clicked, this, [this] { SetDays(Weekdays::All); });
    connect(sbDaysWork, &QPushButton::clicked, this, [this] { SetDays(Weekdays::MondayToFriday); });

    // The OK and Cancel row moves down under the days.
    for (QWidget *button : {static_cast<QWidget *>(ui->sbOK), static_cast<QWidget *>(ui->sbCancel)})
        button->move(button->x(), button->y() + kExtraHeight);
    setFixedSize(width(), height() + kExtraHeight);
}

void TEventItemForm::SetDays(quint8 Days)
{
    for (int day = 1; day <= 7; ++day)
        cbDay[day - 1]->setChecked(Days & Weekdays::Bit(day));
}

quint8 TEventItemForm::CheckedDays() const
{
    quint8 days = 0;
    for (int day = 1; day <= 7; ++day)
        if (cbDay[day - 1]->isChecked())
            days |= Weekdays::Bit(day);
    return days;
}

void TEventItemForm::LoadDays(const TEventItem *Event)
{
    const QString plan = Event ? Event->Plan : FNewEventPlan;
    cbEventPlan->setCurrentIndex(std::max(0, cbEventPlan->findText(plan)));
    SetDays(Event ? Event->Weekdays : Weekdays::All);
}

void TEventItemForm::StoreDays(TEventItem *Event) const
{
    Event->Plan = AppConfig->Plans.KnownName(cbEventPlan->currentText());
    Event->Weekdays = CheckedDays();
}
