#pragma once
// The JSON texts of the NR FR1 phone's list request for the command debug log: the start
// header of either form, and the request itself read back unit by unit (each unit's command
// type by name, its time and offsets, then its record under the record's name with the size
// member and the fields in layout order).

#include <string>

#include "nsft/nr_fr1/nr_fr1_dut_request.h"

namespace QUORCalibrationLibrary {

// The Tx-triggered or BIFT start header (op mode 3 in BIFT, else 0).
std::string NrFr1TxHeaderJson(bool bift, uint16_t count);
// The downlink-triggered start header: the list part and the trigger of the first measurement.
std::string NrFr1RxTriggerHeaderJson(const NrSfftRxTriggerHeader& header);
// The request; a unit whose record would lie past the buffer is written without its record.
std::string NrFr1RequestJson(const NrFr1DutRequest& request);

}  // namespace QUORCalibrationLibrary
