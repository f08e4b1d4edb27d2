#include "items/gsm/txpc_detector_slope.h"

namespace QUORCalibrationLibrary {

double TxpcDetectorSlopeOfChip(uint32_t rfChipId, int32_t pdA, int32_t pdB,
                               double powerDifference) {
    switch (rfChipId) {
        case 0x1000000D:
        case 0x1000000E:
        case 0x10000011:
        case 0x10000012:
            return 32.0;
        case 0x10000009:
        case 0x1000000F:
        case 0x10000010:
        case 0x10000013:
            if (powerDifference == 0.0) {
                return 0.0;
            }
            return (pdA - pdB) / powerDifference;
        default:
            // Every later chip has the linear detector; the ids compare as signed numbers.
            return static_cast<int32_t>(rfChipId) >= 0x10000014 ? 32.0 : 1.0;
    }
}

TxpcSubbandCompensation CompensateTxpcSubband(int32_t pd, int32_t pdOfC0Subband, double measuredDbm,
                                              double wantedDbm, double slope) {
    TxpcSubbandCompensation result;
    result.idealPd = pd + (wantedDbm - measuredDbm) * slope;
    result.pdDifference = result.idealPd - pdOfC0Subband;
    result.compensationDb = result.pdDifference / slope;
    return result;
}

}  // namespace QUORCalibrationLibrary
