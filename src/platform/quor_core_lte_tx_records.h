#pragma once
// The LTE RF's transmit records outside fast hopping: the temperature sensor's reading and the
// 8-point TADC table the phone keeps, the single tone of the Tx power calibration, the power
// detector's report, the run-time PA gains of a band and the band's TPC record that the phone
// transmits by. Powers 1/32 dB(m) unless named, frequencies 100 kHz.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

// The RF temperature: the ADC summed over the samples the request asked for.
struct LteRfTemperatureConfirm {
    uint8_t status;  // 0: no reading
    uint8_t reserved[3];
    uint32_t sum;
};
static_assert(sizeof(LteRfTemperatureConfirm) == 8 && offsetof(LteRfTemperatureConfirm, sum) == 4,
              "the LTE RF temperature confirm is 8 bytes");

inline constexpr size_t kLteTadcPoints = 8;
struct LteTadcSetting {
    uint16_t adc[kLteTadcPoints];  // coldest reference temperature first
};
static_assert(sizeof(LteTadcSetting) == 16, "the LTE TADC setting is 16 bytes");

struct LteApcSingleToneRequest {
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t band;        // band number
    uint16_t ulFrequency;
    uint8_t toneType;  // 2
    uint8_t reserved;
    uint16_t toneOffset;  // the instrument's single-tone offset / 15
    uint8_t reserved2[3];
    uint8_t reserved3;
    int16_t powerQ8;  // dBm x 256
    uint8_t enable;   // 1
    uint8_t paMode;   // 0 high, 1 middle, 2 low
};
static_assert(sizeof(LteApcSingleToneRequest) == 16 &&
                  offsetof(LteApcSingleToneRequest, ulFrequency) == 2 &&
                  offsetof(LteApcSingleToneRequest, toneOffset) == 6 &&
                  offsetof(LteApcSingleToneRequest, powerQ8) == 12 &&
                  offsetof(LteApcSingleToneRequest, paMode) == 15,
              "the LTE APC single tone is 16 bytes");

struct LtePowerDetectorConfirm {
    int16_t report;  // 1/32 dB scale
    uint16_t reserved;
};
static_assert(sizeof(LtePowerDetectorConfirm) == 4, "the LTE detector confirm is 4 bytes");

inline constexpr size_t kLteTpcLevels = 8;
inline constexpr size_t kLteTpcPaModes = 3;
inline constexpr size_t kLteTpcTemperatures = 8;
inline constexpr size_t kLteTpcSubbands = 21;

struct LteRunTimePaGains {
    uint8_t band;  // band number
    uint8_t reserved;
    uint16_t paGain[kLteTpcLevels];
};
static_assert(sizeof(LteRunTimePaGains) == 18, "the LTE run-time PA gains are 18 bytes");

using LteTpcSubbandTable = int16_t[kLteTpcPaModes][kLteTpcTemperatures][kLteTpcSubbands];

// A band's TPC record: an 8-level PA control table, the detector's coupler loss per PA mode,
// and PA gain and detector compensation over up to 21 uplink sub-bands and 8 temperatures.
#pragma pack(push, 1)
struct LteTpcRecord {
    uint8_t levelCount;
    uint8_t temperatureIndex;  // 0-based
    int16_t hysteresisStart1;
    int16_t hysteresisEnd1;
    int16_t hysteresisStart2;
    int16_t hysteresisEnd2;
    uint8_t paMode[kLteTpcLevels];
    int16_t prf[kLteTpcLevels];  // 0.1 dBm
    uint16_t paGain[kLteTpcLevels];
    uint8_t dc2dcLevel[kLteTpcLevels];
    uint16_t vbiasDac[kLteTpcLevels];
    uint8_t vm0[kLteTpcLevels];
    uint8_t vm1[kLteTpcLevels];
    uint16_t subbandFrequency[kLteTpcSubbands];  // 100 kHz (EARFCN in the band-channel form)
    LteTpcSubbandTable paCompensation;
    int16_t couplerLoss[kLteTpcPaModes];
    LteTpcSubbandTable detectorCompensation;
};
#pragma pack(pop)
static_assert(sizeof(LteTpcRecord) == 2154 && offsetof(LteTpcRecord, paMode) == 10 &&
                  offsetof(LteTpcRecord, prf) == 18 && offsetof(LteTpcRecord, paGain) == 34 &&
                  offsetof(LteTpcRecord, dc2dcLevel) == 50 &&
                  offsetof(LteTpcRecord, vbiasDac) == 58 && offsetof(LteTpcRecord, vm0) == 74 &&
                  offsetof(LteTpcRecord, vm1) == 82 &&
                  offsetof(LteTpcRecord, subbandFrequency) == 90 &&
                  offsetof(LteTpcRecord, paCompensation) == 132 &&
                  offsetof(LteTpcRecord, couplerLoss) == 1140 &&
                  offsetof(LteTpcRecord, detectorCompensation) == 1146,
              "the LTE TPC record is 2154 bytes");

}  // namespace QUORCalibrationLibrary
