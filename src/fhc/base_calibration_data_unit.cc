// What every data unit shares: how it fails and how it names its RAT.

#include <cstdarg>
#include <cstdio>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "target/cfg_key_text.h"

namespace QUORCalibrationLibrary {

void CBaseCalibrationDataUnit::Fail(int32_t code, const std::string& detail) const {
    m_status.SetError(code, detail.c_str());
    throw CQuorErrorStatus(m_status);
}

void CBaseCalibrationDataUnit::FailLogged(int32_t code, const std::string& detail,
                                          const char* format, ...) const {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogError(m_logHandle, "%s", line);
    Fail(code, detail);
}

const char* CBaseCalibrationDataUnit::RatName() const {
    return MmrfRatName(m_ratIndex);
}

}  // namespace QUORCalibrationLibrary
