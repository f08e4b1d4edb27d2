// QuorCore stand-in: the LTE RF receive commands. The phone measures the instrument's LTE cell
// on both antenna paths of the band's Rx route (quorsim/lte_rx.h), reports its temperature
// sub-range, and keeps the path-loss block of each band and the CA route blocks of each route
// that it applies to its reports (a multi-mode phone without the band's block applies the Rx
// base blocks its calibration stored for the route).

#include <cstring>
#include <map>
#include <set>

#include "bench/mmrf/lte_rx_state.h"
#include "bench/mmrf/lte_tx_state.h"
#include "bench/mmrf/mmrf_held_rx_loss.h"
#include "bench/mmrf/mmrf_rx_report.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quorsim/lte_rx.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

extern "C" {

// Measures the instrument's cell on the main path (index 0) and the diversity path (index 1) in
// one loop, then copies both readings into the confirm. The confirm is written only after both
// paths are done, so a refused call leaves it cleared.
QUOR_RESULT QUOR_ERf_Rssi_r(int handleId, const LteRssiRequest* request, unsigned int timeoutMs,
                            LteRssiConfirm* confirm) {
    Bench& bench = Bench::Instance();
    // Cleared before anything can return, so a caller that ignores the result reads zeros and not
    // the reading of an earlier call.
    if (confirm != nullptr) {
        *confirm = LteRssiConfirm{};
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" band=%u dlFrequency=%u temperature=%u gain=%d/%d",
                                  static_cast<unsigned>(request->band), request->dlFrequency,
                                  static_cast<unsigned>(request->temperatureIndex),
                                  request->mainExpectedGain, request->diversityExpectedGain);
    }
    // A value here means the command ends now with that result. The null check comes after this
    // call, so a call without a request still reaches the bench, with the timeout as its one
    // field.
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // The route depends on both band and downlink frequency; without one there is nothing to
    // measure on, and the call is refused before any reading is taken.
    const auto route = quorsim::lte_rx::RxRoute(handleId, request->band, request->dlFrequency);
    if (!route) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneTruth truth = bench.Rf().Truth(handleId);
    const auto block = quorsim::lte_rx::StoredPathLoss(handleId, request->band);
    // The request counts frequency in steps of 100 kHz. A dlFrequency of 21400 becomes 2140000 kHz
    // here and 2140.0 MHz in the antenna level call below, so the two conversions must change
    // together.
    const std::uint32_t frequencyKhz = request->dlFrequency * 100u;
    const int16_t gains[2] = {request->mainExpectedGain, request->diversityExpectedGain};
    int16_t rssi[2] = {};
    uint8_t modes[2] = {};
    for (int path = 0; path < 2; ++path) {
        // Each path takes its LNA mode from its own expected gain, so main and diversity can be
        // measured, corrected and reported in different modes within one call.
        const int mode = quorsim::lte_rx::LnaModeOfExpectedGain(gains[path]);
        std::optional<double> antenna;
        // The main path always gets an antenna level. The diversity path gets one only if the
        // route has it and the phone's truth does not mark it as missing; otherwise the level
        // stays empty and the report is still made from that empty value, so the call succeeds.
        if (path == 0 || (route->diversity && !truth.faults.noDiversityPath)) {
            antenna = quorsim::AntennaLevelDbm(bench, handleId, quorsim::SimRat::kLte, path,
                                               request->dlFrequency / 10.0);
        }
        // The band's path-loss record when the phone holds one, else the Rx base blocks a
        // multi-mode calibration left for the route.
        const int stored =
            block ? quorsim::LteStoredLoss(block, path, request->dlFrequency,
                                           request->temperatureIndex, mode)
                  : quorsim::MmrfHeldRxLoss(handleId, 0, *route, frequencyKhz, path, 0, mode);
        // The noise goes in as a callable, so a draw happens when the report function asks for it
        // and not at this call. The stored loss is the last argument, chosen above for this path
        // and LNA mode.
        rssi[path] = quorsim::MmrfRxReport(
            *route, antenna, path, 0, mode, frequencyKhz, quorsim::PhoneTemperatureC(truth),
            [&] { return bench.Rf().Noise(handleId, quorsim::NoiseQuantity::kRxLevel); }, stored);
        modes[path] = static_cast<uint8_t>(mode);
    }
    confirm->mainRssi = rssi[0];
    confirm->mainLnaMode = modes[0];
    confirm->diversityRssi = rssi[1];
    confirm->diversityLnaMode = modes[1];
    return quorsim::kQuorOk;
}

// Reports the index that the lte_rx model computes for this handle; nothing is measured or stored
// by the call itself.
QUOR_RESULT QUOR_ERf_GetTemperatureInfo_r(int handleId, unsigned int timeoutMs,
                                          LteTemperatureInfo* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LteTemperatureInfo{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->temperatureIndex = static_cast<int16_t>(quorsim::lte_rx::TemperatureIndex(handleId));
    return quorsim::kQuorOk;
}

// Replaces the whole path-loss block held for the band. QUOR_ERf_Rssi_r looks the block up by the
// same handle and band, so a new block changes the next RSSI report without any further step.
QUOR_RESULT QUOR_ERf_SetPathLossSetting_r(int handleId, unsigned char band,
                                          const LtePathLossBlock* block, unsigned int timeoutMs) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u", timeoutMs, static_cast<unsigned>(band)),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (block == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // Tested after the arguments, so a null block is answered as an invalid argument even on a
    // phone whose store refuses writes. A refusal leaves the block held before untouched.
    if (bench.Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        return quorsim::kQuorWriteRefused;
    }
    quorsim::lte_rx::SetStoredPathLoss(handleId, band, *block);
    return quorsim::kQuorOk;
}

// Reads back what QUOR_ERf_SetPathLossSetting_r stored for the same handle and band.
QUOR_RESULT QUOR_ERf_GetPathLossSetting_r(int handleId, unsigned char band, unsigned int timeoutMs,
                                          LtePathLossBlock* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LtePathLossBlock{};
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u", timeoutMs, static_cast<unsigned>(band)),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    // A band without a block is not an error: the confirm keeps its cleared value and the answer
    // is still OK. A caller cannot tell this from a stored block that is itself all zeros.
    if (const auto block = quorsim::lte_rx::StoredPathLoss(handleId, band)) {
        *confirm = *block;
    }
    return quorsim::kQuorOk;
}

// Keeps one CA route block per route number. The band and route in the fields come from the block,
// which is why they are left out when it is null.
QUOR_RESULT QUOR_ERf_SetPathLossSettingEx_r(int handleId, unsigned char caType,
                                            const CaRouteBlock* block, unsigned int timeoutMs,
                                            const int* update) {
    Bench& bench = Bench::Instance();
    std::string fields =
        quorsim::Format("timeout=%u caType=%u", timeoutMs, static_cast<unsigned>(caType));
    if (block != nullptr) {
        fields += quorsim::Format(" band=%u route=%u", static_cast<unsigned>(block->band),
                                  static_cast<unsigned>(block->route));
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // The CA type must be 1 or 2, and the update pointer must be given. The type is checked and
    // journaled but is not part of the key under which the block is kept.
    if (block == nullptr || update == nullptr || (caType != 1 && caType != 2)) {
        return quorsim::kQuorInvalidArgument;
    }
    if (bench.Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        return quorsim::kQuorWriteRefused;
    }
    // The route number inside the block is the key, so a second block for the same route replaces
    // the first, also when it came with the other CA type.
    quorsim::LteRxState::Instance().CaRoutes().Update(
        handleId, [&](std::map<int, CaRouteBlock>& routes) { routes[block->route] = *block; });
    return quorsim::kQuorOk;
}

// Stores type 1 and type 2 CA route blocks in one map by route, then hands the Tx route tables to
// the Tx state. All checks come before the first write, so a call refused here changes nothing.
QUOR_RESULT QUOR_ERf_SetRxTxSetting_r(int handleId, unsigned char updateNvram,
                                      const LteRxTxSettingRequest* request, unsigned int timeoutMs,
                                      LteRxTxSettingConfirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LteRxTxSettingConfirm{};
    }
    std::string fields =
        quorsim::Format("timeout=%u update=%u", timeoutMs, static_cast<unsigned>(updateNvram));
    if (request != nullptr) {
        fields += quorsim::Format(" type1=%u type2=%u", request->type1Count, request->type2Count);
        // The Tx count joins the fields only when there are Tx tables, unlike the V3 form, which
        // writes it even at zero.
        if (request->txCount > 0) {
            fields += quorsim::Format(" tx=%u", request->txCount);
        }
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    // These limits keep the loops below inside the request's arrays. A count equal to its limit is
    // a full array and is accepted; one more is refused.
    if (request == nullptr || confirm == nullptr || request->type1Count > kLteRxTxType1Routes ||
        request->type2Count > kLteRxTxType2Routes || request->txCount > kLteRxTxTxTables) {
        return quorsim::kQuorInvalidArgument;
    }
    // The refusal is told twice, by the return value and by the L1 status in the confirm, which
    // otherwise stays at its cleared value.
    if (bench.Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        confirm->l1CommandStatus = 1;
        return quorsim::kQuorWriteRefused;
    }
    quorsim::LteRxState::Instance().CaV2Routes().Update(
        handleId, [&](std::map<int, LteCaV2RouteBlock>& routes) {
            for (size_t k = 0; k < request->type1Count; ++k) {
                // A type 1 block is shorter than the record kept for a route. Its bytes fill the
                // start of a zeroed record, so the rest reads as zero and not as leftovers of an
                // earlier block for that route.
                LteCaV2RouteBlock block{};
                std::memcpy(&block, request->type1Block[k], kLteCaV2Type1BlockBytes);
                routes[request->type1Route[k]] = block;
            }
            // Runs after the type 1 loop, so a route named in both lists ends with its type 2
            // block. Within one list, the later of two equal routes wins.
            for (size_t k = 0; k < request->type2Count; ++k) {
                routes[request->type2Route[k]] = request->type2Block[k];
            }
        });
    // Called also with a count of zero. The null argument is the place where the V3 command passes
    // its own kind of table, while this command fills the one before it; any non-zero updateNvram
    // counts as true.
    quorsim::StoreLteTxRouteTables(handleId, request->txCount, request->txRoute, request->txTable,
                                   nullptr, updateNvram != 0);
    return quorsim::kQuorOk;
}

// Works like QUOR_ERf_SetRxTxSetting_r, with its own limits and its own route map, and it also
// keeps the set of routes whose latest record is of type 2.
QUOR_RESULT QUOR_ERf_SetRxTxSettingV3_r(int handleId, unsigned char updateNvram,
                                        const LteRxTxSettingV3Request* request,
                                        unsigned int timeoutMs, LteRxTxSettingV3Confirm* confirm) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        *confirm = LteRxTxSettingV3Confirm{};
    }
    std::string fields =
        quorsim::Format("timeout=%u update=%u", timeoutMs, static_cast<unsigned>(updateNvram));
    if (request != nullptr) {
        fields += quorsim::Format(" type1=%u type2=%u tx=%u", request->type1Count,
                                  request->type2Count, request->txCount);
    }
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->type1Count > kLteRxTxV3Type1Routes ||
        request->type2Count > kLteRxTxV3Type2Routes || request->txCount > kLteRxTxV3TxTables) {
        return quorsim::kQuorInvalidArgument;
    }
    if (bench.Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        confirm->l1CommandStatus = 1;
        return quorsim::kQuorWriteRefused;
    }
    quorsim::LteRxState::Instance().CaV3Routes().Update(
        handleId, [&](std::map<int, LteCaV3RouteRecord>& routes) {
            // Each route gets a fresh record with only its type 1 half filled, so a type 2 half
            // left by an earlier call does not survive.
            for (size_t k = 0; k < request->type1Count; ++k) {
                LteCaV3RouteRecord record{};
                record.type1 = request->type1[k];
                routes[request->type1Route[k]] = record;
            }
            for (size_t k = 0; k < request->type2Count; ++k) {
                LteCaV3RouteRecord record{};
                record.type2 = request->type2[k];
                routes[request->type2Route[k]] = record;
            }
        });
    // The set has to agree with the records just written: type 1 routes leave it first, then type
    // 2 routes enter. With type 1 routes 5 and 6 and type 2 route 6, route 5 ends outside and
    // route 6 inside, matching the map, where type 2 is also written last.
    quorsim::LteRxState::Instance().CaV3Type2Routes().Update(handleId, [&](std::set<int>& type2) {
        for (size_t k = 0; k < request->type1Count; ++k) {
            type2.erase(request->type1Route[k]);
        }
        // With a type 2 count of zero both ends of the range are equal and nothing is inserted.
        type2.insert(request->type2Route, request->type2Route + request->type2Count);
    });
    // Here the older table argument is null and the V3 tables take the next place, the reverse of
    // QUOR_ERf_SetRxTxSetting_r.
    quorsim::StoreLteTxRouteTables(handleId, request->txCount, request->txRoute, nullptr,
                                   request->tx, updateNvram != 0);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
