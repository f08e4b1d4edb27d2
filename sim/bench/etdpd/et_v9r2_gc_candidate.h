#pragma once
// The V9r2 GC search's tuning run on the PA model: a GC-stage start (calibration type 4) that
// the phone took makes each tuning CID of the last candidate data run at that CID's GC codes
// (the candidate's 48-byte table, sub-band s and LUT l at 6 s + l), on the PA model's
// sub-bands and LUTs, so the next transmissions are measured at the round's GC.

#include "bench/etdpd/etdpd_state.h"
#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// After a start the phone answered: nothing unless it succeeded at the GC stage. A tuning CID
// that names no route of the request's RAT on its band changes nothing.
void ApplyEtV9r2GcCandidate(EtDpdPhone& phone,
                            const QUORCalibrationLibrary::MmrfEtFacCalV9Req& request,
                            const QUORCalibrationLibrary::MmrfEtFacCalV9Cnf& confirm);

}  // namespace etdpd
}  // namespace quorsim
