#pragma once
// The phone's V9 ET calibration-data store (quorsim/etdpd.h has the rule): PDUs written into
// it segment by segment, read back with the phone's own calibration results applied.

#include <cstdint>
#include <string>

#include "bench/etdpd/etdpd_state.h"
#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// Stores the PDU's segments; the status text ("OK" when stored).
std::string StoreEtPdu(int handle, const QUORCalibrationLibrary::MmrfEtV9Req& request,
                       const QUORCalibrationLibrary::MmrfEtV9Pdu& pdu);

// Fills the PDU (zero-filled by the caller) with the asked segments the phone holds; the
// status text, and the count answered.
std::string ReadEtPdu(int handle, const QUORCalibrationLibrary::MmrfEtV9Req& request,
                      const QUORCalibrationLibrary::MmrfEtBwEntryV9* bwInfos,
                      QUORCalibrationLibrary::MmrfEtV9Pdu* pdu, std::uint16_t* answered);

// The ET factory calibration ran on the segment: its reads carry the phone's results.
void NoteEtCalibrated(EtDpdPhone& phone, std::uint16_t rat,
                      const QUORCalibrationLibrary::MmrfEtBwEntryV9& entry);

// The GC search's calibration of a segment that the loaded V9r2 candidate data names among its
// tuning CIDs, when that data holds GC codes: the route's PA runs the candidate's codes (by
// sub-band then LUT, 1/16 dB) on the sub-bands and LUTs it models, and the segment's records of
// kinds 11 and 14 take all of them into their GC table (byte 1,000 + LUT + 6 x sub-band), so a
// read gives the phone's own codes until the next write. Nothing otherwise.
void CalibrateEtV9r2Gc(EtDpdPhone& phone, std::uint16_t rat,
                       const QUORCalibrationLibrary::MmrfEtBwEntryV9& entry);

}  // namespace etdpd
}  // namespace quorsim
