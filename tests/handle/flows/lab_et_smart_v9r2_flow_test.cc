// The ET smart characterisation V9r2 through the exported lab-tuning start: a phone of the
// V9r2 ET generation whose GC and final group-delay switches are on. Band 1's PA passes near
// its GC optimum, band 3's nowhere on the CFG's grid: band 1's stage file reads PASS and its
// INI tuning section holds the truth's optimum, band 3's reads FAIL and skips its final delay
// search; a phone that refuses its full GC table fails the run with 4001, the mode switched off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "handle/exports/lab_start_test_support.h"
#include "handle/exports/production_run_test_support.h"
#include "handle/lab_start_config.h"
#include "lab/et_smart/et_smart_v9r2_gc_bench.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_etdpd_capability_items.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

namespace etdpd = quorsim::etdpd;
using namespace et_smart_v9r2_testing;

constexpr uint32_t kId = 9;
constexpr size_t kAdjustedTxPowerQueryItem = 87;

class LabEtSmartV9r2Flow : public ::testing::Test {
  protected:
    void SetUp() override {
        DeInit();
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(static_cast<int>(kId), "GsmEdgeGen7Lte"));
        const int id = static_cast<int>(kId);
        UseGcBenchPhone(id, band1_, band3_, true);
        quorsim::capability::SetMmrfItem(id, kAdjustedTxPowerQueryItem,
                                         quorsim::capability::Capable(1));
        quorsim::capability::SetMmrfItem(id, kMmrfItemEtdpdScInitDeinit, 1);
    }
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
    // The run with the GC and final group-delay switches of LTE.
    int32_t Run(LabDut& dut) {
        dut.files.Write("run.cfg", Cfg("[LTE ET Lab Tool General Settings Final Delay]\n"));
        // Stored codes of 0.75 dB: the optimum the search finds is none of them.
        dut.files.Write("run.ini", GcIni(0.75));
        dut.Set(LAB_FLAG_LTE_ET_TUNING_FIRST + 4);
        dut.Set(LAB_FLAG_LTE_ET_TUNING_FIRST + 5);
        EXPECT_EQ(QUORCalibrationLibrary_Init(kId), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(kId, 5, &OnError);
        return dut.Start(&OnStatus);
    }
    // The values of a key of an INI section in the text of the file.
    static std::vector<double> IniValues(const std::string& text, const std::string& section,
                                         const std::string& key) {
        std::vector<double> values;
        const size_t at = text.find("[" + section + "]");
        const size_t line = at == std::string::npos ? at : text.find("\n" + key, at);
        if (line == std::string::npos) {
            return values;
        }
        size_t from = text.find('=', line) + 1;
        const size_t end = text.find('\n', from);
        while (from < end) {
            const size_t comma = std::min(text.find(',', from), end);
            values.push_back(std::stod(text.substr(from, comma - from)));
            from = comma + 1;
        }
        return values;
    }

    GcTruth band1_{24, 0.045, 0.02};
    GcTruth band3_{100, 0.045, 0.02};
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};
};

TEST_F(LabEtSmartV9r2Flow, TheGcSwitchBuildsTheSearchAndItsBandResultsGateTheFinalDelay) {
    LabDut dut(kId);
    ASSERT_EQ(Run(dut), 0) << dut.files.Log().substr(
        dut.files.Log().size() > 3000 ? dut.files.Log().size() - 3000 : 0);
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find("CMmrfEtSmartCharV9r2"), std::string::npos);
    EXPECT_NE(dut.Text("run_LTE_band_1_gc_search.csv").find("GC optimal result, PASS"),
              std::string::npos);
    EXPECT_NE(dut.Text("run_LTE_band_3_gc_search.csv").find("GC optimal result, FAIL"),
              std::string::npos);
    EXPECT_NE(log.find("Skip BAND3 final group delay search"), std::string::npos);
    EXPECT_EQ(log.find("Skip BAND1"), std::string::npos);
    EXPECT_NE(log.find("==== BAND1 Final group delay search ===="), std::string::npos);
    EXPECT_EQ(log.find("==== BAND3 Final group delay search ===="), std::string::npos);
    // The INI of initial values holds band 1's optimum (block 0, the group's sub-band, LUT 1).
    const std::vector<double> gc = IniValues(dut.Text("run.ini"), kBand1, "VpaLUT1_GainComp_dB");
    ASSERT_EQ(gc.size(), 16u);
    EXPECT_DOUBLE_EQ(gc[static_cast<size_t>(NearestSubBand(static_cast<int>(kId), 3, kBand1UlKhz))],
                     TrueOptimum(band1_, kSweepCodes) / 16.0);
    EXPECT_FALSE(etdpd::EtScModeOn(static_cast<int>(kId), 0));
}

TEST_F(LabEtSmartV9r2Flow, ARefusedFullGcTableFailsTheRunWith4001) {
    etdpd::EtV9Knobs knobs = etdpd::EtV9TruthOf(static_cast<int>(kId)).knobs;
    knobs.fullGcRefused = true;
    etdpd::SetEtV9Knobs(static_cast<int>(kId), knobs);
    LabDut dut(kId);
    EXPECT_EQ(Run(dut), 1);
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().code, 4001u);
    EXPECT_FALSE(dut.Text("run_LTE_band_1_gc_search.csv").empty());
    EXPECT_FALSE(etdpd::EtScModeOn(static_cast<int>(kId), 0));
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
