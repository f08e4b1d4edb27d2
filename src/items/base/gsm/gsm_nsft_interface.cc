#include "items/base/gsm/gsm_nsft_interface.h"

namespace QUORCalibrationLibrary {

IGsmNsftInterface::IGsmNsftInterface(IItemHandle* owner, uint32_t handleId,
                                     bool constructVirtualBases)
    : INsftInterface(owner, handleId),
      IGsmInterface(owner, handleId, &m_errorStatus, constructVirtualBases) {
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_QYX_LOG, false);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_REPORT, true);
    m_reportManager.SetReportTypeEnable(REPORT_TYPE_EXT_CB, true);
    m_reportManager.PrintReportTypeInformation();
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_NONE);
}

IGsmNsftInterface::~IGsmNsftInterface() = default;

uint32_t IGsmNsftInterface::StartTestWithTimeSpan() {
    RunTimedStep(*this, "NSFT Procedure",
                 "QUORCalibrationLibrary::IGsmNsftInterface::StartTestWithTimeSpan",
                 [this] { StartTest(); });
    return 0;
}

}  // namespace QUORCalibrationLibrary
