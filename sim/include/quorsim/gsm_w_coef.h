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
// The downlink fast-hopping sequence: the phone takes the request, runs for `dtsPolls` polls
// and then measures every listed step as above, hearing a step when the instrument iterates
// a list that holds its band and carrier at no less than the sensitivity; the path-loss
// verdict is 1 when every step was heard.

#include <cstdint>
#include <set>
#include <vector>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace gsm_w {

using QUORCalibrationLibrary::DtsEqList;
using QUORCalibrationLibrary::GsmWCoefPair;
using QUORCalibrationLibrary::RF_DTS_REQ;
using QUORCalibrationLibrary::WCoefPathStore;

struct WTruth {
    std::set<std::uint32_t> badArfcns;
    // A phone of the legacy layout has one point per band (mid channel 189, 36, 698 or 661)
    // and a negative-IF point (channel 203, 38, 684 or 677), their indexes set by its chip.
    bool legacyLayout = false;
    std::uint32_t rfChipId = 0;
    double sensitivityDbm = -100.0;
    unsigned int dtsPolls = 3;
};

// The phone as blank as after a bench reset: default truth, blank points, no sequences.
void Blank(int handle);

WTruth Truth(int handle);
void SetTruth(int handle, const WTruth& truth);

// The coefficient of a point (0 to 18) measured at an ARFCN on a path (0 main, 1 diversity).
GsmWCoefPair Expected(int path, int point, std::uint32_t arfcn);

WCoefPathStore Store(int handle);
void SetStore(int handle, const WCoefPathStore& store);

// The sequences the phone was started with and the lists the instrument iterated, in order.
std::vector<RF_DTS_REQ> DtsRequests(int handle);
struct Iteration {
    DtsEqList list;
    unsigned int stepCount = 0;
};
std::vector<Iteration> DtsIterations(int handle);

}  // namespace gsm_w
}  // namespace quorsim
