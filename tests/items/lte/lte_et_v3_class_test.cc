// The LTE ET V3 item on the simulated phone: V3 route entries for the ET bands' routes and
// paths, 93 a start request with the request's band runs and the cal mode on the last, a
// start status other than success failing, results 40 a request written per route section
// (compared with the phone's ET model), and the failure of every call.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/lte/lte_et_v3_class.h"
#include "lte_et_test_support.h"
#include "quorsim/lte_dpd.h"
#include "target/lte_band_records.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_testing::LteEtRouteTest;
using mmrf_testing::Capable;

constexpr size_t kPlainRowsAt = 128;
constexpr size_t kCcaRowsAt = 38428;
constexpr size_t kFilterRowsAt = 41728;
constexpr size_t kToolUsageItem = 9;

class LteEtV3Test : public LteEtRouteTest {
  protected:
    void SetUp() override {
        LteEtRouteTest::SetUp();
        SetGeneration(3);
        Phone().mmrf.items[kToolUsageItem] = Capable(0x30);
        PutU16(0, 1);
        PutU16(2, 3);
        SetBandMap(kLteBandMapSupport, {0, 1});
        UseCfg("[LTE ETM]\nLTE_ET_CAL_MODE = 7\n");
        UseRoutes(40, 10, 4);
    }
    // Band 1: `band1` routes from 0, plain and filter; band 3: `band3` plain routes from 40,
    // the first `cca` of them CCA routes too.
    void UseRoutes(size_t band1, size_t band3, size_t cca) {
        PutRow(kPlainRowsAt, 100, 1, Routes(0, band1));
        PutRow(kPlainRowsAt + 516, 100, 3, Routes(40, band3));
        PutRow(kFilterRowsAt, 36, 1, Routes(0, band1));
        PutRow(kCcaRowsAt, 36, 3, Routes(40, cca));
        std::string ini;
        for (size_t k = 0; k < band1; ++k) {
            ini += Section(1, k, 0, k) + Section(1, k, 1, k);
        }
        for (size_t k = 0; k < band3; ++k) {
            ini += Section(3, k, 0, 40 + k);
            if (k < cca) {
                ini += Section(3, k, 2, 40 + k);
            }
        }
        UseIni(ini);
    }
    static std::string Section(uint16_t band, size_t k, uint32_t path, size_t route) {
        return "[" + LteEtSectionName(band, static_cast<uint32_t>(k), path) +
               "]\nRoute = " + std::to_string(route) + "\nTx_gain_idx = " + std::to_string(route) +
               ",2,3\nGainComp_dB_0 = 5,-6\nETK_algorithm = 4\nIte_num = 3\n"
               "step2_define_cal_dly_1 = -1,1\ncca_poutgain = 6\n";
    }
    uint32_t Run() { return RunItem<CLteEtV3Class>(); }

    // What the generations' suite reads.
    static constexpr size_t kFewestCalls = 4;
    void PrepareTheSweep() { UseRoutes(2, 1, 1); }
};

TEST_F(LteEtV3Test, NinetyFourEntriesMakeTwoStartsAndThreeResultRequests) {
    OnANoisyAndALossyBench({0}, [&] {
        testing_support::CapturedLog log;
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        bool named = false;
        for (const auto& line : log.Lines()) {
            named |= line.text.find(
                         "CLteEtV3Class::ReadDataByBandByRouteByPath() LTE BAND1 Route "
                         "CA0 ET") != std::string::npos;
        }
        EXPECT_TRUE(named);
        EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V3_r"),
                  "timeout=120000 rat=0x10 entries=93 calMode=0 bands=1,3|"
                  "timeout=120000 rat=0x10 entries=1 calMode=7 bands=3|");
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtFacCalResult_V3_r"),
                  "timeout=120000 rat=0x10 pairs=40|timeout=120000 rat=0x10 pairs=40|"
                  "timeout=120000 rat=0x10 pairs=14|");
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
        const auto held = quorsim::lte_et::HeldV3Entry(Id(), 41, 2);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->band, 3);
        EXPECT_EQ(Joined(held->txGainIdx, 3), "41,2,3");
        EXPECT_EQ(held->etkAlgorithm, 4);
        EXPECT_EQ(held->step2DefineCalDly[1][0], -1);
        EXPECT_EQ(held->ccaPoutgain[0], 6);
        // A route found at CA index 1 of band 3 on the CCA path.
        const std::string s = "LTE BAND3 Route CA0 CCA ET";
        const LteEtV3Result truth = quorsim::lte_et::V3Answer(Id(), *held);
        EXPECT_EQ(Key(s, "Route"), "41");
        EXPECT_EQ(Key(s, "path_select"), "2");
        EXPECT_EQ(Key(s, "Pout_max"), Joined(truth.poutMax, 8));
        EXPECT_EQ(Key(s, "Tx_gain_idx"), "41,2,3,0,0,0,0,0");
        EXPECT_EQ(Key(s, "EtCalDoneFlag"), "1");
        // The phone's own ET tables of the route's PA (its saturation S and compression C of
        // the truth): sub-band 1 from 5.9 dB below S in half-dB steps, and each sub-band's
        // compensation 1 dB below S (0.1 dB up a sub-band) added to the INI's start value; the
        // start values it was given come back as they were.
        const auto c = [&](double x) { return quorsim::lte_dpd::CompressionDb(Id(), 41, 3, x); };
        const double sat = quorsim::lte_dpd::SaturationDbm(Id(), 41, 3);
        std::string vpa;
        std::string am;
        for (int k = 0; k < 16; ++k) {
            const double compression = c(sat - 6.0 + k / 2.0 + 0.1);
            vpa += (k == 0 ? "" : ",") + std::to_string(std::lround(64.0 * k + 16.0 * compression));
            am += (k == 0 ? "" : ",") +
                  std::to_string(std::lround(255.0 * std::pow(10.0, -compression / 20.0)));
        }
        EXPECT_EQ(Key(s, "Subband1_VinVpaLut"), vpa);
        EXPECT_EQ(Key(s, "Subband1_VinAmLut"), am);
        const int startGains[8] = {5, -6};
        std::string gains;
        for (int sub = 0; sub < 8; ++sub) {
            gains += (sub == 0 ? "" : ",") +
                     std::to_string(std::lround(32.0 * c(sat - 1.0 + 0.1 * sub)) + startGains[sub]);
        }
        EXPECT_EQ(Key(s, "GainComp_dB"), gains);
        EXPECT_EQ(Key(s, "GainComp_dB_0"), "5,-6,0,0,0,0,0,0");
        EXPECT_EQ(Key(s, "ETK_algorithm"), "4");
        EXPECT_EQ(Key(s, "Ite_num"), "3");
        EXPECT_EQ(Key(s, "step2_define_cal_dly_1"), "-1,1,0");
        EXPECT_EQ(Key(s, "cca_poutgain"), "6,0,0,0,0,0,0,0");
        EXPECT_EQ(Key("LTE BAND1 Route CA38 FILTER ET", "Route"), "39");
    });
}

TEST_F(LteEtV3Test, NinetyThreeEntriesMakeOneStartWithTheCalMode) {
    UseRoutes(40, 10, 3);
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V3_r"),
              "timeout=120000 rat=0x10 entries=93 calMode=7 bands=1,3|");
}

TEST_F(LteEtV3Test, AStartStatusOtherThanSuccessFailsAndToolUsageIsSetBack) {
    for (const int failing : {0, 1}) {
        SCOPED_TRACE(failing);
        TearDown();
        SetUp();
        quorsim::lte_et::Faults faults;
        faults.startStatusAt = failing;
        faults.startStatus = 2;
        quorsim::lte_et::SetFaults(Id(), faults);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_,
                  "QUOR_MMRf_StartEtCal_V3_r() failed, cnf.cnfParam.lteStartKStatus.status != "
                  "ERF_TEST_ET_CAL_START_SUCCESS");
        EXPECT_EQ(Sent("QUOR_MMRf_StartEtCal_V3_r"), static_cast<size_t>(failing + 1));
        EXPECT_EQ(Sent("QUOR_MMRf_GetEtFacCalResult_V3_r"), 0u);
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
    }
}

TEST_F(LteEtV3Test, AFailedGetOrAnInconsistentCountFails) {
    quorsim::lte_et::Faults faults;
    faults.getStatus = 0;
    quorsim::lte_et::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_,
              "QUOR_MMRf_GetEtFacCalResult_V3_r() failed, "
              "cnf.cnfParam.lteGetCalResultInfo.get_status = 0");
    faults.getStatus = -1;
    faults.countOffset = 1;
    quorsim::lte_et::SetFaults(Id(), faults);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(LteEtV3, LteLinearisationGenerations, LteEtV3Test);
}  // namespace lte_testing
}  // namespace QUORCalibrationLibrary
