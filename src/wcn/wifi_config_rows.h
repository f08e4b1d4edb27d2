#pragma once
// The configuration rows of the WiFi test items: the common settings of "WIFI TEST Common
// Settings" and the keys of the Tx and Rx test-case sections (placed in the case's section at
// the read). The three dialects read the same keys with their own defaults, which the read
// gives; every default lies inside its row.
//
// Why each range exists: "Retry" bounds the attempts of every channel (kMaxRetryCount);
// "Frame cnt" is handed to the instrument as an unsigned count, so a negative one would play
// four billion frames; "WIFI TX Power" is doubled into a signed 32-bit half-dB word, which
// holds up to about 1e9 dBm. The other numbers keep every value the items give a meaning:
// antennas beyond the known ones select nothing, a level or a limit is only compared or
// clamped, a wait at or below 0 waits none. Check switches keep their odd-value rule.

#include <cstring>

#include "foundation/config/config_rows.h"

namespace QUORCalibrationLibrary {
namespace wifi_rows {

using K = ConfigKind;

inline constexpr char kCommonSection[] = "WIFI TEST Common Settings";
inline constexpr double kMinInt = -2147483648.0;
inline constexpr double kMaxInt = 2147483647.0;
inline constexpr double kMaxRetry = kMaxRetryCount;
inline constexpr double kMaxHalfDbPowerDbm = 1.0e9;  // 2 x power fits a signed 32-bit word

// clang-format off

// ---- Common settings ----
inline constexpr ConfigRow kAutoRange{kCommonSection, "Auto Range", K::kFlag, "", 0, 0, "0", "the instrument's auto range"};
inline constexpr ConfigRow kRetryTimes{kCommonSection, "Retry Times", K::kInteger, "", kMinInt, kMaxRetry, "1", "the connectivity retry times"};
inline constexpr ConfigRow kRfPort{kCommonSection, "RF port", K::kText, "", 0, 0, "RF1", "the instrument's RF port"};
inline constexpr ConfigRow kMaskPlot{kCommonSection, "Spectral Mask Plot", K::kFlag, "", 0, 0, "0", "the mask plot switch"};
inline constexpr ConfigRow kMaskSetting{kCommonSection, "Spectral Mask Setting", K::kFlag, "", 0, 0, "0", "the mask setting switch"};
inline constexpr ConfigRow kMaskSaveGraph{kCommonSection, "Spectral Mask Save Graph", K::kFlag, "", 0, 0, "0", "the mask graph switch"};
inline constexpr ConfigRow kMimo{kCommonSection, "Device support MIMO", K::kFlag, "", 0, 0, "0", "the phone's MIMO set-up"};
inline constexpr ConfigRow kTemperatureCompensation{kCommonSection, "Temperature compensation", K::kFlag, "", 0, 0, "0", "the temperature query"};
inline constexpr ConfigRow kBackupCalibration{kCommonSection, "Backup Calibration", K::kFlag, "", 0, 0, "0", "the calibration backup"};
inline constexpr ConfigRow kRetry{kCommonSection, "Retry", K::kInteger, "", kMinInt, kMaxRetry, "1", "the extra attempts of a channel"};
inline constexpr ConfigRow kDebugMode{kCommonSection, "Debug Mode", K::kInteger, "", kMinInt, kMaxInt, "0", "the operator's stop on a failed attempt"};
inline constexpr ConfigRow kCalDelay{kCommonSection, "Cal Delay(ms)", K::kInteger, "ms", kMinInt, kMaxInt, "3000", "the calibration delay"};
inline constexpr ConfigRow kCarkit24Core0{kCommonSection, "Carkit 2.4G Core0", K::kInteger, "", kMinInt, kMaxInt, "1", "a car kit"};
inline constexpr ConfigRow kCarkit24Core1{kCommonSection, "Carkit 2.4G Core1", K::kInteger, "", kMinInt, kMaxInt, "2", "a car kit"};
inline constexpr ConfigRow kCarkit5Core0{kCommonSection, "Carkit 5G Core0", K::kInteger, "", kMinInt, kMaxInt, "3", "a car kit"};
inline constexpr ConfigRow kCarkit5Core1{kCommonSection, "Carkit 5G Core1", K::kInteger, "", kMinInt, kMaxInt, "4", "a car kit"};
inline constexpr ConfigRow kHwTx{kCommonSection, "HW TX", K::kInteger, "", kMinInt, kMaxInt, "1", "the hardware Tx mode"};
inline constexpr ConfigRow kInterPacketGap{kCommonSection, "Inter Packet Gap", K::kInteger, "", kMinInt, kMaxInt, "50", "the gap between packets"};
inline constexpr ConfigRow kFetchSemType{kCommonSection, "Fetch SEM Type", K::kInteger, "", kMinInt, kMaxInt, "2", "the instrument's SEM type"};
inline constexpr ConfigRow kMeasOnException{kCommonSection, "WIFI List TX MeasOnException", K::kInteger, "", kMinInt, kMaxInt, "0", "the list Tx exception rule"};
inline constexpr ConfigRow kCaptureAnalyzerType{kCommonSection, "WIFI List TX Capture Analyzer Type", K::kInteger, "", kMinInt, kMaxInt, "0", "the list Tx analyser type"};
inline constexpr ConfigRow kTriggerVsa{kCommonSection, "WIFI List RX TriggerVSA", K::kReal, "dB", -kAnyFinite, kAnyFinite, "20", "the list Rx trigger"};
inline constexpr ConfigRow kContinueAfterFail{kCommonSection, "Continuous test after a NSFT case fail", K::kText, "", 0, 0, "on", "the run after a failed case"};
inline constexpr ConfigRow kDumpCrLog{kCommonSection, "Auto dump CR log", K::kText, "", 0, 0, "off", "the register dump"};
inline constexpr ConfigRow kTxCrScript{kCommonSection, "TX CR Script Path", K::kText, "", 0, 0, "C:\\data\\Dump_TX_CR.txt", "the Tx register script"};
inline constexpr ConfigRow kRxCrScript{kCommonSection, "RX CR Script Path", K::kText, "", 0, 0, "C:\\data\\Dump_RX_CR.txt", "the Rx register script"};
inline constexpr ConfigRow kOnOffStress{kCommonSection, "DUT OnOff Stress", K::kText, "", 0, 0, "off", "the on/off stress"};
// Any value selects: 0 the step-mode item of the RVX command set, any other its list mode.
inline constexpr ConfigRow kListMode{kCommonSection, "WIFI List Mode", K::kNonZeroFlag, "", 0, 0, "0", "the RVX WiFi test's list mode"};
inline constexpr ConfigRow kOnOffCrScript{kCommonSection, "DUT OnOff CR Script Path", K::kText, "", 0, 0, "C:\\data\\Dump_OnOff_CR.txt", "the on/off register script"};

// ---- Test-case keys (section given at the read) ----
#define QUORCAL_WIFI_INT(name, key, def, field) inline constexpr ConfigRow name{"", key, K::kInteger, "", kMinInt, kMaxInt, def, field};
#define QUORCAL_WIFI_REAL(name, key, unit, def, field) inline constexpr ConfigRow name{"", key, K::kReal, unit, -kAnyFinite, kAnyFinite, def, field};
#define QUORCAL_WIFI_TEXT(name, key, def, field) inline constexpr ConfigRow name{"", key, K::kText, "", 0, 0, def, field};
QUORCAL_WIFI_TEXT(kCondition, "WIFI TEST Condition", "11AC", "the standard")
QUORCAL_WIFI_TEXT(kChannelType, "WIFI TEST Channel Type", "2.4G", "the channel type")
QUORCAL_WIFI_TEXT(kChannels, "WIFI TEST Channel", "1", "the channel list")
QUORCAL_WIFI_TEXT(kRate, "WIFI Rate", "MCS7", "the rate")
QUORCAL_WIFI_TEXT(kBandwidth, "WIFI Bandwidth", "BW20", "the bandwidth")
QUORCAL_WIFI_TEXT(kPreamble, "WIFI Preamble", "11AC", "the preamble")
QUORCAL_WIFI_TEXT(kGuardInterval, "WIFI Guard Interval", "800nS", "the guard interval")
QUORCAL_WIFI_TEXT(kCbw, "WIFI CBW", "BW40", "the channel bandwidth")
QUORCAL_WIFI_TEXT(kDbw, "WIFI DBW", "BW40", "the data bandwidth")
QUORCAL_WIFI_TEXT(kChannelEstimation, "WIFI Channel Estimation", "DATA", "the channel estimation")
QUORCAL_WIFI_TEXT(kFecCoding, "WIFI Fec Coding Type", "LDPC", "the FEC coding")
QUORCAL_WIFI_TEXT(kPassDumpCr, "Test pass dump CR", "off", "the register dump of a pass")
QUORCAL_WIFI_TEXT(kRegisterWfSel, "Register Write WFSel", "0", "the register write paths")
QUORCAL_WIFI_TEXT(kRegisterOffset, "Register Write Offset", "4A0", "the register write offsets")
QUORCAL_WIFI_TEXT(kRegisterValue, "Register Write Value", "00080600", "the register write values")
QUORCAL_WIFI_TEXT(kMaskBandwidth, "Spectral Mask Bandwidth(MHz)", "<-30,-30,-20,-11,-9,9,11,20,30,>30", "the mask's frequencies")
QUORCAL_WIFI_TEXT(kMaskSpec, "Spectral Mask Spec(dBr)", "-45,-45,-28,-20,0,0,-20,-28,-45,-45", "the mask's limits")
// The wait is taken in whole milliseconds of 32 bits; 0 or less waits nothing.
inline constexpr ConfigRow kDelay{"", "Delay(ms)", K::kReal, "ms", -kAnyFinite, 4294967295.0, "0", "the wait before the measurement"};
QUORCAL_WIFI_REAL(kLoss, "Loss", "dB", "1", "the case's loss")
QUORCAL_WIFI_REAL(kMinPower, "MIN Output Power Spec(dBm)", "dBm", "13", "the lower power limit")
QUORCAL_WIFI_REAL(kMaxPower, "MAX Output Power Spec(dBm)", "dBm", "17", "the upper power limit")
QUORCAL_WIFI_REAL(kEvmSpec, "EVM Spec(dB)", "dB", "-25", "the EVM limit")
QUORCAL_WIFI_REAL(kFreqTolerance, "Frequency Tolerance Spec(ppm)", "ppm", "10", "the frequency error limit")
QUORCAL_WIFI_REAL(kLoLeakageSpec, "LO Leakage Spec(dB)", "dB", "-10", "the LO leakage limit")
QUORCAL_WIFI_REAL(kVsaMargin, "VSA amplitude Margin", "dB", "5", "the analyser's margin")
QUORCAL_WIFI_REAL(kVsgLevel, "VSG power level", "dBm", "-70", "the generator level")
QUORCAL_WIFI_REAL(kSecondAntennaDelay, "RxSencondAntennaDelay", "ms", "0", "the second antenna's wait")
QUORCAL_WIFI_REAL(kPerLimit, "PER Ulimit", "", "0.1", "the PER limit")
QUORCAL_WIFI_REAL(kRssiUpper, "RSSI Upper Limit", "dBm", "-50", "the upper RSSI limit")
QUORCAL_WIFI_REAL(kRssiLower, "RSSI Lower Limit", "dBm", "-90", "the lower RSSI limit")
QUORCAL_WIFI_INT(kAnt, "ANT", "0", "the antenna selection")
QUORCAL_WIFI_INT(kNss, "NSS", "0", "the stream count")
QUORCAL_WIFI_INT(kDbdcBand, "DBDC band", "0", "the DBDC band")
QUORCAL_WIFI_INT(kRegisterEnable, "Register Write Enable", "0", "the register writes")
QUORCAL_WIFI_INT(kRegisterPhy, "Register Write PHY", "0", "the register write PHY")
QUORCAL_WIFI_INT(kPeakPowerTest, "Peak Power Test", "1", "the peak power test")
QUORCAL_WIFI_INT(kSegmentTime, "Segment Time(ms)", "140", "the list segment time")
QUORCAL_WIFI_INT(kMeasureOffset, "Measure Offset Time(ms)", "100", "the list measure offset")
QUORCAL_WIFI_INT(kJMode, "WIFI J Mode", "0", "the J mode")
QUORCAL_WIFI_INT(kPrimaryChannel, "WIFI Primary Channel", "0", "the primary channel")
QUORCAL_WIFI_INT(kPacketLength, "WIFI Packet Length", "1024", "the packet length")
QUORCAL_WIFI_INT(kModulationLength, "Modulation Statistical Length", "3", "the modulation statistics")
QUORCAL_WIFI_INT(kSpectrumLength, "Spectrum Statistical Length", "3", "the spectrum statistics")
QUORCAL_WIFI_INT(kMeasurementTime, "Measurement Time(ms)", "40", "the list measurement time")
QUORCAL_WIFI_INT(kStationId, "Station ID", "0", "the station id")
QUORCAL_WIFI_INT(kTxPowerCheck, "TX Power Check", "1", "the power check")
QUORCAL_WIFI_INT(kTxEvmCheck, "TX EVM Check", "1", "the EVM check")
QUORCAL_WIFI_INT(kTxFreqCheck, "TX Freq Error Check", "1", "the frequency error check")
QUORCAL_WIFI_INT(kTxSemCheck, "TX SEM Check", "1", "the SEM check")
QUORCAL_WIFI_INT(kTxPeakCheck, "TX Peak Power Check", "1", "the peak power check")
QUORCAL_WIFI_INT(kTxLoCheck, "TX LO Leakage Check", "0", "the LO leakage check")
QUORCAL_WIFI_INT(kPerCheck, "PER Check", "1", "the PER check")
QUORCAL_WIFI_INT(kRssiCheck, "RSSI Check", "1", "the RSSI check")
#undef QUORCAL_WIFI_INT
#undef QUORCAL_WIFI_REAL
#undef QUORCAL_WIFI_TEXT
inline constexpr ConfigRow kTxPower{"", "WIFI TX Power", K::kReal, "dBm", -kMaxHalfDbPowerDbm, kMaxHalfDbPowerDbm, "18", "the packet power in half-dB steps"};
inline constexpr ConfigRow kFrameCount{"", "Frame cnt", K::kInteger, "", 0, kMaxInt, "1000", "the frames the instrument plays"};
// The trigger-based RU keys, under the dialect's prefix ("WIFI TB " or "WIFI 11AX TB ").
inline constexpr ConfigRow kTbField{"", "%s", K::kInteger, "", kMinInt, kMaxInt, "0", "a trigger-based RU field"};

// clang-format on

inline constexpr const ConfigRow* kCommonRows[] = {&kAutoRange,
                                                   &kRetryTimes,
                                                   &kRfPort,
                                                   &kMaskPlot,
                                                   &kMaskSetting,
                                                   &kMaskSaveGraph,
                                                   &kMimo,
                                                   &kTemperatureCompensation,
                                                   &kBackupCalibration,
                                                   &kRetry,
                                                   &kDebugMode,
                                                   &kCalDelay,
                                                   &kCarkit24Core0,
                                                   &kCarkit24Core1,
                                                   &kCarkit5Core0,
                                                   &kCarkit5Core1,
                                                   &kHwTx,
                                                   &kInterPacketGap,
                                                   &kFetchSemType,
                                                   &kMeasOnException,
                                                   &kCaptureAnalyzerType,
                                                   &kTriggerVsa,
                                                   &kContinueAfterFail,
                                                   &kDumpCrLog,
                                                   &kTxCrScript,
                                                   &kRxCrScript,
                                                   &kOnOffStress,
                                                   &kOnOffCrScript,
                                                   &kListMode};

inline constexpr const ConfigRow* kCaseRows[] = {&kCondition,
                                                 &kChannelType,
                                                 &kChannels,
                                                 &kRate,
                                                 &kBandwidth,
                                                 &kPreamble,
                                                 &kGuardInterval,
                                                 &kCbw,
                                                 &kDbw,
                                                 &kChannelEstimation,
                                                 &kFecCoding,
                                                 &kPassDumpCr,
                                                 &kRegisterWfSel,
                                                 &kRegisterOffset,
                                                 &kRegisterValue,
                                                 &kMaskBandwidth,
                                                 &kMaskSpec,
                                                 &kDelay,
                                                 &kLoss,
                                                 &kMinPower,
                                                 &kMaxPower,
                                                 &kEvmSpec,
                                                 &kFreqTolerance,
                                                 &kLoLeakageSpec,
                                                 &kVsaMargin,
                                                 &kVsgLevel,
                                                 &kSecondAntennaDelay,
                                                 &kPerLimit,
                                                 &kRssiUpper,
                                                 &kRssiLower,
                                                 &kAnt,
                                                 &kNss,
                                                 &kDbdcBand,
                                                 &kRegisterEnable,
                                                 &kRegisterPhy,
                                                 &kPeakPowerTest,
                                                 &kSegmentTime,
                                                 &kMeasureOffset,
                                                 &kJMode,
                                                 &kPrimaryChannel,
                                                 &kPacketLength,
                                                 &kModulationLength,
                                                 &kSpectrumLength,
                                                 &kMeasurementTime,
                                                 &kStationId,
                                                 &kTxPowerCheck,
                                                 &kTxEvmCheck,
                                                 &kTxFreqCheck,
                                                 &kTxSemCheck,
                                                 &kTxPeakCheck,
                                                 &kTxLoCheck,
                                                 &kPerCheck,
                                                 &kRssiCheck,
                                                 &kTxPower,
                                                 &kFrameCount,
                                                 &kTbField};

// The case row of a key: null for a key without one (the trigger-based RU keys take kTbField).
inline const ConfigRow* CaseRow(const char* key) {
    for (const ConfigRow* row : kCaseRows) {
        if (std::strcmp(row->key, key) == 0)
            return row;
    }
    return nullptr;
}

}  // namespace wifi_rows
}  // namespace QUORCalibrationLibrary
