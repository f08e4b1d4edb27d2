// Instrument library stand-in: the LTE ET lab tuning measurement of the older PA-bias lab
// items (the set-up of one point, then its two adjacent-channel ACLRs or its margins to the
// emission mask), read from the phone's PA model as every ET measurement is
// (instrument_et_tx_step.h). The margins are the measured level less the mask (dB, above 0
// over the mask): lower offset i is the left segment i, upper offset i the right one. One
// carrier is measured on offsets 0-2, a contiguous pair on 0-3; the failure flag is set when
// one of them is over the mask. A set-up on another band than the presetting's, a fetch of
// another kind or carrier count than the set-up's, or carriers the phone does not send where
// the set-up names them find no signal.

#include <optional>

#include "bench/etdpd/etdpd_state.h"
#include "bench/model/bench.h"
#include "bench/model/cleared_outputs.h"
#include "bench/model/text_format.h"
#include "instrument/instrument_et_lab_signal.h"
#include "instrument/instrument_et_tx_step.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
namespace etdpd = quorsim::etdpd;

namespace {

constexpr int kSingleCarrierOffsets = 3;

}  // namespace

std::string LabTuningSetupFields(const S_LTE_ET_LAB_TUNING_SETUP& setup) {
    const S_LTE_ET_LAB_MEASURE& s = setup.point;
    return quorsim::Format(
        "kind=%u carriers=%u band=%u ul=%u,%u bw=%u,%u rb=%u,%u dl=%u edge=%u power=%.4f cca=%u",
        setup.kind, s.carriers, s.band, s.ulFrequency100Khz[0], s.ulFrequency100Khz[1],
        s.bandwidthIndex[0], s.bandwidthIndex[1], s.rbs[0], s.rbs[1], s.dlFrequency100Khz,
        s.rbEdgeIsLeft, static_cast<double>(s.expectedPowerDbm), s.cca);
}

extern "C" {

int VANTIX_LTE_ET_Tuning_Initiate_r(int handleId, const S_LTE_ET_LAB_TUNING_SETUP* setup) {
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, setup != nullptr ? LabTuningSetupFields(*setup) : "")) {
        return *early;
    }
    if (setup == nullptr || setup->point.carriers < 1 || setup->point.carriers > 2 ||
        (setup->kind != kLabTuningKindAclr && setup->kind != kLabTuningKindSem) ||
        setup->point.bandwidthIndex[0] > 5 || setup->point.bandwidthIndex[1] > 5) {
        return EtMeasurementFailed(handleId, "LTE ET tuning set-up of no measurement");
    }
    int answer = 0;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        if (phone.ltePresetBand && *phone.ltePresetBand != setup->point.band) {
            answer = EtMeasurementFailed(handleId, "LTE ET tuning set-up on a band not preset");
            return;
        }
        phone.labTuningSetup = *setup;
    });
    return answer;
}

int VANTIX_LTE_ET_Tuning_FetchResult_r(int handleId, const S_LTE_ET_LAB_TUNING_SETUP* setup,
                                       S_LTE_ET_LAB_TUNING_RESULT* result) {
    const std::uint16_t kind = result != nullptr ? result->kind : 0;
    const std::uint8_t carriers = result != nullptr ? result->carriers : 0;
    quorsim::ClearOutputs(result);
    if (auto early = Bench::Instance().BeginInstrumentCall(
            __func__, handleId, quorsim::Format("kind=%u carriers=%u", kind, carriers))) {
        return *early;
    }
    if (result == nullptr || setup == nullptr) {
        return EtMeasurementFailed(handleId, "no result record");
    }
    std::optional<S_LTE_ET_LAB_TUNING_SETUP> held;
    etdpd::Transmission tx;
    etdpd::UpdatePhone(handleId, [&](etdpd::EtDpdPhone& phone) {
        held = phone.labTuningSetup;
        tx = phone.tx;
    });
    if (!held || held->kind != kind || held->point.carriers != carriers || setup->kind != kind) {
        return EtMeasurementFailed(handleId, "LTE ET tuning fetch without its set-up");
    }
    if (!SendsWhatIsSetUp(tx, held->point)) {
        return EtMeasurementFailed(handleId, "LTE ET tuning fetch: no signal at the set-up");
    }
    const std::uint8_t signal = held->point.carriers == 2 && held->point.rbs[1] > 0 ? 2 : 1;
    const std::optional<TxStep> step =
        MeasureTxStep(handleId, etdpd::EtRat::kLte, held->point.band, 1, signal);
    if (!step) {
        return EtMeasurementFailed(handleId, "LTE ET tuning fetch: no signal");
    }
    result->kind = kind;
    result->carriers = carriers;
    if (kind == kLabTuningKindAclr) {
        result->aclrDbc[0] = step->aclrDbc[0];
        result->aclrDbc[1] = step->aclrDbc[1];
        return 0;
    }
    const int offsets = carriers == 2 ? kLabTuningSemOffsets : kSingleCarrierOffsets;
    for (int i = 0; i < offsets; ++i) {
        result->semLowerMarginDb[i] = step->semMarginDb[i];
        result->semUpperMarginDb[i] = step->semMarginDb[kLabTuningSemOffsets + i];
        if (result->semLowerMarginDb[i] > 0.0 || result->semUpperMarginDb[i] > 0.0) {
            result->semFailed = 1;
        }
    }
    return 0;
}

}  // extern "C"
}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
