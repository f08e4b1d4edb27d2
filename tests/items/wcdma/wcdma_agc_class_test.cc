// The WCDMA Rx path-loss item on the simulated bench: the tables it finds per mode, channel and
// path against the phone's truth record, what the phone then holds (by command or in its NVRAM
// record), the calibration-data file, and the failures the bench or the configuration cause.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foundation/ports/captured_log.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "items/wcdma/wcdma_rx_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using driver_testing::g_statuses;
using driver_testing::LinesWith;
using wcdma_rx_testing::Band1Phone;
using wcdma_rx_testing::kChannels;
using wcdma_rx_testing::Split;
using wcdma_rx_testing::TrueLoss;
using wcdma_rx_testing::WcdmaRxItemTest;

// nvram_access_interface: valid, main and diversity path by command.
constexpr uint32_t kByCommand = 0xD;
// The default cell powers with the calibration gain table switched.
constexpr double kCellDbm[4] = {-70.0, -50.0, -30.0, -50.0};

// Initial values in the new structure: the keys carry no "Temperature n" prefix, and the
// temperature offsets stand in one line of their own. The diversity section names its channels but
// gives no losses. Cases that need the wrong structure for an old-structure phone use this text as
// well.
const char kNewStructureIni[] =
    "[WCDMA BAND1 RX loss]\r\n"
    "Temperature Offset=0,0,0,0,0,0,0,0\r\n"
    "Max UARFCN=10562,10700,10838\r\n"
    "RX loss high mode=0\r\nRX loss mid mode=0\r\nRX loss low mode=0\r\n"
    "[WCDMA BAND1 RXD loss]\r\n"
    "Temperature Offset=0,0,0,0,0,0,0,0\r\n"
    "Max UARFCN=10562,10700,10838\r\n";

// Turns a loss in quarter dB into the text the calibration-data file holds, dB with two decimals:
// 5 becomes "1.25" and -3 becomes "-0.75".
std::string Db2(int quarterDb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", quarterDb / 4.0);
    return text;
}

// Adds to the shared receive-path fixture a phone of the new structure and access to the status
// delivered last. A test that calls neither UseNewStructurePhone nor sets the access item itself
// works with the old structure.
class WcdmaAgcClassTest : public WcdmaRxItemTest {
  protected:
    // Access by command selects the new structure, and the low-power-mode offset item is switched
    // on for the fourth mode. Initial values of the matching structure are set along with it,
    // since the item refuses keys of the other one; a test may replace them afterwards, before it
    // builds its item.
    void UseNewStructurePhone() {
        S_WCDMA_UE_CAPABILITY phone = Band1Phone();
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        phone.calibrationItems[kWcdmaCalItemRxGainLpmOffset] = 1;
        UsePhone(phone);
        UseIni(kNewStructureIni);
    }
    // The error status the run delivered last.
    driver_testing::DeliveredStatus LastError() const {
        // With no status delivered a default one is returned, because taking the last element of
        // an empty list is undefined.
        return g_statuses.empty() ? driver_testing::DeliveredStatus{} : g_statuses.back();
    }
};

// One bench condition: the cable and the receive-level noise. Neither belongs to the phone, so
// neither may change the losses the item finds beyond the tolerance for noise.
struct BenchCase {
    const char* name;
    wcdma_rx_testing::Link link;
    double noiseDb;
};

// Follows a loss through the places it must reach: the item's own table, the phone's reports, the
// write commands, the calibration-data file and the report. Each bench condition repeats the whole
// check with a new item.
TEST_F(WcdmaAgcClassTest, NewStructureFindsTheTruthOfEveryModeChannelAndPathAndThePhoneHoldsIt) {
    const BenchCase cases[] = {
        {"short cable", {2.0, 2.0}, 0.0},
        {"lossy compensated cable", {9.0, 9.0}, 0.0},
        {"noise on", {2.0, 2.0}, 0.03},
    };
    UseNewStructurePhone();
    // Marks where these runs start in the report, which already holds lines from before.
    const size_t reportedBefore = MainReport().size();
    // Read once ahead of the loop, since the cases alter the cable and the noise but leave the
    // phone's truth alone.
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (const BenchCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseLink(c.link);
        quorsim::NoiseSigma sigma;
        sigma.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(sigma);
        // Without this the four expected writes would be counted together with those of the
        // previous case.
        quorsim::journal::Clear();
        // One quarter-dB step is allowed under noise, as a reading close to a rounding edge can
        // fall on either side. A noiseless bench has to give the exact value.
        const int tolerance = c.noiseDb > 0.0 ? 1 : 0;

        CWcdmaAgcClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        for (int path = 0; path < 2; ++path) {
            const WcdmaRxPathLossBand& table =
                path == 0 ? item.MainBandRecord(0) : item.DiversityBandRecord(0);
            for (size_t ch = 0; ch < 3; ++ch) {
                const uint16_t u = kChannels[ch];
                // The middle mode's loss on the same path and channel is the reference for the
                // low-power mode. If the truth gave 10 for low power and 6 here, the table would
                // have to hold 4.
                const int middle = TrueLoss(truth, path, 1, kCellDbm[1], u);
                // The modes are 0 high, 1 middle, 2 low and 3 low power, and the same number picks
                // the cell power: -70, -50, -30 and -50 dBm.
                for (int mode = 0; mode < 4; ++mode) {
                    // The low-power mode's loss is taken relative to the middle mode's.
                    const int expected = mode == 3
                                             ? TrueLoss(truth, path, 3, kCellDbm[3], u) - middle
                                             : TrueLoss(truth, path, mode, kCellDbm[mode], u);
                    EXPECT_NEAR(table.entries[ch].loss[mode], expected, tolerance)
                        << "path " << path << " mode " << mode << " UARFCN " << u;
                    // The phone now reports every cell as it is sent.
                    EXPECT_NEAR(PhoneReport(path, mode, kCellDbm[mode], u),
                                std::trunc(4.0 * kCellDbm[mode]), 1 + 2 * tolerance)
                        << "path " << path << " mode " << mode << " UARFCN " << u;
                }
            }
        }
        // Written by command: the initial tables, then the calibrated ones, on both paths.
        const std::vector<std::string> writes = FieldsOf("QUOR_3Grf_SetRxPathLoss_r");
        // The size is asserted before the elements are read by index, since a shorter list would
        // make those reads undefined.
        ASSERT_EQ(writes.size(), 4u);
        EXPECT_NE(writes[2].find("band=1 path=0"), std::string::npos);
        // The write command numbers the diversity path 2, while the truth record and the loop
        // above use 1 for it.
        EXPECT_NE(writes[3].find("band=1 path=2"), std::string::npos);

        // The calibration-data file holds the losses in dB with two decimals.
        const std::vector<std::string> high =
            Split(ResultValue("WCDMA BAND1 RX loss", "RX loss high mode"));
        ASSERT_GE(high.size(), 3u);
        // The file's text is compared exactly, so the noisy case, where a value may be one step
        // off, is left out by the loop's own condition.
        for (size_t ch = 0; ch < 3 && c.noiseDb == 0.0; ++ch) {
            EXPECT_EQ(high[ch], Db2(TrueLoss(truth, 0, 0, kCellDbm[0], kChannels[ch])));
        }
        // The checked access throws on a list of fewer than three channels where plain indexing
        // would read past its end.
        EXPECT_EQ(Split(ResultValue("WCDMA BAND1 RXD loss", "Max UARFCN")).at(2), "10838");
        EXPECT_FALSE(ResultValue("WCDMA BAND1 RX loss", "RX loss low power mode").empty());
    }
    // The report holds the measurement rows and a verdict per mode and channel.
    const std::vector<std::string> all = MainReport();
    const std::vector<std::string> report(all.begin() + static_cast<long>(reportedBefore),
                                          all.end());
    // Looks for one line that has both the given beginning and the given end. The length is tested
    // first because the subtraction is unsigned and would wrap on a line shorter than the end
    // sought. An empty end matches any line.
    const auto has = [&](const std::string& start, const std::string& end) {
        return std::any_of(report.begin(), report.end(), [&](const std::string& line) {
            return line.rfind(start, 0) == 0 && line.size() >= end.size() &&
                   line.compare(line.size() - end.size(), end.size(), end) == 0;
        });
    };
    EXPECT_TRUE(has("[WCDMA AGC CHECK]", ""));
    // The report's rows cover the whole table, so the three channels in use are followed by zeros
    // up to the end of the line.
    EXPECT_TRUE(has("UARFCN, 10562, 10700, 10838, 0, ", "0,"));
    // The high mode's cell power in quarter dB: 4 x -70 = -280.
    EXPECT_TRUE(has("Cell Power, -280, -280, -280, 0, ", "0,"));
    EXPECT_TRUE(has("RxD RSSI Measurement, ", ""));
    EXPECT_TRUE(has("Band: 1, freq_idx: 2, loss: ", "(Min: -8.000, Max: 8.000), PASS"));
    // The last case leaves the noise switched on, so it is set back to none here.
    quorsim::rf::SetNoise(quorsim::NoiseSigma{});
}

// In the old structure the item measures one temperature row, the one the phone names, and
// computes the other seven from it with the configured offsets. The result is read from the
// phone's NVRAM record, not from a write command.
TEST_F(WcdmaAgcClassTest, OldStructureCalibratesThePhonesTemperatureRowAndDerivesTheOthers) {
    S_WCDMA_UE_CAPABILITY phone = Band1Phone();
    phone.calibrationItems[4] = 1;  // the phone reports its temperature row
    UsePhone(phone);
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.thermal.chamberC = 45.0;  // row 5
    quorsim::truth::Set(Id(), truth);
    // The same numbers go to the item as text in the configuration below, and the two lists must
    // stay in step. Row 5, the calibrated one, has offset 0, so its measured losses are stored
    // unchanged.
    const double offsets[8] = {-1.25, -1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5};
    UseCfg(std::string(kBand1Cfg) +
           "WCDMA_RSSI_BAND1_TEMPERATURE_OFFSET = -1.25,-1.0,-0.75,-0.5,-0.25,0,0.25,0.5\r\n");
    // Every row names the channels; the initial losses are not zero, and the phone holds them
    // while it is measured.
    std::string ini = "[WCDMA BAND1 RX loss]\r\n";
    for (int row = 0; row < 8; ++row) {
        const std::string prefix = "Temperature " + std::to_string(row) + " ";
        ini += prefix + "Max UARFCN=10562,10700,10838\r\n" + prefix +
               "RX loss high mode=0.5,0.5,0.5\r\n" + prefix + "RX loss mid mode=-1.0\r\n" + prefix +
               "RX loss low mode=0.25,0,1.5\r\n";
    }
    // The diversity section has a plain channel list without temperature rows and without losses.
    UseIni(ini + "[WCDMA BAND1 RXD loss]\r\nMax UARFCN=10562,10700,10838\r\n");

    CWcdmaAgcClass item(handle_, id_, true);
    ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    EXPECT_EQ(item.GetCurrentTemperatureIndex(), 5);

    const auto record = quorsim::phone::NvramRecord(Id(), "NVRAM_EF_UL1_PATHLOSS_BAND1_LID");
    ASSERT_TRUE(record.has_value());
    // The copy below takes the full size of the table structure, so a shorter record has to stop
    // the test here. A longer one is accepted.
    ASSERT_GE(record->size(), sizeof(WcdmaRxPathLossRows));
    WcdmaRxPathLossRows rows{};
    std::memcpy(&rows, record->data(), sizeof rows);
    for (int row = 0; row < 8; ++row) {
        // The offsets in quarter dB: -1.25 dB is -5 in row 0 and 0.5 dB is 2 in row 7. Each one is
        // a multiple of 0.25, so the truncation loses nothing.
        const int offset = static_cast<int>(std::trunc(4.0 * offsets[row]));
        for (size_t ch = 0; ch < 3; ++ch) {
            // The derived rows must carry the channel list too, not just the losses.
            EXPECT_EQ(rows.rows[row][ch].maxUarfcn, kChannels[ch]);
            // Three modes, as the old structure has no low-power mode.
            for (int mode = 0; mode < 3; ++mode) {
                // With a true loss of 8, row 0 would hold 3, row 5 would hold 8 and row 7 would
                // hold 10. The initial losses do not enter the sum: they are in the phone during
                // the measurement and must have been taken out of the result.
                EXPECT_EQ(rows.rows[row][ch].loss[mode],
                          TrueLoss(truth, 0, mode, kCellDbm[mode], kChannels[ch]) + offset)
                    << "row " << row << " mode " << mode << " UARFCN " << kChannels[ch];
            }
        }
    }
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_NEAR(PhoneReport(0, mode, kCellDbm[mode], 10700), std::trunc(4.0 * kCellDbm[mode]),
                    1)
            << "the row of the phone's temperature reports the cell, mode " << mode;
    }
    const std::vector<std::string> mid =
        Split(ResultValue("WCDMA BAND1 RX loss", "Temperature 0 RX loss mid mode"));
    ASSERT_GE(mid.size(), 1u);
    // The file shows the derived row as well. The 5 is row 0's offset of -1.25 dB in quarter dB,
    // so a true loss of 8 would read "0.75".
    EXPECT_EQ(mid[0], Db2(TrueLoss(truth, 0, 1, kCellDbm[1], kChannels[0]) - 5));
    // The diversity record went into its own NVRAM record.
    EXPECT_TRUE(quorsim::phone::NvramRecord(Id(), "NVRAM_EF_UL1_PATHLOSS2_BAND1_LID").has_value());
}

// Refuses one phone or instrument function at a time and expects the run to return 1 with an error
// status delivered, whichever stage of the run makes the call.
TEST_F(WcdmaAgcClassTest, AFailedPhoneOrInstrumentCallEndsTheRunWithAFailure) {
    const char* const calls[] = {
        "QUOR_3Grf_SetRxAntenna_r",
        "QUOR_3Grf_ReplaceGainTableforCal_r",
        "QUOR_3Grf_Lpm_RxDRssi_r",
        "QUOR_3Grf_QueryCurrentLnaMode_r",
        "QUOR_3Grf_QueryCurrentRxDLnaMode_r",
        "QUOR_3Grf_SetRxPathLoss_r",
        "VANTIX_WCDMA_AGC_PreSetting_r",
        "VANTIX_WCDMA_AGC_ChangeCellBand_r",
        "VANTIX_WCDMA_AGC_ChangeChannel_r",
        "VANTIX_WCDMA_AGC_ChangeCellPower_r",
        "VANTIX_WCDMA_SwitchRfPort_r",
        "VANTIX_WCDMA_ConfigCableLoss_r",
    };
    UseNewStructurePhone();
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // Cleared so that a status left by the previous function cannot satisfy the checks below.
        g_statuses.clear();
        quorsim::FailureSpec spec;
        spec.function = call;
        spec.times = 0;
        spec.result = 7;
        // The failure has to be in place before the item runs, and it is removed at the end of the
        // pass so that just one function fails at a time.
        quorsim::failures::Inject(spec);
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        ASSERT_FALSE(g_statuses.empty());
        // Any nonzero code will do here; exact codes and details are checked by the tests that
        // follow.
        EXPECT_NE(LastError().code, 0u);
        quorsim::failures::Clear();
    }
}

// Put back at the end of a run that went well, a calibration gain table the phone refuses to
// give up fails the run with the phone's 4001 naming the command: the phone would otherwise
// leave the bench in calibration gain mode with the run passed.
TEST_F(WcdmaAgcClassTest, ARefusedGainTableRestoreFailsTheRun) {
    UseNewStructurePhone();
    g_statuses.clear();
    // Emptied so that the count of gain-table commands at the end belongs to this run.
    quorsim::journal::Clear();
    // The run's second gain-table command is the restore.
    quorsim::failures::Inject({"QUOR_3Grf_ReplaceGainTableforCal_r", 2, 1, Id(), 7, "refused"});
    CWcdmaAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    ASSERT_FALSE(g_statuses.empty());
    EXPECT_EQ(LastError().code, 4001u);
    EXPECT_EQ(LastError().detail, "QUOR_3Grf_ReplaceGainTableforCal_r");
    // One command to switch the calibration gains in and one to put the normal ones back. The
    // refused restore is not repeated.
    EXPECT_EQ(Sent("QUOR_3Grf_ReplaceGainTableforCal_r"), 2u);
    quorsim::failures::Clear();
}

TEST_F(WcdmaAgcClassTest, AnyOneCallOfTheRunFailingEndsItWithAFailure) {
    UseNewStructurePhone();
    // The helper starts the run through this callable, which builds a new item each time, so a
    // failed run leaves nothing in the next one's item.
    ExpectEveryCallFailing([this] { return CWcdmaAgcClass(handle_, id_, true).RunCalibration(); });
}

// Each refused command of the band's NVRAM write fails 4001 with the command's name, its
// result and the phone's text for it, logged under the write's own name.
TEST_F(WcdmaAgcClassTest, OldStructureNvramFailuresEndTheRunToo) {
    // This phone has no access by command, so the item uses the old structure and writes NVRAM
    // records. The initial values name row 3 alone, the row calibrated when the phone does not
    // report one.
    UsePhone(Band1Phone());
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nTemperature 3 Max UARFCN=10700\r\n"
        "Temperature 3 RX loss high mode=0\r\nTemperature 3 RX loss mid mode=0\r\n"
        "Temperature 3 RX loss low mode=0\r\n");
    // One refused command: its name, the whole detail expected, the function whose log line must
    // carry it, and which of the run's calls to that command is refused. The number matters
    // because earlier calls of the same command serve other steps.
    struct Case {
        const char* call;
        const char* detail;
        const char* operation;
        unsigned int nthCall;
    };
    const char* const kWrite =
        "QUORCalibrationLibrary::CWcdmaAgcClass::WriteNvramDataSingleBandByNVRAM";
    // Four cases refuse commands of the NVRAM write. The last one refuses a measurement, so its
    // log line starts with another function's name.
    const Case cases[] = {
        {"QUOR_NVRAM_GetRecLen_r", "QUOR_NVRAM_GetRecLen_r (7) refused", kWrite, 2},
        {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", "QUOR_NVRAM_4Bytes_LID_Read_Ex_r (7) refused", kWrite,
         3},
        {"QUOR_NVRAM_3G_Compose_pathlossData_r", "QUOR_NVRAM_3G_Compose_pathlossData_r (7) refused",
         kWrite, 1},
        {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", "QUOR_NVRAM_4Bytes_LID_Write_Ex_r (7) refused", kWrite,
         1},
        {"QUOR_3Grf_RxDRssi_r", "QUOR_3Grf_RxDRssi_r (7) refused",
         "QUORCalibrationLibrary::CWcdmaAgcClass::DutRssiMeasurement", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        g_statuses.clear();
        quorsim::FailureSpec spec;
        spec.function = c.call;
        spec.times = 0;
        // The result and the text set here come back in the detail: 7 and "refused" make "(7)
        // refused" after the command's name.
        spec.result = 7;
        spec.errorText = "refused";
        // The run reads its AFC DAC record before the path-loss record.
        spec.nthCall = c.nthCall;
        quorsim::failures::Inject(spec);
        // Starts capturing before the item exists and ends with this pass, so the lines searched
        // below come from this run.
        testing_support::CapturedLog log;
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, 4001u);
        EXPECT_EQ(LastError().detail, c.detail);
        const std::vector<std::string> lines = log.TextsOf(id_);
        const std::string line = std::string(c.operation) + "() ";
        // One and the same line must begin with the function's name and contain the detail.
        // Finding the two in separate lines does not count.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& text) {
                                    return text.rfind(line, 0) == 0 &&
                                           text.find(c.detail) != std::string::npos;
                                }))
            << line << ::testing::PrintToString(lines);
        quorsim::failures::Clear();
    }
}

// Faults of the phone rather than refused commands, except for the last case: the run must stop at
// the step that notices the fault, with that step's code and detail, and must not write calibrated
// tables.
TEST_F(WcdmaAgcClassTest, ThePhoneMakesTheRunFailWithTheStepsOwnError) {
    struct Case {
        const char* name;
        std::function<void(int handle)> fault;
        uint32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"a main path 10 dB lossier than the limits allow",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             // 10 dB more is 40 quarter-dB steps: small enough for the stored byte, but over the 8
             // dB limit. It is the limit check, not the byte's range, that has to fail.
             truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].lossDb += 10.0;
             quorsim::truth::Set(handle, truth);
         },
         4000, "path loss(HIGH Mode)"},
        {"a phone that reports another LNA mode",
         [](int handle) { quorsim::wcdma_rx::SetLnaModeAnswer(handle, 0, 2); }, 4005,
         "Current LNA mode (0), tracking LNA mode (2)"},
        {"a phone without its diversity path",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             // The command named in the detail measures both paths at once, so a missing diversity
             // path spoils its confirm even though the main path still works.
             truth.faults.noDiversityPath = true;
             quorsim::truth::Set(handle, truth);
         },
         4001, "QUOR_3Grf_Lpm_RxDRssi_r () m_sBothRSSIResult.ok = 0"},
        // A level that is no number is no report: the phone's confirm is not ok, never a
        // report of 0 dBm that a path loss is taken from.
        {"a main path whose loss is no number",
         [](int handle) {
             quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
             truth.rx[{quorsim::SimRat::kWcdma, 1, 0}].lossDb =
                 std::numeric_limits<double>::quiet_NaN();
             quorsim::truth::Set(handle, truth);
         },
         4001, "QUOR_3Grf_Lpm_RxDRssi_r () m_sBothRSSIResult.ok = 0"},
        {"a refused measurement",
         [](int) {
             quorsim::FailureSpec spec;
             spec.function = "QUOR_3Grf_Lpm_RxDRssi_r";
             spec.result = 9;
             quorsim::failures::Inject(spec);
         },
         4001, "QUOR_3Grf_Lpm_RxDRssi_r (9) "},
    };
    UseNewStructurePhone();
    // Saved once the phone is set up and before any fault, to start each case from the same state.
    const quorsim::PhoneTruth healthy = quorsim::truth::Of(Id());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each case because the faults change the record in place; the 10 dB of the
        // first case would otherwise remain in the later ones.
        quorsim::truth::Set(Id(), healthy);
        quorsim::wcdma_rx::SetLnaModeAnswer(Id(), 0, -1);
        quorsim::failures::Clear();
        // Comes after the resets above, which would undo it in any other order.
        c.fault(Id());
        quorsim::journal::Clear();
        g_statuses.clear();
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, c.code);
        EXPECT_EQ(LastError().detail.rfind(c.detail, 0), 0u) << LastError().detail;
        // A run that passes writes four tables, two initial and two calibrated. Two writes show
        // that the failure came before any calibrated value was sent.
        EXPECT_EQ(FieldsOf("QUOR_3Grf_SetRxPathLoss_r").size(), 2u)
            << "only the initial tables reach the phone";
    }
}

// A channel after an empty entry is calibrated, but the band's check ends at the first empty
// entry: limits no loss meets on the channel after the hole fail nothing. A band whose list is
// empty measures nothing and passes.
TEST_F(WcdmaAgcClassTest, TheCheckEndsAtTheFirstEmptyChannelAndAnEmptyBandPasses) {
    UseNewStructurePhone();
    // The channel after the hole has limits no loss meets.
    UseCfg(
        "[WCDMA Common]\r\nWCDMA_BAND = 0x01\r\n[WCDMA RSSI/LNA table]\r\n"
        "BAND1_MAX_RX_LOSS = 8,8,-20,8,8,8,8,8,8,8,8,8,8,8,8\r\nBAND1_MIN_RX_LOSS = -8\r\n");
    // The 0 in the middle is the hole. Entries 0 and 2 are calibrated, and the check stops at
    // entry 1, so it never gets to the third maximum of -20, which lies below the minimum of -8
    // and could not be met.
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0\r\nMax UARFCN=10562,0,10838\r\n"
        "RX loss high mode=0\r\nRX loss mid mode=0\r\nRX loss low mode=0\r\n");
    {
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        // The initial loss is 0, so any other value shows that this entry was measured.
        EXPECT_NE(item.MainBandRecord(0).entries[2].loss[0], 0) << "calibrated after the hole";
    }
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0\r\nMax UARFCN=0\r\n"
        "RX loss high mode=0\r\nRX loss mid mode=0\r\nRX loss low mode=0\r\n");
    // The first run has already sent requests, so their number is noted here and must be the same
    // after the second run. Both measuring commands are counted.
    const size_t before = FieldsOf("QUOR_3Grf_Rssi_r").size() + FieldsOf("QUOR_3Grf_RxDRssi_r").size();
    CWcdmaAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 0u) << LastError().detail;
    EXPECT_EQ(FieldsOf("QUOR_3Grf_Rssi_r").size() + FieldsOf("QUOR_3Grf_RxDRssi_r").size(), before)
        << "nothing measured";
}

// The measured row itself is fine; it is the sum with a row's offset that leaves the range. The
// run has to fail instead of storing a value that has changed its sign.
TEST_F(WcdmaAgcClassTest, ADerivedTemperatureRowOutsideTheByteIsRefusedNotWrapped) {
    UsePhone(Band1Phone());  // old structure, calibrated row 3
    UseCfg(std::string(kBand1Cfg) +
           "WCDMA_RSSI_BAND1_TEMPERATURE_OFFSET = 31.75,0,0,0,0,0,0,0\r\n");
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nTemperature 3 Max UARFCN=10700\r\n"
        "Temperature 3 RX loss high mode=0\r\nTemperature 3 RX loss mid mode=0\r\n"
        "Temperature 3 RX loss low mode=0\r\n");
    const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    // The offset of row 0 is 31.75 dB, or 127 steps, and 126 is the largest loss that can be
    // stored. A loss of 1 gives 128 and is refused, but a loss of -1 would give 126 and fit, so
    // the test depends on a positive true loss.
    ASSERT_GT(TrueLoss(truth, 0, 0, kCellDbm[0], 10700), 0) << "row 0 would pass 126";
    CWcdmaAgcClass item(handle_, id_, true);
    EXPECT_EQ(item.RunCalibration(), 1u);
    EXPECT_EQ(LastError().code, 4000u);
    EXPECT_EQ(LastError().detail, "path loss");
}

TEST_F(WcdmaAgcClassTest, ThePhonesTemperatureRowMustBeARowOfTheTables) {
    S_WCDMA_UE_CAPABILITY phone = Band1Phone();
    // Makes the item ask the phone for its temperature row, which is what brings the forced
    // answers below into play.
    phone.calibrationItems[4] = 1;
    UsePhone(phone);
    UseIni(
        "[WCDMA BAND1 RX loss]\r\nTemperature 3 Max UARFCN=10700\r\n"
        "Temperature 3 RX loss high mode=0\r\nTemperature 3 RX loss mid mode=0\r\n"
        "Temperature 3 RX loss low mode=0\r\n");
    // The tables have rows 0 to 7, so one answer lies above them and one below. A negative index
    // must be caught as well as one that is too large.
    for (int index : {9, -1}) {
        quorsim::wcdma_rx::SetTemperatureIndexAnswer(Id(), index);
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u) << index;
        EXPECT_EQ(LastError().code, 4005u) << index;
    }
}

// The item has to refuse these inputs and name the section, and for a single bad value also the
// keyword and the value. The bad powers and gains lie just past the signed 16-bit gain word, whose
// last accepted values are covered in ACellPowerOutsideTheUsualRangeIsTakenAsWritten.
TEST_F(WcdmaAgcClassTest, InitialValuesOfTheWrongStructureOrOutOfTheirRowsAreRefused) {
    struct Case {
        const char* name;
        uint32_t access;  // nvram_access_interface
        // Extra configuration lines, empty in the cases whose fault is in the initial values.
        // Which of the two it is also decides the code expected below.
        const char* cfg;
        const char* ini;
        const char* detail;
    };
    const Case cases[] = {
        {"old keys for the new structure", kByCommand, "",
         "[WCDMA BAND1 RX loss]\r\nTemperature 0 Max UARFCN=10700\r\n"
         "Temperature 0 RX loss high mode=0\r\nTemperature 0 RX loss mid mode=0\r\n"
         "Temperature 0 RX loss low mode=0\r\n",
         "Section:[WCDMA BAND1 RX loss]"},
        {"new keys without the mid mode for the new structure", kByCommand, "",
         "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0\r\nMax UARFCN=10700\r\n"
         "RX loss high mode=0\r\nRX loss low mode=0\r\n",
         "Section:[WCDMA BAND1 RX loss]"},
        {"new keys for the old structure", 0, "", kNewStructureIni,
         "Section:[WCDMA BAND1 RX loss]"},
        {"a temperature row beyond the tables", kByCommand, "WCDMA_RSSI_TEMPERATURE_INDEX = 8\r\n",
         kNewStructureIni,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_RSSI_TEMPERATURE_INDEX, value:8"},
        {"a UARFCN beyond 16 bits", kByCommand, "",
         "[WCDMA BAND1 RX loss]\r\nTemperature Offset=0\r\nMax UARFCN=70000\r\n"
         "RX loss high mode=0\r\nRX loss mid mode=0\r\nRX loss low mode=0\r\n",
         "Section:[WCDMA BAND1 RX loss], Keyword:Max UARFCN, value:70000"},
        // 4 x (-15 - 8178) = -32772: past the 16-bit gain word.
        {"a cell power whose gain word would wrap", kByCommand,
         "WCDMA_LNA_MID_MODE_P_DL = 8178\r\n", kNewStructureIni,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_LNA_MID_MODE_P_DL, value:8178"},
        // 4 x (-15 + 8207) = 32768.
        {"a cell power whose gain word would wrap the other way", kByCommand,
         "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE = -8207\r\n", kNewStructureIni,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE, "
         "value:-8207"},
        // 4 x 8192 = 32768 and 4 x -8192.25 = -32769: past the same word.
        {"an expected gain whose gain word would wrap", kByCommand,
         "WCDMA_RX_GAIN_FOR_HIGH_MODE = 8192\r\n", kNewStructureIni,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_RX_GAIN_FOR_HIGH_MODE, value:8192"},
        {"an expected gain whose gain word would wrap the other way", kByCommand,
         "WCDMA_RXD_GAIN_FOR_LOW_MODE = -8192.25\r\n", kNewStructureIni,
         "Section:[WCDMA RSSI/LNA table], Keyword:WCDMA_RXD_GAIN_FOR_LOW_MODE, value:-8192.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S_WCDMA_UE_CAPABILITY phone = Band1Phone();
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = c.access;
        UsePhone(phone);
        // The case's lines follow the common configuration directly and so belong to its last
        // section, the one the expected details name.
        UseCfg(std::string(kBand1Cfg) + c.cfg);
        UseIni(c.ini);
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        // A CFG value is refused with 1002, an initial value with 2002.
        EXPECT_EQ(LastError().code, std::string(c.cfg).empty() ? 2002u : 1002u);
        // The detail must begin with the expected text; anything after it is left open.
        EXPECT_EQ(LastError().detail.rfind(c.detail, 0), 0u) << LastError().detail;
    }
}

// Each band reads its initial losses from its own section, "WCDMA BAND1 RX loss" up to
// "WCDMA BAND19 RX loss": old-structure keys there fail the band naming its section, after the
// format tests logged their names; an absent section passes them without the key test.
TEST_F(WcdmaAgcClassTest, EachBandReadsItsOwnSectionOfTheInitialValues) {
    for (uint32_t number = 1; number <= 19; ++number) {
        SCOPED_TRACE(number);
        S_WCDMA_UE_CAPABILITY phone = Band1Phone();
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        // Nineteen bits set, bands 1 to 19 on both paths, so that no band is passed over for want
        // of support in the phone.
        phone.bandSupport = 0x7FFFF;
        phone.rxdBandSupport = 0x7FFFF;
        UsePhone(phone);
        char text[160];
        // Selects one band per pass with one bit: 0x1 for band 1, 0x2 for band 2 and 0x40000 for
        // band 19.
        std::snprintf(text, sizeof text, "[WCDMA Common]\r\nWCDMA_BAND = 0x%X\r\n",
                      1u << (number - 1));
        UseCfg(text);
        const std::string section = "WCDMA BAND" + std::to_string(number) + " RX loss";
        UseIni("[" + section +
               "]\r\nTemperature 0 Max UARFCN=10700\r\nTemperature 0 RX loss high mode=0\r\n"
               "Temperature 0 RX loss mid mode=0\r\nTemperature 0 RX loss low mode=0\r\n");
        g_statuses.clear();
        // The search below goes through these lines in order, so lines of the previous band must
        // not be among them.
        driver_testing::g_lines.clear();
        CWcdmaAgcClass item(handle_, id_, true);
        EXPECT_EQ(item.RunCalibration(), 1u);
        EXPECT_EQ(LastError().code, 2002u);
        EXPECT_EQ(LastError().detail, "Section:[" + section + "]");
        const std::vector<std::string> steps = {
            "CWcdmaAgcClass::IsNewDataFormatFileForPathLoss()",
            "CWcdmaAgcClass::PathLossSectionExist()", "CWcdmaAgcClass::IsNewKeyNameForRxPathLoss()",
            "Some Rx path loss data for [Band" + std::to_string(number) + "] will reset"};
        // Index of the step awaited next. It moves on when a line contains that step, so other
        // lines may come between the steps, but a step logged too early is not counted. The bound
        // is tested before the index is used, as lines may follow after the last step.
        size_t next = 0;
        for (const std::string& line : driver_testing::g_lines) {
            if (next < steps.size() && line.find(steps[next]) != std::string::npos) {
                ++next;
            }
        }
        EXPECT_EQ(next, steps.size()) << "the format tests, in order";
    }
    // Without the section the key test does not run.
    UseNewStructurePhone();
    UseCfg(std::string(kBand1Cfg));
    UseIni("[WCDMA BAND2 RX loss]\r\nTemperature Offset=0\r\n");
    // The runs in the loop did log the key test, so their lines have to go before its absence can
    // be checked.
    driver_testing::g_lines.clear();
    CWcdmaAgcClass item(handle_, id_, true);
    // The result is not looked at, because this part is about which format tests were logged.
    item.RunCalibration();
    EXPECT_FALSE(LinesWith("CWcdmaAgcClass::PathLossSectionExist()").empty());
    EXPECT_TRUE(LinesWith("CWcdmaAgcClass::IsNewKeyNameForRxPathLoss()").empty());
}

// The old structure takes a section whose keys of any one temperature row 0 to 7 are all there;
// keys of no such row are refused with the band named in the warning.
TEST_F(WcdmaAgcClassTest, OldStructureKeysOfAnyOneRowAreTakenAndOthersRefused) {
    // A temperature row for the keys, and whether the item should take a section that names that
    // row alone.
    struct Case {
        int row;
        bool taken;
    };
    // Rows 0 and 7 are the two ends of the accepted range, and 8 is the first number beyond it.
    const Case cases[] = {{0, true}, {7, true}, {8, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        UsePhone(Band1Phone());
        UseCfg(std::string(kBand1Cfg));
        const std::string prefix = "Temperature " + std::to_string(c.row) + " ";
        UseIni("[WCDMA BAND1 RX loss]\r\n" + prefix + "Max UARFCN=10562,10700,10838\r\n" + prefix +
               "RX loss high mode=0\r\n" + prefix + "RX loss mid mode=0\r\n" + prefix +
               "RX loss low mode=0\r\n");
        g_statuses.clear();
        driver_testing::g_lines.clear();
        CWcdmaAgcClass item(handle_, id_, true);
        // The result is left unchecked here; the warning in the log tells a section that was taken
        // from one that was refused.
        item.RunCalibration();
        const auto warnings = LinesWith(
            "Rx path loss data for [Band1] will reset to ZERO because the file format may not "
            "correspond to OLD structure.");
        EXPECT_EQ(warnings.empty(), c.taken);
        if (!c.taken) {
            // Just the refused section is sure to end in this error, so the status is examined in
            // that case alone.
            EXPECT_EQ(LastError().code, 2002u);
            EXPECT_EQ(LastError().detail, "Section:[WCDMA BAND1 RX loss]");
        }
    }
}

// Works directly on a new item, without a run. Losses from -127 to 126 are stored, while -128 and
// 127 are refused although a signed byte could hold them.
TEST_F(WcdmaAgcClassTest, StoredLossesKeepToTheByteAndItsStructure) {
    UsePhone(Band1Phone());  // old structure, no low-power mode
    CWcdmaAgcClass item(handle_, id_, true);
    // A mode, a loss in quarter dB and the code of the error expected when it is stored. A value
    // out of range gives 4000, a mode the structure lacks gives 3000.
    struct Case {
        uint32_t mode;
        int32_t value;
        int32_t code;  // 0: stored
    };
    for (const Case c : {Case{0, -127, 0}, Case{0, 126, 0}, Case{0, -128, 4000}, Case{1, 127, 4000},
                         Case{3, 5, 3000}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.value));
        // A refused loss is reported by an exception. Reaching the line after the call means that
        // the value was taken, which is right for code 0 alone; an exception where 0 is expected
        // fails the comparison in the handler.
        try {
            item.SetPathLoss(0, c.mode, 3, 0, c.value);
            EXPECT_EQ(c.code, 0);
            int32_t stored = 0;
            // Read back through the item's own getter, to show that the value was kept without
            // clamping or wrapping.
            EXPECT_TRUE(item.GetPathLoss(0, c.mode, 3, 0, &stored));
            EXPECT_EQ(stored, c.value);
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), c.code);
        }
    }
    int32_t loss = 0;
    // Reading a mode the structure lacks returns false, whereas storing one throws.
    EXPECT_FALSE(item.GetPathLoss(0, 3, 3, 0, &loss)) << "the old structure has no low-power mode";
}

// A cell power has no bound of its own: above 0 dBm or below -130 dBm it reaches the phone's
// gain word as written, 4 x (-15 - P).
TEST_F(WcdmaAgcClassTest, ACellPowerOutsideTheUsualRangeIsTakenAsWritten) {
    struct Case {
        uint32_t chip;
        const char* cfg;
        const char* fields;
    };
    // Chip 5 derives the gain word from the cell power, chip 17 sends the configured gain;
    // a channel level above 0 dB is only handed to the instrument.
    const Case cases[] = {
        {5, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE = 5\r\n", "gain=-80 "},
        {5, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE = -140\r\n", "gain=500 "},
        {5, "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE = 8177\r\n", "gain=-32768 "},
        {17, "WCDMA_RX_GAIN_FOR_HIGH_MODE = 150\r\n", "gain=600 "},
        {17, "WCDMA_RX_GAIN_FOR_HIGH_MODE = 8191.75\r\n", "gain=32767 "},
        {17, "WCDMA_RX_GAIN_FOR_HIGH_MODE = -8192\r\n", "gain=-32768 "},
        {17, "WCDMA_RSSI_CPICH_P_DL = 5\r\nWCDMA_RSSI_DPCH_P_DL = -75\r\n", "gain=140 "},
    };
    // The gain words worked out: a power of 5 gives 4 x (-15 - 5) = -80, -140 gives 4 x 125 = 500,
    // and 8177 gives -32768, the lowest 16-bit value. A configured gain is multiplied by four: 150
    // gives 600 and 8191.75 gives 32767, the highest.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cfg);
        S_WCDMA_UE_CAPABILITY phone = Band1Phone();
        phone.rfChipId = c.chip;
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        UsePhone(phone);
        UseCfg(std::string(kBand1Cfg) + c.cfg);
        UseIni(kNewStructureIni);
        // Emptied so that the first request found below is this run's own.
        quorsim::journal::Clear();
        g_statuses.clear();
        CWcdmaAgcClass item(handle_, id_, true);
        // The result is not asserted, since what matters is that the configuration is accepted and
        // how the first request is built.
        item.RunCalibration();
        EXPECT_NE(LastError().code, 1002u) << LastError().detail;
        const std::vector<std::string> requests = FieldsOf("QUOR_3Grf_RxDRssi_r");
        ASSERT_FALSE(requests.empty());
        // The expected text ends in a space, so "gain=-80 " cannot match a longer number such as
        // -800.
        EXPECT_NE(requests.front().find(c.fields), std::string::npos) << requests.front();
    }
}

// The chip decides where the request's gain comes from, and the source field must change along
// with it: 1 for a gain derived from the cell power, 0 for a configured one. Chip 16 is tested
// because it belongs to the first group although it lies above 9.
TEST_F(WcdmaAgcClassTest, TheRequestsGainFollowsTheRfChip) {
    struct Case {
        uint32_t chip;
        const char* fields;
    };
    // Chips up to 9 and 16 derive the gain from the cell power: 4 x (-15 - (-70)) = 220;
    // others send the configured high-mode gain, 4 x 35 = 140.
    for (const Case c : {Case{5, "gain=220 temp=3 source=1"}, Case{16, "gain=220 temp=3 source=1"},
                         Case{17, "gain=140 temp=3 source=0"}}) {
        SCOPED_TRACE(c.chip);
        S_WCDMA_UE_CAPABILITY phone = Band1Phone();
        phone.rfChipId = c.chip;
        phone.calibrationItems[kWcdmaCalItemNvramAccessInterface] = kByCommand;
        UsePhone(phone);
        UseIni(kNewStructureIni);
        quorsim::journal::Clear();
        CWcdmaAgcClass item(handle_, id_, true);
        ASSERT_EQ(item.RunCalibration(), 0u) << LastError().detail;
        const std::vector<std::string> requests = FieldsOf("QUOR_3Grf_RxDRssi_r");
        // Taking the first element of an empty list is undefined, so the test stops here when
        // nothing was requested.
        ASSERT_FALSE(requests.empty());
        // The first request belongs to the high mode, measured at -70 dBm. Gain, temperature row
        // and source are compared as one piece of text, so they must all be right in the same
        // request.
        EXPECT_NE(requests.front().find(c.fields), std::string::npos) << requests.front();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
