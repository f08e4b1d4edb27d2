#include "lab/dpd_smart/dpd_candidate_pdu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace QUORCalibrationLibrary {
namespace dpd_smart {
namespace {

template <typename T>
T At(const std::vector<uint8_t>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST(DpdCandidatePdu, ThePartsOfEachStageLieOneAfterAnother) {
    MmrfDpdV8BwInfo bw{};
    bw.band = 1;
    bw.compRoute = 3;
    bw.blkNum = 2;
    bw.bwBoundaryKhz = 20000;
    const std::vector<MmrfDpdV8BwInfo> bws{bw};
    const std::vector<uint16_t> candidates{4, 5};
    std::vector<DpdVpaCandidateV8> vpas(2);
    vpas[1].dc2dc[3][2] = 12;  // block 1, sub-band 3, LUT 2
    struct Case {
        int stage;
        bool bypass;
        uint32_t content;
        uint32_t candidateCount;
        uint32_t vpaCount;
    };
    for (const Case& c : {Case{0, false, 7, 2, 2}, Case{0, true, 3, 2, 0}, Case{1, false, 5, 0, 2},
                          Case{1, true, 5, 0, 2}}) {
        DpdCandidatePdu pdu;
        ASSERT_FALSE(PackCandidatePdu(bws, candidates, vpas, c.stage, c.bypass, &pdu));
        EXPECT_EQ(pdu.content, c.content) << c.stage << c.bypass;
        ASSERT_EQ(pdu.payload.size(), 61440u);
        EXPECT_EQ(pdu.bandwidths.offset, 0u);
        EXPECT_EQ(pdu.bandwidths.count, 1u);
        EXPECT_EQ(At<uint16_t>(pdu.payload, 2), 3);
        EXPECT_EQ(At<uint32_t>(pdu.payload, 8), 20000u);
        EXPECT_EQ(pdu.candidates.count, c.candidateCount);
        EXPECT_EQ(pdu.vpas.count, c.vpaCount);
        if (c.candidateCount != 0) {
            EXPECT_EQ(pdu.candidates.offset, 12u);
            EXPECT_EQ(At<uint16_t>(pdu.payload, 14), 5);
        } else {
            EXPECT_EQ(pdu.candidates.offset, 0u);
        }
        if (c.vpaCount != 0) {
            const uint32_t vpaAt = c.candidateCount != 0 ? 16u : 12u;
            EXPECT_EQ(pdu.vpas.offset, vpaAt);
            // Block 1's table starts 48 bytes on; sub-band 3, LUT 2 is entry 6 x 3 + 2.
            EXPECT_EQ(pdu.payload[vpaAt + 48 + 20], 12);
        } else {
            EXPECT_EQ(pdu.vpas.offset, 0u);
        }
    }
}

TEST(DpdCandidatePdu, PartsPastThePayloadAreRefused) {
    const std::vector<MmrfDpdV8BwInfo> bws(1);
    // 12 + 1228 x (2 + 48) = 61,412 bytes fit; one more block does not.
    std::vector<uint16_t> candidates(1228);
    std::vector<DpdVpaCandidateV8> vpas(1228);
    DpdCandidatePdu pdu;
    EXPECT_FALSE(PackCandidatePdu(bws, candidates, vpas, 0, false, &pdu));
    candidates.push_back(0);
    vpas.emplace_back();
    const auto failure = PackCandidatePdu(bws, candidates, vpas, 0, false, &pdu);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    EXPECT_TRUE(pdu.payload.empty());
    // Without the VPA table the same blocks fit.
    EXPECT_FALSE(PackCandidatePdu(bws, candidates, vpas, 0, true, &pdu));
}

// The area holds 61,440 bytes: four bandwidth keys (48) and 1,279 VPA tables (61,392) fill it
// exactly; in the VPA stage the candidate list takes no room. What the parts leave is zero.
TEST(DpdCandidatePdu, AnExactlyFilledAreaFitsAndTheRestIsZero) {
    const std::vector<uint16_t> candidates{7};
    DpdCandidatePdu pdu;
    ASSERT_FALSE(PackCandidatePdu(std::vector<MmrfDpdV8BwInfo>(4), candidates,
                                  std::vector<DpdVpaCandidateV8>(1279), 1, false, &pdu));
    EXPECT_EQ(pdu.candidates.count, 0u);
    EXPECT_EQ(pdu.vpas.offset, 48u);
    EXPECT_EQ(pdu.vpas.count, 1279u);
    const auto failure = PackCandidatePdu(std::vector<MmrfDpdV8BwInfo>(4), candidates,
                                          std::vector<DpdVpaCandidateV8>(1280), 1, false, &pdu);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 3000);
    // Without the VPA tables (PA stage, joint search bypassed): two keys (24) and 30,708
    // candidates (61,416) fill it exactly.
    EXPECT_FALSE(PackCandidatePdu(std::vector<MmrfDpdV8BwInfo>(2), std::vector<uint16_t>(30708),
                                  std::vector<DpdVpaCandidateV8>(1), 0, true, &pdu));
    EXPECT_EQ(pdu.candidates.count, 30708u);
    EXPECT_EQ(pdu.vpas.count, 0u);

    MmrfDpdV8BwInfo bw{};
    bw.band = 1;
    ASSERT_FALSE(
        PackCandidatePdu({bw}, candidates, std::vector<DpdVpaCandidateV8>(1), 1, false, &pdu));
    ASSERT_EQ(pdu.payload.size(), 61440u);
    EXPECT_EQ(pdu.payload[0], 1);
    EXPECT_TRUE(
        std::all_of(pdu.payload.begin() + 12, pdu.payload.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace dpd_smart
}  // namespace QUORCalibrationLibrary
