// QuorCore stand-in: the lab PA-bias tuning's frequency query and PA-bias reset
// (quorsim/pa_bias_tuning.h).

#include <cstring>
#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/etdpd/pa_bias_tuning_phone.h"
#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::PhoneNeed;
namespace etdpd = quorsim::etdpd;

namespace {

// The tuning's callers name the RAT by its field (16, 32) or by its select (0, 1).
std::optional<etdpd::EtRat> RatOf(unsigned int rat) {
    // Values from 16 up are looked up as a field and lower ones as a select, so 32 goes to
    // RatOfField and 1 to RatOfSelect. A number that the lookup does not know gives an empty
    // optional, which both commands answer with invalid argument.
    return rat >= 16 ? etdpd::RatOfField(rat) : etdpd::RatOfSelect(rat);
}

}  // namespace

// Both outputs are required, and both are zeroed before the command begins, so a refusal leaves no
// old frequencies in either.
QUOR_RESULT QUOR_MMRf_GetPaBiasTuningFrequency_V7_r(int handleId, unsigned int timeoutMs,
                                                    unsigned int rat, MmrfPaBiasFreqCnf* confirm,
                                                    MmrfPaBiasFreqPeer* peer) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    if (peer != nullptr) {
        std::memset(peer, 0, sizeof *peer);
    }
    const std::string fields = quorsim::Format("timeout=%u rat=%u", timeoutMs, rat);
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<etdpd::EtRat> which = RatOf(rat);
    if (confirm == nullptr || peer == nullptr || !which) {
        return quorsim::kQuorInvalidArgument;
    }
    etdpd::AnswerPaBiasTuningFrequencies(handleId, *which, confirm, peer);
    // Echoes the number the caller used, not the RAT it was resolved to: 16 comes back as 16 and 0
    // as 0. It is set after the answer is filled in, so the fill cannot replace it.
    confirm->ratIdx = static_cast<std::uint8_t>(rat);
    return quorsim::kQuorOk;
}

// A reset that fails on the phone is still an answered command: the return value is OK, and the
// failure shows only in isSetPaBiasPass and the text. Callers have to read the confirm.
QUOR_RESULT QUOR_MMRf_PaBiasTuningReset_V7_r(int handleId, unsigned int timeoutMs, unsigned int rat,
                                             MmrfPaBiasResetCnf* confirm) {
    if (confirm != nullptr) {
        std::memset(confirm, 0, sizeof *confirm);
    }
    const std::string fields = quorsim::Format("timeout=%u rat=%u", timeoutMs, rat);
    if (auto early =
            Bench::Instance().BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    const std::optional<etdpd::EtRat> which = RatOf(rat);
    if (confirm == nullptr || !which) {
        return quorsim::kQuorInvalidArgument;
    }
    const int passByte = etdpd::ResetPaBiasTuning(handleId, *which);
    confirm->isSetPaBiasPass = static_cast<std::uint8_t>(passByte);
    // Only a pass byte of 1 gives "OK"; 0 or another value gives "FAIL", while the byte itself
    // goes out unchanged above.
    quorsim::CopyToField(confirm->text, sizeof confirm->text, passByte == 1 ? "OK" : "FAIL");
    confirm->ratIdx = static_cast<std::uint8_t>(rat);
    return quorsim::kQuorOk;
}

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
