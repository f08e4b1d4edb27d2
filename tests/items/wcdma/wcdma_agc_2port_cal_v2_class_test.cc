// The two-port diversity item of the gain-step (V2) generation on the simulated bench: only
// the diversity table changes, measured through the instrument's diversity port and RxD calls,
// against the phone's truth record; LPM G1 to G3 keep their initial values; a band without a
// diversity path is left alone; and the bench makes it fail.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_agc_2port_cal_v2_class.h"
#include "items/wcdma/wcdma_agc_v2_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using wcdma_rx_testing::kChannels;
using wcdma_v2_testing::kModes;
using wcdma_v2_testing::StepTrueLoss;

// Fixture whose tests start with a phone that has two bands but one diversity path, so each run
// meets both a band to calibrate and a band to pass over.
class WcdmaAgc2PortCalV2Test : public wcdma_v2_testing::WcdmaAgcV2Test {
  protected:
    void SetUp() override {
        WcdmaAgcV2Test::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
        // Band 2 is configured too, but the phone has no diversity path there.
        S_WCDMA_UE_CAPABILITY phone = wcdma_rx_testing::Band1Phone();
        // The masks hold one bit per band from bit 0 up: 0x3 is bands 1 and 2, while 0x1 leaves
        // the diversity path to band 1 alone.
        phone.bandSupport = 0x3;
        phone.rxdBandSupport = 0x1;
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kAccessVersion3;
        UsePhone(phone);
        UseCfg(wcdma_v2_testing::V2Cfg("", "0x03"));
        // The initial diversity losses of the unmeasured LPM steps, which stay.
        UseIni(Sections("10562,10700,10838", "",
                        "RX loss LPM G1=1.5,0.25,-2\r\nRX loss LPM G3=-0.5\r\n"));
        UseDiversityPort(7.0, 7.0);
    }
};

// Runs the item twice against one truth record, changing just the cable loss and the noise between
// the runs, so the expected losses stay the same.
TEST_F(WcdmaAgc2PortCalV2Test, OnlyTheDiversityTableFindsTheTruthThroughTheDiversityPort) {
    struct Case {
        const char* name;
        double trueDb;
        double noiseDb;
    };
    const Case cases[] = {{"lossy compensated cable", 7.0, 0.0}, {"noise on", 1.5, 0.03}};
    // The main table the one-port run left in the phone.
    WcdmaRxPathLossBandV2 main{};
    // Two recognizable values, put in the phone before the runs, so that a stray write to the main
    // table shows up in the byte comparison further down.
    main.entries[0].maxUarfcn = 10562;
    main.entries[0].hpmLoss[0] = 11;
    quorsim::wcdma_rx::SetHeldV2Table(Id(), 1, 1, main);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // The report keeps growing, so its length is noted here and the counts at the end start from
    // this line.
    const size_t reportedBefore = MainReport().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseDiversityPort(c.trueDb, c.trueDb);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // The exact call counts below are per run, so the calls of the set-up and of the previous
        // case are dropped first.
        quorsim::journal::Clear();
        // Losses are whole quarter dB. Without noise they must match exactly; with 0.03 dB of
        // noise a value near a rounding edge may land one step away.
        const int tolerance = c.noiseDb > 0.0 ? 1 : 0;

        CWcdmaAgc2PortCalV2Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
        wcdma_rx_testing::ExpectRxdStepLines("CWcdmaAgc2PortCalV2Class");
        const WcdmaRxPathLossBandV2& table = item.DiversityRecordV2(0);
        // The initial dB values times four: G1 has 1.5, 0.25 and -2, giving 6, 1 and -8. G3 names
        // one value, -0.5, which gives -2 on the first channel and leaves 0 on the others; G2 has
        // no key and stays 0.
        const int initialLpm[3][3] = {{6, 0, -2}, {1, 0, 0}, {-8, 0, 0}};  // [channel][G1..G3]
        for (size_t ch = 0; ch < 3; ++ch) {
            for (const wcdma_v2_testing::Mode& m : kModes) {
                SCOPED_TRACE("channel " + std::to_string(ch) + " pm " +
                             std::to_string(m.powerMode) + " G" + std::to_string(m.step + 1));
                EXPECT_NEAR(wcdma_v2_testing::StepLoss(table.entries[ch], m.powerMode, m.step),
                            StepTrueLoss(truth, 1, m.powerMode, m.step, m.cellDbm, kChannels[ch]),
                            tolerance);
            }
            for (int g = 0; g < 3; ++g) {
                EXPECT_EQ(table.entries[ch].lpmLoss[g], initialLpm[ch][g])
                    << "LPM G" << g + 1 << " keeps its initial value";
            }
            // The phone's diversity path now reads the cell as sent through that port.
            EXPECT_NEAR(V2Report(1, 0, 30, -50.0, kChannels[ch], true), -200, 1 + 2 * tolerance);
            // Reports count quarter dB too: -50 dBm is -200 and -66 dBm is -264. The allowed
            // deviation is 1 without noise and 3 with it.
            EXPECT_NEAR(V2Report(1, 1, 46, -66.0, kChannels[ch], true), -264, 1 + 2 * tolerance);
        }
        const std::optional<WcdmaRxPathLossBandV2> heldMain =
            quorsim::wcdma_rx::HeldV2Table(Id(), 1, 1);
        ASSERT_TRUE(heldMain.has_value());
        EXPECT_EQ(std::memcmp(&*heldMain, &main, sizeof main), 0) << "the main table is kept";
        const std::optional<WcdmaRxPathLossBandV2> heldDiversity =
            quorsim::wcdma_rx::HeldV2Table(Id(), 1, 2);
        // Here the phone numbers its main table 1 and its diversity table 2, whereas the truth
        // record calls the same paths 0 and 1.
        ASSERT_TRUE(heldDiversity.has_value());
        EXPECT_EQ(std::memcmp(&*heldDiversity, &table, sizeof table), 0);
        // Initial and calibrated diversity tables only.
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_Set_RX_CalibrationData_r");
        ASSERT_EQ(writes.size(), 2u);
        for (const std::string& fields : writes) {
            EXPECT_NE(fields.find("band=1 path=2"), std::string::npos) << fields;
        }
        // The main port's power call must stay unused. The diversity port gets one power change
        // for each of the nine measured modes, and a second measured band would add to that.
        EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_ChangeCellPower_r"), 0u);
        EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_ChangeCellPower_r"), 9u) << "band 2 is skipped";
        EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_RXD_PreSetting_r"), 1u);
        EXPECT_EQ(Sent("QUOR_3Grf_QueryCurrentLnaMode_r"), 0u) << "the main path is not checked";
        EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("WCDMA BAND1 RX loss"));
        EXPECT_FALSE(ResultValue("WCDMA BAND1 RXD loss", "RX loss HPM G1").empty());
    }
    const std::vector<std::string> all = MainReport();
    const std::vector<std::string> report(all.begin() + static_cast<long>(reportedBefore),
                                          all.end());
    // Counts the lines that begin with the given text: a reverse search from position 0 can match
    // nowhere but at the start.
    const auto count = [&](const std::string& start) {
        return std::count_if(report.begin(), report.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    };
    // Per run: every band's check line, and nine modes with their 15 values each.
    EXPECT_EQ(count("[AGC Band ("), 2 * 19);
    EXPECT_EQ(count("RxD RSSI Measurement, "), 2 * 9);
    const auto line = std::find_if(report.begin(), report.end(), [](const std::string& l) {
        return l.rfind("RxD Orignal Gain Offset, ", 0) == 0;
    });
    ASSERT_NE(line, report.end());
    // The last value is followed by a comma as well, hence 16 commas and not 15.
    EXPECT_EQ(std::count(line->begin(), line->end(), ','), 1 + 15) << "the label, then 15 values";
}

// Each case spoils a healthy phone in one way and expects the run to return 1, with the code and
// the beginning of the detail that belong to that step.
TEST_F(WcdmaAgc2PortCalV2Test, TheBenchMakesTheDiversityRunFail) {
    struct Case {
        const char* name;
        void (*fault)(int handle);
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"a diversity path 40 dB lossier than the byte holds",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             // 40 dB is 160 quarter-dB steps, more than a signed byte can hold, so the value is
             // refused before it could wrap.
             truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lossDb += 40.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "gain offset(RXD)"},
        {"a diversity step far out of the main-path limits",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             // 16 dB is 64 steps, which by itself still fits the byte, so this case is caught by
             // the limits and reports another detail.
             truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lnaGainErrorDb[4] = 16.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "path loss(HPM)"},
        {"a phone that answers another diversity step",
         [](int handle) { quorsim::wcdma_rx::SetLnaModeAnswer(handle, 1, 6); }, 4005,
         "Current RxD LNA mode (1)"},
    };
    // Copied before the first fault, because the faults edit the phone's record in place and one
    // of them adds to the loss already there.
    const quorsim::PhoneTruth healthy = quorsim::truth::Of(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::truth::Set(Id(), healthy);
        // -1 takes back a forced LNA answer, so that no case inherits it from another.
        quorsim::wcdma_rx::SetLnaModeAnswer(Id(), 1, -1);
        c.fault(Id());
        g_statuses.clear();
        CWcdmaAgc2PortCalV2Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), c.code);
        // Compares the beginning of the detail alone, as the text may go on with measured values.
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
    }
}

TEST_F(WcdmaAgc2PortCalV2Test, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    // The helper is handed a callable and not an item, so each run it starts builds a new item
    // with no state from the run before.
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgc2PortCalV2Class(handle_, id_, true).RunCalibration(); });
}

}  // namespace
}  // namespace QUORCalibrationLibrary
