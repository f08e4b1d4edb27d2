#pragma once
// CLegacyTasV7ShellClass: the V7 TAS test of a RAT whose TAS phases are not defined (TD-SCDMA,
// WCDMA). It is announced, run through the TAS driver and reported like any TAS test, and its
// phases only log their names: no command reaches the phone or the instrument, so it passes.
// A RAT is a row of its banners, report section and status RAT.

#include "items/base/mmrf_basic_tas_class.h"

namespace QUORCalibrationLibrary {

struct LegacyTasV7Row {
    const char* className;
    const char* startBanner;
    const char* endBanner;
    const char* reportSection;
    E_RAT_INDEX_T rat;
};

class CLegacyTasV7ShellClass : public CMmrfBasicTasClass {
  public:
    CLegacyTasV7ShellClass(IItemHandle* owner, const LegacyTasV7Row& row);
    ~CLegacyTasV7ShellClass() override;

    const char* GetClassName() const override { return m_row.className; }
    void ParseTasConfig() override;
    void StartTest() override;
    void StartCheck() override;

  private:
    void LogPhase(const char* phase) const;

    const LegacyTasV7Row& m_row;
};

}  // namespace QUORCalibrationLibrary
