#include "items/base/c2k/c2k_calibration_interface.h"

#include <exception>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

IC2kCalibrationInterface::IC2kCalibrationInterface(IItemHandle* owner, uint32_t handleId)
    : ICalibrationInterface(owner, handleId), IC2kInterface(owner, handleId, &m_errorStatus) {
    m_displayName = nullptr;
}

IC2kCalibrationInterface::~IC2kCalibrationInterface() = default;

void IC2kCalibrationInterface::SetUpC2kFhcReporting() {
    m_reportManager.SetReportSection(m_displayName);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    m_errorStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_C2K, ITEM_INDEX_FHC, MODE_INDEX_NONE);
}

uint32_t IC2kCalibrationInterface::RunCalibration(bool useInstrument) {
    try {
        GetUeCapability(m_handleId);
        ParseC2kCalibrationConfig(m_handleId, m_owner->GetCfg());
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        m_owner->ReportStatusCode(code);
        return 1;
    } catch (const std::exception& exception) {
        m_owner->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId, "IC2kCalibrationInterface::RunCalibration() %s", exception.what());
        return 1;
    } catch (...) {
        // A failed capability query loses its detail here; the run sees code 30.
        m_owner->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId, "Not handled exceptions!");
        return 1;
    }
    return ICalibrationInterface::RunCalibration(useInstrument);
}

}  // namespace QUORCalibrationLibrary
