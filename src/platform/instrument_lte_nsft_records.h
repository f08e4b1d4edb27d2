#pragma once
// The instrument's LTE non-signalling test: the downlink of the Rx test (its bandwidth, band,
// MCS and frequency), the set-up of one traditional Tx measurement step (which figures to
// measure, the uplink and the sync downlink) and what one step's fetch returns.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct LteNsftInitiateBerRequest {
    uint8_t bandwidth;   // Rx measurement bandwidth index
    uint8_t duplexMode;  // 1 FDD, 0 TDD
    uint8_t band;        // band number, low byte
    uint8_t mcs;
    uint16_t dlFrequency;  // 100 kHz (plus 6 when toneOffset is 1)
    // The Rx test strategies' SNR form; zero in every other initiation.
    uint8_t toneOffset;  // 1: the downlink sits 600 kHz up (single-tone sensitivity)
    uint8_t snr;         // 1: the SNR measurement
};
#pragma pack(pop)
static_assert(sizeof(LteNsftInitiateBerRequest) == 8 &&
                  offsetof(LteNsftInitiateBerRequest, dlFrequency) == 4,
              "the LTE NSFT BER initiation is 8 bytes");

#pragma pack(push, 1)
struct LteNsftTxMeasureConfig {
    uint8_t powerMap;
    uint8_t evmMap;
    uint8_t aclrMap;
    uint8_t semMap;
    uint8_t obwMap;  // the V7 traditional test's; 0 from the older tests
    uint8_t flatnessMap;
    uint8_t gainErrorMap;
    uint8_t phaseErrorMap;
    uint8_t rbOffset;
    uint8_t rbLength;  // 255: every RB of the bandwidth
    uint8_t reserved10[2];
    float ulPowerDbm;
    uint16_t band;         // band number
    uint16_t ulFrequency;  // 100 kHz
    uint16_t dlFrequency;  // 100 kHz
    uint8_t duplexMode;
    uint8_t syncFree;  // 1: the phone transmits without syncing to the downlink
    float dlSyncPowerDbm;
    // The V7 traditional test's; 0 from the older tests.
    float syncFreeDlOffThresholdDbm;
    uint8_t ratCapability;
    uint8_t mcs;
    uint8_t evmType;
    uint8_t reserved35;
};
#pragma pack(pop)
static_assert(sizeof(LteNsftTxMeasureConfig) == 36 &&
                  offsetof(LteNsftTxMeasureConfig, ulPowerDbm) == 12 &&
                  offsetof(LteNsftTxMeasureConfig, band) == 16 &&
                  offsetof(LteNsftTxMeasureConfig, dlFrequency) == 20 &&
                  offsetof(LteNsftTxMeasureConfig, duplexMode) == 22 &&
                  offsetof(LteNsftTxMeasureConfig, dlSyncPowerDbm) == 24,
              "the LTE NSFT Tx measurement set-up is 36 bytes");

// One step's modulation figures: EVM (%), frequency error (ppm), magnitude error (%), phase
// error (degree), IQ (origin) offset (dB).
struct LteNsftModulation {
    double evmPct;
    double frequencyErrorPpm;
    double magnitudeErrorPct;
    double phaseErrorDeg;
    double iqOffsetDb;
};
static_assert(sizeof(LteNsftModulation) == 40, "the modulation block is 40 bytes");

// Ripple verdicts (1 failed) of ranges 1, 2, 1 to 2 and 2 to 1, and the ripples (dB).
struct LteNsftFlatness {
    uint8_t failed[4];
    uint8_t padding[4];
    double rippleDb[4];
};
static_assert(sizeof(LteNsftFlatness) == 40, "the flatness block is 40 bytes");

// A value no check reads, then ACLR lower/upper E-UTRA, UTRA1 and UTRA2 (dB).
struct LteNsftAclr {
    double unused;
    double aclrDb[6];
};
static_assert(sizeof(LteNsftAclr) == 56, "the ACLR block is 56 bytes");

struct LteNsftSem {
    uint8_t failed;
    uint8_t padding[7];
    double lowerPeakDbm[4];
    double upperPeakDbm[4];
    double lowerDeltaDb[4];
    double upperDeltaDb[4];
};
static_assert(sizeof(LteNsftSem) == 136, "the SEM block is 136 bytes");

struct LteNsftTxFetch {
    double powerDbm;
    LteNsftModulation modulation;
    LteNsftFlatness flatness;
    LteNsftAclr aclr;
    LteNsftSem sem;
};
static_assert(sizeof(LteNsftTxFetch) == 280 && offsetof(LteNsftTxFetch, flatness) == 48 &&
                  offsetof(LteNsftTxFetch, aclr) == 88 && offsetof(LteNsftTxFetch, sem) == 144,
              "the LTE NSFT Tx fetch is 280 bytes");

}  // namespace QUORCalibrationLibrary
