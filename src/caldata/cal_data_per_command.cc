#include "caldata/cal_data_per_command.h"

namespace QUORCalibrationLibrary {

bool CCalBaseDataHandler::TakesPart(const CBaseCalibrationDataUnit& unit, uint32_t type) {
    return unit.m_calDataType == type && !(unit.m_isPartial && !unit.m_isLoaded) &&
           !unit.IsAllReadWriteNvramDone();
}

void CCalBaseDataHandler::MarkAll(CBaseCalibrationDataUnit& unit) {
    for (size_t b = 0; b < unit.isWriteNvramDoneFlagByIdx.size(); ++b) {
        unit.SetNvramDoneFlag(b);
    }
}

void CCalBaseDataHandler::CheckSetTrxConfirm(
    const char* method, const char* okLine, const char* failedLine, uint8_t status,
    std::initializer_list<std::pair<const char*, const char*>> texts) {
    if (status == 1) {
        Log(m_handleId, okLine, 1);
        return;
    }
    LogError(m_handleId, failedLine, static_cast<int>(status));
    for (const auto& [line, text] : texts) {
        LogError(m_handleId, line, text);
    }
    Status().SetError(3000, Qualified(method).c_str());
    throw CQuorErrorStatus(Status());
}

uint16_t CCalBaseDataHandler::ReadBlockCount(const CBaseCalibrationDataUnit& unit) {
    // The offset kinds and TAS Rx travel as one record per calibration index.
    if (unit.IsRxSxOffsetCalData() || unit.m_calDataType == CAL_DATA_TAS_RX) {
        return 1;
    }
    // Outside partial updates the route's count is 0; a read of 0 blocks would read nothing
    // and still pass.
    return unit.m_fixedBlockCount != 0 ? unit.m_fixedBlockCount
                                       : static_cast<uint16_t>(unit.GetNvramBlockCount());
}

}  // namespace QUORCalibrationLibrary
