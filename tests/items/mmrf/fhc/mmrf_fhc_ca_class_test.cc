// The fast-hopping driver on a generation-7 (V9) and a generation-6 (V8) bench phone over a
// lossy, compensated cable: RunCalibration parses the configuration, reads the initial values,
// arranges, executes and evaluates the band 1 routes, checks them and writes them. The
// calibrated tables are compared with the phone's truth; the phone holds what was written (and
// the V8 phone transmits by it); a bad first measurement of one route is retried alone; every
// phone and instrument call failed on its own fails the run; the calibration data round-trip
// through export and import. On generation 7 the same runs on a phone of calibration-data
// version 104 (both APT2 PA tables), an NR run on the phone's NR routes, and the LTE cross-RAT
// write into NR's shared record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../../../target/mmrf_test_phone.h"
#include "caldata/cal_data_handler_generation.h"
#include "caldata/cal_data_handler_v8.h"
#include "caldata/cal_data_handler_v9.h"
#include "fhc/band1_route_table_support.h"
#include "fhc/calibration_unit_test_support.h"
#include "fhc/plan_execution_bench_support.h"
#include "foundation/ini/ini_file.h"
#include "handle/handle_test_support.h"
#include "items/base/absurd_readings_test_support.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/lte_fhc.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_truth.h"
#include "sim/sim_test_support.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::kBand1RxVerify;
using execution_testing::kBand1TxVerify;
using execution_testing::kBandwidthKhz;
using mmrf_testing::LinesWith;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr double kLsb = 1.0 / 32.0;
constexpr uint8_t kSections = 10;
constexpr uint16_t kV8TxCalIndex = 30;
constexpr uint16_t kV8RxCalIndex = 40;
// The each-call-fails sweeps are split into shards, each failing its share of the calls: every
// failed run starts from a fresh set-up.
constexpr size_t kSweepShards = 4;

// The PA control table of the initial-value file: section e on PA level e in PA mode
// e * 3 / 10 at 23 - 2e dBm, its gain what the fresh phone applies.
int16_t SectionPrf(uint8_t e) {
    return static_cast<int16_t>(32 * (23 - 2 * e));
}

class MmrfFhcCaClassTest : public execution_testing::TwoDutBench {
  protected:
    // The phone's modem generation: 7 the V9 phone's band 1 routes, 6 the V8 phone's.
    virtual uint8_t Generation() const { return 7; }

    void SetUp() override {
        // A set-up made afresh starts from the configuration text the test began with.
        if (m_startingCfg) {
            cfgText = *m_startingCfg;
        } else {
            m_startingCfg = cfgText;
        }
        generation = Generation();
        // A handle keeps the generation it first read: each generation on handles of its own.
        firstId = generation == 6 ? 4 : 2;
        TwoDutBench::SetUp();
        ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
        BenchDut& dut = Dut();
        mmrf_testing::g_lines.clear();
        dut.handle->RegisterLogCallback(&mmrf_testing::KeepLine);
        if (generation == 6) {
            DescribeV8Band1Routes(dut);
        } else {
            execution_testing::DescribeBand1Routes(dut);
            // A phone without the multi-TRx exchange: the handler writes and reads per command.
            quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(dut.id);
            profile.lists[0][25].clear();
            quorsim::dynamic::SetProfile(dut.id, profile);
        }
        dut.handle->ResetTargetInfo();
        const quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
        dut.tx = truth.mmrf.tx.at({0, generation == 6 ? kV8TxCalIndex : kBand1TxVerify});
        dut.rx = truth.mmrf.rx.at({0, generation == 6 ? kV8RxCalIndex : kBand1RxVerify});
        StartConfigImage& start = dut.handle->StartConfig();
        start.SetFlag(START_FLAG_LTE_APC, 1);
        start.SetFlag(START_FLAG_LTE_AGC, 1);
        start.SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
        cfgText += CouplerLossLimits("[LTE TPC table]", "BAND1_LTE", dut.tx);
        UseCfg(cfgText);
        ASSERT_NO_FATAL_FAILURE(WriteInitialValues());
        dut.handle->SetCalibrationResult(
            std::make_unique<TIniFile>(folder.File("result.ini").c_str()));
    }

    // The V8 phone with its band 1 routes alone: Tx calibration index 30 on one SX entry
    // (verify index 10) on the bench's Tx carkit, Rx type-1 calibration index 40 on one entry
    // on the main and diversity carkits, and nine gain steps per power mode, step s on the
    // LNA state (s / 3, s % 3) at a cell power of its own.
    static void DescribeV8Band1Routes(BenchDut& dut) {
        quorsim::dynamic::UseDornPhone(dut.id);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(dut.id);
        auto& lists = profile.lists[0];
        MMTST_TX_INFO_V8_T tx{};
        std::memcpy(&tx, lists[4].data(), sizeof tx);
        tx.entryCount = 1;
        lists[4].clear();
        quorsim::dynamic::Append(&lists[4], tx);
        MMTST_RX_T1_INFO_V8_T rx{};
        std::memcpy(&rx, lists[5].data(), sizeof rx);
        rx.entryCount = 1;
        lists[5].clear();
        quorsim::dynamic::Append(&lists[5], rx);
        lists[6].clear();  // no type-2 route
        lists[11].clear();
        // The calibration-data functions take the phone's supported bands.
        profile.bandInfo[0][0].clear();
        quorsim::dynamic::Append(&profile.bandInfo[0][0], MMTST_TRX_BAND_INFO_T{1, 0, 0});
        for (int mode = 0; mode < 2; ++mode) {
            fhc_testing::V8GainTruth gains;
            for (uint8_t s = 0; s < execution_testing::kBand1GainSteps; ++s) {
                gains.type1.push_back({execution_testing::Band1CellPower(mode, s),
                                       static_cast<uint8_t>(s / 3), static_cast<uint8_t>(s % 3),
                                       0});
                gains.usedType1.push_back(s);
            }
            lists[7 + mode].clear();
            quorsim::dynamic::Append(&lists[7 + mode], fhc_testing::GainRecord(gains));
        }
        quorsim::dynamic::SetProfile(dut.id, profile);
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0].push_back({kBand1TxVerify, 1, execution_testing::kTxCarkit, 0});
        carkits.routes[1].push_back(
            {0, 1, execution_testing::kRxCarkit, execution_testing::kRxdCarkit});
        quorsim::capability::Describe(dut.id, carkits);
    }

    // The coupler-loss limits 2.5 dB around the route's true losses at the middle channel.
    static std::string CouplerLossLimits(const std::string& section, const std::string& key,
                                         const quorsim::MmrfTxRouteTruth& route) {
        const uint32_t middle = quorsim::mmrf_truth::CentreKhz(route.lowKhz, route.highKhz);
        double lowest = 1e9;
        double highest = -1e9;
        for (int mode = 0; mode < 3; ++mode) {
            const double loss = 32 * mmrf_truth::CouplerDb(route, mode, middle);
            lowest = std::min(lowest, loss);
            highest = std::max(highest, loss);
        }
        return section + "\n" + key +
               "_TPC_POWER_DETECTOR_GAIN_MAX=" + std::to_string(std::lround(highest) + 80) + "\n" +
               key + "_TPC_POWER_DETECTOR_GAIN_MIN=" + std::to_string(std::lround(lowest) - 80) +
               "\n";
    }

    BenchDut& Dut() { return *duts[0]; }
    uint32_t Id() { return static_cast<uint32_t>(Dut().id); }

    void UseCfg(const std::string& text) {
        const std::string path = folder.File("run.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        Dut().handle->SetCfg(std::make_unique<TIniFile>(path.c_str()));
    }

    // The initial-value file: the routes' frequencies, the Tx PA control table and flat Rx
    // tables, written as the drivers' parse of this configuration gives them, for each RAT.
    void WriteInitialValues(const std::vector<uint32_t>& rats = {0}) {
        const std::string path = folder.File("initial.ini");
        std::remove(path.c_str());
        auto ini = std::make_unique<TIniFile>(path.c_str());
        for (const uint32_t rat : rats) {
            ASSERT_NO_FATAL_FAILURE(DumpInitialValues(rat, ini.get()));
        }
        ASSERT_EQ(ini->SaveFileA(path.c_str()), 0);
        Dut().handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
    }
    void DumpInitialValues(uint32_t rat, TIniFile* ini) {
        CMmrfFhcCaClass writer(Dut().handle, Id(), rat);
        try {
            writer.ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& failure) {
            FAIL() << failure.GetStatusText();
        }
        for (const auto& unit : writer.Handler()->Units()) {
            if (auto* tx = dynamic_cast<CTxCalibrationDataUnit*>(unit.get())) {
                execution_testing::FillFreshTxUnit(tx, Dut().tx.nominalPaGainDb);
                AdjustFreshTxUnit(tx);
            } else if (auto* rx = dynamic_cast<CRxT1CalibrationDataUnit*>(unit.get())) {
                execution_testing::FillFreshRxUnit(rx);
                if (generation == 6) {
                    rx->PreparePathLossTables();  // flat tables of its calibrated gains
                }
                rx->m_nativeData = true;
            }
        }
        ASSERT_TRUE(writer.Handler()->DumpCalibrationData(ini, 0x303));
    }

    // A fixture's own change to the fresh Tx tables of the initial-value file.
    virtual void AdjustFreshTxUnit(CTxCalibrationDataUnit* /*tx*/) {}

    // Generation 6: the path losses the phone holds for an Rx route, per frequency, path,
    // power mode and gain step; -1 where it holds none.
    std::vector<int> HeldRxLosses(uint16_t calIndex, const std::vector<uint32_t>& frequencies) {
        std::vector<int> losses;
        for (const uint32_t khz : frequencies) {
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (size_t nv = 0; nv < 8; ++nv) {
                        losses.push_back(quorsim::mmrf_fhc_v7::HeldRxLoss(Dut().id, 0, 1, calIndex,
                                                                          khz, path, mode, nv)
                                             .value_or(-1));
                    }
                }
            }
        }
        return losses;
    }
    // The route's data units after the run.
    const CTxCalibrationDataUnit* TxData(CMmrfFhcCaClass& driver) {
        for (const auto& unit : driver.Handler()->Units()) {
            if (auto* tx = dynamic_cast<const CTxCalibrationDataUnit*>(unit.get())) {
                return tx;
            }
        }
        return nullptr;
    }
    const CRxT1CalibrationDataUnit* RxData(CMmrfFhcCaClass& driver) {
        for (const auto& unit : driver.Handler()->Units()) {
            if (auto* rx = dynamic_cast<const CRxT1CalibrationDataUnit*>(unit.get())) {
                return rx;
            }
        }
        return nullptr;
    }

    // The unit's path loss of a gain step: generation 7 by its NV index, generation 6 by its
    // LNA state, (nv / 3, nv % 3) on the V8 phone.
    int16_t RxLoss(const CRxT1CalibrationDataUnit& rx, const RxPathLossTable& table, uint8_t mode,
                   uint8_t f, uint8_t nv) const {
        if (generation == 6) {
            return rx.GetScPathLoss(table, mode, f, static_cast<uint8_t>(nv / 3),
                                    static_cast<uint8_t>(nv % 3));
        }
        return rx.GetScPathLossV9(table, mode, f, nv);
    }

    // The middle channel's PA gains are the route's true gains; the Rx path losses of every
    // frequency, path, power mode and gain step the true losses.
    void ExpectTruth(CMmrfFhcCaClass& driver, double txDb, double rxDb) {
        ExpectTxTruth(driver, txDb);
        ExpectRxTruth(driver, rxDb);
    }
    void ExpectTxTruth(CMmrfFhcCaClass& driver, double txDb) {
        const CTxCalibrationDataUnit* tx = TxData(driver);
        ASSERT_NE(tx, nullptr);
        const TxCalTableSet& result = tx->Set(kTxSetResult);
        ASSERT_EQ(result.m_pa_level_handle.size(), kSections);
        const uint32_t middle = tx->m_freqKhzList.at(tx->m_midChannelIdx);
        for (uint8_t e = 0; e < kSections; ++e) {
            EXPECT_NEAR(result.m_pa_level_handle[e].paGain / 32.0,
                        mmrf_truth::TxGainDb(Dut().tx, e, tx->m_bwKhz, middle), txDb)
                << "section " << int{e};
        }
        ASSERT_EQ(result.m_couplerLoss.size(), 3u);
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(result.m_couplerLoss[mode] / 32.0,
                        mmrf_truth::CouplerDb(Dut().tx, mode, middle), txDb + kLsb)
                << "PA mode " << mode;
        }
    }
    void ExpectRxTruth(CMmrfFhcCaClass& driver, double rxDb) {
        const CRxT1CalibrationDataUnit* rx = RxData(driver);
        ASSERT_NE(rx, nullptr);
        for (uint8_t path = 0; path < 2; ++path) {
            const RxPathLossTable table = rx->GetPathLossTableCopy(path);
            for (uint8_t f = 0; f < rx->m_freqKhzList.size(); ++f) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    for (uint8_t nv = 0; nv < 8; ++nv) {
                        EXPECT_NEAR(
                            RxLoss(*rx, table, mode, f, nv) / 32.0,
                            mmrf_truth::RxLossDb(Dut().rx, path, mode, nv, rx->m_freqKhzList[f]),
                            rxDb)
                            << "path " << int{path} << " f " << int{f} << " mode " << int{mode}
                            << " nv " << int{nv};
                    }
                }
            }
        }
    }

    // A first run, then a second whose initial values are what the first wrote; `check` looks
    // at the second.
    void RunOnTheWrittenTables(const std::function<void(CMmrfFhcCaClass&)>& check) {
        {
            CMmrfFhcCaClass first(Dut().handle, Id(), 0);
            ASSERT_EQ(first.RunCalibration(false), 0u) << first.ErrorStatus().GetStatusText();
        }
        const std::string path = folder.File("result.ini");
        ASSERT_EQ(Dut().handle->GetCalibrationResult()->SaveFileA(path.c_str()), 0);
        Dut().handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
        Dut().handle->SetCalibrationResult(
            std::make_unique<TIniFile>(folder.File("second.ini").c_str()));
        CMmrfFhcCaClass second(Dut().handle, Id(), 0);
        ASSERT_EQ(second.RunCalibration(false), 0u) << second.ErrorStatus().GetStatusText();
        check(second);
    }

    // A passing run of the RAT's driver makes at least the `required` calls; each call of the
    // shard's share, failed on its own at its own occurrence on a fresh set-up, ends the run
    // with a failure status.
    void ExpectEachCallFailedFailsTheRun(const std::vector<const char*>& required, uint32_t rat,
                                         size_t shard) {
        execution_testing::ExpectEachCallFailedFailsTheDriversRun<CMmrfFhcCaClass>(
            [this]() -> BenchDut& { return SetUpAfresh(); }, rat, required, nullptr,
            {shard, kSweepShards});
    }

    testing_support::TemporaryFolder folder;
    std::string cfgText =
        "[LTE Common]\nLTE_BAND=1\n"
        "[LTE FHC]\nFHC Retry Count By CID=1\n"
        "[LTE TPC table]\nBAND1_LTE_GAIN_MAX=2000\nBAND1_LTE_GAIN_MIN=0\n"
        "[LTE RSSI/LNA table]\nBAND1_MAX_RX_LOSS=60\nBAND1_MIN_RX_LOSS=-60\n";

  private:
    std::optional<std::string> m_startingCfg;
};

void* TargetMask(uint32_t mask) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(mask));
}
const char* FileMask(uint32_t mask) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(mask));
}

// ---- Both generations: the V9 phone (7) and the V8 phone (6) ------------------------------

// A Tx link the instrument reads through as no number, an infinity, a loss beyond any
// arithmetic or a fold-back into a 1e12 dB gain: the run fails 5011 naming the fetch and the
// reading before any power reaches the evaluation's casts, and nothing is set on the phone
// after the fetch.
void ExpectAbsurdTxLinksFailTheRun(execution_testing::BenchDut& dut, uint32_t id,
                                   const char* fetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::rf::SetTrueLoss(dut.id, execution_testing::kTxPort, 0,
                                 {{19200, absurd.value}, {19800, absurd.value}});
        quorsim::journal::Clear();
        CMmrfFhcCaClass driver(dut.handle, id, 0);
        EXPECT_EQ(driver.RunCalibration(false), 1u);
        EXPECT_EQ(driver.ErrorStatus().GetCode(), 5011);
        const std::string detail = driver.ErrorStatus().GetDetail();
        EXPECT_EQ(detail.rfind(reading_testing::LossReadingStart(fetch, absurd), 0), 0u) << detail;
        bool fetched = false;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(dut.id)) {
            fetched = fetched || entry.function == fetch;
            EXPECT_FALSE(fetched && entry.function.rfind("QUOR_MMRf_EN_Set", 0) == 0)
                << entry.function << " after the fetch";
        }
        EXPECT_TRUE(fetched);
    }
}

class MmrfFhcCaClassGenerationTest : public MmrfFhcCaClassTest,
                                     public ::testing::WithParamInterface<uint8_t> {
  protected:
    uint8_t Generation() const override { return GetParam(); }

    // The phone holds what was written: a fresh handler of its generation reads the calibrated
    // Tx tables back, and the phone holds the Rx route's record (generation 6: every path loss
    // of the unit in the slot of its gain step, which its next exchange applies).
    void ExpectThePhoneHolds(CMmrfFhcCaClass& driver) {
        std::unique_ptr<CCalBaseDataHandler> reader = MakeCalDataHandler(*Dut().handle, Id(), 0);
        CQuorErrorStatus status;
        reader->SetErrorStatus(&status);
        reader->SetCalibrationUnit(&driver.CalibrationUnit());
        reader->SetDelegator(&driver.Delegator());
        ASSERT_TRUE(reader->InitialRouteList(driver.CalibrationUnit().Units()));
        for (const auto& unit : reader->Units()) {
            unit->m_freqKhzList = TxData(driver)->m_freqKhzList;
            if (dynamic_cast<CRxT1CalibrationDataUnit*>(unit.get()) != nullptr) {
                unit->m_freqKhzList = RxData(driver)->m_freqKhzList;
            }
        }
        ASSERT_TRUE(reader->ReadNvramData(kNvramTxBase)) << status.GetStatusText();
        const CTxCalibrationDataUnit* held = nullptr;
        for (const auto& unit : reader->Units()) {
            held = held != nullptr ? held : dynamic_cast<const CTxCalibrationDataUnit*>(unit.get());
        }
        ASSERT_NE(held, nullptr);
        const TxCalTableSet& stored = held->Set(kTxSetInitial);
        const TxCalTableSet& written = TxData(driver)->Set(kTxSetResult);
        ASSERT_EQ(stored.m_pa_level_handle.size(), written.m_pa_level_handle.size());
        for (size_t e = 0; e < stored.m_pa_level_handle.size(); ++e) {
            EXPECT_EQ(stored.m_pa_level_handle[e].paGain, written.m_pa_level_handle[e].paGain) << e;
        }
        EXPECT_EQ(stored.m_couplerLoss, written.m_couplerLoss);
        const CRxT1CalibrationDataUnit* rx = RxData(driver);
        ASSERT_NE(rx, nullptr);
        if (generation != 6) {
            EXPECT_TRUE(
                quorsim::mmrf_caldata::StoredRxRecord(Dut().id, 0, 100, rx->m_calIdx).has_value());
            return;
        }
        EXPECT_EQ(HeldRxLosses(rx->m_calIdx, rx->m_freqKhzList), UnitRxLosses(*rx));
    }

    std::vector<int> UnitRxLosses(const CRxT1CalibrationDataUnit& rx) const {
        std::vector<int> losses;
        for (uint8_t f = 0; f < rx.m_freqKhzList.size(); ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                const RxPathLossTable table = rx.GetPathLossTableCopy(path);
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    for (uint8_t nv = 0; nv < 8; ++nv) {
                        losses.push_back(RxLoss(rx, table, mode, f, nv));
                    }
                }
            }
        }
        return losses;
    }

    // What the phone holds of the routes, to compare before and after a round trip.
    std::vector<std::vector<uint8_t>> PhoneRecords() {
        std::vector<std::vector<uint8_t>> records;
        if (generation != 6) {
            records.push_back(
                quorsim::mmrf_caldata::StoredRxRecord(Dut().id, 0, 100, Dut().rx.calIndex)
                    .value_or(std::vector<uint8_t>{}));
            return records;
        }
        records = quorsim::mmrf_fhc_v7::HeldTxBlocks(Dut().id, 0, Dut().tx.calIndex, kBandwidthKhz);
        const std::vector<int> rx =
            HeldRxLosses(Dut().rx.calIndex, execution_testing::Frequencies(2112500, 10000, 5));
        std::vector<uint8_t> bytes(rx.size() * sizeof(int));
        std::memcpy(bytes.data(), rx.data(), bytes.size());
        records.push_back(bytes);
        return records;
    }
};

TEST_P(MmrfFhcCaClassGenerationTest, ARunCalibratesTheRoutesOnTheirTruthAndWritesThem) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    if (generation == 6) {
        ASSERT_NE(dynamic_cast<CCalDataHandlerV8*>(driver.Handler()), nullptr);
    } else {
        ASSERT_NE(dynamic_cast<CCalDataHandlerV9*>(driver.Handler()), nullptr);
    }
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    ExpectTruth(driver, kLsb, 2 * kLsb);
    EXPECT_EQ(LinesWith("Check PASS. No need to retry any"), 1u);
    // In multi-port mode, with the instrument not broadcasting the Rx port, the diversity path
    // is measured on its own.
    EXPECT_GE(LinesWith("isSeparateRXD = 1"), 1u);
    ExpectThePhoneHolds(driver);
}

// In multi-port mode the diversity path is measured on its own unless the instrument
// broadcasts the Rx port (byte 25 of its LTE settings set): then the plan runs each round once
// and the tables are still the truth.
TEST_P(MmrfFhcCaClassGenerationTest, AnInstrumentBroadcastingTheRxPortKeepsTheDiversityPathJoined) {
    quorsim::lte_fhc::SpecificSettings settings;
    settings.separateRxd = 1;
    quorsim::lte_fhc::SetSpecificSettings(Dut().id, settings);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    ExpectTruth(driver, kLsb, 2 * kLsb);
    EXPECT_GE(LinesWith("isSeparateRXD = 0"), 1u);
    EXPECT_EQ(LinesWith("isSeparateRXD = 1"), 0u);
}

TEST_P(MmrfFhcCaClassGenerationTest, WithMeasurementNoiseTheTablesStayWithinItsSpread) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    ExpectTruth(driver, 5 * sigma.powerDb + kLsb, 5 * sigma.rxLevelDb + 2 * kLsb);
}

// The rework run of a factory: a phone holding the tables of its first calibration, over the
// fixture's lossy compensated cable, is calibrated again from the written file and lands on the
// truth again, quiet and with measurement noise (its Rx readings are raw, so the losses do
// not fall to zero).
TEST_P(MmrfFhcCaClassGenerationTest, ARecalibrationOfAPhoneHoldingItsTablesLandsOnTheTruthAgain) {
    struct Case {
        const char* name;
        double powerDb;
        double rxLevelDb;
    };
    for (const Case& c : {Case{"quiet", 0.0, 0.0}, Case{"noisy", 0.05, 0.1}}) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma sigma;
        sigma.powerDb = c.powerDb;
        sigma.rxLevelDb = c.rxLevelDb;
        quorsim::rf::SetNoise(sigma);
        RunOnTheWrittenTables([&](CMmrfFhcCaClass& second) {
            ExpectTruth(second, 5 * c.powerDb + kLsb, 5 * c.rxLevelDb + 2 * kLsb);
        });
    }
    quorsim::rf::SetNoise({});
}

// The detector of the Tx route reads 5 dB high in its first round: the first check fails on
// its coupler loss, the retry arranges that route's units alone, and the run passes on the
// truth.
TEST_P(MmrfFhcCaClassGenerationTest, AFailedRouteIsRetriedAloneAndPasses) {
    cfgText.replace(cfgText.find("LTE_BAND=1"), 10, "LTE_BAND=1\nENABLE_CSV_LOG=1");
    UseCfg(cfgText);
    quorsim::mmrf_fhc::SetFirstRunDetectorError(Dut().id, Dut().tx.calIndex, 5.0);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    // The retry turned the CSV rows and the caller's report rows off for itself only.
    EXPECT_TRUE(driver.Delegator().IsCsvLogEnabled());
    EXPECT_TRUE(driver.Delegator().Report().IsReportTypeEnabled(REPORT_TYPE_EXT_CB));
    EXPECT_EQ(LinesWith("Check status(FAIL)"), 1u);
    EXPECT_GE(LinesWith("CMmrfFhcCaClass::CheckAndRetryByCid()"), 1u);
    // The failed units are the route's own, one per bandwidth.
    size_t routeUnits = 0;
    for (const CBasicCalibrationUnit* unit : driver.CalibrationUnit().Units()) {
        routeUnits += unit->RouteKey().calIndex == Dut().tx.calIndex ? 1 : 0;
    }
    ASSERT_GE(routeUnits, 1u);
    EXPECT_EQ(LinesWith("retryNo(1) Retry route count (" + std::to_string(routeUnits) + ")"), 1u);
    EXPECT_EQ(LinesWith("retryNo(1), Check status(PASS)"), 1u);
    EXPECT_EQ(LinesWith("Check PASS. No need to retry any"), 0u);
    // The retry round's stage lines, each once and in this order.
    const std::vector<std::string> stages = {
        "=== Arrange plan for retry Start, retryNo(1) ===",
        "=== Arrange plan for retry End, retryNo(1) ===",
        "=== Execute plan for retry Start, retryNo(1) ===",
        "=== Execute plan for retry End, retryNo(1) ===",
        "=== Evaluate for retry Start, retryNo(1) ===",
        "=== Evaluate for retry End, retryNo(1) ===",
        "=== Check for retry Start, retryNo(1) ===",
        "=== Check for retry End, retryNo(1), Check status(PASS) ==="};
    std::vector<std::string> seen;
    for (const std::string& line : mmrf_testing::g_lines) {
        for (const std::string& stage : stages) {
            if (line.find(stage) != std::string::npos) {
                seen.push_back(stage);
            }
        }
    }
    EXPECT_EQ(seen, stages);
    EXPECT_EQ(LinesWith("=== Execute plan for retry End, retryNo(0)"), 0u) << "the first run";
    EXPECT_EQ(LinesWith("=== Evaluate for retry Start, retryNo(0)"), 0u);
    // The retry's plan holds the Tx route only.
    ASSERT_FALSE(driver.Plan().rounds.empty());
    for (const ArrangementRound& round : driver.Plan().rounds) {
        for (const CBasicArrangementUnit* unit : round) {
            EXPECT_EQ(unit->m_pCalUnit->RouteKey().calIndex, Dut().tx.calIndex);
        }
    }
    ExpectTruth(driver, kLsb, 2 * kLsb);
}

// The caller asks to stop once the retry started: the run ends with the stop's 6002, not with
// the check's failure or a retry's code, and nothing is written.
int32_t g_stop = 0;
void QUORCAL_CALL StopAtTheRetry(const char* line) {
    mmrf_testing::KeepLine(line);
    if (std::string(line).find("Check result and retry") != std::string::npos) {
        g_stop = 9876;  // a value the handle takes as a stop
    }
}

TEST_P(MmrfFhcCaClassGenerationTest, AStopDuringTheRetryEndsTheRunWithTheStop) {
    g_stop = 0;
    Dut().handle->RegisterLogCallback(&StopAtTheRetry);
    Dut().handle->SetStopFlag(&g_stop);
    quorsim::mmrf_fhc::SetFirstRunDetectorError(Dut().id, Dut().tx.calIndex, 5.0);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 6002) << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(LinesWith("retryNo(1) Retry route count"), 0u);
    EXPECT_EQ(LinesWith("WriteNvramData"), 0u);
    Dut().handle->SetStopFlag(nullptr);
}

// In multi-DUT mode the retry ends by waiting for the other DUTs. When that wait fails after a
// retry that passed, the wait's failure is the retry's; when the retry had failed already, its
// own failure stays. Either way the delegator is back in multi-DUT mode.
TEST_P(MmrfFhcCaClassGenerationTest, AMultiDutRetryWhoseLastSyncCallFailsKeepsTheFirstFailure) {
    struct Case {
        const char* name;
        bool retryFails;
        int32_t code;
    };
    for (const Case& c :
         {Case{"the retry passed", false, 5123}, Case{"the retry failed", true, 6002}}) {
        SCOPED_TRACE(c.name);
        g_stop = 0;
        quorsim::mmrf_fhc::SetFirstRunDetectorError(Dut().id, Dut().tx.calIndex, 5.0);
        CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
        driver.ParseCalibrationConfig();
        driver.PopulateInitialValues();
        driver.StartCalibration();
        driver.Delegator().SetMultiDutMode(true);
        if (c.retryFails) {
            // The caller stops the run once the retry started.
            Dut().handle->RegisterLogCallback(&StopAtTheRetry);
            Dut().handle->SetStopFlag(&g_stop);
        }
        quorsim::failures::Inject(
            {"VANTIX_Common_WaitOtherDuts_r", 1, 1, Dut().id, 7, "the other DUTs left", 5123});
        int32_t code = 0;
        try {
            driver.StartRetry();
        } catch (const CQuorErrorStatus& status) {
            code = status.GetCode();
        }
        Dut().handle->SetStopFlag(nullptr);
        EXPECT_EQ(quorsim::failures::Pending(), 0u) << "the wait was not asked for";
        // The leave: ready 1, the LTE phase (group 2) left, the wait at barrier 1.
        std::vector<std::string> leave;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Dut().id)) {
            if (entry.function == "VANTIX_Common_SetSyncReady_r" ||
                entry.function == "VANTIX_Common_LeaveSyncPhase_r" ||
                entry.function == "VANTIX_Common_WaitOtherDuts_r") {
                leave.push_back(entry.function + " " + entry.fields);
            }
        }
        ASSERT_GE(leave.size(), 3u);
        EXPECT_EQ(
            std::vector<std::string>(leave.end() - 3, leave.end()),
            (std::vector<std::string>{"VANTIX_Common_SetSyncReady_r ready=1",
                                      "VANTIX_Common_LeaveSyncPhase_r phase=2 group=1 option=0",
                                      "VANTIX_Common_WaitOtherDuts_r barrier=1"}));
        quorsim::failures::Clear();
        EXPECT_EQ(code, c.code) << driver.ErrorStatus().GetStatusText();
        EXPECT_EQ(driver.ErrorStatus().GetCode(), c.code);
        EXPECT_TRUE(driver.Delegator().IsMultiDutMode());
        EXPECT_EQ(LinesWith("CMmrfFhcCaClass::StartRetry () LTE failed."), 1u);
        mmrf_testing::g_lines.clear();
    }
}

// After the run the driver drops the modem-configuration query the handle kept of its
// generation (id 13 on generation 6, 9 on generation 7): the next item asks the phone again
// for it, and only for it (the band list stays kept).
TEST_P(MmrfFhcCaClassGenerationTest, PostCalibrationDropsTheKeptModemQueries) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    driver.ParseCalibrationConfig();
    const uint32_t query = Generation() == 6 ? 13 : 9;
    std::vector<MMTST_TX_INFO_V9_T> rows;
    std::vector<MmrfBandRecord> bands;
    const auto asked = [&](bool band) {
        quorsim::journal::Clear();
        EXPECT_TRUE(band ? QueryDynamicMdConfig(*Dut().handle, 0, 0, &bands)
                         : QueryDynamicMdConfig(*Dut().handle, 0, query, &rows));
        return quorsim::journal::EntriesOf(Dut().id).size();
    };
    asked(false);
    asked(true);
    EXPECT_EQ(asked(false), 0u) << "kept";
    driver.PostCalibration();
    EXPECT_EQ(asked(true), 0u) << "the band list kept";
    EXPECT_GT(asked(false), 0u) << "asked again";
}

// Without a retry the same error fails the run with the check's status.
TEST_P(MmrfFhcCaClassGenerationTest, WithoutARetryTheFailedCheckFailsTheRun) {
    cfgText.replace(cfgText.find("By CID=1"), 8, "By CID=0");
    UseCfg(cfgText);
    quorsim::mmrf_fhc::SetFirstRunDetectorError(Dut().id, Dut().tx.calIndex, 5.0);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_NE(driver.ErrorStatus().GetCode(), 0);
    EXPECT_EQ(LinesWith("WriteNvramData"), 0u);
    // A retry count of 0 enters no retry: no sync phase, no check-and-retry pass.
    EXPECT_EQ(LinesWith("Check result and retry, retry count = 0"), 1u);
    EXPECT_EQ(LinesWith("CMmrfFhcCaClass::CheckAndRetryByCid()"), 0u);
}

// What the calibration wrote, read from the phone, exported, imported into a new object and
// written back leaves the phone holding the same records.
TEST_P(MmrfFhcCaClassGenerationTest, CalibrationDataRoundTripsThroughExportAndImport) {
    std::vector<uint16_t> calibrated;
    {
        CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
        for (const uint16_t gain :
             {TxData(driver)->Set(kTxSetResult).m_pa_level_handle[0].paGain,
              TxData(driver)->Set(kTxSetResult).m_pa_level_handle[9].paGain}) {
            calibrated.push_back(gain);
        }
    }
    const std::vector<std::vector<uint8_t>> held = PhoneRecords();
    ASSERT_FALSE(held.empty());
    for (const std::vector<uint8_t>& record : held) {
        ASSERT_FALSE(record.empty());
    }

    const std::string path = folder.File("export.ini");
    try {
        // The routes' frequencies are tuning data this phone does not keep: the initial-value
        // file gives them, the phone the calibration data.
        CMmrfFhcCaClass reader(Dut().handle, Id(), 0);
        ASSERT_EQ(reader.ImportFromFile(Dut().handle->GetIni(), FileMask(0x303)), 0);
        ASSERT_EQ(reader.ReadFromTarget(TargetMask(0x3)), 0);
        const CTxCalibrationDataUnit* tx = TxData(reader);
        ASSERT_NE(tx, nullptr);
        ASSERT_EQ(tx->Set(kTxSetInitial).m_pa_level_handle.size(), kSections);
        EXPECT_EQ(tx->Set(kTxSetInitial).m_pa_level_handle.at(0).paGain, calibrated[0]);
        EXPECT_EQ(tx->Set(kTxSetInitial).m_pa_level_handle.at(9).paGain, calibrated[1]);
        TIniFile file(path.c_str());
        ASSERT_EQ(reader.ExportToFile(&file, FileMask(0x303)), 0);
        ASSERT_EQ(file.SaveFileA(path.c_str()), 0);
    } catch (const CQuorErrorStatus& failure) {
        FAIL() << failure.GetStatusText();
    }
    // The file written back through a new object.
    {
        CMmrfFhcCaClass importer(Dut().handle, Id(), 0);
        TIniFile file(path.c_str());
        ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
        EXPECT_TRUE(importer.IsSectionExist(&file, FileMask(0x3)));
        ASSERT_EQ(importer.ImportFromFile(&file, FileMask(0x303)), 0);
        ASSERT_EQ(importer.WriteToTarget(TargetMask(0x3)), 0);
    }
    EXPECT_EQ(PhoneRecords(), held);
    CMmrfFhcCaClass again(Dut().handle, Id(), 0);
    ASSERT_EQ(again.ImportFromFile(Dut().handle->GetIni(), FileMask(0x101)), 0);
    ASSERT_EQ(again.ReadFromTarget(TargetMask(0x1)), 0);
    ASSERT_EQ(TxData(again)->Set(kTxSetInitial).m_pa_level_handle.size(), kSections);
    EXPECT_EQ(TxData(again)->Set(kTxSetInitial).m_pa_level_handle.at(0).paGain, calibrated[0]);
    EXPECT_EQ(TxData(again)->Set(kTxSetInitial).m_pa_level_handle.at(9).paGain, calibrated[1]);
}

// An object prepared for the Tx data prepares the Rx units too when a later mask asks for them,
// so that the Rx export writes what it was asked for instead of nothing; the Tx data imported
// before stays, so a later write of both kinds does not write a fresh unit's zeros.
TEST_P(MmrfFhcCaClassGenerationTest, ALaterMaskPreparesTheKindsItAddsToo) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.ImportFromFile(Dut().handle->GetIni(), FileMask(0x101)), 0);
    EXPECT_EQ(RxData(driver), nullptr);
    ASSERT_NE(TxData(driver), nullptr);
    std::vector<uint16_t> gains;
    for (const auto& section : TxData(driver)->Set(kTxSetInitial).m_pa_level_handle) {
        gains.push_back(section.paGain);
    }
    ASSERT_EQ(gains.size(), kSections);
    ASSERT_NE(gains[0], 0u);  // the file's value, not a fresh unit's
    const std::vector<uint32_t> txFreqs = TxData(driver)->m_freqKhzList;
    // The Rx units are prepared; the Tx data read before stays with its route.
    ASSERT_TRUE(driver.InitNativeData(0x202));
    ASSERT_NE(RxData(driver), nullptr);
    ASSERT_NE(TxData(driver), nullptr);
    std::vector<uint16_t> kept;
    for (const auto& section : TxData(driver)->Set(kTxSetInitial).m_pa_level_handle) {
        kept.push_back(section.paGain);
    }
    EXPECT_EQ(kept, gains);
    EXPECT_EQ(TxData(driver)->m_freqKhzList, txFreqs);
    ASSERT_EQ(driver.ImportFromFile(Dut().handle->GetIni(), FileMask(0x202)), 0);
    EXPECT_EQ(RxData(driver)->m_freqKhzList.size(), 5u);
    const std::string path = folder.File("rx.ini");
    TIniFile file(path.c_str());
    ASSERT_EQ(driver.ExportToFile(&file, FileMask(0x202)), 0);
    EXPECT_NE(RxData(driver), nullptr);
    EXPECT_TRUE(driver.IsSectionExist(&file, FileMask(0x2)));
}

// An import of one kind leaves the data another kind imported before as it was: an Rx import
// keeps the Tx PA gains, a Tx import the Rx path losses. The file is what a calibration wrote.
TEST_P(MmrfFhcCaClassGenerationTest, AnImportOfOneKindKeepsTheOtherKindsData) {
    {
        CMmrfFhcCaClass first(Dut().handle, Id(), 0);
        ASSERT_EQ(first.RunCalibration(false), 0u) << first.ErrorStatus().GetStatusText();
    }
    const std::string path = folder.File("result.ini");
    ASSERT_EQ(Dut().handle->GetCalibrationResult()->SaveFileA(path.c_str()), 0);
    TIniFile file(path.c_str());
    ASSERT_EQ(file.EnsureLoaded(), E_INI_FILE_OK);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.ImportFromFile(&file, FileMask(0x303)), 0);
    ASSERT_NE(TxData(driver), nullptr);
    ASSERT_NE(RxData(driver), nullptr);
    const auto txGains = [&] {
        std::vector<uint16_t> gains;
        for (const auto& section : TxData(driver)->Set(kTxSetInitial).m_pa_level_handle) {
            gains.push_back(section.paGain);
        }
        return gains;
    };
    const auto rxLosses = [&] {
        std::vector<int16_t> losses;
        for (uint8_t path = 0; path < 2; ++path) {
            const RxPathLossTable table = RxData(driver)->GetPathLossTableCopy(path);
            for (const auto& entry : table.sc) {
                losses.push_back(entry.second);
            }
            for (const auto& entry : table.v9) {
                losses.push_back(entry.second.pathLoss);
            }
        }
        return losses;
    };
    const std::vector<uint16_t> gains = txGains();
    ASSERT_EQ(gains.size(), kSections);
    ASSERT_NE(gains[0], 0u);  // the file's value, not a fresh unit's
    const std::vector<int16_t> losses = rxLosses();
    ASSERT_FALSE(losses.empty());
    ASSERT_TRUE(std::any_of(losses.begin(), losses.end(), [](int16_t v) { return v != 0; }));

    ASSERT_EQ(driver.ImportFromFile(&file, FileMask(0x202)), 0)
        << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(txGains(), gains) << "an Rx import";
    EXPECT_EQ(rxLosses(), losses) << "the Rx data read again";
    ASSERT_EQ(driver.ImportFromFile(&file, FileMask(0x101)), 0)
        << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(rxLosses(), losses) << "a Tx import";
    EXPECT_EQ(txGains(), gains) << "the Tx data read again";
}

// The option mask selects the kinds the object is prepared for (Tx by 0x101, Rx by 0x202, TAS
// Tx by bit 6, TAS Rx by bit 7), and the preparation names them.
TEST_P(MmrfFhcCaClassGenerationTest, ThePreparationNamesTheKindsTheMaskSelects) {
    const struct {
        uint32_t mask;
        const char* kinds;
    } cases[] = {
        {0x101, "isTxCalSelected:1, isRxCalSelected:0, isTasTxCalSelected:0, isTasRxCalSelected:0"},
        {0x303, "isTxCalSelected:1, isRxCalSelected:1, isTasTxCalSelected:0, isTasRxCalSelected:0"},
        {0xC0, "isTxCalSelected:0, isRxCalSelected:0, isTasTxCalSelected:1, isTasRxCalSelected:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // The TAS kinds are prepared on the generation-7 phone only.
        if (c.mask == 0xC0 && generation == 6) {
            continue;
        }
        mmrf_testing::g_lines.clear();
        CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
        EXPECT_TRUE(driver.InitNativeData(c.mask));
        EXPECT_EQ(LinesWith(std::string("CMmrfFhcCaClass::InitNativeData() ") + c.kinds), 1u);
    }
}

// After a failed preparation every function fails without preparing again: a phone that lists
// no supported band has no unit to prepare.
TEST_P(MmrfFhcCaClassGenerationTest, AFailedPreparationFailsEveryCalibrationDataFunction) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Dut().id);
    profile.bandInfo[0][0].clear();
    quorsim::dynamic::SetProfile(Dut().id, profile);
    Dut().handle->ResetTargetInfo();
    mmrf_testing::g_lines.clear();
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    TIniFile file(folder.File("none.ini").c_str());
    EXPECT_EQ(driver.ReadFromTarget(TargetMask(0x1)), 1);
    EXPECT_EQ(driver.WriteToTarget(TargetMask(0x1)), 1);
    EXPECT_EQ(driver.ImportFromFile(&file, FileMask(0x2)), 1);
    EXPECT_EQ(driver.ExportToFile(&file, FileMask(0x2)), 1);
    EXPECT_FALSE(driver.IsSectionExist(&file, FileMask(0x1)));
    EXPECT_EQ(LinesWith("InitNativeData(): option:"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Generations, MmrfFhcCaClassGenerationTest, ::testing::Values(7, 6),
                         [](const ::testing::TestParamInfo<uint8_t>& info) {
                             return "Generation" + std::to_string(info.param);
                         });

// Every phone and instrument call of a passing run, failed on its own at its own occurrence,
// ends the run with a failure status; the calibration-data writes are among them.
class MmrfFhcCaClassGenerationSweepTest
    : public MmrfFhcCaClassTest,
      public ::testing::WithParamInterface<std::tuple<uint8_t, size_t>> {
  protected:
    uint8_t Generation() const override { return std::get<0>(GetParam()); }
    size_t Shard() const { return std::get<1>(GetParam()); }
};

TEST_P(MmrfFhcCaClassGenerationSweepTest, EachCallOfTheRunFailedOnItsOwnFailsTheRun) {
    if (generation == 6) {
        ExpectEachCallFailedFailsTheRun(
            {"VANTIX_LTE_FHC_CA_GET_SpecificSettings_r", "VANTIX_LTE_FHC_PreSetting_r",
             "VANTIX_LTE_GetRfPortByCarkit_r", "QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r",
             "QUOR_MMRf_EN_SetTRxSetting_V8_r"},
            0, Shard());
        return;
    }
    ExpectEachCallFailedFailsTheRun(
        {"VANTIX_LTE_FHC_CA_GET_SpecificSettings_r", "VANTIX_LTE_FHC_PreSetting_r",
         "VANTIX_LTE_GetRfPortByCarkit_r", "QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r",
         "QUOR_MMRf_EN_SetTRxSetting_V9_r"},
        0, Shard());
}

INSTANTIATE_TEST_SUITE_P(Generations, MmrfFhcCaClassGenerationSweepTest,
                         ::testing::Combine(::testing::Values(uint8_t{7}, uint8_t{6}),
                                            testing_support::SweepShards(kSweepShards)),
                         [](const ::testing::TestParamInfo<std::tuple<uint8_t, size_t>>& info) {
                             return "Generation" + std::to_string(std::get<0>(info.param)) +
                                    "Shard" + std::to_string(std::get<1>(info.param));
                         });

// ---- Generation 6 alone ----------------------------------------------------------------------

class MmrfFhcCaClassV8Test : public MmrfFhcCaClassTest {
  protected:
    uint8_t Generation() const override { return 6; }
};

// The phone's next exchange runs on what the run wrote: asked for each section's power at the
// middle channel, the phone transmits that power (its held gains are the true ones), and its
// Rx rows are the unit's losses, which its next Rx report applies.
TEST_F(MmrfFhcCaClassV8Test, ThePhoneTransmitsByTheWrittenTables) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    const CTxCalibrationDataUnit* tx = TxData(driver);
    ASSERT_NE(tx, nullptr);
    const uint32_t middle = tx->m_freqKhzList.at(tx->m_midChannelIdx);
    for (uint8_t e = 0; e < kSections; ++e) {
        const std::optional<double> output = quorsim::mmrf_fhc_v7::HeldTxOutputDbm(
            Dut().id, 0, tx->m_calIdx, tx->m_bwKhz, middle, SectionPrf(e));
        ASSERT_TRUE(output.has_value()) << "section " << int{e};
        EXPECT_NEAR(*output, SectionPrf(e) / 32.0, 2 * kLsb) << "section " << int{e};
    }
    // Nothing went through the V9 forms.
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", Dut().id), 0u);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_SetMultiTRxCalData_r", Dut().id), 0u);
}

// The phone's next exchange transmits by the Tx tables it holds: a second run whose initial
// values are what the first run wrote lands on the true PA gains and coupler losses again.
TEST_F(MmrfFhcCaClassV8Test, ARunOnTheWrittenTablesLandsOnTheTruthAgain) {
    RunOnTheWrittenTables([&](CMmrfFhcCaClass& second) { ExpectTxTruth(second, kLsb); });
}

// A generation-6 phone gets the V8 handler whatever its PD gear bit says.
TEST_F(MmrfFhcCaClassV8Test, ThePdGearBitKeepsTheV8Handler) {
    plan_testing::SetLteGeneration(Dut().id, 6, 1u | (4u << 2) | (2u << 10));
    Dut().handle->ResetTargetInfo();
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.ModemGeneration(), 6);
    EXPECT_NE(dynamic_cast<CCalDataHandlerV8*>(driver.Handler()), nullptr);
}

TEST_F(MmrfFhcCaClassV8Test, AbsurdTxReadingsFailTheRunNamingTheFetch) {
    ExpectAbsurdTxLinksFailTheRun(Dut(), Id(), "VANTIX_EN_FHC_CA_V7_FetchResult_r");
}

// The phone refuses to store the tables (its V8 write answers status 0): the run fails instead
// of reporting them written.
TEST_F(MmrfFhcCaClassV8Test, AStoreThePhoneRefusesFailsTheRun) {
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(Dut().id, true);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(Dut().id, false);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000) << driver.ErrorStatus().GetStatusText();
}

// Rx loss limits 3 dB around the route's true losses on both paths.
class MmrfFhcCaClassV8RxLimitTest : public MmrfFhcCaClassV8Test {
  protected:
    void SetUp() override {
        MmrfFhcCaClassV8Test::SetUp();
        double lowest = 1e9;
        double highest = -1e9;
        for (const uint32_t khz : Frequencies()) {
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (int nv = 0; nv < static_cast<int>(execution_testing::kBand1GainSteps);
                         ++nv) {
                        const double loss = mmrf_truth::RxLossDb(Dut().rx, path, mode, nv, khz);
                        lowest = std::min(lowest, loss);
                        highest = std::max(highest, loss);
                    }
                }
            }
        }
        char limits[256];
        std::snprintf(limits, sizeof limits,
                      "BAND1_MAX_RX_LOSS=%.1f\nBAND1_MIN_RX_LOSS=%.1f\nBAND1_MAX_RXD_LOSS=%.1f\n"
                      "BAND1_MIN_RXD_LOSS=%.1f\n",
                      highest + 3, lowest - 3, highest + 3, lowest - 3);
        const std::string wide = "BAND1_MAX_RX_LOSS=60\nBAND1_MIN_RX_LOSS=-60\n";
        cfgText.replace(cfgText.find(wide), wide.size(), limits);
        UseCfg(cfgText);
    }
    static std::vector<uint32_t> Frequencies() {
        return execution_testing::Frequencies(2112500, 10000, 5);
    }
    // The Rx check's closing lines of a result.
    static size_t RxResults(const std::string& result) {
        return static_cast<size_t>(std::count_if(
            mmrf_testing::g_lines.begin(), mmrf_testing::g_lines.end(), [&](const auto& line) {
                return line.find("CheckRxScResult() LTE Unit Idx") != std::string::npos &&
                       line.find("Result: " + result) != std::string::npos;
            }));
    }
};

TEST_F(MmrfFhcCaClassV8RxLimitTest, ASoundPhonePassesTheRxCheckOnItsTruth) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    EXPECT_GE(RxResults("PASS"), 1u);
    EXPECT_EQ(RxResults("FAIL"), 0u);
    ExpectRxTruth(driver, 2 * kLsb);
}

// A diversity path that hears nothing fails the Rx check on that path (a failed row for each
// diversity loss, none for the main path), in the first round and its retry, and the run
// writes nothing to the phone.
TEST_F(MmrfFhcCaClassV8RxLimitTest, ADeafDiversityPathFailsTheRxCheck) {
    const std::vector<int> held = HeldRxLosses(Dut().rx.calIndex, Frequencies());
    quorsim::PhoneTruth truth = quorsim::truth::Of(Dut().id);
    truth.mmrf.rx.at({0, kV8RxCalIndex}).diversity = false;
    quorsim::truth::Set(Dut().id, truth);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 4000) << driver.ErrorStatus().GetStatusText();
    EXPECT_STREQ(driver.ErrorStatus().GetDetail(), "Path Loss");
    EXPECT_GE(RxResults("FAIL (RXD)"), 2u);
    EXPECT_EQ(RxResults("PASS"), 0u);
    EXPECT_GE(LinesWith("     RXD,"), 2u * Frequencies().size());
    EXPECT_EQ(LinesWith("     RXM,"), 0u);
    EXPECT_EQ(LinesWith("WriteNvramData"), 0u);
    EXPECT_EQ(HeldRxLosses(Dut().rx.calIndex, Frequencies()), held);
}

// The V8 check walks the route's SC gain grid whole, eLNA states 0 to 8 by iLNA states 0 to
// 2, each count from its own extent. The bench phone's nine steps sit on the first three eLNA
// states, so a count from the wrong extent (3 eLNA states, 9 iLNA states) would still reach
// every step of the run and pass unseen: the extents themselves are compared here.
TEST_F(MmrfFhcCaClassV8Test, TheRxCheckWalksTheWholeScGainGrid) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    const CRxT1CalibrationDataUnit* rx = RxData(driver);
    ASSERT_NE(rx, nullptr);
    EXPECT_EQ(rx->m_scElnaCount, 9u);
    EXPECT_EQ(rx->m_scIlnaCount, 3u);
}

// The Tx EMI data go to the phone before the plan only when the phone asks for the optimal
// initial-value update with a count of at least 1; the run passes either way.
// The driver's arrangement shares type-1 routes as the CFG says and never takes the
// reduced-dummy strategy.
TEST_F(MmrfFhcCaClassTest, TheArrangementSharesRoutesByTheCfgAndNeverReducesDummies) {
    for (const bool share : {false, true}) {
        SCOPED_TRACE(share);
        UseCfg(cfgText + (share ? "[EN FHC]\nT1RouteShare=1\n" : ""));
        CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
        driver.ParseCalibrationConfig();
        const ArrangementSettings settings = driver.FillArrangeSetting();
        EXPECT_EQ(settings.enT1RouteShare, share ? 1 : 0);
        EXPECT_EQ(settings.enReduceDummyTx, 0);
    }
}

TEST_F(MmrfFhcCaClassTest, TheEmiUpdateRunsOnlyWhenThePhoneAsksForIt) {
    for (const uint32_t word : {quorsim::capability::Capable(0), quorsim::capability::Capable(1)}) {
        SCOPED_TRACE(word);
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Dut().id);
        caps.mmrf[quorsim::capability::kMmrfFirstItem + 92] = word;
        quorsim::capability::SetProfile(Dut().id, caps);
        Dut().handle->ResetTargetInfo();
        mmrf_testing::g_lines.clear();
        CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
        EXPECT_EQ(LinesWith("[Time] Update_TX_EMI_Before_FHC_"),
                  word == quorsim::capability::Capable(1) ? 1u : 0u);
        EXPECT_EQ(LinesWith("[Time] ExecuteCalibrationPlan_"), 1u);
    }
}

TEST_F(MmrfFhcCaClassTest, AbsurdTxReadingsFailTheRunNamingTheFetch) {
    ExpectAbsurdTxLinksFailTheRun(Dut(), Id(), "VANTIX_EN_FHC_FetchResult_r");
}

// The NR instrument's broadcast answer is checked like the LTE one: a failed query fails
// instead of reading its zeroed record as "measured apart".
TEST_F(MmrfFhcCaClassTest, AFailedBroadcastQueryFailsInsteadOfSeparatingTheDiversityPath) {
    for (const uint32_t rat : {0u, 1u}) {
        SCOPED_TRACE(rat);
        const char* query =
            rat == 0 ? "VANTIX_LTE_GET_SpecificSettings_r" : "VANTIX_EN_GET_SpecificSettings_r";
        CMmrfFhcCaClass driver(Dut().handle, Id(), rat);
        quorsim::journal::Clear();
        EXPECT_NO_THROW(driver.IsSeparateRxd());
        EXPECT_EQ(quorsim::journal::Count(query, Dut().id), 1u);
        execution_testing::FailOnly({query, 1}, Dut().id);
        EXPECT_THROW(driver.IsSeparateRxd(), CQuorErrorStatus);
        quorsim::failures::Clear();
        EXPECT_NE(driver.ErrorStatus().GetCode(), 0);
    }
}

// The phone's calibration-data type map chooses the request forms. The Tx results of a WEXA1
// phone without the PD gear extension have no evaluation: the run fails with a status before the
// phone receives a request. A type map the phone fails to give leaves the plain forms: the
// plain-form phone is calibrated as if it had named them.
TEST_F(MmrfFhcCaClassTest, AWexa1TypeMapFailsTheRunAFailedTypeMapQueryLeavesThePlainForms) {
    constexpr const char* kData = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";
    // A phone whose first load of all its lists failed loads each list on its own later; the
    // ordinal of the type map's own load among them.
    const auto loadListsOneByOne = [&] {
        Dut().handle->ResetTargetInfo();
        quorsim::failures::Inject({kData, 1, 1, Dut().id, 9, "data lost"});
        std::vector<MMTST_TRX_BAND_INFO_T> bands;
        ASSERT_FALSE(QueryLteDynamicMdConfig(*Dut().handle, 0, &bands));
        quorsim::journal::Clear();
    };
    ASSERT_NO_FATAL_FAILURE(loadListsOneByOne());
    {
        CMmrfFhcCaClass dryRun(Dut().handle, Id(), 0);
        ASSERT_NO_THROW(dryRun.ParseCalibrationConfig());
    }
    unsigned int typeMapLoad = 0;
    unsigned int loads = 0;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Dut().id)) {
        if (entry.function == kData) {
            ++loads;
            if (entry.fields.find("bitmap=4000000") != std::string::npos) {
                typeMapLoad = loads;
            }
        }
    }
    ASSERT_NE(typeMapLoad, 0u);

    for (const bool wexa1 : {true, false}) {
        SCOPED_TRACE(wexa1);
        ASSERT_NO_FATAL_FAILURE(loadListsOneByOne());
        if (wexa1) {
            quorsim::dynamic::SetCalDataTypeMap(Dut().id, 0, {{0, 8}, {1, 9}, {4, 1}});
        } else {
            quorsim::failures::Inject({kData, typeMapLoad, 1, Dut().id, 9, "data lost"});
        }
        mmrf_testing::g_lines.clear();
        CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
        const uint32_t result = driver.RunCalibration(false);
        quorsim::failures::Clear();
        const size_t requests =
            quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", Dut().id);
        if (wexa1) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000) << driver.ErrorStatus().GetStatusText();
            EXPECT_EQ(LinesWith("WEXA1 Tx base form: no evaluation of its results"), 1u);
            EXPECT_EQ(requests, 0u);
            EXPECT_EQ(LinesWith("WriteNvramData"), 0u);
        } else {
            EXPECT_EQ(result, 0u) << driver.ErrorStatus().GetStatusText();
            EXPECT_EQ(LinesWith("Calibration-data types: Tx base 0, Rx base 0, TAS Tx 0"), 1u);
            EXPECT_GT(requests, 0u);
        }
    }
}

// The PD gear extension of the phone selects the V9r handler.
TEST_F(MmrfFhcCaClassTest, ThePdGearExtensionSelectsTheV9rHandler) {
    plan_testing::SetLteGeneration(Dut().id, 7, 1u | (4u << 2) | (2u << 10));
    Dut().handle->ResetTargetInfo();
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_NE(dynamic_cast<CCalDataHandlerV9r*>(driver.Handler()), nullptr);
}

// ---- A phone of calibration-data version 104 (APT2: two PA tables) ----------------------------

// The same bench phone reporting calibration-data version 104 and the APT2 type map, holding
// its initial tables of both PA tables (the nominal PA gain on each entry), which the
// initial-value file gives the run too.
class MmrfFhcCaClassApt2Test : public MmrfFhcCaClassTest {
  protected:
    void SetUp() override {
        MmrfFhcCaClassTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        quorsim::mmrf_caldata::UseApt2Phone(Dut().id, 0);
        Dut().handle->ResetTargetInfo();
        ASSERT_NO_FATAL_FAILURE(WriteInitialValues());
    }

    // The dynamic-VCC blocks the phone holds for the route's Tx unit after the run: the
    // middle channel's PA gains of table 0 the route's true gains, of table 1 the true gains
    // with what the second table adds, the coupler losses the true ones.
    void ExpectHeldTablesOnTheTruth(CMmrfFhcCaClass& driver, double tolerance) {
        const CTxCalibrationDataUnit* tx = TxData(driver);
        ASSERT_NE(tx, nullptr);
        ASSERT_TRUE(tx->m_isApt2);
        const auto held =
            quorsim::mmrf_caldata::StoredTxApt2Record(Dut().id, 0, tx->m_calIdx, tx->m_bwIdx);
        ASSERT_TRUE(held.has_value());
        ASSERT_GE(held->size(), sizeof(MmtstTxTpcV9DymVccBlock));
        MmtstTxTpcV9DymVccBlock block{};
        std::memcpy(&block, held->data(), sizeof block);
        ASSERT_EQ(block.paSectionUsed, kSections);
        ASSERT_EQ(block.paSectionUsed1, kSections);
        const uint32_t middle = tx->m_freqKhzList.at(tx->m_midChannelIdx);
        for (uint8_t e = 0; e < kSections; ++e) {
            const double gain = mmrf_truth::TxGainDb(Dut().tx, e, tx->m_bwKhz, middle);
            EXPECT_NEAR(block.paLevel[e].paGain[0] / 32.0, gain, tolerance) << "table 0, " << +e;
            EXPECT_NEAR(block.paLevel[e].paGain[1] / 32.0, gain + Dut().tx.apt2Table1GainDb,
                        tolerance)
                << "table 1, " << +e;
        }
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(block.couplerLoss[mode] / 32.0,
                        mmrf_truth::CouplerDb(Dut().tx, mode, middle), tolerance + kLsb)
                << "PA mode " << mode;
        }
    }
};

// Over the lossy, compensated cable, with and without measurement noise: the run composes the
// APT2 requests, evaluates both tables, checks them and writes them, so that the phone holds
// both tables on its truth and the Rx path losses too.
class MmrfFhcCaClassApt2NoiseTest : public MmrfFhcCaClassApt2Test,
                                    public ::testing::WithParamInterface<double> {};

TEST_P(MmrfFhcCaClassApt2NoiseTest, BothPaTablesAreCalibratedOnTheTruthAndThePhoneHoldsThem) {
    const double sigmaDb = GetParam();
    quorsim::NoiseSigma sigma;
    sigma.powerDb = sigmaDb;
    sigma.rxLevelDb = 2 * sigmaDb;
    quorsim::rf::SetNoise(sigma);
    quorsim::journal::Clear();
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(LinesWith("Check PASS. No need to retry any"), 1u);
    EXPECT_GE(quorsim::journal::Count("QUOR_MMRf_EN_SetMultiTRxCalData_r", Dut().id), 1u);
    ExpectHeldTablesOnTheTruth(driver, 5 * sigmaDb + kLsb);
    const CRxT1CalibrationDataUnit* rx = RxData(driver);
    ASSERT_NE(rx, nullptr);
    EXPECT_TRUE(quorsim::mmrf_caldata::StoredRxRecord(Dut().id, 0, 100, rx->m_calIdx).has_value());
}

INSTANTIATE_TEST_SUITE_P(NoiseOffAndOn, MmrfFhcCaClassApt2NoiseTest, ::testing::Values(0.0, 0.05));

// The phone transmits by the tables it was given: a second run whose initial values are what
// the first run wrote lands on the truth again.
TEST_F(MmrfFhcCaClassApt2Test, ARunOnTheWrittenTablesLandsOnTheTruthAgain) {
    RunOnTheWrittenTables(
        [&](CMmrfFhcCaClass& second) { ExpectHeldTablesOnTheTruth(second, kLsb); });
}

// The second PA table of the phone gives 15 dB more than its initial table expects: the
// power difference of that table's steps is beyond what the evaluation takes, the run fails
// and the phone keeps its initial tables.
TEST_F(MmrfFhcCaClassApt2Test, ASecondTableFarOffItsInitialGainFailsTheRun) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Dut().id);
    truth.mmrf.tx.at({0, kBand1TxVerify}).apt2Table1GainDb = 15.0;
    quorsim::truth::Set(Dut().id, truth);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 4000) << driver.ErrorStatus().GetStatusText();
    EXPECT_GE(LinesWith("instMeasuredPwrTb1 - prf = powerDiff"), 1u);
    EXPECT_EQ(LinesWith("instMeasuredPwrTb0 - prf = powerDiff"), 0u);
    EXPECT_EQ(LinesWith("WriteNvramData"), 0u);
    const CTxCalibrationDataUnit* tx = TxData(driver);
    ASSERT_NE(tx, nullptr);
    const auto held =
        quorsim::mmrf_caldata::StoredTxApt2Record(Dut().id, 0, tx->m_calIdx, tx->m_bwIdx);
    ASSERT_TRUE(held.has_value());
    MmtstTxTpcV9DymVccBlock block{};
    std::memcpy(&block, held->data(), sizeof block);
    EXPECT_EQ(block.paLevel[0].paGain[1], std::lround(32 * Dut().tx.nominalPaGainDb));
}

class MmrfFhcCaClassApt2SweepTest : public MmrfFhcCaClassApt2Test,
                                    public ::testing::WithParamInterface<size_t> {};

TEST_P(MmrfFhcCaClassApt2SweepTest, EachCallOfTheRunFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailedFailsTheRun(
        {"QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", "QUOR_MMRf_EN_SetMultiTRxCalData_r"}, 0,
        GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, MmrfFhcCaClassApt2SweepTest,
                         testing_support::SweepShards(kSweepShards));

// ---- A WEXA1 phone with the PD gear extension -------------------------------------------------

// The bench phone naming the WEXA1 Tx and Rx base forms in its type map and reporting the PD
// gear extension with four middle-channel PD steps and two sub-band ones: its step list gives
// the PD steps on the PRFs of sections 0, 3, 6 and 9, the sub-band ones on sections 3 and 9.
// The phone sends every step of a frequency in rising PRF order, so the initial-value file
// names the PA modes' PD sections from the lowest PRF up (sections 8, 4 and 0).
class MmrfFhcCaClassWexa1Test : public MmrfFhcCaClassTest {
  protected:
    static constexpr uint8_t kMidPdSections[4] = {0, 3, 6, 9};

    void SetUp() override {
        MmrfFhcCaClassTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        plan_testing::SetLteGeneration(Dut().id, 7, 1u | (4u << 2) | (2u << 10));
        quorsim::dynamic::SetCalDataTypeMap(Dut().id, 0, {{0, 8}, {1, 9}, {4, 1}});
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Dut().id);
        MMTST_MRX_CAL_INFO_T steps{};
        for (size_t i = 0; i < 4; ++i) {
            const uint8_t section = kMidPdSections[i];
            const bool subBand = section == 3 || section == 9;
            steps.entries[i] = {static_cast<uint16_t>(SectionPrf(section)),
                                static_cast<uint8_t>(subBand ? 3 : 1), 0};
        }
        profile.lists[0][23].clear();
        quorsim::dynamic::Append(&profile.lists[0][23], steps);
        quorsim::dynamic::SetProfile(Dut().id, profile);
        Dut().handle->ResetTargetInfo();
        ASSERT_NO_FATAL_FAILURE(WriteInitialValues());
    }

    void AdjustFreshTxUnit(CTxCalibrationDataUnit* tx) override {
        tx->m_txCalTable[kTxSetInitial].m_pa_level_idx = {8, 4, 0};
        tx->PrepareResultSet();
    }

    // The middle channel's PA gains are the route's true gains and the coupler loss of each
    // middle-channel PD step the true loss of its section's PA mode (section e in mode
    // e * 3 / 10), in the unit and in the V9r blocks the phone holds (PA gain of entry e at
    // 12 + 8e, coupler loss of step j at 86 + 2j).
    void ExpectWexa1Truth(CMmrfFhcCaClass& driver, double txDb) {
        const CTxCalibrationDataUnit* tx = TxData(driver);
        ASSERT_NE(tx, nullptr);
        const TxCalTableSet& result = tx->Set(kTxSetResult);
        ASSERT_GE(result.m_pa_level_handle.size(), kSections);
        ASSERT_GE(result.m_couplerLoss.size(), 4u);
        const uint32_t middle = tx->m_freqKhzList.at(tx->m_midChannelIdx);
        const auto held =
            quorsim::mmrf_caldata::StoredTxV9rRecord(Dut().id, 0, tx->m_calIdx, tx->m_bwKhz);
        ASSERT_TRUE(held.has_value());
        ASSERT_GE(held->size(), 516u);
        const auto heldWord = [&](size_t offset) {
            return static_cast<int16_t>((*held)[offset] | ((*held)[offset + 1] << 8));
        };
        for (uint8_t e = 0; e < kSections; ++e) {
            const double truth = mmrf_truth::TxGainDb(Dut().tx, e, tx->m_bwKhz, middle);
            EXPECT_NEAR(result.m_pa_level_handle[e].paGain / 32.0, truth, txDb) << "section " << +e;
            EXPECT_NEAR(heldWord(12 + 8 * e) / 32.0, truth, txDb) << "held section " << +e;
        }
        for (size_t j = 0; j < 4; ++j) {
            const double truth =
                mmrf_truth::CouplerDb(Dut().tx, kMidPdSections[j] * 3 / 10, middle);
            EXPECT_NEAR(result.m_couplerLoss[j] / 32.0, truth, txDb + kLsb) << "PD step " << j;
            EXPECT_NEAR(heldWord(86 + 2 * j) / 32.0, truth, txDb + kLsb) << "held PD step " << j;
        }
    }
};

// Over the lossy, compensated cable, quiet and with measurement noise: the run sends the
// WEXA1 requests, evaluates them by the PD gear extension, checks and writes the tables, so
// that the unit and the phone hold the Tx tables on the truth and the Rx path losses too.
class MmrfFhcCaClassWexa1NoiseTest : public MmrfFhcCaClassWexa1Test,
                                     public ::testing::WithParamInterface<double> {};

TEST_P(MmrfFhcCaClassWexa1NoiseTest, AWexa1PhoneIsCalibratedOnItsTruthAndHoldsTheTables) {
    const double sigmaDb = GetParam();
    quorsim::NoiseSigma sigma;
    sigma.powerDb = sigmaDb;
    sigma.rxLevelDb = 2 * sigmaDb;
    quorsim::rf::SetNoise(sigma);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    EXPECT_GE(LinesWith("Fill WEXA1 TX fhcCmd.verify_seq_info["), 1u);
    EXPECT_GE(LinesWith("[TX_WEXA1][DUT][REQ]"), 1u);
    EXPECT_GE(LinesWith("EvaluateCalibrationResultV9rPdExt1() LTE calUnit"), 1u);
    EXPECT_EQ(LinesWith("Check PASS. No need to retry any"), 1u);
    ExpectWexa1Truth(driver, 5 * sigmaDb + kLsb);
    ExpectRxTruth(driver, 5 * sigma.rxLevelDb + 2 * kLsb);
}

INSTANTIATE_TEST_SUITE_P(NoiseOffAndOn, MmrfFhcCaClassWexa1NoiseTest, ::testing::Values(0.0, 0.05));

// A second run over the tables the first wrote: the phone transmits through its PD-gear tables
// (each mid-channel PD step read through its own gear's coupler loss) and the run starts from
// the same tables, dumped from the first run as its initial values; it lands on the truth again
// on the lossy, compensated cable with measurement noise.
TEST_F(MmrfFhcCaClassWexa1Test, ASecondRunOnTheWrittenTablesLandsOnTheTruthAgain) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    {
        CMmrfFhcCaClass first(Dut().handle, Id(), 0);
        ASSERT_EQ(first.RunCalibration(false), 0u) << first.ErrorStatus().GetStatusText();
        ASSERT_NO_FATAL_FAILURE(ExpectWexa1Truth(first, 5 * sigma.powerDb + kLsb));
        const std::string path = folder.File("written.ini");
        std::remove(path.c_str());
        auto ini = std::make_unique<TIniFile>(path.c_str());
        ASSERT_TRUE(first.Handler()->DumpCalibrationData(ini.get(), 0x303));
        ASSERT_EQ(ini->SaveFileA(path.c_str()), 0);
        Dut().handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
    }
    CMmrfFhcCaClass second(Dut().handle, Id(), 0);
    ASSERT_EQ(second.RunCalibration(false), 0u) << second.ErrorStatus().GetStatusText();
    EXPECT_EQ(LinesWith("Check PASS. No need to retry any"), 2u);
    ExpectWexa1Truth(second, 2 * (5 * sigma.powerDb + kLsb));
    ExpectRxTruth(second, 2 * (5 * sigma.rxLevelDb + 2 * kLsb));
}

// The PA of the route's lowest section gives 15 dB more than its initial table expects: that
// step's power difference is beyond the run's limits, the run fails and writes nothing.
TEST_F(MmrfFhcCaClassWexa1Test, ASectionFarOffItsInitialGainFailsTheRun) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Dut().id);
    truth.mmrf.tx.at({0, kBand1TxVerify}).paGainDb[9] += 15.0;
    quorsim::truth::Set(Dut().id, truth);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 4000) << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(LinesWith("instMeasuredPwr - prf = powerDiff"), 1u);
    EXPECT_EQ(LinesWith("WriteNvramData"), 0u);
    const CTxCalibrationDataUnit* tx = TxData(driver);
    ASSERT_NE(tx, nullptr);
    EXPECT_FALSE(quorsim::mmrf_caldata::StoredTxV9rRecord(Dut().id, 0, tx->m_calIdx, tx->m_bwKhz)
                     .has_value());
}

// ---- NR, and the LTE run that writes NR's shared records ---------------------------------------

constexpr uint16_t kNrTxVerify = 50;
constexpr uint16_t kNrRxVerify = 60;

// The same bench phone with its NR routes of band n1 on the LTE band 1 carkits, ports and
// cable (lossy, compensated as it is), both RATs' Tx and Rx calibration selected and both
// RATs' routes in the initial-value file.
class MmrfFhcCaClassNrTest : public MmrfFhcCaClassTest {
  protected:
    void SetUp() override {
        MmrfFhcCaClassTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        BenchDut& dut = Dut();
        quorsim::dynamic::UseElvaNrRoutes(dut.id);
        // The handle's target information takes the NR generation from the test.
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[0].push_back({kBand1TxVerify, 1, execution_testing::kTxCarkit, 0});
        carkits.routes[1].push_back(
            {kBand1RxVerify, 1, execution_testing::kRxCarkit, execution_testing::kRxdCarkit});
        carkits.routes[2].push_back({kNrTxVerify, 1, execution_testing::kTxCarkit, 0});
        carkits.routes[3].push_back(
            {kNrRxVerify, 1, execution_testing::kRxCarkit, execution_testing::kRxdCarkit});
        quorsim::capability::Describe(dut.id, carkits);
        namespace ports = quorsim::ports;
        using quorsim::SimRat;
        ports::SetPort(SimRat::kNr, 1, execution_testing::kTxCarkit, 0, execution_testing::kTxPort);
        ports::SetPort(SimRat::kNr, 1, execution_testing::kRxCarkit, 1, execution_testing::kRxPort);
        ports::SetPort(SimRat::kNr, 1, execution_testing::kRxdCarkit, 1,
                       execution_testing::kRxdPort);
        ports::SetPort(SimRat::kNr, 1, execution_testing::kRxdCarkit, 2,
                       execution_testing::kRxdPort);
        ports::SetBandLoss(SimRat::kNr, 1, 0, execution_testing::kTxCarkit, dut.txLoss, dut.id);
        ports::SetBandLoss(SimRat::kNr, 1, 1, execution_testing::kRxCarkit, dut.rxLoss, dut.id);
        ports::SetBandLoss(SimRat::kNr, 1, 1, execution_testing::kRxdCarkit, dut.rxdLoss, dut.id);
        dut.handle->ResetTargetInfo();
        lteTx = dut.tx;
        lteRx = dut.rx;
        dut.tx = quorsim::truth::Of(dut.id).mmrf.tx.at({1, kNrTxVerify});
        dut.rx = quorsim::truth::Of(dut.id).mmrf.rx.at({1, kNrRxVerify});
        StartConfigImage& start = dut.handle->StartConfig();
        start.SetFlag(START_FLAG_NR_APC, 1);
        start.SetFlag(START_FLAG_NR_AGC, 1);
        cfgText +=
            "[NR Common]\nNR_BAND=1\n[NR FHC]\nFHC Retry Count By CID=1\n"
            "[NR RSSI/LNA table]\nn1_MAX_RX_LOSS=60\nn1_MIN_RX_LOSS=-60\n" +
            CouplerLossLimits("[NR TPC table]", "n1_NR", dut.tx);
        UseCfg(cfgText);
        ASSERT_NO_FATAL_FAILURE(WriteInitialValues({0, 1}));
    }

    void TearDown() override {
        target_testing::g_nrGenerationWord = 0;
        MmrfFhcCaClassTest::TearDown();
    }

    quorsim::MmrfTxRouteTruth lteTx;
    quorsim::MmrfRxRouteTruth lteRx;
};

// The NR driver calibrates the NR routes on their own truth and the phone holds NR's records.
TEST_F(MmrfFhcCaClassNrTest, AnNrRunCalibratesItsRoutesOnTheirTruthAndWritesThem) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 1);
    ASSERT_NE(dynamic_cast<CCalDataHandlerV9*>(driver.Handler()), nullptr);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(LinesWith("Check PASS. No need to retry any"), 1u);
    ASSERT_EQ(TxData(driver)->m_calIdx, Dut().tx.calIndex);
    ASSERT_EQ(RxData(driver)->m_calIdx, Dut().rx.calIndex);
    ExpectTruth(driver, kLsb, 2 * kLsb);
    EXPECT_TRUE(
        quorsim::mmrf_caldata::StoredRxRecord(Dut().id, 1, 100, Dut().rx.calIndex).has_value());
    EXPECT_FALSE(
        quorsim::mmrf_caldata::StoredRxRecord(Dut().id, 0, 100, lteRx.calIndex).has_value());
}

class MmrfFhcCaClassNrSweepTest : public MmrfFhcCaClassNrTest,
                                  public ::testing::WithParamInterface<size_t> {};

TEST_P(MmrfFhcCaClassNrSweepTest, EachCallOfAnNrRunFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailedFailsTheRun(
        {"VANTIX_LTE_FHC_CA_GET_SpecificSettings_r", "VANTIX_NR_GetRfPort_r",
         "QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", "QUOR_MMRf_EN_SetTRxSetting_V9_r"},
        1, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Shards, MmrfFhcCaClassNrSweepTest,
                         testing_support::SweepShards(kSweepShards));

// LTE band 1's Rx route shares its path losses with NR's n1 route: the LTE run writes its
// losses twice, the second time as NR's record under NR's calibration index, which then holds
// the LTE route's true losses.
TEST_F(MmrfFhcCaClassNrTest, TheCrossRatWriteLeavesTheLteLossesUnderTheNrIndex) {
    quorsim::capability::DescribeShareRoutes(Dut().id, {{1, kBand1RxVerify, kNrRxVerify, 1}});
    Dut().handle->ResetTargetInfo();
    cfgText += "[CrossRat Share Settings]\nCrossRat share=Y\n";
    UseCfg(cfgText);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    const auto held = quorsim::mmrf_caldata::StoredRxRecord(Dut().id, 1, 100, Dut().rx.calIndex);
    ASSERT_TRUE(held.has_value()) << "no NR record under NR's index";
    ASSERT_GE(held->size(), sizeof(MmtstRxPlBsV9Block));
    MmtstRxPlBsV9Block block{};
    std::memcpy(&block, held->data(), sizeof block);
    const std::vector<uint32_t>& frequencies = RxData(driver)->m_freqKhzList;
    size_t compared = 0;
    for (size_t slot = 0; slot < kTxBlockFrequencies; ++slot) {
        const uint32_t khz = block.frequencyKhz[slot];
        if (khz == 0) {
            continue;
        }
        ASSERT_NE(std::find(frequencies.begin(), frequencies.end(), khz), frequencies.end());
        for (int path = 0; path < 2; ++path) {
            for (int nv = 0; nv < 8; ++nv) {
                const RxPathLossPair& pair = block.slot[slot].pair[path][nv];
                EXPECT_NEAR(pair.hpm / 32.0, mmrf_truth::RxLossDb(lteRx, path, 0, nv, khz),
                            2 * kLsb)
                    << khz << " path " << path << " nv " << nv;
                EXPECT_NEAR(pair.lpm / 32.0, mmrf_truth::RxLossDb(lteRx, path, 1, nv, khz),
                            2 * kLsb)
                    << khz << " path " << path << " nv " << nv;
                ++compared;
            }
        }
    }
    EXPECT_EQ(compared, frequencies.size() * 2 * 8);
}

// ---- Calibration-data functions -------------------------------------------------------------

TEST_F(MmrfFhcCaClassTest, DataItemNamesFollowTheMaskAndThePurifyBit) {
    struct Case {
        uint32_t mask;
        const char* name;  // null: refused
    };
    const Case cases[] = {{0x1, "TPC"},     {0x2, "RX Path Loss"}, {0x40, "TAS Tx"},
                          {0x80, "TAS Rx"}, {0x100, "TPC Tuning"}, {0x200, "RX Path Loss Tuning"},
                          {0x3, nullptr},   {0, nullptr}};
    CMmrfFhcCaClass driver(Dut().handle, Id(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const char* name = "untouched";
        const char* category = nullptr;
        const char* description = "untouched";
        uint32_t mask = c.mask;
        EXPECT_EQ(driver.GetCalDataItemInfo(&name, &category, &description, &mask),
                  c.name != nullptr ? 0 : 1);
        EXPECT_STREQ(category, "LTE");
        EXPECT_STREQ(name, c.name != nullptr ? c.name : "untouched");
        EXPECT_STREQ(description, c.name != nullptr ? c.name : "untouched");
    }
    CMmrfFhcCaClass nr(Dut().handle, Id(), 1);
    const char* name = nullptr;
    const char* category = nullptr;
    uint32_t mask = 0x1;
    EXPECT_EQ(nr.GetCalDataItemInfo(&name, &category, nullptr, &mask), 0);
    EXPECT_STREQ(name, "APT Profile");
    EXPECT_STREQ(category, "NR");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
