// The GSM saturation and noise-floor sweep on the bench: the phone's receiver under each
// commanded gain reports clamp(E, N(gain), S(gain)) of the cell E at its antenna; the first
// saturating gain of each cell power (gain first) or the first saturating cell power of each
// gain (downlink power first), and the last noise-floor point before it, are what the truth
// predicts for both paths; then the settings, the bench and any one call that make it fail.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "handle/flows/lab_item_registry.h"
#include "items/base/gsm/gsm_test_support.h"
#include "lab/sweeps/gsm_saturate_and_noise_floor_class.h"
#include "quorsim/gsm_rx_saturation.h"
#include "support/each_call_fails.h"
#include "sweep_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

namespace sat = quorsim::gsm_rx_saturation;
using driver_testing::LinesWith;

constexpr int kGsm900 = 2;
constexpr double kThreshold = 2.0;
const double kCells[] = {-110.0, -80.0, -50.0, -20.0};
const int kGains[] = {-24, -16, -8, 0, 8, 16, 24, 32, 40, 48, 56};  // dB

struct Point {
    double gain = 0, equ = 0, dsp = 0, ant = 0;
};
struct Expected {
    Point saturate, noise;
};

class GsmSaturationTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        for (int band = 0; band <= 4; ++band) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_RX, 3);
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_RX, 5);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_TX, 1);
        }
        UseLink(2.0);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int path = 0; path < 2; ++path) {
            quorsim::RxChainTruth& rx = truth.rx[{quorsim::SimRat::kGsm, kGsm900, path}];
            rx.saturationDbm = -15.0;
            rx.noiseFloorDbm = -108.0;
        }
        quorsim::truth::Set(Id(), truth);
    }
    // The main Rx port through a true loss the instrument compensates.
    void UseLink(double db) {
        for (int band = 0; band <= 4; ++band) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kGsm, band, 1, 3, {{8000, db}});
        }
        quorsim::rf::SetTrueLoss(Id(), 5, 1, {{8000, db}});
    }
    // The sweep's settings with some keys replaced ("key=value" lines, one key each).
    static std::string Cfg(int antenna, int mechanism, const std::string& changes = "") {
        std::vector<std::pair<std::string, std::string>> keys = {
            {"Band", "0x04"},
            {"ARFCN_GSM900", "60"},
            {"PM/Frame", "2"},
            {"PM count", "20"},
            {"Max Dn Power", "-20"},
            {"Min Dn Power", "-110"},
            {"Dn Power Step", "30"},
            {"Power threshold", "2"},
            {"Max gain", "56"},
            {"Min gain", "-24"},
            {"Gain step", "8"},
            {"Sweep mechanism", std::to_string(mechanism)},
            {"Antenna", std::to_string(antenna)}};
        for (const std::string& line : testing_support::SplitLines(changes)) {
            const size_t eq = line.find(" = ");
            const std::string key = line.substr(0, eq);
            const std::string value = line.substr(eq + 3);
            bool found = false;
            for (auto& [k, v] : keys) {
                if (k == key) {
                    v = value;
                    found = true;
                }
            }
            if (!found) {
                keys.push_back({key, value});
            }
        }
        std::string text = "[GSM Saturate and Noise Floor]\n";
        for (const auto& [k, v] : keys) {
            text += k + " = " + v + "\n";
        }
        return text;
    }
    uint32_t Run() {
        CGsmSaturateAndNoiseFloorClass item(handle_, id_, true);
        const uint32_t result = item.RunCalibration();
        code_ = item.ErrorStatus().GetCode();
        return result;
    }
    // The lines under a report section, in order.
    std::vector<std::string> Section(const std::string& header) {
        return sweep_testing::ReportSectionLines(handle_, folder_, header);
    }
    // What the truth gives a path for one inner sweep: the reading of each point is the cell
    // clamped to the receiver's range at that gain, in 1/8 dBm.
    // `reset` is the Equ. power the records start a sweep with.
    Expected Walk(int path, const std::vector<std::pair<double, double>>& points, double reset) {
        Expected e;
        e.saturate.equ = e.noise.equ = reset;
        for (const auto& [cell, gain] : points) {
            const double reading =
                std::lround(8.0 * std::clamp(cell, sat::NoiseFloorDbm(Id(), kGsm900, path, gain),
                                             sat::SaturationDbm(Id(), kGsm900, path, gain))) /
                8.0;
            const Point p{gain, cell, reading + gain, reading};
            if (cell >= reading + kThreshold) {
                e.saturate = p;
                return e;
            }
            if (reading - kThreshold >= cell) {
                e.noise = p;
            }
        }
        return e;
    }
    static void ExpectLine(const std::string& line, const Expected& e, double tolerance) {
        char band[16] = {};
        int arfcn = 0;
        double v[8] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%15[^,], %d, %lf, %lf, %lf, %lf, , %lf, %lf, %lf, %lf",
                              band, &arfcn, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]),
                  10)
            << line;
        EXPECT_STREQ(band, "GSM900");
        EXPECT_EQ(arfcn, 60);
        const double want[8] = {e.saturate.gain, e.saturate.equ, e.saturate.dsp, e.saturate.ant,
                                e.noise.gain,    e.noise.equ,    e.noise.dsp,    e.noise.ant};
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(v[i], want[i], tolerance) << line << " field " << i;
        }
    }
    int32_t code_ = 0;
};

TEST_F(GsmSaturationTest, BothPathsFindTheTruthsSaturationAndNoiseFloorInEitherOrder) {
    const struct {
        const char* name;
        double linkDb;
        double noiseDb;
        double tolerance;
    } conditions[] = {
        {"short cable", 2.0, 0.0, 1e-4},
        {"lossy compensated cable", 9.5, 0.0, 1e-4},
        {"noise on", 2.0, 0.05, 0.2},
    };
    for (const auto& c : conditions) {
        for (int mechanism : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (mechanism == 1 ? " gain first" : " power first"));
            UseLink(c.linkDb);
            quorsim::NoiseSigma sigma;
            sigma.rxLevelDb = c.noiseDb;
            quorsim::rf::SetNoise(sigma);
            UseCfg(Cfg(3, mechanism));
            const char* headers[2] = {"[GSM Saturate and Noise Floor (Main)]",
                                      "[GSM Saturate and Noise Floor (Diversity)]"};
            const size_t before[2] = {Section(headers[0]).size(), Section(headers[1]).size()};
            ASSERT_EQ(Run(), 0u) << code_;
            for (int path = 0; path < 2; ++path) {
                std::vector<std::string> lines = Section(headers[path]);
                lines.erase(lines.begin(), lines.begin() + static_cast<long>(before[path]));
                ASSERT_EQ(lines.size(), mechanism == 1 ? 2u + 4u : 2u + 11u);
                EXPECT_EQ(lines[0], ", , Saturate, , , , , Noise Floor, , ,");
                for (size_t outer = 0; outer + 2 < lines.size(); ++outer) {
                    std::vector<std::pair<double, double>> points;
                    if (mechanism == 1) {
                        for (int g : kGains) {
                            points.push_back({kCells[outer], g});
                        }
                    } else {
                        for (double cell : kCells) {
                            points.push_back({cell, kGains[outer]});
                        }
                    }
                    Expected e = Walk(path, points, mechanism == 1 ? kCells[outer] : 0.0);
                    if (mechanism == 2) {
                        // Each point stores the gain the phone used in both parts.
                        e.saturate.gain = e.noise.gain = kGains[outer];
                    }
                    ExpectLine(lines[outer + 2], e, c.tolerance);
                }
            }
        }
    }
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

TEST_F(GsmSaturationTest, TheGainLoopEndsOnlyWhenBothPathsSaturate) {
    // The diversity path saturates 6 dB later: the main path's finding stays from its first
    // saturating gain while the diversity path goes on.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.rx[{quorsim::SimRat::kGsm, kGsm900, 1}].saturationDbm = -9.0;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg(3, 1, "Max Dn Power = -20\nMin Dn Power = -20\n"));
    ASSERT_EQ(Run(), 0u) << code_;
    // -20 saturates main at S(g) <= -22: g >= 14 (16); diversity at -9 - g/2 <= -22: g >= 26 (32).
    const std::vector<std::string> pm = JournalledFields("QUOR_Rf_Pm_V5_r");
    ASSERT_EQ(pm.size(), 8u);  // -24 .. 32
    EXPECT_NE(pm.back().find("main=256 div=256"), std::string::npos) << pm.back();
    ExpectLine(Section("[GSM Saturate and Noise Floor (Main)]").at(2),
               Walk(0, {{-20, -24}, {-20, -16}, {-20, -8}, {-20, 0}, {-20, 8}, {-20, 16}}, -20),
               1e-4);
}

TEST_F(GsmSaturationTest, DefaultsSweepNothingAndAntennaZeroReportsNothing) {
    UseCfg("[GSM Saturate and Noise Floor]\n");
    ASSERT_EQ(Run(), 0u) << code_;
    EXPECT_TRUE(JournalledFields("QUOR_Rf_Pm_V5_r").empty());
    EXPECT_TRUE(Section("[GSM Saturate and Noise Floor (Main)]").empty());
    // Antenna 0: the sweeps run to their ends with no gains and nothing is reported.
    UseCfg(Cfg(0, 1));
    ASSERT_EQ(Run(), 0u) << code_;
    const std::vector<std::string> pm = JournalledFields("QUOR_Rf_Pm_V5_r");
    EXPECT_EQ(pm.size(), 4u * 11u);
    EXPECT_NE(pm.front().find("main=0 div=0"), std::string::npos) << pm.front();
    EXPECT_TRUE(Section("[GSM Saturate and Noise Floor (Main)]").empty());
    EXPECT_TRUE(Section("[GSM Saturate and Noise Floor (Diversity)]").empty());
}

TEST_F(GsmSaturationTest, SettingsThatCannotBeSweptAreRefused) {
    const struct {
        const char* name;
        std::string cfg;
        const char* line;
    } cases[] = {
        {"an ARFCN of another band, its band not enabled", Cfg(3, 1, "ARFCN_PCS1900 = 811\n"),
         "Config wrong arfcn of PCS1900"},
        {"GSM900 125", Cfg(3, 1, "ARFCN_GSM900 = 125\n"), "Config wrong arfcn of GSM900"},
        {"GSM850 127, its band not enabled", Cfg(3, 1, "ARFCN_GSM850 = 127\n"),
         "Config wrong arfcn of GSM850"},
        {"PM per frame 0", Cfg(3, 1, "PM/Frame = 0\n"),
         "Config wrong PM/Frame (out of range 1 ~ 4)"},
        {"PM per frame 5", Cfg(3, 1, "PM/Frame = 5\n"),
         "Config wrong PM/Frame (out of range 1 ~ 4)"},
        // The ARFCN lists are validated before the PM count.
        {"PM per frame 0 and GSM900 125", Cfg(3, 1, "PM/Frame = 0\nARFCN_GSM900 = 125\n"),
         "Config wrong arfcn of GSM900"},
        {"a gain step below 1/8 dB", Cfg(3, 1, "Gain step = 0.1\n"), "Gain step"},
        {"a power step of 0", Cfg(3, 1, "Dn Power Step = 0\n"), "Dn Power Step"},
        {"a gain past its word", Cfg(3, 1, "Max gain = 4096\n"), "Max gain"},
        {"a gain below its word", Cfg(3, 1, "Min gain = -4096.125\n"), "Min gain"},
        {"an antenna past its byte", Cfg(256, 1), "Antenna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_lines.clear();
        quorsim::journal::Clear();
        UseCfg(c.cfg);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 1002);
        EXPECT_FALSE(LinesWith(c.line).empty());
        EXPECT_TRUE(JournalledFields("QUOR_Rf_Pm_V5_r").empty());
    }
    // The ends of the gain word (cut toward zero) and of the antenna byte are taken.
    for (const std::string& cfg : {Cfg(3, 1, "Min gain = -4096.12\nMax gain = -4095\n"),
                                   Cfg(3, 2, "Min gain = 4095\nMax gain = 4095.99\n"), Cfg(4, 1)}) {
        SCOPED_TRACE(cfg);
        UseCfg(cfg);
        EXPECT_EQ(Run(), 0u) << code_;
    }
}

TEST_F(GsmSaturationTest, ThePhoneOrAnyCallMakesTheSweepFail) {
    // A diversity receiver the phone lacks: the report is not ok.
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    const quorsim::PhoneTruth healthy = truth;
    truth.faults.noDiversityPath = true;
    quorsim::truth::Set(Id(), truth);
    UseCfg(Cfg(3, 1));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_FALSE(LinesWith("QUOR_Rf_Pm_V5_r failed. RfPm_Cnf_V5.ok (0)").empty());
    quorsim::truth::Set(Id(), healthy);
    // Each call of a good run, failing from its first answer on.
    UseCfg(Cfg(3, 1, "Min Dn Power = -20\n"));
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_;
    sweep_testing::ExpectEveryCallFailsTheRun(Id(), 5, [this] { return Run(); });
}

TEST_F(GsmSaturationTest, TheLabRowBuildsTheSweep) {
    const ItemRows<LabItemRow> rows = LabStepRows(0);
    ASSERT_EQ(rows.count, 1u);
    ASSERT_NE(rows.begin()[0].make, nullptr);
    UseCfg(Cfg(1, 1, "Min Dn Power = -20\n"));
    ASSERT_EQ(rows.begin()[0].make(*handle_, 0), 0);
    EXPECT_EQ(Section("[GSM Saturate and Noise Floor (Main)]").size(), 3u);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
