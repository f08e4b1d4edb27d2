// The EDGE Tx test on the bench: one 8PSK burst on the first enabled band at its highest-power
// PCL, which passes only above 0 dBm at the instrument. The phone's output is its truth at the
// EPSK ramp code it holds; what the instrument reads is that output through the link.

#include <cmath>
#include <ostream>

#include "nsft/legacy/gsm/edge_tx_test_class.h"
#include "nsft/legacy/gsm/gsm_nsft_bench_fixture.h"

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

constexpr int kRampCode = 150;
constexpr const char* kEdgeTxCfg =
    "[C0 for each Bank]\narfcn_C0_GSM850=190\narfcn_C0_GSM=62\narfcn_C0_DCS=698\n"
    "arfcn_C0_PCS=661\n";

class EdgeTxTestTest : public GsmNsftItemTest {
  protected:
    // GSM850's truth with its line starting at `p0Dbm`, and the EPSK ramp code of PCL 5 the
    // phone holds; the phone's output at that code.
    double SetOutput(double p0Dbm) {
        truth_.tx[{quorsim::SimRat::kGsm, 1}].p0Dbm = p0Dbm;
        quorsim::truth::Set(Id(), truth_);
        const RfEpskSetRampApcLevelReq request{1, 5, kRampCode};
        EXPECT_EQ(platform::QUOR_Rf_EPSK_SetRampApcLevel_r(Id(), 1000, &request), 0);
        quorsim::TxCommand burst;
        burst.code = kRampCode;
        burst.epsk = true;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kGsm, 1, burst, UplinkMHz(1, 190));
    }
    uint32_t Run(const std::string& more = "") {
        return RunDriven(std::string(kEdgeTxCfg) + more, &test_);
    }
    std::unique_ptr<CEdgeTxTestClass> test_;
};

struct OutputCase {
    const char* name;
    double p0Dbm;  // the chain's line at code 0: output = p0 + 150 x 0.04 dB
    double trueDb;
    double knownDb;
    double sigmaDb;
    bool passes;
};
void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}
class EdgeTxOutputTest : public EdgeTxTestTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(EdgeTxOutputTest, OnlyAPowerAboveZeroAtTheInstrumentPasses) {
    const OutputCase& c = GetParam();
    WireCables(c.trueDb, c.knownDb);
    quorsim::rf::SetNoise({c.sigmaDb, 0.0, 0.0, 0.0});
    const double output = SetOutput(c.p0Dbm);
    EXPECT_EQ(Run(), c.passes ? 0u : 1u);
    EXPECT_NEAR(test_->MeasuredPower(), output - c.trueDb + c.knownDb, 4.0 * c.sigmaDb + 1e-9);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 1u);
    if (!c.passes) {
        EXPECT_EQ(LastStatusCode(), 4000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, EdgeTxOutputTest,
    ::testing::Values(OutputCase{"exactly_zero_fails", -6.0, 0.0, 0.0, 0.0, false},
                      OutputCase{"a_tenth_passes", -5.9, 0.0, 0.0, 0.0, true},
                      OutputCase{"lossy_compensated", -5.9, 6.0, 6.0, 0.0, true},
                      // 1 dB sent, 0.1 dB noise: never near 0 dBm.
                      OutputCase{"noisy", -5.0, 3.0, 3.0, 0.1, true}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

TEST_F(EdgeTxTestTest, ThePreciseOutputsOfTheCasesAreTheBenchsTruth) {
    // The zero case is a true zero, not a rounding of one.
    EXPECT_EQ(SetOutput(-6.0), 0.0);
    EXPECT_NEAR(SetOutput(-5.9), 0.1, 1e-9);
}

TEST_F(EdgeTxTestTest, OnlyAnExactCapitalYSkipsAndAMaskWithoutBandsFails) {
    SetOutput(-5.0);
    EXPECT_EQ(Run("[TX PCL table]\nSKIP_EDGE_TX_CHECK=y\n"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 1u);
    quorsim::journal::Clear();
    EXPECT_EQ(Run("[TX PCL table]\nSKIP_EDGE_TX_CHECK=Y\n"), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
    // No band of 1 to 4: the GSM settings every GSM item shares refuse such a mask (1002)
    // before anything is sent, so the test fails rather than pass unmeasured.
    EXPECT_EQ(Run("[Frequency Bank]\nbank=0x01\n"), 1u);
    EXPECT_EQ(Sent("QUOR_Rf_MultiSlot_TX_Ex_r"), 0u);
    EXPECT_EQ(LastStatusCode(), 1002);
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary

namespace QUORCalibrationLibrary {
namespace gsm_nsft_testing {
namespace {

// Every call of a passing Tx test failed on its own fails it. Not failed: the support and
// settings queries whose refusal is an answer, and what the driver and the RF stop do after
// the verdict, whose failures they log.
TEST_F(EdgeTxTestTest, EachCallOfAPassingRunFailedOnItsOwnEndsItFailed) {
    SetOutput(-5.0);
    ExpectEachCallFailsRun([&] { return static_cast<int64_t>(Run()); }, 4);
}

}  // namespace
}  // namespace gsm_nsft_testing
}  // namespace QUORCalibrationLibrary
