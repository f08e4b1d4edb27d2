// QuorCore stand-in: the GSM baseband Tx I/Q commands. The BB TX configuration commands of
// each generation carry their bytes of the record into the phone, whose modulator then runs
// with them; a numbered generation answers only when the phone has it (its support-query name
// "QUOR_Rf_SetBBTxCfg<n>"). The parameter record's compose and decompose map the structure
// 1:1 onto the raw record.

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/gsm/gsm_txiq_state.h"
#include "bench/model/bench.h"
#include "bench/model/capability_profile.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

const char* TextOf(const char* text) {
    return text != nullptr ? text : "(null)";
}

bool HasGeneration(int handleId, int generation) {
    if (generation < 2) {
        return true;
    }
    const std::string name = "QUOR_Rf_SetBBTxCfg" + std::to_string(generation);
    return Bench::Instance().Phone(handleId)->QuerySupport(name.c_str()) == quorsim::kQuorOk;
}

QUOR_RESULT SetConfig(const char* function, int generation, int handleId, unsigned int timeoutMs,
                      const BbTxConfigRecord* config) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (config != nullptr) {
        fields +=
            quorsim::Format(" trimI=%d trimQ=%d offsetI=%d offsetQ=%d phsel=%d", config->trimI,
                            config->trimQ, config->offsetI, config->offsetQ, config->phaseSelect);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (config == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (!HasGeneration(handleId, generation)) {
        return quorsim::kQuorFunctionNotSupported;
    }
    quorsim::GsmTxIqState& state = quorsim::GsmTxIqState::Instance();
    BbTxConfigRecord kept = state.Config(handleId);
    std::memcpy(&kept, config, quorsim::BbTxConfigBytesOf(generation));
    state.SetConfig(handleId, kept);
    return quorsim::kQuorOk;
}

QUOR_RESULT GetConfig(const char* function, int generation, int handleId, unsigned int timeoutMs,
                      BbTxConfigRecord* config) {
    if (config != nullptr) {
        std::memset(config, 0, sizeof(*config));
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (config == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (!HasGeneration(handleId, generation)) {
        return quorsim::kQuorFunctionNotSupported;
    }
    const BbTxConfigRecord kept = quorsim::GsmTxIqState::Instance().Config(handleId);
    std::memcpy(config, &kept, quorsim::BbTxConfigBytesOf(generation));
    return quorsim::kQuorOk;
}

// A record image that holds the whole structure, checked after the call began.
std::optional<QUOR_RESULT> BeginRecordCodec(const char* function, int handleId, bool hasStructure,
                                            bool hasBuffer, unsigned int length) {
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return early;
    }
    if (!hasStructure || !hasBuffer || length < sizeof(BBTXParameters)) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

// This query answers non-zero when it succeeds and 0 when it does not.
QUOR_RESULT QUOR_Rf_QueryMSCapabilityEx_r(int handleId, unsigned int timeoutMs,
                                          RfMsCapabilityExCnf* confirm) {
    constexpr QUOR_RESULT kAnswered = 1;
    constexpr QUOR_RESULT kNotAnswered = 0;
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    if (Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return kNotAnswered;
    }
    if (confirm == nullptr) {
        return kNotAnswered;
    }
    const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(handleId);
    const auto found = profile.records.find(__func__);
    if (found != profile.records.end()) {
        std::memcpy(confirm, found->second.data(),
                    std::min(sizeof(*confirm), found->second.size()));
    }
    return kAnswered;
}

QUOR_RESULT QUOR_Rf_SetBBTxCfg_r(int handleId, unsigned int timeoutMs,
                                 const BbTxConfigRecord* config) {
    return SetConfig(__func__, 1, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_SetBBTxCfg2_r(int handleId, unsigned int timeoutMs,
                                  const BbTxConfigRecord* config) {
    return SetConfig(__func__, 2, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_SetBBTxCfg3_r(int handleId, unsigned int timeoutMs,
                                  const BbTxConfigRecord* config) {
    return SetConfig(__func__, 3, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_SetBBTxCfg4_r(int handleId, unsigned int timeoutMs,
                                  const BbTxConfigRecord* config) {
    return SetConfig(__func__, 4, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_SetBBTxCfg5_r(int handleId, unsigned int timeoutMs,
                                  const BbTxConfigRecord* config) {
    return SetConfig(__func__, 5, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_SetBBTxCfg6_r(int handleId, unsigned int timeoutMs,
                                  const BbTxConfigRecord* config) {
    return SetConfig(__func__, 6, handleId, timeoutMs, config);
}

QUOR_RESULT QUOR_Rf_GetBBTxCfg2_r(int handleId, unsigned int timeoutMs, BbTxConfigRecord* config) {
    return GetConfig(__func__, 2, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_GetBBTxCfg3_r(int handleId, unsigned int timeoutMs, BbTxConfigRecord* config) {
    return GetConfig(__func__, 3, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_GetBBTxCfg4_r(int handleId, unsigned int timeoutMs, BbTxConfigRecord* config) {
    return GetConfig(__func__, 4, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_GetBBTxCfg5_r(int handleId, unsigned int timeoutMs, BbTxConfigRecord* config) {
    return GetConfig(__func__, 5, handleId, timeoutMs, config);
}
QUOR_RESULT QUOR_Rf_GetBBTxCfg6_r(int handleId, unsigned int timeoutMs, BbTxConfigRecord* config) {
    return GetConfig(__func__, 6, handleId, timeoutMs, config);
}

// The phone's NVRAM database knows a field when the record layout has it and the phone's
// profile does not name it absent.
QUOR_RESULT QUOR_NVRAM_QueryRecFieldExist_r(int handleId, const char* lid, const char* field,
                                            unsigned int* exists) {
    if (exists != nullptr) {
        *exists = 0;
    }
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("lid=%s field=%s", TextOf(lid), TextOf(field)),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (lid == nullptr || field == nullptr || exists == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::PhoneProfile profile = bench.Phone(handleId)->Profile();
    const bool absent = profile.absentRecordFields.count(std::string(lid) + "/" + field) != 0;
    *exists = quorsim::FindRecordField(lid, field) != nullptr && !absent ? 1 : 0;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Compose_BBTXParameters_r(int handleId, const BBTXParameters* parameters,
                                                unsigned char* buffer, unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, sizeof(BBTXParameters));
    if (auto refused = BeginRecordCodec(__func__, handleId, parameters != nullptr,
                                        buffer != nullptr, length)) {
        return *refused;
    }
    std::memcpy(buffer, parameters, sizeof(*parameters));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_NVRAM_Decompose_BBTXParameters_r(int handleId, BBTXParameters* parameters,
                                                  const unsigned char* buffer,
                                                  unsigned int length) {
    if (parameters != nullptr) {
        std::memset(parameters, 0, sizeof(*parameters));
    }
    if (auto refused = BeginRecordCodec(__func__, handleId, parameters != nullptr,
                                        buffer != nullptr, length)) {
        return *refused;
    }
    std::memcpy(parameters, buffer, sizeof(*parameters));
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
