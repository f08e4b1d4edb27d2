#pragma once
// The JSON texts of the LTE sync-free phone commands for the command debug log: the start
// header of either form and the request read back from the bytes sent, unit by unit (each
// unit's command type by name, its time and offsets, then its record under the record's name
// with the size member and the fields in layout order).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/quor_core_lte_sfft_list_records.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

namespace QUORCalibrationLibrary {

// The Tx-triggered or BIFT start header.
std::string LteSfftTxHeaderJson(const SfftListHeader& header);
// The downlink-triggered start header: the list part and the trigger of the first measurement.
std::string LteSfftRxTriggerHeaderJson(const SfftRxTriggerHeader& header);
// The request of `count` units. The text never reads past the request: a unit the buffer does
// not hold whole ends it, and a unit whose record lies past the buffer is written without it.
std::string LteSfftRequestJson(const uint8_t* request, size_t size, size_t count);

}  // namespace QUORCalibrationLibrary
