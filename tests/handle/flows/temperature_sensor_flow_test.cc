// The chain's temperature-sensor step on the simulated bench: which temperature-sensor flags
// open it, which item the phone's multi-mode RF capability chooses, and that the item's
// failure is the step's. The tables are compared with the bench's thermistor and RF-chip
// truth.

#include "handle/flows/temperature_sensor_flow.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "handle/flows/run_chain.h"
#include "items/multirat/multirat_tadc_test_support.h"
#include "quorsim/mmrf_tadc.h"

namespace QUORCalibrationLibrary {
namespace multirat_tadc_testing {
namespace {

constexpr size_t kItemQueryTempInfo = 10;

class TemperatureSensorFlowTest : public MultiRatTadcTest {
  protected:
    void SetFlag(E_START_CONFIG_FLAG flag) {
        for (const E_START_CONFIG_FLAG tadc : {START_FLAG_GGE_TADC, START_FLAG_TDSCDMA_TADC,
                                               START_FLAG_WCDMA_TADC, START_FLAG_LTE_TADC}) {
            handle_->StartConfig().SetFlag(tadc, 0);
        }
        handle_->StartConfig().SetFlag(flag, 1);
    }
    // A two-chip multi-mode RF phone, and its files beside the per-RAT ones: the true lines of
    // the chips 40 counts low.
    void UseRfChips() {
        quorsim::capability::SetMmrfItem(Id(), kItemQueryTempInfo, quorsim::capability::Capable(2));
        handle_->ResetTargetInfo();
        std::string ini = "[Multi-RAT Temperature Sensor]\n";
        for (int rfic = 0; rfic < 2; ++rfic) {
            ini += "RFIC" + std::to_string(rfic) + "=";
            for (int point = 0; point < 8; ++point) {
                ini += std::to_string(TrueChipAdc(rfic, point) - 40) + ",";
            }
            ini += "\n";
        }
        UseCfg(
            "[MMRF Temperature ADC table]\nMMRF_TADC_CURRENT_TEMPERATURE=30.0\n"
            "MAX_TEMP_ADC=4000\nMIN_TEMP_ADC=100\n");
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("chips.ini", ini).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    int TrueChipAdc(int rfic, int point) const {
        const quorsim::mmrf_tadc::TadcTruth truth = quorsim::mmrf_tadc::Truth(Id());
        return static_cast<int>(std::lround(
            truth.adcAt25[rfic] + truth.slopePerDegree * (truth.referenceC[point] - 25.0)));
    }
};

TEST_F(TemperatureSensorFlowTest, AnyRatsFlagRunsTheMultiRatItemOverEverySupportedRat) {
    const Table truth = TrueTable(30.0);
    for (const E_START_CONFIG_FLAG flag : {START_FLAG_GGE_TADC, START_FLAG_TDSCDMA_TADC,
                                           START_FLAG_WCDMA_TADC, START_FLAG_LTE_TADC}) {
        SCOPED_TRACE(flag);
        SetFlag(flag);
        quorsim::journal::Clear();
        ASSERT_EQ(RunTemperatureSensorCalibration(*handle_), 0)
            << (g_statuses.empty() ? "" : g_statuses.back().detail);
        EXPECT_EQ(Writes(), (std::vector<std::string>{kGsmLid, kTdLid, kWcdmaLid, "LTE"}));
        for (const Rat rat : {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}) {
            ExpectCalibrated(rat, truth, 30.0);
        }
        EXPECT_EQ(Sent("QUOR_MMRf_SetTadcSetting_r"), 0u);
    }
}

TEST_F(TemperatureSensorFlowTest, WithoutAFlagTheStepSendsNothing) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_TADC, 1);  // not one of the step's
    quorsim::journal::Clear();
    EXPECT_EQ(RunTemperatureSensorCalibration(*handle_), 0);
    EXPECT_TRUE(quorsim::journal::EntriesOf(Id()).empty());
}

TEST_F(TemperatureSensorFlowTest, APhoneThatReportsItsRfChipTemperaturesRunsTheChipsItem) {
    UseRfChips();
    SetFlag(START_FLAG_LTE_TADC);
    quorsim::journal::Clear();
    const int written = quorsim::mmrf_tadc::TablesWritten(Id());
    ASSERT_EQ(RunTemperatureSensorCalibration(*handle_), 0)
        << (g_statuses.empty() ? "" : g_statuses.back().detail);
    ASSERT_EQ(quorsim::mmrf_tadc::TablesWritten(Id()), written + 1);
    const std::array<uint16_t, 64> held = quorsim::mmrf_tadc::HeldTable(Id());
    for (int rfic = 0; rfic < 2; ++rfic) {
        for (int point = 0; point < 8; ++point) {
            EXPECT_NEAR(held[rfic * 8 + point], TrueChipAdc(rfic, point), 1)
                << "chip " << rfic << " point " << point;
        }
    }
    EXPECT_TRUE(Writes().empty()) << "no per-RAT table";
}

// The step follows the whole phone's self-calibrations in the chain and comes before the AFC
// of every RAT; its failure ends the chain.
TEST_F(TemperatureSensorFlowTest, TheItemsFailureIsTheStepsAndEndsTheChain) {
    Sensors sensors;
    sensors.groups[kGgeRat] = Item(kGge | kLte);
    sensors.groups[kLteRat] = Item(kLte);
    UseSensors(sensors);
    SetFlag(START_FLAG_GGE_TADC);
    quorsim::journal::Clear();
    EXPECT_EQ(RunTemperatureSensorCalibration(*handle_), 1);
    EXPECT_TRUE(Delivered(3000, kSanityDetail));
    EXPECT_TRUE(Writes().empty());

    size_t count = 0;
    const RunChainStep* steps = DefaultRunChainSteps(&count);
    ASSERT_GE(count, 5u);
    EXPECT_STREQ(steps[2].name, "QUORCalibrationLibrary_HANDLE::RunNrFr2DpdCalibration");
    EXPECT_STREQ(steps[3].name, "QUORCalibrationLibrary_HANDLE::RunTemperatureSensorCalibration");
    EXPECT_TRUE(steps[3].resultCounts);
    EXPECT_STREQ(steps[4].name, "QUORCalibrationLibrary_HANDLE::RunAfcCalibration");
    // The chain ends at the failing step.
    EXPECT_EQ(RunDefaultCalibrationChain(*handle_), 1);
    for (const TemperatureSensorRow& row : TemperatureSensorRows()) {
        EXPECT_NE(row.make, nullptr) << row.itemClass;
    }
}

}  // namespace
}  // namespace multirat_tadc_testing
}  // namespace QUORCalibrationLibrary
