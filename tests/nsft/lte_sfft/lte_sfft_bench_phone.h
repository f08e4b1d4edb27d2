#pragma once
// The V9-interface bench phone the LTE sync-free framework tests run on, and the framework with
// its first four stages taken one after the other as a run takes them.
//
// The phone: bands 1 and 3 (FDD), 41 (TDD) and 29 (Rx only). Tx verify indexes 10 (band 1,
// car kit 4), 11 (band 3, car kit 5) and 14 (band 41, car kit 12); Rx verify indexes 20 (band
// 1, car kits 6/7), 21 (band 3, 8/9), 22 (band 29, 10/11) and 23 (band 41, 13/14); each Tx
// index is paired with the Rx index of its band. Its maximum power: index 10 24.5 dBm up to
// 10 MHz, index 11 23 dBm, index 14 26 dBm.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "handle/handle_test_support.h"
#include "nsft/lte_sfft/lte_sfft_framework.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_power.h"
#include "support/each_call_fails.h"
#include "target/dynamic_test_support.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace lte_sfft_testing {

// Maximum power of the Tx indexes, 1/32 dB, up to 10 MHz and up to 20 MHz.
inline constexpr uint16_t kVi10MaxPower[2] = {784, 752};  // 24.5 / 23.5 dBm
inline constexpr uint16_t kVi11MaxPower[2] = {736, 704};  // 23 / 22 dBm
inline constexpr uint16_t kVi14MaxPower[2] = {832, 800};  // 26 / 25 dBm

// The framework with stages 1 to 4 run in the order of a run; the records they fill stay
// readable.
class StagedFramework : public LteNsftSfftFramework {
  public:
    using LteNsftSfftFramework::LteNsftSfftFramework;

    // 0, or the stage (1 to 4; -1 before the first) that failed.
    int RunStages() {
        InitCommonTestFlags(m_testFlags);
        if (!InitCommonTestInfo(m_handle, m_handleId)) {
            return -1;
        }
        if (m_settingLoader->LoadSetting(m_testFlags, m_testSettings, m_handle->GetCfg(),
                                         m_commonTestInfo, m_txTestcases, m_rxTestcases) != 0) {
            return 1;
        }
        InitMemeber();
        if (m_stepGenerator->GenerateStep(m_commonTestInfo, m_testSettings, m_txTestcases,
                                          m_rxTestcases, steps) != 0) {
            return 2;
        }
        if (m_sequenceOptimizer->OptimizeStepSequence(m_commonTestInfo, m_testSettings,
                                                      m_txTestcases, m_rxTestcases, steps) != 0) {
            return 3;
        }
        if (m_actionGenerator->GenerateAction(m_commonTestInfo, m_testSettings, m_txTestcases,
                                              m_rxTestcases, steps, commands, actions) != 0) {
            return 4;
        }
        return 0;
    }
    const CommonTestInfo& Info() const { return m_commonTestInfo; }
    TestSettings& Settings() { return m_testSettings; }
    const LteSfftRunInfo& Run() const { return m_runInfo; }
    const TxTestcases& Tx() const { return m_txTestcases; }
    const RxTestcases& Rx() const { return m_rxTestcases; }
    const CQuorErrorStatus& Status() const { return GetErrorStatus(); }

    TestSteps steps;
    ListModeCommands commands;
    TestActions actions;
};

// The phone's verify row of an index, as a copy to describe another path by.
inline MMTST_VERIFY_IDX_INFO_V9_T RowOf(const quorsim::dynamic::Rows& rows, uint16_t vi) {
    MMTST_VERIFY_IDX_INFO_V9_T row{};
    for (size_t at = 0; at + sizeof row <= rows.size(); at += sizeof row) {
        std::memcpy(&row, rows.data() + at, sizeof row);
        if (row.verifyIndex == vi) {
            return row;
        }
    }
    ADD_FAILURE() << "no verify row " << vi;
    return row;
}

inline MMTST_VERIFY_IDX_INFO_V9_T Moved(MMTST_VERIFY_IDX_INFO_V9_T row, uint16_t vi, uint16_t band,
                                        uint16_t cid, uint32_t startKhz, uint32_t endKhz) {
    row.verifyIndex = vi;
    row.band = band;
    row.fe = static_cast<uint16_t>(vi % 4);
    row.cid = cid;
    row.startFrequency = startKhz;
    row.endFrequency = endKhz;
    return row;
}

inline MMTST_TX_INFO_V9_T MaxPowerRow(uint16_t vi, const uint16_t maxima[2]) {
    MMTST_TX_INFO_V9_T row{};
    row.verifyIndex = vi;
    row.count = 2;
    row.bandwidthKhz[0] = 10000;
    row.bandwidthKhz[1] = 20000;
    row.maxPower[0] = maxima[0];
    row.maxPower[1] = maxima[1];
    return row;
}

// Describes the phone on the handle (after UseElvaPhone) and the instrument's ports.
inline void UseListModePhone(int id) {
    using quorsim::dynamic::Append;
    quorsim::dynamic::DynamicProfile p = quorsim::dynamic::Profile(id);
    std::map<uint32_t, quorsim::dynamic::Rows>& l = p.lists[0];
    // Elva's band-1, band-3 and band-29 paths stay; its band-7 paths become band 41's.
    const MMTST_VERIFY_IDX_INFO_V9_T tx = RowOf(l[1], 13), rx = RowOf(l[2], 20);
    const MMTST_VERIFY_IDX_INFO_V9_T kept[] = {RowOf(l[1], 10), RowOf(l[1], 11),
                                               Moved(tx, 14, 41, 104, 2496000, 2690000)};
    const MMTST_VERIFY_IDX_INFO_V9_T keptRx[] = {rx, RowOf(l[2], 21), RowOf(l[2], 22),
                                                 Moved(rx, 23, 41, 203, 2496000, 2690000)};
    for (const uint32_t list : {0u, 1u, 2u, 5u, 6u, 9u}) {
        l[list].clear();
    }
    for (const MMTST_TRX_BAND_INFO_T band :
         {MMTST_TRX_BAND_INFO_T{1, 0, 0}, {3, 0, 0}, {41, 0, 0}, {29, 1, 0}}) {
        Append(&l[0], band);
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : kept) {
        Append(&l[1], row);
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& row : keptRx) {
        Append(&l[2], row);
    }
    Append(&l[9], MaxPowerRow(10, kVi10MaxPower));
    Append(&l[9], MaxPowerRow(11, kVi11MaxPower));
    Append(&l[9], MaxPowerRow(14, kVi14MaxPower));
    for (const auto& [band, tx, rx] :
         {std::tuple<uint16_t, uint16_t, uint16_t>{1, 10, 20}, {3, 11, 21}, {41, 14, 23}}) {
        Append(&l[5], MMTST_TX_RX_VERIFY_INFO_V9_T{band, tx, rx});
        Append(&l[6], MMTST_RX_TX_VERIFY_INFO_V9_T{band, rx, tx});
    }
    quorsim::dynamic::SetProfile(id, p);

    // The same maxima answer the adjusted-power query: one table of the phone.
    quorsim::mmrf_power::PowerProfile power = quorsim::mmrf_power::Profile(id);
    power.maxPrfRoutes.clear();
    for (const auto& [band, vi, maxima] :
         {std::tuple<uint16_t, uint16_t, const uint16_t*>{1, 10, kVi10MaxPower},
          {3, 11, kVi11MaxPower},
          {41, 14, kVi14MaxPower}}) {
        quorsim::mmrf_power::MaxPrfRoute route;
        route.band = band;
        route.compRoute = vi;
        route.bwNum = 2;
        route.boundariesKhz = {10000, 20000, 0, 0, 0};
        route.maxPrf = {maxima[0], maxima[1], 0, 0, 0};
        power.maxPrfRoutes.push_back(route);
    }
    quorsim::mmrf_power::SetProfile(id, power);

    quorsim::capability::CarkitPhone carkits;
    carkits.routes[0] = {{10, 1, 4, 0}, {11, 3, 5, 0}, {14, 41, 12, 0}};
    carkits.routes[1] = {{20, 1, 6, 7}, {21, 3, 8, 9}, {22, 29, 10, 11}, {23, 41, 13, 14}};
    quorsim::capability::Describe(id, carkits);
    for (const auto& [band, carkit, type, port] : {std::tuple<int, int, int, int>{1, 4, 0, 1},
                                                   {1, 6, 1, 2},
                                                   {1, 7, 1, 3},
                                                   {3, 5, 0, 4},
                                                   {3, 8, 1, 5},
                                                   {3, 9, 1, 6},
                                                   {41, 12, 0, 7},
                                                   {41, 13, 1, 8},
                                                   {41, 14, 1, 9}}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, carkit, type, port);
    }
}

// The calls a run made that must each fail it. The extra band information is an answer when
// refused (the bands then keep their 3GPP duplex modes), and the first dynamic query asks
// every id at once and, refused, is asked again id by id, so the run still holds every list.
inline std::vector<testing_support::JournalCall> CallsThatMustFail(int id) {
    auto calls = testing_support::JournalCalls(id, {"QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r",
                                                    "QUOR_MMRf_EN_Band_Info_Dynamic_Query_data_r"});
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const testing_support::JournalCall& call) {
                                   return call.function ==
                                              "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r" &&
                                          call.nth == 1;
                               }),
                calls.end());
    return calls;
}

}  // namespace lte_sfft_testing
}  // namespace QUORCalibrationLibrary
