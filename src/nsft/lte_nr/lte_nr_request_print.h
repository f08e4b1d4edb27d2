#pragma once
// The detail lines of a sequencer request: each unit, then the fields of its record as the
// phone receives them (read back from the bytes sent). The LTE and NR sync-free writers and
// the TAS list writer share these lines wherever their records share a layout.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {

class TestFrameworkLogger;
struct ListModeCommand;

// The unit line of sub-action `index` (LTE "Index:%d", NR "Index: %d").
std::string LteNrRequestUnitLine(bool lte, size_t index, uint16_t type, uint16_t timeMs,
                                 uint16_t paramOffset, uint16_t pduOffset);

// The field lines of the record of one unit; false, with nothing added, for a command type
// whose record this printer does not know (the caller prints its own).
bool LteNrRequestRecordLines(bool lte, uint32_t action, uint16_t type, const uint8_t* record,
                             std::vector<std::string>* out);

// Logs at detail level each unit of a written request and its record's fields.
void LogLteNrRequest(TestFrameworkLogger& logger, bool lte, const ListModeCommand& command,
                     const uint8_t* request, size_t size);

}  // namespace QUORCalibrationLibrary
