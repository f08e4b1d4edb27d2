#pragma once
// The bench set-up the LTE NSFT bench tests share: each band's Tx route flat over its range with
// a PA gain error of its own and far from saturation, its Rx route lossless, the phone at a
// steady 25 degrees; and the link: per direction a cable whose true loss and compensated loss a
// test chooses, on the same instrument ports for every band. The rows are the tests' own band
// tables (fields index, band, ulLowKhz, ulHighKhz, dlLowKhz, dlHighKhz, gainErrorDb).

#include <cstdint>
#include <functional>

#include "quorsim/control.h"
#include "quorsim/lte_nsft_settings.h"
#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft.h"

namespace QUORCalibrationLibrary {
namespace lte_nsft_bench {

struct Cable {
    double trueDb;
    double compensatedDb;
};
struct Link {
    Cable tx{3.0, 3.0};
    Cable main{2.5, 2.5};
    Cable diversity{1.5, 1.5};
};

inline constexpr int kTxPort = 3, kMainPort = 2, kDiversityPort = 4;

// A phone without a TPC record sends the request plus the route's gain error.
template <typename Row>
quorsim::MmrfTxRouteTruth FlatTxRoute(const Row& b) {
    quorsim::MmrfTxRouteTruth tx;
    tx.band = b.band;
    tx.lowKhz = b.ulLowKhz;
    tx.highKhz = b.ulHighKhz;
    for (double& gain : tx.paGainDb) {
        gain = tx.nominalPaGainDb + b.gainErrorDb;
    }
    tx.saturationDbm = 45.0;
    return tx;
}

template <typename Row, size_t N>
void SetFlatTruth(int id, const Row (&bands)[N]) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(id);
    truth.thermal.selfHeatingC = 0.0;
    truth.thermal.chamberC = 25.0;
    truth.mmrf.tx.clear();
    truth.mmrf.rx.clear();
    for (const Row& b : bands) {
        truth.mmrf.tx[{0, 100u + b.band}] = FlatTxRoute(b);
        quorsim::MmrfRxRouteTruth rx;
        rx.band = b.band;
        rx.lowKhz = b.dlLowKhz;
        rx.highKhz = b.dlHighKhz;
        rx.lossDb[0] = rx.lossDb[1] = 0.0;
        rx.lossDbPerC = 0.0;
        truth.mmrf.rx[{0, 200u + b.band}] = rx;
    }
    quorsim::truth::Set(id, truth);
}

// A crystal 0.02 ppm fast whatever the AFC word: inside the default 0.1 ppm range.
inline void SetSteadyCrystal(int id) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(id);
    truth.crystal.offsetPpb = 20.0;
    truth.crystal.ppbPerDacStep = 0.0;
    truth.crystal.cubicPpb = 0.0;
    quorsim::truth::Set(id, truth);
}

// An instrument that runs combined list plans of up to `steps` Tx, Rx and total steps each
// and `timeMs` of steps.
inline void UseListInstrument(int id, uint32_t steps, uint32_t timeMs) {
    quorsim::NsftInstrumentLimits limits;
    limits.maxTotalSteps = steps;
    limits.maxTxSteps = steps;
    limits.maxRxSteps = steps;
    limits.maxTotalTimeMs = timeMs;
    quorsim::nsft::SetInstrumentLimits(id, limits);
    quorsim::LteNsftInstrumentSettings settings;
    settings.listMode = 1;
    settings.combine = 1;
    settings.duplexChange = 1;
    quorsim::nsft::SetLteInstrumentSettings(id, settings);
}

// Power noise of the bench's measurements, sigma in dB.
inline void SetPowerNoise(double sigmaDb) {
    quorsim::NoiseSigma noise;
    noise.powerDb = sigmaDb;
    quorsim::rf::SetNoise(noise);
}

// The same instrument without list mode: each case measured step by step.
inline void UseStepMode(int id) {
    quorsim::LteNsftInstrumentSettings settings = quorsim::nsft::LteInstrumentSettings(id);
    settings.listMode = 0;
    quorsim::nsft::SetLteInstrumentSettings(id, settings);
}

// `txExtraDb` adds to a band's Tx compensation (none when empty).
template <typename Row, size_t N>
void SetLink(int id, const Link& link, const Row (&bands)[N],
             const std::function<double(uint16_t)>& txExtraDb = {}) {
    const Cable* cables[3] = {&link.tx, &link.main, &link.diversity};
    const int ports[3] = {kTxPort, kMainPort, kDiversityPort};
    for (int direction = 0; direction < 3; ++direction) {
        for (const Row& b : bands) {
            const double extra = direction == 0 && txExtraDb ? txExtraDb(b.band) : 0.0;
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kLte, b.index, direction, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, b.index, 1, direction, ports[direction]);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, b.index, direction,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, cables[direction]->compensatedDb + extra}});
        }
        quorsim::rf::SetTrueLoss(id, ports[direction], direction,
                                 {{17000, cables[direction]->trueDb}});
    }
}

}  // namespace lte_nsft_bench
}  // namespace QUORCalibrationLibrary
