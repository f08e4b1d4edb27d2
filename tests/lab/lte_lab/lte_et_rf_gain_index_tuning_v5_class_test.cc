// The ET V5 RF-gain-index tuning on the simulated phone: the phone calibrates its routes in the
// tuning mode, picks each RF gain index from the gain compression the INI gives it (20 + 2 GC
// in dB, rounded), and answers extended results. Every key the item writes must read back to
// the bytes the phone answered, signed where the field is signed; the chosen indices and the
// INI's tuning values are checked from the INI text itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "items/lte/lte_linearisation_test_support.h"
#include "lab/lte_lab/lte_et_rf_gain_index_tuning_v5_class.h"
#include "quorsim/et_v5_results.h"
#include "quorsim/lte_et.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::Capable;

constexpr size_t kToolUsageItem = 9;
constexpr size_t kEtModuleSupport = 6;

// The INI's tuning values of a route: the extremes of every field's type.
const char* const kGainComp = "-16,127,-128";
const char* const kGroupDelay = "-1,300,-32768,32767";
const char* const kTxrf = "200,0,255";
const char* const kCca = "-4,4,-32768";
const char* const kSbw = "-7,0,7";
const char* const kLbw = "32767,-2,1";
const char* const kCbw = "65535,20,0";

std::string Section(const std::string& name, int route) {
    std::string text = "[" + name + "]\nRoute = " + std::to_string(route) + "\n";
    for (int s = 0; s < kLteEtSubbands; ++s) {
        const std::string n = std::to_string(s);
        text += "Subband" + n + "_GainComp_dB = " + kGainComp + "\n";
        text += "Subband" + n + "_GroupDelay = " + kGroupDelay + "\n";
        text += "Subband" + n + "_Txrf_gain_idx = " + kTxrf + "\n";
    }
    text += std::string("cca_poutgain = ") + kCca + "\nstep2_define_cal_dly_sbw = " + kSbw +
            "\nstep2_define_cal_dly_lbw = " + kLbw + "\nstep2_define_cal_cbw = " + kCbw +
            "\nETK_algorithm = 3\n";
    return text;
}

// A list of the INI text padded with zeros to `count` values.
std::vector<long long> Padded(const char* text, size_t count) {
    std::vector<long long> values;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        values.push_back(std::stoll(item));
    }
    values.resize(count, 0);
    return values;
}

// Reads a list key back into `count` little-endian fields of `Field`, which must hold each
// value exactly as written.
template <typename Field>
void ReadBack(const std::string& text, Field* field, size_t count, const std::string& key) {
    std::stringstream in(text);
    std::string item;
    size_t k = 0;
    while (std::getline(in, item, ',')) {
        ASSERT_LT(k, count) << key;
        const long long value = std::stoll(item);
        ASSERT_EQ(static_cast<long long>(static_cast<Field>(value)), value)
            << key << " value " << value << " does not fit its field";
        field[k++] = static_cast<Field>(value);
    }
    ASSERT_EQ(k, count) << key;
}

class EtRfGainIndexTuningV5Test : public lte_testing::LteLinearisationTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        Phone().mmrf.items[kToolUsageItem] = Capable(0x30);
        SetLteItem(kEtModuleSupport, 0);
        UseCfg("[LTE Common]\nLTE_BAND = 1,3\n");
        // Band 1: route 10. Band 3: routes 20, 21 (not calibrated) and 22 on the ET path, 20
        // and 22 on the CCA path: the third route's sections are the band's "Route CA1" ones.
        LteEtV5RfCapability capability{};
        capability.etBandCount = 2;
        capability.etBands[0] = {1, 1, {10}, {1}};
        capability.etBands[1] = {3, 3, {20, 21, 22}, {1, 0, 1}};
        capability.ccaBandCount = 1;
        capability.ccaBands[0] = {3, 2, {20, 22}, {1, 1}};
        quorsim::lte_et::SetV5Capability(Id(), capability);
        UseIni(Section("LTE BAND1 ET", 10) + Section("LTE BAND3 ET", 20) +
               Section("LTE BAND3 Route CA1 ET", 22) + Section("LTE BAND3 CCA ET", 20) +
               Section("LTE BAND3 Route CA1 CCA ET", 22));
    }
    uint32_t Run() { return RunItem<CLteEtRfGainIndexTuningV5Class>(); }

    // The extended entry the section's keys spell, read back field by field.
    LteEtV5ExtendedResult FromFile(const std::string& section) {
        LteEtV5ExtendedResult entry{};
        LteEtV5Result& plain = entry.plain;
        const auto key = [&](const std::string& name) {
            const std::string value = Key(section, name);
            EXPECT_NE(value, "<none>") << section << " " << name;
            return value;
        };
        const auto sub = [](const char* format, int s, int l = -1) {
            char text[64];
            std::snprintf(text, sizeof text, format, s, l);
            return std::string(text);
        };
        ReadBack(key("Route"), &plain.route, 1, "Route");
        ReadBack(key("path_select"), &plain.pathSelect, 1, "path_select");
        ReadBack(key("EtCalDoneFlag"), &plain.etCalDoneFlag, 1, "EtCalDoneFlag");
        for (int s = 0; s < kLteEtSubbands; ++s) {
            const std::string pd = sub("Subband%d_PathDelay", s);
            ReadBack(key(pd), plain.pathDelay[s], 10, pd);
            for (int l = 0; l < kLteEtV5Luts; ++l) {
                const std::string lut = sub("Subband%d_VinVpaLut_%d", s, l);
                ReadBack(key(lut), plain.vinVpaLut[s][l], 16, lut);
                const std::string hp = sub("Subband%d_DPDPoly_HP_%d", s, l);
                ReadBack(key(hp), plain.polynomials[s].dpdPolyHp[l], 5, hp);
            }
            const std::string srb = sub("Subband%d_DPDPoly_HP_SRB", s);
            ReadBack(key(srb), plain.polynomials[s].dpdPolyHpSrb, 5, srb);
            const std::string normal = sub("Subband%d_DPDPoly_Normal", s);
            ReadBack(key(normal), plain.polynomials[s].dpdPolyNormal, 5, normal);
            const std::string pout = sub("Subband%d_Pout_max", s);
            ReadBack(key(pout), plain.poutMax[s], 3, pout);
            const std::string fine = sub("Subband%d_PaGainFineTune", s);
            ReadBack(key(fine), plain.paGainFineTune[s], 3, fine);
            const std::string gc = sub("Subband%d_GainComp_dB", s);
            ReadBack(key(gc), entry.gainCompDb[s], 3, gc);
            const std::string gd = sub("Subband%d_GroupDelay", s);
            ReadBack(key(gd), entry.groupDelay[s], 44, gd);
            const std::string idx = sub("Subband%d_Txrf_gain_idx", s);
            ReadBack(key(idx), entry.txrfGainIdx[s], 3, idx);
        }
        ReadBack(key("cca_poutgain"), entry.ccaPoutgain, 8, "cca_poutgain");
        ReadBack(key("step2_define_cal_dly_sbw"), entry.step2DefineCalDlySbw, 3, "sbw");
        ReadBack(key("step2_define_cal_dly_lbw"), entry.step2DefineCalDlyLbw, 3, "lbw");
        ReadBack(key("step2_define_cal_cbw"), entry.step2DefineCalCbw, 8, "cbw");
        ReadBack(key("ETK_algorithm"), &entry.etkAlgorithm, 1, "ETK_algorithm");
        return entry;
    }

    // The section holds, byte for byte, the entry the phone answers for its route (the band is
    // the section's name), and the tuning values are the INI's with the phone's RF gain index.
    void ExpectRoundTrip(const std::string& section, uint16_t band, int route, int path) {
        SCOPED_TRACE(section);
        const auto held = quorsim::lte_et::HeldV5Entry(Id(), route, path);
        ASSERT_TRUE(held.has_value());
        const LteEtV5ExtendedResult truth = quorsim::etdpd::EtV5ExtendedAnswer(Id(), *held, 2);
        LteEtV5ExtendedResult read = FromFile(section);
        read.plain.band = band;
        EXPECT_EQ(std::memcmp(&read, &truth, sizeof read), 0) << "not byte-exact";

        const std::vector<long long> gc = Padded(kGainComp, 3);
        for (int s = 0; s < kLteEtSubbands; ++s) {
            const std::string n = std::to_string(s);
            EXPECT_EQ(Key(section, "Subband" + n + "_GainComp_dB"), kGainComp);
            std::string indices;
            for (int l = 0; l < kLteEtV5Luts; ++l) {
                indices += (l ? "," : "") +
                           std::to_string(20 + std::lround(2.0 * static_cast<double>(gc[l]) / 16));
            }
            EXPECT_EQ(Key(section, "Subband" + n + "_Txrf_gain_idx"), indices);
            std::string delays;
            for (const long long d : Padded(kGroupDelay, 44)) {
                delays += (delays.empty() ? "" : ",") + std::to_string(d);
            }
            EXPECT_EQ(Key(section, "Subband" + n + "_GroupDelay"), delays);
        }
        EXPECT_EQ(Key(section, "cca_poutgain"), "-4,4,-32768,0,0,0,0,0");
        EXPECT_EQ(Key(section, "step2_define_cal_dly_sbw"), kSbw);
        EXPECT_EQ(Key(section, "step2_define_cal_dly_lbw"), kLbw);
        EXPECT_EQ(Key(section, "step2_define_cal_cbw"), "65535,20,0,0,0,0,0,0");
        EXPECT_EQ(Key(section, "ETK_algorithm"), "3");
    }

    static constexpr size_t kFewestCalls = 6;
};

TEST_F(EtRfGainIndexTuningV5Test, EveryRoutesExtendedResultIsWrittenByteExactToItsSection) {
    OnANoisyAndALossyBench({0, 2}, [&] {
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(OnlyFields("QUOR_MMRf_StartEtCal_V5_r"),
                  "timeout=120000 rat=0x10 entries=5 last=1 calType=2|");
        EXPECT_EQ(OnlyFields("QUOR_MMRf_GetEtCalResult_V5_r"),
                  "timeout=5000 flag=1 rat=0x10 pairs=5|");
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
        ExpectRoundTrip("LTE BAND1 ET", 1, 10, 0);
        ExpectRoundTrip("LTE BAND3 ET", 3, 20, 0);
        ExpectRoundTrip("LTE BAND3 Route CA1 ET", 3, 22, 0);
        ExpectRoundTrip("LTE BAND3 CCA ET", 3, 20, 2);
        ExpectRoundTrip("LTE BAND3 Route CA1 CCA ET", 3, 22, 2);
        EXPECT_EQ(Key("LTE BAND3 Route CA0 ET", "Route"), "<none>") << "route 21 is not calibrated";
    });
}

TEST_F(EtRfGainIndexTuningV5Test, NoRouteToCalibrateWritesNothingAndPasses) {
    UseCfg("[LTE Common]\nLTE_BAND = 7\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(Sent("QUOR_MMRf_GetEtCalResult_V5_r"), 0u);
    EXPECT_EQ(Key("LTE BAND1 ET", "Route"), "<none>");
}

TEST_F(EtRfGainIndexTuningV5Test, AnEntryOfNoStartedRouteOrAnInconsistentConfirmFails) {
    struct Case {
        quorsim::lte_et::Faults faults;
        int32_t code;
    };
    Case cases[3];
    cases[0].faults.routeOffset = 1;  // the phone answers route 11 for route 10
    cases[0].code = 4005;
    cases[1].faults.countOffset = 1;
    cases[1].code = 4001;
    cases[2].faults.getStatus = 0;
    cases[2].code = 4001;
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        quorsim::lte_et::SetFaults(Id(), c.faults);
        quorsim::journal::Clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code) << detail_;
        EXPECT_EQ(Key("LTE BAND1 ET", "Route"), "<none>") << "nothing of the batch is written";
        EXPECT_EQ(ToolUsageModes(), (std::vector<int>{2, 0}));
    }
}

TEST_F(EtRfGainIndexTuningV5Test, ARefusedStartFailsTheRunAfterTheResultsAreWritten) {
    quorsim::lte_et::Faults faults;
    faults.startStatusAt = 0;
    faults.startStatus = 5;
    quorsim::lte_et::SetFaults(Id(), faults);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "WriteCalibrationData failed with QUOR_MMRf_StartEtCal_V5_r() failed");
    EXPECT_EQ(Key("LTE BAND3 CCA ET", "path_select"), "2");
}

}  // namespace

namespace lte_testing {
INSTANTIATE_TYPED_TEST_SUITE_P(EtRfGainIndexTuningV5, LteLinearisationGenerations,
                               EtRfGainIndexTuningV5Test);
}  // namespace lte_testing

}  // namespace QUORCalibrationLibrary
