#pragma once

#include <QDateTime>
#include <QString>

// A date said relative to now in German, the way people say it: "gestern",
// "vor 3 Stunden", "letzte Woche". The largest whole calendar unit between
// the two moments decides; one day, week, month or year back (or ahead)
// has its own word.
namespace RelativeDate {

QString german(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());

}
