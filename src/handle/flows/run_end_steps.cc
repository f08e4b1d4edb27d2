#include "handle/flows/run_end_steps.h"

#include "handle/library_handle.h"
#include "items/base/crystal_sharing.h"
#include "items/multirat/common_information.h"

namespace QUORCalibrationLibrary {

int32_t RunCalItemsCheckSum(QUORCalibrationLibrary_HANDLE& handle) {
    CCalcCalItemCheckSumHelper helper(&handle, handle.GetHandleId());
    return helper.Run();
}

void OutputCommonInformation(QUORCalibrationLibrary_HANDLE& handle) {
    CQuorErrorStatus status(999, ITEM_INDEX_CALIBRATION, MODE_INDEX_NONE, RAT_INDEX_GENERAL,
                            nullptr);
    ConfigReader reader(handle.GetCfg(), status);
    if (reader.Flag(kDisableCommonInformationRow) || !handle.AnyCalibrationItemEnabled()) {
        return;
    }
    CCommonInformation information(&handle, handle.GetHandleId());
    information.WriteCommonInformation();
}

}  // namespace QUORCalibrationLibrary
