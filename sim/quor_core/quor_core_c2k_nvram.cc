// QuorCore stand-in: the legacy C2K NVRAM records by band class and record type, and the C2K
// temperature ADC. A record reads back as written (zero bytes until written; a read of another
// length than the record's is refused); the AFC record, once written, holds the crystal's DAC
// and CAP ID. The temperature ADC is the thermistor's reading of the phone's temperature.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bench/bench.h"
#include "bench/c2k_phone_state.h"
#include "bench/phone_truth.h"
#include "bench/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;

namespace {

constexpr unsigned int kMaxRecordBytes = 64 * 1024;

}  // namespace

extern "C" {

QUOR_RESULT QUOR_C2K_WriteNvram_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                  unsigned int recordType, const unsigned char* data,
                                  unsigned int length) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u band=%u type=%u length=%u",
                                                     timeoutMs, bandClass, recordType, length),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (data == nullptr || length == 0 || length > kMaxRecordBytes || bandClass > 15) {
        return quorsim::kQuorInvalidArgument;
    }
    std::vector<std::uint8_t> bytes(data, data + length);
    quorsim::C2kNvramState().Update(handleId, [&](quorsim::C2kNvram& nvram) {
        nvram[{bandClass, recordType}] = bytes;
    });
    if (quorsim::IsC2kAfcRecordType(recordType) && length >= sizeof(C2kAfcNvramRecord)) {
        C2kAfcNvramRecord record{};
        std::memcpy(&record, data, sizeof record);
        quorsim::HoldC2kAfcRecord(bench, handleId, record.initDac, static_cast<int>(record.capId));
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_ReadNvram_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                 unsigned int recordType, unsigned char* data,
                                 unsigned int length) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId,
                                     quorsim::Format("timeout=%u band=%u type=%u length=%u",
                                                     timeoutMs, bandClass, recordType, length),
                                     PhoneNeed::kReady)) {
        return *early;
    }
    if (data == nullptr || length == 0 || length > kMaxRecordBytes) {
        return quorsim::kQuorInvalidArgument;
    }
    const quorsim::C2kNvram nvram = quorsim::C2kNvramState().Get(handleId);
    const auto found = nvram.find({bandClass, recordType});
    if (found == nvram.end()) {
        std::fill(data, data + length, 0);
        return quorsim::kQuorOk;
    }
    if (found->second.size() != length) {
        return quorsim::kQuorInvalidArgument;
    }
    std::copy(found->second.begin(), found->second.end(), data);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_GetTemperatureAdc_r(int handleId, unsigned int timeoutMs,
                                         unsigned short* adc) {
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (adc == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *adc = quorsim::ThermistorAdcOf(bench.Rf().Truth(handleId));
    return quorsim::kQuorOk;
}

const char* QUOR_C2K_GetLastErrorString_r(int handleId) {
    Bench& bench = Bench::Instance();
    if (bench.EnterCall(__func__, handleId, "")) {
        return "";
    }
    return "C2K command refused";
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
