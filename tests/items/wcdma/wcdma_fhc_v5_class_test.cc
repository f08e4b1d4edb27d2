// The V5 WCDMA fast-hopping item on the simulated bench, driving the V5 Rx path-loss and Tx
// power items: what one sweep per band finds against the phone's truth record and against
// what the stepped items find on the same bench (each LPM point on each path in the gain the
// phone names for it), a sweep with more Rx points than Tx steps, the plan's limits, and the
// failures the bench or any one call of the run cause (after which nothing is written).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_agc_v5_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v5_class.h"
#include "items/wcdma/wcdma_fhc_generation_test_support.h"
#include "items/wcdma/wcdma_fhc_v5_class.h"
#include "items/wcdma/wcdma_fhc_v5_multi_port_class.h"
#include "items/wcdma/wcdma_rx_generations_test_support.h"
#include "quorsim/wcdma_caldata.h"
#include "quorsim/wcdma_rx_v3.h"
#include "quorsim/wcdma_tx.h"

namespace QUORCalibrationLibrary {
namespace {

using wcdma_apc_testing::ApcCfg;
using wcdma_apc_testing::kEightLevels;
using wcdma_apc_testing::ModeOfLetter;
using wcdma_apc_testing::UplinkMHz;
using wcdma_apc_testing::WcdmaApcTest;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::TrueLoss32;

// The phone's band 1: seven HPM points (gains 0 to 6), then five LPM points that measure
// low-power gains 1, 3, 4, 5, 6 on the main path (eLNA mode 0: gains 0 and 2 estimated) and
// 0, 3, 4, 5, 6 on the diversity path (eLNA mode 2: gains 1 and 2 estimated). Twelve points
// against the Tx part's eleven steps (three coupler steps, eight levels).
constexpr int kHpmPoints = 7;
constexpr int kLpmPoints = 5;
constexpr int kPoints = kHpmPoints + kLpmPoints;
constexpr double kModeDbm[kPoints] = {-80.0, -75.0, -70.0, -65.0, -60.0, -55.0,
                                      -50.0, -70.0, -65.0, -60.0, -55.0, -50.0};
constexpr int kRxmLpmGain[kLpmPoints] = {1, 3, 4, 5, 6};
constexpr int kRxdLpmGain[kLpmPoints] = {0, 3, 4, 5, 6};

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
    "RX loss HPM G5=2,2,2\nRX loss HPM G6=2,2,2\nRX loss HPM G7=2,2,2\n"
    "RX loss LPM G1=2,2,2\nRX loss LPM G2=2,2,2\nRX loss LPM G3=2,2,2\nRX loss LPM G4=2,2,2\n"
    "RX loss LPM G5=2,2,2\nRX loss LPM G6=2,2,2\nRX loss LPM G7=2,2,2\n";
const char kRxCfg[] =
    "[WCDMA RSSI/LNA table]\nBAND1_MAX_RX_LOSS = 8\nBAND1_MIN_RX_LOSS = -8\n"
    "BAND1_MAX_RXD_LOSS = 8\nBAND1_MIN_RXD_LOSS = -8\n";

quorsim::wcdma_rx_v3::CalInfoEntryV5 Band1Entry(const int (&rxmLpmGain)[kLpmPoints] = kRxmLpmGain) {
    WcdmaCalInfoEntryV5 entry{};
    entry.band = 1;
    entry.rxmElnaMode = 0;
    entry.rxdElnaMode = 2;
    entry.hpmPoints = kHpmPoints;
    entry.lpmPoints = kLpmPoints;
    for (int i = 0; i < kPoints; ++i) {
        const bool lpm = i >= kHpmPoints;
        entry.rxCalSequence[i] = static_cast<uint8_t>(lpm ? rxmLpmGain[i - kHpmPoints] : i);
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kModeDbm[i]);
        if (lpm) {
            entry.rxmLpmGain[i] = static_cast<uint8_t>(rxmLpmGain[i - kHpmPoints]);
            entry.rxdLpmGain[i] = static_cast<uint8_t>(kRxdLpmGain[i - kHpmPoints]);
        }
    }
    quorsim::wcdma_rx_v3::CalInfoEntryV5 bytes{};
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

// What a run leaves in the items: both paths' blocks of band 1, and its Tx tables.
struct Found {
    WcdmaRxPathLossBlockV3 rx[2];
    WcdmaPaOctLevelData levels;
    uint16_t couplerLoss[3];
};

// The V5 generation: its phone keeps the calibration start and done flags and the V5
// calibration-information entry.
struct FhcV5 {
    using Rx = CWcdmaAgcV5Class;
    using Tx = CWcdmaApcV5Class;
    using Fhc = CWcdmaFhcV5Class;
    using Found = QUORCalibrationLibrary::Found;
    static constexpr const char* kRxCfg = QUORCalibrationLibrary::kRxCfg;
    static constexpr const char* kRxIni = QUORCalibrationLibrary::kRxIni;
    static void DescribePhone(quorsim::capability::WcdmaPhone& phone) {
        phone.calibrationItems[14] = 1;  // calibration start and done flags
    }
    static void HoldCalInfo(int id) {
        quorsim::wcdma_rx_v3::SetCalInfoEntryV5(id, 1, Band1Entry());
    }
    static void AddTruth(quorsim::PhoneTruth&) {}
    static WcdmaRxPathLossBlockV3 RxBlock(Rx& rx, int path) { return rx.Block(0, path); }
    static void AddTxTables(Found&, const Tx&) {}
};

using WcdmaFhcV5Test = wcdma_fhc_testing::WcdmaFhcGenerationTest<FhcV5>;

TEST_F(WcdmaFhcV5Test, OneSweepFindsWhatTheSteppedItemsFindAndThePhoneHoldsIt) {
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
        // Rx: every measured loss is the truth in the gain the point names on its path, as
        // the stepped item finds it; the estimated low-power gains agree with it too.
        for (int path = 0; path < 2; ++path) {
            const int* lpmGains = path == 0 ? kRxmLpmGain : kRxdLpmGain;
            for (size_t f = 0; f < 3; ++f) {
                const uint16_t u = kChannels[f];
                const auto& segment = swept.rx[path].segments[f];
                const auto& step = stepped.rx[path].segments[f];
                EXPECT_EQ(segment.maxUarfcn, u);
                for (int g = 0; g < kHpmPoints; ++g) {
                    EXPECT_NEAR(segment.hpm[g], TrueLoss32(truth, path, 0, g, kModeDbm[g], u),
                                1.0 + noise)
                        << "path " << path << " HPM " << g << " UARFCN " << u;
                    EXPECT_NEAR(segment.hpm[g], step.hpm[g], 2.0 + 2.0 * noise);
                }
                for (int p = 0; p < kLpmPoints; ++p) {
                    const int g = lpmGains[p];
                    EXPECT_NEAR(segment.lpm[g],
                                TrueLoss32(truth, path, 1, g, kModeDbm[kHpmPoints + p], u),
                                1.0 + noise)
                        << "path " << path << " LPM " << g << " UARFCN " << u;
                    EXPECT_NEAR(segment.lpm[g], step.lpm[g], 2.0 + 2.0 * noise);
                }
                for (int g = 0; g < 7; ++g) {
                    EXPECT_NEAR(segment.lpm[g], step.lpm[g], 3.0 + 3.0 * noise)
                        << "path " << path << " LPM " << g;
                }
            }
        }
        // Tx: every level meets its target within the stepped item's tolerance, the coupler
        // losses are the truth's, and both runs agree within that tolerance.
        const double delta = CfgReal("WCDMA_TPC_DELTA", 0.0);
        const double mid = UplinkMHz(1, MidUarfcn(1));
        for (size_t entry = 0; entry < kEightLevels.size(); ++entry) {
            const int mode = ModeOfLetter(kEightLevels[entry].mode);
            const int level = LevelOfListEntry(entry);
            EXPECT_NEAR(TrueOutput(1, mode, swept.levels.levels[level].paGain, mid),
                        Target(1, mode, kEightLevels[entry].prf), delta + 4.0 * c.noiseDb)
                << "level " << level;
            EXPECT_NEAR(swept.levels.levels[level].paGain, stepped.levels.levels[level].paGain,
                        2.0 * 32.0 * delta + noise)
                << "level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            const double offset = CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0);
            const double ripple = DetectorRipple(1, mid);
            EXPECT_NEAR(swept.couplerLoss[mode],
                        8.0 * (BandTruth(1).couplerLossDb[mode] - ripple - offset), 1.0 + noise / 4)
                << "mode " << mode;
            EXPECT_NEAR(swept.couplerLoss[mode], stepped.couplerLoss[mode], 2.0 + noise / 2);
        }
        // One sweep of the band, then the Rx and Tx data together in one V5 write, which the
        // phone now holds.
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV5_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_GetFhcResultV5_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_FetchResult_r", Id()), 1u);
        const auto writes = Calls("QUOR_3Grf_SetRxTxCalibrationDataV5_r");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NE(writes[0].fields.find("flag=1 rxm=1 rxd=1 tx=1"), std::string::npos)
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

TEST_F(WcdmaFhcV5Test, TheSweepHasAStepForEveryRxPointAndTheTxPartFillsTheRest) {
    WcdmaFhcBandPlan plan(0);
    ASSERT_EQ(RunFhc(nullptr, &plan), 0u) << LastError().detail;
    ASSERT_EQ(plan.Layout(), WcdmaFhcPlanLayout::kV5);
    const WcdmaFhcV5RequestEntry entry = plan.V5Request();
    // Eleven Tx steps (the low mode's coupler step and levels first), then one empty step:
    // twelve, as many as the Rx points, in the request and in the instrument's plan.
    ASSERT_EQ(entry.powerSteps, kPoints);
    const int modes[] = {2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int s = 0; s < kPoints; ++s) {
        EXPECT_EQ(entry.paMode[s], modes[s]) << s;
    }
    EXPECT_EQ(entry.tpcIndex[11], 0);
    EXPECT_EQ(entry.paGain[11], 0);
    EXPECT_EQ(entry.hpmPoints, kHpmPoints);
    EXPECT_EQ(entry.lpmPoints, kLpmPoints);
    EXPECT_EQ(entry.lpmStep[6], 0);
    EXPECT_EQ(entry.lpmStep[7], 1);
    EXPECT_EQ(entry.downlinkPower[11], -50 * 32);
    EXPECT_EQ(entry.rxUarfcn[2], 10838);
    EXPECT_EQ(entry.rxm.band, 1);
    EXPECT_EQ(entry.tx.band, 1);
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    EXPECT_EQ(tester.powerSteps, static_cast<uint32_t>(kPoints));
    EXPECT_EQ(tester.rxDownlinkDbm[11], -50.0);
    EXPECT_EQ(tester.txExpectedDbm[11], 24.0);
    const auto starts = Calls("QUOR_3Grf_FhcV5_r");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].fields.find("timeout=20000 count=1 form=3"), std::string::npos)
        << starts[0].fields;
    EXPECT_NE(starts[0].fields.find("band=1 freq=7 power=12"), std::string::npos)
        << starts[0].fields;
}

// The Tx record each band's request and the write carry keeps the bytes of the phone's Tx
// DAC record that the items do not own.
// Two low-power points naming the same main-path gain (4, at -60 and then -55 dBm): the later
// one is not evaluated again there, so the gain keeps what the first found, the truth; the
// diversity path, whose gains differ, takes both. Each evaluation row names each path's gain
// in its own column.
TEST_F(WcdmaFhcV5Test, ALowPowerGainThatAnEarlierPointMeasuredIsNotEvaluatedAgain) {
    const int repeated[kLpmPoints] = {1, 3, 4, 4, 6};
    quorsim::wcdma_rx_v3::SetCalInfoEntryV5(Id(), 1, Band1Entry(repeated));
    testing_support::CapturedLog log;
    Found swept{};
    ASSERT_EQ(RunFhc(&swept), 0u) << LastError().detail;
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (size_t f = 0; f < 3; ++f) {
        const uint16_t u = kChannels[f];
        EXPECT_NEAR(swept.rx[0].segments[f].lpm[4],
                    TrueLoss32(truth, 0, 1, 4, kModeDbm[kHpmPoints + 2], u), 1.0)
            << "UARFCN " << u;
        for (int p = 0; p < kLpmPoints; ++p) {
            const int g = kRxdLpmGain[p];
            EXPECT_NEAR(swept.rx[1].segments[f].lpm[g],
                        TrueLoss32(truth, 1, 1, g, kModeDbm[kHpmPoints + p], u), 1.0)
                << "diversity LPM " << g << " UARFCN " << u;
        }
    }
    const std::vector<std::string> texts = log.TextsOf(id_);
    const std::string first = "  0,     10562,    -80.00,      HPM0,      HPM0, ";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        return text.rfind(first, 0) == 0;
    })) << first;
}

// The sweep has seven frequency steps (the Tx part's channels) against the band's three Rx
// channels; steps 3 to 6 measure the first channel, 10562, again. Every step is evaluated:
// segments 3 to 6, which name no channel (max UARFCN 0) and start at 1 dB against the first
// channel's 2 dB, take the first channel's report with their own starting value, so each
// measured gain holds the truth at 10562 less 1 dB. Segment 7 is no step of the sweep and
// keeps the file's zeros. Read from the block the phone holds: 15 segments of 30 bytes from
// byte 10, a max UARFCN, then seven HPM and seven LPM losses of 16 bits.
TEST_F(WcdmaFhcV5Test, StepsPastTheBandsChannelsAreEvaluatedIntoTheirOwnSegments) {
    UseIni(BandSection(1, wcdma_apc_testing::kEightLevels, 3.0) +
           wcdma_rx_testing::RxIniWithSegmentsNamingNoChannel());
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    const auto starts = Calls("QUOR_3Grf_FhcV5_r");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_NE(starts[0].fields.find("band=1 freq=7 "), std::string::npos) << starts[0].fields;
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (int path = 0; path < 2; ++path) {
        const std::vector<uint8_t> held = wcdma_rx_testing::HeldBand1RxBlock(Id(), path + 1);
        ASSERT_EQ(held.size(), 460u);
        const auto word = [&](size_t at) { return wcdma_rx_testing::Word16(held, at); };
        const int* lpmGains = path == 0 ? kRxmLpmGain : kRxdLpmGain;
        for (size_t f = 3; f < 7; ++f) {
            const size_t segment = 10 + 30 * f;
            EXPECT_EQ(word(segment), 0) << "path " << path << " segment " << f;
            for (int g = 0; g < kHpmPoints; ++g) {
                EXPECT_NEAR(word(segment + 2 + 2 * g),
                            TrueLoss32(truth, path, 0, g, kModeDbm[g], 10562) - 32, 1.0)
                    << "path " << path << " segment " << f << " HPM " << g;
            }
            for (int p = 0; p < kLpmPoints; ++p) {
                const int g = lpmGains[p];
                EXPECT_NEAR(word(segment + 16 + 2 * g),
                            TrueLoss32(truth, path, 1, g, kModeDbm[kHpmPoints + p], 10562) - 32,
                            1.0)
                    << "path " << path << " segment " << f << " LPM " << g;
            }
        }
        for (size_t at = 10 + 30 * 7; at < 10 + 30 * 8; at += 2) {
            EXPECT_EQ(word(at), 0) << "path " << path << " byte " << at;
        }
    }
}

TEST_F(WcdmaFhcV5Test, TheTxRecordsCarryThePhonesOwnTxDacBytes) {
    WcdmaTxDacRecord phone{};
    for (size_t mode = 0; mode < 3; ++mode) {
        std::memset(phone.modes[mode].keptA, static_cast<int>(0x21 + mode),
                    sizeof phone.modes[mode].keptA);
    }
    for (size_t i = 0; i < std::size(phone.detectorTemperature); ++i) {
        phone.detectorTemperature[i].second = static_cast<int16_t>(30 + i);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&phone);
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), "NVRAM_EF_UL1_TXDAC_BAND1_LID", 1,
                                               std::vector<uint8_t>(bytes, bytes + sizeof phone)));
    WcdmaFhcBandPlan plan(0);
    ASSERT_EQ(RunFhc(nullptr, &plan), 0u) << LastError().detail;
    const auto held = quorsim::wcdma_tx::HeldTxRecord(Id(), 1);
    ASSERT_TRUE(held.has_value());
    for (const WcdmaTxCalibrationRecord& record : {plan.V5Request().tx, *held}) {
        WcdmaTxDacRecord carried{};
        WcdmaPaOctLevelData levels{};
        UnpackTxCalibrationRecord(record, &carried, &levels);
        for (size_t mode = 0; mode < 3; ++mode) {
            EXPECT_EQ(std::memcmp(carried.modes[mode].keptA, phone.modes[mode].keptA,
                                  sizeof phone.modes[mode].keptA),
                      0)
                << mode;
        }
        for (size_t i = 0; i < std::size(phone.detectorTemperature); ++i) {
            EXPECT_EQ(carried.detectorTemperature[i].second, 30 + static_cast<int>(i));
        }
    }
}

TEST_F(WcdmaFhcV5Test, TheCombinedSweepFindsWhatTheSweepOfOneBandFinds) {
    Found alone{};
    ASSERT_EQ(RunFhc(&alone), 0u) << LastError().detail;
    TearDown();
    SetUp();
    UseTexts("[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n");
    quorsim::journal::Clear();
    Found combined{};
    ASSERT_EQ(RunFhc(&combined), 0u) << LastError().detail;
    EXPECT_EQ(std::memcmp(&combined.rx, &alone.rx, sizeof alone.rx), 0);
    EXPECT_EQ(std::memcmp(&combined.levels, &alone.levels, sizeof alone.levels), 0);
    EXPECT_EQ(std::memcmp(combined.couplerLoss, alone.couplerLoss, sizeof alone.couplerLoss), 0);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_V3_StartIteration_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_V3_FetchResult_r", Id()), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 0u);
    // The combined V5 sweep sends no calibration start and done flags.
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_LowPowerCalV3_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV5_r", Id()), 1u);
}

// The multi-port form sweeps each band alone, on the main port and then on the diversity
// port, and finds what one port finds; without the diversity check only the main pass runs.
TEST_F(WcdmaFhcV5Test, TheMultiPortFormFindsWhatOnePortFindsInAPassPerRxPort) {
    Found onePort{};
    ASSERT_EQ(RunFhc(&onePort), 0u) << LastError().detail;
    for (const bool diversity : {true, false}) {
        SCOPED_TRACE(diversity ? "diversity checked" : "main path only");
        TearDown();
        SetUp();
        UseTexts("[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n");
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, diversity ? 1 : 0);
        quorsim::journal::Clear();
        auto rx = MakeRx();
        auto tx = MakeTx();
        CWcdmaFhcV5MultiPortClass fhc(handle_, id_, rx.get(), tx.get(), true);
        ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
        const Found found = FoundIn(*rx, *tx);
        const size_t passes = diversity ? 2 : 1;
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV5_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_FetchResult_r", Id()), passes);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_V3_StartIteration_r", Id()), 0u);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_LowPowerCalV3_r", Id()), 0u);
        EXPECT_EQ(std::memcmp(&found.rx[0], &onePort.rx[0], sizeof onePort.rx[0]), 0);
        if (diversity) {
            EXPECT_EQ(std::memcmp(&found.rx[1], &onePort.rx[1], sizeof onePort.rx[1]), 0);
        }
        EXPECT_EQ(std::memcmp(&found.levels, &onePort.levels, sizeof onePort.levels), 0);
        EXPECT_EQ(std::memcmp(found.couplerLoss, onePort.couplerLoss, sizeof onePort.couplerLoss),
                  0);
    }
}

TEST_F(WcdmaFhcV5Test, NineBandsOrTheOtherGenerationsItemsFailBeforeAnyCommand) {
    quorsim::capability::WcdmaPhone phone = FiveBandPhone();
    phone.bandSupport = 0x1FF;
    DescribePhone(phone);
    ApcCfg setup;
    setup.bandMask = 0x1FF;
    setup.extra = kRxCfg;
    UseSetup(setup);
    quorsim::journal::Clear();
    EXPECT_EQ(RunFhc(), 1u);
    EXPECT_EQ(LastError().code, 3000u);
    EXPECT_EQ(LastError().detail, "check max support band fail");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV5_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_PreSetting_r", Id()), 0u);
    // The V3 items cannot fill the V5 entries.
    CWcdmaAgcV3Class rx(handle_, id_, true);
    CWcdmaApcV3Class tx(handle_, id_, true);
    EXPECT_THROW(CWcdmaFhcV5Class(handle_, id_, &rx, &tx, true), CQuorErrorStatus);
}

TEST_F(WcdmaFhcV5Test, ABenchLossBeyondTheLimitsFailsTheCheckAfterTheSweep) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].lossDb += 12.0;
    quorsim::truth::Set(Id(), truth);
    EXPECT_EQ(RunFhc(), 1u);
    EXPECT_EQ(LastError().code, 4000u);
    EXPECT_EQ(LastError().detail, "HPM path loss");
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV5_r", Id()), 0u);
}

TEST_F(WcdmaFhcV5Test, AnyOneFailingCallEndsTheRunAndNothingUnsweptIsEvaluatedOrWritten) {
    const std::vector<std::string> calls = {"VANTIX_WCDMA_FHC_PreSetting_r",
                                            "VANTIX_WCDMA_FHC_StartIteration_r",
                                            "QUOR_3Grf_LowPowerCalV3_r",
                                            "QUOR_3Grf_FhcV5_r",
                                            "QUOR_3Grf_GetFhcResultV5_r",
                                            "VANTIX_WCDMA_FHC_FetchResult_r",
                                            "QUOR_3Grf_SetRxTxCalibrationDataV5_r",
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
        // The V5 commands fail in their own form.
        if (call.rfind("QUOR_3Grf_", 0) == 0 && call.find("V5_r") != std::string::npos) {
            EXPECT_EQ(LastError().code, 4001u);
            EXPECT_EQ(LastError().detail.rfind(call + "(", 0), 0u) << LastError().detail;
        }
        if (call == "QUOR_3Grf_SetRxTxCalibrationDataV5_r") {
            continue;
        }
        // The items hold their starting values: nothing was evaluated, nothing written.
        EXPECT_EQ(found.rx[0].segments[0].hpm[0], 64);
        EXPECT_EQ(found.rx[1].segments[2].lpm[3], 64);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV5_r", Id()), 0u);
    }
}

// What the run logs in the V5 item's own name: the one-band start, the two parts of the
// write in order, the combined sweep's start, a ninth band refused, and each V5 command's
// failure under the operation that sent it.
TEST_F(WcdmaFhcV5Test, TheRunLogsItsStepsAndFailuresInTheV5ItemsName) {
    ExpectGenerationLines(
        {{"CWcdmaFhcV5Class::ExecuteDutFhcStartCmd() Band(1)",
          "CWcdmaFhcV5Class::ExecuteDutQueryFhcResult() Band(1)",
          "CWcdmaAgcV5Class::ArrangeDutCalibrationPlan() Band(1)",
          "CWcdmaAgcV5Class::EvaluateCalibrationResult() Band(1)",
          "CWcdmaApcV5Class::ArrangeDutCalibrationPlan() Band(1)",
          "CWcdmaApcV5Class::ArrangeDutFrequencySteps() Band(1)",
          "CWcdmaApcV5Class::ArrangeDutPowerSteps() Band(1)",
          "CWcdmaApcV5Class::EvaluateCalibrationResult() Band(1)"},
         {"CWcdmaFhcV5Class::WriteCalibrationData()", "WCDMA V5 write AGC calibration data done.",
          "WCDMA V5 write APC calibration data done.",
          "CWcdmaFhcV5Class::WriteCalibrationDataToTarget()"},
         "CWcdmaFhcV5Class::ExecuteCalibration()",
         "CWcdmaFhcV5Class::InitializeCalibrationPlan() calibrationPlanList.size()(9) > "
         "UL1TST_WCDMA_BAND_SUPPORT_V5(8)",
         {{"QUOR_3Grf_FhcV5_r",
           "QUORCalibrationLibrary::CWcdmaFhcV5Class::ExecuteDutFhcStartCmd() "},
          {"QUOR_3Grf_GetFhcResultV5_r",
           "QUORCalibrationLibrary::CWcdmaFhcV5Class::ExecuteDutQueryFhcResult() "},
          {"QUOR_3Grf_SetRxTxCalibrationDataV5_r",
           "QUORCalibrationLibrary::CWcdmaFhcV5Class::WriteCalibrationDataToTarget() "}}});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
