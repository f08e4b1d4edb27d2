// The C2K temperature sensor item on the bench: the INI table shifted through the phone's ADC
// sample at the configured temperature, for one sensor or two, and the configurations and
// tables that fail. The sample comes from the bench's thermistor truth, the reference point
// from the INI table.

#include <gtest/gtest.h>

#include <cmath>

#include "items/c2k/c2k_crystal_test_support.h"
#include "items/c2k/c2k_tadc_table.h"
#include "items/c2k/c2k_temperature_sensor_class.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_testing::C2kCrystalTest;

constexpr int kTemperatures[8] = {-20, 0, 20, 40, 60, 80, 100, 120};
constexpr int kAdcs[8] = {3500, 3000, 2500, 2000, 1500, 1000, 600, 300};

// The table of the points above, its temperatures moved by `warmerBy`.
std::string TableText(const char* section, int warmerBy) {
    std::string temps;
    std::string adcs;
    for (size_t i = 0; i < 8; ++i) {
        temps += (i != 0 ? "," : "") + std::to_string(kTemperatures[i] + warmerBy);
        adcs += (i != 0 ? "," : "") + std::to_string(kAdcs[i]);
    }
    return std::string("[") + section + "]\r\nTempCelsius = " + temps +
           "\r\nTempAdcValue = " + adcs + "\r\n";
}

class C2kTemperatureSensor : public C2kCrystalTest {
  protected:
    void SetUp() override {
        C2kCrystalTest::SetUp();
        // The divider's ADC reads 400 above its ratio: 2448 at 25 degrees.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.adcOffset = 400.0;
        quorsim::truth::Set(Id(), truth);
        UseTemperatureCfg(25.0, 0, 4095);
        UseInitValues(TableText("C2K Temperature Sensor", 0) +
                      TableText("C2K Temperature Sensor 2", 5));
    }
    void UseTemperatureCfg(double current, int minAdc, int maxAdc) {
        UseCfg("[C2K temperature ADC table]\r\nC2K_TADC_CURRENT_TEMPERATURE = " +
               std::to_string(current) + "\r\nMAX_TEMP_ADC = " + std::to_string(maxAdc) +
               "\r\nMIN_TEMP_ADC = " + std::to_string(minAdc) + "\r\n");
    }
    // The ADC the phone's thermistor gives, from the bench's thermal truth.
    int SampleOfTruth() {
        const quorsim::ThermalTruth t = quorsim::truth::Of(Id()).thermal;
        return static_cast<int>(std::lround(
            t.adcOffset + t.adcGain * t.adcFullScale *
                              quorsim::thermal::DividerRatio(t.chamberC + t.selfHeatingC)));
    }
    uint32_t Run() { return CC2kTemperatureSensorClass(handle_, id_).RunCalibration(); }
    C2kTemperatureTableRecord Record(unsigned int type) {
        C2kTemperatureTableRecord record{};
        EXPECT_EQ(
            platform::QUOR_C2K_ReadNvram_r(
                Id(), 5000, 0, type, reinterpret_cast<unsigned char*>(&record), sizeof record),
            0);
        return record;
    }
};

TEST_F(C2kTemperatureSensor, BothTablesShiftThroughTheirSample) {
    ASSERT_EQ(Run(), 0u);
    const int sample = SampleOfTruth();
    // At 25 degrees the first table reads 2500 + 5 x (-500) / 20 = 2375, the second (5 degrees
    // warmer) its third point, 2500.
    const int shifts[2] = {sample - 2375, sample - 2500};
    const unsigned int records[2] = {17, 33};
    const char* sections[2] = {"C2K Temperature Sensor", "C2K Temperature Sensor 2"};
    for (size_t sensor = 0; sensor < 2; ++sensor) {
        SCOPED_TRACE(sensor);
        const C2kTemperatureTableRecord record = Record(records[sensor]);
        std::string adcs;
        for (size_t i = 0; i < 8; ++i) {
            const int base = kAdcs[i];
            EXPECT_EQ(record.points[i].adc, base + shifts[sensor]) << i;
            EXPECT_EQ(record.points[i].temperatureC, kTemperatures[i] + (sensor == 1 ? 5 : 0));
            adcs += (i != 0 ? "," : "") + std::to_string(base + shifts[sensor]);
        }
        EXPECT_EQ(CalibrationData().ReadString(sections[sensor], "TempAdcValue", ""), adcs);
    }
    EXPECT_EQ(FieldsOf("QUOR_C2K_GetTemperatureAdcEx_r").size(), 2u);
    EXPECT_EQ(FieldsOf("QUOR_C2K_CalInitNvramEx_r"),
              (std::vector<std::string>{"timeout=8000 zero=0 mode=1"}));
}

TEST_F(C2kTemperatureSensor, OneSensorOnOtherChipsAndTheOldRecordOnChip3) {
    for (const uint32_t chip : {7u, 3u}) {
        SCOPED_TRACE(chip);
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.c2k[4] = chip;
        quorsim::capability::SetProfile(Id(), profile);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u);
        EXPECT_EQ(Sent("QUOR_C2K_GetTemperatureAdc_r"), 1u);
        EXPECT_EQ(Sent("QUOR_C2K_GetTemperatureAdcEx_r"), 0u);
        EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 1u);
        EXPECT_EQ(Record(chip == 3 ? 1 : 17).points[2].adc, 2500 + SampleOfTruth() - 2375);
        EXPECT_EQ(Sent(chip == 3 ? "QUOR_C2K_CalInitNvram_r" : "QUOR_C2K_CalInitNvramEx_r"), 1u);
    }
}

TEST_F(C2kTemperatureSensor, ConfigurationsAndTablesThatFail) {
    struct Case {
        const char* name;
        double current;
        int minAdc;
        std::string ini;
        uint32_t code;
    };
    const std::string tables =
        TableText("C2K Temperature Sensor", 0) + TableText("C2K Temperature Sensor 2", 5);
    const Case cases[] = {
        {"below the first point", -20.5, 0, tables, 1002},
        {"above the last point", 120.5, 0, tables, 1002},
        // The hottest point shifted (300 + 73) lies below a minimum of 400.
        {"shifted below the minimum", 25.0, 400, tables, 4000},
        {"no table", 25.0, 0, "[Other]\r\nx = 1\r\n", 2000},
        {"no ADC values", 25.0, 0, "[C2K Temperature Sensor]\r\nTempCelsius = 1,2\r\n", 2001},
        {"no second table", 25.0, 0, TableText("C2K Temperature Sensor", 0), 2001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseTemperatureCfg(c.current, c.minAdc, 4095);
        UseInitValues(c.ini);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, c.code);
        EXPECT_EQ(Sent("QUOR_C2K_WriteNvram_r"), 0u);
    }
    UseCfg("");
    UseInitValues(tables);
    driver_testing::g_statuses.clear();
    EXPECT_EQ(Run(), 1u) << "no CFG section";
    EXPECT_EQ(driver_testing::g_statuses.back().code, 1000u);
}

TEST_F(C2kTemperatureSensor, AFailedCapabilityQueryReachesTheCallerWithItsDetail) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_C2K_QueryTargetCapability_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    driver_testing::g_statuses.clear();
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4001u);
}

TEST(C2kTadcTable, TheReferenceIsInterpolatedOnTheSegmentOfTheTemperature) {
    C2kTemperatureTableRecord table{};
    for (size_t i = 0; i < 8; ++i) {
        table.points[i].temperatureC = static_cast<int8_t>(kTemperatures[i]);
        table.points[i].adc = static_cast<uint16_t>(kAdcs[i]);
    }
    struct Case {
        double temperature;
        uint16_t sample;
        C2kTadcShift::Fault fault;
        int32_t reference;
    };
    const Case cases[] = {
        {25.0, 2400, C2kTadcShift::Fault::kNone, 2375},
        {20.5, 2500, C2kTadcShift::Fault::kNone, 2487},
        {-20.0, 3400, C2kTadcShift::Fault::kNone, 3500},  // on the first point
        {-20.1, 0, C2kTadcShift::Fault::kBelow, 0},
        {120.1, 0, C2kTadcShift::Fault::kAbove, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        const C2kTadcShift shift = ShiftC2kTadcTable(table, c.temperature, c.sample);
        EXPECT_EQ(shift.fault, c.fault);
        if (c.fault == C2kTadcShift::Fault::kNone) {
            EXPECT_EQ(shift.reference, c.reference);
            EXPECT_EQ(shift.shifted[7], 300 + c.sample - c.reference);
        }
    }
    // A sample 2400 at 25 degrees: every point moves by +25; one below 0 stays negative.
    EXPECT_EQ(ShiftC2kTadcTable(table, 25.0, 2400).shifted[0], 3525);
    EXPECT_EQ(ShiftC2kTadcTable(table, 25.0, 0).shifted[7], 300 - 2375);
    table.points[1].temperatureC = -20;
    EXPECT_EQ(ShiftC2kTadcTable(table, -20.0, 0).fault, C2kTadcShift::Fault::kNotAscending);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
