#include "bench/mmrf/lte_afc_fhc_state.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "bench/model/bench.h"
#include "bench/model/phone_truth.h"
#include "bench/model/rf_measurement.h"
#include "quorsim/capability.h"

namespace quorsim {

using QUORCalibrationLibrary::ErfFhcAfcTxConfirm;
using QUORCalibrationLibrary::ErfFhcAfcTxRequest;
using QUORCalibrationLibrary::kErfFhcAfcMaxSteps;

namespace {

constexpr std::size_t kLteAfcFhcItem = 35;  // lte_afc_fhc: bit 0 valid, the count from bit 2
constexpr int kLargestCapId = 255;
constexpr int kTxDirection = 0;
// How far below the set-up's power a step's tone still reaches the instrument's measurement.
constexpr double kCaptureRangeDb = 20.0;

// The CAP IDs of the sweep: the knob's, or n spread over 0 .. 255.
std::vector<int> SweepCapIds(int handle, const LteAfcFhcRun& run) {
    std::vector<int> capIds = run.sweepCapIds;
    if (capIds.empty()) {
        const std::uint32_t word =
            capability::Profile(handle).lte[capability::kLteFirstCalibrationItem + kLteAfcFhcItem];
        const int count = static_cast<int>((word >> 2) & 0xFF);
        for (int k = 0; k < count; ++k) {
            capIds.push_back(count == 1 ? 0 : k * kLargestCapId / (count - 1));
        }
    }
    if (capIds.size() > kErfFhcAfcMaxSteps) {
        capIds.resize(kErfFhcAfcMaxSteps);
    }
    return capIds;
}

// The initial DAC of the phone's multi-mode AFC setting; the crystal's centre while it holds 0.
int SweepDac(Bench& bench, int handle) {
    const std::uint32_t stored = capability::Profile(handle).afcSetting[0];
    if (stored != 0) {
        return static_cast<int>(stored & 0xFFFF);
    }
    const int centre = bench.Rf().Truth(handle).crystal.centreDac;
    return centre > 0 ? centre : 4096;
}

}  // namespace

PerHandleStore<LteAfcFhcRun>& LteAfcFhcRuns() {
    static PerHandleStore<LteAfcFhcRun> runs;
    return runs;
}

void RunLteAfcFhcSweep(Bench& bench, int handle, const ErfFhcAfcTxRequest& request,
                       ErfFhcAfcTxConfirm* confirm) {
    const LteAfcFhcRun run = LteAfcFhcRuns().Get(handle);
    const std::vector<int> capIds = SweepCapIds(handle, run);
    const int dac = SweepDac(bench, handle);
    const double frequencyMHz = request.ulFrequency / 10.0;
    const double powerDbm = request.txPower / 256.0;
    const PhoneTruth truth = bench.Rf().Truth(handle);
    TxCommand command;
    command.targetDbm = powerDbm;
    const double atInstrumentDbm =
        TxOutputDbm(truth, SimRat::kLte, request.band, command, frequencyMHz) +
        LinkGainDb(bench, handle, SimRat::kLte, kTxDirection, frequencyMHz);

    *confirm = ErfFhcAfcTxConfirm{};
    std::vector<lte_afc_fhc::Step> steps;
    std::vector<std::optional<double>> measured;
    const bool armed = run.initiated && run.preset.has_value();
    const bool seen =
        armed &&
        LteToneInAfcCapture(frequencyMHz, run.preset->ulFrequency, run.preset->frequencyOffset) &&
        atInstrumentDbm >= run.preset->ulPowerDbm - kCaptureRangeDb;
    for (std::size_t k = 0; k < capIds.size(); ++k) {
        confirm->capIds[k] = static_cast<std::uint16_t>(capIds[k]);
        steps.push_back({capIds[k], dac});
        if (armed) {
            measured.push_back(
                seen ? std::optional<double>(
                           CrystalToneErrorHz(bench, handle, dac, capIds[k], frequencyMHz) +
                           CarrierDistanceHz(frequencyMHz, run.preset->ulFrequency))
                     : std::nullopt);
        }
    }
    LteAfcFhcRuns().Update(handle, [&](LteAfcFhcRun& held) {
        held.lastSweep = steps;
        if (armed) {
            held.measuredHz = measured;
        }
    });
}

namespace lte_afc_fhc {

void SetSweepCapIds(int handle, const std::vector<int>& capIds) {
    LteAfcFhcRuns().Update(handle, [&](LteAfcFhcRun& run) { run.sweepCapIds = capIds; });
}

std::vector<Step> LastSweep(int handle) {
    return LteAfcFhcRuns().Get(handle).lastSweep;
}

}  // namespace lte_afc_fhc

}  // namespace quorsim
