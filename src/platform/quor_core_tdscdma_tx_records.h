#pragma once
// Records of the TD-SCDMA closed-loop Tx: the power-detector compensation of an NV band (the
// content its NVRAM record is composed from) and the command that hands a band's Tx record to
// the phone directly on phones of NVRAM version 2. Powers in 1/32 dB; byte-packed,
// little-endian.

#include <cstddef>
#include <cstdint>

#include "platform/quor_core_tdscdma_rf_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kTdscdmaPdMidPoints = 3;

// What the detector reads low against the antenna: at the middle channel per PA stage, and
// per frequency sub-band.
struct TdscdmaTxPdRecord {
    std::int16_t midChannel[kTdscdmaPdMidPoints];
    std::int16_t byFrequency[kTdscdmaSubbands];
};
static_assert(sizeof(TdscdmaTxPdRecord) == 36, "PD compensation record");

// The Tx DAC record as the NVRAM-version-2 phone takes it: the record, then the band's wanted
// power offset and PA middle power offset.
struct TdscdmaTxDacRecordV2 {
    TdscdmaTxDacRecord record;
    std::int16_t wantedPowerOffset;
    std::int16_t paMiddlePowerOffset;
};
static_assert(sizeof(TdscdmaTxDacRecordV2) == 232, "Tx DAC record, NVRAM version 2");

inline constexpr std::uint16_t kTdscdmaTxDacTag = 0xABC9;
inline constexpr std::uint16_t kTdscdmaTxPdTag = 0xABC7;
inline constexpr std::uint16_t kTdscdmaTxWriteVersion = 2;
inline constexpr std::uint16_t kTdscdmaTxWritten = 30;

// NV band, the value 2, the record's tag and its content (the larger of the two records).
struct TdscdmaTxWriteRequest {
    std::uint16_t band;
    std::uint16_t version;
    std::uint16_t tag;
    union {
        TdscdmaTxDacRecordV2 txDac;
        TdscdmaTxPdRecord pd;
    } content;
};
static_assert(sizeof(TdscdmaTxWriteRequest) == 238, "Tx write request");

// The phone's result code: 30 when it stored the record.
struct TdscdmaTxWriteConfirm {
    std::uint16_t resultCode;
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
