/*
 * Answers from the start flags alone; a flag range counts when any byte from its first to its
 * last, both included, is nonzero.
 */
#include "handle_view/gge_item_selection.h"

namespace QUORCalibrationLibrary {

bool GgeCalibrationSelectedIn(const StartConfigImage& start) {
    return start.Flag(START_FLAG_GGE_TADC) ||
           start.AnyFlag(START_FLAG_GGE_FBDAC, START_FLAG_GSM_TX_IQ) ||
           start.AnyFlag(START_FLAG_GGE_APC_OPTION, START_FLAG_GSM_APC_DC_OFFSET) ||
           (start.Flag(START_FLAG_CO_TMS) && !start.Flag(START_FLAG_CO_TMS_SOLUTION));
}

}  // namespace QUORCalibrationLibrary
