#include "items/mmrf/mmrf_trx_setting_confirm.h"

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

bool TrxSettingV8Stored(uint32_t handleId, const MmrfTrxSettingV8Confirm& confirm) {
    if (confirm.status == 1) {
        return true;
    }
    const auto text = [](const char* field, size_t size) {
        return std::string(field, strnlen(field, size));
    };
    LogError(handleId, "QUOR_MMRf_EN_SetTRxSetting_V8_r failed! status = %d", confirm.status);
    LogError(handleId, "rx_t1_status_code: %s",
             text(confirm.rxType1Status, sizeof confirm.rxType1Status).c_str());
    LogError(handleId, "rx_t2_status_code: %s",
             text(confirm.rxType2Status, sizeof confirm.rxType2Status).c_str());
    LogError(handleId, "tx_status_code: %s",
             text(confirm.txStatus, sizeof confirm.txStatus).c_str());
    return false;
}

}  // namespace QUORCalibrationLibrary
