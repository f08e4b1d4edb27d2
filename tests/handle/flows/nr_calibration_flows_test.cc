// The NR calibration run flows on a handle whose NR and multi-mode RF capability the test
// writes: the transceiver item each NR generation builds, the multiport and multi-DUT
// handling, the TAS, SRS and multi-coupler gates, DPD and ET by version behind the Tx power
// flag and the bypass keys, the tasks' own gates, and the crystal step's refusals.

#include "handle/flows/nr_calibration_flows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "handle/flows/gge_calibration_flows.h"
#include "handle/flows/lte_flow_test_support.h"
#include "handle/flows/nr_item_registry.h"
#include "handle/flows/task_table.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace {

using lte_flow_testing::Capable;
using lte_flow_testing::LteFlowTest;

constexpr char kDornElvaRefusal[] =
    "Dorn/Elva FHC does not handle divider flow, please enable instrument multiport setting on UI";

class NrFlowTest : public LteFlowTest {
  protected:
    void SetNrItem(size_t item, uint32_t word) {
        Phone().nr.capability.calibrationItems[item] = word;
    }
    void SetNrGeneration(uint32_t generation) {
        SetNrItem(kNrItemGenerationVersion, Capable(generation));
    }
    // A fresh handle and phone of an NR generation, with the Rx gain and Tx power flags, the
    // multiport setting as asked and an instrument every DUT holds per command.
    void UseTrxCalibration(uint32_t generation, bool multiport = true) {
        TearDown();
        SetUp();
        Set(START_FLAG_NR_AGC);
        Set(START_FLAG_NR_APC);
        Set(START_FLAG_NR_MULTIPORT_SETTING, multiport ? 1 : 0);
        SetNrGeneration(generation);
        quorsim::instrument::SetMultiDutTestMode(2);
    }
    // The journal's lines of the multi-DUT passes.
    static bool Logged(const std::string& text) {
        for (const std::string& line : mmrf_testing::g_lines) {
            if (line.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

// ---- The transceiver calibration -------------------------------------------------------------

// Generation 1 runs the list-mode family (its row builds the Rx gain and Tx power items too),
// 2 and 3 the multi-mode fast-hopping item; another generation, or none, builds nothing. This
// bare phone has none of the configured bands, so every item that starts fails.
// Whether a status of this code reached the caller's status callback.
bool Delivered(uint32_t code) {
    return std::any_of(driver_testing::g_statuses.begin(), driver_testing::g_statuses.end(),
                       [code](const driver_testing::DeliveredStatus& s) { return s.code == code; });
}

TEST_F(NrFlowTest, EachGenerationBuildsItsTransceiverItem) {
    struct Case {
        int generation;  // -1: the generation item not capable
        std::vector<std::string> started;
    };
    const Case cases[] = {
        {1, {"CMmrfFhcCaV7Class"}},
        {2, {"CMmrfFhcCaClass"}},
        {3, {"CMmrfFhcCaClass"}},
        {0, {}},
        {4, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        UseTrxCalibration(c.generation < 0 ? 0u : static_cast<uint32_t>(c.generation));
        if (c.generation < 0) {
            SetNrItem(kNrItemGenerationVersion, 2u << 2);
        }
        const int32_t result = RunNrTrxCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.started);
        EXPECT_EQ(result != 0, !c.started.empty());
        EXPECT_EQ(Sent("VANTIX_Common_EnableMultiPortFhc_r"), c.generation == 3 ? 1u : 0u);
    }
    // Neither flag: nothing at all.
    UseTrxCalibration(2);
    Set(START_FLAG_NR_AGC, 0);
    Set(START_FLAG_NR_APC, 0);
    EXPECT_EQ(RunNrTrxCalibration(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
}

// Generations 2 and 3 need the multiport setting: 6001 before any item (generation 3 enables
// the instrument's multi-port fast hopping first); generation 1 does not ask for it.
TEST_F(NrFlowTest, WithoutTheMultiportSettingOnlyGenerationOneRuns) {
    for (uint32_t generation : {1u, 2u, 3u}) {
        SCOPED_TRACE(generation);
        UseTrxCalibration(generation, false);
        const std::pair<int32_t, std::string> thrown = Thrown([this] { RunNrTrxCalibration(H()); });
        if (generation == 1) {
            EXPECT_EQ(thrown.first, 0);
            EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaV7Class"});
            continue;
        }
        EXPECT_EQ(thrown, std::make_pair(int32_t{6001}, std::string(kDornElvaRefusal)));
        EXPECT_TRUE(ItemsStarted().empty());
        EXPECT_EQ(Sent("VANTIX_Common_EnableMultiPortFhc_r"), generation == 3 ? 1u : 0u);
        // Summarised and thrown: the start body reports what it catches, once.
        EXPECT_FALSE(Delivered(6001u));
    }
}

// In multi-DUT test mode 3 the Tx pass comes first; when it fails the Rx pass is not run, and
// both flags are what they were, so the DPD and ET gates after it still see Tx power.
TEST_F(NrFlowTest, AFailingTxPassEndsThePassesAndKeepsTheFlags) {
    UseTrxCalibration(2);
    quorsim::instrument::SetMultiDutTestMode(3);
    EXPECT_EQ(RunNrTrxCalibration(H()), 1);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaClass"});
    EXPECT_TRUE(Logged("[Multi DUTs mode - Tx]"));
    EXPECT_FALSE(Logged("[Multi DUTs mode - Rx]"));
    EXPECT_EQ(Sent("VANTIX_Common_EnterSyncPhase_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_Common_LeaveSyncPhase_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 1u);
    EXPECT_TRUE(FlagOf(START_FLAG_NR_APC));
    EXPECT_TRUE(FlagOf(START_FLAG_NR_AGC));
    // The Rx pass alone, for a DUT with the Rx gain flag only.
    UseTrxCalibration(2);
    Set(START_FLAG_NR_APC, 0);
    quorsim::instrument::SetMultiDutTestMode(3);
    EXPECT_EQ(RunNrTrxCalibration(H()), 1);
    EXPECT_FALSE(Logged("[Multi DUTs mode - Tx]"));
    EXPECT_TRUE(Logged("[Multi DUTs mode - Rx]"));
    EXPECT_EQ(Sent("VANTIX_Common_EnterSyncPhase_r"), 0u);
    EXPECT_EQ(Sent("VANTIX_Common_WaitOtherDuts_r"), 1u);
}

// ---- TAS transceiver, SRS and multi-coupler ------------------------------------------------

TEST_F(NrFlowTest, TheTasTransceiverCalibrationRunsOnGenerationThreeByItsFlags) {
    struct Case {
        const char* what;
        bool tasRx;
        bool tasTx;
        bool targetCalibratesTas;  // support_en_tas_calibration capable with bit 0
        uint32_t generation;
        bool runs;
    };
    const Case cases[] = {
        {"TAS Rx, the target calibrates TAS itself", true, false, true, 3, false},
        {"TAS Rx", true, false, false, 3, true},
        {"TAS Tx, the target calibrates TAS itself", false, true, true, 3, true},
        {"neither flag", false, false, false, 3, false},
        {"generation 2", true, true, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Set(START_FLAG_NR_TAS_RX, c.tasRx ? 1 : 0);
        Set(START_FLAG_NR_TAS_TX, c.tasTx ? 1 : 0);
        Set(START_FLAG_NR_MULTIPORT_SETTING);
        SetMmrf(kMmrfItemSupportEnTasCalibration, c.targetCalibratesTas ? Capable(1) : 0u);
        SetNrGeneration(c.generation);
        quorsim::instrument::SetMultiDutTestMode(2);
        const int32_t result = RunNrTasTrxCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.runs ? std::vector<std::string>{"CMmrfFhcCaClass"}
                                         : std::vector<std::string>{});
        EXPECT_EQ(result != 0, c.runs);
    }
    // Generation 3 without the multiport setting is refused; generation 2 never asks.
    for (uint32_t generation : {2u, 3u}) {
        TearDown();
        SetUp();
        Set(START_FLAG_NR_TAS_TX);
        SetNrGeneration(generation);
        const std::pair<int32_t, std::string> thrown =
            Thrown([this] { RunNrTasTrxCalibration(H()); });
        EXPECT_EQ(thrown.first, generation == 3 ? 6001 : 0);
        if (generation == 3) {
            EXPECT_EQ(thrown.second,
                      "NR Tas FHC does not handle divider flow, please enable "
                      "instrument multiport setting on UI");
            EXPECT_FALSE(Delivered(6001u));
        }
        EXPECT_TRUE(ItemsStarted().empty());
    }
}

TEST_F(NrFlowTest, SrsAndMultiCouplerFollowTheirFlagAndCapability) {
    struct Case {
        const char* what;
        E_START_CONFIG_FLAG flag;
        size_t item;
        uint32_t word;
        const char* started;  // null: nothing
    };
    const Case cases[] = {
        {"SRS", START_FLAG_NR_SRS, kMmrfItemSupportEnSrsTxCal, Capable(0), "CMmrfFhcSrsV7Class"},
        {"SRS not capable", START_FLAG_NR_SRS, kMmrfItemSupportEnSrsTxCal, 0u, nullptr},
        {"multi-coupler, bits 0, 1 and 3", START_FLAG_NR_MULTI_COUPLER,
         kMmrfItemSupportEnMultiCplCal, 0xB, "CMmrfFhcMultiCplV8Class"},
        // The LTE twin's parameter bit 0 (word bit 2) is not the NR one.
        {"multi-coupler, bits 0, 2 and 3", START_FLAG_NR_MULTI_COUPLER,
         kMmrfItemSupportEnMultiCplCal, 0xD, nullptr},
        {"multi-coupler, bits 0 and 1", START_FLAG_NR_MULTI_COUPLER, kMmrfItemSupportEnMultiCplCal,
         0x3, nullptr},
    };
    // Each flag's rows name one item for every NR generation: the phone's capability alone
    // gates it.
    for (const uint32_t generation : {1u, 2u, 3u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", generation " + std::to_string(generation));
            TearDown();
            SetUp();
            SetNrGeneration(generation);
            SetMmrf(c.item, c.word);
            quorsim::instrument::SetMultiDutTestMode(2);
            const auto run = [this, &c] {
                return c.flag == START_FLAG_NR_SRS ? RunNrSrsCalibration(H())
                                                   : RunNrMultiCplCalibration(H());
            };
            EXPECT_EQ(run(), 0);  // without the flag
            EXPECT_TRUE(ItemsStarted().empty());
            Set(c.flag);
            Thrown(run);
            if (c.started == nullptr) {
                EXPECT_TRUE(ItemsStarted().empty());
            } else {
                ASSERT_FALSE(ItemsStarted().empty());
                EXPECT_EQ(ItemsStarted().back(), c.started);
            }
        }
    }
}

// ---- The calibration step: DPD and ET ------------------------------------------------------

// The step opens only for the transceiver, SRS, TAS and multi-coupler flags; DPD and ET run
// behind the Tx power flag, the bypass keys and the capability, by version.
TEST_F(NrFlowTest, DpdAndEtRunBehindTxPowerTheBypassKeysAndTheirVersion) {
    struct Case {
        const char* what;
        bool apc;
        const char* cfg;
        uint32_t dpd;  // the dpd_support_info word
        uint32_t et;
        std::vector<std::string> started;
        bool fails;
    };
    // On this bare phone the V7 items find nothing to calibrate and pass; the V8 and V9 items
    // find no data and fail, and a failing DPD item ends the step before ET.
    const Case cases[] = {
        {"V7 both",
         true,
         "",
         Capable(1),
         Capable(1),
         {"CMmrfDpdV7Class", "CMmrfEtCalibrationV7"},
         false},
        {"V8 DPD fails, no ET", true, "", Capable(2), Capable(2), {"CMmrfDpdV8Class"}, true},
        {"V9 by 3", true, "", Capable(3), Capable(1), {"CMmrfDpdV9Class"}, true},
        {"V9 by 4", true, "", Capable(4), Capable(1), {"CMmrfDpdV9Class"}, true},
        {"DPD version 5: no DPD, no error",
         true,
         "",
         Capable(5),
         Capable(1),
         {"CMmrfEtCalibrationV7"},
         false},
        {"DPD not capable", true, "", 1u << 2, Capable(2), {"CMmrfEtCalibrationV8"}, true},
        {"ET V9 by 4", true, "", 0u, Capable(4), {"CMmrfEtCalibrationV9"}, true},
        {"DPD bypassed",
         true,
         "[NR DPD]\nBYPASS_DPD_CALIBRATION = 1\n",
         Capable(1),
         Capable(1),
         {"CMmrfEtCalibrationV7"},
         false},
        {"ET bypassed",
         true,
         "[NR ET]\nBYPASS_ET_CALIBRATION = 1\n",
         Capable(1),
         Capable(1),
         {"CMmrfDpdV7Class"},
         false},
        {"Tx power flag clear", false, "", Capable(1), Capable(1), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Set(START_FLAG_NR_AGC);
        Set(START_FLAG_NR_APC, c.apc ? 1 : 0);
        Set(START_FLAG_NR_MULTIPORT_SETTING);
        // No generation: the transceiver calibration builds nothing.
        SetNrItem(kNrItemDpdSupportInfo, c.dpd);
        SetNrItem(kNrItemEtSupportInfo, c.et);
        if (c.cfg[0] != '\0') {
            UseCfg(c.cfg);
        }
        quorsim::instrument::SetMultiDutTestMode(2);
        const int32_t result = RunNrCalibration(H());
        EXPECT_EQ(ItemsStarted(), c.started);
        EXPECT_EQ(result != 0, c.fails);
    }
}

// The FR1 DPD and ET flags do not open the step; their tasks build the item of the version
// the capability names, its capable bit not asked, without the Tx power flag or bypass keys.
TEST_F(NrFlowTest, TheDpdAndEtFlagsRunOnlyThroughTheirTasks) {
    Set(START_FLAG_NR_FR1_DPD);
    Set(START_FLAG_NR_ET);
    SetNrItem(kNrItemDpdSupportInfo, 2u << 2);  // version 2, not capable
    SetNrItem(kNrItemEtSupportInfo, Capable(3));
    UseCfg("[NR DPD]\nBYPASS_DPD_CALIBRATION = 1\n[NR ET]\nBYPASS_ET_CALIBRATION = 1\n");
    EXPECT_EQ(RunNrCalibration(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
    Thrown([this] { RunNrDpdCalibration(H()); });
    Thrown([this] { RunNrEtCalibration(H()); });
    EXPECT_EQ(ItemsStarted(),
              (std::vector<std::string>{"CMmrfDpdV8Class", "CMmrfEtCalibrationV9"}));
    // Without their flags the tasks do nothing; another version builds nothing.
    TearDown();
    SetUp();
    SetNrItem(kNrItemDpdSupportInfo, Capable(1));
    EXPECT_EQ(RunNrDpdCalibration(H()), 0);
    Set(START_FLAG_NR_FR1_DPD);
    SetNrItem(kNrItemDpdSupportInfo, Capable(6));
    EXPECT_EQ(RunNrDpdCalibration(H()), 0);
    EXPECT_TRUE(ItemsStarted().empty());
}

// A failing transceiver calibration does not keep SRS and the rest from running, but the step
// returns its failure even when everything after it passes.
TEST_F(NrFlowTest, AFailedTransceiverCalibrationFailsTheStep) {
    UseTrxCalibration(2);
    EXPECT_NE(RunNrCalibration(H()), 0);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaClass"});
}

// ---- The crystal step ------------------------------------------------------------------------

TEST_F(NrFlowTest, TheCrystalStepRefusesTargetsItCannotServe) {
    struct Case {
        const char* what;
        bool capId;
        bool cload;
        int afcNvram;  // -1: not capable, else the AFC version of a capable item
        bool singleTone;
        uint32_t rxAfc;  // support_rx_afc_cal
        const char* detail;
    };
    const Case cases[] = {
        {"no single tone", true, false, 2, false, Capable(1),
         "MMRF AFC single tone is not supported."},
        {"AFC version 4", true, false, 4, true, 0, "AFC version 4 is not supported"},
        {"no set/get", true, false, -1, true, 0, "MMRF set_get nvram is not supported."},
        {"CAP ID with cload below version 2", true, true, 1, true, 0,
         "MMRF CLoad is not supported."},
        {"AFC with cload", false, true, 2, false, Capable(2), "MMRF CLoad is not supported."},
        {"AFC on AAC data", false, false, 3, true, 0, "MMRF AAC is not supported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Set(c.capId ? START_FLAG_NR_CAP_ID : START_FLAG_NR_AFC);
        SetMmrf(kMmrfItemSupport32kLess, c.cload ? 1u : 0u);
        SetMmrf(kMmrfItemSupportMmrfAfcNvram,
                c.afcNvram < 0 ? 0u : Capable(static_cast<uint32_t>(c.afcNvram)));
        SetMmrf(kMmrfItemSupportMmAfc, c.singleTone ? 1u : 0u);
        SetMmrf(kMmrfItemSupportRxAfcCal, c.rxAfc);
        EXPECT_EQ(RunNrAfc(H()), 1);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 4004u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        EXPECT_TRUE(ItemsStarted().empty());
    }
}

// Both flags choose the crystal-mode row; the AFC flag alone the AFC-mode row; the single
// tone of the second form serves as well as the first; and the AFC step runs NR after LTE.
TEST_F(NrFlowTest, TheCrystalFlagsChooseTheMultiModeAfcItemsMode) {
    StartConfigImage start;
    start.SetFlag(START_FLAG_NR_CAP_ID, 1);
    start.SetFlag(START_FLAG_NR_AFC, 1);
    const NrItemRow* both = ChooseItemRow(NrCrystalRows(), start, NrChoiceFacts{});
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->itemFlag, START_FLAG_NR_CAP_ID);
    start.SetFlag(START_FLAG_NR_CAP_ID, 0);
    const NrItemRow* afc = ChooseItemRow(NrCrystalRows(), start, NrChoiceFacts{});
    ASSERT_NE(afc, nullptr);
    EXPECT_EQ(afc->itemFlag, START_FLAG_NR_AFC);
    EXPECT_NE(afc->make, both->make);

    Set(START_FLAG_NR_AFC);
    SetMmrf(kMmrfItemSupportMmrfAfcNvram, Capable(2));
    SetMmrf(kMmrfItemSupportRxAfcCal, Capable(2));
    Thrown([this] { RunAfcCalibration(H()); });
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmAfcClass"});
}

// ---- Tasks -----------------------------------------------------------------------------------

TEST_F(NrFlowTest, TheNrTasksRunTheirSteps) {
    for (uint16_t id : {17, 20, 30, 31, 46, 48}) {
        SCOPED_TRACE(id);
        const TaskRecord* task = FindTaskRecord(id);
        ASSERT_NE(task, nullptr);
        EXPECT_NE(task->run, nullptr);
    }
    EXPECT_EQ(FindTaskRecord(30)->run, &RunNrTrxCalibration);
    EXPECT_EQ(FindTaskRecord(48)->run, &RunNrTasTrxCalibration);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
