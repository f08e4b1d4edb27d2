#pragma once
// Records of the WCDMA test-mode commands: the per-band calibration information and the Rx
// gain a downlink power selects. Byte-packed, little-endian, as the phone exchanges them.

#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr uint32_t kWcdmaCalInfoV3MaxBands = 5;
inline constexpr uint32_t kWcdmaCalInfoMaxBands = 8;
inline constexpr uint32_t kWcdmaCalInfoV3EntrySize = 104;
inline constexpr uint32_t kWcdmaCalInfoV5EntrySize = 190;
inline constexpr uint32_t kWcdmaCalInfoV7Size = 1234;
inline constexpr uint32_t kWcdmaCalInfoV7EntrySize = 154;

// Request of the V3 query: up to five band numbers (1 to 19).
struct WcdmaCalInfoQueryV3Request {
    uint8_t count;
    uint8_t band[kWcdmaCalInfoV3MaxBands];
};
static_assert(sizeof(WcdmaCalInfoQueryV3Request) == 6, "V3 query request");

// Request of the V5 and V7 queries ("cal_band_number" and up to eight band numbers).
struct WcdmaCalInfoRequest {
    uint8_t count;
    uint8_t band[kWcdmaCalInfoMaxBands];
};
static_assert(sizeof(WcdmaCalInfoRequest) == 9, "V5/V7 request");

struct WcdmaCalInfoConfirmV3 {
    uint16_t count;
    uint8_t entries[kWcdmaCalInfoV3MaxBands][kWcdmaCalInfoV3EntrySize];
};
static_assert(sizeof(WcdmaCalInfoConfirmV3) == 522, "V3 confirm");

// The first byte of an entry is its band number.
struct WcdmaCalInfoConfirmV5 {
    uint16_t count;
    uint8_t entries[kWcdmaCalInfoMaxBands][kWcdmaCalInfoV5EntrySize];
};
static_assert(sizeof(WcdmaCalInfoConfirmV5) == 1522, "V5 confirm");

struct WcdmaCalInfoV7Record {
    uint8_t bytes[kWcdmaCalInfoV7Size];
};

// V3 and V5 gain selection (the last two bytes are the gain tables for V5, padding for V3).
struct WcdmaGainSelectRequest {
    uint8_t rx_elna_bypass;
    uint8_t rxd_elna_bypass;
    uint8_t antenna_path;
    uint8_t lpm_mode;
    uint8_t rx_elna_mode;
    uint8_t rxd_elna_mode;
    uint8_t rx_cal_sequency;
    uint8_t padding;
    int16_t rx_dl_power;  // 1/32 dB
    uint8_t rx_gain_table;
    uint8_t rxd_gain_table;
};
static_assert(sizeof(WcdmaGainSelectRequest) == 12, "gain select request");

struct WcdmaGainSelectRequestV7 {
    uint8_t antenna_path;
    uint8_t power_mode;
    uint8_t rx_cal_sequency;
    uint8_t padding;
    int16_t rx_dl_power;  // 1/32 dB
    uint8_t reserved[2];
};
static_assert(sizeof(WcdmaGainSelectRequestV7) == 8, "V7 gain select request");

struct WcdmaGainSelectConfirm {
    uint16_t status;
    uint16_t rx_digital_gain;
    uint16_t rxd_digital_gain;
    uint16_t rx_rf_gain;
    uint16_t rxd_rf_gain;
};

#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
