// The LTE run flows on a handle whose LTE and multi-mode RF capability the test writes: which
// crystal item the CAP ID and AFC flags build and which targets the crystal step refuses; the
// self-calibration's RAT index; the transceiver family each generation builds (refused by
// name while its classes are not built), the Dorn/Elva multiport and multi-DUT handling, the
// traditional calibration's refusals; the TAS, SRS and multi-coupler gates; and the gates of
// the linearisation and supply steps.

#include "handle/flows/lte_calibration_flows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "handle/flows/lte_flow_test_support.h"
#include "handle/flows/lte_item_registry.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_flow_testing::Capable;
using lte_flow_testing::LteFlowTest;

constexpr uint32_t kLteLowBit = 0x10;
constexpr uint32_t kLteHighBit = 0x20;

// ---- The crystal step ----------------------------------------------------------------------

// Each refusal reports 4004 with its detail and returns 1 before any item is built.
TEST_F(LteFlowTest, TheCrystalStepRefusesTargetsItCannotServeWithoutBuildingAnItem) {
    struct Case {
        const char* what;
        bool capId;
        bool gsmCload;
        bool lteCload;
        int afcNvram;  // -1: not capable, else the AFC version of a capable item
        uint32_t generation;
        const char* detail;
    };
    const Case cases[] = {
        {"GSM cload only", true, true, false, 1, 0, "LTE CLoad is not supported."},
        {"AFC version 4", true, false, false, 4, 0, "AFC version 4 is not supported"},
        {"multi-mode without set/get", true, false, false, -1, 5,
         "MMRF set_get nvram is not supported."},
        {"multi-mode cload below version 2", true, false, true, 1, 5,
         "LTE CLoad is not supported."},
        {"legacy CAP ID with LTE cload", true, false, true, 2, 0, "LTE CLoad is not supported."},
        {"legacy CAP ID on AAC data", true, false, false, 3, 0, "LTE AAC is not supported."},
        {"AFC alone with LTE cload", false, false, true, 2, 0, "LTE CLoad is not supported."},
        {"AFC alone on AAC data", false, false, false, 3, 0, "LTE AAC is not supported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Set(c.capId ? START_FLAG_LTE_CAP_ID : START_FLAG_LTE_AFC);
        Set(START_FLAG_LTE_AFC);
        Phone().gge.calibrationItems[kGgeItemRemove32kXo] = c.gsmCload ? 0x3 : 0;
        SetMmrf(kMmrfItemSupport32kLess, c.lteCload ? 1u : 0u);
        SetMmrf(kMmrfItemSupportMmrfAfcNvram,
                c.afcNvram < 0 ? 0u : Capable(static_cast<uint32_t>(c.afcNvram)));
        if (c.generation != 0) {
            SetGeneration(c.generation);
        }
        EXPECT_EQ(RunLteAfc(H()), 1);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 4004u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        EXPECT_TRUE(ItemsStarted().empty());
    }
}

// CAP ID takes the multi-mode AFC item on a phone with the V5 AFC support or generation 4 and
// up, else the CAP ID item; the AFC item runs only without the CAP ID flag.
TEST_F(LteFlowTest, TheCrystalFlagsAndTheCapabilityChooseOneCrystalItem) {
    struct Case {
        const char* what;
        bool capId;
        bool afc;
        bool afcV5;
        uint32_t generation;
        const char* item;
    };
    const Case cases[] = {
        {"both flags, legacy", true, true, false, 0, "CLteCapIdClass"},
        {"AFC alone", false, true, false, 0, "CLteAfcClass"},
        {"CAP ID, V5 AFC support", true, false, true, 0, "CMmAfcClass"},
        {"CAP ID, generation 4", true, true, false, 4, "CMmAfcClass"},
        {"CAP ID, generation 3", true, false, false, 3, "CLteCapIdClass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_CAP_ID, c.capId ? 1 : 0);
        Set(START_FLAG_LTE_AFC, c.afc ? 1 : 0);
        SetMmrf(kMmrfItemSupportMmrfAfcNvram, Capable(1));
        SetLteItem(kLteItemAfcSupportV5, c.afcV5 ? 1u : 0u);
        if (c.generation != 0) {
            SetGeneration(c.generation);
        }
        RunLteAfc(H());
        const std::vector<std::string> started = ItemsStarted();
        ASSERT_FALSE(started.empty());
        EXPECT_EQ(started.front(), c.item);
    }
    TearDown();
    SetUp();
    EXPECT_EQ(RunLteAfc(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
}

// ---- The calibration step and its self-calibrations --------------------------------------

TEST_F(LteFlowTest, WithoutAnLteCalibrationFlagTheStepDoesNothing) {
    // A ratmap without an LTE bit would throw if the step looked at it.
    SetMmrf(kMmrfItemRatmapSupportRfSelfCal, Capable(0x40));
    Set(START_FLAG_LTE_CAP_ID);
    Set(START_FLAG_LTE_TWO_PORT_CAL);
    EXPECT_EQ(RunLteCalibration(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
}

// The self-calibration ratmap is read before the flags: one without an LTE bit refuses the
// step even with AGC and APC clear; the bypass bitmap's LTE bits skip the test.
TEST_F(LteFlowTest, ASelfCalibrationRatmapWithoutLteRefusesTheStepUnlessBypassed) {
    struct Case {
        size_t item;
        const char* detail;
    };
    for (const Case& c :
         {Case{kMmrfItemRatmapSupportRfSelfCal, "ratmap_support_RfSelf_cal, can't find rat index"},
          Case{kMmrfItemRatmapSupportRfSelfCalV2,
               "ratmap_support_RfSelf_cal_v2, can't find rat index"}}) {
        SCOPED_TRACE(c.detail);
        TearDown();
        SetUp();
        SetMmrf(c.item, Capable(0x4));
        Set(START_FLAG_LTE_AFC);
        EXPECT_EQ(Thrown([this] { RunLteCalibration(H()); }),
                  std::make_pair(int32_t{4004}, std::string(c.detail)));
        for (const char* bypass : {"16", "32", "48"}) {
            UseCfg(std::string("[Self Calibration]\nBypass Self Calibration Bitmap = ") + bypass +
                   "\n");
            EXPECT_EQ(RunLteSelfCalibration(H()), 0) << bypass;
        }
    }
}

// Pre and post self-calibration run for a ratmap with either LTE bit, and only with AGC or
// APC.
TEST_F(LteFlowTest, TheSelfCalibrationsRunForEitherLteRatmapBitWithRxOrTx) {
    for (uint32_t ratmap : {kLteLowBit, kLteLowBit | kLteHighBit, kLteHighBit}) {
        SCOPED_TRACE(ratmap);
        TearDown();
        SetUp();
        SetMmrf(kMmrfItemRatmapSupportRfSelfCal, Capable(ratmap));
        SetMmrf(kMmrfItemRatmapSupportRfPostSelfCal, Capable(ratmap));
        EXPECT_EQ(RunLteSelfCalibration(H()), 0);
        EXPECT_EQ(RunLtePostSelfCalibration(H()), 0);
        EXPECT_TRUE(ItemsStarted().empty());
        Set(START_FLAG_LTE_APC);
        RunLteSelfCalibration(H());
        RunLtePostSelfCalibration(H());
        EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CRfSelfCalClass", "CRfSelfCalClass"}));
    }
    // A post ratmap without an LTE bit runs nothing, and is no error.
    TearDown();
    SetUp();
    Set(START_FLAG_LTE_AGC);
    SetMmrf(kMmrfItemRatmapSupportRfPostSelfCal, Capable(0x8));
    EXPECT_EQ(RunLtePostSelfCalibration(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
}

// ---- The transceiver calibration ---------------------------------------------------------

// Generation 4 runs the fifth CA generation's driver on the CA V5 Rx gain and Tx power items
// its rows build, with and without the "2PortCal" flag (this bare phone lists none of the
// configured bands: the run fails).
TEST_F(LteFlowTest, GenerationFourRunsTheV5DriverOnTheItemsItsRowsBuild) {
    for (const bool twoPort : {false, true}) {
        SCOPED_TRACE(twoPort);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_FHC);
        Set(START_FLAG_LTE_AGC);
        Set(START_FLAG_LTE_APC);
        Set(START_FLAG_LTE_TWO_PORT_CAL, twoPort ? 1 : 0);
        SetGeneration(4);
        EXPECT_NE(RunLteTrxCalibration(H()), 0);
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CLteFhcCaV5Class"});
        // The rows the step chooses for the driver's two items.
        StartConfigImage start;
        start.SetFlag(START_FLAG_LTE_TWO_PORT_CAL, twoPort ? 1 : 0);
        S_LTE_UE_CAPABILITY lte{};
        lte.calibrationItems[kLteItemGenerationVersion] = Capable(4);
        const LteChoiceFacts facts = LteChoiceFactsOf(lte, S_MMRF_UE_CAPABILITY{}, start);
        const auto* agc = ChooseItemRow(LteFhcAgcRows(), start, facts);
        const auto* apc = ChooseItemRow(LteFhcApcRows(), start, facts);
        ASSERT_NE(agc, nullptr);
        ASSERT_NE(apc, nullptr);
        EXPECT_STREQ(agc->itemClass, "CLteAgcCaV5Class");
        EXPECT_STREQ(apc->itemClass, "CLteApcCaV5Class");
    }
}

// Generation 5 runs the V7 list-mode driver, whose row builds its Rx gain and Tx power items
// (this bare phone has none of the configured bands: the driver refuses to start).
TEST_F(LteFlowTest, GenerationFiveRunsTheV7DriverOnTheItemsItsRowBuilds) {
    Set(START_FLAG_LTE_FHC);
    Set(START_FLAG_LTE_AGC);
    Set(START_FLAG_LTE_APC);
    SetGeneration(5);
    quorsim::instrument::SetMultiDutTestMode(2);
    EXPECT_NE(RunLteTrxCalibration(H()), 0);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaV7Class"});
}

// Generations 6 and 7 run the multi-mode fast-hopping item (this bare phone shares no routes
// with NR, which the default configuration asks for: the item fails with 4005).
TEST_F(LteFlowTest, TheDornAndElvaGenerationsRunTheMultiModeFastHoppingItem) {
    for (const int generation : {6, 7}) {
        SCOPED_TRACE(generation);
        UseDornOrElvaTrxCalibration(static_cast<uint32_t>(generation));
        EXPECT_EQ(RunLteTrxCalibration(H()), 1);
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaClass"});
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 4005u);
    }
}

// A CA phone without generation runs the first CA generation's driver on its CA items (this
// bare phone supports none of the configured bands: nothing to sweep).
TEST_F(LteFlowTest, ACaPhoneRunsTheFirstCaDriver) {
    Set(START_FLAG_LTE_FHC);
    Set(START_FLAG_LTE_AGC);
    Set(START_FLAG_LTE_APC);
    SetLteItem(kLteItemCaSupport, 1);
    quorsim::instrument::SetMultiDutTestMode(2);
    EXPECT_EQ(RunLteTrxCalibration(H()), 0);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CLteFhcCaClass"});
}

// A generation-2 phone runs the route-list CA driver on its route-list CA items, the
// multi-port form with the multiport setting (this bare phone maps none of the configured
// band numbers to a band index, so the driver's configuration refuses the run).
TEST_F(LteFlowTest, AGeneration2PhoneRunsTheRouteListCaDriver) {
    for (const bool multiPort : {false, true}) {
        SCOPED_TRACE(multiPort);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_FHC);
        Set(START_FLAG_LTE_AGC);
        Set(START_FLAG_LTE_APC);
        Set(START_FLAG_LTE_TWO_PORT_CAL, multiPort ? 1 : 0);
        SetGeneration(2);
        quorsim::instrument::SetMultiDutTestMode(2);
        EXPECT_NE(RunLteTrxCalibration(H()), 0);
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{multiPort ? "CLteFhcCaV2MulitPortClass"
                                                                     : "CLteFhcCaV2Class"});
    }
}

// A phone without generation and CA capability runs the legacy family's fast-hopping item on
// its Rx gain and Tx power items; with the multiport and diversity flags the two-port pass
// follows once the first pass succeeded, and the Tx path test after them.
TEST_F(LteFlowTest, TheLegacyFamilyRunsItsFastHoppingItemThenTheTwoPortPass) {
    struct Case {
        bool multiPort;
        bool diversity;
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {false, false, {"CLteFhcClass", "CLtePathTestClass"}},
        {true, false, {"CLteFhcClass", "CLtePathTestClass"}},
        {true, true, {"CLteFhcClass", "CLteFhc2PortCalClass", "CLtePathTestClass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiPort << c.diversity);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_FHC);
        Set(START_FLAG_LTE_AGC);
        Set(START_FLAG_LTE_APC);
        Set(START_FLAG_LTE_TWO_PORT_CAL, c.multiPort ? 1 : 0);
        Set(START_FLAG_LTE_TWO_PORT_CAL_DIVERSITY, c.diversity ? 1 : 0);
        // The items hold a shared instrument per command: no lock to take.
        quorsim::instrument::SetMultiDutTestMode(2);
        // The passes succeed, and the legacy phone's Tx path test follows them.
        EXPECT_EQ(Thrown([this] { RunLteTrxCalibration(H()); }),
                  std::make_pair(int32_t{0}, std::string()));
        EXPECT_EQ(ItemsStarted(), c.started);
    }
}

// The fast-hopping item of each family, for the rows whose Rx gain and Tx power items are
// chosen first (the item the family would run).
TEST_F(LteFlowTest, TheFamiliesFastHoppingItemFollowsGenerationMultiportAndExternalLna) {
    struct Case {
        const char* what;
        int generation;
        bool ca;
        bool elna;
        bool multiPort;
        const char* fhc;
    };
    const Case cases[] = {
        {"generation 2", 2, false, false, false, "CLteFhcCaV2Class"},
        {"generation 2, multiport", 2, false, false, true, "CLteFhcCaV2MulitPortClass"},
        {"generation 3", 3, false, false, false, "CLteFhcCaV3Class"},
        {"generation 3, multiport", 3, false, false, true, "CLteFhcCaV3MultiPortClass"},
        {"generation 4, multiport", 4, false, false, true, "CLteFhcCaV5Class"},
        {"generation 5", 5, false, false, false, "CMmrfFhcCaV7Class"},
        {"CA, eLNA", -1, true, true, false, "CLteFhcCaELnaClass"},
        {"CA, eLNA, multiport", -1, true, true, true, "CLteFhcCaMultiPortCalClass"},
        {"CA", -1, true, false, false, "CLteFhcCaClass"},
        {"legacy", -1, false, false, true, "CLteFhcClass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartConfigImage start;
        start.SetFlag(START_FLAG_LTE_TWO_PORT_CAL, c.multiPort ? 1 : 0);
        S_LTE_UE_CAPABILITY lte{};
        if (c.generation >= 0) {
            lte.calibrationItems[kLteItemGenerationVersion] =
                Capable(static_cast<uint32_t>(c.generation));
        }
        lte.calibrationItems[kLteItemCaSupport] = c.ca ? 1u : 0u;
        lte.calibrationItems[kLteItemElnaSupport] = c.elna ? 1u : 0u;
        const LteChoiceFacts facts = LteChoiceFactsOf(lte, S_MMRF_UE_CAPABILITY{}, start);
        const LteFhcRow* row = ChooseItemRow(LteFhcRows(), start, facts);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->itemClass, c.fhc);
    }
}

// Generations 0, 1 and 8 have no family; the HRM step still runs where the phone has it.
TEST_F(LteFlowTest, AGenerationWithoutFamilyBuildsNothingButStillRunsTheHrmStep) {
    for (uint32_t generation : {0u, 1u, 8u}) {
        SCOPED_TRACE(generation);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_FHC);
        Set(START_FLAG_LTE_APC);
        SetGeneration(generation);
        EXPECT_EQ(RunLteTrxCalibration(H()), 0);
        EXPECT_TRUE(ItemsStarted().empty());
        // The HRM driver runs (and fails on this phone without HRM bands).
        quorsim::instrument::SetMultiDutTestMode(2);
        SetLteItem(kLteItemHrmSupport, 1);
        EXPECT_NE(RunLteTrxCalibration(H()), 0);
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CLteFhcHrmClass"});
        // "LTE_TX_HRM_CAL_ON" as a CFG line has no trailing blank, so it cannot switch the step
        // off; the filter-mode step follows its own capability.
        UseCfg("[LTE TPC table]\nLTE_TX_HRM_CAL_ON = 0\n");
        EXPECT_NE(RunLteTrxCalibration(H()), 0);
        EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CLteFhcHrmClass", "CLteFhcHrmClass"}));
        SetLteItem(kLteItemHrmSupport, 0);
        SetLteItem(kLteItemCoexistenceSupport, 1);
        EXPECT_NE(RunLteTrxCalibration(H()), 0);
        EXPECT_EQ(ItemsStarted().back(), "CLteFhcFilterModeClass");
    }
}

// Generations 6 and 7 need the multiport setting: 6001 before any item; generation 7 enables
// the instrument's multi-port fast hopping even then.
TEST_F(LteFlowTest, DornAndElvaWithoutTheMultiportSettingAreRefused) {
    for (uint32_t generation : {6u, 7u}) {
        SCOPED_TRACE(generation);
        TearDown();
        SetUp();
        Set(START_FLAG_LTE_FHC);
        Set(START_FLAG_LTE_AGC);
        SetGeneration(generation);
        EXPECT_EQ(Thrown([this] { RunLteTrxCalibration(H()); }),
                  std::make_pair(int32_t{6001},
                                 std::string("Dorn/Elva FHC does not handle divider flow, please "
                                             "enable instrument multiport setting on UI")));
        EXPECT_EQ(Sent("VANTIX_Common_EnableMultiPortFhc_r"), generation == 7 ? 1u : 0u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 6001u);
    }
}

// Without the FHC flag: the CA Rx gain item has no traditional calibration, and the Tx power
// item of generation 5 and later refuses it after the Rx gain items.
TEST_F(LteFlowTest, TheTraditionalCalibrationRefusesCaRxGainAndNewTxPower) {
    Set(START_FLAG_LTE_AGC);
    SetLteItem(kLteItemCaSupport, 1);
    EXPECT_EQ(
        Thrown([this] { RunLteTradCal(H()); }),
        std::make_pair(int32_t{3000},
                       std::string("QUORCalibrationLibrary::CLteAgcCaClass::RunCalibration")));
    TearDown();
    SetUp();
    Set(START_FLAG_LTE_APC);
    // The capable bit is not asked: the word shifted right by two decides.
    SetLteItem(kLteItemGenerationVersion, 5u << 2);
    EXPECT_EQ(Thrown([this] { RunLteTradCal(H()); }),
              std::make_pair(int32_t{4004},
                             std::string("LTE APC traditional calibration is not supported after "
                                         "modem V7")));
    EXPECT_TRUE(ItemsStarted().empty());
    SetLteItem(kLteItemGenerationVersion, Capable(4));
    EXPECT_EQ(Thrown([this] { RunLteTradCal(H()); }).first, 0);
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CLteApcClass"}));
}

// ---- TAS, SRS and multi-coupler ------------------------------------------------------------

TEST_F(LteFlowTest, TasSrsAndMultiCouplerStepsFollowTheirGates) {
    Set(START_FLAG_LTE_TAS_RX);
    SetGeneration(6);
    EXPECT_EQ(RunLteTasTrxCalibration(H()), 0) << "generation 6 has no TAS step";
    SetGeneration(7);
    EXPECT_EQ(Thrown([this] { RunLteTasTrxCalibration(H()); }).first, 6001);
    SetMmrf(kMmrfItemSupportEnTasCalibration, Capable(1));
    EXPECT_EQ(RunLteTasTrxCalibration(H()), 0) << "the phone's TAS calibration is off";
    SetMmrf(kMmrfItemSupportEnTasCalibration, 0);
    Set(START_FLAG_LTE_TWO_PORT_CAL);
    // The multi-mode fast-hopping item in TAS mode runs (and fails on this bare phone).
    EXPECT_EQ(RunLteTasTrxCalibration(H()), 1);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaClass"});

    Set(START_FLAG_LTE_SRS);
    SetMmrf(kMmrfItemSupportEnSrsTxCal, Capable(2));
    EXPECT_EQ(RunLteSrsCalibration(H()), 0) << "parameter bit 0 clear";
    SetMmrf(kMmrfItemSupportEnSrsTxCal, Capable(1));
    // The SRS item and its driver are built and configured (the phone is asked for its SRS
    // routes); this handle holds no instrument, so the run ends at the instrument's lock.
    SetGeneration(5);
    EXPECT_EQ(RunLteSrsCalibration(H()), 1);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r",
                                      static_cast<int>(H().GetHandleId())),
              1u);
    SetGeneration(7);

    Set(START_FLAG_LTE_MULTI_COUPLER);
    SetMmrf(kMmrfItemSupportEnMultiCplCal, Capable(1));
    EXPECT_EQ(RunLteMultiCplCalibration(H()), 0) << "word bit 1 clear";
    SetMmrf(kMmrfItemSupportEnMultiCplCal, Capable(1) | 0x2);
    // The multi-coupler driver runs (and fails on this bare phone without multi-coupler units).
    EXPECT_EQ(RunLteMultiCplCalibration(H()), 1);
    EXPECT_EQ(ItemsStarted().back(), "CMmrfFhcMultiCplV8Class");
    Set(START_FLAG_LTE_MULTI_COUPLER, 0);
    EXPECT_EQ(RunLteMultiCplCalibration(H()), 0);
}

// ---- Linearisation and supply --------------------------------------------------------------

TEST_F(LteFlowTest, TheLinearisationStepsFollowApcTheCapabilityAndTheBypassKeys) {
    struct Case {
        const char* what;
        uint32_t et;   // et_module_support word
        uint32_t dpd;  // lte_dpd_support word
        uint32_t dpdRatmap;
        uint32_t cim3Ratmap;
        uint32_t etRatmap;
        const char* cfg;
        const char* item;       // the class the steps reach, "" for none: run when it is built,
                                // else refused with 4004
        const char* then = "";  // a built class that runs after it, "" for none
        int32_t result = 0;     // the steps' result: a built item's
    };
    const std::set<std::string> built = {"CLteEtmClass",        "CLteCim3Class", "CLteEtV5Class",
                                         "CLteDpdPaClass",      "CLteDpdClass",  "CMmrfDpdV9Class",
                                         "CMmrfEtCalibrationV7"};
    const Case cases[] = {
        {"nothing capable", 0, 0, 0, 0, 0, "", ""},
        {"ETM by the ET ratmap", 0, 0, 0, 0, Capable(kLteLowBit), "", "CLteEtmClass"},
        {"ETM bypassed", 0, 0, 0, 0, Capable(kLteLowBit), "[LTE ETM]\nBypass ETM Calibration = 1\n",
         ""},
        {"DPD PA and DPD by the DPD ratmap, no DPD band", 0, Capable(0), Capable(kLteHighBit), 0, 0,
         "", "CLteDpdPaClass", "CLteDpdClass"},
        {"DPD after a bypassed DPD PA", 0, 0, Capable(kLteHighBit), 0, 0,
         "[LTE DPD]\nBYPASS_DPD_PA_CALIBRATION = 1\n", "CLteDpdClass"},
        {"CIM3 alone", 0, 0, 0, Capable(kLteLowBit), 0,
         "[LTE DPD]\nBYPASS_DPD_PA_CALIBRATION = 1\n", "CLteCim3Class"},
        {"no LTE bit in either ratmap", 0, Capable(0), Capable(0x1), Capable(0x2), 0, "", ""},
        // The ninth generation's item finds no DPD route records on this phone.
        {"DPD generation 6", 0, Capable(6), 0, 0, 0, "", "CMmrfDpdV9Class", "", 1},
        {"DPD generation 8", 0, Capable(8), 0, 0, 0, "", ""},
        {"DPD generation 2 bypassed", 0, Capable(2), 0, 0, 0,
         "[LTE DPD]\nBYPASS_DPD_CALIBRATION = 1\n", ""},
        {"ET generation 3 marked", Capable(3 | (1u << 29)), 0, 0, 0, 0, "", "CLteEtV5Class"},
        {"ET generation 2, ETM bypassed", Capable(2), 0, 0, 0, 0,
         "[LTE ETM]\nBypass ETM Calibration = 1\n", ""},
        {"ET generation 4, ETM bypassed", Capable(4), 0, 0, 0, 0,
         "[LTE ETM]\nBypass ETM Calibration = 1\n", "CMmrfEtCalibrationV7"},
        {"ET generation 6, ET bypassed", Capable(6), 0, 0, 0, 0,
         "[LTE ET]\nBYPASS_ET_CALIBRATION = 1\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLinearisationCapability(c.et, c.dpd, c.dpdRatmap, c.cim3Ratmap, c.etRatmap);
        UseCfg(c.cfg);
        // APC clear: none of them runs.
        EXPECT_EQ(RunLteLinearisationSteps(H()), 0);
        Set(START_FLAG_LTE_APC);
        const auto thrown =
            Thrown([this, &c] { EXPECT_EQ(RunLteLinearisationSteps(H()), c.result); });
        if (*c.item == '\0') {
            EXPECT_EQ(thrown.first, 0) << thrown.second;
            EXPECT_TRUE(ItemsStarted().empty());
        } else if (built.count(c.item) != 0) {
            EXPECT_EQ(thrown.first, 0) << thrown.second;
            std::vector<std::string> started{c.item};
            if (*c.then != '\0') {
                started.push_back(c.then);
            }
            EXPECT_EQ(ItemsStarted(), started);
        } else {
            EXPECT_EQ(thrown, std::make_pair(int32_t{4004}, NotBuilt(c.item)));
        }
    }
}

// The first-generation DPD PA items and then the DPD items, each family normal, HRM and
// filter mode: every band starts on its form's path, the phone back on the normal path after
// the other forms' starts.
TEST_F(LteFlowTest, TheFirstGenerationDpdFamiliesRunEachPathFormInTurn) {
    SetLteItem(kLteItemDpdSupport, Capable(0));
    SetLteItem(kLteItemHrmSupport, Capable(0));
    SetLteItem(kLteItemCoexistenceSupport, Capable(0));
    SetMmrf(kMmrfItemRatmapSupportDpdCal, Capable(kLteHighBit));
    SetBandMap(kLteBandMapSupport, {0, 16, 39});
    SetBandMap(kLteBandMapDpd, {0, 16, 39});
    SetBandMap(kLteBandMapHrm, {16});
    SetBandMap(kLteBandMapCoexistence, {39});
    UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1\nLTE_DPD_HRM_BAND = 17\nLTE_DPD_FILTER_MODE_BAND = 40\n");
    UseIni(
        "[LTE BAND1 DPD PA]\nPa control level = 4\nTemperature Index = 1\n"
        "[LTE BAND17 DPD PA HRM]\nPa control level = 4\nTemperature Index = 1\n"
        "[LTE BAND40 DPD PA FILTER MODE]\nPa control level = 4\nTemperature Index = 1\n"
        "[LTE BAND1 DPD]\nSubband Frequency = 19500\n[LTE BAND17 HRM DPD]\n"
        "Subband Frequency = 7100\n[LTE BAND40 DPD FILTER MODE]\nSubband Frequency = 23500\n");
    Set(START_FLAG_LTE_APC);
    quorsim::journal::Clear();
    const auto thrown = Thrown([this] { EXPECT_EQ(RunLteLinearisationSteps(H()), 0); });
    EXPECT_EQ(thrown.first, 0) << thrown.second;
    std::vector<std::string> starts;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
        if (entry.function == "QUOR_MMRf_StartDpdPaProfileFacCal_r" ||
            entry.function == "QUOR_MMRf_StartDpdFacCal_r") {
            const size_t band = entry.fields.find("band=");
            const size_t path = entry.fields.find("path=");
            const bool pa = entry.function == "QUOR_MMRf_StartDpdPaProfileFacCal_r";
            starts.push_back(std::string(pa ? "PA " : "DPD ") +
                             entry.fields.substr(band, entry.fields.find(' ', band) - band) + " " +
                             entry.fields.substr(path));
        }
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"PA band=1 path=0", "PA band=17 path=1",
                                                "PA band=40 path=2", "DPD band=1 path=0",
                                                "DPD band=17 path=1", "DPD band=40 path=2"}));
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdPaProfileFacCal_r"), 3u);
    EXPECT_EQ(Sent("QUOR_MMRf_StartDpdFacCal_r"), 3u);
}

// ---- The task table's LTE steps ------------------------------------------------------------

// The self-calibration tasks ask their own flag and the capability, not the bypass bitmap nor
// the Rx and Tx flags, which the calibration step asks.
TEST_F(LteFlowTest, TheSelfCalibrationTasksFollowTheirFlagAndTheCapabilityAlone) {
    UseCfg("[Self Calibration]\nBypass Self Calibration Bitmap = 16\n");
    SetMmrf(kMmrfItemRatmapSupportRfSelfCalV2, Capable(kLteLowBit));
    SetMmrf(kMmrfItemRatmapSupportRfPostSelfCal, Capable(kLteLowBit));
    EXPECT_EQ(RunLtePreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(RunLtePostSelfCalibrationTask(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty()) << "their flags clear";
    Set(START_FLAG_LTE_PRE_SELF_CAL);
    Set(START_FLAG_LTE_POST_SELF_CAL);
    RunLtePreSelfCalibrationTask(H());
    RunLtePostSelfCalibrationTask(H());
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CRfSelfCalClass", "CRfSelfCalClass"}));
    Set(START_FLAG_LTE_APC);
    EXPECT_EQ(RunLteSelfCalibration(H()), 0);
    EXPECT_EQ(RunLtePostSelfCalibration(H()), 0);
    EXPECT_EQ(ItemsStarted().size(), 2u) << "the calibration step keeps the bypass";

    // Without the capability, or with a post ratmap without an LTE bit, the tasks do nothing.
    TearDown();
    SetUp();
    Set(START_FLAG_LTE_PRE_SELF_CAL);
    Set(START_FLAG_LTE_POST_SELF_CAL);
    SetMmrf(kMmrfItemRatmapSupportRfPostSelfCal, Capable(0x8));
    EXPECT_EQ(RunLtePreSelfCalibrationTask(H()), 0);
    EXPECT_EQ(RunLtePostSelfCalibrationTask(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
}

// The DPD task runs for the DPD flag whatever APC and the bypass keys say, its first
// generation's forms by the capability alone; the ET task for the ET flag, its generation read
// without the capable bit.
TEST_F(LteFlowTest, TheDpdAndEtTasksFollowTheirFlagsNotApcOrTheBypassKeys) {
    struct Case {
        const char* what;
        E_START_CONFIG_FLAG flag;
        uint32_t et;   // et_module_support word
        uint32_t dpd;  // lte_dpd_support word
        uint32_t dpdRatmap;
        uint32_t cim3Ratmap;
        std::vector<std::string> started;
        const char* notBuilt = "";  // the class the task asks for and this library lacks
        int32_t dpdResult = 0;      // the DPD task's: its item's
        int32_t etResult = 0;       // the ET task's: its item's
    };
    const uint32_t lte = Capable(kLteHighBit);
    const Case cases[] = {
        {"DPD flag clear", START_FLAG_LTE_ET, 0, 0, lte, lte, {"CLteEtmClass"}},
        {"DPD PA, DPD and CIM3",
         START_FLAG_LTE_DPD,
         0,
         0,
         lte,
         lte,
         {"CLteDpdPaClass", "CLteDpdClass", "CLteCim3Class"}},
        {"CIM3 ratmap alone",
         START_FLAG_LTE_DPD,
         0,
         0,
         0,
         lte,
         {"CLteDpdPaClass", "CLteCim3Class"}},
        {"no LTE bit", START_FLAG_LTE_DPD, 0, Capable(0), Capable(0x1), 0, {}},
        // The third command set's item finds no Tx route list on this phone and fails: the
        // task returns its result.
        {"DPD generation 2", START_FLAG_LTE_DPD, 0, Capable(2), lte, 0, {"CLteDpdV3Class"}, "", 1},
        // The seventh generation's item finds no DPD section of the phone's bandwidths.
        {"DPD generation 4", START_FLAG_LTE_DPD, 0, Capable(4), 0, 0, {"CMmrfDpdV7Class"}, "", 1},
        // The eighth generation's item finds no DPD route records on this phone.
        {"DPD generation 5", START_FLAG_LTE_DPD, 0, Capable(5), 0, 0, {"CMmrfDpdV8Class"}, "", 1},
        // The ninth generation's item finds no DPD route records on this phone.
        {"DPD generation 6", START_FLAG_LTE_DPD, 0, Capable(6), 0, 0, {"CMmrfDpdV9Class"}, "", 1},
        {"ET generation 0 not capable", START_FLAG_LTE_ET, 0, 0, 0, 0, {"CLteEtmClass"}},
        {"ET generation 3 not capable", START_FLAG_LTE_ET, 3u << 2, 0, 0, 0, {"CLteEtV5Class"}},
        // A phone without ET routes: the seventh generation's item starts an empty request.
        {"ET generation 4", START_FLAG_LTE_ET, Capable(4), 0, 0, 0, {"CMmrfEtCalibrationV7"}},
        // The eighth generation's item finds no ET route records on this phone.
        {"ET generation 5",
         START_FLAG_LTE_ET,
         Capable(5),
         0,
         0,
         0,
         {"CMmrfEtCalibrationV8"},
         "",
         0,
         1},
        {"ET generation 8", START_FLAG_LTE_ET, Capable(8), 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseLinearisationCapability(c.et, c.dpd, c.dpdRatmap, c.cim3Ratmap, 0);
        UseCfg(
            "[LTE DPD]\nBYPASS_DPD_PA_CALIBRATION = 1\nBYPASS_DPD_CALIBRATION = 1\n"
            "[LTE CIM3]\nBYPASS_CIM3_CALIBRATION = 1\n[LTE ETM]\nBypass ETM Calibration = 1\n"
            "[LTE ET]\nBYPASS_ET_CALIBRATION = 1\n");
        EXPECT_EQ(RunLteDpdCalibration(H()), 0);
        EXPECT_EQ(RunLteEtCalibration(H()), 0);
        EXPECT_TRUE(ItemsStarted().empty()) << "neither flag set";
        Set(c.flag);
        const auto thrown = Thrown([this, &c] {
            EXPECT_EQ(RunLteDpdCalibration(H()), c.dpdResult);
            EXPECT_EQ(RunLteEtCalibration(H()), c.etResult);
        });
        if (*c.notBuilt != '\0') {
            EXPECT_EQ(thrown, std::make_pair(int32_t{4004}, NotBuilt(c.notBuilt)));
        } else {
            EXPECT_EQ(thrown.first, 0) << thrown.second;
            EXPECT_EQ(ItemsStarted(), c.started);
        }
    }
}

// A failing first item of the DPD task ends it before the next family.
TEST_F(LteFlowTest, AFailingDpdPaItemEndsTheDpdTask) {
    SetMmrf(kMmrfItemRatmapSupportDpdCal, Capable(kLteHighBit));
    SetBandMap(kLteBandMapSupport, {0});
    SetBandMap(kLteBandMapDpd, {0});
    UseCfg("[LTE DPD]\nLTE_DPD_BAND = 1\n");
    UseIni(
        "[LTE BAND1 DPD PA]\nPa control level = 4\nTemperature Index = 1\n"
        "[LTE BAND1 DPD]\nSubband Frequency = 19500\n");
    Set(START_FLAG_LTE_DPD);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_EQ(RunLteDpdCalibration(H()), 1);
        EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CLteDpdPaClass"}));
        EXPECT_EQ(Sent("QUOR_MMRf_StartDpdFacCal_r"), 0u);
    };
    testing_support::ExpectCallFails("QUOR_MMRf_StartDpdPaProfileFacCal_r", sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
