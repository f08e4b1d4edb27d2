// QuorCore stand-in: the GSM Rx path-loss commands. The phone measures in its middle sawless
// state on request, keeps one path-loss table that every form of the table and both path-loss
// NVRAM records load, and turns its records into the library's tables and back.

#include <algorithm>
#include <cstring>

#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"
#include "quor_core/quor_core_gsm_rx_level.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

const char* LidOf(const char* lid) {
    return lid != nullptr ? lid : "(null)";
}

// The library's table goes to the front of the record image; the rest of the image is the
// phone's and stays as it was.
template <typename Table>
QUOR_RESULT Compose(const char* function, int handleId, const Table* table, unsigned char* buffer,
                    unsigned int length) {
    quorsim::ClearOwnedBytes(buffer, length, 0, sizeof(Table));
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (table == nullptr || buffer == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (length < sizeof(Table)) {
        return quorsim::kQuorBufferTooSmall;
    }
    std::memcpy(buffer, table, sizeof(Table));
    return quorsim::kQuorOk;
}

template <typename Table>
QUOR_RESULT Decompose(const char* function, int handleId, Table* table, const unsigned char* buffer,
                      unsigned int length) {
    if (table != nullptr) {
        *table = Table{};
    }
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("length=%u", length), PhoneNeed::kNone)) {
        return *early;
    }
    if (table == nullptr || buffer == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    if (length < sizeof(Table)) {
        return quorsim::kQuorBufferTooSmall;
    }
    std::memcpy(table, buffer, sizeof(Table));
    return quorsim::kQuorOk;
}

// Loads the request's table into the phone; the flag says whether it holds calibrated values,
// which the phone does not distinguish.
template <typename Request, typename Apply>
QUOR_RESULT SetTable(const char* function, int handleId, unsigned int timeoutMs,
                     const Request* request, Apply apply) {
    Bench& bench = Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" flag=%u", request->flag);
    }
    if (auto early = bench.BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    apply(*bench.Phone(handleId), request->table);
    return quorsim::kQuorOk;
}

template <typename Table, typename Read>
QUOR_RESULT GetTable(const char* function, int handleId, unsigned int timeoutMs, Table* confirm,
                     Read read) {
    Bench& bench = Bench::Instance();
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof(*confirm));
    }
    if (auto early = bench.BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *confirm = read(*bench.Phone(handleId));
    return quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_Rf_Sawless_Pm_r(int handleId, unsigned int timeoutMs, const RfPmExReq* request,
                                 RfPmExCnf* confirm) {
    return MeasureGsmRxLevel(__func__, handleId, timeoutMs, request, confirm,
                             quorsim::kLnaStateMiddleSawless);
}

QUOR_RESULT QUOR_Rf_SetRxPathLoss_r(int handleId, unsigned int timeoutMs,
                                    const RfSetRxPathLossReq* request) {
    return SetTable(__func__, handleId, timeoutMs, request,
                    [](quorsim::SimulatedPhone& phone, const GsmRxPathLossTableEx& table) {
                        phone.SetRxPathLoss(table);
                    });
}

QUOR_RESULT QUOR_Rf_GetRxPathLoss_r(int handleId, unsigned int timeoutMs,
                                    GsmRxPathLossTableEx* confirm) {
    return GetTable(__func__, handleId, timeoutMs, confirm,
                    [](const quorsim::SimulatedPhone& phone) { return phone.RxPathLoss(); });
}

QUOR_RESULT QUOR_Rf_SetRxPathLossV3_r(int handleId, unsigned int timeoutMs,
                                      const RfSetRxPathLossV3Req* request) {
    return SetTable(__func__, handleId, timeoutMs, request,
                    [](quorsim::SimulatedPhone& phone, const GsmRxPathLossTableV3& table) {
                        phone.SetRxPathLossV3(table);
                    });
}

QUOR_RESULT QUOR_Rf_GetRxPathLossV3_r(int handleId, unsigned int timeoutMs,
                                      GsmRxPathLossTableV3* confirm) {
    return GetTable(__func__, handleId, timeoutMs, confirm,
                    [](const quorsim::SimulatedPhone& phone) { return phone.RxPathLossV3(); });
}

QUOR_RESULT QUOR_NVRAM_Compose_agcPathLoss_r(int handleId, const GsmAgcPathLossTable* table,
                                             unsigned char* buffer, unsigned int length) {
    return Compose(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Decompose_agcPathLoss_r(int handleId, GsmAgcPathLossTable* table,
                                               const unsigned char* buffer, unsigned int length) {
    return Decompose(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Compose_lnaPathLoss_r(int handleId, const GsmLnaPathLossTable* table,
                                             unsigned char* buffer, unsigned int length) {
    return Compose(__func__, handleId, table, buffer, length);
}

QUOR_RESULT QUOR_NVRAM_Decompose_lnaPathLoss_r(int handleId, GsmLnaPathLossTable* table,
                                               const unsigned char* buffer, unsigned int length) {
    return Decompose(__func__, handleId, table, buffer, length);
}

// 0 when the phone defines the record, the unknown-record answer otherwise.
QUOR_RESULT QUOR_NVRAM_CheckLidExist_r(int handleId, const char* lid) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("lid=%s", LidOf(lid)), PhoneNeed::kReady)) {
        return *early;
    }
    std::uint32_t length = 0;
    return bench.Phone(handleId)->RecordLength(lid, &length);
}

// Asks no phone: 0 for the record names the command library knows.
QUOR_RESULT QUOR_CheckLidExist(const char* lid) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, quorsim::kAnyHandle,
                                     quorsim::Format("lid=%s", LidOf(lid)), PhoneNeed::kNone)) {
        return *early;
    }
    if (lid == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::strcmp(lid, quorsim::kAgcPathLossLid) == 0 ||
                   std::strcmp(lid, quorsim::kLnaPathLossLid) == 0
               ? quorsim::kQuorOk
               : quorsim::kQuorUnknownRecord;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
