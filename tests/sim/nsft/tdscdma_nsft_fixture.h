#pragma once
// The TD-SCDMA non-signalling bench of DUT 0 for the step and list tests: a TD-SCDMA phone of
// plain truth on compensated 2 dB cables, a chain of 32 codes a dB, its Tx DAC record as a
// calibration that measured the truth writes it (plus a compensation), and the step test's calls.

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "quorsim/tdscdma_nsft.h"
#include "sim/nsft/nsft_truth_support.h"

namespace quorsim_test {
namespace tdscdma_bench {

using namespace QUORCalibrationLibrary;

inline constexpr int kNvBand = 1;                // 2010-2025 MHz
inline constexpr std::uint16_t kUarfcn = 10087;  // 2017.4 MHz
inline constexpr double kCarrierMHz = 2017.4;
inline constexpr int kTxPort = 8;
inline constexpr int kRxPort = 9;
inline constexpr double kCableDb = 2.0;
inline constexpr const char* kTxDacLid = "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID";
// The test mode's closed-loop targets and the calibrated points around them.
inline constexpr double kMaxDbm = 24.0;
inline constexpr double kMinDbm = -50.0;

class TdscdmaNsftBench : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "Tdscdma"));
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, kCableDb}});
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, kCableDb}});
        ASSERT_EQ(platform::VANTIX_TDSCDMA_SwitchRfPort_r(0, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_TDSCDMA_SwitchRfPort_r(0, 1, kRxPort), 0);
        truth_ = quorsim::truth::Of(0);
        SetPlainTruth(truth_);
        truth_.rx[{quorsim::SimRat::kTdscdma, kNvBand, 0}].noiseFloorDbm = -170.0;
        // A chain of 32 codes a dB that spans the test mode's range in PA modes 0 and 2.
        quorsim::TxChainTruth& chain = truth_.tx[{quorsim::SimRat::kTdscdma, kNvBand}];
        chain.centreMHz = kCarrierMHz;
        chain.p0Dbm = -45.0;
        chain.dbPerCode = 1.0 / 32;
        chain.saturationDbm = 30.0;
        chain.kneeDb = 1.5;
        chain.tempCoeffDbPerC = 0.0;
        quorsim::truth::Set(0, truth_);
    }

    // The DAC whose true output lies nearest a power, by the truth alone.
    int TrueDac(int paMode, double dbm) const {
        int best = 0;
        for (int dac = 0; dac < 4096; ++dac) {
            if (std::fabs(Output(paMode, dac) - dbm) < std::fabs(Output(paMode, best) - dbm)) {
                best = dac;
            }
        }
        return best;
    }
    double Output(int paMode, int dac) const {
        return ExpectedChainTxDbm(truth_, quorsim::SimRat::kTdscdma, kNvBand, paMode, dac,
                                  kCarrierMHz);
    }
    // The Tx DAC record a calibration that measured the truth writes: points at the test
    // mode's targets and 2 dB below them, and a sub-band compensation (dB).
    void Calibrate(double compensationDb = 0.0) {
        WriteTxDacRecord({{0, kMaxDbm}, {0, kMaxDbm - 2.0}, {2, kMinDbm}, {2, kMinDbm - 2.0}},
                         compensationDb);
    }
    // A Tx DAC record of (PA mode, power) points, each at the DAC whose true output is nearest.
    void WriteTxDacRecord(const std::vector<std::pair<int, double>>& points,
                          double compensationDb = 0.0) {
        TdscdmaTxDacRecord record{};
        int slot[3] = {};
        for (const auto& [mode, dbm] : points) {
            record.vgaDac[mode][slot[mode]] = static_cast<std::uint16_t>(TrueDac(mode, dbm));
            record.power[mode][slot[mode]] = static_cast<std::int16_t>(std::lround(32 * dbm));
            ++slot[mode];
        }
        record.subbandMaxUarfcn[0] = 10125;
        for (int mode = 0; mode < 3; ++mode) {
            record.subbandCompensation[mode][0] =
                static_cast<std::int16_t>(std::lround(32 * compensationDb));
        }
        unsigned int length = 0;
        ASSERT_EQ(platform::QUOR_NVRAM_GetRecLen_r(0, kTxDacLid, &length), 0);
        std::vector<std::uint8_t> image(length, 0);
        ASSERT_EQ(platform::QUOR_NVRAM_Compose_TD_A_TxDacData_r(0, &record, image.data(), length),
                  0);
        const NVRAM_LID_WRITE_REQ_T request{kTxDacLid, 1, length, image.data()};
        NVRAM_LID_WRITE_CNF_T confirm{};
        ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 3000, &request, &confirm), 0);
    }

    // The crystal record a calibration writes: its AFC DAC and slope.
    static void WriteAfcRecord(std::uint16_t dac, std::uint16_t slope = 2400) {
        std::uint8_t bytes[4] = {
            static_cast<std::uint8_t>(dac & 0xFF), static_cast<std::uint8_t>(dac >> 8),
            static_cast<std::uint8_t>(slope & 0xFF), static_cast<std::uint8_t>(slope >> 8)};
        const NVRAM_LID_WRITE_REQ_T request{"NVRAM_EF_ZEB_TL1_AFC_DATA_LID", 1, 4, bytes};
        NVRAM_LID_WRITE_CNF_T confirm{};
        ASSERT_EQ(platform::QUOR_NVRAM_4Bytes_LID_Write_Ex_r(0, 3000, &request, &confirm), 0);
    }

    static int Start(double downlinkDbm = -70.0, double cableDb = kCableDb,
                     std::uint16_t caseUarfcn = kUarfcn) {
        const TdscdmaNsftPreSetting pre{0, {}, 1, 0x1F, {}};
        EXPECT_EQ(platform::VANTIX_TDSCDMA_NSFT_PreSetting_r(0, &pre), 0);
        const TdscdmaNsftTestCase testCase{caseUarfcn, {}, cableDb, downlinkDbm};
        EXPECT_EQ(platform::VANTIX_TDSCDMA_ConfigTesterForNSFT(0, &testCase), 0);
        return platform::ZEB_NSFT_Start_r(0, 5000, kUarfcn, 0, 4, 3, 1, 65536, 1, 0, 0, 0, 0, 24,
                                          0);
    }
    static TdscdmaNsftResult Measure() {
        const TdscdmaNsftTxInput input{-49.0, 24.0};
        TdscdmaNsftResult result{};
        EXPECT_EQ(platform::VANTIX_TDSCDMA_MeasureTPCForNSFT(0, &input, &result), 0);
        return result;
    }
    static void Downlink(double dbm, std::uint32_t count = 10000) {
        const TdscdmaNsftBerSetting setting{dbm, 1, {}, count};
        ASSERT_EQ(platform::VANTIX_TDSCDMA_ConfigTesterForNSFTBer(0, &setting), 0);
    }
    static double TesterBer(double dbm) {
        Downlink(dbm);
        TdscdmaNsftResult result{};
        EXPECT_EQ(platform::VANTIX_TDSCDMA_MeasureLBerForNSFT(0, &result), 0);
        return result.testerBerPct;
    }

    quorsim::PhoneTruth truth_;
};

}  // namespace tdscdma_bench
}  // namespace quorsim_test
