// The multi-coupler driver on a generation-6 bench phone over a lossy, compensated cable: the
// phone flags its band 1 Tx routes (calibration index 30, two bandwidths) and a band 3 route
// for multi-coupler calibration; RunCalibration builds the units from the flags, reads the
// initial values, arranges, runs its rounds and evaluates, checks and writes. The second
// coupler's losses and sub-band offsets are compared with the phone's MRX coupler truth, the
// phone's multi-coupler store is read back, a steep coupler fails the check with its code, each
// phone and instrument call failed on its own fails the run, and the route table's refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../../../target/mmrf_test_phone.h"
#include "caldata/cal_data_handler_v8.h"
#include "fhc/band1_route_table_support.h"
#include "fhc/plan_execution_bench_support.h"
#include "foundation/ini/ini_file.h"
#include "handle/handle_test_support.h"
#include "items/mmrf/fhc/mmrf_fhc_multi_cpl_v8_class.h"
#include "platform/quor_core_dynamic_records.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_truth.h"
#include "target/mmrf_capability_agent.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::kTxCarkit;
using mmrf_testing::LinesWith;
namespace mmrf_truth = quorsim::mmrf_truth;
namespace capability = quorsim::capability;

constexpr double kLsb = 1.0 / 32.0;
constexpr uint16_t kCalIndex = 30;
constexpr uint16_t kOtherCalIndex = 31;  // band 3
constexpr uint8_t kStateIndex = 2;
constexpr uint8_t kMrxIndex = 1;
const std::vector<uint32_t> kFrequencies = {1922500, 1936250, 1950000, 1963750, 1977500};
constexpr size_t kMiddle = 2;  // the first frequency at or above the range's centre
// The PA levels the initial values give the first three PA-table entries (the levels the
// second-coupler steps run) and the second coupler's initial losses per step (dB).
const std::vector<int> kStepLevels = {0, 4, 8};
const std::vector<double> kInitialLossDb = {-2.0, -2.5, -3.0};

std::string Repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value;
    }
    return text;
}

// The initial values of one bandwidth of the route: ten PA sections (the PA modes' references
// 0, 4 and 8), fresh Tx tables, and the second coupler's initial losses.
std::string InitialValues(int bwIdx) {
    const std::string tx =
        "LTE BAND1 CID" + std::to_string(kCalIndex) + " BW" + std::to_string(bwIdx) + " TPC";
    std::string text = "[" + tx + "]\n";
    text += "Calibration Idx=" + std::to_string(kCalIndex) + "\n";
    text += "Temperature Index=4\nPa section number=10\nPa mode number=3\nWanted Power Offset=0\n";
    text += "Tx compensation pa gain frequency(1KHz)=1922500,1936250,1950000,1963750,1977500\n";
    text += "Pa mode map=0,0,0,0,1,1,1,2,2,2\n";
    text += "Pa control dc2dc level=" + Repeated("3.4V", 10) + "\n";
    text += "Pa control prf=20,18,16,14,12,10,8,6,4,2\n";
    text += "256QAM usage=0,4,8,0,0,0,0,0,0,0\n";
    text += "Pa control pa gain=" + Repeated("20", 10) + "\n";
    text += "Pa mode prf_idx=0,4,8\n";
    for (int m = 0; m < 3; ++m) {
        const std::string mode = std::to_string(m);
        text += "Tx compensation power detector coupler loss " + mode + "=0\n";
        text += "Temperature Offset pa gain pa " + mode + "=" + Repeated("0", 8) + "\n";
        text += "Temperature Offset Power detector pa " + mode + "=" + Repeated("0", 8) + "\n";
    }
    text += "[" + tx + " 2nd coupler]\n";
    for (int m = 0; m < 3; ++m) {
        const std::string mode = std::to_string(m);
        text += "Tx compensation power detector coupler loss " + mode + "=" +
                std::to_string(kInitialLossDb[m]) + "\n";
        text += "Tx compensation power detector pa " + mode + "=" + Repeated("0", 5) + "\n";
        text += "Temperature Offset Power detector pa " + mode + "=" + Repeated("0", 8) + "\n";
    }
    return text;
}

class MmrfFhcMultiCplV8ClassTest : public execution_testing::TwoDutBench {
  protected:
    void SetUp() override {
        generation = 6;
        firstId = 0;
        dutCount = 1;
        TwoDutBench::SetUp();
        BenchDut& dut = Dut();
        mmrf_testing::g_lines.clear();
        dut.handle->RegisterLogCallback(&mmrf_testing::KeepLine);
        quorsim::dynamic::UseDornPhone(dut.id);
        // One SX entry and two bandwidths (5 and 10 MHz) of the band 1 route.
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(dut.id);
        quorsim::dynamic::Rows& rows = profile.lists[0][4];
        MMTST_TX_INFO_V8_T info{};
        std::memcpy(&info, rows.data(), sizeof info);
        info.entryCount = 1;
        info.bandwidthCount = 2;
        std::memcpy(rows.data(), &info, sizeof info);
        quorsim::dynamic::SetProfile(dut.id, profile);
        FlagRoutes({{kCalIndex, 1, {kTxCarkit, kStateIndex, kMrxIndex}, 0},
                    {kOtherCalIndex, 3, {kTxCarkit, kStateIndex, kMrxIndex}, 0}});
        dut.tx = quorsim::truth::Of(dut.id).mmrf.tx.at({0, kCalIndex});
        dut.handle->StartConfig().SetFlag(START_FLAG_LTE_MULTI_COUPLER, 1);
        UseCfg(cfgText);
        WriteInitialValues(InitialValues(0) + InitialValues(1));
        dut.handle->SetCalibrationResult(
            std::make_unique<TIniFile>(folder.File("result.ini").c_str()));
    }

    BenchDut& Dut() { return *duts[0]; }
    uint32_t Id() { return static_cast<uint32_t>(Dut().id); }

    // The phone's multi-coupler routes of LTE: calibration index, band, {car kit, state, MRX}.
    void FlagRoutes(const std::vector<MMRfMultiCplRouteEntry>& routes) {
        capability::CapabilityProfile caps = capability::Profile(Dut().id);
        caps.mmrf[capability::kMmrfFirstItem + kMmrfItemSupportEnMultiCplCal] |= 0x3u | 0x4u;
        caps.multiCplRoutes[0].clear();
        // Sized then copied into: GCC 12's -O3 misreads an insert into an empty vector as
        // an overflow.
        caps.multiCplRoutes[0].resize(routes.size() * sizeof(MMRfMultiCplRouteEntry));
        if (!routes.empty()) {
            std::memcpy(caps.multiCplRoutes[0].data(), routes.data(),
                        caps.multiCplRoutes[0].size());
        }
        capability::SetProfile(Dut().id, caps);
        Dut().handle->ResetTargetInfo();
    }
    void UseCfg(const std::string& text) { Dut().handle->SetCfg(File("run.cfg", text)); }
    void WriteInitialValues(const std::string& text) {
        Dut().handle->SetIni(File("initial.ini", text));
    }
    std::unique_ptr<TIniFile> File(const char* name, const std::string& text) {
        const std::string path = folder.File(name);
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return std::make_unique<TIniFile>(path.c_str());
    }

    // The multi-coupler data units after the run, in route order.
    static std::vector<const CTxMultiCplCalibrationDataUnit*> Couplers(
        CMmrfFhcMultiCplV8Class& driver) {
        std::vector<const CTxMultiCplCalibrationDataUnit*> units;
        for (const auto& unit : driver.Handler().Units()) {
            if (auto* cpl = dynamic_cast<const CTxMultiCplCalibrationDataUnit*>(unit.get())) {
                units.push_back(cpl);
            }
        }
        return units;
    }

    // Per step m the coupler loss is the second coupler's truth at the middle channel in the PA
    // mode of the step's PA level, and each frequency's offset that coupler's change from the
    // middle.
    void ExpectTruth(CMmrfFhcMultiCplV8Class& driver, double tolerance) {
        const std::vector<const CTxMultiCplCalibrationDataUnit*> units = Couplers(driver);
        ASSERT_EQ(units.size(), 2u);
        for (const CTxMultiCplCalibrationDataUnit* unit : units) {
            SCOPED_TRACE(unit->m_bwKhz);
            EXPECT_EQ(unit->m_freqKhzList, kFrequencies);
            EXPECT_EQ(unit->m_midChannelIdx, kMiddle);
            EXPECT_EQ(unit->m_mrxIdx, kMrxIndex);
            EXPECT_EQ(unit->m_stateIdx, kStateIndex);
            const TxCalTableSet& result = unit->m_txCalTable[kTxSetResult];
            ASSERT_EQ(result.m_couplerLoss.size(), 3u);
            for (int m = 0; m < 3; ++m) {
                SCOPED_TRACE(m);
                const int mode = kStepLevels[m] * 3 / 10;
                const double middle =
                    mmrf_truth::MrxCouplerDb(Dut().tx, mode, kFrequencies[kMiddle]);
                EXPECT_NEAR(result.m_couplerLoss[m] * kLsb, middle, tolerance);
                ASSERT_EQ(result.m_cpl_sub_compensate_value[m].size(), kFrequencies.size());
                for (size_t f = 0; f < kFrequencies.size(); ++f) {
                    EXPECT_NEAR(result.m_cpl_sub_compensate_value[m][f] * kLsb,
                                mmrf_truth::MrxCouplerDb(Dut().tx, mode, kFrequencies[f]) - middle,
                                2 * tolerance)
                        << "frequency " << f;
                }
            }
        }
    }

    // A passing run makes at least the `required` calls; each call of it, failed on its own at
    // its own occurrence on a fresh set-up, ends the run with a failure status. The phone's DPD
    // lists (count and data), which the item does not read, are left out: a refusal leaves only
    // them unread.
    void ExpectEachCallFailedFailsTheRun(const std::vector<const char*>& required) {
        execution_testing::ExpectEachCallFailedFailsTheDriversRun<CMmrfFhcMultiCplV8Class>(
            [this]() -> BenchDut& { return SetUpAfresh(); }, 0, required,
            "QUOR_MMRf_EN_QueryEtDpd_V8_DQ_");
    }

    testing_support::TemporaryFolder folder;
    std::string cfgText = "[LTE Common]\nLTE_BAND=1\n";
};

TEST_F(MmrfFhcMultiCplV8ClassTest, TheSecondCouplersCalibrateOnTheirTruthAndThePhoneHoldsThem) {
    for (const double sigma : {0.0, 0.03}) {
        SCOPED_TRACE(sigma);
        quorsim::NoiseSigma noise;
        noise.powerDb = sigma;
        quorsim::rf::SetNoise(noise);
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
        ExpectTruth(driver, 1.5 * kLsb + 5 * sigma);
        // Only the flagged band 1 units: the band 3 route (five bandwidths) is not a
        // calibration band.
        EXPECT_EQ(driver.CalibrationUnit().Units().size(), 2u);
        EXPECT_EQ(LinesWith("TX bypass LTE band 3"), 5u);
        // The instruction is printed as composed and sent without switch-port mode.
        EXPECT_GE(LinesWith("isSwitchPortMode=1"), 1u);
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Dut().id)) {
            if (entry.function == "VANTIX_EN_FHC_Config_r") {
                EXPECT_NE(entry.fields.find("switchPort=0"), std::string::npos) << entry.fields;
            }
        }
        EXPECT_EQ(LinesWith("Round 0,TX carkits " + std::to_string(kTxCarkit)), 1u);
        for (const char* step :
             {"[Time] ArrangeCalibrationPlan: ", "[Time] ExecuteCalibrationPlan(Ext): ",
              "[Time] EvaluateCalibrationResult: "}) {
            EXPECT_EQ(LinesWith(step), 1u) << step;
        }

        // The phone holds what was written: fresh units read back equal the written ones.
        CCalDataHandlerV8 reader(*Dut().handle, Id(), 0);
        CQuorErrorStatus status;
        reader.SetErrorStatus(&status);
        reader.SetCalibrationUnit(&driver.CalibrationUnit());
        reader.SetDelegator(&driver.Delegator());
        ASSERT_TRUE(reader.InitialRouteList(driver.CalibrationUnit().Units()));
        // The block counts asked follow the frequencies the units expect; the read replaces
        // them with the phone's.
        for (const auto& unit : reader.Units()) {
            static_cast<CTxMultiCplCalibrationDataUnit&>(*unit).m_operatorMode = true;
            unit->m_freqKhzList = kFrequencies;
        }
        ASSERT_TRUE(reader.ReadNvramMultiCplData()) << status.GetStatusText();
        const std::vector<const CTxMultiCplCalibrationDataUnit*> written = Couplers(driver);
        ASSERT_EQ(reader.Units().size(), written.size());
        for (size_t i = 0; i < written.size(); ++i) {
            const auto& held =
                static_cast<const CTxMultiCplCalibrationDataUnit&>(*reader.Units()[i]);
            const TxCalTableSet& stored = held.m_txCalTable[kTxSetInitial];
            const TxCalTableSet& sent = written[i]->m_txCalTable[kTxSetResult];
            EXPECT_TRUE(held.m_isLoaded);
            EXPECT_EQ(held.m_freqKhzList, kFrequencies);
            EXPECT_EQ(stored.m_couplerLoss, sent.m_couplerLoss);
            EXPECT_EQ(stored.m_cpl_sub_compensate_value, sent.m_cpl_sub_compensate_value);
            EXPECT_EQ(stored.m_pa_level_idx, sent.m_pa_level_idx);
        }
    }
}

// A coupler whose loss changes steeply across the band (0.1 dB per MHz, up to 2.75 dB from
// the middle) is beyond the default sub-band limit of 1.5 dB: the run fails with the check's
// own code for a sub-band coupler loss, thrown as a status code, and nothing is written.
TEST_F(MmrfFhcMultiCplV8ClassTest, ASteepSecondCouplerFailsTheCheckWithItsCode) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Dut().id);
    truth.mmrf.tx.at({0, kCalIndex}).mrxCouplerSlopeDbPerMHz = 0.1;
    quorsim::truth::Set(Dut().id, truth);
    quorsim::journal::Clear();
    CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.GetResultCode(), 2708u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 4000);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnSetMultiCPL_r", Dut().id), 0u);
}

TEST_F(MmrfFhcMultiCplV8ClassTest, EachPhoneAndInstrumentCallFailedOnItsOwnFailsTheRun) {
    ExpectEachCallFailedFailsTheRun(
        {"VANTIX_LTE_FHC_CA_GET_SpecificSettings_r", "VANTIX_LTE_FHC_CA_V3_GET_SpecificSettings_r",
         "VANTIX_LTE_FHC_PreSetting_r", "QUOR_MMRf_EnQueryMultiCPL_r", "VANTIX_EN_FHC_Config_r",
         "QUOR_MMRf_EnMultiCPLCal_r", "QUOR_MMRf_EnSetMultiCPL_r"});
}

// Without the item's Multi-CPL flag of its RAT the run fails before the phone is asked
// anything; an NR run needs NR's flag.
TEST_F(MmrfFhcMultiCplV8ClassTest, WithoutTheItemFlagTheRunFailsBeforeAnyTargetQuery) {
    for (const uint32_t rat : {0u, 1u}) {
        SCOPED_TRACE(rat);
        Dut().handle->StartConfig().SetFlag(START_FLAG_LTE_MULTI_COUPLER, rat == 0 ? 0 : 1);
        quorsim::journal::Clear();
        CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), rat);
        EXPECT_EQ(driver.RunCalibration(false), 1u);
        EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000);
        EXPECT_NE(std::string(driver.ErrorStatus().GetStatusText())
                      .find("Error Config for none multi Cpl Cal set"),
                  std::string::npos);
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Dut().id)) {
            EXPECT_NE(entry.function.rfind("QUOR_", 0), 0u) << entry.function;
        }
    }
}

// No flagged unit, or flagged units only outside the calibration bands, fail 3000; a route on
// car kit 255 fails 4005 naming the first such unit.
TEST_F(MmrfFhcMultiCplV8ClassTest, TheRouteTableRefusesNoUnitsAndAnUnmappedCarkit) {
    struct Case {
        const char* what;
        std::vector<MMRfMultiCplRouteEntry> routes;
        int32_t code;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"none flagged", {}, 3000, "NO Tx Multi Cpl units"},
        {"band 3 only", {{kOtherCalIndex, 3, {kTxCarkit, 0, 0}, 0}}, 3000, "NO Tx Multi Cpl units"},
        {"car kit 255", {{kCalIndex, 1, {255, 0, 0}, 0}}, 4005, "carkitVec has invalid carkit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlagRoutes(c.routes);
        mmrf_testing::g_lines.clear();
        CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
        EXPECT_EQ(driver.RunCalibration(false), 1u);
        EXPECT_EQ(driver.ErrorStatus().GetCode(), c.code);
        EXPECT_NE(std::string(driver.ErrorStatus().GetStatusText()).find(c.text), std::string::npos)
            << driver.ErrorStatus().GetStatusText();
    }
    EXPECT_GE(LinesWith("Tx Multi Cpl calUnit:0, band:1, calIndex:30 has invalid carkit 255."), 1u);
    EXPECT_EQ(LinesWith("Tx Multi Cpl calUnit:1,"), 0u);
}

// The driver arranges with its own fixed settings: band and carkit combining on, no Rx steps,
// no reduced dummies, no route share.
TEST_F(MmrfFhcMultiCplV8ClassTest, TheArrangementRunsOnTheDriversFixedSettings) {
    mmrf_testing::g_lines.clear();
    CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
    ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
    for (const char* line :
         {"instLimit.rxStepLimit = 0, dummyTxUseCarkit = 0", "[Param] enBandCombine:1",
          "[Param] enCarkitCombine:1", "[Param] enReduceDummyTx:0", "[Param] enT1RouteShare:0"}) {
        EXPECT_GE(LinesWith(line), 1u) << line;
    }
}

// The settings block and the route table log their lines in order: the two combine flags are
// off, every flagged unit of band 1 (two bandwidths) is initialised, band 3's units are
// bypassed, and the table ends with its done line.
TEST_F(MmrfFhcMultiCplV8ClassTest, TheSettingsAndRouteTableLogTheirLinesInOrder) {
    mmrf_testing::g_lines.clear();
    CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
    driver.ParseCalibrationConfig();
    const std::string table = "QUORCalibrationLibrary::CMmrfFhcMultiCplV8Class::InitRouteTable()";
    const std::string rule = "---------------FHC instrument settings------------------";
    const std::vector<std::string> expected = {
        rule,
        "Enable band combine      - False",
        "Enable carkit combine    - False",
        rule,
        table + " start",
        "------------- Start to init TX Multi CPL units ------------- ",
        table + " Init TX unit 0: LTE band = 1",
        table + " Init TX unit 1: LTE band = 1",
        table + " TX bypass LTE band 3",
        table + " done",
    };
    size_t at = 0;
    for (const std::string& line : mmrf_testing::g_lines) {
        if (at < expected.size() && line.find(expected[at]) != std::string::npos) {
            ++at;
        }
    }
    EXPECT_EQ(at, expected.size())
        << "missing from: " << (at < expected.size() ? expected[at] : "");
    EXPECT_EQ(LinesWith("Switch port in a sequence support - "), 1u);
    EXPECT_EQ(LinesWith(table + " Init TX unit "), 7u);
}

// The driver only speaks the V8 interface, so a configured bypass carkit needs the phone's
// bypass support (item 96, bit 0) as on any generation-6 run: without it the configuration is
// refused 4004 naming the capability before anything is measured; with it the run calibrates.
TEST_F(MmrfFhcMultiCplV8ClassTest, ABypassCarkitNeedsThePhonesBypassSupport) {
    cfgText += "[Bypass Setting]\nBypassCarkitNumber=5\n";
    UseCfg(cfgText);
    for (const uint32_t word : {0u, 1u}) {
        SCOPED_TRACE(word);
        capability::CapabilityProfile caps = capability::Profile(Dut().id);
        caps.mmrf[capability::kMmrfFirstItem + 96] = word;
        capability::SetProfile(Dut().id, caps);
        Dut().handle->ResetTargetInfo();
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
        const uint32_t result = driver.RunCalibration(false);
        if (word == 0) {
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(driver.ErrorStatus().GetCode(), 4004);
            EXPECT_STREQ(driver.ErrorStatus().GetDetail(), "support_bypass_carkit");
            EXPECT_EQ(LinesWith("Bypass carkit is set in config, but the modem does not support "
                                "support_bypass_carkit."),
                      1u);
            EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnMultiCPLCal_r", Dut().id), 0u);
        } else {
            ASSERT_EQ(result, 0u) << driver.ErrorStatus().GetStatusText();
            ExpectTruth(driver, 1.5 * kLsb);
        }
    }
}

// Initial values without a unit's second-coupler section fail the run with the handler's
// 3000 for a failed read, before anything is measured.
TEST_F(MmrfFhcMultiCplV8ClassTest, MissingInitialValuesFailBeforeTheRounds) {
    std::string text = InitialValues(0) + InitialValues(1);
    const std::string section = "[LTE BAND1 CID30 BW1 TPC 2nd coupler]";
    text.resize(text.find(section));
    WriteInitialValues(text);
    quorsim::journal::Clear();
    CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
    EXPECT_EQ(driver.RunCalibration(false), 1u);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000);
    EXPECT_NE(std::string(driver.ErrorStatus().GetStatusText()).find("Read INI data failed."),
              std::string::npos)
        << driver.ErrorStatus().GetStatusText();
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_EnMultiCPLCal_r", Dut().id), 0u);
}

// Units on car kits 3 and 1 and a third on car kit 3 give the round car kits 1 and 3; a Tx unit
// of another type adds none; a unit without its route fails 3000.
TEST_F(MmrfFhcMultiCplV8ClassTest, TheRoundCarkitsAreTheCouplerUnitsOwnInOrder) {
    std::vector<std::unique_ptr<CBasicCalibrationUnit>> routes;
    std::vector<std::unique_ptr<CTxArrangementUnit>> placed;
    ArrangementRound round;
    const auto place = [&](CBasicCalibrationUnit* route, uint8_t carkit, uint32_t type) {
        route->MutableRouteKey().type = type;
        route->MutableRouteKey().carkits = {carkit};
        routes.emplace_back(route);
        placed.push_back(std::make_unique<CTxArrangementUnit>());
        placed.back()->m_pCalUnit = route;
        round.push_back(placed.back().get());
    };
    place(new CTxMultiCplCalibrationUnit, 3, CAL_DATA_TX_MULTI_COUPLER);
    place(new CTxMultiCplCalibrationUnit, 1, CAL_DATA_TX_MULTI_COUPLER);
    place(new CTxCalibrationUnit, 7, CAL_DATA_TX);
    place(new CTxMultiCplCalibrationUnit, 3, CAL_DATA_TX_MULTI_COUPLER);
    CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
    std::vector<uint8_t> carkits;
    driver.CollectAllCarkitInARound(round, &carkits);
    EXPECT_EQ(carkits, (std::vector<uint8_t>{1, 3}));

    placed.back()->m_pCalUnit = nullptr;
    EXPECT_THROW(driver.CollectAllCarkitInARound(round, &carkits), CQuorErrorStatus);
    EXPECT_EQ(driver.ErrorStatus().GetCode(), 3000);
}

// After the calibration the handle asks the phone its modem-configuration query 13 afresh,
// whatever the generation; the other queries it kept stay kept (query 9 of generation 7).
TEST_F(MmrfFhcMultiCplV8ClassTest, PostCalibrationDropsQuery13OnEveryGeneration) {
    struct Case {
        uint8_t generation;
        void (*use)(int);
        uint32_t query;
        bool askedAgain;
    };
    for (const Case& c : {Case{6, &quorsim::dynamic::UseDornPhone, 13, true},
                          Case{7, &quorsim::dynamic::UseElvaPhone, 9, false}}) {
        SCOPED_TRACE(static_cast<int>(c.generation));
        c.use(Dut().id);
        Dut().handle->ResetTargetInfo();
        std::vector<MMTST_TX_INFO_V9_T> rows;  // the maximum-power rows both lists hold
        const auto asked = [&] {
            quorsim::journal::Clear();
            EXPECT_TRUE(QueryDynamicMdConfig(*Dut().handle, 0, c.query, &rows));
            return quorsim::journal::EntriesOf(Dut().id).size();
        };
        asked();
        EXPECT_EQ(asked(), 0u) << "kept";
        CMmrfFhcMultiCplV8Class driver(Dut().handle, Id(), 0);
        driver.PostCalibration();
        EXPECT_EQ(asked() > 0, c.askedAgain);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
