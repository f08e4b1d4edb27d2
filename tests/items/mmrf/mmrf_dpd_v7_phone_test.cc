// The seventh-generation DPD phone on the bench, driven by the item's own record rules: what
// it lists, what it holds of the initial values the INI text gives, the results its truth
// gives and the ways it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "items/mmrf/mmrf_dpd_v7_rules.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v7.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

// LTE's RAT code in the requests and capability calls below. NR is asked for with 32, and 8 is
// refused as naming no RAT, so the bench checks this value.
constexpr uint16_t kLte = 16;

// A bandwidth's DPD section as the INI file gives it (two blocks).
const std::map<std::string, std::string> kTwoBlockSection = {
    {"Pa control dc2dc level", "3.4V,3.4V,3.0V,2.5V,1.0V,0.9V"},
    {"Pa control prf", "1.5,-0.9,0,0,0,0"},
    {"Pa control pa gain", "20,18.5,15,12,8,2"},
    {"Tx compensation pa gain pa 0 temperature", "0.5,0,0,0,0,0,0,-0.5"},
    {"Tx compensation pa gain",
     "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13,-14,-15,"
     "-16"},
    {"Tr Value", "1,2,3,4,5,6,7,8,11,12,13,14,15,16,17,18"},
    {"Tr Value Edge0", "21,22,23,31,32,33"},
    {"Tr Value Edge1", "41,42,43,51,52,53"},
};

// A one-block section with only the keys that have no default.
const std::map<std::string, std::string> kOneBlockSection = {
    {"Tx compensation pa gain", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    {"Tr Value", "0,0,0,0,0,0,0,0"},
    {"Tr Value Edge0", "0,0,0"},
    {"Tr Value Edge1", "0,0,0"},
};

// Plays the item's part against the simulated phone. A test sends initial values with Partial,
// starts the calibration with Start and reads it with Results, in that order: a start on a
// bandwidth not held answers BW_NOT_SET, and a read without a good start answers NOT_CALIBRATED.
class MmrfDpdV7PhoneTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // A route is RAT, band, route number, its bandwidths (block count, boundary in kHz, valid
        // flag) and gains in dB by block within a bandwidth. The two-block 20000 kHz bandwidth
        // thus reads +0.25 dB on block 0 and -0.5 dB on block 1.
        truth_.routes.push_back({etdpd::EtRat::kLte,
                                 1,
                                 7,
                                 {{1, 5000, true}, {1, 10000, false}, {2, 20000, true}},
                                 {0.25, -0.5}});
        truth_.routes.push_back({etdpd::EtRat::kLte, 3, 2, {{1, 20000, true}}, {1.0}});
        truth_.routes.push_back({etdpd::EtRat::kNr, 78, 1, {{1, 100000, true}}, {0.0}});
        etdpd::SetDpdV7Truth(Id(), truth_);
    }

    // Runs the item's own INI conversion over a map in place of a file. blkNum must match the
    // lists: two blocks take 32 compensation values, 16 TR values and 6 values per edge list, one
    // block half of that.
    static std::vector<DpdV7Block> Blocks(const std::map<std::string, std::string>& keys,
                                          uint16_t blkNum) {
        std::vector<DpdV7Block> blocks;
        DpdV7IniFault fault;
        const bool built = BuildDpdV7Blocks(
            [&](const char* key, const char* fallback) {
                // A key absent from the map yields the converter's own fallback, which is how
                // kOneBlockSection gets PA levels, prf and gain without naming them.
                const auto at = keys.find(key);
                return at == keys.end() ? std::string(fallback) : at->second;
            },
            "LTE BAND1 BW2 DPD", blkNum, &blocks, &fault);
        EXPECT_TRUE(built) << fault.log;
        return blocks;
    }

    // The leading zeros are the PA section number and the DPD mode threshold, the later one the
    // calibration-done flag.
    static DpdV7BwEntry Entry(uint16_t band, uint16_t route, uint16_t blkNum, uint32_t boundary) {
        return DpdV7BwEntry{0, 0, band, route, blkNum, 0, boundary};
    }

    // Sends one partial command of the bandwidths in the Ext or plain form; the status text.
    std::string Partial(const std::vector<std::pair<DpdV7BwEntry, std::vector<DpdV7Block>>>& bws,
                        bool ext) {
        auto request = std::make_unique<DpdV7PartialRequest>();
        request->Clear();
        uint32_t first = 0;
        for (const auto& bw : bws) {
            EXPECT_TRUE(request->Add(kLte, bw.first, bw.second, first));
            // Blocks lie one after another across the whole command, so the next bandwidth starts
            // where this one ended: after a two-block bandwidth its first block is 2.
            first += bw.first.blkNum;
        }
        auto bwRecord = std::make_unique<MmrfDpdV7PartialBwReq>();
        // The encoded bytes are copied over the full size of the call's record type, so the
        // encoder's layout and the struct's must agree byte for byte.
        std::memcpy(bwRecord.get(), request->bwRecord, sizeof *bwRecord);
        MmrfDpdV7PartialCnf confirm{};
        if (ext) {
            auto blocks = std::make_unique<MmrfDpdV7BlockReq>();
            std::memcpy(blocks.get(), request->blockRecord, sizeof *blocks);
            EXPECT_EQ(platform::QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_Ext_r(
                          Id(), 30000, bwRecord.get(), blocks.get(), &confirm),
                      0);
        } else {
            auto blocks = std::make_unique<MmrfDpdV7PlainBlockReq>();
            // Plain blocks are shorter, so a straight copy of blockRecord would misplace
            // everything after the first one; PlainBlocks packs them anew without TR values and
            // edges.
            request->PlainBlocks(reinterpret_cast<uint8_t*>(blocks.get()));
            EXPECT_EQ(platform::QUOR_MMRf_SetDpdPaAndDpdFacCalPartial_V7_r(
                          Id(), 30000, bwRecord.get(), blocks.get(), &confirm),
                      0);
        }
        return DpdV7StatusText(reinterpret_cast<const uint8_t*>(confirm.statusMsg));
    }

    // The call must return 0 even when the phone turns the start down, because that refusal
    // travels in the confirm's status text, which the caller compares.
    DpdV7StartConfirm Start(const std::vector<DpdV7StartEntry>& entries, uint16_t check) {
        auto request = std::make_unique<MmrfDpdV7StartExtReq>();
        EXPECT_TRUE(EncodeDpdV7StartRequest(kLte, true, entries, true, check,
                                            reinterpret_cast<uint8_t*>(request.get()),
                                            sizeof *request));
        MmrfDpdV7StartCnf confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_StartDpdPaAndDpdFacCal_V7_Ext_r(Id(), 90000, request.get(),
                                                                      &confirm),
                  0);
        return DecodeDpdV7StartConfirm(reinterpret_cast<const uint8_t*>(&confirm));
    }

    // The confirm's blocks follow the order of the asks. As with Start, a state such as
    // NOT_CALIBRATED arrives in statusMsg under a return code of 0.
    std::unique_ptr<MmrfDpdV7ResultCnf> Results(const std::vector<DpdV7ResultAsk>& asks) {
        MmrfDpdV7ResultReq request{};
        EXPECT_TRUE(EncodeDpdV7ResultRequest(kLte, asks, reinterpret_cast<uint8_t*>(&request),
                                             sizeof request));
        auto confirm = std::make_unique<MmrfDpdV7ResultCnf>();
        EXPECT_EQ(
            platform::QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r(Id(), 60000, &request, confirm.get()),
            0);
        return confirm;
    }

    // The route-7 bandwidth of two blocks and the band-3 one, held and started.
    void Calibrate() {
        // A failed ASSERT here leaves this helper but not the calling test, so a test that reads
        // held->started checks it first.
        ASSERT_EQ(Partial({{Entry(1, 7, 2, 20000), Blocks(kTwoBlockSection, 2)},
                           {Entry(3, 2, 1, 20000), Blocks(kOneBlockSection, 1)}},
                          true),
                  "OK");
        // The wanted offset travels in 1/32 dB, so -0.5 dB becomes -16. The last field is the
        // calibration frequency in kHz, and a 0 there is answered with FREQ_ERROR.
        DpdV7StartEntry a{1, 7, 2, DpdV7RoundedQ5(-0.5), 20000, 1950000};
        DpdV7StartEntry b{3, 2, 1, 0, 20000, 1747500};
        ASSERT_EQ(Start({a, b}, 1).statusMsg, "OK");
    }

    etdpd::DpdV7Truth truth_;
};

TEST_F(MmrfDpdV7PhoneTest, TheCapabilityListsTheRatsRoutesWithTheirBandwidths) {
    auto v7 = std::make_unique<MmrfDpdV7Capability>();
    ASSERT_EQ(platform::QUOR_MMRf_GetDpdRfCapability_V7_r(Id(), 5000, kLte, v7.get()), 0);
    const auto entries = DecodeDpdV7Capability(reinterpret_cast<const uint8_t*>(v7.get()),
                                               sizeof *v7, kDpdV7CapabilityEntries);
    ASSERT_EQ(entries.size(), 2u);  // the NR route is not an LTE one
    EXPECT_EQ(entries[0].band, 1);
    EXPECT_EQ(entries[0].compRoute, 7);
    EXPECT_EQ(entries[0].bwCount, 3);
    const uint32_t valid[] = {1, 0, 1};
    const uint16_t blocks[] = {1, 1, 2};
    const uint32_t boundaries[] = {5000, 10000, 20000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[0].valid[i] != 0, valid[i] != 0) << i;
        EXPECT_EQ(entries[0].blkNum[i], blocks[i]) << i;
        EXPECT_EQ(entries[0].bwBoundaryKhz[i], boundaries[i]) << i;
    }
    EXPECT_EQ(entries[1].band, 3);
    EXPECT_EQ(entries[1].compRoute, 2);

    auto v7_2 = std::make_unique<MmrfDpdV7_2Capability>();
    ASSERT_EQ(platform::QUOR_MMRf_GetDpdRfCapability_V7_2_r(Id(), 5000, 32, v7_2.get()), 0);
    const auto nr = DecodeDpdV7Capability(reinterpret_cast<const uint8_t*>(v7_2.get()),
                                          sizeof *v7_2, kDpdV7_2CapabilityEntries);
    ASSERT_EQ(nr.size(), 1u);
    EXPECT_EQ(nr[0].band, 78);

    // 200 LTE routes: the V7 record holds 100 of them, the V7_2 record all.
    etdpd::DpdV7Truth many;
    for (uint16_t r = 0; r < 200; ++r) {
        many.routes.push_back({etdpd::EtRat::kLte, 1, r, {{1, 20000, true}}, {0.0}});
    }
    etdpd::SetDpdV7Truth(Id(), many);
    ASSERT_EQ(platform::QUOR_MMRf_GetDpdRfCapability_V7_r(Id(), 5000, kLte, v7.get()), 0);
    // The call succeeds with a shortened list, so nothing but the V7_2 record shows the other 100
    // routes. The unary plus makes a temporary, so EXPECT_EQ binds no reference to the record's
    // own field.
    EXPECT_EQ(+v7->entryCount, 100);
    EXPECT_EQ(+v7->entries[99].compRoute, 99);
    ASSERT_EQ(platform::QUOR_MMRf_GetDpdRfCapability_V7_2_r(Id(), 5000, kLte, v7_2.get()), 0);
    EXPECT_EQ(+v7_2->entryCount, 200);

    // A RAT code that names no RAT is refused with nothing answered.
    std::memset(v7.get(), 0x5A, sizeof *v7);
    // The record was filled with 0x5A just before, so a count of 0 afterwards proves that the
    // failing call cleared it.
    EXPECT_NE(platform::QUOR_MMRf_GetDpdRfCapability_V7_r(Id(), 5000, 8, v7.get()), 0);
    EXPECT_EQ(+v7->entryCount, 0);
}

TEST_F(MmrfDpdV7PhoneTest, ThePhoneHoldsTheIniValuesConvertedAndOnlyTheExtFormsTrValues) {
    ASSERT_EQ(Partial({{Entry(1, 7, 2, 20000), Blocks(kTwoBlockSection, 2)}}, true), "OK");
    auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 20000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->blocks.size(), 2u);
    // This reference points into held, which is assigned again further down; the checks after that
    // go through held and not through first.
    const MmrfDpdV7Block& first = held->blocks[0];
    // "3.4V,3.4V,3.0V,2.5V,1.0V,0.9V"; "1.5,-0.9,..." x32 cut toward zero.
    const int levels[] = {34, 34, 30, 25, 10, 9};
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(+first.head.levels[n].dc2dcLevel, levels[n]) << n;
    }
    EXPECT_EQ(+first.head.levels[0].prf, 48);
    EXPECT_EQ(+first.head.levels[1].prf, -28);
    EXPECT_EQ(+first.head.levels[1].paGain, 592);  // 18.5 dB
    EXPECT_EQ(+first.head.txCompPaGainPa0Temperature[7], -16);
    EXPECT_EQ(+first.head.txCompPaGain[15], 16 * 32);
    // Compensation values go 16 to a block, so block 1 opens with value 16 of the list, -1 dB,
    // which is -32.
    EXPECT_EQ(+held->blocks[1].head.txCompPaGain[0], -32);
    EXPECT_EQ(+held->blocks[1].head.levels[0].prf, 48);  // the PA levels in every block
    EXPECT_EQ(+first.trValue[7], 8);
    EXPECT_EQ(+held->blocks[1].trValue[0], 11);
    // Edge e's values 3b..3b+2 are elements [0..2][e] of block b.
    EXPECT_EQ(+first.trEdge[2][0], 23);
    // Edge1 holds 41,42,43,51,52,53. Block 1 starts at value 3, so its element [0][1] is 51.
    EXPECT_EQ(+held->blocks[1].trEdge[0][1], 51);
    EXPECT_TRUE(held->withTrValues);

    // The plain form carries no TR values.
    ASSERT_EQ(Partial({{Entry(1, 7, 2, 20000), Blocks(kTwoBlockSection, 2)}}, false), "OK");
    // The second command replaced the first for the same bandwidth, so the TR values sent earlier
    // must be gone while the PA levels are there again.
    held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 20000);
    ASSERT_TRUE(held.has_value());
    EXPECT_FALSE(held->withTrValues);
    EXPECT_EQ(+held->blocks[0].trValue[7], 0);
    EXPECT_EQ(+held->blocks[0].head.levels[0].prf, 48);
}

TEST_F(MmrfDpdV7PhoneTest, ResultsAreTheInitialGainPlusTheTruthsGainAndTheHashedLuts) {
    Calibrate();
    const auto held = etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 20000);
    ASSERT_TRUE(held && held->started);
    EXPECT_EQ(+held->started->tpcWantedPowerOffset, -16);  // -0.5 dB, half away
    EXPECT_EQ(+held->started->dpdCalFrequencyKhz, 1950000u);
    EXPECT_EQ(+held->performanceCheck, 1);

    // The first bandwidth has two blocks, so the band 3 result lands in block 2 of the confirm.
    const auto confirm = Results({{1, 7, 20000}, {3, 2, 20000}});
    const auto head =
        DecodeDpdV7ResultHead(reinterpret_cast<const uint8_t*>(confirm.get()), sizeof *confirm);
    EXPECT_EQ(head.statusMsg, "OK");
    ASSERT_EQ(head.bwCount, 2);
    EXPECT_EQ(head.bandwidths[0].calDone, 1);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(confirm.get());
    // The index counts blocks through the whole confirm, not within a bandwidth.
    const auto block = [&](int b) {
        return DecodeDpdV7ResultBlock(bytes + offsetof(MmrfDpdV7ResultCnf, blocks) +
                                      b * kDpdV7ResultBlockSize);
    };
    // Initial "20,18.5,..." x32 plus g of the block: +0.25 dB, -0.5 dB; band 3 +1 dB.
    EXPECT_EQ(block(0).paGain[0], 640 + 8);
    EXPECT_EQ(block(0).paGain[1], 592 + 8);
    EXPECT_EQ(block(1).paGain[0], 640 - 16);
    // The one-block section gives no PA gain, so the initial value is 0 and the truth's +1 dB
    // stands alone as 32.
    EXPECT_EQ(block(2).paGain[0], 0 + 32);
    EXPECT_EQ(block(0).prf[0], 48);
    EXPECT_EQ(block(1).trValue[0], 11);
    // Block 1 takes values 3 to 5 of Edge1, and row 1 is value 4, which is 52.
    EXPECT_EQ(block(1).edge[1].trEdge[1], 52);
    // The hash is fed with band, route, boundary, block within the bandwidth and the four table
    // indices, so a value stored under a swapped index would not match.
    EXPECT_EQ(block(1).lutGain[3][2][1][0], etdpd::DpdV7Hash({1, 7, 20000, 1, 3, 2, 1, 0}));
    // The confirm's block 2 is band 3's own block 0, hence the 0 in the hash. Norm values keep the
    // low 10 bits.
    EXPECT_EQ(block(2).norm[7][5],
              static_cast<int16_t>(etdpd::DpdV7Hash({3, 2, 20000, 0, 7, 5}) & 0x3FF));
}

TEST_F(MmrfDpdV7PhoneTest, NoisyResultsSpreadAroundTheTruth) {
    etdpd::DpdV7Knobs knobs;
    knobs.gainNoiseDb = 0.1;  // 3.2 in 1/32 dB
    etdpd::SetDpdV7Knobs(Id(), knobs);
    // "Pa control pa gain" 20,18.5,15,12,8,2 x32, plus 0.25 dB of block 0.
    const int truth[] = {640 + 8, 592 + 8, 480 + 8, 384 + 8, 256 + 8, 64 + 8};
    double sum = 0.0;
    int off = 0;
    constexpr int kRuns = 10;
    for (int run = 0; run < kRuns; ++run) {
        Calibrate();
        const auto confirm = Results({{1, 7, 20000}});
        for (int n = 0; n < 6; ++n) {
            const int error = +confirm->blocks[0].head.levels[n].paGain - truth[n];
            // Five standard deviations of one reading, 5 x 3.2 = 16 in 1/32 dB, so a sound run
            // hardly ever trips it.
            EXPECT_LE(std::abs(error), 16) << run << " " << n;
            sum += error;
            off += error != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(off, 0);  // the noise reaches the readings
    // The mean of 60 readings has a standard error of 3.2 / sqrt(60), about 0.41, and five of them
    // allow a bias of about 2.07.
    EXPECT_LE(std::fabs(sum / (6 * kRuns)), 5 * 3.2 / std::sqrt(6.0 * kRuns));
}

TEST_F(MmrfDpdV7PhoneTest, KnobsAndRefusalsAnswerAsThePhoneWouldAndHoldNothing) {
    struct Case {
        const char* name;
        etdpd::DpdV7Knobs knobs;
        const char* partial;
        const char* start;
        uint16_t resultCount;  // for the one bandwidth asked
    };
    etdpd::DpdV7Knobs err, count, fail;
    err.partialStatusErr = true;
    // One bandwidth is asked for and the confirm claims two, the surplus a reader of results has
    // to detect.
    count.resultCountOffset = 1;
    fail.startStatus = "CAL_FAIL";
    const Case cases[] = {
        {"partial ERR", err, "ERR", "BW_NOT_SET", 0},
        {"result count", count, "OK", "OK", 2},
        {"start status", fail, "OK", "CAL_FAIL", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the truth drops what an earlier case left held: after the last case has held the
        // 5000 kHz bandwidth, the truth is set once more below and a start on it answers
        // BW_NOT_SET.
        etdpd::SetDpdV7Truth(Id(), truth_);
        etdpd::SetDpdV7Knobs(Id(), c.knobs);
        const std::string partial =
            Partial({{Entry(1, 7, 1, 5000), Blocks(kOneBlockSection, 1)}}, true);
        EXPECT_EQ(partial, c.partial);
        // A bandwidth is held exactly when its command was answered OK, so the refused command of
        // the first case makes the following start fail with BW_NOT_SET.
        EXPECT_EQ(etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 1, 7, 5000).has_value(),
                  partial == "OK");
        const DpdV7StartConfirm started = Start({{1, 7, 1, 0, 5000, 1950000}}, 0);
        EXPECT_EQ(started.statusMsg, c.start);
        if (started.statusMsg != "OK") {
            // On a refusal the confirm names the entry it stopped at, here the one bandwidth sent.
            EXPECT_EQ(started.currBandNum, 1);
            EXPECT_EQ(started.currRoute, 7);
        }
        const auto confirm = Results({{1, 7, 5000}});
        EXPECT_EQ(+confirm->bwCount, c.resultCount);
        EXPECT_EQ(std::string(confirm->statusMsg),
                  started.statusMsg == "OK" ? "OK" : "NOT_CALIBRATED");
    }

    etdpd::SetDpdV7Truth(Id(), truth_);
    // The bandwidth the capability marks not valid, and a block count other than its own.
    EXPECT_EQ(Partial({{Entry(1, 7, 1, 10000), Blocks(kOneBlockSection, 1)}}, true), "BW_MISSING");
    // The band 3 entry is correct and comes first, but the second sends one block for a bandwidth
    // of two. One bad entry refuses the whole command, so band 3 must not be held either.
    EXPECT_EQ(Partial({{Entry(3, 2, 1, 20000), Blocks(kOneBlockSection, 1)},
                       {Entry(1, 7, 1, 20000), Blocks(kOneBlockSection, 1)}},
                      true),
              "BW_MISSING");
    EXPECT_FALSE(etdpd::HeldDpdV7(Id(), etdpd::EtRat::kLte, 3, 2, 20000).has_value());
    // A start naming a bandwidth never held, or no calibration frequency.
    ASSERT_EQ(Partial({{Entry(3, 2, 1, 20000), Blocks(kOneBlockSection, 1)}}, true), "OK");
    // The second entry is both not held and without a frequency. The answer is BW_NOT_SET, so that
    // check wins, and currBwNum 1 is the entry's index counted from 0.
    DpdV7StartConfirm started = Start({{3, 2, 1, 0, 20000, 1747500}, {1, 7, 1, 0, 5000, 0}}, 0);
    EXPECT_EQ(started.statusMsg, "BW_NOT_SET");
    EXPECT_EQ(started.currBwNum, 1);
    ASSERT_EQ(Partial({{Entry(1, 7, 1, 5000), Blocks(kOneBlockSection, 1)}}, true), "OK");
    started = Start({{3, 2, 1, 0, 20000, 1747500}, {1, 7, 1, 0, 5000, 0}}, 0);
    EXPECT_EQ(started.statusMsg, "FREQ_ERROR");
    // Band 3 had a good frequency in the refused start, yet it has no results: a start calibrates
    // its whole list or nothing.
    EXPECT_EQ(std::string(Results({{3, 2, 20000}})->statusMsg), "NOT_CALIBRATED");
}

TEST_F(MmrfDpdV7PhoneTest, ACallTheBenchFailsLeavesItsConfirmZeroed) {
    // Calibrated first, so that real results exist and the empty confirm can come from the
    // injected failure alone.
    Calibrate();
    quorsim::FailureSpec spec;
    spec.function = "QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r";
    spec.handle = Id();
    quorsim::failures::Inject(spec);
    MmrfDpdV7ResultReq request{};
    ASSERT_TRUE(EncodeDpdV7ResultRequest(kLte, {{1, 7, 20000}},
                                         reinterpret_cast<uint8_t*>(&request), sizeof request));
    auto confirm = std::make_unique<MmrfDpdV7ResultCnf>();
    // The fill makes leftover bytes visible: without clearing, the count, the status and the gain
    // would read back as 0x5A patterns.
    std::memset(confirm.get(), 0x5A, sizeof *confirm);
    EXPECT_NE(
        platform::QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r(Id(), 60000, &request, confirm.get()), 0);
    EXPECT_EQ(+confirm->bwCount, 0);
    EXPECT_EQ(+confirm->statusMsg[0], 0);
    EXPECT_EQ(+confirm->blocks[0].head.levels[0].paGain, 0);
}

TEST_F(MmrfDpdV7PhoneTest, FortyOneBandwidthsGoInTheBatchesThePhoneTakes) {
    etdpd::DpdV7Truth many;
    std::vector<DpdV7BwInfo> infos;
    for (uint16_t r = 0; r < 41; ++r) {
        // Each route gets its own gain, r/32 dB, so a result handed to the wrong route shows up as
        // a wrong number.
        many.routes.push_back({etdpd::EtRat::kLte, 1, r, {{1, 20000, true}}, {r / 32.0}});
        infos.push_back(DpdV7BwInfo{1, r, 1, 20000, 0, 0});
    }
    etdpd::SetDpdV7Truth(Id(), many);
    std::vector<DpdV7Batch> partials, results;
    // Partial commands and result reads have different limits, so the same list is planned twice.
    ASSERT_TRUE(PlanDpdV7Batches(infos, kDpdV7PartialMostBlocks, kDpdV7PartialMostBw, &partials));
    ASSERT_TRUE(PlanDpdV7Batches(infos, kDpdV7ResultMostBlocks, kDpdV7ResultMostBw, &results));
    for (const DpdV7Batch& batch : partials) {
        std::vector<std::pair<DpdV7BwEntry, std::vector<DpdV7Block>>> bws;
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            bws.push_back({Entry(1, infos[i].compRoute, 1, 20000), Blocks(kOneBlockSection, 1)});
        }
        ASSERT_EQ(Partial(bws, true), "OK");
    }
    std::vector<DpdV7StartEntry> starts;
    for (const DpdV7BwInfo& info : infos) {
        starts.push_back({1, info.compRoute, 1, 0, 20000, 1950000});
    }
    // All 41 bandwidths fit one start, unlike the commands before it and the reads after it.
    ASSERT_EQ(Start(starts, 0).statusMsg, "OK");
    for (const DpdV7Batch& batch : results) {
        std::vector<DpdV7ResultAsk> asks;
        for (size_t i = batch.first; i < batch.first + batch.count; ++i) {
            asks.push_back({1, infos[i].compRoute, 20000});
        }
        const auto confirm = Results(asks);
        ASSERT_EQ(std::string(confirm->statusMsg), "OK");
        // k counts within the confirm. With one block per bandwidth it is also the block index,
        // and batch.first + k is the route number.
        for (size_t k = 0; k < batch.count; ++k) {
            // Route r's truth is r/32 dB above the initial 0: r in 1/32 dB.
            EXPECT_EQ(+confirm->blocks[k].head.levels[0].paGain, static_cast<int>(batch.first + k));
        }
    }
    // The bench logs a letter and a bandwidth count for each exchange: 40 + 1 partial, one start
    // of 41, and reads of 17 + 17 + 7.
    const std::vector<std::pair<char, unsigned>> expected = {{'P', 40}, {'P', 1},  {'S', 41},
                                                             {'R', 17}, {'R', 17}, {'R', 7}};
    EXPECT_EQ(etdpd::DpdV7Exchanges(Id()), expected);

    // A read of more than 17 bandwidths is refused with nothing answered.
    MmrfDpdV7ResultReq request{};
    std::vector<DpdV7ResultAsk> asks;
    // The encoder takes no more than 17 asks, so a full request is built first and its count
    // raised to 18 by hand to reach the phone's own refusal.
    for (uint16_t r = 0; r < 17; ++r) {
        asks.push_back({1, r, 20000});
    }
    ASSERT_TRUE(
        EncodeDpdV7ResultRequest(kLte, asks, reinterpret_cast<uint8_t*>(&request), sizeof request));
    request.bwCount = 18;
    auto confirm = std::make_unique<MmrfDpdV7ResultCnf>();
    EXPECT_NE(
        platform::QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V7_r(Id(), 60000, &request, confirm.get()), 0);
    EXPECT_EQ(+confirm->bwCount, 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
