#pragma once
// The generation-7 bench phone's band 1 routes as a route table reads them: its Tx route
// (verify index 10) on the bench's Tx carkit, its Rx route (verify index 20, eLNA types 3 and
// 4) on the main and diversity carkits, and one gain mode of nine steps per power mode, step s
// at a cell power of its own and on NV index s. The bench phone plays nine gain steps per
// power mode of a V9 Rx element.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fhc/calibration_data_unit.h"
#include "fhc/calibration_unit_test_support.h"
#include "fhc/plan_execution_bench_support.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "support/each_call_fails.h"

namespace QUORCalibrationLibrary {
namespace execution_testing {

inline constexpr uint16_t kBand1TxVerify = 10;
inline constexpr uint16_t kBand1RxVerify = 20;
inline constexpr size_t kBand1GainSteps = 9;

inline int16_t Band1CellPower(int mode, size_t step) {
    return static_cast<int16_t>(32 * (-95 + 6 * static_cast<int>(step) + 3 * mode));
}

inline fhc_testing::GainModeTruth Band1GainMode(int mode) {
    fhc_testing::GainModeTruth truth;
    truth.pair = {3, 4};
    for (size_t s = 0; s < kBand1GainSteps; ++s) {
        const int16_t power = Band1CellPower(mode, s);
        const uint8_t nv = static_cast<uint8_t>(s);
        // Each step its own (mLNA, iLNA) pair, so that every NV index has a gain name of its own.
        const uint8_t mLna = static_cast<uint8_t>(s % 3);
        const uint8_t iLna = static_cast<uint8_t>(s / 3);
        truth.base.push_back({power, static_cast<int16_t>(power + 320),
                              static_cast<int16_t>(power - 320), ScGainStep{mLna, iLna, 0, nv},
                              ScGainStep{mLna, iLna, 0, nv}});
    }
    return truth;
}

// The initial values a fresh band 1 phone's data units read: the Tx route's eight channels
// 7.5 MHz apart and a PA control table whose section e is PA level e in PA mode e * 3 / 10 at
// 23 - 2e dBm with the nominal PA gain (both APT2 tables alike), PA modes naming sections 0, 4
// and 8, no coupler losses, compensations or temperature offsets; the Rx route's five channels
// 10 MHz apart without temperature offsets.
inline constexpr uint8_t kFreshTxSections = 10;
inline void FillFreshTxUnit(CTxCalibrationDataUnit* tx, double nominalPaGainDb) {
    tx->m_freqKhzList = Frequencies(1922500, 7500, 8);
    TxCalTableSet& set = tx->m_txCalTable[kTxSetInitial];
    set = TxCalTableSet{};
    set.m_pa_section_used = kFreshTxSections;
    set.m_pa_mode_used = 3;
    for (uint8_t e = 0; e < kFreshTxSections; ++e) {
        set.m_pa_level_handle.push_back(TxPaLevel{
            static_cast<uint8_t>(e * 3 / 10), 9, e, 0, static_cast<int16_t>(32 * (23 - 2 * e)),
            static_cast<uint16_t>(std::lround(32 * nominalPaGainDb))});
    }
    if (tx->m_isApt2) {
        // Both PA tables as the phone holds them: the table-0 entries again.
        set.m_pa_section_used1 = kFreshTxSections;
        for (const TxPaLevel& plain : set.m_pa_level_handle) {
            TxPaLevelDymVcc level{};
            level.paMode = plain.paMode;
            level.dcdcLevel[0] = level.dcdcLevel[1] = plain.dcdcLevel;
            level.qam256Usage[0] = level.qam256Usage[1] = plain.qam256Usage;
            level.prf = plain.prf;
            level.paGain[0] = level.paGain[1] = plain.paGain;
            set.m_pa_level_handle_v9_dym_vcc.push_back(level);
        }
    }
    set.m_pa_level_idx = {0, 4, 8};
    set.m_couplerLoss.assign(3, 0);
    set.m_pa_sub_compensate_value.assign(3, std::vector<int16_t>(8, 0));
    set.m_cpl_sub_compensate_value = set.m_pa_sub_compensate_value;
    set.m_pa_temp_offset.assign(3, std::vector<int16_t>(8, 0));
    set.m_pd_temp_offset = set.m_pa_temp_offset;
    tx->PrepareResultSet();
    tx->m_operatorMode = true;
}
inline void FillFreshRxUnit(CRxT1CalibrationDataUnit* rx) {
    rx->m_freqKhzList = Frequencies(2112500, 10000, 5);
    rx->m_temperatureOffsets.assign(8, 0);
}

// Writes the description into the phone of `dut` and drops what the handle read before.
inline void DescribeBand1Routes(BenchDut& dut) {
    quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(dut.id);
    for (int mode = 0; mode < 2; ++mode) {
        auto& records = profile.lists[0][17 + mode];
        records.clear();
        quorsim::dynamic::Append(&records, fhc_testing::GainModeRecord(Band1GainMode(mode)));
    }
    quorsim::dynamic::SetProfile(dut.id, profile);
    quorsim::capability::CarkitPhone carkits;
    carkits.routes[0].push_back({kBand1TxVerify, 1, kTxCarkit, 0});
    carkits.routes[1].push_back({kBand1RxVerify, 1, kRxCarkit, kRxdCarkit});
    quorsim::capability::Describe(dut.id, carkits);
    dut.handle->ResetTargetInfo();
}

using testing_support::CallsInclude;
using testing_support::JournalCall;

// Each call a DUT's passing run made, with its occurrence (1 first), in call order; the
// carkit-mode query is left out (refused, it answers "no": the per-band loss).
inline std::vector<JournalCall> CallsOfRun(int dut) {
    return testing_support::JournalCalls(dut, {"VANTIX_Common_IsCarkitMode_r"});
}
// The result a failed call answers: a port lookup no port, any other call a failing result.
inline int FailingResultOf(const JournalCall& call) {
    return call.function.find("GetRfPort") != std::string::npos ? -1 : 7;
}
// Fails that occurrence of the call for the DUT: a port lookup answers no port, any other
// call a failing result.
inline void FailOnly(const JournalCall& call, int dut) {
    quorsim::FailureSpec spec;
    spec.function = call.function;
    spec.nthCall = call.nth;
    spec.handle = dut;
    spec.result = FailingResultOf(call);
    quorsim::failures::Inject(spec);
}

// A passing run of a driver (built as Driver(handle, handleId, rat) and run with
// RunCalibration(false)) on a DUT set up by `fresh` makes at least the `required` calls; each
// call of it, failed on its own at its own occurrence, ends the run with a failure status of
// the driver's own, and the run reached the failed call. Each run starts from a fresh set-up:
// a phone that holds what an earlier run calibrated measures otherwise, and its checks would
// end the run before the calls they guard. Calls named from `unread` on (lists the driver
// does not read: a refusal leaves only them unread) are not failed. A shard fails only its
// share of the calls.
template <typename Driver>
void ExpectEachCallFailedFailsTheDriversRun(const std::function<BenchDut&()>& fresh, uint32_t rat,
                                            const std::vector<const char*>& required,
                                            const char* unread = nullptr,
                                            testing_support::SweepShard shard = {}) {
    BenchDut* dut = &fresh();
    const auto run = [&] {
        Driver driver(dut->handle, static_cast<uint32_t>(dut->id), rat);
        const uint32_t result = driver.RunCalibration(false);
        dut->failure = driver.ErrorStatus();
        return result;
    };
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0u) << dut->failure.GetStatusText();
    std::vector<JournalCall> calls = CallsOfRun(dut->id);
    for (const char* call : required) {
        ASSERT_TRUE(CallsInclude(calls, call)) << call;
    }
    if (unread != nullptr) {
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [unread](const JournalCall& call) {
                                       return call.function.rfind(unread, 0) == 0;
                                   }),
                    calls.end());
    }
    testing_support::EachCallFails sweep;
    sweep.handle = dut->id;
    sweep.shard = shard;
    sweep.resultOf = FailingResultOf;
    sweep.reset = [&] { dut = &fresh(); };
    sweep.expectFailed = [&](const JournalCall&) {
        EXPECT_EQ(run(), 1u);
        EXPECT_NE(dut->failure.GetCode(), 0) << "failed without a status of its own";
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace execution_testing
}  // namespace QUORCalibrationLibrary
