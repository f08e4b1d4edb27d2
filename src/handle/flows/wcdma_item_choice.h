#pragma once
// The facts the WCDMA item rows of the run flows decide on: the item generations the phone's
// WCDMA capability record calls for, the words of the record the diversity-path choice reads,
// and the start flags that change a row's meaning (fast hopping).

#include <cstdint>

#include "handle_view/start_config.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

struct WcdmaChoiceFacts {
    uint32_t calFlowVersion = 0;   // the Rx gain generation, 0 to 6
    uint32_t apcFlowVersion = 0;   // the Tx power generation, 0 to 5
    uint32_t fhcFlowVersion = 0;   // the fast-hopping generation, 0 to 4
    uint32_t nsftFlowVersion = 0;  // the non-signalling test generation, 0 to 4
    uint32_t dpdVersion = 0;       // the DPD version word's value (bits 2 and up)
    // The generation word names the first multi-mode generation (valid, value 1).
    bool firstMdGeneration = false;
    // The RF chip word's two sub-fields name the gain-step receiver (6 and 3).
    bool gainStepReceiver = false;
    bool externalLna = false;  // on the main or the diversity path
    bool fastHopping = false;  // the FHC start flag
};

WcdmaChoiceFacts WcdmaChoiceFactsOf(const S_WCDMA_UE_CAPABILITY& record,
                                    const StartConfigImage& start);
// The version the DPD version word names, whether or not its valid bit is set.
uint32_t WcdmaDpdWordVersionOf(const S_WCDMA_UE_CAPABILITY& record);

}  // namespace QUORCalibrationLibrary
