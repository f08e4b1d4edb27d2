// QuorCore stand-in: the LTE DPD factory calibration of the second command generation, over
// the phone's PA control records per route and its PA model (quorsim/lte_dpd.h).

#include "quor_core/quor_core_lte_dpd.h"

#include <cstring>
#include <memory>

#include "bench/mmrf/lte_dpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/quor_core_lte_dpd_records.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::LteDpdState;
using quorsim::PhoneNeed;

namespace {

constexpr int kStatusOk = 1;
constexpr int kStatusInvalid = 0;
constexpr int kStatusBandMismatch = 2;

template <typename Field>
Field Answered(int own, int fault) {
    return static_cast<Field>(fault >= 0 ? fault : own);
}

}  // namespace

QUOR_RESULT LteDpdSetPartialV2(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV2* wire,
                               WcdmaDpdSetPartialConfirmV2* wireConfirm) {
    auto request = std::make_unique<LteDpdSetRequestV2>();
    LteDpdWireCopy(*wire, request.get());
    std::string fields = quorsim::Format("timeout=%u rat=%u records=%u", timeoutMs, request->ratBit,
                                         request->recordCount);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request->recordCount > kLteDpdV2SetRecords) {
        return quorsim::kQuorInvalidArgument;
    }
    LteDpdSetConfirmV2 confirm{};
    quorsim::LteDpdStates().Update(handleId, [&](LteDpdState& state) {
        for (unsigned int k = 0; k < request->recordCount; ++k) {
            const LteDpdPaControlRecordV2& record = request->records[k];
            const int type = record.filterFlag != 0 ? 1 : 0;
            // A status the item takes for success still has the phone hold the record.
            const bool fault = static_cast<int>(k) == state.faults.routeStatusAt;
            const bool taken =
                fault ? state.faults.routeStatus != kStatusInvalid : record.band != 0;
            confirm.routeStatus[k] = static_cast<uint16_t>(fault   ? state.faults.routeStatus
                                                           : taken ? kStatusOk
                                                                   : kStatusInvalid);
            if (taken) {
                state.held[{record.route, type}] = record;
                state.calibrated.erase({record.route, type});
            }
        }
        confirm.routeCount = static_cast<uint16_t>(request->recordCount + state.faults.countOffset);
        confirm.coarseStatus = Answered<uint16_t>(kStatusOk, state.faults.coarseStatus);
    });
    LteDpdWireCopy(confirm, wireConfirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT LteDpdStartV2(const char* function, int handleId, unsigned int timeoutMs,
                          const WcdmaDpdStartRequestV2* wire, WcdmaDpdStartConfirmV2* wireConfirm) {
    auto request = std::make_unique<LteDpdStartRequestV2>();
    LteDpdWireCopy(*wire, request.get());
    std::string fields = quorsim::Format("timeout=%u rat=%u entries=%u", timeoutMs, request->ratBit,
                                         request->entryCount);
    for (unsigned int k = 0; k < request->entryCount && k < kLteDpdV2StartEntries; ++k) {
        const LteDpdStartEntryV2& entry = request->entries[k];
        fields += quorsim::Format(" (%u,%u,%u)", entry.route, entry.routeType, entry.frequency);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request->entryCount > kLteDpdV2StartEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    LteDpdStartConfirmV2 confirm{};
    quorsim::LteDpdStates().Update(handleId, [&](LteDpdState& state) {
        int status = kStatusOk;
        for (unsigned int k = 0; k < request->entryCount; ++k) {
            const LteDpdStartEntryV2& entry = request->entries[k];
            const quorsim::LteDpdPair pair{entry.route, entry.routeType};
            if (state.held.count(pair) == 0 || entry.frequency == 0) {
                status = kStatusInvalid;
                continue;
            }
            state.calibrated.insert(pair);
        }
        confirm.status = Answered<uint16_t>(status, state.faults.startStatus);
    });
    LteDpdWireCopy(confirm, wireConfirm);
    return quorsim::kQuorOk;
}

namespace {

// The get-all of the second and third generations: each entry's held record answered in the
// generation's form; an entry never calibrated leaves its record empty and the status invalid.
template <typename Request, typename Confirm, typename StatusField, typename Wire,
          typename WireConfirm, typename Answer>
QUOR_RESULT GetAll(const char* function, int handleId, unsigned int timeoutMs, const Wire* wire,
                   WireConfirm* wireConfirm, unsigned int capacity, bool listEntries,
                   Answer answer) {
    Request request{};
    LteDpdWireCopy(*wire, &request);
    std::string fields = quorsim::Format("timeout=%u rat=%u entries=%u", timeoutMs, request.ratBit,
                                         request.entryCount);
    for (unsigned int k = 0; listEntries && k < request.entryCount && k < capacity; ++k) {
        fields +=
            quorsim::Format(" (%u,%u)", request.entries[k].route, request.entries[k].routeType);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request.entryCount > capacity) {
        return quorsim::kQuorInvalidArgument;
    }
    auto confirm = std::make_unique<Confirm>();
    *confirm = Confirm{};
    const LteDpdState state = quorsim::LteDpdStates().Get(handleId);
    int status = kStatusOk;
    for (unsigned int k = 0; k < request.entryCount; ++k) {
        const quorsim::LteDpdPair pair{request.entries[k].route, request.entries[k].routeType};
        if (state.calibrated.count(pair) == 0) {
            status = kStatusInvalid;
            continue;
        }
        confirm->records[k] = answer(handleId, state.held.at(pair), pair.second);
    }
    confirm->recordCount = static_cast<uint16_t>(request.entryCount + state.faults.countOffset);
    confirm->status = Answered<StatusField>(status, state.faults.getStatus);
    LteDpdWireCopy(*confirm, wireConfirm);
    return quorsim::kQuorOk;
}

}  // namespace

QUOR_RESULT LteDpdGetAllV2(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV2* wire,
                           WcdmaDpdGetAllConfirmV2* wireConfirm) {
    return GetAll<LteDpdGetRequestV2, LteDpdGetConfirmV2, uint16_t>(
        function, handleId, timeoutMs, wire, wireConfirm, kLteDpdV2GetRoutes, true,
        &quorsim::LteDpdAnswerOf);
}

QUOR_RESULT LteDpdSetPartialV3(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV3* wire,
                               WcdmaDpdSetPartialConfirmV3* wireConfirm) {
    auto request = std::make_unique<LteDpdV3SetRequest>();
    LteDpdWireCopy(*wire, request.get());
    std::string fields = quorsim::Format("timeout=%u rat=%u records=%u", timeoutMs, request->ratBit,
                                         request->recordCount);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request->recordCount > kLteDpdV2SetRecords) {
        return quorsim::kQuorInvalidArgument;
    }
    LteDpdV3SetConfirm confirm{};
    quorsim::LteDpdStates().Update(handleId, [&](LteDpdState& state) {
        for (unsigned int k = 0; k < request->recordCount; ++k) {
            const LteDpdPaControlRecordV2& record = request->records[k];
            const int path = record.filterFlag;
            const bool fault = static_cast<int>(k) == state.faults.routeStatusAt;
            const bool taken = fault ? state.faults.routeStatus != kStatusInvalid &&
                                           state.faults.routeStatus != kStatusBandMismatch
                                     : record.band != 0;
            confirm.routeStatus[k] = static_cast<uint8_t>(fault   ? state.faults.routeStatus
                                                          : taken ? kStatusOk
                                                                  : kStatusBandMismatch);
            if (taken) {
                state.held[{record.route, path}] = record;
                state.calibrated.erase({record.route, path});
            }
        }
        confirm.routeCount = static_cast<uint16_t>(request->recordCount + state.faults.countOffset);
        confirm.coarseStatus = Answered<uint8_t>(kStatusOk, state.faults.coarseStatus);
    });
    LteDpdWireCopy(confirm, wireConfirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT LteDpdStartV3(const char* function, int handleId, unsigned int timeoutMs,
                          const WcdmaDpdStartRequestV3* wire, WcdmaDpdStartConfirmV3* wireConfirm) {
    auto request = std::make_unique<LteDpdV3StartRequest>();
    LteDpdWireCopy(*wire, request.get());
    std::string fields = quorsim::Format("timeout=%u rat=%u entries=%u bands=%u", timeoutMs,
                                         request->ratBit, request->entryCount, request->bandCount);
    for (unsigned int k = 0; k < request->entryCount && k < kLteDpdV2StartEntries; ++k) {
        const LteDpdV3StartEntry& entry = request->entries[k];
        fields += quorsim::Format(" (%u,%u,%u,%d)", entry.route, entry.path, entry.frequency,
                                  entry.wantedPowerOffset);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request->entryCount > kLteDpdV2StartEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    LteDpdV3StartConfirm confirm{};
    quorsim::LteDpdStates().Update(handleId, [&](LteDpdState& state) {
        int status = kStatusOk;
        for (unsigned int k = 0; k < request->entryCount; ++k) {
            const LteDpdV3StartEntry& entry = request->entries[k];
            const quorsim::LteDpdPair pair{entry.route, entry.path};
            const auto held = state.held.find(pair);
            if (held == state.held.end() || entry.frequency == 0) {
                status = kStatusInvalid;
                continue;
            }
            state.calibrated.insert(pair);
        }
        confirm.status = Answered<uint8_t>(status, state.faults.startStatus);
        if (confirm.status != kStatusOk && request->entryCount > 0) {
            const auto first =
                state.held.find({request->entries[0].route, request->entries[0].path});
            confirm.band = first != state.held.end() ? first->second.band : 0;
        }
    });
    LteDpdWireCopy(confirm, wireConfirm);
    return quorsim::kQuorOk;
}

QUOR_RESULT LteDpdGetAllV3(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV3* wire,
                           WcdmaDpdGetAllConfirmV3* wireConfirm) {
    return GetAll<LteDpdV3GetRequest, LteDpdV3GetConfirm, uint8_t>(
        function, handleId, timeoutMs, wire, wireConfirm, kLteDpdV3GetRoutes, false,
        &quorsim::LteDpdAnswerV3Of);
}

QUOR_RESULT LteDpdSetPartialV5(const char* function, int handleId, unsigned int timeoutMs,
                               const WcdmaDpdSetPartialRequestV5* wire,
                               WcdmaDpdSetPartialConfirmV5* wireConfirm) {
    auto request = std::make_unique<LteDpdV5SetRequest>();
    LteDpdWireCopy(*wire, request.get());
    std::string fields = quorsim::Format("timeout=%u rat=%u tables=%u", timeoutMs, request->ratBit,
                                         request->tableCount);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request->tableCount > kLteDpdV5SetTables) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(static_cast<void*>(wireConfirm), 0, sizeof *wireConfirm);
    quorsim::LteDpdStates().Update(handleId, [&](LteDpdState& state) {
        for (unsigned int k = 0; k < request->tableCount; ++k) {
            const LteDpdV5PaControlTable& table = request->tables[k];
            const quorsim::LteDpdPair pair{table.route, table.path};
            LteDpdPaControlRecordV2 record{};
            record.band = table.band;
            record.route = table.route;
            record.filterFlag = table.path;
            state.held[pair] = record;
            state.heldV5[pair] = table;
            state.calibrated.erase(pair);
        }
    });
    return quorsim::kQuorOk;
}

QUOR_RESULT LteDpdGetAllV5(const char* function, int handleId, unsigned int timeoutMs,
                           const WcdmaDpdGetAllRequestV5* wire,
                           WcdmaDpdGetAllConfirmV5* wireConfirm) {
    LteDpdV3GetRequest request{};
    LteDpdWireCopy(*wire, &request);
    std::string fields = quorsim::Format("timeout=%u rat=%u entries=%u", timeoutMs, request.ratBit,
                                         request.entryCount);
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (wireConfirm == nullptr || request.entryCount > kLteDpdV3GetRoutes) {
        return quorsim::kQuorInvalidArgument;
    }
    auto confirm = std::make_unique<LteDpdV5GetConfirm>();
    *confirm = LteDpdV5GetConfirm{};
    const LteDpdState state = quorsim::LteDpdStates().Get(handleId);
    for (unsigned int k = 0; k < request.entryCount; ++k) {
        const quorsim::LteDpdPair pair{request.entries[k].route, request.entries[k].routeType};
        if (state.calibrated.count(pair) != 0 && state.heldV5.count(pair) != 0 &&
            static_cast<int>(k) != state.faults.dropResultAt) {
            confirm->records[k] = quorsim::LteDpdAnswerV5Of(handleId, state.heldV5.at(pair));
        }
    }
    LteDpdWireCopy(*confirm, wireConfirm);
    return quorsim::kQuorOk;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace sibling_exports {

extern "C" {

QUOR_RESULT QUOR_ERf_GetDpdRfCapability_V5_r(int handleId, unsigned int timeoutMs,
                                             LteDpdV5RfCapability* capability) {
    quorsim::ClearOutputs(capability);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (capability == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *capability = quorsim::LteDpdStates().Get(handleId).v5Capability;
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
