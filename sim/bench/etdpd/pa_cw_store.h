#pragma once
// The phone's PA-bias code words per PA blank (quorsim/etdpd.h has the rule): what its PA
// registers hold per sub-band and LUT, read blank by blank and written slot by slot.

#include "platform/quor_core_records.h"

namespace quorsim {
namespace etdpd {

// The command's result: ok with one entry per blank, or an invalid argument (nothing written)
// for a RAT that is neither, more blanks than the table or a blank the phone does not have.
int ReadPaCodeWords(int handle, const QUORCalibrationLibrary::PaCwGetReq& request,
                    const QUORCalibrationLibrary::PaCwBlank* blanks,
                    QUORCalibrationLibrary::PaCwGetCnfEntry* entries);

// Fills the confirm (zeroed by the caller); an invalid argument for a RAT that is neither or
// more blanks than the table. A blank or flagged slot the phone cannot place is reported in
// the confirm and nothing is written.
int WritePaCodeWords(int handle, const QUORCalibrationLibrary::PaCwSetReq& request,
                     const QUORCalibrationLibrary::PaCwInfo* table,
                     QUORCalibrationLibrary::PaCwSetCnf* confirm);

}  // namespace etdpd
}  // namespace quorsim
