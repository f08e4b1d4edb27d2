#pragma once
// What the phone's ET lab-tuning commands see of its PA model (quorsim/etdpd.h): the routes it
// offers the lab (one record per route of the RAT, its sub-bands at every channel bandwidth of
// its front-end bandwidth), and the lab's own PUSCH forms, which drive the route's PA like any
// other transmission.

#include <cstdint>
#include <optional>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// Part `part` (0 or 1) of the lab routes of RAT field `rat` (16 LTE, 32 NR): 75 records a
// part, the last-part flag 1 on the part that ends the list. False for a RAT that is neither.
bool FillEtLabRoutes(int handle, std::uint16_t rat, int part,
                     QUORCalibrationLibrary::EtLabRouteCnf* confirm);

// The lab's LTE PUSCH (header 4096 and 1, one or two carriers numbered 0 and 1, on an LTE
// route of the phone) taken as the transmission; nullopt for a request of another form.
std::optional<int> TakeEtLabLtePusch(int handle,
                                     const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
// Whether a request is the lab's NR PUSCH: bytes 0, 6 and 44 set to 1, its channel bandwidth
// in whole MHz as kHz, on an NR route of the phone.
bool IsEtLabNrPusch(int handle, const QUORCalibrationLibrary::NrTxPuschV7Req& request);
// The lab's NR PUSCH taken as the transmission; nullopt for a request of another form.
std::optional<int> TakeEtLabNrPusch(int handle,
                                    const QUORCalibrationLibrary::NrTxPuschV7Req& request);

}  // namespace etdpd
}  // namespace quorsim
