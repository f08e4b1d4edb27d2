#include "bench/mmrf/gen7_lte_routes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model/bench.h"
#include "bench/mmrf/dynamic_profile.h"
#include "bench/mmrf/mmrf_caldata_store.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_truth.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::MMTST_RX_GM_INFO_V9_T;
using QUORCalibrationLibrary::MMTST_VERIFY_IDX_INFO_V9_T;
using QUORCalibrationLibrary::MmtstRxPlBsV9Block;
using QUORCalibrationLibrary::MmtstTxTpcV9rBlock;

constexpr std::uint16_t kTxVerify = 10;
constexpr std::uint16_t kRxVerify = 20;
constexpr std::uint8_t kTxCarkit = 0;
constexpr std::uint8_t kRxCarkit = 1;
constexpr std::uint8_t kRxdCarkit = 2;
constexpr std::uint8_t kRxmElna = 3;
constexpr std::uint8_t kRxdElna = 4;
constexpr int kGainSteps = 9;
constexpr std::uint32_t kRxBaseVersion = 100;
// Eight Tx channels 7.5 MHz apart: fewer than the sixteen whose span the Tx data checks.
constexpr std::size_t kTxChannels = 8;
// The dynamic lists: Rx verify rows, the gain modes of HPM and LPM, the multi-TRx versions.
constexpr std::uint32_t kRxVerifyList = 2;
constexpr std::uint32_t kGainModeList = 17;
constexpr std::uint32_t kMultiTrxVersionList = 25;

// The 276-byte gain-mode record: the eLNA pair, no used-gain rows, nine base steps (cell
// power, its window, then NV index, mLNA, iLNA and aeLNA per path) and no SX steps.
MMTST_RX_GM_INFO_V9_T GainMode(int mode) {
    MMTST_RX_GM_INFO_V9_T record{};
    std::uint8_t* bytes = record.bytes;
    bytes[0] = kRxmElna;
    bytes[1] = kRxdElna;
    constexpr std::size_t kBase = 76;
    constexpr std::size_t kRoom = 9;
    const std::uint16_t count = kGainSteps;
    std::memcpy(bytes + kBase, &count, 2);
    for (int s = 0; s < kGainSteps; ++s) {
        const auto power = static_cast<std::int16_t>(32 * (-95 + 6 * s + 3 * mode));
        const std::int16_t words[3] = {power, static_cast<std::int16_t>(power + 320),
                                       static_cast<std::int16_t>(power - 320)};
        const std::uint8_t gear[4] = {static_cast<std::uint8_t>(s),
                                      static_cast<std::uint8_t>(s % 3),
                                      static_cast<std::uint8_t>(s / 3), 0};
        for (std::size_t array = 0; array < 7; ++array) {
            std::uint8_t pair[2];
            if (array < 3) {
                std::memcpy(pair, &words[array], 2);
            } else {
                pair[0] = pair[1] = gear[array - 3];
            }
            std::memcpy(bytes + kBase + 2 + 2 * kRoom * array + 2 * s, pair, 2);
        }
    }
    return record;
}

std::uint32_t RfRouteOf(const dynamic::Rows& rows, std::uint16_t verifyIndex) {
    for (std::size_t at = 0; at + sizeof(MMTST_VERIFY_IDX_INFO_V9_T) <= rows.size();
         at += sizeof(MMTST_VERIFY_IDX_INFO_V9_T)) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        std::memcpy(&row, rows.data() + at, sizeof row);
        if (row.verifyIndex == verifyIndex) {
            return row.rfRoute;
        }
    }
    return 0;
}

}  // namespace

void DescribeGen7LteRoutes(Bench& bench, int handle) {
    dynamic::UseElvaPhone(bench, handle);
    capability::CarkitPhone carkits;
    carkits.routes[0].push_back({kTxVerify, 1, kTxCarkit, 0});
    carkits.routes[1].push_back({kRxVerify, 1, kRxCarkit, kRxdCarkit});
    capability::Describe(handle, carkits);
    dynamic::DynamicProfile profile = dynamic::Profile(handle);
    for (int mode = 0; mode < 2; ++mode) {
        dynamic::Rows& rows = profile.lists[0][kGainModeList + mode];
        rows.clear();
        dynamic::Append(&rows, GainMode(mode));
    }
    profile.lists[0][kMultiTrxVersionList].clear();
    dynamic::SetProfile(handle, profile);

    const MmrfRxRouteTruth rx = bench.Rf().Truth(handle).mmrf.rx.at({0, kRxVerify});
    MmtstRxPlBsV9Block block{};
    block.band = rx.band;
    block.rfRoute = RfRouteOf(profile.lists[0][kRxVerifyList], kRxVerify);
    for (std::size_t f = 0; f < QUORCalibrationLibrary::kTxBlockFrequencies; ++f) {
        const std::uint32_t khz = rx.lowKhz + 1000 + 3500 * static_cast<std::uint32_t>(f);
        block.frequencyKhz[f] = khz;
        for (int path = 0; path < 2; ++path) {
            for (int nv = 0; nv < static_cast<int>(QUORCalibrationLibrary::kRxBlockNvIndexes);
                 ++nv) {
                auto& pair = block.slot[f].pair[path][nv];
                pair.hpm = static_cast<std::int16_t>(
                    std::lround(32 * mmrf_truth::RxLossDb(rx, path, 0, nv, khz)));
                pair.lpm = static_cast<std::int16_t>(
                    std::lround(32 * mmrf_truth::RxLossDb(rx, path, 1, nv, khz)));
            }
        }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
    MmrfCalDataStore::Instance().SetRxUnit(handle, 0, kRxBaseVersion, rx.calIndex,
                                           std::vector<std::uint8_t>(bytes, bytes + sizeof block),
                                           sizeof block);

    // The Tx route's PA control table per bandwidth at eight channels: entry e on PA level e in PA
    // mode e * 3 / 10 at 23 - 2e dBm with the route's true gain at the middle channel, the true
    // coupler losses of the three PA modes, no sub-band compensations.
    const MmrfTxRouteTruth tx = bench.Rf().Truth(handle).mmrf.tx.at({0, kTxVerify});
    const std::uint32_t middle = mmrf_truth::CentreKhz(tx.lowKhz, tx.highKhz);
    for (const std::uint32_t bandwidth : tx.bandwidthsKhz) {
        MmtstTxTpcV9rBlock txBlock{};
        txBlock.band = tx.band;
        txBlock.paSectionUsed = kMmrfPaEntries;
        txBlock.paModeUsed = kMmrfPaModes;
        for (int e = 0; e < kMmrfPaEntries; ++e) {
            auto& level = txBlock.paLevel[e];
            level.paMode = static_cast<std::uint8_t>(e * 3 / 10);
            level.prf = static_cast<std::int16_t>(32 * (23 - 2 * e));
            level.paGain = static_cast<std::uint16_t>(
                std::lround(32 * mmrf_truth::TxGainDb(tx, e, bandwidth, middle)));
        }
        for (int q = 0; q < kMmrfPaModes; ++q) {
            txBlock.couplerLoss[q] =
                static_cast<std::int16_t>(std::lround(32 * mmrf_truth::CouplerDb(tx, q, middle)));
        }
        for (std::size_t f = 0; f < kTxChannels; ++f) {
            txBlock.frequencyKhz[f] = tx.lowKhz + 2500 + 7500 * static_cast<std::uint32_t>(f);
        }
        const auto* txBytes = reinterpret_cast<const std::uint8_t*>(&txBlock);
        MmrfCalDataStore::Instance().SetTxV9rUnit(
            handle, 0, tx.calIndex, bandwidth,
            std::vector<std::uint8_t>(txBytes, txBytes + sizeof txBlock), sizeof txBlock);
    }
}

}  // namespace quorsim
