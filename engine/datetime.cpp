/*
 * Converts between calendar dates and a running day count, and builds date arithmetic, validation
 * and the current time on that pair. Adding days or seconds goes through the day number and back,
 * so month ends and leap years need no handling of their own. Now reads a replaceable clock shared
 * by the whole process and falls back to the system's local time when none is set.
 */
#include "engine/datetime.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

std::function<LocalDateTime()>& Clock() {
    static std::function<LocalDateTime()> c;
    return c;
}

}  // namespace

// Howard Hinnant's days_from_civil.
long LocalDateTime::DayNumber() const {
    // Years are counted from March, which puts the leap day last. 1 January 1970 becomes year
    // 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    const long y = year - (month <= 2 ? 1 : 0);
    // Integer division truncates toward zero, so negative years are shifted to round down: y = -1
    // gives era -1.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long mp = (month + 9) % 12;
    const long doy = (153 * mp + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalDateTime LocalDateTime::FromDayNumber(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // The corrections take out leap days. For the era's last day, doe 146096, (146096 - 100 + 4 -
    // 1) / 365 gives 399; without the last term it would give 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = yoe + era * 400;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long d = doy - (153 * mp + 2) / 5 + 1;
    const long m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d), 0, 0, 0};
}

LocalDateTime LocalDateTime::AddDays(long days) const {
    auto r = FromDayNumber(DayNumber() + days);
    r.hour = hour;
    r.minute = minute;
    r.second = second;
    return r;
}

LocalDateTime LocalDateTime::AddSeconds(long long seconds) const {
    const long long total = (static_cast<long long>(DayNumber()) * 24 + hour) * 3600 + minute * 60LL + second + seconds;
    long long days = total / 86400, rest = total % 86400;
    // Brings a negative remainder back into the day before: one second before 1 January 1970 gives
    // rest 86399 and day -1, which is 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    auto r = FromDayNumber(static_cast<long>(days));
    r.hour = static_cast<int>(rest / 3600);
    r.minute = static_cast<int>(rest / 60 % 60);
    r.second = static_cast<int>(rest % 60);
    return r;
}

bool LocalDateTime::IsValid() const {
    if (month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 ||
        second > 59)
        return false;
    // An impossible day rolls into the next month on the round trip: 31 April comes back as 1 May,
    // and 1 differs from 31.
    return FromDayNumber(DayNumber()).day == day;
}

LocalDateTime LocalDateTime::Now() {
    if (Clock()) return Clock()();
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void LocalDateTime::SetClockForTests(std::function<LocalDateTime()> clock) { Clock() = std::move(clock); }

void LocalDateTime::StartClockAt(const LocalDateTime& start) {
    // The steady clock keeps later changes of the system time from moving this one.
    const auto from = std::chrono::steady_clock::now();
    Clock() = [start, from] {
        const auto ran = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - from);
        return start.AddSeconds(ran.count());
    };
}

}  // namespace engine
