// The generation-6 (V8) fast-hopping exchange of an LTE phone on the bench, arranged by hand:
// the V8-interface phone's routes come from its own description, the instrument plays the step
// list against them through a compensated lossy cable, the phone runs its block request, and
// the tables it then stores correct its next exchange.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/instrument_fhc_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_fhc_v8_records.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "platform/quor_core_mmrf_trx_setting_v7_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_fhc.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "sim/mmrf_bench_link.h"
#include "sim/mmrf_exchange_tables.h"
#include "sim_test_support.h"

namespace quorsim_test {
namespace {

using namespace QUORCalibrationLibrary;  // the exchange's records
using quorsim::MmrfRxRouteTruth;
using quorsim::MmrfTxRouteTruth;
namespace mmrf_truth = quorsim::mmrf_truth;

// The V8 phone's LTE band 1 routes (its dynamic profile): Tx calibration index 30 (5, 10 and
// 15 MHz), Rx type-1 calibration index 40.
constexpr int kLte = 0;
// Band, calibration indexes and bandwidth go into both the request and the checks, and kLte with a
// calibration index is the key under which the phone's truth is looked up, so they must change
// together.
constexpr std::uint16_t kBand = 1;
constexpr std::uint16_t kTxCalIndex = 30;
constexpr std::uint16_t kRxCalIndex = 40;
constexpr std::uint32_t kBandwidthKhz = 10000;
// Position of 10000 kHz in the Tx route's bandwidth list {5000, 10000, 15000}, counted from zero;
// it has to follow kBandwidthKhz, because the store's Tx unit header carries this index while the
// exchange request carries the kHz value.
constexpr std::uint8_t kBandwidthIndex = 1;
// Low, middle and high points, the outer two 2500 kHz inside the route's edges of 1920000 and
// 1980000. Entry i here pairs with entry i of kRxKhz, 190000 kHz higher, and one index list
// selects from both, so the two lists need the same length.
const std::vector<std::uint32_t> kTxKhz = {1922500, 1950000, 1977500};
const std::vector<std::uint32_t> kRxKhz = {2112500, 2140000, 2167500};
// Each step is a PA table entry and a power in 1/32 dB, so 23 * 32 = 736 stands for 23 dBm and -10
// * 32 = -320 for -10 dBm. The entry also decides the PA mode that the detector check uses.
const std::vector<PaStep> kPaSteps = {{0, 23 * 32}, {4, 10 * 32}, {8, -10 * 32}};
constexpr std::size_t kNvSteps = 9;  // every NV index in each power mode

// One round: a Tx block and an Rx SC block of the given frequencies, and the instrument's
// steps slot by slot (the Tx block's PA steps, then the Rx block's HPM and LPM steps).
class V8Round {
  public:
    // The arguments are indexes into kTxKhz and kRxKhz, not frequencies. The request and the
    // instrument's steps are built in the same loops so that both sides agree on the order. Each
    // frequency adds 3 Tx steps, a switch, 18 Rx steps and a switch, 23 in all, so a round of two
    // frequencies has 46 steps.
    explicit V8Round(const std::vector<std::size_t>& frequencies)
        : m_frequencies(frequencies),
          m_request(std::make_unique<MmrfFhcV8StartRequest>()),
          confirm(std::make_unique<MmrfFhcV8StartConfirm>()) {
        // The request was value-initialised by make_unique, so only the fields this round needs
        // are set here.
        MmrfFhcV8StartRequest& r = *m_request;
        r.rat = kLte;
        r.tx.unitCount = 1;
        r.tx.blockCount[0] = 1;
        r.rxSc.unitCount = 1;
        r.rxSc.blockCount[0] = 1;
        MmrfFhcV8TxBlock& tx = r.txBlock[0];
        tx.band = kBand;
        tx.calIndex = kTxCalIndex;
        tx.aggregatedBandwidthKhz = kBandwidthKhz;
        tx.frequencyCount = static_cast<std::uint16_t>(frequencies.size());
        MmrfFhcV8RxScBlock& rx = r.rxScBlock[0];
        rx.band = kBand;
        rx.calIndex = kRxCalIndex;
        rx.isBaseCal = 1;
        rx.partialOnPath = 3;
        rx.frequencyCount = static_cast<std::uint16_t>(frequencies.size());
        for (int mode = 0; mode < 2; ++mode) {
            rx.stepCount[mode] = kNvSteps;
            for (std::size_t n = 0; n < kNvSteps; ++n) {
                rx.calSequence[mode][n] = static_cast<std::uint16_t>(n);
                // Levels are held in 1/32 dB and rounded to the nearest unit; -60 dBm would be
                // stored as -1920. The Rx steps below call CellPowerDbm with the same mode and n,
                // which keeps the level the phone is told equal to the one the instrument plays.
                rx.dlPower[mode][n] = static_cast<std::int16_t>(
                    std::lround(32 * CellPowerDbm(mode, static_cast<int>(n))));
            }
        }
        for (std::size_t j = 0; j < frequencies.size(); ++j) {
            tx.frequencyKhz[j] = kTxKhz[frequencies[j]];
            tx.powerStepCount[j] = static_cast<std::uint8_t>(kPaSteps.size());
            for (std::size_t s = 0; s < kPaSteps.size(); ++s) {
                tx.paLevel[j][s] = kPaSteps[s].entry;
                tx.prf[j][s] = kPaSteps[s].prf;
                // Taken before the push, so it is the index of the step about to be added. With
                // two frequencies the positions are 0, 1, 2, 23, 24 and 25.
                txSteps.push_back(m_steps.size());
                m_steps.push_back(TxStepAt(tx.frequencyKhz[j], kPaSteps[s].prf / 32.0));
            }
            // The switch steps take up places in the list as well, which is why Tx results are
            // found through txSteps and not by simple counting.
            m_steps.push_back(SwitchStep());
            rx.frequencyKhz[j] = kRxKhz[frequencies[j]];
            for (int mode = 0; mode < 2; ++mode) {
                for (std::size_t n = 0; n < kNvSteps; ++n) {
                    m_steps.push_back(
                        RxStepAt(rx.frequencyKhz[j], CellPowerDbm(mode, static_cast<int>(n))));
                }
            }
            m_steps.push_back(SwitchStep());
        }
    }

    // Gives tests a way to alter the list before Run. The positions in txSteps are not adjusted,
    // so after an erase the Tx readings no longer line up with their steps.
    std::vector<FhcInstrumentStep>& Steps() { return m_steps; }

    // Configures the instrument, runs the phone's request and fetches the results.
    int Run(int handle) {
        // The instruction points into m_steps and does not own a copy, so the list must stay
        // unchanged until the results are fetched.
        FhcInstruction instruction{
            0, 1, {}, static_cast<std::int32_t>(m_steps.size()), m_steps.data()};
        // The instrument has to hold its list before the phone starts. A failure here does not
        // stop the round; it is kept in configResult for the test to check, since the return value
        // speaks only for the phone's call.
        configResult = platform::VANTIX_EN_FHC_Config_r(handle, &instruction);
        const int dut = platform::QUOR_MMRf_EN_FHC_ANCHOR_CAL_V8_r(handle, 10000, m_request.get(),
                                                                   confirm.get());
        // On this path nothing is fetched: items stays empty and fetchResult keeps its -1.
        if (dut != 0) {
            return dut;
        }
        fetchResult = FetchStepResults(handle, &instruction, &items);
        return 0;
    }

    // The readings at the round's frequencies, in the order the round holds them.
    ExchangeReadings Readings() const {
        // The returned functions capture this and read items and confirm when called, so the round
        // must outlive the readings and must have been run and fetched first.
        ExchangeReadings readings;
        readings.band = kBand;
        for (const std::size_t f : m_frequencies) {
            readings.txKhz.push_back(kTxKhz[f]);
            readings.rxKhz.push_back(kRxKhz[f]);
        }
        readings.paSteps = kPaSteps;
        // j is the position within the round, not the index into kTxKhz: in a round of {0, 2}, j =
        // 1 means 1977500 kHz. For j = 1 and s = 2 the lookup is txSteps[5], which is step 25.
        readings.measuredDbm = [this](std::size_t j, std::size_t s) {
            return items[txSteps[j * kPaSteps.size() + s]].measuredDbm;
        };
        readings.detectorDb = [this](std::size_t j, std::size_t s) {
            // The cast makes the 16-bit value signed before scaling, so a pattern of 0xFEC0 reads
            // as -320 and gives -10 dB instead of a large positive number.
            return static_cast<std::int16_t>(confirm->txRoute[j].detector[s]) / 32.0;
        };
        readings.rssiDbm = [this](std::size_t j, int path, int mode, int n) {
            return confirm->rxScRoute[j].rssi[path][mode][n] / 32.0;
        };
        return readings;
    }

    // Both start at -1 so that a step that was never reached cannot pass for the 0 of success.
    int configResult = -1;
    int fetchResult = -1;
    std::vector<FhcResultItem> items;
    std::vector<std::size_t> txSteps;  // positions of the Tx steps, in order

  private:
    std::vector<std::size_t> m_frequencies;
    std::unique_ptr<MmrfFhcV8StartRequest> m_request;
    std::vector<FhcInstrumentStep> m_steps;

  public:
    std::unique_ptr<MmrfFhcV8StartConfirm> confirm;
};

class MmrfFhcV8Test : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes SetUp stop
        // too, so the rest of it cannot run on a half-wired link.
        ASSERT_NO_FATAL_FAILURE(WireMmrfLink(0, quorsim::dynamic::UseDornPhone));
    }

    // Returned by value, so a test's copy does not follow later changes to the truth. A route
    // missing from the table makes at() throw, which fails the test.
    static MmrfTxRouteTruth TxTruth() {
        return quorsim::truth::Of(0).mmrf.tx.at({kLte, kTxCalIndex});
    }
    static MmrfRxRouteTruth RxTruth() {
        return quorsim::truth::Of(0).mmrf.rx.at({kLte, kRxCalIndex});
    }
    // The phone's operational tone on the Tx route at a frequency.
    static std::optional<double> SentDbm(std::uint32_t frequencyKhz, double powerDbm) {
        return quorsim::mmrf_fhc::HeldToneOutputDbm(0, kLte, kTxCalIndex, kBandwidthKhz,
                                                    frequencyKhz, powerDbm);
    }

    // Packs the unit header and its block back to back, with no gap, and sends them as one unit;
    // the counts tell the phone which kind it is, (1, 0) for Tx and (0, 1) for Rx. Both types must
    // be trivially copyable for memcpy. The result is the call's return code alone, as the confirm
    // is dropped.
    template <typename UnitHeader, typename Block>
    static int WriteUnit(const UnitHeader& unit, const Block& block, std::uint16_t txUnits,
                         std::uint16_t rxUnits) {
        std::vector<std::uint8_t> buffer(sizeof unit + sizeof block);
        std::memcpy(buffer.data(), &unit, sizeof unit);
        std::memcpy(buffer.data() + sizeof unit, &block, sizeof block);
        const MultiTrxCalDataHeader header{kLte, txUnits, rxUnits, 0, {}};
        MultiTrxCalDataConfirm confirm{};
        return platform::QUOR_MMRf_EN_SetMultiTRxCalData_r(
            0, 60000, &header, buffer.data(), static_cast<unsigned int>(buffer.size()), &confirm);
    }
};

// The phone's routes are the ones its V8 description gives, over its rows' ranges in kHz.
TEST_F(MmrfFhcV8Test, TheRoutesAreThoseThePhoneDescribesInKhz) {
    const MmrfTxRouteTruth tx = TxTruth();
    EXPECT_EQ(tx.band, kBand);
    EXPECT_EQ(tx.calIndex, kTxCalIndex);
    EXPECT_EQ(tx.lowKhz, 1920000u);
    EXPECT_EQ(tx.highKhz, 1980000u);
    EXPECT_EQ(tx.bandwidthsKhz, (std::vector<std::uint32_t>{5000, 10000, 15000}));
    const MmrfRxRouteTruth rx = RxTruth();
    EXPECT_EQ(rx.band, kBand);
    EXPECT_EQ(rx.lowKhz, 2110000u);
    EXPECT_EQ(rx.highKhz, 2170000u);
    EXPECT_EQ(quorsim::truth::Of(0).mmrf.tx.count({kLte, 31}), 1u);  // band 3
}

// Splitting the three frequencies into rounds of {0, 2} and {1} covers a round that skips a list
// entry and one that does not start at the first entry, so a mix-up of round position and list
// index would show.
TEST_F(MmrfFhcV8Test, TwoRoundsMeasureTheTruthThroughACompensatedLossyCable) {
    const MmrfTxRouteTruth tx = TxTruth();
    const MmrfRxRouteTruth rx = RxTruth();
    for (const std::vector<std::size_t>& frequencies :
         {std::vector<std::size_t>{0, 2}, std::vector<std::size_t>{1}}) {
        // The rounds differ in size, 2 and 1, so the size is enough to tell which one failed.
        SCOPED_TRACE(frequencies.size());
        V8Round round(frequencies);
        ASSERT_EQ(round.Run(0), 0);
        // Run does not return the instrument's results, so they are asserted separately before any
        // reading is indexed.
        ASSERT_EQ(round.configResult, 0);
        ASSERT_EQ(round.fetchResult, 0);
        EXPECT_EQ(round.confirm->status, 1) << round.confirm->text;
        EXPECT_EQ(static_cast<std::size_t>(round.confirm->tx.frequencyCount[0]),
                  frequencies.size());
        const ExchangeReadings readings = round.Readings();
        for (std::size_t j = 0; j < frequencies.size(); ++j) {
            const std::uint32_t txKhz = readings.txKhz[j];
            const std::uint32_t txReported = round.confirm->txRoute[j].frequencyKhz;
            EXPECT_EQ(txReported, txKhz);
            for (std::size_t s = 0; s < kPaSteps.size(); ++s) {
                const double truthDbm = DefaultOutputDbm(tx, kPaSteps[s], kBandwidthKhz, txKhz);
                EXPECT_NEAR(readings.measuredDbm(j, s), truthDbm, kMmrfLsb);
                // The detector reads the output power plus the coupler's value for the PA mode in
                // use, so its expected value is built from the true output and not from the
                // instrument's reading.
                EXPECT_NEAR(
                    readings.detectorDb(j, s),
                    truthDbm + mmrf_truth::CouplerDb(tx, PaModeOf(kPaSteps[s].entry), txKhz),
                    kMmrfLsb);
            }
            const std::uint32_t rxKhz = readings.rxKhz[j];
            const std::uint32_t rxReported = round.confirm->rxScRoute[j].frequencyKhz;
            EXPECT_EQ(rxReported, rxKhz);
            for (int path = 0; path < 2; ++path) {
                for (int mode = 0; mode < 2; ++mode) {
                    for (int n = 0; n < static_cast<int>(kNvSteps); ++n) {
                        // Loss is the power sent minus the power reported: a cell at -60 dBm
                        // reported as -62 dBm means 2 dB on that path.
                        EXPECT_NEAR(CellPowerDbm(mode, n) - readings.rssiDbm(j, path, mode, n),
                                    mmrf_truth::RxLossDb(rx, path, mode, n, rxKhz), kMmrfLsb)
                            << path << mode << n;
                    }
                }
            }
        }
    }
}

// The first round runs on the phone's defaults, its readings are turned into Tx and Rx tables, and
// the second round at the same frequencies must show them applied. All three frequencies are
// measured in order, so a round position equals its index in the frequency lists.
TEST_F(MmrfFhcV8Test, TablesWrittenToTheStoreCorrectTheNextExchange) {
    V8Round first({0, 1, 2});
    ASSERT_EQ(first.Run(0), 0);
    ASSERT_EQ(first.fetchResult, 0);
    MmtstTxTpcV9Block txBlock{};
    MmtstRxPlBsV9Block rxBlock{};
    CalibratedBlocks(first.Readings(), TxTruth().nominalPaGainDb, &txBlock, &rxBlock);
    ASSERT_EQ(WriteUnit(MultiTrxTxUnitHeader{100, 1, kTxCalIndex, kBandwidthIndex, kTxCarkit, 0},
                        txBlock, 1, 0),
              0);
    ASSERT_EQ(WriteUnit(MultiTrxRxUnitHeader{100, 1, kRxCalIndex, {}}, rxBlock, 0, 1), 0);

    V8Round second({0, 1, 2});
    ASSERT_EQ(second.Run(0), 0);
    ASSERT_EQ(second.fetchResult, 0);
    EXPECT_EQ(second.confirm->status, 1) << second.confirm->text;
    ExpectCorrected(second.Readings(), TxTruth(), kBandwidthKhz, RxTruth(), SentDbm);
    ExpectReportsTheCellInOperation(second.Readings(), -60.0);
}

// The generation's own per-command write (the V8 Tx/Rx setting: Tx blocks by calibration index
// and aggregate bandwidth, Rx type-1 rows by calibration index and DL frequency, slot = NV
// index) is what the phone applies; a phone that refuses to store it keeps its defaults.
TEST_F(MmrfFhcV8Test, TablesWrittenPerCommandCorrectTheNextExchange) {
    V8Round first({0, 1, 2});
    ASSERT_EQ(first.Run(0), 0);
    ASSERT_EQ(first.fetchResult, 0);
    MmtstTxTpcV9Block txBlock{};
    MmtstRxPlBsV9Block rxBlock{};
    CalibratedBlocks(first.Readings(), TxTruth().nominalPaGainDb, &txBlock, &rxBlock);
    auto request = std::make_unique<MmrfTrxSettingV8Request>();
    request->rat = kLte;
    request->opMode = 1;
    request->txCount = 1;
    request->tx[0] = {kBandwidthKhz, 1, kTxCalIndex};
    std::memcpy(&request->txBlock[0], &txBlock, sizeof txBlock);
    request->rxType1Count = 1;
    const MmrfRxType1TableEntry entry{1, kRxCalIndex};
    std::memcpy(request->rxType1Table, &entry, sizeof entry);
    auto rx = std::make_unique<MmrfRxType1BlockV8>();
    rx->band = kBand;
    // Slot f of rxBlock belongs to kRxKhz[f] only because the first round ran {0, 1, 2} in that
    // order.
    for (std::size_t f = 0; f < kRxKhz.size(); ++f) {
        rx->dlFrequencyKhz[f] = kRxKhz[f];
        for (int path = 0; path < 2; ++path) {
            for (std::size_t n = 0; n < kRxBlockNvIndexes; ++n) {
                const RxPathLossPair& pair = rxBlock.slot[f].pair[path][n];
                // The members are matched by name because this record takes LPM first, whereas the
                // round plays HPM first; copying by mode number would swap the two.
                rx->loss[f][path][n] = {pair.lpm, pair.hpm};
            }
        }
    }
    std::memcpy(request->rxType1Blocks, rx.get(), sizeof *rx);

    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(0, true);
    auto confirm = std::make_unique<MmrfTrxSettingV8Confirm>();
    // The return code only says that the exchange with the phone worked; whether the tables were
    // stored is in status, so a refusal gives 0 for both.
    ASSERT_EQ(platform::QUOR_MMRf_EN_SetTRxSetting_V8_r(0, 60000, request.get(), confirm.get()), 0);
    EXPECT_EQ(confirm->status, 0);
    // One frequency is enough here; position 0 of this round is kTxKhz[1], 1950000 kHz.
    V8Round refused({1});
    ASSERT_EQ(refused.Run(0), 0);
    EXPECT_NEAR(refused.Readings().measuredDbm(0, 0),
                DefaultOutputDbm(TxTruth(), kPaSteps[0], kBandwidthKhz, kTxKhz[1]), kMmrfLsb)
        << "nothing stored: the defaults";

    // The same request is sent again with the refusal lifted, so the phone's willingness to store
    // is the only thing that changed. The confirm still holds status 0 from the refusal, so the 1
    // below must come from this write.
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(0, false);
    ASSERT_EQ(platform::QUOR_MMRf_EN_SetTRxSetting_V8_r(0, 60000, request.get(), confirm.get()), 0);
    EXPECT_EQ(confirm->status, 1);
    V8Round second({0, 1, 2});
    ASSERT_EQ(second.Run(0), 0);
    ASSERT_EQ(second.fetchResult, 0);
    EXPECT_EQ(second.confirm->status, 1) << second.confirm->text;
    ExpectCorrected(second.Readings(), TxTruth(), kBandwidthKhz, RxTruth(), SentDbm);
    ExpectReportsTheCellInOperation(second.Readings(), -60.0);
}

// A phone that drops a block position, or an instrument list that lacks a step, fails the
// round instead of shifting the results onto other steps.
TEST_F(MmrfFhcV8Test, ADroppedStepFailsTheRound) {
    struct Case {
        const char* name;
        bool phoneDrops;
        const char* reason;
    };
    for (const Case c :
         {Case{"the phone drops the second Rx position", true, "Rx SC block 0 position 1 dropped"},
          Case{"the instrument lacks a Tx step", false, "no Tx step"}}) {
        SCOPED_TRACE(c.name);
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        // The round has two Tx and two Rx positions, and element 3 counted from zero is the second
        // Rx one. The other case writes nullopt explicitly, which also clears the fault left in
        // the shared truth by the first case.
        truth.mmrf.faults.droppedElement =
            c.phoneDrops ? std::optional<unsigned int>(3) : std::nullopt;
        quorsim::truth::Set(0, truth);
        V8Round round({0, 1});
        if (!c.phoneDrops) {
            // txSteps[1] is the second PA step of the first frequency. Erasing it moves each later
            // step up by one, and Run takes the count from the shortened list, so the instrument
            // gets a consistent list of 45 steps that no longer matches the phone's request.
            round.Steps().erase(round.Steps().begin() + static_cast<long>(round.txSteps[1]));
        }
        // The call itself still succeeds; the failed round shows up in the confirm's status and
        // text, in the alignment flag and in the instrument's fetch.
        ASSERT_EQ(round.Run(0), 0);
        EXPECT_EQ(round.confirm->status, 0);
        EXPECT_NE(std::string(round.confirm->text).find(c.reason), std::string::npos)
            << round.confirm->text;
        EXPECT_FALSE(quorsim::mmrf_fhc::LastRound(0).aligned);
        EXPECT_NE(round.fetchResult, 0);
        if (c.phoneDrops) {
            EXPECT_EQ(round.confirm->rxScRoute[1].rssi[0][0][0], 0);  // nothing measured
        }
    }
}

}  // namespace
}  // namespace quorsim_test
