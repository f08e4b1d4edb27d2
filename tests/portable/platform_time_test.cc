#include "portable/platform_time.h"

#include <gtest/gtest.h>
#include <time.h>

#include <array>

namespace QUORCalibrationLibrary {
namespace {

using Fields = std::array<uint16_t, kTimeFieldCount>;

TEST(PlatformTime, FileTimeToFields) {
    struct Case {
        uint64_t fileTime;
        Fields fields;  // year, month, day of week, day, hour, minute, second, millisecond
    };
    const Case cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {133536879301230000ull, {2024, 2, 4, 29, 13, 45, 30, 123}},
        {133536879301239999ull, {2024, 2, 4, 29, 13, 45, 30, 123}},
        {0x7FFFFFFFFFFFFFFFull, {30828, 9, 4, 14, 2, 48, 5, 477}},
    };
    for (const Case& c : cases) {
        Fields fields{};
        ASSERT_TRUE(FileTimeToSystemTimeFields(&c.fileTime, fields.data())) << c.fileTime;
        EXPECT_EQ(fields, c.fields) << c.fileTime;
    }
    Fields fields{};
    const uint64_t tooLarge = 0x8000000000000000ull;
    EXPECT_FALSE(FileTimeToSystemTimeFields(&tooLarge, fields.data()));
    EXPECT_FALSE(FileTimeToSystemTimeFields(nullptr, fields.data()));
}

TEST(PlatformTime, FieldsToFileTimeRoundTripsAndRefusesInvalidDates) {
    const Fields leapDay{2024, 2, 0, 29, 13, 45, 30, 123};
    uint64_t fileTime = 0;
    ASSERT_TRUE(SystemTimeFieldsToFileTime(leapDay.data(), &fileTime));
    EXPECT_EQ(fileTime, 133536879301230000ull);
    Fields back{};
    ASSERT_TRUE(FileTimeToSystemTimeFields(&fileTime, back.data()));
    EXPECT_EQ(back[kTimeFieldDay], 29);
    EXPECT_EQ(back[kTimeFieldMillisecond], 123);

    const Fields invalid[] = {
        {2023, 2, 0, 29, 0, 0, 0, 0},  // no leap day in 2023
        {1900, 2, 0, 29, 0, 0, 0, 0},  // nor in 1900
        {2024, 13, 0, 1, 0, 0, 0, 0}, {2024, 0, 0, 1, 0, 0, 0, 0},    {2024, 4, 0, 31, 0, 0, 0, 0},
        {2024, 1, 0, 0, 0, 0, 0, 0},  {2024, 1, 0, 1, 24, 0, 0, 0},   {2024, 1, 0, 1, 0, 60, 0, 0},
        {2024, 1, 0, 1, 0, 0, 60, 0}, {2024, 1, 0, 1, 0, 0, 0, 1000}, {1600, 12, 0, 31, 0, 0, 0, 0},
    };
    for (const Fields& f : invalid) {
        EXPECT_FALSE(SystemTimeFieldsToFileTime(f.data(), &fileTime))
            << f[0] << "-" << f[1] << "-" << f[3] << " " << f[4] << ":" << f[5] << ":" << f[6];
    }
    const Fields year2000{2000, 2, 0, 29, 0, 0, 0, 0};
    EXPECT_TRUE(SystemTimeFieldsToFileTime(year2000.data(), &fileTime));
}

TEST(PlatformTime, ElapsedMilliseconds) {
    const Fields beforeMidnight{2023, 12, 0, 31, 23, 59, 59, 900};
    const Fields afterMidnight{2024, 1, 1, 1, 0, 0, 0, 100};
    EXPECT_EQ(ElapsedMsBetween(beforeMidnight.data(), afterMidnight.data()), 200);
    EXPECT_EQ(ElapsedMsBetween(afterMidnight.data(), beforeMidnight.data()), -200);
    const Fields invalid{2024, 13, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(ElapsedMsBetween(beforeMidnight.data(), invalid.data()), 0);
}

TEST(PlatformTime, LocalFileTimeIsTheLocalWallClock) {
    // time() reads the coarse clock, which may still show the previous second after the fine
    // clock behind the file time has passed it: bracket with the fine clock.
    const auto wallSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec;
    };
    const time_t before = wallSeconds();
    uint64_t fileTime = 0;
    ASSERT_TRUE(GetLocalFileTime(&fileTime));
    const time_t after = wallSeconds();
    tm local{};
    localtime_r(&before, &local);
    const int64_t offset = local.tm_gmtoff + 11644473600;
    EXPECT_GE(fileTime, static_cast<uint64_t>(before + offset) * 10000000);
    EXPECT_LT(fileTime, static_cast<uint64_t>(after + 1 + offset) * 10000000);
    EXPECT_FALSE(GetLocalFileTime(nullptr));

    const uint64_t first = QueryPerformanceCount();
    EXPECT_GE(QueryPerformanceCount(), first);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
