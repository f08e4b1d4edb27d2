// The TD-SCDMA temperature-sensor (TADC) item on the simulated bench: the table written to the
// TD-SCDMA temperature record passes through the phone's thermistor reading, and the GSM
// temperature record gets the same table where the GSM layer reads the temperature; the CFG
// key, the section and the reference table follow the files and the capability words; and the
// bench makes the run fail. No instrument takes part in the item.

#include "items/tdscdma/tdscdma_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "items/base/temperature_sensor_test_support.h"
#include "items/tdscdma/tdscdma_item_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using tadc_testing::Item;
using tadc_testing::kReferenceA;
using tadc_testing::kReferenceB;
using tadc_testing::Table;
using tadc_testing::TableAt;

constexpr const char kTdLid[] = "NVRAM_EF_ZEB_TL1_TEMP_DAC_LID";
constexpr const char kGsmLid[] = "NVRAM_EF_L1_TEMPERATURE_ADC_LID";
constexpr const char kSection[] = "TDSCDMA Temperature Sensor";
constexpr const char kExternalSection[] = "TDSCDMA External Temperature Sensor";

// Temperature-source flags: through the GSM layer (bit 3), the RF capability query (bit 4).
constexpr uint16_t kGsmLayer = 1u << 3;
constexpr uint16_t kQueryExApi = 1u << 4;

class TdscdmaTemperatureSensorTest : public tdscdma_testing::TdscdmaItemTest {
  protected:
    void SetUp() override {
        TdscdmaItemTest::SetUp();
        SeedRecord(kTdLid, 24, 0xA5);
        SeedRecord(kGsmLid, 32, 0x5A);
        UseCapability(kQueryExApi);
    }
    // The flags and the calibration items 0 (tadc source: 1 auxiliary ADC), 1 (sensor groups),
    // 3 (temperature information) and 4 (external sensor).
    void UseCapability(uint16_t flags, uint32_t groups = 0, uint32_t info = 0,
                       uint32_t external = 0) {
        phone_.capability = flags;
        phone_.calibrationItems[0] = Item(1);
        phone_.calibrationItems[1] = groups;
        phone_.calibrationItems[3] = info;
        phone_.calibrationItems[4] = external;
        DescribePhone();
    }
    void SetChamber(double celsius) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    Table TrueTable(const int* reference) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            SetChamber(reference[i]);
            table.push_back(quorsim::phone::ThermistorAdc(Id()));
        }
        return table;
    }
    // The CFG at `current` degrees under `key`, the INI table in `section`: the true curve 40
    // counts low.
    void UseFiles(double current, const int* reference, const char* section = kSection,
                  const char* key = "TDSCDMA_TADC_CURRENT_TEMPERATURE") {
        const Table truth = TrueTable(reference);
        char cfg[240];
        std::snprintf(cfg, sizeof cfg,
                      "[TDSCDMA temperature ADC table]\n%s=%.2f\nMAX_TEMP_ADC=4000\n"
                      "MIN_TEMP_ADC=100\n",
                      key, current);
        UseCfg(cfg);
        std::string ini = std::string("[") + section + "]\n";
        for (int i = 0; i < 8; ++i) {
            ini += "ADC" + std::to_string(i) + "=" + std::to_string(truth[i] - 40) + "\n";
        }
        UseIni(ini);
    }
    Table StoredTable(const char* lid) {
        const std::vector<uint8_t> bytes =
            quorsim::phone::NvramRecord(Id(), lid).value_or(std::vector<uint8_t>{});
        return tadc_testing::RecordTable(bytes);
    }
    Table FileTable(const char* section) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            table.push_back(
                CalibrationData().ReadInteger(section, ("ADC" + std::to_string(i)).c_str(), -1));
        }
        return table;
    }
    std::unique_ptr<CTdscdmaTemperatureSensorClass> MakeSensor() {
        handle_->ResetTargetInfo();
        return std::make_unique<CTdscdmaTemperatureSensorClass>(handle_, id_, true);
    }
    uint32_t LastCode() const { return g_statuses.empty() ? 0 : g_statuses.back().code; }
    std::string LastDetail() const { return g_statuses.empty() ? "" : g_statuses.back().detail; }
};

TEST_F(TdscdmaTemperatureSensorTest, TheTableReachesTheTdscdmaRecordAndTheGsmOneWhenGsmReadsIt) {
    struct Case {
        const char* name;
        uint16_t flags;
        const char* sampler;
        bool gsmCopy;
    };
    const Case cases[] = {
        {"auxiliary ADC named by the RF capability", kQueryExApi, "QUOR_BB_ADCGetMeaSumData_Ex_r",
         false},
        {"through the GSM layer", kGsmLayer, "QUOR_Rf_GetTXPCTemperature_r", true},
    };
    const Table truth = TrueTable(kReferenceA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeedRecord(kGsmLid, 32, 0x5A);
        UseCapability(c.flags);
        UseFiles(30.0, kReferenceA);
        SetChamber(30.0);
        quorsim::journal::Clear();
        auto sensor = MakeSensor();
        ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
        EXPECT_TRUE(sensor->IsCalibrated());
        const Table stored = StoredTable(kTdLid);
        ASSERT_EQ(stored.size(), 8u);
        EXPECT_NEAR(TableAt(stored, kReferenceA, 30.0), quorsim::phone::ThermistorAdc(Id()), 1.5);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(stored[i] - truth[i], stored[0] - truth[0], 1) << "point " << i;
        }
        EXPECT_EQ(FileTable(kSection), stored);
        EXPECT_EQ(Sent(c.sampler), 1u);
        EXPECT_EQ(Sent("ZEB_CAL_tl1_reset_r"), 1u);
        if (c.gsmCopy) {
            EXPECT_EQ(StoredTable(kGsmLid), stored);
        } else {
            EXPECT_EQ(StoredTable(kGsmLid), Table(8, 0x5A5A)) << "the GSM record untouched";
            EXPECT_EQ(Sent("QUOR_NVRAM_Compose_temperatureADC_r"), 0u);
        }
    }
}

TEST_F(TdscdmaTemperatureSensorTest, FilesAndCapabilityWordsChooseKeySectionTableAndGroup) {
    // CURRENT_TEMP, where the section has it, names the temperature; an external sensor its
    // section; bit 2 of the temperature information the wide table, reaching 80 degrees.
    UseCapability(kQueryExApi, Item(0x9), Item(0) | (1u << 2), Item(1));
    UseFiles(80.0, kReferenceB, kExternalSection, "CURRENT_TEMP");
    SetChamber(80.0);
    auto sensor = MakeSensor();
    ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
    EXPECT_NEAR(TableAt(StoredTable(kTdLid), kReferenceB, 80.0),
                quorsim::phone::ThermistorAdc(Id()), 1.5);
    EXPECT_EQ(FileTable(kExternalSection), StoredTable(kTdLid));
    // Sensor groups 0x9 (GGE and LTE), not TD-SCDMA's own 4 nor WCDMA's 2.
    EXPECT_TRUE(sensor->IsSharedWithGroup(0x1));
    EXPECT_TRUE(sensor->IsSharedWithGroup(0x8));
    EXPECT_FALSE(sensor->IsSharedWithGroup(0x2));
    EXPECT_EQ(sensor->GetGroupMask(), 4u);
    UseCapability(kQueryExApi, 0x9u << 2);
    EXPECT_FALSE(MakeSensor()->IsSharedWithGroup(0x1)) << "a group word without its valid bit";

    // Without CURRENT_TEMP the TD-SCDMA key is read: 80 degrees is beyond the narrow table.
    UseCapability(kQueryExApi);
    UseFiles(80.0, kReferenceA);
    g_statuses.clear();
    EXPECT_EQ(MakeSensor()->RunCalibration(), 1u);
    EXPECT_EQ(LastCode(), 3000u);
    // At 30 degrees under that key the same files pass.
    UseFiles(30.0, kReferenceA);
    SetChamber(30.0);
    EXPECT_EQ(MakeSensor()->RunCalibration(), 0u) << LastDetail();
}

// Without a current-temperature key the phone is taken at 25 degrees: at 25 degrees in the
// chamber the table reads the phone's ADC there, and at 35 it does not.
TEST_F(TdscdmaTemperatureSensorTest, WithoutACurrentTemperatureThePhoneIsAt25Degrees) {
    UseCapability(kQueryExApi);
    for (const double chamber : {25.0, 35.0}) {
        SCOPED_TRACE(chamber);
        UseFiles(60.0, kReferenceA, kSection, "NOT_THE_CURRENT_TEMPERATURE");
        SetChamber(chamber);
        auto sensor = MakeSensor();
        ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
        SetChamber(25.0);
        const double apart =
            std::fabs(TableAt(StoredTable(kTdLid), kReferenceA, 25.0) -
                      quorsim::phone::ThermistorAdc(Id()));
        if (chamber == 25.0) {
            EXPECT_LE(apart, 1.5);
        } else {
            EXPECT_GT(apart, 10.0);
        }
    }
}

TEST_F(TdscdmaTemperatureSensorTest, TheCapabilityAndTheBenchMakeTheRunFail) {
    struct Case {
        const char* name;
        uint32_t external;
        double adcOffset;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"an external-sensor word the phone did not answer", Item(0xBAD), 0.0, 4004,
         "ex_temp_sensor_info"},
        {"a thermistor far off the table's limits", 0, 2500.0, 4000, "Temperature compensation"},
    };
    UseFiles(30.0, kReferenceA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetChamber(30.0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.adcOffset = c.adcOffset;
        quorsim::truth::Set(Id(), truth);
        UseCapability(kQueryExApi, 0, 0, c.external);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = MakeSensor();
        EXPECT_EQ(sensor->RunCalibration(), 1u);
        EXPECT_FALSE(sensor->IsCalibrated());
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u) << "nothing written";
    }
}

TEST_F(TdscdmaTemperatureSensorTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    UseCapability(kGsmLayer);
    UseFiles(30.0, kReferenceA);
    SetChamber(30.0);
    auto probe = MakeSensor();
    quorsim::journal::Clear();
    ASSERT_EQ(probe->RunCalibration(), 0u) << LastDetail();
    std::vector<std::string> calls;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        const std::string& f = entry.function;
        // Support questions answer either way, the error text and the driver's instrument steps.
        if (f == "QUOR_QueryIfFunctionSupportedByTarget_r" || f == "QUOR_GetErrorString" ||
            f.rfind("VANTIX_", 0) == 0 || std::find(calls.begin(), calls.end(), f) != calls.end()) {
            continue;
        }
        calls.push_back(f);
    }
    ASSERT_GE(calls.size(), 5u);
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        CTdscdmaTemperatureSensorClass sensor(handle_, id_, true);
        EXPECT_EQ(sensor.RunCalibration(), 1u);
        EXPECT_FALSE(sensor.IsCalibrated());
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
