// The downlink fast-hopping item with big step lists: whole bands packed into rounds by the
// tester's and the phone's limits, the results handed back to each band, and its commands
// failing.

#include <memory>
#include <string>

#include "gsm_agc_test_support.h"
#include "items/gsm/gge_fhc_dts_ex_class.h"
#include "quorsim/gsm_w_coef.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

class FhcDtsExTest : public AgcItemTest {
  protected:
    void SetUp() override {
        AgcItemTest::SetUp();
        UseTxPorts();
        // High and Middle are calibrated, Low takes the High result: 20 steps per band.
        gsm_testing::g_gge.calibrationItems[26] = 0x1 | 1u << 4 | 1u << 3;
        RefreshCapability();
    }
    void Prepare(uint32_t testerSteps, uint32_t bandsCode, uint16_t dtsWord) {
        gsm_testing::g_gge.calibrationItems[18] = dtsWord;
        RefreshCapability();
        quorsim::instrument::DtsLimits limits;
        limits.maxSteps = testerSteps;
        limits.bandsPerRoundCode = bandsCode;
        quorsim::instrument::SetGgeDtsLimits(Id(), limits);
        DefineRecords();
        UseCfg("[Frequency Bank]\nbank=0x0E\n");
        UseIni(kTenCarriersIni);
        UseResultFile();
        agc_ = std::make_unique<CGsmAgcClass>(handle_, id_, true);
        item_ = std::make_unique<CGgeFhcDtsExClass>(handle_, id_, nullptr, nullptr, nullptr,
                                                    agc_.get(), nullptr, true);
    }
    // The instrument step counts of the rounds, in order.
    std::vector<std::string> Rounds() { return FieldsOf("VANTIX_GGE_FHC_DTS_SetIteration_r"); }
    std::unique_ptr<CGsmAgcClass> agc_;
    std::unique_ptr<CGgeFhcDtsExClass> item_;
};

struct PackingCase {
    const char* name;
    uint32_t testerSteps;
    uint32_t bandsCode;
    uint16_t dtsWord;  // dts_gain_cmb: level 1 and up lifts the phone's limit to 100
    int32_t maximum;
    std::vector<std::string> rounds;  // instrument steps: 2 synchronisation + the bands'
};

TEST_F(FhcDtsExTest, WholeBandsArePackedIntoRoundsAndEveryBandGetsItsTrueOffsets) {
    const PackingCase cases[] = {
        {"four bands a group, 46 steps", 48, 2, 0, 46, {"steps=42", "steps=22"}},
        {"four bands a group, 96 steps", 98, 2, 0x7, 96, {"steps=62"}},
        {"the phone's limit of 50", 98, 2, 0x3, 48, {"steps=42", "steps=22"}},
        {"two bands a group", 98, 1, 0x7, 96, {"steps=42", "steps=22"}},
        {"one band a group", 98, 0, 0x7, 96, {"steps=22", "steps=22", "steps=22"}},
    };
    for (const PackingCase& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        Prepare(c.testerSteps, c.bandsCode, c.dtsWord);
        ASSERT_EQ(item_->RunCalibration(), 0u) << LastStatus().item;
        EXPECT_EQ(item_->GetMaxSteps(), c.maximum);
        EXPECT_EQ(Rounds(), c.rounds);
        EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Big_r"), c.rounds.size());
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), c.rounds.size());
        for (uint32_t band : {kGsmBand850, kGsmBand900, kGsmBandDcs1800}) {
            EXPECT_EQ(item_->Area(band).request.req.step_cnt, 20);
            const RF_DTS_REQ& request = item_->Area(band).request.req;
            for (uint32_t i = 0; i < 10; ++i) {
                const uint16_t arfcn = request.PathLossDSS[i].Arfcn;
                EXPECT_NEAR(agc_->GetPathLoss(band, kGsmLnaHigh, i),
                            TrueOffset(band, arfcn, kGsmLnaHigh), 1.0)
                    << "band " << band << " ARFCN " << arfcn;
                EXPECT_NEAR(agc_->GetPathLoss(band, kGsmLnaMiddle, i),
                            TrueOffset(band, arfcn, kGsmLnaMiddle), 1.0)
                    << "band " << band << " ARFCN " << arfcn;
            }
        }
        EXPECT_EQ(item_->Area(kGsmBandPcs1900).request.req.step_cnt, 0) << "not enabled";
        // Without AFC companions each AFC round holds only its rough synchronisation; with one
        // band a group, PCS1900's own Rx round is empty as well.
        EXPECT_EQ(LinesWith(" Empty arragements skip this run..").size(), c.bandsCode == 0   ? 5u
                                                                          : c.bandsCode == 2 ? 1u
                                                                                             : 2u);
        driver_testing::g_lines.clear();
    }
}

TEST_F(FhcDtsExTest, TheLastRoundsHeaderNamesTheSynchronisationCarrierAndTheLastBandsSteps) {
    struct HeaderCase {
        const char* name;
        uint32_t testerSteps;
        uint16_t dtsWord;
        uint32_t syncBand;
        uint16_t syncArfcn;
        double syncMHz;  // downlink of the synchronisation carrier
        int stepCount;
    };
    // The phone looks for the synchronisation bursts where the header says, so a round of
    // several bands keeps the carrier it synchronises on (the first band's first carrier)
    // while the other header fields come from the last band copied in.
    const HeaderCase cases[] = {
        {"DCS1800 alone in the second round", 48, 0, kGsmBandDcs1800, 512, 1805.2, 20},
        {"three bands in one round", 98, 0x7, kGsmBand850, 128, 869.2, 60},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.testerSteps, 2, c.dtsWord);
        ASSERT_EQ(item_->RunCalibration(), 0u) << LastStatus().item;
        const RF_DTS_BIG_REQ& request = item_->BigRequest().req;
        EXPECT_EQ(request.step_cnt, c.stepCount);
        EXPECT_EQ(request.AfcDSS.band, c.syncBand);
        EXPECT_EQ(request.AfcDSS.arfcn, c.syncArfcn);
        EXPECT_NEAR(item_->StepList().freq_mhz[0], c.syncMHz, 1e-6);
        EXPECT_NEAR(item_->StepList().freq_mhz[1], c.syncMHz, 1e-6);
        EXPECT_EQ(request.afc_cal, 0);
        EXPECT_EQ(request.pl_cal, 1);
        EXPECT_EQ(request.fine_sync_frames, 5);
        EXPECT_EQ(request.PathLossDSS[c.stepCount - 1].band, kGsmBandDcs1800);
        EXPECT_EQ(request.PathLossDSS[c.stepCount - 1].Arfcn, 885);
        // The phone heard every step: the last band's results are its true offsets.
        EXPECT_NEAR(agc_->GetPathLoss(kGsmBandDcs1800, kGsmLnaHigh, 9),
                    TrueOffset(kGsmBandDcs1800, 885, kGsmLnaHigh), 1.0);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
    }
}

TEST_F(FhcDtsExTest, ABandLargerThanARoundFailsInsteadOfWaitingForAStop) {
    Prepare(20, 2, 0);  // 18 steps a round, 20 per band
    EXPECT_EQ(item_->RunCalibration(), 1u);
    EXPECT_EQ(LastStatus().code, 1002u);
    EXPECT_TRUE(Logged("DTS steps of GSM850 (20) exceed the round maximum 18"));
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Big_r"), 0u);
}

// The phone's sequence may end on the 100th query; one still running after it is a time-out,
// logged as an error and delivered as 4001 with its own text. A query the phone refuses ends
// the round with 4001 naming the query. The tester is stopped either way.
TEST_F(FhcDtsExTest, ASequenceThatDoesNotEndInAHundredQueriesTimesOut) {
    const char* const timeOut = "QUOR_Rf_GetFdtDL_Big_r time out!";
    struct Case {
        const char* name;
        int runningQueries;
        bool refusedQuery;
        uint32_t result;
    } const cases[] = {
        {"ends on the 100th query", 99, false, 0},
        {"still running after 100", 100, false, 1},
        {"the query refused", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        g_statuses.clear();
        driver_testing::g_lines.clear();
        Prepare(98, 2, 0x7);  // one round of the three bands
        quorsim::gsm_w::SetSequenceRunningQueries(Id(), c.runningQueries);
        if (c.refusedQuery) {
            FailNext("QUOR_Rf_GetFdtDL_Big_r");
        }
        EXPECT_EQ(item_->RunCalibration(), c.result);
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 1u);
        if (c.result == 0) {
            EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_Big_r"), 100u);
            EXPECT_FALSE(Logged(timeOut));
            continue;
        }
        EXPECT_EQ(LastStatus().code, 4001u);
        if (c.refusedQuery) {
            EXPECT_NE(LastStatus().detail.find("QUOR_Rf_GetFdtDL_Big_r"), std::string::npos)
                << LastStatus().detail;
            EXPECT_EQ(LastStatus().detail.find("time out"), std::string::npos);
        } else {
            EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_Big_r"), 100u);
            EXPECT_EQ(LastStatus().detail, timeOut);
            const std::vector<std::string> lines = LinesWith(timeOut);
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines.front().find("[*Error*]"), std::string::npos) << lines.front();
        }
        quorsim::failures::Clear();
    }
}

TEST_F(FhcDtsExTest, EveryCommandOfTheBigSequenceFailingEndsTheItemWithAFailure) {
    const char* commands[] = {"VANTIX_GGE_FHC_DTS_SetIteration_r",
                              "QUOR_Rf_StartFdtDLNotWaitResult_Big_r",
                              "VANTIX_GGE_FHC_DTS_StartIteration_r", "QUOR_Rf_GetFdtDL_Big_r",
                              "VANTIX_GGE_FHC_DTS_StopIteration_r"};
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        quorsim::journal::Clear();
        g_statuses.clear();
        Prepare(48, 2, 0);
        FailNext(command, 0);
        EXPECT_EQ(item_->RunCalibration(), 1u);
        ASSERT_FALSE(g_statuses.empty());
        EXPECT_NE(LastStatus().code, 0u);
        quorsim::failures::Clear();
        const size_t started = Sent("VANTIX_GGE_FHC_DTS_StartIteration_r");
        if (std::string(command) != "VANTIX_GGE_FHC_DTS_StartIteration_r") {
            EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), started);
        }
    }
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
