// The information and options pages of the events window (About, Donate, EULA,
// Options). The pages exist from CreateInfoPages; what they show is filled here.
#include "ui/MainEvents.h"

#include <QGuiApplication>

void TMainEventsForm::LoadInfoTexts() {}

void TMainEventsForm::ShowAbout()
{
    setWindowTitle(QGuiApplication::applicationDisplayName());
}

void TMainEventsForm::LoadOptions() {}
