#include "foundation/report/report_builder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "report_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_support::FakeReportOwner;
using testing_support::RecordingLog;

std::string Label(const ReportBuilder& builder) {
    return std::string(builder.GetRecord().label);
}

TEST(ReportBuilderRecord, ResetGivesTheNoneValuesOfEveryField) {
    FakeReportOwner owner(1, true);
    ReportBuilder builder(&owner);
    const S_REPORT_ITEM_T& r = builder.GetRecord();
    EXPECT_EQ(r.testCase, 0xFFFFFFFFu);
    EXPECT_EQ(r.band, 0xFFFFFFFFu);
    EXPECT_EQ(r.channel, 0x7FFFFFFF);
    EXPECT_EQ(r.frequency, DBL_MAX);
    EXPECT_EQ(r.power, DBL_MAX);
    EXPECT_EQ(r.powerIndex, 255);
    EXPECT_EQ(r.carkitIndex, 255);
    for (uint16_t field :
         {r.route, r.path, r.bandwidth, r.rbOffset, r.rbLength, r.calIndex, r.bwIndex, r.powerStep,
          r.frontEnd, r.antenna, r.rxType2Path, r.powerMode, r.rxPowerMode}) {
        EXPECT_EQ(field, 0xFFFF);
    }
    EXPECT_EQ(r.scs, 255);
    EXPECT_EQ(r.tasState, 255);
    EXPECT_EQ(r.anchor, 255);
    EXPECT_EQ(r.value, 0.0);
    EXPECT_EQ(r.lowerLimit, -9999.0);
    EXPECT_EQ(r.upperLimit, 9999.0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.recordMark, 2);
    const char expectedUnit[16] = {'-'};
    EXPECT_EQ(std::memcmp(r.unit, expectedUnit, sizeof expectedUnit), 0);
    const char zeros[512] = {};
    EXPECT_EQ(std::memcmp(r.rat, zeros, sizeof r.rat), 0);
    EXPECT_EQ(std::memcmp(r.item, zeros, sizeof r.item), 0);
    EXPECT_EQ(std::memcmp(r.label, zeros, sizeof r.label), 0);
    EXPECT_EQ(std::memcmp(r.category, zeros, sizeof r.category), 0);
    EXPECT_TRUE(builder.IsEnabled());

    builder.testCase(4).rat("LTE").route(3).item("x");
    builder.setEnabled(false);
    builder.Reset();
    EXPECT_EQ(builder.GetRecord().testCase, 0xFFFFFFFFu);
    EXPECT_EQ(builder.GetRecord().route, 0xFFFF);
    EXPECT_EQ(builder.GetRecord().rat[0], '\0');
    EXPECT_EQ(builder.GetRecord().item[0], '\0');
    EXPECT_TRUE(builder.IsEnabled());
}

// The record as the caller's callback reads it: each field at its byte offset, little-endian.
TEST(ReportBuilderRecord, FieldsSitAtTheirOffsets) {
    FakeReportOwner owner(1, true);
    ReportBuilder builder(&owner);
    builder.testCase(0x01020304)
        .rat("LTE")
        .band(0x11121314)
        .downlinkChannel(5)
        .modulation("QPSK")
        .power(23.5, 7)
        .route(0x2122)
        .path(0x2324)
        .bandwidth(0x2526)
        .scs(30)
        .tasState(2)
        .item("TxPower")
        .value(1.25)
        .lowerLimit(-2.5)
        .upperLimit(4.0)
        .unit("dBm")
        .result(1)
        .category("Tx_Cal")
        .calIndex(0x3132)
        .bwIndex(0x3334)
        .anchor(true)
        .powerStep(0x3536)
        .frontEnd(0x3738)
        .sx("SX1")
        .carkit("CK2")
        .antenna(0x4142)
        .rxType2Path(0x4344)
        .powerMode(0x4546)
        .rxPowerMode(1);
    builder.carkitIndex(9);
    builder.rbOffset(0x2728);
    builder.rbLength(0x292A);
    builder.uplinkFrequency(1950.5);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&builder.GetRecord());
    const auto u16 = [&](size_t at) {
        return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8);
    };
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(u16(at)) | static_cast<uint32_t>(u16(at + 2)) << 16;
    };
    const auto f64 = [&](size_t at) {
        double d = 0;
        std::memcpy(&d, bytes + at, sizeof d);
        return d;
    };
    const auto text = [&](size_t at) {
        return std::string(reinterpret_cast<const char*>(bytes + at));
    };
    EXPECT_EQ(u32(0), 0x01020304u);
    EXPECT_EQ(text(4), "LTE");
    EXPECT_EQ(u32(68), 0x11121314u);
    EXPECT_EQ(static_cast<int32_t>(u32(72)), -5);
    EXPECT_EQ(f64(80), 1950.5);
    EXPECT_EQ(text(88), "QPSK");
    EXPECT_EQ(f64(104), 23.5);
    EXPECT_EQ(bytes[112], 7);
    EXPECT_EQ(bytes[113], 9);
    EXPECT_EQ(u16(114), 0x2122u);
    EXPECT_EQ(u16(116), 0x2324u);
    EXPECT_EQ(u16(118), 0x2526u);
    EXPECT_EQ(u16(120), 0x2728u);
    EXPECT_EQ(u16(122), 0x292Au);
    EXPECT_EQ(bytes[124], 30);
    EXPECT_EQ(bytes[125], 2);
    EXPECT_EQ(text(126), "TxPower");
    EXPECT_EQ(f64(768), 1.25);
    EXPECT_EQ(f64(776), -2.5);
    EXPECT_EQ(f64(784), 4.0);
    EXPECT_EQ(text(792), "dBm");
    EXPECT_EQ(bytes[808], 1);
    EXPECT_EQ(bytes[816], 2);
    EXPECT_EQ(text(818), "Tx_Cal");
    EXPECT_EQ(u16(946), 0x3132u);
    EXPECT_EQ(u16(948), 0x3334u);
    EXPECT_EQ(bytes[950], 1);
    EXPECT_EQ(u16(952), 0x3536u);
    EXPECT_EQ(u16(954), 0x3738u);
    EXPECT_EQ(text(956), "SX1");
    EXPECT_EQ(text(972), "CK2");
    EXPECT_EQ(u16(988), 0x4142u);
    EXPECT_EQ(u16(990), 0x4344u);
    EXPECT_EQ(u16(992), 0x4546u);
    EXPECT_EQ(u16(994), 1u);
    ASSERT_TRUE(builder.FormatLabel());
    EXPECT_EQ(text(256).substr(0, 10), "Tx_Cal_T16");
}

TEST(ReportBuilderLabel, LteTxPowerRowGivesTheDocumentedLabel) {
    ReportBuilder builder(nullptr);
    builder.category("Tx_Cal").rat("LTE").band(1).uplinkChannel(18000).route(3).bandwidth(50);
    builder.power(23.0, 255).item("TxPower");
    EXPECT_TRUE(builder.FormatLabel());
    EXPECT_EQ(Label(builder), "Tx_Cal_LTE_B1_UlCH18000_Route3_BW10_Power[23.000]_TxPower");
}

struct LabelCase {
    const char* name;
    std::function<void(ReportBuilder&)> setup;
    const char* expected;
};

TEST(ReportBuilderLabel, TokensFollowTheirConditions) {
    const LabelCase cases[] = {
        {"uplink channel 0 takes the downlink token", [](ReportBuilder& b) { b.uplinkChannel(0); },
         "DlCH0"},
        {"negative uplink channel is stored positive",
         [](ReportBuilder& b) { b.uplinkChannel(-300); }, "UlCH300"},
        {"downlink channel", [](ReportBuilder& b) { b.downlinkChannel(600); }, "DlCH600"},
        {"uplink frequency", [](ReportBuilder& b) { b.uplinkFrequency(1950.4); }, "UlFreq1950"},
        {"downlink frequency", [](ReportBuilder& b) { b.downlinkFrequency(2140.0); }, "DlFreq2140"},
        {"uplink frequency 0 takes the downlink token without a sign",
         [](ReportBuilder& b) { b.uplinkFrequency(0.0); }, "DlFreq0"},
        {"downlink frequency 0 has no sign either",
         [](ReportBuilder& b) { b.downlinkFrequency(0.0); }, "DlFreq0"},
        {"channel wins over frequency",
         [](ReportBuilder& b) { b.uplinkFrequency(1950.0).uplinkChannel(9750); }, "UlCH9750"},
        {"no channel, no frequency",
         [](ReportBuilder& b) { b.downlinkChannel(0x7FFFFFFF).downlinkFrequency(DBL_MAX); }, ""},
        {"lte in small letters still gives BW%g",
         [](ReportBuilder& b) { b.rat("lte").bandwidth(7); }, "lte_BW1.4"},
        {"NR bandwidth is printed as is", [](ReportBuilder& b) { b.rat("NR").bandwidth(100); },
         "NR_BW100"},
        {"GSM has no bandwidth token", [](ReportBuilder& b) { b.rat("GSM").bandwidth(7); }, "GSM"},
        {"LTE prefix alone is not LTE", [](ReportBuilder& b) { b.rat("LTEX").bandwidth(50); },
         "LTEX"},
        {"RB length without offset gives no token", [](ReportBuilder& b) { b.rbLength(12); }, ""},
        {"RB length then offset", [](ReportBuilder& b) { b.resourceBlocks(5, 12); }, "RB12@5"},
        {"power with an index", [](ReportBuilder& b) { b.power(10.5, 3); }, "Power3[10.500]"},
        {"both carkit tokens",
         [](ReportBuilder& b) {
             b.carkitIndex(4);
             b.carkit("A");
         },
         "Carkit4_CarkitA"},
        {"anchor false writes nothing", [](ReportBuilder& b) { b.anchor(false); }, ""},
        {"Rx power mode 0", [](ReportBuilder& b) { b.rxPowerMode(0); }, "HPM"},
        {"Rx power mode 1", [](ReportBuilder& b) { b.rxPowerMode(1); }, "LPM"},
        {"Rx power mode 7", [](ReportBuilder& b) { b.rxPowerMode(7); }, "UnknownRxPowMode7"},
        {"most negative channel does not overflow",
         [](ReportBuilder& b) { b.downlinkChannel(INT_MIN); }, "DlCH2147483648"},
    };
    for (const LabelCase& c : cases) {
        ReportBuilder builder(nullptr);
        c.setup(builder);
        EXPECT_TRUE(builder.FormatLabel()) << c.name;
        EXPECT_EQ(Label(builder), c.expected) << c.name;
    }
}

TEST(ReportBuilderLabel, EveryTokenInTableOrder) {
    ReportBuilder builder(nullptr);
    builder.item("Item").rxPowerMode(1).powerMode(2).rxType2Path(3).antenna(4).sx("S1");
    builder.frontEnd(5).powerStep(6).anchor(true).bwIndex(7).calIndex(8).power(-1.25, 255);
    builder.tasState(9).resourceBlocks(10, 11).scs(30).bandwidth(40).modulation("QPSK");
    builder.carkit("K");
    builder.carkitIndex(12);
    builder.path(13).route(14).downlinkChannel(15).band(16).rat("NR").testCase(17);
    builder.category("Cat");
    EXPECT_TRUE(builder.FormatLabel());
    EXPECT_EQ(Label(builder),
              "Cat_T17_NR_B16_DlCH15_Route14_Path13_Carkit12_CarkitK_QPSK_BW40_SCS30K_RB11@10_"
              "TasState9_Power[-1.250]_CalIdx8_BWIdx7_Anchor_PowStep6_FE5_SXS1_Ant4_RxT2path3_"
              "PowMode2_LPM_Item");
}

TEST(ReportBuilderLabel, ALabelWithoutTokensIsEmptyNotTheLastOne) {
    ReportBuilder builder(nullptr);
    builder.item("First");
    ASSERT_TRUE(builder.FormatLabel());
    builder.item(nullptr);
    EXPECT_TRUE(builder.FormatLabel());
    EXPECT_EQ(Label(builder), "");
}

TEST(ReportBuilderLabel, AnOverlongLabelIsCutAndReportedAsFailure) {
    // The 320-character power token needs one byte more than the 320 left after category and
    // RAT: it keeps its first part and nothing follows it.
    ReportBuilder builder(nullptr);
    const std::string category(127, 'c');
    const std::string rat(63, 'r');
    builder.category(category.c_str()).rat(rat.c_str()).power(1e308, 255).item("Tail");
    EXPECT_FALSE(builder.FormatLabel());
    const std::string label = Label(builder);
    EXPECT_EQ(label.size(), 511u);
    EXPECT_EQ(label.compare(0, 199, category + "_" + rat + "_Power[1"), 0);
    EXPECT_EQ(label.find("Tail"), std::string::npos);
}

// Only the RATs LTE and NR, whatever their case, have a bandwidth token; a RAT text that only
// begins with one of them has none.
TEST(ReportBuilderLabel, OnlyLteAndNrHaveABandwidthToken) {
    const struct {
        const char* rat;
        const char* label;
    } cases[] = {{"nr", "nr_BW100"},
                 {"Lte", "Lte_BW20"},
                 {"NR FR2", "NR FR2"},
                 {"LTE-A", "LTE-A"},
                 {"WCDMA", "WCDMA"}};
    for (const auto& c : cases) {
        ReportBuilder builder(nullptr);
        builder.rat(c.rat).bandwidth(100);
        EXPECT_TRUE(builder.FormatLabel()) << c.rat;
        EXPECT_EQ(Label(builder), c.label) << c.rat;
    }
}

TEST(ReportBuilderLabel, ABandwidthCutAtTheEndFailsTheLabel) {
    // The tokens before the bandwidth fill 504 characters and the RAT: the category (127),
    // "_T10", "_" and the RAT, "_B1", "_UlFreq" with the 305 digits of 1e304, "_Route1",
    // "_Path1", "_Carkit1", "_Carkit" with 15 characters and "_" with a 15-character
    // modulation. The NR "_BW100" keeps "_BW1", the LTE "_BW20" (100 × 200 kHz) keeps "_BW".
    const struct {
        const char* rat;
        const char* tail;
    } cases[] = {{"NR", "_mmmmmmmmmmmmmmm_BW1"}, {"LTE", "_mmmmmmmmmmmmmmm_BW"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rat);
        ReportBuilder builder(nullptr);
        const std::string category(127, 'c');
        builder.category(category.c_str())
            .testCase(10)
            .rat(c.rat)
            .band(1)
            .uplinkFrequency(1e304)
            .route(1)
            .path(1)
            .carkit(std::string(15, 'k').c_str())
            .modulation(std::string(15, 'm').c_str())
            .bandwidth(100)
            .item("Tail");
        builder.carkitIndex(1);
        EXPECT_FALSE(builder.FormatLabel());
        const std::string label = Label(builder);
        const std::string tail = c.tail;
        EXPECT_EQ(label.size(), 511u);
        EXPECT_EQ(label.substr(label.size() - tail.size()), tail);
        EXPECT_EQ(label.find("Tail"), std::string::npos);
    }
}

TEST(ReportBuilderLabel, TokenWithoutRoomToStartStopsTheLabel) {
    // Category, RAT and a 307-digit power fill exactly 510 characters: the item's "_" and one
    // character would need 3 free bytes where only 2 are left, so nothing of it is written.
    ReportBuilder builder(nullptr);
    const std::string category(127, 'c');
    const std::string rat(63, 'r');
    builder.category(category.c_str()).rat(rat.c_str()).power(1e306, 255).item("Tail");
    EXPECT_FALSE(builder.FormatLabel());
    const std::string label = Label(builder);
    EXPECT_EQ(label.size(), 510u);
    EXPECT_EQ(label.compare(0, 198, category + "_" + rat + "_Power["), 0);
    EXPECT_EQ(label.substr(505), ".000]");
}

struct TextFieldCase {
    const char* name;
    std::function<void(ReportBuilder&, const char*)> set;
    std::function<const char*(const S_REPORT_ITEM_T&)> field;
    size_t longestFitting;
};

TEST(ReportBuilderSetters, TextFieldsKeepOnlyTextsThatFit) {
    const TextFieldCase cases[] = {
        {"rat", [](ReportBuilder& b, const char* t) { b.rat(t); },
         [](const S_REPORT_ITEM_T& r) { return r.rat; }, 63},
        {"modulation", [](ReportBuilder& b, const char* t) { b.modulation(t); },
         [](const S_REPORT_ITEM_T& r) { return r.modulation; }, 15},
        {"carkit", [](ReportBuilder& b, const char* t) { b.carkit(t); },
         [](const S_REPORT_ITEM_T& r) { return r.carkit; }, 15},
        {"sx", [](ReportBuilder& b, const char* t) { b.sx(t); },
         [](const S_REPORT_ITEM_T& r) { return r.sx; }, 15},
        {"category", [](ReportBuilder& b, const char* t) { b.category(t); },
         [](const S_REPORT_ITEM_T& r) { return r.category; }, 127},
    };
    for (const TextFieldCase& c : cases) {
        ReportBuilder builder(nullptr);
        const std::string fits(c.longestFitting, 'a');
        const std::string tooLong(c.longestFitting + 1, 'b');
        c.set(builder, fits.c_str());
        EXPECT_EQ(std::string(c.field(builder.GetRecord())), fits) << c.name;
        c.set(builder, tooLong.c_str());
        EXPECT_EQ(std::string(c.field(builder.GetRecord())), "") << c.name;
        c.set(builder, "short");
        c.set(builder, nullptr);
        EXPECT_EQ(std::string(c.field(builder.GetRecord())), "") << c.name;
    }
    ReportBuilder builder(nullptr);
    builder.sx("SX_TWENTY_CHARS_LONG");
    EXPECT_EQ(builder.GetRecord().sx[0], '\0');
}

TEST(ReportBuilderSetters, UnitTexts) {
    const struct {
        const char* text;
        const char* stored;
    } cases[] = {
        {"dBm", "dBm"}, {"%", "PERCENT"}, {"%age", "PERCENT"},
        {"", "-"},      {nullptr, "-"},   {"0123456789abcdef", ""},
    };
    for (const auto& c : cases) {
        ReportBuilder builder(nullptr);
        builder.unit("ppm");
        builder.unit(c.text);
        EXPECT_STREQ(builder.GetRecord().unit, c.stored) << (c.text ? c.text : "null");
    }
}

TEST(ReportBuilderSetters, ChannelsFrequenciesAndResourceBlocks) {
    ReportBuilder b(nullptr);
    EXPECT_EQ(b.downlinkChannel(5).GetRecord().channel, -5);
    EXPECT_EQ(b.downlinkChannel(-5).GetRecord().channel, -5);
    EXPECT_EQ(b.downlinkChannel(0x7FFFFFFF).GetRecord().channel, 0x7FFFFFFF);
    EXPECT_EQ(b.uplinkChannel(-7).GetRecord().channel, 7);
    EXPECT_EQ(b.uplinkChannel(INT_MIN).GetRecord().channel, INT_MIN);
    EXPECT_EQ(b.uplinkFrequency(-1.5).GetRecord().frequency, 1.5);
    EXPECT_EQ(b.downlinkFrequency(1.5).GetRecord().frequency, -1.5);
    EXPECT_EQ(b.downlinkFrequency(DBL_MAX).GetRecord().frequency, DBL_MAX);
    b.resourceBlocks(3, 4);
    EXPECT_EQ(b.GetRecord().rbOffset, 3);
    EXPECT_EQ(b.GetRecord().rbLength, 4);
    b.resourceBlocks(0xFFFF, 4);
    EXPECT_EQ(b.GetRecord().rbOffset, 0xFFFF);
    EXPECT_EQ(b.GetRecord().rbLength, 0xFFFF);
    b.anchor(true);
    EXPECT_EQ(b.GetRecord().anchor, 1);
    b.anchor(false);
    EXPECT_EQ(b.GetRecord().anchor, 0);
}

TEST(ReportBuilderSetters, ItemIsFormattedAndCutTo127Characters) {
    ReportBuilder builder(nullptr);
    builder.item("%s_%d", "Gain", 3);
    EXPECT_STREQ(builder.GetRecord().item, "Gain_3");
    const std::string longName(130, 'n');
    builder.item("%s", longName.c_str());
    EXPECT_EQ(std::string(builder.GetRecord().item), longName.substr(0, 127));
    const char* emptyFormat = "";
    builder.item(emptyFormat);
    EXPECT_EQ(builder.GetRecord().item[0], '\0');
}

TEST(ReportBuilderSetters, ItemFormatFailureIsLoggedUnderTheOwnerAndLeavesItEmpty) {
    RecordingLog log;
    FakeReportOwner owner(6, true);
    ReportBuilder builder(&owner);
    builder.item("Old");
    // A wide character the C locale cannot encode makes the formatter fail.
    builder.item("%ls", L"\u00e9");
    EXPECT_EQ(builder.GetRecord().item[0], '\0');
    ASSERT_EQ(log.TextsOf(6).size(), 1u);
    EXPECT_EQ(log.lines[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(log.lines[0].text,
              "QUORCalibrationLibrary::ReportBuilder::item(): Format report item string "
              "exception.");
    builder.item("Next");
    EXPECT_STREQ(builder.GetRecord().item, "Next");
}

TEST(ReportBuilderBuild, DeliversOnlyWhenOwnedEnabledAndInDeliveryModeOne) {
    ReportBuilder orphan(nullptr);
    EXPECT_FALSE(orphan.build());

    FakeReportOwner owner(2, true);
    ReportBuilder builder(&owner);
    builder.category("Rx_SC_Cal").rat("NR").item("Gain");
    builder.setEnabled(false);
    EXPECT_FALSE(builder.build());
    EXPECT_TRUE(owner.records.empty());

    builder.setEnabled(true);
    builder.setDelivery(2);
    EXPECT_FALSE(builder.build());
    EXPECT_TRUE(owner.records.empty());

    builder.setDelivery(1);
    EXPECT_TRUE(builder.build());
    ASSERT_EQ(owner.records.size(), 1u);
    EXPECT_STREQ(owner.records[0].label, "Rx_SC_Cal_NR_Gain");
    EXPECT_EQ(owner.records[0].recordMark, 2);
}

TEST(ReportBuilderBuild, WithoutACallbackSucceedsAndLeavesTheLabelAlone) {
    FakeReportOwner owner(2, false);
    ReportBuilder builder(&owner);
    builder.item("Gain");
    EXPECT_TRUE(builder.build());
    EXPECT_TRUE(owner.records.empty());
    EXPECT_EQ(builder.GetRecord().label[0], '\0');
}

TEST(ReportBuilderBuild, ACutLabelIsLoggedAndStillDelivered) {
    RecordingLog log;
    FakeReportOwner owner(4, true);
    ReportBuilder builder(&owner);
    const std::string category(127, 'c');
    const std::string rat(63, 'r');
    builder.category(category.c_str()).rat(rat.c_str()).power(1e308, 255).item("Tail");
    EXPECT_FALSE(builder.build());
    ASSERT_EQ(owner.records.size(), 1u);
    EXPECT_EQ(std::string(owner.records[0].label).size(), 511u);
    ASSERT_EQ(log.TextsOf(4).size(), 1u);
    EXPECT_EQ(log.lines[0].level, LOG_LEVEL_ERROR);
    EXPECT_EQ(log.lines[0].text,
              "QUORCalibrationLibrary::ReportBuilder::build(): Format report label string fail.");
}

TEST(ReportBuilderCopy, CopyKeepsTheRecordAndResetsTheSwitches) {
    FakeReportOwner owner(2, true);
    ReportBuilder source(&owner);
    source.item("Copied").band(3);
    source.setEnabled(false);

    ReportBuilder copy(source);
    EXPECT_EQ(std::memcmp(&copy.GetRecord(), &source.GetRecord(), sizeof(S_REPORT_ITEM_T)), 0);
    EXPECT_NE(&copy.GetRecord(), &source.GetRecord());
    EXPECT_TRUE(copy.IsEnabled());
    EXPECT_TRUE(copy.build());
    ASSERT_EQ(owner.records.size(), 1u);

    ReportBuilder assigned(nullptr);
    assigned.setEnabled(false);
    assigned = copy;
    EXPECT_STREQ(assigned.GetRecord().item, "Copied");
    EXPECT_FALSE(assigned.IsEnabled());
    assigned.setEnabled(true);
    EXPECT_TRUE(assigned.build());  // the owner came with the assignment
    EXPECT_EQ(owner.records.size(), 2u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
