#pragma once
// The LTE traditional test's V7 Tx step on the non-signalling model. A phone of LTE generation
// 5 or later reads the PUSCH's carrier block with the allocation's first resource block before
// its length (an older phone reads the length first), and its byte 29 says whether it syncs to
// the downlink the block names (1) or transmits without a sync (2). The sync-free PUSCH of 92
// bytes always transmits without a sync. The 10-byte configuration update moves a running step
// to another route, power, allocation or modulation. The instrument measures each the same way
// as every traditional step. The multi-port instrument's LTE Rx ports are opened and closed by
// list; what stays open is what a leak shows.

#include <cstdint>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;

// A phone of LTE generation 5 or later sent the V5 header form of the PUSCH.
bool IsLteTradV7Pusch(int handle, const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
int StartLteTradV7Pusch(Bench& bench, int handle,
                        const QUORCalibrationLibrary::ErfTxPuschV5Req& request,
                        unsigned char& status);
int StartLteSfftV7Pusch(Bench& bench, int handle,
                        const QUORCalibrationLibrary::ErfTxSfftPuschV7Req& request,
                        unsigned int& status);
// Refused when no traditional step is on air or the mask names nothing this form knows.
int UpdateLteTradV7Tx(Bench& bench, int handle,
                      const QUORCalibrationLibrary::ErfTxCfgUpdateV7Req& update);

// The instrument's answer to a port list: refused for a port 0 or more than the list holds;
// closing a port that is not open is refused too (a double close is a fault of the caller).
// Each antenna hears the downlink through the first port still open whose cable reaches it;
// with every port closed the phone hears nothing of it through them.
int ChangeLteRxPorts(Bench& bench, int handle, const QUORCalibrationLibrary::RfPortList& list,
                     bool open);
// On a car-kit fixture the phone's Rx route connects each antenna path to its own car kit: once
// the phone listens on the route, a path hears the downlink through the port of its car kit
// while that port is open, and nothing through the ports of other car kits. A route without car
// kits, or no port open, leaves the ports as they are.
void FollowLteRouteCarkits(Bench& bench, int handle, std::uint16_t rxRoute);

}  // namespace quorsim
