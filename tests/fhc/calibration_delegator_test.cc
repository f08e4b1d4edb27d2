/*
 * Runs a calibration delegator against a simulated phone whose true gains and losses are known.
 * The fixture turns one Tx and one Rx route of that truth into calibration units and data units,
 * then writes a configuration whose limits lie around the same values, so unchanged data pass and
 * a small shift fails. The order matters: BuildUnits, then FillDataUnits, then Cfg, then
 * Configure, because each step reads what the one before left in the fixture. Tests then query the
 * parsed settings, run the result check, or catch the error code and detail thrown by a refused
 * setting. Log lines are gathered in a shared global list, which tests clear before counting
 * messages.
 */
#include "fhc/calibration_delegator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calibration_data_unit_doubles.h"
#include "calibration_unit_test_support.h"
#include "fhc/arrangement_sources.h"
#include "fhc/step_timer.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_truth.h"
#include "target/mmrf_test_phone.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using fhc_testing::Failure;
using fhc_testing::Q5;
using fhc_testing::RxDataUnit;
using fhc_testing::TxDataUnit;
using target_testing::LinesWith;

// The delegator is handed raw pointers to the units and to status_, while the fixture keeps
// ownership. Delegators are locals of the tests, so they are gone before these members are.
class CalibrationDelegatorTest : public target_testing::DynamicPhoneTest {
  public:
    void SetUp() override {
        DynamicPhoneTest::SetUp();
        quorsim::dynamic::UseElvaPhone(Id());
        SetPdGearWord(0);
        truth_ = quorsim::truth::Of(Id()).mmrf;
        // The first map entry is dereferenced below, which is undefined on an empty map, so an
        // empty truth has to end the set-up here.
        ASSERT_FALSE(truth_.tx.empty());
        ASSERT_FALSE(truth_.rx.empty());
        txTruth_ = truth_.tx.begin()->second;
        rxTruth_ = truth_.rx.begin()->second;
        status_ = CQuorErrorStatus();
        // Drops what the set-up itself logged, so that a test counts from an empty list.
        target_testing::g_lines.clear();
    }

    // The phone's PD-gear-extension capability word.
    void SetPdGearWord(uint32_t word) {
        // The profile is read whole, changed in one word and written back, so the phone's other
        // capability words keep their values.
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + kMmrfItemSupportPdGearExtension] = word;
        quorsim::capability::SetProfile(Id(), caps);
    }

    // The route units of the run: one Tx and one Rx route of the phone's truth.
    void BuildUnits() {
        auto tx = std::make_unique<CTxCalibrationUnit>();
        CalUnitRouteKey& t = tx->MutableRouteKey();
        t = CalUnitRouteKey{};
        t.type = CAL_DATA_TX;
        // The unit number equals the position in units_ and the m_unitIdx of the matching data
        // unit: 0 for Tx, 1 for Rx. The criteria getters are called with the same numbers.
        t.unitNumber = 0;
        t.band = txTruth_.band;
        t.calIndex = txTruth_.calIndex;
        t.lowerFrequency = txTruth_.lowKhz;
        t.upperFrequency = txTruth_.highKhz;
        t.carkits = {1};
        auto rx = std::make_unique<CRxCalibrationUnit>();
        CalUnitRouteKey& r = rx->MutableRouteKey();
        r.type = CAL_DATA_RX_TYPE1;
        r.unitNumber = 1;
        r.band = rxTruth_.band;
        r.calIndex = rxTruth_.calIndex;
        r.lowerFrequency = rxTruth_.lowKhz;
        r.upperFrequency = rxTruth_.highKhz;
        // Carkit 3 belongs to this route, so the bypass tests name a carkit that is really in use.
        r.carkits = {2, 3};
        // Clearing keeps Tx at index 0 and Rx at index 1 when a test builds the units again. It
        // also destroys the old units, so data units that point at them must be refilled
        // afterwards.
        units_.clear();
        units_.push_back(std::move(tx));
        units_.push_back(std::move(rx));
    }

    std::vector<uint32_t> Frequencies(uint32_t low, uint32_t high) const {
        // The centre sits at index 1, which is what m_midChannelIdx refers to in the Tx data unit.
        return {low, quorsim::mmrf_truth::CentreKhz(low, high), high};
    }

    // Data units filled from the bench's truth record.
    void FillDataUnits() {
        // Gains and coupler losses are appended below, so the unit has to start empty or a second
        // fill would leave six entries instead of three.
        txData_ = TxDataUnit{};
        txData_.m_calDataType = CAL_DATA_TX;
        txData_.m_unitIdx = 0;
        txData_.m_band = txTruth_.band;
        txData_.m_calIdx = txTruth_.calIndex;
        txData_.m_freqKhzList = Frequencies(txTruth_.lowKhz, txTruth_.highKhz);
        txData_.m_midChannelIdx = 1;
        txData_.m_paPwrLvNum[0] = 3;
        txData_.m_paModeNum = 3;
        // A route that lists no bandwidth uses 0, which also goes into the gain calculation below.
        txData_.m_bwKhz = txTruth_.bandwidthsKhz.empty() ? 0 : txTruth_.bandwidthsKhz[0];
        // A non-owning pointer: BuildUnits must have run first, since units_ is indexed here.
        txData_.m_pCalibrationUnit = units_[0].get();
        const uint32_t mid = txData_.m_freqKhzList[1];
        // One gain and one coupler loss for each of the three PA modes, all taken at the centre
        // frequency.
        for (int e = 0; e < 3; ++e) {
            txData_.gains.push_back(static_cast<uint16_t>(
                Q5(quorsim::mmrf_truth::TxGainDb(txTruth_, e, txData_.m_bwKhz, mid))));
            txData_.coupler.push_back(Q5(quorsim::mmrf_truth::CouplerDb(txTruth_, e, mid)));
            // The extremes are kept in the same fixed-point steps as the data, 32 to the dB, so
            // Cfg can add its margin as a plain integer.
            couplerMin_ = std::min<int>(couplerMin_, txData_.coupler.back());
            couplerMax_ = std::max<int>(couplerMax_, txData_.coupler.back());
        }
        rxData_ = RxDataUnit{};
        rxData_.m_calDataType = CAL_DATA_RX_TYPE1;
        rxData_.m_unitIdx = 1;
        rxData_.m_band = rxTruth_.band;
        rxData_.m_calIdx = rxTruth_.calIndex;
        rxData_.m_freqKhzList = Frequencies(rxTruth_.lowKhz, rxTruth_.highKhz);
        rxData_.m_pCalibrationUnit = units_[1].get();
        for (uint8_t p = 0; p < 2; ++p) {
            for (uint8_t m = 0; m < 2; ++m) {
                for (uint8_t f = 0; f < 3; ++f) {
                    for (uint8_t k = 0; k < 3; ++k) {
                        const double loss = quorsim::mmrf_truth::RxLossDb(rxTruth_, p, m, k,
                                                                          rxData_.m_freqKhzList[f]);
                        // The table key runs power mode, frequency, index, while the truth
                        // function takes power mode, index and then the frequency in kHz. The
                        // stored loss is fixed point, but the extremes below stay in dB because
                        // the configuration states path-loss limits in dB.
                        rxData_.tables[p].v9[{m, f, k, 0xFF}] = {0, k, 0, k, Q5(loss)};
                        lossMin_[p][f] = std::min(lossMin_[p][f], loss);
                        // The strict comparison keeps the first of several equal maxima, so
                        // highest_ names one definite table entry that a test can later push over
                        // its limit.
                        if (loss > lossMax_[p][f]) {
                            lossMax_[p][f] = loss;
                            highest_[p][f] = {m, k};
                        }
                    }
                }
            }
        }
    }

    // The configuration: the bands, the ratio, and coupler-loss limits 1 dB and path-loss
    // limits 3 dB (per path and frequency) around the truth.
    std::string Cfg(const std::string& extra = "") const {
        const std::string band = "BAND" + std::to_string(rxTruth_.band);
        const std::string tx =
            "BAND" + std::to_string(txTruth_.band) + "_LTE_TPC_POWER_DETECTOR_GAIN_";
        // Writes one value per frequency with six decimals and a comma after each, the last
        // included: 1.5 and 2 with shift 3 become "4.500000,5.000000,". The rounding to six
        // decimals is why tests compare these limits with a tolerance of 1e-5.
        const auto list = [&](const double(&values)[3], double shift) {
            std::string text;
            for (const double v : values) {
                text += std::to_string(v + shift) + ",";
            }
            return text;
        };
        // The band list is unsorted and repeats 3 on purpose of the input, and the parsed result
        // is compared as a set. The extra text comes last and may open a section a second time;
        // keys from both places then count. FillDataUnits must have run, or the limits would be
        // built from the starting extremes.
        return "[LTE Common]\nLTE_BAND=7,3,3,1," + std::to_string(txTruth_.band) + "," +
               std::to_string(rxTruth_.band) + "\n[EN FHC]\nTRX_RATIO=" + trxRatio_ +
               "\n[LTE RSSI/LNA table]\n" + band + "_MAX_RX_LOSS=" + list(lossMax_[0], 3.0) + "\n" +
               band + "_MAX_RXD_LOSS=" + list(lossMax_[1], 3.0) + "\n" + band +
               "_MIN_RX_LOSS=" + list(lossMin_[0], -3.0) + "\n" + band +
               "_MIN_RXD_LOSS=" + list(lossMin_[1], -3.0) + "\n[LTE TPC table]\n" + tx +
               "MAX=" + std::to_string(couplerMax_ + 32) + "\n" + tx +
               "MIN=" + std::to_string(couplerMin_ - 32) + "\n" + extra;
    }

    // Builds a delegator and takes it through its parse steps; a refused setting leaves as an
    // exception, so callers that expect one wrap the call in Failure. RAT 0 is LTE and 1 is NR.
    // The units must exist already, because the list handed over is made from units_ as it stands.
    std::unique_ptr<CCalibrationDelegator> Configure(const std::string& cfg, uint32_t rat = 0) {
        UseCfg(cfg);
        auto delegator = std::make_unique<CCalibrationDelegator>(Handle(), Id(), rat);
        delegator->SetModemGeneration(7);
        delegator->SetErrorStatus(&status_);
        delegator->ParseCrossRatShare();
        delegator->ParseCalBand(false);
        delegator->ParseIsRxTrigger();
        std::vector<CBasicCalibrationUnit*> list;
        for (const auto& unit : units_) {
            list.push_back(unit.get());
        }
        // The units go in before the common configuration is parsed, and the limits are afterwards
        // fetched by unit number.
        delegator->SetUnitList(list);
        delegator->ParseCommonConfig();
        return delegator;
    }

    void UseCfg(const std::string& text) { mmrf_testing::UseCfgText(handle_, folder_, text); }

    uint32_t Check(CCalibrationDelegator& delegator) {
        // Tx goes before Rx, the order in which the failed units are expected back.
        return delegator.CheckResult({&txData_, &rxData_});
    }

    quorsim::MmrfTruth truth_;
    quorsim::MmrfTxRouteTruth txTruth_;
    quorsim::MmrfRxRouteTruth rxTruth_;
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> units_;
    TxDataUnit txData_;
    RxDataUnit rxData_;
    std::string trxRatio_ = "2";
    // Starting values at the opposite ends of the 16-bit range, so the first coupler loss replaces
    // both. SetUp does not reset the extremes, so a repeated fill can only widen them.
    int couplerMin_ = 32767;
    int couplerMax_ = -32768;
    // Indexed by receive path, 0 for RX and 1 for RXD, then by frequency. The minimum starts far
    // too high and the maximum far too low, so the first loss replaces both.
    double lossMin_[2][3] = {{1e9, 1e9, 1e9}, {1e9, 1e9, 1e9}};
    double lossMax_[2][3] = {{-1e9, -1e9, -1e9}, {-1e9, -1e9, -1e9}};
    std::array<uint8_t, 2> highest_[2][3] = {};  // (power mode, nv index) of each maximum
    CQuorErrorStatus status_;
    testing_support::TemporaryFolder folder_;
};

// A sub-band switch the CFG gives a value it cannot take stops the run as the tool's own
// failure: 3000 under the operation's name, after its line.
TEST_F(CalibrationDelegatorTest, ARefusedSubbandSwitchFails3000AsTheToolsOwn) {
    UseCfg("[EN FHC]\nREAD_TX_SUBBAND_INITIAL_PA_GAIN=yes\n");
    // Built directly and not through Configure, so that the Tx parse is the one step that can
    // fail.
    CCalibrationDelegator delegator(Handle(), Id(), 0);
    delegator.SetModemGeneration(7);
    delegator.SetErrorStatus(&status_);
    target_testing::g_lines.clear();
    // Failure runs the callable and returns the code and detail of the error status it throws;
    // code 0 with an empty detail means that nothing was thrown.
    const auto [code, detail] = Failure([&] { delegator.ParseTxConfig(); });
    EXPECT_EQ(code, 3000);
    EXPECT_EQ(detail, "QUORCalibrationLibrary::CCalibrationDelegator::ParseSubbandSetting");
    EXPECT_EQ(LinesWith("Parse subband read initial value or not failed"), 1u);
}

// A generation-6 phone takes configured bypass carkits only when its capability says it
// supports them (item 96, bit 0); otherwise the run stops 4004 naming the capability.
TEST_F(CalibrationDelegatorTest, AGenerationSixPhoneTakesBypassCarkitsOnlyWhenItSupportsThem) {
    BuildUnits();
    for (const uint32_t word : {0u, 1u}) {
        SCOPED_TRACE(word);
        quorsim::capability::CapabilityProfile caps = quorsim::capability::Profile(Id());
        caps.mmrf[quorsim::capability::kMmrfFirstItem + 96] = word;
        quorsim::capability::SetProfile(Id(), caps);
        // The capability word changes between the rounds while the handle stays the same, so its
        // target information is reset before the new word is read.
        handle_->ResetTargetInfo();
        UseCfg("[Bypass Setting]\nBypassCarkitNumber=3\n");
        CCalibrationDelegator delegator(Handle(), Id(), 0);
        delegator.SetModemGeneration(6);
        delegator.SetErrorStatus(&status_);
        std::vector<CBasicCalibrationUnit*> list;
        for (const auto& unit : units_) {
            list.push_back(unit.get());
        }
        delegator.SetUnitList(list);
        // The status and the log are shared by both rounds, so the refusal of the first must not
        // be left over in the second.
        status_ = CQuorErrorStatus();
        target_testing::g_lines.clear();
        const auto [code, detail] = Failure([&] { delegator.ParseBypassedCarkit(); });
        if (word == 0) {
            EXPECT_EQ(code, 4004);
            EXPECT_EQ(detail, "support_bypass_carkit");
            EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CCalibrationDelegator::"
                                "ParseBypassedCarkit() Bypass carkit is set in config, but the "
                                "modem does not support support_bypass_carkit."),
                      1u);
        } else {
            EXPECT_EQ(code, 0) << detail;
            // Calling front() on an empty list is undefined, so an empty result has to end the
            // test first.
            ASSERT_FALSE(delegator.BypassedCarkits().empty());
            EXPECT_EQ(delegator.BypassedCarkits().front(), 3);
        }
    }
}

TEST_F(CalibrationDelegatorTest, TheConfigurationGivesTheSetsRatioAndRanges) {
    BuildUnits();
    FillDataUnits();
    // The extra text lowers the high-gain limit to 1000 and gives the CID its own lower RX limit.
    // Everything else comes from the base configuration or from defaults, so the checks below show
    // both kinds side by side.
    const auto delegator =
        Configure(Cfg("[LTE TPC table]\nBAND" + std::to_string(txTruth_.band) +
                      "_LTE_TPC_PA_HIGH_GAIN_MAX=1000\n[LTE RSSI/LNA table]\nBAND" +
                      std::to_string(rxTruth_.band) + "_CID" + std::to_string(rxTruth_.calIndex) +
                      "_MIN_RX_LOSS=-40\n"));
    // The configured list 7,3,3,1 plus the two route bands collapses to one entry per band.
    std::set<uint16_t> bands = {1, 3, 7, txTruth_.band, rxTruth_.band};
    EXPECT_EQ(delegator->UserConfigSet(0, USER_CONFIG_CAL_BAND), bands);
    EXPECT_EQ(delegator->TrxRatio(), 2);
    EXPECT_EQ(delegator->RetryCountByCid(), 0);
    EXPECT_FALSE(delegator->IsCrossRatShareEnabled());
    // The middle of the route's limits, cut toward zero.
    EXPECT_EQ(delegator->GetTxCentralFreq(txTruth_.band, txTruth_.calIndex),
              static_cast<uint32_t>((static_cast<double>(txTruth_.lowKhz) + txTruth_.highKhz) / 2));
    // A CID that no unit has yields 0 and not an error.
    EXPECT_EQ(delegator->GetTxCentralFreq(txTruth_.band, 999), 0u);
    uint32_t first = 0;
    uint32_t second = 0;
    // The fixed CB pairs, one table for both RATs.
    const struct {
        uint16_t band;
        uint32_t first, second;
    } cbPairs[] = {{46, 5325000, 5712500},
                   {77, 3595000, 4045000},
                   {78, 3462500, 3712500},
                   {79, 4550000, 4850000},
                   {96, 6212500, 6812500}};
    for (const auto& pair : cbPairs) {
        SCOPED_TRACE(pair.band);
        EXPECT_TRUE(delegator->GetRxCbFrequency(pair.band, &first, &second));
        EXPECT_EQ(first, pair.first);
        EXPECT_EQ(second, pair.second);
    }
    // A band outside the table is reported through the return value.
    EXPECT_FALSE(delegator->GetRxCbFrequency(41, &first, &second));
    FhcTxCheckCriteria tx;
    ASSERT_TRUE(delegator->GetTxCheckCriteria(0, &tx));
    // Each limit read is logged under the route's RAT, band and CID.
    const std::string tag = "[CFG] [LTE BAND" + std::to_string(txTruth_.band) + " CID" +
                            std::to_string(txTruth_.calIndex) + "] ";
    EXPECT_EQ(LinesWith(tag + "Mode = 0, GainMax = 1000, GainMin = 50"), 1u);
    EXPECT_EQ(LinesWith(tag + "Mode = 2, GainMax = 1280, GainMin = 50"), 1u);
    // The text stops before the minimum, so the line is found whatever number follows. The same is
    // done for the path-loss line below.
    EXPECT_EQ(LinesWith(tag + "Mode = Subband, GainMax = 1.500000, GainMin = "), 1u);
    EXPECT_EQ(LinesWith(tag + "Mode = Midband, LossMax = " + std::to_string(couplerMax_ + 32) +
                        ", LossMin = " + std::to_string(couplerMin_ - 32)),
              1u);
    EXPECT_EQ(LinesWith(tag + "Mode = PwrDiff, DiffMax = 12.000000, DiffMin = -12.000000"), 1u);
    EXPECT_EQ(LinesWith("[CFG] [LTE BAND" + std::to_string(rxTruth_.band) + " CID" +
                        std::to_string(rxTruth_.calIndex) + "] Mode = SC, MaxRx = "),
              1u);
    EXPECT_EQ(LinesWith("[TAS]"), 0u);
    // Entries are ordered by PA mode. Just mode 0 takes the configured 1000; modes 1 and 2 keep
    // 1280.
    EXPECT_EQ(tx.paGainMax, (std::vector<uint16_t>{1000, 1280, 1280}));
    EXPECT_EQ(tx.paGainMin, (std::vector<uint16_t>{50, 50, 50}));
    EXPECT_EQ(tx.midbandLossMax, couplerMax_ + 32);
    EXPECT_EQ(tx.midbandLossMin, couplerMin_ - 32);
    EXPECT_DOUBLE_EQ(tx.subbandGainMax, 1.5);
    EXPECT_DOUBLE_EQ(tx.pwrDiffMin, -12.0);
    std::vector<float> min;
    std::vector<float> max;
    // The first argument is the unit number and the second the path, so 1, 1 asks for the RXD
    // limits of the Rx unit. They come from the band's three-value list, hence three entries.
    ASSERT_TRUE(delegator->GetScPathLossCriterion(1, 1, &min, &max));
    ASSERT_EQ(max.size(), 3u);
    // The CID's own RX key, one value for all 64 frequencies, leaves its RXD list alone.
    std::vector<float> rxMin;
    // The minimum comes from the CID's key and is one value spread over 64 entries, while the
    // maximum still comes from the band's list. This call overwrites max, so the RXD limits are
    // fetched again before they are compared.
    ASSERT_TRUE(delegator->GetScPathLossCriterion(1, 0, &rxMin, &max));
    EXPECT_EQ(rxMin, std::vector<float>(64, -40.0f));
    ASSERT_TRUE(delegator->GetScPathLossCriterion(1, 1, &min, &max));
    EXPECT_NEAR(max[1], lossMax_[1][1] + 3.0, 1e-5);
    EXPECT_NEAR(min[2], lossMin_[1][2] - 3.0, 1e-5);
    // No configured step here, so a band in use gets 10, and a band that is not in use gets 0.
    EXPECT_DOUBLE_EQ(delegator->StepLimit("RX_LOSS_GM_STEP", rxTruth_.band), 10.0);
    EXPECT_DOUBLE_EQ(delegator->StepLimit("RX_LOSS_GM_STEP", 999), 0.0);

    // Keeps entries 0 and 2 of the limits and renumbers them, so the limit of the third frequency
    // is found at index 1 afterwards.
    delegator->SetOffsetPathlossCriteria(1, {0, 2});
    ASSERT_TRUE(delegator->GetScPathLossCriterion(1, 0, &min, &max));
    ASSERT_EQ(max.size(), 2u);
    EXPECT_NEAR(max[1], lossMax_[0][2] + 3.0, 1e-5);
    // The reduced lists have entries 0 and 1 left, so index 2, valid before the first reduction,
    // is now refused.
    EXPECT_EQ(Failure([&] { delegator->SetOffsetPathlossCriteria(1, {2}); }).first, 3000);
}

// The real limits are only compared: any value reads, a path-loss limit any its float holds.
TEST_F(CalibrationDelegatorTest, RealLimitsTakeAnyValueTheChecksCompare) {
    BuildUnits();
    FillDataUnits();
    const std::string tx = "BAND" + std::to_string(txTruth_.band);
    // The step limit is given once without a band and the edge step with the band in its key; both
    // are found when asked for by band.
    const auto delegator = Configure(
        Cfg("[LTE TPC table]\n" + tx + "_LTE_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX=5000\n" + tx +
            "_LTE_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MIN=-3000\nTX_GAIN_SUBBAND_STEP=2000\n"
            "TX_GAIN_SUBBAND_EDGE_STEP_" +
            tx + "=-1\n[LTE RSSI/LNA table]\nBAND" + std::to_string(rxTruth_.band) + "_CID" +
            std::to_string(rxTruth_.calIndex) + "_MIN_RX_LOSS=-2000\n"));
    FhcTxCheckCriteria range;
    ASSERT_TRUE(delegator->GetTxCheckCriteria(0, &range));
    EXPECT_DOUBLE_EQ(range.subbandGainMax, 5000.0);
    EXPECT_DOUBLE_EQ(range.pwrDiffMin, -3000.0);
    EXPECT_DOUBLE_EQ(delegator->StepLimit("TX_GAIN_SUBBAND_STEP", txTruth_.band), 2000.0);
    EXPECT_DOUBLE_EQ(delegator->StepLimit("TX_GAIN_SUBBAND_EDGE_STEP", txTruth_.band), -1.0);
    std::vector<float> min;
    std::vector<float> max;
    ASSERT_TRUE(delegator->GetScPathLossCriterion(1, 0, &min, &max));
    // Comparing floats exactly works because -2000 has an exact float value.
    EXPECT_EQ(min, std::vector<float>(64, -2000.0f));
}

TEST_F(CalibrationDelegatorTest, SettingsReadAsThePartsGiveThemAndBadValuesFail) {
    BuildUnits();
    FillDataUnits();
    // The ratio has a default of 2, so a case names it only when the ratio itself is under test.
    struct Case {
        const char* name;
        std::string extra;
        int32_t code;
        const char* trxRatio = "2";
    };
    const std::vector<Case> cases = {
        {"TRX_RATIO 0", "", 1002, "0"},
        {"a PA gain limit beyond 16 bits",
         "[LTE TPC table]\nBAND" + std::to_string(txTruth_.band) + "_CID" +
             std::to_string(txTruth_.calIndex) + "_LTE_TPC_PA_HIGH_GAIN_MAX=70000\n",
         1002},
        {"RX trigger with the Tx part selected", "[LTE FHC]\nRX_TRIGGER_MODE=1\n", 6001},
        {"a path-loss limit that is no number",
         "[LTE RSSI/LNA table]\nBAND" + std::to_string(rxTruth_.band) + "_CID" +
             std::to_string(rxTruth_.calIndex) + "_MAX_RXD_LOSS=none\n",
         1002},
        {"a path-loss limit list with an empty entry",
         "[LTE RSSI/LNA table]\nBAND" + std::to_string(rxTruth_.band) + "_CID" +
             std::to_string(rxTruth_.calIndex) + "_MAX_RXD_LOSS=1,,2\n",
         1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Tx part is selected just for the case that expects 6001, since RX trigger mode is
        // refused because of that selection. The flag is cleared after each case so that it does
        // not reach the next configuration.
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, c.code == 6001 ? 1 : 0);
        trxRatio_ = c.trxRatio;
        const auto [code, detail] = Failure([&] { Configure(Cfg() + c.extra); });
        EXPECT_EQ(code, c.code) << detail;
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
    }
    // The ratio's own refusal: its line, then 1002 naming the section, the key and the value.
    trxRatio_ = "0";
    target_testing::g_lines.clear();
    EXPECT_EQ(
        Failure([&] { Configure(Cfg()); }),
        (std::pair<int32_t, std::string>{1002, "Section:[EN FHC], Keyword:TRX_RATIO, value:0"}));
    EXPECT_EQ(LinesWith("TRX_RATIO = 0 is not supported now"), 1u);
    EXPECT_EQ(LinesWith("Invalid configuration value Section:[EN FHC], Keyword:TRX_RATIO, value:0: "
                        "no Rx element behind a Tx one"),
              1u);
    // A ratio below 1 is refused as 0 is.
    trxRatio_ = "-3";
    target_testing::g_lines.clear();
    EXPECT_EQ(
        Failure([&] { Configure(Cfg()); }),
        (std::pair<int32_t, std::string>{1002, "Section:[EN FHC], Keyword:TRX_RATIO, value:-3"}));
    EXPECT_EQ(LinesWith("TRX_RATIO = -3 is not supported now"), 1u);
    // Every ratio from 1 on and every retry count is kept; flags and bytes read as a boolean and
    // a low byte do: 2 is off, 256 is 0.
    for (const char* ratio : {"1", "500"}) {
        SCOPED_TRACE(ratio);
        trxRatio_ = ratio;
        const auto kept = Configure(Cfg("[LTE FHC]\nFHC Retry Count By CID=250\n"));
        EXPECT_EQ(kept->TrxRatio(), std::stoi(ratio));
        EXPECT_EQ(kept->RetryCountByCid(), 250);
    }
    // The loop leaves 500 behind, so the usual ratio is put back for the configurations that
    // follow.
    trxRatio_ = "2";
    const auto offFlags =
        Configure(Cfg("[LTE FHC]\nRX_TRIGGER_MODE=2\n[LTE RSSI/LNA table]\n"
                      "SKIP_RXD_PATH_CHECK=256\n[EN FHC]\n"
                      "EnableCalPointReduction=256\n[LTE Common]\n"
                      "ENABLE_CSV_LOG=2\n"));
    EXPECT_FALSE(offFlags->IsRxTriggerMode());
    EXPECT_EQ(offFlags->SkipRxdPathCheck(), 0);
    EXPECT_EQ(offFlags->EnableCalPointReduction(), 0);
    EXPECT_FALSE(offFlags->IsCsvLogEnabled());
    // 257 is 256 + 1, so its low byte is 1 and the check is skipped, whereas 256 above leaves a
    // low byte of 0.
    const auto onBytes = Configure(Cfg("[LTE RSSI/LNA table]\nSKIP_RXD_PATH_CHECK=257\n"));
    EXPECT_EQ(onBytes->SkipRxdPathCheck(), 1);
    // The value NY turns sharing on, while the lower-case yes further down does not.
    const auto delegator =
        Configure(Cfg("[CrossRat Share Settings]\nCrossRat share=NY\n[LTE FHC]\n"
                      "TRIGGER_POWER_OFFSET=-1\n"));
    EXPECT_TRUE(delegator->IsCrossRatShareEnabled());
    // The offset is kept as an unsigned 16-bit number, so -1 wraps to 65536 - 1 = 65535.
    EXPECT_EQ(delegator->TriggerPowerOffset(), 65535);
    EXPECT_EQ(LinesWith("[RX trigger] m_triggerPowerOffset = 65535"), 1u);
    EXPECT_FALSE(Configure(Cfg("[CrossRat Share Settings]\nCrossRat share=yes\n"))
                     ->IsCrossRatShareEnabled());
    // A key that is present but holds no band number is an error. The empty configuration below,
    // where the key is absent, gives the default bands 1 to 5 instead.
    UseCfg("[LTE Common]\nLTE_BAND=none\n");
    CCalibrationDelegator empty(Handle(), Id(), 0);
    empty.SetErrorStatus(&status_);
    const auto [code, detail] = Failure([&] { empty.ParseCalBand(false); });
    EXPECT_EQ(code, 1002);
    EXPECT_EQ(detail, "Section: [LTE Common], Keyword: \"LTE_BAND\", Value: ");
    UseCfg("");
    CCalibrationDelegator defaults(Handle(), Id(), 0);
    defaults.SetErrorStatus(&status_);
    defaults.ParseCalBand(false);
    EXPECT_EQ(defaults.UserConfigSet(0, USER_CONFIG_CAL_BAND), (std::set<uint16_t>{1, 2, 3, 4, 5}));
}

// The data units hold the bench's true PA gains, coupler losses and path losses.
TEST_F(CalibrationDelegatorTest, TrueResultsPassAndOutOfLimitUnitsAreListedInOrder) {
    BuildUnits();
    FillDataUnits();
    auto delegator = Configure(Cfg());
    // The unchanged data must pass first; otherwise the failures below could not be put down to
    // the two values changed.
    EXPECT_EQ(Check(*delegator), 0u);
    EXPECT_EQ(LinesWith("Check Result: PASS"), 1u);
    EXPECT_TRUE(delegator->GetFailedCalUnitList().empty());

    // One PA gain above its 1280 limit and a diversity loss 3.1 dB off its truth.
    txData_.gains[1] = 1300;
    // Picks the power mode and index that hold the largest RXD loss at the middle frequency. The
    // limit is that loss plus 3.0 dB and the new value is plus 3.1 dB; the 0.1 dB excess is about
    // three fixed-point steps of 1/32 dB, so rounding cannot bring it back inside.
    const auto [m, k] = highest_[1][1];
    rxData_.tables[1].v9[{m, 1, k, 0xFF}].pathLoss = Q5(lossMax_[1][1] + 3.1);
    target_testing::g_lines.clear();
    EXPECT_EQ(Check(*delegator), 2705u);
    EXPECT_EQ(LinesWith("Check Result: FAIL"), 1u);
    EXPECT_EQ(delegator->GetFailedCalUnitList(),
              (std::list<CBasicCalibrationUnit*>{units_[0].get(), units_[1].get()}));
    EXPECT_EQ(LinesWith("Result: FAIL (MidCHPaGain)"), 1u);
    EXPECT_EQ(LinesWith("Result: FAIL (RXD)"), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);

    // NR reads its own sections and gives its own code.
    auto nr = Configure(Cfg(), 1);
    // The data still carry both changed values, so the NR run must fail as well, with 7002 where
    // LTE gave 2705.
    EXPECT_EQ(Check(*nr), 7002u);

    // A unit without a check range: 8009 and no summary.
    target_testing::g_lines.clear();
    // The PA gain is put back within its limits, and the Rx data unit now names unit 5, which is
    // not in the unit list. The check stops with 8009, so neither a PASS nor a FAIL summary is
    // logged.
    txData_.gains[1] = txData_.gains[0];
    rxData_.m_unitIdx = 5;
    EXPECT_EQ(Check(*delegator), 8009u);
    EXPECT_EQ(LinesWith("Check Result:"), 0u);
    EXPECT_EQ(status_.GetCode(), 3000);
}

// Every phone call of the configuration and the check, each failed on its own, ends the run
// with a failure status, never a pass.
TEST_F(CalibrationDelegatorTest, AnyFailedPhoneCallEndsTheRunWithAFailure) {
    BuildUnits();
    FillDataUnits();
    // The check reports through its return value and the configuration by throwing. Turning a
    // non-zero code into an exception lets Failure see both in the same way.
    const auto run = [&] {
        auto delegator = Configure(Cfg());
        const uint32_t code = Check(*delegator);
        if (code != 0) {
            throw CQuorErrorStatus(static_cast<int32_t>(code), "check");
        }
    };
    // Forgets the calls made during set-up, so the journal lists just those of the run.
    quorsim::journal::Clear();
    ASSERT_EQ(Failure(run).first, 0);
    std::map<std::string, unsigned int> seen;
    std::vector<std::pair<std::string, unsigned int>> calls;
    for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
        // Numbers the calls per function from 1: the sequence A, B, A becomes A 1, B 1, A 2. The
        // list is a copy, so it outlasts the resets in the loop below.
        calls.emplace_back(entry.function, ++seen[entry.function]);
    }
    // With no recorded calls the loop would do nothing and the test would pass without checking
    // anything.
    ASSERT_FALSE(calls.empty());
    for (const auto& [call, nth] : calls) {
        SCOPED_TRACE(call + " #" + std::to_string(nth));
        // Each injected failure needs a fresh phone, so the fixture is torn down and rebuilt by
        // hand. The framework's own TearDown later pairs with the last SetUp made here.
        TearDown();
        SetUp();
        BuildUnits();
        FillDataUnits();
        // Injected after the rebuild, so the refusal is met by the run and not by the set-up.
        quorsim::failures::Inject({call, nth, 1, Id(), 1, "refused"});
        EXPECT_NE(Failure(run).first, 0);
    }
}

TEST_F(CalibrationDelegatorTest, TheStepTimerCountsOverMidnightAndJoinsBothNames) {
    CStepTimer timer(Id());
    // The fields are year, month, day of the week, day, hour, minute, second and millisecond. From
    // 23:59:59.900 to 00:00:00.100 on the next day is 100 + 100 = 200 ms.
    const uint16_t before[kTimeFieldCount] = {2026, 12, 1, 28, 23, 59, 59, 900};
    const uint16_t after[kTimeFieldCount] = {2026, 12, 2, 29, 0, 0, 0, 100};
    timer.StartAt("ArrangeCalibrationPlan", before);
    timer.StopAt("", after);
    timer.StartAt("Execute", before);
    timer.StopAt("Round1", before);
    // The start and stop names are joined by an underscore, which stays even when the stop name is
    // empty.
    EXPECT_EQ(LinesWith("[Time] ArrangeCalibrationPlan_: 200 ms"), 1u);
    EXPECT_EQ(LinesWith("[Time] Execute_Round1: 0 ms"), 1u);
    timer.Start("Live");
    timer.Stop("");
    // This pair uses the real clock, so the measured time is left out of the comparison.
    EXPECT_EQ(LinesWith("[Time] Live_: "), 1u);
}

TEST_F(CalibrationDelegatorTest, TheArrangementReadsTheBypassedCarkitsAndSelections) {
    BuildUnits();
    FillDataUnits();
    std::unique_ptr<CCalibrationDelegator> delegator;
    // Failure returns an empty detail on success, so a refused configuration shows its reason here
    // and the delegator is not dereferenced while null.
    ASSERT_EQ(Failure([&] {
                  delegator = Configure(Cfg("[Bypass Setting]\nBypassCarkitNumber=3,5\n"));
              }).second,
              "");
    // The view is built over the delegator, which therefore has to stay alive as long as the view
    // is used.
    const DelegatorArrangementView view(*delegator);
    EXPECT_TRUE(view.IsBypassCarkit(3));
    EXPECT_TRUE(view.IsBypassCarkit(5));
    EXPECT_FALSE(view.IsBypassCarkit(4));
    EXPECT_FALSE(view.IsRxTriggerMode());
    const CalUnitRouteKey& rx = units_[1]->RouteKey();
    // The expected index is asked of the delegator itself, so this checks that the view passes the
    // question on unchanged, not which index is right.
    EXPECT_EQ(view.GetRxCalFrequencyIdx(rx.band, rx.calIndex, rx.carkits),
              delegator->GetRxCalFrequencyIdx(rx.band, rx.calIndex, rx.carkits));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
