#pragma once
// The legacy C2K non-signalling bench of DUT 0 for the step and list tests: a legacy phone of
// plain truth on a 3 dB Tx, 2 dB main and 2.5 dB diversity cable, its PA and Rx records as a
// calibration that measured the truth writes them (plus a shift), and the step test's calls.

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "sim/c2k_test_support.h"
#include "sim/nsft/nsft_truth_support.h"

namespace quorsim_test {
namespace c2k_bench {

using namespace QUORCalibrationLibrary;

inline constexpr unsigned int kBandClass = 0;
inline constexpr unsigned int kChannel = 384;
inline constexpr int kTxPort = 1;
inline constexpr int kRxPort = 2;
inline constexpr int kRxdPort = 3;
inline constexpr double kTxCableDb = 3.0;
inline constexpr double kMainCableDb = 2.0;
inline constexpr double kDiversityCableDb = 2.5;
template <typename Record>
int WriteRecord(unsigned int type, const Record& record) {
    return platform::QUOR_C2K_WriteNvram_r(0, 5000, kBandClass, type,
                                           reinterpret_cast<const unsigned char*>(&record),
                                           static_cast<unsigned int>(sizeof record));
}

class C2kNsftBench : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "C2kLegacyChip3"));
        ASSERT_EQ(ConnectInstrument(0), 0);
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{8000, kTxCableDb}});
        quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, kMainCableDb}});
        quorsim::rf::SetTrueLoss(0, kRxdPort, 2, {{8000, kDiversityCableDb}});
        const int ports[3] = {kTxPort, kRxPort, kRxdPort};
        for (unsigned int type = 0; type < 3; ++type) {
            ASSERT_EQ(platform::VANTIX_C2K_SwitchRfPort_r(0, type, ports[type]), 0);
        }
        truth_ = quorsim::truth::Of(0);
        SetPlainTruth(truth_);
        for (int path : {0, 1}) {
            truth_.rx[{quorsim::SimRat::kC2k, 0, path}].noiseFloorDbm = -170.0;
        }
        quorsim::truth::Set(0, truth_);
    }

    // The record a calibration that measured the truth's small-signal PA gains writes, plus a
    // shift.
    void CalibratePa(double shiftDb = 0.0) {
        C2kPaSubbandTable pa{};
        pa.subbands[0].maxChannel = 799;
        for (int mode = 0; mode < 3; ++mode) {
            pa.subbands[0].compensationDb[mode] = Gain(mode) + shiftDb;
        }
        ASSERT_EQ(WriteRecord(kC2kPaSubbandRecordType, pa), 0);
    }
    static double Gain(int paMode) {
        return C2kOutputDbm(kBandClass, paMode, -40.0, kChannel) + 40.0;
    }
    // The truth's output for a target through a record of the mode's gain plus a shift.
    static double Expected(double targetDbm, int paMode, double shiftDb = 0.0,
                           unsigned int channel = kChannel) {
        return C2kOutputDbm(kBandClass, paMode, targetDbm - Gain(paMode) - shiftDb, channel);
    }
    // The Rx gain table that takes each path's chain loss off in LNA mode 0, plus a shift.
    void CalibrateRx(double shiftDb = 0.0) {
        for (int path : {0, 1}) {
            const quorsim::RxChainTruth& chain = truth_.rx.at({quorsim::SimRat::kC2k, 0, path});
            C2kRxGainTable table{};
            table.subbands[0].maxChannel = 799;
            table.subbands[0].compensationDb[0] = chain.lossDb - chain.lnaGainErrorDb[0] + shiftDb;
            ASSERT_EQ(
                WriteRecord(path == 0 ? kC2kRxMainRecordType : kC2kRxDiversityRecordType, table),
                0);
        }
    }

    // The tester's case with the losses it compensates, then the phone's test mode and power-up.
    static int Start(double cellDbm = -70.0, double inLossDb = kMainCableDb,
                     double outLossDb = kTxCableDb, unsigned int bandClass = kBandClass,
                     unsigned int channel = kChannel, unsigned int frames = 100) {
        const C2kNsftPreSetting pre{5000.0, cellDbm, 100, {}, -7.0, -16.0, -12.0, -15.6};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_PreSetting_r(0, &pre), 0);
        // The input loss is the uplink's (into the instrument), the output loss the downlink's.
        const C2kNsftTestCase testCase{bandClass, channel, outLossDb, inLossDb, cellDbm};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_InitiateTestCase_r(0, &testCase), 0);
        EXPECT_EQ(platform::QUOR_C2K_NsftSetTestMode_r(0, 5000), 0);
        return platform::QUOR_C2K_NsftPowerUp_r(0, 5000, kBandClass, kChannel, 10, 3, frames, 1);
    }
    static C2kNsftMaxPowerResult MaxPower(double targetDbm) {
        EXPECT_EQ(platform::QUOR_C2K_NsftTxTrafficChannel_r(0, 5000, 3, 0, targetDbm), 0);
        const C2kNsftPowerSetting setting{0, 1, 1, {}, targetDbm};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
        C2kNsftMaxPowerResult result{};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_MaxPower_FetchResult_r(0, &result), 0);
        return result;
    }
    static double MinPower(double targetDbm) {
        EXPECT_EQ(platform::QUOR_C2K_NsftTxTrafficChannel_r(0, 5000, 3, 0, targetDbm), 0);
        const C2kNsftPowerSetting setting{1, 1, 1, {}, targetDbm};
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_TxPower_Initiate_r(0, &setting), 0);
        double power = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_MinPower_FetchResult_r(0, &power), 0);
        return power;
    }
    static std::pair<unsigned int, unsigned int> Fer(double cellDbm, unsigned int frames = 100) {
        EXPECT_EQ(platform::VANTIX_C2K_NSFT_ChangeCellPower_r(0, cellDbm), 0);
        EXPECT_EQ(platform::QUOR_C2K_NsftPowerUp_r(0, 5000, kBandClass, kChannel, 10, 3, frames, 1),
                  0);
        unsigned int bad = 99999, total = 99999;
        EXPECT_EQ(platform::QUOR_C2K_NsftGetFer_r(0, 8000, &bad, &total), 0);
        return {bad, total};
    }

    quorsim::PhoneTruth truth_;
};

}  // namespace c2k_bench
}  // namespace quorsim_test
