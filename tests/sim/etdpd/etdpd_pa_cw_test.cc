// The phone's PA-bias code words per PA blank: a read answers the registers of each blank with
// the words its PA runs, a write changes the flagged registers, and the PA then runs the bias
// candidate those words are. A brute-force candidate sweep through the two calls finds the
// lowest-current passing bias of the truth, on both phones and with noisy readings.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using etdpd::BiasCandidate;

constexpr int kSubBand = 1;
constexpr int kRbCase = 0;

class EtDpdPaCwTest : public EtDpdBenchTest {
  protected:
    struct Read {
        QUOR_RESULT result = 0;
        std::vector<PaCwGetCnfEntry> entries;
    };

    // The read of a list of blanks, with the table the call is given (276 entries).
    static Read Get(int handle, std::uint32_t ratSel, const std::vector<PaCwBlank>& blanks) {
        std::vector<PaCwBlank> request(kPaCwGetBlanks);
        std::copy(blanks.begin(), blanks.end(), request.begin());
        Read read;
        read.entries.resize(kPaCwGetBlanks);
        const PaCwGetReq header{ratSel, static_cast<std::uint32_t>(blanks.size())};
        PaCwGetCnfHeader confirmHeader{};
        read.result = platform::QUOR_MMRf_EnGetPaBiasCw_V9_r(handle, 10000, &header, request.data(),
                                                             &confirmHeader, read.entries.data());
        return read;
    }

    static PaCwBlank BlankOf(const RouteTruth& route, int subBand) {
        return {route.compRoute, 0, static_cast<std::uint8_t>(subBand), 0, 0};
    }

    // The set table of one blank as its caller builds it: the slots as read, the words of
    // level `lut` replaced by `words`, flagged where they changed.
    static std::unique_ptr<PaCwInfo[]> TableOf(const PaCwBlank& blank, const PaCwGetCnfEntry& read,
                                               int lut, const std::array<std::uint16_t, 5>& words) {
        auto table = std::make_unique<PaCwInfo[]>(kPaCwSetBlanks);
        table[0].blank = blank;
        for (std::size_t level = 0; level < kPaCwLevels; ++level) {
            for (std::size_t k = 0; k < kPaCwPairs; ++k) {
                PaCwSlot& slot = table[0].slots[level][k];
                slot.address = read.pairs[level][k].address;
                slot.data = read.pairs[level][k].data;
                if (static_cast<int>(level) == lut && slot.data != words[k]) {
                    slot.data = words[k];
                    slot.update = 1;
                }
            }
        }
        return table;
    }

    static QUOR_RESULT Set(int handle, std::uint32_t ratSel, const PaCwInfo* table,
                           std::uint32_t count, PaCwSetCnf* confirm, std::uint8_t nvram = 0) {
        const PaCwSetReq request{ratSel, count, nvram, {}};
        return platform::QUOR_MMRf_EnSetPaBiasCw_V9_r(handle, 10000, &request, table, confirm);
    }

    static std::array<std::uint16_t, 5> WordsOf(const BiasCandidate& candidate) {
        return {static_cast<std::uint16_t>(candidate.codeWord), candidate.tailWords[0],
                candidate.tailWords[1], candidate.tailWords[2], candidate.tailWords[3]};
    }

    static bool NoErrors(const PaCwSetCnf& confirm) {
        for (std::size_t i = 0; i < kPaCwErrorReports; ++i) {
            if (confirm.setBias[i].errorType != 0 || confirm.updateNvram[i].errorType != 0) {
                return false;
            }
        }
        return true;
    }

    // The route at d* and GC* of (kSubBand, lut, kRbCase), its best ETM, transmitting there.
    static void AtOptimum(int handle, const RouteTruth& route, int lut) {
        Transmit(handle, route, kSubBand, lut, kRbCase);
        HoldBestDelayGcEtm(handle, route, kSubBand, lut, kRbCase);
    }
};

// Each candidate's words written through a read-merge-write, its ACLR and supply current read;
// the cheapest passing one is the truth's. Phone 1 reads with noise and averages it down, its
// LTE Tx behind a lossy cable the library compensates only in part (the power reading shows it,
// the verdicts do not move).
TEST_F(EtDpdPaCwTest, CandidateSweepThroughTheCodeWordsFindsTheTruth) {
    constexpr double kTrueDb = 2.5;
    constexpr double kConfiguredDb = 1.0;
    for (int handle : {0, 1}) {
        if (handle == 1) {
            NoisyBehindLossyCable(handle, 0.02, 2.0, kTrueDb, kConfiguredDb);
        }
        const int reads = handle == 1 ? 100 : 1;
        for (const RouteTruth& route : etdpd::Truth(handle).routes) {
            for (int lut : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "phone " << handle << " route "
                                                << route.compRoute << " LUT " << lut);
                AtOptimum(handle, route, lut);
                const double powerDbm = lut == 0 ? 23.0 : 10.0;
                const BiasCandidate* initial = DefaultCandidate(route);
                ASSERT_NE(initial, nullptr);
                const double vpa = LowestPassingVpa(route, lut, powerDbm, initial->reliefV) - 0.25;
                ASSERT_TRUE(etdpd::HoldVpa(handle, route.rat, route.compRoute, vpa));

                const PaCwBlank blank = BlankOf(route, kSubBand);
                Read read = Get(handle, RatSel(route), {blank});
                ASSERT_EQ(read.result, 0);
                for (int k = 0; k < 5; ++k) {
                    EXPECT_EQ(read.entries[0].pairs[lut][k].address, route.paRegisterAddr[lut][k]);
                    EXPECT_EQ(read.entries[0].pairs[lut][k].data, WordsOf(*initial)[k])
                        << "the phone starts on its default code word";
                }

                std::uint32_t bestWord = 0;
                double bestCurrent = std::numeric_limits<double>::infinity();
                for (const BiasCandidate& candidate : route.bias) {
                    auto table = TableOf(blank, read.entries[0], lut, WordsOf(candidate));
                    PaCwSetCnf confirm{};
                    ASSERT_EQ(Set(handle, RatSel(route), table.get(), 1, &confirm), 0);
                    ASSERT_TRUE(NoErrors(confirm));
                    read = Get(handle, RatSel(route), {blank});
                    double aclr = 0.0;
                    double current = 0.0;
                    double power = 0.0;
                    for (int n = 0; n < reads; ++n) {
                        S_LTE_ET_TUNING_RESULT lte{};
                        S_NR_ET_TUNING_RESULT nr{};
                        if (route.rat == etdpd::EtRat::kNr) {
                            EXPECT_EQ(FetchNr(handle, route, &nr), 0);
                            aclr += nr.aclrDbc[0] / reads;
                        } else {
                            EXPECT_EQ(Fetch(handle, route, &lte), 0);
                            aclr += lte.aclrDbc[0] / reads;
                            power += lte.txPowerDbm / reads;
                        }
                        current += CurrentA(handle) / reads;
                    }
                    if (handle == 1 && route.band == 3) {
                        EXPECT_NEAR(power, powerDbm + kConfiguredDb - kTrueDb, 0.01);
                    }
                    if (aclr <= route.aclrFloorDbc + kAclrToleranceDb && current < bestCurrent) {
                        bestCurrent = current;
                        bestWord = candidate.codeWord;
                    }
                }
                const std::uint32_t trueWord = CheapestPassingBias(route, lut, powerDbm, vpa);
                ASSERT_NE(trueWord, 0u) << "some bias passes";
                EXPECT_EQ(bestWord, trueWord);
            }
        }
    }
}

// Words that are no candidate's are held as written and read back byte for byte, the PA then
// runs without a candidate's bias; an unflagged slot is not written; the other LUT, the other
// sub-bands and the levels without registers keep what they had; NVRAM takes the words when
// asked; a route-wide code word replaces them all.
TEST_F(EtDpdPaCwTest, WordsAreHeldAsWrittenUntilTheRoutesCodeWordIsSet) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    AtOptimum(0, route, 1);
    ASSERT_TRUE(etdpd::HoldVpa(0, route.rat, route.compRoute, 6.0));
    const BiasCandidate* initial = DefaultCandidate(route);
    ASSERT_NE(initial, nullptr);
    const double before = CurrentA(0);

    const PaCwBlank blank = BlankOf(route, kSubBand);
    const Read first = Get(0, 0, {blank, BlankOf(route, 0)});
    ASSERT_EQ(first.result, 0);
    const std::array<std::uint16_t, 5> written = {0x1234, 0x0000, 0xFFFF, 0x00A5, 0x5A00};
    auto table = TableOf(blank, first.entries[0], 1, written);
    // The caller's copy of slot 4 differs but is not flagged: the phone leaves it.
    table[0].slots[1][4].data = 0x7777;
    table[0].slots[1][4].update = 0;
    PaCwSetCnf confirm{};
    ASSERT_EQ(Set(0, 0, table.get(), 1, &confirm, 1), 0);
    ASSERT_TRUE(NoErrors(confirm));

    const Read after = Get(0, 0, {blank, BlankOf(route, 0)});
    ASSERT_EQ(after.result, 0);
    const std::array<std::uint16_t, 5> expected = {written[0], written[1], written[2], written[3],
                                                   WordsOf(*initial)[4]};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(after.entries[0].pairs[1][k].data, expected[k]) << k;
    }
    EXPECT_EQ(std::memcmp(after.entries[0].pairs[0], first.entries[0].pairs[0],
                          sizeof first.entries[0].pairs[0]),
              0)
        << "LUT 0 as it was";
    EXPECT_EQ(std::memcmp(&after.entries[1], &first.entries[1], sizeof after.entries[1]), 0)
        << "sub-band 0 as it was";
    for (std::size_t level = 2; level < kPaCwLevels; ++level) {
        for (std::size_t k = 0; k < kPaCwPairs; ++k) {
            EXPECT_EQ(after.entries[0].pairs[level][k].address, 0);
            EXPECT_EQ(after.entries[0].pairs[level][k].data, 0);
        }
    }
    const auto nvram = etdpd::NvramPaWords(0, route.rat, route.compRoute, kSubBand, 1);
    ASSERT_TRUE(nvram.has_value());
    EXPECT_EQ(*nvram, expected);
    EXPECT_EQ(etdpd::NvramPaWords(0, route.rat, route.compRoute, kSubBand, 0), WordsOf(*initial))
        << "the blank's other LUT goes to NVRAM as it is";
    EXPECT_FALSE(etdpd::NvramPaWords(0, route.rat, route.compRoute, 0, 1).has_value())
        << "a blank the write did not name";

    // No candidate's words: the quiescent current is the PA's own.
    const double p = 10.0;  // LUT 1
    const double vpa = *etdpd::HeldVpa(0, route.rat, route.compRoute, 1);
    const double expectedA = route.defaultI0mA / 1000.0 + route.gammaAPerV * vpa +
                             route.deltaAPerMw * std::pow(10.0, p / 10.0);
    EXPECT_NEAR(CurrentA(0), expectedA, 1e-9);
    EXPECT_NEAR(before - CurrentA(0), (initial->i0mA - route.defaultI0mA) / 1000.0, 1e-9);

    ASSERT_EQ(SetBias(0, route.compRoute, route.bias[4].codeWord), 1);
    const Read reset = Get(0, 0, {blank});
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(reset.entries[0].pairs[1][k].data, WordsOf(route.bias[4])[k]) << k;
    }
}

// What the phone cannot place writes nothing: the confirm names the blank and why; a read of
// a blank it lacks, a RAT it does not know or an oversized table is refused; each knob and an
// injected failure fail their call.
TEST_F(EtDpdPaCwTest, WritesThePhoneCannotPlaceChangeNothing) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    const PaCwBlank blank = BlankOf(route, kSubBand);
    const Read first = Get(0, 0, {blank});
    ASSERT_EQ(first.result, 0);
    const BiasCandidate& target = route.bias[5];

    const struct {
        const char* why;
        void (*spoil)(PaCwInfo& entry);
        std::uint32_t errorType;
    } cases[] = {
        {"no such route", [](PaCwInfo& e) { e.blank.paBiasIdx = 9; }, 1},
        {"bandwidth index 1", [](PaCwInfo& e) { e.blank.bwIdx = 1; }, 1},
        {"sub-band 4", [](PaCwInfo& e) { e.blank.subBandIdx = 4; }, 1},
        {"a flagged slot on a level without registers",
         [](PaCwInfo& e) {
             e.slots[2][0] = {0x2000, 1, 1, 0};
         },
         2},
        {"a flagged slot of another address",
         [](PaCwInfo& e) {
             e.slots[0][1] = {static_cast<std::uint16_t>(e.slots[0][1].address ^ 0x8000), 1, 1, 0};
         },
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto table = TableOf(blank, first.entries[0], 0, WordsOf(target));
        table[1] = table[0];  // a second, sound blank: it is not written either
        table[1].blank.subBandIdx = 0;
        c.spoil(table[0]);
        PaCwSetCnf confirm{};
        ASSERT_EQ(Set(0, 0, table.get(), 2, &confirm), 0);
        EXPECT_EQ(confirm.setBias[0].errorIdx, 0u);
        EXPECT_EQ(confirm.setBias[0].errorType, c.errorType);
        const Read now = Get(0, 0, {blank, BlankOf(route, 0)});
        EXPECT_EQ(std::memcmp(now.entries[0].pairs, first.entries[0].pairs,
                              sizeof first.entries[0].pairs),
                  0);
        EXPECT_EQ(now.entries[1].pairs[0][0].data,
                  static_cast<std::uint16_t>(etdpd::kDefaultBiasCodeWord));
    }

    auto table = TableOf(blank, first.entries[0], 0, WordsOf(target));
    PaCwSetCnf confirm{};
    EXPECT_NE(Set(0, 2, table.get(), 1, &confirm), 0) << "RAT 2";
    EXPECT_NE(Set(0, 0, table.get(), kPaCwSetBlanks + 1, &confirm), 0) << "183 blanks";
    EXPECT_NE(Get(0, 0, {BlankOf(route, 4)}).result, 0);
    PaCwBlank elsewhere = blank;
    elsewhere.paBiasIdx = 7;
    EXPECT_NE(Get(0, 0, {blank, elsewhere}).result, 0);
    EXPECT_NE(Get(0, 1, {blank}).result, 0) << "route 2 is no NR route";

    etdpd::Knobs knobs;
    knobs.paCwSetErrorType = 9;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(Set(0, 0, table.get(), 1, &confirm), 0);
    EXPECT_EQ(confirm.setBias[0].errorType, 9u);
    EXPECT_EQ(Get(0, 0, {blank}).entries[0].pairs[0][0].data, first.entries[0].pairs[0][0].data);

    knobs = {};
    knobs.paCwNvramErrorType = 3;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(Set(0, 0, table.get(), 1, &confirm, 1), 0);
    EXPECT_EQ(confirm.setBias[0].errorType, 0u);
    EXPECT_EQ(confirm.updateNvram[0].errorType, 3u);
    EXPECT_EQ(Get(0, 0, {blank}).entries[0].pairs[0][0].data,
              static_cast<std::uint16_t>(target.codeWord))
        << "the registers took the words";
    EXPECT_FALSE(etdpd::NvramPaWords(0, route.rat, route.compRoute, kSubBand, 0).has_value());
    etdpd::SetKnobs(0, {});

    for (const char* call : {"QUOR_MMRf_EnGetPaBiasCw_V9_r", "QUOR_MMRf_EnSetPaBiasCw_V9_r"}) {
        SCOPED_TRACE(call);
        quorsim::FailureSpec failure;
        failure.function = call;
        failure.result = 4;
        quorsim::failures::Inject(failure);
        const bool get = std::strstr(call, "Get") != nullptr;
        const QUOR_RESULT result =
            get ? Get(0, 0, {blank}).result : Set(0, 0, table.get(), 1, &confirm);
        EXPECT_EQ(result, 4);
    }
}

// The levels above the ET LUTs (the APT gears there) have registers of their own when the truth
// gives them: a read answers their addresses and power-up words, a write takes the flagged
// slots (and NVRAM with them), a level without registers answers zeros and refuses a flagged
// slot.
TEST_F(EtDpdPaCwTest, LevelsAboveTheLutsHoldTheirOwnWords) {
    etdpd::PhoneTruth truth = etdpd::Truth(0);
    RouteTruth& route = truth.routes[0];
    for (int u = 0; u < etdpd::kPaLevels - etdpd::kLuts - 1; ++u) {  // the last level has none
        for (int k = 0; k < 5; ++k) {
            route.upperLevelAddr[u][k] = static_cast<std::uint16_t>(0x300 + 8 * u + k);
            route.upperLevelWords[u][k] = static_cast<std::uint16_t>(0x10 * u + k);
        }
    }
    etdpd::SetTruth(0, truth);
    const PaCwBlank blank = BlankOf(route, kSubBand);
    const Read first = Get(0, 0, {blank});
    ASSERT_EQ(first.result, 0);
    for (int level = etdpd::kLuts; level < etdpd::kPaLevels; ++level) {
        const int u = level - etdpd::kLuts;
        const bool has = level < etdpd::kPaLevels - 1;
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(first.entries[0].pairs[level][k].address, has ? 0x300 + 8 * u + k : 0);
            EXPECT_EQ(first.entries[0].pairs[level][k].data, has ? 0x10 * u + k : 0);
        }
    }
    auto table = TableOf(blank, first.entries[0], 5, {0xA0, 0xA1, 0x32, 0xA3, 0x34});
    PaCwSetCnf confirm{};
    ASSERT_EQ(Set(0, 0, table.get(), 1, &confirm, 1), 0);
    ASSERT_TRUE(NoErrors(confirm));
    const Read after = Get(0, 0, {blank});
    const std::uint16_t expected[5] = {0xA0, 0xA1, 0x32, 0xA3, 0x34};
    const auto nvram = etdpd::NvramPaWords(0, route.rat, route.compRoute, kSubBand, 5);
    ASSERT_TRUE(nvram.has_value());
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(after.entries[0].pairs[5][k].data, expected[k]) << k;
        EXPECT_EQ((*nvram)[k], expected[k]) << k;
        EXPECT_EQ(after.entries[0].pairs[4][k].data, 0x10 * 2 + k) << "level 4 kept";
    }
    EXPECT_EQ(Get(0, 0, {BlankOf(route, 0)}).entries[0].pairs[5][0].data, 0x30)
        << "another sub-band kept";
    // A flagged slot on the level without registers is refused and nothing is written.
    table = TableOf(blank, after.entries[0], 4, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4});
    table[0].slots[10][0] = {0x999, 1, 1, 0};
    confirm = PaCwSetCnf{};
    ASSERT_EQ(Set(0, 0, table.get(), 1, &confirm), 0);
    EXPECT_EQ(confirm.setBias[0].errorType, 2u);
    EXPECT_EQ(Get(0, 0, {blank}).entries[0].pairs[4][0].data, 0x20);
}

}  // namespace
}  // namespace quorsim_test
