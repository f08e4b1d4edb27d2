// The WCDMA fast-hopping items of the oldest interfaces on the simulated bench, driving the
// base, eLNA, gain-step (V2) and eLNA V2 Rx path-loss items and the base and V2 Tx power
// items: one sweep per band finds the phone's true losses, levels, coupler losses and PGA
// gains, the eLNA form sends the request it builds from the extended one, the multi-port form
// sweeps each Rx port, and a bench loss past its limit, a phone that stays busy or any one
// failing call ends the run with a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/base/wcdma/wcdma_capability_interface.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_agc_elna_class.h"
#include "items/wcdma/wcdma_agc_elna_v2_class.h"
#include "items/wcdma/wcdma_agc_v2_class.h"
#include "items/wcdma/wcdma_agc_v2_test_support.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v2_class.h"
#include "items/wcdma/wcdma_fhc_class.h"
#include "items/wcdma/wcdma_fhc_v2_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"
#include "portable/platform_time.h"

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
    // A PA that gives out at `saturationDbm`: the sweep stores what its evaluation gives and the
    // run passes (gains within their limits); no landing power is judged, so no FAIL row.
    void RunWithAPaThatGivesOutAt(double saturationDbm, CWcdmaAgcClass& rx, CWcdmaApcClass& tx) {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.faults.paSaturationDbm = saturationDbm;
        quorsim::truth::Set(Id(), truth);
        quorsim::journal::Clear();
        driver_testing::g_rows.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
        EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 0u) << LastError().detail;
        handle_->RegisterReportCallback(nullptr, nullptr);
        EXPECT_TRUE(driver_testing::FailedRows("Tx-PA").empty());
        EXPECT_TRUE(driver_testing::LinesWith("Tx levels failed").empty());
    }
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
    // The evaluation rows of the mid channel's level steps (no detector report) show the
    // phone's correction in their last column and judge the power plus it against the target.
    // The fields of an evaluation row (blanks and the TPC index's brackets taken off), none for
    // another line.
    static std::vector<std::string> RowFields(const std::string& line) {
        std::vector<std::string> f;
        std::string field;
        for (char ch : line + ",") {
            if (ch == ',' || ch == '(') {
                f.push_back(field);
                field.clear();
            } else if (ch != ' ' && ch != ')') {
                field += ch;
            }
        }
        return line.rfind(" ", 0) == 0 && f.size() == 15 ? f : std::vector<std::string>{};
    }
    void ExpectLevelRowsCorrectedBy(const std::vector<std::string>& lines, double correctionDb) {
        char shown[16];
        std::snprintf(shown, sizeof shown, "%.2f", correctionDb);
        size_t levelRows = 0;
        for (const std::string& line : lines) {
            const std::vector<std::string> f = RowFields(line);
            if (f.empty() || f[3] != std::to_string(MidUarfcn(1)) || f[9] != "-1") {
                continue;
            }
            ++levelRows;
            EXPECT_EQ(f[14], shown) << line;
            const double target = Target(1, std::stoi(f[6]), std::stoi(f[4]));
            EXPECT_NEAR(std::stod(f[11]), std::stod(f[10]) + correctionDb - target, 0.011) << line;
        }
        EXPECT_EQ(levelRows, 8u) << "one row per level";
    }
};

TEST_F(WcdmaFhcTest, OneSweepFindsTheTrueLossesLevelsAndCouplerLosses) {
    struct Condition {
        const char* name;
        double noiseDb;
        double cableDb;
        bool extended;
        double backoffDb = 0.0;
    };
    // A phone whose baseband backs the sweep's Tx steps off reports by how much; the levels
    // are judged on the power plus that correction.
    const Condition conditions[] = {{"extended sweep", 0.0, 2.0, true},
                                    {"noise on", 0.02, 2.0, true},
                                    {"noise at a quarter of the delta", 0.0625, 2.0, true},
                                    {"lossy compensated cable", 0.0, 7.5, true},
                                    {"baseband backed off 0.75 dB", 0.0, 2.0, true, 0.75},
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
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.wcdma.bands[1].fhcBasebandBackoffDb = c.backoffDb;
        quorsim::truth::Set(Id(), truth);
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
        testing_support::CapturedLog log;
        ASSERT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 0u) << LastError().detail;
        if (c.backoffDb > 0.0) {
            ExpectLevelRowsCorrectedBy(log.TextsOf(id_), c.backoffDb);
        }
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

// The high mode's four levels approached from three gains on a phone that backs its sweep off:
// the mode's reference is its first level's interpolated target plus the phone's correction, so
// every sub-band row of the mode's levels differs from that target by its power alone.
TEST_F(WcdmaFhcTest, ApproachedFirstLevelsReferTheSubBandsToTheirTargets) {
    ApcCfg setup;
    setup.extra = std::string(kRxCfg) +
                  "[WCDMA FHC Factory Settings]\nFHC_WCDMA_TPC_PA_APPROACH_POINT_NUM=4\n"
                  "FHC_WCDMA_TPC_PA_APPROACH_DELTA (dB)=0.5\n";
    UseSetup(setup);
    // The levels start on their targets.
    UseIni(BandSection(1, kEightLevels, 0.0) + kRxIni);
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.wcdma.bands[1].fhcBasebandBackoffDb = 0.25;
    quorsim::truth::Set(Id(), truth);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    testing_support::CapturedLog log;
    ASSERT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 0u) << LastError().detail;
    const std::vector<std::string> lines = log.TextsOf(id_);
    // The sub-band evaluation names band 1 by its index.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "CWcdmaApcClass::EvaluateTxSubbandCalibrationResult() band(0)"),
              1);
    // Its rows follow the power rows' header: the base heads them once, for both.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.rfind(" ID, Freq. , Power Step,", 0) == 0;
                            }),
              1);
    // On the mid channel an approached level's row at its interpolated target repeats the
    // power step of its last approach point; the first such row of a mode gives its target.
    std::map<std::string, double> reference;
    std::string midStep;
    std::string lastStep;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = RowFields(line);
        if (f.empty() || f[3] != std::to_string(MidUarfcn(1))) {
            continue;
        }
        if (f[9] == "-1" && f[2] == lastStep && reference.count(f[6]) == 0) {
            EXPECT_EQ(f[11], "0.00") << line;
            reference[f[6]] = std::stod(f[10]);
            midStep = f[1];
        }
        lastStep = f[2];
    }
    ASSERT_EQ(reference.size(), 1u) << "the high mode's first level only is approached";
    ASSERT_EQ(reference.count("0"), 1u);
    // The other modes' first levels take one step each: their reference is that step's power
    // plus the phone's correction, so their sub-band rows, corrected alike, differ from the
    // step's power by their own power alone.
    for (const std::string& line : lines) {
        const std::vector<std::string> f = RowFields(line);
        if (f.empty() || f[1] != midStep || f[9] != "-1" || reference.count(f[6]) != 0) {
            continue;
        }
        EXPECT_EQ(f[14], "0.25") << line;
        reference[f[6]] = std::stod(f[10]);
    }
    ASSERT_EQ(reference.size(), 3u);
    size_t subbandRows = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> f = RowFields(line);
        if (f.empty() || f[1] == midStep || f[9] != "-1" || reference.count(f[6]) == 0) {
            continue;
        }
        ++subbandRows;
        EXPECT_EQ(f[14], "0.25") << line;
        EXPECT_NEAR(std::stod(f[10]) - std::stod(f[11]), reference[f[6]], 0.011) << line;
    }
    EXPECT_GT(subbandRows, 0u);
}

// An instrument of type 4 sweeps its own downlink list, -65, -50, -35 and -50 dBm, in the first
// four power steps; another type sweeps the Rx item's own powers.
TEST_F(WcdmaFhcTest, AnInstrumentOfTypeFourSweepsItsFixedDownlinkPowers) {
    for (const uint8_t type : {uint8_t{4}, uint8_t{5}}) {
        SCOPED_TRACE(static_cast<int>(type));
        TearDown();
        SetUp();
        for (size_t b = 0; b < 4; ++b) {
            handle_->StartConfig().SetByte(static_cast<size_t>(StartDeviceType::kWcdma) + b,
                                           b == 0 ? type : 0);
        }
        CWcdmaAgcClass rx(handle_, id_, true);
        CWcdmaApcClass tx(handle_, id_, true);
        CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
        fhc.RunCalibration();
        ASSERT_FALSE(fhc.Plan().empty());
        const WcdmaFhcTesterPlan tester = fhc.Plan().at(0).TesterPlan();
        ASSERT_GE(tester.powerSteps, 4u);
        const double fixed[4] = {-65.0, -50.0, -35.0, -50.0};
        size_t onTheList = 0;
        for (size_t s = 0; s < 4; ++s) {
            onTheList += tester.rxDownlinkDbm[s] == fixed[s] ? 1 : 0;
        }
        if (type == 4) {
            EXPECT_EQ(onTheList, 4u);
        } else {
            EXPECT_LT(onTheList, 4u) << "the fixed list is type 4's alone";
        }
    }
}

// A PA that gives out 12 dB under an approached level's target, approached 100 dB to either side:
// the higher drive sits on the saturation and the level's gain is a few millionths of a decibel
// below it, a slope that reaches the target billions of codes away, under the lowest gain. The
// level's gain is held at the CFG minimum, never wrapped, and the value checks fail the band.
TEST_F(WcdmaFhcTest, ANearFlatApproachIsHeldAtTheMinimumAndFailsTheValueChecks) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_AGC, 0);
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    ApcCfg setup;
    setup.extra = std::string(kRxCfg) +
                  "[WCDMA FHC Factory Settings]\nFHC_WCDMA_TPC_PA_APPROACH_POINT_NUM=4\n"
                  "FHC_WCDMA_TPC_PA_APPROACH_DELTA (dB)=100\n";
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 0.0) + kRxIni);
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.faults.paSaturationDbm = Target(1, 0, kEightLevels[1].prf) - 12.0;
    quorsim::truth::Set(Id(), truth);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
    EXPECT_EQ(LastError().code, 4000u);
    EXPECT_EQ(LastError().detail.rfind("Pa Gain", 0), 0u) << LastError().detail;
    size_t held = 0;
    for (const auto& level : tx.Levels(0).levels) {
        EXPECT_LE(level.paGain, setup.gainMax);
        EXPECT_GE(level.paGain, setup.gainMin);
        held += level.paGain == setup.gainMin ? 1 : 0;
    }
    EXPECT_GT(held, 0u) << "a near-flat level is held at the minimum";
}

// A mid channel that is no sub-band maximum: the evaluation fails 1002, naming the key by the
// band's index.
TEST_F(WcdmaFhcTest, AMidChannelOfNoSubbandFailsNamingTheKeyByBandIndex) {
    ApcCfg setup;
    setup.extra = "BAND1_TPC_UARFCN_UL=9751\n" + std::string(kRxCfg);
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 0.0) + kRxIni);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
    EXPECT_EQ(LastError().code, 1002u);
    EXPECT_EQ(LastError().detail, "BAND0_TPC_UARFCN_UL");
}

// The same PA on a Tx run of bands 1 and 8: the sweep goes on past the first failing band, each
// band's failing levels get their FAIL rows, and the failure names both bands.
TEST_F(WcdmaFhcTest, AWeakPaOnTwoBandsIsWrittenAsTheSweepEvaluatedIt) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_AGC, 0);
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    ApcCfg setup;
    setup.bandMask = 0x81;
    UseSetup(setup);
    UseIni(BandSection(1, kEightLevels, 0.0) + BandSection(8, kEightLevels, 0.0));
    const double top =
        std::min(Target(1, 0, kEightLevels[0].prf), Target(8, 0, kEightLevels[0].prf));
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    RunWithAPaThatGivesOutAt(top - 2.0, rx, tx);
    // Each band's Tx records got the initial values, then the evaluated ones.
    for (const char* lid : {"TXPAOCTLEV_BAND1_LID", "TXPAOCTLEV_BAND8_LID"}) {
        size_t writes = 0;
        for (const std::string& fields : JournalledFields("QUOR_NVRAM_4Bytes_LID_Write_Ex_r")) {
            writes += fields.find(lid) != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(writes, 2u) << lid;
    }
}

// A PA that gives out 2 dB below the top level, swept from the table it was last calibrated
// with: the top level's single step asks for the 2 dB and more it lacks (the codes of the
// shortfall the truth measures) and lands short; the run passes and the phone's Tx records get
// the evaluated table after the initial one.
TEST_F(WcdmaFhcTest, APaThatGivesOutBelowTheTopLevelKeepsTheEvaluatedGain) {
    UseIni(BandSection(1, kEightLevels, 0.0) + kRxIni);
    const double top = Target(1, 0, kEightLevels[0].prf);
    const double mid = wcdma_apc_testing::UplinkMHz(1, MidUarfcn(1));
    const int start = TrueCode(1, 0, top, mid);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    RunWithAPaThatGivesOutAt(top - 2.0, rx, tx);
    // Where the truth puts each stored gain: the levels outside the delta, top first.
    std::vector<int> missing;
    for (size_t entry = 0; entry < kEightLevels.size(); ++entry) {
        const int level = LevelOfListEntry(entry);
        const int mode = wcdma_apc_testing::ModeOfLetter(kEightLevels[entry].mode);
        const double target = Target(1, mode, kEightLevels[entry].prf);
        const double output = TrueOutput(1, mode, tx.Levels(0).levels[level].paGain, mid);
        if (std::fabs(output - target) > 0.25) {
            missing.push_back(level);
        }
    }
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.front(), 7) << "the top level cannot reach its target";
    // The single step from the truth's output at the planned code, the saturated one.
    const double measured = TrueOutput(1, 0, start, mid);
    EXPECT_LT(measured, top - 1.9);
    EXPECT_NEAR(tx.Levels(0).levels[7].paGain, start + std::trunc((measured - top) * 32.0), 1.0);
    EXPECT_EQ(JournalledFields("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"),
              (std::vector<std::string>{
                  "timeout=3000 lid=NVRAM_EF_UL1_TXPAOCTLEV_BAND1_LID record=1 length=96",
                  "timeout=3000 lid=NVRAM_EF_UL1_TXDAC_BAND1_LID record=1 length=1224",
                  "timeout=3000 lid=NVRAM_EF_UL1_TXPAOCTLEV_BAND1_LID record=1 length=96",
                  "timeout=3000 lid=NVRAM_EF_UL1_TXDAC_BAND1_LID record=1 length=1224"}));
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
    EXPECT_EQ(elna.reservedAfterMarker, 0);
    EXPECT_EQ(elna.reservedAfterDetector, 0);
}

// The fixed fields of the phone's sweep request, each set to a value of its own, at their places
// in the request: the phone and instrument settings, then those of the run's instrument type;
// a flag is set by 1 only.
TEST_F(WcdmaFhcTest, TheRequestsFixedFieldsCarryTheirSettings) {
    const std::string name = platform::VANTIX_Common_GetInstrumentTypeName(Id(), 0);
    struct Flags {
        int initTx, readyTx, initCondition;
        int expected[3];
    };
    for (const Flags& flags : {Flags{1, 2, 1, {1, 0, 1}}, Flags{2, 1, 3, {0, 1, 0}}}) {
        SCOPED_TRACE(flags.initTx);
        TearDown();
        SetUp();
        ApcCfg setup;
        setup.extra = std::string(kRxCfg) + "[WCDMA FHC Factory Settings]\nPWR_CTRL_MODE=3\n" +
                      "INIT_TX_ONOFF=" + std::to_string(flags.initTx) +
                      "\nREADY_TX_ONOFF=" + std::to_string(flags.readyTx) +
                      "\nINIT_PA_MODE=2\nREADY_PA_MODE=1\nINIT_PA_GAIN=300\n"
                      "READY_PA_GAIN=301\nINIT_VGA_DAC_TPC_IDX=302\nREADY_VGA_DAC_TPC_IDX=303\n"
                      "ODD_RECORD=7\nINIT_CONDITION_FOR_" +
                      name + "=" + std::to_string(flags.initCondition) + "\nSTEP_DURATION_FOR_" +
                      name + "=21\nREADY_DURATION_FOR_" + name + "=22\nRETUNE_DURATION_FOR_" +
                      name + "=23\nGAIN_STABLE_TIME_FOR_" + name + "=24\nMAX_VGA_DAC_FOR_" + name +
                      "=1001\nMIN_VGA_DAC_FOR_" + name + "=1002\nJUMP_VGA_DAC_FOR_" + name +
                      "=1003\n";
        UseSetup(setup);
        CWcdmaAgcClass rx(handle_, id_, true);
        CWcdmaApcClass tx(handle_, id_, true);
        CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
        ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
        const WcdmaFhcExtendedRequest request = fhc.Plan().at(0).ExtendedRequest();
        uint8_t bytes[sizeof request.general];
        std::memcpy(bytes, &request.general, sizeof bytes);
        const auto u16 = [&](size_t at) {
            return static_cast<int>(bytes[at] | bytes[at + 1] << 8);
        };
        EXPECT_EQ(bytes[0], 1);
        EXPECT_EQ(bytes[5], 3);
        EXPECT_EQ((std::vector<int>{bytes[186], bytes[187], bytes[188], bytes[189]}),
                  (std::vector<int>{flags.expected[0], flags.expected[1], 2, 1}));
        EXPECT_EQ((std::vector<int>{u16(190), u16(192), u16(194), u16(196)}),
                  (std::vector<int>{300, 301, 302, 303}));
        EXPECT_EQ(bytes[199], 1);
        EXPECT_EQ((std::vector<int>{bytes[202], bytes[203], bytes[204], bytes[205], bytes[206]}),
                  (std::vector<int>{flags.expected[2], 21, 22, 23, 24}));
        EXPECT_EQ((std::vector<int>{u16(208), u16(210), u16(212)}),
                  (std::vector<int>{1001, 1002, 1003}));
        EXPECT_EQ(bytes[218], 7);
    }
}

TEST_F(WcdmaFhcTest, TheMultiPortFormSweepsEachRxPortAndKeepsTheDiversityReports) {
    // A diversity port the instrument compensates on its own port.
    quorsim::rf::SetTrueLoss(Id(), 3, 2, {{8000, 6.0}});
    quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, 0, 2, 1, {{8000, 6.0}});
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    testing_support::CapturedLog log;
    ASSERT_EQ(Run<CWcdmaFhcV2MultiPortClass>(&rx, &tx), 0u) << LastError().detail;
    // The plans are arranged by the eLNA item's own step, under its name.
    const std::vector<std::string> lines = log.TextsOf(id_);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "CWcdmaFhcV2Class::ArrangeCalibrationPlan()"),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "CWcdmaFhcV2MultiPortClass::ArrangeCalibrationPlan()"),
              0);
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_ELNA_r", Id()), 2u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 2u);
    ExpectTrueLosses(rx, 0);
    ExpectLevelsOnTarget(tx, 1, 0.25);
}

// A band mask that enables no band leaves the plan empty: the presetting and the port switches
// still go out, no phone sweep and no instrument sweep follow.
TEST_F(WcdmaFhcTest, ABandMaskOfNoBandPresetsAndSwitchesButSweepsNothing) {
    ApcCfg setup;
    setup.extra = kRxCfg;
    setup.bandMask = 0;
    UseSetup(setup);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    quorsim::journal::Clear();
    CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
    fhc.RunCalibration();
    EXPECT_TRUE(fhc.Plan().empty());
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_PreSetting_r", Id()), 1u);
    // The Tx and the main Rx port, each with its cable loss.
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_SwitchRfPort_r", Id()), 2u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_ConfigCableLoss_r", Id()), 2u);
    for (const char* sweep : {"QUOR_3Grf_FHC_StartEx_r", "QUOR_3Grf_FHC_NoWaitResult_r",
                              "VANTIX_WCDMA_FHC_StartIteration_r"}) {
        EXPECT_EQ(quorsim::journal::Count(sweep, Id()), 0u) << sweep;
    }
}

TEST_F(WcdmaFhcTest, ABenchLossBeyondTheLimitsFailsTheRun) {
    wcdma_rx_testing::AddBand1RxLoss(Id(), 0, 12.0);
    CWcdmaAgcClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
    EXPECT_EQ(LastError().code, 4000u);
}

// A Tx link whose loss makes every power of the sweep absurd (no number, infinite, beyond any
// transmitter): the fetch's readings fail the run with 5011 naming the call, and band 1's Tx
// records got the initial values only.
TEST_F(WcdmaFhcTest, AbsurdTxPowersFailTheSweepNamingTheFetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(Id(), wcdma_apc_testing::kTxPort, 0,
                                 {{8000, absurd.value}, {20000, absurd.value}});
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        CWcdmaAgcClass rx(handle_, id_, true);
        CWcdmaApcClass tx(handle_, id_, true);
        EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
        EXPECT_EQ(LastError().code, 5011u);
        const std::string reading =
            reading_testing::LossReadingStart("VANTIX_WCDMA_FHC_FetchResult_r", absurd);
        EXPECT_EQ(LastError().detail.rfind(reading, 0), 0u) << LastError().detail;
        size_t writes = 0;
        for (const std::string& fields : JournalledFields("QUOR_NVRAM_4Bytes_LID_Write_Ex_r")) {
            writes += fields.find("TXPAOCTLEV_BAND1_LID") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(writes, 1u);
    }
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

// ---- The gain-step (V2, eLNA V2) and eLNA Rx items, and the V2 Tx item's PGA paths ----

using wcdma_apc_testing::UplinkMHz;
using wcdma_v2_testing::kModes;
using wcdma_v2_testing::StepTrueLoss;

// Coupler-loss TPC indexes 6, 12 and 18 (hysteresis 4/8 and 16/20) fall on levels 4, 2 and
// 1, so level 0 may move by a back-off without taking the low mode's coupler step with it.
const std::vector<wcdma_apc_testing::LevelText> kV2Levels = {
    {"H", 24, "3.4V"}, {"H", 22, "3.4V"}, {"H", 20, "3.4V"}, {"H", 18, "3.4V"},
    {"M", 14, "1.2V"}, {"M", 12, "1.2V"}, {"L", 6, "0.9V"},  {"L", 2, "0.9V"}};
constexpr const char kV2Hysteresis[] = "Start1=4\nEnd1=8\nStart2=16\nEnd2=20\n";
constexpr const char kV2RxIni[] =
    "[WCDMA BAND1 RX loss]\nTemperature Offset=0,0,0,0,0,0,0,0\n"
    "Max UARFCN=10562,10700,10838\nRX loss HPM G2=1.5,-0.75,0\nRX loss LPM G5=0.5\n"
    "[WCDMA BAND1 RXD loss]\nMax UARFCN=10562,10700,10838\nRX loss HPM G6=-1.25\n";
// Capability bit 12: the phone tracks the Rx gains the plan gives.
constexpr uint32_t kSoftwareGainMode = 1u << 12;

class WcdmaFhcGainStepTest : public WcdmaFhcTest {
  protected:
    void SetUp() override {
        WcdmaFhcTest::SetUp();
        previousPause_ = SetPauseHandler(&SkipPause);
        UsePhone(true, true);
        UseV2Setup(0, "");
    }
    void TearDown() override {
        SetPauseHandler(previousPause_);
        WcdmaFhcTest::TearDown();
    }
    static void SkipPause(uint32_t) {}
    void UsePhone(bool gainSteps, bool softwareGainMode) {
        quorsim::capability::WcdmaPhone phone = FiveBandPhone();
        phone.capability |= 1u;
        if (softwareGainMode) {
            phone.capability |= kSoftwareGainMode;
        }
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = 1;
        DescribePhone(phone);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.wcdma.gainStepReceiver = gainSteps;
        quorsim::truth::Set(Id(), truth);
    }
    // The V2 Tx levels with a back-off of level 0, and every Rx item's keys and limits.
    void UseV2Setup(int backOff, const std::string& rxExtra) {
        ApcCfg setup;
        setup.extra = "8TH_PA_CALIBRATION_BACK_OFF=" + std::to_string(backOff) +
                      "\n[WCDMA RSSI/LNA table]\n" + rxExtra +
                      std::string(kRxCfg).substr(std::strlen("[WCDMA RSSI/LNA table]\n")) +
                      "BAND1_MAX_PRX_LOSS = 8\nBAND1_MIN_PRX_LOSS = -8\n"
                      "BAND1_MAX_DRX_LOSS = 8\nBAND1_MIN_DRX_LOSS = -8\n" +
                      wcdma_v2_testing::ModeKeys();
        UseSetup(setup);
        UseIni(BandSection(1, kV2Levels, 2.0, "", kV2Hysteresis) + kV2RxIni);
    }
    // Every measured and derived step of both paths is the truth's, within `tolerance`
    // quarter dB (three times that for the derived ones).
    void ExpectTrueSteps(const CWcdmaAgcV2Class& rx, int tolerance) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int path = 0; path < 2; ++path) {
            const WcdmaRxPathLossBandV2& table =
                path == 0 ? rx.MainRecordV2(0) : rx.DiversityRecordV2(0);
            for (size_t ch = 0; ch < 3; ++ch) {
                int hpm[6] = {};
                int lpm[6] = {};
                for (const wcdma_v2_testing::Mode& m : kModes) {
                    (m.powerMode == 0 ? hpm : lpm)[m.step] =
                        StepTrueLoss(truth, path, m.powerMode, m.step, m.cellDbm, kChannels[ch]);
                }
                for (int g = 0; g < 6; ++g) {
                    SCOPED_TRACE("path " + std::to_string(path) + " channel " + std::to_string(ch) +
                                 " G" + std::to_string(g + 1));
                    EXPECT_NEAR(table.entries[ch].hpmLoss[g], hpm[g], tolerance);
                    const int expected = g < 3 ? hpm[g] + (lpm[3] - hpm[3]) : lpm[g];
                    EXPECT_NEAR(table.entries[ch].lpmLoss[g], expected,
                                g < 3 ? 3 * tolerance : tolerance);
                }
            }
        }
    }
    // Levels 1 to 7 of the V2 level list meet their targets (level 0 is the PGA paths').
    void ExpectV2LevelsOnTarget(const CWcdmaApcClass& tx, double tolerance) {
        const double mid = UplinkMHz(1, 9750);
        for (size_t entry = 0; entry + 1 < kV2Levels.size(); ++entry) {
            const wcdma_apc_testing::LevelText& level = kV2Levels[entry];
            const int index = 7 - static_cast<int>(entry);
            const int mode = wcdma_apc_testing::ModeOfLetter(level.mode);
            EXPECT_NEAR(TrueOutput(1, mode, tx.Levels(0).levels[index].paGain, mid),
                        Target(1, mode, level.prf), tolerance)
                << "level " << index;
        }
    }
    void ExpectTruePgaGains(const CWcdmaApcV2Class& tx, const WcdmaFhcBandPlan& plan, int backOff,
                            double noiseDb) {
        const double mid = UplinkMHz(1, 9750);
        // Level 0 met its target (lowered by the back-off) before it was moved by the
        // paths' difference; each path's gain meets it through the path.
        const int moved = tx.Levels(0).levels[0].paGain;
        const int before =
            moved - (tx.PgaGain(0, kWcdmaFixGainPga12A) - tx.PgaGain(0, kWcdmaFixGainPga12B));
        EXPECT_NEAR(TrueOutput(1, 2, before, mid), Target(1, 2, 2 - backOff), 0.25);
        // Each path's step ran at the gain the plan gave it (the low mode's coupler
        // section's): its gain moves from there by what the path's truth output misses level
        // 0's PRF (lowered by the back-off) plus the band's wanted-power offset.
        const WcdmaFhcGeneralRequest request = plan.ExtendedRequest().general;
        const int sent = request.paGain[request.powerSteps - 1];
        const double wanted = 2 - backOff + CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0);
        const quorsim::WcdmaBandTruth& own = BandTruth(1);
        for (const uint8_t index : {kWcdmaFixGainPga12A, kWcdmaFixGainPga12B}) {
            const double through = TrueOutput(1, 2, sent, mid) + own.fixGainPathDb[index];
            EXPECT_NEAR(tx.PgaGain(0, index), std::trunc((through - wanted) * 32.0 + sent),
                        1.0 + 64.0 * noiseDb)
                << int(index);
        }
        EXPECT_EQ(tx.Levels(0).levels[0].prf, 2) << "the PRF itself is never lowered";
    }
    PauseHandler previousPause_ = nullptr;
};

TEST_F(WcdmaFhcGainStepTest, TheGainStepItemsSweepFindsTheTruthAndTheV2TxItemsPgaGains) {
    struct Condition {
        const char* name;
        double noiseDb;
        double cableDb;
        int backOff;
    };
    const Condition conditions[] = {{"short cable", 0.0, 2.0, 0},
                                    {"noise on", 0.02, 2.0, 0},
                                    {"lossy compensated cable, back-off 3", 0.0, 7.5, 3}};
    // The TPC indexes the plan sends without a back-off, to compare the backed-off plan with.
    std::vector<int> plainTpc;
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseV2Setup(c.backOff, "");
        UseCable(c.cableDb);
        UseLossyCable(c.cableDb, 0);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        sigma.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        CWcdmaAgcV2Class rx(handle_, id_, true);
        CWcdmaApcV2Class tx(handle_, id_, true);
        CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
        ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_StartEx_r", Id()), 1u);
        // The base plan is arranged by the base item's steps, the PGA steps by V2's own.
        EXPECT_FALSE(driver_testing::LinesWith("CWcdmaApcClass::ArrangeDutFrequencySteps() band(1)")
                         .empty());
        EXPECT_FALSE(
            driver_testing::LinesWith("CWcdmaApcClass::ArrangeDutPowerSteps() band(1)").empty());
        EXPECT_FALSE(
            driver_testing::LinesWith("CWcdmaApcV2Class::ArrangeDutPowerSteps() Band(1)").empty());
        EXPECT_TRUE(driver_testing::LinesWith("ArrangeDutFixGainPowerSteps").empty());
        EXPECT_EQ(driver_testing::LinesWith(
                      "CWcdmaApcV2Class::EvaluateFixGainCalibrationResult() Band(1)")
                      .size(),
                  1u);
        EXPECT_EQ(
            driver_testing::LinesWith("CWcdmaAgcV2Class::EvaluateCalibrationResult() Band1").size(),
            1u);
        const int tolerance = c.noiseDb > 0.0 ? 1 : 0;
        ExpectTrueSteps(rx, tolerance);
        ExpectV2LevelsOnTarget(tx, 0.25 + 4.0 * c.noiseDb);
        ExpectTruePgaGains(tx, fhc.Plan().at(0), c.backOff, c.noiseDb);
        // What the plan told the phone: each mode's gain step and gain, the PGA paths last,
        // the back-off on the low mode's coupler step and on level 0.
        const WcdmaFhcExtendedRequest request = fhc.Plan().at(0).ExtendedRequest();
        const uint8_t steps[9] = {0, 1, 2, 3, 4, 5, 9, 10, 11};
        for (size_t s = 0; s < 9; ++s) {
            EXPECT_EQ(request.general.rxLnaMode[s], steps[s]) << s;
            EXPECT_EQ(request.rxGainDb[s], static_cast<int>(kModes[s].gainDb)) << s;
        }
        EXPECT_EQ(request.general.rxLnaMode[9], kWcdmaFhcNoRxPoint);
        EXPECT_EQ(request.rxGainDb[20], 34) << "the LPM G4 gain past the modes";
        EXPECT_EQ(request.general.temperatureIndex, 0xFF);
        const int count = request.general.powerSteps;
        ASSERT_EQ(count, 13);
        EXPECT_EQ(request.fixGainIndex[count - 2], kWcdmaFixGainPga12A);
        EXPECT_EQ(request.fixGainIndex[count - 1], kWcdmaFixGainPga12B);
        bool levelZero = false;
        for (int s = 0; s < count - 2; ++s) {
            EXPECT_EQ(request.fixGainIndex[s], 0) << s;
            // Level 0 (PRF 2) is sent the back-off below its PRF.
            if (request.general.paMode[s] == 2 && request.paSection[s] == 0) {
                EXPECT_EQ(request.general.tpcIndex[s], 22 + c.backOff);
                levelZero = true;
            }
        }
        EXPECT_TRUE(levelZero);
        // The back-off raises the TPC index of two steps only, the low mode's coupler step and
        // level 0; every other step is sent as without it.
        if (c.backOff == 0) {
            plainTpc.assign(request.general.tpcIndex, request.general.tpcIndex + count - 2);
        } else {
            ASSERT_EQ(plainTpc.size(), static_cast<size_t>(count - 2));
            int raised = 0;
            for (int s = 0; s < count - 2; ++s) {
                const int plain = plainTpc[static_cast<size_t>(s)];
                if (request.general.tpcIndex[s] == plain + c.backOff) {
                    EXPECT_EQ(request.general.paMode[s], 2) << s;
                    ++raised;
                } else {
                    EXPECT_EQ(request.general.tpcIndex[s], plain) << s;
                }
            }
            EXPECT_EQ(raised, 2);
        }
        // The PGA steps run at the low mode's coupler step.
        EXPECT_EQ(request.general.paMode[count - 1], 2);
        EXPECT_EQ(request.general.tpcIndex[count - 1], 18 + c.backOff);
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

// A plan with more frequency steps than the band's three channels: the steps past them repeat
// the first step's UARFCN, in both requests and in the step lines.
TEST_F(WcdmaFhcGainStepTest, FrequencyStepsPastTheChannelsRepeatTheFirstChannel) {
    CWcdmaAgcV2Class rx(handle_, id_, true);
    ASSERT_NO_THROW(rx.ParseCalibrationConfig());
    ASSERT_NO_THROW(rx.PopulateInitialValues());
    WcdmaFhcBandPlan plan(0, WcdmaFhcPlanLayout::kBase);
    testing_support::CapturedLog log;
    ASSERT_NO_THROW(rx.ArrangeDutCalibrationPlan(plan, 5));
    const uint16_t expected[5] = {kChannels[0], kChannels[1], kChannels[2], kChannels[0],
                                  kChannels[0]};
    for (size_t f = 0; f < 5; ++f) {
        EXPECT_EQ(plan.ExtendedRequest().general.rxUarfcn[f], expected[f]) << f;
        EXPECT_EQ(plan.GeneralRequest().rxUarfcn[f], expected[f]) << f;
        EXPECT_EQ(plan.ExtendedRequest().general.band[f], 1) << f;
    }
    EXPECT_EQ(plan.ExtendedRequest().general.rxUarfcn[5], 0);
    const std::vector<std::string> texts = log.TextsOf(id_);
    for (const char* line : {"DUT RX Freq Step(  3):  10838", "DUT RX Freq Step(  4):  10562",
                             "DUT RX Freq Step(  5):  10562"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
    }
    // A plan of another generation's layout, or of a band index past the nineteen, is not
    // this item's to evaluate.
    for (const WcdmaFhcBandPlan& other :
         {WcdmaFhcBandPlan(0, WcdmaFhcPlanLayout::kV3), WcdmaFhcBandPlan(19)}) {
        SCOPED_TRACE(other.BandIndex());
        try {
            rx.EvaluateCalibrationResult(other);
            ADD_FAILURE() << "the plan was evaluated";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 3000);
            EXPECT_STREQ(status.GetDetail(), "Index out of range:plan");
        }
    }
}

// Seven segments in both sections: the band's three channels at 0 dB, then four that name no
// channel (max UARFCN 0) at 1 dB. The plan has more frequency steps than the three channels.
// The answer holds 60 Rx reports, which the steps past the band's channels, at the plan's power
// steps per frequency, would run past: only the band's own channels are evaluated, and the
// run succeeds. Read from the phone's held band record: 8 temperature offsets, then 14-byte
// segments of a u16 max UARFCN, six HPM and six LPM losses (0.25 dB).
TEST_F(WcdmaFhcGainStepTest,
       OnlyTheBandsOwnChannelsAreEvaluatedAndTheOtherSegmentsKeepTheirValues) {
    std::string rxIni;
    for (const char* section : {"[WCDMA BAND1 RX loss]\n", "[WCDMA BAND1 RXD loss]\n"}) {
        rxIni += std::string(section) + "Max UARFCN=10562,10700,10838,0,0,0,0\n";
        for (const char* mode : {"HPM", "LPM"}) {
            for (int g = 1; g <= 6; ++g) {
                rxIni +=
                    std::string("RX loss ") + mode + " G" + std::to_string(g) + "=0,0,0,1,1,1,1\n";
            }
        }
    }
    UseIni(BandSection(1, kV2Levels, 2.0, "", kV2Hysteresis) + rxIni);
    CWcdmaAgcV2Class rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    ASSERT_GT(fhc.Plan().at(0).ExtendedRequest().general.frequencySteps, 3u);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE("path " + std::to_string(path));
        const auto held = quorsim::wcdma_rx::HeldV2Table(Id(), 1, path + 1);
        ASSERT_TRUE(held.has_value());
        std::vector<uint8_t> bytes(218);
        ASSERT_EQ(sizeof *held, bytes.size());
        std::memcpy(bytes.data(), &*held, bytes.size());
        for (size_t f = 0; f < 7; ++f) {
            SCOPED_TRACE("segment " + std::to_string(f));
            const size_t segment = 8 + 14 * f;
            EXPECT_EQ(bytes[segment] | (bytes[segment + 1] << 8), f < 3 ? kChannels[f] : 0);
            int hpm[6] = {4, 4, 4, 4, 4, 4};
            int lpm[6] = {4, 4, 4, 4, 4, 4};
            if (f < 3) {
                for (const wcdma_v2_testing::Mode& m : kModes) {
                    (m.powerMode == 0 ? hpm : lpm)[m.step] =
                        StepTrueLoss(truth, path, m.powerMode, m.step, m.cellDbm, kChannels[f]);
                }
                for (int g = 0; g < 3; ++g) {
                    lpm[g] = hpm[g] + (lpm[3] - hpm[3]);
                }
            }
            for (int g = 0; g < 6; ++g) {
                EXPECT_EQ(static_cast<int8_t>(bytes[segment + 2 + g]), hpm[g]) << "HPM G" << g + 1;
                EXPECT_EQ(static_cast<int8_t>(bytes[segment + 8 + g]), lpm[g]) << "LPM G" << g + 1;
            }
        }
    }
}

// A band may hold up to 15 channels, and the plan sweeps as many frequency steps as the band has
// channels (or the Tx item's, if more). The phone's answer holds 60 Rx reports per path (15
// frequency steps of 4 points), while a gain-step band's entries sit at f x (power steps per
// frequency) + s for its 9 calibration modes: with 13 power steps per frequency, four channels end
// at entry 3 x 13 + 8 = 47 and calibrate, a fifth channel's ninth mode would be entry 4 x 13 + 8 =
// 60, past the answer, and the run fails before it reads there.
TEST_F(WcdmaFhcGainStepTest, ABandWhoseOwnChannelsRunPastTheAnswersRxReportsFails) {
    struct Case {
        const char* uarfcns;
        size_t channels;
    };
    for (const Case& c :
         {Case{"10562,10654,10746,10838", 4}, Case{"10562,10631,10700,10769,10838", 5}}) {
        SCOPED_TRACE(c.uarfcns);
        TearDown();
        SetUp();
        UseIni(BandSection(1, kV2Levels, 2.0, "", kV2Hysteresis) +
               "[WCDMA BAND1 RX loss]\nMax UARFCN=" + c.uarfcns +
               "\n[WCDMA BAND1 RXD loss]\nMax UARFCN=" + c.uarfcns + "\n");
        CWcdmaAgcV2Class rx(handle_, id_, true);
        CWcdmaApcV2Class tx(handle_, id_, true);
        CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
        const uint32_t failed = fhc.RunCalibration();
        ASSERT_FALSE(fhc.Plan().empty());
        const WcdmaFhcGeneralRequest request = fhc.Plan().at(0).ExtendedRequest().general;
        ASSERT_GE(request.frequencySteps, c.channels);
        ASSERT_EQ(request.powerSteps, 13);
        EXPECT_EQ(
            driver_testing::LinesWith("CWcdmaAgcV2Class::EvaluateCalibrationResult() Band1").size(),
            1u);
        const std::vector<std::string> past =
            driver_testing::LinesWith("Rx report 60 of Band1 is past the answer's 60");
        if (c.channels == 4) {
            EXPECT_EQ(failed, 0u) << LastError().detail;
            EXPECT_TRUE(past.empty());
            // The last channel's last mode, entry 47, was measured into its step.
            const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
            const wcdma_v2_testing::Mode& last = kModes[8];
            EXPECT_EQ(rx.MainRecordV2(0).entries[3].lpmLoss[last.step],
                      StepTrueLoss(truth, 0, last.powerMode, last.step, last.cellDbm, 10838));
        } else {
            EXPECT_EQ(failed, 1u);
            EXPECT_EQ(past.size(), 1u);
            EXPECT_EQ(LastError().code, 3000u);
            EXPECT_EQ(LastError().detail, "Index out of range:Rx report");
            EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_StartEx_r", Id()), 1u)
                << "the sweep ran; the evaluation refused the entry";
        }
    }
}

TEST_F(WcdmaFhcGainStepTest, WithoutTheSoftwareGainModeThePlanCarriesOneGainWord) {
    UsePhone(true, false);
    CWcdmaAgcV2Class rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    ExpectTrueSteps(rx, 0);
    const WcdmaFhcExtendedRequest request = fhc.Plan().at(0).ExtendedRequest();
    // (-15 - (-70)) * 4, from the high mode's cell power.
    EXPECT_EQ(request.general.rxGain, 220);
    EXPECT_EQ(fhc.Plan().at(0).GeneralRequest().rxGain, 220);
    EXPECT_EQ(request.rxGainDb[0], 0);
    EXPECT_EQ(request.fixGainIndex[request.general.powerSteps - 1], 0) << "no PGA paths";
}

TEST_F(WcdmaFhcGainStepTest, TheElnaV2ItemFillsTheElnaPartAndFindsTheTruthThroughTheElnaSweep) {
    CWcdmaAgcElnaV2Class rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    // The diversity path is the item's on a one-port bench.
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    CWcdmaFhcV2Class fhc(handle_, id_, &rx, &tx, true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_ELNA_r", Id()), 1u);
    EXPECT_EQ(handle_->StartConfig().Flag(START_FLAG_WCDMA_RXD_TWO_PORT), 1) << "restored";
    ExpectTrueSteps(rx, 0);
    ExpectV2LevelsOnTarget(tx, 0.25);
    const WcdmaFhcElnaRequest elna = fhc.Plan().at(0).ElnaRequest();
    EXPECT_EQ(elna.rxMarker, 255);
    for (size_t s = 0; s < 9; ++s) {
        // A band without an eLNA takes the gains of arrangement 0 on both paths.
        EXPECT_EQ(elna.mainGainDb[s], static_cast<int>(kModes[s].gainDb)) << s;
        EXPECT_EQ(elna.diversityGainDb[s], static_cast<int>(kModes[s].gainDb)) << s;
        EXPECT_EQ(elna.lpmFlag[s], s >= 6 ? 1 : 0) << s;
    }
    EXPECT_EQ(elna.mainGainDb[9], 0);
    EXPECT_EQ(elna.lpmFlag[9], 0);
    // The steps the phone measures, copied from the extended request.
    EXPECT_EQ(elna.rxLnaMode[6], 9);
    EXPECT_EQ(elna.rxUarfcn[1], 10700);
}

TEST_F(WcdmaFhcGainStepTest, TheElnaItemFillsTheElnaPartAndFindsTheTruthThroughTheElnaSweep) {
    UsePhone(false, true);
    UseV2Setup(0,
               "WCDMA_HPM_H_DL_POWER=-70\nWCDMA_HPM_M_DL_POWER=-50\nWCDMA_HPM_L_DL_POWER=-30\n"
               "WCDMA_LPM_M_DL_POWER=-50\n");
    UseIni(BandSection(1, kEightLevels, 3.0) + kRxIni);
    CWcdmaAgcELNAClass rx(handle_, id_, true);
    CWcdmaApcClass tx(handle_, id_, true);
    CWcdmaFhcV2Class fhc(handle_, id_, &rx, &tx, true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    ExpectTrueLosses(rx, 0);
    ExpectLevelsOnTarget(tx, 1, 0.25);
    const WcdmaFhcElnaRequest elna = fhc.Plan().at(0).ElnaRequest();
    EXPECT_EQ(elna.rxMarker, 255);
    // The gains of arrangement 0: high, middle, low, the low-power mode's (the middle one's),
    // then the low one's.
    const int gains[6] = {39, 21, 9, 21, 9, 9};
    for (size_t s = 0; s < 6; ++s) {
        EXPECT_EQ(elna.mainGainDb[s], gains[s]) << s;
        EXPECT_EQ(elna.diversityGainDb[s], gains[s]) << s;
        EXPECT_EQ(elna.lpmFlag[s], s == 3 ? 1 : 0) << s;
    }
}

TEST_F(WcdmaFhcGainStepTest, TheElnaSweepRefusesPgaStepsItCannotName) {
    CWcdmaAgcV2Class rx(handle_, id_, true);
    CWcdmaApcV2Class tx(handle_, id_, true);
    EXPECT_EQ(Run<CWcdmaFhcV2Class>(&rx, &tx), 1u);
    EXPECT_EQ(LastError().code, 3000u);
    EXPECT_EQ(LastError().detail, "the eLNA request carries no PGA path");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_ELNA_r", Id()), 0u);
}

TEST_F(WcdmaFhcGainStepTest, ABandWithoutAChannelFailsBeforeAnySweep) {
    UseIni(BandSection(1, kV2Levels, 2.0, "", kV2Hysteresis) +
           "[WCDMA BAND1 RX loss]\nMax UARFCN=0,10700\n[WCDMA BAND1 RXD loss]\nMax UARFCN=0\n");
    CWcdmaAgcV2Class rx(handle_, id_, true);
    CWcdmaApcV2Class tx(handle_, id_, true);
    EXPECT_EQ(Run<CWcdmaFhcClass>(&rx, &tx), 1u);
    EXPECT_EQ(LastError().code, 2002u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FHC_StartEx_r", Id()), 0u);
}

TEST_F(WcdmaFhcGainStepTest, ABenchLossBeyondTheLimitsFailsTheRun) {
    wcdma_rx_testing::AddBand1RxLoss(Id(), 0, 12.0);
    CWcdmaAgcV2Class rx(handle_, id_, true);
    CWcdmaApcV2Class tx(handle_, id_, true);
    CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
    EXPECT_EQ(fhc.RunCalibration(), 1u);
    EXPECT_EQ(LastError().code, 4000u);
    EXPECT_EQ(LastError().detail, "path loss(HPM)");
}

TEST_F(WcdmaFhcGainStepTest, ThePhoneMayStayBusyUpToTheFiftiethQuery) {
    for (int busy : {49, 50}) {
        SCOPED_TRACE(busy);
        TearDown();
        SetUp();
        driver_testing::g_statuses.clear();
        CWcdmaAgcV2Class rx(handle_, id_, true);
        CWcdmaApcV2Class tx(handle_, id_, true);
        CWcdmaFhcClass fhc(handle_, id_, &rx, &tx, true);
        fhc.ParseWcdmaCalibrationConfig(id_, handle_->GetCfg());
        fhc.ParseCalibrationConfig();
        fhc.PopulateInitialValues();
        quorsim::phone::SetWcdmaFhcBusyPolls(Id(), busy);
        quorsim::journal::Clear();
        if (busy < 50) {
            EXPECT_NO_THROW(fhc.StartCalibration());
            EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_QueryFHCResultEx_r", Id()), 50u);
            continue;
        }
        try {
            fhc.StartCalibration();
            ADD_FAILURE() << "passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_NE(std::string(status.GetStatusText())
                          .find("QUOR_3Grf_QueryFHCResultEx_r (10) The target is busy"),
                      std::string::npos)
                << status.GetStatusText();
        }
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_QueryFHCResultEx_r", Id()), 50u);
    }
}

TEST_F(WcdmaFhcGainStepTest, AnyOneFailingCallOfTheGainStepSweepsEndsTheRunWithAFailure) {
    struct Case {
        const char* call;
        bool elnaSweep;
    };
    const Case cases[] = {{"QUOR_3Grf_FHC_StartEx_r", false},
                          {"QUOR_3Grf_QueryFHCResultEx_r", false},
                          {"VANTIX_WCDMA_FHC_StartIteration_r", false},
                          {"VANTIX_WCDMA_FHC_FetchResult_r", false},
                          {"QUOR_3Grf_Set_RX_CalibrationData_r", false},
                          {"QUOR_3Grf_Set_TX_CalibrationData_r", false},
                          {"QUOR_3Grf_FHC_ELNA_r", true},
                          {"QUOR_3Grf_QueryFHCResultEx_r", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.elnaSweep ? " (eLNA sweep)" : ""));
        TearDown();
        SetUp();
        FailEveryCall(c.call);
        driver_testing::g_statuses.clear();
        uint32_t result = 0;
        if (c.elnaSweep) {
            CWcdmaAgcElnaV2Class rx(handle_, id_, true);
            CWcdmaApcClass tx(handle_, id_, true);
            result = Run<CWcdmaFhcV2Class>(&rx, &tx);
        } else {
            CWcdmaAgcV2Class rx(handle_, id_, true);
            CWcdmaApcV2Class tx(handle_, id_, true);
            result = Run<CWcdmaFhcClass>(&rx, &tx);
        }
        EXPECT_EQ(result, 1u);
        EXPECT_NE(LastError().code, 0u);
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
