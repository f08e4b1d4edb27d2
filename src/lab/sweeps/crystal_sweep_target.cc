#include "lab/sweeps/crystal_sweep_target.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "lab/sweeps/crystal_sweep_rules.h"
#include "platform/checked_calls.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace crystal_sweep {

namespace {

constexpr const char kQuery[] = "QUOR_Rf_QueryMSCapabilityEx3_r";
constexpr unsigned int kSupportTimeoutMs = 1000;
constexpr unsigned int kQueryTimeoutMs = 2000;
constexpr size_t kRangeFlagByte = 120;
constexpr size_t kCapIdFieldByte = 10;
constexpr size_t kAfcDacRangeWord = 38;  // the 39th 32-bit word

}  // namespace

CapabilityAnswer QueryCapability(uint32_t handleId) {
    CapabilityAnswer answer;
    if (QueryTargetSupport(handleId, kSupportTimeoutMs, kQuery) != TargetSupport::kSupported) {
        return answer;
    }
    const unsigned int request[2] = {2, 116};
    // A refused query leaves a zero record: its CAP ID field would read as a largest CAP ID of 0,
    // so the caller goes by the RF chip then.
    const AnsweredCalls logging([handleId](int32_t result) {
        LogError(handleId, "%s (%d) %s", kQuery, result, TargetErrorText(result));
    });
    answer.answered = logging.QUOR_Rf_QueryMSCapabilityEx3_r(
        static_cast<int>(handleId), kQueryTimeoutMs, request, &answer.record);
    if (!answer.answered) {
        answer.record = RfMsCapabilityEx3Cnf{};
    }
    return answer;
}

bool ReportsAfcDacRange(const RfMsCapabilityEx3Cnf& record) {
    uint8_t byte = 0;
    std::memcpy(&byte, reinterpret_cast<const uint8_t*>(&record) + kRangeFlagByte, 1);
    return (byte & 1u) != 0;
}

uint16_t CapIdField(const RfMsCapabilityEx3Cnf& record) {
    uint16_t field = 0;
    std::memcpy(&field, reinterpret_cast<const uint8_t*>(&record) + kCapIdFieldByte, 2);
    return field;
}

uint16_t TargetMaxAfcDac(IItemHandle& owner, const RfMsCapabilityEx3Cnf& record) {
    if (!ReportsAfcDacRange(record)) {
        return MaxAfcDac(false, 0);
    }
    S_MMRF_UE_CAPABILITY capability{};
    owner.GetMmrfUeCapability(&capability);
    uint32_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&capability) + 4 * kAfcDacRangeWord, 4);
    return MaxAfcDac(true, word);
}

bool GridWithinLimits(uint32_t handleId, const SweepGrid& grid, uint16_t maxAfcDac, int maxCapId) {
    bool within = true;
    if (grid.maxAfcDac > maxAfcDac || grid.minAfcDac > maxAfcDac || grid.afcDacStep > maxAfcDac) {
        LogError(handleId, "Config wrong AFC DAC range or step");
        within = false;
    }
    if (grid.maxCapId > maxCapId || grid.minCapId > maxCapId || grid.capIdStep > maxCapId) {
        LogError(handleId, "Config wrong CAP ID range or step, max CAP ID on target is %d",
                 maxCapId);
        within = false;
    }
    return within;
}

}  // namespace crystal_sweep
}  // namespace QUORCalibrationLibrary
