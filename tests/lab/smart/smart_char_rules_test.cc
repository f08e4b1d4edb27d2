/*
 * Checks the lookups and formulas behind the test cases with literal numbers and no phone. They
 * cover bandwidth and spacing indices, modulation, power reduction, downlink pairing, transmit
 * power, spur windows and the current. The tests share no state and can run in any order. Unknown
 * input is answered in three ways that callers must tell apart: an empty optional from many
 * lookups, 0 from the RB maximums, and a default entry from the modulation tables.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "lab/smart/smart_char_rules.h"

namespace QUORCalibrationLibrary {
namespace smart_char {
namespace {

TEST(SmartCharRules, BandwidthAndScsIndices) {
    // The match allows a small error, so a value that went through floating point still finds 1.4
    // MHz.
    EXPECT_EQ(LteBandwidthIndex(1.4000001), 0);
    EXPECT_EQ(LteBandwidthIndex(20.0), 5);
    EXPECT_FALSE(LteBandwidthIndex(2.0).has_value());
    // This table has no 70 MHz, so 100 MHz is index 11 here, while the tool specification's
    // indices put it at 12.
    EXPECT_EQ(NrBandwidthIndexTruncated(100.0), 11);
    EXPECT_EQ(NrBandwidthIndexTruncated(90.7), 10);  // truncated
    // Truncation works on the whole part: 90.7 is looked up as 90, but 99.9 as 99, which is no
    // bandwidth.
    EXPECT_FALSE(NrBandwidthIndexTruncated(99.9).has_value());
    EXPECT_FALSE(NrBandwidthIndexTruncated(70.0).has_value());
    // This check uses a tolerance and does not truncate; otherwise 99.9999999 would become 99 and
    // be refused.
    EXPECT_TRUE(IsNrBandwidth(99.9999999));
    EXPECT_FALSE(IsNrBandwidth(70.0));
    EXPECT_EQ(ScsIndex(60), 2);
    EXPECT_EQ(ScsIndex(240), 4);
    EXPECT_FALSE(ScsIndex(45).has_value());
    EXPECT_EQ(LteMaxRb(3), 50);
    // An unknown index gives 0 RBs, not an empty optional, so a caller has to test for 0.
    EXPECT_EQ(LteMaxRb(6), 0);
    EXPECT_EQ(NrMaxRb(1, 11), 273);
    EXPECT_EQ(NrMaxRb(0, 8), 0);  // 15 kHz at 60 MHz is not defined
    EXPECT_EQ(NrMaxRb(2, 0), 0);
    // Spacing index 3 has no RB maximum, although the spacing lookup itself goes on to index 4 for
    // 240 kHz.
    EXPECT_EQ(NrMaxRb(3, 0), 0);
}

TEST(SmartCharRules, ModulationTablesAndTheirInverse) {
    EXPECT_EQ(ModulationOrder(true, 0), 4u);
    EXPECT_EQ(ModulationOrder(true, 2), 64u);
    // An unknown LTE index falls back to QPSK, while an NR value is passed through unchanged.
    EXPECT_EQ(ModulationOrder(true, 9), 4u);
    EXPECT_EQ(ModulationOrder(false, 7), 7u);
    // Each row is {waveform, modulation} for modes 0 to 8. From mode 1 on, odd modes have waveform
    // 1 and even ones waveform 0, and the modulation is (m + 1) / 2: mode 5 gives {1, 3}.
    const uint32_t nr[9][2] = {{0, 0}, {1, 1}, {0, 1}, {1, 2}, {0, 2},
                               {1, 3}, {0, 3}, {1, 4}, {0, 4}};
    for (uint8_t m = 0; m < 9; ++m) {
        const RbAllocationType t = AllocationTypeOf(false, m);
        EXPECT_EQ(t.waveform, nr[m][0]) << int(m);
        EXPECT_EQ(t.modulation, nr[m][1]) << int(m);
        // Mode 0 is not checked in reverse: 0 is also the answer for a pair without a class, such
        // as (1, 5) below, so a match would prove little.
        if (m > 0) {
            EXPECT_EQ(MprClassIndex(false, static_cast<int32_t>(t.waveform),
                                    static_cast<int32_t>(t.modulation)),
                      m);
        }
    }
    EXPECT_EQ(AllocationTypeOf(false, 12).modulation, 1u);
    for (const uint8_t m : {9, 12, 255}) {
        EXPECT_EQ(AllocationTypeOf(false, m).waveform, 1u) << int(m);  // as CP-QPSK
        EXPECT_EQ(AllocationTypeOf(false, m).modulation, 1u) << int(m);
    }
    // LTE modulations count from 1, so index 3 gives 4, and the reverse lookup takes 3 back to 2.
    EXPECT_EQ(AllocationTypeOf(true, 3).modulation, 4u);
    EXPECT_EQ(AllocationTypeOf(true, 7).modulation, 1u);
    EXPECT_EQ(MprClassIndex(true, 0, 3), 2);
    EXPECT_EQ(MprClassIndex(false, 1, 5), 0);
}

TEST(SmartCharRules, MaximumPowerReduction) {
    struct Case {
        uint8_t mode, scs;
        uint16_t bw, length, start;
        uint8_t powerClass;
        double mpr;
    };
    // Spacing index 1 with bandwidth index 11 is 30 kHz at 100 MHz, a carrier of 273 RBs. Ten RBs
    // from RB 100 lie well inside it and cost 1.5 dB; the same ten from RB 0 touch its end and
    // cost 3.0. The power class matters too: mode 0 gives 0.2 for class 3 and 0.0 for class 2.
    for (const Case& c : {Case{1, 1, 11, 10, 100, 3, 1.5},  // inner
                          Case{1, 1, 11, 10, 0, 3, 3.0},    // outer
                          Case{1, 1, 11, 2, 0, 3, 3.0},     // edge
                          Case{0, 1, 11, 10, 100, 3, 0.2}, Case{0, 1, 11, 10, 100, 2, 0.0},
                          Case{0, 1, 11, 2, 0, 2, 3.5}, Case{2, 1, 11, 137, 0, 3, 1.0},
                          Case{8, 0, 0, 25, 0, 2, 4.5}}) {
        EXPECT_EQ(NrMpr(c.mode, c.scs, c.bw, c.length, c.start, c.powerClass), c.mpr)
            << int(c.mode) << "/" << c.length << "/" << c.start;
    }
    // One index past its table is enough for an empty answer: the mode, then the spacing, then the
    // bandwidth.
    EXPECT_FALSE(NrMpr(9, 0, 0, 1, 0, 3).has_value());
    EXPECT_FALSE(NrMpr(1, 3, 0, 1, 0, 3).has_value());
    EXPECT_FALSE(NrMpr(1, 0, 12, 1, 0, 3).has_value());
    // 16QAM at 10 MHz: the step from 1 to 2 dB lies between 12 and 13 RBs.
    EXPECT_EQ(LteMpr(1, 3, 12), 1.0);
    EXPECT_EQ(LteMpr(1, 3, 13), 2.0);
    EXPECT_EQ(LteMpr(3, 0, 1), 5.0);
    // An unknown LTE modulation means no reduction, whereas an unknown bandwidth gives no answer.
    EXPECT_EQ(LteMpr(7, 0, 100), 0.0);
    EXPECT_FALSE(LteMpr(0, 6, 1).has_value());
    // Class 2 needs both a band that has it and the higher power; either one missing gives class
    // 3.
    EXPECT_EQ(NrPowerClass(78, 26.0), 2);
    EXPECT_EQ(NrPowerClass(78, 23.0), 3);
    EXPECT_EQ(NrPowerClass(1, 26.0), 3);
}

TEST(SmartCharRules, DownlinkPairing) {
    // The uplink is in 100 kHz and the range starts are in kHz: (2110000 - 1920000) / 100 = 1900,
    // and 19500 + 1900 = 21400.
    EXPECT_EQ(DownlinkFromRanges(19500, 1920000, 2110000), 21400);
    // A negative spacing truncates toward zero: -41.05 MHz is -410.
    EXPECT_EQ(DownlinkFromRanges(8320, 832000, 790950), 7910);
    EXPECT_EQ(FallbackDownlinkOffset(1), 1900);
    EXPECT_EQ(FallbackDownlinkOffset(13), -310);
    EXPECT_EQ(FallbackDownlinkOffset(24), -1015);
    EXPECT_EQ(FallbackDownlinkOffset(71), -460);
    EXPECT_FALSE(FallbackDownlinkOffset(41).has_value());
    // Every band of the fallback table, in 100 kHz.
    const struct {
        std::vector<uint16_t> bands;
        int32_t offset;
    } fallback[] = {{{1, 65}, 1900},     {{2, 25}, 800},
                    {{3, 9}, 950},       {{22}, 1000},
                    {{4, 10, 66}, 4000}, {{5, 6, 8, 18, 19, 26, 27, 30}, 450},
                    {{7}, 1200},         {{11, 21, 74}, 480},
                    {{12, 17, 85}, 300}, {{13}, -310},
                    {{14}, -300},        {{20}, -410},
                    {{23}, 1800},        {{24}, -1015},
                    {{28, 68}, 550},     {{31, 72, 73, 87, 88}, 100},
                    {{70}, 3000},        {{71}, -460}};
    size_t bands = 0;
    for (const auto& row : fallback) {
        for (const uint16_t band : row.bands) {
            EXPECT_EQ(FallbackDownlinkOffset(band), row.offset) << band;
            ++bands;
        }
    }
    // The count guards the table above: a band dropped from it by mistake would otherwise go
    // unnoticed.
    EXPECT_EQ(bands, 39u);
    for (const uint16_t band : {0, 15, 16, 29, 32, 33, 67, 69, 75, 86, 89, 255}) {
        EXPECT_FALSE(FallbackDownlinkOffset(band).has_value()) << band;
    }
    // The first argument is true for LTE and false for NR. The same number can differ between
    // them: 90 is TDD as an NR band, 33 and 52 as LTE bands, 41 as both.
    EXPECT_TRUE(IsTddBandByNumber(true, 41));
    EXPECT_TRUE(IsTddBandByNumber(false, 41));
    EXPECT_TRUE(IsTddBandByNumber(false, 90));
    EXPECT_FALSE(IsTddBandByNumber(true, 90));
    EXPECT_TRUE(IsTddBandByNumber(true, 33));
    EXPECT_FALSE(IsTddBandByNumber(false, 33));
    EXPECT_FALSE(IsTddBandByNumber(false, 52));
    EXPECT_TRUE(IsTddBandByNumber(true, 52));
}

TEST(SmartCharRules, PowerFormulas) {
    // The last two fields are equal here, which brings in the 0.25: 20 + 0.25 = 20.25 is sent.
    const PowerInputs top{false, 20.0, 1.0, 0.5, 0.25, 3, 3};
    EXPECT_DOUBLE_EQ(PuschTxPower(top), 20.25);
    EXPECT_DOUBLE_EQ(CheckPower(top, 0.0), 20.0 + 0.25 - 1.0 + 0.5);
    // With 2 against 3 the 0.25 plays no part: 20 - 1 - 0.5 = 18.5 is sent and 20 - 1 = 19 is
    // checked.
    const PowerInputs lower{false, 20.0, 1.0, 0.5, 0.25, 2, 3};
    EXPECT_DOUBLE_EQ(PuschTxPower(lower), 18.5);
    EXPECT_DOUBLE_EQ(CheckPower(lower, 0.0), 19.0);
    // At maximum power the 23.0 is sent without any correction, and the check takes its second
    // argument as it stands.
    const PowerInputs max{true, 23.0, 1.0, 0.5, 0.25, 0, 3};
    EXPECT_DOUBLE_EQ(PuschTxPower(max), 23.0);
    EXPECT_DOUBLE_EQ(CheckPower(max, 22.1), 22.1);
    EXPECT_EQ(PowerX256(-10.5), -2688);
    // 23.3 x 256 = 5964.8 is truncated, not rounded; truncation toward zero also makes -0.001 a 0
    // and not a -1.
    EXPECT_EQ(PowerX256(23.3), 5964);
    EXPECT_EQ(PowerX256(-0.001), 0);
    // Beyond the field the power is held at its ends; no number reads as the lowest.
    EXPECT_EQ(PowerX256(200.0), 32767);
    EXPECT_EQ(PowerX256(-200.0), -32768);
    EXPECT_EQ(PowerX256(std::nan("")), -32768);
}

TEST(SmartCharRules, TwoCarrierSpurWindowsScaleWithBothBandwidths) {
    // 10 + 5 MHz at 1,950 MHz: S = 15, B = 5.
    const double fl[2] = {1, 2}, fr[2] = {3, 4};
    // Each window edge is the carrier 25 MHz down (FL) or up (FR), plus the scale times S: 1950 -
    // 25 + 1 x 15 = 1940 and 1950 + 25 + 3 x 15 = 2020 MHz.
    const SpurWindows w = LteTwoCarrierSpurWindows(1950000, 10.0, 5.0, fl, fr);
    EXPECT_EQ(w.flKhz[0], 1940000u);
    EXPECT_EQ(w.flKhz[1], 1955000u);
    EXPECT_EQ(w.frKhz[0], 2020000u);
    EXPECT_EQ(w.frKhz[1], 2035000u);
    // A window below 0 kHz starts at 0.
    const double far[2] = {-200, -200};
    // -200 x 15 MHz lands far below zero, which would wrap to a huge value in the unsigned field.
    EXPECT_EQ(LteTwoCarrierSpurWindows(1950000, 10.0, 5.0, far, fr).flKhz[0], 0u);
}

// The carrier picks the windows: NR scales by its width, one LTE carrier takes the offsets of
// its bandwidth, two LTE carriers scale by both widths (the offsets then play no part).
TEST(SmartCharRules, TheCarrierChoosesItsSpurWindows) {
    // The scales are multiples of a carrier width, the offsets below plain MHz from the carrier,
    // so picking the wrong pair changes the windows.
    const double fl[2] = {0, 1}, fr[2] = {0, 1};
    const double flOffset[2] = {-10, -5}, frOffset[2] = {5, 10};
    const struct {
        SpurCarrier carrier;
        uint32_t fl[2];
        uint32_t fr[2];
    } cases[] = {
        // 100 MHz NR at 3500 MHz: FL 3500 + (-1.5 * 100 - 5), 3500 + (-0.5 * 100 - 5).
        {{false, false, 3500000, 100.0, 0.0}, {3345000, 3445000}, {3655000, 3755000}},
        // An NR carrier with a second LTE-only width still scales by its own.
        {{false, true, 3500000, 100.0, 20.0}, {3345000, 3445000}, {3655000, 3755000}},
        // One LTE carrier at 1800 MHz: its bandwidth's offsets.
        {{true, false, 1800000, 10.0, 0.0}, {1790000, 1795000}, {1805000, 1810000}},
        // 10 + 5 MHz at 1950 MHz: S = 15, B = 5; FL 1950 - 15 - 5 - 5, 1950 - 5 - 5.
        {{true, true, 1950000, 10.0, 5.0}, {1925000, 1940000}, {1975000, 1990000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.carrier.frequencyKhz);
        const SpurWindows w = CarrierSpurWindows(c.carrier, fl, fr, flOffset, frOffset);
        EXPECT_EQ(w.flKhz[0], c.fl[0]);
        EXPECT_EQ(w.flKhz[1], c.fl[1]);
        EXPECT_EQ(w.frKhz[0], c.fr[0]);
        EXPECT_EQ(w.frKhz[1], c.fr[1]);
    }
}

TEST(SmartCharRules, SpurWindowsAndCurrent) {
    const double fl[2] = {-10, -5}, fr[2] = {5, 10};
    const SpurWindows lte = LteSpurWindows(1800000, fl, fr);
    EXPECT_EQ(lte.flKhz[0], 1790000u);
    EXPECT_EQ(lte.flKhz[1], 1795000u);
    EXPECT_EQ(lte.frKhz[1], 1810000u);
    const double scales[2] = {0, 1};
    const SpurWindows nr = NrSpurWindows(3500000, 100, scales, scales);
    EXPECT_EQ(nr.flKhz[0], 3345000u);
    EXPECT_EQ(nr.flKhz[1], 3445000u);
    EXPECT_EQ(nr.frKhz[0], 3655000u);
    EXPECT_EQ(nr.frKhz[1], 3755000u);
    // 118.0 is the lowest sample, neither the mean (about 119.23) nor the median (119.2).
    EXPECT_EQ(CurrentOfSamples({120.5, 118.0, 119.2}), 118.0);
    EXPECT_FALSE(CurrentOfSamples({}).has_value());
}

}  // namespace
}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
