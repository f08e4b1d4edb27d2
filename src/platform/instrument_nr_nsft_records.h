#pragma once
// The instrument's NR non-signalling test: its presetting for a Tx or Rx bandwidth, the set-up
// of one traditional Tx measurement step (which figures to measure, the uplink and the sync
// downlink), what one step's fetch returns, what it can do in list mode, and the downlink of the
// Rx test.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct NrTradNsftPreSetting {
    uint8_t tx;  // 1 for the Tx test
    uint8_t rx;  // 1 for the Rx test
    uint8_t txBandwidthMHz;
    uint8_t rxBandwidthMHz;
    uint8_t zero;
    uint8_t syncFree;  // Tx: sync-free Tx; Rx: the SNR strategy
};

struct NrTradNsftTxMeasure {
    uint8_t powerTest;
    uint8_t evmTest;
    uint8_t aclrTest;
    uint8_t semTest;
    uint8_t obwTest;
    uint8_t flatnessTest;
    uint8_t gainErrorTest;
    uint8_t phaseErrorTest;
    uint8_t carrierLeakageTest;
    uint8_t reserved9[3];
    uint32_t band;
    uint32_t ulFrequencyKhz;
    float expectedPowerDbm;
    uint32_t dlSyncFrequencyKhz;
    float dlSyncPowerDbm;
    uint8_t fdd;
    uint8_t ulSpacing;
    uint8_t mcs;
    uint8_t reserved35;
    uint8_t bandwidthMHz;
    uint8_t reserved37;
    uint16_t rbOffset;
    uint16_t rbLength;
    uint8_t syncFreeTx;
    uint8_t reserved43;
    float syncFreeDlOffThresholdDbm;
    uint8_t duplex;  // 1 FDD; TDD 15 with burst mode, else 1
    uint8_t ratCapability;
    uint8_t evmMeasurementType;
};

// One Tx step's figures as the instrument fills them (552 bytes). Flags of a ripple range:
// 1 fail, 0 pass, -1 not measured. ACLR index 0 and SEM index 0 are not judged; ACLR 1 and 2
// the lower and upper NR channel, 3 and 4 UTRA1, 5 and 6 UTRA2; SEM 1 to 4 the lower peaks of
// areas 1 to 4 (dBm), 5 to 8 the upper, 9 to 12 the lower deltas (dB), 13 to 16 the upper.
struct NrNsftTxStepReport {
    double txPowerDbm;
    char errorInfo[256];
    double modulation[5];  // EVM %, frequency error ppm, magnitude error %, phase error deg, IQ
                           // offset dB
    int8_t rippleFlags[4];
    uint8_t reserved308[4];
    double ripple[4];
    double aclr[7];
    double sem[17];
    double carrierLeakageDb;
    double obwMHz;
};

// What the instrument can do in NR list mode (28 bytes).
struct NrNsftSpecificSettings {
    uint32_t maxTotalSteps;
    uint32_t maxRxSteps;
    uint32_t maxTxSteps;
    uint8_t switchNumStepCost;
    uint8_t switchTimeStepCost;
    uint8_t reserved14[2];
    uint32_t maxTotalTimeMs;
    uint8_t frequencySwitchTimeMs;
    uint8_t txStepWidthMs;
    uint8_t listModeSupported;
    uint8_t portSwitchSupported;
    uint8_t waveformChangeSupported;
    uint8_t frequencyChangeSupported;
    uint8_t broadcastSupported;
    uint8_t reserved27;
};

struct NrNsftRxInitialize {
    uint8_t band;
    uint8_t fdd;
    uint8_t dlSpacing;
    uint8_t reserved3;
    uint32_t bandwidthMHz;
    uint32_t dlFrequencyKhz;
    uint8_t frequencyOffset;
    uint8_t snr;
    uint8_t reserved14[2];
};
#pragma pack(pop)

static_assert(sizeof(NrTradNsftPreSetting) == 6, "the NR presetting is 6 bytes");
static_assert(sizeof(NrTradNsftTxMeasure) == 51 && offsetof(NrTradNsftTxMeasure, band) == 12 &&
                  offsetof(NrTradNsftTxMeasure, expectedPowerDbm) == 20 &&
                  offsetof(NrTradNsftTxMeasure, dlSyncFrequencyKhz) == 24 &&
                  offsetof(NrTradNsftTxMeasure, dlSyncPowerDbm) == 28 &&
                  offsetof(NrTradNsftTxMeasure, fdd) == 32 &&
                  offsetof(NrTradNsftTxMeasure, mcs) == 34 &&
                  offsetof(NrTradNsftTxMeasure, bandwidthMHz) == 36 &&
                  offsetof(NrTradNsftTxMeasure, rbOffset) == 38 &&
                  offsetof(NrTradNsftTxMeasure, rbLength) == 40 &&
                  offsetof(NrTradNsftTxMeasure, syncFreeTx) == 42 &&
                  offsetof(NrTradNsftTxMeasure, syncFreeDlOffThresholdDbm) == 44 &&
                  offsetof(NrTradNsftTxMeasure, duplex) == 48 &&
                  offsetof(NrTradNsftTxMeasure, evmMeasurementType) == 50,
              "the NR Tx measurement set-up is 51 bytes");
static_assert(sizeof(NrNsftTxStepReport) == 552 &&
                  offsetof(NrNsftTxStepReport, modulation) == 264 &&
                  offsetof(NrNsftTxStepReport, rippleFlags) == 304 &&
                  offsetof(NrNsftTxStepReport, ripple) == 312 &&
                  offsetof(NrNsftTxStepReport, aclr) == 344 &&
                  offsetof(NrNsftTxStepReport, sem) == 400 &&
                  offsetof(NrNsftTxStepReport, carrierLeakageDb) == 536,
              "the NR Tx step report is 552 bytes");
static_assert(sizeof(NrNsftSpecificSettings) == 28 &&
                  offsetof(NrNsftSpecificSettings, maxTotalTimeMs) == 16 &&
                  offsetof(NrNsftSpecificSettings, portSwitchSupported) == 23 &&
                  offsetof(NrNsftSpecificSettings, waveformChangeSupported) == 24 &&
                  offsetof(NrNsftSpecificSettings, broadcastSupported) == 26,
              "the NR list-mode settings are 28 bytes");
static_assert(sizeof(NrNsftRxInitialize) == 16 && offsetof(NrNsftRxInitialize, bandwidthMHz) == 4 &&
                  offsetof(NrNsftRxInitialize, dlFrequencyKhz) == 8 &&
                  offsetof(NrNsftRxInitialize, frequencyOffset) == 12 &&
                  offsetof(NrNsftRxInitialize, snr) == 13,
              "the NR Rx initialisation is 16 bytes");

// The instrument's NR list-mode sequence, slot for slot the phone's: per frequency slot its Tx
// steps (what to measure, the expected power and its margins), its Rx steps' downlink powers,
// the waveform, the routes, whether its ports switch, and each route's car kits.
#pragma pack(push, 1)
struct NrNsftTxStepCmd {
    // Tx power, EVM, ACLR, SEM, OBW, flatness, gain error, phase error, carrier leakage.
    uint8_t checkItems[9];
    uint8_t reserved9;
    int16_t rbOffset;
    uint16_t rbLength;
    uint8_t reserved14[2];
    float targetPowerDbm;
    float powerUpperMarginDb;
    float powerLowerMarginDb;
    uint8_t mcsMode;
    uint8_t reserved29[3];
};
struct NrNsftTrxFreqCmd {
    uint8_t txTestStepNum;
    uint8_t rxTestStepNum;
    uint8_t reserved2[2];
    NrNsftTxStepCmd txStepCmd[8];
    float rxTargetPowerDbm[5];
    uint8_t bandwidthMhz;
    uint8_t scs;  // 0 15 kHz, 1 30 kHz
    uint8_t reserved282[2];
    uint32_t ulFrequencyKhz;
    uint32_t dlFrequencyKhz;
    uint16_t txRouteNum;
    uint16_t rxRouteNum;
    uint8_t switchTxPort;
    uint8_t switchRxmPort;
    uint8_t switchRxdPort;
    int8_t txCarkit[8];
    int8_t rxmCarkit[8];
    int8_t rxdCarkit[8];
    uint8_t reserved323;
};
struct NrNsftTrxBandCmd {
    uint8_t band;
    uint8_t duplexMode;  // 0 TDD, 1 FDD
    uint8_t freqNum;
    uint8_t reserved3;
    NrNsftTrxFreqCmd freq[8];
};
struct NrNsftTrxConfig {
    uint8_t txStepWidth;  // ms, the low bytes of the sequence timing
    uint8_t rxStepWidth;
    uint8_t freqSwitchTime;
    uint8_t routeSwitchTime;
    uint16_t dlSyncTime;
    uint8_t reserved6[2];
    double dlSyncPowerDbm;
    uint8_t bandNum;
    uint8_t ratCapabilityFlag;
    uint8_t reserved18[2];
    NrNsftTrxBandCmd band[8];
    uint8_t reserved20788[4];
};
#pragma pack(pop)
static_assert(sizeof(NrNsftTxStepCmd) == 32 && offsetof(NrNsftTxStepCmd, rbOffset) == 10 &&
                  offsetof(NrNsftTxStepCmd, targetPowerDbm) == 16 &&
                  offsetof(NrNsftTxStepCmd, mcsMode) == 28,
              "an NR list-mode Tx step of the instrument is 32 bytes");
static_assert(sizeof(NrNsftTrxFreqCmd) == 324 &&
                  offsetof(NrNsftTrxFreqCmd, rxTargetPowerDbm) == 260 &&
                  offsetof(NrNsftTrxFreqCmd, bandwidthMhz) == 280 &&
                  offsetof(NrNsftTrxFreqCmd, ulFrequencyKhz) == 284 &&
                  offsetof(NrNsftTrxFreqCmd, txRouteNum) == 292 &&
                  offsetof(NrNsftTrxFreqCmd, switchTxPort) == 296 &&
                  offsetof(NrNsftTrxFreqCmd, txCarkit) == 299 &&
                  offsetof(NrNsftTrxFreqCmd, rxdCarkit) == 315,
              "an NR list-mode frequency slot of the instrument is 324 bytes");
static_assert(sizeof(NrNsftTrxBandCmd) == 2596 && sizeof(NrNsftTrxConfig) == 20792 &&
                  offsetof(NrNsftTrxConfig, dlSyncPowerDbm) == 8 &&
                  offsetof(NrNsftTrxConfig, bandNum) == 16 && offsetof(NrNsftTrxConfig, band) == 20,
              "the NR list-mode sequence of the instrument is 20,792 bytes");

// What the instrument measured in one NR list-mode sequence: per band and frequency slot, per
// Tx route of the slot, each Tx step's output power and the figures of a Tx step report.
#pragma pack(push, 1)
struct NrListTxStepResult {
    double poutPowerDbm;
    double modulation[5];  // EVM, frequency error, magnitude error, phase error, IQ offset
    int8_t rippleFlags[4];
    uint8_t reserved44[4];
    double ripple[4];  // RP1, RP2, RP12, RP21
    double aclr[7];
    double sem[17];
    double carrierLeakageDb;
    double occupiedBandwidth;
};
struct NrListTxRouteResult {
    uint8_t stepCount;
    uint8_t reserved1[7];
    NrListTxStepResult step[8];
};
struct NrListFreqResult {
    NrListTxRouteResult route[8];
};
struct NrListModeInstResult {
    NrListFreqResult slot[8][8];  // [band slot][frequency slot]
};
#pragma pack(pop)
static_assert(sizeof(NrListTxStepResult) == 296 && offsetof(NrListTxStepResult, modulation) == 8 &&
                  offsetof(NrListTxStepResult, ripple) == 56 &&
                  offsetof(NrListTxStepResult, aclr) == 88,
              "an NR list-mode Tx step result is 296 bytes");
static_assert(sizeof(NrListTxRouteResult) == 2376 && sizeof(NrListFreqResult) == 19008 &&
                  sizeof(NrListModeInstResult) == 1216512,
              "the NR list-mode instrument result is 1,216,512 bytes");

}  // namespace QUORCalibrationLibrary
