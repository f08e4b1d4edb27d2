// Instrument library stand-in: the LTE non-signalling test (quorsim/nsft.h). The Rx test's
// initiation and the Tx step's set-up put the NSFT downlink on the DUT's generator; a Tx
// fetch measures the step the phone transmits at the set-up's uplink through the DUT's Tx
// link, filling the figures the set-up's maps ask for.

#include <cmath>
#include <limits>

#include "bench/model/bench.h"
#include "bench/model/text_format.h"
#include "bench/nsft/framework_bench.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_model.h"
#include "bench/nsft/nsft_state.h"
#include "instrument/checked_call.h"
#include "platform/sibling_exports.h"

namespace QUORCalibrationLibrary {
namespace sibling_exports {

using quorsim::Bench;
using quorsim::NsftInstrument;
using quorsim::NsftState;

namespace {

// Every figure of a fetch at one value.
LteNsftTxFetch Blank(double value) {
    LteNsftTxFetch fetch{};
    fetch.powerDbm = value;
    fetch.modulation = {value, value, value, value, value};
    for (std::size_t k = 0; k < 4; ++k) {
        fetch.flatness.rippleDb[k] = value;
        fetch.sem.lowerPeakDbm[k] = fetch.sem.upperPeakDbm[k] = value;
        fetch.sem.lowerDeltaDb[k] = fetch.sem.upperDeltaDb[k] = value;
    }
    for (double& aclr : fetch.aclr.aclrDb) {
        aclr = value;
    }
    fetch.aclr.unused = value;
    return fetch;
}

// A fetch that fails leaves no figure that could pass for a measurement.
LteNsftTxFetch Unmeasured() {
    return Blank(std::numeric_limits<double>::quiet_NaN());
}

// The figures the set-up's maps ask for; the others stay unmeasured.
LteNsftTxFetch Requested(const LteNsftTxFetch& measured, const LteNsftTxMeasureConfig& setup) {
    LteNsftTxFetch fetch = Unmeasured();
    if (setup.powerMap != 0) {
        fetch.powerDbm = measured.powerDbm;
    }
    if (setup.evmMap != 0) {
        fetch.modulation.evmPct = measured.modulation.evmPct;
        fetch.modulation.frequencyErrorPpm = measured.modulation.frequencyErrorPpm;
        fetch.modulation.iqOffsetDb = measured.modulation.iqOffsetDb;
    }
    if (setup.gainErrorMap != 0) {
        fetch.modulation.magnitudeErrorPct = measured.modulation.magnitudeErrorPct;
    }
    if (setup.phaseErrorMap != 0) {
        fetch.modulation.phaseErrorDeg = measured.modulation.phaseErrorDeg;
    }
    if (setup.flatnessMap != 0) {
        fetch.flatness = measured.flatness;
    }
    if (setup.aclrMap != 0) {
        fetch.aclr = measured.aclr;
    }
    if (setup.semMap != 0) {
        fetch.sem = measured.sem;
    }
    return fetch;
}

int InitiateBer(const char* function, int handleId, const LteNsftInitiateBerRequest* request,
                std::string fields) {
    if (request != nullptr) {
        fields += quorsim::Format("bw=%u band=%u mcs=%u dl=%u tone=%u snr=%u", request->bandwidth,
                                  request->band, request->mcs, request->dlFrequency,
                                  request->toneOffset, request->snr);
    }
    if (auto early = quorsim::BeginCheckedCall(function, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || !quorsim::LteRbCount(request->bandwidth) ||
        request->dlFrequency == 0) {
        return quorsim::RefuseInvalidArgument(
            handleId, "LTE NSFT BER initiation without a bandwidth or downlink");
    }
    const auto held = NsftState::Instance().Instruments().Get(handleId).downlink;
    // A test case of its own ends a list plan's one-port routing: the cell reaches both paths.
    NsftState::Instance().Instruments().Update(handleId, [](quorsim::NsftInstrument& instrument) {
        instrument.drivenRxDirection.reset();
    });
    quorsim::NsftDownlink downlink;
    downlink.band = request->band;
    downlink.dlFrequency = request->dlFrequency;
    downlink.powerDbm = held ? held->powerDbm : quorsim::kSilentDbm;
    quorsim::SetNsftDownlink(Bench::Instance(), handleId, downlink);
    return quorsim::kInstrumentOk;
}

}  // namespace

extern "C" {

int VANTIX_LTE_NSFT_InitiateBER_r(int handleId, const LteNsftInitiateBerRequest* request) {
    return InitiateBer(__func__, handleId, request, "");
}

// The generation-3 form: the same downlink, its waveform type logged with it.
int VANTIX_LTE_NSFT_V3_InitiateBER_r(int handleId, unsigned char waveformType,
                                     const LteNsftInitiateBerRequest* request) {
    return InitiateBer(__func__, handleId, request,
                       quorsim::Format("waveform=%u ", static_cast<unsigned>(waveformType)));
}

int VANTIX_LTE_NSFT_ChangeCellPower_r(int handleId, double powerDbm) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId,
                                               quorsim::Format("power=%.3f", powerDbm))) {
        return *early;
    }
    auto downlink = NsftState::Instance().Instruments().Get(handleId).downlink;
    if (!downlink || !std::isfinite(powerDbm)) {
        return quorsim::RefuseInvalidArgument(handleId, "LTE NSFT cell power without a downlink");
    }
    downlink->powerDbm = powerDbm;
    quorsim::SetNsftDownlink(Bench::Instance(), handleId, *downlink);
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_ConfigTxMeasure_r(int handleId, const LteNsftTxMeasureConfig* request) {
    std::string fields;
    if (request != nullptr) {
        fields = quorsim::Format("band=%u ul=%u dl=%u power=%.2f sync=%.2f", request->band,
                                 request->ulFrequency, request->dlFrequency, request->ulPowerDbm,
                                 request->dlSyncPowerDbm);
    }
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, fields)) {
        return *early;
    }
    if (request == nullptr || request->ulFrequency == 0 || request->dlFrequency == 0) {
        return quorsim::RefuseInvalidArgument(
            handleId, "LTE NSFT Tx measurement without an uplink or downlink");
    }
    quorsim::NsftDownlink downlink;
    downlink.band = request->band;
    downlink.dlFrequency = request->dlFrequency;
    downlink.powerDbm = request->dlSyncPowerDbm;
    // One instrument shared per command sets up the measurement of every DUT it serves.
    for (int h : quorsim::SharedSetupReceivers(Bench::Instance(), handleId)) {
        NsftState::Instance().Instruments().Update(
            h, [&](NsftInstrument& instrument) { instrument.txMeasure = *request; });
        quorsim::SetNsftDownlink(Bench::Instance(), h, downlink);
    }
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_FetchTxResult_r(int handleId, const LteNsftTxMeasureConfig* request,
                                    LteNsftTxFetch* result) {
    if (result != nullptr) {
        *result = Unmeasured();
    }
    if (auto early = quorsim::BeginMeasurementCall(__func__, handleId, "")) {
        return *early;
    }
    Bench& bench = Bench::Instance();
    const auto setup = NsftState::Instance().Instruments().Get(handleId).txMeasure;
    if (request == nullptr || result == nullptr || !setup ||
        setup->ulFrequency != request->ulFrequency || setup->band != request->band) {
        return quorsim::RefuseInvalidArgument(handleId,
                                              "LTE NSFT Tx fetch of a step that was not set up");
    }
    const auto measured = quorsim::MeasureNsftTxStep(bench, handleId, *request);
    if (!measured) {
        return bench.Instrument().Fail(
            handleId, quorsim::kInstrumentNoSignal,
            quorsim::Format("no LTE NSFT step at uplink frequency %u", request->ulFrequency));
    }
    // An instrument that has not settled yet answers every figure at one blank value.
    if (const auto blank = quorsim::TakeBlankTxFetch(handleId)) {
        *result = Blank(*blank);
        return quorsim::kInstrumentOk;
    }
    *result = Requested(*measured, *request);
    result->powerDbm += quorsim::TakeTxPowerOffset(handleId);
    return quorsim::kInstrumentOk;
}

int VANTIX_LTE_NSFT_StartTxTest_r(int handleId) {
    if (auto early = quorsim::BeginCheckedCall(__func__, handleId, "")) {
        return *early;
    }
    NsftState::Instance().Instruments().Update(
        handleId, [](NsftInstrument& instrument) { instrument.txMeasure.reset(); });
    return quorsim::kInstrumentOk;
}

}  // extern "C"

}  // namespace sibling_exports
}  // namespace QUORCalibrationLibrary
