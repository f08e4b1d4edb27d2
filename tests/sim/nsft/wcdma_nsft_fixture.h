#pragma once
// The WCDMA non-signalling bench phone of the step and list tests: band 1 wired on a link, the
// plain truth with a sensitivity of -110 dBm, PA control levels a calibration of that truth
// leaves (optionally shifted), and the step test's sync start and fetches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "quorsim/nsft.h"
#include "quorsim/wcdma_nsft.h"
#include "sim/nsft/nsft_truth_support.h"
#include "sim/nsft/wcdma_nsft_chain.h"
#include "sim/wcdma_test_support.h"

namespace quorsim_test {
namespace wcdma_bench {

using namespace QUORCalibrationLibrary;

constexpr double kMaxPrfDbm = 24.0;
constexpr double kLowPrfDbm = -10.0;
constexpr double kMinDbm = -50.0;
constexpr double kSensitivityDbm = -110.0;
// The phone warms a little while it sends.
constexpr double kThermalDb = 0.01;

class WcdmaNsftBench : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        Wire(WcdmaLink{});
        truth_ = quorsim::truth::Of(0);
        SetPlainTruth(truth_);
        truth_.rx[{SimRat::kWcdma, kBand1, 0}].noiseFloorDbm = -170.0;
        SetPlainWcdmaChain(truth_);
        quorsim::truth::Set(0, truth_);
        quorsim::nsft::SetSensitivityDbm(0, SimRat::kWcdma, kBand1, 0, kSensitivityDbm);
    }

    static void Wire(const WcdmaLink& link) { WireWcdmaDut(0, link); }

    double Output(int paMode, double code) const {
        return ExpectedWcdmaTxDbm(truth_, paMode, code, kUplinkMidMHz);
    }
    // The gain code whose true output lies nearest a power, by the truth alone.
    int TrueCode(int paMode, double dbm) const { return TrueWcdmaCode(truth_, paMode, dbm); }
    // The PA control levels a calibration that measured the truth leaves in force: PRF 24 and
    // 20 in PA mode 0 and -10 in PA mode 2, each sending its PRF less `shiftDb`; the PRF 20
    // level sends `secondDbm` when given.
    void Calibrate(double shiftDb = 0.0, std::optional<double> secondDbm = std::nullopt) {
        WcdmaPaOctLevelData data{};
        const std::pair<int, double> levels[] = {
            {0, kMaxPrfDbm - 4.0}, {0, kMaxPrfDbm}, {2, kLowPrfDbm}};
        for (const auto& [mode, prf] : levels) {
            WcdmaPaOctLevelEntry& entry = data.levels[data.levelCount++];
            entry.paMode = static_cast<std::uint8_t>(mode);
            entry.prf = static_cast<std::int8_t>(prf);
            const bool second = mode == 0 && prf < kMaxPrfDbm && secondDbm;
            entry.paGain =
                static_cast<std::uint16_t>(TrueCode(mode, second ? *secondDbm : prf - shiftDb));
        }
        ASSERT_EQ(SetLevels(0, data), 0);
    }

    static int Start(double cellDbm = -70.0, double inputLossDb = 0.0, double outputLossDb = 0.0,
                     std::uint16_t caseDownlink = kDownlinkMid) {
        WcdmaNsftPreSetting pre{};
        pre.leading = 5000.0;
        pre.cellSearchDbm = cellDbm;
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_PreSetting_r(0, &pre), 0);
        const WcdmaNsftTestCase testCase{
            kUplinkMid, caseDownlink, inputLossDb, outputLossDb, cellDbm, 0, {}};
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_InitiateTestCase_r(0, &testCase), 0);
        WcdmaNsftStartRequest request{};
        request.downlinkUarfcn = static_cast<std::int16_t>(kDownlinkMid);
        request.uplinkUarfcn = static_cast<std::int16_t>(kUplinkMid);
        request.iqPowerValid = 1;
        request.dpcchPower = 8;
        request.dpdchPower = 15;
        WcdmaNsftStartConfirm confirm{};
        const int answer = platform::QUOR_3Grf_NSFT_StartEx_r(0, 3000, &request, &confirm);
        EXPECT_EQ(confirm.ok, answer == 0 ? 1 : 0);
        return answer;
    }
    static void Stop() {
        unsigned char confirm[4] = {};
        ASSERT_EQ(platform::QUOR_3Grf_TestStop_r(0, 3000, confirm, sizeof confirm), 0);
    }
    static WcdmaNsftMaxPowerResult MaxPower() {
        WcdmaNsftMaxPowerResult result{};
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_MaxPower_FetchResult_r(0, &result), 0);
        return result;
    }
    static double MinPower() {
        double power = kNaN;
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_MinPower_FetchResult_r(0, &power), 0);
        return power;
    }
    static double TesterBer(double cellDbm) {
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_ChangeCellPower_r(0, cellDbm), 0);
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_BER_Initiate_r(0), 0);
        double ber = kNaN;
        EXPECT_EQ(platform::VANTIX_WCDMA_NSFT_BER_FetchResult_r(0, &ber), 0);
        return ber;
    }
    static double ModelBerPct(double marginDb) {
        return 100.0 * std::min(0.5, 0.001 * std::pow(10.0, -marginDb / 2.0));
    }

    quorsim::PhoneTruth truth_;
};

}  // namespace wcdma_bench
}  // namespace quorsim_test
