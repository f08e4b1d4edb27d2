#pragma once
// The eighth-generation ET smart characterisation's group-delay search on the ET/DPD phone.
// A delay run (calibration type 1 initial, 5 final) while a candidate is held writes, per
// segment the start names and the phone has results of, the delay optimum of its PA route's model
// into each 1,280-byte group-delay block at byte 44, as [sub-band 0..7][LUT 0..2][RB case 0..23] of
// i16:
//   d*(s, l, c) = delayBase + delayPerLut l + delayPerSubBand s + delayPerCase c
// (the route truth's delay law of quorsim/etdpd.h), and makes those segments the last run.
// The delay report then lists, per segment of the last run, block b, sub-band s and RB case c,
// one info (subband_idx 8 b' + s, b' counting through the reported segments' blocks) with the
// delays d* - 2 to d* + 2 of each LUT at RB location 0, their linear ACLR round(10^(A/10)),
// A = 40 - (d - d*)^2 dB; the infos are split into packs of at most 672 infos and 12,000
// entries.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

void RunEtV8DelaySearch(int handle, std::uint32_t calibrationType,
                        const QUORCalibrationLibrary::MmrfEtV8BwList& bandwidths);

// False when the phone has nothing to report (no delay run) or the pack is past the last.
bool AnswerEtV8DelayReport(int handle, std::uint16_t packIdx,
                           QUORCalibrationLibrary::EtDelayTuningRptCnf* confirm,
                           QUORCalibrationLibrary::EtDelayTuningRptBuffer* report);

}  // namespace etdpd
}  // namespace quorsim
