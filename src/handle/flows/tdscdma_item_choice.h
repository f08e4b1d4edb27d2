#pragma once
// The facts the TD-SCDMA item rows of the run flows decide on: the target's TD-SCDMA capability
// record reduced to what the rows ask; and which TD-SCDMA items the start record enables.

#include <cstdint>

#include "handle_view/start_config.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

struct TdscdmaChoiceFacts {
    uint16_t rfChipId = 0;          // the transceiver; 1 is the open-loop one
    bool eightLnaModes = false;     // capability bit 0x200
    uint32_t nvramVersionWord = 0;  // Nvram_ver_Access_Con: the version in bits 2 and up
    bool externalLna = false;       // elna_info bit 0
};

TdscdmaChoiceFacts TdscdmaChoiceFactsOf(const S_TDSCDMA_UE_CAPABILITY& record);

// Any of AFC, AGC, APC and the option after APC; CAP ID, TADC and FHC alone do not count.
bool IsTdscdmaCalibrationEnabled(const StartConfigImage& start);
// Any of the NSFT TPC, BER, the two final-test flags and list mode.
bool IsTdscdmaNsftEnabled(const StartConfigImage& start);
bool IsTdscdmaEnabled(const StartConfigImage& start);

}  // namespace QUORCalibrationLibrary
