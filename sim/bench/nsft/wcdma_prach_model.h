#pragma once
// The WCDMA PRACH test on the bench (quorsim/wcdma_prach_access.h): the instrument's PRACH case and
// its downlink, the phone's access with its preambles, and what the instrument measures of them.

#include <cstdint>
#include <optional>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// Every DUT's PRACH case and every phone's preambles and truth gone (a bench reset).
void ResetWcdmaPrach();

void SetWcdmaPrachPreSetting(int handle,
                             const QUORCalibrationLibrary::WcdmaPrachPreSetting& setting);
// The cell power of the PRACH downlink; it drives the generator once the case is set.
void SetWcdmaPrachCellPower(Bench& bench, int handle, double cellDbm);
void StartWcdmaPrachCase(int handle);
// The case's channel pair and cable losses; false on a pair outside every band or before the
// case was started.
bool SetWcdmaPrachCase(Bench& bench, int handle,
                       const QUORCalibrationLibrary::WcdmaPrachTestCaseSetting& setting);

// The phone's access: kQuorOk (the confirm's ok byte set when it sent its preambles),
// kQuorNoDownlink or kQuorInvalidArgument.
int RunWcdmaPrachAccess(Bench& bench, int handle,
                        const QUORCalibrationLibrary::WcdmaTxAccessRequest& request,
                        QUORCalibrationLibrary::WcdmaTxAccessConfirm* confirm);
// What the instrument measures of the preambles on the case's uplink (the open-loop error
// left 0 for the library); nothing when the phone sends none there.
std::optional<QUORCalibrationLibrary::WcdmaPrachResult> MeasureWcdmaPrach(Bench& bench, int handle);

}  // namespace quorsim
