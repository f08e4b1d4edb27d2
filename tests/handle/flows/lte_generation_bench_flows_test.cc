// The LTE transceiver flow on the bench's LTE phone profiles, one per generation whose
// fast-hopping family this library builds and whose phone the library's capability query
// serves (generation 3 and up, and the first CA generation), read by the library's own target
// information: the
// flow builds that generation's family (its fast-hopping driver runs, driving the Rx gain and
// Tx power items of the same generation) and the phone ends up holding that generation's
// records of every band's routes, on the phone's truth. The CFG and INI are the sample's.
// Expected classes come from the generation table of the flow for the profile's capability
// words; expected figures from the phone's truth record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "handle/flows/lte_calibration_flows.h"
#include "handle/flows/lte_flow_test_support.h"
#include "handle/flows/lte_nsft_flows.h"
#include "handle/handle_test_support.h"
#include "items/base/driver_test_support.h"
#include "platform/quor_core_lte_rx_ca_v3_records.h"
#include "quorsim/capability.h"
#include "quorsim/capability_records.h"
#include "quorsim/control.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "quorsim/mmrf_truth.h"

namespace QUORCalibrationLibrary {
namespace {

const std::string kExamples = QUORCAL_EXAMPLES_DIR;
constexpr int kLteRat = 0;  // the truth's RAT selector of LTE
// Losses and PA gains are held in 1/32 dB; a sweep's reading lands within a few steps.
constexpr double kStepTolerance = 3.0;
// A PA gain is the sweep's one reading of its level against the PRF: the sample's 0.362 dB.
constexpr double kTxTolerance = 32 * 0.362;

// The generation-5 phone's bands as its V7 initial values name them: five uplink sub-band
// frequencies (kHz), the middle one the band's uplink centre, and three downlink frequencies.
struct V7Band {
    int band;
    uint32_t uplinks[5];
    uint32_t downlinks[3];
};
const V7Band kV7Bands[] = {
    {1, {1922000, 1936000, 1950000, 1964000, 1978000}, {2112000, 2140000, 2168000}},
    {3, {1712000, 1730000, 1747500, 1765000, 1783000}, {1807000, 1842500, 1878000}},
    {7, {2502000, 2518000, 2535000, 2552000, 2568000}, {2622000, 2655000, 2688000}},
};
constexpr size_t kV7Middle = 2;
constexpr uint32_t kV7BandwidthKhz = 10000;
// The eight PA control levels of the design (high, middle and low PA mode), and the level each
// PA mode transmits at the sub-band frequencies.
constexpr int kV7PrfDbm[8] = {23, 20, 17, 14, 11, 8, 5, 2};
constexpr int kV7LevelOfMode[3] = {0, 3, 6};
// The gain slots the phone measures: HPM 0 to 7, LPM 2 to 6 (LPM 0 and 1 derived).
constexpr int kV7HpmSlots = 8;
constexpr int kV7LpmSlots[2] = {2, 6};

template <typename T, size_t N>
std::string Joined(const T (&values)[N]) {
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

// The V7 initial values: each band's Tx section (the PA control levels from the design's
// gains) and its Rx sections (main and diversity paths, no temperature offset).
std::string V7Ini() {
    std::string text;
    for (const V7Band& band : kV7Bands) {
        const std::string name = "LTE BAND" + std::to_string(band.band);
        text += "[" + name +
                " BW0 TPC]\nTemperature Index=3\nPa section number=8\n"
                "Pa mode number=3\nTx compensation pa gain frequency(1KHz)=" +
                Joined(band.uplinks) +
                "\nPa mode map=0,0,0,1,1,1,2,2\n"
                "Pa control dc2dc level=3.4V,3.2V,3.0V,2.8V,1.6V,1.2V,1.2V,0.9V\n"
                "Pa control prf=" +
                Joined(kV7PrfDbm) +
                "\nPa control pa gain=23,22,22,19,19,17,17,16\n256QAM usage=0,0,0,0,0,0,0,0\n"
                "Pa mode prf_idx=" +
                Joined(kV7LevelOfMode) + "\n";
        text += "[" + name +
                " RX loss]\nComp Route=0\nDL Frequency(1KHz)=" + Joined(band.downlinks) +
                "\nTemperature Offset=0,0,0,0,0,0,0,0\n";
        text += "[" + name + " RXD loss]\nComp Route=0\n";
    }
    return text;
}

// A family's run: single or multi-port, with the instrument's noise (sigma, dB) and the loss
// of the cables the library's tables compensate (dB).
struct PortNoiseCase {
    const char* what;
    bool multiPort;
    double noiseDb;
    double cableDb;
};

class LteGenerationBenchFlowTest : public driver_testing::DriverTest {
  protected:
    static std::string Sample(const char* file) {
        return testing_support::ReadFile(kExamples + "/" + file);
    }
    // The profile's phone with the sample's CFG and the INI text of its generation.
    void UseProfile(const char* profile, const std::string& ini) {
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), profile)) << profile;
        UseCfg(Sample("lte_production_run.cfg"));
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("run.ini", ini).c_str()));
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
    // 2, band number - 1, band number).
    void UseCompensatedCables(double lossDb) {
        const std::vector<quorsim::LossPoint> loss{{17000, lossDb}, {28000, lossDb}};
        const int links[3][3] = {
            {RF_PORT_TYPE_TX, 0, 1}, {RF_PORT_TYPE_RX, 1, 2}, {RF_PORT_TYPE_RXD, 2, 3}};
        for (const auto& link : links) {
            for (int band : {0, 1, 2, 3, 6, 7}) {
                quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, link[1],
                                            quorsim::ports::kEveryCarkit, loss);
            }
            quorsim::rf::SetTrueLoss(Id(), link[2], link[1], loss);
        }
    }
    // The instrument's noise (sigma noiseDb on power and Rx level readings) and the cables.
    void UseNoiseAndCables(double noiseDb, double cableDb) {
        UseCompensatedCables(cableDb);
        quorsim::NoiseSigma noise;
        noise.powerDb = noiseDb;
        noise.rxLevelDb = noiseDb;
        quorsim::rf::SetNoise(noise);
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
    // The generation-5 phone after its V7 calibration, against the truth of every route: it
    // transmits each PA control level at its PRF at the band's middle frequency and each PA
    // mode's level at every sub-band frequency (within `txTolerance` dB), and holds each
    // measured gain slot's Rx path loss of both antennas (1/32 dB, within `tolerance`; the
    // derived LPM slots 0 and 1 within one step more).
    void ExpectV7RecordsAtTruth(double tolerance, double txTolerance) {
        for (const auto& [id, route] : TxRoutes()) {
            SCOPED_TRACE(testing::Message() << "Tx route " << id << " band " << route.band);
            const V7Band* band = BandOf(route.band);
            ASSERT_NE(band, nullptr);
            for (size_t f = 0; f < 5; ++f) {
                for (int level = 0; level < 8; ++level) {
                    const bool sent = f == kV7Middle || std::count(std::begin(kV7LevelOfMode),
                                                                   std::end(kV7LevelOfMode), level);
                    if (!sent) {
                        continue;  // no PA mode transmits this level there
                    }
                    const auto output = quorsim::mmrf_fhc_v7::HeldTxOutputDbm(
                        Id(), kLteRat, static_cast<uint16_t>(id), kV7BandwidthKhz, band->uplinks[f],
                        static_cast<int16_t>(32 * kV7PrfDbm[level]));
                    ASSERT_TRUE(output.has_value()) << "f " << f;
                    EXPECT_NEAR(*output, kV7PrfDbm[level], txTolerance)
                        << "f " << f << " level " << level;
                }
            }
        }
        for (const auto& [id, route] : RxRoutes()) {
            SCOPED_TRACE(testing::Message() << "Rx route " << id << " band " << route.band);
            const V7Band* band = BandOf(route.band);
            ASSERT_NE(band, nullptr);
            for (const uint32_t dl : band->downlinks) {
                for (int antenna = 0; antenna < 2; ++antenna) {
                    for (int powerMode = 0; powerMode < 2; ++powerMode) {
                        const int last = powerMode == 0 ? kV7HpmSlots - 1 : kV7LpmSlots[1];
                        for (int slot = 0; slot <= last; ++slot) {
                            const auto held = quorsim::mmrf_fhc_v7::HeldRxLoss(
                                Id(), kLteRat, 1, static_cast<uint16_t>(id), dl, antenna, powerMode,
                                static_cast<size_t>(slot));
                            ASSERT_TRUE(held.has_value()) << dl;
                            const bool derived = powerMode == 1 && slot < kV7LpmSlots[0];
                            EXPECT_NEAR(*held,
                                        32.0 * quorsim::mmrf_truth::RxLossDb(route, antenna,
                                                                             powerMode, slot, dl),
                                        tolerance + (derived ? 1.0 : 0.0))
                                << "dl " << dl << " antenna " << antenna << " mode " << powerMode
                                << " slot " << slot;
                        }
                    }
                }
            }
        }
    }
    static const V7Band* BandOf(int band) {
        for (const V7Band& v7 : kV7Bands) {
            if (v7.band == band) {
                return &v7;
            }
        }
        return nullptr;
    }
};

// Generation 3: the third CA generation's driver, with the multi-port form under the multiport
// setting, drives the generation's CA Rx gain and Tx power items; every band's Rx route record
// (HPM of both paths, LNA modes 0 to 5) and Tx route table (each PA control level's gain at the
// route's middle frequency) lands on the truth, also with the instrument's noise and behind
// lossy cables the library's tables compensate (the tolerance widened by four sigmas).
TEST_F(LteGenerationBenchFlowTest, GenerationThreeBuildsTheThirdCaFamily) {
    const PortNoiseCase cases[] = {
        {"divider", false, 0.0, 0.0},
        {"multiport", true, 0.0, 0.0},
        {"noise and lossy cables", false, 0.02, 2.5},
    };
    for (const PortNoiseCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseProfile("LteCaV3", Sample("lte_ca_v3_initial_values.ini"));
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, c.multiPort ? 1 : 0);
        UseNoiseAndCables(c.noiseDb, c.cableDb);
        ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{c.multiPort ? "CLteFhcCaV3MultiPortClass"
                                                                       : "CLteFhcCaV3Class"});
        EXPECT_TRUE(Logged("CLteAgcCaV3Class"));
        EXPECT_TRUE(Logged("CLteApcCaV3Class"));
        ExpectThirdCaRecordsAtTruth(kStepTolerance + 32.0 * 4 * c.noiseDb,
                                    kTxTolerance + 32.0 * 4 * c.noiseDb);
    }
}

// Generation 5: the V7 list-mode driver on the V7 Rx gain and Tx power items its row builds,
// on the phone's V7 CA configuration of bands 1, 3 and 7; afterwards the phone transmits every
// level at its PRF and holds every Rx route's losses at the truth, also with the instrument's
// noise and behind lossy cables the library's tables compensate (the tolerances widened by
// four sigmas).
TEST_F(LteGenerationBenchFlowTest, GenerationFiveBuildsTheV7Family) {
    const PortNoiseCase cases[] = {
        {"quiet", false, 0.0, 0.0},
        {"noise and lossy cables", false, 0.02, 2.5},
        {"multiport", true, 0.0, 0.0},
        {"multiport with noise and lossy cables", true, 0.02, 2.5},
    };
    for (const PortNoiseCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        UseProfile("LteV7", V7Ini());
        // Multi-port: every band's paths on the carkits of the phone's carkit map.
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, c.multiPort ? 1 : 0);
        // The Tx power option: the sub-band frequencies are calibrated too.
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
        UseNoiseAndCables(c.noiseDb, c.cableDb);
        ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
        EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaV7Class"});
        EXPECT_TRUE(Logged("CMmrfAgcCaV7Class"));
        EXPECT_TRUE(Logged("CMmrfApcCaV7Class"));
        ExpectV7RecordsAtTruth(0.5 + 32.0 * 4 * c.noiseDb, 2.0 / 32 + 4 * c.noiseDb);
    }
}

// The multi-port setting on the generation-5 phone whose carkit map leaves band 3 out: that
// band has no carkit to be routed through, so the V7 driver fails the step with 3000 before
// any band plan is sent, rather than passing with band 3's tables at their initial values.
TEST_F(LteGenerationBenchFlowTest, AMultiPortRunWhoseCarkitMapLeavesABandOutFails) {
    UseProfile("LteV7", V7Ini());
    quorsim::capability::CarkitPhone carkits;
    carkits.routes[0] = {{21, 1, 0, 0}, {27, 7, 0, 0}};
    carkits.routes[1] = {{11, 1, 0, 0}, {17, 7, 0, 0}};
    quorsim::capability::Describe(Id(), carkits);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    quorsim::journal::Clear();
    EXPECT_EQ(RunLteCalibration(*handle_), 1);
    EXPECT_EQ(ItemsStarted(), std::vector<std::string>{"CMmrfFhcCaV7Class"});
    std::vector<uint32_t> failures;
    for (const auto& status : driver_testing::g_statuses) {
        if (status.code >= 1000) {
            failures.push_back(status.code);
        }
    }
    EXPECT_EQ(failures, std::vector<uint32_t>{3000u});
    EXPECT_FALSE(
        driver_testing::LinesWith("band(3) has no TX carkit in the target's carkit map").empty());
    const std::vector<std::string> calls = lte_flow_testing::CalledFunctions(Id(), {});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "QUOR_MMRf_EN_FHC_V7_r"), 0);
}

// A generation-2 phone (the route-list CA generation) is not served by the capability query:
// the step ends with its 4001 before any item exists.
TEST_F(LteGenerationBenchFlowTest, AGenerationTwoPhoneFailsTheCapabilityQuery) {
    UseProfile("LteCaV3", Sample("lte_ca_v3_initial_values.ini"));
    quorsim::capability::SetLteCalibrationItem(Id(), kLteItemGenerationVersion,
                                               quorsim::capability::Capable(2));
    int32_t code = 0;
    try {
        RunLteTrxCalibration(*handle_);
    } catch (const CQuorErrorStatus& status) {
        code = status.GetCode();
    }
    EXPECT_EQ(code, 4001);
    EXPECT_TRUE(ItemsStarted().empty());
    EXPECT_FALSE(driver_testing::LinesWith("LTE modem generation:2 not supported!").empty());
}

// The first CA generation (CA support, no generation): the first CA driver on the CA Rx gain
// and Tx power items, then the HRM and filter-mode drivers of the band that has those paths;
// every Rx route's block (main path, LNA modes 0 to 5) lands on the truth and every band's
// three Tx paths hold a record.
TEST_F(LteGenerationBenchFlowTest, TheFirstCaGenerationBuildsTheCaFamilyAndItsPathDrivers) {
    UseProfile("LteCa", Sample("lte_ca_initial_values.ini"));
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

// The phones whose PA gives out at 20 dBm, through the whole LTE calibration step: the sweep
// finds the top levels short and the Tx power item's check refuses what it found; the step
// fails with that item's status, also when later sub-steps pass (the third DPD command set's
// item and the ET item on the generation-3 phone), and no other item fails.
TEST_F(LteGenerationBenchFlowTest, AWeakPaFailsTheStepWithTheTxItemsCheck) {
    struct Case {
        const char* profile;
        std::string ini;
        std::vector<std::string> started;
        const char* detail;
        const char* line;
    };
    const Case cases[] = {
        {"LteCaV3BadPa",
         Sample("lte_ca_v3_initial_values.ini"),
         {"CLteFhcCaV3Class", "CLteDpdV3Class", "CLteEtV3Class"},
         "PA Gain",
         "CLteApcClass::CheckPaGainDac() DUT"},
        {"LteV7BadPa",
         V7Ini(),
         {"CMmrfFhcCaV7Class"},
         "Middle Channel PA Gain",
         "CMmrfApcCaV7Class::StartValueCheck() DUT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        TearDown();
        SetUp();
        UseProfile(c.profile, c.ini);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
        EXPECT_EQ(RunLteCalibration(*handle_), 1);
        EXPECT_EQ(ItemsStarted(), c.started);
        std::vector<std::pair<uint32_t, std::string>> failures;
        for (const auto& status : driver_testing::g_statuses) {
            if (status.code >= 1000) {
                failures.emplace_back(status.code, status.detail);
            }
        }
        EXPECT_EQ(failures, (std::vector<std::pair<uint32_t, std::string>>{{4000u, c.detail}}));
        EXPECT_FALSE(driver_testing::LinesWith(c.line).empty());
    }
}

// Each phone command and instrument call of a good run of the third CA family and of the V7
// family, failed on its own at its first call on a fresh bench, fails the step (never 0).
TEST_F(LteGenerationBenchFlowTest, EachFailedCallFailsTheFamilysStep) {
    struct Case {
        const char* profile;
        std::string ini;
        std::vector<std::string> sweep;  // the family's own commands, which a good run sends
    };
    const Case cases[] = {
        {"LteCaV3",
         Sample("lte_ca_v3_initial_values.ini"),
         {"QUOR_ERf_FHC_CaModeV3_r", "QUOR_ERf_SetRxTxSettingV3_r"}},
        {"LteV7", V7Ini(), {"QUOR_MMRf_EN_FHC_V7_r", "QUOR_MMRf_EN_SetTRxSetting_V7_r"}},
    };
    // Queries whose refusal is an answer (the car kit and its mode, a port number, the carkit
    // map, which only a multi-port run routes by), a marker
    // (the tool usage), a reset that is only logged when it fails, and the cleanup after the
    // item (the closing sync mark and the instrument's unlock).
    const std::set<std::string> answers = {"VANTIX_Common_IsCarkitMode_r",
                                           "VANTIX_LTE_GetRfCarkit_r",
                                           "VANTIX_LTE_GetRfPort_r",
                                           "QUOR_MMRf_SetToolUsage_r",
                                           "QUOR_ERf_SetNsftTxPowerOffset_r",
                                           "VANTIX_Common_MarkSyncPhase_r",
                                           "VANTIX_Instrument_UNLOCK_r",
                                           "QUOR_MMRf_QueryCarKitMappingInfoV7_DQ_cnt_r",
                                           "QUOR_MMRf_QueryCarKitMappingInfoV7_r"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        TearDown();
        SetUp();
        const auto use = [&] {
            UseProfile(c.profile, c.ini);
            handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
        };
        use();
        quorsim::journal::Clear();
        ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
        const std::vector<std::string> calls = lte_flow_testing::CalledFunctions(Id(), answers);
        const std::set<std::string> called(calls.begin(), calls.end());
        for (const std::string& command : c.sweep) {
            ASSERT_GT(called.count(command), 0u) << command;
        }
        lte_flow_testing::ExpectEachFirstCallFailsTheRun(
            Id(), calls,
            [&] {
                TearDown();
                SetUp();
                use();
            },
            [this] { return RunLteTrxCalibration(*handle_); });
    }
}

// The generation-5 phone calibrated, then tested in list mode on the sample's test cases: the
// V7 list-mode test, on one port and on the multi-port fixture, reads the routes of the phone's
// V7 configuration (Tx routes 21, 23 and 27, Rx routes 11, 13 and 17 of bands 1, 3 and 7),
// measures each of them and passes, as the step-mode test does on the same calibration. A
// phone whose configuration lists no Tx route fails the test with 4005, the log naming the
// table, before any plan reaches the phone.
TEST_F(LteGenerationBenchFlowTest, AV7PhoneIsTestedInListModeOnTheRoutesItLists) {
    const auto calibrate = [this] {
        UseProfile("LteV7", V7Ini());
        UseCfg(Sample("lte_test_run.cfg"));
        // A crystal 0.02 ppm off whatever its DAC: the test's frequency error, which this run
        // does not calibrate, lies within its 0.1 ppm.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.offsetPpb = 20.0;
        truth.crystal.ppbPerDacStep = 0.0;
        truth.crystal.cubicPpb = 0.0;
        quorsim::truth::Set(Id(), truth);
        ASSERT_EQ(RunLteTrxCalibration(*handle_), 0) << LastStatus();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_TX, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_RX, 1);
        driver_testing::g_rows.clear();
        driver_testing::g_lines.clear();
        handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    };
    const auto routesOf = [](bool tx) {
        std::map<uint16_t, std::pair<size_t, size_t>> rows;  // route: rows, passing rows
        for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
            // An Rx row is of a receiver path's reading or of the BER.
            const std::string item = row.item;
            const bool txRow = item.find("Rx") == std::string::npos && item != "BER";
            if (row.route != 0xFFFF && txRow == tx) {
                rows[row.route].first += 1;
                rows[row.route].second += row.result == 1 ? 1 : 0;
            }
        }
        return rows;
    };
    const struct {
        const char* what;
        bool stepMode;
        bool twoPort;
        const char* banner;
    } runs[] = {
        {"list mode", false, false, "-- LTE NSFT V7 start --"},
        {"list mode, multi-port", false, true, "-- LTE Multi-Port NSFT V7 start --"},
        {"step mode", true, false, "LTE Traditional NSFT V7 start"},
    };
    for (const auto& run : runs) {
        const bool stepMode = run.stepMode;
        SCOPED_TRACE(run.what);
        TearDown();
        SetUp();
        calibrate();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_NSFT_OPTION, stepMode ? 1 : 0);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_NSFT, run.twoPort ? 1 : 0);
        ASSERT_EQ(RunLteNsft(*handle_), 0) << LastStatus();
        EXPECT_FALSE(driver_testing::LinesWith(run.banner).empty());
        // The phone answers every route question of the test, each Tx route's sync route too.
        EXPECT_TRUE(driver_testing::LinesWith("[Fail Cause]").empty());
        for (const auto& [route, counts] : routesOf(true)) {
            EXPECT_GT(counts.first, 0u) << "Tx route " << route;
            EXPECT_EQ(counts.second, counts.first) << "Tx route " << route;
        }
        std::set<uint16_t> txRoutes, rxRoutes;
        for (const auto& entry : routesOf(true)) {
            txRoutes.insert(entry.first);
        }
        for (const auto& [route, counts] : routesOf(false)) {
            rxRoutes.insert(route);
            EXPECT_EQ(counts.second, counts.first) << "Rx route " << route;
        }
        EXPECT_EQ(txRoutes, (std::set<uint16_t>{21, 23, 27}));
        EXPECT_EQ(rxRoutes, (std::set<uint16_t>{11, 13, 17}));
        // Each route sends the sample's steps (20, 14 and 8 dBm) as its calibration made it.
        size_t powers = 0;
        for (const S_REPORT_ITEM_T& row : driver_testing::g_rows) {
            if (std::string(row.item) == "TxPower") {
                ++powers;
                EXPECT_TRUE(row.power == 20.0 || row.power == 14.0 || row.power == 8.0)
                    << row.label;
                EXPECT_NEAR(row.value, row.power, 0.5) << row.label;
            }
        }
        EXPECT_EQ(powers, 9u);
    }

    for (const bool twoPort : {false, true}) {
        SCOPED_TRACE(twoPort ? "multi-port, no Tx route" : "no Tx route");
        TearDown();
        SetUp();
        calibrate();
        handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_NSFT, twoPort ? 1 : 0);
        quorsim::capability::CapabilityProfile words = quorsim::capability::Profile(Id());
        words.caV7[0][3].clear();  // the V7 configuration's Tx route list
        quorsim::capability::SetProfile(Id(), words);
        handle_->ResetTargetInfo();
        quorsim::journal::Clear();
        EXPECT_EQ(RunLteNsft(*handle_), 1);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 4005u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, "Get Tx test path table failed");
        EXPECT_FALSE(
            driver_testing::LinesWith("The phone's TX route table holds no route.").empty());
        const std::vector<std::string> calls = lte_flow_testing::CalledFunctions(Id(), {});
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "QUOR_ERf_Start_TrxNsftV3_r"), 0);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
