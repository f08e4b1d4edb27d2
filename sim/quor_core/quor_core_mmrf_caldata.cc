// QuorCore stand-in: the calibration data an LTE or NR phone keeps beside its blocks, its RF
// tuning records, TPWO and PC-max custom setting (quorsim/mmrf_caldata.h).

#include <cstring>
#include <optional>
#include <string>

#include "bench/etdpd/apt_supply.h"
#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

using quorsim::Bench;
using quorsim::MmrfCalDataStore;
using quorsim::PhoneNeed;

// Clears the confirm (when the call has one), starts the command and checks that its records
// are given: the result to give back at once, nothing when the command goes on.
template <typename Confirm>
std::optional<QUOR_RESULT> Begin(const char* function, int handle, const std::string& fields,
                                 bool recordsGiven, Confirm* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handle, fields, PhoneNeed::kReady)) {
        return early;
    }
    if (!recordsGiven) {
        return quorsim::kQuorInvalidArgument;
    }
    return std::nullopt;
}

// The journal fields of a tuning request or a TPWO request.
template <typename Request>
std::string TuningFields(unsigned int timeoutMs, const Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u trx=%u cids=%u", request->rat,
                                  static_cast<unsigned int>(request->trxType),
                                  static_cast<unsigned int>(request->cidCount));
    }
    return fields;
}

std::string TpwoFields(unsigned int timeoutMs, const MmrfTpwoRequest* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" rat=%u entries=%u", request->rat,
                                  static_cast<unsigned int>(request->entryCount));
    }
    return fields;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_MMRf_EN_SET_TRX_RF_TUNNING_DATA_r(int handleId, unsigned int timeoutMs,
                                                   const MmrfTuningSetRequest* request,
                                                   MmrfTuningSetConfirm* confirm) {
    if (auto early = Begin(__func__, handleId, TuningFields(timeoutMs, request),
                           request != nullptr && confirm != nullptr, confirm)) {
        return *early;
    }
    if (request->rat > 1 || request->trxType > 1 || request->cidCount > kTuningSetEntries) {
        confirm->status = 1;
        return quorsim::kQuorOk;
    }
    for (uint16_t i = 0; i < request->cidCount; ++i) {
        MmrfCalDataStore::Instance().SetTuning(handleId, static_cast<int>(request->rat),
                                               request->trxType, request->entries[i].calIndex,
                                               request->entries[i].record);
        if (request->trxType == 0) {  // the supply the index's PA runs from now on
            quorsim::etdpd::NoteTxTuningData(handleId, request->rat, request->entries[i].calIndex,
                                             request->entries[i].record);
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r(int handleId, unsigned int timeoutMs,
                                                   const MmrfTuningGetRequest* request,
                                                   MmrfTuningGetConfirm* confirm) {
    if (auto early = Begin(__func__, handleId, TuningFields(timeoutMs, request),
                           request != nullptr && confirm != nullptr, confirm)) {
        return *early;
    }
    if (request->rat > 1 || request->cidCount > kTuningGetIndexes) {
        return quorsim::kQuorInvalidArgument;
    }
    // Every index asked for gets its record, zeros for one never written.
    for (uint16_t i = 0; i < request->cidCount; ++i) {
        const auto record = MmrfCalDataStore::Instance().Tuning(
            handleId, static_cast<int>(request->rat), request->trxType, request->calIndex[i]);
        if (record) {
            std::memcpy(confirm->record[i], record->data(), sizeof confirm->record[i]);
        }
    }
    confirm->recordCount = static_cast<uint16_t>(
        request->cidCount + MmrfCalDataStore::Instance().TuningExtraRecords(handleId));
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_SetTPWO_r(int handleId, unsigned int timeoutMs,
                                   const MmrfTpwoRequest* request) {
    if (auto early = Begin(__func__, handleId, TpwoFields(timeoutMs, request), request != nullptr,
                           static_cast<MmrfTuningSetConfirm*>(nullptr))) {
        return *early;
    }
    if (request->rat > 1 || request->entryCount > kTpwoEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    for (uint16_t i = 0; i < request->entryCount; ++i) {
        const MmrfTpwoEntry& entry = request->entries[i];
        MmrfCalDataStore::Instance().SetTpwo(handleId, static_cast<int>(request->rat),
                                             entry.bandwidthKhz, entry.calIndex, entry.tpwo);
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_GetTPWO_r(int handleId, unsigned int timeoutMs,
                                   const MmrfTpwoRequest* request, MmrfTpwoGetConfirm* confirm) {
    if (auto early = Begin(__func__, handleId, TpwoFields(timeoutMs, request),
                           request != nullptr && confirm != nullptr, confirm)) {
        return *early;
    }
    if (request->rat > 1 || request->entryCount > kTpwoEntries) {
        return quorsim::kQuorInvalidArgument;
    }
    for (uint16_t i = 0; i < request->entryCount; ++i) {
        const MmrfTpwoEntry& entry = request->entries[i];
        confirm->tpwo[i] =
            MmrfCalDataStore::Instance()
                .Tpwo(handleId, static_cast<int>(request->rat), entry.bandwidthKhz, entry.calIndex)
                .value_or(0);
    }
    confirm->entryCount = request->entryCount;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_MMRf_EN_GetPCMaxCustomSetting_r(int handleId, unsigned int timeoutMs,
                                                 const MmrfPcMaxRequest* request,
                                                 MmrfPcMaxConfirm* confirm, void* output,
                                                 unsigned int outputSize) {
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u rat=%u format=%u cids=%u out=%u", timeoutMs, request->rat,
                              request->formatIndex, request->cidCount, outputSize);
    if (auto early =
            Begin(__func__, handleId, fields,
                  request != nullptr && confirm != nullptr && output != nullptr, confirm)) {
        return *early;
    }
    if (request->rat > 1 || request->formatIndex != 0 || request->cidCount > kPcMaxIndexes ||
        outputSize < request->cidCount * sizeof(MmrfPcMaxEntry)) {
        return quorsim::kQuorInvalidArgument;
    }
    auto* entries = static_cast<MmrfPcMaxEntry*>(output);
    for (uint32_t i = 0; i < request->cidCount; ++i) {
        const quorsim::PcMaxSetting setting = MmrfCalDataStore::Instance().PcMax(
            handleId, static_cast<int>(request->rat), request->calIndex[i]);
        for (size_t v = 0; v < setting.size(); ++v) {
            entries[i].value[v] = setting[v];
        }
    }
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
