/*
 * Turns the gap between a date and now into a German phrase. between splits the gap into whole
 * years, then months, then days, then leftover seconds by stepping along the calendar. german
 * takes the largest non-zero unit, and single units and one or two days get their own words.
 */
#include "RelativeDate.h"

namespace RelativeDate {

namespace {

struct Span
{
    int years = 0, months = 0, days = 0;
    qint64 seconds = 0; // below a day
};

// Whole units from `from` to the later `to`, counted on the calendar so
// that a month or a day across a clock change is still one.
Span between(const QDateTime &from, const QDateTime &to)
{
    Span span;
    QDateTime at = from;
    // Each trial adds to the same starting point instead of stepping repeatedly, so a clamped
    // month end, as 31 January plus one month, does not shift the later trials.
    while (from.addYears(span.years + 1) <= to)
        ++span.years;
    at = from.addYears(span.years);
    while (at.addMonths(span.months + 1) <= to)
        ++span.months;
    at = at.addMonths(span.months);
    // daysTo counts calendar dates, so 23:00 to 01:00 the next day gives 1 although two hours
    // pass. The check below takes that day back and leaves the two hours as seconds; max keeps the
    // count from going negative.
    span.days = int(std::max<qint64>(0, at.daysTo(to)));
    if (at.addDays(span.days) > to)
        --span.days;
    at = at.addDays(span.days);
    span.seconds = at.secsTo(to);
    return span;
}

QString counted(bool past, qint64 count, const QString &one, const QString &many)
{
    // Only a count of 1 takes the singular, as in "vor 1 Stunde".
    const QString amount = QString::number(count) + u' ' + (count == 1 ? one : many);
    return past ? QStringLiteral("vor ") + amount : QStringLiteral("in ") + amount;
}

}

QString german(const QDateTime &date, const QDateTime &now)
{
    // An invalid moment on either side yields an empty string.
    if (!date.isValid() || !now.isValid())
        return {};
    // Equal moments count as past and give a zero span, so "gerade eben".
    const bool past = date <= now;
    const Span span = past ? between(date, now) : between(now, date);
    if (span.years == 1)
        return past ? QStringLiteral("letztes Jahr") : QStringLiteral("nächstes Jahr");
    if (span.years > 1)
        return counted(past, span.years, QStringLiteral("Jahr"), QStringLiteral("Jahren"));
    if (span.months == 1)
        return past ? QStringLiteral("letzten Monat") : QStringLiteral("nächsten Monat");
    if (span.months > 1)
        return counted(past, span.months, QStringLiteral("Monat"), QStringLiteral("Monaten"));
    // Weeks come only from the days left below a month. 20 days give 2 weeks, "vor 2 Wochen"; 6
    // days stay days.
    const int weeks = span.days / 7;
    if (weeks == 1)
        return past ? QStringLiteral("letzte Woche") : QStringLiteral("nächste Woche");
    if (weeks > 1)
        return counted(past, weeks, QStringLiteral("Woche"), QStringLiteral("Wochen"));
    if (span.days == 1)
        return past ? QStringLiteral("gestern") : QStringLiteral("morgen");
    if (span.days == 2)
        return past ? QStringLiteral("vorgestern") : QStringLiteral("übermorgen");
    if (span.days > 2)
        return counted(past, span.days, QStringLiteral("Tag"), QStringLiteral("Tagen"));
    // Below a day only whole hours or minutes are said, rounded down. 7,500 seconds give "vor 2
    // Stunden", and anything under 60 seconds is "gerade eben".
    if (span.seconds >= 3600)
        return counted(past, span.seconds / 3600, QStringLiteral("Stunde"), QStringLiteral("Stunden"));
    if (span.seconds >= 60)
        return counted(past, span.seconds / 60, QStringLiteral("Minute"), QStringLiteral("Minuten"));
    return QStringLiteral("gerade eben");
}

}
