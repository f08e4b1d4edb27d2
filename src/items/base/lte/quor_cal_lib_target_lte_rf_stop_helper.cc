#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"

#include "items/base/target_mode_commands.h"

namespace QUORCalibrationLibrary {

void CQUORCalLibTargetLteRfStopHelper::QUOR_ERf_StopTestMode_r() {
    RunRfStop(m_handleId, "CQUORCalLibTargetLteRfStopHelper::QUOR_ERf_StopTestMode_r()",
              &CQUORApi::QUOR_ERf_StopTestMode_r);
}

}  // namespace QUORCalibrationLibrary
