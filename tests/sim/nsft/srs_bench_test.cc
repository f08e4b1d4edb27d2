// The NR sounding (SRS) test on the bench: the phone's TAS verify list and sync-free downlinks
// come from its routes and the bench's car kits (or the list a test gives it), and a PUSCH
// under a forced TAS state reaches the instrument through that state's Tx path error until the
// state is released. Expected values come from the truth set here.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "quorsim/mmrf_truth.h"
#include "quorsim/nsft_srs.h"
#include "quorsim/tas.h"
#include "sim/nsft/nr_list_support.h"
#include "sim/sim_test_support.h"

namespace quorsim_test {
namespace {

namespace Q = QUORCalibrationLibrary;
using quorsim::SimRat;

constexpr int kTddBand = 78;  // the downlink on the uplink
constexpr int kFddBand = 1;   // the downlink 190 MHz above
constexpr std::uint16_t kTddRoute = 21;
constexpr std::uint16_t kFddRoute = 22;
constexpr std::uint16_t kTddRxRoute = 31;
constexpr std::uint32_t kUlKhz = 3450000;
constexpr std::uint32_t kBandwidthKhz = 20000;
constexpr double kTxCableDb = 3.0;  // compensated
constexpr int kTxPort = 8;
constexpr int kMainPort = 9;
constexpr int kTxCarkit = 2;
constexpr int kMainCarkit = 3;

class SrsBenchTest : public BenchTest {
  protected:
    void SetUp() override {
        BenchTest::SetUp();
        quorsim::PhoneTruth truth = quorsim::truth::Of(0);
        truth.thermal.selfHeatingC = 0.0;
        truth.thermal.chamberC = 25.0;
        tdd_.band = kTddBand;
        tdd_.lowKhz = 3300000;
        tdd_.highKhz = 3800000;
        tdd_.bandwidthsKhz = {kBandwidthKhz};
        tdd_.saturationDbm = 27.0;
        quorsim::MmrfTxRouteTruth fdd = tdd_;
        fdd.band = kFddBand;
        fdd.lowKhz = 1920000;
        fdd.highKhz = 1980000;
        truth.mmrf.tx[{1, kTddRoute}] = tdd_;
        truth.mmrf.tx[{1, kFddRoute}] = fdd;
        quorsim::MmrfRxRouteTruth rx;
        rx.band = kTddBand;
        rx.lowKhz = 3300000;
        rx.highKhz = 3800000;
        truth.mmrf.rx[{1, kTddRxRoute}] = rx;
        quorsim::truth::Set(0, truth);

        quorsim::ports::SetBandCarkit(SimRat::kNr, kTddBand, 0, kTxCarkit);
        quorsim::ports::SetBandCarkit(SimRat::kNr, kTddBand, 1, kMainCarkit);
        quorsim::ports::SetPort(SimRat::kNr, kTddBand, kTxCarkit, 0, kTxPort);
        quorsim::ports::SetPort(SimRat::kNr, kTddBand, kMainCarkit, 1, kMainPort);
        quorsim::ports::SetBandLoss(SimRat::kNr, kTddBand, 0, quorsim::ports::kEveryCarkit,
                                    {{33000, kTxCableDb}, {38000, kTxCableDb}});
        quorsim::rf::SetTrueLoss(0, kTxPort, 0, {{33000, kTxCableDb}, {38000, kTxCableDb}});
        quorsim::rf::SetTrueLoss(0, kMainPort, 1, {{33000, 1.0}, {38000, 1.0}});
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 0, kTxPort), 0);
        ASSERT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(0, kTddBand, 0, 0, 1), 0);
        ASSERT_EQ(platform::VANTIX_NR_SwitchRfPort_r(0, 1, kMainPort), 0);
    }

    // The instrument's reading of a PUSCH on the TDD route: the set-up's sync downlink, the
    // phone's traditional PUSCH, the fetch; nothing when a call fails.
    static std::optional<double> MeasuredDbm(double powerDbm) {
        const NrStep step{kTddBand, kUlKhz, kUlKhz, 20, 1, 51, 0, 1, 0, kTddRoute};
        const auto report =
            NrTraditionalStep(NrStepSetup(step, powerDbm, -50.0, 1), NrStepPusch(step, powerDbm));
        return report ? std::optional<double>(report->txPowerDbm) : std::nullopt;
    }
    // What the phone without tables sends: entry 0's true gain over the nominal one.
    double Sent(double powerDbm) const {
        return quorsim::mmrf_truth::CompressedTxDbm(
            tdd_, powerDbm + quorsim::mmrf_truth::TxGainDb(tdd_, 0, kBandwidthKhz, kUlKhz) -
                      tdd_.nominalPaGainDb);
    }
    static int Force(bool force, int tx, int rx) {
        const Q::QUOR_FORCE_TAS_STATE_REQ request{quorsim::tas::kNrRatCode,
                                                  static_cast<std::uint8_t>(force ? 1 : 0),
                                                  static_cast<std::uint8_t>(tx),
                                                  static_cast<std::uint8_t>(rx),
                                                  {}};
        Q::QUOR_FORCE_TAS_STATE_CNF confirm{};
        return platform::QUOR_MMRf_ForceTasState_V7_r(0, 10000, &request, &confirm);
    }
    static std::unique_ptr<Q::NrTasVerifyListConfirm> QueryList(int expected = 0) {
        auto confirm = std::make_unique<Q::NrTasVerifyListConfirm>();
        std::memset(confirm.get(), 0xEE, sizeof *confirm);
        EXPECT_EQ(platform::QUOR_MMRf_QueryTasVerifyList_V7_r(0, 10000, confirm.get()), expected);
        return confirm;
    }
    static int QuerySync(const std::vector<std::uint32_t>& excluded, std::uint32_t count,
                         Q::NrSfftSyncConfirm* confirm) {
        std::memset(confirm, 0xEE, sizeof *confirm);
        return platform::QUOR_MMRf_GetSfftSyncDlFreq_r(0, 10000, 1, count, excluded.data(),
                                                       confirm);
    }

    quorsim::MmrfTxRouteTruth tdd_;
};

TEST_F(SrsBenchTest, TheVerifyListComesFromThePhonesRoutesOrTheListItHolds) {
    auto confirm = QueryList();
    ASSERT_EQ(confirm->count, 2);
    // In route order: the TDD route, then the FDD one, which has no car kits or Rx route here.
    const Q::NrTasVerifyEntry& first = confirm->entries[0];
    EXPECT_EQ(first.band, kTddBand);
    EXPECT_EQ(first.txRoute, kTddRoute);
    EXPECT_EQ(first.rxSyncRoute, kTddRxRoute);
    EXPECT_EQ(first.txTasState, 0);
    EXPECT_EQ(first.txCarkit, kTxCarkit);
    EXPECT_EQ(first.rxmCarkit, kMainCarkit);
    EXPECT_EQ(first.rxdCarkit, 0xFF) << "no diversity car kit on this bench";
    EXPECT_EQ(confirm->entries[1].txRoute, kFddRoute);
    EXPECT_EQ(confirm->entries[1].rxSyncRoute, 0);
    EXPECT_EQ(confirm->reserved0[0], 0) << "the rest of the record is cleared";

    std::vector<Q::NrTasVerifyEntry> held(3, first);
    held[1].txTasState = 2;
    held[2].txTasState = 1;
    held[2].rxTasState = 1;
    quorsim::srs::SetVerifyList(0, held);
    confirm = QueryList();
    ASSERT_EQ(confirm->count, 3);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::memcmp(&confirm->entries[i], &held[i], sizeof held[i]), 0) << i;
    }
    // A phone claiming more entries than the record holds: the count says so, the record
    // holds what it can.
    quorsim::srs::SetFaults(0, {600});
    confirm = QueryList();
    EXPECT_EQ(confirm->count, 600);
    EXPECT_EQ(confirm->entries[2].txTasState, 1);
    EXPECT_EQ(confirm->entries[3].band, 0);
}

TEST_F(SrsBenchTest, SyncFreeDownlinksPairEachBandLeavingOutTheListedOnes) {
    Q::NrSfftSyncConfirm confirm{};
    ASSERT_EQ(QuerySync({Q::kNrSfftSyncListEnd}, 0, &confirm), 0);
    ASSERT_EQ(confirm.count, 2);
    struct Expected {
        int band;
        std::uint32_t dlKhz;
    };
    // The middle of each route's range: the TDD band on itself, the FDD one 190 MHz higher.
    const Expected expected[] = {{kTddBand, 3550000}, {kFddBand, 1950000 + 190000}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].band);
        EXPECT_EQ(confirm.entries[i].ulBand, expected[i].band);
        EXPECT_EQ(confirm.entries[i].dlBand, expected[i].band);
        EXPECT_EQ(confirm.entries[i].dlFrequencyKhz, expected[i].dlKhz);
    }
    ASSERT_EQ(QuerySync({kTddBand, Q::kNrSfftSyncListEnd}, 1, &confirm), 0);
    ASSERT_EQ(confirm.count, 1);
    EXPECT_EQ(confirm.entries[0].ulBand, kFddBand);
    EXPECT_EQ(confirm.entries[1].ulBand, 0) << "cleared behind the last entry";

    // A list without its end mark after the count, or longer than the answer, is refused.
    EXPECT_NE(QuerySync({kTddBand, kFddBand, Q::kNrSfftSyncListEnd}, 1, &confirm), 0);
    std::vector<std::uint32_t> long_(257, 7);
    long_[256] = Q::kNrSfftSyncListEnd;
    EXPECT_NE(QuerySync(long_, 256, &confirm), 0);
    EXPECT_NE(platform::QUOR_MMRf_GetSfftSyncDlFreq_r(0, 10000, 1, 0, nullptr, &confirm), 0);
}

TEST_F(SrsBenchTest, AForcedTasStateShowsItsTxPathErrorUntilReleased) {
    // State 2 of the TDD band loses 7 dB on the Tx car kit, state 1 nothing.
    quorsim::tas::SetPathTruth(0, SimRat::kNr, kTddBand, 2, kTxCarkit, {-7.0, 0.0, 0.0});
    quorsim::tas::SetPathTruth(0, SimRat::kNr, kTddBand, 1, quorsim::ports::kEveryCarkit,
                               {0.0, 0.0, 0.0});
    struct Case {
        const char* what;
        bool force;
        int tx;
        double errorDb;
    };
    const Case cases[] = {{"unforced", false, 0, 0.0},
                          {"state 2", true, 2, -7.0},
                          {"state 1", true, 1, 0.0},
                          {"released", false, 0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Force(c.force, c.tx, 0), 0);
        const auto measured = MeasuredDbm(20.0);
        ASSERT_TRUE(measured.has_value());
        // Through a compensated 3 dB cable the reading is the output at the antenna.
        EXPECT_NEAR(*measured, Sent(20.0) + c.errorDb, 1.0 / 64 + 1e-9);
    }
    // The path truth belongs to its car kit: moved to another car kit, state 2 loses nothing.
    quorsim::ports::SetBandCarkit(SimRat::kNr, kTddBand, 0, kTxCarkit + 1);
    quorsim::ports::SetPort(SimRat::kNr, kTddBand, kTxCarkit + 1, 0, kTxPort);
    ASSERT_EQ(Force(true, 2, 0), 0);
    EXPECT_NEAR(*MeasuredDbm(20.0), Sent(20.0), 1.0 / 64 + 1e-9);
}

TEST_F(SrsBenchTest, InjectedFailuresFailTheirCallsAndClearTheConfirms) {
    // The caller's buffer held 0xEE throughout: a failed call leaves no count to take.
    FailNextCall("QUOR_MMRf_QueryTasVerifyList_V7_r", 5);
    auto confirm = QueryList(5);
    EXPECT_EQ(confirm->count, 0);
    EXPECT_EQ(confirm->entries[0].band, 0);
    FailNextCall("QUOR_MMRf_GetSfftSyncDlFreq_r", 5);
    Q::NrSfftSyncConfirm sync{};
    EXPECT_EQ(QuerySync({Q::kNrSfftSyncListEnd}, 0, &sync), 5);
    EXPECT_EQ(sync.count, 0);
    EXPECT_EQ(sync.entries[0].ulBand, 0);
}

}  // namespace
}  // namespace quorsim_test
