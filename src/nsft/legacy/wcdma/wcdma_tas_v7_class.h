#pragma once
// CWcdmaTasV7Class: the WCDMA TAS test of the V7 generation, which has no TAS phases of its
// own: it is announced and reported and passes without a command.

#include <cstdint>

#include "items/base/legacy_tas_v7_shell_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaTasV7Class : public CLegacyTasV7ShellClass {
  public:
    CWcdmaTasV7Class(IItemHandle* owner, uint32_t handleId);
};

}  // namespace QUORCalibrationLibrary
