// The multi-RAT temperature-sensor item on the simulated bench: one phone whose GSM/EDGE,
// TD-SCDMA, WCDMA and LTE sensor items all read the bench's thermistor. The tables the phone
// receives pass through the thermistor's reading at the CFG temperature; the items run in the
// order GGE, TD-SCDMA, WCDMA, LTE; the RATs the phone or the files leave out are passed over;
// disagreeing sensor groups stop the run before anything is written, unless the check is
// bypassed; and the bench or any one failing phone call makes the run fail. No instrument
// takes part in the items.

#include "items/multirat/multirat_temperature_sensor_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "items/multirat/multirat_tadc_test_support.h"
#include "items/multirat/multirat_temperature_sensor_visitors.h"

namespace QUORCalibrationLibrary {
namespace multirat_tadc_testing {
namespace {

using MultiRatTemperatureSensorTest = MultiRatTadcTest;

TEST_F(MultiRatTemperatureSensorTest, GgeAndLteSharingASensorPassAndEveryRatRunsInOrder) {
    Sensors sensors;
    sensors.groups[kGgeRat] = Item(kGge | kLte);
    sensors.groups[kLteRat] = Item(kGge | kLte);
    sensors.tdscdmaFlags = kTdscdmaGsmLayer;
    UseSensors(sensors);
    const Table truth = TrueTable(30.0);
    // No instrument takes part: measurement noise and a lossy, compensated cable change nothing.
    for (const bool noisyLossy : {false, true}) {
        SCOPED_TRACE(noisyLossy ? "noise on, lossy compensated cable" : "quiet bench");
        if (noisyLossy) {
            quorsim::NoiseSigma sigma;
            sigma.powerDb = 0.5;
            sigma.frequencyHz = 20.0;
            sigma.rxLevelDb = 0.5;
            quorsim::rf::SetNoise(sigma);
            quorsim::rf::SetTrueLoss(Id(), 1, 0, {{8000, 3.0}});
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, 0, 0, quorsim::ports::kEveryCarkit,
                                        {{8000, 3.0}});
        }
        quorsim::journal::Clear();
        auto sensor = Make();
        ASSERT_EQ(Run(*sensor), 0u) << (g_statuses.empty() ? "" : g_statuses.back().detail);
        EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kGgeSlot)->GetGroupMask(), 9u);
        EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kLteSlot)->GetGroupMask(), 9u);
        EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kTdscdmaSlot)->GetGroupMask(), 4u);
        EXPECT_EQ(sensor->Item(CMultiRatTemperatureSensorClass::kWcdmaSlot)->GetGroupMask(), 2u);
        // GGE's table is in its file section; the GSM record took TD-SCDMA's after it.
        ExpectCalibrated(kGgeRat, truth, 30.0, false);
        for (const Rat rat : {kTdscdmaRat, kWcdmaRat, kLteRat}) {
            ExpectCalibrated(rat, truth, 30.0);
        }
        // GGE, then TD-SCDMA with its copy into the GSM record (its temperature comes through
        // the GSM layer), WCDMA, LTE.
        EXPECT_EQ(Writes(), (std::vector<std::string>{kGsmLid, kTdLid, kGsmLid, kWcdmaLid, "LTE"}));
        EXPECT_EQ(StoredTable(kGsmLid), StoredTable(kTdLid));
        EXPECT_EQ(Sent("QUOR_Rf_GetTXPCTemperature_r"), 1u) << "TD-SCDMA through the GSM layer";
    }
}

TEST_F(MultiRatTemperatureSensorTest, DisagreeingGroupsFailBeforeAnyWriteUnlessBypassed) {
    struct Case {
        const char* name;
        uint32_t gge;
        uint32_t tdscdma;
        uint32_t lte;
        const char* extraCfg;
        bool passes;
    };
    const Case cases[] = {
        {"LTE also names TD-SCDMA, which names no group", Item(kGge | kLte), 0,
         Item(kGge | kTdscdma | kLte), "", false},
        {"TD-SCDMA names LTE, LTE names only itself", 0, Item(kTdscdma | kLte), Item(kLte), "",
         false},
        {"a group word without its valid bit is not compared", (kGge | kLte) << 2, 0, Item(kLte),
         "", true},
        {"the check bypassed", Item(kGge | kLte), 0, Item(kGge | kTdscdma | kLte),
         "[MultiRAT TADC]\nbypass capability consistency check=1\n", true},
        {"the check asked for", Item(kGge | kLte), Item(kGge | kTdscdma | kLte),
         Item(kGge | kTdscdma | kLte), "[MultiRAT TADC]\nbypass capability consistency check=0\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sensors sensors;
        sensors.groups[kGgeRat] = c.gge;
        sensors.groups[kTdscdmaRat] = c.tdscdma;
        sensors.groups[kLteRat] = c.lte;
        UseSensors(sensors);
        UseFiles(30.0, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}, c.extraCfg);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = Make();
        if (c.passes) {
            EXPECT_EQ(Run(*sensor), 0u);
            EXPECT_EQ(Writes().size(), 4u);
        } else {
            EXPECT_EQ(Run(*sensor), 1u);
            EXPECT_TRUE(Delivered(3000, kSanityDetail));
            EXPECT_TRUE(Writes().empty()) << "nothing written";
        }
    }
    // The setting is a boolean: 2 is off, so the groups are still compared; text that is no
    // integer is refused with the CFG's code.
    UseFiles(30.0, {kGgeRat, kLteRat}, "[MultiRAT TADC]\nbypass capability consistency check=2\n");
    g_statuses.clear();
    quorsim::journal::Clear();
    auto sensor = Make();
    EXPECT_EQ(Run(*sensor), 1u);
    EXPECT_TRUE(Delivered(3000, kSanityDetail));
    EXPECT_TRUE(Writes().empty());
    UseFiles(30.0, {kGgeRat, kLteRat}, "[MultiRAT TADC]\nbypass capability consistency check=Y\n");
    g_statuses.clear();
    quorsim::journal::Clear();
    sensor = Make();
    EXPECT_EQ(Run(*sensor), 1u);
    EXPECT_TRUE(Delivered(
        1002, "Section:[MultiRAT TADC], Keyword:bypass capability consistency check, value:Y"));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(MultiRatTemperatureSensorTest, RatsThePhoneOrTheFilesLeaveOutArePassedOver) {
    struct Case {
        const char* name;
        uint32_t worldMode;  // 0: none, every RAT the phone answers for
        std::vector<Rat> sections;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"a phone of LTE alone", kWorldLte, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}, {"LTE"}},
        {"a phone without WCDMA",
         kWorldGsm | kWorldTdscdma | kWorldLte,
         {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat},
         {kGsmLid, kTdLid, "LTE"}},
        {"files with LTE sections only", 0, {kLteRat}, {"LTE"}},
        {"files with TD-SCDMA and WCDMA sections",
         0,
         {kTdscdmaRat, kWcdmaRat},
         {kTdLid, kWcdmaLid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::capability::SetMmrfItem(Id(), kMmrfItemWorldMode,
                                         c.worldMode ? 1u | c.worldMode : 0);
        UseSensors(Sensors{});
        UseFiles(30.0, c.sections);
        const Table truth = TrueTable(30.0);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = Make();
        ASSERT_EQ(Run(*sensor), 0u) << (g_statuses.empty() ? "" : g_statuses.back().detail);
        EXPECT_EQ(Writes(), c.writes);
        if (c.writes.back() == "LTE") {
            ExpectCalibrated(kLteRat, truth, 30.0);
        }
        for (int i = 0; i < kRatCount; ++i) {
            EXPECT_TRUE(sensor->Item(static_cast<size_t>(i))->IsCalibrated()) << kRatNames[i];
        }
    }
    // No RAT to calibrate has its sections: the run fails.
    quorsim::capability::SetMmrfItem(Id(), kMmrfItemWorldMode, 1u | kWorldLte);
    UseSensors(Sensors{});
    UseFiles(30.0, {kGgeRat, kWcdmaRat});
    g_statuses.clear();
    quorsim::journal::Clear();
    auto sensor = Make();
    EXPECT_EQ(Run(*sensor), 1u);
    EXPECT_TRUE(Delivered(1000));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(MultiRatTemperatureSensorTest, AFailingItemEndsTheRunAndLeavesTheLaterOnesUntouched) {
    struct Case {
        const char* name;
        double adcOffset;
        int wcdmaMaxAdc;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        // The thermistor reads far beyond every table's limit: GGE, the first, fails.
        {"a thermistor far off", 2500.0, 4000, {}},
        // WCDMA's own limit is below its table: GGE and TD-SCDMA keep their tables, LTE never
        // runs.
        {"WCDMA's table beyond its limit", 0.0, 1000, {kGsmLid, kTdLid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseFiles(30.0, {kGgeRat, kTdscdmaRat, kWcdmaRat, kLteRat}, "", c.wcdmaMaxAdc);
        SetChamber(30.0, c.adcOffset);
        quorsim::journal::Clear();
        g_statuses.clear();
        auto sensor = Make();
        EXPECT_EQ(Run(*sensor), 1u);
        EXPECT_TRUE(Delivered(4000, "Temperature compensation"));
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_FALSE(quorsim::lte_tx::StoredTadc(Id()).has_value());
    }
}

TEST_F(MultiRatTemperatureSensorTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    auto probe = Make();
    quorsim::journal::Clear();
    ASSERT_EQ(Run(*probe), 0u);
    std::vector<std::string> calls;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        const std::string& f = entry.function;
        // The support questions the items ask of optional commands answer either way (the RATs'
        // own ones below); the texts carry no failure, and the driver's instrument marks are no
        // part of the items' work.
        if (f == "QUOR_QueryIfFunctionSupportedByTarget_r" || f == "QUOR_GetErrorString" ||
            f == "QUOR_Rf_GetRfChipIdText" || f.rfind("VANTIX_", 0) == 0 ||
            std::find(calls.begin(), calls.end(), f) != calls.end()) {
            continue;
        }
        calls.push_back(f);
    }
    ASSERT_GE(calls.size(), 8u);
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        auto sensor = Make();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(*sensor), 1u);
        quorsim::failures::Clear();
    }
    // A phone that does not tell whether it has a RAT fails the run: that RAT's sensor would
    // otherwise stay uncalibrated.
    for (const char* query :
         {"QUOR_Util_QueryTargetOptionInfo_r", "QUOR_QueryIfFunctionSupportedByTarget_r"}) {
        SCOPED_TRACE(query);
        auto sensor = Make();
        quorsim::FailureSpec spec;
        spec.function = query;
        spec.times = 0;
        spec.handle = Id();
        quorsim::failures::Inject(spec);
        g_statuses.clear();
        quorsim::journal::Clear();
        EXPECT_EQ(Run(*sensor), 1u);
        EXPECT_TRUE(Delivered(4001, query));
        EXPECT_TRUE(Writes().empty());
        quorsim::failures::Clear();
    }
}

TEST_F(MultiRatTemperatureSensorTest, TheCopyVisitorCalibratesTheFirstItemAndCopiesItsTable) {
    const Table truth = TrueTable(30.0);
    auto sensor = Make();
    {
        CMultiRatTemperatureSensorGroupingVisitor grouping(handle_, id_);
        sensor->Accept(grouping);
        CMultiRatTemperatureSensorCopyVisitor copy(handle_, id_);
        quorsim::journal::Clear();
        sensor->Accept(copy);
    }
    ExpectCalibrated(kGgeRat, truth, 30.0);
    const Table gge = TableOf(kGgeRat);
    EXPECT_EQ(TableOf(kTdscdmaRat), gge);
    EXPECT_EQ(TableOf(kWcdmaRat), gge);
    EXPECT_EQ(TableOf(kLteRat), gge);
    // One sample, the GSM one; the other RATs never measured.
    EXPECT_EQ(Sent("QUOR_BB_ADCGetMeaSumData_Ex_r"), 1u);
    EXPECT_EQ(Sent("QUOR_ERf_GetRfTemperature_r"), 0u);
    for (int i = 0; i < kRatCount; ++i) {
        EXPECT_TRUE(sensor->Item(static_cast<size_t>(i))->IsCalibrated()) << kRatNames[i];
    }
}

}  // namespace
}  // namespace multirat_tadc_testing
}  // namespace QUORCalibrationLibrary
