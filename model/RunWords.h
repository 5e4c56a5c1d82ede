#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct TRunRecord;

// The words for what a run record keeps, made when they are shown: rows written before
// a change of language then read in the language of the moment, as new ones do.

// The event of a run as the event list describes it, from what the record keeps of it
// (its kind, file and volume): "Master Volume: 40%", "/srv/bells/end.mp3 (80%)".
// Empty for a kind it does not know.
QString RunEventText(quint8 EventType, const QString &MediaFile, qint32 Volume);

// Sets Record's reason to the program's Text (in Context, as tr() there would find
// it) with up to three Args put in for %1, %2, %3: its words now, and what makes
// them again.
void SetRunReason(TRunRecord &Record, const char *Context, const char *Text,
                  const QStringList &Args = {});
// Sets Record's reason to Words that come from elsewhere (a library's message, a
// warning made of several texts): kept as they are.
void SetRunReason(TRunRecord &Record, const QString &Words);
// Record's reason in the words of the moment: made again when the record keeps what
// makes it, else as stored.
QString RunReasonText(const TRunRecord &Record);
