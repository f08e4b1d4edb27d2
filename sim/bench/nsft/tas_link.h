#pragma once
// The LTE TAS test's forms of the PUSCH and mixed-Rx commands on the bench: the TAS test fills
// the same commands as the PA heater and the ET lab's de-sense test with its own layout
// (platform/tas_request_records.h). These adapters put what the TAS form asks on the one LTE
// non-signalling model of the phone: the traditional Tx step and the mixed Rx session, so the
// held TAS state and the switched port decide what the instrument and the phone measure.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// The PUSCH request is the TAS test's (its byte 4 is 1; the heater leaves it 0).
bool IsTasLtePusch(const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
// Starts the TAS PUSCH: with its sync flag only on a downlink the phone can sync to (status 2
// and false otherwise).
int StartTasLtePusch(Bench& bench, int handle,
                     const QUORCalibrationLibrary::ErfTxPuschV5Req& request, unsigned char* status);

// The route-aware mixed-Rx request (its mode byte is 0 or 2; the de-sense test's 1), which the
// TAS test and the traditional test send alike: the phone listens on the request's Rx route.
bool IsTasLteMixRx(const QUORCalibrationLibrary::LteMixRxCaV5Request& request);
int StartTasLteMixRx(Bench& bench, int handle,
                     const QUORCalibrationLibrary::LteMixRxCaV5Request& request);
// The de-sense test took the command over again.
void EndTasLteMixRx(int handle);
// The report of a route-aware mixed-Rx session (the route's car-kit cable lost on RSRP and
// RSSI); false when the phone runs none.
bool TasLteMixRxReport(Bench& bench, int handle,
                       QUORCalibrationLibrary::LteMixRxCaV5Report* report);

// The NR TAS form of the traditional PUSCH names its channel in kHz, no sync route at 44 and
// its power in 16 bits; it syncs as the traditional form does (the SRS PUSCH has the same
// form). Turned into the channel's RBs and power; false (unchanged) for any other request.
bool AdaptTasNrPusch(QUORCalibrationLibrary::NrPuschNsftRequest* request);

}  // namespace quorsim
