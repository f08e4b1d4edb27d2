// The 512-point downlink fast-hopping items: the cutting of the all-bands list into rounds of
// whole (band, LNA mode) groups, the rounds on the bench with the Rx path-loss companions, the
// verdicts, retries and poll limit of a sequence, the joint Rx data record of the V5 item and
// the passes of the multi-port item.

#include <memory>
#include <string>
#include <vector>

#include "gge_fhc_dts_ex512p_test_support.h"
#include "items/gsm/gge_fhc_dts_ex512p_class.h"
#include "items/gsm/gge_fhc_dts_ex512p_v5_class.h"
#include "items/gsm/gge_fhc_dts_ex512p_v5_multi_port_class.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "quorsim/gsm_dts.h"
#include "quorsim/gsm_w_coef.h"

namespace QUORCalibrationLibrary {
namespace agc_testing {
namespace {

// The cutting on its own: the step table and the all-bands request set by the test.
class CuttingItem : public CGgeFhcDtsEx512PClass {
  public:
    using CGgeFhcDtsEx512PClass::CGgeFhcDtsEx512PClass;
    struct Group {
        uint32_t band;
        uint32_t mode;
        uint32_t steps;
    };
    // The groups one after another in the all-bands request, at carriers of their bands.
    void UseGroups(const std::vector<Group>& groups) {
        uint32_t k = 0;
        for (const Group& g : groups) {
            m_eachLNAStepsByBand[g.band][g.mode] = g.steps;
            for (uint32_t i = 0; i < g.steps; ++i, ++k) {
                m_allBandsRequest.PathLossDSS[k].band = g.band;
                m_allBandsRequest.PathLossDSS[k].Arfcn =
                    static_cast<uint16_t>(g.band == kGsmBand850 ? 128 + k % 100 : 1 + k % 100);
            }
        }
        m_allBandsRequest.step_cnt = static_cast<uint16_t>(k);
    }
    // The phone steps of every round until the bands run out, with the synchronisation
    // carrier each round names.
    struct Round {
        uint32_t steps;
        uint32_t syncBand;
        uint16_t syncArfcn;
    };
    std::vector<Round> CutAll() {
        std::vector<Round> rounds;
        uint32_t band = kGsmBand850;
        uint32_t mode = kGsmLnaHigh;
        uint32_t listIndex = 0;
        uint32_t requestIndex = 0;
        while (band <= kGsmBandPcs1900) {
            m_roundRequest = RF_DTS_512P_REQ{};
            m_roundList = DtsEqList512{};
            m_syncFlag = 0;
            ReArrangeCalibrationPlan(&band, kGsmBandPcs1900 + 1, &mode, &listIndex, &requestIndex);
            if (m_roundRequest.step_cnt > 0) {
                EXPECT_EQ(m_roundList.total_steps, m_roundRequest.step_cnt + 2u);
            }
            rounds.push_back(
                {m_roundRequest.step_cnt, m_roundRequest.AfcDSS.band, m_roundRequest.AfcDSS.arfcn});
        }
        return rounds;
    }
};

TEST_F(Fhc512Test, RoundsTakeWholeGroupsBelowTheMaximumAndNeverMixMainRxPorts) {
    using Group = CuttingItem::Group;
    const struct {
        const char* name;
        bool onePort;
        std::vector<Group> groups;
        std::vector<uint32_t> rounds;
        std::vector<uint32_t> syncBands;
    } cases[] = {
        {"20, 20 and 6 in one band: the third group would reach 46",
         true,
         {{1, 1, 20}, {1, 2, 20}, {1, 3, 6}},
         {40, 6},
         {1, 1}},
        {"the third group on the next band behind the same port",
         true,
         {{1, 1, 20}, {1, 2, 20}, {2, 1, 6}},
         {40, 6},
         {1, 2}},
        {"two small bands behind one port share a round",
         true,
         {{1, 1, 10}, {2, 1, 10}},
         {20},
         {1}},
        {"two small bands behind different ports do not",
         false,
         {{1, 1, 10}, {2, 1, 10}},
         {10, 10},
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onePort) {
            UseOneMainPort();
        }
        UseTester(48, 2);
        UseCfg("[Frequency Bank]\nbank=0x1E\n");
        CuttingItem item(handle_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, true);
        item.ParseCalibrationConfig();
        ASSERT_EQ(item.GetMaxSteps(), 46u);
        item.UseGroups(c.groups);
        std::vector<uint32_t> steps;
        std::vector<uint32_t> syncBands;
        uint32_t first = 0;
        for (const CuttingItem::Round& round : item.CutAll()) {
            if (round.steps == 0) {
                continue;  // bands without steps left at the end
            }
            steps.push_back(round.steps);
            syncBands.push_back(round.syncBand);
            // The round synchronises on the carrier of its own first step.
            EXPECT_EQ(round.syncArfcn, item.AllBandsRequest().PathLossDSS[first].Arfcn);
            first += round.steps;
        }
        EXPECT_EQ(steps, c.rounds);
        EXPECT_EQ(syncBands, c.syncBands);
        for (int band = 1; band <= 4; ++band) {
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_RX, 4 + band);
        }
    }
}

TEST_F(Fhc512Test, AGroupThatAloneFillsARoundFailsInsteadOfStandingStill) {
    UseTester(48, 2);
    UseCfg("[Frequency Bank]\nbank=0x02\n");
    CuttingItem item(handle_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    item.ParseCalibrationConfig();
    item.UseGroups({{1, 1, 46}});
    try {
        item.CutAll();
        ADD_FAILURE() << "the group was placed";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002u);
    }
    EXPECT_TRUE(Logged("DTS steps of GSM850 LNA mode 1 (46) reach the round maximum 46"));
}

TEST_F(Fhc512Test, TheStepLimitFollowsThePhonesLevelAndTheTester) {
    const struct {
        uint16_t dtsWord;
        uint32_t testerSteps;
        uint32_t maximum;
    } cases[] = {
        {kDtsLevel2, 600, 510}, {0x3 | 1u << 2, 48, 46}, {0x3 | 1u << 2, 600, 98}, {0x3, 600, 48}};
    for (const auto& c : cases) {
        g_gge.calibrationItems[kGgeItemDtsGainCmb] = c.dtsWord;
        RefreshCapability();
        UseTester(c.testerSteps, 1);
        CGgeFhcDtsEx512PClass item(handle_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, true);
        item.ParseCalibrationConfig();
        EXPECT_EQ(item.GetMaxSteps(), c.maximum) << c.dtsWord << " " << c.testerSteps;
        EXPECT_EQ(LinesWith("CGgeFhcDtsEx512PClass::ParseCalibrationConfig() max DTS steps = " +
                            std::to_string(c.maximum))
                      .size(),
                  1u);
        driver_testing::g_lines.clear();
    }
}

// The whole item on the bench: three bands of ten carriers, High and Middle each.
class Fhc512RunTest : public Fhc512Test {
  protected:
    void Prepare() {
        UseTester(48, 2);
        UseCfg(std::string(kNoItemRetry) + "[Frequency Bank]\nbank=0x0E\n");
        UseIni(kTenCarriersIni);
        agc_ = std::make_unique<CGsmAgcClass>(handle_, id_, true);
        item_ = std::make_unique<CGgeFhcDtsEx512PClass>(handle_, id_, nullptr, nullptr, nullptr,
                                                        agc_.get(), nullptr, true);
    }
    void ExpectTrueOffsets() {
        const RF_DTS_512P_REQ& request = item_->AllBandsRequest();
        ASSERT_EQ(request.step_cnt, 60);
        for (uint32_t k = 0; k < 60; ++k) {
            const uint32_t band = request.PathLossDSS[k].band;
            const uint16_t arfcn = request.PathLossDSS[k].Arfcn;
            const uint32_t entry = k % 10;
            const uint32_t mode = k % 20 < 10 ? kGsmLnaHigh : kGsmLnaMiddle;
            EXPECT_NEAR(agc_->GetPathLoss(band, mode, entry), TrueOffset(band, arfcn, mode), 1.0)
                << "band " << band << " ARFCN " << arfcn << " mode " << mode;
        }
    }
    std::unique_ptr<CGsmAgcClass> agc_;
    std::unique_ptr<CGgeFhcDtsEx512PClass> item_;
};

TEST_F(Fhc512RunTest, RoundsOnTheBenchGiveEveryGroupItsTrueOffsets) {
    const struct {
        const char* name;
        bool onePort;
        std::vector<std::string> rounds;  // instrument steps: 2 synchronisation + the groups'
    } cases[] = {
        {"one main port: 40 steps, then the last band", true, {"steps=42", "steps=22"}},
        {"a port per band: a round per band", false, {"steps=22", "steps=22", "steps=22"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        if (c.onePort) {
            UseOneMainPort();
        }
        Prepare();
        ASSERT_EQ(item_->RunCalibration(), 0u) << Errors();
        EXPECT_EQ(Rounds(), c.rounds);
        EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_r"), c.rounds.size());
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), c.rounds.size());
        EXPECT_EQ(item_->StepsOf(kGsmBand900, kGsmLnaMiddle), 10u);
        ExpectTrueOffsets();
        // Without a GSM AFC item the crystal part only warns.
        EXPECT_TRUE(Logged("There no afc instance, bypass capid/afc/lpm calibration."));
        EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_r"), 0u);
        for (int band = 1; band <= 4; ++band) {
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 3, RF_PORT_TYPE_RX, 4 + band);
        }
    }
}

TEST_F(Fhc512RunTest, AMissedSequenceFailsAfterItsResultsAreCollected) {
    Prepare();
    quorsim::dts::MissNextSequences(Id(), 1);
    EXPECT_EQ(item_->RunCalibration(), 1u);
    EXPECT_EQ(Code(), 4001u);
    EXPECT_TRUE(Logged("QUOR_Rf_GetFdtDL_Lpm_512p_r() failed, PLResult.ok == false"));
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_r"), 1u) << "no further round";
    EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 1u);
}

// The sequence may complete on the last of the hundred polls; still running then, it is a
// time-out, and either way the tester's iteration ends.
TEST_F(Fhc512RunTest, ASequenceCompleteOnTheLastPollIsTakenAndOneStillRunningTimesOut) {
    const struct {
        int runningQueries;
        uint32_t result;
    } cases[] = {{99, 0u}, {100, 1u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.runningQueries);
        quorsim::journal::Clear();
        UseTester(48, 2);
        UseCfg(std::string(kNoItemRetry) + "[Frequency Bank]\nbank=0x04\n");
        UseIni(kTenCarriersIni);
        CGsmAgcClass agc(handle_, id_, true);
        CGgeFhcDtsEx512PClass item(handle_, id_, nullptr, nullptr, nullptr, &agc, nullptr, true);
        quorsim::gsm_w::SetSequenceRunningQueries(Id(), c.runningQueries);
        EXPECT_EQ(item.RunCalibration(), c.result);
        EXPECT_EQ(Sent("QUOR_Rf_GetFdtDL_Lpm_512p_r"), 100u);
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"), 1u);
        if (c.result != 0) {
            EXPECT_EQ(Code(), 4001u);
            EXPECT_TRUE(Logged("QUOR_Rf_GetFdtDL_Lpm_512p_r: loop over 100 times"));
        }
    }
    quorsim::gsm_w::SetSequenceRunningQueries(Id(), 2);
}

// The V5 item over the simulated calibration sequence: GSM850 and GSM900, three steps each.
class Fhc512V5Test : public Fhc512Test {
  protected:
    void Prepare(const std::string& extraCfg = "", uint32_t testerSteps = 100) {
        UseTester(testerSteps, 2);
        UseCfg(std::string(kNoItemRetry) + kRunCfg + extraCfg);
        agc_ = std::make_unique<CGsmAgcV5Class>(handle_, id_, true);
        item_ = std::make_unique<CGgeFhcDtsEx512PV5Class>(handle_, id_, nullptr, nullptr, nullptr,
                                                          agc_.get(), nullptr, true);
    }
    std::unique_ptr<CGsmAgcV5Class> agc_;
    std::unique_ptr<CGgeFhcDtsEx512PV5Class> item_;
};

class Fhc512V5FormTest : public Fhc512V5Test, public testing::WithParamInterface<bool> {};

TEST_P(Fhc512V5FormTest, TheSequenceGivesEightTimesTheTrueLossPerPathAndModeInOneRecord) {
    const bool sixteenBit = GetParam();
    UseSixteenBit(sixteenBit);
    Prepare();
    ASSERT_EQ(item_->RunCalibration(), 0u) << Errors();
    ExpectTrueTable(*agc_);
    ExpectPhoneHolds(*agc_, 0x0303);
    // Both bands in one round although their main Rx ports differ: 2 + 21 + 24 steps.
    EXPECT_EQ(Rounds(), (std::vector<std::string>{"steps=47"}));
    EXPECT_EQ(item_->StepsOfV5(kGsmBand900, 1), 8u);
    EXPECT_EQ(item_->RoundRequestV5().rx_path, kDtsRxPathBoth);
    const char* used = sixteenBit ? "QUOR_Rf_SetRxDataV9_r" : "QUOR_Rf_SetRxData_V5_r";
    const char* unused = sixteenBit ? "QUOR_Rf_SetRxData_V5_r" : "QUOR_Rf_SetRxDataV9_r";
    const std::vector<std::string> sets = FieldsOf(used);
    ASSERT_EQ(sets.size(), 2u) << "the item sends the record, not the companion";
    EXPECT_NE(sets.front().find("flag=0"), std::string::npos) << sets.front();
    EXPECT_NE(sets.back().find("flag=1"), std::string::npos) << sets.back();
    EXPECT_EQ(Sent(unused), 0u);
    EXPECT_EQ(Sent("QUOR_Rf_Pm_V5_r"), 0u) << "nothing measured one step at a time";
}

INSTANTIATE_TEST_SUITE_P(BothForms, Fhc512V5FormTest, testing::Values(false, true), RxDataFormName);

TEST_F(Fhc512V5Test, RetriesEndAtTheFirstAttemptWithBothPathsVerdictOne) {
    const struct {
        const char* name;
        int retry;
        int missed;
        uint32_t result;
        size_t retryStops;
        const char* logged;
    } cases[] = {
        {"retry 2, the first attempt missed", 2, 1, 0u, 1u,
         "GSM CAL Re-Try for QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() pass! 1"},
        {"retry 3, every attempt missed", 3, 3, 1u, 3u,
         "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() fail"},
        {"retry 1 takes the attempt and fails it when collected", 1, 1, 1u, 0u,
         "QUOR_Rf_GetFdtDL_Lpm_512p_V5_r() fail, PLResult.ok = false"},
        {"retry 0 sends nothing", 0, 0, 1u, 0u,
         "GSM Retry_Count for QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() <1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::journal::Clear();
        driver_testing::g_lines.clear();
        Prepare("[GSM Common]\nretry=" + std::to_string(c.retry) + "\n");
        quorsim::dts::MissNextSequences(Id(), c.missed);
        EXPECT_EQ(item_->RunCalibration(), c.result);
        EXPECT_EQ(RetryStops(), c.retryStops);
        EXPECT_TRUE(Logged(c.logged));
        if (c.result == 0) {
            EXPECT_TRUE(
                Logged("GSM CAL Re-Try for "
                       "QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r() fail! 0"));
            ExpectTrueTable(*agc_);  // the second attempt's data
        } else {
            EXPECT_EQ(Code(), c.retry < 1 ? 3000u : 4001u);
        }
        if (c.retry < 1) {
            // The tester has the round's steps and the count is logged before it is judged.
            EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r"), 0u);
            EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_512P_SetIteration_r"), 1u);
            EXPECT_TRUE(Logged("GSM Retry_Count = 0"));
        }
        EXPECT_EQ(Sent("VANTIX_GGE_FHC_DTS_StopIteration_r"),
                  Sent("VANTIX_GGE_FHC_DTS_StartIteration_r") > 0 ? 1u : 0u);
        quorsim::dts::MissNextSequences(Id(), 0);
    }
}

TEST_F(Fhc512V5Test, WithoutRxCompanionsNoRxDataRecordIsSent) {
    UseTester(100, 2);
    UseCfg(kRunCfg);
    CGgeFhcDtsEx512PV5Class item(handle_, id_, nullptr, nullptr, nullptr, nullptr, nullptr, true);
    EXPECT_EQ(item.RunCalibration(), 0u) << Errors();
    EXPECT_EQ(Sent("QUOR_Rf_SetRxData_V5_r") + Sent("QUOR_Rf_SetRxDataV9_r"), 0u);
}

TEST_F(Fhc512V5Test, ACompanionOfAnOlderGenerationIsRefused) {
    UseTester(100, 2);
    UseCfg(kRunCfg);
    {
        CGsmAgcClass older(handle_, id_, true);
        CGgeFhcDtsEx512PV5Class item(handle_, id_, nullptr, nullptr, nullptr, &older, nullptr,
                                     true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(Code(), 4004u);
        EXPECT_EQ(LastStatus().detail,
                  "CGgeFhcDtsEx512PV5Class needs CGsmAgcV5Class, given CGsmAgcClass");
    }
    {
        CGsmAgcWCoefClass older(handle_, id_, true);
        CGgeFhcDtsEx512PV5Class item(handle_, id_, nullptr, nullptr, nullptr, nullptr, &older,
                                     true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(Code(), 4004u);
        EXPECT_EQ(LastStatus().detail,
                  "CGgeFhcDtsEx512PV5Class needs CGsmAgcWCoefV5Class, given CGsmAgcWCoefClass");
    }
    EXPECT_EQ(Sent("QUOR_Rf_StartFdtDLNotWaitResult_Lpm_512p_V5_r"), 0u);
}

// The multi-port item: GSM850, GSM900 and DCS1800, diversity on GSM850 and DCS1800 only.
class Fhc512MultiPortTest : public Fhc512Test {
  protected:
    void Prepare(bool broadcast) {
        g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x1 | 1u << 2 | 1u << 4;
        RefreshCapability();
        std::array<std::vector<rxd::SequenceStep>, 4> bands = {
            ThreeSteps(), ThreeSteps(), ThreeSteps(), {}};
        for (rxd::SequenceStep& step : bands[1]) {
            step.divMeasured = false;  // GSM900 has no diversity receiver
        }
        UseSequence(bands);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.rx[{quorsim::SimRat::kGsm, static_cast<int>(kGsmBand900), 1}].present = false;
        quorsim::truth::Set(Id(), truth);
        quorsim::instrument::SetGgeRxBroadcastSupported(Id(), broadcast);
        UseTester(100, 2);
        UseCfg("[Frequency Bank]\nbank=0x0E\n");
        agc_ = std::make_unique<CGsmAgcV5Class>(handle_, id_, true);
        item_ = std::make_unique<CGgeFhcDtsEx512PV5MultiPortClass>(
            handle_, id_, nullptr, nullptr, nullptr, agc_.get(), nullptr, true);
    }
    // The all-bands entries of a band: [first, first + count).
    std::pair<uint32_t, uint32_t> EntriesOf(uint32_t band) {
        const RF_DTS_512P_V5_REQ& request = item_->AllBandsRequestV5();
        uint32_t first = 0;
        while (first < request.step_cnt && request.PathLossDSS[first].band != band) {
            ++first;
        }
        uint32_t end = first;
        while (end < request.step_cnt && request.PathLossDSS[end].band == band) {
            ++end;
        }
        return {first, end - first};
    }
    // Every DCS1800 step holds 8 x the true loss on each path it measured.
    void ExpectDcsPathsTrue() {
        const auto [dcs, dcsSteps] = EntriesOf(kGsmBandDcs1800);
        ASSERT_EQ(dcsSteps, 30u);
        for (uint32_t k = dcs; k < dcs + dcsSteps; ++k) {
            const GsmAgcResultV5& r = agc_->Result(k);
            ASSERT_EQ(r.band, kGsmBandDcs1800);
            const uint16_t arfcn = agc_->GetMaxArfcnV5(kGsmBandDcs1800, 1, r.entry);
            EXPECT_NEAR(agc_->GetPathLossV5(kGsmBandDcs1800, 0, r.entry, r.mainLnaMode),
                        TrueOffsetV5(0, kGsmBandDcs1800, arfcn, r.mainLnaMode), 1.0)
                << "entry " << r.entry;
            if (r.divMeasured != 0) {
                EXPECT_NEAR(agc_->GetPathLossV5(kGsmBandDcs1800, 1, r.entry, r.divLnaMode),
                            TrueOffsetV5(1, kGsmBandDcs1800, arfcn, r.divLnaMode), 1.0)
                    << "entry " << r.entry;
            }
        }
    }
    std::unique_ptr<CGsmAgcV5Class> agc_;
    std::unique_ptr<CGgeFhcDtsEx512PV5MultiPortClass> item_;
};

TEST_F(Fhc512MultiPortTest, WithoutBroadcastEachPathRunsItsOwnPassAndBandsKeepTheirPositions) {
    Prepare(false);
    ASSERT_EQ(item_->RunCalibration(), 0u) << Errors();
    EXPECT_EQ(item_->GetPassCount(), 2u);
    // Main pass: every band; diversity pass: GSM850 and DCS1800 (a port of their own each).
    EXPECT_EQ(Rounds(), (std::vector<std::string>{"steps=23", "steps=26", "steps=32", "steps=23",
                                                  "steps=32"}));
    EXPECT_EQ(item_->GetMainResultCount(), 21u + 24u + 30u);
    const RF_DTS_512P_V5_CNF& all = item_->AllBandsConfirmV5();
    const auto [gsm900, gsm900Steps] = EntriesOf(kGsmBand900);
    ASSERT_EQ(gsm900Steps, 24u);
    for (uint32_t k = gsm900; k < gsm900 + gsm900Steps; ++k) {
        EXPECT_EQ(all.power[1][k], 0) << "GSM900 has no diversity result at " << k;
        EXPECT_NE(all.power[0][k], 0) << k;
    }
    // DCS1800's diversity results sit at its own positions: its losses are the truth's.
    ExpectDcsPathsTrue();
}

TEST_F(Fhc512MultiPortTest, WithBroadcastOnePassMeasuresBothPathsABandARound) {
    Prepare(true);
    // Every band has a diversity receiver for the broadcast pass to measure.
    g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x1 | 0x7u << 2;
    RefreshCapability();
    UseSequence({ThreeSteps(), ThreeSteps(), ThreeSteps(), {}});
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kGsm, static_cast<int>(kGsmBand900), 1}].present = true;
    quorsim::truth::Set(Id(), truth);
    agc_ = std::make_unique<CGsmAgcV5Class>(handle_, id_, true);
    item_ = std::make_unique<CGgeFhcDtsEx512PV5MultiPortClass>(handle_, id_, nullptr, nullptr,
                                                               nullptr, agc_.get(), nullptr, true);
    // The broadcast switch takes both ports of a band without a car-kit mapping by the
    // unmapped car kit.
    for (int band = 1; band <= 4; ++band) {
        quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 14, RF_PORT_TYPE_RX, 4 + band);
        quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, 14, RF_PORT_TYPE_RXD, 10 + band);
        quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band - 1, 1, 14, {{8000, 2.0}});
        // A lossless diversity cable keeps the results inside the check's default limits.
        quorsim::rf::SetTrueLoss(Id(), 10 + band, 2, {{8000, 0.0}});
    }
    ASSERT_EQ(item_->RunCalibration(), 0u) << Errors();
    EXPECT_EQ(item_->GetPassCount(), 1u);
    EXPECT_EQ(Rounds(), (std::vector<std::string>{"steps=23", "steps=26", "steps=32"}));
    EXPECT_EQ(item_->RoundRequestV5().rx_path, kDtsRxPathBoth);
    EXPECT_EQ(quorsim::ports::LastMultiRxSwitch(Id(), quorsim::SimRat::kGsm),
              (std::vector<int>{7, 13}));
    ExpectTrueTable(*agc_);
}

// GSM900's diversity car kit (5) is in the CFG's bypass list; the other bands' diversity
// paths go by car kit 4, every main path and Tx by car kit 3.
class BypassTarget : public gsm_testing::FakeGsmTarget {
  public:
    using FakeGsmTarget::FakeGsmTarget;
    void GetCarkitMapInfo(CarkitMapRecord* record) override {
        for (uint8_t band = 1; band <= 4; ++band) {
            record->gsm.push_back({band, 3, static_cast<uint8_t>(band == 2 ? 5 : 4), 3});
        }
    }
};

TEST_F(Fhc512MultiPortTest, ABypassedDiversityCarkitDropsBroadcastAndTheBandKeepsItsPositions) {
    gsmFactory_.reset();  // the replaced factory must not come back when the old scope ends
    gsmFactory_ = std::make_unique<ScopedTargetInformationFactory>(
        [](IItemHandle& handle) -> std::unique_ptr<ITargetInformation> {
            return std::make_unique<BypassTarget>(handle);
        });
    for (int band = 1; band <= 4; ++band) {
        for (int carkit : {4, 5}) {
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band - 1, carkit, RF_PORT_TYPE_RXD,
                                    10 + band);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band - 1, 2, carkit, {{8000, 3.0}});
        }
    }
    Prepare(true);
    // Every band has a diversity receiver; GSM900's is not cabled.
    g_gge.calibrationItems[kGgeItemRxdSupportBandBitmap] = 0x1 | 0x7u << 2;
    handle_->ResetTargetInfo();
    UseSequence({ThreeSteps(), ThreeSteps(), ThreeSteps(), {}});
    UseTester(100, 0);  // a band a round: GSM900 would start one of its own
    UseCfg("[Frequency Bank]\nbank=0x0E\n[Bypass Setting]\nBypassCarkitNumber_GSM=5\n");
    agc_ = std::make_unique<CGsmAgcV5Class>(handle_, id_, true);
    item_ = std::make_unique<CGgeFhcDtsEx512PV5MultiPortClass>(handle_, id_, nullptr, nullptr,
                                                               nullptr, agc_.get(), nullptr, true);
    ASSERT_EQ(item_->RunCalibration(), 0u) << Errors();
    EXPECT_TRUE(Logged("Disable broadcast flow because bypass is used"));
    EXPECT_TRUE(Logged("Bypass RXD of band: 2"));
    EXPECT_EQ(item_->GetPassCount(), 2u);
    EXPECT_EQ(Rounds(), (std::vector<std::string>{"steps=23", "steps=26", "steps=32", "steps=23",
                                                  "steps=32"}));
    const RF_DTS_512P_V5_CNF& all = item_->AllBandsConfirmV5();
    const auto [gsm900, gsm900Steps] = EntriesOf(kGsmBand900);
    for (uint32_t k = gsm900; k < gsm900 + gsm900Steps; ++k) {
        EXPECT_EQ(all.power[1][k], 0) << k;
    }
    // DCS1800, after the bypassed band, finds its diversity results at its own positions.
    ExpectDcsPathsTrue();
    EXPECT_EQ(agc_->GetPathLossV5(kGsmBand900, 1, 0, rxd::kModeHigh), 0) << "not measured";
}

}  // namespace
}  // namespace agc_testing
}  // namespace QUORCalibrationLibrary
