#include "items/base/wcdma/wcdma_calibration_interface.h"

#include <exception>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

IWcdmaCalibrationInterface::IWcdmaCalibrationInterface(IItemHandle* owner, uint32_t handleId,
                                                       bool /*constructVirtualBases*/)
    : ICalibrationInterface(owner, handleId),
      IWcdmaInterface(owner, handleId, &m_errorStatus, false) {
    m_errorStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_WCDMA, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE);
}

IWcdmaCalibrationInterface::~IWcdmaCalibrationInterface() = default;

uint32_t IWcdmaCalibrationInterface::RunCalibration() {
    try {
        GetAfcDac(m_handleId);
        ParseWcdmaCalibrationConfig(m_handleId, m_owner->GetCfg());
        return ICalibrationInterface::RunCalibration(true);
    } catch (E_QUORCalibrationLibrary_STATUS_CODE code) {
        m_owner->ReportStatusCode(code);
    } catch (const std::exception& exception) {
        m_owner->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId, "IWcdmaCalibrationInterface::RunCalibration() %s", exception.what());
    } catch (...) {
        // An error status of the preparation is one of these too: the run sees code 30.
        m_owner->ReportStatusCode(E_QUORCalibrationLibrary_STATUS_UNEXPECTED_EXCEPTION);
        LogFatal(m_handleId,
                 "IWcdmaCalibrationInterface::RunCalibration() Not handled exceptions!");
    }
    return 1;
}

void IWcdmaCalibrationInterface::OutputRfChipId(const char* section) {
    Log(m_handleId, "IWcdmaCalibrationInterface::OutputRfChipId(): section [%s]",
        section != nullptr ? section : "");
}

bool IWcdmaCalibrationInterface::IsRxdCheckEnabled() const {
    return m_owner->GetStartConfig().WCDMA_RXD_CHECK() != 0;
}

bool IWcdmaCalibrationInterface::IsRxdTwoPortEnabled() const {
    return !m_rxdTwoPortOff && m_owner->GetStartConfig().WCDMA_RXD_TWO_PORT() != 0;
}

}  // namespace QUORCalibrationLibrary
