#include "items/base/reading_judgement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace QUORCalibrationLibrary {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr ReadingRange kPower{-150.0, 60.0, "dBm"};

struct HostileReading {
    double value;
    const char* shown;  // how the failure line writes it
};

// What a broken link or instrument can answer: no number, an infinity, a number beyond any
// double arithmetic a DAC step survives, and the fold-back of a lossy link of 1e12 dB.
const HostileReading kHostile[] = {
    {kNan, "Reading:nan"},     {-kNan, "Reading:-nan"},    {kInf, "Reading:inf"},
    {-kInf, "Reading:-inf"},   {1e301, "Reading:1e+301"},  {-1e301, "Reading:-1e+301"},
    {-1e12, "Reading:-1e+12"}, {60.001, "Reading:60.001"}, {-150.5, "Reading:-150.5"},
};

TEST(ReadingJudgement, HostileInstrumentReadingsFailNamingCallAndValue) {
    for (const HostileReading& r : kHostile) {
        SCOPED_TRACE(r.shown);
        EXPECT_FALSE(ReadingWithin(r.value, kPower));
        CQuorErrorStatus status;
        try {
            JudgeInstrumentReading(0, status, "VANTIX_WCDMA_APC_FetchResult", r.value, kPower);
            ADD_FAILURE() << "a hostile reading was taken";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 5011);
            const std::string detail = thrown.GetDetail();
            EXPECT_NE(detail.find("Call:VANTIX_WCDMA_APC_FetchResult"), std::string::npos)
                << detail;
            // A NaN's sign is the platform's; the line names it as a NaN either way.
            const std::string shown = std::isnan(r.value) ? "nan" : r.shown;
            EXPECT_NE(detail.find(shown), std::string::npos) << detail;
            EXPECT_NE(detail.find("Range:[-150, 60] dBm"), std::string::npos) << detail;
        }
    }
}

TEST(ReadingJudgement, PhoneReadingsFailWithThePhonesCode) {
    CQuorErrorStatus status;
    try {
        JudgePhoneReading(0, status, "QUOR_C2K_ReadCurrentTxPower_r", kInf, kPower);
        ADD_FAILURE() << "an infinite reading was taken";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 4001);
        EXPECT_STREQ(thrown.GetDetail(),
                     "Call:QUOR_C2K_ReadCurrentTxPower_r, Reading:inf, Range:[-150, 60] dBm");
    }
}

// An array of readings fails at its first hostile one, naming that one, with the instrument's
// or the phone's code; what lies past the count was never measured and is not looked at.
TEST(ReadingJudgement, AnArrayOfReadingsFailsAtItsFirstHostileOne) {
    using Judge = void (*)(uint32_t, CQuorErrorStatus&, const char*, const double*, size_t,
                           const ReadingRange&);
    const struct {
        Judge judge;
        int32_t code;
    } forms[] = {{&JudgeInstrumentReadings, 5011}, {&JudgePhoneReadings, 4001}};
    const double readings[] = {12.5, -3.0, kInf, kNan, 7.0};
    const double firstHostile[] = {-kInf, 12.5};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.code);
        CQuorErrorStatus status;
        try {
            form.judge(0, status, "VANTIX_LTE_AFC_FHC_FetchResult_r", readings, 4, kPower);
            ADD_FAILURE() << "an infinite reading was taken";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), form.code);
            EXPECT_STREQ(
                thrown.GetDetail(),
                "Call:VANTIX_LTE_AFC_FHC_FetchResult_r, Reading:inf, Range:[-150, 60] dBm");
        }
        try {
            form.judge(0, status, "call", firstHostile, 2, kPower);
            ADD_FAILURE() << "the first reading was not judged";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_STREQ(thrown.GetDetail(), "Call:call, Reading:-inf, Range:[-150, 60] dBm");
        }
        CQuorErrorStatus untouched;
        EXPECT_NO_THROW(form.judge(0, untouched, "call", readings, 2, kPower));
        EXPECT_STREQ(untouched.GetDetail(), "");
    }
}

TEST(ReadingJudgement, ReadingsWithinTheRangeIncludingItsBoundsPass) {
    for (const double value : {-150.0, -72.25, 0.0, 23.5, 60.0}) {
        CQuorErrorStatus status;
        EXPECT_EQ(JudgeInstrumentReading(0, status, "call", value, kPower), value);
        // The status is left as it was made.
        EXPECT_EQ(status.GetCode(), CQuorErrorStatus().GetCode());
        EXPECT_STREQ(status.GetDetail(), "");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
