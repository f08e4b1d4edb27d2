#pragma once
// The NR phone's SRS test answers on the bench (quorsim/nsft_srs.h): its TAS verify list and
// its sync-free downlink per uplink band.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

void FillTasVerifyList(Bench& bench, int handle,
                       QUORCalibrationLibrary::NrTasVerifyListConfirm* confirm);
// False when the list of bands to leave out does not end with its mark after `count` bands.
bool FillSfftSyncList(Bench& bench, int handle, std::uint32_t count,
                      const std::uint32_t* excludedBands,
                      QUORCalibrationLibrary::NrSfftSyncConfirm* confirm);
void ResetSrs();

}  // namespace quorsim
