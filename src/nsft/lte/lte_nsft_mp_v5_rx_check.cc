/*
 * Builds a delegator for one call, points it at the caller's status and log type, reads the
 * criteria through it and returns its verdict; the marks land in the caller's cases, which are
 * passed by reference.
 */
#include "nsft/lte/lte_nsft_mp_v5_rx_check.h"

#include "nsft/lte/lte_nsft_delegator.h"

namespace QUORCalibrationLibrary {

bool JudgeLteNsftMpV5Rx(IItemHandle* owner, uint32_t handleId, CQuorErrorStatus& status,
                        std::vector<LteNsftV5MultiPortTestCase>& cases,
                        const std::vector<uint8_t>& bandwidths, int logType) {
    CLteNsftDelegator delegator(owner, handleId);
    delegator.SetErrorStatus(&status);
    delegator.SetLogType(logType);
    LteNsftRxCheckCriteria criteria;
    delegator.ParseRxCheckCriteria(criteria);
    return delegator.StartRxCheck(cases, criteria, bandwidths);
}

}  // namespace QUORCalibrationLibrary
