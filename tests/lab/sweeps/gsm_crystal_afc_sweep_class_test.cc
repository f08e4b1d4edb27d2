// The GSM crystal AFC sweep on the bench. The phone's crystal is set to the law
// f_err = -1,200 (CAP - 37) + 5 (DAC - 4100) Hz on GSM900 ARFCN 60, so CAP IDs 0 to 250 span
// about +44 kHz to -256 kHz: every reported point must equal the law, also where the
// instrument had to follow the error with its offset and then a channel over. Then the
// settings, the target's limits, the bench and any one call that make the sweep fail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "handle/flows/lab_item_registry.h"
#include "items/base/gsm/gsm_test_support.h"
#include "lab/sweeps/gsm_crystal_afc_sweep_class.h"
#include "quorsim/capability.h"
#include "support/each_call_fails.h"
#include "sweep_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::LinesWith;

constexpr int kGsm900 = 2;
constexpr uint32_t kArfcn = 60;
constexpr const char kHeader[] = "[GSM Crystal AFC Sweep]";

// The law in Hz at the test's channel.
double LawHz(int capId, int dac) {
    return -1200.0 * (capId - 37) + 5.0 * (dac - 4100);
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) {
        const size_t first = field.find_first_not_of(' ');
        fields.push_back(first == std::string::npos ? "" : field.substr(first));
    }
    while (!fields.empty() && fields.back().empty()) {
        fields.pop_back();
    }
    return fields;
}

class GsmCrystalSweepTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        for (int band = 0; band <= 4; ++band) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_RX, 3);
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_RX, 5);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_TX, 1);
        }
        UseLink(1.5);
        double uplinkMHz = 0.0;
        ASSERT_EQ(BenchGsmCarrierMHz(kGsm900, kArfcn, false, &uplinkMHz), 0);
        // The law in ppb of the carrier the phone sends on.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::CrystalTruth& k = truth.crystal;
        k.offsetPpb = 0.0;
        k.centreDac = 4100;
        k.ppbPerDacStep = 5.0 * 1000.0 / uplinkMHz;
        k.cubicPpb = 0.0;
        k.nominalCapId = 37;
        k.maxCapId = 255;
        k.ppbPerCapIdStep = -1200.0 * 1000.0 / uplinkMHz;
        k.ppbPerCapIdStep3 = 0.0;
        k.tempC1PpbPerC = k.tempC2PpbPerC2 = k.tempC3PpbPerC3 = 0.0;
        for (double& e : k.txRxErrorPpb) {
            e = 0.0;
        }
        quorsim::truth::Set(Id(), truth);
    }
    void UseLink(double db) {
        for (int band = 0; band <= 4; ++band) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band, 0, 3, {{8000, db}});
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band, 1, 3, {{8000, db}});
        }
        quorsim::rf::SetTrueLoss(Id(), 1, 0, {{8000, db}});
        quorsim::rf::SetTrueLoss(Id(), 5, 1, {{8000, db}});
    }
    static std::string Cfg(const std::string& changes = "") {
        return sweep_testing::CfgSection("GSM Crystal AFC Sweep",
                                         {{"Band", "0x04"},
                                          {"ARFCN", "60"},
                                          {"PCL", "10"},
                                          {"TSC", "5"},
                                          {"Max CAP ID", "250"},
                                          {"Min CAP ID", "0"},
                                          {"CAP ID step", "25"},
                                          {"Max AFC DAC", "4300"},
                                          {"Min AFC DAC", "3900"},
                                          {"AFC DAC step", "100"}},
                                         changes);
    }
    // The phone answers the extended capability query with this CAP ID field and range flag.
    void UseCapabilityRecord(uint16_t capIdField, bool reportsAfcDacRange) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        profile.supportAnswers["QUOR_Rf_QueryMSCapabilityEx3_r"] = quorsim::capability::kSupported;
        std::vector<uint8_t> record(128, 0);
        std::memcpy(&record[10], &capIdField, 2);
        record[120] = reportsAfcDacRange ? 1 : 0;
        profile.records["QUOR_Rf_QueryMSCapabilityEx3_r"] = record;
        quorsim::capability::SetProfile(Id(), profile);
    }
    uint32_t Run() {
        CGsmCrystalAfcSweepClass item(handle_, id_, true);
        const uint32_t result = item.RunCalibration();
        code_ = item.ErrorStatus().GetCode();
        return result;
    }
    std::vector<std::string> Section() {
        return sweep_testing::ReportSectionLines(handle_, folder_, kHeader);
    }
    int32_t code_ = 0;
};

TEST_F(GsmCrystalSweepTest, TheGridEqualsTheCrystalLawInBothOrdersBeyondOneHundredKilohertz) {
    const std::vector<int> capIds = {0, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250};
    const std::vector<int> dacs = {3900, 4000, 4100, 4200, 4300};
    const struct {
        const char* name;
        double linkDb;
        double noiseHz;
        double tolerance;
    } conditions[] = {
        {"short cable", 1.5, 0.0, 1e-3},
        {"lossy compensated cable", 11.0, 0.0, 1e-3},
        {"noise on", 1.5, 4.0, 25.0},
    };
    for (const auto& c : conditions) {
        for (const int mechanism : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (mechanism == 1 ? " by CAP ID" : " by AFC DAC"));
            UseLink(c.linkDb);
            quorsim::NoiseSigma sigma;
            sigma.frequencyHz = c.noiseHz;
            quorsim::rf::SetNoise(sigma);
            quorsim::journal::Clear();
            UseCfg(Cfg("Sweep mechanism = " + std::to_string(mechanism) + "\n"));
            const size_t before = Section().size();
            ASSERT_EQ(Run(), 0u) << code_;
            std::vector<std::string> lines = Section();
            lines.erase(lines.begin(), lines.begin() + static_cast<long>(before));
            const std::vector<int>& outer = mechanism == 1 ? capIds : dacs;
            const std::vector<int>& inner = mechanism == 1 ? dacs : capIds;
            ASSERT_EQ(lines.size(), 2 + outer.size());
            EXPECT_EQ(lines[0], "Band, GSM900, ARFCN, 60, TSC, 5, PCL, 10");
            std::vector<std::string> header = Fields(lines[1]);
            ASSERT_EQ(header.size(), 1 + inner.size());
            EXPECT_EQ(header[0], mechanism == 1 ? "CAP ID \\ AFC DAC" : "AFC DAC \\ CAP ID");
            for (size_t j = 0; j < inner.size(); ++j) {
                EXPECT_EQ(std::atoi(header[1 + j].c_str()), inner[j]);
            }
            for (size_t i = 0; i < outer.size(); ++i) {
                const std::vector<std::string> row = Fields(lines[2 + i]);
                ASSERT_EQ(row.size(), 1 + inner.size()) << lines[2 + i];
                EXPECT_EQ(std::atoi(row[0].c_str()), outer[i]);
                for (size_t j = 0; j < inner.size(); ++j) {
                    const int capId = mechanism == 1 ? outer[i] : inner[j];
                    const int dac = mechanism == 1 ? inner[j] : outer[i];
                    EXPECT_NEAR(std::atof(row[1 + j].c_str()), LawHz(capId, dac), c.tolerance)
                        << "CAP ID " << capId << " DAC " << dac;
                }
            }
            // Beyond -100 kHz the instrument expected the offset, beyond -200 kHz it moved a
            // channel down; the phone stayed on its channel.
            bool offsetPreset = false;
            for (const std::string& f : JournalledFields("VANTIX_GGE_Sweep_PreSettings_r")) {
                offsetPreset |= f == "band=2 offset=-100000.0";
            }
            EXPECT_TRUE(offsetPreset);
            bool movedDown = false;
            for (const std::string& f : JournalledFields("VANTIX_GGE_Sweep_SetChannel_r")) {
                movedDown |= f.find("arfcn=59 ") != std::string::npos;
            }
            EXPECT_TRUE(movedDown);
            for (const std::string& f : JournalledFields("QUOR_Rf_NB_TX_Ex_r")) {
                EXPECT_NE(f.find("arfcn=60 pcl=10"), std::string::npos) << f;
            }
        }
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

TEST_F(GsmCrystalSweepTest, APointTheInstrumentCannotFollowReadsNotMeasuredAndTheSweepEnds) {
    // 310 kHz off at CAP ID 0: beyond the two channels the tracking follows.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    double uplinkMHz = 0.0;
    ASSERT_EQ(BenchGsmCarrierMHz(kGsm900, kArfcn, false, &uplinkMHz), 0);
    truth.crystal.offsetPpb = 265600.0 * 1000.0 / uplinkMHz;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg("Max CAP ID = 25\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
    ASSERT_EQ(Run(), 0u) << code_;
    const std::vector<std::string> lines = Section();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Fields(lines[2]), (std::vector<std::string>{"0", "-"}));
    // CAP ID 25 errs 280 kHz: 80 kHz from the channel over, where the first point left the
    // instrument.
    const std::vector<std::string> row = Fields(lines[3]);
    ASSERT_EQ(row.size(), 2u);
    EXPECT_NEAR(std::atof(row[1].c_str()), LawHz(25, 4100) + 265600.0, 1e-3);
    EXPECT_FALSE(LinesWith("beyond what the tracking follows").empty());
}

TEST_F(GsmCrystalSweepTest, SettingsOutsideTheBandOrTheTargetsLimitsAreRefused) {
    const struct {
        const char* name;
        std::string cfg;
        const char* line;
    } cases[] = {
        {"the defaults: ARFCN 65 of GSM850", "[GSM Crystal AFC Sweep]\n", "Config wrong arfcn"},
        {"GSM900 ARFCN 125", Cfg("ARFCN = 125\n"), "Config wrong arfcn"},
        {"PCL 4 on GSM900", Cfg("PCL = 4\n"), "Config wrong PCL"},
        {"PCL 16 on DCS1800", Cfg("Band = 0x08\nARFCN = 600\nPCL = 16\n"), "Config wrong PCL"},
        {"TSC 8", Cfg("TSC = 8\n"), "Config wrong TSC"},
        {"AFC DAC 8192", Cfg("Max AFC DAC = 8192\n"), "Config wrong AFC DAC range or step"},
        {"CAP ID 256 on a chip of 255", Cfg("Max CAP ID = 256\n"),
         "Config wrong CAP ID range or step, max CAP ID on target is 255"},
        {"a CAP ID step of 0", Cfg("CAP ID step = 0\n"), "CAP ID step"},
        {"an AFC DAC step of 0", Cfg("AFC DAC step = 0\n"), "AFC DAC step"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        UseCfg(c.cfg);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_FALSE(LinesWith(c.line).empty());
        EXPECT_TRUE(JournalledFields("QUOR_Rf_NB_TX_Ex_r").empty());
    }
}

TEST_F(GsmCrystalSweepTest, TheLargestCapIdComesFromTheCapabilityRecordOrTheRfChip) {
    const struct {
        const char* name;
        bool ex3;
        uint16_t capIdField;
        bool ex3Fails;
        uint32_t chip;
        int largest;
    } cases[] = {
        {"record field 127 << 2", true, 127 << 2, false, 0x10000001u, 127},
        {"record field beyond 1020", true, 0x0FFF, false, 0x10000001u, 255},
        {"no query, chip 0x10000001", false, 0, false, 0x10000001u, 511},
        {"no query, chip 0x10000002", false, 0, false, 0x10000002u, 127},
        {"no query, chip 0x10000003", false, 0, false, 0x10000003u, 63},
        {"a failed query goes by the chip", true, 127 << 2, true, 0x10000001u, 511},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gsm_testing::g_gge.rfChipId = c.chip;
        handle_->ResetTargetInfo();
        if (c.ex3) {
            UseCapabilityRecord(c.capIdField, false);
        } else {
            quorsim::capability::SetSupportAnswer(Id(), "QUOR_Rf_QueryMSCapabilityEx3_r",
                                                  quorsim::capability::kNotSupported);
        }
        if (c.ex3Fails) {
            quorsim::FailureSpec spec;
            spec.function = "QUOR_Rf_QueryMSCapabilityEx3_r";
            spec.handle = Id();
            spec.times = 0;
            quorsim::failures::Inject(spec);
        }
        driver_testing::g_lines.clear();
        // One above the largest is refused naming it; the largest itself passes validation.
        UseCfg(Cfg("Max CAP ID = " + std::to_string(c.largest + 1) + "\nMin CAP ID = 0\n"));
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_FALSE(LinesWith("max CAP ID on target is " + std::to_string(c.largest)).empty());
        UseCfg(Cfg("Max CAP ID = " + std::to_string(c.largest) + "\nMin CAP ID = " +
                   std::to_string(c.largest) + "\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal.maxCapId = 511;
        truth.crystal.nominalCapId = c.largest;  // the law's zero there: nothing to track
        quorsim::truth::Set(Id(), truth);
        EXPECT_EQ(Run(), 0u) << code_;
        quorsim::failures::Clear();
    }
}

TEST_F(GsmCrystalSweepTest, TheAfcDacLimitComesFromTheMultiModeCapabilityWhenTheTargetSaysSo) {
    gsm_testing::g_mmrf.items[35] = 4000u << 2;  // the record's 39th word
    handle_->ResetTargetInfo();
    UseCapabilityRecord(255 << 2, true);
    UseCfg(Cfg("Max AFC DAC = 4001\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 1002);
    EXPECT_FALSE(LinesWith("Config wrong AFC DAC range or step").empty());
    UseCfg(Cfg("Max AFC DAC = 4000\nMin AFC DAC = 4000\nMax CAP ID = 0\n"));
    EXPECT_EQ(Run(), 0u) << code_;
}

TEST_F(GsmCrystalSweepTest, AMinimumAboveTheMaximumGivesAHeaderWithoutValues) {
    UseCfg(Cfg("Min AFC DAC = 4300\nMax AFC DAC = 4200\nMin CAP ID = 50\nMax CAP ID = 25\n"));
    ASSERT_EQ(Run(), 0u) << code_;
    const std::vector<std::string> lines = Section();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[1]), (std::vector<std::string>{"CAP ID \\ AFC DAC"}));
    EXPECT_TRUE(JournalledFields("QUOR_Rf_NB_TX_Ex_r").empty());
}

TEST_F(GsmCrystalSweepTest, ThePhoneTheBenchOrAnyCallMakesTheSweepFail) {
    // The instrument finds no burst: the phone's carrier is far off where it looks.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::PhoneTruth healthy = truth;
    truth.crystal.offsetPpb = 1.0e6;  // about 900 kHz
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg("Max CAP ID = 0\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_NE(code_, 0);
    // A CAP ID the crystal does not take.
    truth = healthy;
    truth.crystal.maxCapId = 100;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg("Min CAP ID = 125\nMax CAP ID = 125\n"));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_FALSE(LinesWith("Set Cap ID via QUOR_Rf_SetCrystalCapId_r failed").empty());
    quorsim::truth::Set(Id(), healthy);
    // Each call of a good run with a channel move, failing from its first answer on.
    UseCfg(Cfg("Min CAP ID = 225\nMax CAP ID = 225\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_;
    sweep_testing::ExpectEveryCallFailsTheRun(Id(), 6, [this] { return Run(); });
}

TEST_F(GsmCrystalSweepTest, TheLabRowBuildsTheSweep) {
    const ItemRows<LabItemRow> rows = LabStepRows(1);
    ASSERT_EQ(rows.count, 1u);
    ASSERT_NE(rows.begin()[0].make, nullptr);
    UseCfg(Cfg("Max CAP ID = 0\nMin AFC DAC = 4100\nMax AFC DAC = 4100\n"));
    ASSERT_EQ(rows.begin()[0].make(*handle_, 0), 0);
    const std::vector<std::string> lines = Section();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(std::atof(Fields(lines[2]).at(1).c_str()), LawHz(0, 4100), 1e-3);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
