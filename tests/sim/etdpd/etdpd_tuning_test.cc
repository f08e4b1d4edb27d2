// The staged ET tuning starts carry the supply, the delays and each candidate to the phone:
// searches through them find the same truth as the lab-tuning commands, the GC answer has the
// phone's fixed layout, and every refusal and knob leaves the phone as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

// The first descriptor of a start always takes the route; later ones other routes or blocks.
class EtDpdTuningTest : public EtDpdBenchTest {
  protected:
    // The base fixture is set up first. The block buffer then starts each test with every slot
    // value-initialised, so a slot that a test does not fill carries no data from another test.
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        blocks_.assign(kEtTuningBlockSlots, EtTuningBlockInfo{});
    }

    // The arguments run sub-band, LUT, case, while the sum names the LUT first. For s 2, l 1, c 2
    // the result is the base plus one LUT step, two sub-band steps and two case steps.
    static int DelayStar(const RouteTruth& t, int s, int l, int c) {
        return t.delayBase + t.delayPerLut * l + t.delayPerSubBand * s + t.delayPerCase * c;
    }
    // Depends only on the sub-band and the LUT, so one code is right for all RB cases of a cell.
    static int GcStar(const RouteTruth& t, int s, int l) {
        return t.gcBase + t.gcPerLut * l + t.gcPerSubBand * s;
    }

    // Block slot n carries the supply (tenths of a volt, both LUTs) and the route's true delays
    // shifted by `delayShift`.
    void FillBlock(int n, const RouteTruth& route, int vpaTenths, int delayShift = 0) {
        // The slot is replaced whole. A test that wants an unusual value, such as a different
        // supply for LUT 1 or too many KPI cases, has to set it after this call.
        EtTuningBlockInfo& block = blocks_[static_cast<std::size_t>(n)];
        block = EtTuningBlockInfo{};
        for (int u = 0; u < kEtCalLuts; ++u) {
            // The supply travels as one byte in tenths of a volt, so 35 means 3.5 V and anything
            // above 255 would wrap.
            block.data.vpaMax[u] = static_cast<std::uint8_t>(vpaTenths);
            block.data.vpaMin[u] = 5;
            for (int s = 0; s < etdpd::kSubBands; ++s) {
                for (int c = 0; c < etdpd::kRbCases; ++c) {
                    block.data.groupDelay[s][u][c] =
                        static_cast<std::int16_t>(DelayStar(route, s, u, c) + delayShift);
                }
            }
        }
        // One KPI case keeps the block acceptable to the start; the refusal test raises the count
        // to 41 to get INPUT_ERROR.
        block.kpiCaseNum = 1;
        block.kpiCases[0] = {route.subBandKhz[0], 5000, 15, 23 * 32, 25, 0};
    }

    // The entry's b-th block is slot `startOffset` + b of the buffer: 3 blocks from 0 cover slots
    // 0 to 2, and 2 blocks from 3 cover slots 3 and 4. Entries of one start need separate ranges
    // if they are to carry different data.
    static EtDelayTuningBwInfo Descriptor(const RouteTruth& route, int blocks, int startOffset) {
        return {route.compRoute,
                route.band,
                20000,
                static_cast<std::uint16_t>(blocks),
                static_cast<std::uint8_t>(startOffset),
                0};
    }

    // The ETM and PA-bias starts share one request and confirm layout, so `pa` only picks the
    // call. `expected` is the result of the call itself; a refused start still returns 0 and
    // reports through `calStatus`, which is left to the caller. `infos` may hold at most
    // kEtTuningBwInfos entries, because the copy below does not check the bound.
    EtTuningStartCnf StartCandidate(int handle, bool pa,
                                    const std::vector<EtDelayTuningBwInfo>& infos, int candidate,
                                    QUOR_RESULT expected = 0, std::uint32_t ratSel = 0) {
        static EtTuningStartReq request;
        // The request is static, so it still holds the last call's entries until it is cleared
        // here.
        request = EtTuningStartReq{};
        request.ratSel = ratSel;
        request.bwNum = static_cast<std::uint16_t>(infos.size());
        request.candidateIdx = static_cast<std::uint16_t>(candidate);
        std::copy(infos.begin(), infos.end(), request.bwInfo);
        EtTuningStartCnf confirm{};
        const QUOR_RESULT result = pa ? platform::QUOR_MMRf_StartEtPaBiasTuning_r(
                                            handle, 60000, &request, blocks_.data(), &confirm)
                                      : platform::QUOR_MMRf_StartEtmBiasTuning_r(
                                            handle, 60000, &request, blocks_.data(), &confirm);
        EXPECT_EQ(result, expected);
        return confirm;
    }
    // Sends slot 0 as the route's only block, so each start delivers that slot's current supply
    // and delays along with the candidate. Changing the supply therefore takes a FillBlock
    // followed by a start.
    std::uint8_t StartEtm(int handle, const RouteTruth& route, int candidate) {
        return StartCandidate(handle, false, {Descriptor(route, 1, 0)}, candidate, 0, RatSel(route))
            .calStatus;
    }
    std::uint8_t StartPa(int handle, const RouteTruth& route, int candidate) {
        return StartCandidate(handle, true, {Descriptor(route, 1, 0)}, candidate, 0, RatSel(route))
            .calStatus;
    }

    // `codes` runs parallel to `infos` and needs a pair for each entry: the first code goes to LUT
    // 0, the second to LUT 1. Codes are narrowed to signed bytes, which leaves room for negative
    // ones. `answer` belongs to the caller, who clears it beforehand if untouched parts are to
    // read as zero.
    EtTuningStartCnf StartGc(int handle, const std::vector<EtDelayTuningBwInfo>& infos,
                             const std::vector<std::pair<int, int>>& codes, EtGcTuningCnf* answer,
                             std::uint32_t ratSel = 0) {
        static EtGcTuningStartReq request;
        request = EtGcTuningStartReq{};
        request.ratSel = ratSel;
        request.bwNum = static_cast<std::uint16_t>(infos.size());
        for (std::size_t d = 0; d < infos.size(); ++d) {
            request.bwInfo[d] = infos[d];
            request.gcLut[d][0] = static_cast<std::int8_t>(codes[d].first);
            request.gcLut[d][1] = static_cast<std::int8_t>(codes[d].second);
        }
        EtTuningStartCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_StartEtGcTuning_r(handle, 60000, &request, blocks_.data(),
                                                        &confirm, answer),
                  0);
        return confirm;
    }
    // Gives both LUTs the same code and drops the answer, for searches that judge a trial by its
    // ACLR alone.
    std::uint8_t StartGc(int handle, const RouteTruth& route, int code) {
        static EtGcTuningCnf answer;
        return StartGc(handle, {Descriptor(route, 1, 0)}, {{code, code}}, &answer, RatSel(route))
            .calStatus;
    }

    // The whole buffer goes with every start and the descriptors choose the slots that count.
    // Contents persist from one start to the next within a test.
    std::vector<EtTuningBlockInfo> blocks_;
};

// Through the tuning starts alone: the ETM candidate with the lowest ACLR is the truth's, the
// GC trial with the lowest ACLR at each (sub-band, LUT) is GC* there (and, with the block's
// delays at d*, lands on the ACLR floor), the lowest passing block supply is the truth's need
// rounded up to its 0.1 V step, and the passing PA-bias candidate of lowest current is the
// truth's, on both phones.
TEST_F(EtDpdTuningTest, SearchesThroughTheStartsFindTheTruth) {
    for (int handle : {0, 1}) {
        for (const RouteTruth& route : etdpd::Truth(handle).routes) {
            SCOPED_TRACE(testing::Message() << "phone " << handle << " route " << route.compRoute);
            FillBlock(0, route, 60);  // ample supply, true delays

            int trueEtm = 0;
            for (int e = 1; e < etdpd::kEtmCandidates; ++e) {
                // The strict comparison keeps the earlier candidate on a tie, as the search below
                // does, so both settle on the same index.
                trueEtm = route.etmPenaltyDb[e] < route.etmPenaltyDb[trueEtm] ? e : trueEtm;
            }
            // One transmission serves the whole ETM search, since only the candidate changes
            // between readings. The GC search has to transmit again for each cell.
            Transmit(handle, route, 2, 0, 1);
            int bestEtm = -1;
            double bestEtmAclr = std::numeric_limits<double>::infinity();
            for (int e = 0; e < etdpd::kEtmCandidates; ++e) {
                ASSERT_EQ(StartEtm(handle, route, e), 1);
                const double aclr = Aclr(handle, route);
                if (aclr < bestEtmAclr) {
                    bestEtmAclr = aclr;
                    bestEtm = e;
                }
            }
            EXPECT_EQ(bestEtm, trueEtm);
            // The search leaves the last candidate on the phone, so the best one is started again
            // before GC is searched.
            ASSERT_EQ(StartEtm(handle, route, bestEtm), 1);
            EXPECT_EQ(etdpd::HeldEtm(handle, route.rat, route.compRoute), trueEtm);

            // Needs no initial values: the best ACLR of each cell starts at infinity, so the first
            // finite reading, at code 0, fills the cell.
            int bestGc[etdpd::kSubBands][etdpd::kLuts];
            double bestGcAclr[etdpd::kSubBands][etdpd::kLuts];
            for (auto& row : bestGcAclr) {
                std::fill(std::begin(row), std::end(row), std::numeric_limits<double>::infinity());
            }
            // One start puts the code on every sub-band of both LUTs, so 41 starts try codes 0 to
            // 40 on all cells at once. The comparison with GC* can hold only while the true codes
            // lie in that range.
            for (int code = 0; code <= 40; ++code) {
                ASSERT_EQ(StartGc(handle, route, code), 1);
                for (int s = 0; s < etdpd::kSubBands; ++s) {
                    for (int l = 0; l < etdpd::kLuts; ++l) {
                        Transmit(handle, route, s, l, 0);
                        const double aclr = Aclr(handle, route);
                        if (aclr < bestGcAclr[s][l]) {
                            bestGcAclr[s][l] = aclr;
                            bestGc[s][l] = code;
                        }
                    }
                }
            }
            for (int s = 0; s < etdpd::kSubBands; ++s) {
                for (int l = 0; l < etdpd::kLuts; ++l) {
                    EXPECT_EQ(bestGc[s][l], GcStar(route, s, l)) << "s" << s << " l" << l;
                    EXPECT_NEAR(bestGcAclr[s][l], route.aclrFloorDbc, 1e-9)
                        << "s" << s << " l" << l;
                }
            }

            constexpr int s = 2;
            constexpr int l = 0;
            // The GC search ended on code 40. The true code of this cell goes back first, so that
            // a GC error does not add to the ACLR while the supply is being judged.
            ASSERT_EQ(StartGc(handle, route, GcStar(route, s, l)), 1);
            Transmit(handle, route, s, l, 1);
            // The supply needed depends on the bias in use, which is still the default one here.
            // Its relief is found by code word, not by position, and stays 0 if no candidate
            // carries that word.
            double defaultRelief = 0.0;
            for (const etdpd::BiasCandidate& candidate : route.bias) {
                defaultRelief = candidate.codeWord == etdpd::kDefaultBiasCodeWord
                                    ? candidate.reliefV
                                    : defaultRelief;
            }
            int lowestTenths = -1;
            // `lowestTenths` is both result and stop flag: it stays -1 while the ACLR misses the
            // tolerance, and the first passing supply ends the loop. The search runs upwards from
            // 2.0 V to 6.0 V, so the first pass is also the lowest.
            for (int tenths = 20; tenths <= 60 && lowestTenths < 0; ++tenths) {
                FillBlock(0, route, tenths);
                ASSERT_EQ(StartEtm(handle, route, bestEtm), 1);
                lowestTenths =
                    Aclr(handle, route) <= route.aclrFloorDbc + kAclrToleranceDb ? tenths : -1;
            }
            const double need = LowestPassingVpa(route, l, 23.0, defaultRelief);
            // A need of 3.42 V, for example, is 34.2 tenths, which rounds up to 35, or 3.5 V.
            EXPECT_EQ(lowestTenths, static_cast<int>(std::ceil(need * 10.0)));
            // The loop stops right after the passing start, so the phone still holds that supply.
            EXPECT_NEAR(*etdpd::HeldVpa(handle, route.rat, route.compRoute, l), lowestTenths / 10.0,
                        1e-12);

            // 0.1 to 0.2 V short of the default bias's need: only the biases relieving the PA
            // enough pass, and the cheapest of them in current wins.
            const int shortTenths = static_cast<int>(std::ceil(need * 10.0)) - 2;
            // With a need of 3.42 V this is 33 tenths, 0.12 V short. The block must be refilled
            // before the bias starts, because each of them sends slot 0 again.
            FillBlock(0, route, shortTenths);
            std::uint32_t bestWord = 0;
            double bestCurrent = std::numeric_limits<double>::infinity();
            for (int c = 0; c < etdpd::kBiasCandidates; ++c) {
                ASSERT_EQ(StartPa(handle, route, c), 1);
                const bool passes = Aclr(handle, route) <= route.aclrFloorDbc + kAclrToleranceDb;
                const double current = CurrentA(handle);
                // A candidate that misses the ACLR limit is left out however little current it
                // draws.
                if (passes && current < bestCurrent) {
                    bestCurrent = current;
                    // The winner is kept as the code word read back from the phone, the form in
                    // which the truth is computed below. It stays 0 if nothing passes, which is
                    // why a true word of 0 is ruled out before the comparison.
                    bestWord = *etdpd::HeldBiasCodeWord(handle, route.rat, route.compRoute);
                }
            }
            const std::uint32_t trueWord = CheapestPassingBias(route, l, 23.0, shortTenths / 10.0);
            ASSERT_NE(trueWord, 0u) << "some bias passes";
            EXPECT_EQ(bestWord, trueWord);
        }
    }
}

// The GC start answers the phone's fixed layout: the descriptors echoed at 4 + 12 d and, for
// block slot n of an entry (its b-th block), de-trough (s, u) at 452 + 32 n + 4 s + 2 u. The
// first block of each entry sets its route's supply; each LUT's code lands on every sub-band.
TEST_F(EtDpdTuningTest, GcAnswerHasThePhonesLayoutAndTheStartSetsItsRoutes) {
    const RouteTruth first = etdpd::Truth(0).routes[0];
    const RouteTruth second = etdpd::Truth(0).routes[1];
    FillBlock(0, first, 35);
    FillBlock(1, first, 50);  // later blocks do not drive the route
    FillBlock(2, first, 50);
    FillBlock(3, second, 28);
    FillBlock(4, second, 50);
    // Makes the two LUTs of the first route differ, 3.5 V and 3.1 V, so a start that used one
    // supply for both would show.
    blocks_[0].data.vpaMax[1] = 31;
    const std::vector<EtDelayTuningBwInfo> infos = {Descriptor(first, 3, 0),
                                                    Descriptor(second, 2, 3)};
    // Negative codes on either LUT check that the sign survives the signed byte of the request.
    const std::vector<std::pair<int, int>> codes = {{-4, 7}, {12, -1}};
    EtGcTuningCnf answer{};
    const EtTuningStartCnf confirm = StartGc(0, infos, codes, &answer);
    ASSERT_EQ(confirm.calStatus, 1);
    EXPECT_STREQ(confirm.status.statusText, "SUCCESS");
    EXPECT_EQ(confirm.status.errNum, 0);

    // The answer is read as raw bytes at fixed offsets, so a moved or resized field in the struct
    // fails here even if code using its member names still agrees with itself.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&answer);
    const auto u16At = [&](std::size_t offset) {
        // Low byte first and unsigned: bytes 0x20 0x01 give 288. The smallest de-trough expected
        // below is 288 - 8 = 280, so no value needs a sign.
        return static_cast<int>(bytes[offset] | (bytes[offset + 1] << 8));
    };
    EXPECT_EQ(u16At(0), 2);
    const int starts[] = {0, 3};
    const int blockCounts[] = {3, 2};
    const RouteTruth* routes[] = {&first, &second};
    for (int d = 0; d < 2; ++d) {
        const std::size_t at = 4 + 12 * static_cast<std::size_t>(d);
        EXPECT_EQ(u16At(at), routes[d]->compRoute);
        EXPECT_EQ(u16At(at + 2), routes[d]->band);
        EXPECT_EQ(u16At(at + 8), blockCounts[d]);
        EXPECT_EQ(bytes[at + 10], starts[d]);
        const int g[] = {codes[static_cast<std::size_t>(d)].first,
                         codes[static_cast<std::size_t>(d)].second};
        for (int b = 0; b < blockCounts[d]; ++b) {
            for (int s = 0; s < 8; ++s) {
                for (int u = 0; u < 2; ++u) {
                    const std::size_t n = static_cast<std::size_t>(starts[d] + b);
                    // The offset follows the buffer slot n, but the value follows the block's
                    // position b within its entry. For the second entry, b 1, s 7, u 1: slot 4
                    // puts it at 452 + 128 + 28 + 2 = 610, and with code -1 it reads 288 + 32 + 28
                    // + 2 - 2 = 348.
                    EXPECT_EQ(u16At(452 + 32 * n + 4 * static_cast<std::size_t>(s) + 2 * u),
                              288 + 32 * b + 4 * s + 2 * u + 2 * g[u])
                        << "entry " << d << " block " << b << " s" << s << " u" << u;
                }
            }
        }
    }
    EXPECT_EQ(u16At(452 + 32 * 5), 0) << "no block slot beyond the entries";

    // 3.5 V comes from slot 0; the 5.0 V in slots 1 and 2 would appear here if a later block drove
    // the route.
    EXPECT_NEAR(*etdpd::HeldVpa(0, first.rat, first.compRoute, 0), 3.5, 1e-12);
    EXPECT_NEAR(*etdpd::HeldVpa(0, first.rat, first.compRoute, 1), 3.1, 1e-12);
    EXPECT_NEAR(*etdpd::HeldVpa(0, second.rat, second.compRoute, 0), 2.8, 1e-12);
    for (int s = 0; s < etdpd::kSubBands; ++s) {
        EXPECT_EQ(etdpd::HeldGc(0, first.rat, first.compRoute, s, 0), -4);
        EXPECT_EQ(etdpd::HeldGc(0, first.rat, first.compRoute, s, 1), 7);
        EXPECT_EQ(etdpd::HeldGc(0, second.rat, second.compRoute, s, 0), 12);
        EXPECT_EQ(etdpd::HeldGc(0, second.rat, second.compRoute, s, 1), -1);
        EXPECT_EQ(etdpd::HeldDelay(0, second.rat, second.compRoute, s, 1, 2),
                  DelayStar(second, s, 1, 2));
    }
}

// A start the phone cannot take is refused as a whole: cal_status 0 with the reason, the
// route's supply, delays and candidates as they were.
TEST_F(EtDpdTuningTest, StartsThePhoneCannotTakeChangeNothing) {
    const RouteTruth route = etdpd::Truth(0).routes[0];
    const RouteTruth other = etdpd::Truth(0).routes[1];
    FillBlock(0, route, 45, 5);
    FillBlock(1, other, 45, 5);
    RouteTruth unknown = route;
    unknown.compRoute = 9;
    RouteTruth wrongBand = route;
    wrongBand.band = 7;
    struct Case {
        const char* name;
        bool pa;
        std::vector<EtDelayTuningBwInfo> infos;
        int candidate;
        int kpiCases;  // of block 0
        const char* text;
        int errors;
    };
    // The first row puts a good entry ahead of the bad one, so applying entries one by one before
    // checking them all would be noticed. In the third row slots 31 and 32 are asked for, one more
    // than the buffer has. Only a missing route is reported as an error entry; the other refusals
    // give a text and no entries.
    const Case cases[] = {
        {"unknown route after a good one",
         false,
         {Descriptor(other, 1, 1), Descriptor(unknown, 1, 0)},
         0,
         1,
         "ROUTE_MISSING",
         1},
        {"route on another band", true, {Descriptor(wrongBand, 1, 0)}, 0, 1, "ROUTE_MISSING", 1},
        {"blocks beyond the buffer", false, {Descriptor(route, 2, 31)}, 0, 1, "INPUT_ERROR", 0},
        {"no block", false, {Descriptor(route, 0, 0)}, 0, 1, "INPUT_ERROR", 0},
        {"41 KPI cases", false, {Descriptor(route, 1, 0)}, 0, 41, "INPUT_ERROR", 0},
        {"ETM candidate 3", false, {Descriptor(route, 1, 0)}, 3, 1, "CANDIDATE_ERROR", 0},
        {"PA-bias candidate 6", true, {Descriptor(route, 1, 0)}, 6, 1, "CANDIDATE_ERROR", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every row, not just the one with 41: the blocks persist, and a leftover count
        // would refuse the following rows for the wrong reason.
        blocks_[0].kpiCaseNum = static_cast<std::uint8_t>(c.kpiCases);
        const EtTuningStartCnf confirm = StartCandidate(0, c.pa, c.infos, c.candidate);
        EXPECT_EQ(confirm.calStatus, 0);
        EXPECT_STREQ(confirm.status.statusText, c.text);
        // Stops the test on a wrong count, before an error entry that may not have been filled is
        // read.
        ASSERT_EQ(confirm.status.errNum, c.errors);
        if (c.errors > 0) {
            // The rows that expect an error keep their bad entry last, so `back()` is the one the
            // phone must name.
            const EtDelayTuningBwInfo& bad = c.infos.back();
            EXPECT_EQ(confirm.status.errors[0].band, bad.band);
            EXPECT_EQ(confirm.status.errors[0].compRoute, bad.compRoute);
            EXPECT_EQ(confirm.status.errors[0].aggBwKhz, bad.aggBwKhz);
        }
        // Both routes are checked in every row, since the good entry of the first row belongs to
        // `other`.
        for (const RouteTruth* r : {&route, &other}) {
            EXPECT_NEAR(*etdpd::HeldVpa(0, r->rat, r->compRoute, 0), r->vpaDefault, 1e-12);
            EXPECT_EQ(etdpd::HeldDelay(0, r->rat, r->compRoute, 1, 0, 0), 0);
            EXPECT_EQ(etdpd::HeldEtm(0, r->rat, r->compRoute), 0);
            EXPECT_EQ(etdpd::HeldBiasCodeWord(0, r->rat, r->compRoute),
                      etdpd::kDefaultBiasCodeWord);
        }
    }
    blocks_[0].kpiCaseNum = 1;

    // More descriptors than the request holds is no request at all.
    static EtTuningStartReq tooMany;
    tooMany = EtTuningStartReq{};
    // Unlike the refusals above, which return 0 with `calStatus` 0, this one must fail the call
    // itself.
    tooMany.bwNum = kEtTuningBwInfos + 1;
    EtTuningStartCnf confirm{};
    EXPECT_NE(
        platform::QUOR_MMRf_StartEtmBiasTuning_r(0, 60000, &tooMany, blocks_.data(), &confirm), 0);
    // Only the entry's own blocks are read: a neighbouring slot's count does not matter.
    blocks_[1].kpiCaseNum = kEtTuningKpiCases + 1;
    EXPECT_EQ(StartCandidate(0, false, {Descriptor(route, 1, 0)}, 2).calStatus, 1);
    EXPECT_EQ(etdpd::HeldEtm(0, route.rat, route.compRoute), 2);
    // Setting the truth again returns the phone to its defaults: ETM candidate 2 from the start
    // above is gone, and the check below can expect 0.
    etdpd::SetTruth(0, etdpd::Truth(0));
    // No entry at all: the start succeeds and changes nothing.
    EXPECT_EQ(StartCandidate(0, false, {}, 1).calStatus, 1);
    EXPECT_EQ(etdpd::HeldEtm(0, route.rat, route.compRoute), 0);
}

// Each start's knob fails that start alone, and the GC answer can come back one entry short.
TEST_F(EtDpdTuningTest, EveryTuningKnobFailsItsStart) {
    const RouteTruth route = etdpd::Truth(1).routes[1];
    FillBlock(0, route, 45);
    struct Case {
        const char* name;
        int etm, pa, gc;
    };
    // Each row gives one start a status other than 1. The PA-bias row uses 2, so only exactly 1
    // counts as success and the knob's value has to come back unchanged.
    const Case cases[] = {{"ETM", 0, 1, 1}, {"PA bias", 1, 2, 1}, {"GC", 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        etdpd::Knobs knobs;
        knobs.etmCalStatus = c.etm;
        knobs.paCalStatus = c.pa;
        knobs.gcCalStatus = c.gc;
        etdpd::SetKnobs(1, knobs);
        // ETM candidate 1 differs from the default 0, so a start that took effect can be told from
        // one that did not.
        EXPECT_EQ(StartEtm(1, route, 1), c.etm);
        EXPECT_EQ(StartPa(1, route, 4), c.pa);
        EtGcTuningCnf answer{};
        const EtTuningStartCnf gc = StartGc(1, {Descriptor(route, 1, 0)}, {{9, 9}}, &answer);
        EXPECT_EQ(gc.calStatus, c.gc);
        EXPECT_EQ(answer.numOfBwInfo, c.gc == 1 ? 1 : 0);
        EXPECT_EQ(etdpd::HeldEtm(1, route.rat, route.compRoute), c.etm == 1 ? 1 : 0);
        EXPECT_EQ(etdpd::HeldBiasCodeWord(1, route.rat, route.compRoute),
                  c.pa == 1 ? route.bias[4].codeWord : etdpd::kDefaultBiasCodeWord);
        EXPECT_EQ(etdpd::HeldGc(1, route.rat, route.compRoute, 0, 0),
                  c.gc == 1 ? 9 : route.gcDefault);
        // Reset what the passing starts set, so the next case starts from the same phone.
        etdpd::SetTruth(1, etdpd::Truth(1));
    }

    // A new set of knobs replaces the last row's, which made the GC start fail; here it must
    // succeed and only its answer is cut.
    etdpd::Knobs knobs;
    knobs.gcAnswerShort = true;
    etdpd::SetKnobs(1, knobs);
    const RouteTruth other = etdpd::Truth(1).routes[0];
    FillBlock(1, other, 45);
    EtGcTuningCnf answer{};
    ASSERT_EQ(
        StartGc(1, {Descriptor(route, 1, 0), Descriptor(other, 1, 1)}, {{3, 3}, {5, 5}}, &answer)
            .calStatus,
        1);
    EXPECT_EQ(answer.numOfBwInfo, 1);
    EXPECT_EQ(answer.blocks[1].detrough[0][0], 0) << "the missing entry's block has no answer";
    // Block 0, sub-band 0, LUT 0 leaves only the base and twice the code: 288 + 2 x 3 = 294. The
    // second entry would have given 298 in slot 1.
    EXPECT_EQ(answer.blocks[0].detrough[0][0], 288 + 6);

    // A new, zeroed answer, so the 294 left in the previous one cannot be taken for a result of
    // this start.
    EtGcTuningCnf single{};
    ASSERT_EQ(StartGc(1, {Descriptor(route, 1, 0)}, {{3, 3}}, &single).calStatus, 1);
    EXPECT_EQ(single.numOfBwInfo, 0) << "one entry fewer than one is none";
    EXPECT_EQ(single.blocks[0].detrough[0][0], 0);
}

}  // namespace
}  // namespace quorsim_test
