#pragma once
// The WiFi Tx and Rx test cases of a CFG file: sections "WIFI TX Test Case_<n>" and
// "WIFI RX Test Case_<n>" for n from 1 to 100 (gaps allowed, a number without a section gives
// no case, higher numbers are never read), each in the dialect of the item that reads it.
// The RVX dialects check every case before keeping it; a case the RVX command set can't run
// throws a CFG status (1002) and ends the reading.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "wcn/wifi_vocabulary.h"

namespace QUORCalibrationLibrary {
namespace wifi {

inline constexpr int kMaxCaseNumber = 100;

// The spectral-emission-mask limit line as the instrument takes it.
struct WifiSpectralMask {
    uint32_t count = 0;
    uint32_t reserved = 0;
    double limit[10] = {};
    double end_freq[10] = {};
    double start_freq[10] = {};
    double slope[10] = {};
    double intercept[10] = {};
};
static_assert(sizeof(WifiSpectralMask) == 408, "the instrument reads this layout");

// The mask of a frequency text and a limit text (comma-separated pairs); 802.11b
// (standard 0) builds a staircase.
WifiSpectralMask ParseSpectralMask(const std::string& frequencies, const std::string& limits,
                                   int32_t standard);

struct WifiTxSpec {
    double min_power = 0.0;
    double max_power = 0.0;
    double evm = 0.0;
    double freq_tolerance = 0.0;
    WifiSpectralMask mask;
    uint32_t peak_power_test = 0;
    double lo_leakage = 0.0;
};

struct WifiTbRuSegment {
    int32_t Cat = 0, Alloc = 0, StaID = 0, RUIdx = 0, Rate = 0, LDPC = 0, Nss = 0, Streem = 0,
            Length = 0, TxPwr = 0, MUNSS = 0;
};

// Tx check bits.
enum : uint16_t {
    kCheckPower = 1u << 0,
    kCheckEvm = 1u << 1,
    kCheckFreqError = 1u << 2,
    kCheckSem = 1u << 3,
    kCheckPeakPower = 1u << 4,
    kCheckLoLeakage = 1u << 5,
};
// Rx check bits.
enum : uint16_t { kCheckPer = 1u << 0, kCheckRssi = 1u << 1 };

struct WifiTxTestCase {
    int32_t case_index = 0;
    int32_t test_condition = 0;
    int32_t channel_type = 0;
    WifiChannelList channel;
    WifiCodedValue rate, bw, wifi_interval, preamble;
    int32_t wifi_quor_Jmode = 0;
    int32_t primary_channel = 0;
    int32_t cbw = 0;
    double tx_power = 0.0;
    double delay_ms = 0.0;
    double loss = 0.0;
    double vsa_amplitude_margin = 0.0;
    int32_t ANT = 0;
    int32_t nss = 0;
    int32_t dbw = 0;
    int32_t packet_length = 0;
    int32_t fec_coding_type = 0;
    WifiTbRuSegment ru;
    int32_t num_he_ltf = 0;
    int32_t TB_RU_SEG = 0;
    int32_t channel_estimation = 0;
    int32_t DBDC_band = 0;
    int32_t Register_Write_Enable = 0;
    int32_t Register_Write_Phy = 0;
    uint32_t Register_Write_WFSel[16] = {};
    int32_t WF_Count = 0;
    int32_t Register_Write_Count = 0;
    uint32_t Register_Write_Offset[10] = {};
    uint32_t Register_Write_Value[10] = {};
    bool PassDumpCR = false;
    WifiTxSpec spec;
    uint16_t check = 0;
    std::string rate_name, bw_name;
    int32_t modulation_statistical_length = 0;
    int32_t spectrum_statistical_length = 0;
    int32_t SegTime = 0;
    int32_t MeasureOffsetTime = 0;
    int32_t MeasurementTime = 0;
};

struct WifiRxTestCase {
    int32_t case_index = 0;
    int32_t test_condition = 0;
    int32_t channel_type = 0;
    WifiChannelList channel;
    WifiCodedValue rate, bw, wifi_interval, preamble;
    int32_t wifi_quor_Jmode = 0;
    int32_t primary_channel = 0;
    int32_t cbw = 0;
    double delay_ms = 0.0;
    double loss = 0.0;
    double vsg_power_level = 0.0;
    int32_t ANT = 0;
    int32_t nss = 0;
    int32_t dbw = 0;
    double rx_second_antenna_delay = 0.0;
    int32_t frame_cnt = 0;
    int32_t station_id = 0;
    int32_t DBDC_band = 0;
    int32_t fec_coding_type = 0;
    bool PassDumpCR = false;
    double per_ulimit = 0.0;
    double rssi_upper_limit = 0.0;
    double rssi_lower_limit = 0.0;
    uint16_t check = 0;
    std::string rate_name, bw_name;
    int32_t SegTime = 0;
    int32_t MeasureOffsetTime = 0;
};

struct WifiTestCases {
    std::vector<WifiTxTestCase> tx;
    std::vector<WifiRxTestCase> rx;
    // The preamble code of the last case read.
    int32_t currentPreamble = 0;
};

// The lines the readers log: plain lines and error lines, in order.
struct WifiConfigLog {
    std::vector<std::string> lines;
    std::vector<std::string> errors;
};

// Reads every case in rising number, Tx before Rx of the same number. An RVX case that fails
// its check throws CQuorErrorStatus 1002 (the cases read before it are lost with the throw).
WifiTestCases ReadWifiTestCases(TIniFile& cfg, WifiDialect dialect, WifiConfigLog& log);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
