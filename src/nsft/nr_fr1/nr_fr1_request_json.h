#pragma once
// The JSON texts of the NR FR1 list commands for the command debug log: the phone's start
// header of either form and its request read back unit by unit (each unit's command type by
// name, its time and offsets, then its record under the record's name with the size member and
// the fields in layout order), and the instrument's list with its step information.

#include <string>

#include "nsft/nr_fr1/nr_fr1_dut_request.h"
#include "nsft/nr_fr1/nr_fr1_inst_command.h"

namespace QUORCalibrationLibrary {

// The Tx-triggered or BIFT start header (op mode 3 in BIFT, else 0).
std::string NrFr1TxHeaderJson(bool bift, uint16_t count);
// The downlink-triggered start header: the list part and the trigger of the first measurement.
std::string NrFr1RxTriggerHeaderJson(const NrSfftRxTriggerHeader& header);
// The request; a unit whose record would lie past the buffer is written without its record.
std::string NrFr1RequestJson(const NrFr1DutRequest& request);
// The instrument's list of a command: its flags, each step's kind by name and width, and the
// step's Tx or Rx information ("NULL" without one).
std::string NrFr1InstListJson(const NrFr1InstList& list);

}  // namespace QUORCalibrationLibrary
