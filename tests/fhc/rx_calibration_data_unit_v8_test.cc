// The Rx type-1 data unit's generation-6 forms on reports and tables the test chooses: the
// evaluation keyed by (eLNA, iLNA) with its derived LPM rows, and the V8 base blocks, with the
// inputs that make each of them fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data_unit_test_support.h"
#include "fhc/calibration_data_unit.h"
#include "foundation/ports/captured_log.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::CodeOf;
using Combination = std::pair<uint8_t, uint8_t>;  // (eLNA, iLNA)

// Per power mode the measured steps' combinations and downlink powers; the derived
// combinations; the calibrated set of each power mode.
class V8Sources final : public fhc_testing::Generation6Type1RxSources {
  public:
    std::vector<int8_t> GetRxCalFrequencyIdx(uint16_t, uint16_t,
                                             const std::vector<uint8_t>&) override {
        return {};
    }
    std::optional<uint16_t> GetAttributeIndex(uint16_t) override { return 0; }
    uint32_t GetScGainStepCount(bool anchor, uint16_t mode, uint16_t) override {
        anchorAsked = anchorAsked || anchor;
        return static_cast<uint32_t>(steps[mode].size());
    }
    int16_t GetScDlPowerByStep(bool, uint16_t mode, uint8_t step, uint16_t, uint16_t) override {
        return dl[mode].at(step);
    }
    ScGainStep GetScGainByStep(bool, uint16_t mode, uint8_t step, uint16_t, bool) override {
        const Combination c = steps[mode].at(step);
        return ScGainStep{c.first, c.second, 0, 0};
    }
    bool IsLpmDerivationOff() override { return derivationOff; }
    bool IsScGainCalibrated(bool, uint16_t mode, uint8_t eLna, uint8_t iLna, uint16_t) override {
        return calibrated[mode].count({eLna, iLna}) != 0;
    }
    // Naming bytes that tell the combination: (10 + eLNA, 20 + iLNA), LPM 100 more.
    std::pair<uint8_t, uint8_t> GetScGainNaming(uint16_t mode, uint8_t eLna,
                                                uint8_t iLna) override {
        return {static_cast<uint8_t>(10 + eLna + 100 * mode),
                static_cast<uint8_t>(20 + iLna + 100 * mode)};
    }
    uint32_t GetScLpmCalcStepCount(uint16_t) override {
        return static_cast<uint32_t>(derived.size());
    }
    ScGainStep GetScLpmCalcGainByStep(uint8_t step, uint16_t) override {
        return ScGainStep{derived.at(step).first, derived.at(step).second, 0, 0};
    }
    bool SetRxFreqList(uint32_t, uint16_t, uint16_t, const std::vector<uint32_t>&) override {
        return true;
    }
    uint32_t GetRxCentralFreq(uint16_t, uint16_t) override { return 0; }
    bool GetRxCbChannelFreq(uint16_t, uint32_t*, uint32_t*) override { return false; }
    void SetOffsetPathlossCriteria(uint16_t, const std::vector<uint8_t>&) override {}

    // HPM measures (0,0), (1,0) and the reference (2,1); LPM the reference alone and derives
    // the other two.
    std::vector<Combination> steps[2] = {{{0, 0}, {1, 0}, {2, 1}}, {{2, 1}}};
    std::vector<int16_t> dl[2] = {{-1600, -1920, -2080}, {-2240}};
    std::vector<Combination> derived = {{0, 0}, {1, 0}};
    std::set<Combination> calibrated[2] = {{{0, 0}, {1, 0}, {2, 1}}, {{0, 0}, {1, 0}, {2, 1}}};
    bool derivationOff = false;
    bool anchorAsked = false;
};

// A report whose step s of power mode m reads rssi[m][s] on the main path and 32 (1 dB) less
// on the diversity path, at every frequency.
RxScReport Report(size_t frequencies, const std::vector<int16_t> (&rssi)[2]) {
    RxScReport report;
    report.rssiGroups.resize(frequencies);
    for (auto& group : report.rssiGroups) {
        for (int path = 0; path < 2; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                for (const int16_t r : rssi[mode]) {
                    group[path][mode].push_back(static_cast<int16_t>(r - 32 * path));
                }
            }
        }
    }
    return report;
}

CRxT1CalibrationDataUnit Unit(V8Sources* sources, size_t frequencies) {
    CRxT1CalibrationDataUnit unit(0, sources);
    for (size_t f = 0; f < frequencies; ++f) {
        unit.m_freqKhzList.push_back(2110000 + 10000 * static_cast<uint32_t>(f));
    }
    return unit;
}

std::optional<int16_t> Stored(const CRxT1CalibrationDataUnit& unit, uint8_t path, uint8_t mode,
                              uint8_t freq, Combination c) {
    const auto it = unit.m_pathLoss[path].sc.find({mode, freq, c.first, c.second});
    return it == unit.m_pathLoss[path].sc.end() ? std::nullopt : std::optional<int16_t>(it->second);
}

// Measured steps are downlink power less RSSI; each derived LPM row is its HPM row less the
// reference combination's HPM/LPM difference, per path.
TEST(RxEvaluationV8, MeasuredStepsAndDerivedLpmRowsFillBothPaths) {
    V8Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 2);
    // HPM RSSI -93.75 dB at -50 dBm: 43.75 dB (1400), and so on.
    const std::vector<int16_t> rssi[2] = {{-3000, -3100, -3300}, {-3200}};
    testing_support::CapturedLog log;
    unit.EvaluateCalibrationResult(Report(2, rssi));
    // Each frequency's head names a base route, not an anchor.
    size_t heads = 0;
    for (const auto& line : log.Lines()) {
        heads += line.text.find("RX Type1 calibration result") != std::string::npos &&
                 line.text.find(", isAnchor = 0, Freq") != std::string::npos;
    }
    EXPECT_EQ(heads, 2u);
    for (uint8_t f = 0; f < 2; ++f) {
        for (uint8_t path = 0; path < 2; ++path) {
            SCOPED_TRACE(testing::Message() << "frequency " << int(f) << " path " << int(path));
            const int16_t d = static_cast<int16_t>(32 * path);
            EXPECT_EQ(Stored(unit, path, 0, f, {0, 0}), -1600 + 3000 + d);
            EXPECT_EQ(Stored(unit, path, 0, f, {1, 0}), -1920 + 3100 + d);
            EXPECT_EQ(Stored(unit, path, 0, f, {2, 1}), -2080 + 3300 + d);
            EXPECT_EQ(Stored(unit, path, 1, f, {2, 1}), -2240 + 3200 + d);
            // Reference difference H(2,1) - L(2,1) = 1220 - 960 = 260.
            EXPECT_EQ(Stored(unit, path, 1, f, {0, 0}), 1400 + d - 260);
            EXPECT_EQ(Stored(unit, path, 1, f, {1, 0}), 1180 + d - 260);
        }
    }
}

// A bypassed path stores nothing and so holds no reference combination: the other path still
// gets its derived rows, and the unit does not fail.
TEST(RxEvaluationV8, ABypassedPathLeavesTheOtherPathsDerivedRows) {
    V8Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
    unit.m_bypassRxmCal = true;
    const std::vector<int16_t> rssi[2] = {{-3000, -3100, -3300}, {-3200}};
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report(1, rssi)); }), 0);
    EXPECT_FALSE(Stored(unit, 0, 1, 0, {0, 0}));
    // The diversity path: HPM (0, 0) 1432 less its reference difference 260.
    EXPECT_EQ(Stored(unit, 1, 1, 0, {0, 0}), 1400 + 32 - 260);
}

// A derived loss beyond the table's range fails 4000 like a measured one instead of wrapping:
// HPM (0, 0) 30400 less a reference difference of -3000 is 33400.
TEST(RxEvaluationV8, ADerivedLossBeyondTheTableFailsInsteadOfWrapping) {
    V8Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
    const std::vector<int16_t> rssi[2] = {{-32000, -3100, -3300}, {-6460}};
    EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(Report(1, rssi)); }), 4000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "pathlossMain");
    EXPECT_FALSE(Stored(unit, 0, 1, 0, {0, 0}));
}

// No derived rows for an anchor unit, nor when the phone derives its own; the anchor unit
// asks for its anchor steps.
TEST(RxEvaluationV8, DerivedRowsOnlyForABaseUnitWhoseDerivationIsOn) {
    const std::vector<int16_t> rssi[2] = {{-3000, -3100, -3300}, {-3200}};
    for (const bool anchor : {false, true}) {
        for (const bool off : {false, true}) {
            SCOPED_TRACE(testing::Message() << "anchor " << anchor << " off " << off);
            V8Sources sources;
            sources.derivationOff = off;
            CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
            unit.m_calDataType = anchor ? CAL_DATA_RX_TYPE1_ANCHOR : CAL_DATA_RX_TYPE1;
            unit.EvaluateCalibrationResult(Report(1, rssi));
            EXPECT_EQ(sources.anchorAsked, anchor);
            EXPECT_EQ(Stored(unit, 0, 1, 0, {0, 0}).has_value(), !anchor && !off);
            EXPECT_TRUE(Stored(unit, 0, 1, 0, {2, 1}).has_value());
        }
    }
}

// A path loss is computed wide: -32767 < loss < 32767 is stored, anything else (also a
// difference that would wrap in 16 bits into an accepted value) fails 4000 naming the path;
// a saturated reading is never a path loss. A bypassed path is neither tested nor stored.
TEST(RxEvaluationV8, PathLossRangeAndSaturatedReadingsFailUnlessThePathIsBypassed) {
    struct Case {
        const char* name;
        int16_t dl;
        int16_t rssi;
        bool bypassMain;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"75 dB", -600, -3000, false, 0, ""},
        {"upper edge", 32766, 0, false, 0, ""},
        {"lower edge", -32766, 0, false, 0, ""},
        {"at the upper limit", 32767, 0, false, 4000, "pathlossMain"},
        {"at the lower limit", -1, 32766, false, 4000, "pathlossMain"},
        {"would wrap in 16 bits", -3200, 32000, false, 4000, "pathlossMain"},
        {"saturated", -1600, -32768, false, 4000, "pathlossMain"},
        {"saturated but bypassed", -1600, -32768, true, 4000, "pathlossDiv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V8Sources sources;
        sources.steps[0] = {{2, 1}};
        sources.steps[1] = {{2, 1}};
        sources.dl[0] = {c.dl};
        sources.dl[1] = {c.dl};
        sources.derivationOff = true;
        CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
        unit.m_bypassRxmCal = c.bypassMain;
        RxScReport report;
        report.rssiGroups.resize(1);
        for (auto& path : report.rssiGroups[0]) {
            for (auto& mode : path) {
                mode.assign(1, c.rssi);
            }
        }
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(report); }), c.code);
        EXPECT_FALSE(c.bypassMain && Stored(unit, 0, 0, 0, {2, 1}));
        if (c.code == 0) {
            EXPECT_EQ(Stored(unit, 0, 0, 0, {2, 1}), c.dl - c.rssi);
            EXPECT_EQ(Stored(unit, 1, 1, 0, {2, 1}), c.dl - c.rssi);
        } else {
            EXPECT_STREQ(unit.m_status.GetDetail(), c.detail);
        }
    }
}

// A gain index outside eLNA 0..8 / iLNA 0..2, of a measured or a derived step, a report without
// the step, or a missing reference combination fail 3000.
TEST(RxEvaluationV8, BadGainIndexesShortReportsAndMissingReferencesFail) {
    const std::vector<int16_t> rssi[2] = {{-3000, -3100, -3300}, {-3200}};
    struct Case {
        const char* name;
        void (*arrange)(V8Sources*);
        size_t reportSteps;
        const char* detail;
        const char* line;  // the error line after the method's "()"
    };
    const Case cases[] = {
        {"measured eLNA 9",
         [](V8Sources* s) {
             s->steps[0][1] = {9, 0};
         },
         3, "Index out of range:iLnaIdx or eLnaIdx",
         " m_pCalibrationUnit->GetScGainByStep() failed, eLnaIdx = 9, iLnaIdx = 0,"},
        {"derived iLNA 3",
         [](V8Sources* s) {
             s->derived[0] = {0, 3};
         },
         3, "Index out of range:iLnaIdx or eLnaIdx",
         " m_pCalibrationUnit->GetScLpmCalcGainByStep() failed, rxLpmStepIndex = 0, eLnaIdx = 0, "
         "iLnaIdx = 3,"},
        {"report one step short", [](V8Sources*) {}, 2, "Index out of range:stepIdx", nullptr},
        {"no LPM reference",
         [](V8Sources* s) {
             s->steps[1][0] = {1, 1};
         },
         3, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V8Sources sources;
        c.arrange(&sources);
        CRxT1CalibrationDataUnit unit = Unit(&sources, 1);
        RxScReport report = Report(1, rssi);
        for (auto& path : report.rssiGroups[0]) {
            path[0].resize(c.reportSteps);
        }
        testing_support::CapturedLog log;
        EXPECT_EQ(CodeOf([&] { unit.EvaluateCalibrationResult(report); }), 3000);
        if (c.detail != nullptr) {
            EXPECT_STREQ(unit.m_status.GetDetail(), c.detail);
        }
        if (c.line != nullptr) {
            const std::string ending = std::string("()") + c.line;
            EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [&](const auto& l) {
                return l.text.size() >= ending.size() &&
                       l.text.compare(l.text.size() - ending.size(), ending.size(), ending) == 0;
            })) << ending;
        }
    }
}

// The block header, the slot order of the calibrated combinations (eLNA outermost, each power
// mode counting its own), and 17 frequencies in two blocks whose second holds position 16 alone.
TEST(RxBlocksV8, CalibratedCombinationsTakeTheirSlotsInGainOrder) {
    V8Sources sources;
    // HPM calibrates (0,2), (1,0), (3,1); LPM (1,0), (3,1) only.
    sources.calibrated[0] = {{3, 1}, {0, 2}, {1, 0}};
    sources.calibrated[1] = {{3, 1}, {1, 0}};
    CRxT1CalibrationDataUnit unit = Unit(&sources, 17);
    unit.m_band = 3;
    unit.m_rfRouteList = {7, 9};
    unit.m_temperatureOffsets = {1, -2, 3};
    for (uint8_t f = 0; f < 17; ++f) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (const Combination& c : sources.calibrated[mode]) {
                    unit.SetScPathLoss(
                        &unit.m_pathLoss[path], mode, f, c.first, c.second,
                        static_cast<int16_t>(1000 * path + 100 * mode + 10 * c.first + c.second +
                                             2000 * (f == 16)));
                }
            }
        }
    }
    const std::vector<MmrfRxType1BlockV8> blocks = unit.ComposeBaseCalDataListV8();
    ASSERT_EQ(blocks.size(), 2u);
    for (const MmrfRxType1BlockV8& block : blocks) {
        EXPECT_EQ(block.band, 3);
        EXPECT_EQ(block.rfRoute[0], 7);
        EXPECT_EQ(block.temperatureOffset[1], -2);
        EXPECT_EQ(block.temperatureOffset[3], 0);
    }
    EXPECT_EQ(blocks[0].dlFrequencyKhz[15], 2260000u);
    EXPECT_EQ(blocks[1].dlFrequencyKhz[0], 2270000u);
    EXPECT_EQ(blocks[1].dlFrequencyKhz[1], 0u);
    const MmrfRxLossPair(&diversity)[kMmrfRxType1Slots] = blocks[0].loss[4][1];
    EXPECT_EQ(diversity[0].hpm, 1002);
    EXPECT_EQ(diversity[1].hpm, 1010);
    EXPECT_EQ(diversity[2].hpm, 1031);
    EXPECT_EQ(diversity[0].lpm, 1110);
    EXPECT_EQ(diversity[1].lpm, 1131);
    EXPECT_EQ(diversity[2].lpm, 0);
    EXPECT_EQ(diversity[3].hpm, 0);
    EXPECT_EQ(blocks[1].loss[0][0][2].hpm, 2031);
    EXPECT_EQ(blocks[1].loss[1][0][0].hpm, 0);

    // The same block byte by byte (1,364 bytes): band at 0, the first RF route at 2, the
    // frequencies at 4 + 4 f, the pair of slot f, antenna a and slot number m at
    // 68 + 4 (20 f + 10 a + m) with its LPM value first, the temperature offsets at 1348.
    ASSERT_EQ(sizeof blocks[0], 1364u);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&blocks[0]);
    const auto i16 = [&](size_t at) {
        return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
    };
    const auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    EXPECT_EQ(i16(0), 3);
    EXPECT_EQ(i16(2), 7);
    EXPECT_EQ(u32(4 + 4 * 15), 2260000u);
    const size_t pair = 68 + 4 * (20 * 4 + 10 * 1);
    EXPECT_EQ(i16(pair), 1110) << "slot 4, diversity, first LPM combination (1,0)";
    EXPECT_EQ(i16(pair + 2), 1002) << "its HPM value, combination (0,2)";
    EXPECT_EQ(i16(pair + 4 + 2), 1010);
    EXPECT_EQ(i16(pair + 8), 0) << "LPM calibrates two combinations";
    EXPECT_EQ(i16(68 + 4 * (20 * 4 + 10 * 0 + 1)), 131) << "main path, LPM (3,1)";
    EXPECT_EQ(i16(1348), 1);
    EXPECT_EQ(i16(1348 + 2), -2);
    EXPECT_EQ(i16(1348 + 6), 0);
}

// The block header as the phone reads it: band at 0, RF route at 2, the u32 frequency of slot
// f (position 16 b + f, 0 past the list's end) at 4 + 4 f, and at 1348 the first up to eight
// temperature offsets (i16), 0 where the list is shorter.
TEST(RxBlocksV8, TheHeaderCarriesItsBlocksFrequenciesAndTheFirstEightTemperatureOffsets) {
    V8Sources sources;
    sources.calibrated[0] = {{0, 0}};
    sources.calibrated[1] = {{0, 0}};
    struct Case {
        std::vector<int16_t> offsets;
        int16_t expected[8];
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{-7}, {-7, 0, 0, 0, 0, 0, 0, 0}},
        {{11, 12, 13, 14, 15, 16, 17, -18}, {11, 12, 13, 14, 15, 16, 17, -18}},
        {{11, 12, 13, 14, 15, 16, 17, 18, 19}, {11, 12, 13, 14, 15, 16, 17, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.offsets.size() << " offsets");
        CRxT1CalibrationDataUnit unit = Unit(&sources, 20);
        unit.m_band = 66;
        unit.m_rfRouteList = {5};
        unit.m_temperatureOffsets = c.offsets;
        for (uint8_t f = 0; f < 20; ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    unit.SetScPathLoss(&unit.m_pathLoss[path], mode, f, 0, 0, -100);
                }
            }
        }
        const std::vector<MmrfRxType1BlockV8> blocks = unit.ComposeBaseCalDataListV8();
        ASSERT_EQ(blocks.size(), 2u);
        for (size_t b = 0; b < 2; ++b) {
            std::vector<uint8_t> bytes(sizeof(MmrfRxType1BlockV8));
            ASSERT_EQ(bytes.size(), 1364u);
            std::memcpy(bytes.data(), &blocks[b], bytes.size());
            auto u16 = [&](size_t at) {
                return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
            };
            auto u32 = [&](size_t at) {
                return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16;
            };
            EXPECT_EQ(u16(0), 66) << "block " << b;
            EXPECT_EQ(u16(2), 5) << "block " << b;
            for (size_t f = 0; f < 16; ++f) {
                const size_t position = 16 * b + f;
                const uint32_t expected =
                    position < 20 ? 2110000 + 10000 * static_cast<uint32_t>(position) : 0;
                EXPECT_EQ(u32(4 + 4 * f), expected) << "block " << b << " slot " << f;
            }
            for (size_t t = 0; t < 8; ++t) {
                EXPECT_EQ(static_cast<int16_t>(u16(1348 + 2 * t)), c.expected[t])
                    << "block " << b << " offset " << t;
            }
        }
    }
}

// An eleventh calibrated combination has no slot, and a calibrated combination without a value
// cannot be written: either fails the whole list rather than leaving a block out of it.
TEST(RxBlocksV8, ABlockThatCannotBeComposedFailsTheList) {
    V8Sources eleven;
    eleven.calibrated[0].clear();
    for (uint8_t e = 0; e < 4; ++e) {
        for (uint8_t i = 0; i < 3; ++i) {
            if (eleven.calibrated[0].size() < 11) {
                eleven.calibrated[0].insert({e, i});
            }
        }
    }
    eleven.calibrated[1].clear();
    CRxT1CalibrationDataUnit full = Unit(&eleven, 1);
    for (const Combination& c : eleven.calibrated[0]) {
        full.SetScPathLoss(&full.m_pathLoss[0], 0, 0, c.first, c.second, 1);
    }
    EXPECT_EQ(CodeOf([&] { full.ComposeBaseCalDataListV8(); }), 3000);
    EXPECT_STREQ(full.m_status.GetDetail(), "Index out of range:lanModeIdx");

    // Frequency 16 (the second block) lacks its diversity LPM value.
    V8Sources sources;
    CRxT1CalibrationDataUnit gap = Unit(&sources, 20);
    for (uint8_t f = 0; f < 20; ++f) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (const Combination& c : sources.calibrated[mode]) {
                    if (!(f == 16 && path == 1 && mode == 1)) {
                        gap.SetScPathLoss(&gap.m_pathLoss[path], mode, f, c.first, c.second, 5);
                    }
                }
            }
        }
    }
    EXPECT_EQ(CodeOf([&] { gap.ComposeBaseCalDataListV8(); }), 3000);
    gap.m_freqKhzList.resize(16);
    EXPECT_EQ(gap.ComposeBaseCalDataListV8().size(), 1u);
}

// A unit of more than 64 frequencies cannot be composed: the fill logs the size against the
// limit and fails 3000 naming itself; 64 frequencies make four blocks.
TEST(RxBlocksV8, MoreThanSixtyFourFrequenciesFailTheFill) {
    V8Sources sources;
    for (const size_t frequencies : {size_t{64}, size_t{65}}) {
        SCOPED_TRACE(frequencies);
        CRxT1CalibrationDataUnit unit = Unit(&sources, frequencies);
        for (uint8_t f = 0; f < frequencies; ++f) {
            for (uint8_t path = 0; path < 2; ++path) {
                for (uint8_t mode = 0; mode < 2; ++mode) {
                    for (const Combination& c : sources.calibrated[mode]) {
                        unit.SetScPathLoss(&unit.m_pathLoss[path], mode, f, c.first, c.second, 5);
                    }
                }
            }
        }
        testing_support::CapturedLog log;
        if (frequencies == 64) {
            EXPECT_EQ(unit.ComposeBaseCalDataListV8().size(), 4u);
            continue;
        }
        EXPECT_EQ(CodeOf([&] { unit.ComposeBaseCalDataListV8(); }), 3000);
        EXPECT_STREQ(unit.m_status.GetDetail(),
                     "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillBaseScPathLoss");
        EXPECT_EQ(
            log.Count(LOG_LEVEL_ERROR,
                      "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillBaseScPathLoss() "
                      "pathLoss.size() = 65 > MMTST_MAX_FHC_FREQ_NUM_V8 = 64, unexpected "
                      "condition"),
            1u);
    }
}

// The anchor record of the frequencies given: header, each frequency with its position's path
// losses as steps in gain order (HPM entries from byte 4, LPM from byte 100 of the item), and
// the naming bytes of each combination. Seven frequencies, a frequency the unit does not
// hold, a thirteenth step and a step count other than the attribute's fail 3000.
TEST(RxAnchorV8, TheRecordCarriesTheGivenFrequenciesStepsAndNames) {
    V8Sources sources;
    CRxT1CalibrationDataUnit unit = Unit(&sources, 8);
    unit.m_calDataType = CAL_DATA_RX_TYPE1_ANCHOR;
    unit.m_band = 7;
    unit.m_calIdx = 3;
    unit.m_sxIdxList = {5};
    // Anchor steps: HPM (0,0), (1,0), (2,1); LPM (0,0), (1,0), (2,1) measured as well.
    sources.steps[1] = sources.steps[0];
    for (uint8_t f = 0; f < 8; ++f) {
        for (uint8_t path = 0; path < 2; ++path) {
            for (uint8_t mode = 0; mode < 2; ++mode) {
                for (const Combination& c : sources.calibrated[mode]) {
                    unit.SetScPathLoss(&unit.m_pathLoss[path], mode, f, c.first, c.second,
                                       static_cast<int16_t>(1000 * f + 100 * path + 50 * mode +
                                                            10 * c.first + c.second));
                }
            }
        }
    }
    // A split band of four of the unit's eight frequencies.
    const std::vector<uint32_t> split = {unit.m_freqKhzList[5], unit.m_freqKhzList[1],
                                         unit.m_freqKhzList[2], unit.m_freqKhzList[7]};
    MmrfRxType1AnchorRecordV8 record{};
    unit.ComposeAnchorCalData(&record, split);
    EXPECT_EQ(record.band, 7);
    EXPECT_EQ(record.calIdx, 3);
    EXPECT_EQ(record.sxIdx, 5);
    EXPECT_EQ(record.frequencyCount, 4);
    EXPECT_EQ(record.item[0].frequencyKhz, unit.m_freqKhzList[5]);
    const MmrfRxAnchorEntryV8& lpmDiv = record.item[0].entry[1][2][1];
    EXPECT_EQ(lpmDiv.pathLoss, 5000 + 100 + 50 + 21);
    EXPECT_EQ(lpmDiv.gainName[0], 112);
    EXPECT_EQ(lpmDiv.gainName[1], 121);
    EXPECT_EQ(record.item[3].entry[0][1][0].pathLoss, 7010);
    EXPECT_EQ(record.item[3].entry[0][3][0].pathLoss, 0);
    EXPECT_EQ(record.item[4].frequencyKhz, 0u);

    MmrfRxType1AnchorRecordV8 other{};
    std::vector<uint32_t> seven(unit.m_freqKhzList.begin(), unit.m_freqKhzList.begin() + 7);
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(&other, seven); }), 3000);
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(&other, {2105000}); }), 3000);
    sources.steps[1].pop_back();  // three calibrated, two measured
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(&other, split); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(), "Index out of range:stepIdx");
    sources.steps[1] = sources.steps[0];
    sources.steps[1].push_back({8, 2});  // four measured, three calibrated
    EXPECT_EQ(CodeOf([&] { unit.ComposeAnchorCalData(&other, split); }), 3000);
    EXPECT_STREQ(unit.m_status.GetDetail(),
                 "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillAnchorScPathLoss");

    // Thirteen calibrated steps fail at the thirteenth, before the count test.
    V8Sources many;
    many.calibrated[0].clear();
    many.steps[0].clear();
    for (uint8_t e = 0; e < 5; ++e) {
        for (uint8_t i = 0; i < 3; ++i) {
            if (many.calibrated[0].size() < 13) {
                many.calibrated[0].insert({e, i});
                many.steps[0].push_back({e, i});
            }
        }
    }
    CRxT1CalibrationDataUnit wide = Unit(&many, 1);
    wide.m_calDataType = CAL_DATA_RX_TYPE1_ANCHOR;
    for (const Combination& c : many.calibrated[0]) {
        wide.SetScPathLoss(&wide.m_pathLoss[0], 0, 0, c.first, c.second, 1);
    }
    testing_support::CapturedLog log;
    EXPECT_EQ(CodeOf([&] { wide.ComposeAnchorCalData(&other, wide.m_freqKhzList); }), 3000);
    EXPECT_STREQ(wide.m_status.GetDetail(), "Index out of range:stepIdx");
    EXPECT_EQ(log.Count(LOG_LEVEL_ERROR,
                        "QUORCalibrationLibrary::CRxT1CalibrationDataUnit::FillAnchorScPathLoss() "
                        "pwrModeIdx = 0, stepIdx = 12 >= "
                        "MMTST_MAX_RX_ANCHOR_PWR_STEP_PER_MODE_ACCESS_NUM_V8 = 12, unexpected "
                        "condition"),
              1u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
