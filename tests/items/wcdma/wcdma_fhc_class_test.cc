// The WCDMA fast-hopping items of the oldest interfaces on the simulated bench, driving the
// base Rx path-loss and Tx power items: one sweep per band finds the phone's true losses,
// levels and coupler losses, the eLNA form sends the request it builds from the extended one,
// the multi-port form sweeps each Rx port, and a bench loss past its limit or any one failing
// call ends the run with a failure.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/wcdma/wcdma_capability_interface.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_agc_elna_class.h"
#include "items/wcdma/wcdma_agc_v2_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_fhc_class.h"
#include "items/wcdma/wcdma_fhc_v2_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using wcdma_apc_testing::ApcCfg;
using wcdma_apc_testing::kEightLevels;
using wcdma_apc_testing::WcdmaApcTest;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::TrueLoss;

// The cell power of each LNA mode, whichever of the item's two lists is in force.
constexpr double kCellDbm[4] = {-70.0, -50.0, -30.0, -50.0};
constexpr uint32_t kByCommand = 0xD;

const char kRxCfg[] =
    "[WCDMA RSSI/LNA table]\nBAND1_MAX_RX_LOSS = 8\nBAND1_MIN_RX_LOSS = -8\n"
    "WCDMA_LNA_HIGH_MODE_P_DL=-70\nWCDMA_LNA_MID_MODE_P_DL=-50\nWCDMA_LNA_LOW_MODE_P_DL=-30\n"
    "WCDMA_LNA_LPM_MODE_P_DL=-50\n";
const char kRxIni[] =
    "[WCDMA BAND1 RX loss]\nTemperature Offset=0,0,0,0,0,0,0,0\n"
    "Max UARFCN=10562,10700,10838\n"
    "RX loss high mode=0\nRX loss mid mode=0\nRX loss low mode=0\n"
    "[WCDMA BAND1 RXD loss]\nTemperature Offset=0,0,0,0,0,0,0,0\n"
    "Max UARFCN=10562,10700,10838\n";

class WcdmaFhcTest : public WcdmaApcTest {
  protected:
    void SetUp() override {
        WcdmaApcTest::SetUp();
        quorsim::capability::WcdmaPhone phone = FiveBandPhone();
        phone.capability |= 1u;  // the extended sweep, eight PA control levels
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = 1;
        DescribePhone(phone);
        for (E_START_CONFIG_FLAG flag :
             {START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_APC, START_FLAG_WCDMA_RXD_CHECK}) {
            handle_->StartConfig().SetFlag(flag, 1);
        }
        UseCable(2.0);
        ApcCfg setup;
        setup.extra = kRxCfg;
        UseSetup(setup);
        UseIni(BandSection(1, kEightLevels, 3.0) + kRxIni);
    }
    // Band 1's Rx ports through a true loss that the instrument compensates.
    void UseCable(double lossDb) {
        quorsim::rf::SetTrueLoss(Id(), 2, 1, {{8000, lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 1, 1, {{8000, lossDb}});
        quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, lossDb}});
        quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 2, 1, {{8000, lossDb}});
    }
    template <typename Fhc>
    uint32_t Run(CWcdmaAgcClass* rx, CWcdmaApcClass* tx) {
        Fhc fhc(handle_, id_, rx, tx, true);
        return fhc.RunCalibration();
    }
    // Every loss of both paths is the truth's, within `tolerance` quarter dB.
    void ExpectTrueLosses(const CWcdmaAgcClass& rx, int tolerance) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int path = 0; path < 2; ++path) {
            const WcdmaRxPathLossBand& table =
                path == 0 ? rx.MainBandRecord(0) : rx.DiversityBandRecord(0);
            for (size_t ch = 0; ch < 3; ++ch) {
                const uint16_t u = kChannels[ch];
                const int middle = TrueLoss(truth, path, 1, kCellDbm[1], u);
                for (int mode = 0; mode < 4; ++mode) {
                    const int expected = mode == 3
                                             ? TrueLoss(truth, path, 3, kCellDbm[3], u) - middle
                                             : TrueLoss(truth, path, mode, kCellDbm[mode], u);
                    EXPECT_NEAR(table.entries[ch].loss[mode], expected, tolerance)
                        << "path " << path << " mode " << mode << " UARFCN " << u;
                }
            }
        }
    }
    const driver_testing::DeliveredStatus LastError() const {
        return driver_testing::g_statuses.empty() ? driver_testing::DeliveredStatus{}
                                                  : driver_testing::g_statuses.back();
    }
};

TEST_F(WcdmaFhcTest, OneSweepFindsTheTrueLossesLevelsAndCouplerLosses) {
    struct Condition {
        const char* name;
        double noiseDb;
        double cableDb;
        bool extended;
    };
    const Condition conditions[] = {{"extended sweep", 0.0, 2.0, true},
                                    {"noise on", 0.02, 2.0, true},
                                    {"lossy compensated cable", 0.0, 7.5, true},
                                    {"general sweep", 0.0, 2.0, false}};
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (!c.extended) {
            // Bit 0 of the capability word names the extended sweep.
            quorsim::capability::WcdmaPhone phone = FiveBandPhone();
            phone.capability &= ~1u;
            phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
            phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = 1;
            DescribePhone(phone);
        }
        UseCable(c.cableDb);
        UseLossyCable(c.cableDb, 0);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        CWcdmaAgcClass rx(handle_, id_, true);
        CWcdmaApcClass tx(handle_, id_, true);
        if (!c.extended) {
            // The general answer carries no Tx powers' reports: the Tx part refuses to
            // evaluate it rather than calibrate from zeros.
            EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
            EXPECT_EQ(LastError().code, 3000u);
            EXPECT_EQ(LastError().detail, "Index out of range:extended result");
            EXPECT_GE(quorsim::journal::Count("QUOR_3Grf_FHC_NoWaitResult_r", Id()), 1u);
            EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_StartEx_r", Id()), 0u);
            continue;
        }
        ASSERT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 0u) << LastError().detail;
        EXPECT_EQ(
            quorsim::journal::Count(
                c.extended ? "QUOR_3Grf_FHC_StartEx_r" : "QUOR_3Grf_FHC_NoWaitResult_r", Id()),
            1u);
        ExpectTrueLosses(rx, c.noiseDb > 0.0 ? 1 : 0);
        if (c.extended) {
            ExpectLevelsOnTarget(tx, 1, 0.25 + 4.0 * c.noiseDb);
            ExpectTrueCouplerLosses(tx, 1, 1.0 + 64.0 * c.noiseDb);
        }
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

TEST_F(WcdmaFhcTest, TheElnaFormSendsTheRequestItBuildsAndFindsTheSameTruth) {
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    CWcdmaFhcV2Class fhc(handle_, id_, &rx, &tx, true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_ELNA_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_StartEx_r", Id()), 0u);
    ExpectTrueLosses(rx, 0);
    ExpectLevelsOnTarget(tx, 1, 0.25);
    // The copy: the steps of the extended request at the eLNA places, 187 and 195 cleared.
    const WcdmaFhcBandPlan& plan = fhc.Plan().at(0);
    const WcdmaFhcExtendedRequest extended = plan.ExtendedRequest();
    const WcdmaFhcElnaRequest elna = plan.ElnaRequest();
    EXPECT_EQ(elna.powerSteps, extended.general.powerSteps);
    EXPECT_EQ(elna.frequencySteps, extended.general.frequencySteps);
    EXPECT_EQ(elna.stepDuration, extended.general.stepDuration);
    EXPECT_EQ(std::memcmp(elna.txUarfcn, extended.general.txUarfcn, sizeof elna.txUarfcn), 0);
    EXPECT_EQ(std::memcmp(elna.paSection, extended.paSection, sizeof elna.paSection), 0);
    EXPECT_EQ(elna.reserved187, 0);
    EXPECT_EQ(elna.reserved195, 0);
}

TEST_F(WcdmaFhcTest, TheMultiPortFormSweepsEachRxPortAndKeepsTheDiversityReports) {
    // A diversity port the instrument compensates on its own port.
    quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, 6.0}});
    quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 2, 1, {{8000, 6.0}});
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    ASSERT_EQ(Run<CWcdmaFhcV2MultiPortClass>(&rx, &tx), 0u) << LastError().detail;
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_ELNA_r", Id()), 2u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 2u);
    ExpectTrueLosses(rx, 0);
    ExpectLevelsOnTarget(tx, 1, 0.25);
}

TEST_F(WcdmaFhcTest, RxItemsWhosePlanFieldsAreNotBuiltAreRefused) {
    CWcdmaApcClass tx(handle_, id_, true);
    CWcdmaAgcV2Class gainSteps(handle_, id_, true);
    CWcdmaAgcELNAClass elna(handle_, id_, true);
    for (CWcdmaAgcClass* rx :
         {static_cast<CWcdmaAgcClass*>(&gainSteps), static_cast<CWcdmaAgcClass*>(&elna)}) {
        SCOPED_TRACE(rx->GetClassName());
        try {
            CWcdmaFhcV2Class fhc(handle_, id_, rx, &tx, true);
            ADD_FAILURE() << "built";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4004);
        }
    }
}

TEST_F(WcdmaFhcTest, ABenchLossBeyondTheLimitsFailsTheRun) {
    wcdma_rx_testing::AddBand1RxLoss(Id(), 0, 12.0);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
    EXPECT_EQ(LastError().code, 4000u);
}

TEST_F(WcdmaFhcTest, AnyOneFailingCallEndsTheRunWithAFailure) {
    const std::vector<std::string> calls = {
        "VANTIX_WCDMA_FHC_PreSetting_r",  "VANTIX_WCDMA_FHC_StartIteration_r",
        "QUOR_3Grf_FHC_StartEx_r",        "QUOR_3Grf_QueryFHCResultEx_r",
        "VANTIX_WCDMA_FHC_FetchResult_r", "QUOR_3Grf_SetRxAntenna_r",
        "VANTIX_WCDMA_SwitchRfPort_r",    "QUOR_3Grf_SetRxPathLoss_r"};
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        TearDown();
        SetUp();
        FailEveryCall(call);
        driver_testing::g_statuses.clear();
        CWcdmaAgcClass rx(handle_, id_, true);
        CWcdmaApcClass tx(handle_, id_, true);
        EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
        EXPECT_NE(LastError().code, 0u);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
