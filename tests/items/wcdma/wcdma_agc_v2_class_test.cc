// The gain-step (V2) WCDMA Rx path-loss item on the simulated bench: the nine measured and the
// three derived losses per channel and path against the phone's truth record, what the phone
// then holds and reports, the calibration-data file, the diversity path left alone under
// "RXD Two Port", and the failures the bench, the configuration and the tables cause.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "items/wcdma/wcdma_agc_v2_class.h"
#include "items/wcdma/wcdma_agc_v2_test_support.h"
#include "items/wcdma/wcdma_lna_cal_modes.h"

namespace QUORCalibrationLibrary {
namespace {

// The phone refuses every later call of `function` with `result` and the text "refused".
void Refuse(int handle, const char* function, int result) {
    // The result and the text given here come back in the item's error detail, for example
    // "ReturnCode:7, Error String: refused".
    quorsim::FailureSpec spec;
    spec.function = function;
    spec.handle = handle;
    // Zero stands for no limit on the number of refusals, so the refusal lasts until the failures
    // are cleared.
    spec.times = 0;
    spec.result = result;
    spec.errorText = "refused";
    quorsim::failures::Inject(spec);
}

using driver_testing::g_statuses;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::Split;
using wcdma_v2_testing::kModes;
using wcdma_v2_testing::StepLoss;
using wcdma_v2_testing::StepTrueLoss;
using wcdma_v2_testing::WcdmaAgcV2Test;

// Turns a stored loss into the text of the calibration-data file: 9 quarter dB becomes "2.250".
std::string Db3(int quarterDb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", quarterDb / 4.0);
    return text;
}

// The true loss of every calibration mode and of the derived LPM G1 to G3 on a path and
// channel: LPM step g measures as HPM step g plus the LPM offset.
struct TrueTable {
    // Both arrays are indexed by gain step, so G1 is index 0. The values are in quarter dB, as in
    // the phone's table.
    int hpm[6];
    int lpm[6];
};
// The nine modes fill all six HPM steps but just LPM G4 to G6. The other three LPM steps are
// computed afterwards, because they need HPM G4 and LPM G4 from the first loop.
TrueTable TruthOf(const quorsim::PhoneTruth& truth, int path, uint16_t uarfcn) {
    TrueTable t{};
    for (const wcdma_v2_testing::Mode& m : kModes) {
        (m.powerMode == 0 ? t.hpm : t.lpm)[m.step] =
            StepTrueLoss(truth, path, m.powerMode, m.step, m.cellDbm, uarfcn);
    }
    // The distance between the two power modes at G4 is carried over to the lower steps. With HPM
    // G1 at 8, HPM G4 at 5 and LPM G4 at 17, LPM G1 becomes 8 + (17 - 5) = 20.
    for (int g = 0; g < 3; ++g) {
        t.lpm[g] = t.hpm[g] + (t.lpm[3] - t.hpm[3]);
    }
    return t;
}

// trueDb is the loss the cable really has and configuredDb the loss the tester is told to make up
// for. The cases below keep them equal, so the cable should leave no trace in the result.
struct BenchCase {
    const char* name;
    double trueDb;
    double configuredDb;
    double noiseDb;
};

// The run starts from configured losses that are not zero: 1.5 dB is 6 quarter dB and -0.75 dB is
// -3. A correction that replaced the stored value instead of adding to it would miss the truth by
// just these amounts.
TEST_F(WcdmaAgcV2Test, FindsEveryStepOfBothPathsAndThePhoneReportsEveryCellAsSent) {
    const BenchCase cases[] = {
        {"short cable", 2.0, 2.0, 0.0},
        {"lossy compensated cable", 9.0, 9.0, 0.0},
        {"noise on", 2.0, 2.0, 0.03},
    };
    // Initial losses the phone holds before the run: the correction is relative to them.
    UseIni(Sections("10562,10700,10838", "RX loss HPM G2=1.5,-0.75,0\r\nRX loss LPM G5=0.5\r\n",
                    "RX loss HPM G6=-1.25\r\n"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const BenchCase& c : cases) {
        SCOPED_TRACE(c.name);
        wcdma_rx_testing::Link link{c.trueDb, c.configuredDb};
        UseLink(link);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // The journal is emptied so that the counts below cover one run. Nine power changes for
        // three channels mean that the cell power is set once per mode and not again for each
        // channel.
        quorsim::journal::Clear();
        // In quarter dB. Without noise the result must match exactly; 0.03 dB is about an eighth
        // of a unit and can tip a rounded report into the neighbouring value.
        const int tolerance = c.noiseDb > 0.0 ? 1 : 0;

        CWcdmaAgcV2Class item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
        for (int path = 0; path < 2; ++path) {
            const WcdmaRxPathLossBandV2& table =
                path == 0 ? item.MainRecordV2(0) : item.DiversityRecordV2(0);
            // The item counts its paths from 0 and the phone from 1, hence path + 1: table 1 is
            // the main path and table 2 the diversity path.
            const std::optional<WcdmaRxPathLossBandV2> held =
                quorsim::wcdma_rx::HeldV2Table(Id(), 1, path + 1);
            // This has to stop the test, because the checks below dereference the optional.
            ASSERT_TRUE(held.has_value());
            for (size_t ch = 0; ch < 3; ++ch) {
                const TrueTable t = TruthOf(truth, path, kChannels[ch]);
                for (int g = 0; g < 6; ++g) {
                    SCOPED_TRACE("path " + std::to_string(path) + " channel " + std::to_string(ch) +
                                 " G" + std::to_string(g + 1));
                    EXPECT_NEAR(table.entries[ch].hpmLoss[g], t.hpm[g], tolerance);
                    // The derived steps inherit the noise of three measurements.
                    EXPECT_NEAR(table.entries[ch].lpmLoss[g], t.lpm[g],
                                g < 3 ? 3 * tolerance : tolerance);
                    // The phone must hold exactly what the item holds, noise or not, so this
                    // comparison has no tolerance.
                    EXPECT_EQ(held->entries[ch].hpmLoss[g], table.entries[ch].hpmLoss[g]);
                    EXPECT_EQ(held->entries[ch].lpmLoss[g], table.entries[ch].lpmLoss[g]);
                }
                EXPECT_EQ(held->entries[ch].maxUarfcn, kChannels[ch]);
                // Every step of both power modes, also the derived LPM G1, now reads the cell as
                // it is sent.
                const double gains[2][6] = {{9, 15, 21, 30, 39, 51}, {16, 22, 28, 34, 40, 46}};
                for (int pm = 0; pm < 2; ++pm) {
                    // G1, G4 and G6 are sampled. In LPM, G1 is a derived step, while G4 and G6
                    // were measured.
                    for (int g : {0, 3, 5}) {
                        // The first six entries of kModes are the HPM steps in order, so g also
                        // serves as the mode index there. LPM G1 has no mode of its own, so all
                        // LPM samples use the -54 dBm of LPM G4.
                        const double cell = pm == 0 ? kModes[g].cellDbm : -54.0;
                        EXPECT_NEAR(V2Report(path, pm, gains[pm][g], cell, kChannels[ch]),
                                    std::trunc(4.0 * cell), 1 + 3 * tolerance)
                            << "path " << path << " pm " << pm << " G" << g + 1;
                    }
                }
            }
        }
        // The initial tables, then the calibrated ones, each path with the phone's version.
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_Set_RX_CalibrationData_r");
        // Each path is written twice, first with the initial table and then with the calibrated
        // one, so the last two entries are the calibrated tables.
        ASSERT_EQ(writes.size(), 4u);
        EXPECT_NE(writes[2].find("version=3 valid=1 band=1 path=1"), std::string::npos);
        EXPECT_NE(writes[3].find("version=3 valid=1 band=1 path=2"), std::string::npos);
        // The tester followed the nine modes' powers.
        EXPECT_EQ(Sent("VANTIX_WCDMA_AGC_ChangeCellPower_r"), 9u);
        // The calibration-data file holds every step in dB with three decimals.
        if (c.noiseDb == 0.0) {
            // The file is compared as text, which leaves no room for a tolerance, so this is done
            // for runs without noise. Field 1 of the list is the second channel, and key G4 is
            // index 3.
            const TrueTable t = TruthOf(truth, 0, kChannels[1]);
            EXPECT_EQ(Split(ResultValue("WCDMA BAND1 RX loss", "RX loss HPM G4")).at(1),
                      Db3(t.hpm[3]));
            EXPECT_EQ(Split(ResultValue("WCDMA BAND1 RX loss", "RX loss LPM G2")).at(1),
                      Db3(t.lpm[1]));
            const TrueTable d = TruthOf(truth, 1, kChannels[2]);
            EXPECT_EQ(Split(ResultValue("WCDMA BAND1 RXD loss", "RX loss LPM G6")).at(2),
                      Db3(d.lpm[5]));
        }
        // Just the start of the list is compared, because the record has room for more channels
        // than the three configured.
        EXPECT_EQ(ResultValue("WCDMA BAND1 RX loss", "Max UARFCN").rfind("10562,10700,10838", 0),
                  0u);
    }
    const std::vector<std::string> report = MainReport();
    EXPECT_NE(std::find(report.begin(), report.end(), "LNA mode( LPM G4 )"), report.end());
}

TEST_F(WcdmaAgcV2Test, WithRxdTwoPortTheDiversityTableIsNeitherCalibratedCheckedNorWritten) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_TWO_PORT, 1);
    // What the two-port run left in the phone.
    WcdmaRxPathLossBandV2 diversity{};
    // The values are unlike anything in the configuration, which sets no loss at all, so a stray
    // write of the initial table would show.
    diversity.entries[0].maxUarfcn = 10700;
    diversity.entries[0].hpmLoss[2] = 17;
    diversity.entries[0].lpmLoss[4] = -9;
    quorsim::wcdma_rx::SetHeldV2Table(Id(), 1, 2, diversity);
    CWcdmaAgcV2Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    const std::optional<WcdmaRxPathLossBandV2> held = quorsim::wcdma_rx::HeldV2Table(Id(), 1, 2);
    ASSERT_TRUE(held.has_value());
    // The whole record is compared byte by byte, so a change in an entry not set above is found as
    // well.
    EXPECT_EQ(std::memcmp(&*held, &diversity, sizeof diversity), 0)
        << "the phone's diversity table keeps its values";
    for (const std::string& fields : FieldsOf("QUOR_3Grf_Set_RX_CalibrationData_r")) {
        EXPECT_NE(fields.find("path=1"), std::string::npos) << fields;
    }
    EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("WCDMA BAND1 RXD loss"));
    // With no query of the diversity LNA mode the diversity path was not looked at even while the
    // main path was measured.
    EXPECT_EQ(Sent("QUOR_3Grf_QueryCurrentRxDLnaMode_r"), 0u);
    // The main path is calibrated as ever.
    const TrueTable t = TruthOf(quorsim::truth::Of(Id()), 0, kChannels[0]);
    EXPECT_EQ(item.MainRecordV2(0).entries[0].hpmLoss[0], t.hpm[0]);
}

// Unlike the two-port flag, a missing "RXD Check" leaves out just the measurement. The configured
// 2.25 dB can be followed all the way: 9 in the item, 9 in the phone and "2.250" in the file.
TEST_F(WcdmaAgcV2Test, WithoutRxdCheckTheDiversityRecordIsStillReadWrittenAndDumped) {
    handle_->StartConfig().SetFlag(START_FLAG_WCDMA_RXD_CHECK, 0);
    UseIni(Sections("10562,10700,10838", "", "RX loss HPM G3=2.25\r\n"));
    CWcdmaAgcV2Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    // Nothing measured into the diversity record: its initial values go out unchanged.
    EXPECT_EQ(item.DiversityRecordV2(0).entries[0].hpmLoss[2], 9);
    EXPECT_EQ(quorsim::wcdma_rx::HeldV2Table(Id(), 1, 2)->entries[0].hpmLoss[2], 9);
    EXPECT_EQ(Split(ResultValue("WCDMA BAND1 RXD loss", "RX loss HPM G3")).at(0), "2.250");
    EXPECT_EQ(Sent("QUOR_3Grf_QueryCurrentRxDLnaMode_r"), 0u);
}

TEST_F(WcdmaAgcV2Test, ChannelListEndsAtItsFirstZeroAndOffsetsKeepQuarterDbButDumpWholeDb) {
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nTemperature Offset=1.9,-2.6,0,0,0,0,0,0\r\n"
        "Max UARFCN=10562,0,10838\r\nRX loss HPM G1=0,0,3.5\r\n"
        "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\n");
    CWcdmaAgcV2Class item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastDetail();
    // The list is 10562,0,10838: the zero ends it, so 10838 is not counted although it is a valid
    // number.
    EXPECT_EQ(item.GetChannelCount(0), 1u);
    // The offsets are cut toward zero twice. 1.9 dB gives 7.6 and is stored as 7, then dumped as 7
    // / 4 = 1; -2.6 dB gives -10.4, is stored as -10 and dumped as -2.
    EXPECT_EQ(item.MainRecordV2(0).temperatureOffset[0], 7);
    EXPECT_EQ(item.MainRecordV2(0).temperatureOffset[1], -10);
    EXPECT_EQ(ResultValue("WCDMA BAND1 RX loss", "Temperature Offset"), "1,-2,0,0,0,0,0,0");
    // The channel after the hole is neither measured nor changed.
    EXPECT_EQ(item.MainRecordV2(0).entries[2].hpmLoss[0], 14);
    // The diversity list does name 10838 without a gap before it, so the main path's list decides
    // which channels are visited.
    for (const std::string& fields : FieldsOf("VANTIX_WCDMA_AGC_ChangeChannel_r")) {
        EXPECT_EQ(fields.find("10838"), std::string::npos) << fields;
    }
}

TEST_F(WcdmaAgcV2Test, TheBenchAndTheConfigurationMakeTheRunFail) {
    // The configuration strings are owned by the case because they are put together at run time.
    // The fault is a plain function pointer, so its lambda cannot capture and gets the phone's
    // handle as an argument.
    struct Case {
        const char* name;
        std::string cfg;
        std::string ini;
        void (*fault)(int handle);
        uint32_t code;
        const char* detail;
    };
    const std::string channels = Sections("10562,10700,10838", "", "");
    // In quarter dB, 12 dB is 48 and fits the table's byte, so the 8 dB limit stops it; 40 dB is
    // 160 and fails earlier as a gain offset. A missing main path gives ReturnCode 0 with an empty
    // text: the call itself succeeds, but its answer is not ok. The detuned gain of 10 lies nearer
    // to the 9 of G1 than to the 15 of G2.
    const Case cases[] = {
        {"a main-path step far out of its limits", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].lnaGainErrorDb[2] = -12.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "path loss(HPM)"},
        {"a diversity LPM offset out of the limits", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.wcdma.bands[1].lpmGainOffsetDb[1] = -14.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "path loss(LPM)"},
        {"a diversity path 40 dB lossier than the byte holds", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.rx[{quorsim::SimRat::kWcdma, 1, 1}].lossDb += 40.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "gain offset"},
        {"a phone that answers another LNA step", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) { quorsim::wcdma_rx::SetLnaModeAnswer(handle, 0, 2); }, 4005,
         "Current LNA mode (1)"},
        // The phone takes the step nearest the gain: G3's gain set to G1's measures in G1.
        {"a detuned expected gain", wcdma_v2_testing::V2Cfg("WCDMA_RX_GAIN_FOR_HPM3 = 10\r\n"),
         channels, [](int) {}, 4005, "Current LNA mode (3)"},
        {"a band without its main path", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].present = false;
             quorsim::truth::Set(handle, truth);
         },
         4001, "Command:QUOR_3Grf_Lpm_Rssi_r, ReturnCode:0, Error String: "},
        {"a refused measurement", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) { Refuse(handle, "QUOR_3Grf_Lpm_Rssi_r", 7); }, 4001,
         "Command:QUOR_3Grf_Lpm_Rssi_r, ReturnCode:7, Error String: refused"},
        {"a refused table write", wcdma_v2_testing::V2Cfg(), channels,
         [](int handle) { Refuse(handle, "QUOR_3Grf_Set_RX_CalibrationData_r", 5); }, 4001,
         "Command:QUOR_3Grf_Set_RX_CalibrationData_r, ReturnCode:5, Error String: refused"},
        {"a band without a channel", wcdma_v2_testing::V2Cfg(), Sections("0,10700", "", ""),
         [](int) {}, 2002, "Section:[WCDMA BAND1 RX loss]"},
        // 4 x (-15 - 8178) = -32772: past the 16-bit gain word.
        {"a cell power beyond its gain word",
         wcdma_v2_testing::V2Cfg("WCDMA_LNA_HPM3_P_DL = 8178\r\n"), channels, [](int) {}, 1002,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_LNA_HPM3_P_DL, value:8178"},
        // trunc(128) = 128: past the plan's whole-dB byte of the step's gain.
        {"a step gain past the plan's byte",
         wcdma_v2_testing::V2Cfg("WCDMA_RX_GAIN_FOR_HPM6 = 128\r\n"), channels, [](int) {}, 1002,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_RX_GAIN_FOR_HPM6, value:128"},
        {"a step gain past the plan's byte the other way",
         wcdma_v2_testing::V2Cfg("WCDMA_RX_GAIN_FOR_LPM4 = -129\r\n"), channels, [](int) {}, 1002,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_RX_GAIN_FOR_LPM4, value:-129"},
        {"an initial loss beyond its row", wcdma_v2_testing::V2Cfg(),
         Sections("10562", "RX loss LPM G2=40\r\n", ""), [](int) {}, 2002,
         "Section:[WCDMA BAND1 RX loss], Keyword:RX loss LPM G2, value:40"},
    };
    // Taken before the first fault, as the faults change the truth record that all cases share.
    const quorsim::PhoneTruth healthy = quorsim::truth::Of(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::truth::Set(Id(), healthy);
        quorsim::failures::Clear();
        // Takes back the forced LNA answer of an earlier case; without this the later cases would
        // stop with 4005 instead of their own error.
        quorsim::wcdma_rx::SetLnaModeAnswer(Id(), 0, -1);
        UseCfg(c.cfg);
        UseIni(c.ini);
        // The fault comes last, because restoring the healthy truth and clearing the failures
        // would undo it.
        c.fault(Id());
        // LastCode() and LastDetail() read the newest status, so one left by the previous case
        // could be mistaken for the result of this run.
        g_statuses.clear();
        CWcdmaAgcV2Class item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastCode(), c.code);
        // Matches the start of the detail, which may go on with measured values.
        EXPECT_EQ(LastDetail().rfind(c.detail, 0), 0u) << LastDetail();
    }
}

TEST_F(WcdmaAgcV2Test, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    ExpectEveryCallFailing(
        [this] { return CWcdmaAgcV2Class(handle_, id_, true).RunCalibration(); });
}

TEST_F(WcdmaAgcV2Test, TableAccessorsRefuseWhatTheTableCannotHold) {
    CWcdmaAgcV2Class item(handle_, id_, true);
    // The six HPM steps take indices 0 to 5, so index 6 is the first LPM mode, and that is G4.
    EXPECT_STREQ(item.GetCalModeString(6), "LPM G4");
    // Both start at 9, which is neither a power mode nor a gain step, so the checks prove that the
    // call wrote them.
    uint32_t powerMode = 9;
    uint32_t gainIndex = 9;
    item.GetPwrModInfoFromCalModeIdx(0, 8, &powerMode, &gainIndex);
    EXPECT_EQ(powerMode, 1u);
    EXPECT_EQ(gainIndex, 5u);
    // Gives the code of the status a call throws, or 0 when it throws nothing, so that accepted
    // and refused calls can be checked in the same way.
    const auto code = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const CQuorErrorStatus& status) {
            return status.GetCode();
        }
        return 0;
    };
    // Nine modes make 8 the last index, so 9 is the first one refused.
    EXPECT_EQ(code([&] { item.GetCalModeString(9); }), 3000);
    EXPECT_EQ(code([&] { item.GetCalModePower(0, 9); }), 3000);
    // Both ends of the accepted range go through the last slot of the table: LPM, channel 14 and
    // step 5. Reading them back shows that the sign survives.
    for (int32_t stored : {-127, 126}) {
        EXPECT_EQ(code([&] { item.SetGainStepLoss(0, 1, 14, 5, stored); }), 0);
        int32_t read = 0;
        item.GetGainStepLoss(0, 1, 14, 5, &read);
        EXPECT_EQ(read, stored);
    }
    // -128 and 127 would fit a signed byte but are refused all the same, so the usable range is
    // one narrower at each end.
    for (int32_t refused : {-128, 127}) {
        EXPECT_EQ(code([&] { item.SetGainStepLoss_RxD(0, 0, 0, 0, refused); }), 4000);
    }
    // The value is tested before the indices.
    EXPECT_EQ(code([&] { item.SetGainStepLoss(0, 0, 15, 0, 200); }), 4000);
    // From here on the value is valid, and a single index is out of range in each call: channel
    // 15, step 6 and then power mode 2.
    EXPECT_EQ(code([&] { item.SetGainStepLoss(0, 0, 15, 0, 1); }), 3000);
    EXPECT_EQ(code([&] { item.SetGainStepLoss(0, 0, 0, 6, 1); }), 3000);
    EXPECT_EQ(code([&] { item.SetGainStepLoss(0, 2, 0, 0, 1); }), 3000);
    int32_t loss = 0;
    EXPECT_EQ(code([&] { item.GetGainStepLoss_RxD(0, 2, 0, 0, &loss); }), 3000);
    uint16_t uarfcn = 0;
    EXPECT_EQ(code([&] { item.GetChannelUarfcn(0, 15, &uarfcn); }), 3000);
}

TEST(WcdmaLnaCalModesTest, CorrectionDerivationAndRange) {
    // The entry moves by what the phone reported below the cell sent.
    EXPECT_EQ(CorrectedGainStepLoss(-60.0, 3, -245), 8);
    // -60.3 dBm is -241.2 quarter dB, cut to -241, and -241 + 240 = -1. Rounding down would give
    // -2.
    EXPECT_EQ(CorrectedGainStepLoss(-60.3, 0, -240), -1) << "truncated toward zero";
    // HPM G1 8, HPM G4 5, LPM G4 17: LPM G1 20.
    EXPECT_EQ(DerivedLpmLoss(8, 5, 17), 20);
    // 120 + (4 + 3) = 127 comes back unchanged, neither clamped nor refused; turning it down is
    // left to the range check below.
    EXPECT_EQ(DerivedLpmLoss(120, -3, 4), 127);
    for (const auto& [value, fits] :
         {std::pair{-128, false}, {-127, true}, {126, true}, {127, false}}) {
        EXPECT_EQ(FitsGainStepLoss(value), fits) << value;
    }
    // The sum is -120 + 2147483648 = 2147483528. Cut down to eight bits it would read as -120 and
    // seem to fit, so the range has to be tested on the wide value before it is stored.
    EXPECT_FALSE(FitsGainStepLoss(CorrectedGainStepLoss(-30.0, 0, INT32_MIN)));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
