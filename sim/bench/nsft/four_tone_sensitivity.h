#pragma once
// The four-tone sensitivity sub-action of the LTE and NR list-mode sequencers: the phone's
// answer for each tone the instrument's downlink carries, from its Rx truth and the path
// losses it holds.
//
// The phone hears the downlink as the one-tone sensitivity does (the carrier, or the tone
// 600 kHz above it). Each tone t of the request's count gets its own SNR on each path of the
// mask: level - sensitivity at the request's RBs + one reading of the Rx level noise; the
// path's sensitivity is the instrument's level less the tones' mean SNR. A phone whose Rx SFFT
// version announces per-tone reports (LTE capability item 60 from version 4, NR item 17 from
// version 3) adds each tone's frequency error (its crystal's error at the downlink plus the
// tone's offset, Hz, with the frequency noise) and each path's RSSI in 1/32 dBm through its Rx
// route truth and held path loss (as the mixed Rx report); the other phones leave those bytes
// 0. Status 1 when a path of the mask hears nothing.

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

bool LteReportsPerTone(int handle);
bool NrReportsPerTone(int handle);

QUORCalibrationLibrary::SfftRxSens4ToneConfirm LteFourToneSensitivity(
    Bench& bench, int handle, const QUORCalibrationLibrary::SfftRxSens4ToneParam& param);
QUORCalibrationLibrary::NrSfftRxSens4ToneConfirm NrFourToneSensitivity(
    Bench& bench, int handle, const QUORCalibrationLibrary::NrSfftRxSens4ToneParam& param);

}  // namespace quorsim
