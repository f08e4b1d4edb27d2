// The LTE transceiver power test on the bench's V8-interface ("Dorn") phone: the path is
// configured by its calibration index 3, which the phone maps to its Tx verify index 1 (band
// 1, front end 2, SX 0, a 23 dBm maximum at 10 MHz); the phone reports its own transceiver
// power of each PUSCH, and the largest in-range one gives the limits written under the
// calibration index. Dorn takes 1 dB off every limit when the phone reports operating mode 2.
// Each PUSCH is followed by 200 ms for the phone's power to settle. Expected figures come from
// the CFG text and the phone's truth (its route, its default 2.5 dB front end), never from the
// item.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>

#include "../../target/dynamic_test_support.h"
#include "../../target/mmrf_test_phone.h"
#include "items/multirat/lte_transceiver_power_test_v7.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "quorsim/power_limits.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kLteCode = 5;
constexpr uint16_t kVerifyIndex = 1;
constexpr uint16_t kCalIndex = 3;
constexpr uint32_t kUplinkKhz = 1950000;

class DornTransceiverPowerTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseDornPhone(Id());
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            auto& rows = profile.lists[0][1];
            for (size_t at = 0; at + sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T) <= rows.size();
                 at += sizeof(MMTST_VERIFY_IDX_SX_INFO_V8_T)) {
                MMTST_VERIFY_IDX_SX_INFO_V8_T row;
                std::memcpy(&row, rows.data() + at, sizeof row);
                if (row.verifyIndex == kVerifyIndex) {
                    row.cidKind = 0;
                    row.cid = kCalIndex;
                    std::memcpy(rows.data() + at, &row, sizeof row);
                }
            }
        });
        const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
        quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        // What the phone sends on the verify index the PUSCH names.
        quorsim::MmrfTxRouteTruth route;
        route.band = 1;
        route.lowKhz = 1920000;
        route.highKhz = 1980000;
        route.bandwidthsKhz = {5000};
        route.saturationDbm = 30.0;
        route.paGainDb[0] = route.nominalPaGainDb + 0.2;
        route.gainSlopeDbPerMHz = 0.0;
        route.rippleDb = 0.0;
        truth.mmrf.tx[{0, kVerifyIndex}] = route;
        quorsim::truth::Set(Id(), truth);
        route_ = route;
        handle_->ResetTargetInfo();
        const std::string result = folder_.File("result.cal");
        std::ofstream(result).close();
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(result.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        mmrf_testing::UseCfgText(
            handle_, folder_,
            "[LTE Transceiver Power Common Settings]\nWrite_Back_Band=1\nWrite_Back_Enabled=1\n"
            "[LTE Transceiver Power Test Case_1]\nBAND Indicator=BAND1\n"
            "Uplink Power (dBm)=10,20,23\nPath=3\nNT Transceiver Base Delta=0.5\n"
            "HT NT Transceiver Limitation Delta=-1.0\nLT NT Transceiver Limitation Delta=1.0\n"
            "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n"
            "Uplink Frequency(1Khz)=1950000\nUplink Bandwidth(MHz)=5\n");
    }
    // The antenna output of the route for a step (no stored tables) behind the 2.5 dB front end.
    int16_t TrueTransceiver(double stepDbm) const {
        const double linear = stepDbm + quorsim::mmrf_truth::TxGainDb(route_, 0, 5000, kUplinkKhz) -
                              route_.nominalPaGainDb;
        return static_cast<int16_t>(
            std::trunc(32.0 * quorsim::mmrf_truth::CompressedTxDbm(route_, linear)) +
            std::trunc(32.0 * 2.5));
    }

    quorsim::MmrfTxRouteTruth route_;
    testing_support::TemporaryFolder folder_;
};

TEST_F(DornTransceiverPowerTest, WritesTheLimitsUnderTheCalibrationIndexAndLowersThemInModeTwo) {
    struct Case {
        const char* name;
        uint8_t opMode;
        int16_t lowered;
    };
    for (const Case& c : {Case{"mode 1", 1, 0}, Case{"mode 2", 2, 32}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(Id());
        truth.opMode = c.opMode;
        quorsim::nsft::SetTransceiverTruth(Id(), truth);
        quorsim::latency::Enable(true);
        quorsim::latency::SetDefaultMs(0);
        const uint64_t before = quorsim::latency::ElapsedMs(Id());
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        ASSERT_EQ(item.Run(), 0u) << item.ErrorStatus().GetStatusText();
        const uint64_t elapsed = quorsim::latency::ElapsedMs(Id()) - before;
        quorsim::latency::Enable(false);
        EXPECT_EQ(elapsed, 3u * 200u) << "the item's only waits: 200 ms after each PUSCH";
        const auto pusch = quorsim::journal::EntriesOf(Id());
        size_t sent = 0;
        for (const quorsim::JournalEntry& entry : pusch) {
            sent += entry.function == "QUOR_ERf_TxPusch_V5_r" ? 1 : 0;
        }
        EXPECT_EQ(sent, 3u);
        const int16_t m = TrueTransceiver(23);
        const auto stored = quorsim::power_limits::Table(Id(), kLteCode);
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, kCalIndex) << "Dorn writes the calibration index";
        EXPECT_EQ(stored[0].normalTemperature, m + 16 - c.lowered);
        EXPECT_EQ(stored[0].highTemperature, m - 16 - c.lowered);
        EXPECT_EQ(stored[0].lowTemperature, m + 48 - c.lowered);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
