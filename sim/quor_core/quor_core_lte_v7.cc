// QuorCore stand-in: the LTE list-mode route switch times (quorsim/lte_v7.h). A phone whose
// capability does not offer them refuses the command; one that does holds what it was given.

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/nsft_state.h"
#include "platform/sibling_exports.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {
namespace {

// Bit 0 of byte 288 of the phone's LTE capability record.
constexpr std::size_t kDynamicRouteSwitchItem = 55;

}  // namespace

extern "C" {

QUOR_RESULT QUOR_ERf_SetListModeRouteSwitchTime_r(int handleId, unsigned int timeoutMs,
                                                  const unsigned char* times) {
    quorsim::Bench& bench = quorsim::Bench::Instance();
    std::string fields = quorsim::Format("timeout=%u", timeoutMs);
    if (times != nullptr) {
        fields += quorsim::Format(" fdd=%u tdd=%u", times[0], times[1]);
    }
    if (auto early =
            bench.BeginTargetCommand(__func__, handleId, fields, quorsim::PhoneNeed::kReady)) {
        return *early;
    }
    const std::uint32_t word =
        quorsim::capability::Profile(handleId)
            .lte[quorsim::capability::kLteFirstCalibrationItem + kDynamicRouteSwitchItem];
    if (times == nullptr || (word & 1u) == 0) {
        return quorsim::kQuorInvalidArgument;
    }
    quorsim::NsftState::Instance().Phones().Update(handleId, [&](quorsim::NsftPhone& phone) {
        phone.lteRouteSwitchTimesMs = std::array<std::uint8_t, 2>{times[0], times[1]};
    });
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
