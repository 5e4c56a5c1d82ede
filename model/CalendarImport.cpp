/*
 * Turns iCalendar text into day entries for one plan. The text is checked before its events are
 * used: it must end properly, parse to a calendar, hold readable dates and carry no parser errors.
 * Each event is then skipped, counted as timed, or expanded into first and last days. The outcome
 * is all or nothing: on an error the result holds the message and no entries. The libical objects
 * all belong to the parsed root, which must live until the last event is read.
 */
#include "model/CalendarImport.h"

#include <libical/ical.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

// Occurrences of one repeating event, and entries in all, beyond which a file is
// taken to describe something other than a calendar of days.
constexpr qint32 MaxOccurrences = 1000;
// Tested after each event, and one event adds at most MaxOccurrences entries, so the list can pass
// this by no more than that before the import stops.
constexpr qsizetype MaxEntries = 20000;

// Lets unique_ptr free the whole component tree on every way out of the import.
struct TComponentFree
{
    void operator()(icalcomponent *Component) const { icalcomponent_free(Component); }
};
using TComponent = std::unique_ptr<icalcomponent, TComponentFree>;

QDate DateOf(const icaltimetype &Time)
{
    // libical's null time becomes an invalid date, which callers read as "no date" or, from a
    // recurrence iterator, as the end of the rule.
    if (icaltime_is_null_time(Time))
        return QDate();
    return QDate(Time.year, Time.month, Time.day);
}

// Looks at the clock time as written; no time zone is converted.
bool IsMidnight(const icaltimetype &Time)
{
    return Time.hour == 0 && Time.minute == 0 && Time.second == 0;
}

// A file cut off on its way (a download that stopped) still parses: its last
// line tells.
bool EndsWholly(const QByteArray &Data)
{
    // trimmed() drops the empty lines at the end, and the second one the carriage return, so both
    // kinds of line ending pass. Empty data fails.
    const QList<QByteArray> Lines = Data.trimmed().split('\n');
    return !Lines.isEmpty() && Lines.last().trimmed().toUpper() == "END:VCALENDAR";
}

// libical reads a date leniently ("2026-10-3X" as 3 October): the dates and
// times of the file are checked as written. Returns the first line whose date
// does not read, or an empty text.
QString BadDateLine(const QByteArray &Data)
{
    static const QRegularExpression DateForm(QStringLiteral("^\\d{8}(T\\d{6}Z?)?$"));
    QByteArray Unfolded = Data;
    // Long lines are folded by a line break plus one space or tab. They are joined first, or a
    // date split as "2026" and "1003" would be reported as unreadable. The line endings must be
    // unified before that, since the folds are sought after a bare "\n".
    Unfolded.replace("\r\n", "\n").replace("\n ", "").replace("\n\t", "");
    for (const QByteArray &Raw : Unfolded.split('\n')) {
        const QString Line = QString::fromUtf8(Raw).trimmed();
        const QString Name =
            Line.section(QRegularExpression(QStringLiteral("[;:]")), 0, 0).toUpper();
        // Only these three are checked, in whatever component they stand.
        if (Name != QLatin1String("DTSTART") && Name != QLatin1String("DTEND") &&
            Name != QLatin1String("EXDATE"))
            continue;
        // The value starts at the first colon outside quotes: in
        // DTSTART;TZID="GMT+01:00":20261003T000000 the colon within the zone name must not count.
        qsizetype Colon = -1;
        bool Quoted = false;
        for (qsizetype I = 0; I < Line.size() && Colon < 0; ++I) {
            if (Line[I] == u'"')
                Quoted = !Quoted;
            else if (Line[I] == u':' && !Quoted)
                Colon = I;
        }
        // EXDATE may list several dates separated by commas, and each must read. A line without
        // such a colon is reported as well.
        const QStringList Values = Line.mid(Colon + 1).split(u',');
        for (const QString &Value : Values)
            if (Colon < 0 || !DateForm.match(Value.trimmed()).hasMatch())
                return Line;
    }
    return QString();
}

// The first error the parser marked in Component or inside it, or an empty text.
QString FirstError(icalcomponent *Component)
{
    // libical does not stop at a line it cannot parse but leaves an error property in its place,
    // so a parsed tree alone does not prove a sound file.
    icalproperty *Error = icalcomponent_get_first_property(Component, ICAL_XLICERROR_PROPERTY);
    if (Error)
        return QString::fromUtf8(icalproperty_get_xlicerror(Error));
    // The position of this loop is kept inside Component. The recursion walks Inner's own children
    // and so does not disturb it.
    for (icalcomponent *Inner = icalcomponent_get_first_component(Component, ICAL_ANY_COMPONENT);
         Inner; Inner = icalcomponent_get_next_component(Component, ICAL_ANY_COMPONENT)) {
        const QString Found = FirstError(Inner);
        if (!Found.isEmpty())
            return Found;
    }
    return QString();
}

// Days the event lasts: DTEND is the first day after it, DURATION counts days.
qint64 LengthInDays(icalcomponent *Event, const QDate &First)
{
    if (icalproperty *End = icalcomponent_get_first_property(Event, ICAL_DTEND_PROPERTY)) {
        // With DTSTART 3 October and DTEND 5 October this gives 2 days. An end on or before the
        // start still counts as 1.
        const QDate Last = DateOf(icalproperty_get_dtend(End));
        return Last.isValid() ? std::max<qint64>(1, First.daysTo(Last)) : 1;
    }
    if (icalproperty *Length = icalcomponent_get_first_property(Event, ICAL_DURATION_PROPERTY)) {
        const icaldurationtype Duration = icalproperty_get_duration(Length);
        // One week gives 7. Hours are not counted, so a duration of hours alone gives 1, as does a
        // negative one.
        if (!Duration.is_neg)
            return std::max<qint64>(1, qint64(Duration.weeks) * 7 + Duration.days);
    }
    return 1;
}

// Whether the event covers whole days; a timed event counts when it starts and
// ends at midnight.
bool IsAllDay(icalcomponent *Event, const icaltimetype &Start)
{
    if (Start.is_date)
        return true;
    // Without a DTEND an event that has a time of day counts as timed, even when it starts at
    // midnight.
    icalproperty *End = icalcomponent_get_first_property(Event, ICAL_DTEND_PROPERTY);
    if (!End || !IsMidnight(Start))
        return false;
    const icaltimetype EndTime = icalproperty_get_dtend(End);
    // The end must fall on a later date, so an event of no length at midnight stays a timed one.
    return IsMidnight(EndTime) && DateOf(Start) < DateOf(EndTime);
}

// Times are dropped, so an exception takes out its whole day.
QSet<QDate> ExceptDates(icalcomponent *Event)
{
    QSet<QDate> Dates;
    for (icalproperty *Except = icalcomponent_get_first_property(Event, ICAL_EXDATE_PROPERTY);
         Except; Except = icalcomponent_get_next_property(Event, ICAL_EXDATE_PROPERTY))
        Dates.insert(DateOf(icalproperty_get_exdate(Except)));
    return Dates;
}

// The first days of the event's occurrences between From and To.
QList<QDate> Occurrences(icalcomponent *Event, const icaltimetype &Start, const QDate &From,
                         const QDate &To)
{
    const QDate First = DateOf(Start);
    icalproperty *Rule = icalcomponent_get_first_property(Event, ICAL_RRULE_PROPERTY);
    // From and To bound only repeating events; a single one is returned whatever its date.
    if (!Rule)
        return {First};
    QList<QDate> Dates;
    const QSet<QDate> Except = ExceptDates(Event);
    icalrecur_iterator *Iterator = icalrecur_iterator_new(icalproperty_get_rrule(Rule), Start);
    // A rule that libical cannot iterate leaves the event with its first day.
    if (!Iterator)
        return {First};
    // Days before From and excepted days add nothing to Dates, so the steps need a limit of their
    // own. The 50,000 steps carry a daily rule about 136 years from its start.
    for (qint32 Step = 0; Step < MaxOccurrences * 50; ++Step) {
        const QDate Date = DateOf(icalrecur_iterator_next(Iterator));
        // Occurrences come in ascending order, so the first one after To ends the search.
        if (!Date.isValid() || Date > To || Dates.size() >= MaxOccurrences)
            break;
        if (Date >= From && !Except.contains(Date))
            Dates << Date;
    }
    icalrecur_iterator_free(Iterator);
    return Dates;
}

// fromUtf8() makes a copy, so the text outlives the component; simplified() turns line breaks and
// runs of spaces into single spaces.
QString Summary(icalcomponent *Event)
{
    const char *Text = icalcomponent_get_summary(Event);
    return Text ? QString::fromUtf8(Text).simplified() : QString();
}

// Adds the entries of one VEVENT; false when it is broken.
bool AddEvent(icalcomponent *Event, const QString &Plan, const QDate &From, const QDate &To,
              TCalendarImport &Import)
{
    // Tested before the start date, so a cancelled event without one does not fail the file.
    if (icalcomponent_get_status(Event) == ICAL_STATUS_CANCELLED)
        return true;
    icalproperty *StartProperty = icalcomponent_get_first_property(Event, ICAL_DTSTART_PROPERTY);
    if (!StartProperty)
        return false;
    const icaltimetype Start = icalproperty_get_dtstart(StartProperty);
    const QDate First = DateOf(Start);
    if (!First.isValid())
        return false;
    if (!IsAllDay(Event, Start)) {
        ++Import.TimedEvents;
        return true;
    }
    const qint64 Days = LengthInDays(Event, First);
    // Days includes the first day, hence the minus one: 2 days from 3 October end on 4 October.
    for (const QDate &Day : Occurrences(Event, Start, From, To))
        Import.Entries.push_back({Day, Day.addDays(Days - 1), Plan, Summary(Event)});
    return true;
}

} // namespace

TCalendarImport ImportCalendar(const QByteArray &Data, const QString &Plan, const QDate &From,
                               const QDate &To)
{
    TCalendarImport Import;
    // Broken input must come back as an error to report, not end the program.
    icalerror_set_errors_are_fatal(0);
    icalerror_clear_errno();
    // The parser reads up to a zero byte, which a QByteArray made over foreign memory need not
    // have.
    const QByteArray Text = Data + '\0';
    TComponent Root(EndsWholly(Data) ? icalparser_parse_string(Text.constData()) : nullptr);
    icalcomponent *Calendar = Root.get();
    // A text with several top-level components is parsed into a root that wraps them; its first
    // calendar is the one read.
    if (Calendar && icalcomponent_isa(Calendar) == ICAL_XROOT_COMPONENT)
        Calendar = icalcomponent_get_first_component(Calendar, ICAL_VCALENDAR_COMPONENT);
    if (!Calendar || icalcomponent_isa(Calendar) != ICAL_VCALENDAR_COMPONENT) {
        Import.Error =
            QCoreApplication::translate("CalendarImport", "This is not a complete iCalendar file.");
        return Import;
    }
    const QString BadLine = BadDateLine(Data);
    if (!BadLine.isEmpty()) {
        Import.Error =
            QCoreApplication::translate(
                "CalendarImport", "The calendar file is damaged: the date in \"%1\" does not read.")
                .arg(BadLine.left(80));
        return Import;
    }
    const QString Error = FirstError(Calendar);
    if (!Error.isEmpty()) {
        Import.Error =
            QCoreApplication::translate("CalendarImport", "The calendar file is damaged: %1")
                .arg(Error);
        return Import;
    }
    for (icalcomponent *Event = icalcomponent_get_first_component(Calendar, ICAL_VEVENT_COMPONENT);
         Event; Event = icalcomponent_get_next_component(Calendar, ICAL_VEVENT_COMPONENT)) {
        if (!AddEvent(Event, Plan, From, To, Import)) {
            // Drops the entries gathered so far, so that no caller can take over half a calendar.
            Import = TCalendarImport();
            Import.Error = QCoreApplication::translate(
                "CalendarImport", "The calendar file has an event without a start date.");
            return Import;
        }
        if (qsizetype(Import.Entries.size()) > MaxEntries) {
            Import = TCalendarImport();
            Import.Error =
                QCoreApplication::translate("CalendarImport",
                                            "The calendar file has more than %1 days to import.")
                    .arg(MaxEntries);
            return Import;
        }
    }
    return Import;
}
