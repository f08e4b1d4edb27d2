// The decoded and judged set point of a GSM/EDGE calibration item word.

#include "items/base/gsm/gsm_set_point.h"

#include "items/base/reading_judgement.h"

namespace QUORCalibrationLibrary {

int GsmSetPointOfWord(uint32_t handleId, CQuorErrorStatus& status, const char* query,
                      uint16_t word) {
    const int magnitude = (word >> 2) & 0x1FFF;
    const int setPoint = (word & 0x8000u) != 0 ? -magnitude : magnitude;
    JudgePhoneReading(handleId, status, query, setPoint, kRssiReadingDbm);
    return setPoint;
}

}  // namespace QUORCalibrationLibrary
