#pragma once
// The words of the WiFi test-case texts and the codes they give. The three WiFi items read
// the same texts in three dialects: the older command set's (Older), the RVX step-mode item's
// (RvxStep) and the RVX list-mode item's (RvxList). The RVX codes extend the older ones with
// 6 GHz, 802.11be, 160/320 MHz and the HE and EHT preambles, and sometimes number the same
// thing differently; each difference is a row of the tables behind these functions.

#include <cstdint>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace wifi {

enum class WifiDialect { Older, RvxStep, RvxList };

enum class CodeKind : int32_t {
    Standard = 0,
    ChannelBandwidth = 1,
    DataBandwidth = 2,
    ChannelType = 3,
    FecCoding = 4,
    ChannelEstimation = 6,
};

// A code and the correction line the step-mode item logs when the text names nothing.
struct CodeOfText {
    int32_t code = 0;
    std::string correction;  // empty when nothing is logged
};

// The code of a text of the given kind; a kind the dialect doesn't know gives 0.
CodeOfText ConvertTextToCode(WifiDialect dialect, CodeKind kind, const std::string& text);

// One setting in the instrument's and the phone's coding.
struct WifiCodedValue {
    int32_t dll_data = 0;
    uint32_t quor_data = 0;
    int32_t ltf = 0;
    double gi = 0.0;
};

enum class CodedKind : int32_t { Rate = 0, Bandwidth = 1, GuardInterval = 2, Preamble = 3 };

// Writes only the fields a match names; a text that matches nothing leaves the value as it
// was (the preamble kind copies the instrument code into the phone code then). The RVX
// guard-interval codes depend on the preamble of the case being read.
void ConvertTextToCodedValue(WifiDialect dialect, const std::string& text, CodedKind kind,
                             int32_t currentPreamble, WifiCodedValue& value);

struct WifiChannelList {
    std::vector<int32_t> channels;
    int32_t channel_type = 0;  // RVX: the case's channel type; older set: the band taken
};

// The channels of a comma-separated text that the dialect accepts, in text order. The list
// item keeps at most 40 and sets tooMany when it dropped the rest.
WifiChannelList ParseChannelList(WifiDialect dialect, const std::string& text, int32_t channelType,
                                 bool* tooMany = nullptr);

// The centre frequency in kHz, 0 for a channel the dialect doesn't know.
uint32_t ChannelToFrequencyKHz(WifiDialect dialect, int32_t channel, int32_t channelType);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace wifi {

// A code as the report and the instrument texts name it: kind 0 the standard (802.11a/g by
// the case's band), the bandwidth kind (1 in the older set, 2 in the RVX sets) and kind 5 the
// rate; any other kind gives the empty text. A rate beyond the legacy tables prints as MCS.
std::string TranslateToString(WifiDialect dialect, int32_t value, int32_t standard, int32_t kind,
                              bool caseIs24GHz);

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
