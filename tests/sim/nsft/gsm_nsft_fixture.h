#pragma once
// The GSM/EDGE non-signalling bench fixture: one GSM900 phone with a chain that saturates at
// 36 dBm, a compensated 3 dB Tx cable, a compensated 2 dB main Rx cable and a diversity cable
// the library never compensates; the ramp a calibration that measured the truth would store
// for the wanted powers of the configuration's default text; and the test calls as the GSM
// and EDGE test items make them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "quorsim/gsm_nsft.h"
#include "quorsim/nsft.h"
#include "sim/gsm_test_support.h"
#include "sim/nsft/nsft_truth_support.h"

namespace quorsim_test {

using QUORCalibrationLibrary::EdgeNsftStepResult;
using QUORCalibrationLibrary::GgeNsftBerResult;
using QUORCalibrationLibrary::GgeNsftTestConfig;
using QUORCalibrationLibrary::GgeNsftTxResult;
using QUORCalibrationLibrary::GsmNsftRequest;
using QUORCalibrationLibrary::GsmNsftRequestV5;
using QUORCalibrationLibrary::GsmNsftRxLevel;
using QUORCalibrationLibrary::GsmNsftSberConfirm;

constexpr double kGsmSaturationDbm = 36.0;
constexpr double kGsmTxCableDb = 3.0;
constexpr double kGsmMainCableDb = 2.0;
constexpr double kGsmDiversityCableDb = 1.5;  // wired, never compensated
constexpr int kDiversityPort = 5;
constexpr int kAfcDac = 4200;
// "GSM900_WANTED_P" by PCL index (19 - PCL), the configuration's default text.
constexpr double kGsm900WantedDbm[] = {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 30.5, 32.2};
constexpr double kMainRxLossDb = 2.5;
constexpr double kHighLnaErrorDb = 0.375;
constexpr double kDiversityRxLossDb = 3.0;

class GsmNsftBenchTest : public BenchTest {
  public:
    void SetUp() override {
        BenchTest::SetUp();
        WireGsmDut(0, kGsmTxCableDb, kGsmTxCableDb, kGsmMainCableDb);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(0);
        profile.nvramRecords["NVRAM_EF_L1_AFCDATA_LID"] = {8, 1};
        quorsim::phone::SetProfile(0, profile);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(
            0, "NVRAM_EF_L1_AFCDATA_LID", 1, {kAfcDac & 0xFF, kAfcDac >> 8, 0, 0, 0x10, 0, 0, 0}));
        quorsim::rf::SetTrueLoss(0, kDiversityPort, 2, {{8000, kGsmDiversityCableDb}});
        ASSERT_EQ(platform::VANTIX_GGE_SwitchRfPort_r(0, 2, kDiversityPort), 0);

        truth_ = quorsim::truth::Of(0);
        SetPlainTruth(truth_);
        quorsim::TxChainTruth chain;
        chain.centreMHz = UplinkMHz(kC0);
        chain.p0Dbm = 0.0;
        chain.dbPerCode = 0.04;
        chain.saturationDbm = kGsmSaturationDbm;
        chain.kneeDb = 1.5;
        chain.tempCoeffDbPerC = 0.0;
        truth_.tx[{SimRat::kGsm, kGsm900}] = chain;
        quorsim::RxChainTruth main;
        main.centreMHz = DownlinkMHz(kC0);
        main.lossDb = kMainRxLossDb;
        main.lnaGainErrorDb[0] = kHighLnaErrorDb;
        main.noiseFloorDbm = -160.0;
        truth_.rx[{SimRat::kGsm, kGsm900, 0}] = main;
        quorsim::RxChainTruth diversity = main;
        diversity.lossDb = kDiversityRxLossDb;
        diversity.lnaGainErrorDb[0] = 0.0;
        truth_.rx[{SimRat::kGsm, kGsm900, 1}] = diversity;
        quorsim::truth::Set(0, truth_);
    }

    // The ramp a calibration that measured the truth stores: each PCL's code the one whose
    // true output lies nearest its wanted power (plus a shift), in the GMSK or EPSK table.
    void Calibrate(double shiftDb = 0.0, bool epsk = false) {
        for (int pcl = 5; pcl <= 19; ++pcl) {
            const int dac =
                TrueDacFor(truth_, kGsm900, kGsm900WantedDbm[19 - pcl] + shiftDb, UplinkMHz(kC0));
            dacs_[pcl] = dac;
            if (epsk) {
                ASSERT_EQ(SetRampDac(0, pcl, dac), 0);
            } else {
                const RfSetRampApcLevelExReq request{static_cast<std::uint32_t>(kGsm900),
                                                     static_cast<std::uint32_t>(pcl),
                                                     static_cast<std::uint32_t>(dac)};
                ASSERT_EQ(platform::QUOR_Rf_SetRampApcLevel_Ex_r(0, 1000, &request), 0);
            }
        }
    }
    // The true output of a PCL by the ramp last stored.
    double TrueOutput(int pcl) const {
        return ExpectedTxDbm(truth_, kGsm900, dacs_[pcl], UplinkMHz(kC0));
    }

    static GgeNsftTestConfig TestCase(int pcl, double bchDbm = -85.0, double tchDbm = -85.0,
                                      int band = kGsm900, int arfcn = kC0) {
        GgeNsftTestConfig config{};
        config.band = band;
        config.bchPowerDbm = bchDbm;
        config.tchReductionDb = bchDbm - tchDbm;
        config.bchArfcn = config.tchArfcn = arfcn;
        config.pcl = pcl;
        config.timeslot = 3;
        config.tsc = 5;
        config.mode = 1;
        return config;
    }
    static GsmNsftRequestV5 Request(int pcl, bool epsk = false, double tchDbm = -85.0,
                                    std::uint32_t rxPath = 3, int band = kGsm900,
                                    unsigned int arfcn = kC0) {
        GsmNsftRequestV5 request{};
        request.band = band;
        request.bchArfcn = request.tchArfcn = static_cast<std::uint16_t>(arfcn);
        request.bchPower = static_cast<std::int16_t>(-85 * 8);
        request.tchPower = static_cast<std::int16_t>(tchDbm * 8);
        request.tsc = 5;
        request.timeslot = 3;
        request.pcl = static_cast<std::uint16_t>(pcl);
        request.modulation = epsk ? 1 : 0;
        request.codingScheme = epsk ? 11 : 7;
        request.rxPath = rxPath;
        return request;
    }
    // The sync of one step: the tester's case first, then the phone's start or change.
    static int Sync(int pcl, bool first, bool epsk = false, double bchDbm = -85.0,
                    double tchDbm = -85.0, std::uint32_t rxPath = 3) {
        const GgeNsftTestConfig config = TestCase(pcl, bchDbm, tchDbm);
        EXPECT_EQ(epsk ? platform::VANTIX_GGE_NSFT_EDGE_PreSetting_r(0, &config)
                       : platform::VANTIX_GGE_NSFT_PreSetting_r(0, &config),
                  0);
        EXPECT_EQ(platform::VANTIX_GGE_NSFT_ChangePcl_r(0, epsk ? 1 : 0, pcl), 0);
        const GsmNsftRequestV5 request = Request(pcl, epsk, tchDbm, rxPath);
        return first ? platform::QUOR_Rf_NSFT_Start_V5_r(0, 5000, &request)
                     : platform::QUOR_Rf_NSFT_ChangeSettings_V5_r(0, 5000, &request);
    }
    // The BER the instrument reads with the case's TCH at a level.
    static double Ber(double tchDbm) {
        const GgeNsftTestConfig config = TestCase(10, -85.0, tchDbm);
        EXPECT_EQ(platform::VANTIX_GGE_NSFT_InitiateTestCase_r(0, &config), 0);
        GgeNsftBerResult ber{};
        EXPECT_EQ(platform::VANTIX_GGE_NSFT_FetchBerResult_r(0, &ber), 0);
        return ber.berPct;
    }

  protected:
    quorsim::PhoneTruth truth_;
    int dacs_[20] = {};
};

}  // namespace quorsim_test
