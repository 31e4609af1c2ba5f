#pragma once
// Times of waypoints, tracks and routes as the pages show them. Stored times are OLE automation
// dates in UTC (days since 1899-12-30; for earlier dates the fraction still counts forward from
// midnight). A time is rounded to what is shown before it is split into fields, so 59.996 seconds
// shows as the next minute, never as ".100" or ":60".
#include <cstdint>

#include "foundation/pstring.h"
#include "platform/local_time.h"

// The UTC calendar time of an OLE date, rounded to hundredths (returned in `hundredths`) or,
// when that is null, to whole seconds. False outside the years 100 to 9999 or for NaN.
bool OleDateToCalendar(double ole, calendar_time_t &utc, int32_t *hundredths);

// "date time" in local time, the user's long or short date format and time format; with
// `hundredths`, ".%02d" after the time. A part that cannot be formatted is empty.
pstring LocalDateTimeText(double utc_ole, bool long_date, bool hundredths);

// "%d:%02d:%02d" of the seconds rounded, or "%d:%02d:%02.2f" with hundredths; negative
// spans get a leading "-".
pstring DurationText(double seconds, bool hundredths);
