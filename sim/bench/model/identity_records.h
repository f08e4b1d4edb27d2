#pragma once
// The phone's identity records as its NVRAM holds them: the barcode record's 64 one-byte
// fields "nvram_ef_barcode_num[i]" at the record's front, and the IMEI/IMEISV record, whose
// first 8 bytes hold the IMEI's digits two to a byte (the first digit in the low nibble,
// 0xF after the last) and whose next 2 bytes hold the software version number.

#include <cstdint>

#include "bench/model/simulated_phone.h"
#include "platform/quor_core_records.h"

namespace quorsim {

inline constexpr char kBarcodeLid[] = "NVRAM_EF_BARCODE_NUM_LID";
inline constexpr char kImeiLid[] = "NVRAM_EF_IMEI_IMEISV_LID";
inline constexpr std::uint32_t kImeiBcdBytes = 8;
inline constexpr std::uint32_t kImeiRecordBytes = kImeiBcdBytes + 2;

// A barcode field of the barcode record; null for any other name.
const RecordField* FindBarcodeRecordField(const char* lid, const char* field);

// false when the record is shorter than the IMEI's place or the text is not 1 to 15 digits.
bool DecomposeImeiSv(const std::uint8_t* record, std::uint32_t length,
                     QUORCalibrationLibrary::ImeiSvRecord* out);
bool ComposeImeiSv(const QUORCalibrationLibrary::ImeiSvRecord& in, std::uint8_t* record,
                   std::uint32_t length);

}  // namespace quorsim
