#pragma once
// The judgement every reading from a sibling passes before an item uses it: an instrument's
// or a phone's number is finite and within the physical range the item expects, or the item
// fails naming the call and the value. A NaN, an infinity or a fold-back of a lossy link never
// reaches a conversion to a DAC code or a record field.

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/common/reading_range.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// Returns the value when it is within the range. Otherwise logs the detail as an error, fills
// the status with the instrument's failure (5011) or the phone's (4001) and that detail, and
// throws a copy.
double JudgeInstrumentReading(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                              double value, const ReadingRange& range);
double JudgePhoneReading(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                         double value, const ReadingRange& range);
// The same for the first count readings of a result's array: the first out of range fails.
void JudgeInstrumentReadings(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                             const double* values, size_t count, const ReadingRange& range);
void JudgePhoneReadings(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                        const double* values, size_t count, const ReadingRange& range);

}  // namespace QUORCalibrationLibrary
