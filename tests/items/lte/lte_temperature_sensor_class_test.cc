// The LTE temperature-sensor (TADC) item on the simulated bench: the table the phone receives
// and the calibration-data file hold the INI's reference curve moved through the bench's
// thermistor reading; the capability words choose the section, the reference table, the group
// and whether the sensor is usable; and the bench makes the run fail.

#include "items/lte/lte_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lte_item_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/lte_tx.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace lte_testing {
namespace {

using Table = std::vector<int>;

constexpr const char kSection[] = "LTE Temperature Sensor";
constexpr const char kExternalSection[] = "LTE External Temperature Sensor";
const int kReferenceA[8] = {-10, 5, 20, 35, 45, 55, 60, 65};
const int kReferenceB[8] = {-10, 5, 20, 35, 55, 70, 85, 90};
// The INI's reference curve: about -20 counts a degree, 2000 at 25 degrees on table A.
const Table kReferenceCurve = {2700, 2400, 2100, 1800, 1600, 1400, 1300, 1200};

constexpr size_t kItemTadcCal = 0;
constexpr size_t kItemSensorGroup = 1;
constexpr size_t kItemReferenceTable = 5;
constexpr size_t kItemSensorType = 8;
constexpr uint32_t Item(uint32_t value) {
    return value << 2 | 1u;
}

// The curve's value at t between the reference points that hold it.
double CurveAt(const Table& table, const int* reference, double t) {
    for (int i = 1; i < 8; ++i) {
        if (t <= reference[i]) {
            return table[i - 1] + (table[i] - table[i - 1]) * (t - reference[i - 1]) /
                                      (reference[i] - reference[i - 1]);
        }
    }
    return table[7];
}

class LteTemperatureSensorTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // The driver runs under the instrument's lock.
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        SetChamber(31.0);
        UseFiles(25.0, kSection);
    }
    void SetChamber(double celsius) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    void UseFiles(double current, const char* section, const Table& curve = kReferenceCurve) {
        char cfg[200];
        std::snprintf(cfg, sizeof cfg,
                      "[LTE Temperature ADC table]\nLTE_TADC_CURRENT_TEMPERATURE=%.2f\n"
                      "MAX_TEMP_ADC=4000\nMIN_TEMP_ADC=100\n",
                      current);
        UseCfg(cfg);
        std::string ini = std::string("[") + section + "]\n";
        for (int i = 0; i < 8; ++i) {
            ini += "ADC" + std::to_string(i) + "=" + std::to_string(curve[i]) + "\n";
        }
        UseIni(ini);
    }
    // What the calibration must give: each reference value - the curve at the CFG temperature
    // + the bench's thermistor reading.
    Table Expected(double current, const int* reference, const Table& curve = kReferenceCurve) {
        const double shift =
            quorsim::phone::ThermistorAdc(Id()) - CurveAt(curve, reference, current);
        Table table;
        for (int value : curve) {
            table.push_back(static_cast<int>(std::lround(value + shift)));
        }
        return table;
    }
    Table PhoneTable() {
        Table table;
        if (const auto stored = quorsim::lte_tx::StoredTadc(Id())) {
            table.assign(stored->adc, stored->adc + 8);
        }
        return table;
    }
    Table FileTable(const char* section) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            table.push_back(
                CalibrationData().ReadInteger(section, ("ADC" + std::to_string(i)).c_str(), -1));
        }
        return table;
    }
    std::unique_ptr<CLteTemperatureSensorClass> MakeSensor() {
        handle_->ResetTargetInfo();
        return std::make_unique<CLteTemperatureSensorClass>(Handle(), id_);
    }
    static void ExpectWithinOne(const Table& actual, const Table& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i], expected[i], 1) << "point " << i;
        }
    }
};

TEST_F(LteTemperatureSensorTest, TheTableMovesThroughTheThermistorReading) {
    SetLteItem(kItemTadcCal, Item(1));
    quorsim::journal::Clear();
    auto sensor = MakeSensor();
    ASSERT_EQ(sensor->RunCalibration(), 0u) << sensor->ErrorStatus().GetDetail();
    EXPECT_TRUE(sensor->IsCalibrated());
    EXPECT_TRUE(sensor->IsBypassed());
    ExpectWithinOne(PhoneTable(), Expected(25.0, kReferenceA));
    EXPECT_EQ(FileTable(kSection), PhoneTable());
    EXPECT_EQ(sensor->GetTemperatureAdcValue(), quorsim::phone::ThermistorAdc(Id()));
    const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(Id());
    ASSERT_EQ(Sent("QUOR_ERf_GetRfTemperature_r"), 1u);
    ASSERT_EQ(Sent("QUOR_ERf_SetTadcSetting_r"), 1u);
    for (const auto& entry : entries) {
        if (entry.function == "QUOR_ERf_GetRfTemperature_r") {
            EXPECT_NE(entry.fields.find("timeout=2000 count=10"), std::string::npos);
        }
    }
}

TEST_F(LteTemperatureSensorTest, CapabilityWordsChooseSectionReferenceTableAndGroup) {
    // An external sensor (type 1, valid) names its own section; the wide table reaches 80.
    SetLteItem(kItemSensorType, Item(1));
    SetLteItem(kItemReferenceTable, 1u << 2);  // odd value without the valid bit still counts
    SetLteItem(kItemSensorGroup, Item(0x9));
    SetChamber(80.0);
    UseFiles(80.0, kExternalSection);
    auto sensor = MakeSensor();
    ASSERT_EQ(sensor->RunCalibration(), 0u) << sensor->ErrorStatus().GetDetail();
    ExpectWithinOne(PhoneTable(), Expected(80.0, kReferenceB));
    EXPECT_EQ(FileTable(kExternalSection), PhoneTable());
    EXPECT_TRUE(sensor->IsSharedWithGroup(0x8));
    EXPECT_FALSE(sensor->IsSharedWithGroup(0x2));
    // No tadc_cal: bypassed whatever the calibrated flag says.
    EXPECT_TRUE(MakeSensor()->IsBypassed());

    // Type 1 without its valid bit is the internal sensor; a group word without it shares
    // nothing.
    SetLteItem(kItemSensorType, 1u << 2);
    SetLteItem(kItemSensorGroup, 0x9u << 2);
    SetLteItem(kItemTadcCal, Item(1));
    SetChamber(31.0);
    UseFiles(25.0, kSection);
    SetLteItem(kItemReferenceTable, 0);
    auto internal = MakeSensor();
    EXPECT_FALSE(internal->IsSharedWithGroup(0x8));
    EXPECT_FALSE(internal->IsBypassed());
    ASSERT_EQ(internal->RunCalibration(), 0u) << internal->ErrorStatus().GetDetail();
    ExpectWithinOne(FileTable(kSection), Expected(25.0, kReferenceA));
}

TEST_F(LteTemperatureSensorTest, TheCapabilityAndTheBenchMakeTheRunFail) {
    // An unsupported sensor type: nothing sent, the 4004 kept.
    SetLteItem(kItemSensorType, 0x2EB5);
    quorsim::journal::Clear();
    auto unsupported = MakeSensor();
    EXPECT_EQ(unsupported->RunCalibration(), 1u);
    EXPECT_EQ(unsupported->ErrorStatus().GetCode(), 4004);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
    SetLteItem(kItemSensorType, 0);

    // A refused sample or table is the command's failure, named.
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        auto sensor = MakeSensor();
        EXPECT_EQ(sensor->RunCalibration(), 1u);
        EXPECT_EQ(sensor->ErrorStatus().GetCode(), 4001);
        EXPECT_NE(std::string(sensor->ErrorStatus().GetDetail()).find(call.function),
                  std::string::npos);
        EXPECT_FALSE(sensor->IsCalibrated());
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls({"QUOR_ERf_GetRfTemperature_r", "QUOR_ERf_SetTadcSetting_r"}),
        sweep);

    // A reading beyond 16 bits is refused, not wrapped into a plausible one.
    quorsim::PhoneTruth hot = quorsim::truth::Of(Id());
    const double offset = hot.thermal.adcOffset;
    hot.thermal.adcOffset = 70000.0;
    quorsim::truth::Set(Id(), hot);
    auto beyond16 = MakeSensor();
    EXPECT_EQ(beyond16->RunCalibration(), 1u);
    EXPECT_EQ(beyond16->ErrorStatus().GetCode(), 4005);
    hot.thermal.adcOffset = offset;
    quorsim::truth::Set(Id(), hot);

    // A store that refuses writes; a table pushed past the ADC limits by the reading.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(Id(), truth);
    auto refused = MakeSensor();
    EXPECT_EQ(refused->RunCalibration(), 1u);
    EXPECT_EQ(refused->ErrorStatus().GetCode(), 4001);
    EXPECT_FALSE(quorsim::lte_tx::StoredTadc(Id()));
    truth.mmrf.faults.storeRefusesWrites = false;
    quorsim::truth::Set(Id(), truth);
    UseFiles(25.0, kSection, {7000, 5000, 3000, 1000, 800, 600, 500, 400});
    auto beyond = MakeSensor();
    EXPECT_EQ(beyond->RunCalibration(), 1u);
    EXPECT_EQ(beyond->ErrorStatus().GetCode(), 4000);
}

}  // namespace
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
