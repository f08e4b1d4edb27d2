// QuorCore stand-in: the seventh-generation multi-mode RF ET commands of the phone
// (quorsim/et_v7.h has the rule).

#include <cstdint>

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
    return AnswerCapability(__func__, handleId, timeoutMs, ratIndex, true, capability,
                            kMmrfEtV7_2CapabilityEntries);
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

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
