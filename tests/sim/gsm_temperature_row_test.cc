// A GSM phone knows its temperature through the temperature-ADC table its calibration wrote: it
// reads its thermistor, takes the row whose written ADC lies nearest and reports the row's
// temperature. The rows stand for -10, 5, 20, 35, 45, 55, 60 and 65 degrees.

#include <cstdint>
#include <optional>
#include <vector>

#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmTemperatureRowTest = BenchTest;

constexpr const char kTadcLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
constexpr double kRowC[8] = {-10.0, 5.0, 20.0, 35.0, 45.0, 55.0, 60.0, 65.0};

void PutChamber(quorsim::PhoneTruth* truth, double celsius) {
    truth->thermal.chamberC = celsius;
    quorsim::truth::Set(0, *truth);
}

// The table a calibration writes when each row is sampled `errorC` off its own temperature.
std::vector<std::uint8_t> SampledTable(quorsim::PhoneTruth* truth, double errorC) {
    std::vector<std::uint8_t> bytes(32, 0);
    for (int row = 0; row < 8; ++row) {
        PutChamber(truth, kRowC[row] + errorC);
        const std::uint16_t adc = quorsim::phone::ThermistorAdc(0);
        bytes[2 * row] = static_cast<std::uint8_t>(adc & 0xFF);
        bytes[2 * row + 1] = static_cast<std::uint8_t>(adc >> 8);
    }
    return bytes;
}

int ReportedTemperature() {
    RfTemperatureInfoCnf info{};
    EXPECT_EQ(platform::QUOR_Rf_GetTemperatureInfo_r(0, 10000, &info), 0);
    return info.temperature;
}

TEST_F(GsmTemperatureRowTest, TheWrittenTableChoosesTheRowAndOneWrittenOffShowsInTheReport) {
    WireGsmDut(0, 1.8, 1.8);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
    profile.nvramRecords[kTadcLid] = {32, 1};
    quorsim::phone::SetProfile(0, profile);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.thermal.selfHeatingC = 0.0;

    struct Case {
        const char* name;
        std::optional<double> errorC;  // how far off each row was sampled; none: no table
        double chamberC;
        int reportedC;
    };
    for (const Case& c : {
             Case{"nothing written: the sensor's own temperature", std::nullopt, 41.0, 41},
             Case{"sound table, warm", 0.0, 64.0, 65},
             Case{"sound table, cold", 0.0, -8.0, -10},
             Case{"between rows, nearer the lower", 0.0, 24.0, 20},
             Case{"between rows, nearer the upper", 0.0, 31.0, 35},
             Case{"written 30 degrees warm", 30.0, 55.0, 20},
             Case{"written 30 degrees cold", -30.0, 5.0, 35},
         }) {
        SCOPED_TRACE(c.name);
        if (c.errorC) {
            ASSERT_TRUE(
                quorsim::phone::SetNvramRecord(0, kTadcLid, 1, SampledTable(&truth, *c.errorC)));
        }
        PutChamber(&truth, c.chamberC);
        EXPECT_EQ(ReportedTemperature(), c.reportedC);
    }
}

// Eight equal rows are no calibration's output: the phone goes on by its sensor.
TEST_F(GsmTemperatureRowTest, ATableOfEqualRowsIsNoTable) {
    WireGsmDut(0, 1.8, 1.8);
    quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
    profile.nvramRecords[kTadcLid] = {32, 1};
    quorsim::phone::SetProfile(0, profile);
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.thermal.selfHeatingC = 2.0;
    PutChamber(&truth, 47.0);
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
