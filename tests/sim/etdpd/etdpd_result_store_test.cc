// The phone's stores of the staged tuning's winners: the chosen ETM and PA-bias candidates are
// held by the routes their groups name (and measured there), the answer per entry names the
// phone's registers and the truth's values at the result tables' fixed layouts, and a request
// the phone cannot place, or a knob, stores nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

// Drives the ETM and PA-bias store calls on the simulated phones and checks the outcome in three
// places: the status and count in the confirm, the raw bytes of the answer table, and the
// candidate the bench then reports as held. A test fills the update tables, calls SendEtm or
// SendPa, and then reads confirm_ and the result tables; confirm_ describes the latest send only.
// An ETM slot names its route in its group, while a PA slot names only block, sub-band and LUT.
// StartPaSession therefore has to run before a PA store can be placed.
class EtDpdResultStoreTest : public EtDpdBenchTest {
  protected:
    // The calls receive bare pointers and a separate count, so the four tables are allocated at
    // full size here, whatever count a test sends. The zeroed results let a test recognise fields
    // that were not filled.
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        etmUpdates_.assign(kEtmUpdateEntries, EtmUpdateEntry{});
        paUpdates_.assign(kPaUpdateEntries, PaUpdateEntry{});
        etmResults_.assign(kEtmUpdateEntries, EtmUpdateResult{});
        paResults_.assign(kPaUpdateEntries, PaUpdateResult{});
    }

    // Returns the store's own status, kept apart from the call's return value: a refused store
    // still has to return 0 from the call. The confirm is cleared first so no earlier count can
    // pass for a new one; the answer table is not cleared.
    std::uint8_t SendEtm(int handle, std::uint16_t entries, std::uint32_t ratSel = 0) {
        const EtBiasTuningResultReq request{ratSel, 1, 0, entries};
        confirm_ = EtBiasTuningResultCnf{};
        EXPECT_EQ(platform::QUOR_MMRf_SetEtmBiasTuningResult_r(
                      handle, 10000, &request, etmUpdates_.data(), &confirm_, etmResults_.data()),
                  0);
        return confirm_.setStatus;
    }
    std::uint8_t SendPa(int handle, std::uint16_t entries, std::uint32_t ratSel = 0) {
        const EtBiasTuningResultReq request{ratSel, 1, 0, entries};
        confirm_ = EtBiasTuningResultCnf{};
        EXPECT_EQ(platform::QUOR_MMRf_SetEtPaBiasTuningResult_r(
                      handle, 10000, &request, paUpdates_.data(), &confirm_, paResults_.data()),
                  0);
        return confirm_.setStatus;
    }

    // A PA-bias tuning start on the route: the session its results are stored for.
    static void StartPaSession(int handle, const RouteTruth& route) {
        // Static storage keeps its contents between calls, so both objects are cleared before they
        // are filled. The cleared request also leaves the candidate index at 0, which is why later
        // checks expect bias[0] after a start.
        static EtTuningStartReq request;
        static EtTuningBlockInfo blocks[kEtTuningBlockSlots];
        request = EtTuningStartReq{};
        std::memset(blocks, 0, sizeof blocks);
        blocks[0].data.vpaMax[0] = blocks[0].data.vpaMax[1] = 60;
        request.ratSel = RatSel(route);
        request.bwNum = 1;
        request.bwInfo[0] = {route.compRoute, route.band, 20000, 1, 0, 0};
        EtTuningStartCnf confirm{};
        // The fatal assertions need a function returning void, and they leave only this helper:
        // the calling test carries on after a failed start.
        ASSERT_EQ(
            platform::QUOR_MMRf_StartEtPaBiasTuning_r(handle, 60000, &request, blocks, &confirm),
            0);
        ASSERT_EQ(confirm.calStatus, 1);
    }

    // Reads by byte offset instead of through the struct's members, so a shifted field is noticed.
    // The copy also works at an address not aligned for a 16-bit read.
    static std::uint16_t U16At(const void* table, std::size_t offset) {
        std::uint16_t value = 0;
        std::memcpy(&value, static_cast<const unsigned char*>(table) + offset, 2);
        return value;
    }

    std::vector<EtmUpdateEntry> etmUpdates_;
    std::vector<PaUpdateEntry> paUpdates_;
    std::vector<EtmUpdateResult> etmResults_;
    std::vector<PaUpdateResult> paResults_;
    EtBiasTuningResultCnf confirm_{};
};

// Two entries over both LTE routes: each route holds its last chosen ETM (the ACLR moves by
// the truth's penalty of that candidate), and each answer carries the route's registers and
// the candidates' values per gear at the 106-byte layout.
TEST_F(EtDpdResultStoreTest, EtmWinnersAreHeldAndAnsweredWithTheirRegisters) {
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        const RouteTruth first = etdpd::Truth(handle).routes[0];
        const RouteTruth second = etdpd::Truth(handle).routes[1];
        // Slots are applied in order, then entries in order. The first route is given candidate 1
        // and then 2, the second route 0 and then 1, so they end up holding 2 and 1.
        etmUpdates_[0] = EtmUpdateEntry{};
        etmUpdates_[0].validCnt = 3;
        etmUpdates_[0].candidateIdx[0] = 1;
        etmUpdates_[0].groupIdx[0] = first.compRoute;
        etmUpdates_[0].candidateIdx[1] = 0;
        etmUpdates_[0].groupIdx[1] = second.compRoute;
        etmUpdates_[0].candidateIdx[2] = 2;
        etmUpdates_[0].groupIdx[2] = first.compRoute;
        etmUpdates_[1] = EtmUpdateEntry{};
        etmUpdates_[1].validCnt = 1;
        etmUpdates_[1].candidateIdx[0] = 1;
        etmUpdates_[1].groupIdx[0] = second.compRoute;
        ASSERT_EQ(SendEtm(handle, 2), 1);
        EXPECT_EQ(confirm_.dataNum, 2);
        EXPECT_EQ(etdpd::HeldEtm(handle, first.rat, first.compRoute), 2);
        EXPECT_EQ(etdpd::HeldEtm(handle, second.rat, second.compRoute), 1);
        // Sent with RAT select 0, the store must leave this NR route at candidate 0.
        const RouteTruth nr = etdpd::Truth(handle).routes[2];
        EXPECT_EQ(etdpd::HeldEtm(handle, nr.rat, nr.compRoute), 0) << "an LTE store";

        // Entry 0 mixes two routes but has room for one set of three register addresses: those of
        // the first route, which slots 0 and 2 name. The values still follow each slot's own
        // route.
        const struct {
            int entry;
            const RouteTruth* addrRoute;
            std::vector<std::pair<const RouteTruth*, int>> gears;
        } expected[] = {{0, &first, {{&first, 1}, {&second, 0}, {&first, 2}}},
                        {1, &second, {{&second, 1}}}};
        const void* table = etmResults_.data();
        for (const auto& e : expected) {
            // An entry is 106 bytes: block and data index (4), three register addresses (6), then
            // 16 gears of three 16-bit values (96). Gear 2's register 1, for example, lies at 10 +
            // 12 + 2 = 24 within its entry.
            const std::size_t at = 106u * static_cast<std::size_t>(e.entry);
            EXPECT_EQ(U16At(table, at + 0), 0) << "block";
            EXPECT_EQ(U16At(table, at + 2), e.entry) << "data index";
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(U16At(table, at + 4 + 2 * k), e.addrRoute->etmRegisterAddr[k]);
            }
            for (int g = 0; g < 16; ++g) {
                for (int k = 0; k < 3; ++k) {
                    // Gears past the entry's valid slots must read as zero; entry 1 has one slot,
                    // so its gears 1 to 15 are empty.
                    const std::uint16_t want =
                        g < static_cast<int>(e.gears.size())
                            ? e.gears[g].first->etmRegisterValue[e.gears[g].second][k]
                            : 0;
                    EXPECT_EQ(U16At(table, at + 10 + 6 * g + 2 * k), want) << g << "," << k;
                }
            }
        }

        // What the first route now holds shows in its ACLR: candidate 2's penalty over the
        // best candidate's.
        int best = 0;
        // Finds the candidate with the lowest penalty; on a tie the lower index stays.
        for (int e = 1; e < etdpd::kEtmCandidates; ++e) {
            best = first.etmPenaltyDb[e] < first.etmPenaltyDb[best] ? e : best;
        }
        Transmit(handle, first, 0, 0, 0);
        // Measured while the stored candidate 2 is still held. The best candidate is then set
        // directly and the ACLR read again under the same transmission, so everything but the two
        // penalties cancels out.
        const double held = Aclr(handle, first);
        ASSERT_TRUE(etdpd::HoldEtm(handle, first.rat, first.compRoute, best));
        EXPECT_NEAR(held - Aclr(handle, first), first.etmPenaltyDb[2] - first.etmPenaltyDb[best],
                    1e-9);
    }
}

// The NR select reaches the NR PA of route 1, not the LTE PA of the same number.
TEST_F(EtDpdResultStoreTest, TheSelectChoosesTheRatOfTheGroupsRoute) {
    const RouteTruth lte = etdpd::Truth(0).routes[0];
    const RouteTruth nr = etdpd::Truth(0).routes[2];
    etmUpdates_[0].validCnt = 1;
    etmUpdates_[0].candidateIdx[0] = 2;
    etmUpdates_[0].groupIdx[0] = nr.compRoute;
    // The last argument is the RAT select, 1 for NR. The group holds only a route number, so the
    // select alone decides which RAT's route is meant.
    ASSERT_EQ(SendEtm(0, 1, 1), 1);
    EXPECT_EQ(etdpd::HeldEtm(0, nr.rat, nr.compRoute), 2);
    EXPECT_EQ(etdpd::HeldEtm(0, lte.rat, lte.compRoute), 0);
    EXPECT_EQ(U16At(etmResults_.data(), 4), nr.etmRegisterAddr[0]);
    EXPECT_EQ(U16At(etmResults_.data(), 10), nr.etmRegisterValue[2][0]);
}

// After a PA-bias start on a route, each entry's chosen candidates set that route's code word
// (the supply current follows the candidate's quiescent current) and the answer gives, per
// LUT of the group, the route's PA registers and the candidate's five code words.
TEST_F(EtDpdResultStoreTest, PaWinnersAreHeldByTheTunedRouteAndAnswered) {
    for (int handle : {0, 1}) {
        SCOPED_TRACE(handle);
        const RouteTruth route = etdpd::Truth(handle).routes[1];
        StartPaSession(handle, route);
        // A group packs block in bits 24 and up, sub-band from bit 16 and LUT in the low bits: (2
        // << 16) | 1 is block 0, sub-band 2, LUT 1. Entry 0 picks candidate 4 for LUT 0 and 1 for
        // LUT 1; entry 1 then picks 3 for LUT 1.
        paUpdates_[0] =
            PaUpdateEntry{2, {4, 1}, 0, {(0u << 24) | (2u << 16) | 0u, (2u << 16) | 1u}};
        paUpdates_[1] = PaUpdateEntry{1, {3, 0}, 0, {(3u << 16) | 1u, 0}};
        ASSERT_EQ(SendPa(handle, 2), 1);
        EXPECT_EQ(confirm_.dataNum, 2);
        // The route holds one code word whatever the sub-band or LUT, so candidates 4, 1 and 3
        // replace one another and 3 remains.
        EXPECT_EQ(etdpd::HeldBiasCodeWord(handle, route.rat, route.compRoute),
                  route.bias[3].codeWord)
            << "the last slot wins";

        const struct { int entry, lut, candidate; } filled[] = {{0, 0, 4}, {0, 1, 1}, {1, 1, 3}};
        const void* table = paResults_.data();
        for (const auto& f : filled) {
            // An entry is 44 bytes: a 4-byte head, two LUTs of five addresses from offset 4, and
            // two LUTs of five values from offset 24. LUT 1's word 3 has its value at 24 + 10 + 6
            // = 40.
            const std::size_t at = 44u * static_cast<std::size_t>(f.entry);
            EXPECT_EQ(U16At(table, at + 2), f.entry);
            const etdpd::BiasCandidate& bias = route.bias[f.candidate];
            for (int w = 0; w < 5; ++w) {
                EXPECT_EQ(U16At(table, at + 4 + 10 * f.lut + 2 * w),
                          route.paRegisterAddr[f.lut][w]);
                // Word 0 is the code word that the route holds; the other four come from
                // tailWords, hence the index w - 1.
                EXPECT_EQ(U16At(table, at + 24 + 10 * f.lut + 2 * w),
                          w == 0 ? bias.codeWord : bias.tailWords[w - 1]);
            }
        }
        for (int w = 0; w < 5; ++w) {
            EXPECT_EQ(U16At(table, 44 + 4 + 2 * w), 0) << "entry 1 names no LUT 0";
        }

        // The current between two stored candidates differs by their quiescent currents.
        Transmit(handle, route, 2, 0, 0);
        const double withThree = CurrentA(handle);
        // Only entry 0 is rewritten, and the count of 1 below keeps entry 1 out. Its candidate 3
        // would otherwise be applied last and the current would not change.
        paUpdates_[0] = PaUpdateEntry{1, {0, 0}, 0, {0, 0}};
        ASSERT_EQ(SendPa(handle, 1), 1);
        EXPECT_NEAR(withThree - CurrentA(handle),
                    (route.bias[3].i0mA - route.bias[0].i0mA) / 1000.0, 1e-9);
    }
}

// Requests the phone cannot place: set_status 0, nothing held, an empty answer.
TEST_F(EtDpdResultStoreTest, RequestsThePhoneCannotPlaceStoreNothing) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    const RouteTruth nr = etdpd::Truth(0).routes[2];
    // Picks candidate 1 because the route starts at 0: a store wrongly carried out would show in
    // the held value.
    const EtmUpdateEntry goodEtm{1, {1}, 0, {route.compRoute}};
    // Each change touches entry 0 only, while the last two cases keep good entries and spoil the
    // request itself. The group 0x10000 | compRoute matches a real route in its low 16 bits, so it
    // is refused only if the upper bits are looked at too.
    const struct {
        const char* name;
        std::function<void(EtmUpdateEntry&)> change;
        std::uint16_t entries;
        std::uint32_t ratSel;
    } etmCases[] = {
        {"no valid slot", [](EtmUpdateEntry& e) { e.validCnt = 0; }, 1, 0},
        {"17 slots", [](EtmUpdateEntry& e) { e.validCnt = 17; }, 1, 0},
        {"a group that is no route", [](EtmUpdateEntry& e) { e.groupIdx[0] = 9; }, 1, 0},
        {"a group above the route numbers",
         [&](EtmUpdateEntry& e) { e.groupIdx[0] = 0x10000u | route.compRoute; }, 1, 0},
        {"a fourth ETM candidate", [](EtmUpdateEntry& e) { e.candidateIdx[0] = 3; }, 1, 0},
        {"no such RAT", [](EtmUpdateEntry&) {}, 1, 2},
        {"301 entries", [](EtmUpdateEntry&) {}, 301, 0},
    };
    for (const auto& c : etmCases) {
        SCOPED_TRACE(c.name);
        std::fill(etmUpdates_.begin(), etmUpdates_.end(), goodEtm);
        c.change(etmUpdates_[0]);
        EXPECT_EQ(SendEtm(0, c.entries, c.ratSel), 0);
        EXPECT_EQ(confirm_.dataNum, 0);
        EXPECT_EQ(etdpd::HeldEtm(0, route.rat, route.compRoute), 0);
        // Offset 4 is entry 0's first register address. It can be expected to be zero only while
        // no store in this test has succeeded, so the accepted 300-entry send has to come after
        // this loop.
        EXPECT_EQ(U16At(etmResults_.data(), 4), 0);
    }
    std::fill(etmUpdates_.begin(), etmUpdates_.end(), goodEtm);
    EXPECT_EQ(SendEtm(0, 300), 1) << "a full table is taken";

    const PaUpdateEntry goodPa{1, {5, 0}, 0, {(1u << 16) | 1u, 0}};
    paUpdates_[0] = goodPa;
    // With no session there is no route to apply the entry to, so even a well-formed entry is
    // refused.
    EXPECT_EQ(SendPa(0, 1), 0) << "no PA-bias start yet";
    StartPaSession(0, route);
    EXPECT_EQ(SendPa(0, 1, 1), 0) << "the session is LTE's";
    // Each case goes one step past what is accepted: two slots, block 0, sub-bands 0 to 3, LUTs 0
    // and 1, candidates 0 to 5. The block case keeps the good sub-band and LUT, giving 0x01010001.
    const struct {
        const char* name;
        std::function<void(PaUpdateEntry&)> change;
    } paCases[] = {
        {"three slots", [](PaUpdateEntry& e) { e.validCnt = 3; }},
        {"block 1", [](PaUpdateEntry& e) { e.groupIdx[0] |= 1u << 24; }},
        {"sub-band 4", [](PaUpdateEntry& e) { e.groupIdx[0] = (4u << 16) | 1u; }},
        {"LUT 2", [](PaUpdateEntry& e) { e.groupIdx[0] = (1u << 16) | 2u; }},
        {"a seventh candidate", [](PaUpdateEntry& e) { e.candidateIdx[0] = 6; }},
    };
    for (const auto& c : paCases) {
        SCOPED_TRACE(c.name);
        paUpdates_[0] = goodPa;
        c.change(paUpdates_[0]);
        EXPECT_EQ(SendPa(0, 1), 0);
        EXPECT_EQ(etdpd::HeldBiasCodeWord(0, route.rat, route.compRoute), route.bias[0].codeWord)
            << "as the start left it";
    }
    paUpdates_[0] = goodPa;
    // The same entry succeeds without a new start, which shows that the refusals above left the
    // session in place.
    EXPECT_EQ(SendPa(0, 1), 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, route.rat, route.compRoute), route.bias[5].codeWord);
    // No start or store has reached the NR route, so it still has the default code word rather
    // than one of its candidates.
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, nr.rat, nr.compRoute), etdpd::kDefaultBiasCodeWord);
}

// Each knob: the store's set_status (nothing held unless 1), and a confirm counting one entry
// fewer than the table answers; and the bench file's keys with their ranges.
TEST_F(EtDpdResultStoreTest, EveryResultKnobShows) {
    const RouteTruth route = etdpd::Truth(0).routes[1];
    // Without a session the PA store would be refused anyway, and its status would say nothing
    // about the knob.
    StartPaSession(0, route);
    etmUpdates_[0] = EtmUpdateEntry{1, {2}, 0, {route.compRoute}};
    etmUpdates_[1] = EtmUpdateEntry{1, {1}, 0, {route.compRoute}};
    paUpdates_[0] = PaUpdateEntry{1, {2, 0}, 0, {0, 0}};
    etdpd::Knobs knobs;
    knobs.etmResultStatus = 0;
    // A value other than 0 or 1 shows that the knob's number itself is reported, and that a status
    // other than 1 holds nothing.
    knobs.paResultStatus = 7;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(SendEtm(0, 2), 0);
    EXPECT_EQ(SendPa(0, 1), 7);
    EXPECT_EQ(etdpd::HeldEtm(0, route.rat, route.compRoute), 0);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, route.rat, route.compRoute), route.bias[0].codeWord);
    // Back to the defaults, or the forced ETM status of 0 would still refuse the next store.
    knobs = {};
    knobs.resultTableShort = true;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(SendEtm(0, 2), 1);
    EXPECT_EQ(confirm_.dataNum, 1);
    // Entry 1's data index, 2 bytes into the second 106-byte entry.
    EXPECT_EQ(U16At(etmResults_.data(), 106 + 2), 1) << "the table still answers both";

    std::string error;
    // The process id keeps test processes running at the same time from writing to one another's
    // file.
    const std::string path =
        ::testing::TempDir() + "etdpd_results_" + std::to_string(::getpid()) + ".ini";
    // The temporary stream is destroyed at the end of its statement, so the text is flushed and
    // closed before Load reads it. Each call replaces the whole file, and the section addresses
    // phone 1.
    const auto load = [&](const std::string& lines) {
        std::ofstream(path) << "[EtDpd 1]\n" << lines;
        return quorsim::bench_file::Load(path, &error);
    };
    ASSERT_TRUE(load("EtmResultStatus = 255\nPaResultStatus = 0\nResultTableShort = 1\n")) << error;
    EXPECT_EQ(etdpd::KnobsOf(1).etmResultStatus, 255);
    EXPECT_EQ(etdpd::KnobsOf(1).paResultStatus, 0);
    EXPECT_TRUE(etdpd::KnobsOf(1).resultTableShort);
    // Values just outside what is taken: 256 is one above the accepted 255, -1 one below 0, 2 is
    // neither off nor on, and 0.5 is not a whole number.
    for (const char* bad : {"EtmResultStatus = 256\n", "PaResultStatus = -1\n",
                            "ResultTableShort = 2\n", "EtmResultStatus = 0.5\n"}) {
        EXPECT_FALSE(load(bad)) << bad;
    }
}

}  // namespace
}  // namespace quorsim_test
