// The Tx settings' NVRAM requests on their own: each route/bandwidth takes one block per 16 of
// its uplink frequencies, rounded up, in the entry's count and in the request's blocks.

#include "items/mmrf/mmrf_tx_tpc_nvram_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {
namespace {

TEST(MmrfTxTpcNvramRequestTest, ARouteTakesABlockPerSixteenFrequenciesRoundedUp) {
    struct Case {
        uint8_t frequencies;
        uint16_t blocks;
    };
    const Case cases[] = {{1, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 3}, {49, 4}, {64, 4}};
    std::vector<TxTpcSetting> settings(std::size(cases));
    std::vector<TxTpcNvramEntry> entries;
    for (size_t i = 0; i < std::size(cases); ++i) {
        settings[i].ulFrequencyCount = cases[i].frequencies;
        for (uint32_t f = 0; f < cases[i].frequencies; ++f) {
            settings[i].ulFrequencyKhz[f] = 1920000 + 100 * f;
        }
        entries.push_back({&settings[i], static_cast<uint16_t>(20 + i), 5000});
    }
    const auto requests = PackTxTpcRequests(0, entries);
    ASSERT_EQ(requests.size(), 1u);
    const MmrfTrxSettingV7Request& request = *requests[0];
    ASSERT_EQ(request.txCount, std::size(cases));
    size_t block = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(static_cast<int>(cases[i].frequencies));
        EXPECT_EQ(request.tx[i].route, 20 + i);
        EXPECT_EQ(request.tx[i].bandwidthKhz, 5000u);
        EXPECT_EQ(request.tx[i].blockCount, cases[i].blocks);
        // The route's last block starts at its frequency 16 (blocks - 1).
        block += cases[i].blocks;
        EXPECT_EQ(request.txBlock[block - 1].frequencyKhz[0],
                  1920000u + 100u * 16u * (cases[i].blocks - 1u));
    }
}

// The V8 relay of a Tx request: RAT, the last-request flag, the entry count, the entry table and
// the blocks in their V8 places (offsets 0, 4, 10, 212 and 102,072), every other byte 0.
TEST(MmrfTxTpcNvramRequestTest, TheV8RelayHoldsTheTxFieldsInItsPlacesAndZerosElsewhere) {
    TxTpcSetting setting;
    setting.band = 7;
    setting.paSectionNumber = 1;
    setting.ulFrequencyCount = 20;
    for (uint32_t f = 0; f < 20; ++f) {
        setting.ulFrequencyKhz[f] = 2500000 + 1000 * f;
    }
    setting.paStep[0].prf = 736;
    const auto requests = PackTxTpcRequests(1, {{&setting, 0x0305, 0x00030D40}});
    ASSERT_EQ(requests.size(), 1u);
    auto relay = std::make_unique<MmrfTrxSettingV8Request>();
    std::memset(relay.get(), 0xEE, sizeof *relay);
    RelayTrxSettingToV8(*requests[0], relay.get());

    std::vector<uint8_t> expected(161284, 0);
    expected[0] = 1;                                                      // RAT: NR
    expected[4] = 1;                                                      // the last request
    expected[10] = 1;                                                     // one entry
    const uint8_t entry[8] = {0x40, 0x0D, 0x03, 0x00, 2, 0, 0x05, 0x03};  // BW, blocks, route
    std::memcpy(&expected[212], entry, sizeof entry);
    // The two blocks unchanged from the V7 request's Tx blocks at 117,076.
    const auto* v7 = reinterpret_cast<const uint8_t*>(requests[0].get());
    std::memcpy(&expected[102072], v7 + 117076, 2 * 452);
    std::vector<uint8_t> got(sizeof *relay);
    std::memcpy(got.data(), relay.get(), got.size());
    ASSERT_EQ(got.size(), expected.size());
    size_t differing = 0;
    for (size_t at = 0; at < got.size() && differing < 8; ++at) {
        if (got[at] != expected[at]) {
            ADD_FAILURE() << "byte " << at << ": " << int(got[at]) << " for " << int(expected[at]);
            ++differing;
        }
    }
    // What the V7 request holds at 117,076 is the route's first block: band 7 at 0, its first
    // frequency (2,500,000 = 0x2625A0) at 92.
    const uint8_t head[] = {7, 0};
    const uint8_t first[] = {0xA0, 0x25, 0x26, 0x00};
    EXPECT_EQ(std::memcmp(v7 + 117076, head, sizeof head), 0);
    EXPECT_EQ(std::memcmp(v7 + 117076 + 92, first, sizeof first), 0);
}

// The relay's flag is 1 only for a request whose last-request byte is 1.
TEST(MmrfTxTpcNvramRequestTest, TheV8RelaysFlagIsOneOnlyForALastRequestOfOne) {
    auto request = std::make_unique<MmrfTrxSettingV7Request>();
    auto relay = std::make_unique<MmrfTrxSettingV8Request>();
    for (const auto& [last, flag] : {std::pair<uint8_t, uint8_t>{0, 0}, {1, 1}, {2, 0}}) {
        std::memset(request.get(), 0, sizeof *request);
        request->lastRequest = last;
        RelayTrxSettingToV8(*request, relay.get());
        EXPECT_EQ(relay->opMode, flag) << int(last);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
