// The V3 WCDMA fast-hopping item on the simulated bench, driving the V3 Rx path-loss and Tx
// power items: what one sweep per band finds against the phone's truth record and against
// what the stepped items find on the same bench, what reaches the phone, the plan's limits,
// and the failures the bench or any one call of the run cause (after which nothing is
// evaluated or written).

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/wcdma/wcdma_agc_v3_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v3_class.h"
#include "items/wcdma/wcdma_fhc_generation_test_support.h"
#include "items/wcdma/wcdma_fhc_v3_class.h"
#include "items/wcdma/wcdma_fhc_v3_multi_port_class.h"
#include "items/wcdma/wcdma_rx_generations_test_support.h"
#include "quorsim/capability_records.h"
#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_rx_v3.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace {

using wcdma_apc_testing::ApcCfg;
using wcdma_apc_testing::CfgText;
using wcdma_apc_testing::kEightLevels;
using wcdma_apc_testing::LevelText;
using wcdma_apc_testing::ModeOfLetter;
using wcdma_apc_testing::UplinkMHz;
using wcdma_apc_testing::WcdmaApcTest;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::TrueLoss32;

// The phone's band 1: four HPM points (gains 0 to 3), two LPM points (gains 3 and 4), their
// sequences the gain steps, at these downlink powers.
constexpr int kHpmPoints = 4;
constexpr int kLpmPoints = 2;
constexpr int kModes = kHpmPoints + kLpmPoints;
constexpr double kModeDbm[] = {-80.0, -70.0, -60.0, -50.0, -50.0, -45.0};
constexpr int kModeGain[] = {0, 1, 2, 3, 3, 4};

// Starting losses of 2 dB on the three Rx segments of both paths.
const char kRxIni[] =
    "[WCDMA BAND1 RX loss]\nTemperature Offset=0.5,0,0,0,0,0,0,0\n"
    "Max UARFCN=10562,10700,10838\n"
    "RX loss HPM G1=2,2,2\nRX loss HPM G2=2,2,2\nRX loss HPM G3=2,2,2\nRX loss HPM G4=2,2,2\n"
    "RX loss HPM G5=2,2,2\nRX loss HPM G6=2,2,2\nRX loss HPM G7=2,2,2\n"
    "RX loss LPM G1=2,2,2\nRX loss LPM G2=2,2,2\nRX loss LPM G3=2,2,2\nRX loss LPM G4=2,2,2\n"
    "RX loss LPM G5=2,2,2\nRX loss LPM G6=2,2,2\nRX loss LPM G7=2,2,2\n"
    "[WCDMA BAND1 RXD loss]\nMax UARFCN=10562,10700,10838\n"
    "RX loss HPM G1=2,2,2\nRX loss HPM G2=2,2,2\nRX loss HPM G3=2,2,2\nRX loss HPM G4=2,2,2\n"
    "RX loss LPM G4=2,2,2\nRX loss LPM G5=2,2,2\n";
const char kRxCfg[] =
    "[WCDMA RSSI/LNA table]\nBAND1_MAX_RX_LOSS = 8\nBAND1_MIN_RX_LOSS = -8\n"
    "BAND1_MAX_RXD_LOSS = 8\nBAND1_MIN_RXD_LOSS = -8\n";

quorsim::wcdma_rx_v3::CalInfoEntry Band1Entry() {
    WcdmaCalInfoEntryV3 entry{};
    entry.band = 1;
    entry.hpmPoints = kHpmPoints;
    entry.lpmPoints = kLpmPoints;
    for (int i = 0; i < kModes; ++i) {
        entry.rxCalSequence[i] = static_cast<uint8_t>(kModeGain[i]);
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kModeDbm[i]);
    }
    quorsim::wcdma_rx_v3::CalInfoEntry bytes{};
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

// What a run leaves in the items: both paths' blocks of band 1, and its Tx tables.
struct Found {
    WcdmaRxPathLossBlockV3 rx[2];
    WcdmaPaOctLevelData levels;
    uint16_t couplerLoss[3];
    uint16_t pga[2];  // PGA-12A, PGA-12B
};

// The first multi-mode generation: its phone says so in capability word 17 and keeps the
// calibration start and done flags and the PGA paths; its Tx item holds the PGA gains too.
struct FhcV3 {
    using Rx = CWcdmaAgcV3Class;
    using Tx = CWcdmaApcV3Class;
    using Fhc = CWcdmaFhcV3Class;
    using Found = QUORCalibrationLibrary::Found;
    static constexpr const char* kRxCfg = QUORCalibrationLibrary::kRxCfg;
    static constexpr const char* kRxIni = QUORCalibrationLibrary::kRxIni;
    static void DescribePhone(quorsim::capability::WcdmaPhone& phone) {
        phone.calibrationItems[17] = 0x5;  // the first multi-mode generation (FHC V3)
        phone.calibrationItems[14] = 1;    // calibration start and done flags, PGA paths
    }
    static void HoldCalInfo(int id) { quorsim::wcdma_rx_v3::SetCalInfoEntry(id, 1, Band1Entry()); }
    static void AddTruth(quorsim::PhoneTruth&) {}
    static WcdmaRxPathLossBlockV3 RxBlock(Rx& rx, int path) { return rx.Block(0, path); }
    static void AddTxTables(Found& found, const Tx& tx) {
        found.pga[0] = tx.PgaGain(0, kWcdmaFixGainPga12A);
        found.pga[1] = tx.PgaGain(0, kWcdmaFixGainPga12B);
    }
};

class WcdmaFhcV3Test : public wcdma_fhc_testing::WcdmaFhcGenerationTest<FhcV3> {
  protected:
    // A phone without the PGA paths (no fix-gain steps) whose top level is approached from
    // three gains 0.5 dB apart.
    void UseTheTopLevelApproached() {
        quorsim::capability::WcdmaPhone phone = FiveBandPhone();
        phone.calibrationItems[17] = 0x5;
        DescribePhone(phone);
        UseTexts(
            "[WCDMA FHC Factory Settings]\nFHC_WCDMA_TPC_PA_APPROACH_POINT_NUM=1\n"
            "FHC_WCDMA_TPC_PA_APPROACH_DELTA (dB)=0.5\n");
    }
    // The levels' output at the mid channel by the truth, against their targets; level 0
    // moves by the PGA paths' difference when they are calibrated.
    void ExpectLevelsOnTarget(const WcdmaPaOctLevelData& levels, double tolerance,
                              int firstLevel = 0) {
        const double mid = UplinkMHz(1, MidUarfcn(1));
        for (size_t entry = 0; entry < kEightLevels.size(); ++entry) {
            const int mode = ModeOfLetter(kEightLevels[entry].mode);
            const int level = LevelOfListEntry(entry);
            if (level < firstLevel) {
                continue;
            }
            EXPECT_NEAR(TrueOutput(1, mode, levels.levels[level].paGain, mid),
                        Target(1, mode, kEightLevels[entry].prf), tolerance)
                << "level " << level;
        }
    }
};

// The rework run of a factory: a phone holding the blocks of its first sweep is swept again
// (quiet, with noise, over a lossy compensated cable) and lands on the truth again: the item
// sends its starting blocks before the sweep and reads against them.
TEST_F(WcdmaFhcV3Test, ASecondSweepOfAPhoneHoldingItsBlocksLandsOnTheTruthAgain) {
    for (const wcdma_rx_testing::SweepCondition& c : wcdma_rx_testing::kSweepConditions) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::rf::SetNoise({c.noiseDb, c.noiseDb, 0.0, 0.0});
        if (c.cableDb > 0.0) {
            UseLossyCable(c.cableDb, 0);
            UseRxCable(c.cableDb);
        }
        ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
        Found second{};
        ASSERT_EQ(RunFhc(&second), 0u) << LastError().detail;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double noise = 4.0 * 32.0 * c.noiseDb;
        for (int path = 0; path < 2; ++path) {
            for (size_t f = 0; f < 3; ++f) {
                const uint16_t u = kChannels[f];
                for (int mode = 0; mode < kModes; ++mode) {
                    const bool lpm = mode >= kHpmPoints;
                    const int gain = kModeGain[mode];
                    const int16_t loss = (lpm ? second.rx[path].segments[f].lpm
                                              : second.rx[path].segments[f].hpm)[gain];
                    EXPECT_NEAR(loss, TrueLoss32(truth, path, lpm ? 1 : 0, gain, kModeDbm[mode], u),
                                1.0 + noise)
                        << "path " << path << " mode " << mode << " UARFCN " << u;
                }
            }
        }
    }
}

TEST_F(WcdmaFhcV3Test, OneSweepFindsWhatTheSteppedItemsFindAndThePhoneHoldsIt) {
    struct Condition {
        const char* name;
        double noiseDb;
        double cableDb;
    };
    const Condition conditions[] = {
        {"short cable", 0.0, 0.0}, {"noise on", 0.02, 0.0}, {"lossy compensated cable", 0.0, 7.5}};
    for (const Condition& c : conditions) {
        SCOPED_TRACE(c.name);
        const auto prepare = [&]() {
            TearDown();
            SetUp();
            quorsim::rf::SetNoise({c.noiseDb, c.noiseDb, 0.0, 0.0});
            if (c.cableDb > 0.0) {
                UseLossyCable(c.cableDb, 0);
                UseRxCable(c.cableDb);
            }
        };
        prepare();
        const Found stepped = RunStepped();
        prepare();
        Found swept{};
        ASSERT_EQ(RunFhc(&swept), 0u) << LastError().detail;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double noise = 4.0 * 32.0 * c.noiseDb;
        // Rx: every measured loss is the truth, as the stepped item finds it.
        for (int path = 0; path < 2; ++path) {
            for (size_t f = 0; f < 3; ++f) {
                const uint16_t u = kChannels[f];
                EXPECT_EQ(swept.rx[path].segments[f].maxUarfcn, u);
                for (int mode = 0; mode < kModes; ++mode) {
                    const bool lpm = mode >= kHpmPoints;
                    const int gain = kModeGain[mode];
                    const int16_t loss = (lpm ? swept.rx[path].segments[f].lpm
                                              : swept.rx[path].segments[f].hpm)[gain];
                    const int16_t step = (lpm ? stepped.rx[path].segments[f].lpm
                                              : stepped.rx[path].segments[f].hpm)[gain];
                    EXPECT_NEAR(loss, TrueLoss32(truth, path, lpm ? 1 : 0, gain, kModeDbm[mode], u),
                                1.0 + noise)
                        << "path " << path << " mode " << mode << " UARFCN " << u;
                    EXPECT_NEAR(loss, step, 2.0 + 2.0 * noise)
                        << "path " << path << " mode " << mode;
                }
                // The low-power gains no point measures follow from gain 3, in both runs.
                for (int gain = 0; gain < 3; ++gain) {
                    EXPECT_NEAR(swept.rx[path].segments[f].lpm[gain],
                                stepped.rx[path].segments[f].lpm[gain], 3.0 + 3.0 * noise);
                }
            }
        }
        // Tx: every level meets its target within the tolerance the stepped item stops at
        // (one step of 1/32 dB a code against the PA's own slope), the coupler losses are the
        // truth's, and both runs agree within that tolerance, level 0 and the PGA paths too.
        const double delta = CfgReal("WCDMA_TPC_DELTA", 0.0);
        ExpectLevelsOnTarget(swept.levels, delta + 4.0 * c.noiseDb, 1);
        for (int level = 0; level < 8; ++level) {
            EXPECT_NEAR(swept.levels.levels[level].paGain, stepped.levels.levels[level].paGain,
                        2.0 * 32.0 * delta + noise)
                << "level " << level;
        }
        for (int path = 0; path < 2; ++path) {
            EXPECT_NE(swept.pga[path], 0);
            EXPECT_NEAR(swept.pga[path], stepped.pga[path], 2.0 * 32.0 * delta + noise);
        }
        for (int mode = 0; mode < 3; ++mode) {
            const double offset = CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0);
            const double ripple = DetectorRipple(1, UplinkMHz(1, MidUarfcn(1)));
            EXPECT_NEAR(swept.couplerLoss[mode],
                        8.0 * (BandTruth(1).couplerLossDb[mode] - ripple - offset), 1.0 + noise / 4)
                << "mode " << mode;
            EXPECT_NEAR(swept.couplerLoss[mode], stepped.couplerLoss[mode], 2.0 + noise / 2);
        }
        // One sweep of the band: one phone start and answer, one instrument start and fetch,
        // then the Rx and Tx data together in one write, which the phone now holds.
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV3_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_GetFhcResultV3_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_FetchResult_r", Id()), 1u);
        const auto writes = Calls("QUOR_3Grf_SetRxTxCalibrationDataV3_r");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NE(writes[0].fields.find("flag=1 rxm=1 rxd=1 tx=1 txBand=1"), std::string::npos)
            << writes[0].fields;
        for (int path = 0; path < 2; ++path) {
            const auto held = quorsim::wcdma_caldata::HeldRxBlock(Id(), 1, path + 1);
            ASSERT_TRUE(held && held->size() == sizeof(WcdmaRxPathLossBlockV3));
            EXPECT_EQ(std::memcmp(held->data(), &swept.rx[path], sizeof swept.rx[path]), 0);
        }
        const WcdmaPaOctLevelData held = quorsim::wcdma_tx::HeldPaLevels(Id(), 1);
        EXPECT_EQ(std::memcmp(&held, &swept.levels, sizeof held), 0);
    }
}

TEST_F(WcdmaFhcV3Test, ABandSweptPastABypassedTxCarkitKeepsTheFilesMidChannelCompensations) {
    // The file's sub-band compensations: 0.5 dB on every PA sub-band and 0.25 dB on every
    // detector sub-band; the mid channel (9750) is the fourth sub-band, which the sweep's
    // evaluation leaves as the starting values have it.
    std::string compensations;
    for (const char* mode : {"PA high mode", "PA middle mode", "PA low mode"}) {
        compensations +=
            std::string("Subband power offset dB, ") + mode + "=0.5,0.5,0.5,0.5,0.5,0.5,0.5\n";
    }
    compensations += "Power detector subband power offset dB=0.25,0.25,0.25,0.25,0.25,0.25,0.25\n";
    constexpr int kMidSubband = 3;
    const struct {
        const char* name;
        bool bypassed;
        int16_t pa;
        int16_t detector;
    } cases[] = {{"through the carkit: calibrated from 0", false, 0, 0},
                 {"carkit bypassed: the file's values", true, 16, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
        // Band 1's Rx paths go by carkit 1, its Tx port by carkit 14.
        quorsim::capability::CarkitPhone carkits;
        carkits.legacy[3] = {{1, 1, 1, 14}};
        quorsim::capability::Describe(Id(), carkits);
        ApcCfg setup;
        setup.extra = std::string(kRxCfg) +
                      (c.bypassed ? "[Bypass Setting]\nBypassCarkitNumber_WCDMA = 14\n" : "");
        UseSetup(setup);
        UseIni(BandSection(1, kEightLevels, 3.0, compensations) + kRxIni);
        auto rx = MakeRx();
        auto tx = MakeTx();
        CWcdmaFhcV3Class fhc(handle_, id_, rx.get(), tx.get(), true);
        ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_EQ(tx->GetPaSubbandCompensationByFrequency(0, mode, kMidSubband), c.pa)
                << "mode " << mode;
        }
        EXPECT_EQ(tx->GetCouplerSubbandCompensationByFrequency(0, kMidSubband), c.detector);
    }
}

TEST_F(WcdmaFhcV3Test, TheCombinedSweepFindsWhatTheSweepsOfOneBandFind) {
    Found alone{};
    ASSERT_EQ(RunFhc(&alone), 0u) << LastError().detail;
    // The band's own sweep names its band; the combined one logs its own start.
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaFhcV3Class::ExecuteDutFhcStartCmd() Band(1)").size(),
              1u);
    EXPECT_TRUE(driver_testing::LinesWith("CWcdmaFhcV3Class::ExecuteCalibration()").empty());
    // The Tx item's arrangement and evaluation name the band they work on.
    for (const char* line : {"CWcdmaApcV3Class::ArrangeDutCalibrationPlan() Band(1)",
                             "CWcdmaApcV3Class::ArrangeDutFrequencySteps() Band(1)",
                             "CWcdmaApcV3Class::ArrangeDutPowerSteps() Band(1)",
                             "CWcdmaApcV3Class::EvaluateCalibrationResult() Band(1)"}) {
        EXPECT_EQ(driver_testing::LinesWith(line).size(), 1u) << line;
    }
    TearDown();
    SetUp();
    UseTexts("[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n");
    quorsim::journal::Clear();
    Found combined{};
    ASSERT_EQ(RunFhc(&combined), 0u) << LastError().detail;
    EXPECT_EQ(driver_testing::LinesWith("CWcdmaFhcV3Class::ExecuteCalibration()").size(), 1u);
    EXPECT_EQ(std::memcmp(&combined.rx, &alone.rx, sizeof alone.rx), 0);
    EXPECT_EQ(std::memcmp(&combined.levels, &alone.levels, sizeof alone.levels), 0);
    EXPECT_EQ(std::memcmp(combined.couplerLoss, alone.couplerLoss, sizeof alone.couplerLoss), 0);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_V3_StartIteration_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_V3_FetchResult_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 0u);
    const auto starts = Calls("QUOR_3Grf_FhcV3_r");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].fields.find("count=1 form=3"), std::string::npos) << starts[0].fields;
}

// The sweep has seven frequency steps (the Tx part's channels) against the band's three Rx
// channels; steps 4 to 7 are planned on the first channel, 10562, again. Every step is
// evaluated: segments 3 to 6, which name no channel (max UARFCN 0) and start at 1 dB against
// the first channel's 2 dB, take the first channel's report with their own starting value, so
// each mode's gain there holds the truth at 10562 less 1 dB. Segment 7 is no step of the
// sweep and keeps the file's zeros. Read from the block the phone holds: 15 segments of 30
// bytes from byte 10, a max UARFCN, then seven HPM and seven LPM losses of 16 bits.
TEST_F(WcdmaFhcV3Test, StepsPastTheBandsChannelsAreEvaluatedIntoTheirOwnSegments) {
    UseIni(BandSection(1, kEightLevels, 3.0) +
           wcdma_rx_testing::RxIniWithSegmentsNamingNoChannel());
    testing_support::CapturedLog log;
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    std::vector<std::string> planned;
    for (const std::string& text : log.TextsOf(id_)) {
        if (text.rfind("DUT RX Freq Step(", 0) == 0) {
            planned.push_back(text);
        }
    }
    ASSERT_EQ(planned.size(), 7u);
    EXPECT_EQ(planned[6], "DUT RX Freq Step(  7):  10562");
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (int path = 0; path < 2; ++path) {
        const std::vector<uint8_t> held = wcdma_rx_testing::HeldBand1RxBlock(Id(), path + 1);
        ASSERT_EQ(held.size(), 460u);
        const auto word = [&](size_t at) { return wcdma_rx_testing::Word16(held, at); };
        for (size_t f = 3; f < 7; ++f) {
            const size_t segment = 10 + 30 * f;
            EXPECT_EQ(word(segment), 0) << "path " << path << " segment " << f;
            for (int mode = 0; mode < kModes; ++mode) {
                const bool lpm = mode >= kHpmPoints;
                const int gain = kModeGain[mode];
                EXPECT_NEAR(word(segment + (lpm ? 16 : 2) + 2 * gain),
                            TrueLoss32(truth, path, lpm ? 1 : 0, gain, kModeDbm[mode], 10562) - 32,
                            1.0)
                    << "path " << path << " segment " << f << " mode " << mode;
            }
        }
        for (size_t at = 10 + 30 * 7; at < 10 + 30 * 8; at += 2) {
            EXPECT_EQ(word(at), 0) << "path " << path << " byte " << at;
        }
    }
}

// The multi-port form sweeps each band alone, on the main port and then on the diversity
// port, and finds what one port finds on the same bench; without the diversity check the
// band takes the main pass only.
TEST_F(WcdmaFhcV3Test, TheMultiPortFormFindsWhatOnePortFindsInAPassPerRxPort) {
    Found onePort{};
    ASSERT_EQ(RunFhc(&onePort), 0u) << LastError().detail;
    for (const bool diversity : {true, false}) {
        SCOPED_TRACE(diversity ? "diversity checked" : "main path only");
        TearDown();
        SetUp();
        // The combined-band setting does not apply: every band sweeps alone.
        UseTexts("[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n");
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, diversity ? 1 : 0);
        quorsim::journal::Clear();
        auto rx = MakeRx();
        auto tx = MakeTx();
        CWcdmaFhcV3MultiPortClass fhc(handle_, id_, rx.get(), tx.get(), true);
        ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
        const Found found = FoundIn(*rx, *tx);
        const size_t passes = diversity ? 2 : 1;
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV3_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_GetFhcResultV3_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_FetchResult_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_V3_StartIteration_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_LowPowerCalV3_r", Id()), 2 * passes);
        EXPECT_EQ(std::memcmp(&found.rx[0], &onePort.rx[0], sizeof onePort.rx[0]), 0);
        if (diversity) {
            EXPECT_EQ(std::memcmp(&found.rx[1], &onePort.rx[1], sizeof onePort.rx[1]), 0);
        }
        EXPECT_EQ(std::memcmp(&found.levels, &onePort.levels, sizeof onePort.levels), 0);
        EXPECT_EQ(std::memcmp(found.couplerLoss, onePort.couplerLoss, sizeof onePort.couplerLoss),
                  0);
    }
}

TEST_F(WcdmaFhcV3Test, ThePlanCarriesEveryModeLevelAndPointOnceAndTheTopLevelAtThreeGains) {
    UseTheTopLevelApproached();
    auto rx = MakeRx();
    auto tx = MakeTx();
    CWcdmaFhcV3Class fhc(handle_, id_, rx.get(), tx.get(), true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    ASSERT_EQ(fhc.Plan().size(), 1u);
    const WcdmaFhcV3RequestEntry entry = fhc.Plan()[0].V3Request();
    // Low mode first: its coupler step on its section level (level 1, PRF 6), levels 0 and
    // 1; the middle mode's (level 2) and levels 2, 3; the high mode's (level 4), levels 4 to
    // 7, the top one at +16, 0, -16 around its gain.
    const int modes[] = {2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    const int sections[] = {1, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7, 7, 7};
    ASSERT_EQ(entry.powerSteps, 13);
    for (int s = 0; s < 13; ++s) {
        EXPECT_EQ(entry.paMode[s], modes[s]) << s;
        EXPECT_EQ(entry.paSection[s], sections[s]) << s;
    }
    EXPECT_EQ(entry.tpcIndex[0], 22);  // the low mode's coupler TPC index, (20 + 24) / 2
    EXPECT_EQ(entry.tpcIndex[1], 22);  // level 0: 24 - PRF 2
    EXPECT_EQ(entry.paGain[10] - entry.paGain[11], 16);
    EXPECT_EQ(entry.paGain[11] - entry.paGain[12], 16);
    // Seven Tx sub-bands, three Rx segments: seven frequency steps, the later Rx ones
    // repeating the first channel; the Rx points at the first six power steps.
    EXPECT_EQ(entry.frequencySteps, 7);
    EXPECT_EQ(entry.txUarfcn[3], 9750);
    EXPECT_EQ(entry.rxUarfcn[2], 10838);
    EXPECT_EQ(entry.rxUarfcn[5], 10562);
    EXPECT_EQ(entry.hpmPoints, kHpmPoints);
    EXPECT_EQ(entry.lpmStep[3], 0);
    EXPECT_EQ(entry.lpmStep[4], 1);
    EXPECT_EQ(entry.downlinkPower[5], -45 * 32);
    const WcdmaFhcTesterPlan tester = fhc.Plan()[0].TesterPlan();
    EXPECT_EQ(tester.rxDownlinkDbm[5], -45.0);
    EXPECT_EQ(tester.rxDownlinkDbm[6], -90.0);
    EXPECT_EQ(tester.txExpectedDbm[0], 2.0);
    EXPECT_EQ(tester.txExpectedDbm[3], 10.0);
    // The single steps bring the levels within the tolerance, the approach points (which
    // measure the PA's own slope) bring level 7 onto its target.
    ExpectLevelsOnTarget(tx->Levels(0), CfgReal("WCDMA_TPC_DELTA", 0.0));
    const int top = tx->Levels(0).levels[7].paGain;
    EXPECT_NEAR(TrueOutput(1, 0, top, UplinkMHz(1, MidUarfcn(1))), Target(1, 0, 24), 2.0 / 32.0);
}

// A PA that gives out just below where the top level starts: the two stronger approach points
// measure one power and give no slope, so the level takes the single-step rule at the middle
// point (the shortfall's codes, not a jump to the end of the code range); the level stays
// short of its target, which the sweep does not judge: the run passes.
TEST_F(WcdmaFhcV3Test, ApproachPointsOnASaturatedPaTakeTheSingleStep) {
    UseTheTopLevelApproached();
    const double target = Target(1, 0, 24);
    const double mid = UplinkMHz(1, MidUarfcn(1));
    // The top level starts 3 dB (96 codes) above the code that gives its target, far below
    // the seeded PA's saturation. A PA that clips hard between the weaker approach point (16
    // codes higher) and the middle one: the middle and the stronger point measure one power.
    const int start = TrueCode(1, 0, target, mid) + 96;
    const double saturation =
        (TrueOutput(1, 0, start, mid) + TrueOutput(1, 0, start + 16, mid)) / 2.0;
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.tx.at({quorsim::SimRat::kWcdma, 1}).kneeDb = 0.005;
    truth.faults.paSaturationDbm = saturation;
    quorsim::truth::Set(Id(), truth);
    auto rx = MakeRx();
    auto tx = MakeTx();
    CWcdmaFhcV3Class fhc(handle_, id_, rx.get(), tx.get(), true);
    EXPECT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    const int top = tx->Levels(0).levels[7].paGain;
    EXPECT_NEAR(top, start + std::trunc((saturation - target) * 32.0), 1.0);
}

// The evaluation logs its header and one row per step of the mid channel in the plan's order
// (step, UARFCN, Prf and TPC index, mode, section, the step's PA gain, detector report, power,
// difference, back-off, result, baseband gain), the approached level once more at its target;
// only the approach points' plan lines name their PA section.
TEST_F(WcdmaFhcV3Test, TheEvaluationLogsARowPerStepWithWhatTheStepSentAndGave) {
    UseTheTopLevelApproached();
    auto rx = MakeRx();
    auto tx = MakeTx();
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_APC_OPTION, 1);
    CWcdmaFhcV3Class fhc(handle_, id_, rx.get(), tx.get(), true);
    testing_support::CapturedLog log;
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    const std::vector<std::string> lines = log.TextsOf(id_);
    size_t header = lines.size();
    size_t sections = 0;
    size_t planLines = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("DUT TX Power Step(") != std::string::npos) {
            ++planLines;
            sections += lines[i].find(" PA section(") != std::string::npos;
        }
        if (header == lines.size() &&
            lines[i] == " ------ Evaluate TX power calibration result ------ ") {
            header = i + 1;
        }
    }
    EXPECT_EQ(planLines, 13u);
    EXPECT_EQ(sections, 3u) << "the three approach points of level 7";
    ASSERT_LT(header, lines.size());
    EXPECT_EQ(lines[header],
              " ID, Freq. , Power Step, UARFCN,   Prf(IDX), mode , section,    PA gain,  PD "
              "report,   TX power,      Diff., back-off, result, BBgain");
    // The fields of a row, blanks and the TPC index's brackets taken off.
    const auto fields = [](const std::string& row) {
        std::vector<std::string> out;
        std::string field;
        for (char c : row + ",") {
            if (c == ',' || c == '(') {
                out.push_back(field);
                field.clear();
            } else if (c != ' ' && c != ')') {
                field += c;
            }
        }
        return out;
    };
    // Step, UARFCN, Prf, TPC index, mode, section of each row: the coupler steps at their
    // expected power 24 - the TPC index sent, the levels at their PRF; level 7 four times.
    const WcdmaFhcV3RequestEntry sent = fhc.Plan()[0].V3Request();
    const int prf[] = {-1, 2, 6, -1, 10, 14, -1, 18, 20, 22, 24, 24, 24, 24};
    const int mode[] = {2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    const int section[] = {1, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7, 7, 7, 7};
    const int step[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12};
    // The rows among the lines the item's accessors log between them.
    std::vector<std::vector<std::string>> rows;
    for (size_t i = header + 1; i < lines.size() && rows.size() < 14; ++i) {
        if (lines[i].rfind(" ", 0) == 0 && fields(lines[i]).size() == 15) {
            rows.push_back(fields(lines[i]));
        }
    }
    ASSERT_EQ(rows.size(), 14u);
    for (int r = 0; r < 14; ++r) {
        SCOPED_TRACE(r);
        const std::vector<std::string>& f = rows[r];
        EXPECT_EQ(f[2], std::to_string(step[r]));
        EXPECT_EQ(f[3], std::to_string(MidUarfcn(1)));
        EXPECT_EQ(f[5], std::to_string(sent.tpcIndex[step[r]]));
        EXPECT_EQ(f[4], std::to_string(prf[r] < 0 ? 24 - sent.tpcIndex[step[r]] : prf[r]));
        if (prf[r] >= 0) {
            EXPECT_EQ(sent.tpcIndex[step[r]], 24 - prf[r]);
        }
        EXPECT_EQ(f[6], std::to_string(mode[r]));
        EXPECT_EQ(f[7], std::to_string(section[r]));
        // A level step reports no detector; the 0.25 dB offset backs off by whole decibels.
        if (r != 0 && r != 3 && r != 6) {
            EXPECT_EQ(f[9], "-1");
        }
        EXPECT_EQ(f[12], "0");
    }
    // The approach points carry their own gains, 16 apart; the level's row its new gain at a
    // difference of 0.
    const std::vector<std::string>& last = rows[13];
    EXPECT_EQ(std::stoi(rows[10][8]) - std::stoi(rows[11][8]), 16);
    EXPECT_EQ(std::stoi(rows[11][8]) - std::stoi(rows[12][8]), 16);
    EXPECT_EQ(last[11], "0.00");
    EXPECT_EQ(last[13], std::to_string(tx->Levels(0).levels[7].paGain));
    // Each approach point's difference from the level's target, and its result: that
    // difference in gain codes on top of the point's own gain.
    for (int r = 10; r < 13; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(std::stod(rows[r][11]), std::stod(rows[r][10]) - Target(1, 0, 24), 0.011);
        // Cut toward zero from a difference shown with two decimals.
        EXPECT_NEAR(std::stoi(rows[r][13]),
                    std::stod(rows[r][11]) * 32.0 + std::stoi(rows[r][8]) - 0.5, 0.7);
    }
    // A sub-band's rows (frequency step 0): every coupler and level step once, with a
    // compensation only at the coupler step of the middle mode (COUPLER_LOSS_CAL_MODE's
    // default) and at each mode's first level; -999 in the others.
    size_t subbandRows = 0;
    size_t none = 0;
    for (size_t i = header + 1; i < lines.size(); ++i) {
        const std::vector<std::string> f = fields(lines[i]);
        if (lines[i].rfind(" ", 0) != 0 || f.size() != 15 || f[1] != "0") {
            continue;
        }
        ++subbandRows;
        none += f[13] == "-999";
        const int s = std::stoi(f[2]);
        EXPECT_EQ(f[5], std::to_string(sent.tpcIndex[s])) << lines[i];
        // The middle mode's coupler step: 32 x (R_D - (D - (P - offset))), R_D the mid
        // channel's difference, D - (P - offset) this one's (both shown with two decimals).
        if (s == 3) {
            EXPECT_NEAR(std::stoi(f[13]), 32.0 * (std::stod(rows[3][11]) - std::stod(f[11])), 1.5)
                << lines[i];
        }
    }
    EXPECT_EQ(subbandRows, 13u);
    EXPECT_EQ(none, 9u);
    // The coupler steps are judged by their rows alone: no line of the stepped evaluation.
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("[Result] PD Gain"), std::string::npos) << line;
    }
}

// The sweep's coupler step moves the held coupler loss by the whole eighths of the detector's
// error, R_D = D - (P - offset), cut toward zero on its own: 0.40625 dB above takes 3 eighths
// off (not 4, as cutting the sum would), as far below adds 3, none keeps it; a loss of 0 is
// held. A loss the field cannot hold fails 4000 rather than wrap.
TEST_F(WcdmaFhcV3Test, TheCouplerStepMovesTheHeldLossByTheDetectorsWholeEighths) {
    auto rx = MakeRx();
    auto tx = MakeTx();
    CWcdmaFhcV3Class fhc(handle_, id_, rx.get(), tx.get(), true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    const WcdmaFhcBandPlan swept = fhc.Plan()[0];
    const WcdmaFhcV3RequestEntry sent = swept.V3Request();
    int mid = -1;
    for (int f = 0; f < sent.frequencySteps; ++f) {
        if (sent.txUarfcn[f] == MidUarfcn(1)) {
            mid = f;
        }
    }
    ASSERT_GE(mid, 0);
    const size_t n = swept.TesterPlan().powerSteps;
    // The low mode's coupler step first, then the middle's and the high's (three steps apart).
    const double offset = CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0);
    ASSERT_EQ(offset, 0.25);
    const struct {
        size_t step;
        int mode;
        int16_t report;  // 1/32 dB; P - offset = 9.75 dB is 312
        int moved;
    } cases[] = {{0, 2, 312 + 13, -3}, {3, 1, 312 - 13, 3}, {6, 0, 312, 0}};
    WcdmaFhcBandPlan plan = swept;
    WcdmaFhcTesterResult tester = plan.TesterResult();
    WcdmaFhcV3ResultEntry result = plan.V3Result();
    int held[3] = {};
    for (const auto& c : cases) {
        ASSERT_EQ(sent.paMode[c.step], c.mode);
        tester.txDbm[mid * n + c.step] = 10.0;
        result.detector[mid].report[c.mode] = c.report;
        held[c.mode] = tx->TxDac(0).modes[c.mode].vga[1];
        ASSERT_GT(held[c.mode], 3);
    }
    plan.SetTesterResult(tester);
    plan.SetV3Result(result);
    tx->EvaluateCalibrationResult(plan);
    for (const auto& c : cases) {
        EXPECT_EQ(tx->TxDac(0).modes[c.mode].vga[1], held[c.mode] + c.moved) << "mode " << c.mode;
    }
    // A detector exactly as many eighths above as the high mode's loss holds leaves it at 0.
    const int high = tx->TxDac(0).modes[0].vga[1];
    ASSERT_LT(4 * high + 312, 32768);
    result.detector[mid].report[0] = static_cast<int16_t>(4 * high + 312);
    plan.SetV3Result(result);
    tx->EvaluateCalibrationResult(plan);
    EXPECT_EQ(tx->TxDac(0).modes[0].vga[1], 0);
    // The field's top, 65535, is held; one eighth more is not. A detector report of 0 with
    // P - offset = (65535 - held) / 8 dB brings the middle mode's loss to it.
    const int middle = tx->TxDac(0).modes[1].vga[1];
    result.detector[mid].report[0] = 312;  // the high mode kept where it is
    result.detector[mid].report[1] = 0;
    plan.SetV3Result(result);
    for (const int top : {65535, 65536}) {
        SCOPED_TRACE(top);
        const int before = tx->TxDac(0).modes[1].vga[1];
        EXPECT_EQ(before, top == 65535 ? middle : 65535);
        tester.txDbm[mid * n + 3] = (top - before) / 8.0 + offset;
        plan.SetTesterResult(tester);
        if (top == 65535) {
            tx->EvaluateCalibrationResult(plan);
            EXPECT_EQ(tx->TxDac(0).modes[1].vga[1], 65535);
        } else {
            testing_support::CapturedLog log;
            EXPECT_THROW(tx->EvaluateCalibrationResult(plan), CQuorErrorStatus);
            EXPECT_EQ(tx->ErrorStatus().GetCode(), 4000);
            const std::vector<std::string> lines = log.TextsOf(id_);
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                "coupler loss (65536) exceed the range[0,65535]"),
                      lines.end());
        }
    }
    tester.txDbm[mid * n + 3] = 10.0;
    plan.SetTesterResult(tester);
    // A detector 1024 dB above takes more eighths off than the loss holds.
    result.detector[mid].report[2] = 32767;
    plan.SetV3Result(result);
    try {
        tx->EvaluateCalibrationResult(plan);
        ADD_FAILURE() << "a loss below 0 was stored";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 4000);
        EXPECT_STREQ(status.GetDetail(), "coupler loss");
    }
}

TEST_F(WcdmaFhcV3Test, APlanThePhoneOrTheInstrumentCannotHoldFailsBeforeAnyCommand) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        uint32_t code;
        const char* detail;
        const char* line;
    };
    const Case cases[] = {
        {"six bands",
         [&]() {
             quorsim::capability::WcdmaPhone phone = FiveBandPhone();
             phone.bandSupport = 0x3F;
             phone.calibrationItems[17] = 0x5;
             DescribePhone(phone);
             ApcCfg setup;
             setup.bandMask = 0x3F;
             setup.extra = kRxCfg;
             UseSetup(setup);
         },
         3000, "calibrationPlanList.size() > UL1TST_WCDMA_BAND_SUPPORT_V3",
         "CWcdmaFhcV3Class::InitializeCalibrationPlan() calibrationPlanList.size()(6) > "
         "UL1TST_WCDMA_BAND_SUPPORT_V3(5)"},
        {"a step duration of six slots on a phone that steps whole frames",
         [&]() {
             quorsim::capability::WcdmaPhone phone = FiveBandPhone();
             phone.capability |= 1u << 14;
             phone.calibrationItems[17] = 0x5;
             DescribePhone(phone);
         },
         2002, nullptr, nullptr},
        {"more power steps than the request holds",
         [&]() {
             UseTexts("[WCDMA FHC Factory Settings]\nFHC_WCDMA_TPC_PA_APPROACH_POINT_NUM=3\n");
         },
         3000, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.setUp();
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(RunFhc(), 1u);
        EXPECT_EQ(LastError().code, c.code) << LastError().detail;
        if (c.line != nullptr) {
            EXPECT_EQ(LastError().detail, c.detail);
            EXPECT_EQ(driver_testing::LinesWith(c.line).size(), 1u);
        }
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV3_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV3_r", Id()), 0u);
    }
    // A frame's 15 slots pass on that phone.
    TearDown();
    SetUp();
    quorsim::capability::WcdmaPhone phone = FiveBandPhone();
    phone.capability |= 1u << 14;
    phone.calibrationItems[17] = 0x5;
    DescribePhone(phone);
    const std::string name = platform::VANTIX_Common_GetInstrumentTypeName(Id(), 0);
    UseTexts("[WCDMA FHC Factory Settings]\nSTEP_DURATION_FOR_" + name + "=15\n");
    EXPECT_EQ(RunFhc(), 0u) << LastError().detail;
}

// A mid channel that is no sub-band maximum: the generations' evaluation fails 1002 naming the
// key by its section and the band number.
TEST_F(WcdmaFhcV3Test, AMidChannelOfNoSubbandFailsNamingTheKeyBySectionAndBandNumber) {
    wcdma_apc_testing::ApcCfg setup;
    setup.extra = std::string("BAND1_TPC_UARFCN_UL=9751\n") + kRxCfg;
    UseSetup(setup);
    UseIni(BandSection(1, wcdma_apc_testing::kEightLevels, 3.0) + kRxIni);
    EXPECT_EQ(RunFhc(), 1u);
    EXPECT_EQ(LastError().code, 1002u);
    EXPECT_EQ(LastError().detail, "Section:[WCDMA TPC table], Keyword:BAND1_TPC_UARFCN_UL");
}

TEST_F(WcdmaFhcV3Test, ABenchLossBeyondTheLimitsFailsTheCheckAfterTheSweep) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].lossDb += 12.0;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(RunFhc(), 1u);
    EXPECT_EQ(LastError().code, 4000u);
    EXPECT_EQ(LastError().detail, "path loss(HPM)");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV3_r", Id()), 0u);
}

// A Tx link whose loss makes every power of the sweep absurd (no number, infinite, beyond any
// transmitter), swept band by band and combined: the fetch's readings fail the run with 5011
// naming the call, and nothing is evaluated into the phone's blocks.
TEST_F(WcdmaFhcV3Test, AbsurdTxPowersFailTheSweepNamingTheFetch) {
    const struct {
        const char* texts;
        const char* call;
    } forms[] = {
        {"", "VANTIX_WCDMA_FHC_FetchResult_r"},
        {"[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n", "VANTIX_WCDMA_FHC_V3_FetchResult_r"},
    };
    for (const auto& form : forms) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(std::string(form.call) + " " + std::to_string(absurd.value));
            TearDown();
            SetUp();
            UseTexts(form.texts);
            quorsim::rf::SetTrueLoss(Id(), wcdma_apc_testing::kTxPort, 0,
                                     {{8000, absurd.value}, {20000, absurd.value}});
            quorsim::journal::Clear();
            EXPECT_EQ(RunFhc(), 1u);
            EXPECT_EQ(LastError().code, 5011u);
            const std::string reading = reading_testing::LossReadingStart(form.call, absurd);
            EXPECT_EQ(LastError().detail.rfind(reading, 0), 0u) << LastError().detail;
            EXPECT_EQ(quorsim::journal::Count(form.call, Id()), 1u);
            EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV3_r", Id()), 0u);
        }
    }
}

// Each sweep is flagged to the phone as started ({0, 1}) and done ({3, 0}); a refused joint
// write fails 4001, logged once under the write command's own step and once under the item's
// write.
TEST_F(WcdmaFhcV3Test, EachSweepIsFlaggedStartedAndDoneAndARefusedWriteNamesItsStep) {
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    std::vector<std::string> flags;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_3Grf_LowPowerCalV3_r") {
            flags.push_back(entry.fields);
        }
    }
    ASSERT_FALSE(flags.empty());
    ASSERT_EQ(flags.size() % 2, 0u);
    for (size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(flags[i], i % 2 == 0 ? "timeout=5000 index=0 enable=1"
                                       : "timeout=5000 index=3 enable=0")
            << i;
    }

    TearDown();
    SetUp();
    quorsim::failures::Inject({"QUOR_3Grf_SetRxTxCalibrationDataV3_r", 1, 1, Id(), 7, "PHONE BUSY"});
    testing_support::CapturedLog log;
    EXPECT_EQ(RunFhc(), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(LastError().code, 4001u);
    const std::string detail =
        "Command:QUOR_3Grf_SetRxTxCalibrationDataV3_r, ReturnCode:7, Error String: PHONE BUSY";
    EXPECT_EQ(LastError().detail, detail);
    size_t command = 0;
    size_t write = 0;
    for (const std::string& line : log.TextsOf(Id())) {
        if (line.find(detail) == std::string::npos) {
            continue;
        }
        command += line.rfind("QUORCalibrationLibrary::CWcdmaFhcV3Class::"
                              "ExcuteWriteCalibrationDataCmd() ",
                              0) == 0;
        write +=
            line.rfind("QUORCalibrationLibrary::CWcdmaFhcV3Class::WriteCalibrationData() ", 0) == 0;
    }
    EXPECT_EQ(command, 1u);
    EXPECT_EQ(write, 1u);
}

TEST_F(WcdmaFhcV3Test, AnyOneFailingCallEndsTheRunAndNothingUnsweptIsEvaluatedOrWritten) {
    const std::vector<std::string> calls = {"VANTIX_WCDMA_FHC_PreSetting_r",
                                            "VANTIX_WCDMA_FHC_StartIteration_r",
                                            "QUOR_3Grf_LowPowerCalV3_r",
                                            "QUOR_3Grf_FhcV3_r",
                                            "QUOR_3Grf_GetFhcResultV3_r",
                                            "VANTIX_WCDMA_FHC_FetchResult_r",
                                            "QUOR_3Grf_SetRxTxCalibrationDataV3_r",
                                            "QUOR_3Grf_SetRxAntenna_r",
                                            "VANTIX_WCDMA_SwitchRfPort_r"};
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        TearDown();
        SetUp();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        driver_testing::g_statuses.clear();
        Found found{};
        EXPECT_EQ(RunFhc(&found), 1u);
        EXPECT_NE(LastError().code, 0u);
        quorsim::failures::Clear();
        if (call == "QUOR_3Grf_SetRxTxCalibrationDataV3_r") {
            continue;
        }
        // The items hold their starting values: nothing was evaluated, nothing written.
        EXPECT_EQ(found.rx[0].segments[0].hpm[0], 64);
        EXPECT_EQ(found.rx[1].segments[2].lpm[3], 64);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV3_r", Id()), 0u);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
