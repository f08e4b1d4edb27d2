// The Bluetooth calibration on the simulated bench: the phone's controller answers from its
// truth (features, antennas, the NVRAM records it left the factory with, the crystal's line),
// transmits with the compensation of the record it runs with, and the analyser measures it
// through the DUT's link with the bench's noise. Every expected figure comes from the CFG text
// written here and from that truth; none from what the item computed or logged.

#include "wcn/bt_cal_class.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "handle/flows/wcn_test_flows.h"
#include "items/base/driver_test_support.h"
#include "platform/sibling_calls.h"
#include "portable/operator_message.h"
#include "quorsim/control.h"
#include "quorsim/wcn.h"
#include "wcn/bt_hci_commands.h"
#include "wcn_call_sweep.h"

namespace QUORCalibrationLibrary {
namespace {

namespace wcn = quorsim::wcn;
using driver_testing::LinesWith;

constexpr int kPort = 3;
constexpr int kChannel = 39;

// A radio-setting record of `size` bytes whose compensation bytes hold known values: antenna 0
// 25-27, antenna 2 (and the older generation's second antenna) 28-30, antenna 1 182-184.
std::vector<uint8_t> RadioRecord(size_t size) {
    std::vector<uint8_t> record(size);
    for (size_t i = 0; i < size; ++i)
        record[i] = static_cast<uint8_t>((i * 5 + 3) & 0x3F);
    const std::pair<size_t, uint8_t> compensation[] = {{25, 0x00},  {26, 0x00},  {27, 0x01},
                                                       {28, 0x00},  {29, 0x00},  {30, 0x04},
                                                       {182, 0x00}, {183, 0xFE}, {184, 0x7F}};
    for (const auto& [at, value] : compensation)
        if (at < size)
            record[at] = value;
    return record;
}

std::string Common(int retry = 1, int debugMode = 0) {
    return "[BT TEST Common Settings]\r\nBT Calibration Retry = " + std::to_string(retry) +
           "\r\nDebug Mode = " + std::to_string(debugMode) + "\r\n";
}

std::string PowerCase(int n, int antenna, int level, int skip, int efemDbm, double targetDbm) {
    return "[BT TX CAL TEST Case_" + std::to_string(n) + "]\r\nANT = " + std::to_string(antenna) +
           "\r\nPower Control Level = " + std::to_string(level) +
           "\r\nSkip Level = " + std::to_string(skip) +
           "\r\neFEMout Power by dBm = " + std::to_string(efemDbm) +
           "\r\nTX Target Power(dBm) = " + std::to_string(targetDbm) +
           "\r\nBT TEST Channel = 39\r\nBT Packet type = DH1\r\n";
}

std::string CrystalCase(double lowKhz, double highKhz, int loops = 10) {
    return "[BT TX Crystal Trim TEST Case]\r\nANT = 0\r\neFEMout Power by dBm = 10\r\n"
           "BT TEST Channel = 39\r\nBT TEST Pattern = 11110000\r\n"
           "Negative Frequency Offset Spec(kHz) = " +
           std::to_string(lowKhz) +
           "\r\nPositive Frequency Offset Spec(kHz) = " + std::to_string(highKhz) +
           "\r\nMax Calibration Loop Iterations = " + std::to_string(loops) + "\r\n";
}

struct LinkBench {
    const char* name;
    double noise;  // dB for power, Hz for frequency
    double trueLossDb;
    double configuredDb;
};

std::vector<std::string> g_messages;
void KeepMessage(const std::string& text, const std::string& caption) {
    g_messages.push_back(caption + "|" + text);
}

class BtCalOnBench : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        SetOperatorMessageSink(&KeepMessage);
        Fresh();
    }

    // The phone as it left the factory, a healthy bench, a clean log: each case of a table
    // starts from here.
    void Fresh() {
        wcn::Truth truth = wcn::TruthOf(Id());
        truth.bt.rfFeatures = 0x81;  // RF0_RF1 and dBmPower
        truth.bt.antennaCount = 2;
        truth.bt.antErrorDb = {{-0.7, -1.1}};
        truth.bt.slopeKhzPerStep = -2.0;
        truth.bt.zeroStep = 7.3;
        truth.bt.nvramRadioSetting = RadioRecord(300);
        truth.bt.nvramPowerLevel = {0x11, 0x22, 0x33, 0x44, 0x55, 9, 0x66, 0x77};
        truth.bt.nvramXoTrim = {0x85, 0x80, 0x12, 0x34};
        wcn::SetTruth(Id(), truth);
        wcn::SetKnobs(Id(), wcn::Knobs{});
        // A failed run leaves Bluetooth open with its settings (the flow closes it).
        wcn::SetBtOpen(Id(), false);
        quorsim::failures::Clear();
        quorsim::rf::SetNoise(quorsim::NoiseSigma{});
        for (int antennaType : {0, 2, 4})
            wcn::SetPort(wcn::kBtGroup, antennaType, 0, kPort);
        UseLink(0.0, 0.0);
        driver_testing::g_lines.clear();
        g_messages.clear();
        csvMark_ = CsvLines().size();
        quorsim::journal::Clear();
    }
    void TearDown() override {
        SetOperatorMessageSink(nullptr);
        quorsim::failures::Clear();
        DriverTest::TearDown();
    }

    void UseLink(double trueLossDb, double configuredDb) {
        quorsim::rf::SetTrueLoss(Id(), kPort, 0, {{0, trueLossDb}});
        for (int antennaType : {0, 2, 4})
            wcn::SetCableLoss(Id(), wcn::kBtGroup, antennaType, 0, configuredDb);
    }
    void UseBench(const LinkBench& b, double quorsim::NoiseSigma::*quantity) {
        quorsim::NoiseSigma noise;
        noise.*quantity = b.noise;
        quorsim::rf::SetNoise(noise);
        UseLink(b.trueLossDb, b.configuredDb);
    }
    void ChangeTruth(const std::function<void(wcn::BtTruth&)>& change) {
        wcn::Truth truth = wcn::TruthOf(Id());
        change(truth.bt);
        wcn::SetTruth(Id(), truth);
    }

    // 0 when the calibration passed, else the code of its error.
    int32_t Run(int32_t calType, bool tx = true) {
        handle_->GetConnectivityOutcome() = ConnectivityOutcome{};
        item_ = std::make_unique<CBTCalClass>(handle_, id_, calType, tx);
        return item_->Run() == 0 ? 0 : handle_->GetConnectivityOutcome().errorStatus.GetCode();
    }
    std::string Detail() const { return handle_->GetConnectivityOutcome().errorStatus.GetDetail(); }

    std::vector<std::string> CsvLines() {
        handle_->FlushReports(false);
        return testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")));
    }
    // The report lines since the last Fresh() holding `part`.
    std::vector<std::string> ReportLinesWith(const std::string& part) {
        const std::vector<std::string> all = CsvLines();
        std::vector<std::string> lines;
        for (size_t i = csvMark_; i < all.size(); ++i)
            if (all[i].find(part) != std::string::npos)
                lines.push_back(all[i]);
        return lines;
    }

    // The phone transmits on its own again, after Bluetooth was closed and reopened: the
    // antenna switched, the dBm setting, a Tx start on the channel. Its true output.
    double OutputAfterReopen(int antenna, int efemDbm) {
        platform::SP_QUOR_BT_OPEN_r(Id(), 1000);
        HciCommandRecord commands[] = {bt::AntennaSwitchCommand(1, static_cast<uint8_t>(antenna)),
                                       bt::CalibrationTxPowerByDbmCommand(false, efemDbm),
                                       bt::BrTxStartCommand({4, 0, kChannel, 4, 0, 0, 27})};
        for (HciCommandRecord& command : commands)
            platform::SP_QUOR_BT_SendHCICommand_r(Id(), 1000, &command, nullptr, nullptr, 0x0E);
        const std::optional<double> output = wcn::BtOutputDbm(Id());
        platform::SP_QUOR_BT_CLOSE_r(Id(), 1000);
        return output.value_or(NAN);
    }

    std::unique_ptr<CBTCalClass> item_;
    size_t csvMark_ = 0;
};

// The newer firmware: two antennas, antenna 1's bytes 182-184, level 9 with one skipped level,
// eFEM 18 dBm aimed at 18 dBm. The truth's antenna error -1.1 dB asks for 5 quarter-dB steps
// (ceil(4.4)); the phone then transmits 18.15 dBm. On a plain bench, with power noise, and on
// a lossy cable the instrument's cable loss compensates.
TEST_F(BtCalOnBench, PowerCalibrationWritesTheCompensationTheTruthAsksFor) {
    const LinkBench benches[] = {
        {"plain", 0.0, 0.0, 0.0}, {"noise", 0.05, 0.0, 0.0}, {"lossy cable", 0.0, 7.5, 7.5}};
    const std::vector<uint8_t> asRead = wcn::TruthOf(Id()).bt.nvramRadioSetting;
    for (const LinkBench& b : benches) {
        SCOPED_TRACE(b.name);
        Fresh();
        UseBench(b, &quorsim::NoiseSigma::powerDb);
        UseCfg(Common() + PowerCase(1, 1, 9, 1, 18, 18.0));
        ASSERT_EQ(Run(0), 0) << Detail();

        const std::vector<uint8_t> stored = wcn::BtNvram(Id(), 2);
        ASSERT_EQ(stored.size(), asRead.size());
        const int c = static_cast<int8_t>(static_cast<uint8_t>(stored[182] - asRead[182]));
        // The level's byte and the skipped one carry the same compensation; nothing else moved.
        EXPECT_EQ(static_cast<uint8_t>(stored[183] - asRead[183]), static_cast<uint8_t>(c));
        for (size_t i = 0; i < stored.size(); ++i) {
            if (i != 182 && i != 183) {
                EXPECT_EQ(stored[i], asRead[i]) << i;
            }
        }
        EXPECT_LE(std::fabs(-1.1 + 0.25 * c), 0.5);
        if (b.noise == 0.0) {
            EXPECT_EQ(c, 5);
            EXPECT_EQ(stored[183], 0x03);  // 0xFE + 5, modulo 256
            // Each cycle reports what it measured: 18 - 1.1 dBm, then 5 quarter-dB steps more.
            EXPECT_EQ(ReportLinesWith("Measured Power: ").size(), 2u);
            EXPECT_EQ(ReportLinesWith("Measured Power: 16.900000").size(), 1u);
            EXPECT_EQ(ReportLinesWith("Measured Power: 18.150000").size(), 1u);
        }
        EXPECT_EQ(ReportLinesWith("Check Result: PASS").size(), 1u);
        EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 1u);
        // What the phone holds is what it transmits with from now on.
        EXPECT_NEAR(OutputAfterReopen(1, 18), 18.0 - 1.1 + 0.25 * c, 1e-9);
        EXPECT_NEAR(OutputAfterReopen(1, 18), 18.0, 0.5);
    }
}

// Two cases on the two antennas: each channel reads the record anew, so the second case's
// write keeps what the first one stored.
TEST_F(BtCalOnBench, EachCaseCalibratesItsAntennaOnTheRecordThePhoneHoldsThen) {
    UseCfg(Common() + PowerCase(1, 0, 9, 0, 18, 18.0) + PowerCase(2, 1, 9, 1, 18, 18.0));
    ASSERT_EQ(Run(0), 0) << Detail();
    std::vector<uint8_t> expected = wcn::TruthOf(Id()).bt.nvramRadioSetting;
    expected[25] += 3;   // -0.7 dB on antenna 0: ceil(2.8) = 3 steps
    expected[182] += 5;  // -1.1 dB on antenna 1, level 9 and the skipped level 8
    expected[183] += 5;
    EXPECT_EQ(wcn::BtNvram(Id(), 2), expected);
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 2u);
    ASSERT_EQ(item_->Results().size(), 2u);
    EXPECT_TRUE(item_->Results().at(2).at(kChannel).passed);
    EXPECT_NEAR(OutputAfterReopen(0, 18), 18.0 - 0.7 + 0.75, 1e-9);
}

// A first measurement within the limits writes nothing, although the compensation word moved.
TEST_F(BtCalOnBench, APowerAlreadyWithinTheLimitsIsNotWritten) {
    ChangeTruth([](wcn::BtTruth& bt) { bt.antErrorDb = {{-0.4, -0.4}}; });
    UseCfg(Common() + PowerCase(1, 0, 9, 0, 18, 18.0));
    ASSERT_EQ(Run(0), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 0u);
    EXPECT_EQ(wcn::BtNvram(Id(), 2), wcn::TruthOf(Id()).bt.nvramRadioSetting);
    EXPECT_EQ(LinesWith("First TX power meet spec. No need to write NVRAM.").size(), 1u);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 1u);
}

// The older generation, chosen by firmware without RF0_RF1 and by a feature query the
// firmware does not know (status 1): the level command with the power-level record's bytes,
// the level capped by its byte 5, the compensation in the older record's byte of that level.
TEST_F(BtCalOnBench, TheOlderGenerationCalibratesTheLevelThePhoneTransmitsAt) {
    struct Case {
        const char* name;
        uint8_t features;
        int featureStatus;
        int configuredLevel;
        uint8_t highestLevel;
    };
    const Case cases[] = {
        {"firmware without RF0_RF1", 0x00, 0, 8, 9},
        {"feature query unknown", 0x81, 1, 8, 9},
        // Configured 9 but the record allows 8: the level-8 byte is the one that moves.
        {"level capped by the record", 0x00, 0, 9, 8},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        ChangeTruth([&](wcn::BtTruth& bt) {
            bt.rfFeatures = k.features;
            bt.nvramRadioSetting = RadioRecord(40);
            bt.nvramPowerLevel[5] = k.highestLevel;
            bt.antErrorDb = {{0.0, -0.8}};
        });
        wcn::Knobs knobs = wcn::KnobsOf(Id());
        knobs.btFeatureStatus = k.featureStatus;
        wcn::SetKnobs(Id(), knobs);
        // Level 8 transmits 7 dBm by the truth's table.
        UseCfg(Common() + PowerCase(1, 1, k.configuredLevel, 0, 10, 7.0));
        ASSERT_EQ(Run(0), 0) << Detail();
        EXPECT_EQ(item_->Features(), bt::BtFeatureFlags{});

        const std::vector<uint8_t> asRead = RadioRecord(40);
        const std::vector<uint8_t> stored = wcn::BtNvram(Id(), 2);
        ASSERT_EQ(stored.size(), 40u);
        // -0.8 dB: ceil(3.2) = 4 steps, then 7.2 dBm passes.
        EXPECT_EQ(stored[29], static_cast<uint8_t>(asRead[29] + 4));
        for (size_t i = 0; i < stored.size(); ++i) {
            if (i != 29) {
                EXPECT_EQ(stored[i], asRead[i]) << i;
            }
        }
        EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_r"), 1u);
        EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 0u);
        // The level command carries the record's bytes with the level at 0, 4 and 5.
        const std::vector<std::string> sent = JournalledFields("SP_QUOR_BT_SendHCICommand_r");
        EXPECT_GE(std::count_if(sent.begin(), sent.end(),
                                [](const std::string& f) {
                                    return f.find("opcode=0xFC79 length=8") != std::string::npos;
                                }),
                  2);
        EXPECT_EQ(LinesWith("The Final power control level = 8").size(), 2u);
    }
}

// A level the eFEM power changes leaves a skip that would reach below level 7: the skip is
// reset for the level used, so the compensation stays within the antenna's three bytes.
TEST_F(BtCalOnBench, TheSkipRuleHoldsForTheLevelTheEfemPowerChooses) {
    // Level 9 with skip 2 is valid as configured; 13 dBm runs at level 8, where skip 2 is not.
    ChangeTruth([](wcn::BtTruth& bt) { bt.antErrorDb = {{-1.0, -1.0}}; });
    UseCfg(Common() + PowerCase(1, 0, 9, 2, 13, 13.0));
    ASSERT_EQ(Run(0), 0) << Detail();
    const std::vector<uint8_t> asRead = wcn::TruthOf(Id()).bt.nvramRadioSetting;
    const std::vector<uint8_t> stored = wcn::BtNvram(Id(), 2);
    EXPECT_EQ(stored[26], static_cast<uint8_t>(asRead[26] + 4));
    for (size_t i : {25u, 27u, 28u, 29u})
        EXPECT_EQ(stored[i], asRead[i]) << i;
}

// The crystal: origin 5 (0x85), trim 0x80, the truth's line -2 kHz per step through 7.3 steps.
// ICFT 14.6 kHz first; the steps +20 and -20 read -25.4 and 54.6, so the line crosses at 12.3,
// step 7: trim byte 0x87 written to the crystal record, whose other bytes stay.
TEST_F(BtCalOnBench, CrystalTrimWritesTheTrimByteOfTheTruthsZeroOffset) {
    const LinkBench benches[] = {
        {"plain", 0.0, 0.0, 0.0}, {"noise", 200.0, 0.0, 0.0}, {"lossy cable", 0.0, 9.0, 9.0}};
    for (const LinkBench& b : benches) {
        SCOPED_TRACE(b.name);
        Fresh();
        UseBench(b, &quorsim::NoiseSigma::frequencyHz);
        UseCfg(Common() + CrystalCase(-5.0, 5.0));
        ASSERT_EQ(Run(1), 0) << Detail();
        EXPECT_EQ(wcn::BtNvram(Id(), 3), (std::vector<uint8_t>{0x85, 0x87, 0x12, 0x34}));
        EXPECT_EQ(wcn::BtXoStep(Id()), 7);
        const wcn::BtTruth truth = wcn::TruthOf(Id()).bt;
        EXPECT_LE(std::fabs(truth.slopeKhzPerStep * (7 - truth.zeroStep)), 5.0);
        EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 1u);
        EXPECT_EQ(ReportLinesWith("Check Result: PASS").size(), 1u);
        if (b.noise == 0.0) {
            EXPECT_EQ(ReportLinesWith("Measured ICFT: 14.6").size(), 1u);
            EXPECT_EQ(ReportLinesWith("Measured ICFT: -25.4").size(), 1u);
            EXPECT_EQ(ReportLinesWith("Measured ICFT: 54.6").size(), 1u);
        }
        // Nothing transmits after the calibration.
        EXPECT_FALSE(wcn::BtOutputDbm(Id()).has_value());
    }
}

// Limits that exclude the fitted step's offset: one refinement step toward the limits, in the
// direction the line's slope gives, for a falling and a rising line.
TEST_F(BtCalOnBench, RefinementFollowsTheSlopeOfTheLine) {
    struct Case {
        const char* name;
        int positiveSlope;
        double low;
        double high;
    };
    // Falling: step 7 reads +0.6, step 8 -1.4. Rising: step 7 reads -0.6, step 8 +1.4.
    const Case cases[] = {{"falling line", 0, -5.0, -1.0}, {"rising line", 1, 1.0, 5.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        wcn::Knobs knobs = wcn::KnobsOf(Id());
        knobs.btPositiveSlope = k.positiveSlope;
        wcn::SetKnobs(Id(), knobs);
        UseCfg(Common() + CrystalCase(k.low, k.high));
        ASSERT_EQ(Run(1), 0) << Detail();
        EXPECT_EQ(wcn::BtNvram(Id(), 3), (std::vector<uint8_t>{0x85, 0x88, 0x12, 0x34}));
        EXPECT_EQ(wcn::BtXoStep(Id()), 8);
    }
}

TEST_F(BtCalOnBench, AFirstOffsetWithinTheLimitsEndsTheTrimWithoutWriting) {
    ChangeTruth([](wcn::BtTruth& bt) { bt.zeroStep = 1.0; });  // step 0 reads +2 kHz
    UseCfg(Common() + CrystalCase(-5.0, 5.0));
    ASSERT_EQ(Run(1), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 0u);
    EXPECT_EQ(wcn::BtNvram(Id(), 3), wcn::TruthOf(Id()).bt.nvramXoTrim);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 1u);
    EXPECT_FALSE(wcn::BtOutputDbm(Id()).has_value());
}

// Cleaning first: the compensation bytes of both antennas (25-30, 182-184) are cleared and
// read back, then calibrated from zero; the crystal's trim byte is sent and stored as 0 first.
TEST_F(BtCalOnBench, CleaningClearsWhatThePhoneHoldsBeforeCalibrating) {
    UseCfg("[BT TEST Common Settings]\r\nBT Calibration Clean NVRAM Enable = 1\r\n" +
           PowerCase(1, 1, 9, 1, 18, 18.0));
    ASSERT_EQ(Run(0), 0) << Detail();
    std::vector<uint8_t> expected = wcn::TruthOf(Id()).bt.nvramRadioSetting;
    for (size_t i : {25u, 26u, 27u, 28u, 29u, 30u, 184u})
        expected[i] = 0;
    expected[182] = 5;  // -1.1 dB from a cleared byte: 5 steps
    expected[183] = 5;
    EXPECT_EQ(wcn::BtNvram(Id(), 2), expected);
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 2u);
    EXPECT_EQ(ReportLinesWith("BT_NVRAM_Clean_RadioTotal:").size(), 1u);

    Fresh();
    UseCfg("[BT TEST Common Settings]\r\nBT Crystal Trim Clean NVRAM Enable = 1\r\n" +
           CrystalCase(-5.0, 5.0));
    ASSERT_EQ(Run(1), 0) << Detail();
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 2u);
    EXPECT_EQ(ReportLinesWith("BT_NVRAM_Clean_XO_Trim:, 85, 00, 12, 34").size(), 1u);
    EXPECT_EQ(wcn::BtNvram(Id(), 3), (std::vector<uint8_t>{0x85, 0x87, 0x12, 0x34}));
}

// A feature reply that is not the query's successful completion names no features; an
// antenna the controller cannot switch to fails the calibration.
TEST_F(BtCalOnBench, RepliesCountOnlyAsTheirCommandsSuccessfulCompletion) {
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.btFeatureStatus = 0x12;
    wcn::SetKnobs(Id(), knobs);
    UseCfg(Common() + CrystalCase(-5.0, 5.0));
    EXPECT_EQ(Run(1), 4004);
    EXPECT_EQ(item_->Features(), bt::BtFeatureFlags{});
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);

    Fresh();
    UseCfg(Common() + PowerCase(1, 2, 9, 0, 18, 18.0));  // the phone has two antennas
    EXPECT_EQ(Run(0), 4000);
    EXPECT_EQ(Detail(), "BT TX Power Calibration fail");
    // Its own line, then the 4001 whose detail names the switch.
    EXPECT_EQ(LinesWith("Failed to swap ANT").size(), 2u);
    EXPECT_EQ(
        LinesWith("Command:Failed to swap ANT SP_QUOR_BT_SendHCICommand_r, ReturnCode:0").size(),
        1u);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);
}

// What the bench makes fail, and the code and detail the run reports.
TEST_F(BtCalOnBench, TheBenchsFaultsFailTheCalibrationWithTheirCodes) {
    struct Case {
        const char* name;
        int32_t calType;
        std::function<void(wcn::BtTruth&, wcn::Knobs&)> fault;
        std::string cfg;
        int32_t code;
        const char* detail;
    };
    const std::string power = Common() + PowerCase(1, 1, 9, 1, 18, 18.0);
    const std::string crystal = Common() + CrystalCase(-5.0, 5.0);
    const Case cases[] = {
        {"NVRAM read of length 0", 0, [](wcn::BtTruth&, wcn::Knobs& k) { k.btNvramZeroLength = 1; },
         power, 4000, "BT TX Power Calibration fail"},
        {"NVRAM write refused", 0, [](wcn::BtTruth&, wcn::Knobs& k) { k.btNvramWriteFails = 1; },
         power, 4000, "BT TX Power Calibration fail"},
        {"power 6 dB off", 0,
         [](wcn::BtTruth& t, wcn::Knobs&) {
             t.antErrorDb = {{6.0, 6.0}};
         },
         power, 4000, "BT TX Power Calibration fail"},
        // Every cycle measures the same: the compensation does not reach the transmitter.
        // No quarter-dB step from 1.1 dB lands within 0.15-0.2 dB: two cycles, then the end.
        {"limits no step reaches", 0, [](wcn::BtTruth&, wcn::Knobs&) {},
         Common(0) + PowerCase(1, 1, 9, 0, 18, 18.0) +
             "MIN TX Power Cal Spec(dBm) = 0.15\r\nMAX TX Power Cal Spec(dBm) = 0.2\r\n",
         4000, "BT TX Power Calibration fail"},
        {"radio record too short for the antenna", 0,
         [](wcn::BtTruth& t, wcn::Knobs&) { t.nvramRadioSetting = RadioRecord(150); }, power, 4005,
         nullptr},
        {"crystal read of length 0", 1,
         [](wcn::BtTruth&, wcn::Knobs& k) { k.btNvramZeroLength = 1; }, crystal, 4000,
         "BT Crystal Trim TX fail"},
        {"flat crystal line", 1, [](wcn::BtTruth& t, wcn::Knobs&) { t.slopeKhzPerStep = 0.0; },
         Common() + CrystalCase(1.0, 5.0), 4000, "BT Crystal Trim TX fail"},
        {"trim beyond the encodable steps", 1,
         [](wcn::BtTruth& t, wcn::Knobs&) {
             t.zeroStep = 70.0;
             t.slopeKhzPerStep = -0.1;
         },
         Common() + CrystalCase(-0.5, 0.5), 4000, "BT Crystal Trim TX fail"},
        {"refinement never within the limits", 1, [](wcn::BtTruth&, wcn::Knobs&) {},
         Common() + CrystalCase(-0.5, 0.5, 3), 4000, "BT Crystal Trim TX fail"},
        {"crystal trim on firmware without RF0_RF1", 1,
         [](wcn::BtTruth& t, wcn::Knobs&) { t.rfFeatures = 0x80; }, crystal, 4004, nullptr},
        {"no case section", 0, [](wcn::BtTruth&, wcn::Knobs&) {}, Common(), 1002, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        wcn::Truth truth = wcn::TruthOf(Id());
        wcn::Knobs knobs = wcn::KnobsOf(Id());
        k.fault(truth.bt, knobs);
        wcn::SetTruth(Id(), truth);
        wcn::SetKnobs(Id(), knobs);
        UseCfg(k.cfg);
        EXPECT_EQ(Run(k.calType), k.code);
        if (k.detail != nullptr) {
            EXPECT_EQ(Detail(), k.detail);
        }
        // A record that cannot hold the calibration is refused before any measurement.
        if (k.code == 4005) {
            EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);
        }
        // Nothing the phone held changed.
        EXPECT_EQ(wcn::BtNvram(Id(), 2), truth.bt.nvramRadioSetting);
        EXPECT_EQ(wcn::BtNvram(Id(), 3), truth.bt.nvramXoTrim);
        EXPECT_TRUE(ReportLinesWith("Check Result: PASS").empty());
    }
}

// An offset the analyser reads as 20000 kHz: the operator is shown the message only in debug
// mode; the run fails with 4000 either way.
TEST_F(BtCalOnBench, AnOffsetOutOfRangeShowsTheOperatorTheMessageInDebugMode) {
    ChangeTruth([](wcn::BtTruth& bt) {
        bt.zeroStep = -60.0;
        bt.slopeKhzPerStep = -333.4;
    });
    for (int debugMode : {1, 0}) {
        SCOPED_TRACE(debugMode);
        g_messages.clear();
        UseCfg(Common(1, debugMode) + CrystalCase(-5.0, 5.0));
        EXPECT_EQ(Run(1), 4000);
        EXPECT_EQ(Detail(), "BT Crystal Trim TX fail");
        EXPECT_EQ(g_messages,
                  debugMode == 1
                      ? std::vector<std::string>{"ERROR|Calibration fail because ICFT is out of "
                                                 "range."}
                      : std::vector<std::string>{});
        EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 0u);
    }
}

// In multi-DUT mode 2 each measurement holds the shared instrument from the port set-up to
// the fetch, and lets it go before the phone's next command.
TEST_F(BtCalOnBench, ModeTwoHoldsTheInstrumentAroundEachMeasurement) {
    quorsim::instrument::SetMultiDutTestMode(2);
    UseCfg(Common() + CrystalCase(-5.0, 5.0));
    ASSERT_EQ(Run(1), 0) << Detail();
    int fetches = 0;
    bool inside = false;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
        if (e.function == "VANTIX_Instrument_LOCK_r") {
            EXPECT_FALSE(inside);
            inside = true;
        } else if (e.function == "VANTIX_Instrument_UNLOCK_r") {
            EXPECT_TRUE(inside);
            inside = false;
        } else if (e.function == "VANTIX_WCN_BT_TX_FetchResult_r" ||
                   e.function == "VANTIX_WCN_BT_GetRfPort_r") {
            EXPECT_TRUE(inside) << e.function;
            fetches += e.function == "VANTIX_WCN_BT_TX_FetchResult_r" ? 1 : 0;
        } else if (e.function == "SP_QUOR_BT_SendHCICommand_r") {
            EXPECT_FALSE(inside);
        }
    }
    // The first offset, steps +20 and -20, the fitted step.
    EXPECT_EQ(fetches, 4);
    EXPECT_EQ(Sent("VANTIX_Instrument_LOCK_r"), 4u);
    EXPECT_FALSE(inside);
}

// An operator's stop that the instrument library reports is the run's stop, not an RF failure.
TEST_F(BtCalOnBench, AStopReportedByTheInstrumentPassesUnchanged) {
    for (int32_t calType : {0, 1}) {
        SCOPED_TRACE(calType);
        UseCfg(Common() + (calType == 0 ? PowerCase(1, 1, 9, 1, 18, 18.0) : CrystalCase(-5, 5)));
        quorsim::FailureSpec spec;
        spec.function = "VANTIX_WCN_BT_TX_FetchResult_r";
        spec.errorCode = 6002;
        spec.errorText = "abort by user";
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(calType), 6002);
        quorsim::failures::Clear();
    }
}

// Bluetooth that does not open fails either calibration with 4001 and the phone's answer,
// logged under the calibration's own helper.
TEST_F(BtCalOnBench, BluetoothThatDoesNotOpenFailsTheCalibrationUnderItsOwnName) {
    for (int32_t calType : {0, 1}) {
        SCOPED_TRACE(calType);
        Fresh();
        UseCfg(Common() + (calType == 0 ? PowerCase(1, 1, 9, 1, 18, 18.0) : CrystalCase(-5, 5)));
        quorsim::FailureSpec spec;
        spec.function = "SP_QUOR_BT_OPEN_r";
        spec.result = 9;
        quorsim::failures::Inject(spec);
        EXPECT_EQ(Run(calType), 4001);
        EXPECT_EQ(Detail(), "Command:SP_QUOR_BT_OPEN_r, ReturnCode:9");
        EXPECT_EQ(LinesWith("mr = SP_QUOR_BT_OPEN_r() = 9").size(), 1u);
        EXPECT_EQ(LinesWith("QUORCalibrationLibrary::CBTCalClass::CQUORCalLibTargetBtHelper::"
                            "CQUORCalLibTargetBtHelper() ")
                      .size(),
                  1u);
        EXPECT_TRUE(LinesWith("CBTTestClass::CQUORCalLibTargetBtHelper").empty());
        EXPECT_EQ(Sent("SP_QUOR_BT_SendHCICommand_r"), 0u);
        quorsim::failures::Clear();
    }
}

// Each phone and instrument call of a passing run, failed on its own, ends it failed. Left
// out: the mode and the function-support queries, whose answers are only noted, and the
// release of an instrument that was never taken.
TEST_F(BtCalOnBench, EachCallOfAPassingRunFailedOnItsOwnFailsTheRun) {
    struct Case {
        const char* name;
        int32_t calType;
        uint8_t features;
        std::string cfg;
    };
    const Case cases[] = {
        {"power, newer generation", 0, 0x81, Common() + PowerCase(1, 1, 9, 1, 18, 18.0)},
        {"power, older generation", 0, 0x00, Common() + PowerCase(1, 1, 8, 0, 10, 7.0)},
        {"crystal trim", 1, 0x81, Common() + CrystalCase(-5, 5)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        ChangeTruth([&](wcn::BtTruth& bt) {
            bt.rfFeatures = k.features;
            bt.nvramRadioSetting = RadioRecord(k.features == 0 ? 40 : 300);
        });
        UseCfg(k.cfg);
        ASSERT_EQ(Run(k.calType), 0) << Detail();
        wcn_testing::ExpectEachCallFailsTheRun(
            Id(),
            {"VANTIX_Common_GetMultiDutTestMode_r", "VANTIX_Common_MarkSyncPhase_r",
             "QUOR_QueryIfFunctionSupportedByTarget_r", "VANTIX_Instrument_UNLOCK_r"},
            "VANTIX_WCN_BT_GetRfPort_r",
            [&] {
                // Every run starts from the records the phone left the factory with.
                wcn::SetTruth(Id(), wcn::TruthOf(Id()));
                return Run(k.calType);
            },
            [&] { return handle_->GetConnectivityOutcome().failed; });
    }
}

// A configuration the calibration cannot read stops the run before Bluetooth is opened: a
// pattern no table holds names the pattern table, a refused common setting its own key; each
// reader logs that it failed, then the parse as a whole.
TEST_F(BtCalOnBench, AConfigurationThatCannotBeReadFailsBeforeThePhoneIsOpened) {
    struct Case {
        const char* name;
        std::string cfg;
        int32_t calType;
        const char* detail;
        std::vector<std::string> lines;  // in order
    };
    const std::string badPattern = "[BT TX Crystal Trim TEST Case]\r\nBT TEST Pattern = 0101\r\n";
    const Case cases[] = {
        {"a trim pattern no table holds",
         Common() + badPattern,
         1,
         "Section:[BT TEST Pattern], Keyword:Parse BT Test case pattern failed, please check the "
         "config file",
         {"Parse BT pattern failed, please check the config file",
          "QUORCalibrationLibrary::CBTCalClass::FindTestPattern() ",
          "Parse BT TEST config failed, please check the config file",
          "Parse BlueTooth Test config failed, please check the config file",
          "QUORCalibrationLibrary::CBTCalClass::ParseTestConfig() "}},
        {"a refused common setting",
         Common(2147483647) + PowerCase(1, 0, 7, 0, 10, 10.0),
         0,
         "Section:[BT TEST Common Settings], Keyword:BT Calibration Retry, value:2147483647",
         {"Parse BT TEST config failed, please check the config file",
          "QUORCalibrationLibrary::CBTCalClass::ParseCommonConfig() ",
          "Parse BlueTooth Test config failed, please check the config file",
          "QUORCalibrationLibrary::CBTCalClass::ParseTestConfig() "}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Fresh();
        UseCfg(k.cfg);
        EXPECT_EQ(Run(k.calType), 1002);
        EXPECT_EQ(Detail(), k.detail);
        size_t at = 0;
        for (const std::string& wanted : k.lines) {
            while (at < driver_testing::g_lines.size() &&
                   driver_testing::g_lines[at].find(wanted) == std::string::npos)
                ++at;
            EXPECT_LT(at, driver_testing::g_lines.size()) << "no line, in order: " << wanted;
        }
        EXPECT_TRUE(LinesWith("CBTCalClass::ParseTestConfig End").empty());
        EXPECT_EQ(Sent("SP_QUOR_BT_OPEN_r"), 0u);
    }
    // The power calibration transmits PRBS9 and never reads the pattern the trim refuses.
    Fresh();
    UseCfg(Common() + PowerCase(1, 0, 7, 0, 10, 10.0) + "BT TEST Pattern = 0101\r\n");
    EXPECT_EQ(Run(0), 0) << Detail();
}

// The run flows build the calibration from their flags, with the handle's Bluetooth Tx
// switch, and close Bluetooth after it, passing or failing.
TEST_F(BtCalOnBench, TheRunFlowsBuildTheCalibrationFromTheirFlags) {
    UseCfg(Common() + PowerCase(1, 1, 9, 1, 18, 18.0) + CrystalCase(-5.0, 5.0));
    handle_->SetWcnTxRxTestParameters({1, 1, 1, 0});
    EXPECT_EQ(BtCalibrationRows().count, 2u);

    // No flag: nothing reaches the phone.
    EXPECT_EQ(RunBtPowerCal(*handle_), 0);
    EXPECT_EQ(RunBtCrystalTrim(*handle_), 0);
    EXPECT_EQ(Sent("SP_QUOR_BT_OPEN_r"), 0u);

    handle_->StartConfig().SetFlag(START_FLAG_BLUETOOTH_CAL, 1);
    EXPECT_EQ(RunBtPowerCal(*handle_), 0);
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Write_V2_r"), 1u);
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Read_V2_r"), 1u);
    EXPECT_FALSE(wcn::BtOpen(Id()));

    quorsim::journal::Clear();
    handle_->StartConfig().SetFlag(START_FLAG_BLUETOOTH_CRYSTAL_TRIM, 1);
    EXPECT_EQ(RunBtCrystalTrim(*handle_), 0);
    EXPECT_EQ(wcn::BtNvram(Id(), 3)[1], 0x87);
    EXPECT_EQ(Sent("SP_QUOR_BT_Nvram_Read_V2_r"), 1u);  // the crystal record only
    EXPECT_FALSE(wcn::BtOpen(Id()));

    // The Tx switch off: Bluetooth opened and set up, nothing calibrated.
    handle_->SetWcnTxRxTestParameters({1, 1, 0, 0});
    quorsim::journal::Clear();
    EXPECT_EQ(RunBtPowerCal(*handle_), 0);
    EXPECT_EQ(Sent("SP_QUOR_BT_OPEN_r"), 1u);
    EXPECT_EQ(Sent("VANTIX_WCN_BT_TX_FetchResult_r"), 0u);

    // A failing calibration reports its error and ends the run by its result, with Bluetooth
    // closed.
    handle_->SetWcnTxRxTestParameters({1, 1, 1, 0});
    wcn::Knobs knobs = wcn::KnobsOf(Id());
    knobs.btNvramWriteFails = 1;
    wcn::SetKnobs(Id(), knobs);
    ChangeTruth([](wcn::BtTruth& bt) { bt.antErrorDb = {{-2.0, -2.0}}; });
    driver_testing::g_statuses.clear();
    quorsim::journal::Clear();
    EXPECT_THROW(RunBtPowerCal(*handle_), E_QUORCalibrationLibrary_RESULT);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(driver_testing::g_statuses.back().code, 4000u);
    EXPECT_EQ(Sent("SP_QUOR_BT_CLOSE_r"), 1u);
    EXPECT_FALSE(wcn::BtOpen(Id()));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
