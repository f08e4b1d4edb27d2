// QuorCore stand-in: the WCDMA RxTx calibration-data exchange. A write of any generation puts
// its Tx records in force in the phone's Tx model (the phone then transmits by them, as after
// the single-band record command) and keeps its Rx path-loss blocks per band and path; a
// request whose counts exceed its places, or whose blocks or records name a band the phone
// has no chain for, is refused whole (an empty place, band 0, is passed over). The V7 read answers
// what the phone holds for the bands asked for (with a faulty phone's extra record or count,
// quorsim/wcdma_caldata.h); the V3 fix-gain command puts the phone's DPCH into a PGA path.

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcdma/wcdma_bands.h"
#include "bench/wcdma/wcdma_caldata_state.h"
#include "bench/wcdma/wcdma_phone_state.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::WcdmaPhoneState;

namespace {

constexpr int kRxmPath = 1;
constexpr int kRxdPath = 2;

bool KnownBand(int number) {
    return quorsim::FindWcdmaBand(number) != nullptr;
}

// A place of band 0 is empty: a V3 request gives both paths as many places as the path with
// more blocks, the other path's extra places zero-filled.
template <typename Block>
bool EmptyPlace(const Block& block) {
    return block.band == 0;
}

template <typename Block, std::size_t kPlaces>
bool BlocksValid(const Block (&blocks)[kPlaces], std::size_t count, int path) {
    if (count > kPlaces) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (EmptyPlace(blocks[i])) {
            continue;
        }
        if (!KnownBand(blocks[i].band) || blocks[i].path != path) {
            return false;
        }
    }
    return true;
}

template <typename Block>
void HoldBlocks(int handle, const Block* blocks, std::size_t count, int path) {
    for (std::size_t i = 0; i < count; ++i) {
        if (EmptyPlace(blocks[i])) {
            continue;
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&blocks[i]);
        quorsim::WcdmaCalDataStates().Update(handle, [&](quorsim::WcdmaCalDataState& held) {
            held.rxBlocks[{blocks[i].band, path}] =
                std::vector<std::uint8_t>(bytes, bytes + sizeof(Block));
        });
    }
}

template <typename Data>
QUOR_RESULT LoadRxTxCalibrationData(const char* function, int handle, unsigned int timeoutMs,
                                    const Data* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields +=
            quorsim::Format(" flag=%u rxm=%u rxd=%u tx=%u", request->head.flag,
                            request->head.rxmCount, request->head.rxdCount, request->head.txCount);
        for (std::size_t i = 0; i < request->head.txCount && i < std::size(request->tx); ++i) {
            fields += quorsim::Format(" txBand=%u", request->tx[i].band);
        }
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || !BlocksValid(request->rxm, request->head.rxmCount, kRxmPath) ||
        !BlocksValid(request->rxd, request->head.rxdCount, kRxdPath) ||
        request->head.txCount > std::size(request->tx)) {
        return quorsim::kQuorInvalidArgument;
    }
    for (std::size_t i = 0; i < request->head.txCount; ++i) {
        const WcdmaTxCalibrationRecord& record = request->tx[i];
        if (!KnownBand(record.band) || record.levels.levelCount > kWcdmaPaOctLevels) {
            return quorsim::kQuorInvalidArgument;
        }
    }
    HoldBlocks(handle, request->rxm, request->head.rxmCount, kRxmPath);
    HoldBlocks(handle, request->rxd, request->head.rxdCount, kRxdPath);
    for (std::size_t i = 0; i < request->head.txCount; ++i) {
        WcdmaPhoneState::Instance().SetTxRecord(handle, request->tx[i].band, request->tx[i]);
    }
    return quorsim::kQuorOk;
}

// The V7 blocks the phone holds for the bands asked for, in the order asked.
std::size_t AnswerBlocks(int handle, const std::uint8_t* bands, std::size_t count, int path,
                         WcdmaRxPathLossBlockV7* out) {
    std::size_t answered = 0;
    const quorsim::WcdmaRxBlocks held = quorsim::WcdmaCalDataStates().Get(handle).rxBlocks;
    for (std::size_t i = 0; i < count; ++i) {
        const auto found = held.find({bands[i], path});
        if (found != held.end() && found->second.size() == sizeof(WcdmaRxPathLossBlockV7)) {
            std::memcpy(&out[answered++], found->second.data(), sizeof(WcdmaRxPathLossBlockV7));
        }
    }
    return answered;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_3Grf_SetRxTxCalibrationDataV3_r(int handleId, unsigned int timeoutMs,
                                                 const WcdmaRxTxCalibrationDataV3* request) {
    return LoadRxTxCalibrationData(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_SetRxTxCalibrationDataV5_r(int handleId, unsigned int timeoutMs,
                                                 const WcdmaRxTxCalibrationDataV5* request) {
    return LoadRxTxCalibrationData(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_SetRxTxCalibrationDataV7_r(int handleId, unsigned int timeoutMs,
                                                 const WcdmaRxTxCalibrationDataV7* request) {
    return LoadRxTxCalibrationData(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT QUOR_3Grf_GetRxTxCalibrationDataV7_r(int handleId, unsigned int timeoutMs,
                                                 const WcdmaRxTxReadRequestV7* request,
                                                 WcdmaRxTxReadConfirmV7* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rxm=%u rxd=%u tx=%u", request->rxmCount, request->rxdCount,
                                  request->txCount);
        for (std::size_t i = 0; i < request->txCount && i < kWcdmaRxTxReadBandsV7; ++i) {
            fields += quorsim::Format(" txBand=%u", request->txBands[i]);
        }
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->rxmCount > kWcdmaRxTxReadBandsV7 ||
        request->rxdCount > kWcdmaRxTxReadBandsV7 || request->txCount > kWcdmaRxTxReadBandsV7) {
        return quorsim::kQuorInvalidArgument;
    }
    confirm->head.rxmCount = static_cast<std::uint8_t>(
        AnswerBlocks(handleId, request->rxmBands, request->rxmCount, kRxmPath, confirm->rxm));
    confirm->head.rxdCount = static_cast<std::uint8_t>(
        AnswerBlocks(handleId, request->rxdBands, request->rxdCount, kRxdPath, confirm->rxd));
    std::size_t answered = 0;
    for (std::size_t i = 0; i < request->txCount; ++i) {
        if (const auto record =
                WcdmaPhoneState::Instance().TxRecord(handleId, request->txBands[i])) {
            confirm->tx[answered++] = *record;
        }
    }
    // A faulty phone adds a record of its own, or reports a count of its own.
    const quorsim::WcdmaCalDataState fault = quorsim::WcdmaCalDataStates().Get(handleId);
    if (fault.strayTxRecord && answered < std::size(confirm->tx)) {
        confirm->tx[answered++] = *fault.strayTxRecord;
    }
    confirm->head.txCount = fault.reportedTxCount.value_or(static_cast<std::uint8_t>(answered));
    return quorsim::kQuorOk;
}

// Index 1 (PGA-12B) or 2 (PGA-12A) enters a path, 3 leaves it; entering takes enable 1.
QUOR_RESULT QUOR_3Grf_LowPowerCalV3_r(int handleId, unsigned int timeoutMs,
                                      const WcdmaLowPowerCalV3Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" index=%u enable=%u", request->index, request->enable);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->index > 3 || request->enable > 1 ||
        (request->index == 3) == (request->enable == 1)) {
        return quorsim::kQuorInvalidArgument;
    }
    WcdmaPhoneState::Instance().SetFixGainIndex(handleId, request->index);
    return quorsim::kQuorOk;
}

const char* QUOR_3Grf_GetRfChipName(int handleId, unsigned int rfChipId) {
    // The phone names its WCDMA RF chip by its number; the texts live as long as the library.
    static const std::vector<std::string> kNames = [] {
        std::vector<std::string> names;
        for (unsigned int id = 0; id < 64; ++id) {
            names.push_back(quorsim::Format("WRF%02u", id));
        }
        return names;
    }();
    if (Bench::Instance().EnterCall(__func__, handleId, quorsim::Format("rfChipId=%u", rfChipId))) {
        return "";
    }
    return rfChipId < kNames.size() ? kNames[rfChipId].c_str() : "";
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
