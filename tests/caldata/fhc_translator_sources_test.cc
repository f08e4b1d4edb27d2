// The translator's production sources on a generation-7 bench phone: the route table built
// from the phone's description gives the Rx steps, the V9 calibration-data handler over its
// band 1 routes gives the Tx unit's initial TPC blocks and the Rx unit's temperature offsets,
// and the instrument library gives the ports. A round composed over them runs through the
// plan's start on the bench and reports the phone's truth; every phone and instrument call
// of that run, failed on its own, ends it with a failure.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "caldata/cal_data_handler_v8.h"
#include "caldata/cal_data_handler_v9.h"
#include "caldata/fhc_translator_sources.h"
#include "fhc/band1_route_table_support.h"
#include "fhc/calibration_unit_test_support.h"
#include "fhc/fhc_round_translator.h"
#include "fhc/plan_execution_bench_support.h"
#include "fhc/record_bytes.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_truth.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::Frequencies;
using execution_testing::kBandwidthKhz;
using execution_testing::kPrf;
using execution_testing::kRxCarkit;
using execution_testing::kRxdCarkit;
using execution_testing::kRxdPort;
using execution_testing::kRxPort;
using execution_testing::kTxCarkit;
using execution_testing::kTxPort;
using execution_testing::TxEntry;
using execution_testing::TxPrf;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr double kLsb = 1.0 / 32.0;
constexpr uint16_t kTxVerify = execution_testing::kBand1TxVerify;
constexpr uint16_t kRxVerify = execution_testing::kBand1RxVerify;
constexpr size_t kSteps[2] = {execution_testing::kBand1GainSteps,
                              execution_testing::kBand1GainSteps};
const std::vector<int16_t> kTemperature = {3, -2, 7};

int16_t CellPower(int mode, size_t step) {
    return execution_testing::Band1CellPower(mode, step);
}

class FhcTranslatorSourcesTest : public execution_testing::TwoDutBench {
  protected:
    void SetUp() override {
        generation = 7;
        firstId = 2;
        TwoDutBench::SetUp();
        // One DUT on the instrument: no shared command waits for the other.
        ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
        execution_testing::DescribeBand1Routes(Dut());
        try {
            BuildRoutes();
        } catch (const CQuorErrorStatus& failure) {
            FAIL() << failure.GetStatusText();
        }
    }

    // The route table of the phone's description, the routes as the initial-value file and
    // the bench's wiring give them, and the handler's data units over them.
    void BuildRoutes() {
        BenchDut& dut = Dut();
        delegator = std::make_unique<CCalibrationDelegator>(*dut.handle, Id(), 0);
        delegator->SetErrorStatus(&dut.status);
        delegator->SetModemGeneration(7);
        delegator->AssignCalibrationBands(0, {1});
        table = std::make_unique<CCalibrationUnit>(*dut.handle, Id(), 0, 7);
        table->SetDelegator(delegator.get());
        table->SetErrorStatus(&dut.status);
        delegator->SetCalibrationUnit(table.get());
        table->InitRouteTable(true, true, false, false);
        for (CBasicCalibrationUnit* unit : table->Units()) {
            if (unit->RouteKey().verifyIndex == kTxVerify) {
                txUnit = dynamic_cast<CTxCalibrationUnit*>(unit);
            } else if (unit->RouteKey().verifyIndex == kRxVerify) {
                rxUnit = dynamic_cast<CRxCalibrationUnit*>(unit);
            }
        }
        ASSERT_NE(txUnit, nullptr);
        ASSERT_NE(rxUnit, nullptr);
        ASSERT_EQ(rxUnit->RouteKey().type, CAL_DATA_RX_TYPE1);
        // What the initial-value file and the bench's wiring give the routes.
        CalUnitRouteKey& tx = txUnit->MutableRouteKey();
        ASSERT_EQ(tx.carkits, std::vector<uint8_t>{kTxCarkit});
        tx.frequencies = Frequencies(1922500, 2500, 20);
        txUnit->m_bw = kBandwidthKhz;
        txUnit->m_bwIdx = 1;
        txUnit->m_midChannelIdx = 10;
        txUnit->m_prfByFreq.assign(tx.frequencies.size(), kPrf);
        CalUnitRouteKey& rx = rxUnit->MutableRouteKey();
        ASSERT_EQ(rx.carkits, (std::vector<uint8_t>{kRxCarkit, kRxdCarkit}));
        rx.frequencies = Frequencies(2112500, 10000, 5);
        dut.tx = quorsim::truth::Of(dut.id).mmrf.tx.at({0, kTxVerify});
        dut.rx = quorsim::truth::Of(dut.id).mmrf.rx.at({0, kRxVerify});

        handler = std::make_unique<CCalDataHandlerV9>(*dut.handle, Id(), 0);
        handler->SetErrorStatus(&dut.status);
        handler->SetDelegator(delegator.get());
        handler->SetCalibrationUnit(table.get());
        ASSERT_TRUE(handler->InitialRouteList({txUnit, rxUnit}));
        FillInitialTables();
        MakeComposers();
    }
    void TearDown() override {
        // The plan and the composers read the objects below them: released first.
        Dut().plan.reset();
        translator.reset();
        request.reset();
        steps.reset();
        sources.reset();
        handler.reset();
        table.reset();
        delegator.reset();
        TwoDutBench::TearDown();
    }

    BenchDut& Dut() { return *duts[0]; }
    uint32_t Id() { return static_cast<uint32_t>(Dut().id); }

    CTxCalibrationDataUnit* TxData() {
        return dynamic_cast<CTxCalibrationDataUnit*>(handler->GetCalDataUnit(
            CAL_DATA_TX, txUnit->RouteKey().calIndex, txUnit->RouteKey().unitNumber));
    }
    CRxT1CalibrationDataUnit* RxData() {
        return dynamic_cast<CRxT1CalibrationDataUnit*>(handler->GetCalDataUnit(
            CAL_DATA_RX_TYPE1, rxUnit->RouteKey().calIndex, rxUnit->RouteKey().unitNumber));
    }

    // The initial PA table: entry e at PA level e, the PA modes on entries 0, 4 and 8.
    void FillInitialTables() {
        CTxCalibrationDataUnit* tx = TxData();
        ASSERT_NE(tx, nullptr);
        tx->m_freqKhzList = txUnit->RouteKey().frequencies;
        TxCalTableSet& set = tx->m_txCalTable[kTxSetInitial];
        set = TxCalTableSet{};
        set.m_pa_section_used = kTxBlockPaLevels;
        set.m_pa_mode_used = 3;
        for (uint8_t e = 0; e < kTxBlockPaLevels; ++e) {
            set.m_pa_level_handle.push_back(TxPaLevel{static_cast<uint8_t>(e * 3 / 10), 0, e, 0,
                                                      static_cast<int16_t>(32 * (23 - 3 * e)),
                                                      static_cast<uint16_t>(800 + e)});
        }
        set.m_pa_level_idx = {0, 4, 8};
        set.m_couplerLoss = {-300, -301, -302};
        tx->PrepareResultSet();
        CRxT1CalibrationDataUnit* rx = RxData();
        ASSERT_NE(rx, nullptr);
        rx->m_temperatureOffsets = kTemperature;
    }

    // The composers of the plain forms, or with `wexa1` of the WEXA1 Tx base form.
    void MakeComposers(bool wexa1 = false) {
        BenchDut& dut = Dut();
        sources = std::make_unique<FhcTranslatorSources>(Id(), 0, *handler, *table, &dut.status);
        const FhcStepFormSettings stepSettings{0, 1, 2, 1, 1, false, 0, 0, wexa1};
        steps = std::make_unique<CFhcStepFormComposer>(Id(), dut.config, *sources, stepSettings,
                                                       &dut.status);
        const FhcRequestSettings phoneSettings{
            0, 1, 2, 0, 1, false, wexa1 ? static_cast<uint32_t>(kFhcTxWexa1Base) : 0u, 0, 0};
        request = std::make_unique<CFhcPhoneRequestComposer>(Id(), dut.config, *sources,
                                                             phoneSettings, &dut.status);
        translator = std::make_unique<FhcRoundTranslatorV9>(Id(), 0, *request, *steps, *sources,
                                                            &dut.status);
        dut.plan = std::make_unique<CCalibrationPlan>(*dut.handle, Id(), 0);
        dut.plan->pStatus = &dut.status;
        dut.plan->pTranslatorV9 = translator.get();
    }

    // One round: the Tx route with the Rx route merged into it.
    void Arrange() {
        BenchDut& dut = Dut();
        dut.plan->ClearPlan();
        dut.plan->rounds = {{dut.Arranged(txUnit, 0), dut.Arranged(rxUnit, 1)}};
    }

    bool Run() {
        BenchDut& dut = Dut();
        dut.failure = CQuorErrorStatus();
        try {
            Arrange();
            dut.plan->StartCalibrationPlan();
            dut.plan->CheckReportCompleteness();
            return true;
        } catch (const CQuorErrorStatus& failure) {
            dut.failure = failure;
            return false;
        }
    }

    const RouteReportV9* ReportOf(const CBasicCalibrationUnit& unit) const {
        for (const RouteReportV9& report : duts[0]->plan->routeReportsV9) {
            if (report.unitIndex == unit.RouteKey().unitNumber) {
                return &report;
            }
        }
        return nullptr;
    }

    // The Tx report per frequency and power is the phone's output on the PA level the initial
    // table gives the step; the Rx report, less the described cell power, the true path loss of
    // the described step.
    void ExpectTruth(double txDb, double rxDb) {
        const BenchDut& dut = Dut();
        const RouteReportV9* tx = ReportOf(*txUnit);
        ASSERT_NE(tx, nullptr);
        const std::vector<uint32_t>& txFrequencies = txUnit->RouteKey().frequencies;
        ASSERT_EQ(tx->txRpt.instMeasuredPwr.size(), txFrequencies.size());
        for (size_t f = 0; f < txFrequencies.size(); ++f) {
            const bool middle = f == txUnit->m_midChannelIdx;
            ASSERT_EQ(tx->txRpt.instMeasuredPwr[f].size(), kPrf.size());
            for (size_t p = 0; p < kPrf.size(); ++p) {
                const double output = mmrf_truth::CompressedTxDbm(
                    dut.tx, TxPrf(middle, p) / 32.0 +
                                mmrf_truth::TxGainDb(dut.tx, TxEntry(middle, p), kBandwidthKhz,
                                                     txFrequencies[f]) -
                                dut.tx.nominalPaGainDb);
                EXPECT_NEAR(tx->txRpt.instMeasuredPwr[f][p], output, txDb) << f << "/" << p;
            }
        }
        const RouteReportV9* rx = ReportOf(*rxUnit);
        ASSERT_NE(rx, nullptr);
        const std::vector<uint32_t>& rxFrequencies = rxUnit->RouteKey().frequencies;
        ASSERT_EQ(rx->rxRpt.rssiGroups.size(), rxFrequencies.size());
        for (size_t f = 0; f < rxFrequencies.size(); ++f) {
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    const auto& rssi = rx->rxRpt.rssiGroups[f][path][mode];
                    ASSERT_EQ(rssi.size(), kSteps[mode]);
                    for (size_t s = 0; s < kSteps[mode]; ++s) {
                        EXPECT_NEAR((CellPower(mode, s) - rssi[s]) / 32.0,
                                    mmrf_truth::RxLossDb(dut.rx, path, mode, static_cast<int>(s),
                                                         rxFrequencies[f]),
                                    rxDb)
                            << "f" << f << " path" << path << " mode" << mode << " step" << s;
                    }
                }
            }
        }
    }

    std::unique_ptr<CCalibrationDelegator> delegator;
    std::unique_ptr<CCalibrationUnit> table;
    std::unique_ptr<CCalDataHandlerV9> handler;
    std::unique_ptr<FhcTranslatorSources> sources;
    std::unique_ptr<CFhcStepFormComposer> steps;
    std::unique_ptr<CFhcPhoneRequestComposer> request;
    std::unique_ptr<FhcRoundTranslatorV9> translator;
    CTxCalibrationUnit* txUnit = nullptr;
    CRxCalibrationUnit* rxUnit = nullptr;
};

// The lookups answer what the phone described, the initial tables hold and the bench wires.
// The phone's verify rows give a route's range in kHz, the unit the calibration-data file's
// frequencies are checked in: the data units carry the bench route's range unconverted.
TEST_F(FhcTranslatorSourcesTest, TheDataUnitsCarryThePhonesRouteRangeInKhz) {
    const BenchDut& dut = Dut();
    ASSERT_NE(TxData(), nullptr);
    ASSERT_NE(RxData(), nullptr);
    EXPECT_EQ(TxData()->m_freqLimit[0], dut.tx.highKhz);
    EXPECT_EQ(TxData()->m_freqLimit[1], dut.tx.lowKhz);
    EXPECT_EQ(RxData()->m_freqLimit[0], dut.rx.highKhz);
    EXPECT_EQ(RxData()->m_freqLimit[1], dut.rx.lowKhz);
}

TEST_F(FhcTranslatorSourcesTest, LookupsAnswerTheDescriptionTheTablesAndTheWiring) {
    EXPECT_EQ(sources->InstrumentPort(1, kTxCarkit, 0), static_cast<uint32_t>(kTxPort));
    EXPECT_EQ(sources->InstrumentPort(1, kRxCarkit, 1), static_cast<uint32_t>(kRxPort));
    EXPECT_EQ(sources->InstrumentPort(1, kRxdCarkit, 1), static_cast<uint32_t>(kRxdPort));
    for (uint8_t mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(static_cast<int>(mode));
        std::vector<int16_t> powers;
        std::vector<uint16_t> sequence;
        for (size_t s = 0; s < kSteps[mode]; ++s) {
            powers.push_back(CellPower(mode, s));
            sequence.push_back(static_cast<uint16_t>(s));
        }
        EXPECT_EQ(sources->RxScCellPowers(*rxUnit, false, mode), powers);
        EXPECT_EQ(sources->RxScCalibrationStepCount(*rxUnit, false, mode), kSteps[mode]);
        EXPECT_EQ(sources->RxScCalSeq(*rxUnit, false, mode), sequence);
        // The description has no SX-offset steps.
        EXPECT_TRUE(sources->RxScCellPowers(*rxUnit, true, mode).empty());
    }
    std::vector<int16_t> temperature;
    ASSERT_TRUE(sources->RxTemperatureComp(*rxUnit, &temperature));
    EXPECT_EQ(temperature, kTemperature);

    std::vector<MmtstTxTpcV9Block> blocks;
    ASSERT_TRUE(sources->TpcSettingBlocks(*txUnit, &blocks));
    ASSERT_EQ(blocks.size(), 2u);  // 20 frequencies
    for (const MmtstTxTpcV9Block& block : blocks) {
        EXPECT_EQ(block.band, 1);
        for (uint8_t e = 0; e < kTxBlockPaLevels; ++e) {
            EXPECT_EQ(block.paLevel[e].qam256Usage, e);
            EXPECT_EQ(block.paLevel[e].prf, 32 * (23 - 3 * e));
        }
        EXPECT_EQ(block.mode[1].prfIndex, 4);
        EXPECT_EQ(block.couplerLoss[2], -302);
    }
    EXPECT_EQ(blocks[1].frequencyKhz[3], txUnit->RouteKey().frequencies[19]);
    std::vector<MmtstTxTpcV9rBlock> v9r;
    ASSERT_TRUE(sources->TpcSettingBlocksV9r(*txUnit, &v9r));
    ASSERT_EQ(v9r.size(), 2u);
    EXPECT_EQ(v9r[0].paLevel[7].qam256Usage, 7);
    EXPECT_EQ(sources->Table1SectionCount(*txUnit), std::optional<uint32_t>(0));
    TxData()->m_isApt2 = true;
    TxData()->m_txCalTable[kTxSetInitial].m_pa_section_used1 = 4;
    EXPECT_EQ(sources->Table1SectionCount(*txUnit), std::optional<uint32_t>(4));

    // The WEXA1 blocks (268 bytes) byte by byte: band at 0, the ten PA gains at 2, the ten
    // coupler losses at 22, three rows of sixteen PA compensations at 42, four of sixteen PD
    // compensations at 138. The PA levels of the steps are the file's sections.
    std::vector<MmtstTxTpcWexa1Block> wexa1;
    ASSERT_TRUE(sources->TpcSettingBlocksWexa1(*txUnit, &wexa1));
    ASSERT_EQ(wexa1.size(), 2u);
    for (const MmtstTxTpcWexa1Block& block : wexa1) {
        fhc_testing::RecordBytes expected(268);
        expected.U16(0, 1);
        for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
            expected.U16(2 + 2 * e, 800 + static_cast<int>(e));
        }
        expected.U16(22, -300).U16(24, -301).U16(26, -302);
        EXPECT_EQ(fhc_testing::DifferingOffsets(
                      std::vector<uint8_t>(block.bytes, block.bytes + sizeof block.bytes),
                      expected.Bytes()),
                  std::vector<size_t>{});
    }
    std::vector<TxPaLevel> iniLevels;
    ASSERT_TRUE(sources->PaLevelsInIni(*txUnit, &iniLevels));
    ASSERT_EQ(iniLevels.size(), kTxBlockPaLevels);
    EXPECT_EQ(iniLevels[6].prf, 32 * 5);
    EXPECT_EQ(iniLevels[6].qam256Usage, 6);

    // A form no data unit composes answers false; a route without a data unit answers nothing.
    std::vector<MmtstTxMultiCplSettingBlock> multiCpl;
    EXPECT_FALSE(sources->MultiCplSettingBlocks(*txUnit, &multiCpl));
    CTxCalibrationUnit stranger;
    stranger.MutableRouteKey() = txUnit->RouteKey();
    stranger.MutableRouteKey().calIndex = 999;
    EXPECT_FALSE(sources->TpcSettingBlocks(stranger, &blocks));
    EXPECT_FALSE(sources->TpcSettingBlocksWexa1(stranger, &wexa1));
    EXPECT_FALSE(sources->PaLevelsInIni(stranger, &iniLevels));
    EXPECT_FALSE(sources->Table1SectionCount(stranger).has_value());
    EXPECT_FALSE(sources->RxTemperatureComp(stranger, &temperature));
}

// An attribute the route table does not hold, and a port the instrument does not know, fail
// with the owner's status instead of reading past the table or playing on port 255.
TEST_F(FhcTranslatorSourcesTest, AMissingAttributeOrPortFailsWithAStatus) {
    rxUnit->m_rxAttrIdx = 7;
    const auto attribute =
        fhc_testing::Failure([&] { sources->RxScCellPowers(*rxUnit, false, 0); });
    EXPECT_EQ(attribute.first, 3000);
    EXPECT_EQ(fhc_testing::Failure([&] { sources->TasRxSteps(*rxUnit); }).first, 3000);
    Dut().status = CQuorErrorStatus();
    const auto port = fhc_testing::Failure([&] { sources->InstrumentPort(1, 9, 0); });
    EXPECT_NE(port.first, 0);
    EXPECT_EQ(Dut().status.GetCode(), port.first);
}

// A round composed over the production sources and started as the plan's generation-7 run
// reports the truth over the lossy compensated cable, with noise off and on.
TEST_F(FhcTranslatorSourcesTest, AComposedRoundReportsTheTruthThroughThePlansStart) {
    quorsim::journal::Clear();
    ASSERT_TRUE(Run()) << Dut().failure.GetStatusText();
    ExpectTruth(0.01, 2 * kLsb);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", Dut().id), 1u);

    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.05;
    sigma.rxLevelDb = 0.1;
    quorsim::rf::SetNoise(sigma);
    Dut().plan->routeReportsV9.clear();
    ASSERT_TRUE(Run()) << Dut().failure.GetStatusText();
    ExpectTruth(5 * sigma.powerDb, 5 * sigma.rxLevelDb + 2 * kLsb);
}

// A phone whose type map names the WEXA1 Tx base form is calibrated in that form: its round
// carries the unit's WEXA1 blocks, every step on the PA level of the file's first section of
// the step's Prf (level 0 when none has it) and no middle channel, and reports the truth.
TEST_F(FhcTranslatorSourcesTest, AWexa1RoundReportsTheTruthOnTheFilesPaLevels) {
    MakeComposers(true);
    quorsim::journal::Clear();
    ASSERT_TRUE(Run()) << Dut().failure.GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r", Dut().id), 1u);
    // The steps' Prf 23, 15, 5 and -10 dBm against the sections' 23 - 3 e dBm.
    const int entries[4] = {0, 0, 6, 0};
    const BenchDut& dut = Dut();
    const RouteReportV9* tx = ReportOf(*txUnit);
    ASSERT_NE(tx, nullptr);
    const std::vector<uint32_t>& frequencies = txUnit->RouteKey().frequencies;
    ASSERT_EQ(tx->txRpt.instMeasuredPwr.size(), frequencies.size());
    for (size_t f = 0; f < frequencies.size(); ++f) {
        ASSERT_EQ(tx->txRpt.instMeasuredPwr[f].size(), kPrf.size());
        for (size_t p = 0; p < kPrf.size(); ++p) {
            const double output = mmrf_truth::CompressedTxDbm(
                dut.tx,
                kPrf[p] / 32.0 +
                    mmrf_truth::TxGainDb(dut.tx, entries[p], kBandwidthKhz, frequencies[f]) -
                    dut.tx.nominalPaGainDb);
            EXPECT_NEAR(tx->txRpt.instMeasuredPwr[f][p], output, 0.01) << f << "/" << p;
        }
    }
}

// The bench drops one Tx step's result: the start fails rather than pairing later results
// with the wrong steps.
TEST_F(FhcTranslatorSourcesTest, ADroppedInstrumentStepFailsTheStart) {
    quorsim::mmrf_fhc::DropInstrumentTxStep(Dut().id, 5);
    EXPECT_FALSE(Run());
    EXPECT_EQ(Dut().failure.GetCode(), 5002) << Dut().failure.GetStatusText();
    EXPECT_EQ(ReportOf(*txUnit), nullptr);
}

// Every phone and instrument call of a passing run, the port lookups included, failed on its
// own at its own occurrence ends the run with a failure status.
TEST_F(FhcTranslatorSourcesTest, EachCallOfTheRunFailedOnItsOwnEndsTheRun) {
    quorsim::journal::Clear();
    ASSERT_TRUE(Run()) << Dut().failure.GetStatusText();
    const std::vector<execution_testing::JournalCall> calls =
        execution_testing::CallsOfRun(Dut().id);
    ASSERT_TRUE(execution_testing::CallsInclude(calls, "VANTIX_LTE_GetRfPortByCarkit_r"));
    ASSERT_TRUE(execution_testing::CallsInclude(calls, "QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r"));
    for (const execution_testing::JournalCall& call : calls) {
        SCOPED_TRACE(call.function + " #" + std::to_string(call.nth));
        Dut().plan->routeReportsV9.clear();
        Dut().status = CQuorErrorStatus();
        execution_testing::FailOnly(call, Dut().id);
        EXPECT_FALSE(Run());
        quorsim::failures::Clear();
        EXPECT_NE(Dut().failure.GetCode(), 0) << "failed without a status of its own";
        EXPECT_LT(Dut().plan->routeReportsV9.size(), 2u);
    }
}

// A generation-6 phone describes one type-2 gain set: the GBG steps of every Rx route, base and
// anchor, in both power modes, are that set's powers, counts and step numbers.
class FhcTranslatorSourcesV8Test : public target_testing::DynamicPhoneTest {};

TEST_F(FhcTranslatorSourcesV8Test, GbgStepsAreThePhonesTypeTwoSteps) {
    quorsim::dynamic::UseDornPhone(static_cast<int>(Id()));
    // Per power mode: type-1 steps, type-2 steps (power, eLNA, I0, I1), type-1 and type-2
    // anchors (base step numbers), used type-1 gain modes.
    const fhc_testing::V8GainTruth hpm{{{-1600, 1, 0, 0}, {-1920, 2, 1, 0}},
                                       {{-1700, 0, 1, 2}, {-2100, 1, 2, 0}, {-2500, 2, 2, 1}},
                                       {1},
                                       {2},
                                       {3}};
    const fhc_testing::V8GainTruth lpm{{{-2600, 0, 1, 0}}, {{-2800, 0, 0, 1}}, {}, {0}, {1}};
    Edit([&](quorsim::dynamic::DynamicProfile& p) {
        p.lists[0][7].clear();
        p.lists[0][8].clear();
        quorsim::dynamic::Append(&p.lists[0][7], fhc_testing::GainRecord(hpm));
        quorsim::dynamic::Append(&p.lists[0][8], fhc_testing::GainRecord(lpm));
    });
    quorsim::capability::CarkitPhone carkits;
    carkits.routes[0] = {{10, 1, 1, 0}, {11, 1, 2, 0}};
    carkits.routes[1] = {{0, 1, 3, 4}};
    quorsim::capability::Describe(static_cast<int>(Id()), carkits);

    fhc_testing::TestDelegator delegator;
    delegator.calibrationBands = {{0, 1}};
    CQuorErrorStatus status;
    CCalibrationUnit table(Handle(), Id(), 0, 6);
    table.SetDelegator(&delegator);
    table.SetErrorStatus(&status);
    // The route table needs a Tx route besides the Rx ones.
    table.InitRouteTable(true, true, false, false);
    CCalDataHandlerV8 handler(Handle(), Id(), 0);
    handler.SetErrorStatus(&status);
    FhcTranslatorSources sources(Id(), 0, handler, table, &status);
    size_t type2Units = 0;
    for (const CBasicCalibrationUnit* unit : table.Units()) {
        const uint32_t type = unit->RouteKey().type;
        if (type != CAL_DATA_RX_TYPE2 && type != CAL_DATA_RX_TYPE2_ANCHOR) {
            continue;
        }
        ++type2Units;
        for (uint8_t mode = 0; mode < 2; ++mode) {
            SCOPED_TRACE(std::to_string(type) + " mode " + std::to_string(mode));
            const fhc_testing::V8GainTruth& t = mode == 0 ? hpm : lpm;
            std::vector<int16_t> base;
            std::vector<uint16_t> baseSteps;
            for (size_t s = 0; s < t.type2.size(); ++s) {
                base.push_back(t.type2[s].power);
                baseSteps.push_back(static_cast<uint16_t>(s));
            }
            EXPECT_EQ(sources.RxGbgCellPowers(*unit, false, mode), base);
            EXPECT_EQ(sources.RxGbgCalibrationStepCount(*unit, false, mode), t.type2.size());
            EXPECT_EQ(sources.RxGbgCalSeq(*unit, false, mode), baseSteps);
            std::vector<int16_t> anchor;
            std::vector<uint16_t> anchorSteps;
            for (const uint8_t step : t.type2Anchors) {
                anchor.push_back(t.type2[step].power);
                anchorSteps.push_back(step);
            }
            EXPECT_EQ(sources.RxGbgCellPowers(*unit, true, mode), anchor);
            EXPECT_EQ(sources.RxGbgCalibrationStepCount(*unit, true, mode), anchor.size());
            EXPECT_EQ(sources.RxGbgCalSeq(*unit, true, mode), anchorSteps);
        }
    }
    EXPECT_GT(type2Units, 0u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
