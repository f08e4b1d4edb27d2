// The downlink fast-hopping sequence: the phone's measurement of the instrument's step list
// against the physical model, its running status, and what a wrong list or a failed call
// leaves.

#include <algorithm>
#include <memory>

#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using GsmDtsTest = BenchTest;

// The four arrays run in parallel by measurement step k. Step 0 is channel 10 at -60 dBm with a
// gain of 200/8 = 25 dB, which should select LNA state 1. Step 1 uses 50 dB and state 0, step 2
// uses 10 dB and state 3. A change to one array needs the matching change in the others, since
// both the request and the expected powers are built from them.
constexpr std::uint32_t kArfcns[] = {10, 62, 124};
constexpr double kCellDbm[] = {-60.0, -90.0, -35.0};
constexpr std::int16_t kGainEighths[] = {200, 400, 80};  // middle, high, low LNA state
constexpr int kLnaStates[] = {1, 0, 3};

// The raw report of a path for a level at the antenna, written out from the control header.
double ExpectedRawDbm(const quorsim::PhoneTruth& truth, int path, std::uint32_t arfcn,
                      double antennaDbm, int lnaState) {
    // The lookup is by GSM band and receive path, and `at` throws if the model holds no such
    // chain.
    const quorsim::RxChainTruth rx = truth.rx.at({SimRat::kGsm, kGsm900, path});
    const double f = DownlinkMHz(arfcn);
    // The loss is linear in frequency around the centre. With a slope of 2 dB per 100 MHz, a
    // carrier 10 MHz above the centre loses 0.2 dB more than lossDb.
    const double atReceiver =
        antennaDbm - rx.lossDb - rx.lossSlopeDbPer100MHz * (f - rx.centreMHz) / 100.0;
    // Signal and noise floor add as powers, not as dB values, so a signal exactly at the floor
    // reads about 3 dB above it.
    const double level = 10.0 * std::log10(std::pow(10.0, atReceiver / 10.0) +
                                           std::pow(10.0, rx.noiseFloorDbm / 10.0));
    // Saturation clips the level before the LNA error is added, so a state with a positive error
    // can report above saturationDbm.
    const double raw = std::min(level, rx.saturationDbm) + rx.lnaGainErrorDb[lnaState];
    return std::round(raw / rx.reportStepDb) * rx.reportStepDb;
}

// Two synchronisation steps on the first channel, then one measurement step per channel.
template <typename List>
unsigned FillList(List& list, double cellOffsetDb = 0.0) {
    // n is the list index and ends as the step count, here 5: entries 0 and 1 synchronise, entries
    // 2 to 4 measure. Tests that spoil a single step rely on these positions. Just these entries
    // are rewritten, which is enough for a second call to undo such a change.
    unsigned n = 0;
    for (std::uint32_t type : {0u, 1u}) {
        list.type[n] = type;
        list.freq_mhz[n] = DownlinkMHz(kArfcns[0]);
        list.frame_cnt[n] = type == 0 ? 10 : 5;
        list.power_dbm[n] = -60.0;
        list.band[n] = kGsm900;
        ++n;
    }
    for (std::size_t k = 0; k < std::size(kArfcns); ++k) {
        list.type[n] = 2;
        list.freq_mhz[n] = DownlinkMHz(kArfcns[k]);
        list.frame_cnt[n] = 1;
        list.power_dbm[n] = kCellDbm[k] + cellOffsetDb;
        list.band[n] = kGsm900;
        ++n;
    }
    return n;
}

// A template because the request records differ in type but share these field names. The caller
// passes a cleared record, and an extended one passes its inner `req`.
template <typename Request>
void FillRequest(Request& req) {
    req.pl_cal = 1;
    req.AfcDSS.band = kGsm900;
    req.AfcDSS.arfcn = kArfcns[0];
    // With each slot marked unused the request carries no AFC points. A test that wants AFC
    // overwrites the first slots afterwards, so it must do so after this call.
    for (auto& dac : req.AfcDSS.afc_dac) {
        dac = kDtsUnusedAfcDac;
    }
    for (std::size_t k = 0; k < std::size(kArfcns); ++k) {
        req.PathLossDSS[k].band = kGsm900;
        req.PathLossDSS[k].Arfcn = static_cast<std::uint16_t>(kArfcns[k]);
        std::fill(std::begin(req.PathLossDSS[k].gain), std::end(req.PathLossDSS[k].gain),
                  kGainEighths[k]);
        req.PathLossDSS[k].flag = 1;
    }
    // Counts the measurement steps alone, 3 here, whereas the instrument's list length of 5
    // includes the two synchronisation steps.
    req.step_cnt = static_cast<decltype(req.step_cnt)>(std::size(kArfcns));
}

// Queries until the phone reports the sequence complete; the number of queries it took.
int PollUntilComplete(int handle, RF_DTS_CNF& cnf) {
    // Returns 1 to 10 on completion, 0 if ten queries all saw it unfinished, and -1 if a query
    // failed. Callers that need completion therefore test for a result above 0.
    for (int query = 1; query <= 10; ++query) {
        // The confirm is reused between queries and between runs, so the status is reset to keep
        // an earlier completion from being counted again.
        cnf.status = kDtsStatusRunning;
        if (platform::QUOR_Rf_GetFdtDL_r(handle, 1000, &cnf) != 0) {
            return -1;
        }
        if (cnf.status == kDtsStatusComplete) {
            return query;
        }
    }
    return 0;
}

TEST_F(GsmDtsTest, PhoneReportsTheRawLevelOfEachStepAfterTheInstrumentRanTheList) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    quorsim::rf::SetTrueLoss(0, kRxPort, 1, {{8000, 3.0}});  // 1 dB more than compensated
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    RF_DTS_REQ req{};
    FillRequest(req);
    DtsEqList list{};
    const unsigned steps = FillList(list);

    // The phone is armed first and the call returns without waiting, which leaves this thread free
    // to run the instrument's side of the sequence.
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_r(0, 10000, &req), 0);
    RF_DTS_CNF cnf{};
    cnf.status = kDtsStatusRunning;
    ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_r(0, 1000, &cnf), 0);
    EXPECT_EQ(cnf.status, kDtsStatusRunning) << "the instrument has not sent anything yet";
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_PreSettings_r(0), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    EXPECT_EQ(PollUntilComplete(0, cnf), 3) << "two queries see it running";
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StopIteration_r(0), 0);

    EXPECT_EQ(cnf.PLResult.ok, 1);
    for (std::size_t k = 0; k < std::size(kArfcns); ++k) {
        // The uncompensated 1 dB lowers each cell level at the antenna: -60 becomes -61, -90
        // becomes -91 and -35 becomes -36 dBm, before the receiver's own loss is applied.
        const double expected =
            ExpectedRawDbm(truth, 0, kArfcns[k], kCellDbm[k] - 1.0, kLnaStates[k]);
        // The confirm holds powers in 1/8 dB, so -61.25 dBm is compared as -490.
        EXPECT_EQ(cnf.PLResult.power[k], std::lround(expected * 8.0)) << "step " << k;
    }
    EXPECT_EQ(cnf.DTSMInfo.path_loss_cnt, std::size(kArfcns));
    EXPECT_EQ(cnf.AfcResult.ok, 0) << "no AFC steps were asked for";
}

TEST_F(GsmDtsTest, TwoDacAfcFindsTheCrystalsZeroCrossing) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    RF_DTS_REQ_EX req{};
    FillRequest(req.req);
    req.req.afc_cal = 1;
    // These two DAC values replace the unused markers. They lie 1000 apart, the distance the slope
    // below is divided by.
    req.req.AfcDSS.afc_dac[0] = 4000;
    req.req.AfcDSS.afc_dac[1] = 5000;
    req.req.AfcDSS.two_dac_list = 1;
    req.lpm_sync_burst_count = 3;
    DtsEqList list{};
    const unsigned steps = FillList(list);
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_Ex_r(0, 10000, &req), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    RF_DTS_CNF_EX cnf{};
    cnf.cnf.status = kDtsStatusRunning;
    // The loop ends either on completion or after five queries, so the status has to be asserted
    // afterwards.
    for (int query = 0; query < 5 && cnf.cnf.status != kDtsStatusComplete; ++query) {
        cnf.cnf.status = kDtsStatusRunning;
        ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_Ex_r(0, 1000, &cnf), 0);
    }
    ASSERT_EQ(cnf.cnf.status, kDtsStatusComplete);
    ASSERT_EQ(cnf.cnf.AfcResult.ok, 1);

    const double f = DownlinkMHz(kArfcns[0]);
    const int capId = truth.crystal.defaultCapId;
    // The phone sees the downlink against its crystal: minus the crystal's error.
    const double e1 = -ExpectedErrorPpb(truth, 4000, capId) * f / 1000.0;
    // ppb times MHz divided by 1000 gives Hz: 100 ppb at 937 MHz is 93.7 Hz.
    const double e2 = -ExpectedErrorPpb(truth, 5000, capId) * f / 1000.0;
    // Hz per DAC unit, taken as first minus second so that a falling error gives a positive slope.
    // With e1 = 500 and e2 = -1500 the slope is 2, the zero crossing 4000 + 500/2 = 4250 and the
    // inverse slope 4096/2 = 2048.
    const double rawSlope = (e1 - e2) / 1000.0;
    // The cast truncates the DAC and the inverse slope, unlike the powers and the clock offset,
    // which are rounded to nearest.
    EXPECT_EQ(cnf.cnf.AfcResult.init_dac, static_cast<int>(4000 + e1 / rawSlope));
    EXPECT_EQ(cnf.cnf.AfcResult.slope_inv, static_cast<int>(4096.0 / rawSlope));
    EXPECT_GT(cnf.cnf.AfcResult.slope_inv, 0) << "the error falls as the DAC rises";
    // The phone's own zero crossing is where the crystal truly is on frequency, to within
    // the curvature the straight line misses.
    EXPECT_LT(std::fabs(ExpectedErrorPpb(truth, cnf.cnf.AfcResult.init_dac, capId)), 10.0);
    EXPECT_EQ(cnf.lpm_ok, 1);
    EXPECT_EQ(cnf.cload_freq_offset, std::lround(truth.crystal.lowPowerOffsetPpb * f / 1000.0))
        << "the low-power clock's offset";
}

TEST_F(GsmDtsTest, V5SequenceMeasuresBothPathsUnlessTheDiversityPathIsMissing) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    // No diversity port is switched: that path takes the lossless, uncompensated port 0.
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    auto req = std::make_unique<RF_DTS_512P_V5_REQ>();
    *req = RF_DTS_512P_V5_REQ{};
    FillRequest(*req);
    req->rx_path = kDtsRxPathBoth;
    auto list = std::make_unique<DtsEqList512>();
    *list = DtsEqList512{};
    const unsigned steps = FillList(*list);

    // Fatal assertions leave only the lambda, which must return void for them to compile. The test
    // body goes on to its own expectations after a failed run.
    auto run = [&](RF_DTS_512P_V5_CNF_WRAPPER& cnf) {
        ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r(0, 10000, req.get()), 0);
        ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_512P_SetIteration_r(0, list.get(), steps), 0);
        ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
        for (int query = 0; query < 5; ++query) {
            cnf.status = kDtsStatusRunning;
            ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_Lpm_512p_V5_r(0, 1000, &cnf), 0);
            if (cnf.status == kDtsStatusComplete) {
                return;
            }
        }
        FAIL() << "the sequence never completed";
    };
    auto cnf = std::make_unique<RF_DTS_512P_V5_CNF_WRAPPER>();
    run(*cnf);
    EXPECT_EQ(cnf->cnfPeer.ok, 1);
    for (std::size_t k = 0; k < std::size(kArfcns); ++k) {
        // Powers are indexed by path, then by step. Each path has its own chain in the model, so
        // the same cell level can give different values.
        EXPECT_EQ(
            cnf->cnfPeer.power[0][k],
            std::lround(ExpectedRawDbm(truth, 0, kArfcns[k], kCellDbm[k], kLnaStates[k]) * 8.0));
        EXPECT_EQ(
            cnf->cnfPeer.power[1][k],
            std::lround(ExpectedRawDbm(truth, 1, kArfcns[k], kCellDbm[k], kLnaStates[k]) * 8.0));
    }

    quorsim::PhoneTruth faulty = truth;
    faulty.faults.noDiversityPath = true;
    quorsim::truth::Set(0, faulty);
    // The same confirm is passed again with just its status reset. Its ok is still 1 from the
    // first run, so the 0 below has to come from this one.
    run(*cnf);
    EXPECT_EQ(cnf->cnfPeer.ok, 0) << "a path that hears nothing fails the sequence";
}

TEST_F(GsmDtsTest, A512PointStepsModeCodeNamesItsLnaState) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    auto req = std::make_unique<RF_DTS_512P_REQ>();
    *req = RF_DTS_512P_REQ{};
    FillRequest(*req);
    // By gain alone the steps would use states 1, 0 and 3. Code 5 moves the first to state 2 and
    // code 7 the last to state 5, while code 0 leaves the second to its 50 dB gain, which gives
    // state 0.
    const std::uint32_t codes[] = {5, 0, 7};  // middle sawless, by gain (high), bypass
    const int states[] = {2, 0, 5};
    for (std::size_t k = 0; k < std::size(codes); ++k) {
        req->PathLossDSS[k].lna_mode = codes[k];
    }
    auto list = std::make_unique<DtsEqList512>();
    *list = DtsEqList512{};
    const unsigned steps = FillList(*list);
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V3_r(0, 10000, req.get()), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_512P_SetIteration_r(0, list.get(), steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    auto cnf = std::make_unique<RF_DTS_512P_CNF>();
    // The loop condition reads the status before the first query, so it must start as something
    // other than complete.
    cnf->status = kDtsStatusRunning;
    for (int query = 0; query < 5 && cnf->status != kDtsStatusComplete; ++query) {
        ASSERT_EQ(platform::QUOR_Rf_GetFdtDL_Lpm_512p_V3_r(0, 1000, cnf.get()), 0);
    }
    ASSERT_EQ(cnf->status, kDtsStatusComplete);
    EXPECT_EQ(cnf->PLResult.ok, 1);
    for (std::size_t k = 0; k < std::size(codes); ++k) {
        EXPECT_EQ(cnf->PLResult.power[k],
                  std::lround(ExpectedRawDbm(truth, 0, kArfcns[k], kCellDbm[k], states[k]) * 8.0))
            << "step " << k;
    }
}

TEST_F(GsmDtsTest, AWrongListOrAFailedCallLeavesNothingUsable) {
    WireGsmDut(0, 1.8, 1.8, 2.0);
    RF_DTS_REQ req{};
    FillRequest(req);
    DtsEqList list{};
    unsigned steps = FillList(list);
    RF_DTS_CNF cnf{};

    // A measurement step on another carrier than the phone listens to.
    list.freq_mhz[3] = DownlinkMHz(kArfcns[1] + 1);
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_r(0, 10000, &req), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    ASSERT_GT(PollUntilComplete(0, cnf), 0);
    // The sequence still completes, so completion alone says nothing about the measurement; ok has
    // to be checked too.
    EXPECT_EQ(cnf.PLResult.ok, 0);
    EXPECT_EQ(cnf.PLResult.power[1], 0);

    // Synchronisation on another channel than the request names: nothing is measured.
    steps = FillList(list);
    // The list synchronises on channel 10 while the phone now expects 124.
    req.AfcDSS.arfcn = kArfcns[2];
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_r(0, 10000, &req), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    ASSERT_GT(PollUntilComplete(0, cnf), 0);
    EXPECT_EQ(cnf.PLResult.ok, 0);
    EXPECT_EQ(cnf.DTSMInfo.fb_fail_cnt, 1);

    // A phone whose sequence the instrument never starts keeps reporting it running.
    req.AfcDSS.arfcn = kArfcns[0];
    ASSERT_EQ(platform::QUOR_Rf_StartFdtDLNotWaitResult_r(0, 10000, &req), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_PreSettings_r(0), 0);
    // Exactly 0 means that all ten queries succeeded and none saw completion; a failed query would
    // give -1.
    EXPECT_EQ(PollUntilComplete(0, cnf), 0);

    // A list longer than the record, or with a band the instrument does not know.
    EXPECT_NE(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, 101), 0);
    // Entry 2 is the first measurement step. The step count is valid here, so the band is the one
    // thing wrong with the list.
    list.band[2] = 9;
    EXPECT_NE(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, steps), 0);

    // A failed query gives back a zeroed confirm.
    steps = FillList(list);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_SetIteration_r(0, &list, steps), 0);
    ASSERT_EQ(platform::VANTIX_GGE_FHC_DTS_StartIteration_r(0), 0);
    quorsim::FailureSpec failure;
    failure.function = "QUOR_Rf_GetFdtDL_r";
    failure.result = 1;
    quorsim::failures::Inject(failure);
    cnf.status = kDtsStatusRunning;
    // Set to 1 beforehand so that the 0 expected below shows the failed call cleared the record.
    cnf.PLResult.ok = 1;
    EXPECT_EQ(platform::QUOR_Rf_GetFdtDL_r(0, 1000, &cnf), 1);
    EXPECT_EQ(cnf.PLResult.ok, 0);
}

}  // namespace
}  // namespace quorsim_test
