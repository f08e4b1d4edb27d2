#pragma once
// Generation-6 plans executed on the bench: DUTs 0 and 1 share one instrument, each with the
// V9 profile's LTE band 1 routes (Tx verify index 10 at 10 MHz, Rx verify index 20) and a
// lossy link of its own that the instrument's tables describe as it is (a compensated cable).
// Each DUT composes its rounds with the translator's generation-6 composers over sources the
// test sets: Tx TPC blocks whose PA table gives entry e the PA level e and whose PA modes name
// entries 0, 4 and 8; Rx cell powers of -50 and -60 dBm (HPM, LNA states 0 and 3) and -70 dBm
// (LPM, state 5).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calibration_plan_test_support.h"
#include "fhc/calibration_plan.h"
#include "fhc/phone_request_composer.h"
#include "fhc/step_form_composer.h"
#include "handle/handle_array.h"
#include "handle/library_handle.h"
#include "phone_request_test_support.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_truth.h"
#include "sim/sim_test_support.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace execution_testing {

using quorsim::LossPoint;
using quorsim::SimRat;

inline constexpr uint16_t kBand = 1;
inline constexpr uint32_t kBandwidthKhz = 10000;
inline constexpr uint8_t kTxCarkit = 2;
inline constexpr uint8_t kRxCarkit = 4;
inline constexpr uint8_t kRxdCarkit = 6;
inline constexpr int kTxPort = 3;
inline constexpr int kRxPort = 5;
inline constexpr int kRxdPort = 7;
inline const std::vector<int16_t> kPrf = {23 * 32, 15 * 32, 5 * 32, -10 * 32};
inline const uint8_t kModeEntries[3] = {0, 4, 8};
inline const std::vector<int16_t> kCellPowers[2] = {{-50 * 32, -60 * 32}, {-70 * 32}};
inline const std::vector<uint16_t> kGainStates[2] = {{0, 3}, {5}};

// The PA-table entry a Tx step runs: on the middle channel the powers are played reversed on
// entries n-1 .. 0, elsewhere on the PA modes' entries (entry 0 past them).
inline int TxEntry(bool middle, size_t step) {
    return middle ? static_cast<int>(kPrf.size() - 1 - step) : (step < 3 ? kModeEntries[step] : 0);
}
inline int16_t TxPrf(bool middle, size_t step) {
    return kPrf[middle ? kPrf.size() - 1 - step : step];
}

// Frequencies of a unit: `count` of them from `first` kHz, `spacing` apart.
inline std::vector<uint32_t> Frequencies(uint32_t first, uint32_t spacing, size_t count) {
    std::vector<uint32_t> list;
    for (size_t i = 0; i < count; ++i) {
        list.push_back(first + spacing * static_cast<uint32_t>(i));
    }
    return list;
}

class DutSources final : public plan_testing::RequestSources {
  public:
    explicit DutSources(int dut) : m_dut(dut) {
        paLevelBase = 0;
        std::copy(kModeEntries, kModeEntries + 3, modeEntries);
        for (int mode = 0; mode < 2; ++mode) {
            cellPowers[mode] = kCellPowers[mode];
            calSeq[mode] = kGainStates[mode];
        }
        temperature.clear();
    }
    // The APT2 PA table names entry e on both of its tables, as the V9 table does.
    bool TpcSettingBlocksApt2(const CBasicCalibrationUnit& unit,
                              std::vector<MmtstTxTpcV9DymVccBlock>* blocks) override {
        if (!RequestSources::TpcSettingBlocksApt2(unit, blocks)) {
            return false;
        }
        for (MmtstTxTpcV9DymVccBlock& block : *blocks) {
            for (size_t e = 0; e < kTxBlockPaLevels; ++e) {
                block.paLevel[e].qam256Usage[0] = static_cast<uint8_t>(paLevelBase + e);
                block.paLevel[e].qam256Usage[1] = static_cast<uint8_t>(paLevelBase + e);
            }
        }
        return true;
    }
    // The anchor forms (the Rx anchor, LMHB and CB units) read cell powers and gain steps of
    // their own when the test sets them.
    std::vector<int16_t> RxScCellPowers(const CBasicCalibrationUnit& unit, bool anchor,
                                        uint8_t mode) override {
        return anchor && anchorCellPowers[mode]
                   ? *anchorCellPowers[mode]
                   : RequestSources::RxScCellPowers(unit, anchor, mode);
    }
    uint32_t RxScCalibrationStepCount(const CBasicCalibrationUnit& unit, bool anchor,
                                      uint8_t mode) override {
        return static_cast<uint32_t>(RxScCellPowers(unit, anchor, mode).size());
    }
    std::vector<uint16_t> RxScCalSeq(const CBasicCalibrationUnit& unit, bool anchor,
                                     uint8_t mode) override {
        return anchor && anchorCalSeq[mode] ? *anchorCalSeq[mode]
                                            : RequestSources::RxScCalSeq(unit, anchor, mode);
    }
    // A type-2 GBG unit's steps name entries of the phone's GBG gain table when the test sets
    // them.
    std::vector<uint16_t> RxGbgCalSeq(const CBasicCalibrationUnit& unit, bool anchor,
                                      uint8_t mode) override {
        return gbgCalSeq[mode] ? *gbgCalSeq[mode] : RequestSources::RxGbgCalSeq(unit, anchor, mode);
    }
    // The ports the bench wires (below), so that every instrument call of a run is the
    // library's own.
    uint32_t InstrumentPort(uint16_t, uint8_t carkit, uint8_t portType) override {
        if (portType == 0) {
            return kTxPort;
        }
        return carkit == kRxdCarkit ? kRxdPort : kRxPort;
    }
    int dut() const { return m_dut; }

    std::optional<std::vector<int16_t>> anchorCellPowers[2];
    std::optional<std::vector<uint16_t>> anchorCalSeq[2];
    std::optional<std::vector<uint16_t>> gbgCalSeq[2];

  private:
    int m_dut;
};

// One DUT: its handle, its link, its route truth and a plan over its composers.
struct BenchDut {
    explicit BenchDut(int dutId) : id(dutId), sources(dutId) {}

    // The link's true losses equal the instrument's tables: `offsetDb` more than DUT 0's.
    void Wire(double offsetDb, uint8_t generation) {
        namespace ports = quorsim::ports;
        txLoss = {{19200, 4.25 + offsetDb}, {19800, 4.75 + offsetDb}};
        rxLoss = {{21100, 3.0 + offsetDb}, {21700, 3.5 + offsetDb}};
        rxdLoss = {{21100, 5.25 + offsetDb}, {21700, 5.75 + offsetDb}};
        ASSERT_EQ(quorsim_test::ConnectInstrument(id), 0);
        quorsim::dynamic::UseElvaPhone(id);
        plan_testing::SetLteGeneration(id, generation);
        ports::SetBandLoss(SimRat::kLte, kBand, 0, kTxCarkit, txLoss, id);
        ports::SetBandLoss(SimRat::kLte, kBand, 1, kRxCarkit, rxLoss, id);
        ports::SetBandLoss(SimRat::kLte, kBand, 1, kRxdCarkit, rxdLoss, id);
        quorsim::rf::SetTrueLoss(id, kTxPort, 0, txLoss);
        quorsim::rf::SetTrueLoss(id, kRxPort, 1, rxLoss);
        quorsim::rf::SetTrueLoss(id, kRxdPort, 2, rxdLoss);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        tx = truth.mmrf.tx.at({0, 10});
        rx = truth.mmrf.rx.at({0, 20});
    }

    // Builds the plan over the handle and the composers.
    void MakePlan(IItemHandle& itemHandle) {
        const FhcStepFormSettings stepSettings{0, 1, 2, 1, 1, false, 0, 0};
        steps = std::make_unique<CFhcStepFormComposer>(static_cast<uint32_t>(id), config, sources,
                                                       stepSettings, &status);
        bandForm = std::make_unique<CFhcBandFormComposer>(static_cast<uint32_t>(id), sources,
                                                          stepSettings, &status);
        const FhcRequestSettings phoneSettings{0, 1, 2, 0, 1, false, 0, 0, 0};
        request = std::make_unique<CFhcPhoneRequestComposer>(static_cast<uint32_t>(id), config,
                                                             sources, phoneSettings, &status);
        translator = std::make_unique<FhcRoundTranslatorV8>(*request, *bandForm, *steps);
        plan = std::make_unique<CCalibrationPlan>(itemHandle, static_cast<uint32_t>(id), 0);
        plan->pStatus = &status;
        plan->pTranslator = translator.get();
        plan->enBandCombine = 1;
    }

    CTxCalibrationUnit* TxUnit(uint16_t number, const std::vector<uint32_t>& frequencies,
                               uint8_t middle) {
        auto* cal = new CTxCalibrationUnit;
        CalUnitRouteKey& key = cal->MutableRouteKey();
        key.type = CAL_DATA_TX;
        key.unitNumber = number;
        key.band = kBand;
        key.calIndex = tx.calIndex;
        key.carkits = {kTxCarkit};
        key.frequencies = frequencies;
        cal->m_bw = kBandwidthKhz;
        cal->m_midChannelIdx = middle;
        cal->m_prfByFreq.assign(frequencies.size(), kPrf);
        cal->m_bwIdx = 1;
        calUnits.emplace_back(cal);
        return cal;
    }
    CRxCalibrationUnit* RxUnit(uint16_t number, const std::vector<uint32_t>& frequencies) {
        auto* cal = new CRxCalibrationUnit;
        CalUnitRouteKey& key = cal->MutableRouteKey();
        key.type = CAL_DATA_RX_TYPE1;
        key.unitNumber = number;
        key.band = kBand;
        key.calIndex = rx.calIndex;
        key.carkits = {kRxCarkit, kRxdCarkit};
        key.frequencies = frequencies;
        key.sxOrRfRouteList = {1};
        calUnits.emplace_back(cal);
        return cal;
    }
    template <typename Unit>
    Unit* Place(CBasicCalibrationUnit* cal, uint32_t index) {
        auto* unit = new Unit;
        unit->m_pCalUnit = cal;
        unit->m_pStatus = &status;
        unit->arrgmtUnitIdx = index;
        return unit;
    }
    CTxArrangementUnit* Arranged(CTxCalibrationUnit* cal, uint32_t index) {
        return Place<CTxArrangementUnit>(cal, index);
    }
    CRxArrangementUnit* Arranged(CRxCalibrationUnit* cal, uint32_t index) {
        return Place<CRxArrangementUnit>(cal, index);
    }
    // A Tx trigger on the Tx route: one power (its first PRF) per frequency.
    CTxArrangementUnit* Trigger(CTxCalibrationUnit* cal, const std::vector<uint32_t>& frequencies,
                                uint32_t index) {
        CTxArrangementUnit* unit = Arranged(cal, index);
        unit->isDummyArrgmtTx = true;
        unit->SetFreqList(frequencies);
        unit->SetAssignedPrfList(std::vector<std::vector<int16_t>>(frequencies.size(), {kPrf[0]}));
        return unit;
    }

    // Two rounds: a Tx unit of 20 frequencies (blocks of 16 and 4) with an Rx unit of five,
    // then a Tx trigger of three frequencies with another Rx unit of three.
    void ArrangeTwoRounds() {
        txUnit = TxUnit(0, Frequencies(1922500, 2500, 20), 10);
        rxUnit = RxUnit(1, Frequencies(2112500, 10000, 5));
        rxUnit2 = RxUnit(2, Frequencies(2115000, 20000, 3));
        CTxCalibrationUnit* triggerRoute = TxUnit(3, Frequencies(1930000, 10000, 3), 1);
        plan->rounds = {
            {Arranged(txUnit, 0), Arranged(rxUnit, 1)},
            {Trigger(triggerRoute, Frequencies(1930000, 10000, 3), 2), Arranged(rxUnit2, 3)}};
    }

    int id;
    QUORCalibrationLibrary_HANDLE* handle = nullptr;
    std::vector<LossPoint> txLoss;
    std::vector<LossPoint> rxLoss;
    std::vector<LossPoint> rxdLoss;
    quorsim::MmrfTxRouteTruth tx;
    quorsim::MmrfRxRouteTruth rx;
    plan_testing::TestConfig config;
    DutSources sources;
    CQuorErrorStatus status;
    CQuorErrorStatus failure;  // what ended the DUT's last run
    std::unique_ptr<CFhcStepFormComposer> steps;
    std::unique_ptr<CFhcBandFormComposer> bandForm;
    std::unique_ptr<CFhcPhoneRequestComposer> request;
    std::unique_ptr<FhcRoundTranslatorV8> translator;
    std::unique_ptr<CCalibrationPlan> plan;
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> calUnits;
    CTxCalibrationUnit* txUnit = nullptr;
    CRxCalibrationUnit* rxUnit = nullptr;
    CRxCalibrationUnit* rxUnit2 = nullptr;
};

// Every phone and instrument call of a passing `run` of the DUT (at least `kinds` different
// ones), failed on its own at its own occurrence, ends the run with a status of its own and
// fewer than `reports` of the reports `held` (cleared before each run). The port handle's
// carkit-mode query is one whose refusal is an answer (the per-band loss), as are the calls
// named in `answers`.
template <typename Reports>
void ExpectEachCallFailedEndsTheRun(BenchDut& dut, const std::function<bool()>& run, size_t kinds,
                                    Reports& held, size_t reports,
                                    std::vector<std::string> answers = {}) {
    quorsim::journal::Clear();
    ASSERT_TRUE(run()) << dut.failure.GetStatusText();
    answers.push_back("VANTIX_Common_IsCarkitMode_r");
    const auto calls = testing_support::JournalCalls(
        dut.id, std::set<std::string>(answers.begin(), answers.end()));
    std::set<std::string> kindsMade;
    for (const testing_support::JournalCall& call : calls) {
        kindsMade.insert(call.function);
    }
    ASSERT_GE(kindsMade.size(), kinds);
    testing_support::EachCallFails sweep;
    sweep.handle = dut.id;
    sweep.resultOf = [](const testing_support::JournalCall&) { return 7; };
    sweep.reset = [&] {
        held.clear();
        dut.failure = CQuorErrorStatus();
    };
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_FALSE(run());
        EXPECT_NE(dut.failure.GetCode(), 0) << "failed without a status of its own";
        EXPECT_LT(held.size(), reports);
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

// Occupied handles over the bench (two unless the test sets another count before SetUp),
// target information read from the phones' profiles.
class TwoDutBench : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        m_factory.emplace(&target_testing::BuildProfileTargetInformation);
        for (int d = 0; d < dutCount; ++d) {
            const int id = firstId + d;
            duts.push_back(std::make_unique<BenchDut>(id));
            ASSERT_EQ(QUORCalibrationLibrary_Init(static_cast<uint32_t>(id)), 0);
            duts[d]->handle =
                QUORCalibrationLibrary_Handle_Array::Instance().Get(static_cast<uint32_t>(id));
            ASSERT_NE(duts[d]->handle, nullptr);
        }
        // The instrument's ports serve both DUTs; the Rx steps name both Rx carkits by their
        // main-antenna port.
        namespace ports = quorsim::ports;
        ports::SetPort(SimRat::kLte, kBand, kTxCarkit, 0, kTxPort);
        ports::SetPort(SimRat::kLte, kBand, kRxCarkit, 1, kRxPort);
        ports::SetPort(SimRat::kLte, kBand, kRxdCarkit, 1, kRxdPort);
        ports::SetPort(SimRat::kLte, kBand, kRxdCarkit, 2, kRxdPort);
        for (int d = 0; d < dutCount; ++d) {
            ASSERT_NO_FATAL_FAILURE(duts[d]->Wire(0.5 * d, generation));
            duts[d]->handle->ResetTargetInfo();
            duts[d]->MakePlan(*duts[d]->handle);
        }
    }
    void TearDown() override {
        for (auto& dut : duts) {
            dut->plan.reset();
            dut->handle->SetStopFlag(nullptr);
            EXPECT_EQ(QUORCalibrationLibrary_DeInit(static_cast<uint32_t>(dut->id)), 0);
        }
        duts.clear();
        m_factory.reset();
        quorsim::ResetBench();
    }

    // Tears the bench down and sets it up again as the test began: fresh phones, instrument
    // and handles. Answers the first DUT.
    BenchDut& SetUpAfresh() {
        TearDown();
        SetUp();
        return *duts.at(0);
    }

    std::vector<std::unique_ptr<BenchDut>> duts;
    // The phones' modem generation, set before the plans read it; a handle keeps the
    // generation it first read, so another generation takes other handles.
    uint8_t generation = 6;
    int firstId = 0;
    int dutCount = 2;

  private:
    std::optional<ScopedTargetInformationFactory> m_factory;
};

}  // namespace execution_testing
}  // namespace QUORCalibrationLibrary
