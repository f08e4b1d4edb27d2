#pragma once
// Records of the instrument's connectivity calls: the GPS signal set-up.

#include <cstddef>
#include <cstdint>

namespace QUORCalibrationLibrary {

#pragma pack(push, 1)
struct S_GPS_SIGNAL_CONFIG_T {
    std::uint32_t rfPort;
    std::uint32_t reserved0;
    double powerDbm;       // -130.0 .. 0.0
    std::uint32_t mode;    // 1 CW, 2 CNR, 3 clock, 0 none
    std::uint32_t type;    // 1 L1, 2 L5
    std::uint32_t system;  // 1 GPS, 2 GLONASS, 3 BDS
    std::uint32_t satelliteId;
    double lossDb;  // the case's loss
    std::uint32_t floatingCnr;
    std::uint32_t reserved1;
};
static_assert(sizeof(S_GPS_SIGNAL_CONFIG_T) == 48, "S_GPS_SIGNAL_CONFIG_T is 48 bytes");
// Which instrument port serves a frequency group, antenna and direction (0 Tx, 1 Rx).
struct WifiRfPortRequest {
    std::uint32_t frequencyGroup;
    std::uint32_t antenna;
    std::uint32_t direction;
    std::uint8_t dbdcBand;
    std::uint8_t reserved[3];
};
static_assert(sizeof(WifiRfPortRequest) == 16, "WifiRfPortRequest is 16 bytes");

// The general-purpose analyser's single-tone presetting, eight words in the library's order:
// the frequency (MHz), the expected power, the count, the span, the FFT length, the threshold
// (a signed dBm value in its word), the time-out and the marker search.
struct WifiSingleTonePreSetting {
    std::uint16_t frequency;
    std::uint16_t enPower;
    std::uint16_t sCount;
    std::uint16_t fSpan;
    std::uint16_t fftLength;
    std::uint16_t threshold;
    std::uint16_t tOut;
    std::uint16_t pSearchNoaMarkers;
};
static_assert(sizeof(WifiSingleTonePreSetting) == 16, "WifiSingleTonePreSetting is 16 bytes");

// The WiFi Tx measurement set-up; the fields not named here are the instrument library's.
struct WifiTxInstPara {
    std::uint32_t channelType;
    std::uint32_t testCondition;
    double expectedPowerDbm;
    double amplitudeMarginDb;
    std::uint32_t rfPort;
    std::uint32_t frequencyMHz;
    std::uint32_t preamble;
    std::uint32_t cbw;
    double lossDb;
    std::uint32_t axMcs;  // the RVX set's rate code; the older set leaves it 0
    std::uint32_t ltf;
    double gi;
    std::uint32_t channelEstimation;
    // The list mode's segment words; the step tests leave them 0.
    std::uint32_t segmentNumber;  // 1-based
    std::uint32_t modulationStatisticalLength;
    std::uint32_t spectrumStatisticalLength;
    std::uint32_t segTimeMs;
    std::uint32_t measureOffsetTimeMs;
    std::uint32_t measurementTimeMs;
    std::uint8_t reserved1[4];
};
static_assert(sizeof(WifiTxInstPara) == 96, "WifiTxInstPara is 96 bytes");
static_assert(offsetof(WifiTxInstPara, segmentNumber) == 68, "segment number at 68");
static_assert(offsetof(WifiTxInstPara, measurementTimeMs) == 88, "measurement time at 88");
static_assert(offsetof(WifiTxInstPara, channelEstimation) == 64, "channel estimation at 64");

// One Tx measurement.
struct WifiTxMeasureResult {
    double outputPowerDbm;
    double evmDb;
    double frequencyErrorPpm;
    double loLeakageDb;
    std::uint8_t semResult;
    std::uint8_t reserved0[3];
    std::uint32_t semType;  // input
    // What the instrument measured: its segment, channel and case, and the frequency in MHz.
    std::uint32_t segmentIndex;
    std::uint32_t channelNumber;
    std::uint32_t caseIndex;
    std::uint32_t testCondition;  // input
    std::uint32_t freqMHz;
    std::uint8_t reserved2[4];
};
static_assert(sizeof(WifiTxMeasureResult) == 64, "WifiTxMeasureResult is 64 bytes");
static_assert(offsetof(WifiTxMeasureResult, segmentIndex) == 40, "segment index at 40");
static_assert(offsetof(WifiTxMeasureResult, testCondition) == 52, "test condition at 52");
static_assert(offsetof(WifiTxMeasureResult, freqMHz) == 56, "frequency at 56");
// The Bluetooth Tx analyser's presetting. The address text is handed over by pointer; on a
// 64-bit build the pointer takes the eight bytes from 8, the reserved word at 12 with it.
struct BtTxInstPresetRecord {
    std::uint32_t btType;   // 0 BR/EDR, 1 BLE
    std::uint32_t modType;  // 0 BR, 1 EDR
    const char* addressText;
#if UINTPTR_MAX == 0xFFFFFFFFu
    std::uint32_t reserved0;
#endif
    std::uint32_t pattern;
    std::uint32_t rfPort;
    std::uint32_t blePhy;
    std::uint32_t reserved1;
    double referenceLevelDbm;
    std::uint32_t frequencyMHz;
    std::uint32_t reserved2;
    double lossDb;
    std::uint32_t packetType;
    std::uint32_t reserved3;
    double amplitudeMarginDb;
};
static_assert(sizeof(BtTxInstPresetRecord) == 72, "BtTxInstPresetRecord is 72 bytes");
static_assert(offsetof(BtTxInstPresetRecord, rfPort) == 20, "RF port at 20");
static_assert(offsetof(BtTxInstPresetRecord, frequencyMHz) == 40, "frequency at 40");

// One Bluetooth Tx measurement; -9999 (or 9999 for the peak DEVM) marks a field not measured.
struct BtTxChannelResult {
    std::uint32_t modType;
    std::uint32_t reserved0;
    double frequencyOffsetKhz;
    double frequencyDriftKhz;
    double outputPowerDbm;
    double peakDevm;
    double reserved1;
    double rmsDevm;
    double devm99;
    double initialFrequencyErrorKhz;
    double blockFrequencyErrorKhz;
    double totalFrequencyErrorKhz;
    double relativePowerDb;
    double gfskPowerDbm;
    double dpskPowerDbm;
    double df1Khz;
    double df2Khz;
    double df2OverDf1;
    double reserved2;
};
static_assert(sizeof(BtTxChannelResult) == 144, "BtTxChannelResult is 144 bytes");
static_assert(offsetof(BtTxChannelResult, outputPowerDbm) == 24, "power at 24");

// The Bluetooth generator's presetting for one Rx attempt: N test packets of a pattern and
// packet type (or BLE PHY) at a level on a channel's frequency.
struct BtRxInstPresetRecord {
    std::uint32_t btType;  // 0 BR/EDR, 1 BLE
    std::uint32_t pattern;
    std::uint8_t prbs9;  // BR/EDR: 1 when the pattern is PRBS9
    std::uint8_t reserved0[3];
    std::uint32_t packetType;
    std::uint32_t blePhy;  // 0 in BR/EDR cases
    std::uint32_t reserved1;
    double levelDbm;  // -110 .. 0
    std::uint32_t rfPort;
    std::uint32_t frequencyMHz;
    double lossDb;
    std::uint32_t reserved2;
    std::uint32_t packetCount;
};
static_assert(sizeof(BtRxInstPresetRecord) == 56, "BtRxInstPresetRecord is 56 bytes");
static_assert(offsetof(BtRxInstPresetRecord, levelDbm) == 24, "level at 24");
static_assert(offsetof(BtRxInstPresetRecord, rfPort) == 32, "RF port at 32");
static_assert(offsetof(BtRxInstPresetRecord, lossDb) == 40, "loss at 40");
static_assert(offsetof(BtRxInstPresetRecord, packetCount) == 52, "packet count at 52");
// The WiFi Rx playback set-up of the older command set: the level, the channel, the frames
// and what to play (kind 0 frames for PER, 1 a signal for RSSI; closing 0 starts, 1 ends).
struct WifiRxInstPara {
    double vsgPowerDbm;  // -130 .. 0
    std::uint32_t reserved0;
    std::uint32_t frequencyMHz;
    double lossDb;
    std::uint32_t frameCount;
    std::uint32_t testCondition;
    std::uint32_t preamble;  // the instrument's code
    std::uint32_t rate;
    std::uint32_t bandwidth;
    std::uint32_t cbw;
    std::uint32_t measurementKind;
    std::uint32_t fecCoding;  // 0 BCC, 1 LDPC
    std::uint32_t closing;
    std::uint8_t reserved3[1044];
    // The list mode's trigger level and segment timing (seconds); the step tests leave them 0.
    double triggerVsa;
    double segTimeS;
    double measureOffsetTimeS;
};
static_assert(offsetof(WifiRxInstPara, triggerVsa) == 1104, "trigger level at 1104");
static_assert(sizeof(WifiRxInstPara) == 1128, "WifiRxInstPara is 1128 bytes");
static_assert(offsetof(WifiRxInstPara, frequencyMHz) == 12, "frequency at 12");
static_assert(offsetof(WifiRxInstPara, rate) == 36, "rate at 36");
static_assert(offsetof(WifiRxInstPara, measurementKind) == 48, "kind at 48");
static_assert(offsetof(WifiRxInstPara, closing) == 56, "closing flag at 56");

// The Tx list's presetting of one batch.
struct WifiTxListPreSetting {
    std::uint32_t segmentCount;
    std::uint32_t measOnException;
    double level;  // always 25.0
};
static_assert(sizeof(WifiTxListPreSetting) == 16, "WifiTxListPreSetting is 16 bytes");
#pragma pack(pop)

}  // namespace QUORCalibrationLibrary
