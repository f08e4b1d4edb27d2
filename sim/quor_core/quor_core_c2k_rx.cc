// QuorCore stand-in: the legacy C2K receiver and power detector. The receiver listens on a
// band class and channel with the paths of its code (RF chip 3: 1 main, 2 diversity, 3 both;
// the Quassa transceiver: 1 main, 3 main with diversity, 4 main with SHDR), each path in the
// LNA mode (Quassa: the power and LNA mode of the gain state) its gain was last forced to; a
// reading, which needs the spy on, reports the main path's level and the second path's, each
// with what the phone's NVRAM record of that path adds (bench/c2k_rx_state.h), and 0.0 of a
// path that is not listening. The power
// detector reports the legacy Tx AGC transmission (bench/c2k_tx_state.h; the Quassa
// transceiver with its records 26 and 27). The fast-hopping command runs its request's steps
// in order on the same radio and receiver, band plan k of the instrument's instruction set
// taking the next F x P steps (step f x P + p of it): each Tx step's set-up (PA mode, PA
// gain, coupler loss) on air with its detector's report, which the instrument reads through
// the link when the step is on the plan's band class and Tx channel of the step's frequency;
// each Rx step's main and second level of the instrument's cell (the plan's downlink power of
// the power step on its Rx channel of the frequency), the Quassa step's byte naming path code,
// power mode and LNA mode; then the transmitter and receiver off.

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "bench/c2k/c2k_bands.h"
#include "bench/c2k/c2k_instrument_state.h"
#include "bench/c2k/c2k_phone_state.h"
#include "bench/c2k/c2k_rx_state.h"
#include "bench/c2k/c2k_tx_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/rf_measurement.h"
#include "bench/model/text_format.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::C2kReceiver;
using quorsim::C2kReceiverState;
using quorsim::PhoneNeed;

namespace {

constexpr unsigned int kMostReadings = 20;

// A receiver command: journalled, then `change` applied to the receiver; a change that
// answers false refuses the request.
template <typename Change>
QUOR_RESULT ChangeReceiver(const char* function, int handleId, std::string fields, Change change) {
    Bench& bench = Bench::Instance();
    if (auto early =
            bench.BeginTargetCommand(function, handleId, std::move(fields), PhoneNeed::kReady)) {
        return *early;
    }
    bool accepted = false;
    C2kReceiverState().Update(handleId,
                              [&](C2kReceiver& receiver) { accepted = change(receiver); });
    return accepted ? quorsim::kQuorOk : quorsim::kQuorInvalidArgument;
}

// The level a legacy phone reports of a path now, with what its NVRAM adds: the Rx gain table
// of RF chip 3 (paths 0 main, 1 diversity), the Quassa path-loss record of the path's power
// mode (paths 0 to 2).
std::optional<double> LegacyLevelDbm(Bench& bench, int handle, int path) {
    const std::optional<double> level = quorsim::C2kReportedRssiDbm(bench, handle, path);
    if (!level) {
        return std::nullopt;
    }
    const C2kReceiver receiver = C2kReceiverState().Get(handle);
    if (quorsim::IsC2kQuassaPhone(handle)) {
        return *level + quorsim::C2kQuassaRxLossDb(handle, receiver.bandClass, path,
                                                   receiver.powerMode[path], receiver.lnaMode[path],
                                                   receiver.channel);
    }
    return *level + quorsim::C2kLegacyRxCompensationDb(handle, receiver.bandClass, path,
                                                       receiver.lnaMode[path], receiver.channel);
}

// Forces the gain of the receiver's listening paths: on RF chip 3 an LNA mode (0 to 7) of the
// one power mode, on the Quassa transceiver a gain state (0 to 15: High LNA modes 0 to 7,
// then Low). False for a gain the transceiver lacks.
bool ForceLegacyGain(int handle, unsigned int gain, C2kReceiver& receiver) {
    const bool quassa = quorsim::IsC2kQuassaPhone(handle);
    if (gain >= (quassa ? 2 : 1) * kC2kRxLnaModeCount) {
        return false;
    }
    for (int p = 0; p < quorsim::kC2kRxPathCount; ++p) {
        if ((receiver.pathMask & (1u << p)) != 0) {
            receiver.powerMode[p] = static_cast<int>(gain / kC2kRxLnaModeCount);
            receiver.lnaMode[p] = static_cast<int>(gain % kC2kRxLnaModeCount);
        }
    }
    return true;
}

// Where step i of a sweep falls in the instrument's band plans: band plan k runs the next
// F x P steps, step s = f x P + p of it.
struct PlannedStep {
    size_t plan;
    unsigned int frequency;
    unsigned int power;
};
std::optional<PlannedStep> PlanOfStep(const std::vector<S_VANTIX_C2K_FHC_BAND_PLAN_T>& plans,
                                      unsigned int step) {
    unsigned int first = 0;
    for (size_t k = 0; k < plans.size(); ++k) {
        const unsigned int powers = plans[k].powerStepCount;
        const unsigned int count = plans[k].frequencyStepCount * powers;
        if (powers > 0 && step < first + count) {
            const unsigned int s = step - first;
            return PlannedStep{k, s / powers, s % powers};
        }
        first += count;
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

QUOR_RESULT QUOR_C2K_ReceiverCtrl_r(int handleId, unsigned int timeoutMs, unsigned int on,
                                    unsigned int one, unsigned int path, unsigned int bandClass,
                                    unsigned int channel) {
    const std::string fields = quorsim::Format("timeout=%u on=%u one=%u path=%u band=%u channel=%u",
                                               timeoutMs, on, one, path, bandClass, channel);
    return ChangeReceiver(__func__, handleId, fields, [&](C2kReceiver& receiver) {
        if (on != 0 && !quorsim::C2kDownlinkMHz(static_cast<int>(bandClass), channel)) {
            return false;
        }
        if (!quorsim::SetC2kLegacyPaths(handleId, path, receiver)) {
            return false;
        }
        receiver.on = on != 0;
        receiver.bandClass = static_cast<int>(bandClass);
        receiver.channel = channel;
        return true;
    });
}

QUOR_RESULT QUOR_C2K_RxAgcSetGain_r(int handleId, unsigned int timeoutMs, unsigned int enable,
                                    unsigned int one, unsigned int path, unsigned int lnaMode,
                                    double cellPowerDbm) {
    const std::string fields =
        quorsim::Format("timeout=%u enable=%u one=%u path=%u lna=%u power=%.3f", timeoutMs, enable,
                        one, path, lnaMode, cellPowerDbm);
    return ChangeReceiver(__func__, handleId, fields, [&](C2kReceiver& receiver) {
        C2kReceiver forced = receiver;
        if (!quorsim::SetC2kLegacyPaths(handleId, path, forced)) {
            return false;
        }
        // Released, the phone's own gain control picks the first gain state again.
        if (!ForceLegacyGain(handleId, enable != 0 ? lnaMode : 0, forced)) {
            return false;
        }
        for (int p = 0; p < quorsim::kC2kRxPathCount; ++p) {
            receiver.powerMode[p] = forced.powerMode[p];
            receiver.lnaMode[p] = forced.lnaMode[p];
        }
        return true;
    });
}

QUOR_RESULT QUOR_C2K_EnableRxTxSpy_r(int handleId, unsigned int timeoutMs, unsigned int on) {
    return ChangeReceiver(__func__, handleId, quorsim::Format("timeout=%u on=%u", timeoutMs, on),
                          [on](C2kReceiver& receiver) {
                              receiver.spyOn = on != 0;
                              return true;
                          });
}

QUOR_RESULT QUOR_C2K_Rssi_r(int handleId, unsigned int timeoutMs, unsigned int count,
                            C2kRssiReading* readings) {
    Bench& bench = Bench::Instance();
    // Every reading the call may fill is unusable until the call measures it: a failed call
    // leaves no level a caller could take for one.
    const unsigned int places = std::min(count, kMostReadings);
    const auto unusable = [&] {
        for (unsigned int i = 0; readings != nullptr && i < places; ++i) {
            readings[i] = C2kRssiReading{};
            readings[i].mainDbm = std::numeric_limits<double>::quiet_NaN();
            readings[i].diversityDbm = std::numeric_limits<double>::quiet_NaN();
        }
    };
    unusable();
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u count=%u", timeoutMs, count),
            PhoneNeed::kReady)) {
        return *early;
    }
    if (readings == nullptr || count == 0 || count > kMostReadings) {
        return quorsim::kQuorInvalidArgument;
    }
    const C2kReceiver receiver = C2kReceiverState().Get(handleId);
    if (!receiver.on || !receiver.spyOn) {
        return quorsim::kQuorInvalidArgument;
    }
    // Each reading is a measurement of its own, with its own noise, and takes its own time.
    bench.Latency().ChargeSamples(handleId, quorsim::CallKind::kPhoneCommand, count);
    for (unsigned int i = 0; i < count; ++i) {
        for (int path : {0, receiver.secondPath}) {
            if ((receiver.pathMask & (1u << path)) == 0) {
                // A path the phone was not asked to read reports 0, as the phone does.
                (path == 0 ? readings[i].mainDbm : readings[i].diversityDbm) = 0.0;
                continue;
            }
            const std::optional<double> level = LegacyLevelDbm(bench, handleId, path);
            if (!level) {
                unusable();
                return quorsim::kQuorInvalidArgument;
            }
            (path == 0 ? readings[i].mainDbm : readings[i].diversityDbm) = *level;
        }
    }
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_ReadCurrentTxPower_r(int handleId, unsigned int timeoutMs, double* powerDbm) {
    Bench& bench = Bench::Instance();
    if (powerDbm != nullptr) {
        *powerDbm = std::numeric_limits<double>::quiet_NaN();  // no reading, unless measured
    }
    if (auto early = bench.BeginTargetCommand(
            __func__, handleId, quorsim::Format("timeout=%u", timeoutMs), PhoneNeed::kReady)) {
        return *early;
    }
    if (powerDbm == nullptr) {
        return quorsim::kQuorInvalidArgument;
    }
    *powerDbm = quorsim::C2kLegacyDetectorReadingDbm(bench, handleId);
    return quorsim::kQuorOk;
}

QUOR_RESULT QUOR_C2K_FhcStart_r(int handleId, unsigned int timeoutMs, const C2kFhcRequest* request,
                                C2kFhcConfirm* confirm) {
    quorsim::ClearOutputs(confirm);
    Bench& bench = Bench::Instance();
    const std::string fields =
        request == nullptr
            ? quorsim::Format("timeout=%u", timeoutMs)
            : quorsim::Format("timeout=%u tx=%u rx=%u step=%u", timeoutMs, request->txStepCount,
                              request->rxStepCount, request->stepUs);
    if (auto early = bench.BeginTargetCommand(__func__, handleId, fields, PhoneNeed::kReady)) {
        return *early;
    }
    if (request == nullptr || confirm == nullptr || request->txStepCount > kC2kFhcMaxSteps ||
        request->rxStepCount > kC2kFhcMaxSteps) {
        return quorsim::kQuorInvalidArgument;
    }
    std::memset(confirm, 0, sizeof *confirm);
    const quorsim::C2kMeasurements instrument = quorsim::C2kInstrumentState().Get(handleId);
    const std::vector<S_VANTIX_C2K_FHC_BAND_PLAN_T>& plans = instrument.fhcPlans;
    std::vector<std::vector<double>> measured(plans.size());
    const unsigned int steps = std::max(request->txStepCount, request->rxStepCount);
    for (unsigned int i = 0; i < steps; ++i) {
        const std::optional<PlannedStep> planned = PlanOfStep(plans, i);
        const S_VANTIX_C2K_FHC_BAND_PLAN_T* plan = planned ? &plans[planned->plan] : nullptr;
        const unsigned int f = planned ? planned->frequency : 0;
        const unsigned int p = planned ? planned->power : 0;
        if (i < request->txStepCount) {
            const C2kFhcTxStep& step = request->tx[i];
            if (step.paMode > 2 || !quorsim::C2kUplinkMHz(step.bandClass, step.channel)) {
                return quorsim::kQuorInvalidArgument;
            }
            quorsim::C2kPhoneState().Update(handleId, [&](quorsim::C2kRadio& radio) {
                radio.transmitter = true;
                radio.cdma = true;
                radio.bandClass = step.bandClass;
                radio.channel = step.channel;
                radio.wantedDbm = step.prfDbm;
                radio.paGainDb = step.paGainDb;
                radio.paMode = step.paMode;
                radio.couplerLossDb = step.couplerLossDb;
                radio.multiModeAgc = false;
            });
            quorsim::ApplyC2kRadio(bench, handleId);
            confirm->pdDbm[i] = quorsim::C2kLegacyDetectorReadingDbm(bench, handleId);
            if (plan != nullptr && f < kC2kFhcMaxTxFrequencies) {
                // The instrument reads the step on its own plan's band class and channel only.
                const auto slots = quorsim::MeasureSlotPowersDbm(bench, handleId);
                const bool heard = plan->tx[f].channel == step.channel &&
                                   plan->bandClass == step.bandClass && slots && !slots->empty();
                measured[planned->plan].push_back(heard ? slots->front() : -999.0);
            }
        }
        if (i < request->rxStepCount) {
            const C2kFhcRxStep& step = request->rx[i];
            // On the Quassa transceiver the step's byte carries the LNA mode (bits 0-2), the
            // power mode (bit 3) and the path code (bits 4-6); on RF chip 3 the LNA mode of
            // both paths.
            const bool quassa = quorsim::IsC2kQuassaPhone(handleId);
            C2kReceiver listening = C2kReceiverState().Get(handleId);
            const unsigned int code = quassa ? (step.lnaMode >> 4) & 0x07u : 3u;
            const unsigned int gain = quassa ? step.lnaMode & 0x0Fu : step.lnaMode;
            if (!quorsim::SetC2kLegacyPaths(handleId, code, listening) ||
                !ForceLegacyGain(handleId, gain, listening) ||
                !quorsim::C2kDownlinkMHz(step.bandClass, step.channel)) {
                return quorsim::kQuorInvalidArgument;
            }
            if (plan != nullptr && f < kC2kFhcRxFrequencies && p < kC2kFhcMaxPowerSteps) {
                quorsim::GeneratorState generator = bench.InstrumentRfState().Generator(handleId);
                const std::optional<double> downlink =
                    quorsim::C2kDownlinkMHz(static_cast<int>(plan->bandClass), plan->rx[f].channel);
                generator.on = downlink.has_value();
                generator.band = static_cast<int>(plan->bandClass);
                generator.channel = plan->rx[f].channel;
                generator.frequencyMHz = downlink.value_or(0.0);
                generator.levelDbm = plan->downlinkDbm[p];
                bench.InstrumentRfState().SetGenerator(handleId, generator);
            }
            listening.on = true;
            listening.bandClass = step.bandClass;
            listening.channel = step.channel;
            C2kReceiverState().Set(handleId, listening);
            confirm->mainRssiDbm[i] = LegacyLevelDbm(bench, handleId, 0).value_or(0.0);
            confirm->diversityRssiDbm[i] =
                LegacyLevelDbm(bench, handleId, listening.secondPath).value_or(0.0);
        }
    }
    confirm->txStepCount = request->txStepCount;
    confirm->rxStepCount = request->rxStepCount;
    quorsim::C2kPhoneState().Update(handleId, [](quorsim::C2kRadio& radio) {
        radio.transmitter = false;
        radio.cdma = false;
    });
    quorsim::ApplyC2kRadio(bench, handleId);
    C2kReceiverState().Update(handleId, [](C2kReceiver& receiver) { receiver.on = false; });
    if (!plans.empty()) {
        quorsim::C2kInstrumentState().Update(handleId, [&](quorsim::C2kMeasurements& set) {
            set.fhcMeasuredDbm = measured;
            set.fhcSwept = true;
        });
    }
    return quorsim::kQuorOk;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
