#pragma once
// The instrument plays a band-form fast-hopping instruction against the generation-6 phone:
// the band form becomes the steps the instrument plays (per band block and frequency step its
// Tx blocks' power steps, then its Rx SC blocks' levels), which the phone's run of a
// generation-6 request follows (mmrf_fhc_exchange.h), and the phone's output at each Tx step
// comes back through the DUT's link as the band form's result.

#include <optional>
#include <string>

#include "platform/instrument_records.h"

namespace quorsim {

class Bench;

// After the instrument kept the band form (ConfigureFhcV7): its steps for the phone, each Rx
// level as it reaches each antenna path of the phone from the Rx ports switched.
void PlayBandForm(Bench& bench, int handle,
                  const QUORCalibrationLibrary::FhcBandFormInstruction& instruction);

// The measured powers of a played band form the generation-6 phone ran: the instrument's
// result (0, else the failing result with its reason); nothing when that phone did not run it.
std::optional<int> FetchPlayedBandForm(Bench& bench, int handle,
                                       QUORCalibrationLibrary::FhcBandFormResult* result,
                                       std::string* reason);

}  // namespace quorsim
