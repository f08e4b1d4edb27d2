#pragma once
// The multi-mode C2K non-signalling model on the bench (formulas in quorsim/c2k_mm_nsft.h): the
// phone's test mode, power-up, reverse link through its held Tx calibration record, frame
// counts and RSSI through its held Rx calibration records, on the radio and forward link of
// the legacy model (c2k_nsft_model.h).

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The confirm statuses of the multi-mode commands.
enum MmC2kNsftStatus : std::int32_t {
    kMmC2kSuccess = 0,
    kMmC2kCommonFail = 1,
    kMmC2kCellSearchFail = 2,
    kMmC2kSyncFail = 3,
    kMmC2kTchFail = 4,
};

void ResetMmC2kNsft();

void EnterMmC2kNsft(Bench& bench, int handle);
void ExitMmC2kNsft(Bench& bench, int handle);
std::int32_t PowerUpMmC2kNsft(Bench& bench, int handle, unsigned bandClass, unsigned channel);
std::int32_t TransmitMmC2kNsft(Bench& bench, int handle, unsigned bandClass, unsigned channel,
                               double powerDbm);
QUORCalibrationLibrary::MmC2kNsftFerConfirm CountMmC2kNsftFrames(Bench& bench, int handle,
                                                                 unsigned bandClass,
                                                                 unsigned channel, unsigned frames);
QUORCalibrationLibrary::MmC2kNsftRssiConfirm MmC2kNsftRssi(Bench& bench, int handle,
                                                           unsigned bandClass, unsigned channel);
// The receiver the phone listens on: 0 its main path, 2 its diversity path; false otherwise.
bool SetMmC2kAntennaMode(int handle, unsigned mode);

}  // namespace quorsim
