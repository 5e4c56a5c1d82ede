#pragma once

#include <QString>
#include <QtGlobal>

// The words for what a run record keeps, made when they are shown: rows written before
// a change of language then read in the language of the moment, as new ones do.

// The event of a run as the event list describes it, from what the record keeps of it
// (its kind, file and volume): "Master Volume: 40%", "/srv/bells/end.mp3 (80%)".
// Empty for a kind it does not know.
QString RunEventText(quint8 EventType, const QString &MediaFile, qint32 Volume);
