// TAS antennas on the LTE non-signalling bench: each (band, state, car kit) has its own Tx path
// error and Rx path gains; the phone holds the state a force gives until it is released, and
// every measurement goes through the state it holds. Expected values come from the truth set
// here and the calibrated LTE fixture, which reads exactly what it sets with no TAS truth.

#include "quorsim/tas.h"
#include "sim/nsft/lte_nsft_fixture.h"

namespace quorsim_test {
namespace {

using QUORCalibrationLibrary::QUOR_FORCE_TAS_STATE_CNF;
using QUORCalibrationLibrary::QUOR_FORCE_TAS_STATE_REQ;

class TasNsftBenchTest : public LteNsftBenchTest {
  protected:
    void SetUp() override {
        LteNsftBenchTest::SetUp();
        StoreCalibration();
        // The fixture's band 3 ports are on car kit 1.
        quorsim::tas::SetPathTruth(0, SimRat::kLte, kBand, 1, 1, {-3.0, 1.5, -2.0});
        quorsim::tas::SetPathTruth(0, SimRat::kLte, kBand, 2, 1, {0.8, -0.6, 0.4});
        quorsim::tas::SetPathTruth(0, SimRat::kLte, kBand, 2, 7, {-9.0, -9.0, -9.0});
    }
    static int Force(int tx, int rx, bool force = true, std::uint16_t rat = 0x30) {
        QUOR_FORCE_TAS_STATE_REQ request{};
        request.ratCode = rat;
        request.force = force ? 1 : 0;
        request.txTasState = static_cast<std::uint8_t>(tx);
        request.rxTasState = static_cast<std::uint8_t>(rx);
        QUOR_FORCE_TAS_STATE_CNF confirm{};
        return platform::QUOR_MMRf_ForceTasState_V7_r(0, 5000, &request, &confirm);
    }
    // Main and diversity RSSI at a -62 dBm cell.
    static std::pair<double, double> Rssi() {
        Downlink(-62.0);
        EXPECT_EQ(StartRx(true, true), 0);
        const LteMixRxReport report = Report();
        return {Mean(report.rssi[0], 10), Mean(report.rssi[1], 10)};
    }
};

TEST_F(TasNsftBenchTest, EachHeldStateAddsItsOwnPathErrorAndGainsUntilReleased) {
    struct Case {
        int tx;
        int rx;
        double txErrorDb;
        double mainDb;
        double diversityDb;
    };
    // Car kit 7's truth never applies: the band's ports are on car kit 1.
    for (const Case& c : {Case{1, 1, -3.0, 1.5, -2.0}, Case{2, 2, 0.8, -0.6, 0.4},
                          Case{1, 2, -3.0, -0.6, 0.4}, Case{0, 1, 0.0, 1.5, -2.0}}) {
        SCOPED_TRACE(c.tx);
        SCOPED_TRACE(c.rx);
        ASSERT_EQ(Force(c.tx, c.rx), 0);
        EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).tx, c.tx);
        EXPECT_NEAR(MeasureStep(15.0).powerDbm, 15.0 + c.txErrorDb, 1.0 / 64 + 1e-9);
        const auto [main, diversity] = Rssi();
        EXPECT_NEAR(main, -62.0 + c.mainDb, 1.0 / 32);
        EXPECT_NEAR(diversity, -62.0 - kDiversityCableDb + c.diversityDb, 1.0 / 32);
    }
    // Forcing NR leaves LTE's state; a release returns LTE to state 0, the truth's own path.
    ASSERT_EQ(Force(1, 1), 0);
    ASSERT_EQ(Force(2, 2, true, 0x40), 0);
    EXPECT_NEAR(MeasureStep(15.0).powerDbm, 12.0, 1.0 / 64 + 1e-9);
    ASSERT_EQ(Force(0, 0, false), 0);
    EXPECT_NEAR(MeasureStep(15.0).powerDbm, 15.0, 1.0 / 64 + 1e-9);
    EXPECT_NEAR(Rssi().first, -62.0, 1.0 / 32);
}

TEST_F(TasNsftBenchTest, AFailedForceKeepsTheOldStateSoItsValuesAreWrong) {
    ASSERT_EQ(Force(2, 2), 0);
    quorsim::tas::SetFaults(0, {true});
    EXPECT_NE(Force(1, 1), 0);
    EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).tx, 2);
    // A test expecting state 1's -3 dB sees state 2's +0.8 dB.
    EXPECT_NEAR(MeasureStep(15.0).powerDbm, 15.8, 1.0 / 64 + 1e-9);
    quorsim::tas::SetFaults(0, {});
    EXPECT_NE(Force(1, 1, true, 0x99), 0) << "an unknown RAT code is refused";
    EXPECT_EQ(quorsim::tas::Held(0, SimRat::kLte).tx, 2);
}

}  // namespace
}  // namespace quorsim_test
