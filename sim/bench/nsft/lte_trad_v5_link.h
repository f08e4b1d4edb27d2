#pragma once
// The LTE traditional test's generation-5 Tx step on the non-signalling model: the PUSCH in
// its header-and-carrier form (command byte 1, header value 4096, header flag 1) synchronises
// to the downlink its carrier names, which must be the cell the instrument sends there, then
// sends on the carrier's route at its power and allocation; a configuration update moves the
// running transmission to another route, power or allocation without a new sync. The
// instrument measures it the same way as every traditional step.

#include <cstdint>
#include <functional>

#include "platform/quor_core_records.h"

namespace quorsim {

class Bench;
class SimulatedPhone;

// The AFC DAC an LTE phone drives its crystal by when a command names none: the setting its
// crystal calibration keeps, the multi-mode setting on a phone calibrated by the multi-mode
// AFC.
int HeldCrystalDac(const SimulatedPhone& phone, int handle);

bool IsLteTradV5Pusch(const QUORCalibrationLibrary::ErfTxPuschV5Req& request);
// The QuorCore result; the sync status of a downlink the phone could not hear in `status`.
int StartLteTradV5Pusch(Bench& bench, int handle,
                        const QUORCalibrationLibrary::ErfTxPuschV5Req& request,
                        unsigned char& status);
// Refused when no traditional step is on air or the mask names nothing this form knows.
int UpdateLteTradV5Tx(Bench& bench, int handle,
                      const QUORCalibrationLibrary::ErfTxCfgUpdateReq& update);

// The carrier block of a traditional PUSCH on air: `offsetFirst` for a phone that reads the
// allocation's first resource block at 15 and its length at 16 (else the length first);
// `sync` when it synchronises to the block's downlink first.
int StartLteTradCarrier(Bench& bench, int handle,
                        const QUORCalibrationLibrary::LteTxPuschV5CarrierBlock& carrier,
                        bool offsetFirst, bool sync, unsigned char& status);
// The route (mask bit 0) and power (bit 1) parts of an update, which both forms share.
void ApplyRouteAndPower(std::uint8_t mask, std::uint16_t newRoute, std::int16_t powerX256,
                        QUORCalibrationLibrary::LteTraditionalTxNsftRequest& step,
                        std::uint16_t& route);
// The running traditional step re-configured by `apply` (step and route); refused when no
// step is on air or the mask is 0 or names a bit outside `known`.
int UpdateLteTradStep(
    Bench& bench, int handle, std::uint8_t mask, std::uint8_t known,
    const std::function<void(QUORCalibrationLibrary::LteTraditionalTxNsftRequest& step,
                             std::uint16_t& route)>& apply);

}  // namespace quorsim
