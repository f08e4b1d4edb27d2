#include "caldata_operator/cal_data_fhc_object.h"

#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"

namespace QUORCalibrationLibrary {

std::unique_ptr<ICalibrationInterface> NewFhcCalDataObject(IItemHandle* owner, uint32_t handleId,
                                                           uint32_t rat) {
    return std::make_unique<CMmrfFhcCaClass>(owner, handleId, rat);
}

}  // namespace QUORCalibrationLibrary
