#pragma once
// The traditional LTE TAS test of TAS generation 4 sends the PUSCH in its own form of the
// 84-byte request (the TAS form's layout with byte 4 clear, the value 3 at byte 12 and 1 at
// byte 22, no sync flag). This adapter puts it on the one LTE non-signalling model of the
// phone on the request's Tx route, so the held TAS state and the switched port decide what the
// instrument measures.

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

bool IsTasTradLtePusch(const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
int StartTasTradLtePusch(Bench& bench, int handle,
                         const QUORCalibrationLibrary::ErfTxPuschV5Req& request);

}  // namespace quorsim
