// QuorCore stand-in: the legacy C2K non-signalling test commands (quorsim/c2k_nsft.h). The
// traffic channel comes up only on a forward link the phone hears; frame counts, the reverse
// channel and the RSSI report come from the model on the phone's truth and held records.

#include <cmath>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/c2k_nsft_model.h"
#include "platform/sibling_exports.h"
#include "quor_core/test_mode_command.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kNsftPhone;

extern "C" {

// Only the testMode flag of the phone's held record changes, so a record that is already powered
// up keeps its counts. A result from BeginReadyCommand ends the call before the record is touched.
QUOR_RESULT QUOR_C2K_NsftSetTestMode_r(int handleId, unsigned int timeoutMs) {
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    quorsim::C2kNsftPhones().Update(handleId, [](C2kNsftPhone& phone) { phone.testMode = true; });
    return quorsim::kQuorOk;
}

// The band class, channel and frame count are what the model gets. The rate, radio configuration,
// mode and timeout go no further than the field string, so changing them does not change the
// outcome. The model's own result is returned as it stands.
QUOR_RESULT QUOR_C2K_NsftPowerUp_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                   unsigned int channel, unsigned int rate,
                                   unsigned int radioConfiguration, unsigned int frames,
                                   unsigned int mode) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u channel=%u rate=%u rc=%u "
                            "frames=%u mode=%u",
                            timeoutMs, bandClass, channel, rate, radioConfiguration, frames,
                            mode))) {
        return *early;
    }
    return quorsim::PowerUpC2kNsft(Bench::Instance(), handleId, bandClass, channel, frames);
}

QUOR_RESULT QUOR_C2K_NsftGetFer_r(int handleId, unsigned int timeoutMs, unsigned int* badFrames,
                                  unsigned int* totalFrames) {
    // Both counts are zeroed before the command can be refused, so a caller that ignores the
    // result reads 0 of 0 frames and not leftovers of an earlier call. Each pointer is tested by
    // itself, so one null pointer does not keep the other count from being cleared.
    for (unsigned int* count : {badFrames, totalFrames}) {
        if (count != nullptr) {
            *count = 0;
        }
    }
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    // The bad and total counts come from the same held record, so they belong to one run. No
    // frames are counted here.
    const C2kNsftPhone held = quorsim::C2kNsftPhones().Get(handleId);
    // The null checks come after BeginReadyCommand, so a phone that is not ready is reported ahead
    // of a bad argument. A single missing pointer refuses the whole request, and the other count
    // stays 0.
    if (badFrames == nullptr || totalFrames == nullptr || !held.poweredUp) {
        return quorsim::kQuorInvalidArgument;
    }
    *badFrames = held.badFrames;
    *totalFrames = held.totalFrames;
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_NsftTxTrafficChannel_r(int handleId, unsigned int timeoutMs,
                                            unsigned int radioConfiguration, unsigned int mode,
                                            double targetDbm) {
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u rc=%u mode=%u target=%.2f", timeoutMs, radioConfiguration,
                            mode, targetDbm))) {
        return *early;
    }
    // The model answers with a plain true or false, so every refusal of its own reaches the caller
    // as an invalid argument. Only the target power is passed on; radioConfiguration and mode end
    // in the field string.
    return quorsim::TransmitC2kNsft(Bench::Instance(), handleId, targetDbm)
               ? quorsim::kQuorOk
               : quorsim::kQuorInvalidArgument;
}

QUOR_RESULT QUOR_C2K_NsftRssi_r(int handleId, unsigned int timeoutMs, unsigned int bandClass,
                                unsigned int channel, C2kNsftRssiReport* report) {
    // The report is reset first, so each refusal below leaves a default report.
    if (report != nullptr) {
        *report = C2kNsftRssiReport{};
    }
    if (auto early = quorsim::BeginReadyCommand(
            __func__, handleId,
            quorsim::Format("timeout=%u band=%u channel=%u", timeoutMs, bandClass, channel))) {
        return *early;
    }
    // The test for null must stay ahead of the write through report, and a phone that is not
    // powered up gives no report at all.
    if (report == nullptr || !quorsim::C2kNsftPhones().Get(handleId).poweredUp) {
        return quorsim::kQuorInvalidArgument;
    }
    *report = quorsim::C2kNsftRssi(Bench::Instance(), handleId, bandClass, channel);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_NsftExitTestMode_r(int handleId, unsigned int timeoutMs) {
    if (auto early = quorsim::BeginReadyCommand(__func__, handleId,
                                                quorsim::Format("timeout=%u", timeoutMs))) {
        return *early;
    }
    // ExitC2kNsft returns nothing that is looked at here, so once the phone is ready the exit
    // reports success, even with no test mode set before.
    quorsim::ExitC2kNsft(Bench::Instance(), handleId);
    return quorsim::kQuorOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
