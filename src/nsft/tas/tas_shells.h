#pragma once
// The generation-7 TAS tests of C2K and of GSM/GPRS/EDGE. Their phases are not defined for
// these RATs yet: each test is announced, run through the TAS driver and reported like any
// TAS test, and its three phases only log their names, so it passes without a command to the
// phone or the instrument.

#include <cstdint>

#include "items/base/legacy_tas_v7_shell_class.h"

namespace QUORCalibrationLibrary {

class CMMC2kTasV7Class : public CLegacyTasV7ShellClass {
  public:
    // The handle id is the owner's; the TAS base takes it from there. The band tables the
    // base shares need no construction of their own here.
    CMMC2kTasV7Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
};

class CGgeTasV7Class : public CLegacyTasV7ShellClass {
  public:
    CGgeTasV7Class(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases = true);
};

}  // namespace QUORCalibrationLibrary
