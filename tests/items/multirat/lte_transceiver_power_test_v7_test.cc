// The LTE transceiver power test on the bench's newest-interface phone: the path is configured
// by its calibration index, the phone transmits each power step and reports its own
// transceiver power, and the largest in-range power of the path gives the limits that reach
// the phone's power-limit table and the calibration-data file. Expected figures come from the
// CFG text and the phone's truth (its route, its front end, its maximum), never from the item.

#include "items/multirat/lte_transceiver_power_test_v7.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../support/each_call_fails.h"
#include "../../target/dynamic_test_support.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_power.h"
#include "quorsim/power_limits.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint16_t kLteCode = 5;
constexpr uint16_t kVerifyIndex = 10;
constexpr uint16_t kCalIndex = 3;
constexpr uint32_t kUplinkKhz = 1950000;
constexpr char kFileSection[] = "LTE Max PA Input Limitation";

int16_t Q5(double dbm) {
    return static_cast<int16_t>(std::trunc(32.0 * dbm));
}

std::string Cfg(const std::string& common, const std::string& testCase) {
    return "[LTE Transceiver Power Common Settings]\n" + common +
           "[LTE Transceiver Power Test Case_1]\n"
           "BAND Indicator=BAND1\n"
           "Uplink Power (dBm)=10,20,23\n"
           "Path=3\n"
           "NT Transceiver Base Delta=0.5\n"
           "HT NT Transceiver Limitation Delta=-1.0\n"
           "LT NT Transceiver Limitation Delta=1.0\n"
           "Uplink Frequency(1Khz)=1950000\n"
           "Uplink Bandwidth(MHz)=5\n" +
           testCase;
}

const std::string kWriteBack = "Write_Back_Band=1\nWrite_Back_Enabled=1\n";
const std::string kRanges = "Tpc Power High Range (dBm)=28\nMax Tpc Power High Range (dBm)=27\n";

class LteTransceiverPowerTest : public target_testing::DynamicPhoneTest {
  protected:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        // Verify index 10 of band 1 is calibration index 3 on this phone.
        Edit([](quorsim::dynamic::DynamicProfile& profile) {
            auto& rows = profile.lists[0][1];
            for (size_t at = 0; at + sizeof(MMTST_VERIFY_IDX_INFO_V9_T) <= rows.size();
                 at += sizeof(MMTST_VERIFY_IDX_INFO_V9_T)) {
                MMTST_VERIFY_IDX_INFO_V9_T row;
                std::memcpy(&row, rows.data() + at, sizeof row);
                if (row.verifyIndex == kVerifyIndex) {
                    row.cid = kCalIndex;
                    std::memcpy(rows.data() + at, &row, sizeof row);
                }
            }
        });
        // The phone announces the TPC information with operating mode.
        const uint32_t word = quorsim::capability::Profile(Id()).mmrf[3 + 67];
        quorsim::capability::SetMmrfItem(Id(), 67, word | 1u | (1u << 24));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        quorsim::MmrfTxRouteTruth& route = truth.mmrf.tx[{0, kVerifyIndex}];
        route.bandwidthsKhz = {5000};
        route.saturationDbm = 30.0;
        // A PA a little above its nominal gain: the 23 dBm step stays below the 26 dBm maximum
        // behind the front end.
        route.paGainDb[0] = route.nominalPaGainDb + 0.2;
        route.gainSlopeDbPerMHz = 0.0;
        route.rippleDb = 0.0;
        quorsim::truth::Set(Id(), truth);
        route_ = route;
        handle_->ResetTargetInfo();
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
    }
    std::string WriteFile(const char* name, const std::string& text) {
        const std::string path = folder_.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr) {
            std::fwrite(text.data(), 1, text.size(), file);
            std::fclose(file);
        }
        return path;
    }
    void UseCfg(const std::string& text) {
        handle_->SetCfg(std::make_unique<TIniFile>(WriteFile("run.cfg", text).c_str()));
        ASSERT_EQ(handle_->GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
    }
    // What the phone's transceiver reports for a step by its truth: the antenna output of its
    // route (no stored tables) behind the default 2.5 dB front end.
    int16_t TrueTransceiver(double stepDbm) const {
        const double linear =
            stepDbm + quorsim::mmrf_truth::TxGainDb(route_, 0, 5000, kUplinkKhz) -
            route_.nominalPaGainDb;
        return static_cast<int16_t>(Q5(quorsim::mmrf_truth::CompressedTxDbm(route_, linear)) +
                                    Q5(2.5));
    }
    int32_t RunItem(int32_t* code = nullptr) {
        CLteTransceiverPowerTestV7Class item(handle_, id_);
        const int32_t result = static_cast<int32_t>(item.Run());
        if (code != nullptr) {
            *code = item.ErrorStatus().GetCode();
        }
        if (result != 0 && std::getenv("QUORCAL_SHOW_LOG") != nullptr) {
            for (const std::string& line : target_testing::g_lines) {
                std::printf("%s\n", line.c_str());
            }
        }
        return result;
    }
    std::vector<quorsim::power_limits::Entry> Stored() const {
        return quorsim::power_limits::Table(Id(), kLteCode);
    }
    std::string FileKey(const char* key) const {
        return handle_->GetCalibrationResult()->ReadString(kFileSection, key, "");
    }
    static std::string Dbm(int16_t limit) {
        char text[32];
        std::snprintf(text, sizeof text, "%lf", limit / 32.0);
        return text;
    }
    void ExpectWritten(int16_t high, int16_t normal, int16_t low) {
        const auto stored = Stored();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].route, kCalIndex);
        EXPECT_EQ(stored[0].highTemperature, high);
        EXPECT_EQ(stored[0].normalTemperature, normal);
        EXPECT_EQ(stored[0].lowTemperature, low);
        EXPECT_EQ(stored[0].reserved, 0);
        EXPECT_EQ(FileKey("Path3_Limit_NT"), Dbm(normal));
        EXPECT_EQ(FileKey("Path3_Limit_HT"), Dbm(high));
        EXPECT_EQ(FileKey("Path3_Limit_LT"), Dbm(low));
    }

    quorsim::MmrfTxRouteTruth route_;
    testing_support::TemporaryFolder folder_;
};

// Every step in range: m is the 23 dBm step's transceiver power; NT = m + 0.5 dB, HT = m -
// 0.5 dB, LT = m + 1.5 dB, under calibration index 3 in the phone and the file.
TEST_F(LteTransceiverPowerTest, WritesTheLimitsOfTheLargestInRangePower) {
    UseCfg(Cfg(kWriteBack, kRanges));
    int32_t code = 0;
    ASSERT_EQ(RunItem(&code), 0) << code;
    const int16_t m = std::max({TrueTransceiver(10), TrueTransceiver(20), TrueTransceiver(23)});
    EXPECT_EQ(m, TrueTransceiver(23));
    ExpectWritten(static_cast<int16_t>(m - 16), static_cast<int16_t>(m + 16),
                  static_cast<int16_t>(m + 48));
    EXPECT_EQ(quorsim::journal::Count("QUOR_ERf_TxPusch_V5_r", Id()), 3u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
