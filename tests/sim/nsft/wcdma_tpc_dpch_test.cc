// The WCDMA DPCH at a target power and the phone's TPC information of it (RAT 4): the phone
// sends the step through the PA control levels it holds for the band (the level of the lowest
// PRF at or above the step, backed off digitally to it; the top level caps a higher step),
// and reports the step, its true antenna output, the output behind the band's front end and
// its maximum. A stopped test mode, or a band it holds no level for, answers no figures.
// Expected values come from the truth set here and the formulas of quorsim/nsft_power.h.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/quor_core_co_clock_records.h"
#include "platform/quor_core_power_limit_records.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "quorsim/nsft_power.h"
#include "sim/nsft/nsft_truth_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::TpcInfoReq;
using QUORCalibrationLibrary::TpcInfoV2Cnf;
using QUORCalibrationLibrary::WcdmaTxDpchRequest;
using QUORCalibrationLibrary::WcdmaTxDpchV7Cnf;
using quorsim::SimRat;

constexpr std::uint16_t kWcdmaRat = 4;
constexpr std::uint16_t kUplink = 9750;
constexpr double kUplinkMHz = kUplink / 5.0;

class WcdmaTpcDpchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        SetPlainTruth(truth);
        chain_ = truth.tx[{SimRat::kWcdma, 1}];
        chain_.centreMHz = kUplinkMHz;
        chain_.p0Dbm = 40.0;
        chain_.dbPerCode = -1.0 / 32;
        chain_.paModeGainDb[0] = 0.0;
        chain_.saturationDbm = 30.0;
        chain_.kneeDb = 1.5;
        chain_.tiltDbPer100MHz = chain_.rippleDb = chain_.tempCoeffDbPerC = 0.0;
        truth.tx[{SimRat::kWcdma, 1}] = chain_;
        quorsim::truth::Set(0, truth);
        // Levels whose codes send 20 and 24 dBm by this truth, the top one 0.5 dB high.
        QUORCalibrationLibrary::WcdmaTxPaOctLevRequest request{};
        request.band = 1;
        for (const auto& [prf, sends] : {std::pair<int, double>{20, 20.0}, {24, 24.5}}) {
            auto& entry = request.data.levels[request.data.levelCount++];
            entry.paMode = 0;
            entry.prf = static_cast<std::int8_t>(prf);
            entry.paGain = static_cast<std::uint16_t>(std::lround((40.0 - sends) * 32));
        }
        ASSERT_EQ(platform::QUOR_3Grf_SetTxPaOctLevData_r(0, 5000, &request), 0);
    }

    // The output of a code backed off digitally, through the chain's compression.
    double Output(double code, double backOffDb) const {
        const double linear = chain_.p0Dbm + chain_.dbPerCode * code - backOffDb;
        return chain_.saturationDbm -
               chain_.kneeDb *
                   std::log1p(std::exp((chain_.saturationDbm - linear) / chain_.kneeDb));
    }
    static std::int16_t Q5(double dbm) { return static_cast<std::int16_t>(std::trunc(32 * dbm)); }

    static int Send(int band, std::uint16_t uarfcn, int powerDbm) {
        WcdmaTxDpchRequest request{};
        request.uarfcn = uarfcn;
        request.one = 1;
        request.tpcIndex = static_cast<std::uint16_t>(powerDbm);
        request.afcDac = 4500;
        request.eight = 8;
        request.fifteen = 15;
        request.band = static_cast<std::uint8_t>(band);
        request.reserved4[0] = 1;
        WcdmaTxDpchV7Cnf confirm{};
        const int result = platform::QUOR_3Grf_TxDpchV7_r(0, 10000, &request, &confirm);
        return result != 0 ? result : (confirm.status == 1 ? 0 : -1);
    }
    static std::pair<int, TpcInfoV2Cnf> Info() {
        const TpcInfoReq request{kWcdmaRat};
        TpcInfoV2Cnf confirm{};
        const int result = platform::QUOR_MMRf_GetTpcInfo_2_r(0, 10000, &request, &confirm);
        return {result, confirm};
    }

    quorsim::TxChainTruth chain_;
};

TEST_F(WcdmaTpcDpchTest, ThePhoneReportsItsDpchThroughItsHeldLevels) {
    struct Case {
        const char* name;
        int stepDbm;
        double code;  // the held level's
        double backOffDb;
    };
    const double code20 = std::lround((40.0 - 20.0) * 32);
    const double code24 = std::lround((40.0 - 24.5) * 32);
    for (const Case& c :
         {Case{"below the lower level", 10, code20, 10.0},
          Case{"on the lower level", 20, code20, 0.0}, Case{"between the levels", 23, code24, 1.0},
          Case{"above the top level: capped", 30, code24, 0.0}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Send(1, kUplink, c.stepDbm), 0);
        const auto [result, info] = Info();
        ASSERT_EQ(result, 0);
        EXPECT_EQ(info.targetPower, 32 * c.stepDbm);
        const std::int16_t antenna = Q5(Output(c.code, c.backOffDb));
        EXPECT_EQ(info.antennaOutputPower, antenna);
        EXPECT_EQ(info.transceiverOutputPower, antenna + Q5(2.5));
        EXPECT_EQ(info.maxTransceiverOutputPower, Q5(26.0));
        EXPECT_EQ(info.temperatureC, 25);
    }
}

TEST_F(WcdmaTpcDpchTest, TheBandsFrontEndAndTheMaximumBelowKnobEnterTheReport) {
    quorsim::nsft::TransceiverTruth truth = quorsim::nsft::TransceiverTruthOf(0);
    truth.frontEndDb[{SimRat::kWcdma, 1}] = 3.25;
    truth.maxBelowTransceiver = true;
    quorsim::nsft::SetTransceiverTruth(0, truth);
    ASSERT_EQ(Send(1, kUplink, 20), 0);
    const auto [result, info] = Info();
    ASSERT_EQ(result, 0);
    EXPECT_EQ(info.transceiverOutputPower, info.antennaOutputPower + Q5(3.25));
    EXPECT_EQ(info.maxTransceiverOutputPower, info.transceiverOutputPower - 32);
}

TEST_F(WcdmaTpcDpchTest, NothingOnAirAnswersNoFigures) {
    // The test mode's stop ends the DPCH.
    ASSERT_EQ(Send(1, kUplink, 20), 0);
    std::vector<unsigned char> stop(3452);
    ASSERT_EQ(platform::QUOR_3Grf_TestStop_r(0, 1000, stop.data(),
                                             static_cast<unsigned int>(stop.size())),
              0);
    EXPECT_NE(Info().first, 0);
    // A band the phone holds no level for: the command is taken, nothing is sent.
    ASSERT_EQ(Send(8, 2788, 20), 0);
    EXPECT_NE(Info().first, 0);
}

}  // namespace
}  // namespace quorsim_test
