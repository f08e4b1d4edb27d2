#pragma once
// The rules of the older command set's WiFi calibration, apart from the phone and the
// instrument: which calibration a run does, the CFG rows and the reading of its test cases,
// the half-dB power correction and its window, and the FEM gain byte a channel leaves.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "foundation/ini/ini_file.h"
#include "wcn/wifi_test_cases.h"

namespace QUORCalibrationLibrary {
namespace wifi_cal {

// The handle's WLAN calibration type of the power calibration flow; the crystal-trim flow
// sets another (9), which asks the co-TMS mode of the CFG.
inline constexpr int32_t kPowerCalibrationFlow = 1;
// The item's own calibration type.
enum class CalType : int32_t { TxPower = 0, CoTmsRx = 1, CoTmsTx = 2 };

inline constexpr char kCommonSection[] = "WIFI TEST Common Settings";
inline constexpr int kMaxCalCases = 100;
inline constexpr size_t kMaxCalChannels = 100;
inline constexpr uint32_t kFemNvAddress24G = 732;
inline constexpr uint32_t kFemNvAddress5G = 862;

// clang-format off
// "WIFICOTMS" keeps every value: only 1 and 2 select a mode, the reading refuses the others
// when the flow asks a co-TMS calibration.
inline constexpr ConfigRow kCoTms{kCommonSection, "WIFICOTMS", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the co-TMS mode"};
inline constexpr ConfigRow kChannelType{"", "WIFI Channel Type", ConfigKind::kText, "", 0, 0, "2.4G", "the FEM gain's band"};
inline constexpr ConfigRow kAxPacketLength{"", "WIFI 11AX PACKET_LENGTH", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "1024", "the 11ax packet length (kept)"};
inline constexpr ConfigRow kAxFecCoding{"", "WIFI 11AX FEC_CODING_TYPE", ConfigKind::kInteger, "", -2147483648.0, 2147483647.0, "0", "the 11ax FEC coding (kept)"};
// clang-format on

// The section of calibration case n.
std::string CalCaseSection(int n);

// The calibration of a run: the power calibration flow always calibrates the power; any other
// flow takes "WIFICOTMS" 1 or 2, and none for another value.
std::optional<CalType> ChooseCalType(int32_t wlanCalType, int32_t coTms);

// 0 for a text holding "2.4G", else 1 for one holding "5G", else 0.
int32_t CalChannelType(const std::string& text);
uint32_t FemNvramAddress(int32_t channelType);

struct WifiCalCommon {
    bool autoRange = false;
    uint8_t rfPort = 1;
    int32_t calDelayMs = 3000;
    int32_t coTms = 0;
};
WifiCalCommon ReadCalCommon(TIniFile& cfg, CQuorErrorStatus& status);

// The calibration cases of "WIFI TX CAL Test Case_<n>", n 1 to 100, in rising number. A case
// whose "WIFI Channel Type" names another band than its channel list throws 1002: its FEM gain
// byte would be rewritten from the other band's measurements.
std::vector<wifi::WifiTxTestCase> ReadCalCases(TIniFile& cfg, CQuorErrorStatus& status);

// The one case of the co-TMS Tx mode, read as a calibration case numbered 2; none when the
// file lacks its section.
inline constexpr char kCoTmsTxCaseSection[] = "WIFI CO-TMS TX Test Case";
inline constexpr int kCoTmsTxCaseNumber = 2;
std::optional<wifi::WifiTxTestCase> ReadCoTmsTxCase(TIniFile& cfg, CQuorErrorStatus& status);

// The correction of a difference d (target - measured): 2d to the nearest whole number, halves
// away from zero, in half-dB steps.
double PowerCorrectionDb(double differenceDb);
// One window for the correction loop and the verdict: |d| <= 0.5 dB. Mends a channel at
// exactly 0.5 dB, which no correction moves, being reported as failed.
bool WithinPowerWindow(double differenceDb);
// A reading the analyser gives for no burst: below -100 dBm, exactly 0.0, or not a number.
bool InvalidCalReading(double dbm);
// The FEM gain byte after a channel's total correction: the whole part of -2 x total added;
// none when the sum leaves the signed byte (it would wrap into the opposite gain).
std::optional<int8_t> FemByteAfter(int8_t original, double totalCorrectionDb);

}  // namespace wifi_cal
}  // namespace QUORCalibrationLibrary
