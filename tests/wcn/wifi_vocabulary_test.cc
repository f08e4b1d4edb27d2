// The WiFi words in the three dialects: each row is a text of a test case and the codes the
// phone's and the instrument's command sets expect for it.

#include "wcn/wifi_vocabulary.h"

#include <gtest/gtest.h>

namespace QUORCalibrationLibrary {
namespace {

using wifi::CodedKind;
using wifi::CodeKind;
using wifi::WifiCodedValue;
using wifi::WifiDialect;

constexpr WifiDialect O = WifiDialect::Older;
constexpr WifiDialect S = WifiDialect::RvxStep;
constexpr WifiDialect L = WifiDialect::RvxList;

struct CodeRow {
    WifiDialect dialect;
    CodeKind kind;
    const char* text;
    int32_t code;
    const char* correction;
};

TEST(WifiVocabulary, TextsGiveTheirCodesAndTheStepItemsCorrections) {
    const CodeRow rows[] = {
        {S, CodeKind::Standard, "11BE", 6, ""},
        {L, CodeKind::Standard, "11BE", 6, ""},
        {O, CodeKind::Standard, "11BE", 0, ""},  // holds "11B"
        {S, CodeKind::Standard, "11A", 1, ""},
        {O, CodeKind::Standard, "11AC", 4, ""},
        {S, CodeKind::Standard, "VHT80", 0, ""},
        {O, CodeKind::Standard, "VHT80", -1, ""},
        {S, CodeKind::ChannelBandwidth, "BW5", 0, "CBW error, set CBW = 20MHz"},
        {L, CodeKind::ChannelBandwidth, "BW5", 4, ""},
        {O, CodeKind::ChannelBandwidth, "BW5", 1, ""},
        {S, CodeKind::DataBandwidth, "BW5", 4, ""},
        {L, CodeKind::DataBandwidth, "BW5", 4, ""},
        {O, CodeKind::DataBandwidth, "BW5", -1, ""},
        {S, CodeKind::DataBandwidth, "wide", 0, "DBW error, set DBW = 20MHz"},
        {L, CodeKind::ChannelBandwidth, "wide", -1, ""},
        {S, CodeKind::ChannelBandwidth, "BW320", 12, ""},
        {L, CodeKind::ChannelBandwidth, "BW320", 12, ""},
        {S, CodeKind::ChannelBandwidth, "BW160NC", 6, ""},
        {O, CodeKind::ChannelBandwidth, "BW160NC", 4, ""},
        {S, CodeKind::ChannelType, "6G", 2, ""},
        {S, CodeKind::ChannelType, "7G", 0,
         "TEST_Channel_Type error, set TEST_Channel_Type = 2.4G"},
        {L, CodeKind::ChannelType, "7G", 0, ""},
        {L, CodeKind::FecCoding, "LDPC", 1, ""},
        {S, CodeKind::ChannelEstimation, "ltf", 1, ""},
        {O, CodeKind::ChannelEstimation, "LTF1", 0, ""},
        // A text of 50 characters reads as empty.
        {L, CodeKind::Standard, "11AX-------------------------------------------------", 0, ""},
    };
    for (const CodeRow& row : rows) {
        const wifi::CodeOfText got = wifi::ConvertTextToCode(row.dialect, row.kind, row.text);
        EXPECT_EQ(got.code, row.code) << row.text << " kind " << static_cast<int>(row.kind);
        EXPECT_EQ(got.correction, row.correction) << row.text;
    }
}

struct CodedRow {
    WifiDialect dialect;
    CodedKind kind;
    const char* text;
    int32_t preamble;
    int32_t dll;
    uint32_t quor;
    int32_t ltf;
    double gi;
};

constexpr uint32_t kMcs = 0x80000000u;

TEST(WifiVocabulary, CodedTextsWriteOnlyTheFieldsTheyName) {
    // Each conversion starts from a value whose fields are all set, so an untouched field shows.
    const WifiCodedValue start{-7, 77u, 9, 9.5};
    const CodedRow rows[] = {
        {S, CodedKind::Rate, "mcs7", 0, 7, 7u | kMcs, 9, 9.5},
        {O, CodedKind::Rate, "MCS32", 0, 32, 16u | kMcs, 9, 9.5},
        {S, CodedKind::Rate, "54", 0, 7, 11u, 9, 9.5},
        {O, CodedKind::Rate, "54", 0, 11, 11u, 9, 9.5},
        {L, CodedKind::Rate, "12M", 0, 2, 6u, 9, 9.5},
        {S, CodedKind::Rate, "5.5", 0, 2, 2u, 9, 9.5},
        {S, CodedKind::Rate, "MCS0 DCM", 0, 15, 15u | kMcs, 9, 9.5},
        {O, CodedKind::Rate, "MCS0 DCM", 0, -7, 77u, 9, 9.5},
        {S, CodedKind::Rate, "fast", 0, -7, 77u, 9, 9.5},
        {S, CodedKind::Bandwidth, "320MHz", 0, 12, 12u, 9, 9.5},
        {O, CodedKind::Bandwidth, "160MHz", 0, -7, 77u, 9, 9.5},
        {S, CodedKind::GuardInterval, "400", 0, 1, 1u, 9, 9.5},
        {O, CodedKind::GuardInterval, "400", 0, 0, 1u, 9, 9.5},
        {S, CodedKind::GuardInterval, "400nS", 0, -7, 77u, 9, 9.5},
        {O, CodedKind::GuardInterval, "800nS", 0, 1, 0u, 9, 9.5},
        {S, CodedKind::GuardInterval, "2xLTF+0.8us GI", 8, 1, 1u, 2, 0.8},
        {L, CodedKind::GuardInterval, "2xLTF+0.8us GI", 10, 0, 0u, 2, 0.8},
        {S, CodedKind::GuardInterval, "4xLTF+3.2us GI", 16, 2, 2u, 4, 3.2},
        {S, CodedKind::GuardInterval, "4xLTF+3.2us GI", 13, 3, 3u, 4, 3.2},
        {L, CodedKind::GuardInterval, "4xLTF+0.8us GI", 9, 4, 4u, 4, 0.8},
        {S, CodedKind::GuardInterval, "4xHE-LTF+3.2us GI", 8, 2, 2u, 2, 1.6},
        {S, CodedKind::Preamble, "EHT_TB_UL_OFDMA", 0, 16, 16u, 9, 9.5},
        {L, CodedKind::Preamble, "EHT_MU_DL_OFDMA", 0, 15, 15u, 9, 9.5},
        {S, CodedKind::Preamble, "OFDM", 0, 1, 1u, 9, 9.5},
        {O, CodedKind::Preamble, "OFDM", 0, 0, 0u, 9, 9.5},
        {S, CodedKind::Preamble, "HE_SU", 0, 8, 8u, 9, 9.5},
        {S, CodedKind::Preamble, "11AC", 0, 4, 4u, 9, 9.5},
        {O, CodedKind::Preamble, "11AC", 0, -7, 4u, 9, 9.5},
        // Nothing matched: the phone's code copies the instrument's.
        {S, CodedKind::Preamble, "plain", 0, -7, static_cast<uint32_t>(-7), 9, 9.5},
        {O, CodedKind::Preamble, "plain", 0, -7, 77u, 9, 9.5},
    };
    for (const CodedRow& row : rows) {
        WifiCodedValue v = start;
        wifi::ConvertTextToCodedValue(row.dialect, row.text, row.kind, row.preamble, v);
        const std::string at = std::string(row.text) + " preamble " + std::to_string(row.preamble);
        EXPECT_EQ(v.dll_data, row.dll) << at;
        EXPECT_EQ(v.quor_data, row.quor) << at;
        EXPECT_EQ(v.ltf, row.ltf) << at;
        EXPECT_DOUBLE_EQ(v.gi, row.gi) << at;
    }
}

TEST(WifiVocabulary, ChannelListsKeepWhatTheDialectAccepts) {
    struct Row {
        WifiDialect dialect;
        const char* text;
        int32_t type;
        std::vector<int32_t> channels;
        int32_t storedType;
    };
    const Row rows[] = {
        {S, "1,6,11,36", 0, {1, 6, 11}, 0},
        {O, "1,6,11,36", 0, {1, 6, 11}, 0},
        {O, "36,1", 0, {36}, 1},
        {O, "15,36,37,40", 0, {36, 40}, 1},  // 15 and 37 are not in the plan
        {S, "1,x,6,6", 2, {1, 6, 6}, 2},
        {S, "1", 1, {}, 1},
        {S, "7,200,233,234", 2, {7, 200, 233}, 2},
        {L, "7,200", 2, {7}, 2},
        {S, "7,197", 1, {7}, 1},
        {S, "1", 3, {}, 3},
        // A number past the integer's range is no channel (wrapped, 4294967297 would read 1).
        {O, "4294967297,6", 0, {6}, 0},
        {S, "4294967302,-4294967290,11", 0, {11}, 0},
    };
    for (const Row& row : rows) {
        const wifi::WifiChannelList list = wifi::ParseChannelList(row.dialect, row.text, row.type);
        EXPECT_EQ(list.channels, row.channels) << row.text;
        EXPECT_EQ(list.channel_type, row.storedType) << row.text;
    }
}

TEST(WifiVocabulary, TheListItemKeepsFortyChannels) {
    std::string text;
    std::vector<int32_t> first40;
    for (int32_t ch = 1; ch <= 45; ++ch) {
        text += (ch > 1 ? "," : "") + std::to_string(ch + 100);
        if (ch <= 40)
            first40.push_back(ch + 100);
    }
    bool tooMany = false;
    EXPECT_EQ(wifi::ParseChannelList(L, text, 1, &tooMany).channels, first40);
    EXPECT_TRUE(tooMany);
    // The step item's 100-character buffer can't hold this text: it reads as empty.
    EXPECT_TRUE(wifi::ParseChannelList(S, text, 1, &tooMany).channels.empty());
    EXPECT_FALSE(tooMany);
    // Twenty-five channels in 99 characters fit and are all kept.
    const std::string fits = text.substr(0, 99);
    EXPECT_EQ(wifi::ParseChannelList(S, fits, 1).channels.size(), 25u) << fits;
}

TEST(WifiVocabulary, ChannelFrequenciesFollowTheBandPlans) {
    struct Row {
        WifiDialect dialect;
        int32_t channel;
        int32_t type;
        uint32_t khz;
    };
    const Row rows[] = {
        {S, 14, 0, 2484000},  {O, 14, 0, 2484000},  {L, 6, 0, 2437000},   {S, 15, 0, 0},
        {S, 184, 1, 4920000}, {S, 183, 1, 4915000}, {L, 183, 1, 4915000}, {O, 183, 1, 5915000},
        {S, 36, 1, 5180000},  {S, 2, 2, 5935000},   {S, 1, 2, 5955000},   {O, 1, 2, 0},
        {S, 233, 2, 7115000}, {L, 197, 2, 0},       {S, 234, 2, 0},       {S, 36, 4, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wifi::ChannelToFrequencyKHz(row.dialect, row.channel, row.type), row.khz)
            << row.channel << " type " << row.type;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace {

TEST(WifiVocabulary, CodesTranslateBackToTheirTexts) {
    using wifi::WifiDialect;
    struct Row {
        WifiDialect dialect;
        int32_t value, standard, kind;
        bool is24;
        const char* text;
    };
    const Row rows[] = {
        {WifiDialect::RvxStep, 0, 1, 0, false, "11A"},
        {WifiDialect::RvxStep, 0, 1, 0, true, "11G"},
        {WifiDialect::Older, 0, 1, 0, true, "11G"},
        {WifiDialect::RvxList, 0, 6, 0, true, "11BE"},
        {WifiDialect::Older, 0, 6, 0, true, "11AC"},  // the older set has no 802.11be
        {WifiDialect::RvxStep, 0, -1, 0, true, "11AC"},
        {WifiDialect::RvxStep, 12, 0, 2, true, "BW320"},
        {WifiDialect::RvxStep, 8, 0, 2, true, ""},
        {WifiDialect::RvxStep, 13, 0, 2, true, "BW40"},
        {WifiDialect::Older, 3, 0, 1, true, "BW10"},  // its own 160 MHz code, as the set prints it
        {WifiDialect::Older, 12, 0, 1, true, "BW40"},
        {WifiDialect::RvxStep, 12, 0, 1, true, ""},  // not the RVX bandwidth kind
        {WifiDialect::RvxStep, 7, 4, 5, true, "MCS7"},
        {WifiDialect::RvxStep, 2, 0, 5, true, "5.5M"},
        {WifiDialect::RvxStep, 7, 1, 5, true, "54M"},
        {WifiDialect::Older, 11, 1, 5, true, "54M"},
        {WifiDialect::Older, 4, 1, 5, true, "6M"},
        {WifiDialect::RvxList, 3, 1, 9, true, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(wifi::TranslateToString(row.dialect, row.value, row.standard, row.kind, row.is24),
                  row.text)
            << row.value << " " << row.standard << " " << row.kind;
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
