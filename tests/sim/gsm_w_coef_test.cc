// The phone's W coefficients on the bench: a point gets its coefficient only when the path
// hears the generator on the point's carrier, a bad ARFCN gives the marker, and a downlink
// sequence gives the points of the steps it measured on both paths of a V5 request.

#include <memory>

#include "quorsim/gsm_w_coef.h"
#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmWCoefBenchTest = BenchTest;
using QUORCalibrationLibrary::kGsmWInvalid;
using quorsim::gsm_w::Expected;

constexpr int kGsm900Point = 1;
constexpr int kNegativeIfPoint = 17;

int16_t MeasureAt(unsigned int arfcn) {
    const RfPmExReq request{static_cast<std::uint16_t>(arfcn), 4, 0, -16, 5};
    RfPmExCnf confirm{};
    EXPECT_EQ(platform::QUOR_Rf_PmEx_r(0, 3000, &request, &confirm), 0);
    return quorsim::gsm_w::Store(0).path[0][kGsm900Point].image;
}

TEST_F(GsmWCoefBenchTest, APointIsValidOnlyWhenItsCarrierIsHeard) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    EXPECT_EQ(quorsim::gsm_w::Store(0).path[0][kGsm900Point].image, kGsmWInvalid);
    // The generator is off: nothing is heard.
    EXPECT_EQ(MeasureAt(40), kGsmWInvalid);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_PreSettings_r(0, -35.0), 0);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeCellBand_r(0, kGsm900), 0);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeChannel_r(0, 62), 0);
    EXPECT_EQ(MeasureAt(40), kGsmWInvalid) << "the generator sends on another carrier";
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeChannel_r(0, 40), 0);
    EXPECT_EQ(MeasureAt(40), Expected(0, 0, kGsm900Point, 40).image);

    quorsim::gsm_w::WTruth truth;
    truth.badArfcns = {41};
    quorsim::gsm_w::SetTruth(0, truth);
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeChannel_r(0, 41), 0);
    EXPECT_EQ(MeasureAt(41), kGsmWInvalid) << "a bad ARFCN";
    ASSERT_EQ(platform::VANTIX_GGE_AGC_ChangeChannel_r(0, 42), 0);
    EXPECT_EQ(MeasureAt(42), Expected(0, 0, kGsm900Point, 42).image) << "its neighbour";
}

// Every phone has coefficients of its own, drawn from its seed: the same seed gives the same
// phone, another seed another.
TEST_F(GsmWCoefBenchTest, EachPhoneHasItsOwnCoefficients) {
    int differing = 0;
    for (int point = 0; point < 19; ++point) {
        const GsmWCoefPair first = Expected(0, 0, point, 40);
        const GsmWCoefPair second = Expected(1, 0, point, 40);
        differing += first.real != second.real || first.image != second.image ? 1 : 0;
    }
    EXPECT_GE(differing, 17);
    const GsmWCoefPair before = Expected(1, 1, 5, 685);
    quorsim::truth::SetSeed(1, quorsim::truth::SeedOf(0));
    const GsmWCoefPair now = Expected(1, 1, 5, 685);
    EXPECT_EQ(now.real, Expected(0, 1, 5, 685).real);
    EXPECT_EQ(now.image, Expected(0, 1, 5, 685).image);
    EXPECT_TRUE(now.real != before.real || now.image != before.image);
}

TEST_F(GsmWCoefBenchTest, ASequenceGivesThePointsOfItsMeasuredStepsOnBothPaths) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    auto req = std::make_unique<RF_DTS_512P_V5_REQ>();
    *req = RF_DTS_512P_V5_REQ{};
    req->pl_cal = 1;
    req->AfcDSS.band = kGsm900;
    req->AfcDSS.arfcn = 40;
    req->rx_path = kDtsRxPathBoth;
    const std::uint16_t arfcns[] = {40, 39};  // the GSM900 point and its negative-IF channel
    auto list = std::make_unique<DtsEqList512>();
    *list = DtsEqList512{};
    unsigned n = 0;
    for (std::uint32_t type : {0u, 1u}) {
        list->type[n] = type;
        list->freq_mhz[n] = DownlinkMHz(40);
        list->power_dbm[n] = -35.0;
        list->band[n++] = kGsm900;
    }
    for (std::size_t k = 0; k < 2; ++k) {
        req->PathLossDSS[k].band = kGsm900;
        req->PathLossDSS[k].Arfcn = arfcns[k];
        list->type[n] = 2;
        list->freq_mhz[n] = DownlinkMHz(arfcns[k]);
        list->power_dbm[n] = -35.0;
        list->band[n++] = kGsm900;
    }
    req->step_cnt = 2;
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r(0, 10000, req.get()), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_512P_SetIteration_r(0, list.get(), n), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    auto cnf = std::make_unique<RF_DTS_512P_V5_CNF_WRAPPER>();
    for (int query = 0; query < 3; ++query) {
        ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_Lpm_512p_V5_r(0, 1000, cnf.get()), 0);
    }
    ASSERT_EQ(cnf->status, kDtsStatusComplete);

    const auto store = quorsim::gsm_w::Store(0);
    for (int path = 0; path < 2; ++path) {
        EXPECT_EQ(store.path[path][kGsm900Point].real, Expected(0, path, kGsm900Point, 40).real);
        EXPECT_EQ(store.path[path][kNegativeIfPoint].real,
                  Expected(0, path, kNegativeIfPoint, 39).real);
    }
    const auto sequences = quorsim::gsm_w::Sequences(0);
    ASSERT_EQ(sequences.size(), 1u);
    EXPECT_EQ(sequences[0].steps.size(), 2u);
    EXPECT_EQ(sequences[0].instrument.size(), 4u);
}

}  // namespace
}  // namespace quorsim_test
