// The NR PA of the phone beside its LTE ones: it shares a route number with LTE band 1, and
// every command finds it by RAT and number together; its PUSCH is what the NR Tx step
// measures (at the step result's fixed layout, across the NR link), and only that.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sim/etdpd/etdpd_fixture.h"

namespace quorsim_test {
namespace {

using quorsim::SimRat;

class EtDpdNrTest : public EtDpdBenchTest {
  protected:
    void SetUp() override {
        EtDpdBenchTest::SetUp();
        lte_ = etdpd::Truth(0).routes[0];
        nr_ = etdpd::Truth(0).routes[2];
        ASSERT_EQ(nr_.rat, etdpd::EtRat::kNr);
        ASSERT_EQ(lte_.rat, etdpd::EtRat::kLte);
        ASSERT_EQ(nr_.compRoute, lte_.compRoute) << "the case that needs the RAT";
    }

    // The route at its optimum: d* and GC* at (s, l, c), its best ETM, ample supply.
    static void HoldOptimum(int handle, const RouteTruth& route, int s, int l, int c) {
        ASSERT_TRUE(etdpd::HoldVpa(handle, route.rat, route.compRoute, 6.0));
        HoldBestDelayGcEtm(handle, route, s, l, c);
    }

    static double DoubleAt(const S_NR_ET_TUNING_RESULT& result, std::size_t offset) {
        double value = 0.0;
        std::memcpy(&value, reinterpret_cast<const unsigned char*>(&result) + offset, 8);
        return value;
    }

    RouteTruth lte_;
    RouteTruth nr_;
};

// Each setting command reaches the PA of the RAT it names: the other RAT's PA of the same
// number keeps what it held, and a RAT the phone does not know reaches neither.
TEST_F(EtDpdNrTest, TheRatTellsTwoPasOfOneRouteNumberApart) {
    ASSERT_EQ(SetDelay(0, nr_, 1, 0, 2, 9), 1);
    EXPECT_EQ(etdpd::HeldDelay(0, etdpd::EtRat::kNr, nr_.compRoute, 1, 0, 2), 9);
    EXPECT_EQ(etdpd::HeldDelay(0, etdpd::EtRat::kLte, lte_.compRoute, 1, 0, 2), 0);
    ASSERT_EQ(SetDelay(0, lte_, 1, 0, 2, -5), 1);
    EXPECT_EQ(etdpd::HeldDelay(0, etdpd::EtRat::kNr, nr_.compRoute, 1, 0, 2), 9);
    EXPECT_EQ(etdpd::HeldDelay(0, etdpd::EtRat::kLte, lte_.compRoute, 1, 0, 2), -5);

    // The NR sub-band frequency asked of the LTE PA is not one of its own.
    MmrfEtDelayOffsetReq request{};
    request.rat = 16;
    request.band = nr_.band;
    request.compRoute = nr_.compRoute;
    request.delayOffset = 3;
    request.subbandFreqKhz = nr_.subBandKhz[0];
    MmrfEtDelayOffsetCnf confirm{};
    ASSERT_EQ(platform::QUOR_MMRf_SetEtDelayOffset_V7_r(0, 5000, &request, &confirm), 0);
    EXPECT_EQ(confirm.isStartEtPathDelaySearchPass, 0);
    request.rat = 0;  // neither RAT field
    ASSERT_EQ(platform::QUOR_MMRf_SetEtDelayOffset_V7_r(0, 5000, &request, &confirm), 0);
    EXPECT_EQ(confirm.isStartEtPathDelaySearchPass, 0);
    EXPECT_EQ(etdpd::HeldDelay(0, etdpd::EtRat::kNr, nr_.compRoute, 0, 0, 0), 0);

    // The PA bias by select and by field; the LTE PA keeps its default word.
    ASSERT_EQ(SetBias(0, nr_.compRoute, nr_.bias[4].codeWord, 1), 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, etdpd::EtRat::kNr, nr_.compRoute), nr_.bias[4].codeWord);
    ASSERT_EQ(SetBias(0, nr_.compRoute, nr_.bias[2].codeWord, 32), 1);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, etdpd::EtRat::kNr, nr_.compRoute), nr_.bias[2].codeWord);
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, etdpd::EtRat::kLte, lte_.compRoute),
              etdpd::kDefaultBiasCodeWord);
    EXPECT_EQ(SetBias(0, nr_.compRoute, nr_.bias[1].codeWord, 7), 0) << "no such RAT";
    EXPECT_EQ(etdpd::HeldBiasCodeWord(0, etdpd::EtRat::kNr, nr_.compRoute), nr_.bias[2].codeWord);

    // A tuning start of the NR select drives the NR PA; an LTE start naming band 78 finds none.
    static EtTuningStartReq start;
    static EtTuningBlockInfo blocks[kEtTuningBlockSlots];
    start = EtTuningStartReq{};
    std::memset(blocks, 0, sizeof blocks);
    blocks[0].data.vpaMax[0] = 37;
    blocks[0].data.vpaMax[1] = 31;
    start.bwNum = 1;
    start.bwInfo[0] = {nr_.compRoute, nr_.band, 20000, 1, 0, 0};
    start.candidateIdx = 2;
    for (std::uint32_t ratSel : {0u, 1u}) {
        start.ratSel = ratSel;
        EtTuningStartCnf answer{};
        ASSERT_EQ(platform::QUOR_MMRf_StartEtmBiasTuning_r(0, 60000, &start, blocks, &answer), 0);
        EXPECT_EQ(answer.calStatus, ratSel == 1 ? 1 : 0) << ratSel;
    }
    EXPECT_EQ(etdpd::HeldEtm(0, etdpd::EtRat::kNr, nr_.compRoute), 2);
    EXPECT_NEAR(*etdpd::HeldVpa(0, etdpd::EtRat::kNr, nr_.compRoute, 0), 3.7, 1e-12);
    EXPECT_EQ(etdpd::HeldEtm(0, etdpd::EtRat::kLte, lte_.compRoute), 0);
    EXPECT_NEAR(*etdpd::HeldVpa(0, etdpd::EtRat::kLte, lte_.compRoute, 0), lte_.vpaDefault, 1e-12);
}

// The NR step reads the NR PUSCH at its fixed layout: at the optimum the truth's floor and
// the ratios the model gives the other ACLRs, the floor EVM and the SEM levels the power sets.
// The LTE measurement sees no LTE signal meanwhile, and the NR step none once LTE transmits.
TEST_F(EtDpdNrTest, TheNrStepMeasuresTheNrPuschAtItsLayout) {
    HoldOptimum(0, nr_, 2, 0, 1);
    Transmit(0, nr_, 2, 0, 1);
    S_NR_ET_TUNING_RESULT result{};
    ASSERT_EQ(FetchNr(0, nr_, &result), 0);
    const double floor = nr_.aclrFloorDbc;
    EXPECT_NEAR(DoubleAt(result, 0x000), 23.0, 1e-9);
    EXPECT_NEAR(DoubleAt(result, 0x108), nr_.evmFloorPct, 1e-9);
    const double aclr[6] = {floor, floor + 0.5, floor - 4, floor - 3.5, floor - 8, floor - 7.5};
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(DoubleAt(result, 0x160 + 8 * k), aclr[k], 1e-9) << k;
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(DoubleAt(result, 0x198 + 8 * k), 23.0 - 53.0 + nr_.semMarginDb, 1e-9) << k;
        EXPECT_NEAR(DoubleAt(result, 0x1b8 + 8 * k), 23.0 - 53.0 + nr_.semMarginDb, 1e-9) << k;
    }

    // A delay off d* by 3 shows at the NR step only.
    const int dStar =
        nr_.delayBase + nr_.delayPerLut * 0 + nr_.delayPerSubBand * 2 + nr_.delayPerCase * 1;
    ASSERT_EQ(SetDelay(0, nr_, 2, 0, 1, dStar + 3), 1);
    ASSERT_EQ(FetchNr(0, nr_, &result), 0);
    EXPECT_NEAR(result.aclrDbc[0], floor + 9 * nr_.dbPerDelay2, 1e-9);

    S_LTE_ET_TUNING_RESULT lteResult{};
    EXPECT_EQ(Fetch(0, nr_, &lteResult), -1) << "band 78 carries NR, not LTE";
    EXPECT_EQ(Fetch(0, lte_, &lteResult), -1) << "LTE band 1 is silent";
    Transmit(0, lte_, 0, 0, 0);
    EXPECT_EQ(FetchNr(0, lte_, &result), -1) << "the phone transmits LTE on band 1";
    ASSERT_EQ(Fetch(0, lte_, &lteResult), 0);
}

// The step's knobs: a failing fetch, NaN readings, and noise at the full sigma (no presetting
// has asked for an average).
TEST_F(EtDpdNrTest, TheNrStepFailsAndScattersAsItsKnobsSay) {
    HoldOptimum(0, nr_, 0, 0, 0);
    Transmit(0, nr_, 0, 0, 0);
    S_NR_ET_TUNING_RESULT result{};
    etdpd::Knobs knobs;
    knobs.fetchFails = true;
    etdpd::SetKnobs(0, knobs);
    EXPECT_EQ(FetchNr(0, nr_, &result), -1);
    knobs = {};
    knobs.nanReading = true;
    etdpd::SetKnobs(0, knobs);
    ASSERT_EQ(FetchNr(0, nr_, &result), 0);
    EXPECT_TRUE(std::isnan(result.aclrDbc[0]));
    EXPECT_TRUE(std::isnan(result.evmPercent));
    EXPECT_NEAR(result.txPowerDbm, 23.0, 1e-9) << "the power is still read";

    knobs = {};
    knobs.aclrNoiseDb = 1.0;
    etdpd::SetKnobs(0, knobs);
    double sum = 0.0;
    double squares = 0.0;
    constexpr int kReads = 400;
    for (int k = 0; k < kReads; ++k) {
        ASSERT_EQ(FetchNr(0, nr_, &result), 0);
        const double deviation = result.aclrDbc[0] - nr_.aclrFloorDbc;
        sum += deviation;
        squares += deviation * deviation;
    }
    const double mean = sum / kReads;
    EXPECT_NEAR(mean, 0.0, 0.2);
    EXPECT_NEAR(std::sqrt(squares / kReads - mean * mean), 1.0, 0.15);
}

// The presetting's average narrows the step's noise by its square root, whichever form the
// caller sends: the six-byte one that names both bandwidths, or the Tx-only one padded to eight
// bytes. Only six bytes are read (the six-byte form sits at the end of its own allocation). A
// presetting the instrument cannot take fails and keeps the average it had.
TEST_F(EtDpdNrTest, ThePresettingsAverageNarrowsTheNoiseInBothForms) {
    HoldOptimum(0, nr_, 1, 0, 0);
    Transmit(0, nr_, 1, 0, 0);
    etdpd::Knobs knobs;
    knobs.aclrNoiseDb = 1.0;
    etdpd::SetKnobs(0, knobs);
    const auto spread = [&] {
        constexpr int kReads = 300;
        double sum = 0.0;
        double squares = 0.0;
        for (int k = 0; k < kReads; ++k) {
            S_NR_ET_TUNING_RESULT result{};
            EXPECT_EQ(FetchNr(0, nr_, &result), 0);
            EXPECT_EQ(result.measuredPowerDbm, result.txPowerDbm) << "one noisy reading, twice";
            sum += result.aclrDbc[0];
            squares += result.aclrDbc[0] * result.aclrDbc[0];
        }
        const double mean = sum / kReads;
        EXPECT_NEAR(mean, nr_.aclrFloorDbc, 0.2);
        return std::sqrt(squares / kReads - mean * mean);
    };
    const auto preset = [](const std::vector<std::uint8_t>& bytes) {
        const std::vector<std::uint8_t> exact(bytes);  // the caller's record, no byte more
        return platform::VANTIX_NR_ET_Tuning_PreSetting_r(
            0, reinterpret_cast<const S_NR_ET_TUNING_PRESETTING*>(exact.data()));
    };
    ASSERT_NEAR(spread(), 1.0, 0.15) << "nothing averaged before a presetting";

    const struct {
        const char* form;
        std::vector<std::uint8_t> bytes;
        double sigma;
    } accepted[] = {
        {"Tx and Rx, 6 bytes", {1, 1, 100, 100, 16, 0}, 0.25},
        {"Tx only, 8 bytes", {1, 0, 100, 0, 100, 0, 0, 0}, 0.1},
        {"average 0 reads once", {1, 1, 40, 40, 0, 0}, 1.0},
        {"Tx only, 8 bytes, average 4", {1, 0, 20, 0, 4, 0, 0, 0}, 0.5},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.form);
        ASSERT_EQ(preset(c.bytes), 0);
        EXPECT_NEAR(spread(), c.sigma, 0.15 * c.sigma);
    }

    const struct {
        const char* why;
        std::vector<std::uint8_t> bytes;
    } refused[] = {
        {"no Tx", {0, 1, 100, 100, 16, 0}},
        {"Rx of 2", {1, 2, 100, 100, 16, 0}},
        {"no uplink bandwidth", {1, 1, 0, 100, 16, 0}},
        {"Rx without a downlink bandwidth", {1, 1, 100, 0, 16, 0}},
        {"a downlink bandwidth without Rx", {1, 0, 100, 100, 16, 0, 0, 0}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(preset(c.bytes), -1);
        S_INSTRUMENT_ERROR_STATUS_RECORD error{};
        ASSERT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
        EXPECT_EQ(error.code, 5011);
    }
    EXPECT_NEAR(spread(), 0.5, 0.075) << "the refused ones kept the average of 4";
    EXPECT_NE(platform::VANTIX_NR_ET_Tuning_PreSetting_r(0, nullptr), 0);
}

// The step's power crosses the NR Tx cable: the true loss against the compensation the
// library configured for band 78; the ACLRs do not move.
TEST_F(EtDpdNrTest, TheNrStepSeesTheNrLinksLoss) {
    constexpr int kPort = 5;
    constexpr double kTrueDb = 3.0;
    constexpr double kConfiguredDb = 1.25;
    quorsim::ports::SetBandCarkit(SimRat::kNr, nr_.band, 0, 1);
    quorsim::ports::SetPort(SimRat::kNr, nr_.band, 1, 0, kPort);
    quorsim::ports::SetBandLoss(SimRat::kNr, nr_.band, 0, quorsim::ports::kEveryCarkit,
                                {{34000, kConfiguredDb}});
    quorsim::rf::SetTrueLoss(0, kPort, 0, {{34000, kTrueDb}});
    ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 0, kPort), 0);
    ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, nr_.band, 0, 0, 1), 0);

    HoldOptimum(0, nr_, 3, 1, 2);
    Transmit(0, nr_, 3, 1, 2);  // LUT 1: 10 dBm
    S_NR_ET_TUNING_RESULT result{};
    ASSERT_EQ(FetchNr(0, nr_, &result), 0);
    EXPECT_NEAR(result.txPowerDbm, 10.0 + kConfiguredDb - kTrueDb, 1e-9);
    // The readers that take the power as the first value of the block at byte 344 read the same.
    EXPECT_NEAR(DoubleAt(result, 344), 10.0 + kConfiguredDb - kTrueDb, 1e-9);
    EXPECT_NEAR(result.semLeftDbm[0], 10.0 + kConfiguredDb - kTrueDb - 53.0 + nr_.semMarginDb,
                1e-9);
    EXPECT_NEAR(result.aclrDbc[0], nr_.aclrFloorDbc, 1e-9);
}

// The database answers a blank for the RAT of the query's select: an NR blank on the NR PA of
// route 1 is valid on its own sub-band in an NR query, and on no route in an LTE one (whose
// route 1 lies on band 1).
TEST_F(EtDpdNrTest, TheDatabaseFindsTheBlanksRouteByTheQuerysRat) {
    static EtSmartCharBlankInput blanks[kEtSmartCharBlanks];
    static EtSmartCharQueryResult result;
    std::memset(blanks, 0, sizeof blanks);
    blanks[0] = EtSmartCharBlankInput{};
    blanks[0].compRoute = nr_.compRoute;
    blanks[0].bwKhz = 20000;
    blanks[0].freqKhz = nr_.subBandKhz[2] + 3000;
    blanks[0].rbLength = 50;
    blanks[0].power = 23 * 32;
    for (std::uint32_t ratSel : {1u, 0u}) {
        SCOPED_TRACE(ratSel);
        const EtSmartCharQueryReq request{ratSel, 1, 1, 1, 1, {}};
        EtSmartCharQueryCnf confirm{};
        ASSERT_EQ(platform::QUOR_MMRf_EnQueryEtSmartCharDb_r(0, 10000, &request, blanks, &confirm,
                                                             &result),
                  0);
        const auto* group = reinterpret_cast<const unsigned char*>(&result) + 8600;
        for (std::size_t valid : {8u, 20u, 32u}) {
            EXPECT_EQ(group[valid], ratSel == 1 ? 1 : 0) << valid;
        }
        if (ratSel == 1) {
            EXPECT_EQ(group[5], 2) << "the NR route's sub-band 2";
        }
    }
}

// The ET factory start of each RAT needs that RAT's calibration pattern and finds its routes
// by that RAT: band 78 route 1 is the NR PA's, no LTE PA's.
TEST_F(EtDpdNrTest, TheFactoryStartFindsRoutesByItsRat) {
    std::vector<std::uint8_t> pattern(1000);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    const std::uint32_t crc = etdpd::Crc32(pattern.data(), pattern.size());
    const MmrfEtBwEntryV9 entry{nr_.band, nr_.compRoute, 1, 0, 20000};
    for (std::uint16_t rat : {std::uint16_t{16}, std::uint16_t{32}}) {
        etdpd::ExpectPattern(0, rat, 0, 1000, crc);
        const MmrfDpdPatternV8Req chunk{1000, rat, {}, 0};
        MmrfDpdPatternCnf held{};
        ASSERT_EQ(platform::QUOR_MMRf_SetDpdPattern_V8_r(0, 5000, &chunk, pattern.data(), &held),
                  0);
        ASSERT_EQ(held.setStatus, 1);
    }
    const struct {
        std::uint16_t rat;
        std::uint8_t status;
        const char* text;
    } cases[] = {{32, 1, "SUCCESS"}, {16, 0, "ROUTE_MISSING"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rat);
        const MmrfEtFacCalV9Req request{c.rat, 0, 11, 1, 0};
        static MmrfEtFacCalV9Cnf confirm;
        confirm = MmrfEtFacCalV9Cnf{};
        ASSERT_EQ(platform::QUOR_MMRf_StartEtFacCal_V9_r(0, 60000, &request, &entry, &confirm), 0);
        EXPECT_EQ(confirm.status, c.status);
        EXPECT_STREQ(confirm.statusMsg, c.text);
    }
}

}  // namespace
}  // namespace quorsim_test
