#pragma once
// The JSON texts the LTE and NR sync-free starts share in the command debug log: the start
// header of either form under the RAT's member name, and the downlink trigger record, which
// both RATs lay out alike.

#include <cstdint>
#include <string>

#include "nsft/framework/framework_json.h"
#include "platform/quor_core_sfft_list_rx_trigger_records.h"

namespace QUORCalibrationLibrary {

// The trigger's fields, in layout order, as members of `o`.
void SfftRxTriggerJson(framework_json::JsonObject& o, const SfftRxTriggerParam& trigger);
// The Tx-triggered or BIFT start header: `member` holding the op mode and the unit count.
std::string SfftListHeaderJson(const char* member, uint16_t opMode, uint16_t count);
// The downlink-triggered start header: `member` holding the list part and the trigger.
std::string SfftRxTriggerHeaderJson(const char* member, const SfftRxTriggerHeader& header);

}  // namespace QUORCalibrationLibrary
