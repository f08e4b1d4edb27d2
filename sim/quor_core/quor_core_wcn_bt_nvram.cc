// QuorCore stand-in, Bluetooth NVRAM: the phone's power-level, radio-setting and crystal-trim
// records read and written in both generations (bench/wcn). What is written is what the phone
// holds from then on: the next read returns it and the transmitter runs with it.

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/wcn/wcn_bench.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
using quorsim::wcn::WcnBench;

namespace {

constexpr std::uint32_t kFirstField = 1;
constexpr std::uint32_t kLastField = 3;

template <typename Record>
QUOR_RESULT ReadRecord(const char* function, int handleId, unsigned int timeoutMs,
                       const unsigned int* field, Record* record) {
    if (record != nullptr) {
        std::memset(record, 0, sizeof(*record));
    }
    const unsigned int asked = field != nullptr ? *field : 0;
    if (auto early = Bench::Instance().BeginTargetCommand(
            function, handleId, quorsim::Format("timeout=%u field=%u", timeoutMs, asked),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr || field == nullptr || asked < kFirstField || asked > kLastField) {
        return quorsim::kQuorInvalidArgument;
    }
    if (!quorsim::wcn::BtOpen(handleId)) {
        return quorsim::kQuorTargetNotConnected;
    }
    WcnBench::Instance().With(handleId, [&](auto& truth, auto& knobs, auto&, auto& bt, auto&) {
        const std::vector<std::uint8_t>& held = quorsim::wcn::BtNvramLocked(truth.bt, bt)[asked];
        const std::size_t n = std::min(held.size(), sizeof(record->data));
        std::copy_n(held.begin(), n, record->data);
        record->length = knobs.btNvramZeroLength != 0 ? 0u : static_cast<std::uint32_t>(n);
    });
    return quorsim::kQuorOk;
}

// A write replaces the record's first `length` bytes and keeps any beyond, as a partial
// write of the phone's file does.
template <typename Request>
QUOR_RESULT WriteRecord(const char* function, int handleId, unsigned int timeoutMs,
                        const Request* request) {
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (request != nullptr) {
        fields += quorsim::Format(" field=%u length=%u", request->field, request->length);
    }
    if (auto early =
            Bench::Instance().BeginTargetCommand(function, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || request->field < kFirstField || request->field > kLastField ||
        request->length == 0 || request->length > sizeof(request->data)) {
        return quorsim::kQuorInvalidArgument;
    }
    if (!quorsim::wcn::BtOpen(handleId)) {
        return quorsim::kQuorTargetNotConnected;
    }
    bool refused = false;
    WcnBench::Instance().With(handleId, [&](auto& truth, auto& knobs, auto&, auto& bt, auto&) {
        if (knobs.btNvramWriteFails != 0) {
            refused = true;
            return;
        }
        std::vector<std::uint8_t>& held = quorsim::wcn::BtNvramLocked(truth.bt, bt)[request->field];
        if (held.size() < request->length) {
            held.resize(request->length, 0);
        }
        std::copy_n(request->data, request->length, held.begin());
    });
    return refused ? quorsim::kQuorWriteRefused : quorsim::kQuorOk;
}

}  // namespace

extern "C" {

QUOR_RESULT SP_QUOR_BT_Nvram_Read_r(int handleId, unsigned int timeoutMs, const unsigned int* field,
                                    S_BT_NVRAM_RECORD_V1_T* record) {
    return ReadRecord(__func__, handleId, timeoutMs, field, record);
}

QUOR_RESULT SP_QUOR_BT_Nvram_Read_V2_r(int handleId, unsigned int timeoutMs,
                                       const unsigned int* field, S_BT_NVRAM_RECORD_V2_T* record) {
    return ReadRecord(__func__, handleId, timeoutMs, field, record);
}

QUOR_RESULT SP_QUOR_BT_Nvram_Write_r(int handleId, unsigned int timeoutMs,
                                     const S_BT_NVRAM_WRITE_REQ_V1_T* request) {
    return WriteRecord(__func__, handleId, timeoutMs, request);
}

QUOR_RESULT SP_QUOR_BT_Nvram_Write_V2_r(int handleId, unsigned int timeoutMs,
                                        const S_BT_NVRAM_WRITE_REQ_V2_T* request) {
    return WriteRecord(__func__, handleId, timeoutMs, request);
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
