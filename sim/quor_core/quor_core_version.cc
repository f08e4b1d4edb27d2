// QuorCore stand-in: the phone's version queries. A phone answers the record its capability
// profile holds under the query's name, else the bench's own texts; the newer query only when
// its profile supports it (the support query tells the library which one to use).

#include <cstring>
#include <string>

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

constexpr const char* kBenchTexts[kModemVersionTexts] = {
    "QSIM6000", "QSIM6000_BASEBAND", "QSIM6000_RF", "QSIM.W26.01", "QSIM6000_HW1", "default"};

void CopyText(char* to, std::size_t size, const char* text) {
    std::strncpy(to, text, size - 1);
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_GetModemVersionInfo_r(int handleId, unsigned int timeoutMs,
                                       ModemVersionRecord* record) {
    quorsim::ClearOutputs(record);
    Bench& bench = Bench::Instance();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    const auto answer = quorsim::CapabilityProfiles::Instance().SupportAnswer(handleId, __func__);
    if ((answer ? *answer : bench.Phone(handleId)->QuerySupport(__func__)) != quorsim::kQuorOk) {
        return quorsim::kQuorFunctionNotSupported;
    }
    std::memset(record, 0, sizeof *record);
    if (!quorsim::CapabilityProfiles::Instance().CopyRecord(handleId, __func__, record,
                                                            sizeof *record)) {
        for (std::size_t i = 0; i < kModemVersionTexts; ++i) {
            CopyText(record->texts[i], kModemVersionTextSize, kBenchTexts[i]);
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_QueryTargetVersion_r(int handleId, unsigned int timeoutMs,
                                      LegacyTargetVersionRecord* record) {
    quorsim::ClearOutputs(record);
    if (auto early = Bench::Instance().BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (record == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(record, 0, sizeof *record);
    if (!quorsim::CapabilityProfiles::Instance().CopyRecord(handleId, __func__, record,
                                                            sizeof *record)) {
        char* const fields[kModemVersionTexts] = {record->chipName,        record->second,
                                                  record->third,           record->softwareVersion,
                                                  record->hardwareVersion, record->softwareFlavour};
        for (std::size_t i = 0; i < kModemVersionTexts; ++i) {
            CopyText(fields[i], kLegacyVersionTextSize, kBenchTexts[i]);
        }
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
