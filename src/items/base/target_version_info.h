#pragma once
// The phone's version texts in the modem version record: from the modem version query on a
// phone that supports it, else from the legacy target version query, whose texts are moved
// into the same places. The common-information output and the items that tell phones apart
// by their version read it here.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

// Fills the zeroed record; the result of the query used (0 on success).
QUOR_RESULT GetTargetVersionInfo(uint32_t handleId, ModemVersionRecord* record);
// One of the record's texts contains the word.
bool TargetVersionMentions(const ModemVersionRecord& record, const char* word);

}  // namespace QUORCalibrationLibrary
