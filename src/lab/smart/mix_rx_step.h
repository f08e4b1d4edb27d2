#pragma once
// One step of a receiver de-sense search on the phone's mixed receive test (LTE or NR): the
// block counters reset, the report period waited, the report read and logged. The lab items'
// searches share it; what a step's counts mean is theirs.

#include <cstdint>

#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_nr_nsft_records.h"

namespace QUORCalibrationLibrary {

// The downlink and uplink of one de-sense point as the mixed receive test takes them.
struct MixRxPoint {
    uint32_t measCount = 0;    // reports per step; the request holds its low byte
    uint32_t dlFrequency = 0;  // LTE: 100 kHz; NR: kHz
    uint16_t band = 0;
    bool tdd = false;
    uint8_t lteBandwidthIndex = 0;
    uint32_t nrSpacing = 0;  // subcarrier-spacing enumeration
    uint32_t dlBandwidthMhz = 0;
    uint16_t rxRoute = 0;
    uint32_t ulFrequency = 0;  // LTE, 100 kHz
    uint16_t rbOffset = 0;
    uint16_t rbLength = 0;
    uint8_t modulation = 0;
    uint16_t txRoute = 0;
};

// Fills the request of the RAT that `lte` names for `point` (the other is left as it is).
void FillMixRxRequest(bool lte, const MixRxPoint& point, LteMixRxCaV5Request* lteRequest,
                      NrMixRxV7Request* nrRequest);

// Starts the mixed receive test with the uplink at `ulDbm` (the request of the RAT that
// `lte` names takes it, cut toward zero to 1/256 dB; a power past the 16-bit field takes the
// field's end). False, with the command's error line (NR: with its sync status), when the
// phone refused.
bool StartMixRx(uint32_t handleId, bool lte, double ulDbm, LteMixRxCaV5Request* lteRequest,
                NrMixRxV7Request* nrRequest);

struct MixRxCounts {
    int reportCount = 0;
    double rssiDbm[2] = {};  // main and diversity path
    uint32_t crcOk = 0;
    uint32_t crcNg = 0;
};

// False, with the failed command's error line, when the reset or the report read failed; the
// counts are then not to be used.
bool ReadMixRxStep(uint32_t handleId, bool lte, uint32_t reportPeriodMs, MixRxCounts* counts);

}  // namespace QUORCalibrationLibrary
