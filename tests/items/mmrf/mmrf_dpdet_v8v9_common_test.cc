// The V8/V9 DPD and ET common base on the bench's ET/DPD phone: the user's route choice per
// bandwidth index, the configuration-bit helpers, and the waveform download the phone checks
// chunk by chunk against its own copy (length and CRC), with the chunk sizes and last flags
// the pattern tables give, its refusals, and the V9 version and already-set rules.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_dpdet_v8v9_common.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_test_phone.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using mmrf_testing::g_lines;
using mmrf_testing::LinesWith;

constexpr uint16_t kLte = 16;
constexpr uint16_t kNr = 32;
constexpr const char* kV8Command = "QUOR_MMRf_SetDpdPattern_V8_r";
constexpr const char* kV9Command = "QUOR_MMRf_SetDpdPattern_V9_r";

// A base item whose initial-values step reads the route choice (when asked) and downloads a
// pattern: the V8 form with `set`, or the V9 form with `set` and `version`.
class ProbeV9Item : public CMmrfEtDpdCommonV9 {
  public:
    ProbeV9Item(IItemHandle* owner, uint32_t id, uint16_t rat, bool isDpd)
        : CMmrfEtDpdCommonV9(owner, id, rat, isDpd) {}
    void PopulateInitialValues() override {
        if (readRoutes) {
            ParseRouteConfig();
        }
        if (download) {
            if (version == 0xFFFFFFFFu) {
                CMmrfEtDpdCommonV8::SetPatternData(set);
            } else {
                CMmrfEtDpdCommonV9::SetPatternData(set, version);
            }
        }
    }
    bool readRoutes = false;
    bool download = false;
    uint32_t set = 0;
    uint32_t version = 0xFFFFFFFFu;  // the V8 form
};

class MmrfEtDpdCommonTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    struct Outcome {
        uint32_t result;
        int32_t code;
        std::string detail;
    };
    Outcome Run(ProbeV9Item& item) {
        const uint32_t result = item.RunCalibration(false);
        return {result, item.ErrorStatus().GetCode(), item.ErrorStatus().GetDetail()};
    }
    // The sizes and last flags ("-" for V8) of every chunk command of `command`, in order.
    std::vector<std::string> Chunks(const char* command) {
        std::vector<std::string> chunks;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function != command) {
                continue;
            }
            const size_t bytes = entry.fields.find("bytes=");
            const size_t last = entry.fields.find("last=");
            std::string chunk =
                entry.fields.substr(bytes + 6, entry.fields.find(' ', bytes) - bytes - 6);
            chunk += last == std::string::npos ? "/-" : "/" + entry.fields.substr(last + 5, 1);
            // Every chunk waits 5 s for the phone.
            EXPECT_EQ(entry.fields.rfind("timeout=5000 ", 0), 0u) << entry.fields;
            chunks.push_back(chunk);
        }
        return chunks;
    }
};

// ---- the route choice ----

TEST_F(MmrfEtDpdCommonTest, TheRouteChoiceLetsThroughOnlyTheListedRoutesOfAnIndex) {
    UseCfg(
        "[LTE DPD Route]\nBW0_DPDK_ROUTE = 7\nBW1_DPDK_ROUTE = 3,17,42\nBW2_DPDK_ROUTE =\n"
        "BW4_DPDK_ROUTE = 9\nBW5_DPDK_ROUTE = 9\n");
    ProbeV9Item item(Handle(), id_, kLte, true);
    item.readRoutes = true;
    ASSERT_EQ(Run(item).result, 0u);
    EXPECT_EQ(LinesWith("User configure route: BW1_DPDK_ROUTE = 3,17,42 @[LTE DPD Route]"), 1u);
    EXPECT_EQ(LinesWith("Can't find BW2_DPDK_ROUTE in [LTE DPD Route] in cfg."), 1u);
    EXPECT_EQ(LinesWith("Can't find BW3_DPDK_ROUTE in [LTE DPD Route] in cfg."), 1u);
    // Before the phone allows it, the choice is out of force: everything is calibrated.
    EXPECT_TRUE(item.IsCalTheBW(5, 1));
    EXPECT_TRUE(item.IsCalTheBW(9, 5));
    item.SetEnableByRoute(true);
    struct Case {
        uint16_t route;
        uint32_t bwIndex;
        bool calibrated;
        const char* line;  // the refusal's line
    };
    const Case cases[] = {
        {17, 1, true, nullptr},
        {42, 1, true, nullptr},
        {5, 1, false,
         "The following comp route: 5 is not defined in the user's configuration (cfg) file"},
        {7, 0, true, nullptr},
        {17, 0, false,
         "The following comp route: 17 is not defined in the user's configuration (cfg) file"},
        // An empty key and a missing one give the index no entry.
        {7, 2, false, "Can't find BW2_DPDK_ROUTE in DPD enabled map"},
        {7, 3, false, "Can't find BW3_DPDK_ROUTE in DPD enabled map"},
        {9, 4, true, nullptr},
        // Only indexes 0 to 4 are read.
        {9, 5, false, "Can't find BW5_DPDK_ROUTE in DPD enabled map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.route) + " @ " + std::to_string(c.bwIndex));
        g_lines.clear();
        EXPECT_EQ(item.IsCalTheBW(c.route, c.bwIndex), c.calibrated);
        if (c.line != nullptr) {
            EXPECT_EQ(LinesWith(c.line), 1u);
        }
    }
}

TEST_F(MmrfEtDpdCommonTest, ARouteListKeepsItsFirst500Routes) {
    std::string routes;
    for (int route = 1; route <= 501; ++route) {
        routes += (route > 1 ? "," : "") + std::to_string(route);
    }
    UseCfg("[LTE DPD Route]\nBW0_DPDK_ROUTE = " + routes + "\n");
    ProbeV9Item item(Handle(), id_, kLte, true);
    item.readRoutes = true;
    ASSERT_EQ(Run(item).result, 0u);
    item.SetEnableByRoute(true);
    EXPECT_TRUE(item.IsCalTheBW(1, 0));
    EXPECT_TRUE(item.IsCalTheBW(500, 0));
    EXPECT_FALSE(item.IsCalTheBW(501, 0));
}

TEST_F(MmrfEtDpdCommonTest, AnEtItemOfAnotherRatReadsTheNrEtKeys) {
    // RAT codes other than 16 are NR; an ET item's keys carry "ET".
    UseCfg(
        "[LTE ET Route]\nBW2_ETK_ROUTE = 4\n[NR ET Route]\nBW1_ETK_ROUTE = 4\n"
        "BW2_ETK_ROUTE =\n");
    for (uint16_t rat : {kNr, uint16_t(20)}) {
        SCOPED_TRACE(rat);
        g_lines.clear();
        ProbeV9Item item(Handle(), id_, rat, false);
        item.readRoutes = true;
        ASSERT_EQ(Run(item).result, 0u);
        EXPECT_EQ(LinesWith("User configure route: BW1_ETK_ROUTE = 4 @[NR ET Route]"), 1u);
        EXPECT_EQ(LinesWith("Can't find BW2_ETK_ROUTE in [NR ET Route] in cfg."), 1u);
        item.SetEnableByRoute(true);
        EXPECT_TRUE(item.IsCalTheBW(4, 1));
        g_lines.clear();
        EXPECT_FALSE(item.IsCalTheBW(4, 2));
        EXPECT_EQ(LinesWith("Can't find BW2_ETK_ROUTE in ET enabled map"), 1u);
        EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_NR);
    }
}

TEST_F(MmrfEtDpdCommonTest, AMissingRouteSectionFailsWithTheSection) {
    UseCfg("[LTE DPD]\nStart Cal Timeout = 90\n");
    ProbeV9Item item(Handle(), id_, kLte, true);
    item.readRoutes = true;
    const Outcome outcome = Run(item);
    EXPECT_EQ(outcome.result, 1u);
    EXPECT_EQ(outcome.code, 2000);
    EXPECT_NE(outcome.detail.find("LTE DPD Route"), std::string::npos) << outcome.detail;
    EXPECT_EQ(LinesWith("Can't find [LTE DPD Route] in cfg."), 1u);
}

TEST_F(MmrfEtDpdCommonTest, ARouteTheRouteWordCannotHoldOrNoNumberIsRefusedNamingItsKey) {
    const char* const values[] = {"3,65536", "3,-1", "3,x"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        UseCfg(std::string("[NR DPD Route]\nBW0_DPDK_ROUTE = 7\nBW3_DPDK_ROUTE = ") + value + "\n");
        ProbeV9Item item(Handle(), id_, kNr, true);
        item.readRoutes = true;
        const Outcome outcome = Run(item);
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 1002);
        EXPECT_EQ(outcome.detail, std::string("Section:[NR DPD Route], Keyword:BW3_DPDK_ROUTE, "
                                              "value:") +
                                      value);
    }
    // The widest route a route word holds is taken.
    UseCfg("[NR DPD Route]\nBW3_DPDK_ROUTE = 0,65535\n");
    ProbeV9Item item(Handle(), id_, kNr, true);
    item.readRoutes = true;
    ASSERT_EQ(Run(item).result, 0u);
    item.SetEnableByRoute(true);
    EXPECT_TRUE(item.IsCalTheBW(65535, 3));
    EXPECT_TRUE(item.IsCalTheBW(0, 3));
}

TEST_F(MmrfEtDpdCommonTest, ConfigurationBitsTakeOnlyTheValueOne) {
    UseCfg("[Bits]\nOne = 1\nTwo = 2\nZero = 0\n");
    TIniFile* cfg = Handle()->GetCfg();
    struct Case {
        const char* key;
        uint16_t before;
        uint16_t after;
    };
    const Case cases[] = {
        {"One", 0x0000, 0x0008},  {"One", 0xFFFF, 0xFFFF},     {"Two", 0x00FF, 0x00F7},
        {"Zero", 0x0008, 0x0000}, {"Missing", 0x0008, 0x0008}, {"Missing", 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        uint16_t word = c.before;
        CMmrfEtDpdCommonV8::SetBitFromConfig(&word, 3, cfg, "Bits", c.key);
        EXPECT_EQ(word, c.after);
    }
    uint16_t word = 0x8001;
    EXPECT_EQ(CMmrfEtDpdCommonV8::SetBitValue(&word, 15, 0), &word);
    EXPECT_EQ(word, 0x0001);
    char text[] = "LTE BAND1 CID3 BW20000 DPD";
    CMmrfEtDpdCommonV8::ReplaceSpacesWithUnderscores(text);
    EXPECT_STREQ(text, "LTE_BAND1_CID3_BW20000_DPD");
}

TEST_F(MmrfEtDpdCommonTest, TheCapabilityParametersAreTheWordsAboveTheirFlagBits) {
    // LTE bytes 92 (ET) and 124 (DPD), NR bytes 36 and 32: items counted from byte 68 of the
    // LTE record and byte 12 of the NR one.
    Phone().lte.capability.calibrationItems[(92 - 68) / 4] = (7u << 2) | 3u;
    Phone().lte.capability.calibrationItems[(124 - 68) / 4] = (0x40004u << 2) | 1u;
    Phone().nr.capability.calibrationItems[(36 - 12) / 4] = (4u << 2) | 1u;
    Phone().nr.capability.calibrationItems[(32 - 12) / 4] = 0xFFFFFFFFu;
    ProbeV9Item lte(Handle(), id_, kLte, true);
    EXPECT_EQ(lte.GetEtCapabilityParameter(), 7u);
    EXPECT_EQ(lte.GetDpdCapabilityParameter(), 0x40004u);
    for (uint16_t rat : {kNr, uint16_t(64)}) {
        ProbeV9Item nr(Handle(), id_, rat, false);
        EXPECT_EQ(nr.GetEtCapabilityParameter(), 4u);
        EXPECT_EQ(nr.GetDpdCapabilityParameter(), 0x3FFFFFFFu);
    }
}

// ---- the waveform download ----

TEST_F(MmrfEtDpdCommonTest, TheV8PatternReachesThePhoneWholeInChunksOfAtMost61440Bytes) {
    struct Case {
        uint16_t rat;
        uint32_t set;
        uint32_t length;  // the pattern table's
        std::vector<std::string> chunks;
    };
    const std::string full = "61440/-";
    const Case cases[] = {
        {kLte, 0, 148176, {full, full, "25296/-"}},
        {kNr, 0, 279888, {full, full, full, full, "34128/-"}},
        // Any set but 0 is the characterisation waveform, sent with its own number.
        {kLte, 2, 576240, {full, full, full, full, full, full, full, full, full, "23280/-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rat) + " set " + std::to_string(c.set));
        quorsim::journal::Clear();
        etdpd::ExpectWaveform(Id(), 8, 0, c.rat, c.set, c.length);
        ProbeV9Item item(Handle(), id_, c.rat, true);
        item.download = true;
        item.set = c.set;
        ASSERT_EQ(Run(item).result, 0u);
        EXPECT_EQ(Chunks(kV8Command), c.chunks);
        EXPECT_TRUE(etdpd::PatternHeld(Id(), c.rat, c.set));
        EXPECT_NE(
            quorsim::journal::EntriesOf(Id()).back().fields.find(" set=" + std::to_string(c.set)),
            std::string::npos);
    }
    EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CMmrfEtDpdCommonV8::SetPatternData() version: "
                        "CL23871236"),
              3u);
}

TEST_F(MmrfEtDpdCommonTest, TheV9PatternFlagsTheChunkThatEndsIt) {
    struct Case {
        uint16_t rat;
        uint32_t version;
        uint32_t length;
        const char* name;
        std::vector<std::string> chunks;
    };
    const Case cases[] = {
        {kLte, 1, 148176, "Elva_V0_CL20220519", {"61440/0", "61440/0", "25296/1"}},
        {kNr, 2, 189336, "ElvaR_V0_CL20230119", {"61440/0", "61440/0", "61440/0", "5016/1"}},
        // Version 6 carries one calibration waveform for both RATs.
        {kNr, 6, 963144, "ElvaR_V3_CL20231031", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        g_lines.clear();
        etdpd::ExpectWaveform(Id(), 9, c.version, c.rat, 0, c.length);
        ProbeV9Item item(Handle(), id_, c.rat, true);
        item.download = true;
        item.version = c.version;
        ASSERT_EQ(Run(item).result, 0u);
        EXPECT_TRUE(etdpd::PatternHeld(Id(), c.rat, 0));
        if (!c.chunks.empty()) {
            EXPECT_EQ(Chunks(kV9Command), c.chunks);
        }
        EXPECT_EQ(LinesWith(std::string("QUORCalibrationLibrary::CMmrfEtDpdCommonV9::"
                                        "SetPatternData() version: ") +
                            c.name),
                  1u);
    }
    // Version 6 on LTE: the phone's LTE copy of the shared calibration waveform.
    quorsim::journal::Clear();
    etdpd::ExpectWaveform(Id(), 9, 6, kLte, 0, 963144);
    ProbeV9Item lte(Handle(), id_, kLte, true);
    lte.download = true;
    lte.version = 6;
    ASSERT_EQ(Run(lte).result, 0u);
    EXPECT_TRUE(etdpd::PatternHeld(Id(), kLte, 0));
}

TEST_F(MmrfEtDpdCommonTest, AV9VersionTheLibraryLacksOrAPatternAlreadySetSendsNothing) {
    etdpd::ExpectWaveform(Id(), 9, 1, kLte, 0, 148176);
    for (uint32_t version : {0u, 10u}) {
        SCOPED_TRACE(version);
        ProbeV9Item item(Handle(), id_, kLte, true);
        item.download = true;
        item.version = version;
        const Outcome outcome = Run(item);
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4001);
        EXPECT_EQ(outcome.detail,
                  "Tool doesn't support this DPD pattern version(" + std::to_string(version) + ")");
    }
    ProbeV9Item item(Handle(), id_, kLte, true);
    item.download = true;
    item.version = 1;
    item.m_patternAlreadySet = true;
    g_lines.clear();
    EXPECT_EQ(Run(item).result, 0u);
    EXPECT_EQ(LinesWith("SetPatternData"), 0u);
    EXPECT_EQ(Sent(kV9Command), 0u);
    EXPECT_FALSE(etdpd::PatternHeld(Id(), kLte, 0));
}

TEST_F(MmrfEtDpdCommonTest, AChunkThePhoneRefusesFailsWithItsStatusText) {
    struct Case {
        const char* name;
        uint32_t version;      // 0xFFFFFFFF: V8
        uint32_t phoneLength;  // what the phone expects
        int rejectChunk;
        std::string detail;
        size_t sent;
    };
    const Case cases[] = {
        {"V8 second chunk rejected", 0xFFFFFFFFu, 148176, 1,
         "SET_DPD_PATTERN_REJECTED, set_status(0) != 1", 2},
        {"V9 first chunk rejected", 1, 148176, 0, "SET_DPD_PATTERN_REJECTED, set_status(0) != 1",
         1},
        // The phone's copy is shorter than the library's pattern.
        {"V8 longer than the phone's", 0xFFFFFFFFu, 100000, -1,
         "SET_DPD_PATTERN_LENGTH_ERROR, set_status(0) != 1", 2},
        // The phone counts the last chunk earlier, so the flag disagrees.
        {"V9 last flag early for the phone", 1, 122880, -1,
         "SET_DPD_PATTERN_LAST_FLAG_ERROR, set_status(0) != 1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const bool v8 = c.version == 0xFFFFFFFFu;
        etdpd::ExpectWaveform(Id(), v8 ? 8 : 9, v8 ? 0 : c.version, kLte, 0, c.phoneLength);
        etdpd::Knobs knobs = etdpd::KnobsOf(Id());
        knobs.patternRejectChunk = c.rejectChunk;
        etdpd::SetKnobs(Id(), knobs);
        ProbeV9Item item(Handle(), id_, kLte, true);
        item.download = true;
        item.version = c.version;
        const Outcome outcome = Run(item);
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4001);
        EXPECT_EQ(outcome.detail, c.detail);
        // Nothing is sent after the refused chunk.
        EXPECT_EQ(Sent(v8 ? kV8Command : kV9Command), c.sent);
        EXPECT_FALSE(etdpd::PatternHeld(Id(), kLte, 0));
    }
}

TEST_F(MmrfEtDpdCommonTest, AFailedChunkEndsTheTryAndTheRetrySendsFromTheFirstChunk) {
    UseCfg("[ShareLibrary Settings]\nCalibration Retry Count = 2\n");
    etdpd::ExpectWaveform(Id(), 9, 1, kLte, 0, 148176);
    quorsim::FailureSpec spec;
    spec.function = kV9Command;
    spec.nthCall = 2;
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    ProbeV9Item item(Handle(), id_, kLte, true);
    item.download = true;
    item.version = 1;
    ASSERT_EQ(Run(item).result, 0u);
    // The first try ends at its failed second chunk, leaving its first one with the phone. The
    // chunks carry no position, so the phone takes the second try's first chunk as the next
    // one and refuses the chunk after it (past its length), dropping what it had; the third
    // try then goes through from the start.
    EXPECT_EQ(Chunks(kV9Command),
              (std::vector<std::string>{"61440/0", "61440/0", "61440/0", "61440/0", "61440/0",
                                        "61440/0", "25296/1"}));
    EXPECT_TRUE(etdpd::PatternHeld(Id(), kLte, 0));
}

TEST_F(MmrfEtDpdCommonTest, AFailedPatternCommandEndsTheRunWithItsDetail) {
    for (unsigned nth : {1u, 2u, 3u}) {
        SCOPED_TRACE(nth);
        TearDown();
        SetUp();
        etdpd::ExpectWaveform(Id(), 8, 0, kLte, 0, 148176);
        quorsim::FailureSpec spec;
        spec.function = kV8Command;
        spec.nthCall = nth;
        spec.handle = Id();
        spec.result = 17;
        quorsim::failures::Inject(spec);
        quorsim::journal::Clear();
        ProbeV9Item item(Handle(), id_, kLte, true);
        item.download = true;
        const Outcome outcome = Run(item);
        EXPECT_EQ(outcome.result, 1u);
        EXPECT_EQ(outcome.code, 4001);
        EXPECT_NE(outcome.detail.find(kV8Command), std::string::npos) << outcome.detail;
        EXPECT_EQ(Sent(kV8Command), nth);
        EXPECT_FALSE(etdpd::PatternHeld(Id(), kLte, 0));
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
