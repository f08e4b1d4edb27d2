// The value rules of the APT PA-bias lab tuning: the register lists as the configuration
// writes them, the supply trials in the phone's 0.1 V, the judgement at the limits and the
// report line's placeholders.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lab/lte_lab/lte_apt_lab_bias_tuning_v2_rules.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace apt_lab_bias_v2;

TEST(AptLabBiasRulesTest, RegisterListsAreHexadecimalWithAnOptionalTrailingComma) {
    struct Case {
        const char* text;
        std::optional<std::vector<uint16_t>> values;
    };
    const std::vector<Case> cases = {
        {"0x10,0x20,0x30", std::vector<uint16_t>{0x10, 0x20, 0x30}},
        {"0x10,0x20,0x30,", std::vector<uint16_t>{0x10, 0x20, 0x30}},
        {"10,20", std::vector<uint16_t>{0x10, 0x20}},
        {"0x1A,0x2B,3C", std::vector<uint16_t>{0x1A, 0x2B, 0x3C}},
        {"1,,3", std::vector<uint16_t>{1, 0, 3}},
        {"", std::vector<uint16_t>{}},
        {"0x10,zz", std::nullopt},
        {"0x10000", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto values = ParseRegisterList(c.text);
        ASSERT_EQ(values.has_value(), c.values.has_value());
        if (values) {
            EXPECT_EQ(*values, *c.values);
        }
    }
}

TEST(AptLabBiasRulesTest, SupplyTrialsAreCutTowardZeroInTenthsOfAVolt) {
    // The settings are single-precision values: 3.39 stays just above itself, 3.0 + 2 x 0.2
    // just above 3.4.
    EXPECT_EQ(VpaTenths(VpaOfTrial(0, 3.39, 0.0)), 33);
    EXPECT_EQ(VpaTenths(VpaOfTrial(2, 3.0, 0.2)), 34);
    EXPECT_EQ(VpaTenths(VpaOfTrial(1, 1.0, 0.5)), 15);
    EXPECT_DOUBLE_EQ(VpaOfTrial(3, 1.0, 0.25), 1.75);
}

TEST(AptLabBiasRulesTest, LimitsAreStrictAndOneCarrierIsJudgedOnThreeOffsets) {
    const Limits limits{-40.0f, -10.0f, 0.5f};
    PointReading at;
    at.aclrDbc = -40.0;  // equal to the limit: fails
    at.currentMeasured = true;
    at.currentA = 0.5;  // equal: fails
    for (int i = 0; i < kSemOffsets; ++i) {
        at.lowerMarginDb[i] = 10.0;  // 0 - margin equal to the limit: passes
        at.upperMarginDb[i] = -3.0;
    }
    Judgement j = Judge(at, limits, 1);
    EXPECT_FALSE(j.aclr);
    EXPECT_FALSE(j.current);
    EXPECT_TRUE(j.sem);

    at.upperMarginDb[3] = 10.5;  // beyond the limit on offset 3
    EXPECT_TRUE(Judge(at, limits, 1).sem) << "one carrier has no offset 3";
    j = Judge(at, limits, 2);
    EXPECT_FALSE(j.sem);
    EXPECT_EQ(j.failedOffsets, std::vector<int>{3});

    // Either margin equal to the limit passes; one carrier still judges offsets 0 to 2.
    at.upperMarginDb[3] = -3.0;
    at.upperMarginDb[1] = 10.0;
    EXPECT_TRUE(Judge(at, limits, 2).sem);
    at.lowerMarginDb[2] = 10.5;
    j = Judge(at, limits, 1);
    EXPECT_FALSE(j.sem);
    EXPECT_EQ(j.failedOffsets, std::vector<int>{2});
    at.lowerMarginDb[2] = 10.0;
    at.semFlag = true;
    EXPECT_FALSE(Judge(at, limits, 2).sem) << "the instrument's own flag fails it";
    at.currentMeasured = false;
    EXPECT_TRUE(Judge(at, limits, 2).current) << "a current not measured passes";
}

TEST(AptLabBiasRulesTest, TheLineShowsDashesForWhatWasNotMeasured) {
    PointLine line;
    line.band = 1;
    line.route = 10;
    line.frequency = 19300;
    line.bandwidthMhz[0] = 20.0;
    line.rbCase = 5;
    line.powerDbm[0] = -10;
    line.registers[0] = 0x1A;
    line.vpaTenths = 33;
    line.reading.aclrDbc = -41.25;
    line.reading.lowerMarginDb[3] = 1.5;
    line.judgement.aclr = true;
    line.judgement.sem = true;
    line.judgement.current = true;
    EXPECT_EQ(FormatPointLine(line),
              "1, 10, 0, 19300, 20.0 + 0.0, 5, -10 + 0, 0x1a, 0x0, 0x0, 33, -41.250000, Y, "
              "0.000000, 0.000000, 0.000000, 0.000000, 0.000000, 0.000000, -, -, Y, -, Y");
    line.carriers = 2;
    line.reading.currentMeasured = true;
    line.reading.currentA = 0.1234567;
    const std::string pair = FormatPointLine(line);
    EXPECT_NE(pair.find(", 1.5, 0, Y, 0.123457, Y"), std::string::npos) << pair;
    const std::string header = HeaderLine(Limits{});
    EXPECT_NE(header.find("Pass ACLR ( < -10.000000)"), std::string::npos) << header;
    EXPECT_NE(header.find("Pass SEM ( < 10.000000), Current, Pass Current ( < 1.000000)"),
              std::string::npos)
        << header;
}

}  // namespace
}  // namespace QUORCalibrationLibrary
