#include "portable/platform_time.h"

#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "portable/dynamic_library.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint64_t kTicksPerMillisecond = 10000;
constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerDay = kTicksPerSecond * 86400;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
// Days from 1601-01-01 to 1970-01-01.
constexpr int64_t kDaysFrom1601To1970 = 134774;
constexpr uint64_t kLargestFileTime = 0x7FFFFFFFFFFFFFFFull;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

void CivilFromDays(int64_t days, int64_t* year, unsigned* month, unsigned* day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    *day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    *month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    *year = static_cast<int64_t>(yearOfEra) + era * 400 + (*month <= 2 ? 1 : 0);
}

bool IsLeapYear(unsigned year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned year, unsigned month) {
    static const unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool GetLocalFileTime(uint64_t* out) {
    if (out == nullptr) {
        return false;
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    const time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    const int64_t localSeconds = static_cast<int64_t>(now.tv_sec) + local.tm_gmtoff;
    *out = static_cast<uint64_t>(localSeconds + kSecondsFrom1601To1970) * kTicksPerSecond +
           static_cast<uint64_t>(now.tv_nsec) / 100;
    return true;
}

bool FileTimeToSystemTimeFields(const uint64_t* fileTime, uint16_t out[kTimeFieldCount]) {
    if (fileTime == nullptr || out == nullptr || *fileTime > kLargestFileTime) {
        return false;
    }
    const uint64_t days = *fileTime / kTicksPerDay;
    const uint64_t ticksOfDay = *fileTime % kTicksPerDay;
    int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(static_cast<int64_t>(days) - kDaysFrom1601To1970, &year, &month, &day);
    out[kTimeFieldYear] = static_cast<uint16_t>(year);
    out[kTimeFieldMonth] = static_cast<uint16_t>(month);
    out[kTimeFieldDayOfWeek] = static_cast<uint16_t>((days + 1) % 7);  // 1601-01-01 a Monday
    out[kTimeFieldDay] = static_cast<uint16_t>(day);
    out[kTimeFieldHour] = static_cast<uint16_t>(ticksOfDay / (kTicksPerSecond * 3600));
    out[kTimeFieldMinute] = static_cast<uint16_t>(ticksOfDay / (kTicksPerSecond * 60) % 60);
    out[kTimeFieldSecond] = static_cast<uint16_t>(ticksOfDay / kTicksPerSecond % 60);
    out[kTimeFieldMillisecond] =
        static_cast<uint16_t>(ticksOfDay % kTicksPerSecond / kTicksPerMillisecond);
    return true;
}

bool SystemTimeFieldsToFileTime(const uint16_t fields[kTimeFieldCount], uint64_t* out) {
    if (fields == nullptr || out == nullptr) {
        return false;
    }
    const unsigned year = fields[kTimeFieldYear];
    const unsigned month = fields[kTimeFieldMonth];
    const unsigned day = fields[kTimeFieldDay];
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || fields[kTimeFieldHour] > 23 ||
        fields[kTimeFieldMinute] > 59 || fields[kTimeFieldSecond] > 59 ||
        fields[kTimeFieldMillisecond] > 999) {
        return false;
    }
    const auto days = static_cast<uint64_t>(DaysFromCivil(year, month, day) + kDaysFrom1601To1970);
    const uint64_t seconds = static_cast<uint64_t>(fields[kTimeFieldHour]) * 3600 +
                             static_cast<uint64_t>(fields[kTimeFieldMinute]) * 60 +
                             fields[kTimeFieldSecond];
    *out = days * kTicksPerDay + seconds * kTicksPerSecond +
           static_cast<uint64_t>(fields[kTimeFieldMillisecond]) * kTicksPerMillisecond;
    return true;
}

int64_t ElapsedMsBetween(const uint16_t start[kTimeFieldCount],
                         const uint16_t end[kTimeFieldCount]) {
    uint64_t startTicks = 0;
    uint64_t endTicks = 0;
    if (!SystemTimeFieldsToFileTime(start, &startTicks) ||
        !SystemTimeFieldsToFileTime(end, &endTicks)) {
        return 0;
    }
    return (static_cast<int64_t>(endTicks) - static_cast<int64_t>(startTicks)) /
           static_cast<int64_t>(kTicksPerMillisecond);
}

uint64_t QueryPerformanceCount() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

namespace {
std::atomic<PauseHandler> g_pauseHandler{nullptr};
std::atomic<PauseHandler> g_offeredClock{nullptr};
}  // namespace

void PauseMilliseconds(uint32_t milliseconds) {
    if (const PauseHandler handler = g_pauseHandler.load(std::memory_order_acquire)) {
        handler(milliseconds);
        return;
    }
    if (const PauseHandler clock = g_offeredClock.load(std::memory_order_acquire)) {
        clock(milliseconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

PauseHandler SetPauseHandler(PauseHandler handler) {
    return g_pauseHandler.exchange(handler, std::memory_order_acq_rel);
}

namespace {
PauseHandler OfferedClockOf(void* library) {
    if (library == nullptr) {
        // A failed load keeps its own error for the caller.
        return nullptr;
    }
    const auto offered =
        reinterpret_cast<PauseHandler>(GetProcAddressOf(library, kOfferedClockExport));
    if (offered == nullptr) {
        // A library without a clock is the usual case, no error of the load that asked.
        (void)TakeLibraryError();
    }
    return offered;
}
}  // namespace

bool AdoptClock(PauseHandler clock) {
    if (clock == nullptr) {
        return false;
    }
    PauseHandler none = nullptr;
    return g_offeredClock.compare_exchange_strong(none, clock, std::memory_order_acq_rel) ||
           none == clock;
}

bool AdoptOfferedClock(void* library) {
    return AdoptClock(OfferedClockOf(library));
}

PauseHandler WithdrawOfferedClock(void* library) {
    PauseHandler offered = OfferedClockOf(library);
    const PauseHandler dropped = offered;
    if (offered == nullptr ||
        !g_offeredClock.compare_exchange_strong(offered, nullptr, std::memory_order_acq_rel)) {
        return nullptr;
    }
    return dropped;
}

}  // namespace QUORCalibrationLibrary
