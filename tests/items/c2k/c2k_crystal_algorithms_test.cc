// The C2K crystal arithmetic without a phone: the two-point AFC with its limits and refinement,
// and the CAP ID search's pre-search, far end and bisection, on measurements the test chooses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/report/report_manager.h"
#include "items/c2k/c2k_afc_two_point.h"
#include "items/c2k/c2k_cap_id_search.h"

namespace QUORCalibrationLibrary {
namespace {

// The search's lines under a test name.
constexpr C2kCapIdSearchLines kTestLines = {
    "Test::C2K_CAP_ID_PreSearch() MaxCapId(%d), CapId(%d), index(%d), stepSize(%d)",
    "Test::C2K_CAP_ID_BinarySearch A(%d), frequencyError_A(%d), C(%d), optimalCapId(%d), "
    "minFrequencyError(%d)",
    "Test::C2K_CAP_ID_BinarySearch CAP ID(%d)",
    "Test::C2K_CAP_ID_BinarySearch optimalCapId(%d)",
    "Test::C2K_CAP_ID_BinarySearch optimalCapId(%d), minFrequencyError(%d)",
    "Test::C2K_CAP_ID_SetPreSearchResult() current(0x%X), valid(%d), capId(%d), "
    "frequencyError(%d), last(0x%X)"};

// A carrier whose error is `hzPerDac` per DAC step from zero at `zeroDac`; later errors (the
// refinement) may be replaced by a fixed value.
class LinearCrystal : public IC2kAfcMeasurement {
  public:
    LinearCrystal(double zeroDac, double hzPerDac) : m_zero(zeroDac), m_slope(hzPerDac) {}
    void SetAfcDac(uint16_t dac) override { dacs.push_back(dac); }
    double FrequencyErrorHz() override {
        if (dacs.size() > 2 && stuckHz) {
            return *stuckHz;
        }
        return m_slope * (dacs.back() - m_zero);
    }
    std::vector<uint16_t> dacs;
    std::optional<double> stuckHz;

  private:
    double m_zero;
    double m_slope;
};

C2kAfcSettings DefaultSettings() {
    C2kAfcSettings s;
    s.minFrequencyDifferenceHz = 1000;
    s.dac1 = 3000;
    s.dac2 = 5000;
    s.maxInitDac = 5000;
    s.minInitDac = 3000;
    s.maxSlope = 5.0;
    s.minSlope = 0.0;
    return s;
}

constexpr C2kAfcFailureTexts kTexts{"too near", "SLope"};

TEST(C2kAfcTwoPoint, SlopeAndDacFromTheTwoPointsNormalisedTo900MHz) {
    struct Case {
        double uplinkMHz;
        double hzPerDac;  // at the carrier
        int16_t inverse;
    };
    // -1200 Hz at 3000 and +800 Hz at 5000: 1.0 Hz per step at 900 MHz, 0.5 at 1800 MHz.
    for (const Case& c : {Case{900.0, 1.0, 4096}, Case{1800.0, 1.0, 8192}}) {
        LinearCrystal crystal(4200.0, c.hzPerDac);
        CQuorErrorStatus status;
        const C2kAfcResult result =
            CalibrateC2kAfc(0, DefaultSettings(), c.uplinkMHz, kTexts, crystal, status);
        EXPECT_EQ(result.calibratedDac, 4200) << c.uplinkMHz;
        EXPECT_EQ(result.slopeInverse, c.inverse) << c.uplinkMHz;
        EXPECT_EQ(crystal.dacs.back(), 4200) << "the phone is left at the calibrated DAC";
    }
}

TEST(C2kAfcTwoPoint, ResultsOutOfTheirLimitsFailWithTheirDetail) {
    struct Case {
        const char* name;
        double zeroDac;
        double hzPerDac;
        uint32_t minDifferenceHz;
        int32_t calibrationType;
        std::optional<double> stuckHz;
        const char* detail;
    };
    const Case cases[] = {
        // 2000 steps of 0.5 Hz: exactly the least difference.
        {"errors too near", 4200, 0.5, 1000, 0, std::nullopt, "Frequency error"},
        // 0.0588 Hz per step has the inverse 69659, which no record holds.
        {"slope without a 16-bit inverse", 4200, 0.0588, 10, 0, std::nullopt, "SLope"},
        {"negative slope", 4200, -1.0, 1000, 0, std::nullopt, "SLope"},
        {"zero far below", -900, 1.0, 1000, 0, std::nullopt, "Init DAC Value"},
        {"zero above the limit", 5200, 1.0, 1000, 0, std::nullopt, "Init DAC Value"},
        {"refinement never approaches", 4200, 1.0, 1000, 1, 31.0,
         "Iteration can not approach target mid frequency"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C2kAfcSettings s = DefaultSettings();
        s.calibrationType = c.calibrationType;
        s.minFrequencyDifferenceHz = c.minDifferenceHz;
        LinearCrystal crystal(c.zeroDac, c.hzPerDac);
        crystal.stuckHz = c.stuckHz;
        CQuorErrorStatus status;
        EXPECT_THROW(CalibrateC2kAfc(0, s, 900.0, kTexts, crystal, status), CQuorErrorStatus);
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_STREQ(status.GetDetail(), c.detail);
    }
}

TEST(C2kAfcTwoPoint, RefinementStopsAtTheFirstPassWithin30Hz) {
    C2kAfcSettings s = DefaultSettings();
    s.calibrationType = 1;
    LinearCrystal crystal(4210.5, 1.0);
    CQuorErrorStatus status;
    const C2kAfcResult result = CalibrateC2kAfc(0, s, 900.0, kTexts, crystal, status);
    EXPECT_EQ(result.calibratedDac, 4210);
    EXPECT_EQ(crystal.dacs, (std::vector<uint16_t>{3000, 5000, 4210}));
}

// An error whose whole hertz are 30 ends the refinement on that pass (30.9 Hz counts as 30);
// 31 Hz goes on to the next DAC.
TEST(C2kAfcTwoPoint, TheRefinementCountsTheWholeHertzOfTheError) {
    struct Case {
        double errorHz;
        size_t passes;
    };
    for (const Case& c : {Case{30.9, 1}, Case{-30.9, 1}, Case{31.0, 5}}) {
        SCOPED_TRACE(c.errorHz);
        C2kAfcSettings s = DefaultSettings();
        s.calibrationType = 1;
        LinearCrystal crystal(4200.0, 1.0);
        crystal.stuckHz = c.errorHz;
        CQuorErrorStatus status;
        if (c.passes == 1) {
            EXPECT_EQ(CalibrateC2kAfc(0, s, 900.0, kTexts, crystal, status).calibratedDac, 4200);
        } else {
            EXPECT_THROW(CalibrateC2kAfc(0, s, 900.0, kTexts, crystal, status), CQuorErrorStatus);
        }
        EXPECT_EQ(crystal.dacs.size(), 2 + c.passes);
    }
}

TEST(C2kAfcTwoPoint, TheCheckRejectsARecordWithoutSlope) {
    ReportManager reports(nullptr, 0);
    CQuorErrorStatus status;
    const C2kAfcSettings s = DefaultSettings();
    EXPECT_NO_THROW(CheckC2kAfcRecord(0, 4096, 4200, s, reports, status));
    EXPECT_THROW(CheckC2kAfcRecord(0, 0, 4200, s, reports, status), CQuorErrorStatus);
    EXPECT_STREQ(status.GetDetail(), "AFC slope");
    EXPECT_THROW(CheckC2kAfcRecord(0, 4096, 2999, s, reports, status), CQuorErrorStatus);
    EXPECT_STREQ(status.GetDetail(), "AFC initial DAC");
}

// Errors the test gives per CAP ID; every measured CAP ID is kept.
class TableCrystal : public IC2kCapIdMeasurement {
  public:
    explicit TableCrystal(std::function<double(int32_t)> error) : m_error(std::move(error)) {}
    double FrequencyErrorAt(int32_t capId) override {
        measured.push_back(capId);
        return m_error(capId);
    }
    void CheckStop() override {}
    std::vector<int32_t> measured;

  private:
    std::function<double(int32_t)> m_error;
};

TEST(C2kCapIdSearch, TheFarEndFollowsTheSignsAndSizesOfTheFirstTwoErrors) {
    struct Case {
        const char* name;
        double at150;
        double at160;
        int32_t firstMid;  // the bisection's first point shows its far end
    };
    const Case cases[] = {
        {"sign change", 400, -300, 155},
        {"growing upward", 400, 500, 80},
        {"falling upward", 500, 400, 207},
        // An error of exactly 0 has no sign: the larger second error sends the far end to 0.
        {"no error at the start", 0, -300, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TableCrystal crystal([&](int32_t capId) {
            return capId == 150 ? c.at150 : capId == 160 ? c.at160 : 1000.0;
        });
        const auto result = SearchC2kCapId(0, kTestLines, 255, 150, 10, crystal);
        ASSERT_TRUE(result);
        ASSERT_GE(crystal.measured.size(), 3u);
        EXPECT_EQ(crystal.measured[0], 150);
        EXPECT_EQ(crystal.measured[1], 160);
        EXPECT_EQ(crystal.measured[2], c.firstMid);
    }
}

TEST(C2kCapIdSearch, TheBisectionKeepsTheSmallestErrorSeen) {
    // A crystal of -37 Hz per CAP ID with zero at 171.4: the best CAP ID is 171.
    TableCrystal crystal([](int32_t capId) { return -37.0 * (capId - 171.4); });
    const auto result = SearchC2kCapId(0, kTestLines, 255, 150, 10, crystal);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 171);
    // Large errors of one sign keep their sign (no product that overflows).
    TableCrystal wide([](int32_t capId) { return -90000.0 * (capId - 200.2); });
    EXPECT_EQ(SearchC2kCapId(0, kTestLines, 255, 150, 10, wide).value_or(-1), 200);
}

TEST(C2kCapIdSearch, OnlyAStrictlySmallerErrorReplacesTheBest) {
    // 160 and 155 share the smallest |error|: the first seen stays the best.
    TableCrystal crystal([](int32_t capId) {
        switch (capId) {
            case 150:
                return 400.0;
            case 160:
            case 155:
                return -300.0;
            default:
                return 300.0 + capId;
        }
    });
    const auto result = SearchC2kCapId(0, kTestLines, 255, 150, 10, crystal);
    ASSERT_TRUE(result);
    EXPECT_EQ(crystal.measured[2], 155);
    EXPECT_EQ(*result, 160);
}

TEST(C2kCapIdSearch, TheStepHalvesUntilTheSecondPointLiesInRange) {
    // One step above CAP ID 0 the range holds both points: no halving.
    TableCrystal low([](int32_t capId) { return -10.0 * (capId - 40); });
    ASSERT_TRUE(SearchC2kCapId(0, kTestLines, 255, 10, 10, low));
    EXPECT_EQ(low.measured[0], 10);
    EXPECT_EQ(low.measured[1], 20);

    TableCrystal crystal([](int32_t capId) { return -10.0 * (capId - 240); });
    ASSERT_TRUE(SearchC2kCapId(0, kTestLines, 255, 250, 10, crystal));
    EXPECT_EQ(crystal.measured[0], 250);
    EXPECT_EQ(crystal.measured[1], 250) << "measured again with the halved step";
    EXPECT_EQ(crystal.measured[2], 255);

    TableCrystal atZero([](int32_t capId) { return 5.0 * capId; });
    EXPECT_FALSE(SearchC2kCapId(0, kTestLines, 255, 0, 10, atZero)) << "0 - 1 lies below the range";
}

}  // namespace
}  // namespace QUORCalibrationLibrary
