#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"

#include "items/base/target_mode_commands.h"

namespace QUORCalibrationLibrary {

CQUORCalLibTargetNrRfStopHelper::~CQUORCalLibTargetNrRfStopHelper() {
    RunRfStop(m_handleId, "CQUORCalLibTargetNrRfStopHelper::QUOR_NRf_TestStop_V7_r()",
              &CQUORApi::QUOR_NRf_TestStop_V7_r);
}

CQUORCalLibTargetNrFr2RfStopHelper::~CQUORCalLibTargetNrFr2RfStopHelper() {
    RunRfStop(m_handleId, "CQUORCalLibTargetNrFr2RfStopHelper::QUOR_NRf_TestStop_V7_r()",
              &CQUORApi::QUOR_NRf_TestStop_V7_r);
}

}  // namespace QUORCalibrationLibrary
