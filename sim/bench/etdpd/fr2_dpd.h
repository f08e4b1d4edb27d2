#pragma once
// The phone's NR FR2 DPD factory calibration (quorsim/etdpd.h has the rule): its capability,
// the initial values and pattern it takes, the start, and the read of its per-sub-band data.
// The callers have checked the pointers and zeroed the confirms.

#include <cstdint>

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

QUORCalibrationLibrary::Fr2DpdCapability Fr2DpdCapabilityOf(int handle);
void StoreFr2DpdInitialValues(int handle, const QUORCalibrationLibrary::Fr2DpdSetHeader& header,
                              const QUORCalibrationLibrary::Fr2DpdSetBuffer& records,
                              QUORCalibrationLibrary::Fr2DpdShortCnf* confirm);
void TakeFr2DpdPatternChunk(int handle, const QUORCalibrationLibrary::Fr2DpdPatternReq& request,
                            const std::uint8_t* chunk,
                            QUORCalibrationLibrary::Fr2DpdShortCnf* confirm);
// The bands and bitmaps of the request choose what the phone checks, not what it computes.
void StartFr2Dpd(int handle, QUORCalibrationLibrary::Fr2DpdStartCnf* confirm);
void ReadFr2Dpd(int handle, const QUORCalibrationLibrary::Fr2DpdReadReq& request,
                QUORCalibrationLibrary::Fr2DpdShortCnf* confirm,
                QUORCalibrationLibrary::Fr2DpdReadBuffer* data);

}  // namespace etdpd
}  // namespace quorsim
