#pragma once
// The simulated phone's GSM receive W coefficients. The phone computes the coefficient of a
// calibration point while it measures a downlink cell for it: the measurement's ARFCN names
// the point (the nearest of the band's 16 points within 3 channels, or the band's negative-IF
// channel 203, 39, 684 or 644; a retry measurement names the negative-IF point by its flag),
// and the point gets Expected(path, point, ARFCN) when the path hears the generator on that
// carrier at no less than the sensitivity, else the invalid marker 0x7FFD. A designated bad
// ARFCN always gives the marker, so its point becomes valid only at a neighbouring channel.
// Each path keeps 19 points (real and image parts); a blank phone holds 0 and the marker.
// Written coefficients (the layer-1 W command, the V5/V9 receive data) replace the points;
// the special-coefficient NVRAM record is the compose command's 146-byte image at offset 0.
//
// A downlink fast-hopping sequence gives the points of the steps it measured the same way
// (heard steps only) once it has run; the phone keeps every sequence it ran.

#include <cstdint>
#include <set>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace gsm_w {

using QUORCalibrationLibrary::GsmWCoefPair;
using QUORCalibrationLibrary::WCoefPathStore;

struct WTruth {
    std::set<std::uint32_t> badArfcns;
    // A phone of the legacy layout has one point per band (mid channel 189, 36, 698 or 661)
    // and a negative-IF point (channel 203, 38, 684 or 677), their indexes set by its chip.
    bool legacyLayout = false;
    std::uint32_t rfChipId = 0;
    double sensitivityDbm = -100.0;
};

// The phone as blank as after a bench reset: default truth, blank points, no sequences.
void Blank(int handle);

WTruth Truth(int handle);
void SetTruth(int handle, const WTruth& truth);

// The coefficient of a point (0 to 18) measured at an ARFCN on a path (0 main, 1 diversity)
// of the phone at a handle: the same smooth function of point and channel for every phone,
// plus the phone's own spread of each point (up to 150 either way), drawn from its seed.
GsmWCoefPair Expected(int handle, int path, int point, std::uint32_t arfcn);

WCoefPathStore Store(int handle);
void SetStore(int handle, const WCoefPathStore& store);

// A downlink sequence the phone ran: its request's synchronisation carrier, listed AFC DACs
// and measurement steps, and the instrument's step list.
struct SequenceStep {
    int band = 0;
    std::uint32_t arfcn = 0;
    std::int16_t gain = 0;
};
struct InstrumentStep {
    std::uint32_t type = 0;
    double frequencyMHz = 0.0;
    std::uint32_t frames = 0;
    double powerDbm = 0.0;
    int band = 0;
};
struct Sequence {
    bool pathLoss = false;
    int syncBand = 0;
    std::uint32_t syncArfcn = 0;
    std::vector<std::uint16_t> afcDacs;
    std::vector<SequenceStep> steps;
    std::vector<InstrumentStep> instrument;
};
std::vector<Sequence> Sequences(int handle);
// How many queries see a started sequence still running (2 by default, until Blank).
void SetSequenceRunningQueries(int handle, int queries);

}  // namespace gsm_w
}  // namespace quorsim
