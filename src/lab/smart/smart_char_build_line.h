#pragma once
// The lines a smart characterisation logs when it is built: its name and when this library was
// compiled, between two rules of 70 dashes, so that a log says which build characterised.

#include <cstdint>
#include <string>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

inline void LogSmartCharBuild(uint32_t handleId, const char* name) {
    const std::string rule(70, '-');
    Log(handleId, "%s", rule.c_str());
    Log(handleId, "This build %s was compiled at %s, %s", name, __DATE__, __TIME__);
    Log(handleId, "%s", rule.c_str());
}

}  // namespace QUORCalibrationLibrary
