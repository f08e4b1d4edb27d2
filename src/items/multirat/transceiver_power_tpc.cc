#include "items/multirat/transceiver_power_tpc.h"

namespace QUORCalibrationLibrary {

TpcInfoV2Cnf QueryTpcInfo2(const CheckedCalls& calls, uint32_t handleId, uint16_t ratSelector) {
    const TpcInfoReq request{ratSelector};
    TpcInfoV2Cnf record{};
    calls.QUOR_MMRf_GetTpcInfo_2_r(static_cast<int>(handleId), kTpcInfoTimeoutMs, &request,
                                   &record);
    return record;
}

}  // namespace QUORCalibrationLibrary
