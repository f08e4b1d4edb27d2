// The LTE crystal AFC sweep on the bench. The phone's tone sits 90 kHz above the uplink
// carrier of band 5 EARFCN 20525 (836.5 MHz by 3GPP TS 36.101) plus its crystal's error,
// the crystal set to the GSM law -1,200 (CAP - 37) + 5 (DAC - 4100) Hz at 902 MHz scaled to
// the tone. The reported error must be the crystal's alone, the nominal 90 kHz and the
// instrument's tracking offset removed, in Hz and in ppm. Then the settings, the bench and any
// one call that make the sweep fail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "handle/flows/lab_item_registry.h"
#include "items/lte/lte_item_test_support.h"
#include "lab/sweeps/lte_crystal_afc_sweep_class.h"
#include "quorsim/crystal_sweep.h"
#include "sweep_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

constexpr uint8_t kBand5Index = 4;
constexpr double kUlMHz = 836.5;
constexpr double kLawMHz = 902.0;
constexpr const char kHeader[] = "[LTE Crystal AFC Sweep]";

// The tone's error: the law scaled to where the tone is, 90 kHz above the carrier.
constexpr double kToneMHz = kUlMHz + 0.090;
double ErrorHz(int capId, int dac) {
    return (-1200.0 * (capId - 37) + 5.0 * (dac - 4100)) * kToneMHz / kLawMHz;
}

class LteCrystalSweepTest : public lte_testing::LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        sweep_testing::ConnectInstrument(Id());
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
        UseCompensatedTxCable(kBand5Index, 2.0);
        quorsim::crystal_sweep::SetLteToneOffsetKhz(Id(), 90);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::CrystalTruth& k = truth.crystal;
        k.offsetPpb = 0.0;
        k.centreDac = 4100;
        k.ppbPerDacStep = 5.0 * 1000.0 / kLawMHz;
        k.cubicPpb = 0.0;
        k.nominalCapId = 37;
        k.maxCapId = 255;
        k.ppbPerCapIdStep = -1200.0 * 1000.0 / kLawMHz;
        k.ppbPerCapIdStep3 = 0.0;
        k.tempC1PpbPerC = k.tempC2PpbPerC2 = k.tempC3PpbPerC3 = 0.0;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    static std::string Cfg(const std::string& changes = "") {
        return sweep_testing::CfgSection("LTE Crystal AFC Sweep",
                                         {{"Band", "5"},
                                          {"ARFCN", "20525"},
                                          {"Power", "10"},
                                          {"Max CAP ID", "100"},
                                          {"Min CAP ID", "0"},
                                          {"CAP ID step", "50"},
                                          {"Max AFC DAC", "4300"},
                                          {"Min AFC DAC", "3900"},
                                          {"AFC DAC step", "200"}},
                                         changes);
    }
    uint32_t Run() {
        CLteCrystalAfcSweepClass item(Handle(), id_, true);
        const uint32_t result = item.RunCalibration(true);
        code_ = item.ICommonInterface::ErrorStatus().GetCode();
        return result;
    }
    std::vector<std::string> Section() {
        return sweep_testing::ReportSectionLines(handle_, folder_, kHeader);
    }
    // The fields of every journalled call of the function on this DUT, in order.
    std::vector<std::string> JournalledFields(const std::string& function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }
    int32_t code_ = 0;
};

TEST_F(LteCrystalSweepTest, TheReportedErrorIsTheCrystalsWithTheNominalOffsetRemoved) {
    const std::vector<int> capIds = {0, 50, 100};
    const std::vector<int> dacs = {3900, 4100, 4300};
    const struct {
        const char* name;
        double linkDb;
        double noiseHz;
        double tolerance;
    } conditions[] = {
        {"short cable", 2.0, 0.0, 1e-3},
        {"lossy compensated cable", 12.5, 0.0, 1e-3},
        {"noise on", 2.0, 4.0, 25.0},
    };
    for (const auto& c : conditions) {
        for (const int mechanism : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (mechanism == 1 ? " by CAP ID" : " by AFC DAC"));
            UseCompensatedTxCable(kBand5Index, c.linkDb);
            quorsim::NoiseSigma sigma;
            sigma.frequencyHz = c.noiseHz;
            quorsim::rf::SetNoise(sigma);
            quorsim::journal::Clear();
            UseCfg(Cfg("Sweep mechanism = " + std::to_string(mechanism) + "\n"));
            const size_t before = Section().size();
            ASSERT_EQ(Run(), 0u) << code_;
            std::vector<std::string> lines = Section();
            lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
            ASSERT_EQ(lines.size(), 2u + 9u);
            EXPECT_EQ(lines[0], "Band, 5, ARFCN, 20525, Power, 10, Duplex, 1");
            EXPECT_EQ(lines[1], "CapID, AFC DAC, FreqError(Hz), FreqError(PPM)");
            size_t at = 2;
            for (const int outer : mechanism == 1 ? capIds : dacs) {
                for (const int inner : mechanism == 1 ? dacs : capIds) {
                    const int capId = mechanism == 1 ? outer : inner;
                    const int dac = mechanism == 1 ? inner : outer;
                    int readCap = -1, readDac = -1;
                    double hz = 0, ppm = 0;
                    ASSERT_EQ(std::sscanf(lines[at].c_str(), "%d, %d, %lf, %lf", &readCap, &readDac,
                                          &hz, &ppm),
                              4)
                        << lines[at];
                    EXPECT_EQ(readCap, capId);
                    EXPECT_EQ(readDac, dac);
                    EXPECT_NEAR(hz, ErrorHz(capId, dac), c.tolerance) << lines[at];
                    EXPECT_NEAR(ppm, ErrorHz(capId, dac) / kUlMHz, c.tolerance / kUlMHz + 1e-7);
                    ++at;
                }
            }
            // The first point read about 90 kHz and moved the expected offset to 50 kHz; the
            // tone request carried each point's CAP ID on the configured carrier.
            const std::vector<std::string> presets =
                JournalledFields("VANTIX_LTE_AFC_PreSetting_r");
            ASSERT_GE(presets.size(), 2u);
            EXPECT_EQ(presets[0], "ulFrequency=8365 offset=0 power=10.00");
            EXPECT_EQ(presets[1], "ulFrequency=8365 offset=50 power=10.00");
            const std::vector<std::string> tones = JournalledFields("QUOR_ERf_AfcSingleToneTx_r");
            ASSERT_FALSE(tones.empty());
            EXPECT_NE(tones[0].find("band=5 ulFrequency=8365 capId=0 dac=3900 power=2560"),
                      std::string::npos)
                << tones[0];
        }
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

TEST_F(LteCrystalSweepTest, TheTrackingFollowsAnErrorBeyondFiftyKilohertzBothWays) {
    // CAP ID 0 errs about +41 kHz, CAP ID 200 about -181 kHz: the expected offset rises to
    // 100 kHz, then falls past 0; every point still reads the crystal's error.
    UseCfg(
        Cfg("Max CAP ID = 200\nCAP ID step = 200\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"
            "Sweep mechanism = 2\n"));
    ASSERT_EQ(Run(), 0u) << code_;
    const std::vector<std::string> lines = Section();
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < 2; ++i) {
        int capId = -1, dac = -1;
        double hz = 0, ppm = 0;
        ASSERT_EQ(std::sscanf(lines[2 + i].c_str(), "%d, %d, %lf, %lf", &capId, &dac, &hz, &ppm),
                  4);
        EXPECT_NEAR(hz, ErrorHz(capId, dac), 1e-3);
    }
    bool negative = false;
    for (const std::string& f : JournalledFields("VANTIX_LTE_AFC_PreSetting_r")) {
        negative |=
            f.find("offset=" + std::to_string(static_cast<uint16_t>(-50))) != std::string::npos;
    }
    EXPECT_TRUE(negative);
}

TEST_F(LteCrystalSweepTest, SettingsOutsideTheBandOrTheTargetsLimitsAreRefused) {
    const struct {
        const char* name;
        std::string cfg;
        const char* line;
    } cases[] = {
        {"band 5 EARFCN 18300", Cfg("ARFCN = 18300\n"),
         "Config band(5) wrong arfcn(18300) out of range [20400, 20649]"},
        {"AFC DAC 8192", Cfg("Max AFC DAC = 8192\n"), "Config wrong AFC DAC range or step"},
        {"CAP ID 256", Cfg("Max CAP ID = 256\n"),
         "Config wrong CAP ID range or step, max CAP ID on target is 255"},
        {"a CAP ID step of 0", Cfg("CAP ID step = 0\n"), "CAP ID step"},
        {"an AFC DAC step of 0", Cfg("AFC DAC step = 0\n"), "AFC DAC step"},
        {"a power the request cannot carry", Cfg("Power = 128\n"), "Power"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mmrf_testing::g_lines.clear();
        quorsim::journal::Clear();
        UseCfg(c.cfg);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_GT(LinesWith(c.line), 0u);
        EXPECT_EQ(Sent("QUOR_ERf_AfcSingleToneTx_r"), 0u);
    }
}

TEST_F(LteCrystalSweepTest, ABandTheTargetLacksIsRefusedAtOnce) {
    UseCfg(Cfg("Band = 256\nARFCN = 1\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_GT(LinesWith("Config target unsupported band(256)"), 0u);
    EXPECT_EQ(LinesWith("wrong arfcn"), 0u);
}

TEST_F(LteCrystalSweepTest, TheBenchOrAnyCallMakesTheSweepFail) {
    // A tone far beyond where the instrument looks.
    quorsim::crystal_sweep::SetLteToneOffsetKhz(Id(), 2000);
    UseCfg(Cfg("Max CAP ID = 0\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(code_, 0);
    quorsim::crystal_sweep::SetLteToneOffsetKhz(Id(), 90);
    // A support query that fails only skips the capability record.
    ExpectEachCallFailsTheRun(
        [this] {
            quorsim::crystal_sweep::SetLteToneOffsetKhz(Id(), 90);
            UseCfg(Cfg("Max CAP ID = 0\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
            return Run();
        },
        [this] { return code_; }, 5, {},
        {"QUOR_QueryIfFunctionSupportedByTarget_r", "VANTIX_Common_IsCarkitMode_r",
         "VANTIX_LTE_GetRfCarkit_r", "QUOR_GetErrorString", "VANTIX_Instrument_UNLOCK_r",
         "VANTIX_Common_MarkSyncPhase_r", "VANTIX_Common_GetLastErrorRecord_r"});
}

TEST_F(LteCrystalSweepTest, TheLabRowBuildsTheSweep) {
    const ItemRows<LabItemRow> rows = LabStepRows(2);
    ASSERT_EQ(rows.count, 1u);
    ASSERT_NE(rows.begin()[0].make, nullptr);
    UseCfg(Cfg("Max CAP ID = 0\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
    ASSERT_EQ(rows.begin()[0].make(*handle_, 0), 0);
    EXPECT_EQ(Section().size(), 3u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
