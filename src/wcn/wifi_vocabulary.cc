// The WiFi words as ordered tables: the first word a text holds decides, so longer words that
// contain shorter ones ("11AC" and "11A", "320" and "20", "160NC" and "160") come first.

#include "wcn/wifi_vocabulary.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/common/number_parsing.h"

namespace QUORCalibrationLibrary {
namespace wifi {
namespace {

struct Word {
    const char* text;
    int32_t code;
};

// A text field of the item holds fewer than this many characters; a longer one reads empty.
constexpr size_t kCodeTextSize = 50;
constexpr size_t kRateTextSize = 28;
constexpr uint32_t kMcsFlag = 0x80000000u;

template <size_t N>
const Word* FirstContained(const Word (&words)[N], const std::string& text) {
    for (const Word& w : words) {
        if (text.find(w.text) != std::string::npos)
            return &w;
    }
    return nullptr;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    const std::string other(b);
    if (a.size() != other.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    return true;
}

const Word kStandardRvx[] = {{"11AC", 4}, {"11AX", 5}, {"11BE", 6}, {"11B", 0},
                             {"11A", 1},  {"11G", 1},  {"HT20", 2}, {"HT40", 3}};
const Word kStandardOlder[] = {{"11AC", 4}, {"11AX", 5}, {"11B", 0}, {"11A", 1},
                               {"11G", 1},  {"HT20", 2}, {"HT40", 3}};
const Word kCbwStep[] = {{"320", 12}, {"20", 0}, {"40", 1}, {"80", 2}, {"160NC", 6}, {"160", 5}};
const Word kBwRvx[] = {{"320", 12},  {"20", 0},  {"40", 1}, {"80", 2},
                       {"160NC", 6}, {"160", 5}, {"5", 4},  {"10", 3}};
const Word kCbwOlder[] = {{"20", 0},  {"40", 1}, {"80", 2}, {"160NC", 4},
                          {"160", 3}, {"5", 1},  {"10", 2}};
const Word kDbwOlder[] = {{"20", 0}, {"40", 1}, {"80", 2}, {"160NC", 4}, {"160", 3}};
const Word kChannelType[] = {{"2.4G", 0}, {"5G", 1}, {"6G", 2}};
const Word kFec[] = {{"BCC", 0}, {"LDPC", 1}};

template <size_t N>
CodeOfText Lookup(const Word (&words)[N], const std::string& text, int32_t fallback,
                  const char* correction = nullptr) {
    if (const Word* w = FirstContained(words, text))
        return CodeOfText{w->code, {}};
    return CodeOfText{fallback, correction ? correction : ""};
}

const Word kLegacyRateRvx[] = {{"12M", 2}, {"18M", 3}, {"24M", 4}, {"36M", 5},
                               {"48M", 6}, {"54M", 7}, {"2M", 1},  {"5.5M", 2},
                               {"11M", 3}, {"6M", 0},  {"9M", 1},  {"1M", 0}};
// The phone's code of a legacy rate is its place in 1, 2, 5.5, 11, 6, 9, 12 ... 54 Mbit/s.
const Word kLegacyRatePhone[] = {{"12M", 6},  {"18M", 7},  {"24M", 8}, {"36M", 9},
                                 {"48M", 10}, {"54M", 11}, {"2M", 1},  {"5.5M", 2},
                                 {"11M", 3},  {"6M", 4},   {"9M", 5},  {"1M", 0}};

void ConvertRate(WifiDialect dialect, const std::string& text, WifiCodedValue& value) {
    const bool rvx = dialect != WifiDialect::Older;
    for (int n = 0; n <= 15; ++n) {
        if (EqualsIgnoringCase(text, ("MCS" + std::to_string(n)).c_str())) {
            value.dll_data = n;
            value.quor_data = static_cast<uint32_t>(n) | kMcsFlag;
            return;
        }
    }
    if (rvx && (EqualsIgnoringCase(text, "MCS0 DCM DUP") || EqualsIgnoringCase(text, "MCS0 DCM"))) {
        const int32_t n = EqualsIgnoringCase(text, "MCS0 DCM DUP") ? 14 : 15;
        value.dll_data = n;
        value.quor_data = static_cast<uint32_t>(n) | kMcsFlag;
        return;
    }
    if (EqualsIgnoringCase(text, "MCS32")) {
        value.dll_data = 32;
        value.quor_data = 16u | kMcsFlag;
        return;
    }
    if (text.size() + 1 >= kRateTextSize)
        return;
    const std::string withUnit = text + "M";
    const Word* phone = FirstContained(kLegacyRatePhone, withUnit);
    if (phone == nullptr)
        return;
    value.quor_data = static_cast<uint32_t>(phone->code);
    value.dll_data = rvx ? FirstContained(kLegacyRateRvx, withUnit)->code : phone->code;
}

void ConvertBandwidth(WifiDialect dialect, const std::string& text, WifiCodedValue& value) {
    static const Word kRvx[] = {{"320M", 12}, {"20M", 0}, {"40M", 1}, {"80M", 2}, {"160M", 5}};
    static const Word kOlder[] = {{"20M", 0}, {"40M", 1}, {"80M", 2}};
    const Word* w =
        dialect == WifiDialect::Older ? FirstContained(kOlder, text) : FirstContained(kRvx, text);
    if (w == nullptr)
        return;
    value.dll_data = w->code;
    value.quor_data = static_cast<uint32_t>(w->code);
}

struct GuardRow {
    const char* text;
    int32_t code;
    int32_t codeForHe;  // when the preamble is HE SU or HE extended range
    int32_t codeForTb;  // when the preamble is EHT trigger-based
    int32_t ltf;
    double gi;
};

const GuardRow kGuardRvx[] = {
    {"1xLTF+0.8us GI", 0, 0, 0, 1, 0.8},    {"1xLTF+1.6us GI", 0, 0, 0, 1, 1.6},
    {"2xLTF+0.8us GI", 0, 1, 0, 2, 0.8},    {"2xLTF+1.6us GI", 1, 2, 1, 2, 1.6},
    {"4xLTF+3.2us GI", 3, 3, 2, 4, 3.2},    {"4xLTF+0.8us GI", 2, 4, 2, 4, 0.8},
    {"1xHE-LTF+1.6us GI", 0, 0, 0, 1, 0.8}, {"2xHE-LTF+1.6us GI", 1, 1, 1, 2, 0.8},
    {"4xHE-LTF+3.2us GI", 2, 2, 2, 2, 1.6},
};

void ConvertGuardInterval(WifiDialect dialect, const std::string& text, int32_t preamble,
                          WifiCodedValue& value) {
    if (dialect == WifiDialect::Older) {
        if (text.find("400") != std::string::npos) {
            value.dll_data = 0;
            value.quor_data = 1;
        } else if (text.find("800") != std::string::npos) {
            value.dll_data = 1;
            value.quor_data = 0;
        }
        return;
    }
    if (text == "400" || text == "800") {
        const int32_t code = text == "400" ? 1 : 0;
        value.dll_data = code;
        value.quor_data = static_cast<uint32_t>(code);
        return;
    }
    for (const GuardRow& row : kGuardRvx) {
        if (text != row.text)
            continue;
        const bool he = preamble == 8 || preamble == 9;
        const int32_t code = he ? row.codeForHe : preamble == 16 ? row.codeForTb : row.code;
        value.dll_data = code;
        value.quor_data = static_cast<uint32_t>(code);
        value.ltf = row.ltf;
        value.gi = row.gi;
        return;
    }
}

void ConvertPreamble(WifiDialect dialect, const std::string& text, WifiCodedValue& value) {
    static const Word kRvx[] = {{"Normal", 0},
                                {"CCK", 0},
                                {"Green", 3},
                                {"HT_GF", 3},
                                {"Mixed", 2},
                                {"HT_MM", 2},
                                {"EHT_MU_DL_OFDMA", 15},
                                {"EHT_TB_UL_OFDMA", 16},
                                {"Short", 1},
                                {"OFDM", 1},
                                {"11AC", 4},
                                {"VHT", 4},
                                {"HE_SU", 8},
                                {"HE_ER", 9},
                                {"HE_TB", 10},
                                {"HE_MU", 11},
                                {"EHT_MU_SU", 13}};
    static const Word kOlder[] = {{"Normal", 0}, {"normal", 0}, {"CCK", 0},  {"OFDM", 0},
                                  {"Green", 3},  {"Mixed", 2},  {"Short", 1}};
    if (dialect == WifiDialect::Older) {
        if (const Word* w = FirstContained(kOlder, text)) {
            value.dll_data = w->code;
            value.quor_data = static_cast<uint32_t>(w->code);
        } else if (text.find("11AC") != std::string::npos ||
                   text.find("VHT") != std::string::npos) {
            value.quor_data = 4;
        }
        return;
    }
    if (const Word* w = FirstContained(kRvx, text)) {
        value.dll_data = w->code;
        value.quor_data = static_cast<uint32_t>(w->code);
    } else {
        value.quor_data = static_cast<uint32_t>(value.dll_data);
    }
}

}  // namespace

CodeOfText ConvertTextToCode(WifiDialect dialect, CodeKind kind, const std::string& rawText) {
    const std::string text = rawText.size() >= kCodeTextSize ? std::string() : rawText;
    const bool older = dialect == WifiDialect::Older;
    const bool step = dialect == WifiDialect::RvxStep;
    switch (kind) {
        case CodeKind::Standard:
            return older ? Lookup(kStandardOlder, text, -1) : Lookup(kStandardRvx, text, 0);
        case CodeKind::ChannelBandwidth:
            if (older)
                return Lookup(kCbwOlder, text, -1);
            return step ? Lookup(kCbwStep, text, 0, "CBW error, set CBW = 20MHz")
                        : Lookup(kBwRvx, text, -1);
        case CodeKind::DataBandwidth:
            if (older)
                return Lookup(kDbwOlder, text, -1);
            return step ? Lookup(kBwRvx, text, 0, "DBW error, set DBW = 20MHz")
                        : Lookup(kBwRvx, text, -1);
        case CodeKind::ChannelType:
            if (older)
                return CodeOfText{};
            return Lookup(kChannelType, text, 0,
                          step ? "TEST_Channel_Type error, set TEST_Channel_Type = 2.4G" : nullptr);
        case CodeKind::FecCoding:
            return older ? CodeOfText{} : Lookup(kFec, text, 0);
        case CodeKind::ChannelEstimation:
            return CodeOfText{EqualsIgnoringCase(text, "LTF") ? 1 : 0, {}};
    }
    return CodeOfText{};
}

void ConvertTextToCodedValue(WifiDialect dialect, const std::string& text, CodedKind kind,
                             int32_t currentPreamble, WifiCodedValue& value) {
    switch (kind) {
        case CodedKind::Rate:
            ConvertRate(dialect, text, value);
            return;
        case CodedKind::Bandwidth:
            ConvertBandwidth(dialect, text, value);
            return;
        case CodedKind::GuardInterval:
            ConvertGuardInterval(dialect, text, currentPreamble, value);
            return;
        case CodedKind::Preamble:
            ConvertPreamble(dialect, text, value);
            return;
    }
}

namespace {

// The older set's channel plan: the channels it knows, by band.
bool OlderKnowsChannel(int32_t ch) {
    if (ch >= 1 && ch <= 14)
        return true;
    if (ch == 16 || ch == 52 || ch == 68 || ch == 70 || ch == 72 || ch == 76 || ch == 78 ||
        ch == 80 || ch == 84 || ch == 88 || ch == 92 || ch == 94 || ch == 96 || ch == 181 ||
        ch == 184 || ch == 186 || ch == 188 || ch == 192 || ch == 194 || ch == 196) {
        return true;
    }
    if (ch >= 36 && ch <= 48)
        return ch % 2 == 0;
    if (ch >= 56 && ch <= 64)
        return ch % 2 == 0;
    if (ch >= 100 && ch <= 140)
        return ch % 2 == 0;
    if (ch >= 149 && ch <= 177)
        return ch % 2 == 1;
    return false;
}

bool RvxTakes(WifiDialect dialect, int32_t ch, int32_t channelType) {
    const int32_t top = dialect == WifiDialect::RvxStep ? 233 : 196;
    if (ch < 1 || ch > top)
        return false;
    switch (channelType) {
        case 0:
            return ch <= 14;
        case 1:
            return ch >= 7 && (dialect == WifiDialect::RvxList || ch <= 196);
        case 2:
            return true;
        default:
            return false;
    }
}

}  // namespace

WifiChannelList ParseChannelList(WifiDialect dialect, const std::string& text, int32_t channelType,
                                 bool* tooMany) {
    constexpr size_t kListCapacity = 40;
    const size_t buffer = dialect == WifiDialect::RvxList ? 1000 : 100;
    WifiChannelList list;
    list.channel_type = dialect == WifiDialect::Older ? 0 : channelType;
    if (tooMany)
        *tooMany = false;
    if (text.size() >= buffer)
        return list;
    int32_t olderBand = -1;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        // A number past the int range is held at its ends, never wrapped onto a channel.
        int32_t ch = 0;
        StrToLong(&ch, text.substr(start, comma - start).c_str(), nullptr, 10);
        start = comma + 1;
        if (dialect == WifiDialect::Older) {
            if (ch < 1 || ch > 196 || !OlderKnowsChannel(ch))
                continue;
            const int32_t band = ch <= 14 ? 0 : 1;
            if (olderBand >= 0 && band != olderBand)
                break;
            olderBand = band;
            list.channels.push_back(ch);
            continue;
        }
        if (!RvxTakes(dialect, ch, channelType))
            continue;
        list.channels.push_back(ch);
        if (dialect == WifiDialect::RvxList && list.channels.size() == kListCapacity) {
            if (tooMany)
                *tooMany = true;
            break;
        }
    }
    if (dialect == WifiDialect::Older)
        list.channel_type = olderBand < 0 ? 0 : olderBand;
    return list;
}

uint32_t ChannelToFrequencyKHz(WifiDialect dialect, int32_t ch, int32_t channelType) {
    const int32_t top = dialect == WifiDialect::RvxStep ? 233 : 196;
    if (ch > top)
        return 0;
    int32_t mhz = 0;
    switch (channelType) {
        case 0:
            mhz = ch < 14 ? 2407 + 5 * ch : ch == 14 ? 2484 : 0;
            break;
        case 1: {
            const int32_t split = dialect == WifiDialect::Older ? 184 : 183;
            mhz = ch < split ? 5000 + 5 * ch : 4000 + 5 * ch;
            break;
        }
        case 2:
            if (dialect == WifiDialect::Older)
                return 0;
            mhz = ch == 2 ? 5935 : 5950 + 5 * ch;
            break;
        default:
            return 0;
    }
    return mhz > 0 ? static_cast<uint32_t>(mhz) * 1000u : 0u;
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace wifi {

std::string TranslateToString(WifiDialect dialect, int32_t value, int32_t standard, int32_t kind,
                              bool caseIs24GHz) {
    static const char* const kStandards[] = {"11B", "", "HT20", "HT40", "11AC", "11AX", "11BE"};
    static const char* const kBandwidths[] = {
        "BW20", "BW40", "BW80", "BW10", "BW5", "BW160", "BW160NC", "", "", "", "", "", "BW320"};
    static const char* const kCck[] = {"1M", "2M", "5.5M", "11M"};
    static const char* const kOfdm[] = {"6M", "9M", "12M", "18M", "24M", "36M", "48M", "54M"};
    const bool older = dialect == WifiDialect::Older;
    if (kind == 0) {
        const int32_t top = older ? 5 : 6;
        if (standard < 0 || standard > top)
            return "11AC";
        if (standard == 1)
            return caseIs24GHz ? "11G" : "11A";
        return kStandards[standard];
    }
    if (kind == (older ? 1 : 2)) {
        const int32_t top = older ? 6 : 12;
        return value >= 0 && value <= top ? kBandwidths[value] : "BW40";
    }
    if (kind == 5) {
        if (standard == 0 && value >= 0 && value < 4)
            return kCck[value];
        const int32_t ofdm = older ? value - 4 : value;
        if (standard == 1 && ofdm >= 0 && ofdm < 8)
            return kOfdm[ofdm];
        return "MCS" + std::to_string(value);
    }
    return std::string();
}

}  // namespace wifi
}  // namespace QUORCalibrationLibrary
