// The V7 Rx gain item through the V7 list-mode driver on the bench (beside the Tx power item,
// whose rounds trigger the Rx rounds): the route records against the phone's truth (quiet,
// noisy, over a lossy compensated cable), with the LPM slots the phone does not measure
// derived; what the phone holds after the NVRAM write (V7 and V8 forms) and that a second
// calibration of it lands on the truth again; the calibration-data file; a loss past its limit; and
// each call of the write failing on its own.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

#include "../../target/mmrf_test_phone.h"
#include "items/mmrf/mmrf_agc_ca_v7_class.h"
#include "items/mmrf/mmrf_apc_ca_v7_class.h"
#include "items/mmrf/mmrf_fhc_ca_v7_class.h"
#include "quorsim/control.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "support/each_call_fails.h"
#include "target/mmrf_capability_agent.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

// support_gain_mode_extension: the phone takes the V8 layout of the Tx/Rx setting write.
constexpr size_t kGainModeExtensionItem = 63;
constexpr uint16_t kTxRoute = 10;
constexpr uint16_t kType1Route = 40;
constexpr uint16_t kType2Route = 41;
constexpr size_t kType1Frequencies = 20;  // two blocks
constexpr size_t kType2Frequencies = 6;
constexpr size_t kHpmSteps = 8;
constexpr size_t kLpmSteps = 5;

uint32_t Type1Frequency(size_t f) {
    return static_cast<uint32_t>(2112000 + 2500 * f);
}
uint32_t Type2Frequency(size_t f) {
    return static_cast<uint32_t>(2115000 + 9000 * f);
}

// The phone's GBG steps: HPM in six eLNAs at two iLNA pairs (levels in runs of two), LPM at
// eLNA 4 and 6 for the same pairs.
std::vector<quorsim::MmrfGbgStepTruth> GbgSteps(int mode) {
    std::vector<quorsim::MmrfGbgStepTruth> steps;
    const std::vector<int> elnas =
        mode == 0 ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{4, 6};
    for (const int e : elnas) {
        for (const int i : {0, 1}) {
            quorsim::MmrfGbgStepTruth step;
            step.eLna = e;
            step.iLna[0] = i;
            step.iLna[1] = i;
            steps.push_back(step);
        }
    }
    return steps;
}

// The gain-step table of a power mode as the phone's configuration blocks carry it.
std::array<uint8_t, 610> GainTable(int mode) {
    MmrfRxGainStepTable table{};
    const size_t sc = mode == 0 ? kHpmSteps : kLpmSteps;
    table.scStepCount = static_cast<uint8_t>(sc);
    for (size_t k = 0; k < sc; ++k) {
        // HPM step k in gain mode k; LPM step k in gain mode k + 2, its slot.
        const size_t n = mode == 0 ? k : k + 2;
        table.sc[k] = {
            static_cast<int16_t>(
                (mode == 0 ? -75 + 5 * static_cast<int>(k) : -60 + 5 * static_cast<int>(k)) * 32),
            static_cast<uint8_t>(n / 3), static_cast<uint8_t>(n % 3), static_cast<uint8_t>(n), 0};
    }
    const auto gbg = GbgSteps(mode);
    table.gbgStepCount = static_cast<uint8_t>(gbg.size());
    for (size_t k = 0; k < gbg.size(); ++k) {
        table.gbg[k] = {static_cast<int16_t>((-72 + 4 * static_cast<int>(k / 2)) * 32),
                        static_cast<uint8_t>(gbg[k].eLna), static_cast<uint8_t>(gbg[k].iLna[0]),
                        static_cast<uint8_t>(gbg[k].iLna[1]), 0};
    }
    std::array<uint8_t, 610> bytes{};
    std::memcpy(bytes.data(), &table, sizeof table);
    return bytes;
}

std::string List(size_t count, const std::function<std::string(size_t)>& value) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value(i);
    }
    return text;
}

std::string RxSections(const std::string& head, size_t count, uint32_t (*frequency)(size_t)) {
    const std::string frequencies =
        List(count, [frequency](size_t f) { return std::to_string(frequency(f)); });
    return "[" + head + " RX loss]\nComp Route=0\nDL Frequency(1KHz)=" + frequencies +
           "\nTemperature Offset=0.5,-0.5,0.015,0,0,0,0,0\n[" + head + " RXD loss]\nComp Route=0\n";
}

const char kTxSection[] =
    "[LTE BAND1 BW0 TPC]\nTemperature Index=3\nPa section number=2\nPa mode number=1\n"
    "Tx compensation pa gain frequency(1KHz)=1950000\nPa mode map=0,0\n"
    "Pa control dc2dc level=3.4V,3.0V\nPa control prf=23,17\nPa control pa gain=20,20\n"
    "256QAM usage=0,0\nPa mode prf_idx=0\n";

class MmrfAgcCaV7ClassTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        MmrfRfCapabilityTables& tables = Phone().lteTables;
        tables.bands = {{1, 0, 0}};
        tables.txRoutes = {{1, kTxRoute, 1, 0, {10000, 0, 0, 0}}};
        tables.rxType1Routes = {{1, kType1Route}};
        tables.rxType2Routes = {
            {1, kType2Route, {kFhcV7PathMeasuredHere, kFhcV7PathMeasuredHere, 0}}};
        tables.blocks = {GainTable(0), GainTable(1)};
        tables.extendedBlocks.assign(2, {});
        for (int mode = 0; mode < 2; ++mode) {
            std::memcpy(tables.extendedBlocks[mode].data(), tables.blocks[mode].data(), 610);
        }
        // Rx only: the Tx item's rounds trigger the Rx rounds, its results are not used.
        handle_->StartConfig().SetFlag(START_FLAG_LTE_AGC, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, 2);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::MmrfTxRouteTruth tx;
        tx.band = 1;
        tx.lowKhz = 1920000;
        tx.highKhz = 1980000;
        tx.bandwidthsKhz = {10000};
        tx.paGainDb[0] = tx.paGainDb[1] = 20.0;
        truth.mmrf.tx[{0, kTxRoute}] = tx;
        for (const uint16_t route : {kType1Route, kType2Route}) {
            quorsim::MmrfRxRouteTruth rx;
            rx.band = 1;
            rx.lowKhz = 2110000;
            rx.highKhz = 2170000;
            rx.lossDb[0] = route == kType1Route ? 3.2 : 2.1;
            rx.lossDb[1] = route == kType1Route ? 4.1 : 3.3;
            rx.lossSlopeDbPerMHz = 0.02;
            for (int n = 0; n < quorsim::kMmrfGainSteps; ++n) {
                rx.gainStepDb[n] = 1.5 * n;
            }
            rx.lpmDeltaDb[0] = 5.0;
            rx.lpmDeltaDb[1] = 5.5;
            rx.nccaCouplingDb = 0.75;
            truth.mmrf.rx[{0, route}] = rx;
        }
        for (int mode = 0; mode < 2; ++mode) {
            truth.mmrf.gbgSteps[0][mode] = GbgSteps(mode);
        }
        quorsim::truth::Set(Id(), truth);
        UseCfg(Cfg(20.0));
        UseInitialValues(std::string(kTxSection) +
                         RxSections("LTE BAND1", kType1Frequencies, &Type1Frequency) +
                         RxSections("LTE BAND1 Route NCCA0", kType2Frequencies, &Type2Frequency));
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    }

    // Every loss range of band 1 at +-limit dB.
    static std::string Cfg(double limit) {
        const std::string high = List(64, [limit](size_t) { return std::to_string(limit); });
        const std::string low = List(64, [limit](size_t) { return std::to_string(-limit); });
        return "[LTE Common]\nLTE_BAND=1\n[LTE RSSI/LNA table]\nBAND1_MAX_RX_LOSS=" + high +
               "\nBAND1_MIN_RX_LOSS=" + low + "\nBAND1_MAX_NCCA_RX_LOSS=" + high +
               "\nBAND1_MIN_NCCA_RX_LOSS=" + low + "\n";
    }
    void UseInitialValues(const std::string& text) {
        const std::string path = folder_.File("initial.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    void UseCable(double lossDb) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 0, RF_PORT_TYPE_RX, 3);
        for (const int direction : {1, 2}) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 1, direction,
                                        quorsim::ports::kEveryCarkit,
                                        {{21000, lossDb}, {22000, lossDb}});
            quorsim::rf::SetTrueLoss(Id(), 3, direction, {{21000, lossDb}, {22000, lossDb}});
        }
    }
    uint32_t Run(CMmrfAgcCaV7Class& rx) {
        CMmrfApcCaV7Class tx(Handle(), Id(), 0);
        CMmrfFhcCaV7Class driver(Handle(), Id(), 0, &rx, &tx);
        const uint32_t result = driver.RunCalibration(false);
        status_ = driver.ErrorStatus();
        return result;
    }
    const quorsim::MmrfRxRouteTruth& Truth(uint16_t route) {
        truth_ = quorsim::truth::Of(Id());
        return truth_.mmrf.rx.at({0, route});
    }

    // The type-1 route: HPM slots 0..7 and LPM slots 2..6 as measured, LPM slots 0 and 1
    // derived, on both antennas; the truth's LPM row is its HPM row less a constant, so the
    // derived slots land on it too. The readings' rounding costs half a step, the derivation
    // three halves.
    void ExpectType1Truth(const RxRoutePathLossRecord& record, double slack) {
        const quorsim::MmrfRxRouteTruth& truth = Truth(kType1Route);
        ASSERT_EQ(record.FrequencyCount(), kType1Frequencies);
        for (size_t f = 0; f < kType1Frequencies; ++f) {
            const uint32_t khz = Type1Frequency(f);
            for (int a = 0; a < 2; ++a) {
                for (size_t s = 0; s < kHpmSteps; ++s) {
                    const double loss = quorsim::mmrf_truth::RxLossDb(truth, a, 0, int(s), khz);
                    EXPECT_NEAR(record.type1[f][a][s].hpm, 32.0 * loss, 0.5 + slack)
                        << f << " " << a << " " << s;
                }
                for (size_t s = 0; s < kLpmSteps + 2; ++s) {
                    const double loss = quorsim::mmrf_truth::RxLossDb(truth, a, 1, int(s), khz);
                    EXPECT_NEAR(record.type1[f][a][s].lpm, 32.0 * loss, (s < 2 ? 1.5 : 0.5) + slack)
                        << f << " " << a << " " << s;
                }
            }
        }
    }
    // The type-2 route: both partial-on paths as a type-1 route, and every GBG step of the
    // HPM table in both power modes (the LPM values of eLNA 4 measured, the others derived).
    void ExpectType2Truth(const RxRoutePathLossRecord& record, double slack) {
        const quorsim::MmrfRxRouteTruth& truth = Truth(kType2Route);
        ASSERT_EQ(record.FrequencyCount(), kType2Frequencies);
        for (size_t f = 0; f < kType2Frequencies; ++f) {
            const uint32_t khz = Type2Frequency(f);
            for (int a = 0; a < 2; ++a) {
                for (uint32_t p = 0; p < 2; ++p) {
                    for (size_t s = 0; s < kHpmSteps; ++s) {
                        const double loss = quorsim::mmrf_truth::RxLossDb(truth, a, 0, int(s), khz);
                        EXPECT_NEAR(record.type2[f][a][PartialOnPair(p, s)].hpm, 32.0 * loss,
                                    0.5 + slack);
                    }
                    for (const quorsim::MmrfGbgStepTruth& step : GbgSteps(0)) {
                        const MmrfRxLossPair& pair = record.type2[f][a][GbgPair(
                            size_t(step.eLna), p, size_t(step.iLna[0]), size_t(step.iLna[1]))];
                        for (int mode = 0; mode < 2; ++mode) {
                            const double loss =
                                quorsim::mmrf_truth::RxGbgLossDb(truth, a, mode, step, int(p), khz);
                            const double tolerance = (mode == 1 && step.eLna != 4 ? 1.5 : 0.5);
                            EXPECT_NEAR(PairHalf(pair, uint32_t(mode)), 32.0 * loss,
                                        tolerance + slack)
                                << f << " " << a << " " << p << " e" << step.eLna << " i"
                                << step.iLna[0] << " m" << mode;
                        }
                    }
                }
            }
        }
    }

    CQuorErrorStatus status_;
    quorsim::PhoneTruth truth_;
};

TEST_F(MmrfAgcCaV7ClassTest, RouteRecordsEqualTheTruthQuietNoisyAndOverACompensatedCable) {
    struct Case {
        const char* name;
        double noiseDb;
        double cableDb;
        double slack;  // steps beyond the rounding
    };
    for (const Case& c : {Case{"quiet", 0.0, 0.0, 0.0}, Case{"noisy", 0.01, 0.0, 1.5},
                          Case{"lossy compensated cable", 0.0, 7.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        quorsim::NoiseSigma noise;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        if (c.cableDb != 0.0) {
            UseCable(c.cableDb);
        }
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        ASSERT_NE(item.Record(kType1Route), nullptr);
        ASSERT_NE(item.Record(kType2Route), nullptr);
        ExpectType1Truth(*item.Record(kType1Route), c.slack);
        ExpectType2Truth(*item.Record(kType2Route), c.slack);
        // The initial values' temperature offsets, rounded half away from zero.
        const int16_t offsets[8] = {16, -16, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(std::memcmp(item.Record(kType1Route)->temperatureOffset, offsets, sizeof offsets),
                  0);
    }
    quorsim::rf::SetNoise({});
}

TEST_F(MmrfAgcCaV7ClassTest, MultiPortRoundsWithASeparateDiversityPortOrABypassedCarkit) {
    // Tx on carkit 1; both Rx routes' main paths on carkit 1, diversity paths on carkit 2.
    struct Case {
        const char* name;
        bool bypassDiversity;
        bool broadcast;  // the instrument broadcasts the Rx port: both paths in one pass
    };
    for (const Case& c :
         {Case{"both carkits", false, false}, Case{"diversity carkit bypassed", true, false},
          Case{"both carkits on one broadcast", false, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.broadcast) {
            quorsim::lte_fhc::SpecificSettings settings;
            settings.separateRxd = 1;
            quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
        }
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        Phone().carkits.lteTx = {{kTxRoute, 1, 1, 0}};
        Phone().carkits.lteRx = {{kType1Route, 1, 1, 2}, {kType2Route, 1, 1, 2}};
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_RX, 2);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 2, RF_PORT_TYPE_RX, 3);
        UseCfg(Cfg(20.0) + (c.broadcast ? "" : "[EN FHC]\nDisable RX Port Broadcast=1\n") +
               (c.bypassDiversity ? "[Bypass Setting]\nBypassCarkitNumber=2\n" : ""));
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        if (c.bypassDiversity) {
            // The diversity paths are not calibrated: their losses must come from the file.
            EXPECT_EQ(Run(item), 1u);
            EXPECT_EQ(status_.GetCode(), 2001);
            EXPECT_STREQ(status_.GetDetail(),
                         "Section:[LTE BAND1 RXD loss], Keyword:RX loss hpm G0,g0");
            continue;
        }
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        // Separated, the Rx rounds run twice, on the main and on the diversity carkit's port;
        // on one broadcast once, on both ports.
        size_t rxPasses = 0;
        for (const auto& round : quorsim::mmrf_fhc_v7::Rounds(Id())) {
            rxPasses += round.rxScEntries != 0 ? 1 : 0;
        }
        EXPECT_EQ(rxPasses, c.broadcast ? 1u : 2u);
        ExpectType1Truth(*item.Record(kType1Route), 0.0);
        ExpectType2Truth(*item.Record(kType2Route), 0.0);
        // The value check names each route's carkits from the phone's map on its start and
        // result lines.
        EXPECT_EQ(LinesWith("StartRxType1ValueCheck() LTE Band: 1, Comp Route: 40, "
                            "RXM Carkit: 1, RXD Carkit: 2"),
                  2u);
        EXPECT_EQ(LinesWith("StartRxType2ValueCheck() LTE Band: 1, Comp Route: 41, "
                            "RXM Carkit: 1, RXD Carkit: 2, Result: PASS"),
                  1u);
    }
}

// On one broadcast the Rx rounds switch the main carkit's Rx port and the diversity carkit's
// diversity port at once; a single-Rx route's diversity carkit 254 has no port of its own, so
// carkit 0's diversity port stands for it.
TEST_F(MmrfAgcCaV7ClassTest, ABroadcastRoundTakesCarkitZerosDiversityPortForTheSingleRxCarkit) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.separateRxd = 1;
    quorsim::lte_fhc::SetSpecificSettings(Id(), settings);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    Phone().carkits.lteTx = {{kTxRoute, 1, 1, 0}};
    Phone().carkits.lteRx = {{kType1Route, 1, 1, 254}, {kType2Route, 1, 1, 254}};
    // Outside carkit mode a carkit's diversity port is its Rx port: carkit 0's is port 2.
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_TX, 1);
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_RX, 3);
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 254, RF_PORT_TYPE_RX, 4);
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    EXPECT_EQ(quorsim::ports::LastMultiRxSwitch(Id(), quorsim::SimRat::kLte),
              (std::vector<int>{3, 2}));
    ExpectType1Truth(*item.Record(kType1Route), 0.0);
}

// In multi-port mode the rounds follow the phone's carkit map: a map with an invalid (0xFF)
// main carkit, or one that gives the calibration band no Rx carkit, fails 3000 before any round.
TEST_F(MmrfAgcCaV7ClassTest, AMultiPortRunRefusesACarkitMapItCannotRoute) {
    struct Case {
        const char* name;
        std::vector<std::array<uint16_t, 4>> rx;  // route, band, RXM, RXD carkits
        const char* line;
        const char* detail;
    };
    const Case cases[] = {
        {"invalid RXM carkit",
         {{kType1Route, 1, 0xFF, 2}, {kType2Route, 1, 1, 2}},
         "RXM carkit is invalid please check CMR custom file setting!",
         "QUORCalibrationLibrary::CMmrfFhcCaV7Class::ArrangeRxCalibrationPlanByCarKit"},
        {"no Rx carkit for band 1",
         {},
         "band(1) has no RX carkit in the target's carkit map",
         "QUORCalibrationLibrary::CMmrfFhcCaV7Class::CheckCarkitMapCoversBands(): band 1 has no "
         "carkit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        Phone().carkits.lteTx = {{kTxRoute, 1, 1, 0}};
        Phone().carkits.lteRx.clear();
        for (const auto& r : c.rx) {
            Phone().carkits.lteRx.push_back(
                {r[0], r[1], static_cast<uint8_t>(r[2]), static_cast<uint8_t>(r[3])});
        }
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_TX, 1);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_RX, 2);
        quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 2, RF_PORT_TYPE_RX, 3);
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), 3000);
        EXPECT_STREQ(status_.GetDetail(), c.detail);
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_TRUE(quorsim::mmrf_fhc_v7::Rounds(Id()).empty());
    }
}

TEST_F(MmrfAgcCaV7ClassTest,
       AfterTheWriteThePhoneHoldsTheRecordsAndARecalibrationLandsOnTheTruthAgain) {
    struct Case {
        const char* name;
        bool v8;
    };
    for (const Case& c : {Case{"V7 layout", false}, Case{"V8 layout", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Phone().mmrf.items[kGainModeExtensionItem] = c.v8 ? 1 : 0;
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        // One request of the type-1 route (two blocks), one of the type-2 route's block; each
        // kind's last one is flagged.
        const auto writes = quorsim::mmrf_fhc_v7::TrxSettingWrites(Id());
        ASSERT_EQ(writes.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(writes[i].v8Form, c.v8);
            EXPECT_EQ(writes[i].lastRequest, 1);
            EXPECT_EQ(writes[i].rxType1Routes, i == 0 ? 1u : 0u);
            EXPECT_EQ(writes[i].rxType2Routes, i == 0 ? 0u : 1u);
        }
        const RxRoutePathLossRecord& type1 = *item.Record(kType1Route);
        const RxRoutePathLossRecord& type2 = *item.Record(kType2Route);
        for (size_t f = 0; f < kType1Frequencies; ++f) {
            for (int a = 0; a < 2; ++a) {
                for (size_t s = 0; s < kHpmSteps; ++s) {
                    for (int mode = 0; mode < 2; ++mode) {
                        EXPECT_EQ(quorsim::mmrf_fhc_v7::HeldRxLoss(Id(), 0, 1, kType1Route,
                                                                   Type1Frequency(f), a, mode, s),
                                  PairHalf(type1.type1[f][a][s], uint32_t(mode)));
                    }
                }
            }
        }
        for (size_t f = 0; f < kType2Frequencies; ++f) {
            for (int a = 0; a < 2; ++a) {
                for (const size_t pair :
                     {PartialOnPair(1, 3), GbgPair(5, 1, 1, 1), GbgPair(4, 0, 0, 0)}) {
                    EXPECT_EQ(quorsim::mmrf_fhc_v7::HeldRxLoss(Id(), 0, 2, kType2Route,
                                                               Type2Frequency(f), a, 1, pair),
                              type2.type2[f][a][pair].lpm);
                }
            }
        }
        // The rework run of a factory: a phone holding its written tables is calibrated again
        // and lands on the truth, not on the zero a compensated reading would give.
        CMmrfAgcCaV7Class again(Handle(), Id(), 0);
        ASSERT_EQ(Run(again), 0u) << status_.GetDetail();
        ASSERT_NE(again.Record(kType1Route), nullptr);
        ASSERT_NE(again.Record(kType2Route), nullptr);
        ExpectType1Truth(*again.Record(kType1Route), 0.0);
        ExpectType2Truth(*again.Record(kType2Route), 0.0);
    }
}

TEST_F(MmrfAgcCaV7ClassTest, TheCalibrationDataFileHoldsTheRecordsInDb) {
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    TIniFile& file = *handle_->GetCalibrationResult();
    // HPM step 4 runs in eLNA 1, iLNA 1; LPM slot 0 is named after HPM step 0. The file holds
    // the diversity path's true loss in dB, to the 1/32 dB of the record and five decimals.
    const double trueDb =
        quorsim::mmrf_truth::RxLossDb(Truth(kType1Route), 1, 0, 4, Type1Frequency(3));
    const std::string rxd = file.ReadString("LTE BAND1 RXD loss", "RX loss hpm G1,g1", "");
    EXPECT_EQ(rxd.substr(0, rxd.find(',')).empty(), false);
    std::vector<std::string> values;
    size_t start = 0;
    for (size_t end; (end = rxd.find(',', start)) != std::string::npos; start = end + 1) {
        values.push_back(rxd.substr(start, end - start));
    }
    values.push_back(rxd.substr(start));
    ASSERT_EQ(values.size(), 64u);
    ASSERT_EQ(values[3].size() - values[3].find('.'), 6u) << values[3];
    EXPECT_NEAR(std::strtod(values[3].c_str(), nullptr), trueDb, 0.5 / 32.0 + 1e-5) << values[3];
    EXPECT_TRUE(file.KeyExists("LTE BAND1 RX loss", "RX loss lpm G0,g0"));
    EXPECT_EQ(file.ReadString("LTE BAND1 RX loss", "Temperature Offset", ""),
              "0.50000,-0.50000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
    // GBG keys name the gain modes the phone runs in each power mode.
    EXPECT_TRUE(
        file.KeyExists("LTE BAND1 Route NCCA0 RXD loss", "RX srx path1 gbg loss for hpm G5,g1,g1"));
    EXPECT_TRUE(
        file.KeyExists("LTE BAND1 Route NCCA0 RXD loss", "RX srx path0 gbg loss for lpm G6,g0,g0"));
    EXPECT_FALSE(
        file.KeyExists("LTE BAND1 Route NCCA0 RXD loss", "RX srx path0 gbg loss for lpm G5,g0,g0"));
    EXPECT_TRUE(file.KeyExists("LTE BAND1 Route NCCA0 RX loss",
                               "RX srx path0 partial on loss for hpm G2,g1"));
    EXPECT_EQ(file.ReadString("LTE BAND1 Route NCCA0 RX loss", "Comp Route", ""), "41");
}

// The NVRAM write names its route counts and, per request, the entry after its last one:
// entry 0 the type-1 route, entry 1 the type-2 route; the type-1 request takes both entries
// (the second is no type-1 route), the type-2 request the entry after its route.
TEST_F(MmrfAgcCaV7ClassTest, TheNvramWriteLogsEachRequestsNextEntryBetweenItsStartAndEnd) {
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    const std::vector<std::string> expected = {
        "rxRouteCount = 2, finalRxType1RouteArrIdx = 0, finalRxType2RouteArrIdx = 1",
        "LTE - RX type1 start",
        "next routeArrIdx 2, finalRxType1RouteArrIdx 0",
        "LTE - RX type1 end",
        "LTE - RX type2 start",
        "next routeArrIdx 2, finalRxType2RouteArrIdx 1",
        "LTE - RX type2 end",
    };
    // From the write's first line on (the initial values' read logs start and end lines too).
    std::vector<std::string> seen;
    for (const std::string& line : mmrf_testing::g_lines) {
        if (seen.empty() && line.find(expected[0]) == std::string::npos) {
            continue;
        }
        for (const std::string& text : expected) {
            if (line.size() >= text.size() &&
                line.compare(line.size() - text.size(), text.size(), text) == 0) {
                seen.push_back(text);
            }
        }
    }
    EXPECT_EQ(seen, expected);
}

// A phone with routes of one Rx type only: the last index of the other type is 0, and every
// request of the write waits 30,000 ms, in either form.
TEST_F(MmrfAgcCaV7ClassTest, AWriteOfOneRxTypeNamesIndexZeroForTheOtherAndWaitsThirtySeconds) {
    struct Case {
        const char* name;
        bool type1;  // the phone has only the type-1 route, else only the type-2 one
        bool v8;
        const char* line;
    };
    for (const Case& c :
         {Case{"type 1 only, V7 form", true, false,
               "rxRouteCount = 1, finalRxType1RouteArrIdx = 0, finalRxType2RouteArrIdx = 0"},
          Case{"type 2 only, V8 form", false, true,
               "rxRouteCount = 1, finalRxType1RouteArrIdx = 0, finalRxType2RouteArrIdx = 0"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Phone().mmrf.items[kGainModeExtensionItem] = c.v8 ? 1 : 0;
        if (c.type1) {
            Phone().lteTables.rxType2Routes.clear();
        } else {
            Phone().lteTables.rxType1Routes.clear();
        }
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_EQ(LinesWith(c.type1 ? "next routeArrIdx 1, finalRxType1RouteArrIdx 0"
                                    : "next routeArrIdx 1, finalRxType2RouteArrIdx 0"),
                  1u);
        const std::string sent =
            c.v8 ? "QUOR_MMRf_EN_SetTRxSetting_V8_r" : "QUOR_MMRf_EN_SetTRxSetting_V7_r";
        size_t count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == sent) {
                ++count;
                EXPECT_EQ(entry.fields.rfind("timeout=30000 ", 0), 0u) << entry.fields;
            }
        }
        EXPECT_GE(count, 1u);
    }
}

// The initial values are read, the NVRAM written and the calibration-data file dumped type by
// type, each type's routes between its own start and end lines.
TEST_F(MmrfAgcCaV7ClassTest, EachRxTypeIsReadWrittenAndDumpedBetweenItsOwnLines) {
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    const auto endingWith = [](const std::vector<std::string>& texts) {
        std::vector<std::string> seen;
        for (const std::string& line : mmrf_testing::g_lines) {
            for (const std::string& text : texts) {
                if (line.size() >= text.size() &&
                    line.compare(line.size() - text.size(), text.size(), text) == 0) {
                    seen.push_back(text);
                }
            }
        }
        return seen;
    };
    const std::vector<std::string> readAndWrite = {"LTE - RX type1 start", "LTE - RX type1 end",
                                                   "LTE - RX type2 start", "LTE - RX type2 end"};
    std::vector<std::string> twice = readAndWrite;
    twice.insert(twice.end(), readAndWrite.begin(), readAndWrite.end());
    EXPECT_EQ(endingWith(readAndWrite), twice);
    const std::vector<std::string> dump = {"LTE Rx type1 start", "LTE Rx type1 end",
                                           "LTE Rx type2 start", "LTE Rx type2 end"};
    EXPECT_EQ(endingWith(dump), dump);
}

TEST_F(MmrfAgcCaV7ClassTest, TheReportRowsOfTheEvaluationFollowTheCsvSwitch) {
    for (const bool csv : {false, true}) {
        SCOPED_TRACE(csv);
        TearDown();
        SetUp();
        UseCfg(Cfg(20.0) + "[LTE FHC]\nENABLE_CORM_CSV_LOG=" + (csv ? "1" : "0") + "\n");
        handle_->OpenReportFiles(folder_.WideFile("cal.txt").c_str(), nullptr);
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        handle_->FlushReports(false);
        std::ifstream in(folder_.File("cal.csv"));
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        // HPM step 0 at the first frequency: its level, and the main loss as stored.
        const int16_t loss = item.Record(kType1Route)->type1[0][0][0].hpm;
        char row[64];
        std::snprintf(row, sizeof row, "         0,   2112000,  -75.000,");
        char lossText[16];
        std::snprintf(lossText, sizeof lossText, ",%11.3f,", loss * 0.03125);
        const size_t at = text.find(row);
        EXPECT_EQ(text.find("[LTE AGC Calibration]") != std::string::npos, csv);
        EXPECT_EQ(text.find("[LTE AGC Type2 Gbg Lpm Calibration]") != std::string::npos, csv);
        EXPECT_EQ(at != std::string::npos, csv);
        if (csv && at != std::string::npos) {
            const std::string line = text.substr(at, text.find('\n', at) - at);
            EXPECT_NE(line.find(lossText), std::string::npos) << line;
        }
    }
}

// The GBG LPM values the phone does not measure are derived from eLNA 4: with the gain-mode
// extension as without it, every HPM GBG step but eLNA 4's (and 6's) gets a derived row,
// on each path at each of the type-2 route's frequencies; with the extension the steps in
// eLNA 7 and in eLNA 5 with iLNAs (1, 2) get none either.
TEST_F(MmrfAgcCaV7ClassTest, TheDerivedGbgRowsSkipOnlyTheMeasuredGainModes) {
    struct Case {
        bool extension;
        bool extendedSteps;  // HPM GBG steps in eLNA 7 and in eLNA 5 with iLNAs (1, 2)
    };
    for (const Case& c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
        const bool extension = c.extension;
        SCOPED_TRACE(std::to_string(extension) + std::to_string(c.extendedSteps));
        TearDown();
        SetUp();
        Phone().mmrf.items[kGainModeExtensionItem] = extension ? 1 : 0;
        if (c.extendedSteps) {
            // The extension measures these two in LPM too: they get no derived row.
            MmrfRxGainStepTable table;
            std::memcpy(&table, Phone().lteTables.extendedBlocks[0].data(), sizeof table);
            quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
            for (const std::array<uint8_t, 3> step :
                 {std::array<uint8_t, 3>{7, 0, 0}, std::array<uint8_t, 3>{5, 1, 2}}) {
                table.gbg[table.gbgStepCount++] = {static_cast<int16_t>(-50 * 32), step[0], step[1],
                                                   step[2], 0};
                quorsim::MmrfGbgStepTruth t;
                t.eLna = step[0];
                t.iLna[0] = step[1];
                t.iLna[1] = step[2];
                truth.mmrf.gbgSteps[0][0].push_back(t);
            }
            std::memcpy(Phone().lteTables.extendedBlocks[0].data(), &table, sizeof table);
            quorsim::truth::Set(Id(), truth);
        }
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        size_t rows = 0;
        std::set<int> elnas;
        for (const std::string& line : mmrf_testing::g_lines) {
            const size_t at = line.find(",        *,       *,       *,");
            if (at == std::string::npos || line.find("   P", at > 12 ? at - 12 : 0) > at) {
                continue;
            }
            ++rows;
            int e = -1;
            int i0 = -1;
            int i1 = -1;
            const size_t tail = line.rfind(',', line.rfind(',', line.rfind(',') - 1) - 1);
            ASSERT_EQ(std::sscanf(line.c_str() + tail + 1, "%d,%d,%d", &e, &i0, &i1), 3) << line;
            elnas.insert(e);
        }
        EXPECT_EQ(rows, kType2Frequencies * 2 * 10);
        EXPECT_EQ(elnas, (std::set<int>{0, 1, 2, 3, 5}));
    }
}

TEST_F(MmrfAgcCaV7ClassTest, ALossPastItsLimitFails4000BeforeAnythingIsWritten) {
    // The truth's type-1 losses reach 8 dB; limits of +-6 dB fail some of them.
    UseCfg(Cfg(6.0));
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_EQ(LinesWith("Result: FAIL (RXM,RXD)"), 2u);
    EXPECT_GT(LinesWith("PassLoss Check (min: -6.000, max: 6.000)"), 0u);
    EXPECT_TRUE(quorsim::mmrf_fhc_v7::TrxSettingWrites(Id()).empty());
}

// A type-2 route checks its partial-on values under "[SC]", then its GBG values under "[GBG]"
// with their own header: GBG limits of 0.001 dB fail only the GBG values.
TEST_F(MmrfAgcCaV7ClassTest, ATypeTwoRouteChecksItsGbgValuesAfterItsPartialOnValues) {
    const std::string wide = List(64, [](size_t) { return std::string("20"); });
    const std::string wideLow = List(64, [](size_t) { return std::string("-20"); });
    const std::string narrow = List(64, [](size_t) { return std::string("0.001"); });
    const std::string narrowLow = List(64, [](size_t) { return std::string("-0.001"); });
    UseCfg("[LTE Common]\nLTE_BAND=1\n[LTE RSSI/LNA table]\nBAND1_MAX_RX_LOSS=" + wide +
           "\nBAND1_MIN_RX_LOSS=" + wideLow + "\nBAND1_MAX_NCCA_RX_LOSS=" + narrow +
           "\nBAND1_MIN_NCCA_RX_LOSS=" + narrowLow + "\n");
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    const std::string gbgHeader =
        "Path, Power Mode, eLna, iLna0, iLna1, Frequency, Antenna, PathLoss, Fail Reason";
    const auto endsWith = [](const std::string& line, const std::string& text) {
        return line.size() >= text.size() &&
               line.compare(line.size() - text.size(), text.size(), text) == 0;
    };
    std::vector<std::string> marks;
    size_t gbgFailures = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const char* mark : {"[SC]", "[GBG]"}) {
            if (endsWith(line, mark)) {
                marks.push_back(mark);
            }
        }
        if (endsWith(line, gbgHeader)) {
            marks.push_back("header");
        }
        if (line.find("PassLoss Check (min: -0.001, max: 0.001)") != std::string::npos) {
            ++gbgFailures;
            EXPECT_FALSE(marks.empty() || marks.back() != "header") << line;
        }
        EXPECT_FALSE(endsWith(line,
                              "Path, Power Mode, Power Step, Frequency, Antenna, PathLoss, "
                              "Fail Reason"))
            << line;
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"[SC]", "[GBG]", "header"}));
    EXPECT_GT(gbgFailures, 0u);
    EXPECT_EQ(LinesWith("Result: FAIL"), 1u);
    EXPECT_EQ(LinesWith("Result: PASS"), 1u);
    // The phone's carkit map lists no route: both carkits show 0.
    EXPECT_EQ(LinesWith("StartRxType2ValueCheck() LTE Band: 1, Comp Route: 41, RXM Carkit: 0, "
                        "RXD Carkit: 0, Result: FAIL (RXM,RXD)"),
              1u);
}

// A single-port run names the carkits of the phone's map too.
TEST_F(MmrfAgcCaV7ClassTest, ASinglePortValueCheckNamesTheCarkitsOfThePhonesMap) {
    Phone().carkits.lteTx = {{kTxRoute, 1, 1, 0}};
    Phone().carkits.lteRx = {{kType1Route, 1, 3, 4}, {kType2Route, 1, 5, 6}};
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    EXPECT_EQ(LinesWith("StartRxType1ValueCheck() LTE Band: 1, Comp Route: 40, RXM Carkit: 3, "
                        "RXD Carkit: 4"),
              2u);
    EXPECT_EQ(LinesWith("StartRxType2ValueCheck() LTE Band: 1, Comp Route: 41, RXM Carkit: 5, "
                        "RXD Carkit: 6, Result: PASS"),
              1u);
}
// Limits of 0.001 dB fail every stored value: slots from 0, partial-on and GBG paths from 0 and
// both antennas are all checked.
TEST_F(MmrfAgcCaV7ClassTest, EveryStoredValueIsCheckedOnBothAntennas) {
    const std::string narrow = List(64, [](size_t) { return std::string("0.001"); });
    const std::string narrowLow = List(64, [](size_t) { return std::string("-0.001"); });
    UseCfg("[LTE Common]\nLTE_BAND=1\n[LTE RSSI/LNA table]\nBAND1_MAX_RX_LOSS=" + narrow +
           "\nBAND1_MIN_RX_LOSS=" + narrowLow + "\nBAND1_MAX_NCCA_RX_LOSS=" + narrow +
           "\nBAND1_MIN_NCCA_RX_LOSS=" + narrowLow + "\n");
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(LinesWith("Result: FAIL (RXM,RXD)"), 2u);
    const auto text = [](const char* format, auto... args) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return std::string(buffer);
    };
    for (const char* antenna : {"RXM", "RXD"}) {
        SCOPED_TRACE(antenna);
        EXPECT_EQ(LinesWith(text("%10s,%11d,%10d,%8s,", "HPM", 0, Type1Frequency(0), antenna)), 1u);
        for (int path = 0; path < 2; ++path) {
            EXPECT_EQ(LinesWith(text("%4d,%11s,%11d,%10d,%8s,", path, "HPM", 0, Type2Frequency(0),
                                     antenna)),
                      1u)
                << path;
        }
    }
    // The GBG rows, after their marker: both paths and both antennas.
    bool gbg = false;
    size_t rows[2][2] = {};
    for (const std::string& line : mmrf_testing::g_lines) {
        if (line.size() >= 5 && line.compare(line.size() - 5, 5, "[GBG]") == 0) {
            gbg = true;
        }
        if (!gbg || line.find("PassLoss Check") == std::string::npos) {
            continue;
        }
        for (int path = 0; path < 2; ++path) {
            for (int a = 0; a < 2; ++a) {
                if (line.find(text("%4d,%11s,", path, "HPM")) != std::string::npos &&
                    line.find(a == 0 ? "     RXM," : "     RXD,") != std::string::npos) {
                    ++rows[path][a];
                }
            }
        }
    }
    for (int path = 0; path < 2; ++path) {
        for (int a = 0; a < 2; ++a) {
            EXPECT_GT(rows[path][a], 0u) << path << " " << a;
        }
    }
}

// The first and the last frequency pair of a route take the edge step limit, the others the
// inner one.
TEST_F(MmrfAgcCaV7ClassTest, TheFirstAndLastFrequencyPairsTakeTheEdgeStepLimit) {
    UseCfg(Cfg(20.0) +
           "ENABLE_LOSS_STEP_CHECK=1\nRX_LOSS_GM_STEP=20\nRX_LOSS_SUBBAND_STEP=0.0001\n"
           "RX_LOSS_SUBBAND_EDGE_STEP_BAND1=5\n");
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    const auto subbandRowsAt = [](uint32_t frequency) {
        char needle[32];
        std::snprintf(needle, sizeof needle, ",%10u,", frequency);
        size_t count = 0;
        for (const std::string& line : mmrf_testing::g_lines) {
            count += line.find("Subband Step Check") != std::string::npos &&
                             line.find(needle) != std::string::npos
                         ? 1
                         : 0;
        }
        return count;
    };
    EXPECT_EQ(subbandRowsAt(Type1Frequency(1)), 0u);
    EXPECT_EQ(subbandRowsAt(Type1Frequency(kType1Frequencies - 1)), 0u);
    EXPECT_GT(subbandRowsAt(Type1Frequency(2)), 0u);
    EXPECT_EQ(subbandRowsAt(Type2Frequency(kType2Frequencies - 1)), 0u);
}

std::vector<S_REPORT_ITEM_T> g_rows;
int32_t QUORCAL_CALL KeepRow(void*, S_REPORT_ITEM_T* row) {
    g_rows.push_back(*row);
    return 0;
}

// The caller's report rows: each value's row takes the limits of its antenna's band table at
// its frequency (type-1 and partial-on values the RX family, GBG values the NCCA family), and
// the step rows take the step limits, the first pair the edge one.
TEST_F(MmrfAgcCaV7ClassTest, EachReportRowTakesTheLimitsOfItsAntennaFamilyAndFrequency) {
    // Limits differ per table and rise 1 dB per frequency index.
    const auto limits = [](double first, double sign) {
        return List(64, [first, sign](size_t f) {
            return std::to_string(sign * (first + static_cast<double>(f)));
        });
    };
    UseCfg("[LTE Common]\nLTE_BAND=1\n[LTE RSSI/LNA table]\nBAND1_MAX_RX_LOSS=" + limits(20, 1) +
           "\nBAND1_MIN_RX_LOSS=" + limits(21, -1) + "\nBAND1_MAX_RXD_LOSS=" + limits(22, 1) +
           "\nBAND1_MIN_RXD_LOSS=" + limits(23, -1) + "\nBAND1_MAX_NCCA_RX_LOSS=" + limits(24, 1) +
           "\nBAND1_MIN_NCCA_RX_LOSS=" + limits(25, -1) + "\nBAND1_MAX_NCCA_RXD_LOSS=" +
           limits(26, 1) + "\nBAND1_MIN_NCCA_RXD_LOSS=" + limits(27, -1) +
           "\nENABLE_LOSS_STEP_CHECK=1\nRX_LOSS_GM_STEP=30\nRX_LOSS_SUBBAND_STEP=31\n"
           "RX_LOSS_SUBBAND_EDGE_STEP_BAND1=32\n");
    g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &KeepRow);
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    const uint32_t result = Run(item);
    handle_->RegisterReportCallback(nullptr, nullptr);
    EXPECT_EQ(result, 0u) << status_.GetDetail();
    const auto rowsNamed = [](const std::string& name) {
        std::vector<S_REPORT_ITEM_T> rows;
        for (const S_REPORT_ITEM_T& row : g_rows) {
            if (name == row.item) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    struct Case {
        const char* item;
        size_t frequencies;
        double upper;  // at frequency 0
        double lower;
    };
    const Case cases[] = {
        {"HPM.LNAMode0.PRXLoss", kType1Frequencies, 20, -21},
        {"LPM.LNAMode2.DRXLoss", kType1Frequencies, 22, -23},
        {"HPM.LNAMode1-SCPath0-PRXLoss", kType2Frequencies, 20, -21},
        {"HPM.LNAMode1-SCPath1-DRXLoss", kType2Frequencies, 22, -23},
        {"HPM.eLNA0.P0.S0-GBGPath0-PRXLoss", kType2Frequencies, 24, -25},
        {"LPM.eLNA4.P1.S1-GBGPath1-DRXLoss", kType2Frequencies, 26, -27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const auto rows = rowsNamed(c.item);
        ASSERT_EQ(rows.size(), c.frequencies);
        for (size_t f = 0; f < rows.size(); ++f) {
            EXPECT_DOUBLE_EQ(rows[f].upperLimit, c.upper + static_cast<double>(f)) << f;
            EXPECT_DOUBLE_EQ(rows[f].lowerLimit, c.lower - static_cast<double>(f)) << f;
            EXPECT_STREQ(rows[f].unit, "dB");
            EXPECT_EQ(rows[f].result, 1);
        }
    }
    // Step rows: a gain-mode step from slot 1 on, a subband step from frequency 1 on.
    const Case steps[] = {
        {"HPM.LNAMode1.DcRXLoss_GM_Step", kType1Frequencies, 30, 0},
        {"LPM.LNAMode3-SCPath1-PRXLoss_GM_Step", kType2Frequencies, 30, 0},
    };
    for (const Case& c : steps) {
        SCOPED_TRACE(c.item);
        const auto rows = rowsNamed(c.item);
        ASSERT_EQ(rows.size(), c.frequencies);
        for (const S_REPORT_ITEM_T& row : rows) {
            EXPECT_DOUBLE_EQ(row.upperLimit, c.upper);
        }
    }
    EXPECT_TRUE(rowsNamed("HPM.LNAMode0.PcRXLoss_GM_Step").empty());
    for (const char* name :
         {"HPM.LNAMode0.PRXLoss_Subband_Step", "HPM.eLNA0.P0.S0-GBGPath1-DRXLoss_Subband_Step"}) {
        SCOPED_TRACE(name);
        const auto rows = rowsNamed(name);
        const size_t frequencies = name[4] == 'L' ? kType1Frequencies : kType2Frequencies;
        ASSERT_EQ(rows.size(), frequencies - 1);
        for (size_t k = 0; k < rows.size(); ++k) {
            // Row k is the step from frequency k to k + 1: the first and last pairs are edges.
            const bool edge = k == 0 || k + 2 == frequencies;
            EXPECT_DOUBLE_EQ(rows[k].upperLimit, edge ? 32 : 31) << k;
        }
    }
    EXPECT_TRUE(rowsNamed("HPM.eLNA0.P0.S0-GBGPath0-PRXLoss_GM_Step").empty());
}

// A band the capability does not calibrate fails its route's check with 3000 before anything is
// reported.
TEST_F(MmrfAgcCaV7ClassTest, ABandWithoutCalibrationIndexFailsTheRouteUnreported) {
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    g_rows.clear();
    mmrf_testing::g_lines.clear();
    handle_->RegisterReportCallback(nullptr, &KeepRow);
    const bool passed = item.StartRxType1ValueCheck(7, kType1Route);
    handle_->RegisterReportCallback(nullptr, nullptr);
    EXPECT_FALSE(passed);
    EXPECT_TRUE(g_rows.empty());
    EXPECT_EQ(LinesWith("Get Calibration Band Index."), 1u);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_NE(std::string(item.ErrorStatus().GetDetail()).find("StartRxType1ValueCheck"),
              std::string::npos)
        << item.ErrorStatus().GetDetail();
}
TEST_F(MmrfAgcCaV7ClassTest, TheStepChecksHoldNeighbouringGainModesAndFrequencies) {
    // Neighbouring gain modes lie 1.5 dB apart in the truth, neighbouring frequencies at most
    // 0.2 dB (0.02 dB per MHz, 9 MHz apart on route 41, and the readings' rounding).
    struct Case {
        const char* name;
        double gmStep;
        double subbandStep;
        const char* failure;  // nullptr: passes
    };
    const Case cases[] = {{"within both", 2.0, 1.0, nullptr},
                          {"gain modes too far apart", 1.0, 1.0, "GM Step Check"},
                          {"frequencies too far apart", 2.0, 0.01, "Subband Step Check"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UseCfg(Cfg(20.0) + "ENABLE_LOSS_STEP_CHECK=1\nRX_LOSS_GM_STEP=" + std::to_string(c.gmStep) +
               "\nRX_LOSS_SUBBAND_STEP=" + std::to_string(c.subbandStep) + "\n");
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        const uint32_t result = Run(item);
        if (c.failure == nullptr) {
            EXPECT_EQ(result, 0u) << status_.GetDetail();
            continue;
        }
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(status_.GetCode(), 4000);
        EXPECT_STREQ(status_.GetDetail(), "Path Loss(Step Check)");
        EXPECT_GT(LinesWith(c.failure), 0u);
    }
}

TEST_F(MmrfAgcCaV7ClassTest, EachCallOfTheWriteFailingOnItsOwnFailsTheRunWith4003) {
    struct Case {
        const char* function;
        bool v8;
    };
    const Case cases[] = {{"QUOR_MMRf_EN_SetTRxSetting_V7_r", false},
                          {"QUOR_MMRf_EN_SetTRxSetting_V8_r", true}};
    const auto expectTheWriteFailed = [this] {
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        CMmrfApcCaV7Class tx(Handle(), Id(), 0);
        CMmrfFhcCaV7Class driver(Handle(), Id(), 0, &item, &tx);
        EXPECT_EQ(driver.RunCalibration(false), 1u);
        EXPECT_EQ(driver.ErrorStatus().GetCode(), 4003);
        EXPECT_EQ(LinesWith("SetTRxSetting() failed!"), 1u);
        // Nothing of the file is written after a failed NVRAM write.
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("LTE BAND1 RX loss"));
    };
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        Phone().mmrf.items[kGainModeExtensionItem] =
            testing_support::CaseOf(cases, call).v8 ? 1 : 0;
        expectTheWriteFailed();
    };
    testing_support::ExpectEachCallFails(testing_support::FirstCallsOf(cases), sweep);

    // The command succeeds but the phone does not store.
    SCOPED_TRACE("refused");
    TearDown();
    SetUp();
    Phone().mmrf.items[kGainModeExtensionItem] = 1;
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(Id(), true);
    expectTheWriteFailed();
}

// An SC block costs 1,280 bytes of the round's 61,440-byte result: twelve type-1 routes of 64
// frequencies (four blocks each, 48 in all) fill a round whose Tx part costs nothing exactly,
// and one more byte of Tx load moves the twelfth route to a plan of its own. The route that
// closes a plan counts against the next round's budget too: beside a Tx part of 35,840 bytes
// a round has room for five routes, the closing one among them.
TEST_F(MmrfAgcCaV7ClassTest, FortyEightScBlocksFillTheRoundsResultExactly) {
    constexpr size_t kRoutes = 12;
    constexpr size_t kFrequencies = 64;
    const auto frequency = [](size_t f) { return static_cast<uint32_t>(2110000 + 900 * f); };
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    std::string sections = kTxSection;
    Phone().lteTables.rxType1Routes.clear();
    Phone().lteTables.rxType2Routes.clear();
    for (size_t r = 0; r < kRoutes; ++r) {
        const uint16_t route = static_cast<uint16_t>(kType1Route + 10 + r);
        Phone().lteTables.rxType1Routes.push_back({1, route});
        truth.mmrf.rx[{0, route}] = truth.mmrf.rx.at({0, kType1Route});
        sections += RxSections(r == 0 ? "LTE BAND1" : "LTE BAND1 Route CA" + std::to_string(r - 1),
                               kFrequencies, frequency);
    }
    quorsim::truth::Set(Id(), truth);
    UseInitialValues(sections);
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    struct Case {
        std::vector<uint32_t> txLoads;
        std::vector<size_t> routesPerPlan;
    };
    const Case cases[] = {{{0}, {12}}, {{1}, {11, 1}}, {{30720, 35840}, {6, 5, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.txLoads.back());
        std::vector<MmrfFhcV7RxPlan> plans;
        item.ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(100000, 1, &plans, c.txLoads);
        std::vector<size_t> routesPerPlan;
        for (const MmrfFhcV7RxPlan& plan : plans) {
            routesPerPlan.push_back(plan.size());
        }
        EXPECT_EQ(routesPerPlan, c.routesPerPlan);
    }
}

TEST_F(MmrfAgcCaV7ClassTest, RxPlansCloseAtTheStepLimitAndNeedATxRoundToTrigger) {
    // Route 40: 20 frequencies x 13 SC steps = 260 steps in two commands; route 41: 6
    // frequencies, each partial-on path 78 steps, its GBG entry 6 x (4 LPM + 6 HPM levels).
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    struct Case {
        const char* name;
        uint32_t maxRxStep;
        std::vector<std::vector<uint32_t>> paths;  // per plan the entries' paths
    };
    const Case cases[] = {{"all in one", 1500, {{3, 0, 1, 3}}},
                          {"the first partial-on path closes the plan", 300, {{3}, {0, 1, 3}}},
                          {"every entry alone", 100, {{}, {3}, {0}, {1}, {3}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MmrfFhcV7RxPlan> plans;
        item.ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(c.maxRxStep, 1, &plans, {320});
        ASSERT_EQ(plans.size(), c.paths.size());
        for (size_t p = 0; p < plans.size(); ++p) {
            ASSERT_EQ(plans[p].size(), c.paths[p].size()) << p;
            for (size_t e = 0; e < plans[p].size(); ++e) {
                const MmrfFhcV7RxRouteEntry& entry = plans[p][e];
                EXPECT_EQ(entry.path, c.paths[p][e]);
                const bool type1 = entry.route == kType1Route;
                EXPECT_EQ(entry.rxType, type1 ? 1u : 2u);
                EXPECT_EQ(entry.stepCount, type1 ? 260 : entry.path == 3 ? 60 : 78);
            }
        }
    }
    // The carkit form takes the same routes without Tx loads.
    std::vector<MmrfFhcV7RxPlan> plans;
    item.ArrangeRxCalibraitonPlanByCarkit(1500, {{1, kType1Route}, {1, kType2Route}}, &plans, {});
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].size(), 4u);
    // Without a Tx round nothing triggers the band's Rx rounds.
    EXPECT_THROW(item.ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(1500, 1, &plans, {}),
                 CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_EQ(LinesWith("band(1) without TX routes to trigger RX calibration."), 1u);
}

TEST_F(MmrfAgcCaV7ClassTest, APartialOnPathCopiedFromAType1RouteTakesItsPathLoss) {
    Phone().lteTables.rxType2Routes[0].partialOnPath[0] = kType1Route;
    // The copied path needs DL frequencies of its own route's count.
    UseInitialValues(std::string(kTxSection) +
                     RxSections("LTE BAND1", kType1Frequencies, &Type1Frequency) +
                     RxSections("LTE BAND1 Route NCCA0", kType1Frequencies, &Type1Frequency));
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    // Only path 1 was measured on route 41 itself.
    EXPECT_EQ(LinesWith("Path0: Copy from route  40"), 1u);
    EXPECT_EQ(LinesWith("------ Evaluate LTE RX GBG partial-on calibration result of Band: 1, Comp "
                        "Route: 41, Path: 1 ------ "),
              1u);
    EXPECT_EQ(LinesWith("RX GBG partial-on calibration result of Band: 1, Comp Route: 41, Path: 0"),
              0u);
    EXPECT_EQ(quorsim::mmrf_fhc_v7::Rounds(Id())[0].rxScEntries, 2u + 2u);
    const RxRoutePathLossRecord& type1 = *item.Record(kType1Route);
    const RxRoutePathLossRecord& type2 = *item.Record(kType2Route);
    for (size_t f = 0; f < kType1Frequencies; ++f) {
        for (int a = 0; a < 2; ++a) {
            for (size_t s = 0; s < kHpmSteps; ++s) {
                EXPECT_EQ(type2.type2[f][a][PartialOnPair(0, s)].hpm, type1.type1[f][a][s].hpm);
            }
            for (size_t s = 0; s < kLpmSteps + 2; ++s) {
                EXPECT_EQ(type2.type2[f][a][PartialOnPair(0, s)].lpm, type1.type1[f][a][s].lpm);
            }
        }
    }
}

TEST_F(MmrfAgcCaV7ClassTest, AReadingFarFromItsLevelFailsRatherThanWrappingIntoRange) {
    // A 10 dBm level saturates the antenna: the reading -32768 leaves a loss of 33,088, which
    // in 16 bits would wrap to -32,448 and pass.
    MmrfRxGainStepTable table;
    std::memcpy(&table, Phone().lteTables.blocks[0].data(), sizeof table);
    table.sc[0].dlPower = 320;
    std::memcpy(Phone().lteTables.blocks[0].data(), &table, sizeof table);
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_STREQ(status_.GetDetail(), "pathlossMain");
    EXPECT_EQ(LinesWith("CheckPathLossRXM failed, Path Loss (33088) is out of range (min: -32767, "
                        "max: 32767)"),
              1u);
}

// Against the same saturated reading a level of -1/32 dBm leaves a loss of 32,767, past the
// range, and one of -2/32 dBm a loss of 32,766, its last value.
TEST_F(MmrfAgcCaV7ClassTest, TheLossRangeEndsAt32766) {
    struct Case {
        int16_t level;
        size_t failedLines;
    };
    for (const Case& c : {Case{-1, 1}, Case{-2, 0}}) {
        SCOPED_TRACE(c.level);
        MmrfRxGainStepTable table;
        std::memcpy(&table, Phone().lteTables.blocks[0].data(), sizeof table);
        table.sc[0].dlPower = c.level;
        std::memcpy(Phone().lteTables.blocks[0].data(), &table, sizeof table);
        mmrf_testing::g_lines.clear();
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        Run(item);
        EXPECT_EQ(LinesWith("CheckPathLossRXM failed, Path Loss (32767) is out of range"),
                  c.failedLines);
        EXPECT_EQ(LinesWith("CheckPathLossRXM failed"), c.failedLines);
    }
}

TEST_F(MmrfAgcCaV7ClassTest, AnLteRouteThatNrSharesIsWrittenForBothRatsAndSkippedByNr) {
    // LTE route 40 is NR route 140, the share table's index 2.
    Phone().mmrf.items[kMmrfItemRatmapSupportWm] = 1u << 8;
    Phone().mmrf.items[kMmrfItemSupportEnDataShared] = 1;
    Phone().shareRoutes = {{1, kType1Route, 140, 2}};
    UseCfg(Cfg(20.0) + "[CoRat Share Settings]\nCoRat share=Y\n");
    CMmrfAgcCaV7Class lte(Handle(), Id(), 0);
    ASSERT_EQ(Run(lte), 0u) << status_.GetDetail();
    TIniFile& file = *handle_->GetCalibrationResult();
    EXPECT_EQ(file.ReadString("NR n1 Route CA1 RX loss", "Comp Route", ""), "140");
    EXPECT_EQ(file.ReadString("NR n1 Route CA1 RXD loss", "RX loss lpm G0,g2", "x"),
              file.ReadString("LTE BAND1 RXD loss", "RX loss lpm G0,g2", "y"));
    // The NR item leaves the shared route out of its plans, its NVRAM write and its file.
    Phone().nrTables = Phone().lteTables;
    Phone().nrTables.rxType2Routes.clear();
    Phone().shareRoutes = {{1, 30, kType1Route, 0}};
    UseCfg("[NR Common]\nNR_BAND=1\n[CoRat Share Settings]\nCoRat share=Y\n");
    CMmrfAgcCaV7Class nr(Handle(), Id(), 1);
    nr.ParseCalibrationConfig();
    std::vector<MmrfFhcV7RxPlan> plans;
    nr.ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(1500, 1, &plans, {320});
    EXPECT_TRUE(plans.empty());
    // A route the table does not share stays in.
    Phone().shareRoutes = {{1, 30, 99, 0}};
    nr.ParseCalibrationConfig();
    nr.ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(1500, 1, &plans, {320});
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0][0].route, kType1Route);
}

TEST_F(MmrfAgcCaV7ClassTest, GainTablesBeyondTheRecordsAndCommandsAreRefused) {
    struct Case {
        const char* name;
        int mode;
        void (*change)(MmrfRxGainStepTable&);
        int32_t code;
        const char* line;
    };
    const Case cases[] = {
        {"eleven HPM SC steps", 0, [](MmrfRxGainStepTable& t) { t.scStepCount = 11; }, 4005,
         "SC gain steps (HPM 11, LPM 5) are over (10, 8)"},
        {"nine LPM SC steps", 1, [](MmrfRxGainStepTable& t) { t.scStepCount = 9; }, 4005,
         "SC gain steps (HPM 8, LPM 9) are over (10, 8)"},
        {"49 GBG steps", 0, [](MmrfRxGainStepTable& t) { t.gbgStepCount = 49; }, 4005,
         "GBG gain steps (HPM 49, LPM 4) are over 48"},
        {"eLNA 7 without the extension", 1, [](MmrfRxGainStepTable& t) { t.gbg[0].eLna = 7; }, 3000,
         "Gbg LPM eLna count overflow."},
        {"SC HPM eLNA 7 without the extension", 0, [](MmrfRxGainStepTable& t) { t.sc[0].eLna = 7; },
         3000, "SC HPM eLna count overflow."},
        {"SC LPM eLNA 7 without the extension", 1, [](MmrfRxGainStepTable& t) { t.sc[0].eLna = 7; },
         3000, "SC LPM eLna count overflow."},
        {"GBG HPM eLNA 7 without the extension", 0,
         [](MmrfRxGainStepTable& t) { t.gbg[0].eLna = 7; }, 3000, "Gbg HPM eLna count overflow."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        MmrfRxGainStepTable table;
        std::memcpy(&table, Phone().lteTables.blocks[c.mode].data(), sizeof table);
        c.change(table);
        std::memcpy(Phone().lteTables.blocks[c.mode].data(), &table, sizeof table);
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), c.code);
        EXPECT_GT(LinesWith(c.line), 0u);
        EXPECT_TRUE(quorsim::mmrf_fhc_v7::Rounds(Id()).empty());
        if (std::string(c.line).rfind("SC gain steps", 0) == 0) {
            EXPECT_EQ(LinesWith("Type1 max LAN(gain mode) count from L1 capability is over 10"),
                      1u);
            EXPECT_STREQ(status_.GetDetail(), "Type1 max LAN count is over 10");
        }
    }
    // Without type-1 routes the first route read is a type-2 one: the partial-on lines.
    TearDown();
    SetUp();
    Phone().lteTables.rxType1Routes.clear();
    MmrfRxGainStepTable table;
    std::memcpy(&table, Phone().lteTables.blocks[0].data(), sizeof table);
    table.scStepCount = 11;
    std::memcpy(Phone().lteTables.blocks[0].data(), &table, sizeof table);
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4005);
    EXPECT_STREQ(status_.GetDetail(), "Type2 partial-on max LAN count is over 8");
    EXPECT_EQ(LinesWith("Type2 partial-on max LAN(gain mode) count from L1 capability is over 8"),
              1u);
    EXPECT_EQ(LinesWith("Type1 max LAN"), 0u);
    EXPECT_TRUE(quorsim::mmrf_fhc_v7::Rounds(Id()).empty());
    // With the extension the record holds eight GBG eLNAs (0 to 7): a GBG step in a ninth has
    // no place in it.
    TearDown();
    SetUp();
    Phone().mmrf.items[kGainModeExtensionItem] = 1;
    std::memcpy(&table, Phone().lteTables.extendedBlocks[0].data(), sizeof table);
    table.gbg[0].eLna = 8;
    std::memcpy(Phone().lteTables.extendedBlocks[0].data(), &table, sizeof table);
    CMmrfAgcCaV7Class extended(Handle(), Id(), 0);
    EXPECT_EQ(Run(extended), 1u);
    EXPECT_EQ(status_.GetCode(), 4005);
    EXPECT_STREQ(status_.GetDetail(), "GBG step 0: gain indexes (8, 0, 0) out of range");
    EXPECT_TRUE(quorsim::mmrf_fhc_v7::Rounds(Id()).empty());
}

// With the extension the phone may list an eLNA the key names cannot spell: the file write
// names both indexes and fails 3000 instead of naming a key after another table's entry.
TEST_F(MmrfAgcCaV7ClassTest, AGainIndexBeyondTheKeyNamesFailsTheFileWrite) {
    Phone().mmrf.items[kGainModeExtensionItem] = 1;
    MmrfRxGainStepTable table;
    std::memcpy(&table, Phone().lteTables.extendedBlocks[0].data(), sizeof table);
    table.sc[0].eLna = 9;
    std::memcpy(Phone().lteTables.extendedBlocks[0].data(), &table, sizeof table);
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    int32_t code = 0;
    std::string detail;
    try {
        item.DumpPathLossDataCalibrationData();
    } catch (const CQuorErrorStatus& status) {
        code = status.GetCode();
        detail = status.GetDetail();
    }
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "Index out of range:eLnaModeIdx or iLnaIdx");
    EXPECT_EQ(LinesWith("ParseRxT1GainName() eLnaModeIdx = 9, iLnaIdx = 0, invalid values"), 1u);
}

// The route's DL range (2110000..2170000 kHz) bounds every listed frequency, both ends
// included, whatever the number; the list ends at its first 0, and an empty list or a missing
// section fails the read.
TEST_F(MmrfAgcCaV7ClassTest, TheInitialValuesRefuseFrequenciesOutsideTheRouteAndEmptyLists) {
    const std::string type2 =
        RxSections("LTE BAND1 Route NCCA0", kType2Frequencies, &Type2Frequency);
    const std::string rxd = "[LTE BAND1 RXD loss]\nComp Route=0\n";
    struct Case {
        const char* frequencies;
        bool withRxd;
        uint32_t code;
        std::string line;
        std::string detail;
    };
    const std::string key = "Section:[LTE BAND1 RX loss], Keyword:DL Frequency(1KHz)";
    const Case cases[] = {
        {"2110000,2170000", true, 0, "", ""},
        {"2112000,0,1", true, 0, "", ""},
        {"2112000,2109999", true, 2002, "RX frequency (2109999) is out of range (2110000, 2170000)",
         key + ", value:2109999"},
        {"2170001", true, 2002, "RX frequency (2170001) is out of range (2110000, 2170000)",
         key + ", value:2170001"},
        {"-5", true, 2002, "RX frequency (-5) is out of range (2110000, 2170000)",
         key + ", value:-5"},
        {"200000000", true, 2002, "RX frequency (200000000) is out of range (2110000, 2170000)",
         key + ", value:200000000"},
        {"0,2112000", true, 2002,
         "DL Frequency count is 0. Please check section [LTE BAND1 RX loss] DL Frequency(1KHz) = "
         "...",
         key},
        {"2112000", false, 2000, "Section [LTE BAND1 RXD loss] not exist in INI file !", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequencies);
        mmrf_testing::g_lines.clear();
        UseInitialValues(std::string(kTxSection) + "[LTE BAND1 RX loss]\nComp Route=0\n" +
                         "DL Frequency(1KHz)=" + c.frequencies + "\n" + (c.withRxd ? rxd : "") +
                         type2);
        CMmrfAgcCaV7Class item(Handle(), Id(), 0);
        item.ParseCalibrationConfig();
        uint32_t code = 0;
        try {
            item.PopulateInitialValues();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
            if (!c.detail.empty()) {
                EXPECT_EQ(std::string(status.GetDetail()), c.detail);
            }
        }
        EXPECT_EQ(code, c.code);
        if (!c.line.empty()) {
            EXPECT_EQ(LinesWith(c.line), 1u);
        }
    }
}

TEST_F(MmrfAgcCaV7ClassTest, AnAntennaOnABypassedCarkitKeepsTheLossesOfTheFile) {
    // The main antenna of route 40 is not calibrated: its losses come from the initial values
    // (x 32, truncated: 1.99 dB reads as 63) and go back to the file as they came.
    std::string losses;
    const auto keyLine = [](const std::string& key, const std::string& value) {
        return key + "=" + List(kType1Frequencies, [&value](size_t) { return value; }) + "\n";
    };
    const char* const hpmNames[kHpmSteps] = {"G0,g0", "G0,g1", "G0,g2", "G1,g0",
                                             "G1,g1", "G1,g2", "G2,g0", "G2,g1"};
    for (const char* name : hpmNames) {
        losses += keyLine(std::string("RX loss hpm ") + name, "1.99");
    }
    // LPM slots 0 and 1 carry the names of HPM steps 0 and 1, LPM step k that of mode k + 2.
    const char* const lpmNames[kLpmSteps + 2] = {"G0,g0", "G0,g1", "G0,g2", "G1,g0",
                                                 "G1,g1", "G1,g2", "G2,g0"};
    for (const char* name : lpmNames) {
        losses += keyLine(std::string("RX loss lpm ") + name, "-2.5");
    }
    const std::string type1 = RxSections("LTE BAND1", kType1Frequencies, &Type1Frequency);
    const std::string main = "[LTE BAND1 RX loss]\n";
    const std::string withLosses =
        type1.substr(0, main.size()) + losses + type1.substr(main.size());
    UseInitialValues(std::string(kTxSection) + withLosses +
                     RxSections("LTE BAND1 Route NCCA0", kType2Frequencies, &Type2Frequency));
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.SetRxmBypassRoutes({kType1Route});
    item.PopulateInitialValues();
    const RxRoutePathLossRecord& record = *item.Record(kType1Route);
    for (size_t f = 0; f < kType1Frequencies; ++f) {
        for (size_t s = 0; s < kHpmSteps; ++s) {
            EXPECT_EQ(record.type1[f][0][s].hpm, 63);
            EXPECT_EQ(record.type1[f][1][s].hpm, 0);  // calibrated by the run
        }
        for (size_t s = 0; s < kLpmSteps + 2; ++s) {
            EXPECT_EQ(record.type1[f][0][s].lpm, -80);
        }
    }
    item.DumpPathLossDataCalibrationData();
    const std::string written =
        handle_->GetCalibrationResult()->ReadString("LTE BAND1 RX loss", "RX loss hpm G2,g1", "");
    EXPECT_EQ(written.substr(0, 16), "1.96875,1.96875,");
    // A gain mode the phone runs but the file lacks is refused by name.
    UseInitialValues(std::string(kTxSection) +
                     withLosses.substr(0, withLosses.find("RX loss lpm")) +
                     withLosses.substr(withLosses.find("DL Frequency")) +
                     RxSections("LTE BAND1 Route NCCA0", kType2Frequencies, &Type2Frequency));
    EXPECT_THROW(item.PopulateInitialValues(), CQuorErrorStatus);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 2001);
    EXPECT_EQ(LinesWith("DUT supports [RX loss lpm G0,g0], But it does not exist in the file."),
              1u);
}

TEST_F(MmrfAgcCaV7ClassTest, DiversityAntennasOnABypassedCarkitTakeTheirLossesFromTheRxdSections) {
    // Both routes' diversity antennas are not calibrated: each route's RXD section gives them
    // (x 32, truncated), the type-1 route's under its SC names, the type-2 route's under the
    // partial-on names of its two paths and the GBG names of the gain modes the phone runs.
    const auto keyLine = [](const std::string& key, size_t count, const std::string& value) {
        return key + "=" + List(count, [&value](size_t) { return value; }) + "\n";
    };
    const char* const hpmNames[kHpmSteps] = {"G0,g0", "G0,g1", "G0,g2", "G1,g0",
                                             "G1,g1", "G1,g2", "G2,g0", "G2,g1"};
    const char* const lpmNames[kLpmSteps + 2] = {"G0,g0", "G0,g1", "G0,g2", "G1,g0",
                                                 "G1,g1", "G1,g2", "G2,g0"};
    std::string type1Rxd;
    for (const char* name : hpmNames) {
        type1Rxd += keyLine(std::string("RX loss hpm ") + name, kType1Frequencies, "0.75");
    }
    for (const char* name : lpmNames) {
        type1Rxd += keyLine(std::string("RX loss lpm ") + name, kType1Frequencies, "0.75");
    }
    std::string type2Rxd;
    for (const int path : {0, 1}) {
        const std::string head = "RX srx path" + std::to_string(path);
        const std::string value = path == 0 ? "1.5" : "-1.01";
        for (const char* name : hpmNames) {
            type2Rxd +=
                keyLine(head + " partial on loss for hpm " + name, kType2Frequencies, value);
        }
        for (const char* name : lpmNames) {
            type2Rxd +=
                keyLine(head + " partial on loss for lpm " + name, kType2Frequencies, value);
        }
        for (const int mode : {0, 1}) {
            for (const quorsim::MmrfGbgStepTruth& step : GbgSteps(mode)) {
                const std::string i = std::to_string(step.iLna[0]);
                type2Rxd += keyLine(head + " gbg loss for " + (mode == 0 ? "hpm" : "lpm") + " G" +
                                        std::to_string(step.eLna) + ",g" + i + ",g" + i,
                                    kType2Frequencies, "2.0");
            }
        }
    }
    const auto withRxd = [](const std::string& sections, const std::string& keys) {
        const size_t at = sections.find(" RXD loss]\n") + std::string(" RXD loss]\n").size();
        return sections.substr(0, at) + keys + sections.substr(at);
    };
    UseInitialValues(
        std::string(kTxSection) +
        withRxd(RxSections("LTE BAND1", kType1Frequencies, &Type1Frequency), type1Rxd) +
        withRxd(RxSections("LTE BAND1 Route NCCA0", kType2Frequencies, &Type2Frequency), type2Rxd));
    CMmrfAgcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.SetRxdBypassRoutes({kType1Route, kType2Route});
    ASSERT_NO_THROW(item.PopulateInitialValues()) << item.ErrorStatus().GetDetail();
    EXPECT_EQ(LinesWith("_REQ_Read_From_File_Type1() Band: 1, Comp route: 40, Route index: 0"), 1u);
    EXPECT_EQ(LinesWith("_REQ_Read_From_File_Type2() Band: 1, Comp route: 41, Route index: 0"), 1u);
    const RxRoutePathLossRecord& type1 = *item.Record(kType1Route);
    for (size_t f = 0; f < kType1Frequencies; ++f) {
        for (size_t s = 0; s < kHpmSteps; ++s) {
            EXPECT_EQ(type1.type1[f][1][s].hpm, 24);
            EXPECT_EQ(type1.type1[f][0][s].hpm, 0);  // calibrated by the run
        }
        for (size_t s = 0; s < kLpmSteps + 2; ++s) {
            EXPECT_EQ(type1.type1[f][1][s].lpm, 24);
        }
    }
    const RxRoutePathLossRecord& type2 = *item.Record(kType2Route);
    for (size_t f = 0; f < kType2Frequencies; ++f) {
        for (uint32_t path = 0; path < 2; ++path) {
            const int16_t partial = path == 0 ? 48 : -32;
            for (size_t s = 0; s < kHpmSteps; ++s) {
                EXPECT_EQ(type2.type2[f][1][PartialOnPair(path, s)].hpm, partial) << f << path << s;
                EXPECT_EQ(type2.type2[f][0][PartialOnPair(path, s)].hpm, 0);
            }
            for (size_t s = 0; s < kLpmSteps + 2; ++s) {
                EXPECT_EQ(type2.type2[f][1][PartialOnPair(path, s)].lpm, partial) << f << path << s;
            }
            for (const int mode : {0, 1}) {
                for (const quorsim::MmrfGbgStepTruth& step : GbgSteps(mode)) {
                    const size_t pair = GbgPair(size_t(step.eLna), path, size_t(step.iLna[0]),
                                                size_t(step.iLna[1]));
                    EXPECT_EQ(PairHalf(type2.type2[f][1][pair], uint32_t(mode)), 64);
                }
            }
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
