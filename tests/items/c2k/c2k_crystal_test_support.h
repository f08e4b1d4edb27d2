#pragma once
// The C2K crystal item tests: a handle on the simulated bench whose phone has the C2K band
// classes of the legacy profile (RF chip 5) or the multi-mode command set, its band class 0
// Tx path on one tester port, and a crystal the test shapes. The crystal's error is written out
// again from the control header, so that what an item found is compared with the truth.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "items/base/absurd_readings_test_support.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/gsm/afc_test_support.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"

namespace QUORCalibrationLibrary {
namespace c2k_testing {

inline constexpr uint16_t kChannel = 384;  // band class 0: 836.52 MHz
inline constexpr double kCarrierMHz = 836.52;
inline constexpr int kTxPort = 10;
inline constexpr int kSearchDac = 4200;

inline std::string AfcCfg(const std::string& extra = "") {
    return "[C2K Common]\r\nC2K_BAND = 0x03\r\n[C2K AFC table]\r\nC2K_AFC_BAND = BC0\r\n"
           "C2K_AFC_UARFCN = 384\r\nCRYSTAL_AFC_CAL_DAC = 4200\r\nMAX_CAL_CAP_ID = 127\r\n" +
           extra;
}

// The bench conditions every crystal item must meet: a quiet bench, frequency noise, and a
// lossy Tx cable the configured loss compensates.
struct BenchCondition {
    const char* name;
    double noiseHz;
    double cableDb;
};
inline constexpr BenchCondition kBenchConditions[] = {
    {"quiet bench", 0.0, 0.0}, {"noise on", 3.0, 0.0}, {"lossy compensated cable", 0.0, 7.5}};

class C2kCrystalTest : public afc_testing::CrystalTest {
  protected:
    void SetUp() override {
        CrystalTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kLegacy"));
        for (int carkit : {1, 14}) {
            quorsim::ports::SetPort(quorsim::SimRat::kC2k, 0, carkit, RF_PORT_TYPE_TX, kTxPort);
        }
        crystal_ = quorsim::PhoneTruth{}.crystal;
        crystal_.centreDac = 4096;
        crystal_.ppbPerDacStep = 1.2;  // 1.08 Hz per step at 900 MHz
        crystal_.cubicPpb = 0.0;
        crystal_.nominalCapId = 64;
        crystal_.defaultCapId = 64;
        crystal_.maxCapId = 127;
        crystal_.ppbPerCapIdStep = -40.0;
        // Zero error at DAC 4200 with CAP ID 71.
        crystal_.offsetPpb = -1.2 * (kSearchDac - 4096) + 40.0 * 7;
        crystal_.tempC1PpbPerC = crystal_.tempC2PpbPerC2 = crystal_.tempC3PpbPerC3 = 0.0;
        ApplyCrystal();
        UseCfg(AfcCfg());
        UseInitValues("[C2K AFC control]\r\nCapId = 90\r\n");
    }

    void ApplyCrystal() {
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.crystal = crystal_;
        truth.thermal.chamberC = crystal_.tempRefC;
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(Id(), truth);
    }
    void UseMultiModePhone() {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.c2kMultiMode = true;
        quorsim::phone::SetProfile(Id(), profile);
    }
    void UseInitValues(const std::string& text) {
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("init.ini", text).c_str()));
    }
    // A lossy cable on the Tx port, compensated by the configured loss.
    void UseLossyCable(double lossDb) {
        quorsim::rf::SetTrueLoss(Id(), kTxPort, 0, {{8000, lossDb}});
        for (int carkit : {1, 14}) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kC2k, 0, 0, carkit, {{8000, lossDb}});
        }
    }

    void UseCondition(const BenchCondition& condition) {
        quorsim::NoiseSigma sigma;
        sigma.frequencyHz = condition.noiseHz;
        quorsim::rf::SetNoise(sigma);
        if (condition.cableDb > 0.0) {
            UseLossyCable(condition.cableDb);
        }
    }
    // How far a DAC and a slope inverse found under the condition may lie from the truth: one
    // step, and six (two) noise sigmas converted through the crystal's slope.
    double DacTolerance(const BenchCondition& condition) const {
        return 1.0 + 6.0 * condition.noiseHz / (crystal_.ppbPerDacStep * kCarrierMHz / 1000.0);
    }
    static double SlopeInverseTolerance(const BenchCondition& condition) {
        return 1.0 + 2.0 * condition.noiseHz;
    }

    // The truth: the error in ppb at a DAC and CAP ID.
    double ErrorPpb(int dac, int capId) const {
        const int cap = std::min(std::max(capId, 0), crystal_.maxCapId);
        return crystal_.offsetPpb + crystal_.ppbPerDacStep * (dac - crystal_.centreDac) +
               crystal_.ppbPerCapIdStep * (cap - crystal_.nominalCapId);
    }
    // The CAP ID of the smallest error at the search DAC.
    int BestCapId() const {
        int best = 0;
        for (int c = 0; c <= crystal_.maxCapId; ++c) {
            if (std::fabs(ErrorPpb(kSearchDac, c)) < std::fabs(ErrorPpb(kSearchDac, best))) {
                best = c;
            }
        }
        return best;
    }
    // The DAC of zero error at a CAP ID.
    double ZeroDac(int capId) const {
        return crystal_.centreDac - (ErrorPpb(crystal_.centreDac, capId)) / crystal_.ppbPerDacStep;
    }
    // The slope inverse 4096 / slope of the truth, the slope at 900 MHz.
    double TrueSlopeInverse() const { return 4096.0 / (crystal_.ppbPerDacStep * 0.9); }

    // The legacy AFC record the phone holds (record type 16, or 0).
    C2kAfcNvramRecord LegacyRecord(unsigned int type = 16) {
        C2kAfcNvramRecord record{};
        EXPECT_EQ(
            platform::QUOR_C2K_ReadNvram_r(
                Id(), 5000, 0, type, reinterpret_cast<unsigned char*>(&record), sizeof record),
            0);
        return record;
    }
    MmC2kAfcData MultiModeRecord() {
        MmC2kAfcData data{};
        EXPECT_EQ(platform::QUOR_MMC2K_GetAfcData_r(Id(), 5000, &data), 0);
        return data;
    }
    // A crystal whose error is the absurd value (ppb) at every DAC and CAP ID: whatever the
    // instrument reads of it is no frequency error, and the item fails with 5011 naming the
    // fetch before the reading reaches a DAC, a CAP ID or a record.
    void UseAbsurdCrystal(double offsetPpb) {
        crystal_.offsetPpb = offsetPpb;
        ApplyCrystal();
    }
    static void ExpectAbsurdFrequencyErrorFailure(const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 5011);
        const std::string detail = status.GetDetail();
        EXPECT_EQ(detail.rfind("Call:VANTIX_C2K_AFC_FetchResult_r, Reading:", 0), 0u) << detail;
    }

    // The functions this DUT called, once each.
    std::set<std::string> CalledFunctions() const {
        std::set<std::string> functions;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            functions.insert(entry.function);
        }
        return functions;
    }
    std::vector<std::string> FieldsOf(const std::string& function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }

    quorsim::CrystalTruth crystal_;
};

}  // namespace c2k_testing
}  // namespace QUORCalibrationLibrary
