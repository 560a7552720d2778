#pragma once

#include <compare>
#include <functional>
#include <string>

namespace engine {

// A local calendar date and wall-clock time, to the second.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;

    LocalDateTime Date() const { return {year, month, day, 0, 0, 0}; }
    // Days since 1 January 1970 of the date part (proleptic Gregorian).
    long DayNumber() const;
    static LocalDateTime FromDayNumber(long days);
    LocalDateTime AddDays(long days) const;
    // Wall-clock arithmetic: whole days of 24 hours, whatever the local clock changes do.
    LocalDateTime AddSeconds(long long seconds) const;
    bool IsValid() const;

    static LocalDateTime Now();
    static LocalDateTime Today() { return Now().Date(); }
    // Tests and automation fix the clock; an empty function restores the real one.
    static void SetClockForTests(std::function<LocalDateTime()> clock);
    // A clock that reads `start` now and runs on with real time from here (the command line's --date).
    static void StartClockAt(const LocalDateTime& start);
};

}  // namespace engine
