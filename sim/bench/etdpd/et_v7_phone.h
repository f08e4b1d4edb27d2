#pragma once
// The phone's seventh-generation ET calibration (quorsim/et_v7.h has the rule). The callers
// have checked the pointers and zeroed the answers.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_mmrf_et_v7_records.h"

namespace quorsim {
namespace etdpd {

// The RAT's routes into `entries` (at most `most` of them); false for a RAT that names none.
bool AnswerEtV7Capability(int handle, std::uint16_t rat, bool byIndex,
                          QUORCalibrationLibrary::MmrfEtV7CapabilityEntry* entries, int most,
                          std::uint16_t* count);
// Takes one request pair whose peer part has 44 entries of `entrySize` bytes; false for a
// request the phone cannot read.
bool StartEtV7(int handle, const char* command,
               const QUORCalibrationLibrary::MmrfEtV7StartLocal& local, const std::uint8_t* peer,
               std::size_t entrySize, QUORCalibrationLibrary::MmrfEtV7StartCnf* confirm);

// The results of the request's bandwidths, in the item's own entry form, one per block (at
// most `most`); false for a request the phone cannot read. With is_get_all the all-data
// entries go to `allData` instead (at most `most` of them).
bool AnswerEtV7Results(int handle, const QUORCalibrationLibrary::MmrfEtV7ResultReq& request,
                       QUORCalibrationLibrary::MmrfEtV7ResultCnf* confirm,
                       QUORCalibrationLibrary::MmrfEtV7ResultEntry* entries,
                       QUORCalibrationLibrary::MmrfEtV7AllDataEntry* allData, std::size_t most);
// The calibration log of the request's blocks; false for a request the phone cannot read.
bool AnswerEtV7Log(int handle, const QUORCalibrationLibrary::MmrfEtV7LogReq& request,
                   QUORCalibrationLibrary::MmrfEtV7LogCnf* confirm,
                   QUORCalibrationLibrary::MmrfEtV7LogBuffer* log);

}  // namespace etdpd
}  // namespace quorsim
