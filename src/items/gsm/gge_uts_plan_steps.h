#pragma once
// The steps a Tx power item puts into an uplink fast-hopping plan entry: the phone's step
// (what it transmits on which channel) and the tester's step that measures it.

#include <cstdint>

#include "items/base/common_interface.h"
#include "items/base/gsm/gsm_interface.h"
#include "items/gsm/gge_uts_plan.h"

namespace QUORCalibrationLibrary {

// The phone's step on the band's channel: `slots` bursts, the given modulation code in all
// four slots, one repeat, the item's AFC DAC and training sequence, and the mode flags (8 on
// a GPRS phone, else 4). dacSweep 1: the slot values are APC DACs, 0: PCL numbers.
USS UtsPhoneStep(const IGsmInterface& item, uint32_t band, uint16_t arfcn, uint8_t slots,
                 uint8_t dacSweep, uint32_t modulationCode);

// The tester's step measuring it at the channel's uplink carrier, one repeat. False, nothing
// written, for a channel outside the band.
bool UtsInstrumentStep(uint32_t band, uint16_t arfcn, uint8_t slots, uint32_t handleId,
                       GgeUtsInstrumentStep* step);

// What an entry's two step lists share: the steps in use, the modulation (kUtsGmsk or
// kUtsEpsk) and the tester's sweep kind (1 over channels), target power and repeats, and the
// band's APC DC offset the phone runs the steps with.
struct UtsEntryHeader {
    uint32_t band = 0;
    size_t steps = 0;
    int32_t modulation = 0;
    uint8_t channelSweep = 0;
    double targetPower = 0.0;
    uint32_t repeat = 1;
    uint16_t apcDcOffset = 0;
};
void SetUtsEntryHeader(GgeUtsPlanEntry& entry, const UtsEntryHeader& header);

// Puts the steps into place k of the entry; a channel outside the band fails the item's
// status with 1002 and throws it.
void PutUtsStep(ICommonInterface& item, GgeUtsPlanEntry& entry, size_t k, const USS& phoneStep);

}  // namespace QUORCalibrationLibrary
