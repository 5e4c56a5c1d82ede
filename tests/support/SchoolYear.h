#pragma once

#include <QByteArray>

// A settings file with a school's year in it: Mon-Fri bells in "Normal", a weekend
// volume, "Half day" (two dates, one of them leap day's span), Christmas holidays
// with the evening shutdown, an exam day with no events, and entries that overlap.
QByteArray SchoolYearIni();
