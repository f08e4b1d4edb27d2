#include "bench/c2k_tx_state.h"

#include <cmath>

#include "bench/bench.h"
#include "bench/c2k_bands.h"
#include "bench/c2k_phone_state.h"
#include "bench/phone_truth.h"

namespace quorsim {
namespace {

using QUORCalibrationLibrary::kMmC2kNoChannel;
using QUORCalibrationLibrary::kMmC2kPaLevelCount;
using QUORCalibrationLibrary::kMmC2kPaModeCount;
using QUORCalibrationLibrary::kMmC2kSubbandCount;
using QUORCalibrationLibrary::MmC2kTxCalibrationData;

constexpr int kAppliedTemperatureIndex = 4;
constexpr double kPi = 3.14159265358979323846;

// The sub-band of a record that holds a channel: the first whose channel reaches it.
std::optional<unsigned int> SubbandOf(const MmC2kTxCalibrationData& record, unsigned int channel) {
    for (unsigned int k = 0; k < kMmC2kSubbandCount; ++k) {
        if (record.channel[k] == kMmC2kNoChannel) {
            break;
        }
        if (record.channel[k] >= channel) {
            return k;
        }
    }
    return std::nullopt;
}

// `pick` of the record held for the radio's band class and RF mode at its channel's
// sub-band; 0 without one.
template <typename Pick>
double Compensation(int handle, const C2kRadio& radio, Pick pick) {
    double value = 0.0;
    C2kTxState().Update(handle, [&](C2kTxStore& store) {
        const auto held = store.records.find({radio.bandClass, radio.rfMode});
        if (held == store.records.end()) {
            return;
        }
        if (const auto subband = SubbandOf(held->second, radio.channel)) {
            value = pick(held->second, *subband);
        }
    });
    return value;
}

}  // namespace

PerHandleStore<C2kTxStore>& C2kTxState() {
    static PerHandleStore<C2kTxStore> state;
    return state;
}

double C2kPaCompensationDb(int handle, const C2kRadio& radio) {
    if (radio.paOctLevel < 0 || radio.paOctLevel >= static_cast<int>(kMmC2kPaLevelCount)) {
        return 0.0;
    }
    return Compensation(handle, radio, [&](const MmC2kTxCalibrationData& record, unsigned k) {
        return record.paGainCompensationDb[radio.paOctLevel][kAppliedTemperatureIndex][k];
    });
}

double C2kDetectorReadingDbm(Bench& bench, int handle) {
    SimulatedPhone* phone = bench.Phone(handle);
    const C2kRadio radio = C2kPhoneState().Get(handle);
    if (phone == nullptr || !radio.multiModeAgc || radio.paMode < 0 ||
        radio.paMode >= static_cast<int>(kMmC2kPaModeCount) ||
        radio.bandClass >= kC2kTxBandClasses) {
        return 0.0;
    }
    const PhoneRfState state = phone->Rf();
    if (state.rat != SimRat::kC2k || !state.transmitting || state.slots.empty()) {
        return 0.0;
    }
    const PhoneTruth truth = bench.Rf().Truth(handle);
    const double output =
        TxOutputDbm(truth, SimRat::kC2k, state.band, state.slots.front(), state.frequencyMHz);
    const TxChainTruth chain = TxChainOf(truth, SimRat::kC2k, state.band);
    const C2kTxTruth& detector = truth.c2kTx;
    const double period =
        detector.detectorRipplePeriodMHz > 0.0 ? detector.detectorRipplePeriodMHz : 1.0;
    const double ripple = detector.detectorRippleDb[radio.bandClass] *
                          std::sin(2.0 * kPi * (state.frequencyMHz - chain.centreMHz) / period);
    const double compensation =
        Compensation(handle, radio, [&](const MmC2kTxCalibrationData& record, unsigned k) {
            return record.detectorCompensationDb[radio.paMode][kAppliedTemperatureIndex][k];
        });
    return output + detector.couplerLossDb[radio.bandClass][radio.paMode] - radio.couplerLossDb +
           ripple - compensation;
}

}  // namespace quorsim
