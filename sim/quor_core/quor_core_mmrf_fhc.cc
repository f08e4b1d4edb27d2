// QuorCore stand-in: the multi-mode RF fast-hopping exchange of the LTE and NR phones and
// the calibration data they store (quorsim/mmrf_fhc.h).

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::MmrfCalDataStore;
using quorsim::PhoneNeed;

void SetText(char (&field)[128], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

void SetStatus(MultiTrxCalDataConfirm* confirm, const std::string& text) {
    SetText(confirm->status, text);
}

// The four status texts of a per-command V9 confirm.
template <typename Confirm>
void SetTrxStatus(Confirm* confirm, bool ok, const std::string& text) {
    confirm->status = ok ? 1 : 0;
    for (char(*field)[128] :
         {&confirm->rxStatus, &confirm->lmhbStatus, &confirm->cbStatus, &confirm->txStatus}) {
        SetText(*field, text);
    }
}

void SetTrxStatus(SetTrxSettingV9rConfirm* confirm, bool ok, const std::string& text) {
    confirm->status = ok ? 1 : 0;
    SetText(confirm->rxStatus, text);
    SetText(confirm->txStatus, text);
}
void SetTrxStatus(GetTrxSettingV9rConfirm* confirm, bool ok, const std::string& text) {
    confirm->status = ok ? 1 : 0;
    SetText(confirm->rxStatus, text);
    SetText(confirm->txStatus, text);
}

std::string HeaderFields(unsigned int timeoutMs, const MultiTrxCalDataHeader* header,
                         unsigned int size) {
    std::string fields = quorsim::Format("timeout=%u size=%u", timeoutMs, size);
    if (header != nullptr) {
        fields += quorsim::Format(" rat=%u tx=%u rx=%u op=%u", header->rat,
                                  static_cast<unsigned int>(header->txUnitCount),
                                  static_cast<unsigned int>(header->rxUnitCount),
                                  static_cast<unsigned int>(header->opMode));
    }
    return fields;
}

// The entry counts of a per-command V9 write or read.
template <typename Request>
std::string TrxFields(unsigned int timeoutMs, const Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u rx=%u lmhb=%u cb=%u tx=%u", request->rat,
                                  static_cast<unsigned int>(request->rxBaseCount),
                                  static_cast<unsigned int>(request->lmhbCount),
                                  static_cast<unsigned int>(request->cbCount),
                                  static_cast<unsigned int>(request->txCount));
    }
    return fields;
}

// The V9r requests have no SX-offset kinds: their counts read 0.
std::string TrxV9rFields(unsigned int timeoutMs, uint32_t rat, unsigned int rx, unsigned int tx) {
    return quorsim::Format("timeout=%u rat=%u rx=%u lmhb=0 cb=0 tx=%u", timeoutMs, rat, rx, tx);
}

// Clears the confirm, starts the command and checks that both records are given: the result
// to give back at once, nothing when the command goes on.
template <typename Request, typename Confirm>
std::optional<QUOR_RESULT> BeginRecordCommand(const char* function, int handle,
                                              const std::string& fields, const Request* request,
                                              Confirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (request == nullptr || confirm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    MmrfCalDataStore::Instance().KeepRequest(handle, function, request, sizeof *request);
    return std::nullopt;
}

// A calibration-data write after its command began: refused whole by a refusing store, answered
// with a failed status when L1 refuses it, else kept by the store (a request it cannot keep is
// an invalid argument).
template <typename Confirm, typename Write>
QUOR_RESULT AnswerTrxWrite(int handleId, Confirm* confirm, const Write& write) {
    if (Bench::Instance().Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        SetTrxStatus(confirm, false, "write refused by the calibration-data store");
        return quorsim::kQuorWriteRefused;
    }
    if (MmrfCalDataStore::Instance().TrxWriteStatusRefused(handleId)) {
        SetTrxStatus(confirm, false, "L1 refused the calibration data");
        return quorsim::kQuorOk;
    }
    std::string reason;
    if (!write(&reason)) {
        SetTrxStatus(confirm, false, reason);
        return quorsim::kQuorInvalidArgument;
    }
    SetTrxStatus(confirm, true, "OK");
    return quorsim::kQuorOk;
}

std::string TasFields(unsigned int timeoutMs, uint32_t rat, unsigned int tx, unsigned int rx) {
    return quorsim::Format("timeout=%u rat=%u tx=%u rx=%u", timeoutMs, rat, tx, rx);
}

// A per-command TAS write of either form, onto the phone's store.
template <typename Request, typename Write>
QUOR_RESULT AnswerTasWrite(const char* function, int handleId, unsigned int timeoutMs,
                           const Request* request, SetTasSettingConfirm* confirm,
                           const Write& write) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : TasFields(timeoutMs, request->info.rat, request->info.txCount, request->info.rxCount);
    if (auto early = BeginRecordCommand(function, handleId, fields, request, confirm)) {
        return *early;
    }
    if (Bench::Instance().Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        return quorsim::kQuorWriteRefused;
    }
    std::string reason;
    return write(&reason) ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

template <typename Info, typename Confirm, typename Read>
QUOR_RESULT AnswerTasRead(const char* function, int handleId, unsigned int timeoutMs,
                          const Info* request, Confirm* confirm, const Read& read) {
    const std::string fields =
        request == nullptr ? quorsim::Format("timeout=%u", timeoutMs)
                           : TasFields(timeoutMs, request->rat, request->txCount, request->rxCount);
    if (auto early = BeginRecordCommand(function, handleId, fields, request, confirm)) {
        return *early;
    }
    std::string reason;
    return read(&reason) ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EN_FHC_TAS_SX_OFFSET_CAL_V9_r(int handleId, unsigned int timeoutMs,
                                                    const MmrfFhcV9RequestHeader* header,
                                                    const void* data, unsigned int dataSize,
                                                    MmrfFhcV9ConfirmHeader* confirmHeader,
                                                    void* confirmData, unsigned int confirmSize) {
    std::string fields = quorsim::Format("timeout=%u size=%u", timeoutMs, dataSize);
    if (header != nullptr) {
        fields +=
            quorsim::Format(" rat=%u verify=%u elements=%u", header->rat,
                            static_cast<unsigned int>(header->verifyCount), header->elementCount);
    }
    if (auto early = BeginRecordCommand(__func__, handleId, fields, header, confirmHeader)) {
        return *early;
    }
    return quorsim::RunFhcV9Request(Bench::Instance(), handleId, *header,
                                    static_cast<const std::uint8_t*>(data), dataSize, confirmHeader,
                                    static_cast<std::uint8_t*>(confirmData), confirmSize);
}

QUOR_RESULT QUOR_MMRf_EN_RX_TRIGGER_FHC_r(int handleId, unsigned int timeoutMs,
                                          const MmrfFhcRxTriggerRequest* parameter,
                                          const void* data, unsigned int dataSize,
                                          MmrfFhcRxTriggerConfirm* confirm) {
    std::string fields = quorsim::Format("timeout=%u size=%u", timeoutMs, dataSize);
    if (parameter != nullptr) {
        fields += quorsim::Format(" rat=%u verify=%u elements=%u signal=%u", parameter->rat,
                                  static_cast<unsigned int>(parameter->verifyCount),
                                  parameter->elementCount, parameter->signalTimeMs);
    }
    if (auto early = BeginRecordCommand(__func__, handleId, fields, parameter, confirm)) {
        return *early;
    }
    return quorsim::ArmRxTrigger(Bench::Instance(), handleId, *parameter,
                                 static_cast<const std::uint8_t*>(data), dataSize, confirm);
}

QUOR_RESULT QUOR_MMRf_EN_RX_TRIGGER_FHC_GET_REPORT_r(int handleId, unsigned int timeoutMs,
                                                     unsigned char parameter,
                                                     MmrfFhcV9ConfirmHeader* confirmHeader,
                                                     void* confirmData, unsigned int confirmSize) {
    const std::string fields = quorsim::Format("timeout=%u parameter=%u size=%u", timeoutMs,
                                               static_cast<unsigned int>(parameter), confirmSize);
    if (auto early = BeginRecordCommand(__func__, handleId, fields, confirmHeader, confirmHeader)) {
        return *early;
    }
    return quorsim::RunRxTriggerReport(Bench::Instance(), handleId, confirmHeader,
                                       static_cast<std::uint8_t*>(confirmData), confirmSize);
}

QUOR_RESULT QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r(int handleId, unsigned int timeoutMs,
                                             const MmrfFhcV8StartRequest* request,
                                             MmrfFhcV8StartConfirm* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u tx=%u sc=%u gbg=%u", request->rat,
                                  static_cast<unsigned int>(request->tx.unitCount),
                                  static_cast<unsigned int>(request->rxSc.unitCount),
                                  static_cast<unsigned int>(request->rxGbg.unitCount));
    }
    if (auto early = BeginRecordCommand(__func__, handleId, fields, request, confirm)) {
        return *early;
    }
    return quorsim::RunFhcV8Request(Bench::Instance(), handleId, *request, confirm);
}

QUOR_RESULT QUOR_MMRf_EnMultiCPLCal_r(int handleId, unsigned int timeoutMs,
                                      const MmrfFhcMultiCplRequest* request,
                                      MmrfFhcMultiCplConfirm* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u units=%u", request->rat,
                                  static_cast<unsigned int>(request->unitCount));
    }
    if (auto early = BeginRecordCommand(__func__, handleId, fields, request, confirm)) {
        return *early;
    }
    return quorsim::RunFhcMultiCplRequest(Bench::Instance(), handleId, *request, confirm);
}

QUOR_RESULT QUOR_MMRf_EN_SetMultiTRxCalData_r(int handleId, unsigned int timeoutMs,
                                              const MultiTrxCalDataHeader* header,
                                              const void* buffer, unsigned int bufferSize,
                                              MultiTrxCalDataConfirm* confirm) {
    if (auto early = BeginRecordCommand(
            __func__, handleId, HeaderFields(timeoutMs, header, bufferSize), header, confirm)) {
        return *early;
    }
    if (Bench::Instance().Rf().Truth(handleId).mmrf.faults.storeRefusesWrites) {
        SetStatus(confirm, "write refused by the calibration-data store");
        return quorsim::kQuorWriteRefused;
    }
    std::string reason;
    const auto written = MmrfCalDataStore::Instance().Write(
        handleId, *header, static_cast<const std::uint8_t*>(buffer), bufferSize, &reason);
    if (!written) {
        SetStatus(confirm, reason);
        return quorsim::kQuorInvalidArgument;
    }
    SetStatus(confirm, "OK");
    confirm->txUnitCount = written->txUnits;
    confirm->rxUnitCount = written->rxUnits;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_GetMultiTRxCalData_r(int handleId, unsigned int timeoutMs,
                                              const MultiTrxCalDataHeader* header,
                                              const void* unitHeaders, unsigned int unitHeadersSize,
                                              MultiTrxCalDataConfirm* confirm, void* records,
                                              unsigned int recordsSize) {
    if (auto early =
            BeginRecordCommand(__func__, handleId, HeaderFields(timeoutMs, header, unitHeadersSize),
                               header, confirm)) {
        return *early;
    }
    std::string reason;
    const auto read = MmrfCalDataStore::Instance().Read(
        handleId, *header, static_cast<const std::uint8_t*>(unitHeaders), unitHeadersSize,
        static_cast<std::uint8_t*>(records), recordsSize, &reason);
    if (!read) {
        SetStatus(confirm, reason);
        return quorsim::kQuorBufferTooSmall;
    }
    SetStatus(confirm, "OK");
    confirm->txUnitCount = read->txUnits;
    confirm->rxUnitCount = read->rxUnits;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_SetTRxSetting_V9_r(int handleId, unsigned int timeoutMs,
                                            const SetTrxSettingV9Request* request,
                                            SetTrxSettingV9Confirm* confirm) {
    std::string fields = TrxFields(timeoutMs, request);
    if (request != nullptr) {
        fields += quorsim::Format(" op=%u", static_cast<unsigned int>(request->opMode));
    }
    if (auto early = BeginRecordCommand(__func__, handleId, fields, request, confirm)) {
        return *early;
    }
    return AnswerTrxWrite(handleId, confirm, [&](std::string* reason) {
        return MmrfCalDataStore::Instance().WriteTrxV9(handleId, *request, reason);
    });
}

QUOR_RESULT QUOR_MMRf_EN_GetTRxSetting_V9_r(int handleId, unsigned int timeoutMs,
                                            const GetTrxSettingV9Request* request,
                                            GetTrxSettingV9Confirm* confirm) {
    if (auto early = BeginRecordCommand(__func__, handleId, TrxFields(timeoutMs, request), request,
                                        confirm)) {
        return *early;
    }
    std::string reason;
    if (!MmrfCalDataStore::Instance().ReadTrxV9(handleId, *request, confirm, &reason)) {
        SetTrxStatus(confirm, false, reason);
        return quorsim::kQuorInvalidArgument;
    }
    SetTrxStatus(confirm, true, "OK");
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_SetTRxSetting_MRx10_V9_r(int handleId, unsigned int timeoutMs,
                                                  const SetTrxSettingV9rRequest* request,
                                                  SetTrxSettingV9rConfirm* confirm) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields = TrxV9rFields(timeoutMs, request->rat, request->rxBaseCount, request->txCount) +
                 quorsim::Format(" op=%u", static_cast<unsigned int>(request->opMode));
    }
    if (auto early = BeginRecordCommand(__func__, handleId, fields, request, confirm)) {
        return *early;
    }
    return AnswerTrxWrite(handleId, confirm, [&](std::string* reason) {
        return MmrfCalDataStore::Instance().WriteTrxV9r(handleId, *request, reason);
    });
}

QUOR_RESULT QUOR_MMRf_EN_GetTRxSetting_MRx10_V9_r(int handleId, unsigned int timeoutMs,
                                                  const GetTrxSettingV9rRequest* request,
                                                  GetTrxSettingV9rConfirm* confirm) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : TrxV9rFields(timeoutMs, request->rat, request->rxBaseCount, request->txCount);
    if (auto early = BeginRecordCommand(__func__, handleId, fields, request, confirm)) {
        return *early;
    }
    std::string reason;
    if (!MmrfCalDataStore::Instance().ReadTrxV9r(handleId, *request, confirm, &reason)) {
        SetTrxStatus(confirm, false, reason);
        return quorsim::kQuorInvalidArgument;
    }
    SetTrxStatus(confirm, true, "OK");
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_SetTasSetting_V9_r(int handleId, unsigned int timeoutMs,
                                            const SetTasSettingV9Request* request,
                                            SetTasSettingConfirm* confirm) {
    return AnswerTasWrite(
        __func__, handleId, timeoutMs, request, confirm, [&](std::string* reason) {
            return MmrfCalDataStore::Instance().WriteTasV9(handleId, *request, reason);
        });
}

QUOR_RESULT QUOR_MMRf_EN_GetTasSetting_V9_r(int handleId, unsigned int timeoutMs,
                                            const TasSettingV9Info* request,
                                            GetTasSettingV9Confirm* confirm) {
    return AnswerTasRead(__func__, handleId, timeoutMs, request, confirm, [&](std::string* reason) {
        return MmrfCalDataStore::Instance().ReadTasV9(handleId, *request, confirm, reason);
    });
}

QUOR_RESULT QUOR_MMRf_EN_SetTasSetting_MRx10_V9_r(int handleId, unsigned int timeoutMs,
                                                  const SetTasSettingV9rRequest* request,
                                                  SetTasSettingConfirm* confirm) {
    return AnswerTasWrite(
        __func__, handleId, timeoutMs, request, confirm, [&](std::string* reason) {
            return MmrfCalDataStore::Instance().WriteTasV9r(handleId, *request, reason);
        });
}

QUOR_RESULT QUOR_MMRf_EN_GetTasSetting_MRx10_V9_r(int handleId, unsigned int timeoutMs,
                                                  const TasSettingV9rInfo* request,
                                                  GetTasSettingV9rConfirm* confirm) {
    return AnswerTasRead(__func__, handleId, timeoutMs, request, confirm, [&](std::string* reason) {
        return MmrfCalDataStore::Instance().ReadTasV9r(handleId, *request, confirm, reason);
    });
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
