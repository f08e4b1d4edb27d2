// The WCDMA temperature-sensor (TADC) item on the simulated bench: each sampling route reads
// the phone's thermistor, and the table written to the WCDMA temperature record passes
// through that reading; the capability words choose the route, the section, the reference
// table and the sensor group; and the bench makes the run fail.

#include "items/wcdma/wcdma_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "items/base/temperature_sensor_test_support.h"
#include "items/wcdma/wcdma_rx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using tadc_testing::Item;
using tadc_testing::kReferenceA;
using tadc_testing::kReferenceB;
using tadc_testing::Table;
using tadc_testing::TableAt;

constexpr const char kLid[] = "NVRAM_EF_UL1_TEMP_DAC_LID";
constexpr const char kSection[] = "WCDMA Temperature Sensor";
constexpr const char kExternalSection[] = "WCDMA External Temperature Sensor";

constexpr uint32_t kGl1Bit = 1u << 10;
constexpr uint32_t kRfSourceBit = 1u << 17;

class WcdmaTemperatureSensorTest : public wcdma_rx_testing::WcdmaRxItemTest {
  protected:
    void SetUp() override {
        WcdmaRxItemTest::SetUp();
        m_phone = wcdma_rx_testing::Band1Phone();
        UsePhone(m_phone);
    }
    void UseCapability(uint32_t capability, uint32_t item0, uint32_t item1 = 0, uint32_t item4 = 0,
                       uint32_t item6 = 0) {
        m_phone.capability = capability;
        m_phone.calibrationItems[0] = item0;
        m_phone.calibrationItems[1] = item1;
        m_phone.calibrationItems[4] = item4;
        m_phone.calibrationItems[6] = item6;
        UsePhone(m_phone);
    }
    void SetChamber(double celsius, int adcChannel = 5) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.adcChannel = adcChannel;
        quorsim::truth::Set(Id(), truth);
    }
    // The phone's thermistor reading at each reference temperature.
    Table TrueTable(const int* reference) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            SetChamber(reference[i]);
            table.push_back(quorsim::phone::ThermistorAdc(Id()));
        }
        return table;
    }
    // The CFG at `current` degrees, the INI table in `section`: the true curve 40 counts low.
    void UseFiles(double current, const int* reference, const char* section = kSection) {
        const Table truth = TrueTable(reference);
        char cfg[200];
        std::snprintf(cfg, sizeof cfg,
                      "[WCDMA temperature ADC table]\nWCDMA_TADC_CURRENT_TEMPERATURE=%.2f\n"
                      "MAX_TEMP_ADC=4000\nMIN_TEMP_ADC=100\n",
                      current);
        UseCfg(cfg);
        std::string ini = std::string("[") + section + "]\n";
        for (int i = 0; i < 8; ++i) {
            ini += "ADC" + std::to_string(i) + "=" + std::to_string(truth[i] - 40) + "\n";
        }
        UseIni(ini);
    }
    Table StoredTable() {
        const std::vector<uint8_t> bytes =
            quorsim::phone::NvramRecord(Id(), kLid).value_or(std::vector<uint8_t>{});
        return tadc_testing::RecordTable(bytes);
    }
    Table FileTable(const char* section) {
        Table table;
        for (int i = 0; i < 8; ++i) {
            table.push_back(handle_->GetCalibrationResult()->ReadInteger(
                section, ("ADC" + std::to_string(i)).c_str(), -1));
        }
        return table;
    }
    void SupportChannelQuery(bool supported) {
        quorsim::capability::CapabilityProfile capability = quorsim::capability::Profile(Id());
        capability.supportAnswers["QUOR_MISC_GetTADCChannelIndex_r"] =
            supported ? quorsim::capability::kSupported : 1;
        quorsim::capability::SetProfile(Id(), capability);
    }
    std::unique_ptr<CWcdmaTemperatureSensorClass> MakeSensor() {
        handle_->ResetTargetInfo();
        return std::make_unique<CWcdmaTemperatureSensorClass>(handle_, id_, true);
    }
    uint32_t LastCode() const { return g_statuses.empty() ? 0 : g_statuses.back().code; }
    std::string LastDetail() const { return g_statuses.empty() ? "" : g_statuses.back().detail; }

    S_WCDMA_UE_CAPABILITY m_phone{};
};

TEST_F(WcdmaTemperatureSensorTest, EveryRouteReadsTheThermistorAndTheTablePassesThroughIt) {
    struct Case {
        const char* name;
        uint32_t capability;
        uint32_t source;
        bool channelQuery;
        int adcChannel;
        const char* command;
        const char* fields;
    };
    const Case cases[] = {
        {"GSM layer 1", kGl1Bit, 0, false, 5, "QUOR_Rf_GetTXPCTemperature_r", "timeout=1500"},
        {"WCDMA layer 1", kRfSourceBit, Item(2), false, 5, "QUOR_3Grf_GetRfTemperature_r",
         "timeout=1500 count=10"},
        {"auxiliary ADC, default channel", 0, 0, false, 5, "QUOR_BB_ADCGetMeaSumData_Ex_r",
         "channel=5 count=1000"},
        {"auxiliary ADC named by the source", kRfSourceBit, Item(1), true, 3,
         "QUOR_BB_ADCGetMeaSumData_Ex_r", "channel=3 count=1000"},
    };
    const Table truth = TrueTable(kReferenceA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseCapability(c.capability, c.source);
        SupportChannelQuery(c.channelQuery);
        UseFiles(30.0, kReferenceA);
        SetChamber(30.0, c.adcChannel);
        quorsim::journal::Clear();
        auto sensor = MakeSensor();
        ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
        EXPECT_TRUE(sensor->IsCalibrated());
        const Table stored = StoredTable();
        ASSERT_EQ(stored.size(), 8u);
        EXPECT_NEAR(TableAt(stored, kReferenceA, 30.0), quorsim::phone::ThermistorAdc(Id()), 1.5);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(stored[i] - truth[i], stored[0] - truth[0], 1) << "point " << i;
        }
        EXPECT_EQ(FileTable(kSection), stored);
        const std::vector<std::string> sent = FieldsOf(c.command);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_NE(sent[0].find(c.fields), std::string::npos) << sent[0];
    }
}

TEST_F(WcdmaTemperatureSensorTest, CapabilityWordsChooseSectionReferenceTableAndGroup) {
    // An external sensor (type 1) names its own section; the wide table reaches 80 degrees.
    UseCapability(0, 0, Item(3), Item(1), Item(1));
    UseFiles(80.0, kReferenceB, kExternalSection);
    SetChamber(80.0);
    auto sensor = MakeSensor();
    ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
    EXPECT_NEAR(TableAt(StoredTable(), kReferenceB, 80.0), quorsim::phone::ThermistorAdc(Id()),
                1.5);
    EXPECT_EQ(FileTable(kExternalSection), StoredTable());
    // Sensor groups 0x3: WCDMA's own group 2 is shared, group 4 is not.
    EXPECT_TRUE(sensor->IsSharedWithGroup(0x2));
    EXPECT_FALSE(sensor->IsSharedWithGroup(0x4));
    UseCapability(0, 0, 0x3 << 2);
    EXPECT_FALSE(MakeSensor()->IsSharedWithGroup(0x2)) << "a group word without its valid bit";

    // The narrow table ends at 65 degrees.
    UseCapability(0, 0, 0, 0, Item(1));
    g_statuses.clear();
    EXPECT_EQ(MakeSensor()->RunCalibration(), 1u);
    EXPECT_EQ(LastCode(), 3000u);
}

TEST_F(WcdmaTemperatureSensorTest, TheCapabilityAndTheBenchMakeTheRunFail) {
    struct Case {
        const char* name;
        uint32_t capability;
        uint32_t source;
        uint32_t type;
        void (*fault)(int handle);
        uint32_t code;
        const char* detail;
        bool samples;
    };
    const Case cases[] = {
        {"a sensor type that marks the sensor unusable", 0, 0, 0x2EB5, [](int) {}, 3000,
         "QUORCalibrationLibrary::CWcdmaTemperatureSensorClass::RunCalibration", false},
        {"an RF temperature source without its valid bit", kRfSourceBit, 2u << 2, 0, [](int) {},
         4004, "tadc_cal", false},
        {"an RF temperature source the item does not know", kRfSourceBit, Item(3), 0, [](int) {},
         4004, "tadc_cal", false},
        {"a refused channel query", 0, 0, 0,
         [](int handle) {
             quorsim::FailureSpec spec;
             spec.function = "QUOR_MISC_GetTADCChannelIndex_r";
             spec.handle = handle;
             spec.result = 9;
             quorsim::failures::Inject(spec);
         },
         4001, "Command:QUOR_MISC_GetTADCChannelIndex_r", false},
        {"a thermistor far off the table's limits", 0, 0, 0,
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.thermal.adcOffset = 2500.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "Temperature compensation", true},
    };
    UseFiles(30.0, kReferenceA);
    SupportChannelQuery(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::failures::Clear();
        SetChamber(30.0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.adcOffset = 0.0;
        quorsim::truth::Set(Id(), truth);
        UseCapability(c.capability, c.source, 0, 0, c.type);
        c.fault(Id());
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = MakeSensor();
        EXPECT_EQ(sensor->RunCalibration(), 1u);
        EXPECT_FALSE(sensor->IsCalibrated());
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
        EXPECT_EQ(Sent("QUOR_BB_ADCGetMeaSumData_Ex_r"), c.samples ? 1u : 0u);
        EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u) << "nothing written";
        EXPECT_EQ(driver_testing::LinesWith("Not handled exceptions!").size(),
                  c.type == 0x2EB5 ? 1u : 0u);
        driver_testing::g_lines.clear();
    }
    // A type word without its valid bit does not refuse the sensor.
    quorsim::failures::Clear();
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.adcOffset = 0.0;
    quorsim::truth::Set(Id(), truth);
    UseCapability(0, 0, 0, 0, 0x2EB4);
    EXPECT_EQ(MakeSensor()->RunCalibration(), 0u) << LastDetail();
}

TEST_F(WcdmaTemperatureSensorTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    for (uint32_t capability : {kGl1Bit, kRfSourceBit, 0u}) {
        SCOPED_TRACE(capability);
        UseCapability(capability, Item(2));
        SupportChannelQuery(true);
        UseFiles(30.0, kReferenceA);
        SetChamber(30.0);
        // The calls of the run itself, the capability the handle holds asked before it.
        auto probe = MakeSensor();
        quorsim::journal::Clear();
        ASSERT_EQ(probe->RunCalibration(), 0u) << LastDetail();
        std::vector<std::string> calls;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const std::string& f = entry.function;
            // Refusals that are answers, the error text and the driver's own instrument steps.
            if (f == "QUOR_QueryIfFunctionSupportedByTarget_r" || f == "QUOR_GetErrorString" ||
                f.rfind("VANTIX_", 0) == 0 ||
                std::find(calls.begin(), calls.end(), f) != calls.end()) {
                continue;
            }
            calls.push_back(f);
        }
        ASSERT_GE(calls.size(), 4u);
        for (const std::string& call : calls) {
            SCOPED_TRACE(call);
            quorsim::FailureSpec spec;
            spec.function = call;
            spec.times = 0;
            spec.handle = Id();
            quorsim::failures::Inject(spec);
            // Built on the capability the handle holds: the run's own calls fail.
            CWcdmaTemperatureSensorClass sensor(handle_, id_, true);
            EXPECT_EQ(sensor.RunCalibration(), 1u);
            EXPECT_FALSE(sensor.IsCalibrated());
            quorsim::failures::Clear();
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
