// The LTE transceiver flow on the bench's LTE phone profiles, one per generation whose
// fast-hopping family this library builds, read by the library's own target information: the
// flow builds that generation's family (its fast-hopping driver runs, driving the Rx gain and
// Tx power items of the same generation) and the phone ends up holding that generation's
// records of every band's routes, on the phone's truth. The CFG and INI are the sample's.
// Expected classes come from the generation table of the flow for the profile's capability
// words; expected figures from the phone's truth record.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_flow_test_support.h"
#include "handle/handle_test_support.h"
#include "items/base/driver_test_support.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"
#include "quorsim/control.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace {

const std::string kExamples = QUORCAL_EXAMPLES_DIR;
constexpr int kLteRat = 0;  // the truth's RAT selector of LTE
// Losses and PA gains are held in 1/32 dB; a sweep's reading lands within a few steps.
constexpr double kStepTolerance = 3.0;
// A PA gain is the sweep's one reading of its level against the PRF: the sample's 0.362 dB.
constexpr double kTxTolerance = 32 * 0.362;

class LteGenerationBenchFlowTest : public driver_testing::DriverTest {
  protected:
    // The profile's phone with the sample's CFG and the INI of its generation.
    void UseProfile(const char* profile, const char* ini) {
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), profile)) << profile;
        UseCfg(testing_support::ReadFile(kExamples + "/lte_production_run.cfg"));
        handle_->SetIni(std::make_unique<TIniFile>(
            WriteFile("run.ini", testing_support::ReadFile(kExamples + "/" + ini)).c_str()));
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        for (int flag : {START_FLAG_LTE_FHC, START_FLAG_LTE_AGC, START_FLAG_LTE_APC}) {
            handle_->StartConfig().SetFlag(static_cast<E_START_CONFIG_FLAG>(flag), 1);
        }
    }
    static std::vector<std::string> ItemsStarted() {
        return lte_flow_testing::ClassesStartedIn(driver_testing::g_lines);
    }
    // True when some log line names an operation of `itemClass`.
    static bool Logged(const std::string& itemClass) {
        return !driver_testing::LinesWith(itemClass + "::").empty();
    }
    std::string LastStatus() const {
        return driver_testing::g_statuses.empty() ? "" : driver_testing::g_statuses.back().detail;
    }
    // The truth's LTE routes of one direction, by calibration index.
    template <typename Routes>
    static std::map<int, typename Routes::mapped_type> LteRoutes(const Routes& routes) {
        std::map<int, typename Routes::mapped_type> lte;
        for (const auto& [key, route] : routes) {
            if (key.first == kLteRat) {
                lte[key.second] = route;
            }
        }
        return lte;
    }
    std::map<int, quorsim::MmrfRxRouteTruth> RxRoutes() const {
        return LteRoutes(quorsim::truth::Of(Id()).mmrf.rx);
    }
    std::map<int, quorsim::MmrfTxRouteTruth> TxRoutes() const {
        return LteRoutes(quorsim::truth::Of(Id()).mmrf.tx);
    }
    static double TrueLoss(const quorsim::MmrfRxRouteTruth& route, int path, int powerMode,
                           int mode, uint16_t dl) {
        return 32.0 * quorsim::mmrf_truth::RxLossDb(route, path, powerMode, mode, dl * 100u);
    }
    // Cables of lossDb between the profile's ports (Tx 1, Rx main 2, Rx diversity 3) and the
    // tester, in the library's tables under every name the items give the bands (indices 0 to
    // 2, band number - 1).
    void UseCompensatedCables(double lossDb) {
        const std::vector<quorsim::LossPoint> loss{{17000, lossDb}, {28000, lossDb}};
        const int links[3][3] = {
            {RF_PORT_TYPE_TX, 0, 1}, {RF_PORT_TYPE_RX, 1, 2}, {RF_PORT_TYPE_RXD, 2, 3}};
        for (const auto& link : links) {
            for (int band : {0, 1, 2, 6}) {
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, link[1],
                                            quorsim::ports::kEveryCarkit, loss);
            }
            quorsim::rf::SetTrueLoss(Id(), link[2], link[1], loss);
        }
    }
    // The third CA generation's records of every route of the truth against it (1/32 dB): the
    // Rx route records' HPM losses within `tolerance`, the Tx route tables' PA gains within
    // `txTolerance`.
    void ExpectThirdCaRecordsAtTruth(double tolerance, double txTolerance) {
        for (const auto& [id, route] : RxRoutes()) {
            SCOPED_TRACE(testing::Message() << "Rx route " << id);
            const auto record = quorsim::lte_rx::StoredCaV3Route(Id(), id);
            ASSERT_TRUE(record.has_value());
            const LteCaV3Type1Record& type1 = record->type1;
            EXPECT_EQ(type1.band, route.band);
            ASSERT_NE(type1.dlFrequency[0], 0);
            for (size_t f = 0; f < kLtePathLossFrequencies && type1.dlFrequency[f] != 0; ++f) {
                for (int path = 0; path < 2; ++path) {
                    for (int mode = 0; mode < 6; ++mode) {
                        EXPECT_NEAR(type1.loss[f][path][mode][kLteCaV3Hpm],
                                    TrueLoss(route, path, 0, mode, type1.dlFrequency[f]), tolerance)
                            << "f " << f << " path " << path << " mode " << mode;
                    }
                }
            }
        }
        for (const auto& [id, route] : TxRoutes()) {
            SCOPED_TRACE(testing::Message() << "Tx route " << id);
            const auto stored =
                quorsim::lte_tx::StoredTxRouteTable(Id(), static_cast<uint16_t>(id), 0);
            ASSERT_TRUE(stored.has_value());
            EXPECT_TRUE(stored->thirdForm);
            const uint32_t middle = quorsim::mmrf_truth::CentreKhz(route.lowKhz, route.highKhz);
            const LteTxRoutePaControl& control = stored->table.paControl;
            ASSERT_EQ(control.levelCount, 8);
            for (int level = 0; level < 8; ++level) {
                EXPECT_NEAR(control.paGain[level],
                            32.0 * quorsim::mmrf_truth::TxGainDb(route, level, 0, middle),
                            txTolerance)
                    << "level " << level;
            }
        }
    }
};

// Generation 3: the third CA generation's driver, with the multi-port form under the multiport
// setting, drives the generation's CA Rx gain and Tx power items; every band's Rx route record
// (HPM of both paths, LNA modes 0 to 5) and Tx route table (each PA control level's gain at the
// route's middle frequency) lands on the truth, also with the instrument's noise and behind
// lossy cables the library's tables compensate (the tolerance widened by four sigmas).
TEST_F(LteGenerationBenchFlowTest, GenerationThreeBuildsTheThirdCaFamily) {
    struct Case {
        const char* what;
        bool multiPort;
        double noiseDb;
        double cableDb;
    };
    const Case cases[] = {
        {"divider", false, 0.0, 0.0},
        {"multiport", true, 0.0, 0.0},
        {"noise and lossy cables", false, 0.02, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseProfile("LteCaV3", "lte_ca_v3_initial_values.ini");
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, c.multiPort ? 1 : 0);
        UseCompensatedCables(c.cableDb);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{c.multiPort ? "CLteFhcCaV3MultiPortClass"
                                                                       : "CLteFhcCaV3Class"});
        EXPECT_TRUE(Logged("CLteAgcCaV3Class"));
        EXPECT_TRUE(Logged("CLteApcCaV3Class"));
        ExpectThirdCaRecordsAtTruth(kStepTolerance + 32.0 * 4 * c.noiseDb,
                                    kTxTolerance + 32.0 * 4 * c.noiseDb);
    }
}

// The first CA generation (CA support, no generation): the first CA driver on the CA Rx gain
// and Tx power items, then the HRM and filter-mode drivers of the band that has those paths;
// every Rx route's block (main path, LNA modes 0 to 5) lands on the truth and every band's
// three Tx paths hold a record.
TEST_F(LteGenerationBenchFlowTest, TheFirstCaGenerationBuildsTheCaFamilyAndItsPathDrivers) {
    UseProfile("LteCa", "lte_ca_initial_values.ini");
    ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
    EXPECT_EQ(ItemsStarted(), (std::vector<std::string>{"CLteFhcCaClass", "CLteFhcHrmClass",
                                                        "CLteFhcFilterModeClass"}));
    EXPECT_TRUE(Logged("CLteAgcCaClass"));
    EXPECT_TRUE(Logged("CLteApcCaClass"));
    int blocks = 0;
    for (const auto& [id, route] : RxRoutes()) {
        const auto block = quorsim::lte_rx::StoredCaRoute(Id(), id);
        if (!block || route.nccaCouplingDb != 0.0) {
            continue;  // the NCCA route's block holds carrier pairs, checked by the sample
        }
        SCOPED_TRACE(testing::Message() << "Rx route " << id);
        ++blocks;
        EXPECT_EQ(block->band, route.band);
        for (size_t f = 0; f < kLtePathLossFrequencies && block->dlFrequency[f] != 0; ++f) {
            for (int mode = 0; mode < 6; ++mode) {
                EXPECT_NEAR(block->type1.mainLoss[f][mode],
                            TrueLoss(route, 0, 0, mode, block->dlFrequency[f]), kStepTolerance)
                    << "f " << f << " mode " << mode;
            }
        }
    }
    EXPECT_EQ(blocks, 5) << "bands 1, 3 and 7 and band 3's two CA routes";
    for (int band : {1, 3, 7}) {
        EXPECT_TRUE(quorsim::lte_tx::StoredTpcRecord(Id(), band).has_value()) << band;
    }
    EXPECT_TRUE(
        quorsim::lte_tx::StoredPathTpcRecord(Id(), quorsim::lte_tx::kHrmPath, 7).has_value());
    EXPECT_TRUE(quorsim::lte_tx::StoredPathTpcRecord(Id(), quorsim::lte_tx::kFilterModePath, 7)
                    .has_value());
}

// The generation-3 phone whose PA gives out at 20 dBm: the sweep finds its top levels short and
// takes too low a PA gain for them, which the Tx power item's check refuses; the step fails with
// that item's status.
TEST_F(LteGenerationBenchFlowTest, AWeakPaFailsTheThirdCaFamilyWithTheTxItemsCheck) {
    UseProfile("LteCaV3BadPa", "lte_ca_v3_initial_values.ini");
    EXPECT_EQ(RunLteTrxCalibration(*handle_), 1);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4000u);
    EXPECT_EQ(LastStatus(), "PA Gain");
    EXPECT_FALSE(driver_testing::LinesWith("CLteApcClass::CheckPaGainDac() DUT").empty());
}

// Each phone command and instrument call of a good generation-3 run, failed on its own at its
// first call on a fresh bench, fails the step (never 0).
TEST_F(LteGenerationBenchFlowTest, EachFailedCallFailsTheThirdCaFamilysStep) {
    UseProfile("LteCaV3", "lte_ca_v3_initial_values.ini");
    quorsim::journal::Clear();
    ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
    // Queries whose refusal is an answer (the car kit and its mode, a port number), a marker
    // (the tool usage), a reset that is only logged when it fails, and the cleanup after the
    // item (the closing sync mark and the instrument's unlock).
    const std::set<std::string> answers = {
        "VANTIX_Common_IsCarkitMode_r",    "VANTIX_LTE_GetRfCarkit_r",
        "VANTIX_LTE_GetRfPort_r",          "QUOR_MMRf_SetToolUsage_r",
        "QUOR_ERf_SetNsftTxPowerOffset_r", "VANTIX_Common_MarkSyncPhase_r",
        "VANTIX_Instrument_UNLOCK_r"};
    const std::vector<std::string> calls = lte_flow_testing::CalledFunctions(Id(), answers);
    const std::set<std::string> called(calls.begin(), calls.end());
    ASSERT_GT(called.count("QUOR_ERf_FHC_CaModeV3_r"), 0u);
    ASSERT_GT(called.count("QUOR_ERf_SetRxTxSettingV3_r"), 0u);
    for (const std::string& function : calls) {
        SCOPED_TRACE(function);
        TearDown();
        SetUp();
        UseProfile("LteCaV3", "lte_ca_v3_initial_values.ini");
        EXPECT_NE(lte_flow_testing::ResultWithFailedCall(
                      Id(), function, [this] { return RunLteTrxCalibration(*handle_); }),
                  0);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
