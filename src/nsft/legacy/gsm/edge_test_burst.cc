/*
 * Fills the phone's request for one 8PSK transmission: slotSelection is 1, yet the level and
 * coding scheme go into all four slot entries, and a field not assigned here stays zero from the
 * value initialisation.
 */
#include "nsft/legacy/gsm/edge_test_burst.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kEpskCodingScheme = 11;
constexpr uint32_t kBurstPattern = 4;

}  // namespace

RfMultiSlotTxExReq EdgeTestBurst(uint16_t arfcn, uint8_t tsc, int32_t pcl, uint16_t afcDac,
                                 int32_t frames) {
    RfMultiSlotTxExReq request{};
    request.arfcn = arfcn;
    request.tsc = tsc;
    request.slotSelection = 1;
    for (int slot = 0; slot < 4; ++slot) {
        request.powerLevel[slot] = static_cast<uint16_t>(pcl);
        request.codingScheme[slot] = kEpskCodingScheme;
    }
    request.frames = frames;
    request.afcDac = afcDac;
    request.pattern = kBurstPattern;
    return request;
}

}  // namespace QUORCalibrationLibrary
