// The generation-7 (V9) fast-hopping exchange of an LTE phone on the bench, arranged by hand:
// the instrument plays its step list against the phone's truth through the DUT's link, the
// phone runs its request, and the calibration data it stores changes what it does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "quorsim/dynamic.h"
#include "quorsim/mmrf_fhc.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_exchange_tables.h"
#include "sim/mmrf_v9_round.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

using quorsim::MmrfRxRouteTruth;
using quorsim::MmrfTxRouteTruth;
using quorsim::SimRat;
namespace mmrf_truth = quorsim::mmrf_truth;

// The V9 phone's LTE band 1 routes (its dynamic profile): Tx verify index 10 (calibration
// index 100, 10 and 20 MHz), Rx verify index 20 (calibration index 200).
constexpr int kLte = 0;
// Held in the blocks written to the phone and used by ExpectReportsTheCellInOperation to select
// the band, so it has to match the band that WireMmrfLink wires the ports and losses for.
constexpr std::uint16_t kBand = 1;
constexpr std::uint16_t kTxRoute = 10;
constexpr std::uint16_t kTxCalIndex = 100;
constexpr std::uint16_t kRxRoute = 20;
constexpr std::uint16_t kRxCalIndex = 200;
constexpr std::uint32_t kBandwidthKhz = 10000;
// Ordered low, middle, high. Index 1 is the reference: CalibratedBlocks stores PA gain and coupler
// loss from it and the other two as offsets against it, and ExpectCorrected reads its middle from
// the same place. Reordering these or the Rx list changes what the stored tables mean.
constexpr std::uint32_t kTxFrequenciesKhz[] = {1922500, 1950000, 1977500};
constexpr std::uint32_t kRxFrequenciesKhz[] = {2112500, 2140000, 2167500};

// One step per PA mode: PaModeOf gives 0, 1 and 2 for entries 0, 4 and 8 (4 * 3 / 10 = 1, 8 * 3 /
// 10 = 2). CalibratedBlocks writes one coupler loss and one sub-band row per mode, so a second
// step in the same mode would overwrite the first. Powers are in 1/32 dBm, so 23 dBm is 736.
const std::vector<PaStep> kPaSteps = {{0, 23 * 32}, {4, 10 * 32}, {8, -10 * 32}};

// Fixture with DUT 0 wired over the band 1 link. Tests that need a fault or another route change
// the phone truth first and then play a round; the helpers here read that truth back, so expected
// values follow the change.
class MmrfFhcTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        // The wiring helper uses ASSERT macros, which only leave the helper itself. The wrapper
        // carries a failure on to SetUp, and GoogleTest then skips the test body instead of
        // running it on a half-wired link.
        ASSERT_NO_FATAL_FAILURE(WireMmrfLink());
    }

    // Looks the route up at call time and returns a copy. A test that edits the truth must call
    // this after truth::Set, or it compares against the old route. at() throws if the profile has
    // no such route.
    static MmrfTxRouteTruth TxTruth() { return quorsim::truth::Of(0).mmrf.tx.at({kLte, kTxRoute}); }
    static MmrfRxRouteTruth RxTruth() { return quorsim::truth::Of(0).mmrf.rx.at({kLte, kRxRoute}); }
    // The phone's operational tone on the Tx route at a frequency.
    static std::optional<double> SentDbm(std::uint32_t frequencyKhz, double powerDbm) {
        // Handed to ExpectCorrected as its sentDbm callback. An empty result fails the assertion
        // there, so a phone that cannot give the tone is not skipped silently.
        return quorsim::mmrf_fhc::HeldToneOutputDbm(0, kLte, kTxRoute, kBandwidthKhz, frequencyKhz,
                                                    powerDbm);
    }

    // Adds a Tx and then an Rx element per frequency, so frequency f answers at element 2f for Tx
    // and 2f + 1 for Rx. ReadingsOf depends on this order, and the dropped-step test counts on
    // element 2 being the middle frequency's Tx. The round holds 9 Tx steps and 54 Rx steps.
    static V9Round FullRound() {
        V9Round round;
        for (std::size_t f = 0; f < 3; ++f) {
            round.AddTx(kTxRoute, kTxFrequenciesKhz[f], kPaSteps);
            round.AddRx(kRxRoute, kRxFrequenciesKhz[f]);
        }
        return round;
    }

    static int WriteUnits(std::uint16_t txUnits, std::uint16_t rxUnits,
                          const std::vector<std::uint8_t>& buffer,
                          MultiTrxCalDataConfirm* confirm) {
        // The unit counts must agree with the unit headers laid out in the buffer: the store test
        // with two Tx units passes 2 and 0. The counts sit in this header, while the buffer holds
        // only unit headers, each followed by its blocks.
        const MultiTrxCalDataHeader header{kLte, txUnits, rxUnits, 0, {}};
        return platform::QUOR_MMRf_EN_SetMultiTRxCalData_r(
            0, 60000, &header, buffer.data(), static_cast<unsigned int>(buffer.size()), confirm);
    }
};

// What the truth says a Tx step transmits with the phone's default tables.
double DefaultOutputDbm(const MmrfTxRouteTruth& route, const PaStep& step, std::uint32_t f) {
    return quorsim_test::DefaultOutputDbm(route, step, kBandwidthKhz, f);
}

// The phone reports power, detector and RSSI in 1/32 dB, so a correct reading may differ from the
// computed truth by its rounding, at most half of this step.
constexpr double kLsb = 1.0 / 32.0;

TEST_F(MmrfFhcTest, TwoRoundsMeasureTheTruthThroughACompensatedLossyCable) {
    const MmrfTxRouteTruth tx = TxTruth();
    const MmrfRxRouteTruth rx = RxTruth();
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(r);
        // A new round per pass keeps the step and element indexes counting from 0, so below they
        // follow e, the place within this round, and not the index in the frequency table.
        V9Round round;
        // Round 0 takes the outer frequencies, round 1 the middle one.
        for (std::size_t f :
             r == 0 ? std::vector<std::size_t>{0, 2} : std::vector<std::size_t>{1}) {
            // Tx goes in before Rx for each frequency; the checks below read answer 2e as Tx and
            // 2e + 1 as Rx.
            round.AddTx(kTxRoute, kTxFrequenciesKhz[f], kPaSteps);
            round.AddRx(kRxRoute, kRxFrequenciesKhz[f]);
        }
        ASSERT_EQ(round.Run(0), 0);
        ASSERT_EQ(round.configResult, 0);
        ASSERT_EQ(round.fetchResult, 0);
        EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
        const std::vector<std::size_t> frequencies =
            r == 0 ? std::vector<std::size_t>{0, 2} : std::vector<std::size_t>{1};
        // Two elements per frequency: 4 in round 0 and 2 in round 1.
        ASSERT_EQ(round.confirm.elementCount, 2 * frequencies.size());
        for (std::size_t e = 0; e < frequencies.size(); ++e) {
            const std::uint32_t txF = kTxFrequenciesKhz[frequencies[e]];
            const auto report = round.Answer<MmrfFhcV9TxReport>(2 * e);
            EXPECT_EQ(report.verifyIndex, kTxRoute);
            EXPECT_EQ(report.frequencyKhz, txF);
            for (std::size_t s = 0; s < kPaSteps.size(); ++s) {
                const double truthDbm = DefaultOutputDbm(tx, kPaSteps[s], txF);
                // txSteps maps the n-th Tx step to its place in the instrument's whole list, where
                // Rx steps lie in between. In round 0 the high frequency has e = 1, so its last PA
                // step (s = 2) is txSteps[1 * 3 + 2], that is txSteps[5].
                const FhcResultItem& item = round.items[round.txSteps[e * kPaSteps.size() + s]];
                EXPECT_EQ(item.kind, kFhcStepTx);
                // The link's true losses equal the configured ones, so the cable cancels out and
                // the reading is the phone's own output. Giving them different values in
                // WireMmrfLink would shift this by the difference.
                EXPECT_NEAR(item.measuredDbm, truthDbm, kLsb);
                const double detector =
                    truthDbm + mmrf_truth::CouplerDb(tx, PaModeOf(kPaSteps[s].entry), txF);
                // The cast reads the 16 bits as signed. The weakest step asks for -10 dBm, so a
                // reading can fall below zero and would turn into a large positive number if taken
                // as unsigned.
                EXPECT_NEAR(static_cast<std::int16_t>(report.detector[s]) / 32.0, detector, kLsb);
            }
            const std::uint32_t rxF = kRxFrequenciesKhz[frequencies[e]];
            const auto rssi = round.Answer<MmrfFhcV9RxReport>(2 * e + 1);
            EXPECT_EQ(rssi.verifyIndex, kRxRoute);
            EXPECT_EQ(rssi.frequencyKhz, rxF);
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (int n = 0; n < 9; ++n) {
                        // Loss is the level played minus the level reported. For mode 1 and n = 4
                        // the cell is at -95 + 24 + 3 = -68 dBm, so an RSSI of -80 dBm would mean
                        // 12 dB of loss.
                        const double loss = CellPowerDbm(mode, n) - rssi.rssi[path][mode][n] / 32.0;
                        EXPECT_NEAR(loss, mmrf_truth::RxLossDb(rx, path, mode, n, rxF), kLsb)
                            << path << mode << n;
                    }
                }
            }
        }
    }
}

// The readings of a round of FullRound's shape.
ExchangeReadings ReadingsOf(const V9Round& round) {
    // Only fits a round built by FullRound: the indexes below assume three frequencies, each with
    // the whole kPaSteps list, and alternating Tx and Rx elements.
    ExchangeReadings readings;
    readings.band = kBand;
    readings.txKhz.assign(std::begin(kTxFrequenciesKhz), std::end(kTxFrequenciesKhz));
    readings.rxKhz.assign(std::begin(kRxFrequenciesKhz), std::end(kRxFrequenciesKhz));
    readings.paSteps = kPaSteps;
    // The callbacks hold the round by reference and read it when called, so the round must outlive
    // the readings. Frequency 2 with PA step 1 reads txSteps[2 * 3 + 1], that is txSteps[7].
    readings.measuredDbm = [&round](std::size_t f, std::size_t s) {
        return round.items[round.txSteps[f * kPaSteps.size() + s]].measuredDbm;
    };
    readings.detectorDb = [&round](std::size_t f, std::size_t s) {
        return static_cast<std::int16_t>(round.Answer<MmrfFhcV9TxReport>(2 * f).detector[s]) / 32.0;
    };
    readings.rssiDbm = [&round](std::size_t f, int path, int mode, int n) {
        return round.Answer<MmrfFhcV9RxReport>(2 * f + 1).rssi[path][mode][n] / 32.0;
    };
    return readings;
}

TEST_F(MmrfFhcTest, TablesWrittenThroughTheMultiTrxExchangeCorrectTheNextExchange) {
    // The first exchange runs on the phone's default tables, which CalibratedBlocks requires: it
    // turns measured minus requested power into a gain by adding the nominal gain. On a phone that
    // already held tables the result would be wrong.
    V9Round first = FullRound();
    ASSERT_EQ(first.Run(0), 0);
    ASSERT_EQ(first.fetchResult, 0);
    MmtstTxTpcV9Block txBlock{};
    MmtstRxPlBsV9Block rxBlock{};
    // If a step asking for 10 dBm measures 10.5 dBm at the middle frequency, the stored gain is
    // the nominal gain plus 0.5 dB. The phone then drives that entry 0.5 dB lower and sends the
    // requested 10 dBm.
    CalibratedBlocks(ReadingsOf(first), TxTruth().nominalPaGainDb, &txBlock, &rxBlock);
    std::vector<std::uint8_t> txBuffer;
    // A unit is its header followed directly by its blocks. The header carries the block version,
    // the block count and the calibration index; the index is what ties the block to the route,
    // not the verify index used in the rounds.
    AppendBytes(&txBuffer, MultiTrxTxUnitHeader{100, 1, kTxCalIndex, 0, kTxCarkit, 0});
    AppendBytes(&txBuffer, txBlock);
    std::vector<std::uint8_t> rxBuffer;
    AppendBytes(&rxBuffer, MultiTrxRxUnitHeader{100, 1, kRxCalIndex, {}});
    AppendBytes(&rxBuffer, rxBlock);
    MultiTrxCalDataConfirm confirm{};
    ASSERT_EQ(WriteUnits(1, 0, txBuffer, &confirm), 0) << confirm.status;
    EXPECT_EQ(confirm.txUnitCount, 1);
    // Tx and Rx go in separate writes, so the second one also has to leave the Tx tables of the
    // first in place for the exchange below.
    ASSERT_EQ(WriteUnits(0, 1, rxBuffer, &confirm), 0) << confirm.status;
    EXPECT_EQ(confirm.rxUnitCount, 1);

    V9Round second = FullRound();
    ASSERT_EQ(second.Run(0), 0);
    ASSERT_EQ(second.fetchResult, 0);
    // The middle frequency now reads the requested power, while the outer ones still read their
    // offset from it. Only the operational tone from SentDbm is expected to be right at all three.
    ExpectCorrected(ReadingsOf(second), TxTruth(), kBandwidthKhz, RxTruth(), SentDbm);
    ExpectReportsTheCellInOperation(ReadingsOf(second), -60.0);
}

TEST_F(MmrfFhcTest, TablesWrittenPerCommandCorrectTheNextExchangeAndReadBack) {
    V9Round first = FullRound();
    ASSERT_EQ(first.Run(0), 0);
    ASSERT_EQ(first.fetchResult, 0);
    // make_unique value-initializes the request, so the parts not filled in below do not hold
    // leftover bytes that the phone might take for settings.
    auto request = std::make_unique<SetTrxSettingV9Request>();
    request->rat = kLte;
    request->rxBaseCount = 1;
    request->rxBase[0] = {1, kRxCalIndex};
    request->txCount = 1;
    request->tx[0] = {kBandwidthKhz, 1, kTxCalIndex};
    // Fills the blocks in place. Entry 0 of the tx and rxBase lists describes block 0 of the
    // matching block array, so the two must stay in step.
    CalibratedBlocks(ReadingsOf(first), TxTruth().nominalPaGainDb, &request->txBlocks[0],
                     &request->rxBaseBlocks[0]);
    SetTrxSettingV9Confirm confirm{};
    ASSERT_EQ(platform::QUOR_MMRf_EN_SetTRxSetting_V9_r(0, 60000, request.get(), &confirm), 0);
    EXPECT_EQ(confirm.status, 1);

    V9Round second = FullRound();
    ASSERT_EQ(second.Run(0), 0);
    ASSERT_EQ(second.fetchResult, 0);
    ExpectCorrected(ReadingsOf(second), TxTruth(), kBandwidthKhz, RxTruth(), SentDbm);
    ExpectReportsTheCellInOperation(ReadingsOf(second), -60.0);

    // The read answers the blocks written, and nothing for a bandwidth never written.
    auto read = std::make_unique<GetTrxSettingV9Request>();
    read->rat = kLte;
    read->rxBaseCount = 1;
    read->rxBase[0] = {1, 0, kRxCalIndex};
    read->txCount = 2;
    // Asks for 20 MHz first, which was never written, and then for the 10 MHz block. The same
    // calibration index with another bandwidth must count as a different block.
    read->tx[0] = {1, 0, kTxCalIndex, 2 * kBandwidthKhz};
    read->tx[1] = {1, 0, kTxCalIndex, kBandwidthKhz};
    auto answer = std::make_unique<GetTrxSettingV9Confirm>();
    ASSERT_EQ(platform::QUOR_MMRf_EN_GetTRxSetting_V9_r(0, 60000, read.get(), answer.get()), 0);
    EXPECT_EQ(answer->status, 1);
    EXPECT_EQ(answer->txCount, 2);
    EXPECT_EQ(answer->tx[0].blockCount, 0);
    EXPECT_EQ(answer->tx[1].blockCount, 1);
    // The first Tx entry found nothing and takes up no block, so the block of the second entry
    // comes back at position 0 and not 1.
    EXPECT_EQ(std::memcmp(&answer->txBlocks[0], &request->txBlocks[0], sizeof(MmtstTxTpcV9Block)),
              0);
    EXPECT_EQ(answer->rxBase[0].blockCount, 1);
    EXPECT_EQ(std::memcmp(&answer->rxBaseBlocks[0], &request->rxBaseBlocks[0],
                          sizeof(MmtstRxPlBsV9Block)),
              0);

    // A later multi-TRx write of the route's Tx unit takes over: its blank tables drive the
    // route as the phone's defaults would, so the output is the first exchange's again.
    std::vector<std::uint8_t> txBuffer;
    // Same calibration index as the per-command write above, so both writes aim at the same route
    // and the later one has to win.
    AppendBytes(&txBuffer, MultiTrxTxUnitHeader{100, 1, kTxCalIndex, 0, kTxCarkit, 0});
    MmtstTxTpcV9Block blank{};
    AppendBytes(&txBuffer, blank);
    MultiTrxCalDataConfirm multi{};
    ASSERT_EQ(WriteUnits(1, 0, txBuffer, &multi), 0);
    V9Round third = FullRound();
    ASSERT_EQ(third.Run(0), 0);
    ASSERT_EQ(third.fetchResult, 0);
    // The tolerance is far below one 1/32 dB step: with equal tables the simulated output has to
    // repeat, not merely come close.
    EXPECT_NEAR(third.items[third.txSteps[0]].measuredDbm,
                first.items[first.txSteps[0]].measuredDbm, 1e-9);
}

TEST_F(MmrfFhcTest, StoreGivesBackWhatWasWrittenInRequestOrder) {
    std::vector<std::uint8_t> buffer;
    std::vector<std::uint8_t> blocks(2 * sizeof(MmtstTxTpcV9Block));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The bytes change along the buffer, so data returned at a small offset does not compare
        // equal. Values wrap at 256: i = 36 gives 253 and i = 37 gives 260, stored as 4.
        blocks[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    AppendBytes(&buffer, MultiTrxTxUnitHeader{100, 2, 7, 1, 3, 0});
    buffer.insert(buffer.end(), blocks.begin(), blocks.end());
    AppendBytes(&buffer, MultiTrxTxUnitHeader{102, 1, 8, 0, 3, 0});
    // A unit of another version, with a 128-byte block. The differing block sizes make the store
    // work out each unit's length from its version and not from a fixed stride.
    buffer.insert(buffer.end(), 128, 0x5A);
    MultiTrxCalDataConfirm confirm{};
    ASSERT_EQ(WriteUnits(2, 0, buffer, &confirm), 0);

    // Read the second unit first, and one never written.
    std::vector<std::uint8_t> headers;
    AppendBytes(&headers, MultiTrxTxUnitHeader{102, 1, 8, 0, 3, 0});
    AppendBytes(&headers, MultiTrxTxUnitHeader{100, 2, 9, 1, 3, 0});
    AppendBytes(&headers, MultiTrxTxUnitHeader{100, 2, 7, 1, 3, 0});
    // Filled with a value that no check below expects, so a block count of 0 has to be written by
    // the read and cannot come from an untouched buffer.
    std::vector<std::uint8_t> records(kMmrfPeerBufferBytes, 0xEE);
    const MultiTrxCalDataHeader header{kLte, 3, 0, 0, {}};
    ASSERT_EQ(platform::QUOR_MMRf_EN_GetMultiTRxCalData_r(
                  0, 60000, &header, headers.data(), static_cast<unsigned int>(headers.size()),
                  &confirm, records.data(), static_cast<unsigned int>(records.size())),
              0);
    EXPECT_EQ(confirm.txUnitCount, 3);
    MultiTrxTxUnitHeader unit{};
    std::memcpy(&unit, records.data(), sizeof unit);
    EXPECT_EQ(unit.calIndex, 8);
    EXPECT_EQ(unit.blockCount, 1);
    // Records are packed without gaps. The first takes 12 header bytes and 128 block bytes, so the
    // next starts at 140; that one was never written and is a bare header, so the third starts at
    // 152 and its blocks at 164.
    EXPECT_EQ(std::vector<std::uint8_t>(records.begin() + 12, records.begin() + 140),
              std::vector<std::uint8_t>(128, 0x5A));
    std::memcpy(&unit, records.data() + 140, sizeof unit);
    EXPECT_EQ(unit.calIndex, 9);
    EXPECT_EQ(unit.blockCount, 0);
    std::memcpy(&unit, records.data() + 152, sizeof unit);
    EXPECT_EQ(unit.calIndex, 7);
    EXPECT_EQ(unit.blockCount, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(records.begin() + 164,
                                        records.begin() + 164 + static_cast<long>(blocks.size())),
              blocks);
    // An NR read of the same unit finds nothing: the store is per RAT.
    const MultiTrxCalDataHeader nr{1, 1, 0, 0, {}};
    // Passes only the third request header: headers are 12 bytes each, so offset 24 is the unit
    // with index 7, which the LTE read has just returned with two blocks.
    ASSERT_EQ(platform::QUOR_MMRf_EN_GetMultiTRxCalData_r(
                  0, 60000, &nr, headers.data() + 24, 12, &confirm, records.data(),
                  static_cast<unsigned int>(records.size())),
              0);
    std::memcpy(&unit, records.data(), sizeof unit);
    EXPECT_EQ(unit.blockCount, 0);
}

TEST_F(MmrfFhcTest, StoreRefusesWhatItCannotHold) {
    MultiTrxCalDataConfirm confirm{};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> buffer;
    };
    std::vector<std::uint8_t> unknownVersion;
    // Version 55 is one the store does not know, so it cannot tell how long the unit's block is.
    AppendBytes(&unknownVersion, MultiTrxTxUnitHeader{55, 1, 1, 0, 0, 0});
    unknownVersion.resize(unknownVersion.size() + 452);
    std::vector<std::uint8_t> shortBlocks;
    // The header announces two blocks but the 452 bytes that follow hold only one, so reading the
    // second would run past the end.
    AppendBytes(&shortBlocks, MultiTrxTxUnitHeader{100, 2, 1, 0, 0, 0});
    shortBlocks.resize(shortBlocks.size() + 452);
    std::vector<std::uint8_t> oversized(kMmrfPeerBufferBytes + 1, 0);
    AppendBytes(&oversized, MultiTrxTxUnitHeader{100, 1, 1, 0, 0, 0});
    for (const Case& c :
         {Case{"unknown version", unknownVersion}, Case{"blocks past the buffer", shortBlocks},
          Case{"over the peer buffer", oversized}}) {
        // A refusal has to show both in the return value and in the status text.
        EXPECT_NE(WriteUnits(1, 0, c.buffer, &confirm), 0) << c.name;
        EXPECT_NE(std::string(confirm.status), "OK") << c.name;
    }
    // Nothing of a refused write was kept.
    std::vector<std::uint8_t> headers;
    AppendBytes(&headers, MultiTrxTxUnitHeader{100, 1, 1, 0, 0, 0});
    std::vector<std::uint8_t> records(1024, 0);
    const MultiTrxCalDataHeader header{kLte, 1, 0, 0, {}};
    ASSERT_EQ(platform::QUOR_MMRf_EN_GetMultiTRxCalData_r(0, 60000, &header, headers.data(), 12,
                                                          &confirm, records.data(), 1024),
              0);
    MultiTrxTxUnitHeader unit{};
    std::memcpy(&unit, records.data(), sizeof unit);
    EXPECT_EQ(unit.blockCount, 0);
}

TEST_F(MmrfFhcTest, RoundVerdictFailsInsteadOfShiftingResults) {
    struct Case {
        const char* name;
        void (*spoil)(V9Round*);
    };
    // Each case changes one thing in a round that would otherwise pass. The lambdas capture
    // nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"a Tx step on another carrier",
         [](V9Round* r) { r->Steps()[r->txSteps[1]].tx.frequencyKhz += 5000; }},
        {"an Rx step on another carrier",
         [](V9Round* r) { r->Steps()[r->txSteps[2] + 3].rx.frequencyKhz -= 5000; }},
        {"a Tx step missing from the list",
         [](V9Round* r) {
             // Takes out the last Tx step of the first element. The steps after it all move up by
             // one, so pairing by position alone would give readings to the wrong steps.
             r->Steps().erase(r->Steps().begin() + static_cast<long>(r->txSteps[2]));
         }},
        {"an instrument step more than the phone runs",
         [](V9Round* r) { r->Steps().push_back(r->Steps()[r->txSteps[0]]); }},
        {"an Rx step where the phone transmits",
         [](V9Round* r) { r->Steps()[r->txSteps[0]].rx.type = kFhcStepRx; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V9Round round = FullRound();
        c.spoil(&round);
        // The calls themselves succeed and the instrument accepts the list. The mismatch only
        // shows once both sides have run, in the phone's status and in the fetch.
        ASSERT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.configResult, 0);
        EXPECT_EQ(round.confirm.status, 0);
        EXPECT_NE(round.fetchResult, 0);
        EXPECT_FALSE(quorsim::mmrf_fhc::LastRound(0).aligned);
        for (const FhcResultItem& item : round.items) {
            // No item may keep a number, including steps before the mismatch, so a caller that
            // ignores the fetch result cannot use a shifted reading.
            EXPECT_TRUE(std::isnan(item.measuredDbm));
        }
    }
}

// An element whose verify entry is of another kind has no block the phone could run it by.
TEST_F(MmrfFhcTest, AnElementWithoutABlockOfItsKindFailsTheRound) {
    V9Round round;
    round.AddRx(kRxRoute, kRxFrequenciesKhz[0]);
    round.SetElementType(0, kFhcRxTas);  // same size, another kind
    ASSERT_EQ(round.Run(0), 0);
    EXPECT_EQ(round.confirm.status, 0);
    EXPECT_NE(std::string(round.confirm.text).find("element 0: no TAS Rx block"), std::string::npos)
        << round.confirm.text;
    EXPECT_NE(round.fetchResult, 0);
    std::uint32_t type = 0;
    std::memcpy(&type, round.confirmData.data(), sizeof type);
    // Even a failed element answers with its type in its first four bytes, and this is the
    // requested type, not the one of the phone's verify entry.
    EXPECT_EQ(type, static_cast<std::uint32_t>(kFhcRxTas));
}

// A TAS Rx step index is a position in the phone's own TAS gain list of the route (its
// profile: CID 200's eLNA pair names HPM gain steps 2, 5 and 7), not a gain step: positions 0
// and 2 read gain steps 2 and 7; a position past the list fails the round.
TEST_F(MmrfFhcTest, TasRxStepsArePositionsInThePhonesTasGainList) {
    const MmrfRxRouteTruth rx = RxTruth();
    const std::vector<double> cells = {-80.0, -62.0};
    V9Round round;
    round.AddRxTas(kRxRoute, kRxFrequenciesKhz[1], {0, 2}, cells);
    ASSERT_EQ(round.Run(0), 0);
    EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
    const auto answer = round.Answer<V9Round::RxTasAnswer>(0);
    EXPECT_EQ(answer.trxType, static_cast<std::uint32_t>(kFhcRxTas));
    const int gainSteps[2] = {2, 7};
    for (int path = 0; path < 2; ++path) {
        for (int i = 0; i < 2; ++i) {
            // The cell levels pair with the step positions by i, while the expected loss uses the
            // gain step behind the position: i = 1 plays -62 dBm, asks for position 2 and is
            // checked against gain step 7.
            EXPECT_NEAR(cells[i] - answer.rssi[path][0][i] / 32.0,
                        mmrf_truth::RxLossDb(rx, path, 0, gainSteps[i], kRxFrequenciesKhz[1]), kLsb)
                << path << i;
        }
    }

    V9Round beyond;
    // Position 1 is valid, but the list has three entries, so 3 is out of range. One bad position
    // fails the round even though its neighbour could run.
    beyond.AddRxTas(kRxRoute, kRxFrequenciesKhz[1], {1, 3}, cells);
    ASSERT_EQ(beyond.Run(0), 0);
    EXPECT_EQ(beyond.confirm.status, 0);
    EXPECT_NE(std::string(beyond.confirm.text).find("TAS step index 3 beyond the 3 steps"),
              std::string::npos)
        << beyond.confirm.text;
}

// Copies the bytes out because a field at an arbitrary offset of a byte array may not be aligned
// for its type. There is no range check: offset plus the size of Value must stay within N.
template <typename Value, std::size_t N>
Value FieldOf(const std::array<std::uint8_t, N>& answer, std::size_t offset) {
    Value value{};
    std::memcpy(&value, answer.data() + offset, sizeof value);
    return value;
}

// The other Tx forms run their steps on the PA control entries their levels name: a 21-step
// PD-extension element transmits every step and reports the first 20 (four arrays of 20, then
// its frequency and bandwidth), and APT2's table-1 element transmits on the second PA table.
TEST_F(MmrfFhcTest, EveryTxFormTransmitsItsStepsOnTheEntriesItNames) {
    std::vector<PaStep> steps;
    for (int s = 0; s < 21; ++s) {
        // Entries run 0 to 9, repeat, and end on 0 again, while the power drops from 20 to 0 dBm.
        // Step 13 is entry 3 at 7 dBm.
        steps.push_back(
            {static_cast<std::uint8_t>(s % 10), static_cast<std::int16_t>(32 * (20 - s))});
    }
    const std::uint32_t pdExtKhz = kTxFrequenciesKhz[0];
    const std::uint32_t apt2Khz = kTxFrequenciesKhz[1];
    V9Round round;
    round.AddTxOfForm(kFhcTxPdExt1Base, kTxRoute, pdExtKhz, steps);
    // The last argument picks the PA table. Both elements use the same steps and frequency, so the
    // second table's extra gain is the only expected difference between them.
    round.AddTxOfForm(kFhcTxApt2Base, kTxRoute, apt2Khz, kPaSteps, 0);
    round.AddTxOfForm(kFhcTxApt2Base, kTxRoute, apt2Khz, kPaSteps, 1);
    ASSERT_EQ(round.Run(0), 0);
    EXPECT_EQ(round.confirm.status, 1) << round.confirm.text;
    EXPECT_EQ(round.confirm.elementCount, 3u);
    ASSERT_EQ(round.fetchResult, 0);
    ASSERT_EQ(round.txSteps.size(), 21u + 2 * kPaSteps.size());
    const MmrfTxRouteTruth tx = TxTruth();

    // The size follows from the layout: 8 bytes up front, four arrays of 20 two-byte values up to
    // 168, then two four-byte fields up to 176.
    const auto pdExt = round.Answer<std::array<std::uint8_t, 176>>(0);
    EXPECT_EQ(FieldOf<std::uint32_t>(pdExt, 0), static_cast<std::uint32_t>(kFhcTxPdExt1Base));
    EXPECT_EQ(FieldOf<std::uint16_t>(pdExt, 6), kTxRoute);
    EXPECT_EQ(FieldOf<std::uint32_t>(pdExt, 168), pdExtKhz);
    EXPECT_EQ(FieldOf<std::uint32_t>(pdExt, 172), kBandwidthKhz);
    for (std::size_t s = 0; s < steps.size(); ++s) {
        SCOPED_TRACE(s);
        const double output = DefaultOutputDbm(tx, steps[s], pdExtKhz);
        EXPECT_NEAR(round.items[round.txSteps[s]].measuredDbm, output, kLsb);
        // The 21st step has no place in the report, so only the instrument's measurement covers
        // it. Reading on at s = 20 would return the next array as a detector value.
        if (s < 20) {
            const double detector = FieldOf<std::int16_t>(pdExt, 8 + 2 * s) / 32.0;
            EXPECT_NEAR(detector,
                        output + mmrf_truth::CouplerDb(tx, PaModeOf(steps[s].entry), pdExtKhz),
                        kLsb);
        }
    }

    for (std::uint8_t table = 0; table < 2; ++table) {
        SCOPED_TRACE(static_cast<int>(table));
        const auto apt2 = round.Answer<std::array<std::uint8_t, 100>>(1 + table);
        EXPECT_EQ(FieldOf<std::uint32_t>(apt2, 0), static_cast<std::uint32_t>(kFhcTxApt2Base));
        EXPECT_EQ(FieldOf<std::uint32_t>(apt2, 88), apt2Khz);
        EXPECT_EQ(FieldOf<std::uint32_t>(apt2, 92), kBandwidthKhz);
        for (std::size_t s = 0; s < kPaSteps.size(); ++s) {
            // Built by hand because the second table's gain has to be added before the PA
            // compresses. Adding it to the result of DefaultOutputDbm would be too much near
            // saturation.
            const double linear =
                kPaSteps[s].prf / 32.0 +
                quorsim::mmrf_truth::TxGainDb(tx, kPaSteps[s].entry, kBandwidthKhz, apt2Khz) -
                tx.nominalPaGainDb + (table == 1 ? tx.apt2Table1GainDb : 0.0);
            const double output = quorsim::mmrf_truth::CompressedTxDbm(tx, linear);
            // Skips the 21 steps of the first element, then three per table: table 1 with s = 2 is
            // txSteps[26], the last of 27.
            EXPECT_NEAR(round.items[round.txSteps[21 + table * kPaSteps.size() + s]].measuredDbm,
                        output, kLsb)
                << s;
        }
    }
}

TEST_F(MmrfFhcTest, DroppedStepFailsTheRound) {
    // This is a copy; the fault takes effect only with truth::Set, which has to come before the
    // round runs.
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.faults.droppedElement = 2;  // the second frequency's Tx element
    quorsim::truth::Set(0, truth);
    V9Round round = FullRound();
    ASSERT_EQ(round.Run(0), 0);
    EXPECT_EQ(round.confirm.status, 0);
    // Six elements were requested and one was dropped, so the phone answers five. Answers after
    // the gap no longer sit at 2f and 2f + 1.
    EXPECT_EQ(round.confirm.elementCount, 5u);
    EXPECT_NE(round.fetchResult, 0);
    S_INSTRUMENT_ERROR_STATUS_RECORD error{};
    EXPECT_EQ(platform::VANTIX_Common_GetLastError_r(0, &error), 0);
    EXPECT_NE(std::string(error.extraMessage).find("verdict"), std::string::npos)
        << error.extraMessage;
}

TEST_F(MmrfFhcTest, WeakPaOnARouteSaturatesAtItsTruth) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // Puts saturation 6 dB below the first step's 23 dBm and 7 dB above the second step's 10 dBm,
    // so one round covers a compressed tone and one well below the limit.
    truth.mmrf.tx.at({kLte, kTxRoute}).saturationDbm = 17.0;
    quorsim::truth::Set(0, truth);
    V9Round round;
    round.AddTx(kTxRoute, kTxFrequenciesKhz[1], kPaSteps);
    ASSERT_EQ(round.Run(0), 0);
    ASSERT_EQ(round.fetchResult, 0);
    // Read after the change, so the expected outputs below are compressed at 17 dBm as well.
    const MmrfTxRouteTruth tx = TxTruth();
    // Compressed below the weak PA's saturation, never past it.
    EXPECT_LT(round.items[round.txSteps[0]].measuredDbm, 17.0);
    EXPECT_NEAR(round.items[round.txSteps[0]].measuredDbm,
                DefaultOutputDbm(tx, kPaSteps[0], kTxFrequenciesKhz[1]), kLsb);
    EXPECT_NEAR(round.items[round.txSteps[1]].measuredDbm,
                DefaultOutputDbm(tx, kPaSteps[1], kTxFrequenciesKhz[1]), kLsb);
}

TEST_F(MmrfFhcTest, RouteLossOutOfLimitsIsWhatThePhoneReports) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // Index 0 is the main path; the diversity path is left alone and checked at the end.
    truth.mmrf.rx.at({kLte, kRxRoute}).lossDb[0] = 25.0;
    quorsim::truth::Set(0, truth);
    V9Round round;
    round.AddRx(kRxRoute, kRxFrequenciesKhz[1]);
    ASSERT_EQ(round.Run(0), 0);
    // The phone only reports levels, so a high loss still counts as a successful round. Judging
    // the loss is left to whoever reads the report.
    EXPECT_EQ(round.confirm.status, 1);
    const auto rssi = round.Answer<MmrfFhcV9RxReport>(0);
    const MmrfRxRouteTruth rx = RxTruth();
    // Mode 0 with n = 4 is played at -95 + 24 = -71 dBm.
    const double mainLoss = CellPowerDbm(0, 4) - rssi.rssi[0][0][4] / 32.0;
    EXPECT_NEAR(mainLoss, mmrf_truth::RxLossDb(rx, 0, 0, 4, kRxFrequenciesKhz[1]), kLsb);
    EXPECT_GT(mmrf_truth::RxFrontEndLossDb(rx, 0, kRxFrequenciesKhz[1]), 20.0);
    // The diversity path keeps its own loss.
    EXPECT_NEAR(CellPowerDbm(0, 4) - rssi.rssi[1][0][4] / 32.0,
                mmrf_truth::RxLossDb(rx, 1, 0, 4, kRxFrequenciesKhz[1]), kLsb);
}

TEST_F(MmrfFhcTest, StoreThatRefusesWritesKeepsNothing) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.mmrf.faults.storeRefusesWrites = true;
    quorsim::truth::Set(0, truth);
    std::vector<std::uint8_t> buffer;
    AppendBytes(&buffer, MultiTrxRxUnitHeader{100, 1, kRxCalIndex, {}});
    // Makes a well-formed unit, one header with one full block, so the refusal comes from the
    // fault and not from the length.
    buffer.resize(buffer.size() + sizeof(MmtstRxPlBsV9Block), 0x11);
    MultiTrxCalDataConfirm confirm{};
    EXPECT_NE(WriteUnits(0, 1, buffer, &confirm), 0);
    EXPECT_NE(std::string(confirm.status), "OK");
    auto request = std::make_unique<SetTrxSettingV9Request>();
    request->rat = kLte;
    request->rxBaseCount = 1;
    request->rxBase[0] = {1, kRxCalIndex};
    std::memset(&request->rxBaseBlocks[0], 0x11, sizeof(MmtstRxPlBsV9Block));
    SetTrxSettingV9Confirm perCommand{};
    // The same fault has to reach the per-command write too, which reports it in both its return
    // value and its status.
    EXPECT_NE(platform::QUOR_MMRf_EN_SetTRxSetting_V9_r(0, 60000, request.get(), &perCommand), 0);
    EXPECT_EQ(perCommand.status, 0);
    // The next exchange still reports raw levels.
    V9Round round;
    round.AddRx(kRxRoute, kRxFrequenciesKhz[0]);
    ASSERT_EQ(round.Run(0), 0);
    const auto rssi = round.Answer<MmrfFhcV9RxReport>(0);
    EXPECT_NEAR(CellPowerDbm(0, 0) - rssi.rssi[0][0][0] / 32.0,
                mmrf_truth::RxLossDb(RxTruth(), 0, 0, 0, kRxFrequenciesKhz[0]), kLsb);
}

TEST_F(MmrfFhcTest, StepLimitIsSettablePerDut) {
    V9Round round = FullRound();  // 9 Tx and 54 Rx steps
    // The instruction only points at the round's steps, so the round must stay alive and its list
    // must not grow while the instruction is in use.
    FhcInstruction instruction{
        0, 1, {}, static_cast<std::int32_t>(round.Steps().size()), round.Steps().data()};
    struct Case {
        quorsim::mmrf_fhc::StepLimits limits;
        unsigned char fits;
    };
    // The limits are inclusive and apply to Tx and Rx separately: 9 and 54 just fit, and one less
    // on either side is enough to refuse.
    for (const Case& c : {Case{{9, 54}, 1}, Case{{8, 54}, 0}, Case{{9, 53}, 0}}) {
        quorsim::mmrf_fhc::SetStepLimits(0, c.limits);
        // Starts at a value that is neither answer, so a call that leaves it unset fails the
        // comparison.
        unsigned char fits = 7;
        ASSERT_EQ(platform::VANTIX_EN_FHC_GetStepLimit_r(0, &instruction, &fits), 0);
        EXPECT_EQ(fits, c.fits);
        // The query and the configuration must agree, so a caller can rely on the query before
        // loading a list.
        EXPECT_EQ(platform::VANTIX_EN_FHC_Config_r(0, &instruction) == 0, c.fits == 1);
    }
    // Another DUT keeps the default limits.
    ASSERT_EQ(ConnectInstrument(1), 0);
    // DUT 0 is still at its last, too small limit here, so a fit on DUT 1 shows that the limits
    // are not shared.
    unsigned char fits = 0;
    ASSERT_EQ(platform::VANTIX_EN_FHC_GetStepLimit_r(1, &instruction, &fits), 0);
    EXPECT_EQ(fits, 1);
}

TEST_F(MmrfFhcTest, NoiseScattersMeasurementsAroundTheTruth) {
    quorsim::rf::SetNoise({0.05, 0.0, 0.05, 0.0});
    const MmrfTxRouteTruth tx = TxTruth();
    const MmrfRxRouteTruth rx = RxTruth();
    V9Round round = FullRound();
    ASSERT_EQ(round.Run(0), 0);
    ASSERT_EQ(round.fetchResult, 0);
    double txSpread = 0.0;
    for (std::size_t f = 0; f < 3; ++f) {
        for (std::size_t s = 0; s < kPaSteps.size(); ++s) {
            const double error = round.items[round.txSteps[f * kPaSteps.size() + s]].measuredDbm -
                                 DefaultOutputDbm(tx, kPaSteps[s], kTxFrequenciesKhz[f]);
            // The bound is five times the 0.05 set above, wide enough for scatter yet narrow
            // enough to catch a reading assigned to the wrong step.
            EXPECT_LT(std::fabs(error), 0.25);
            txSpread += std::fabs(error);
        }
        const auto rssi = round.Answer<MmrfFhcV9RxReport>(2 * f + 1);
        const double error = CellPowerDbm(0, 3) - rssi.rssi[0][0][3] / 32.0 -
                             mmrf_truth::RxLossDb(rx, 0, 0, 3, kRxFrequenciesKhz[f]);
        // The RSSI is also rounded to 1/32 dB, so its bound is one step wider than the
        // instrument's.
        EXPECT_LT(std::fabs(error), 0.25 + kLsb);
    }
    // Absolute errors are summed so that scatter in both directions cannot cancel; this fails if
    // the noise setting has no effect on the Tx readings.
    EXPECT_GT(txSpread, 0.0);
}

}  // namespace
}  // namespace quorsim_test
