// The multi-mode C2K Tx power item on the bench: the PA gains, coupler losses and sub-band
// compensations it finds and writes to the phone and the calibration-data file, against the
// phone's Tx chain and detector truth and the powers of the initial values; the weak PA that
// fails it; its configuration and initial-value refusals; the calibration-data slots' round
// trip; and the failures that end it with the transmitter off.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "items/base/absurd_readings_test_support.h"
#include "items/base/c2k/c2k_text.h"
#include "items/c2k/mmc2k_apc_class.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "quorsim/c2k_tx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using mmc2k_testing::Link;
using mmc2k_testing::MmC2kItemTest;

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kMid = 400;
constexpr uint16_t kChannels[] = {100, 250, 400, 550, 700};
constexpr int kLevels = 8;
constexpr int kPaModeOf[kLevels] = {2, 2, 1, 1, 1, 0, 0, 0};
constexpr int kPrf[kLevels] = {-10, -3, 2, 6, 10, 14, 18, 22};
constexpr int kReferenceLevel[3] = {7, 3, 0};  // high: last, middle: (2 + 4) / 2, low: first
constexpr double kInitialCouplerDb = 2.5;
constexpr double kInitialColdCompensationDb = 0.25;  // level 2, temperature index 1
constexpr size_t kFeatureWord = 7;

std::string Repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value;
    }
    return text;
}

// One Tx section of initial values; `changed` replaces (or, with an empty value, removes) keys.
std::string TxSection(const std::string& name,
                      const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> keys = {
        {"PA OCTLEVEL Sections", "8"},
        {"PA OCTLEVEL PMU Level PA Mode", "L,L,M,M,M,H,H,H"},
        {"PA OCTLEVEL PMU Level Prf", "-10,-3,2,6,10,14,18,22"},
        {"PA OCTLEVEL PMU Level PA Gain", "3,3,11,11,11,21,21,21"},
        {"PA OCTLEVEL PMU Level Vm0", "0,0,1,1,1,1,1,1"},
        {"PA OCTLEVEL PMU Level Vm1", "0,0,0,0,0,1,1,1"},
        {"PA OCTLEVEL PMU Level Dc2Dc", "600,600,1300,1400,1500,2600,3000,3400"},
        {"PA OCTLEVEL PA Phase Compensation", "0,5,-5"},
        {"Coupler loss", "2.5,2.5,2.5"},
        {"Subband max uarfcn", "100,250,400,550,700"},
        {"Temperature celsius", "-20,0,10,25,40,55,70,85"},
    };
    for (int level = 0; level < 8; ++level) {
        for (int t = 0; t < 8; ++t) {
            keys["Tx compensation pa gain pa level " + std::to_string(level) + " temperature " +
                 std::to_string(t)] =
                level == 2 && t == 1 ? Repeated("0.25", 16) : Repeated("0", 16);
        }
    }
    for (const char* mode : {"high", "middle", "low"}) {
        for (int t = 0; t < 8; ++t) {
            keys[std::string("Tx compensation power detector pa ") + mode + " temperature " +
                 std::to_string(t)] = Repeated("0", 16);
        }
    }
    for (const auto& [key, value] : changed) {
        if (value.empty()) {
            keys.erase(key);
        } else {
            keys[key] = value;
        }
    }
    std::string text = "[" + name + "]\n";
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\n";
    }
    return text;
}

std::string InitialValues(const std::map<std::string, std::string>& changed = {}) {
    return TxSection("C2K BC0 TX 1xRTT", changed) + TxSection("C2K BC0 TX EVDO", changed);
}

class MmC2kApc : public MmC2kItemTest {
  protected:
    void SetUp() override {
        MmC2kItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 1);
        // A chain and detector that vary across the band by several times the tolerances.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::TxChainTruth& chain = truth.tx.at({quorsim::SimRat::kC2k, 0});
        chain.tiltDbPer100MHz = 1.2;
        chain.rippleDb = 0.4;
        truth.c2kTx.detectorRippleDb[0] = 0.5;
        quorsim::truth::Set(Id(), truth);
        UseCfg(kCfg);
        UseIni(InitialValues());
    }

    uint32_t Run() {
        item_ = std::make_unique<CMMC2kApcClass>(handle_, id_);
        return item_->RunCalibration(true);
    }

    void UsePowerNoise(double sigmaDb) {
        quorsim::NoiseSigma sigma;
        sigma.powerDb = sigmaDb;
        quorsim::rf::SetNoise(sigma);
    }

    // The phone's output at its antenna for a level sent at its Prf with a PA gain, on a
    // channel of band class 0: the truth's power-target burst.
    double Output(int level, double gainDb, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = kPaModeOf[level];
        command.paLevel = kPaModeOf[level];
        command.targetDbm = kPrf[level] - gainDb;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, 0, command,
                                         825.0 + 0.030 * channel);
    }
    // The PA gain (dB) at which the level's output is its Prf (plus an offset) on the mid
    // channel.
    double TrueGain(int level, double offsetDb = 0.0) const {
        double low = -40.0;
        double high = 60.0;
        for (int i = 0; i < 60; ++i) {
            const double gain = (low + high) / 2.0;
            (Output(level, gain, kMid) > kPrf[level] + offsetDb ? low : high) = gain;
        }
        return (low + high) / 2.0;
    }
    double DetectorRipple(uint16_t channel) const {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double centre = truth.tx.at({quorsim::SimRat::kC2k, 0}).centreMHz;
        return truth.c2kTx.detectorRippleDb[0] *
               std::sin(2.0 * kPi * (825.0 + 0.030 * channel - centre) /
                        truth.c2kTx.detectorRipplePeriodMHz);
    }

    static constexpr const char* kCfg =
        "[C2K Common]\nC2K_BAND = 0x01\n"
        "[C2K TPC table]\nC2K_TPC_DELTA=0.05\nBC0_C2K_TPC_PA_LOW_GAIN_MIN=0\n";
    std::unique_ptr<CMMC2kApcClass> item_;
};

TEST_F(MmC2kApc, FindsGainsCouplerLossesAndSubbandCompensationsAgainstTheTruth) {
    const struct {
        Link link;
        double powerNoiseDb;
    } cases[] = {{mmc2k_testing::kQuiet, 0.0},
                 {{"noise on", 0.0, 0.0, 0.0}, 0.01},
                 {{"lossy compensated cable", 6.5, 6.5, 0.0}, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link.name);
        UseLink(c.link);
        UsePowerNoise(c.powerNoiseDb);
        ASSERT_EQ(Run(), 0u);
        // The gain search stops within 0.05 dB and stores the 1/32 dB below its correction.
        const double gainTolerance = 2.0 / 32 + 4.0 * c.powerNoiseDb;
        const double compensationTolerance = 2.5 / 32 + 6.0 * c.powerNoiseDb;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (int rf = 0; rf < 2; ++rf) {
            SCOPED_TRACE(rf == 0 ? "1xRTT" : "EVDO");
            const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, rf);
            EXPECT_EQ(quorsim::c2k_tx::WriteMode(Id(), 0, rf), 1u) << "the results last";
            ASSERT_EQ(record.sectionCount, 8);
            for (int level = 0; level < kLevels; ++level) {
                EXPECT_NEAR(record.level[level].paGainDb, TrueGain(level), gainTolerance)
                    << "level " << level;
                EXPECT_EQ(record.level[level].prfDbm, kPrf[level]);
            }
            for (int mode = 0; mode < 3; ++mode) {
                EXPECT_NEAR(record.couplerLossDb[mode],
                            truth.c2kTx.couplerLossDb[0][mode] + DetectorRipple(kMid),
                            gainTolerance)
                    << "PA mode " << mode;
            }
            for (int f = 0; f < 5; ++f) {
                for (int level = 0; level < kLevels; ++level) {
                    const double gain = TrueGain(level);
                    const double delta =
                        Output(level, gain, kChannels[f]) - Output(level, gain, kMid);
                    for (int t = 0; t < 8; ++t) {
                        const double initial =
                            level == 2 && t == 1 ? kInitialColdCompensationDb : 0.0;
                        EXPECT_NEAR(record.paGainCompensationDb[level][t][f], initial + delta,
                                    compensationTolerance)
                            << "level " << level << " t " << t << " sub-band " << f;
                    }
                }
                for (int mode = 0; mode < 3; ++mode) {
                    const double expected = DetectorRipple(kChannels[f]) - DetectorRipple(kMid);
                    EXPECT_NEAR(record.detectorCompensationDb[mode][2][f], expected,
                                compensationTolerance)
                        << "PA mode " << mode << " sub-band " << f;
                }
            }
            EXPECT_EQ(record.paGainCompensationDb[0][4][5], 0.0) << "past the sub-bands";
        }
        // The calibration-data file holds the gains at the nearest 1/32 dB.
        const std::string gains =
            CalibrationData().ReadString("C2K BC0 TX EVDO", "PA OCTLEVEL PMU Level PA Gain", "");
        const double lastGain = std::stod(gains.substr(gains.rfind(',') + 1));
        EXPECT_NEAR(lastGain, TrueGain(7), gainTolerance + 1.0 / 64);
        EXPECT_EQ(std::fmod(lastGain * 32.0, 1.0), 0.0);
        EXPECT_EQ(
            CalibrationData().ReadString("C2K BC0 TX 1xRTT", "PA OCTLEVEL PMU Level PA Mode", ""),
            "L,L,M,M,M,H,H,H");
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// With a 0.04 dB delta and power noise of a quarter of it, every run of the sound phone
// converges, each level's gain on its truth in both RF modes. With noise of half the delta
// two readings across the target may give a line that lands on the gain just sent: the
// search cannot move and the run ends as ping/pong; it never ends any other way.
TEST_F(MmC2kApc, NoiseWithinTheDeltaConvergesOrEndsAsPingPong) {
    std::string cfg = kCfg;
    cfg.replace(cfg.find("C2K_TPC_DELTA=0.05"), 18, "C2K_TPC_DELTA=0.04");
    UseCfg(cfg);
    for (const double noise : {0.01, 0.02}) {
        UsePowerNoise(noise);
        for (int run = 0; run < 4; ++run) {
            SCOPED_TRACE(testing::Message() << "noise " << noise << " run " << run);
            driver_testing::g_statuses.clear();
            driver_testing::g_lines.clear();
            const uint32_t result = Run();
            if (result != 0u && noise > 0.01) {
                ASSERT_FALSE(driver_testing::g_statuses.empty());
                EXPECT_EQ(driver_testing::g_statuses.back().code, 4000u);
                EXPECT_EQ(driver_testing::g_statuses.back().detail,
                          "PA Gain(ping/pong effect detected)");
                EXPECT_EQ(LinesWith(") ping/pong effect detected"), 1u);
                continue;
            }
            ASSERT_EQ(result, 0u) << (driver_testing::g_statuses.empty()
                                          ? std::string()
                                          : driver_testing::g_statuses.back().detail);
            for (int rf = 0; rf < 2; ++rf) {
                const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, rf);
                for (int level = 0; level < kLevels; ++level) {
                    EXPECT_NEAR(record.level[level].paGainDb, TrueGain(level),
                                2.0 / 32 + 4.0 * noise)
                        << "RF mode " << rf << " level " << level;
                }
            }
        }
    }
}

// The calibrated phone, transmitting each level with the gain and the compensation it holds,
// puts out the level's Prf on every sub-band.
TEST_F(MmC2kApc, TheWrittenRecordPutsEveryLevelOnItsPowerAcrossTheBand) {
    ASSERT_EQ(Run(), 0u);
    const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, 0);
    for (uint16_t channel : {kChannels[0], kChannels[3]}) {
        MmC2kTxControlRequest on{};
        on.on = 1;
        on.signalType = 2;
        on.channel = channel;
        ASSERT_EQ(platform::QUOR_MMC2K_TxControl_r(Id(), 5000, &on), 0);
        ASSERT_EQ(platform::VANTIX_C2K_APC_ChangeChannel_r(Id(), channel), 0);
        for (int level : {1, 4, 6}) {
            MmC2kTxAgcConfigRequest agc{};
            agc.fixed1 = 1;
            agc.paOctLevel = static_cast<uint8_t>(level);
            agc.paMode = static_cast<uint8_t>(kPaModeOf[level]);
            agc.requestedDbm = kPrf[level];
            agc.paGainDb = record.level[level].paGainDb;
            ASSERT_EQ(platform::QUOR_MMC2K_TxAgcConfig_r(Id(), 5000, &agc), 0);
            double measured = 0.0;
            ASSERT_EQ(platform::VANTIX_C2K_APC_Initiate_r(Id()), 0);
            ASSERT_EQ(platform::VANTIX_C2K_APC_FetchResult_r(Id(), &measured), 0);
            EXPECT_NEAR(measured, kPrf[level], 0.15) << "level " << level << " on " << channel;
        }
    }
}

TEST_F(MmC2kApc, WithoutTheSubbandSwitchTheCompensationsKeepTheirInitialValues) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 0);
    ASSERT_EQ(Run(), 0u);
    const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, 1);
    EXPECT_EQ(record.paGainCompensationDb[2][1][0], kInitialColdCompensationDb);
    EXPECT_EQ(record.paGainCompensationDb[5][4][0], 0.0);
    EXPECT_EQ(record.detectorCompensationDb[0][4][4], 0.0);
    // One RF mode each: on, off; and no channel but the mid one.
    EXPECT_EQ(JournalledFields("QUOR_MMC2K_TxControl_r").size(), 4u);
    for (const std::string& fields : JournalledFields("VANTIX_C2K_APC_ChangeChannel_r")) {
        EXPECT_EQ(fields, "channel=400");
    }
    // Each pass names the band class and the RF mode it calibrates.
    EXPECT_GE(LinesWith("CMMC2kApcClass::StartPaControlLevelCalibration() band:0, rf mode:0"), 1u);
    EXPECT_GE(LinesWith("CMMC2kApcClass::StartPaControlLevelCalibration() band:0, rf mode:1"), 1u);
    EXPECT_GE(LinesWith("CMMC2kApcClass::SampleTxPower() Band: 0, UARFCN: 400, PA Mode: "), 1u);
}

// The EVDO pass at the mid channel keeps the 1xRTT settings of the request the 1xRTT pass
// left; the sub-band pass builds each request afresh.
TEST_F(MmC2kApc, TheEvdoTransmitterCarriesTheOneXRttSettingsOnlyOnTheMidChannelPass) {
    ASSERT_EQ(Run(), 0u);
    size_t mid = 0;
    size_t subbands = 0;
    for (const std::string& fields : JournalledFields("QUOR_MMC2K_TxControl_r")) {
        if (fields.find("rfMode=1 on=1 signal=3") == std::string::npos) {
            continue;
        }
        if (fields.find("channel=400 ") != std::string::npos && mid == 0) {
            ++mid;
            EXPECT_NE(fields.find("rtt=2,1,0,1"), std::string::npos) << fields;
        } else {
            ++subbands;
            EXPECT_NE(fields.find("rtt=0,0,0,0"), std::string::npos) << fields;
        }
    }
    EXPECT_EQ(mid, 1u);
    EXPECT_EQ(subbands, 5u);
}

// The wanted offset raises every target and enters the coupler loss; 1xRTT has its own key
// or, without it, the EVDO one.
TEST_F(MmC2kApc, TheWantedOffsetMovesTheTargetsOfEachRfMode) {
    const struct {
        const char* name;
        std::string keys;
        double evdoDb;
        double rttDb;
    } cases[] = {
        {"own 1xRTT key", "BC0_TPC_WANTED_P_OFFSET=0.5\nBC0_TPC_WANTED_P_OFFSET_1XRTT=-0.25\n", 0.5,
         -0.25},
        {"EVDO key for both", "BC0_TPC_WANTED_P_OFFSET=0.5\n", 0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseCfg(std::string(kCfg) + c.keys);
        ASSERT_EQ(Run(), 0u);
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const double offsets[2] = {c.rttDb, c.evdoDb};
        for (int rf = 0; rf < 2; ++rf) {
            const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, rf);
            for (int level : {0, 3, 7}) {
                EXPECT_NEAR(record.level[level].paGainDb, TrueGain(level, offsets[rf]), 2.0 / 32)
                    << "RF mode " << rf << " level " << level;
            }
            EXPECT_NEAR(record.couplerLossDb[1],
                        truth.c2kTx.couplerLossDb[0][1] + DetectorRipple(kMid) + offsets[rf],
                        2.0 / 32);
        }
    }
}

// Two levels of a PA mode at one power each get their own gain: the search sends the level it
// adjusts, not the first level of the mode at that power.
TEST_F(MmC2kApc, LevelsSharingAPowerAreEachCalibrated) {
    UseIni(InitialValues({{"PA OCTLEVEL PMU Level Prf", "-10,-3,2,6,6,14,18,22"}}));
    ASSERT_EQ(Run(), 0u);
    const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, 0);
    EXPECT_NEAR(record.level[3].paGainDb, TrueGain(3), 2.0 / 32);
    EXPECT_NEAR(record.level[4].paGainDb, TrueGain(3), 2.0 / 32) << "the same mode and power";
}

// The PMU level lists fill a zeroed table: a list of fewer than eight values leaves the levels
// past it at 0, and a Prf is a signed byte, so a -1 dBm level keeps -1. A negative pin is no
// unsigned byte and is refused with its section and key.
TEST_F(MmC2kApc, ShortPmuLevelListsLeaveZeroAndAPrfKeepsItsSign) {
    const struct {
        const char* name;
        const char* key;
        const char* value;
        int prf[kLevels];
        int vm0[kLevels];
    } cases[] = {
        {"a Prf list of one",
         "PA OCTLEVEL PMU Level Prf",
         "-10",
         {-10, 0, 0, 0, 0, 0, 0, 0},
         {0, 0, 1, 1, 1, 1, 1, 1}},
        {"a last Prf of -1 dBm",
         "PA OCTLEVEL PMU Level Prf",
         "-10,-3,2,6,10,14,18,-1",
         {-10, -3, 2, 6, 10, 14, 18, -1},
         {0, 0, 1, 1, 1, 1, 1, 1}},
        {"a Vm0 list of one",
         "PA OCTLEVEL PMU Level Vm0",
         "1",
         {-10, -3, 2, 6, 10, 14, 18, 22},
         {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseIni(InitialValues({{c.key, c.value}}));
        ASSERT_EQ(Run(), 0u);
        for (int rfMode : {0, 1}) {
            const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(Id(), 0, rfMode);
            for (int level = 0; level < kLevels; ++level) {
                EXPECT_EQ(record.level[level].prfDbm, c.prf[level]) << rfMode << " " << level;
                EXPECT_EQ(record.level[level].vm0, c.vm0[level]) << rfMode << " " << level;
            }
        }
    }
    for (const char* key : {"PA OCTLEVEL PMU Level Vm0", "PA OCTLEVEL PMU Level Vm1"}) {
        SCOPED_TRACE(key);
        driver_testing::g_statuses.clear();
        UseIni(InitialValues({{key, "0,0,0,0,0,1,1,-1"}}));
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 2002u);
        EXPECT_EQ(
            driver_testing::g_statuses.back().detail,
            std::string("Section:[C2K BC0 TX 1xRTT], Keyword:") + key + ", value:0,0,0,0,0,1,1,-1");
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// Initial gains 0.7 dB above the truth put every level's first reading below its target: the
// search's next gain is the gain plus 32 x the miss, the sum truncated toward zero, where
// truncating the step alone would land 1/32 dB higher.
TEST_F(MmC2kApc, BelowItsTargetALevelsNextGainIsTheTruncatedSum) {
    std::string initial[kLevels];
    std::string gains;
    for (int level = 0; level < kLevels; ++level) {
        initial[level] = C2kText("%.3f", TrueGain(level) + 0.7);
        gains += (level == 0 ? "" : ",") + initial[level];
    }
    UseIni(InitialValues({{"PA OCTLEVEL PMU Level PA Gain", gains}}));
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 0);
    ASSERT_EQ(Run(), 0u);
    const std::vector<std::string> setUps = JournalledFields("QUOR_MMC2K_TxAgcConfig_r");
    int apart = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level);
        const std::vector<double> sent = mmc2k_testing::FirstTwoGainsSent(
            setUps, "rfMode=0 level=" + std::to_string(level) + " ");
        ASSERT_EQ(sent.size(), 2u);
        const double start = std::stod(initial[level]);
        const double miss = Output(level, start, kMid) - kPrf[level];
        ASSERT_LT(miss, -0.05);
        // The journal prints the gain to 1e-3 dB; the two truncations lie 1/32 dB apart.
        const double word = std::trunc(start * 32.0);
        EXPECT_NEAR(sent[1], std::trunc(word + 32.0 * miss) / 32.0, 1e-3);
        apart += std::trunc(word + 32.0 * miss) != word + std::trunc(32.0 * miss) ? 1 : 0;
    }
    EXPECT_GT(apart, 0) << "no level tells the two truncations apart";
}

TEST_F(MmC2kApc, TheWeakPaFailsItsSearchAndLeavesTheTransmitterOff) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kMultiModeBadPa"));
    handle_->ResetTargetInfo();
    const double saturation = *quorsim::truth::Of(Id()).faults.paSaturationDbm;
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    EXPECT_EQ(Run(), 1u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA Gain(EXCEEDS_MAX_ITERATION)");
    EXPECT_EQ(LinesWith("PA Gain calibraion unable to converge after (10) attempts"), 1u);
    // The levels run top down: the top level, above the PA's edge, fails with a row naming
    // band class 0 and the level, its last reading against its target within the delta.
    ASSERT_GT(kPrf[kLevels - 1], saturation);
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("Tx-PA");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].rat, "C2K");
    EXPECT_EQ(rows[0].band, 0u);
    EXPECT_EQ(rows[0].powerStep, kLevels - 1);
    EXPECT_NEAR(rows[0].lowerLimit, kPrf[kLevels - 1] - 0.05, 1e-9);
    EXPECT_LT(rows[0].value, rows[0].lowerLimit);
    EXPECT_EQ(LinesWith("C2K band 0 level 7: aiming at 22.000 dBm"), 1u);
    // No level below was searched before it: every set-up sent named the top level.
    const std::vector<std::string> setUps = JournalledFields("QUOR_MMC2K_TxAgcConfig_r");
    ASSERT_FALSE(setUps.empty());
    for (const std::string& fields : setUps) {
        EXPECT_NE(fields.find(" level=" + std::to_string(kLevels - 1) + " "), std::string::npos)
            << fields;
    }
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    EXPECT_EQ(quorsim::c2k_tx::WriteMode(Id(), 0, 0), 0u) << "only the initial values went";
}

// The weak PA's top level never reaches its target, so its search measures it exactly as often
// as the CFG allows (10 by default) before it gives up.
TEST_F(MmC2kApc, TheSearchMeasuresALevelAsOftenAsTheCfgAllows) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kMultiModeBadPa"));
    handle_->ResetTargetInfo();
    const struct {
        const char* key;
        size_t attempts;
    } cases[] = {{"", 10}, {"C2K_TPC_RECURSIVE_TIMES=1\n", 1}, {"C2K_TPC_RECURSIVE_TIMES=4\n", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attempts);
        UseCfg(std::string(kCfg) + c.key);
        driver_testing::g_lines.clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA Gain(EXCEEDS_MAX_ITERATION)");
        EXPECT_EQ(LinesWith("CMMC2kApcClass::SampleTxPowerPaCal()"), c.attempts);
        EXPECT_EQ(LinesWith("PA Gain calibraion unable to converge after (" +
                            std::to_string(c.attempts) + ") attempts"),
                  1u);
    }
}

// Band classes are 0 to 15: a whole run, write-out and check included, asks the phone about
// each of them and about no other.
TEST_F(MmC2kApc, ARunAsksOnlyAboutBandClassesZeroToFifteen) {
    driver_testing::g_lines.clear();
    ASSERT_EQ(Run(), 0u);
    std::set<int> asked;
    for (const std::string& line : driver_testing::g_lines) {
        const size_t at = line.find("IsBandSupported");
        if (at == std::string::npos) {
            continue;
        }
        const size_t open = line.find("band(", at);
        ASSERT_NE(open, std::string::npos) << line;
        asked.insert(std::stoi(line.substr(open + 5)));
    }
    std::set<int> all;
    for (int band = 0; band < 16; ++band) {
        all.insert(band);
    }
    EXPECT_EQ(asked, all);
}

// A PA mode's first and last levels and its reference level (high: the last, middle: the mean
// of first and last toward zero, low: the first), level 0 included; -1 for a mode with none.
TEST_F(MmC2kApc, EachPaModeFindsItsFirstLastAndReferenceLevels) {
    const struct Case {
        const char* modes;
        int32_t first[3];
        int32_t last[3];
        int32_t reference[3];
    } cases[] = {
        {"H,M,M,M,L,L,L,L", {0, 1, 4}, {0, 3, 7}, {0, 2, 4}},
        {"L,L,M,M,M,H,H,H", {5, 2, 0}, {7, 4, 1}, {7, 3, 0}},
        {"M,H,H,H,H,H,H,H", {1, 0, -1}, {7, 0, -1}, {7, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        UseIni(TxSection("C2K BC0 TX 1xRTT", {{"PA OCTLEVEL PMU Level PA Mode", c.modes}}) +
               TxSection("C2K BC0 TX EVDO"));
        CMMC2kApcClass item(handle_, id_);
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        for (uint32_t mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(item.GetFirstLevelOfPaMode(0, 0, mode), c.first[mode]);
            EXPECT_EQ(item.GetLastLevelOfPaMode(0, 0, mode), c.last[mode]);
            EXPECT_EQ(item.GetReferenceLevelOfPaMode(0, 0, mode), c.reference[mode]);
        }
    }
}

// Detector reports the phone cannot have measured: no number, infinite, beyond any arithmetic
// or a fold-back. The report feeds the coupler loss in 1/32 dB, so each fails the run with the
// phone's 4001 naming the command and its reading, the transmitter off and only the initial
// values sent.
TEST_F(MmC2kApc, AbsurdDetectorReportsFailTheRunNamingTheCommand) {
    const quorsim::PhoneTruth original = quorsim::truth::Of(Id());
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        quorsim::PhoneTruth truth = original;
        for (double& loss : truth.c2kTx.couplerLossDb[0]) {
            loss = absurd.value;
        }
        quorsim::truth::Set(Id(), truth);
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), 4001u);
        const std::string detail = driver_testing::g_statuses.back().detail;
        // This detector reports the coupler's loss added to the output.
        const std::string reading =
            std::string("Call:QUOR_MMC2K_GetPowerDetectorResult_r, Reading:") + absurd.asGain;
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        EXPECT_EQ(quorsim::c2k_tx::WriteMode(Id(), 0, 0), 0u) << "only the initial values went";
    }
}

// A Tx link whose loss is absurd gives instrument readings no PA gain can be searched against:
// each fails the run with the instrument's 5011 naming the power fetch and its reading, the
// transmitter off and only the initial values sent.
TEST_F(MmC2kApc, AbsurdTxLinkReadingsFailTheRunNamingThePowerFetch) {
    for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
        SCOPED_TRACE(absurd.value);
        UseLink(Link{"absurd", absurd.value, 0.0, 0.0});
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), 5011u);
        const std::string detail = driver_testing::g_statuses.back().detail;
        const std::string reading =
            std::string("Call:VANTIX_C2K_APC_FetchResult_r, Reading:") + absurd.asLoss;
        EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        EXPECT_EQ(quorsim::c2k_tx::WriteMode(Id(), 0, 0), 0u) << "only the initial values went";
    }
}

// A stop before the first PA level ends the run with the transmitter switched off again.
TEST_F(MmC2kApc, AStopEndsTheRunWithTheTransmitterOff) {
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    EXPECT_EQ(Run(), 1u);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(DeliveredCodes().back(), 6002u);
    const std::vector<std::string> switches = JournalledFields("QUOR_MMC2K_TxControl_r");
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_NE(switches[1].find(" on=0 "), std::string::npos);
    EXPECT_TRUE(JournalledFields("QUOR_MMC2K_TxAgcConfig_r").empty());
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
}

// The off that follows the failed search fails too: the search's failure stays the run's.
TEST_F(MmC2kApc, AFailingOffAfterAFailedSearchKeepsTheSearchFailure) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kMultiModeBadPa"));
    handle_->ResetTargetInfo();
    Fail("QUOR_MMC2K_TxControl_r", 2);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA Gain(EXCEEDS_MAX_ITERATION)");
    EXPECT_EQ(LinesWith("the transmitter could not be switched off after a failure"), 1u);
}

TEST_F(MmC2kApc, AOneXRttPhoneWithPaBiasSendsItsBiasAndNoEvdo) {
    UseCapabilityWord(kFeatureWord, (1u << 4) | (1u << 3));
    UseIni(TxSection("C2K BC0 TX 1xRTT",
                     {{"PA OCTLEVEL PMU Level Dc2Dc HT", "3300,3200,3100,3000,2900,2800,2700,2600"},
                      {"PA OCTLEVEL PMU Level Dc2Dc LT", "700,710,720"}}));
    ASSERT_EQ(Run(), 0u);
    for (const std::string& fields : JournalledFields("QUOR_MMC2K_SetTxData_r")) {
        EXPECT_NE(fields.find("rfMode=0"), std::string::npos) << fields;
    }
    const std::optional<MmC2kPaBiasData> bias = quorsim::c2k_tx::PaBias(Id(), 0, 0);
    ASSERT_TRUE(bias.has_value());
    EXPECT_EQ(bias->word[1], 3300);
    EXPECT_EQ(bias->word[8], 2600);
    EXPECT_EQ(bias->word[9], 700);
    EXPECT_EQ(bias->word[11], 720);
    EXPECT_EQ(bias->word[12], 0) << "missing values read as 0";
    EXPECT_EQ(
        CalibrationData().ReadString("C2K BC0 TX 1xRTT", "PA OCTLEVEL PMU Level Dc2Dc LT", ""),
        "700,710,720,0,0,0,0,0");
    EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 TX EVDO"));

    driver_testing::g_statuses.clear();
    UseIni(TxSection("C2K BC0 TX 1xRTT", {{"PA OCTLEVEL PMU Level Dc2Dc HT", "3300"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 2001u) << "the low temperature levels are missing";
}

// Each step holds what it measures to its limits: a coupler loss outside the power
// detector's gain range, a sub-band power offset or detector offset outside its range fails
// with 4000, the step's detail and error line, the transmitter off.
TEST_F(MmC2kApc, AMeasurementOutsideItsLimitsFailsItsStep) {
    const struct {
        const char* limits;
        const char* detail;
        const char* line;
    } cases[] = {
        {"BC0_C2K_TPC_POWER_DETECTOR_GAIN_MIN=-30001\nBC0_C2K_TPC_POWER_DETECTOR_GAIN_MAX=-30000\n",
         "Coupler loss", "exceed the range[-30001, -30000]"},
        {"BC0_C2K_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN=-0.0001\n"
         "BC0_C2K_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX=0.0001\n",
         "Power offset dB compensation", "is invalid[-0.00, 0.00] in UARFCN:"},
        {"BC0_C2K_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN=-0.0001\n"
         "BC0_C2K_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX=0.0001\n",
         "Power detector offset dB compensation", "is invalid[-0.00, 0.00] in UARFCN:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        UseCfg(std::string(kCfg) + c.limits);
        driver_testing::g_statuses.clear();
        driver_testing::g_lines.clear();
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), 4000u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        EXPECT_FALSE(driver_testing::LinesWith(c.line).empty()) << c.line;
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

TEST_F(MmC2kApc, RefusesConfigurationAndInitialValuesItCannotUse) {
    const struct {
        const char* name;
        std::string cfg;
        std::string ini;
        uint32_t code;
    } cases[] = {
        {"a Prf beyond 8 bits", "", InitialValues({{"PA OCTLEVEL PMU Level Prf", "200"}}), 2002},
        {"nine PA oct levels", "", InitialValues({{"PA OCTLEVEL Sections", "9"}}), 2002},
        {"a channel after the end mark", "",
         InitialValues({{"Subband max uarfcn", "100,65535,400"}}), 2002},
        {"a channel band class 0 lacks", "", InitialValues({{"Subband max uarfcn", "400,900"}}),
         2002},
        {"a missing key", "", InitialValues({{"Coupler loss", ""}}), 2001},
        {"no measurement per level", "C2K_TPC_RECURSIVE_TIMES=0\n", InitialValues(), 1002},
        {"more measurements than an int counts", "C2K_TPC_RECURSIVE_TIMES=2147483648\n",
         InitialValues(), 1002},
        {"a temperature index beyond the record",
         "[C2K FHC Factory Settings]\n"
         "C2K_TX_TEMPERATURE_INDEX=8\n",
         InitialValues(), 1002},
        {"a mid channel that is no sub-band", "BC0_TPC_UARFCN_UL=384\n", InitialValues(), 1002},
        {"a step beyond the plan's 16-bit microseconds",
         "[C2K FHC Factory Settings]\nSTEP_DURATION_FOR_QSIM-RCT100(ms)=70\n", InitialValues(),
         1002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_statuses.clear();
        UseCfg(std::string(kCfg) + c.cfg);
        UseIni(c.ini);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(DeliveredCodes().empty());
        EXPECT_EQ(DeliveredCodes().back(), c.code);
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
    // Start and end values may be missing; the two letters H and M leave six levels of mode 3,
    // which the search refuses.
    driver_testing::g_statuses.clear();
    UseCfg(kCfg);
    UseIni(InitialValues({{"PA OCTLEVEL PMU Level PA Mode", "H,M"}}));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 3000u);
}

TEST_F(MmC2kApc, ASubbandListItCannotUseNamesItsSectionAndKey) {
    // The Tx power sections' refusal names the section and key, not the channel.
    const struct {
        const char* channels;
        const char* line;
    } cases[] = {
        {"100,65535,200",
         "INI's [C2K BC0 TX 1xRTT] <Subband max uarfcn>, channel number list must be from small "
         "to big."},
        {"400,900", "INI's [C2K BC0 TX 1xRTT] <Subband max uarfcn>, channel(900) is invalid."},
        {"900", "INI's [C2K BC0 TX 1xRTT] <Subband max uarfcn>, channel(900) is invalid."},
        // Sixteen channels, the last below the fifteenth.
        {"100,110,120,130,140,150,160,170,180,190,200,210,220,230,400,240",
         "INI's [C2K BC0 TX 1xRTT] <Subband max uarfcn>, channel number list must be from small "
         "to big."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channels);
        driver_testing::g_statuses.clear();
        driver_testing::g_lines.clear();
        UseIni(InitialValues({{"Subband max uarfcn", c.channels}}));
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 2002u);
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  "Section:[C2K BC0 TX 1xRTT], Keyword:Subband max uarfcn");
        EXPECT_EQ(LinesWith(c.line), 1u);
        EXPECT_EQ(quorsim::c2k_tx::WriteMode(Id(), 0, 0), std::nullopt) << "nothing was sent";
    }
}

TEST_F(MmC2kApc, EveryReadingOfTheGainSearchIsJudgedUnderTheItemsName) {
    UsePowerNoise(0.01);
    ASSERT_EQ(Run(), 0u);
    const auto starts = driver_testing::LinesWith("StartPaControlLevelCalibrationByIndex()");
    ASSERT_EQ(starts.size(), 2u * kLevels) << "each level of both air interfaces";
    for (const std::string& line : starts) {
        const std::string tail = "CMMC2kApcClass::StartPaControlLevelCalibrationByIndex()";
        ASSERT_GE(line.size(), tail.size());
        EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    }
    const size_t readings = LinesWith("CMMC2kApcClass::SampleTxPowerPaCal()");
    EXPECT_GE(readings, 2u * kLevels);
    EXPECT_EQ(LinesWith("CMMC2kApcClass::PowerTrackingTerminated()"), readings);
}

// Hostile values of the Tx compensation tables, in both air interfaces' sections: a list
// whose last entry no 1/32 dB field holds, one that is no number or empty, or a value past
// the 16-bit field either way, is refused with the INI's 2002 naming section, key and value
// before the phone is touched; its records and the calibration-data file keep what they held.
// A shorter list takes the missing values as 0 (their meaning), a longer one is cut at 16.
TEST_F(MmC2kApc, HostileCompensationValuesAreRefusedAndNothingIsWritten) {
    const std::string gain = "Tx compensation pa gain pa level 3 temperature 5";
    const std::string detector = "Tx compensation power detector pa middle temperature 7";
    const std::string fifteen = Repeated("0", 15);
    const struct {
        std::string key;
        std::string value;
    } cases[] = {
        {gain, fifteen + ",9999999999"},
        {gain, fifteen + ",1024"},
        {gain, fifteen + ",-1023.5"},
        {gain, fifteen + ",nan"},
        {gain, fifteen + ",inf"},
        {gain, "1e300"},
        {detector, fifteen + ",9999999999"},
        {detector, "0,,0"},
        {detector, fifteen + ",abc"},
        {detector, " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        TearDown();
        SetUp();
        MmC2kTxCalibrationData held[2];
        for (int rf = 0; rf < 2; ++rf) {
            std::memset(&held[rf], 0, sizeof held[rf]);
            held[rf].couplerLossDb[0] = 1.5 + rf;
            held[rf].paGainCompensationDb[3][5][15] = -0.5;
            quorsim::c2k_tx::SetRecord(Id(), 0, rf, held[rf]);
        }
        driver_testing::g_statuses.clear();
        // Only the EVDO section is spoilt.
        UseIni(TxSection("C2K BC0 TX 1xRTT") + TxSection("C2K BC0 TX EVDO", {{c.key, c.value}}));
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(driver_testing::g_statuses.back().code, 2002u);
        std::string value = c.value;
        value.erase(0, value.find_first_not_of(' '));
        EXPECT_EQ(driver_testing::g_statuses.back().detail,
                  "Section:[C2K BC0 TX EVDO], Keyword:" + c.key + ", value:" + value);
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
        for (int rf = 0; rf < 2; ++rf) {
            const MmC2kTxCalibrationData now = quorsim::c2k_tx::Record(Id(), 0, rf);
            EXPECT_EQ(std::memcmp(&now, &held[rf], sizeof now), 0) << "rf mode " << rf;
        }
        EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 TX EVDO"));
        EXPECT_FALSE(CalibrationData().SectionExists("C2K BC0 TX 1xRTT"));
    }

    // The ends of the field read, a short list is filled with zeros, a long one is cut: the
    // run adds what it measures to what the list gave, so against a run from zeros each entry
    // differs by the list's value.
    const auto calibrated = [this](const std::map<std::string, std::string>& changed) {
        TearDown();
        SetUp();
        UseIni(InitialValues(changed));
        EXPECT_EQ(Run(), 0u);
        return quorsim::c2k_tx::Record(Id(), 0, 0);
    };
    const MmC2kTxCalibrationData zeros = calibrated({});
    const MmC2kTxCalibrationData given =
        calibrated({{gain, "1023,-1023,0.5"}, {detector, Repeated("0.125", 17)}});
    const double expectedGain[16] = {1023, -1023, 0.5};
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(given.paGainCompensationDb[3][5][k] - zeros.paGainCompensationDb[3][5][k],
                    expectedGain[k], 1e-9);
        EXPECT_NEAR(given.detectorCompensationDb[1][7][k] - zeros.detectorCompensationDb[1][7][k],
                    0.125, 1e-9);
    }
}

// The calibration-data operator's path: read the phone, export, import into a fresh item,
// write: the phone holds the same records byte for byte.
TEST_F(MmC2kApc, CalibrationDataRoundTripKeepsThePhonesRecords) {
    MmC2kTxCalibrationData held[2][2];
    for (int band = 0; band < 2; ++band) {
        for (int rf = 0; rf < 2; ++rf) {
            MmC2kTxCalibrationData& record = held[band][rf];
            std::memset(&record, 0, sizeof record);
            record.start0 = -3;
            record.end1 = 7;
            record.sectionCount = 8;
            for (int level = 0; level < 8; ++level) {
                record.level[level].paMode = static_cast<uint8_t>(kPaModeOf[level]);
                record.level[level].prfDbm = static_cast<int16_t>(kPrf[level]);
                record.level[level].paGainDb = 3.0 + level + 0.03125 * (band + rf);
                record.level[level].vm0 = static_cast<uint8_t>(level % 2);
                record.level[level].dcdc = static_cast<uint16_t>(600 + 100 * level);
            }
            for (int k = 0; k < 16; ++k) {
                record.channel[k] = k < 4 ? static_cast<uint16_t>(100 * (k + 1)) : kMmC2kNoChannel;
            }
            for (int t = 0; t < 8; ++t) {
                record.temperatureC[t] = static_cast<int8_t>(-30 + 15 * t);
                for (int k = 0; k < 16; ++k) {
                    for (int level = 0; level < 8; ++level) {
                        record.paGainCompensationDb[level][t][k] = 0.03125 * (level - t + k) - 0.5;
                    }
                    for (int mode = 0; mode < 3; ++mode) {
                        record.detectorCompensationDb[mode][t][k] = 0.0625 * (mode + t - k);
                    }
                }
            }
            record.couplerLossDb[1] = 3.5;
            record.phaseCompensation[2] = -12;
            quorsim::c2k_tx::SetRecord(Id(), band, rf, record);
        }
    }
    TIniFile exported(WriteFile("export.cal", "").c_str());
    ASSERT_EQ(exported.EnsureLoaded(), E_INI_FILE_OK);
    {
        CMMC2kApcClass reader(handle_, id_);
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(reader.ExportToFile(&exported, nullptr), 0);
        EXPECT_TRUE(reader.IsSectionExist(&exported, nullptr));
    }
    for (int band = 0; band < 2; ++band) {
        for (int rf = 0; rf < 2; ++rf) {
            quorsim::c2k_tx::SetRecord(Id(), band, rf, MmC2kTxCalibrationData{});
        }
    }
    CMMC2kApcClass writer(handle_, id_);
    ASSERT_EQ(writer.ImportFromFile(&exported, nullptr), 0);
    ASSERT_EQ(writer.WriteToTarget(nullptr), 0);
    for (int band = 0; band < 2; ++band) {
        for (int rf = 0; rf < 2; ++rf) {
            const MmC2kTxCalibrationData now = quorsim::c2k_tx::Record(Id(), band, rf);
            EXPECT_EQ(std::memcmp(&now, &held[band][rf], sizeof now), 0)
                << "band " << band << " RF mode " << rf;
        }
    }
    const char* name = nullptr;
    const char* rat = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(writer.GetCalDataItemInfo(&name, &rat, &description, nullptr), 0);
    EXPECT_STREQ(name, "TPC");
    EXPECT_STREQ(rat, "C2K");
    EXPECT_STREQ(description, "C2K TPC calibration data");
}

// An initial PA gain below 0 dB is a gain like any other: it is read, not refused.
TEST_F(MmC2kApc, ANegativeInitialPaGainIsRead) {
    UseIni(InitialValues({{"PA OCTLEVEL PMU Level PA Gain", "-1.5,3,11,11,11,21,21,21"}}));
    CMMC2kApcClass item(handle_, id_);
    item.ParseCalibrationConfig();
    ASSERT_NO_THROW(item.PopulateInitialValues()) << item.ErrorStatus().GetDetail();
    for (uint32_t rf = 0; rf < 2; ++rf) {
        EXPECT_EQ(item.GetPaGainByPaOctLevelControlIndex(0, rf, 0), -48) << "RF mode " << rf;
    }
}

TEST_F(MmC2kApc, TheExportRoundsToThirtySecondsWhileThePhoneKeepsItsValue) {
    MmC2kTxCalibrationData record{};
    record.sectionCount = 1;
    record.level[0].paGainDb = 1.01;
    for (uint16_t& channel : record.channel) {
        channel = kMmC2kNoChannel;
    }
    quorsim::c2k_tx::SetRecord(Id(), 0, 0, record);
    CMMC2kApcClass item(handle_, id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    EXPECT_EQ(item.GetPaGainByPaOctLevelControlIndex(0, 0, 0), 32);
    EXPECT_EQ(item.Record(0, 0).level[0].paGainDb, 1.01);
    TIniFile exported(WriteFile("rounded.cal", "").c_str());
    ASSERT_EQ(exported.EnsureLoaded(), E_INI_FILE_OK);
    ASSERT_EQ(item.ExportToFile(&exported, nullptr), 0);
    EXPECT_EQ(exported.ReadString("C2K BC0 TX 1xRTT", "PA OCTLEVEL PMU Level PA Gain", ""),
              "1.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000");

    TIniFile evdoOnly(WriteFile("evdo.cal", TxSection("C2K BC0 TX EVDO")).c_str());
    ASSERT_EQ(evdoOnly.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_FALSE(item.IsSectionExist(&evdoOnly, nullptr));
}

TEST_F(MmC2kApc, CalibrationDataSlotsAnswerOneOnAFailure) {
    CMMC2kApcClass item(handle_, id_);
    Fail("QUOR_MMC2K_GetTxData_r");
    EXPECT_EQ(item.ReadFromTarget(nullptr), 1);
    Fail("QUOR_MMC2K_SetTxData_r");
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    Fail("QUOR_MMC2K_InitRfDriver_r");
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    TIniFile empty(WriteFile("empty.cal", "").c_str());
    ASSERT_EQ(empty.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(item.ImportFromFile(&empty, nullptr), 1);
    EXPECT_FALSE(item.IsSectionExist(&empty, nullptr));
}

// Every phone and instrument call of the run, failed on its own (a repeated one in the
// middle of the run), ends it with a failure.
struct FailingCall {
    const char* function;
    unsigned int nth;
};
class MmC2kApcFailingCall : public MmC2kApc, public testing::WithParamInterface<FailingCall> {};

TEST_P(MmC2kApcFailingCall, EndsTheRunWithAFailure) {
    Fail(GetParam().function, GetParam().nth);
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(DeliveredCodes().empty());
    EXPECT_NE(DeliveredCodes().back(), 0u);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    // No transmitter is left on, unless its off (every second switch) is the failing command.
    if (std::string(GetParam().function) != "QUOR_MMC2K_TxControl_r" || GetParam().nth % 2 == 1) {
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCall, MmC2kApcFailingCall,
                         testing::Values(FailingCall{"QUOR_MMC2K_QueryTargetCapability_r", 2},
                                         FailingCall{"VANTIX_Common_GetInstrumentTypeName", 5},
                                         FailingCall{"QUOR_MMC2K_SetTxData_r", 2},
                                         FailingCall{"QUOR_MMC2K_SetTxData_r", 3},
                                         FailingCall{"QUOR_MMC2K_InitRfDriver_r", 1},
                                         FailingCall{"QUOR_MMC2K_TxControl_r", 1},
                                         FailingCall{"QUOR_MMC2K_TxControl_r", 2},
                                         FailingCall{"QUOR_MMC2K_TxControl_r", 7},
                                         FailingCall{"QUOR_MMC2K_TxAgcConfig_r", 9},
                                         FailingCall{"QUOR_MMC2K_GetPowerDetectorResult_r", 2},
                                         FailingCall{"QUOR_MMC2K_GetPowerDetectorResult_r", 6},
                                         FailingCall{"VANTIX_C2K_APC_PreSetting_r", 1},
                                         FailingCall{"VANTIX_C2K_APC_ChangeBand_r", 2},
                                         FailingCall{"VANTIX_C2K_APC_ChangeChannel_r", 1},
                                         FailingCall{"VANTIX_C2K_APC_ChangeChannel_r", 4},
                                         FailingCall{"VANTIX_C2K_APC_ChangeExpectedPower_r", 3},
                                         FailingCall{"VANTIX_C2K_APC_ChangeExpectedPower_r", 12},
                                         FailingCall{"VANTIX_C2K_APC_Initiate_r", 5},
                                         FailingCall{"VANTIX_C2K_APC_FetchResult_r", 30},
                                         FailingCall{"VANTIX_C2K_SwitchRfPort_r", 1},
                                         FailingCall{"VANTIX_C2K_ConfigCableLoss_r", 1}),
                         [](const testing::TestParamInfo<FailingCall>& info) {
                             return std::string(info.param.function) + "_" +
                                    std::to_string(info.param.nth);
                         });

}  // namespace
}  // namespace QUORCalibrationLibrary
