/*
 * Puts the LTE PUSCH or WCDMA DPCH of the transceiver power test in force on a phone and answers
 * the phone's power report from it. A start computes the output once and stores it in the phone's
 * record; the report reads it back, adds a front-end difference to reach the transceiver level
 * and, for LTE and NR, records the true values for later judgement. A report therefore needs a
 * transmission of its own RAT already in force, and it returns nothing otherwise.
 */
#include "bench/nsft/power_limits_tpc.h"

#include <cmath>
#include <iterator>

#include "bench/mmrf/mmrf_fhc_exchange.h"
#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/nsft/nsft_kpi.h"
#include "bench/nsft/nsft_state.h"
#include "bench/nsft/power_limits_tx.h"
#include "bench/nsft/tas_state.h"
#include "bench/wcdma/wcdma_tx_model.h"
#include "quorsim/lte_rx.h"
#include "quorsim/mmrf_fhc_v7.h"

namespace quorsim {

using QUORCalibrationLibrary::ErfTxPuschV5Req;
using QUORCalibrationLibrary::TpcInfoV2Cnf;

namespace {

constexpr std::uint16_t kWcdmaRatCode = 4;
constexpr std::uint16_t kLteRatCode = 5;
constexpr std::uint16_t kNrRatCode = 6;
constexpr double kFrontEndDb = 2.5;
// Added on top of the route's own difference: the default 2.5 dB at TAS state 3 becomes 4.0 dB.
constexpr double kFrontEndPerTasStateDb = 0.5;
// The LTE PUSCH's bandwidth by its index (1.4 to 20 MHz).
constexpr std::uint32_t kLteBandwidthKhz[] = {1400, 3000, 5000, 10000, 15000, 20000};

std::int16_t Q5(double dbm) {
    // Converts to 1/32 dBm and cuts toward zero instead of rounding: 23.04 dBm gives 737 (from
    // 737.28) and -10.01 dBm gives -320. The input must stay within about 1024 dBm either way to
    // fit 16 bits.
    return static_cast<std::int16_t>(std::trunc(32.0 * dbm));
}

}  // namespace

void StartLteTpcPusch(Bench& bench, int handle, const ErfTxPuschV5Req& request) {
    // Stopping first means a request refused below leaves no PUSCH in force, not the previous one.
    StopLteTpcPusch(handle);
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const auto route = truth.mmrf.tx.find({0, request.txRoute});
    const std::uint32_t ulKhz = request.ulFrequency * 100u;
    // The end test must come first because the later terms read the route, and the bandwidth test
    // guards the table index further down. Both frequency edges are allowed; an uplink of 19500 is
    // compared as 1950000 kHz.
    if (route == truth.mmrf.tx.end() || route->second.band != request.band ||
        request.bandwidth >= std::size(kLteBandwidthKhz) || ulKhz < route->second.lowKhz ||
        ulKhz > route->second.highKhz) {
        return;
    }
    NsftTxPowerStep step;
    step.rat = SimRat::kLte;
    step.band = request.band;
    step.route = request.txRoute;
    step.bandwidthKhz = kLteBandwidthKhz[request.bandwidth];
    // A combination with no MPR value counts as no reduction.
    step.mprDb = LteMprDb(request.bandwidth, 0, request.resourceBlocks).value_or(0.0);
    step.requestedDbm = request.powerX256 / 256.0;
    // The power the phone is expected to send may differ from the one asked, so both are kept: the
    // report's target is the request, its output comes from this one.
    const double sent = NsftTxPowerOf(handle, step).expectedDbm;
    LteTpcPusch pusch;
    pusch.route = request.txRoute;
    // The key keeps the request's raw integers, so looking a step up again needs no floating-point
    // match.
    pusch.step = {request.band, request.ulFrequency, request.powerX256};
    pusch.requestedDbm = step.requestedDbm;
    // A phone holding the multi-mode Tx blocks of the route (the V7 setting) sends by them;
    // any other by the fast-hopping tone it holds.
    const auto power = static_cast<std::int16_t>(std::lround(32.0 * sent));
    // This lookup takes the power in 1/32 dBm, so 22.5 dBm is passed as 720, while the fallback
    // takes it in dBm.
    const std::optional<double> v7 =
        mmrf_fhc_v7::HeldTxOutputDbm(handle, 0, request.txRoute, step.bandwidthKhz, ulKhz, power);
    pusch.outputDbm =
        v7 ? *v7
           : MmrfHeldToneOf(handle, 0, route->second, step.bandwidthKhz, ulKhz, sent).outputDbm;
    NsftState::Instance().Phones().Update(handle,
                                          [&](NsftPhone& phone) { phone.lteTpcPusch = pusch; });
}

void StopLteTpcPusch(int handle) {
    NsftState::Instance().Phones().Update(handle,
                                          [](NsftPhone& phone) { phone.lteTpcPusch.reset(); });
}

void StartWcdmaTpcDpch(Bench& bench, int handle,
                       const QUORCalibrationLibrary::WcdmaTxDpchRequest& request) {
    StopWcdmaTpcDpch(handle);
    // The index is read as signed whole dBm: 0xFFF6 asks for -10 dBm.
    const double requestedDbm = static_cast<std::int16_t>(request.tpcIndex);
    const auto output = WcdmaTransmitAtPower(bench, handle, request.band, request.uarfcn,
                                             requestedDbm, request.afcDac);
    // Without an output the DPCH stays stopped, and a WCDMA report then returns nothing.
    if (!output) {
        return;
    }
    const WcdmaTpcDpch dpch{request.band, requestedDbm, *output};
    NsftState::Instance().Phones().Update(handle,
                                          [&](NsftPhone& phone) { phone.wcdmaTpcDpch = dpch; });
}

void StopWcdmaTpcDpch(int handle) {
    NsftState::Instance().Phones().Update(handle,
                                          [](NsftPhone& phone) { phone.wcdmaTpcDpch.reset(); });
}

std::optional<TpcInfoV2Cnf> TpcInfoOf(Bench& bench, int handle, std::uint16_t ratCode) {
    // The whole report is worked out from this one copy, including the step keys used in the
    // updates below.
    const NsftPhone held = NsftState::Instance().Phones().Get(handle);
    SimRat rat = SimRat::kLte;
    std::uint16_t route = 0;
    double requestedDbm = 0.0;
    double outputDbm = 0.0;
    if (ratCode == kWcdmaRatCode && held.wcdmaTpcDpch) {
        rat = SimRat::kWcdma;
        // The DPCH record has no route, so its band takes that place in the front-end lookup; a
        // WCDMA difference has to be set under the band number.
        route = static_cast<std::uint16_t>(held.wcdmaTpcDpch->band);
        requestedDbm = held.wcdmaTpcDpch->requestedDbm;
        outputDbm = held.wcdmaTpcDpch->outputDbm;
    } else if (ratCode == kLteRatCode && held.lteTpcPusch) {
        // The RAT keeps its initial value, LTE, in this branch.
        route = held.lteTpcPusch->route;
        requestedDbm = held.lteTpcPusch->requestedDbm;
        outputDbm = held.lteTpcPusch->outputDbm;
    } else if (ratCode == kNrRatCode && held.nr.tx) {
        rat = SimRat::kNr;
        route = held.nr.tx->request.txRoute;
        requestedDbm = held.nr.tx->request.powerX256 / 256.0;
        outputDbm = held.nr.tx->outputDbm;
    } else {
        return std::nullopt;
    }
    const nsft::TransceiverTruth& truth = held.txPower.transceiver;
    const auto own = truth.frontEndDb.find({rat, route});
    const auto tas = TasPhones().Get(handle).held;
    const auto state = tas.find(rat);
    const int txTasState = state != tas.end() ? state->second.tx : 0;
    const double frontEndDb = (own != truth.frontEndDb.end() ? own->second : kFrontEndDb) +
                              kFrontEndPerTasStateDb * txTasState;
    // The RAT is LTE here only if the PUSCH branch was taken, which is what makes reading
    // lteTpcPusch valid. WCDMA records no true values.
    if (rat == SimRat::kLte) {
        NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
            phone.lteTpcTrueAntennaDbm[held.lteTpcPusch->step] = outputDbm;
            phone.lteTpcTrueTransceiverDbm[held.lteTpcPusch->step] = outputDbm + frontEndDb;
        });
    } else if (rat == SimRat::kNr) {
        const auto& request = held.nr.tx->request;
        // The power enters the key in thousandths of a dBm, so 23.5 dBm becomes 23500 and compares
        // exactly.
        const std::tuple<int, std::uint32_t, std::int32_t> step{
            request.band, request.ulFrequencyKhz,
            static_cast<std::int32_t>(std::lround(1000.0 * requestedDbm))};
        NsftState::Instance().Phones().Update(handle, [&](NsftPhone& phone) {
            phone.nr.tpcTrueAntennaDbm[step] = outputDbm;
            // The transceiver level depends on the TAS state, so the state joins its key. Reports
            // of one step at states 0 and 1 keep both transceiver values, while the antenna entry
            // holds the latest.
            phone.nr.tpcTrueTransceiverDbm[std::tuple_cat(step, std::make_tuple(txTasState))] =
                outputDbm + frontEndDb;
        });
    }
    TpcInfoV2Cnf info{};
    info.opMode = truth.opMode;
    info.temperatureIndex = static_cast<std::uint8_t>(lte_rx::TemperatureIndex(handle));
    info.temperatureC =
        static_cast<std::int16_t>(std::lround(PhoneTemperatureC(bench.Rf().Truth(handle))));
    info.targetPower = Q5(requestedDbm);
    info.antennaOutputPower = Q5(outputDbm);
    // Adds the two converted values so that the reported levels differ by exactly the converted
    // front-end difference. With 10.02 dBm and 2.52 dB this gives 320 + 80 = 400, where converting
    // the sum would give 401.
    info.transceiverOutputPower =
        static_cast<std::int16_t>(info.antennaOutputPower + Q5(frontEndDb));
    // 32 steps are 1 dB, so with the flag set the maximum is reported 1 dB below the output just
    // computed, whatever that is.
    info.maxTransceiverOutputPower =
        truth.maxBelowTransceiver ? static_cast<std::int16_t>(info.transceiverOutputPower - 32)
                                  : Q5(truth.maxTransceiverDbm);
    return info;
}

namespace nsft {

void SetTransceiverTruth(int handle, const TransceiverTruth& truth) {
    // Read when a report is made, so a change shows in the next report without restarting the
    // transmission.
    NsftState::Instance().Phones().Update(
        handle, [&](NsftPhone& phone) { phone.txPower.transceiver = truth; });
}

TransceiverTruth TransceiverTruthOf(int handle) {
    return NsftState::Instance().Phones().Get(handle).txPower.transceiver;
}

}  // namespace nsft
}  // namespace quorsim
