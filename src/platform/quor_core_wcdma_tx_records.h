#pragma once
// Records of the WCDMA Tx power calls: the per-band Tx DAC data the phone applies (put in
// force at run time or composed into its NVRAM record), and the request that carries it.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/quor_core_wcdma_rf_records.h"

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)

inline constexpr std::size_t kWcdmaTxVgaWords = 80;
inline constexpr std::size_t kWcdmaTxTemperatureEntries = 8;
inline constexpr std::size_t kWcdmaTxDetectorPoints = 32;

// A temperature entry: the compensation offset in 1/32 dB and a second word kept as read.
struct WcdmaTxTemperatureEntry {
    int16_t compensation;
    int16_t second;
};
static_assert(sizeof(WcdmaTxTemperatureEntry) == 4, "temperature entry");

// The data of one PA mode. Word 1 of the VGA span is the mode's coupler loss (1/8 dB).
struct WcdmaTxPaModeBlock {
    uint16_t dcdcLevel;  // or the DC-DC DAC flag
    uint16_t vbiasDac;
    uint8_t vm1;
    uint8_t vm2;
    uint8_t keptA[16];
    uint16_t vga[kWcdmaTxVgaWords];
    uint8_t keptB[16];
    WcdmaTxSubbandEntry subbands[kWcdmaTxSubbands];
    WcdmaTxTemperatureEntry temperature[kWcdmaTxTemperatureEntries];
};
static_assert(sizeof(WcdmaTxPaModeBlock) == 320, "PA mode block");
static_assert(offsetof(WcdmaTxPaModeBlock, vga) == 22, "VGA span at 22");
static_assert(offsetof(WcdmaTxPaModeBlock, subbands) == 198, "sub-bands at 198");
static_assert(offsetof(WcdmaTxPaModeBlock, temperature) == 288, "temperature at 288");

struct WcdmaTxDacRecord {
    uint16_t dcdcLevel[2];
    WcdmaTxPaModeBlock modes[3];
    uint16_t hysteresis[4];  // start and end TPC index of pair 0, then of pair 1
    uint8_t detectorThreshold;
    uint8_t detectorSection;
    uint16_t detectorDac[kWcdmaTxDetectorPoints];
    uint16_t detectorValue[kWcdmaTxDetectorPoints];
    WcdmaTxSubbandEntry detectorSubbands[kWcdmaTxSubbands];
    WcdmaTxTemperatureEntry detectorTemperature[kWcdmaTxTemperatureEntries];
};
static_assert(sizeof(WcdmaTxDacRecord) == 1224, "Tx DAC record");
static_assert(offsetof(WcdmaTxDacRecord, hysteresis) == 964, "hysteresis at 964");
static_assert(offsetof(WcdmaTxDacRecord, detectorDac) == 974, "detector DACs at 974");
static_assert(offsetof(WcdmaTxDacRecord, detectorSubbands) == 1102, "detector sub-bands at 1102");

// The Tx DAC data of a band put in force at run time.
struct WcdmaTxDacRequest {
    uint8_t band;  // band number
    uint8_t reserved;
    WcdmaTxDacRecord data;
};
static_assert(sizeof(WcdmaTxDacRequest) == 1226, "Tx DAC request");

// The PGA fix-gain index of the phone's DPCH: 0 normal, 2 PGA-12A, 1 PGA-12B, 3 the end.
struct WcdmaTxFixGainRequest {
    uint8_t index;
};

// The PA supply voltages the phone offers: a count, then per entry its voltage in microvolts
// and its VPA register value.
inline constexpr std::size_t kVpaVoltageListCapacity = 255;
struct VpaVoltageListRecord {
    uint32_t count;
    uint32_t microvolts[kVpaVoltageListCapacity];
    uint32_t registers[kVpaVoltageListCapacity];
};
static_assert(sizeof(VpaVoltageListRecord) == 2044, "VPA voltage list");
static_assert(offsetof(VpaVoltageListRecord, registers) == 1024, "registers at 1024");

// The multi-mode RF switch of a RAT's traditional Tx calibration on an APT phone: phase 1
// before the calibration, 2 after; the WCDMA confirm answers status 1 when it took it.
struct MmrfForceTradCalRequest {
    uint16_t rat;  // 8: WCDMA
    uint8_t reserved[2];
    uint32_t phase;
};
static_assert(sizeof(MmrfForceTradCalRequest) == 8, "traditional calibration request");

struct MmrfForceTradCalConfirm {
    uint16_t reserved;
    uint32_t wcdmaStatus;
};
static_assert(sizeof(MmrfForceTradCalConfirm) == 6, "traditional calibration confirm");

#pragma pack(pop)

// The Tx calibration record packs the DAC data: the DC-DC levels, per PA mode its block's
// bytes 0..25 (settings and the first two VGA words, the second the coupler loss) and
// 198..319 (sub-band and temperature entries), the hysteresis pairs, the detector's
// threshold, section, points, sub-band and temperature entries; then the PA control levels.
// One packing for the library that writes the record and the phone that reads it.
inline constexpr std::size_t kWcdmaTxBlockHead = 26;
inline constexpr std::size_t kWcdmaTxBlockTail = 198;

inline WcdmaTxCalibrationRecord PackTxCalibrationRecord(uint8_t band, const WcdmaTxDacRecord& dac,
                                                        const WcdmaPaOctLevelData& levels) {
    WcdmaTxCalibrationRecord record{};
    record.band = band;
    uint8_t* out = record.dacData;
    const auto put = [&out](const void* from, std::size_t size) {
        std::memcpy(out, from, size);
        out += size;
    };
    put(dac.dcdcLevel, sizeof dac.dcdcLevel);
    for (const WcdmaTxPaModeBlock& block : dac.modes) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&block);
        put(bytes, kWcdmaTxBlockHead);
        put(bytes + kWcdmaTxBlockTail, sizeof block - kWcdmaTxBlockTail);
    }
    put(dac.hysteresis, sizeof dac.hysteresis);
    put(&dac.detectorThreshold, 2);
    put(dac.detectorDac, sizeof dac.detectorDac + sizeof dac.detectorValue);
    put(dac.detectorSubbands, sizeof dac.detectorSubbands + sizeof dac.detectorTemperature);
    record.levels = levels;
    return record;
}

// The reverse of the packing: the record's DAC part laid back over `dac` (the bytes the
// record does not carry stay as they are), and its PA control levels.
inline void UnpackTxCalibrationRecord(const WcdmaTxCalibrationRecord& record, WcdmaTxDacRecord* dac,
                                      WcdmaPaOctLevelData* levels) {
    const uint8_t* in = record.dacData;
    const auto take = [&in](void* to, std::size_t size) {
        std::memcpy(to, in, size);
        in += size;
    };
    take(dac->dcdcLevel, sizeof dac->dcdcLevel);
    for (WcdmaTxPaModeBlock& block : dac->modes) {
        auto* bytes = reinterpret_cast<uint8_t*>(&block);
        take(bytes, kWcdmaTxBlockHead);
        take(bytes + kWcdmaTxBlockTail, sizeof block - kWcdmaTxBlockTail);
    }
    take(dac->hysteresis, sizeof dac->hysteresis);
    take(&dac->detectorThreshold, 2);
    take(dac->detectorDac, sizeof dac->detectorDac + sizeof dac->detectorValue);
    take(dac->detectorSubbands, sizeof dac->detectorSubbands + sizeof dac->detectorTemperature);
    if (levels != nullptr) {
        *levels = record.levels;
    }
}

}  // namespace QUORCalibrationLibrary
