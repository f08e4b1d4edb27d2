#pragma once
// The GSM receiver under a commanded gain (quorsim/gsm_rx_saturation.h): whether a V5
// received-power request is the sweep's form, and its report.

#include "platform/quor_core_gsm_w_records.h"

namespace quorsim {

class Bench;

// True for a request that names no LNA modes and measures paths by its antenna word.
bool IsGainSweepRequest(const QUORCalibrationLibrary::RfPmV5Req& request);
// Fills the confirm of such a request.
void ReportGainSweep(Bench& bench, int handle, const QUORCalibrationLibrary::RfPmV5Req& request,
                     QUORCalibrationLibrary::RfPmV5Cnf* confirm);

}  // namespace quorsim
