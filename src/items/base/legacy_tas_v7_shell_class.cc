#include "items/base/legacy_tas_v7_shell_class.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

CLegacyTasV7ShellClass::CLegacyTasV7ShellClass(IItemHandle* owner, const LegacyTasV7Row& row)
    : CMmrfBasicTasClass(owner), m_row(row) {
    m_startBanner = row.startBanner;
    m_endBanner = row.endBanner;
    m_displayName = row.reportSection;
    m_reportManager.SetReportSection(row.reportSection);
    m_errorStatus.SetRatItemMode(row.rat, ITEM_INDEX_TAS_NSFT, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(row.rat, ITEM_INDEX_TAS_NSFT, MODE_INDEX_NONE);
}

CLegacyTasV7ShellClass::~CLegacyTasV7ShellClass() = default;

void CLegacyTasV7ShellClass::LogPhase(const char* phase) const {
    Log(m_handleId, "%s::%s()", m_row.className, phase);
}

void CLegacyTasV7ShellClass::ParseTasConfig() {
    LogPhase("ParseTasConfig");
}

void CLegacyTasV7ShellClass::StartTest() {
    LogPhase("StartTest");
}

void CLegacyTasV7ShellClass::StartCheck() {
    LogPhase("StartCheck");
}

}  // namespace QUORCalibrationLibrary
