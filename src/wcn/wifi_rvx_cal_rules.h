#pragma once
// The rules of the RVX WiFi calibration, apart from the phone and the instrument: which of its
// seven calibrations a run does, the rows of "WIFI TEST Common Settings" it reads, its Tx and
// Rx test cases with their validity rules, the names the register dump prints, the records the
// instrument takes for a case, and the fixed register sequence of the eFuse dump.
//
// The case texts are the RVX step-mode dialect's (wifi_vocabulary); what the calibration
// reads differently is here: its own sections, its own keys (the crystal trim's tolerances and
// loop bound), both preamble members forced by the standard, and the stricter reading of the
// rate and the register writes (a text that names nothing is refused, not read as 0).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "platform/instrument_wcn_records.h"
#include "platform/quor_core_wcn_records.h"
#include "wcn/wifi_cal_rules.h"
#include "wcn/wifi_config_rows.h"
#include "wcn/wifi_cotms_rules.h"
#include "wcn/wifi_rvx_case_checks.h"
#include "wcn/wifi_test_cases.h"

namespace QUORCalibrationLibrary {
namespace wifi_rvx_cal {

inline constexpr char kCommonSection[] = "WIFI TEST Common Settings";
// The handle's WLAN calibration type of the power calibration flow.
inline constexpr int32_t kPowerCalibrationFlow = 1;

enum CalType : uint32_t {
    kTxPower = 0,              // Tx power calibration, optionally after the DNL calibration
    kCoTmsRx = 1,              // co-TMS with the instrument as the signal source
    kCoTmsTx = 2,              // co-TMS by frequency-error sampling of the phone's bursts
    kCrystalTrimTx = 3,        // crystal trim by Tx
    kCoTmsSingleTone = 4,      // co-TMS by single tone
    kCrystalTrimRxVector = 5,  // crystal trim by Rx, the Rx-vector method
    kCrystalTrimRx = 6,        // crystal trim by Rx, the second method
};

// The calibration of a run: the power calibration flow always calibrates the power; any other
// flow takes "WIFICOTMS" 1, 2, 3 (co-TMS) or 0 (crystal trim of "Crystal Trim Type": 2 and 3
// by Rx, any other by Tx); none for another "WIFICOTMS".
std::optional<uint32_t> ChooseCalType(int32_t wlanCalType, int32_t coTms, int32_t crystalTrimType);

// clang-format off
// Retries end at kMaxRetryCount, loop bounds keep "+ 1" within an int; a tolerance is sent to
// the phone in 0.01 ppm in a signed word. The other numbers only select, are handed on or
// compared.
inline constexpr ConfigRow kCalRetry{kCommonSection, "WIFI Calibration Retry", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxRetry, "0", "the retries of the Tx power calibration"};
inline constexpr ConfigRow kRssiCalibration{kCommonSection, "WIFI RSSI Calibration", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the RSSI calibration banner"};
inline constexpr ConfigRow kDnlCalibration{kCommonSection, "WIFI DNL Calibration", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the DNL calibration"};
inline constexpr ConfigRow kCarkitCal24Core0{kCommonSection, "Carkit Cal 2.4G Core0", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "1", "a car kit"};
inline constexpr ConfigRow kCarkitCal24Core1{kCommonSection, "Carkit Cal 2.4G Core1", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "2", "a car kit"};
inline constexpr ConfigRow kCarkitCal5Core0{kCommonSection, "Carkit Cal 5G Core0", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "3", "a car kit"};
inline constexpr ConfigRow kCarkitCal5Core1{kCommonSection, "Carkit Cal 5G Core1", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "4", "a car kit"};
inline constexpr ConfigRow kCarkitCal6Core0{kCommonSection, "Carkit Cal 6G Core0", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "5", "a car kit"};
inline constexpr ConfigRow kCarkitCal6Core1{kCommonSection, "Carkit Cal 6G Core1", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "6", "a car kit"};
inline constexpr ConfigRow kNvramReport{kCommonSection, "NVRAM Report", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "1", "the compensations in the report"};
inline constexpr ConfigRow kCrystalTrimType{kCommonSection, "Crystal Trim Type", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "1", "the crystal trim's kind"};
inline constexpr ConfigRow kRxvRssi{kCommonSection, "RX Crystal Trim RXV RSSI", ConfigKind::kInteger, "dBm", wifi_rows::kMinInt, wifi_rows::kMaxInt, "-50", "the Rx vector's RSSI"};
inline constexpr ConfigRow kRxvRate{kCommonSection, "RX Crystal Trim RXV Rate", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "267", "the Rx vector's rate"};
inline constexpr ConfigRow kRxvPsduLength{kCommonSection, "RX Crystal Trim RXV PSDU Len", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "1000", "the Rx vector's PSDU length"};
inline constexpr ConfigRow kRxTolerance{kCommonSection, "RX Crystal Trim Frequency Tolerance Spec(ppm)", ConfigKind::kReal, "ppm", -2.0e7, 2.0e7, "1.0", "the Rx crystal trim's tolerance, sent in 0.01 ppm"};
inline constexpr ConfigRow kExternal32k{kCommonSection, "Crystal External 32k Check", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the external 32 kHz check"};
inline constexpr ConfigRow kTrimMethod{kCommonSection, "Crystal Trim Method", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "2", "the Tx crystal trim's method"};
inline constexpr ConfigRow kTrimDelta{kCommonSection, "Crystal Trim Delta", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "1", "the trim step"};
inline constexpr ConfigRow kTrimResetNvram{kCommonSection, "Crystal Trim Reset NVRAM", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the trim finish's NVRAM reset"};
inline constexpr ConfigRow kInterpolationType{kCommonSection, "Interpolation_Type", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the power calibration's interpolation"};
inline constexpr ConfigRow kClearNv{kCommonSection, "TxPowerCalClear_NV", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the compensation clear of a failed channel"};
inline constexpr ConfigRow kDumpEfuse{kCommonSection, "Dump Efuse", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "the eFuse dump"};
// One int per field of the single-tone blocks, under its key (given at the read).
inline constexpr ConfigRow kSingleToneField{kCommonSection, "%s", ConfigKind::kInteger, "", wifi_rows::kMinInt, wifi_rows::kMaxInt, "0", "a single-tone setting"};

// The case keys only the calibration reads.
inline constexpr ConfigRow kMaxFreqTolerance{"", "Maximum Frequency Tolerance Spec(ppm)", ConfigKind::kReal, "ppm", -kAnyFinite, kAnyFinite, "10.0", "the crystal trim's largest first error"};
// Each loop is a measurement of the phone: the bound keeps a trim finite.
inline constexpr ConfigRow kMaxCalLoops{"", "Max Calibration Loop Iterations", ConfigKind::kInteger, "", wifi_rows::kMinInt, 10000.0, "10", "the crystal trim's loop bound"};
// clang-format on

struct SingleTonePlatform {
    int32_t band = 1, Channel = 1, channelband_band0 = 0, SystemBW = 0, PerpacketBW = 0,
            PrimarySelect = 0, Txpath = 2, Channel_Band = 0, PReserved0 = 0, PReserved1 = 0,
            Control = 1, Frequency = 2412;
};
struct SingleToneInstrument {
    int32_t FREQuency = 2412, ENPower = 20, SCOunt = 1, FSPan = 20, FFTLength = 2412,
            THReshold = -25, TOUT = 5, PSEarch_NOAMarkers = 1;
};

// "WIFI TEST Common Settings" as the calibration reads it.
struct RvxCalCommon {
    bool autoRange = false;
    uint8_t rfPort = 0;
    bool backupCalibration = false;
    bool deviceSupportMimo = false;
    int32_t debugMode = 0;
    int32_t calDelayMs = 0;
    int32_t rssiCalibration = 0;
    int32_t dnlCalibration = 0;
    int32_t calRetry = 0;
    int32_t carkit[3][2] = {{1, 2}, {3, 4}, {5, 6}};  // by channel type and antenna
    int32_t hwTx = 1;
    int32_t nvramReport = 1;
    int32_t interPacketGap = 50;
    int32_t crystalTrimType = 1;
    int32_t rxvRssi = -50;
    int32_t rxvRate = 267;
    int32_t rxvPsduLength = 1000;
    double rxToleranceppm = 1.0;
    int32_t external32kCheck = 0;
    int32_t trimMethod = 2;
    int32_t trimDelta = 1;
    int32_t trimResetNvram = 0;
    int32_t interpolationType = 0;
    int32_t clearNv = 0;
    int32_t dumpEfuse = 0;
    bool dumpCrLog = false;
    std::string txCrScriptPath;  // empty when the setting does not fit 259 characters
    std::string rxCrScriptPath;
    int32_t coTms = 0;
};
RvxCalCommon ReadRvxCalCommon(TIniFile& cfg, CQuorErrorStatus& status);

// The single-tone blocks; the lines give each value as the log names it.
struct SingleToneSettings {
    SingleTonePlatform platform;
    SingleToneInstrument instrument;
    std::vector<std::string> platformLines, instrumentLines;
};
SingleToneSettings ReadSingleTone(TIniFile& cfg, CQuorErrorStatus& status);

// ---- Test cases ----

// The code of a name: the phone's index and the name's own code.
struct WifiParameterIndex {
    uint32_t dll_data = 0;
    uint32_t quor_data = 0;
};

inline constexpr size_t kMaxCalChannels = 100;
struct WifiCalChannelList {
    uint32_t channels[kMaxCalChannels] = {};  // accepted channels in text order, the rest 0
    uint32_t band = 0;                        // the channel type the list was read for
    uint32_t count = 0;
};

inline constexpr size_t kMeasurementAreaBytes = 416;

struct WifiTxCalTestCase {
    uint32_t case_index = 0;
    uint32_t test_condition = 0;
    WifiCalChannelList channel;
    WifiParameterIndex rate, bandwidth, guard_interval, preamble;
    uint32_t fec_coding_type = 0;
    int32_t primary_channel = 0;
    uint32_t cbw = 0;
    uint32_t channel_type = 0;
    int32_t packet_length = 0;
    double tx_power = 0.0;
    double delay_ms = 0.0;
    double loss = 0.0;
    double vsa_amplitude_margin = 0.0;
    int32_t ANT = 0;
    int32_t NSS = 0;
    uint32_t dbw = 0;
    uint32_t channel_estimation = 0;
    int32_t DBDC_band = 0;
    int32_t register_write_enable = 0;
    int32_t register_write_phy = 0;
    uint32_t wf_sel[16] = {};
    uint32_t wf_count = 0;
    uint32_t register_count = 0;
    uint32_t register_offset[10] = {};
    uint32_t register_value[10] = {};
    bool PassDumpCR = false;
    double frequency_tolerance = 0.0;
    uint8_t measurement[kMeasurementAreaBytes] = {};  // the instrument's, zero when read
    double max_frequency_tolerance = 0.0;
    int32_t max_calibration_loops = 0;
};

struct WifiRxCalTestCase {
    uint32_t case_index = 0;
    uint32_t test_condition = 0;
    uint32_t channel_type = 0;
    WifiCalChannelList channel;
    WifiParameterIndex rate, bandwidth, guard_interval, preamble;
    int32_t j_mode = 0;
    int32_t primary_channel = 0;
    uint32_t cbw = 0;
    double delay_ms = 0.0;
    double loss = 0.0;
    double vsg_power_level = 0.0;
    int32_t ANT = 0;
    int32_t NSS = 0;
    uint32_t dbw = 0;
    double second_antenna_delay = 0.0;
    int32_t frame_count = 0;
    int32_t station_id = 0;
    int32_t DBDC_band = 0;
    uint32_t fec_coding_type = 0;
    bool PassDumpCR = false;
};

// The section of a Tx case: "WIFI TX CAL Test Case_<n>" for the power calibration, the one
// case of the co-TMS by Tx and of the Tx crystal trim; empty for the other calibrations.
std::string TxCaseSection(uint32_t calType, uint32_t caseIndex);
// "WIFI RX Crystal Trim Test Case_<n>".
std::string RxCaseSection(uint32_t caseIndex);

// What the readers carry between cases and what they log.
struct CaseReading {
    uint32_t calType = kTxPower;
    int32_t currentPreamble = 0;  // the preamble code of the case read last
    wifi::WifiConfigLog log;
    bool checkRefused = false;  // the last refusal was the case check's, not a key's
};

// A case of its section, checked; none when the section is missing. A key its row refuses, a
// rate or register text that names nothing, and a case the checks refuse throw the status with
// 1002 (the check's own line is logged into `reading` first).
std::optional<WifiTxCalTestCase> ReadTxCase(TIniFile& cfg, CQuorErrorStatus& status,
                                            uint32_t caseIndex, CaseReading& reading);
std::optional<WifiRxCalTestCase> ReadRxCase(TIniFile& cfg, CQuorErrorStatus& status,
                                            uint32_t caseIndex, CaseReading& reading);

wifi::RvxCaseVerdict CheckTxCase(const WifiTxCalTestCase& c, uint32_t calType);
wifi::RvxCaseVerdict CheckRxCase(const WifiRxCalTestCase& c);

// The centre frequency in kHz of a channel, 0 for one not valid.
uint32_t ChannelToFrequencyKHz(uint32_t channel, uint32_t channelType);

// The instrument's record of a Tx case's channel; the caller sets the RF port. `centerFreqMHz`
// is the co-TMS centre frequency, which the co-TMS by Tx measures at.
WifiTxInstPara ArrangeTxInstPara(const WifiTxCalTestCase& c, size_t channelIndex, uint32_t calType,
                                 float centerFreqMHz);
// The generator's record of an Rx case on the item's RF port; the caller sets the kind words.
WifiRxInstPara ArrangeRxInstPara(const WifiRxCalTestCase& c, uint32_t rfPort);

// The name of a standard (type 0), a bandwidth (type 2) or a rate (type 5) as the dump and the
// Rx start print it. An Rx condition (caseRfPortType 1) names 802.11a/g "11AG"; a Tx one by
// the band of its case.
std::string TranslateToString(uint32_t type, int32_t standard, int32_t value,
                              uint32_t caseRfPortType, bool txCaseIs24GHz);

// ---- The Tx power calibration ----

// The measured power as the firmware takes it: dBm in 1/256 dB, truncated toward zero, as a
// signed 32-bit word. None for a reading that is no number or does not fit the word.
std::optional<uint32_t> PowerCVal(double measuredDbm);
// The firmware compensates a measured-minus-target difference from -4.0 to 3.875 dB, ends
// included.
bool WithinCompensation(double deltaDb);

// The antenna, path and car kit of a Tx condition: ANT 0 the first core, 1 the second, 2 both
// antennas on path 0 with the second core's car kit; the channel type picks the band's keys.
struct TxCondition {
    uint32_t antMimo = 0;
    uint32_t path = 0;
    int32_t carkit = 0;
};
TxCondition TxConditionOf(const RvxCalCommon& common, int32_t ant, uint32_t channelType);

// The firmware interpolates a case's channels once per antenna pair of a band: the first case
// of a pair asks for it, the case completing the pair does not, and the next one starts a new
// pair. A case on both antennas always asks.
class InterpolationPairs {
  public:
    // The case's antenna marked for its band (a case on both antennas marks nothing).
    void Mark(int32_t ant, uint32_t channelType);
    // Whether a band's pair is complete (no request for the case that completed it); that
    // pair's markers are cleared for the next one.
    bool TakeCompletedPair();
    // Both steps at once.
    bool CompletesPair(int32_t ant, uint32_t channelType);
    // The twelve markers in the order they are logged, with their names.
    std::vector<std::pair<const char*, int32_t>> Markers() const;

  private:
    // By channel type: the antenna-0 and antenna-1 markers and their channel types.
    int32_t m_ant[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
    int32_t m_type[3][2] = {{-1, -1}, {-1, -1}, {-1, -1}};
};

// The interpolation request of a case: the code word (band, bandwidth, channel type), the
// interpolation type (0 on 2.4 GHz), the number n of the case's channels and the channels.
// None when the request cannot hold them (n + 2 of 100 parameters or more).
std::optional<WifiPLCalibrationReq> InterpolationRequest(const WifiTxCalTestCase& c,
                                                         int32_t interpolationType);
// The answers of an interpolation to log: entries 1 to count - 1, never past the record.
size_t InterpolationAnswers(uint32_t outputParamCount);

// ---- The eFuse dump ----

struct EfuseAccess {
    bool write = false;
    uint32_t offset = 0;
    uint32_t value = 0;  // writes
};
// The fixed sequence: the opening read and three writes, then per group its select and 32
// command rows, each followed by four data reads.
std::vector<EfuseAccess> EfuseDumpSequence();

}  // namespace wifi_rvx_cal
}  // namespace QUORCalibrationLibrary
