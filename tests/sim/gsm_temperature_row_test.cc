// A GSM phone knows its temperature through the temperature-ADC table its calibration wrote: it
// reads its thermistor, takes the row whose written ADC lies nearest and reports the row's
// temperature. The rows stand for -10, 5, 20, 35, 45, 55, 60 and 65 degrees.

#include <cstdint>
#include <utility>
#include <vector>

#include "quorsim/capability_records.h"
#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

constexpr const char kTadcLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";

// A GSM phone wired to the instrument whose temperature record exists, not yet written.
class GsmTemperatureRowTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        WireGsmDut(0, 1.8, 1.8);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
        profile.nvramRecords[kTadcLid] = {32, 1};
        quorsim::phone::SetProfile(0, profile);
        truth_ = quorsim::truth::Of(0);
    }

    static int ReportedTemperature() {
        RfTemperatureInfoCnf info{};
        EXPECT_EQ(platform::QUOR_Rf_GetTemperatureInfo_r(0, 10000, &info), 0);
        return info.temperature;
    }

    quorsim::PhoneTruth truth_;
};

TEST_F(GsmTemperatureRowTest, TheWrittenTableChoosesTheRowAndOneWrittenOffShowsInTheReport) {
    truth_.thermal.selfHeatingC = 0.0;
    ForEachTemperatureRowCase(
        0, &truth_, kTadcLid, 32,
        {
            {"nothing written: the sensor's own temperature", std::nullopt, 41.0, 41},
            {"sound table, warm", 0.0, 64.0, 65},
            {"sound table, cold", 0.0, -8.0, -10},
            {"between rows, nearer the lower", 0.0, 24.0, 20},
            {"between rows, nearer the upper", 0.0, 31.0, 35},
            {"written 30 degrees warm", 30.0, 55.0, 20},
            {"written 30 degrees cold", -30.0, 5.0, 35},
        },
        [](const TemperatureRowCase& c) { EXPECT_EQ(ReportedTemperature(), c.expected); });
}

// The stock GSM/EDGE phone of the bench file declares the record itself, so a sample run's
// temperature item can leave a table there that its reports then follow.
TEST_F(GsmTemperatureRowTest, TheStockPhoneHoldsATableItsReportFollows) {
    quorsim::phone::SetProfile(0, quorsim::PhoneProfile{});
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "GsmEdge"));
    unsigned int length = 0;
    ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(0, kTadcLid, &length), 0);
    EXPECT_EQ(length, 32u);
    truth_ = quorsim::truth::Of(0);
    truth_.thermal.selfHeatingC = 0.0;
    ForEachTemperatureRowCase(
        0, &truth_, kTadcLid, 32,
        {{"sound table", 0.0, 64.0, 65}, {"written 30 degrees warm", 30.0, 55.0, 20}},
        [](const TemperatureRowCase& c) { EXPECT_EQ(ReportedTemperature(), c.expected); });
}

// A phone whose temperature information announces the wide points has its upper rows at 55,
// 70, 85 and 90 degrees.
TEST_F(GsmTemperatureRowTest, APhoneAnnouncingTheWidePointsReportsTheirRows) {
    constexpr double kWideRowsC[8] = {-10.0, 5.0, 20.0, 35.0, 55.0, 70.0, 85.0, 90.0};
    quorsim::capability::GsmPhone phone;
    phone.calibrationItems = {{27, 1u << 2}};
    quorsim::capability::Describe(0, phone);
    truth_.thermal.selfHeatingC = 0.0;
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(
        0, kTadcLid, 1, SampledTemperatureTable(0, &truth_, 0.0, 32, kWideRowsC)));
    for (const auto& [chamberC, reportedC] : {std::pair{84.0, 85}, {73.0, 70}, {52.0, 55}}) {
        PutChamber(0, &truth_, chamberC);
        EXPECT_EQ(ReportedTemperature(), reportedC) << chamberC;
    }
}

// Eight equal rows are no calibration's output: the phone goes on by its sensor, self-heating
// included.
TEST_F(GsmTemperatureRowTest, ATableOfEqualRowsIsNoTable) {
    truth_.thermal.selfHeatingC = 2.0;
    PutChamber(0, &truth_, 47.0);
    const std::uint16_t adc = quorsim::phone::ThermistorAdc(0);
    std::vector<std::uint8_t> table(32, 0);
    for (int row = 0; row < 8; ++row) {
        table[2 * row] = static_cast<std::uint8_t>(adc & 0xFF);
        table[2 * row + 1] = static_cast<std::uint8_t>(adc >> 8);
    }
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, kTadcLid, 1, table));
    EXPECT_EQ(ReportedTemperature(), 49);
}

}  // namespace
}  // namespace quorsim_test
