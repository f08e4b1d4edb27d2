// QuorCore stand-in: the seventh-generation multi-mode RF ET commands of the phone
// (quorsim/et_v7.h has the rule).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "bench/etdpd/et_delay_tuning.h"
#include "bench/etdpd/et_v7_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

namespace etdpd = quorsim::etdpd;
using quorsim::ZeroAnswer;

namespace {

template <typename Capability>
QUOR_RESULT AnswerCapability(const char* function, int handleId, unsigned int timeoutMs,
                             unsigned short rat, bool byIndex, Capability* capability, int most) {
    ZeroAnswer(capability);
    if (auto early = quorsim::BeginReadyCommand(
            function, handleId, quorsim::Format("timeout=%u rat=%u", timeoutMs, rat))) {
        return *early;
    }
    if (capability == nullptr ||
        !etdpd::AnswerEtV7Capability(handleId, rat, byIndex, capability->entries, most,
                                     &capability->entryCount)) {
        ZeroAnswer(capability);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

template <typename Peer>
QUOR_RESULT Start(const char* function, int handleId, unsigned int timeoutMs,
                  const MmrfEtV7StartLocal* local, const Peer* peer, MmrfEtV7StartCnf* confirm) {
    ZeroAnswer(confirm);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (local != nullptr) {
        fields += quorsim::Format(" rat=%u blocks=%u last=%u check=%u type=%u", local->rat,
                                  local->blockCount, local->last, local->performanceCheck,
                                  local->calibrationType);
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    if (local == nullptr || peer == nullptr || confirm == nullptr ||
        !etdpd::StartEtV7(handleId, function, *local, &peer->entries[0][0], sizeof peer->entries[0],
                          confirm)) {
        ZeroAnswer(confirm);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

// The results in the item's own form, then each into the wire form of the command; the
// all-data form fills the V7 buffer with its own entries.
template <typename Wire, typename Convert>
QUOR_RESULT Results(const char* function, int handleId, unsigned int timeoutMs,
                    const MmrfEtV7ResultReq* request, MmrfEtV7ResultCnf* confirm, Wire* data,
                    Convert convert) {
    ZeroAnswer(confirm);
    ZeroAnswer(data);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" all=%u rat=%u bws=%u", request->isGetAll, request->ratIdx,
                                  request->bwCount);
    }
    if (auto early = quorsim::BeginReadyCommand(function, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || data == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    auto own = std::make_unique<MmrfEtV7ResultsV7_3>();
    ZeroAnswer(own.get());
    bool read;
    if (request->isGetAll != 0) {
        constexpr std::size_t most = std::min<std::size_t>(
            kMmrfEtV7AllDataEntries, sizeof *data / sizeof(MmrfEtV7AllDataEntry));
        auto all = std::make_unique<MmrfEtV7AllDataEntry[]>(most);
        read = etdpd::AnswerEtV7Results(handleId, *request, confirm, own->entries, all.get(), most);
        std::memcpy(data, all.get(), most * sizeof(MmrfEtV7AllDataEntry));
    } else {
        read = etdpd::AnswerEtV7Results(handleId, *request, confirm, own->entries, nullptr,
                                        kMmrfEtV7ResultEntries);
        for (int e = 0; e < kMmrfEtV7ResultEntries; ++e) {
            convert(own->entries[e], &data->entries[e]);
        }
    }
    if (!read) {
        ZeroAnswer(confirm);
        ZeroAnswer(data);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

void ToV7(const MmrfEtV7ResultEntry& own, MmrfEtV7ResultEntryV7* wire) {
    wire->head = own.head;
    for (int m = 0; m < 16; ++m) {
        wire->txCompensation[m] = own.txCompensation[m][0];
    }
    std::memcpy(wire->temperatureCompensation, own.temperatureCompensation,
                sizeof wire->temperatureCompensation);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_GetEtRfCapability_V7_r(int handleId, unsigned int timeoutMs,
                                             unsigned short rat, MmrfEtV7Capability* capability) {
    return AnswerCapability(__func__, handleId, timeoutMs, rat, false, capability,
                            kMmrfEtV7CapabilityEntries);
}

QUOR_RESULT QUOR_MMRf_GetEtRfCapability_V7_2_r(int handleId, unsigned int timeoutMs,
                                               unsigned short ratIndex,
                                               MmrfEtV7_2Capability* capability) {
    const QUOR_RESULT result = AnswerCapability(__func__, handleId, timeoutMs, ratIndex, true,
                                                capability, kMmrfEtV7_2CapabilityEntries);
    // The staged tuning's route pairs follow the entries.
    if (result == quorsim::kQuorOk) {
        etdpd::FillEtRoutePairs(handleId, reinterpret_cast<std::uint8_t*>(capability));
    }
    return result;
}

QUOR_RESULT QUOR_MMRf_StartEtCalibration_V7_r(int handleId, unsigned int timeoutMs,
                                              const MmrfEtV7StartLocal* local,
                                              const MmrfEtV7PeerV7* peer,
                                              MmrfEtV7StartCnf* confirm) {
    return Start(__func__, handleId, timeoutMs, local, peer, confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtCalibration_V7_Ext_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfEtV7StartLocal* local,
                                                  const MmrfEtV7PeerExt* peer,
                                                  MmrfEtV7StartCnf* confirm) {
    return Start(__func__, handleId, timeoutMs, local, peer, confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtCalibration_V7_2_r(int handleId, unsigned int timeoutMs,
                                                const MmrfEtV7StartLocal* local,
                                                const MmrfEtV7PeerV7_2* peer,
                                                MmrfEtV7StartCnf* confirm) {
    return Start(__func__, handleId, timeoutMs, local, peer, confirm);
}

QUOR_RESULT QUOR_MMRf_StartEtCalibration_V7_3_r(int handleId, unsigned int timeoutMs,
                                                const MmrfEtV7StartLocal* local,
                                                const MmrfEtV7PeerV7_3* peer,
                                                MmrfEtV7StartCnf* confirm) {
    return Start(__func__, handleId, timeoutMs, local, peer, confirm);
}

QUOR_RESULT QUOR_MMRf_GetEtCalibrationResult_V7_r(int handleId, unsigned int timeoutMs,
                                                  const MmrfEtV7ResultReq* request,
                                                  MmrfEtV7ResultCnf* confirm,
                                                  MmrfEtV7ResultsV7* data) {
    return Results(__func__, handleId, timeoutMs, request, confirm, data, ToV7);
}

QUOR_RESULT QUOR_MMRf_GetEtCalibrationResult_V7_2_r(int handleId, unsigned int timeoutMs,
                                                    const MmrfEtV7ResultReq* request,
                                                    MmrfEtV7ResultCnf* confirm,
                                                    MmrfEtV7ResultsV7_2* data) {
    return Results(__func__, handleId, timeoutMs, request, confirm, data,
                   [](const MmrfEtV7ResultEntry& own, MmrfEtV7ResultEntryV7_2* wire) {
                       ToV7(own, &wire->v7);
                       std::memcpy(wire->txRfGainIndex, own.txRfGainIndex,
                                   sizeof wire->txRfGainIndex);
                   });
}

QUOR_RESULT QUOR_MMRf_GetEtCalibrationResult_V7_3_r(int handleId, unsigned int timeoutMs,
                                                    const MmrfEtV7ResultReq* request,
                                                    MmrfEtV7ResultCnf* confirm,
                                                    MmrfEtV7ResultsV7_3* data) {
    return Results(__func__, handleId, timeoutMs, request, confirm, data,
                   [](const MmrfEtV7ResultEntry& own, MmrfEtV7ResultEntry* wire) { *wire = own; });
}

QUOR_RESULT QUOR_MMRf_GetEtCalibrationLog_V7_r(int handleId, unsigned int timeoutMs,
                                               const MmrfEtV7LogReq* request,
                                               MmrfEtV7LogCnf* confirm, MmrfEtV7LogBuffer* log) {
    ZeroAnswer(confirm);
    ZeroAnswer(log);
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u blocks=%u", request->ratIdx, request->totalBlkNum);
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || log == nullptr ||
        !etdpd::AnswerEtV7Log(handleId, *request, confirm, log)) {
        ZeroAnswer(confirm);
        ZeroAnswer(log);
        return quorsim::kQuorInvalidArgument;
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
