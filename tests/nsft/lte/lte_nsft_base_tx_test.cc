// The Tx test's records without the bench: how test cases pack into the arrangement and the
// plan, the powers in 1/256 dBm, the request without signal paths, the MCS rule, the duplex
// distances and the traditional step's requests.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "nsft/lte/lte_nsft_base_tx.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace lte_nsft_base;
using Placed = LteNsftTxPacker::Placed;

constexpr uint8_t k10Mhz = 3;

LteNsftBaseTestCase StepCase(uint16_t band, bool fdd, uint16_t ul, std::vector<float> powers,
                             uint8_t mcs = 0) {
    LteNsftBaseTestCase c;
    c.bandNumber = band;
    c.fdd = fdd;
    c.uplinkFrequency = ul;
    c.mcs = mcs;
    c.signalPath = 1;
    c.tx.stepCount = static_cast<uint8_t>(powers.size());
    for (size_t s = 0; s < powers.size(); ++s) {
        c.tx.uplinkPower[s] = powers[s];
        c.tx.rbLength[s] = 255;
        c.tx.rbOffset[s] = static_cast<uint8_t>(s);
        for (auto& map : c.tx.maps) {
            map[s] = 1;
        }
    }
    return c;
}

TxBandFacts Facts(const LteNsftBaseTestCase& c) {
    return {c.bandNumber, c.fdd, 17475};
}

TEST(LteNsftTxPacker, FourteenCasesOfOneBandFillAPartOfThirteenAndStartASecond) {
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    for (int i = 0; i < 14; ++i) {
        const LteNsftBaseTestCase c =
            StepCase(3, true, static_cast<uint16_t>(17300 + 10 * i), {20});
        ASSERT_EQ(packer.Place(c, Facts(c)), Placed::kPlaced) << i;
    }
    const LteNsftArrangement& a = packer.Arrangement();
    EXPECT_EQ(a.header.partCount, 2);
    EXPECT_EQ(a.parts[0].entryCount, 13);
    EXPECT_EQ(a.parts[1].entryCount, 1);
    EXPECT_EQ(a.parts[1].entries[0].entry.ulFrequency, 17300 + 130);
    EXPECT_EQ(packer.Plan().partCount, 2);
    EXPECT_EQ(packer.Plan().parts[1].entryCount, 1);
    EXPECT_EQ(a.header.firstFddPart, 0);
    EXPECT_EQ(a.header.lastFddPart, 1);
    EXPECT_EQ(a.header.firstTddPart, kNoPart);
    EXPECT_EQ(a.header.fddStepWidthMs, 2);
    EXPECT_EQ(a.header.tddStepWidthMs, 10);
    EXPECT_EQ(a.trailer.value4096, 4096);
    EXPECT_EQ(a.trailer.zero, 0);
}

TEST(LteNsftTxPacker, TheEleventhBandFindsTheArrangementFullAndStartsTheNext) {
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    for (uint16_t band = 1; band <= 10; ++band) {
        const LteNsftBaseTestCase c = StepCase(band, true, 10000, {10});
        ASSERT_EQ(packer.Place(c, Facts(c)), Placed::kPlaced) << band;
    }
    const LteNsftBaseTestCase eleventh = StepCase(11, true, 14300, {10});
    EXPECT_EQ(packer.Place(eleventh, Facts(eleventh)), Placed::kFull);
    EXPECT_EQ(packer.Arrangement().header.partCount, 10);
    EXPECT_EQ(packer.Arrangement().parts[9].band, 10);
    packer.Reset();
    EXPECT_TRUE(packer.Empty());
    ASSERT_EQ(packer.Place(eleventh, Facts(eleventh)), Placed::kPlaced);
    EXPECT_EQ(packer.Arrangement().parts[0].band, 11);
    EXPECT_EQ(packer.Arrangement().header.partCount, 1);
}

TEST(LteNsftTxPacker, FddAndTddPartsAreMarkedAndEachPartKeepsItsBand) {
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    const LteNsftBaseTestCase fdd = StepCase(1, true, 19500, {20});
    const LteNsftBaseTestCase tdd = StepCase(40, false, 23500, {20});
    ASSERT_EQ(packer.Place(fdd, Facts(fdd)), Placed::kPlaced);
    ASSERT_EQ(packer.Place(tdd, Facts(tdd)), Placed::kPlaced);
    const LteNsftArrangeHeader& h = packer.Arrangement().header;
    EXPECT_EQ(h.firstFddPart, 0);
    EXPECT_EQ(h.lastFddPart, 0);
    EXPECT_EQ(h.firstTddPart, 1);
    EXPECT_EQ(h.lastTddPart, 1);
    EXPECT_EQ(packer.Plan().parts[0].duplexMode, 1);
    EXPECT_EQ(packer.Plan().parts[1].duplexMode, 0);
    EXPECT_EQ(packer.Plan().parts[1].band, 40);
}

TEST(LteNsftTxPacker, StepsGoOutIn256thsTruncatedAndAFullAllocationAsTheBandwidthsRbs) {
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    const LteNsftBaseTestCase c = StepCase(3, true, 17475, {23.5f, -10.3f});
    ASSERT_EQ(packer.Place(c, Facts(c)), Placed::kPlaced);
    const LteNsftArrangeEntry& e = packer.Arrangement().parts[0].entries[0];
    EXPECT_EQ(e.entry.list.stepCount, 2);
    EXPECT_EQ(e.entry.list.powerQ8[0], 6016);
    EXPECT_EQ(e.entry.list.powerQ8[1], -2636);  // -10.3 x 256 = -2636.8
    EXPECT_EQ(e.entry.list.rbLength[0], 50);    // 255 at 10 MHz
    EXPECT_EQ(e.entry.list.rbOffset[1], 1);
    EXPECT_EQ(e.entry.bandwidth, k10Mhz);
    EXPECT_EQ(e.signalPath, 1);
    const LteNsftPlanEntry& plan = packer.Plan().parts[0].entries[0];
    EXPECT_EQ(plan.list.rbLength[0], 255);  // the instrument keeps the marker
    EXPECT_FLOAT_EQ(plan.list.powerDbm[0], 23.5f);
    EXPECT_EQ(plan.ulFrequency, 17475);
}

TEST(LteNsftTxPacker, APowerOutsideItsFieldIsRefusedAndWritesNothing) {
    for (const float power : {999.0f, 128.0f, -128.1f}) {
        LteNsftTxPacker packer(k10Mhz, 2, 10);
        const LteNsftBaseTestCase c = StepCase(3, true, 17475, {20, power});
        EXPECT_EQ(packer.Place(c, Facts(c)), Placed::kPowerOutOfRange) << power;
        EXPECT_TRUE(packer.Empty());
    }
    LteNsftBaseTestCase sweep = StepCase(3, true, 17475, {});
    sweep.requestOption = 1;
    sweep.tx.start = 999.0f;
    sweep.tx.step = -1.0f;
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    EXPECT_EQ(packer.Place(sweep, Facts(sweep)), Placed::kPowerOutOfRange);
    EXPECT_TRUE(packer.Empty());
    EXPECT_EQ(PowerQ8(127.99), 32765);
    EXPECT_FALSE(PowerQ8(999.0).has_value());
}

TEST(LteNsftTxPacker, ASweepSendsItsStartAndStepAndTheInstrumentItsEnd) {
    LteNsftBaseTestCase c = StepCase(3, true, 17475, {});
    c.requestOption = 1;
    c.tx.start = 23.0f;
    c.tx.step = -1.5f;
    c.tx.end = -10.0f;
    c.tx.stepCount = 23;
    c.tx.rbLength1 = 50;
    c.tx.rbChangeStep = 7;
    c.tx.maps[0][0] = 1;
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    ASSERT_EQ(packer.Place(c, Facts(c)), Placed::kPlaced);
    const LteNsftTxEntry& e = packer.Arrangement().parts[0].entries[0].entry;
    EXPECT_EQ(e.requestOption, 1);
    EXPECT_EQ(e.sweep.startQ8, 23 * 256);
    EXPECT_EQ(e.sweep.stepQ8, -384);
    EXPECT_EQ(e.sweep.stepCount, 23);
    EXPECT_EQ(e.sweep.rbChangeStep, 7);
    const LteNsftPlanEntry& plan = packer.Plan().parts[0].entries[0];
    EXPECT_EQ(plan.sweep.powerMap, 1);
    EXPECT_FLOAT_EQ(plan.sweep.endDbm, -10.0f);
    EXPECT_EQ(plan.sweep.rbLength1, 50);
}

TEST(LteNsftTxRules, AnUnknownRequestOptionIsFilledAsAStepList) {
    LteNsftBaseTestCase c = StepCase(3, true, 17475, {20});
    c.requestOption = 2;
    LteNsftPlanEntry entry{};
    EXPECT_FALSE(FillInstrumentTxEntry(c, entry));
    EXPECT_EQ(entry.list.stepCount, 1);
    EXPECT_FLOAT_EQ(entry.list.powerDbm[0], 20.0f);
}

TEST(LteNsftTxRules, MixedMcsWithinAPartIsFound) {
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    const LteNsftBaseTestCase first = StepCase(3, true, 17475, {20}, 0);
    const LteNsftBaseTestCase second = StepCase(3, true, 17485, {20}, 2);
    const LteNsftBaseTestCase other = StepCase(1, true, 19500, {20}, 1);
    ASSERT_EQ(packer.Place(first, Facts(first)), Placed::kPlaced);
    ASSERT_EQ(packer.Place(other, Facts(other)), Placed::kPlaced);
    EXPECT_FALSE(FirstMixedMcs(packer.Plan()).has_value());  // one MCS per part
    ASSERT_EQ(packer.Place(other, Facts(other)), Placed::kPlaced);
    EXPECT_FALSE(FirstMixedMcs(packer.Plan()).has_value());
    LteNsftTxPacker mixed(k10Mhz, 2, 10);
    ASSERT_EQ(mixed.Place(first, Facts(first)), Placed::kPlaced);
    ASSERT_EQ(mixed.Place(second, Facts(second)), Placed::kPlaced);
    const auto at = FirstMixedMcs(mixed.Plan());
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->part, 0);
    EXPECT_EQ(at->entry, 1);
}

TEST(LteNsftTxRules, TheRequestWithoutSignalPathsKeepsEveryPartAndEntry) {
    LteNsftTxPacker packer(k10Mhz, 2, 10);
    for (int i = 0; i < 14; ++i) {
        const LteNsftBaseTestCase c = StepCase(3, true, static_cast<uint16_t>(17300 + i), {20, 10});
        ASSERT_EQ(packer.Place(c, Facts(c)), Placed::kPlaced);
    }
    LteNsftTxRequest request;
    std::memset(&request, 0xA5, sizeof request);  // what the buffer held before
    PackRequestWithoutSignalPath(packer.Arrangement(), request);
    EXPECT_EQ(request.parts[2].band, 0);
    EXPECT_EQ(request.parts[1].entries[1].ulFrequency, 0);
    EXPECT_EQ(request.trailer.zero, 0);
    EXPECT_EQ(request.header.partCount, 2);
    EXPECT_EQ(request.parts[0].entryCount, 13);
    EXPECT_EQ(request.parts[0].centreUlFrequency, 17475);
    EXPECT_EQ(request.parts[1].entries[0].ulFrequency, 17313);
    EXPECT_EQ(request.parts[1].entries[0].list.powerQ8[1], 2560);
    EXPECT_EQ(request.trailer.value4096, 4096);
}

TEST(LteNsftTxRules, DuplexDistancesAreTheTablesAndIncludeLaterBands) {
    struct Row {
        uint16_t band;
        std::optional<int32_t> distance;
    };
    // The traditional test's table (100 kHz), then the FDD bands it left out.
    const Row rows[] = {
        {1, 1900},   {2, 800},           {3, 950},           {4, 4000},          {5, 450},
        {6, 450},    {7, 1200},          {8, 450},           {9, 950},           {10, 4000},
        {11, 480},   {12, 300},          {13, -310},         {17, 300},          {18, 450},
        {19, 450},   {20, -410},         {21, 480},          {22, 1000},         {23, 1800},
        {24, -1015}, {25, 800},          {26, 450},          {27, 450},          {28, 550},
        {30, 450},   {31, 100},          {14, -300},         {65, 1900},         {66, 4000},
        {71, -460},  {15, std::nullopt}, {29, std::nullopt}, {99, std::nullopt},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(FddDuplexDistance100Khz(r.band), r.distance) << r.band;
    }
    EXPECT_EQ(25100 + *FddDuplexDistance100Khz(7), 26300);
}

// The phone is asked for the step's power in 1/256 dB, 23.5 dBm as 6016 (not the whole 23
// dBm the tester would find 0.5 dB short of).
TEST(LteNsftTxRules, TheTraditionalStepSendsItsPowerAndTheTddConfigurations) {
    LteNsftBaseTestCase c = StepCase(40, false, 23500, {23.5f});
    c.tx.rbLength[0] = 12;
    const auto request = TraditionalPhoneRequest(c, 0, 23500, 4136, k10Mhz);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->txPower, 6016);
    EXPECT_EQ(request->tddConfig, 2);
    EXPECT_EQ(request->tddSpecialSubframeConfig, 7);
    EXPECT_EQ(request->duplexMode, 0);
    EXPECT_EQ(request->afcDac, 4136);
    EXPECT_EQ(request->rbLength, 12);
    EXPECT_EQ(request->enableCsr, 1);
    const LteNsftTxMeasureConfig tester = TraditionalTesterRequest(c, 0, 23500, -55.0);
    EXPECT_EQ(tester.band, 40);
    EXPECT_EQ(tester.dlFrequency, 23500);
    EXPECT_EQ(tester.duplexMode, 0);
    EXPECT_FLOAT_EQ(tester.ulPowerDbm, 23.5f);
    EXPECT_FLOAT_EQ(tester.dlSyncPowerDbm, -55.0f);
    EXPECT_EQ(tester.phaseErrorMap, 1);
    c.tx.uplinkPower[0] = 999.0f;
    EXPECT_FALSE(TraditionalPhoneRequest(c, 0, 23500, 0, k10Mhz).has_value());
    const LteNsftBaseTestCase fdd = StepCase(3, true, 17475, {10.9f});
    const auto f = TraditionalPhoneRequest(fdd, 0, 18425, 0, k10Mhz);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->duplexMode, 1);
    EXPECT_EQ(f->tddConfig, 0);
    EXPECT_EQ(f->tddSpecialSubframeConfig, 0);
    EXPECT_EQ(f->txPower, 2790);  // 10.9 x 256 = 2790.4, cut toward zero
    EXPECT_EQ(f->dlFrequency, 18425);
    EXPECT_EQ(TraditionalTesterRequest(fdd, 0, 18425, -50.0).duplexMode, 1);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
