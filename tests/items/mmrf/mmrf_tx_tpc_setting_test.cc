// The 452-byte Tx TPC block of a V7 Tx route/bandwidth, compared byte by byte with the block
// written out from its layout: band, the three counts, the PA control steps (the first
// PA-section-number ones for the NVRAM, all ten for a fast-hopping round), the middle-channel
// coupler losses, the block's 16 uplink frequencies and per PA mode its sub-band values and the
// temperature offsets; every byte the layout leaves as 0 stays 0.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "items/mmrf/mmrf_tx_tpc_setting.h"

namespace QUORCalibrationLibrary {
namespace {

// A setting of 20 uplink frequencies with a distinct non-zero value in every field it uses,
// spares included; what lies past the frequencies is 0, as the setting starts.
TxTpcSetting FullSetting() {
    TxTpcSetting s;
    s.band = 0x0129;
    s.route = 77;
    s.temperatureIndex = 6;
    s.paSectionNumber = 4;
    s.paModeNumber = 3;
    s.ulFrequencyCount = 20;
    for (uint32_t f = 0; f < 20; ++f) {
        s.ulFrequencyKhz[f] = 1920000 + 1000 * f;
    }
    for (int k = 0; k < 10; ++k) {
        s.paStep[k] = {static_cast<uint8_t>(0x10 + k), static_cast<uint8_t>(0x20 + k),
                       static_cast<uint8_t>(0x30 + k), 0xAB,
                       static_cast<int16_t>(-100 - k), static_cast<uint16_t>(0x8000 + k)};
    }
    s.couplerLoss[0] = -5;
    s.couplerLoss[1] = 7;
    s.couplerLoss[2] = 300;
    for (int u = 0; u < 3; ++u) {
        TxTpcPaModeSetting& m = s.paMode[u];
        m.prfIndex = static_cast<uint8_t>(u + 1);
        m.spare = 0xCD;
        for (int f = 0; f < 20; ++f) {
            m.subbandPaGain[f] = static_cast<int16_t>(1000 * u + f + 1);
            m.subbandCouplerLoss[f] = static_cast<int16_t>(-(1000 * u + f + 1));
        }
        for (int t = 0; t < 8; ++t) {
            m.temperatureOffsetPaGain[t] = static_cast<int16_t>(10 * u + t + 1);
            m.temperatureOffsetDetector[t] = static_cast<int16_t>(-(10 * u + t + 1));
        }
    }
    return s;
}

// Little-endian fields at the layout's offsets.
struct Bytes {
    std::vector<uint8_t> b = std::vector<uint8_t>(452, 0);
    void U8(size_t at, uint32_t v) { b[at] = static_cast<uint8_t>(v); }
    void U16(size_t at, int32_t v) {
        U8(at, static_cast<uint32_t>(v) & 0xFF);
        U8(at + 1, (static_cast<uint32_t>(v) >> 8) & 0xFF);
    }
    void U32(size_t at, uint32_t v) {
        U16(at, static_cast<int32_t>(v & 0xFFFF));
        U16(at + 2, static_cast<int32_t>(v >> 16));
    }
};

// Block `block` of FullSetting() with the first `steps` PA control steps.
std::vector<uint8_t> ExpectedBlock(size_t block, int steps) {
    Bytes e;
    e.U16(0, 0x0129);
    e.U8(2, 6);
    e.U8(3, 4);
    e.U8(4, 3);
    for (int k = 0; k < steps; ++k) {
        const size_t at = 6 + 8 * static_cast<size_t>(k);
        e.U8(at, 0x10 + k);
        e.U8(at + 1, 0x20 + k);
        e.U8(at + 2, 0x30 + k);
        e.U16(at + 4, -100 - k);
        e.U16(at + 6, 0x8000 + k);
    }
    e.U16(86, -5);
    e.U16(88, 7);
    e.U16(90, 300);
    for (size_t c = 0; c < 16; ++c) {
        const size_t f = 16 * block + c;
        if (f < 20) {
            e.U32(92 + 4 * c, 1920000 + 1000 * static_cast<uint32_t>(f));
        }
    }
    for (int u = 0; u < 3; ++u) {
        const size_t at = 156 + 98 * static_cast<size_t>(u);
        e.U8(at, static_cast<uint32_t>(u + 1));
        for (size_t c = 0; c < 16; ++c) {
            const int f = static_cast<int>(16 * block + c);
            if (f < 20) {
                e.U16(at + 2 + 2 * c, 1000 * u + f + 1);
                e.U16(at + 50 + 2 * c, -(1000 * u + f + 1));
            }
        }
        for (size_t t = 0; t < 8; ++t) {
            e.U16(at + 34 + 2 * t, 10 * u + static_cast<int>(t) + 1);
            e.U16(at + 82 + 2 * t, -(10 * u + static_cast<int>(t) + 1));
        }
    }
    return e.b;
}

TEST(MmrfTxTpcSettingTest, EachBlockIsItsSixteenFrequenciesInTheBlockLayout) {
    struct Case {
        const char* name;
        size_t block;
        bool allSteps;
        int steps;
    };
    const TxTpcSetting setting = FullSetting();
    for (const Case& c : {Case{"NVRAM block 0", 0, false, 4}, Case{"NVRAM block 1", 1, false, 4},
                          Case{"round block 1, all ten steps", 1, true, 10}}) {
        SCOPED_TRACE(c.name);
        const MmrfTxTpcBlockV7 block = TxTpcBlockOf(setting, c.block, c.allSteps);
        ASSERT_EQ(sizeof block, 452u);
        std::vector<uint8_t> got(452);
        std::memcpy(got.data(), &block, sizeof block);
        const std::vector<uint8_t> expected = ExpectedBlock(c.block, c.steps);
        for (size_t at = 0; at < 452; ++at) {
            EXPECT_EQ(got[at], expected[at]) << "byte " << at;
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
