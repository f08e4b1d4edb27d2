// The V7 WCDMA fast-hopping item on the simulated bench, driving the V7 Rx path-loss and Tx
// power items: what one sweep per band finds against the phone's truth record and against
// what the stepped items find on the same bench (HPM, LPM and TKM points, the gains no point
// measures estimated), the V7 plan the phone receives, the Rx passes chosen by the
// instrument's port broadcast and the carkit bypasses, the combined sweep, the plan's
// limits, and the failures the bench or any one call of the run cause.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_agc_v7_class.h"
#include "items/wcdma/wcdma_apc_test_support.h"
#include "items/wcdma/wcdma_apc_v5_class.h"
#include "items/wcdma/wcdma_apc_v7_class.h"
#include "items/wcdma/wcdma_fhc_generation_test_support.h"
#include "items/wcdma/wcdma_fhc_v7_class.h"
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

// The phone's band 1: eight HPM points (gains 0 to 7), four LPM points (gains 2, 3, 4, 7) and
// two TKM points (gains 4, 7): fourteen points against the Tx part's eleven steps (three
// coupler steps, eight levels). LPM 0, 1 and TKM 0, 1, 2, 3, 5, 6 are estimated.
constexpr int kHpm = 8;
constexpr int kLpm = 4;
constexpr int kTkm = 2;
constexpr int kPoints = kHpm + kLpm + kTkm;
constexpr int kGain[kPoints] = {0, 1, 2, 3, 4, 5, 6, 7, 2, 3, 4, 7, 4, 7};
constexpr double kPointDbm[kPoints] = {-80, -76, -72, -68, -64, -60, -56,
                                       -52, -72, -68, -64, -52, -64, -52};

int PowerModeOf(int point) {
    return point < kHpm ? 0 : point < kHpm + kLpm ? 1 : 2;
}

// The segments and temperature offsets; the losses come from the calibration.
const char kRxIni[] =
    "[WCDMA BAND1 RX loss]\nTemperature Offset=0.5,0,0,0,0,0,0,-1\n"
    "Max UARFCN=10562,10700,10838\n"
    "[WCDMA BAND1 RXD loss]\nTemperature Offset=0.25,0,0,0,0,0,0,0\n"
    "Max UARFCN=10562,10700,10838\n";
const char kRxCfg[] =
    "[WCDMA RSSI/LNA table]\nBAND1_MAX_RX_LOSS = 8\nBAND1_MIN_RX_LOSS = -8\n"
    "BAND1_MAX_RXD_LOSS = 8\nBAND1_MIN_RXD_LOSS = -8\n";
const char kNoBroadcast[] = "[WCDMA Common]\nDisable RX Port Broadcast=1\n";

quorsim::wcdma_rx_v3::CalInfoEntryV7 Band1Entry() {
    WcdmaCalInfoEntryV7 entry{};
    entry.band = 1;
    entry.hpmPoints = kHpm;
    entry.lpmPoints = kLpm;
    entry.tkmPoints = kTkm;
    for (int i = 0; i < kPoints; ++i) {
        // The sequence names the gain step the phone's receiver takes.
        entry.rxCalSequence[i] = static_cast<uint8_t>(kGain[i]);
        entry.downlinkPower[i] = static_cast<int16_t>(32 * kPointDbm[i]);
        entry.gainIndex[i] = static_cast<uint8_t>(kGain[i]);
    }
    quorsim::wcdma_rx_v3::CalInfoEntryV7 bytes{};
    std::memcpy(bytes.data(), &entry, sizeof entry);
    return bytes;
}

// Band 1's entry with `tkm` TKM points (the first of the fourteen points all the same).
quorsim::wcdma_rx_v3::CalInfoEntryV7 Band1EntryWithTkm(uint8_t tkm) {
    WcdmaCalInfoEntryV7 info{};
    const quorsim::wcdma_rx_v3::CalInfoEntryV7 full = Band1Entry();
    std::memcpy(&info, full.data(), sizeof info);
    info.tkmPoints = tkm;
    quorsim::wcdma_rx_v3::CalInfoEntryV7 bytes{};
    std::memcpy(bytes.data(), &info, sizeof info);
    return bytes;
}

// What a run leaves in the items: both paths' blocks of band 1, and its Tx tables.
struct Found {
    WcdmaRxPathLossBlockV7 rx[2];
    WcdmaPaOctLevelData levels;
    uint16_t couplerLoss[3];
};

// The V7 generation: its phone holds the V7 calibration-information entry and TKM gain
// offsets; its Rx item keeps V7 blocks with the TKM gains.
struct FhcV7 {
    using Rx = CWcdmaAgcV7Class;
    using Tx = CWcdmaApcV7Class;
    using Fhc = CWcdmaFhcV7Class;
    using Found = QUORCalibrationLibrary::Found;
    static constexpr const char* kRxCfg = QUORCalibrationLibrary::kRxCfg;
    static constexpr const char* kRxIni = QUORCalibrationLibrary::kRxIni;
    static void DescribePhone(quorsim::capability::WcdmaPhone&) {}
    static void HoldCalInfo(int id) {
        quorsim::wcdma_rx_v3::SetCalInfoEntryV7(id, 1, Band1Entry());
    }
    static void AddTruth(quorsim::PhoneTruth& truth) {
        truth.wcdma.bands[1].tkmGainOffsetDb[0] = 2.5;
        truth.wcdma.bands[1].tkmGainOffsetDb[1] = -2.0;
    }
    static WcdmaRxPathLossBlockV7 RxBlock(Rx& rx, int path) { return rx.BlockV7(0, path); }
    static void AddTxTables(Found&, const Tx&) {}
};

class WcdmaFhcV7Test : public wcdma_fhc_testing::WcdmaFhcGenerationTest<FhcV7> {
  protected:
    // Band 1's main path by carkit 11, its diversity path by 12 and its Tx port by 13, and the
    // CFG bypassing `bypassed` (0: none).
    void UseCarkits(int bypassed, const std::string& cfgExtra) {
        quorsim::capability::CarkitPhone carkits;
        carkits.legacy[3] = {{1, 11, 12, 13}};
        quorsim::capability::Describe(Id(), carkits);
        // The carkits on the tester ports of the profile's own: Tx 1, Rx main 2, diversity 3.
        quorsim::ports::SetPort(quorsim::SimRat::kWcdma, 0, 13, 0, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kWcdma, 0, 11, 1, 2);
        quorsim::ports::SetPort(quorsim::SimRat::kWcdma, 0, 12, 2, 3);
        UseTexts(cfgExtra + (bypassed == 0 ? std::string()
                                           : "[Bypass Setting]\nBypassCarkitNumber_WCDMA = " +
                                                 std::to_string(bypassed) + "\n"));
    }

    // Band 1's PA control levels as the files give them to a Tx item.
    WcdmaPaOctLevelData StartingLevels() {
        auto tx = MakeTx();
        tx->ParseCalibrationConfig();
        tx->ParseInitialValues();
        return tx->Levels(0);
    }
    // Every measured Rx gain of a path against the truth, within `tolerance` (1/32 dB).
    void ExpectRxTruth(const WcdmaRxPathLossBlockV7& block, int path, double tolerance) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (size_t f = 0; f < 3; ++f) {
            const uint16_t u = kChannels[f];
            const auto& segment = block.segments[f];
            EXPECT_EQ(segment.maxUarfcn, u);
            for (int p = 0; p < kPoints; ++p) {
                const int mode = PowerModeOf(p);
                const int g = kGain[p];
                const int16_t found = (mode == 0   ? segment.hpm
                                       : mode == 1 ? segment.lpm
                                                   : segment.tkm)[g];
                EXPECT_NEAR(found, TrueLoss32(truth, path, mode, g, kPointDbm[p], u), tolerance)
                    << "path " << path << " mode " << mode << " gain " << g << " UARFCN " << u;
            }
        }
    }
    // Every level meets its target within the stepped item's tolerance, and the coupler losses
    // are the truth's.
    void ExpectTxTruth(const Found& found, double noiseDb) {
        const double delta = CfgReal("WCDMA_TPC_DELTA", 0.0);
        const double mid = UplinkMHz(1, MidUarfcn(1));
        for (size_t entry = 0; entry < kEightLevels.size(); ++entry) {
            const int mode = ModeOfLetter(kEightLevels[entry].mode);
            const int level = LevelOfListEntry(entry);
            EXPECT_NEAR(TrueOutput(1, mode, found.levels.levels[level].paGain, mid),
                        Target(1, mode, kEightLevels[entry].prf), delta + 4.0 * noiseDb)
                << "level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            const double offset = CfgReal("BAND1_TPC_WANTED_P_OFFSET", 0.0);
            const double ripple = DetectorRipple(1, mid);
            EXPECT_NEAR(found.couplerLoss[mode],
                        8.0 * (BandTruth(1).couplerLossDb[mode] - ripple - offset),
                        1.0 + 32.0 * noiseDb)
                << "mode " << mode;
        }
    }
};

TEST_F(WcdmaFhcV7Test, OneSweepFindsWhatTheSteppedItemsFindAndThePhoneHoldsIt) {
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
        const double noise = 4.0 * 32.0 * c.noiseDb;
        // Rx: every measured loss is the truth in the power mode and gain the point names, and
        // every gain (estimated ones too) agrees with the stepped item's.
        for (int path = 0; path < 2; ++path) {
            ExpectRxTruth(swept.rx[path], path, 1.0 + noise);
            for (size_t f = 0; f < 3; ++f) {
                const auto& segment = swept.rx[path].segments[f];
                const auto& step = stepped.rx[path].segments[f];
                for (int g = 0; g < 8; ++g) {
                    EXPECT_NEAR(segment.hpm[g], step.hpm[g], 2.0 + 2.0 * noise) << "HPM " << g;
                    EXPECT_NEAR(segment.lpm[g], step.lpm[g], 3.0 + 3.0 * noise) << "LPM " << g;
                    EXPECT_NEAR(segment.tkm[g], step.tkm[g], 3.0 + 3.0 * noise) << "TKM " << g;
                }
            }
            // The temperature offsets are the file's.
            EXPECT_EQ(swept.rx[path].temperatureOffset[0], path == 0 ? 16 : 8);
        }
        // Tx: the levels and coupler losses of the truth, as the stepped item finds them.
        ExpectTxTruth(swept, c.noiseDb);
        for (size_t level = 0; level < 8; ++level) {
            EXPECT_NEAR(swept.levels.levels[level].paGain, stepped.levels.levels[level].paGain,
                        2.0 * 32.0 * CfgReal("WCDMA_TPC_DELTA", 0.0) + noise)
                << "level " << level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(swept.couplerLoss[mode], stepped.couplerLoss[mode], 2.0 + noise / 2);
        }
        // One command for the band's sweep and its answer (both ports at once), then the Rx
        // and Tx data together in one V7 write, which the phone now holds.
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV7_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), 1u);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_FetchResult_r", Id()), 1u);
        const auto writes = Calls("QUOR_3Grf_SetRxTxCalibrationDataV7_r");
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_NE(writes[0].fields.find("flag=1 rxm=1 rxd=1 tx=1"), std::string::npos)
            << writes[0].fields;
        for (int path = 0; path < 2; ++path) {
            const auto held = quorsim::wcdma_caldata::HeldRxBlock(Id(), 1, path + 1);
            ASSERT_TRUE(held && held->size() == sizeof(WcdmaRxPathLossBlockV7));
            EXPECT_EQ(std::memcmp(held->data(), &swept.rx[path], sizeof swept.rx[path]), 0);
        }
        const WcdmaPaOctLevelData held = quorsim::wcdma_tx::HeldPaLevels(Id(), 1);
        EXPECT_EQ(std::memcmp(&held, &swept.levels, sizeof held), 0);
    }
}

// The rework run of a factory: a phone holding the tables of its first sweep is swept again
// and lands on the truth again, quiet, with noise and over a lossy compensated cable: the
// sweep's readings are raw, so the losses it finds do not fall to zero.
TEST_F(WcdmaFhcV7Test, ASecondSweepOfAPhoneHoldingItsTablesLandsOnTheTruthAgain) {
    for (const wcdma_rx_testing::SweepCondition& c : wcdma_rx_testing::kSweepConditions) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::rf::SetNoise({c.noiseDb, c.noiseDb, 0.0, 0.0});
        if (c.cableDb > 0.0) {
            UseLossyCable(c.cableDb, 0);
            UseRxCable(c.cableDb);
        }
        Found first{};
        ASSERT_EQ(RunFhc(&first), 0u) << LastError().detail;
        Found second{};
        ASSERT_EQ(RunFhc(&second), 0u) << LastError().detail;
        const double noise = 4.0 * 32.0 * c.noiseDb;
        for (int path = 0; path < 2; ++path) {
            ExpectRxTruth(second.rx[path], path, 1.0 + noise);
        }
        ExpectTxTruth(second, c.noiseDb);
    }
}

TEST_F(WcdmaFhcV7Test, TheRequestEntryCarriesBothPartsInTheV7Layout) {
    WcdmaFhcBandPlan plan(0);
    ASSERT_EQ(RunFhc(nullptr, &plan), 0u) << LastError().detail;
    ASSERT_EQ(plan.Layout(), WcdmaFhcPlanLayout::kV7);
    const WcdmaFhcV7RequestEntry entry = plan.V7Request();
    // Eleven Tx steps (the low mode's coupler step and levels first), then three empty steps:
    // fourteen, as many as the Rx points, in the request and in the instrument's plan.
    ASSERT_EQ(entry.powerSteps, kPoints);
    const int modes[kPoints] = {2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int s = 0; s < kPoints; ++s) {
        EXPECT_EQ(entry.paMode[s], modes[s]) << s;
        EXPECT_EQ(entry.rxPowerMode[s], PowerModeOf(s)) << s;
        EXPECT_EQ(entry.rxCalSequence[s], kGain[s]) << s;
        EXPECT_EQ(entry.downlinkPower[s], 32 * kPointDbm[s]) << s;
    }
    EXPECT_EQ(entry.tpcIndex[13], 0);
    EXPECT_EQ(entry.paGain[13], 0);
    EXPECT_EQ(entry.hpmPoints, kHpm);
    EXPECT_EQ(entry.lpmPoints, kLpm);
    EXPECT_EQ(entry.tkmPoints, kTkm);
    EXPECT_EQ(entry.rxUarfcn[2], 10838);
    EXPECT_EQ(entry.tx.band, 1);
    EXPECT_EQ(entry.rxmTemperatureOffset[0], 16);
    EXPECT_EQ(entry.rxmTemperatureOffset[7], -32);
    EXPECT_EQ(entry.rxdTemperatureOffset[0], 8);
    const WcdmaFhcTesterPlan tester = plan.TesterPlan();
    EXPECT_EQ(tester.powerSteps, static_cast<uint32_t>(kPoints));
    EXPECT_EQ(tester.rxDownlinkDbm[13], -52.0);
    const auto starts = Calls("QUOR_3Grf_FhcV7_r");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].fields.find("timeout=20000 count=1 form=3"), std::string::npos)
        << starts[0].fields;
    EXPECT_NE(starts[0].fields.find("band=1 freq=7 power=14"), std::string::npos)
        << starts[0].fields;
    // No calibration start or done flag.
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_LowPowerCalV3_r", Id()), 0u);
}

// The Rx passes of a band: both ports at once with the instrument's broadcast and no bypass;
// otherwise the main port, then the diversity port with "RXD Two Port", a bypassed path's
// pass left out. Whatever the passes, a swept band finds what one broadcast sweep finds on
// the paths it measured, and a band no pass swept keeps the starting values of its items.
TEST_F(WcdmaFhcV7Test, TheRxPassesFollowTheBroadcastAndTheCarkitBypasses) {
    Found broadcast{};
    UseCarkits(0, "");
    ASSERT_EQ(RunFhc(&broadcast), 0u) << LastError().detail;
    const struct {
        const char* name;
        const char* cfg;
        bool twoPort;
        int bypassed;
        size_t sweeps;
        bool mainSwept;
        bool diversitySwept;
    } cases[] = {
        {"broadcast", "", false, 0, 1, true, true},
        {"no broadcast, one port", kNoBroadcast, false, 0, 1, true, true},
        {"no broadcast, two ports", kNoBroadcast, true, 0, 2, true, true},
        // A bypass disables the broadcast even where the instrument offers it.
        {"main bypassed, two ports", "", true, 11, 1, false, true},
        {"diversity bypassed, two ports", "", true, 12, 1, true, false},
        {"main bypassed, one port: nothing swept", "", false, 11, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, c.twoPort ? 1 : 0);
        UseCarkits(c.bypassed, c.cfg);
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        Found found{};
        testing_support::CapturedLog log;
        const uint32_t result = RunFhc(&found);
        // The evaluation rows ("ID, UARFCN, DL Pwr, Mode_M, Mode_D, ..."): a path no pass
        // swept names no gain in its column, "*" in every row.
        size_t rows = 0;
        bool named[2] = {false, false};
        bool unnamedOnly[2] = {true, true};
        for (const std::string& text : log.TextsOf(id_)) {
            std::vector<std::string> fields;
            std::string field;
            for (const char ch : text + ",") {
                if (ch == ',') {
                    fields.push_back(field);
                    field.clear();
                } else if (ch != ' ') {
                    field += ch;
                }
            }
            if (fields.size() != 13 || fields[0].empty() ||
                fields[0].find_first_not_of("0123456789") != std::string::npos ||
                fields[2].find('.') == std::string::npos) {
                continue;
            }
            ++rows;
            for (int path = 0; path < 2; ++path) {
                named[path] = named[path] || fields[3 + path] != "*";
                unnamedOnly[path] = unnamedOnly[path] && fields[3 + path] == "*";
            }
        }
        EXPECT_EQ(rows > 0, c.sweeps > 0) << rows;
        EXPECT_EQ(named[0], c.mainSwept);
        EXPECT_EQ(unnamedOnly[0], !c.mainSwept);
        EXPECT_EQ(named[1], c.diversitySwept);
        EXPECT_EQ(unnamedOnly[1], !c.diversitySwept);
        // A band no pass swept keeps the files' Tx data, whose coupler losses (none) the check
        // refuses: such a run never passes.
        if (c.sweeps > 0) {
            ASSERT_EQ(result, 0u) << LastError().detail;
        } else {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(LastError().code, 4000u);
            EXPECT_EQ(LastError().detail, "Coupler Loss Dac");
        }
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV7_r", Id()), c.sweeps);
        EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_StartIteration_r", Id()), c.sweeps);
        if (c.mainSwept) {
            EXPECT_EQ(std::memcmp(&found.rx[0], &broadcast.rx[0], sizeof found.rx[0]), 0);
        } else {
            EXPECT_EQ(found.rx[0].segments[0].hpm[0], 0);
        }
        if (c.diversitySwept) {
            EXPECT_EQ(std::memcmp(&found.rx[1], &broadcast.rx[1], sizeof found.rx[1]), 0);
        } else {
            EXPECT_EQ(found.rx[1].segments[0].hpm[0], 0);
        }
        // The Tx part is evaluated from whichever pass ran, from its whole answer.
        if (c.sweeps > 0) {
            ExpectTxTruth(found, 0.0);
            EXPECT_EQ(std::memcmp(&found.levels, &broadcast.levels, sizeof found.levels), 0);
        } else {
            const WcdmaPaOctLevelData start = StartingLevels();
            EXPECT_EQ(std::memcmp(&found.levels, &start, sizeof found.levels), 0);
        }
    }
}

TEST_F(WcdmaFhcV7Test, ABandWhoseTxCarkitIsBypassedKeepsItsTxData) {
    UseCarkits(13, "");
    auto rx = MakeRx();
    auto tx = MakeTx();
    CWcdmaFhcV7Class fhc(handle_, id_, rx.get(), tx.get(), true);
    ASSERT_EQ(fhc.RunCalibration(), 0u) << LastError().detail;
    const WcdmaPaOctLevelData start = StartingLevels();
    EXPECT_EQ(std::memcmp(&tx->Levels(0), &start, sizeof start), 0);
    // The Rx part is swept and evaluated as ever.
    ExpectRxTruth(rx->BlockV7(0, 1), 0, 1.0);
}

TEST_F(WcdmaFhcV7Test, TheCombinedSweepFindsWhatTheSweepOfOneBandFinds) {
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
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV7_r", Id()), 1u);
}

TEST_F(WcdmaFhcV7Test, NineBandsOrTheOtherGenerationsItemsFailBeforeAnyCommand) {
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
    EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_FhcV7_r", Id()), 0u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_WCDMA_FHC_PreSetting_r", Id()), 0u);
    // The V5 items cannot fill the V7 entries.
    CWcdmaAgcV5Class rx(handle_, id_, true);
    CWcdmaApcV5Class tx(handle_, id_, true);
    EXPECT_THROW(CWcdmaFhcV7Class(handle_, id_, &rx, &tx, true), CQuorErrorStatus);
}

// A populate that fails with no error status of its own ends with 3000 under the V7 item's name,
// logged as "failed." as the other generations' sweeps log it.
TEST_F(WcdmaFhcV7Test, APopulateFailureThatIsNoStatusIsLoggedAsFailed) {
    class ForeignFailureRx : public CWcdmaAgcV7Class {
      public:
        using CWcdmaAgcV7Class::CWcdmaAgcV7Class;
        void PopulateInitialValues() override { throw std::runtime_error("no table"); }
    };
    ForeignFailureRx rx(handle_, id_, true);
    CWcdmaApcV7Class tx(handle_, id_, true);
    CWcdmaFhcV7Class fhc(handle_, id_, &rx, &tx, true);
    testing_support::CapturedLog log;
    try {
        fhc.PopulateInitialValues();
        FAIL() << "the populate passed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
        EXPECT_STREQ(status.GetDetail(),
                     "QUORCalibrationLibrary::CWcdmaFhcV7Class::PopulateInitialValues");
    }
    const std::vector<std::string> lines = log.TextsOf(Id());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "QUORCalibrationLibrary::CWcdmaFhcV7Class::PopulateInitialValues() failed."),
        lines.end());
}

// The diversity report of a second TKM point on a fifteenth channel would lie past the
// answer: such a band is refused before anything is sent.
TEST_F(WcdmaFhcV7Test, AFifteenChannelBandWithTwoTkmPointsIsRefusedBeforeItsSweep) {
    auto rx = MakeRx();
    ASSERT_NO_THROW(rx->ParseCalibrationConfig());
    ASSERT_NO_THROW(rx->PopulateInitialValues());
    WcdmaFhcBandPlan plan(0, WcdmaFhcPlanLayout::kV7);
    EXPECT_NO_THROW(rx->ArrangeDutCalibrationPlan(plan, 14, kPoints));
    testing_support::CapturedLog log;
    try {
        rx->ArrangeDutCalibrationPlan(plan, 15, kPoints);
        ADD_FAILURE() << "a fifteenth channel was arranged";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
    const std::vector<std::string> texts = log.TextsOf(id_);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("Band(1) a second TKM point") != std::string::npos;
    })) << "the refusal names the band";
    // Without the diversity check the main path's reports all fit.
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    EXPECT_NO_THROW(rx->ArrangeDutCalibrationPlan(plan, 15, kPoints));
    // With it, a band of a single TKM point fits too.
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 1);
    quorsim::wcdma_rx_v3::SetCalInfoEntryV7(Id(), 1, Band1EntryWithTkm(1));
    auto single = MakeRx();
    ASSERT_NO_THROW(single->ParseCalibrationConfig());
    ASSERT_NO_THROW(single->PopulateInitialValues());
    WcdmaFhcBandPlan own(0, WcdmaFhcPlanLayout::kV7);
    EXPECT_NO_THROW(single->ArrangeDutCalibrationPlan(own, 15, kPoints - 1));
}

// A band of twelve points (no TKM point) in a plan of fourteen power steps and five frequency
// steps: the positions past its points repeat position 0's power mode, sequence and downlink
// power, and the steps past its three channels the first channel; read at the entry's own
// offsets (power modes from byte 6, sequences from 20, powers from 104, UARFCNs from 132).
TEST_F(WcdmaFhcV7Test, PositionsAndStepsPastTheBandsOwnRepeatTheFirst) {
    quorsim::wcdma_rx_v3::SetCalInfoEntryV7(Id(), 1, Band1EntryWithTkm(0));
    auto rx = MakeRx();
    ASSERT_NO_THROW(rx->ParseCalibrationConfig());
    ASSERT_NO_THROW(rx->PopulateInitialValues());
    WcdmaFhcBandPlan plan(0, WcdmaFhcPlanLayout::kV7);
    ASSERT_NO_THROW(rx->ArrangeDutCalibrationPlan(plan, 5, kPoints));
    const WcdmaFhcV7RequestEntry entry = plan.V7Request();
    uint8_t bytes[sizeof entry];
    std::memcpy(bytes, &entry, sizeof entry);
    const auto i16 = [&](size_t at) {
        return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    EXPECT_EQ(bytes[5], 0) << "no TKM point";
    for (int i = 0; i < kPoints; ++i) {
        const int own = i < kHpm + kLpm ? i : 0;
        EXPECT_EQ(bytes[6 + i], PowerModeOf(own)) << "position " << i;
        EXPECT_EQ(bytes[20 + i], kGain[own]) << "position " << i;
        EXPECT_EQ(i16(104 + 2 * static_cast<size_t>(i)), 32 * kPointDbm[own]) << "position " << i;
    }
    const uint16_t uarfcns[5] = {kChannels[0], kChannels[1], kChannels[2], kChannels[0],
                                 kChannels[0]};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(static_cast<uint16_t>(i16(132 + 2 * k)), uarfcns[k]) << "step " << k;
    }
}

// The sweep has seven frequency steps (the Tx part's channels) against the band's three Rx
// channels; steps 3 to 6 measure the first channel, 10562, again. Every step is evaluated:
// segments 3 to 6, which name no channel (max UARFCN 0) and, as every segment, start at 0,
// take the first channel's report, so each point's gain there holds the truth at 10562.
// Segment 7 is no step of the sweep and keeps its zeros. Read from the block the phone holds:
// 15 segments of 50 bytes from byte 18, a max UARFCN, then eight HPM, eight LPM and eight TKM
// losses of 16 bits.
TEST_F(WcdmaFhcV7Test, StepsPastTheBandsChannelsAreEvaluatedIntoTheirOwnSegments) {
    ASSERT_EQ(RunFhc(), 0u) << LastError().detail;
    const auto starts = Calls("QUOR_3Grf_FhcV7_r");
    ASSERT_EQ(starts.size(), 1u);
    ASSERT_NE(starts[0].fields.find("freq=7 "), std::string::npos) << starts[0].fields;
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (int path = 0; path < 2; ++path) {
        const std::vector<uint8_t> held = wcdma_rx_testing::HeldBand1RxBlock(Id(), path + 1);
        ASSERT_EQ(held.size(), 768u);
        const auto word = [&](size_t at) { return wcdma_rx_testing::Word16(held, at); };
        for (size_t f = 3; f < 7; ++f) {
            const size_t segment = 18 + 50 * f;
            EXPECT_EQ(word(segment), 0) << "path " << path << " segment " << f;
            for (int p = 0; p < kPoints; ++p) {
                const int mode = PowerModeOf(p);
                EXPECT_NEAR(word(segment + 2 + 16 * mode + 2 * kGain[p]),
                            TrueLoss32(truth, path, mode, kGain[p], kPointDbm[p], 10562), 1.0)
                    << "path " << path << " segment " << f << " point " << p;
            }
        }
        for (size_t at = 18 + 50 * 7; at < 18 + 50 * 8; at += 2) {
            EXPECT_EQ(word(at), 0) << "path " << path << " byte " << at;
        }
    }
}

TEST_F(WcdmaFhcV7Test, TheBenchMakesTheRunFail) {
    const struct {
        const char* name;
        std::function<void()> fault;
        uint32_t code;
        const char* detail;
    } cases[] = {
        {"an Rx loss beyond the limits",
         [this] {
             quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
             truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].lossDb += 12.0;
             quorsim::truth::Set(Id(), truth);
         },
         4000, "HPM path loss"},
        {"a level far from its PRF",
         [this] {
             UseTexts(
                 "[WCDMA TPC table]\n"
                 "BAND1_WCDMA_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MAX=0.5\n"
                 "BAND1_WCDMA_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MIN=-0.5\n");
         },
         4000, "powerDiff(TX power - Prf)"},
        {"a diversity loss its table cannot hold",
         [this] {
             quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
             truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lossDb += 40.0;
             quorsim::truth::Set(Id(), truth);
         },
         4000, "gain offset(RXD)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.fault();
        driver_testing::g_statuses.clear();
        EXPECT_EQ(RunFhc(), 1u);
        EXPECT_EQ(LastError().code, c.code);
        EXPECT_EQ(LastError().detail, c.detail);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV7_r", Id()), 0u);
    }
}

TEST_F(WcdmaFhcV7Test, AnyOneFailingCallEndsTheRunAndNothingUnsweptIsEvaluatedOrWritten) {
    const struct {
        const char* call;
        bool combined;
    } cases[] = {{"QUOR_3Grf_GetCalInfoV7_r", false},
                 {"VANTIX_Common_GetInstrumentTypeName", false},
                 {"VANTIX_WCDMA_FHC_PreSetting_r", false},
                 {"VANTIX_WCDMA_SwitchMultiRxPorts_r", false},
                 {"VANTIX_WCDMA_ConfigMultiRxCableLoss_r", false},
                 {"VANTIX_WCDMA_FHC_StartIteration_r", false},
                 {"QUOR_3Grf_FhcV7_r", false},
                 {"VANTIX_WCDMA_FHC_FetchResult_r", false},
                 {"QUOR_3Grf_SetRxTxCalibrationDataV7_r", false},
                 {"QUOR_3Grf_SetRxAntenna_r", false},
                 {"VANTIX_WCDMA_SwitchRfPort_r", false},
                 {"VANTIX_WCDMA_FHC_V3_StartIteration_r", true},
                 {"QUOR_3Grf_FhcV7_r", true},
                 {"VANTIX_WCDMA_FHC_V3_FetchResult_r", true}};
    for (const auto& c : cases) {
        const std::string call = c.call;
        SCOPED_TRACE(call + (c.combined ? " (combined)" : ""));
        TearDown();
        SetUp();
        if (c.combined) {
            UseTexts("[WCDMA Common]\nFHC_WITH_COMBINDED_BAND=1\n");
        }
        FailEveryCall(call);
        driver_testing::g_statuses.clear();
        Found found{};
        EXPECT_EQ(RunFhc(&found), 1u);
        EXPECT_NE(LastError().code, 0u);
        EXPECT_GE(quorsim::journal::Count(call, Id()), 1u);
        quorsim::failures::Clear();
        // The V7 commands fail in their own form.
        if (call == "QUOR_3Grf_FhcV7_r" || call == "QUOR_3Grf_SetRxTxCalibrationDataV7_r") {
            EXPECT_EQ(LastError().code, 4001u);
            EXPECT_EQ(LastError().detail.rfind(call + "(", 0), 0u) << LastError().detail;
        }
        if (call == "QUOR_3Grf_SetRxTxCalibrationDataV7_r") {
            continue;
        }
        // Nothing was evaluated (the losses stay as the file left them), nothing written.
        EXPECT_EQ(found.rx[0].segments[0].hpm[0], 0);
        EXPECT_EQ(found.rx[1].segments[2].lpm[3], 0);
        EXPECT_EQ(quorsim::journal::Count("QUOR_3Grf_SetRxTxCalibrationDataV7_r", Id()), 0u);
    }
}

// What the run logs in the V7 item's own name: the one-band start, the two parts of the
// write in order, the combined sweep's start, a ninth band refused, and each V7 command's
// failure under the operation that sent it.
TEST_F(WcdmaFhcV7Test, TheRunLogsItsStepsAndFailuresInTheV7ItemsName) {
    ExpectGenerationLines(
        {{"CWcdmaFhcV7Class::ExecuteDutFhcStartCmd() Band(1)",
          "CWcdmaAgcV7Class::ArrangeDutCalibrationPlan() Band(1)",
          "CWcdmaAgcV7Class::EvaluateCalibrationResult() Band(1)",
          "CWcdmaApcV7Class::ArrangeDutCalibrationPlan() Band(1)",
          "CWcdmaApcV7Class::ArrangeDutFrequencySteps() Band(1)",
          "CWcdmaApcV7Class::ArrangeDutPowerSteps() Band(1)",
          "CWcdmaApcV7Class::EvaluateCalibrationResult() Band(1)"},
         {"CWcdmaFhcV7Class::WriteCalibrationData()", "WCDMA V7 write AGC calibration data done.",
          "WCDMA V7 write APC calibration data done.",
          "CWcdmaFhcV7Class::WriteCalibrationDataToTarget()"},
         "CWcdmaFhcV7Class::ExecuteCalibration()",
         "CWcdmaFhcV7Class::InitializeCalibrationPlan() calibrationPlanList.size()(9) > "
         "UL1TST_WCDMA_BAND_SUPPORT_V7(8)",
         {{"QUOR_3Grf_FhcV7_r",
           "QUORCalibrationLibrary::CWcdmaFhcV7Class::ExecuteDutFhcStartCmd() "},
          {"QUOR_3Grf_SetRxTxCalibrationDataV7_r",
           "QUORCalibrationLibrary::CWcdmaFhcV7Class::WriteCalibrationDataToTarget() "}}});
}

}  // namespace
}  // namespace QUORCalibrationLibrary
