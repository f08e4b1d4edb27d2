// The judgement of sibling readings.

#include "items/base/reading_judgement.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr int32_t kInstrumentReadingFailure = 5011;
constexpr int32_t kPhoneReadingFailure = 4001;

double Judge(uint32_t handleId, CQuorErrorStatus& status, int32_t code, const char* call,
             double value, const ReadingRange& range) {
    if (ReadingWithin(value, range)) {
        return value;
    }
    const std::string detail = ReadingOutOfRangeDetail(call, value, range);
    LogError(handleId, "%s", detail.c_str());
    status.SetError(code, detail.c_str());
    throw status;
}

}  // namespace

double JudgeInstrumentReading(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                              double value, const ReadingRange& range) {
    return Judge(handleId, status, kInstrumentReadingFailure, call, value, range);
}

double JudgePhoneReading(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                         double value, const ReadingRange& range) {
    return Judge(handleId, status, kPhoneReadingFailure, call, value, range);
}

void JudgeInstrumentReadings(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                             const double* values, size_t count, const ReadingRange& range) {
    for (size_t i = 0; i < count; ++i) {
        Judge(handleId, status, kInstrumentReadingFailure, call, values[i], range);
    }
}

void JudgePhoneReadings(uint32_t handleId, CQuorErrorStatus& status, const char* call,
                        const double* values, size_t count, const ReadingRange& range) {
    for (size_t i = 0; i < count; ++i) {
        Judge(handleId, status, kPhoneReadingFailure, call, values[i], range);
    }
}

}  // namespace QUORCalibrationLibrary
