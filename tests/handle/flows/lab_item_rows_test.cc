// The lab items chosen by their flags and the phone's capability, run through the exported
// lab-tuning start on the bench. The functionality checks run end to end on a seventh-generation
// phone whose PA and LUTs the bench holds: each band reports its Decision rows into its own CSV
// file and logs into its own log file, and the operator sees each RF KPI test as a status text.
// The staged ET lab tuning and the APT smart characterisation are built by their rows.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "handle/exports/lab_start_test_support.h"
#include "handle/exports/production_run_test_support.h"
#include "handle/lab_start_config.h"
#include "lab/func_check/func_check_bench_truth.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/etdpd.h"
#include "quorsim/func_check.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

namespace etdpd = quorsim::etdpd;
namespace fc = quorsim::func_check;

constexpr uint32_t kId = 9;
using func_check_testing::kB1;
using func_check_testing::kB41SubBands;
using func_check_testing::Route;

// The phone's Tx verify indexes of comp routes 0 (band 1) and 26 (band 41).
constexpr uint16_t kVerifyB1 = 7;
constexpr uint16_t kVerifyB41 = 9;

// The functionality check's CFG for bands 1 and 41 of LTE (or NR) at 25 degC without the
// chamber; `kind` "ET" or "DPD".
std::string CheckCfg(const std::string& kind, bool nr = false) {
    const std::string rat = nr ? "NR" : "LTE";
    const std::string routeKey = kind == "ET" ? "BW0_ETK_ROUTE" : "BW0_DPDK_ROUTE";
    std::string text = "[" + rat + " " + kind + " Lab Tool General Settings]\n" + rat +
                       "_BAND = 1,41\n" + routeKey +
                       " = 0,26\nTemperature = 25\nTemperature Chamber Enable = 0\n"
                       "[" +
                       rat + " " + kind +
                       " Lab Tool RF KPI Meas NSFT Common Settings]\n"
                       "Spur_Test_FL_Scale = 1,2\nSpur_Test_FR_Scale = 1,2\n"
                       "Power Tolerance(dB) = 9,9,1,1,1,1\nEVM Spec(%) = 9,9,8,8,8,8\n"
                       "Current Spec(mA) = 9,9,2000,2000,2000,2000\n"
                       "Spur Spec(dBm) = 0,0,-20,-20,-20,-20\n"
                       "Worst_Noise_Margin_Spec(dB) = 3\nExtreme_Worst_Noise_Margin_Spec(dB) = 30\n"
                       "Extreme_EVM_Spec(%) = 0.5\nWorst_Noise_Margin_Variation_Spec(dB) = 3\n"
                       "EVM_Variation_Spec(%) = 2\n"
                       "bypass_mean_worst_noise_margin_thr_otfc_default = 25\n"
                       "mean_worst_noise_margin_thr_otfc_default = 1\n"
                       "mean_evm_thr_otfc_default = -5\nFunctionality_check_times_max = 10\n";
    for (const char* cbw : {"1M4", "3M", "5M", "10M", "15M", "20M"}) {
        text += std::string("Spur_Test_CBW_") + cbw + "_FL_offset = -10,-5\nSpur_Test_CBW_" + cbw +
                "_FR_offset = 5,10\n";
    }
    int n = 1;
    for (const char* band : {"1", "41"}) {
        text += "[" + rat + " DPD Functionality RF KPI Meas NSFT Test Case_" + std::to_string(n++) +
                "]\nBAND Indicator = " + (nr ? "n" : "BAND") + band +
                "\nUplink MCS = " + (nr ? "1" : "4") + "\n" + rat +
                "_Search_Pattern = 0\nUplink Power Sweep Start(dBm) = 23\n"
                "Uplink Power Sweep Stop(dBm) = 23\nTx Power Test Bit Map = 1\n"
                "ACLR Test Bit Map = 1\nEVM Test Bit Map = 1\nManual Mode = 1\n";
    }
    if (nr) {
        // A fifth-generation phone names its routes by comp route.
        return text +
               "[NR TPC table]\nn1_BW0_TPC_WANTED_P_OFFSET = 0.5\n"
               "n41_BW0_TPC_WANTED_P_OFFSET = 0.5\n";
    }
    text +=
        "[LTE TPC table]\nBAND1_CID0_BW0_TPC_WANTED_P_OFFSET = 0.5\n"
        "BAND41_CID26_BW0_TPC_WANTED_P_OFFSET = 0.5\n";
    return text;
}

class LabItemRows : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override {
        DeInit();
        quorsim::failures::Clear();
        quorsim::ResetBench();
    }
    static void DeInit() {
        if (QUORCalibrationLibrary_Handle_Array::Instance().IsActiveHandle(kId)) {
            QUORCalibrationLibrary_DeInit(kId);
        }
    }
    void Reset() {
        DeInit();
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdgeGen7Lte"));
    }
    static void Init() {
        ASSERT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
    }
    static void SetLteItem(size_t item, uint32_t word) {
        quorsim::capability::SetLteCalibrationItem(static_cast<int>(kId), item, word);
    }
    // The functionality checks' two-band bench on a seventh-generation phone: its routes are
    // named by their Tx verify indexes.
    static void UseFuncCheckBench() {
        const int id = static_cast<int>(kId);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(id);
        profile.lists[0][1].clear();
        quorsim::dynamic::Append(&profile.lists[0][1],
                                 func_check_testing::TxVerifyRecord(kVerifyB1, 0));
        quorsim::dynamic::Append(&profile.lists[0][1],
                                 func_check_testing::TxVerifyRecord(kVerifyB41, 26));
        quorsim::dynamic::SetProfile(id, profile);
        etdpd::PhoneTruth pa;
        pa.routes = {Route(1, kVerifyB1, kB1), Route(41, kVerifyB41, kB41SubBands)};
        etdpd::SetTruth(id, pa);
        for (int band : {1, 41}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_RX, 2);
        }
        fc::SetTruth(id, func_check_testing::TwoBandTruth());
    }
    static std::vector<std::string> Lines(const std::string& text) {
        return testing_support::SplitLines(text);
    }
    // The decisions of a band's Decision rows in a report file, in order.
    static std::vector<std::string> Decisions(const std::string& csv, int band) {
        std::vector<std::string> out;
        bool inside = false;
        for (const std::string& line : Lines(csv)) {
            if (!line.empty() && line[0] == '[') {
                inside = line == "[Functionality Decision Temperature 25]";
                continue;
            }
            if (inside && line.rfind(std::to_string(band) + ",", 0) == 0) {
                out.push_back(line.substr(line.rfind(',') + 1));
            }
        }
        return out;
    }
    static bool StatusSent(const std::string& text) {
        for (const S_STATUS_RECORD& status : g_received.statuses) {
            if (text == status.statusText) {
                return true;
            }
        }
        return false;
    }
    static std::string LastError() {
        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        return errors.empty()
                   ? ""
                   : std::to_string(errors.back().code) + " " + errors.back().extraMessage;
    }
    static std::string RefusedClass() {
        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        return errors.empty() || errors.back().code != 4004u ? "" : errors.back().extraMessage;
    }
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
};

// Each functionality check's flag runs its check, which passes: every band's Decision rows are
// in its own report file, each band logs into its own file, and each RF KPI test is shown.
TEST_F(LabItemRows, TheFunctionalityCheckFlagsRunTheChecksIntoPerBandFiles) {
    const struct {
        size_t flag;
        const char* kind;
        const char* banner;
        uint32_t otfcMode, defaultMode;
    } cases[] = {
        {LAB_FLAG_LTE_ET_FUNC_CHECK, "ET", "MMRF LTE ET Functionality Check V8 start", 7, 5},
        {LAB_FLAG_LTE_DPD_FUNC_CHECK, "DPD", "MMRF LTE DPD SMART CHAR V7 start", 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Reset();
        UseFuncCheckBench();
        LabDut dut(kId);
        dut.files.Write("run.cfg", CheckCfg(c.kind));
        dut.Set(c.flag);
        Init();
        ASSERT_EQ(dut.Start(&OnStatus), 0) << RefusedClass();
        const std::string b1 = dut.Text("run_LTE_band_1.csv");
        const std::string b41 = dut.Text("run_LTE_band_41.csv");
        EXPECT_EQ(Decisions(b1, 1),
                  (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
        EXPECT_EQ(Decisions(b41, 41), (std::vector<std::string>{"OTFC", "OTFC"}));
        EXPECT_TRUE(Decisions(b1, 41).empty());
        EXPECT_TRUE(Decisions(b41, 1).empty());
        EXPECT_NE(b1.find("1,0,0,10.0,Error,NA,NA"), std::string::npos);
        // The run's log holds the banner; each band's log its own tests.
        EXPECT_NE(dut.files.Log().find(c.banner), std::string::npos);
        const std::string log1 = dut.Text("run_LTE_band_1.log");
        const std::string log41 = dut.Text("run_LTE_band_41.log");
        EXPECT_NE(log1.find("Test Temperature[0]: 25"), std::string::npos);
        EXPECT_NE(log1.find("RF KPI Band: 1, Route: 0"), std::string::npos);
        EXPECT_EQ(log1.find("RF KPI Band: 41"), std::string::npos);
        EXPECT_NE(log41.find("RF KPI Band: 41, Route: 26"), std::string::npos);
        EXPECT_TRUE(
            StatusSent("LTE RF KPI Band: 1, Route: 0, CBW: 10.0, Freq: 1925000, OTFC "
                       "LUT, Test Case: 1, Test Power: 23.0, RB: 0"));
        EXPECT_TRUE(
            StatusSent("LTE RF KPI Band: 41, Route: 26, CBW: 10.0, Freq: 2593000, "
                       "Default LUT, Test Case: 2, Test Power: 23.0, RB: 0"));
        const std::vector<uint32_t> modes = fc::SeenBy(static_cast<int>(kId)).lutModes;
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(modes.front(), c.otfcMode);
        EXPECT_EQ(modes.at(1), c.defaultMode);
        DeInit();
    }
}

// A failed call of the check fails the run, and the steps after it do not run.
TEST_F(LabItemRows, AFailedCallOfTheFunctionalityCheckFailsTheRun) {
    for (const char* call : {"QUOR_MMRf_CheckDpdFunctionality_r", "VANTIX_LTE_CheckWaveform_r",
                             "QUOR_MMRf_GetDpdSmartCharParameter_r"}) {
        SCOPED_TRACE(call);
        Reset();
        UseFuncCheckBench();
        LabDut dut(kId);
        dut.files.Write("run.cfg", CheckCfg("ET"));
        dut.Set(LAB_FLAG_LTE_ET_FUNC_CHECK);
        dut.Set(LAB_FLAG_LTE_DPD_FUNC_CHECK);
        Init();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.handle = static_cast<int>(kId);
        quorsim::failures::Inject(spec);
        EXPECT_EQ(dut.Start(&OnStatus), 1);
        quorsim::failures::Clear();
        EXPECT_FALSE(Errors().empty());
        EXPECT_EQ(dut.files.Log().find("MMRF LTE DPD SMART CHAR V7 start"), std::string::npos);
        DeInit();
    }
}

// The NR functionality check flags run the NR checks on a fifth-generation phone's NR PA: each
// passes, with n1's and n41's Decision rows in their own NR band files; a failed NR measurement
// fails the run.
TEST_F(LabItemRows, TheNrFunctionalityCheckFlagsRunTheNrChecks) {
    const struct {
        size_t flag;
        const char* kind;
        const char* banner;
        uint32_t otfcMode, defaultMode;
    } cases[] = {
        {LAB_FLAG_NR_ET_FUNC_CHECK, "ET", "MMRF NR ET Functionality Check V8 start", 7, 5},
        {LAB_FLAG_NR_DPD_FUNC_CHECK, "DPD", "MMRF NR DPD SMART CHAR V7 start", 3, 1},
    };
    const auto useNrBench = [&] {
        Reset();
        const int id = static_cast<int>(kId);
        SetLteItem(kLteItemGenerationVersion, (5u << 2) | 1u);
        etdpd::PhoneTruth pa;
        pa.routes = {Route(1, 0, kB1, etdpd::EtRat::kNr),
                     Route(41, 26, kB41SubBands, etdpd::EtRat::kNr)};
        etdpd::SetTruth(id, pa);
        for (int band : {1, 41}) {
            quorsim::ports::SetPort(quorsim::SimRat::kNr, band, 0, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kNr, band, 0, RF_PORT_TYPE_RX, 2);
        }
        fc::SetTruth(id, func_check_testing::TwoBandTruth(true));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        useNrBench();
        LabDut dut(kId);
        dut.files.Write("run.cfg", CheckCfg(c.kind, true));
        dut.Set(c.flag);
        Init();
        ASSERT_EQ(dut.Start(&OnStatus), 0) << LastError();
        EXPECT_NE(dut.files.Log().find(c.banner), std::string::npos);
        EXPECT_EQ(Decisions(dut.Text("run_NR_band_1.csv"), 1),
                  (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
        EXPECT_EQ(Decisions(dut.Text("run_NR_band_41.csv"), 41),
                  (std::vector<std::string>{"OTFC", "OTFC"}));
        EXPECT_TRUE(
            StatusSent("NR RF KPI Band: 41, Route: 26, CBW: 10.0, Freq: 2593000, "
                       "Default LUT, Test Case: 2, Test Power: 23.0, RB: 0"));
        const std::vector<uint32_t> modes = fc::SeenBy(static_cast<int>(kId)).lutModes;
        ASSERT_GE(modes.size(), 2u);
        EXPECT_EQ(modes[0], c.otfcMode);
        EXPECT_EQ(modes[1], c.defaultMode);
        DeInit();
    }
    useNrBench();
    LabDut dut(kId);
    dut.files.Write("run.cfg", CheckCfg("ET", true));
    dut.Set(LAB_FLAG_NR_ET_FUNC_CHECK);
    Init();
    quorsim::FailureSpec spec;
    spec.function = "VANTIX_NR_DPD_KPI_V7_FetchResult_r";
    spec.handle = static_cast<int>(kId);
    spec.result = -1;
    quorsim::failures::Inject(spec);
    EXPECT_EQ(dut.Start(&OnStatus), 1);
    quorsim::failures::Clear();
    ASSERT_FALSE(Errors().empty());
    EXPECT_EQ(Errors().back().code, 3000u);
}

// The staged ET lab tuning is built by its row on a phone of the seventh ET generation with
// the special-function bits, for either RAT's switch; without its configuration it fails, and
// the failure is the run's.
TEST_F(LabItemRows, TheEtTuningSwitchesBuildTheStagedEtLabTuning) {
    constexpr size_t kEtModuleSupportItem = 6;
    constexpr size_t kEtSpecialFunctionItem = 48;
    SetLteItem(kEtModuleSupportItem, (4u << 2) | 1u);
    SetLteItem(kEtSpecialFunctionItem, 0x21u);
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_ET_TUNING_FIRST);  // the initial group-delay search
    Init();
    EXPECT_EQ(dut.Start(&OnStatus), 1);
    EXPECT_NE(dut.files.Log().find("MMRF LTE ET Lab Tuning V7 start"), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);

    // Without the special-function bits the older generation's row is chosen instead.
    Reset();
    SetLteItem(kEtModuleSupportItem, (4u << 2) | 1u);
    LabDut other(kId);
    other.Set(LAB_FLAG_LTE_ET_TUNING_FIRST);
    Init();
    EXPECT_EQ(other.Start(&OnStatus), 0);
    EXPECT_EQ(other.files.Log().find("ET Lab Tuning V7 start"), std::string::npos);
}

// On a phone of the eighth ET generation the ET tuning switches build the ET smart
// characterisation V8; without its configuration it fails, and the failure is the run's.
TEST_F(LabItemRows, TheEtTuningSwitchesBuildTheEtSmartCharacterisationV8) {
    constexpr size_t kEtModuleSupportItem = 6;
    SetLteItem(kEtModuleSupportItem, (5u << 2) | 1u);
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_ET_TUNING_FIRST + 2);  // the ETM bias search
    Init();
    EXPECT_EQ(dut.Start(&OnStatus), 1);
    EXPECT_FALSE(Errors().empty());
    EXPECT_EQ(RefusedClass(), "");
    EXPECT_NE(dut.files.Log().find("CMmrfEtSmartCharV8"), std::string::npos);
}

// The ET GC search flag builds the lab GC search on a phone of the seventh ET generation (a
// configuration without search bandwidths searches nothing).
TEST_F(LabItemRows, TheEtGcSearchFlagBuildsTheLabGcSearch) {
    constexpr size_t kEtModuleSupportItem = 6;
    SetLteItem(kEtModuleSupportItem, (4u << 2) | 1u);
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_ET_GC_SEARCH);
    Init();
    EXPECT_EQ(dut.Start(&OnStatus), 0);
    EXPECT_NE(dut.files.Log().find("MMRF ET GC Search start"), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
}

// The LTE DPD bias flag builds the DPD lab PA-bias tuning on a phone of the seventh DPD
// generation.
TEST_F(LabItemRows, TheDpdBiasFlagBuildsTheDpdLabPaBiasTuning) {
    constexpr size_t kLteDpdItem = 14;
    SetLteItem(kLteDpdItem, (4u << 2) | 1u);
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_DPD_BIAS);
    Init();
    dut.Start(&OnStatus);
    EXPECT_NE(dut.files.Log().find("MMRF DPD Pa Bias start"), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
}

// The ET bias flag builds the lab PA-bias tuning on a phone of the seventh ET generation (a
// configuration without routes has no code word: the run only resets the bias).
TEST_F(LabItemRows, TheEtBiasFlagBuildsTheLabPaBiasTuning) {
    constexpr size_t kEtModuleSupportItem = 6;
    SetLteItem(kEtModuleSupportItem, (4u << 2) | 1u);
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_ET_BIAS);
    Init();
    EXPECT_EQ(dut.Start(&OnStatus), 0) << LastError();
    EXPECT_NE(dut.files.Log().find("MMRF ET Pa Bias start"), std::string::npos);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
}

// Both gain-dispersion flags build the ET lab characterisation V9 for LTE and then NR on a
// phone of the ninth ET generation (LTE ET parameter 7, NR ET parameter 4). The phone tells no
// V9 ET routes, so the LTE item fails the run (4004) before any calibration.
TEST_F(LabItemRows, TheGainDispersionFlagsBuildTheEtLabCharacterisation) {
    constexpr size_t kEtModuleSupportItem = 6;
    constexpr size_t kNrEtItem = 6;
    SetLteItem(kEtModuleSupportItem, (7u << 2) | 1u);
    quorsim::capability::NrPhone nr;
    nr.generation = 3;
    nr.calibrationItems[kNrEtItem] = (4u << 2) | 1u;
    quorsim::capability::Describe(static_cast<int>(kId), nr);
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_GAIN_DISPERSION);
    dut.Set(LAB_FLAG_NR_GAIN_DISPERSION);
    Init();
    EXPECT_EQ(dut.Start(&OnStatus), 1);
    EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find("MMRF ET lab char start V9"), std::string::npos);
    EXPECT_NE(log.find("CMmrfEtLabCharV9::ParseCalibrationConfig"), std::string::npos);
}

// Either APT search flag of a RAT builds the APT smart characterisation for that RAT. Its run
// is not in this library yet, so the item fails the run rather than passing without a search.
TEST_F(LabItemRows, AnAptSearchFlagBuildsTheAptSmartCharacterisation) {
    const struct {
        size_t flag;
        const char* ratSel;  // the item's RAT selector, as its base logs it
    } cases[] = {
        {LAB_FLAG_LTE_APT_PA_BIAS_SEARCH, "m_ratSel 0"},
        {LAB_FLAG_LTE_APT_VPA_SEARCH, "m_ratSel 0"},
        {LAB_FLAG_NR_APT_VPA_SEARCH, "m_ratSel 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ratSel);
        Reset();
        LabDut dut(kId);
        dut.Set(c.flag);
        Init();
        EXPECT_EQ(dut.Start(&OnStatus), 1);
        EXPECT_FALSE(Errors().empty());
        EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
        // The APT step comes after the ET lab tuning step: its item is built there.
        const std::string log = dut.files.Log();
        const size_t step = log.find("EnableEtLabTuning: 0");
        ASSERT_NE(step, std::string::npos);
        EXPECT_NE(log.find(c.ratSel, step), std::string::npos);
        DeInit();
    }
}

// The APT smart characterisation's band calibration calibrates the Tx power of its RAT only:
// the item built by the lab run turns the RAT's APC switch on and its AGC and TAS switches off,
// and leaves the other RAT's switches alone. (The bench's NR phone is refused by the item's
// utility before the item is built, so only the LTE item is run here; the item's own tests
// cover both RATs.)
TEST_F(LabItemRows, TheAptSmartCharacterisationCalibratesOnlyTheTxPowerOfItsRat) {
    Reset();
    LabDut dut(kId);
    dut.Set(LAB_FLAG_LTE_APT_PA_BIAS_SEARCH);
    Init();
    EXPECT_EQ(dut.Start(&OnStatus), 1);
    const StartConfigImage& start =
        QUORCalibrationLibrary_Handle_Array::Instance().Get(kId)->GetStartConfig();
    EXPECT_EQ(start.Value(START_FLAG_LTE_APC), 1) << LastError();
    EXPECT_EQ(start.Value(START_FLAG_LTE_AGC), 0);
    EXPECT_EQ(start.Value(START_FLAG_LTE_TAS_RX), 0);
    EXPECT_EQ(start.Value(START_FLAG_LTE_TAS_TX), 0);
    EXPECT_EQ(start.Value(START_FLAG_NR_APC), 0);
    DeInit();
}

// A lab-tuning run on a car-kit bench with a car-kit phone: the phone's carkit map wires its
// LTE Tx verify indexes of bands 1 and 41 through car kit 3, which the instrument has at port 4
// behind a 6 dB cable it compensates per car kit; car kit 0's port 1 loses 6 dB that the
// instrument does not know of. The functionality check measures on car kit 3's port and
// decides as on a lossless bench.
TEST_F(LabItemRows, ALabRunWithACarkitPhoneMeasuresOnTheCarkitsPorts) {
    UseFuncCheckBench();
    const int id = static_cast<int>(kId);
    quorsim::capability::CarkitPhone carkits;
    carkits.routes[0] = {{kVerifyB1, 1, 3, 0}, {kVerifyB41, 41, 3, 0}};
    quorsim::capability::Describe(id, carkits);
    quorsim::ports::SetCarkitMode(true);
    for (int band : {1, 41}) {
        quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 3, RF_PORT_TYPE_TX, 4);
    }
    quorsim::ports::SetCarkitHasLoss(3, true);
    quorsim::ports::SetCarkitLoss(0, 3, {{8000, 6.0}, {30000, 6.0}});
    quorsim::rf::SetTrueLoss(id, 4, 0, {{8000, 6.0}, {30000, 6.0}});
    quorsim::rf::SetTrueLoss(id, 1, 0, {{8000, 6.0}, {30000, 6.0}});
    LabDut dut(kId);
    dut.files.Write("run.cfg", CheckCfg("ET"));
    dut.Set(LAB_FLAG_LTE_ET_FUNC_CHECK);
    Init();
    ASSERT_EQ(dut.Start(&OnStatus), 0) << LastError();
    EXPECT_EQ(Decisions(dut.Text("run_LTE_band_1.csv"), 1),
              (std::vector<std::string>{"OTFC", "OTFC", "Default", "Default", "Error"}));
    EXPECT_EQ(Decisions(dut.Text("run_LTE_band_41.csv"), 41),
              (std::vector<std::string>{"OTFC", "OTFC"}));
    EXPECT_EQ(quorsim::rf::CurrentPort(id, quorsim::SimRat::kLte, 0), 4);
    const std::optional<quorsim::ports::AppliedLoss> tx =
        quorsim::ports::Applied(id, quorsim::SimRat::kNone, 0);
    ASSERT_TRUE(tx.has_value());
    EXPECT_EQ(tx->carkits, std::vector<int>{3});
}

// Either DPD search flag builds the DPD smart characterisation of the phone's DPD generation
// (LTE DPD parameter 6 or 7: the ninth, any other: the eighth). The run has no search settings in its CFG, so
// the item fails the run rather than passing without a search.
TEST_F(LabItemRows, ADpdSearchFlagBuildsTheDpdSmartCharacterisation) {
    constexpr size_t kLteDpdItem = 14;
    const struct {
        uint32_t parameter;
        const char* built;  // what the generation's item logs first
    } generations[] = {{6, "This build DPD SmartChar 2.0 was compiled at "},
                       {7, "This build DPD SmartChar 2.0 was compiled at "},
                       {5, "CMmrfDpdSmartCharV8::ParseCalibrationConfig()"},
                       {8, "CMmrfDpdSmartCharV8::ParseCalibrationConfig()"}};
    for (const auto& g : generations) {
        for (size_t flag : {LAB_FLAG_LTE_DPD_PA_BIAS_SEARCH, LAB_FLAG_LTE_DPD_VPA_SEARCH}) {
            SCOPED_TRACE(std::to_string(g.parameter) + " " + std::to_string(flag));
            Reset();
            SetLteItem(kLteDpdItem, (g.parameter << 2) | 1u);
            LabDut dut(kId);
            dut.Set(flag);
            Init();
            EXPECT_EQ(dut.Start(&OnStatus), 1);
            EXPECT_FALSE(Errors().empty());
            EXPECT_EQ(RefusedClass().find("is not built"), std::string::npos);
            EXPECT_NE(dut.files.Log().find(g.built), std::string::npos);
            DeInit();
        }
    }
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
