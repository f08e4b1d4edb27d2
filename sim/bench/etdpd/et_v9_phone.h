#pragma once
// The phone's ninth-generation ET factory calibration (quorsim/et_v9.h has the rule) over the
// V9 ET store. The callers have checked the pointers and zeroed the confirms.

#include "bench/etdpd/etdpd_state.h"
#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// After the store's own start checks: the calibration's results per segment (on SUCCESS), the
// start knobs and the exchange.
void FinishEtV9Start(EtDpdPhone& phone, const QUORCalibrationLibrary::MmrfEtFacCalV9Req& request,
                     const QUORCalibrationLibrary::MmrfEtBwEntryV9* bandwidths,
                     QUORCalibrationLibrary::MmrfEtFacCalV9Cnf* confirm, unsigned int timeoutMs);
// The GetEt knobs and exchange on an answered read.
void FinishEtV9Read(EtDpdPhone& phone, const QUORCalibrationLibrary::MmrfEtV9Req& request,
                    QUORCalibrationLibrary::MmrfEtV9GetCnf* confirm);
void NoteEtV9Set(EtDpdPhone& phone, const QUORCalibrationLibrary::MmrfEtV9Req& request);

void ReadEtV9Log(int handle, const QUORCalibrationLibrary::MmrfEtV9LogReq& request,
                 QUORCalibrationLibrary::MmrfEtV8LogCnf* confirm,
                 QUORCalibrationLibrary::MmrfEtV9LogBuffer* log);
// False when the request's segments pass the data area.
bool ReadEtV9Expend(int handle, const QUORCalibrationLibrary::MmrfEtV9Req& request,
                    const QUORCalibrationLibrary::MmrfEtBwEntryV9* bwInfos,
                    QUORCalibrationLibrary::MmrfEtV9GetCnf* confirm,
                    QUORCalibrationLibrary::MmrfEtV9ExpendPdu* pdu);

}  // namespace etdpd
}  // namespace quorsim
