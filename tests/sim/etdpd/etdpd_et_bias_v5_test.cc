// The ET V5 PA-bias commands on the ET/DPD model: the band info record the phone answers from
// the groups a test gives, the programming requests it refuses whole, and the PA running the
// bias candidate and supply its FE route holds for the transmission's mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/etdpd/et_bias_v5_phone.h"
#include "bench/etdpd/etdpd_state.h"
#include "quorsim/et_bias_v5.h"
#include "quorsim/etdpd.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

namespace etdpd = quorsim::etdpd;
namespace bias = quorsim::et_bias_v5;

constexpr int kHandle = 0;

// Reads a little-endian 16-bit value whatever the host's byte order: bytes 0x01, 0x03 give 0x0301.
// Both at and at + 1 must lie inside the vector.
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
// The inverse of U16, low byte first. It writes in place and never grows the vector, so the buffer
// must already have its full size.
void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Entry e of a request: FE route, mode, VPA max 3.4 V on every LUT and the five registers
// 0x3C.. with `words`, pairs 5-9 repeating them.
void PutEntry(std::vector<std::uint8_t>& request, std::size_t e, std::uint16_t feRoute,
              std::uint16_t mode, const std::uint16_t (&words)[5], std::uint16_t vpaMax = 34) {
    // A 2-byte entry count precedes the 106-byte entries, so entry 0 starts at byte 2 and entry 1
    // at byte 108.
    const std::size_t at = 2 + 106 * e;
    Put(request, at, feRoute);
    Put(request, at + 2, mode);
    Put(request, at + 4, 15);
    for (int l = 0; l < 3; ++l) {
        // The three VPA values sit at offsets 54, 56 and 58 of the entry, in tenths of a volt: 34
        // is 3.4 V.
        Put(request, at + 54 + 2 * l, vpaMax);
        Put(request, at + 60 + 2 * l, 16);
    }
    // Ten address and word pairs of 4 bytes fill offsets 66 to 105, the end of the entry. Pair 7
    // repeats pair 2, as 7 % 5 is 2.
    for (int p = 0; p < 10; ++p) {
        Put(request, at + 66 + 4 * p, static_cast<std::uint16_t>(0x3C + p % 5));
        Put(request, at + 68 + 4 * p, words[p % 5]);
    }
}

// The band info and the PA truth describe the same phone: FE route 10 lists comp route 30, which
// is the one route the truth holds. Changing either number on one side only would break the link
// the PA test relies on.
class EtBiasV5BenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        // The last number of each FE route is its CCA flag. FE route 11 has 0 there, which is why
        // a mode 2 entry for it is refused.
        bias::SetBandInfo(kHandle, {{1, {{10, {30, 31}, 2, 2}}}, {3, {{11, {32}, 2, 0}}}});
        etdpd::RouteTruth route;
        route.band = 1;
        route.compRoute = 30;
        for (int s = 0; s < etdpd::kSubBands; ++s) {
            // Sub-band 1 lands on 1937500 kHz, the frequency the PA test transmits on.
            route.subBandKhz[s] = 1922500 + 15000 * static_cast<unsigned>(s);
        }
        route.aclrFloorDbc = -46.0;
        for (int l = 0; l < etdpd::kLuts; ++l) {
            for (int r = 0; r < etdpd::kPaRegisters; ++r) {
                // These are the addresses PutEntry writes, so a request's words reach the
                // registers the candidates are matched on.
                route.paRegisterAddr[l][r] = static_cast<std::uint16_t>(0x3C + r);
            }
        }
        // A candidate's code word and its four further words are the five words of a request:
        // 0x101 to 0x501 select this one and 0x601 to 0xA01 the next.
        route.bias[0] = {0x101, 150.0, 0.0, {0x201, 0x301, 0x401, 0x501}, 0.0};
        route.bias[1] = {0x601, 120.0, 0.0, {0x701, 0x801, 0x901, 0xA01}, 6.0};
        etdpd::PhoneTruth truth;
        truth.routes.push_back(route);
        etdpd::SetTruth(kHandle, truth);
    }
    // The buffer has the full request size even for one entry, since a shorter one is refused. The
    // count is written unchecked so that a test can ask for 501.
    static std::vector<std::uint8_t> Request(std::uint16_t count) {
        std::vector<std::uint8_t> request(etdpd::kPaBiasRequestBytes, 0);
        Put(request, 0, count);
        return request;
    }
};

TEST_F(EtBiasV5BenchTest, TheBandInfoRecordHoldsTheGroupsAtTheirOffsets) {
    bias::SetBandInfo(kHandle, {{1, {{10, {30, 31, 32, 33, 34, 35, 36}, 2, 3}}}, {3, {}}});
    const std::vector<std::uint8_t> b = etdpd::PaBiasBandInfoBytes(kHandle);
    // The 2802 bytes are the 2-byte group count and 25 groups of 112 bytes.
    ASSERT_EQ(b.size(), 2802u);
    EXPECT_EQ(U16(b, 0), 2);
    EXPECT_EQ(U16(b, 2), 1);   // band of group 0
    EXPECT_EQ(U16(b, 4), 1);   // its FE-route count
    EXPECT_EQ(U16(b, 6), 10);  // FE route
    EXPECT_EQ(U16(b, 8), 6) << "seven comp routes are cut to the record's six";
    EXPECT_EQ(U16(b, 10), 30);
    EXPECT_EQ(U16(b, 20), 35);
    // Six 2-byte comp routes from byte 10 end at byte 21, so the two one-byte mode flags follow at
    // 22 and 23.
    EXPECT_EQ(b[6 + 16], 2);
    EXPECT_EQ(b[6 + 17], 3);
    EXPECT_EQ(U16(b, 2 + 112), 3);  // group 1
    EXPECT_EQ(U16(b, 4 + 112), 0);
}

TEST_F(EtBiasV5BenchTest, ARequestThePhoneCannotTakeIsRefusedWhole) {
    const std::uint16_t words[5] = {0x101, 0x201, 0x301, 0x401, 0x501};
    struct Case {
        const char* what;
        std::uint16_t count;
        std::uint16_t feRoute;
        std::uint16_t mode;
    };
    const Case cases[] = {
        {"mode 1", 2, 10, 1},
        {"CCA on an FE route flagged normal only", 2, 11, 2},
        {"an FE route the phone lacks", 2, 12, 0},
        {"more than 500 entries", 501, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> request = Request(c.count);
        // The good entry comes first, so a phone that stored entries while still checking the rest
        // would be caught holding it.
        PutEntry(request, 0, 10, 0, words);
        PutEntry(request, 1, c.feRoute, c.mode, words);
        EXPECT_FALSE(etdpd::TakePaBiasRequest(kHandle, request.data(), request.size()));
        EXPECT_FALSE(bias::Held(kHandle, 10, 0)) << "not even the good entry";
    }
    std::vector<std::uint8_t> request = Request(1);
    PutEntry(request, 0, 10, 0, words);
    // 500 entries of 106 bytes and the count make 53002, so this is one byte short. The size is
    // checked even though only one entry is used.
    EXPECT_FALSE(etdpd::TakePaBiasRequest(kHandle, request.data(), 53001)) << "a short request";
    EXPECT_EQ(bias::RequestsTaken(kHandle), 0);
    ASSERT_TRUE(etdpd::TakePaBiasRequest(kHandle, request.data(), request.size()));
    const auto held = bias::Held(kHandle, 10, 0);
    ASSERT_TRUE(held);
    // Value 7 belongs to the repeated half of the pairs and equals words[2], so this shows that
    // pairs past the fifth are kept as well.
    EXPECT_EQ(held->value[7], 0x301);
    EXPECT_EQ(bias::RequestsTaken(kHandle), 1);
    EXPECT_EQ(bias::LastEntryCount(kHandle), 1);
}

TEST_F(EtBiasV5BenchTest, ThePaRunsTheCandidateAndSupplyItsFeRouteHoldsForTheMode) {
    const std::uint16_t normal[5] = {0x101, 0x201, 0x301, 0x401, 0x501};
    const std::uint16_t cca[5] = {0x601, 0x701, 0x801, 0x901, 0xA01};
    std::vector<std::uint8_t> request = Request(2);
    // Both entries name FE route 10 and differ in mode, so each mode must be held separately.
    // Supplies of 3.6 V and 3.3 V tell them apart.
    PutEntry(request, 0, 10, 0, normal, 36);
    PutEntry(request, 1, 10, 2, cca, 33);
    ASSERT_TRUE(etdpd::TakePaBiasRequest(kHandle, request.data(), request.size()));
    etdpd::NoteTransmission(kHandle, etdpd::EtRat::kLte, 1, 30, 1937500, 25, 23.0);
    // Read before any held bias is run, this is the reference for the route's starting bias and
    // supply. Evaluate works on the transmission noted just above.
    const double base = etdpd::Evaluate(kHandle)->aclrDbc[0];
    etdpd::RunHeldPaBias(kHandle, 30, 0);
    const auto asNormal = etdpd::Evaluate(kHandle);
    ASSERT_TRUE(asNormal);
    EXPECT_NEAR(*etdpd::HeldVpa(kHandle, etdpd::EtRat::kLte, 30, 0), 3.6, 1e-9);
    etdpd::RunHeldPaBias(kHandle, 30, 2);
    const auto asCca = etdpd::Evaluate(kHandle);
    ASSERT_TRUE(asCca);
    EXPECT_NEAR(*etdpd::HeldVpa(kHandle, etdpd::EtRat::kLte, 30, 1), 3.3, 1e-9);
    // Candidate 1 reads 6 dB worse than candidate 0 at the same supply headroom or better.
    EXPECT_LT(asNormal->aclrDbc[0], base + 1e-9);
    // The bound is below the candidates' 6 dB difference because the supply also changes between
    // the two runs.
    EXPECT_GT(asCca->aclrDbc[0] - asNormal->aclrDbc[0], 5.0);
    EXPECT_LT(asCca->currentA, asNormal->currentA) << "candidate 1's quiescent current is lower";
    // A comp route no FE route serves keeps what it runs.
    etdpd::RunHeldPaBias(kHandle, 31, 0);
    // The truth holds comp route 30 alone and the noted transmission is on it, so a run for 31
    // must leave the reading exactly as it was.
    EXPECT_DOUBLE_EQ(etdpd::Evaluate(kHandle)->aclrDbc[0], asCca->aclrDbc[0]);
}

}  // namespace
}  // namespace quorsim_test
