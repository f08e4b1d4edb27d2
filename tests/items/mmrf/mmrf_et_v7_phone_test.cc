// The seventh-generation ET phone on the bench, driven by the item's own record rules: what
// it lists, what it holds of the request pairs, and when its calibration fails.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "items/mmrf/mmrf_et_v7_rules.h"
#include "platform/sibling_calls.h"
#include "quorsim/et_v7.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

class MmrfEtV7PhoneTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // Band 3 routes 12 and 14, band 79 route 40 on NR; route 12's PA needs 3.0 V at 20 dBm
        // (margin 10 dB per volt).
        truth_.routes.push_back({etdpd::EtRat::kLte, 3, 12, {{1, 20000, true}, {2, 60000, false}}});
        truth_.routes.push_back({etdpd::EtRat::kLte, 3, 14, {{2, 100000, true}}});
        truth_.routes.push_back({etdpd::EtRat::kNr, 79, 40, {{1, 100000, true}}});
        etdpd::SetEtV7Truth(Id(), truth_);
        etdpd::PhoneTruth pa;
        etdpd::RouteTruth route;
        route.rat = etdpd::EtRat::kLte;
        route.band = 3;
        route.compRoute = 12;
        pa.routes.push_back(route);
        etdpd::SetTruth(Id(), pa);
    }

    // One block per bandwidth; `vpaTenths` as the INI text's vpa_max gives it.
    MmrfEtV7StartBlock Block(uint16_t band, uint16_t route, uint16_t blk, uint32_t khz,
                             uint8_t vpaTenths) {
        MmrfEtV7StartBlock b{};
        b.band = band;
        b.compRoute = route;
        b.blkNum = blk;
        b.bwBoundaryKhz = khz;
        b.vpaMax[0] = b.vpaMax[1] = vpaTenths;
        return b;
    }

    MmrfEtV7StartCnf StartV7_2(const std::vector<MmrfEtV7StartBlock>& blocks, uint16_t last,
                               const EtV7StartData& data, bool accepted = true) {
        auto local = std::make_unique<MmrfEtV7StartLocal>();
        std::memset(local.get(), 0, sizeof *local);
        local->rat = 16;
        local->blockCount = static_cast<uint16_t>(blocks.size());
        local->last = last;
        local->calibrationType = 1;
        size_t entries = 0;
        for (size_t k = 0; k < blocks.size(); ++k) {
            local->blocks[k] = blocks[k];
            entries += blocks[k].blkNum;
        }
        const EtV7Generation& g = ChooseEtV7Generation(EtV7Functions::FromBitmap(0x3D));
        auto peer = std::make_unique<MmrfEtV7PeerV7_2>();
        std::memset(peer.get(), 0, sizeof *peer);
        for (size_t e = 0; e < entries && e < kEtV7StartEntries; ++e) {
            EncodeEtV7PeerEntry(g, data, peer->entries[e]);
        }
        MmrfEtV7StartCnf confirm{};
        const auto result = platform::QUOR_MMRf_StartEtCalibration_V7_2_r(Id(), 90000, local.get(),
                                                                          peer.get(), &confirm);
        EXPECT_EQ(result == 0, accepted) << result;
        return confirm;
    }

    etdpd::EtV7Truth truth_;
};

TEST_F(MmrfEtV7PhoneTest, CapabilityListsTheRatsRoutesInBothForms) {
    auto v7 = std::make_unique<MmrfEtV7Capability>();
    ASSERT_EQ(platform::QUOR_MMRf_GetEtRfCapability_V7_r(Id(), 5000, 16, v7.get()), 0);
    const auto entries =
        DecodeEtV7Capability(reinterpret_cast<const uint8_t*>(v7.get()), sizeof *v7);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].compRoute, 12);
    EXPECT_EQ(entries[0].bwCount, 2);
    EXPECT_EQ(entries[0].calibrate[1], 0u);
    EXPECT_EQ(entries[1].blkNum[0], 2);
    EXPECT_EQ(entries[1].bwBoundaryKhz[0], 100000u);

    // The V7_2 form is asked by RAT index: 1 is NR.
    auto v72 = std::make_unique<MmrfEtV7_2Capability>();
    ASSERT_EQ(platform::QUOR_MMRf_GetEtRfCapability_V7_2_r(Id(), 5000, 1, v72.get()), 0);
    const auto nr = DecodeEtV7Capability(reinterpret_cast<const uint8_t*>(v72.get()), sizeof *v72);
    ASSERT_EQ(nr.size(), 1u);
    EXPECT_EQ(nr[0].band, 79);
    // A RAT field in the index form names no RAT.
    EXPECT_NE(platform::QUOR_MMRf_GetEtRfCapability_V7_2_r(Id(), 5000, 16, v72.get()), 0);
}

TEST_F(MmrfEtV7PhoneTest, HoldsEachBandwidthsBlockAndEntriesAndPassesWithHeadroom) {
    EtV7StartData data;
    std::memset(&data, 0, sizeof data);
    data.detrough[0][0] = 288;
    data.txRfGainIndex[0][0] = 7;  // not a field of the V7_2 form
    // 3.3 V against the 3.0 V the PA needs: 3 dB of margin.
    const auto confirm =
        StartV7_2({Block(3, 12, 1, 20000, 33), Block(3, 14, 2, 100000, 33)}, 1, data);
    EXPECT_EQ(confirm.isEtCalPass, 1);
    EXPECT_STREQ(confirm.statusMsg, "SUCCESS");
    EXPECT_EQ(confirm.errNum, 0);
    const EtV7StartVerdict verdict =
        JudgeEtV7StartConfirm(reinterpret_cast<const uint8_t*>(&confirm), sizeof confirm);
    EXPECT_TRUE(verdict.passed);
    EXPECT_EQ(verdict.code, 0);

    const auto held = etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, 3, 14, 100000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->entries.size(), 2u);
    EXPECT_EQ(held->command, "QUOR_MMRf_StartEtCalibration_V7_2_r");
    EXPECT_EQ(held->entries[1].size(), 1292u);
    EXPECT_EQ(held->entries[1][1168] | (held->entries[1][1169] << 8), 288);
    EXPECT_EQ(held->block[26], 33);  // vpa_max of LUT 0
    const auto seen = etdpd::EtV7StartsSeen(Id());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].blockCount, 2);
    EXPECT_EQ(seen[0].last, 1);
}

TEST_F(MmrfEtV7PhoneTest, FailsWhereThePaWouldClipOrTheBandwidthIsUnknown) {
    EtV7StartData data;
    std::memset(&data, 0, sizeof data);
    // 2.8 V for route 12: margin 10 x (2.8 - 3.0) = -2 dB. Route 12's 60 MHz bandwidth is
    // not calibrated by the phone.
    const auto confirm = StartV7_2(
        {Block(3, 14, 2, 100000, 28), Block(3, 12, 1, 20000, 28), Block(3, 12, 2, 60000, 33)}, 1,
        data);
    EXPECT_EQ(confirm.isEtCalPass, 0);
    EXPECT_STREQ(confirm.statusMsg, "FAIL");
    ASSERT_EQ(confirm.errNum, 2);
    EXPECT_EQ(confirm.errors[0].blockIdx, 1);
    EXPECT_EQ(confirm.errors[0].compRoute, 12);
    EXPECT_EQ(confirm.errors[0].parameter[0], -20);
    EXPECT_EQ(confirm.errors[1].blockIdx, 2);
    EXPECT_EQ(confirm.errors[1].aggBwKhz, 60000u);

    // The item reads the failure as 4001 with one line per failing block.
    const EtV7StartVerdict verdict =
        JudgeEtV7StartConfirm(reinterpret_cast<const uint8_t*>(&confirm), sizeof confirm);
    EXPECT_FALSE(verdict.passed);
    EXPECT_EQ(verdict.code, 4001);
    EXPECT_EQ(verdict.statusLine,
              "ET start command, status_msg: MMET_TEST_ET_CAL_FAIL, err_num:2, rat_idx: 0 ");
    ASSERT_EQ(verdict.errorLines.size(), 2u);
    EXPECT_NE(verdict.errorLines[0].find("block_idx = 1,"), std::string::npos);
    EXPECT_NE(verdict.errorLines[0].find("comp_route = 12,"), std::string::npos);
    EXPECT_NE(verdict.errorLines[0].find("parameter0 = -20,"), std::string::npos);
    EXPECT_NE(verdict.errorLines[1].find("agg_bw_khz = 60000"), std::string::npos);
}

TEST_F(MmrfEtV7PhoneTest, KnobsAndRequestsThePhoneCannotRead) {
    EtV7StartData data;
    std::memset(&data, 0, sizeof data);
    etdpd::EtV7Knobs knobs;
    knobs.forceFail = true;
    knobs.reportedErrNum = 70;
    etdpd::SetEtV7Knobs(Id(), knobs);
    const auto confirm = StartV7_2({Block(3, 12, 1, 20000, 33)}, 1, data);
    EXPECT_EQ(confirm.isEtCalPass, 0);
    EXPECT_EQ(confirm.errNum, 70);  // more than the 60 entries the confirm has
    const EtV7StartVerdict verdict =
        JudgeEtV7StartConfirm(reinterpret_cast<const uint8_t*>(&confirm), sizeof confirm);
    EXPECT_EQ(verdict.code, 4001);
    EXPECT_EQ(verdict.errorLines.size(), 60u);

    // Twelve four-block bandwidths are 48 data entries: more than a peer part holds.
    const std::vector<MmrfEtV7StartBlock> wide(12, Block(3, 14, 4, 100000, 33));
    const auto refused = StartV7_2(wide, 1, data, false);
    EXPECT_EQ(refused.isEtCalPass, 0);
    EXPECT_TRUE(etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, 3, 14, 100000) == std::nullopt);
}

// Forty-five single-block bandwidths of the phone's capability go out in two pairs, 44 and 1,
// and the phone holds each one's entry in the V7_2 layout with the INI text's values.
TEST_F(MmrfEtV7PhoneTest, FortyFiveBandwidthsStartInTwoPairs) {
    etdpd::EtV7Truth many;
    for (uint16_t band = 1; band <= 12; ++band) {
        many.routes.push_back(
            {etdpd::EtRat::kLte,
             band,
             static_cast<uint16_t>(100 + band),
             {{1, 20000, true}, {1, 40000, true}, {1, 60000, true}, {1, 100000, true}}});
    }
    etdpd::SetEtV7Truth(Id(), many);
    auto capability = std::make_unique<MmrfEtV7Capability>();
    ASSERT_EQ(platform::QUOR_MMRf_GetEtRfCapability_V7_r(Id(), 5000, 16, capability.get()), 0);
    EtV7BwList list = BuildEtV7BwList(DecodeEtV7Capability(
        reinterpret_cast<const uint8_t*>(capability.get()), sizeof *capability));
    ASSERT_EQ(list.infos.size(), 48u);
    list.infos.resize(45);

    // "vpa_max" = 3.3V,3.4V and no detrough values in the section.
    std::vector<EtV7StartBandwidth> bandwidths;
    for (size_t i = 0; i < list.infos.size(); ++i) {
        const EtV7BwInfo& info = list.infos[i];
        EtV7StartBandwidth bw;
        bw.bwIndex = i;
        bw.block.band = info.band;
        bw.block.compRoute = info.compRoute;
        bw.block.blkNum = info.blkNum;
        bw.block.bwBoundaryKhz = info.bwBoundaryKhz;
        bw.block.vpaMax[0] = VoltageTenths(ParseVoltageText("3.3V"));
        bw.block.vpaMax[1] = VoltageTenths(ParseVoltageText("3.4V"));
        EtV7StartData data;
        std::memset(&data, 0, sizeof data);
        const auto detrough = EtV7DetroughValues({}, info.blkNum);
        for (size_t k = 0; k < 8; ++k) {
            data.detrough[k][0] = detrough[k];
        }
        bw.entries.push_back(data);
        bandwidths.push_back(bw);
    }
    const auto pairs = BuildEtV7StartPairs({16, 0, 1}, bandwidths);
    ASSERT_EQ(pairs.size(), 2u);
    const EtV7Generation& g = ChooseEtV7Generation(EtV7Functions::FromBitmap(0x3D));
    for (const EtV7StartPair& pair : pairs) {
        auto peer = std::make_unique<MmrfEtV7PeerV7_2>();
        EncodeEtV7Peer(g, pair, &peer->entries[0][0]);
        MmrfEtV7StartCnf confirm{};
        ASSERT_EQ(platform::QUOR_MMRf_StartEtCalibration_V7_2_r(Id(), 90000, &pair.local,
                                                                peer.get(), &confirm),
                  0);
        EXPECT_EQ(confirm.isEtCalPass, 1);
    }
    const auto seen = etdpd::EtV7StartsSeen(Id());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].blockCount, 44);
    EXPECT_EQ(seen[0].last, 0);
    EXPECT_EQ(seen[1].blockCount, 1);
    EXPECT_EQ(seen[1].last, 1);
    // The 45th bandwidth: band 12's first, the only one of the second pair.
    const auto last = etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, 12, 112, 20000);
    ASSERT_TRUE(last.has_value());
    ASSERT_EQ(last->entries.size(), 1u);
    EXPECT_EQ(last->block[26], 33);
    EXPECT_EQ(last->block[27], 34);
    EXPECT_EQ(last->entries[0][1168] | (last->entries[0][1169] << 8), 288);
    EXPECT_FALSE(etdpd::HeldEtV7(Id(), etdpd::EtRat::kLte, 12, 112, 40000).has_value());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
