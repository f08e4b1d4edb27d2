// The MMRF temperature-sensor (TADC) item on the simulated bench: each RF chip's table, held
// by the phone and written to the calibration-data file, follows the chip's true ADC line
// after one sample at the current temperature (measured, or from the eFuse of a one-chip
// phone); temperatures outside the reference points, references that do not rise and chip
// counts the tables cannot hold fail; every phone call failing ends the run with a failure;
// and the tables pass through the calibration-data operations unchanged. No instrument takes
// part in the item, so noise and cable loss do not reach it.

#include "items/multirat/mmrf_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/mmrf_tadc.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using quorsim::capability::Capable;

constexpr const char kSection[] = "Multi-RAT Temperature Sensor";
constexpr size_t kItemQueryTempInfo = 10;
constexpr size_t kItemEfuseTadcInfo = 120;
// The INI's initial tables: the true line this many counts low.
constexpr int kInitialError = 40;

class MmrfTemperatureSensorTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseChips(2);
        UseFiles(25.0, 2);
        SetChamber(25.0);
    }
    void UseChips(uint32_t count, uint32_t efuse = 0) {
        quorsim::capability::SetMmrfItem(Id(), kItemQueryTempInfo, Capable(count));
        quorsim::capability::SetMmrfItem(Id(), kItemEfuseTadcInfo, efuse);
        handle_->ResetTargetInfo();
    }
    void SetChamber(double celsius) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.chamberC = celsius;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    // The chip's true ADC at a temperature, from the bench's truth record.
    double TrueAdc(int rfic, double celsius) const {
        const quorsim::mmrf_tadc::TadcTruth truth = quorsim::mmrf_tadc::Truth(Id());
        return truth.adcAt25[rfic] + truth.slopePerDegree * (celsius - 25.0);
    }
    int TrueAtReference(int rfic, int point) const {
        return static_cast<int>(
            std::lround(TrueAdc(rfic, quorsim::mmrf_tadc::Truth(Id()).referenceC[point])));
    }
    void UseFiles(double current, int rows) {
        UseCfg("[MMRF Temperature ADC table]\nMMRF_TADC_CURRENT_TEMPERATURE=" +
               std::to_string(current) + "\nMAX_TEMP_ADC=4000\nMIN_TEMP_ADC=100\n");
        std::string ini = std::string("[") + kSection + "]\n";
        for (int rfic = 0; rfic < rows; ++rfic) {
            ini += "RFIC" + std::to_string(rfic) + "=";
            for (int point = 0; point < 8; ++point) {
                ini += std::to_string(TrueAtReference(rfic, point) - kInitialError) + ",";
            }
            ini += "\n";
        }
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("initial.ini", ini).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    std::unique_ptr<CMmrfTemperatureSensorClass> MakeSensor() {
        return std::make_unique<CMmrfTemperatureSensorClass>(handle_, id_);
    }
    uint32_t LastCode() const { return g_statuses.empty() ? 0 : g_statuses.back().code; }
    std::string LastDetail() const { return g_statuses.empty() ? "" : g_statuses.back().detail; }
    void Fail(const char* function) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
    }
};

TEST_F(MmrfTemperatureSensorTest, EveryChipsTableFollowsItsTrueLineThroughTheSample) {
    // 40 degrees is reference point 3 itself: the shift is the sample less the initial A[3].
    // The eFuse word is set but two chips never use it.
    for (const double celsius : {25.0, 40.0, 33.3}) {
        SCOPED_TRACE(celsius);
        UseChips(2, 0x3u | (30u << 2) | (1234u << 10));
        UseFiles(celsius, 2);
        SetChamber(celsius);
        quorsim::journal::Clear();
        const int written = quorsim::mmrf_tadc::TablesWritten(Id());
        auto sensor = MakeSensor();
        ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
        EXPECT_EQ(JournalledFields("QUOR_MMRf_GetRfTemp_r"),
                  std::vector<std::string>{"timeout=2000 value=10"});
        ASSERT_EQ(quorsim::mmrf_tadc::TablesWritten(Id()), written + 1);
        const std::array<uint16_t, 64> held = quorsim::mmrf_tadc::HeldTable(Id());
        for (int rfic = 0; rfic < 2; ++rfic) {
            std::string text;
            for (int point = 0; point < 8; ++point) {
                // The truncated reference point and the integer sample: one count at most.
                EXPECT_NEAR(held[rfic * 8 + point], TrueAtReference(rfic, point), 1)
                    << "chip " << rfic << " point " << point;
                text += std::to_string(held[rfic * 8 + point]) + ",";
            }
            EXPECT_EQ(handle_->GetCalibrationResult()->ReadString(
                          kSection, ("RFIC" + std::to_string(rfic)).c_str(), ""),
                      text);
        }
        for (int index = 16; index < 64; ++index) {
            EXPECT_EQ(held[index], 0) << "a row beyond the count";
        }
    }
}

TEST_F(MmrfTemperatureSensorTest, OneChipTakesTemperatureAndSampleFromTheEfuse) {
    // -5 degrees as a signed byte, and the chip's true ADC there.
    const int celsius = -5;
    const uint32_t sample = static_cast<uint32_t>(std::lround(TrueAdc(0, celsius)));
    UseChips(1,
             0x3u | (static_cast<uint32_t>(static_cast<uint8_t>(celsius)) << 2) | (sample << 10));
    UseFiles(25.0, 1);
    SetChamber(60.0);  // the eFuse, not the chamber, says where the sample was taken
    quorsim::journal::Clear();
    auto sensor = MakeSensor();
    ASSERT_EQ(sensor->RunCalibration(), 0u) << LastDetail();
    EXPECT_EQ(Sent("QUOR_MMRf_GetRfTemp_r"), 0u);
    const std::array<uint16_t, 64> held = quorsim::mmrf_tadc::HeldTable(Id());
    for (int point = 0; point < 8; ++point) {
        EXPECT_EQ(held[point], TrueAtReference(0, point)) << "point " << point;
    }
    EXPECT_EQ(held[8], 0);
    // With only one eFuse bit the chip is measured.
    UseChips(1, 0x1u | (sample << 10));
    SetChamber(25.0);
    ASSERT_EQ(MakeSensor()->RunCalibration(), 0u) << LastDetail();
    EXPECT_EQ(Sent("QUOR_MMRf_GetRfTemp_r"), 1u);
}

TEST_F(MmrfTemperatureSensorTest, ThePhoneTheBenchAndTheFilesMakeTheRunFail) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"the first reference temperature", [this] { UseFiles(-20.0, 2); }, 3000,
         "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::TemperatureSensorEvaluation"},
        {"above the last reference temperature", [this] { UseFiles(121.0, 2); }, 3000, ""},
        {"reference temperatures that do not rise",
         [this] {
             quorsim::mmrf_tadc::TadcTruth truth = quorsim::mmrf_tadc::Truth(Id());
             truth.referenceC[4] = truth.referenceC[3];
             quorsim::mmrf_tadc::SetTruth(Id(), truth);
         },
         3000, "QUORCalibrationLibrary::CMmrfTemperatureSensorClass::TemperatureSensorEvaluation"},
        {"nine chips", [this] { UseChips(9); }, 4004, "support_query_temp_info"},
        {"a chip count without its valid bit",
         [this] {
             quorsim::capability::SetMmrfItem(Id(), kItemQueryTempInfo, 2u << 2);
             handle_->ResetTargetInfo();
         },
         4004, "support_query_temp_info"},
        {"a chip far off the table's limits",
         [this] {
             quorsim::mmrf_tadc::TadcTruth truth = quorsim::mmrf_tadc::Truth(Id());
             truth.adcAt25[1] += 3000;
             quorsim::mmrf_tadc::SetTruth(Id(), truth);
         },
         4000, "Temperature compensation"},
        {"a chip reading far below its table",
         [this] {
             quorsim::mmrf_tadc::TadcTruth truth = quorsim::mmrf_tadc::Truth(Id());
             truth.adcAt25[0] = 300;
             quorsim::mmrf_tadc::SetTruth(Id(), truth);
         },
         4000, "Temperature compensation"},
        {"an INI without the second chip", [this] { UseFiles(25, 1); }, 2002, ""},
        {"a CFG without its section", [this] { UseCfg(""); }, 1000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::mmrf_tadc::SetTruth(Id(), quorsim::mmrf_tadc::TadcTruth{});
        UseChips(2);
        UseFiles(25.0, 2);
        c.setUp();
        quorsim::journal::Clear();
        g_statuses.clear();
        EXPECT_EQ(MakeSensor()->RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), c.code);
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
        EXPECT_EQ(Sent("QUOR_MMRf_SetTadcSetting_r"), 0u) << "nothing written";
    }
}

TEST_F(MmrfTemperatureSensorTest, AnyOnePhoneCallFailingEndsTheRunWithAFailure) {
    for (const char* call :
         {"QUOR_MMRf_GetRfTemp_r", "QUOR_MMRf_GetTadcSetting_r", "QUOR_MMRf_SetTadcSetting_r"}) {
        SCOPED_TRACE(call);
        Fail(call);
        g_statuses.clear();
        EXPECT_EQ(MakeSensor()->RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), 4001u);
        EXPECT_NE(LastDetail().find(call), std::string::npos) << LastDetail();
        quorsim::failures::Clear();
    }
}

TEST_F(MmrfTemperatureSensorTest, TablesPassThroughTheCalibrationDataOperationsUnchanged) {
    ASSERT_EQ(MakeSensor()->RunCalibration(), 0u) << LastDetail();
    const std::array<uint16_t, 64> calibrated = quorsim::mmrf_tadc::HeldTable(Id());

    auto reader = MakeSensor();
    ASSERT_EQ(reader->ReadFromTarget(nullptr), 0);
    TIniFile exported(WriteFile("exported.cal", "").c_str());
    ASSERT_EQ(exported.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_FALSE(reader->IsSectionExist(&exported, nullptr));
    ASSERT_EQ(reader->ExportToFile(&exported, nullptr), 0);
    EXPECT_TRUE(reader->IsSectionExist(&exported, nullptr));

    auto writer = MakeSensor();
    ASSERT_EQ(writer->ImportFromFile(&exported, nullptr), 0);
    for (int point = 0; point < 8; ++point) {
        EXPECT_EQ(writer->TadcValue(1, point), calibrated[8 + point]);
    }
    ASSERT_EQ(writer->WriteToTarget(nullptr), 0);
    EXPECT_EQ(quorsim::mmrf_tadc::TablesWritten(Id()), 2);
    EXPECT_EQ(quorsim::mmrf_tadc::HeldTable(Id()), calibrated);
    const char* name = nullptr;
    const char* group = nullptr;
    EXPECT_EQ(writer->GetCalDataItemInfo(&name, &group, nullptr, nullptr), 0);
    EXPECT_STREQ(name, "MultiRat Tadc");
    EXPECT_STREQ(group, "General");
    // A failed read reaches the caller.
    Fail("QUOR_MMRf_GetTadcSetting_r");
    EXPECT_THROW(MakeSensor()->ReadFromTarget(nullptr), CQuorErrorStatus);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
