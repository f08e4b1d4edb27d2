#pragma once
// The LTE traditional test's V7 Rx calls on the non-signalling model. The 6-byte Rx
// configuration update switches the paths of the phone's running mixed Rx session (and the
// route it listens on) without a new sync; refused when the phone runs no session. The
// sensitivity commands of the 16- and 20-byte forms are the one-tone sensitivity of the
// four-tone model (the phone hears the carrier or the tone 600 kHz above it); the 16-byte
// form names no downlink power, so the phone's figure is referred to the level the
// instrument sends. The four-tone forms are the list mode's sub-action as they are.

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

int UpdateLteTradV7Rx(Bench& bench, int handle,
                      const QUORCalibrationLibrary::ErfTrxCfgUpdateRxCfgReq& update);

QUORCalibrationLibrary::SfftRxSens4ToneConfirm LteTradV7Sensitivity(
    Bench& bench, int handle, const QUORCalibrationLibrary::LteSensRxV7Req& request,
    const QUORCalibrationLibrary::LteSensRxExV7Req* withDlPower);

}  // namespace quorsim
