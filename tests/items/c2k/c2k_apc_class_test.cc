// The legacy C2K Tx power item of RF chip 3 on the bench: the PA gains, coupler losses and
// sub-band compensations it finds and writes to the phone's records 2, 3, 5 and 6 and the
// calibration-data file, against the phone's Tx chain and detector truth and the powers of the
// initial values; the weak PA that fails it; its initial values and their file form; and the
// failures that end it with the transmitter off.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "items/base/absurd_readings_test_support.h"
#include "items/base/c2k/c2k_text.h"
#include "items/c2k/c2k_apc_class.h"
#include "items/c2k/c2k_legacy_item_test_support.h"
#include "quorsim/c2k_tx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_legacy_testing::C2kLegacyItemTest;
using mmc2k_testing::kQuiet;
using mmc2k_testing::Link;

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kMid = 400;
constexpr uint16_t kChannels[] = {100, 250, 400, 550, 700};
constexpr int kSections = 8;
constexpr int kPaModeOf[kSections] = {0, 0, 0, 1, 1, 1, 2, 2};
constexpr int kPrf[kSections] = {24, 20, 16, 12, 8, 4, 0, -4};
constexpr int kCouplerPrf[3] = {23, 6, 0};     // the default COUPLER_LOSS_CAL_PRF
constexpr int kSubbandSection[3] = {2, 5, 7};  // the last section of each PA mode

std::string TxSection(const std::map<std::string, std::string>& changed = {}) {
    std::map<std::string, std::string> keys = {
        {"Start0", "1.5"},
        {"PA OCTLEVEL Sections", "8"},
        {"PA OCTLEVEL PMU Level PA Mode", "H,H,H,M,M,M,L,L"},
        {"PA OCTLEVEL PMU Level Prf", "24,20,16,12,8,4,0,-4"},
        {"PA OCTLEVEL PMU Level PA Gain", "20,20,20,10,10,10,1,1"},
        {"PA OCTLEVEL PMU Level Vm0", "1,1,1,1,0,0,0,0"},
        {"PA OCTLEVEL PMU Level Vm1", "1,1,0,0,0,0,0,0"},
        {"PA OCTLEVEL PMU Level Dc2Dc", "3400,2600,2200,1900,1500,1400,1300,600"},
        {"PA OCTLEVEL PA Phase Compensation", "0,5,-5"},
        {"Coupler loss", "2.5,2.5,2.5"},
        {"Subband max uarfcn", "100,250,400,550,700"},
        {"Subband power offset dB, PA high mode", "0.3,0.3,0.3,0.3,0.3"},
        {"Power detector subband power offset dB", "0.2,0.2,0.2,0.2,0.2"},
    };
    for (const auto& [key, value] : changed) {
        if (value.empty()) {
            keys.erase(key);
        } else {
            keys[key] = value;
        }
    }
    std::string text = "[C2K BC0 TX]\n";
    for (const auto& [key, value] : keys) {
        text += key + "=" + value + "\n";
    }
    return text;
}

class C2kApc : public C2kLegacyItemTest {
  protected:
    void SetUp() override {
        C2kLegacyItemTest::SetUp();
        handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 1);
        // A chain and detector that vary across the band by several times the tolerances.
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        quorsim::TxChainTruth& chain = truth.tx.at({quorsim::SimRat::kC2k, 0});
        chain.tiltDbPer100MHz = 1.2;
        chain.rippleDb = 0.4;
        truth.c2kTx.detectorRippleDb[0] = 0.5;
        quorsim::truth::Set(Id(), truth);
        UseCfg(Cfg());
        UseIni(TxSection());
    }

    uint32_t Run() {
        item_ = std::make_unique<CC2kApcClass>(handle_, id_);
        return item_->RunCalibration(true);
    }

    void UsePowerNoise(double sigmaDb) {
        quorsim::NoiseSigma sigma;
        sigma.powerDb = sigmaDb;
        quorsim::rf::SetNoise(sigma);
    }

    // The phone's output at its antenna for a section sent at a power with a PA gain, on a
    // channel of band class 0: the truth's power-target burst in the section's PA mode.
    double Output(int section, double wantedDbm, double gainDb, uint16_t channel) const {
        quorsim::TxCommand command;
        command.paMode = kPaModeOf[section];
        command.paLevel = kPaModeOf[section];
        command.targetDbm = wantedDbm - gainDb;
        return quorsim::rf::AntennaTxDbm(Id(), quorsim::SimRat::kC2k, 0, command,
                                         825.0 + 0.030 * channel);
    }
    // The PA gain (dB) at which the section's output is its Prf on the mid channel.
    double TrueGain(int section) const {
        double low = -40.0;
        double high = 60.0;
        for (int i = 0; i < 60; ++i) {
            const double gain = (low + high) / 2.0;
            (Output(section, kPrf[section], gain, kMid) > kPrf[section] ? low : high) = gain;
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

    static std::string Cfg(int midChannel = kMid) {
        return "[C2K Common]\nC2K_BAND = 0x01\n[C2K TPC table]\nC2K_TPC_DELTA=0.05\n"
               "BC0_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC0_TPC_UARFCN_UL=" +
               std::to_string(midChannel) + "\n";
    }
    std::unique_ptr<CC2kApcClass> item_;
};

TEST_F(C2kApc, FindsGainsCouplerLossesAndSubbandCompensationsAgainstTheTruth) {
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
        const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kPaControlRecordType);
        ASSERT_EQ(pa.sectionCount, kSections);
        EXPECT_EQ(pa.start0, 1.5);
        EXPECT_EQ(pa.sections[1].dcdc, 2600);
        for (int s = 0; s < kSections; ++s) {
            EXPECT_NEAR(pa.sections[s].paGainDb, TrueGain(s), gainTolerance) << "section " << s;
            EXPECT_EQ(std::fmod(pa.sections[s].paGainDb * 32.0, 1.0), 0.0) << "in 1/32 dB";
            EXPECT_EQ(pa.sections[s].prfDbm, kPrf[s]);
        }
        // The legacy detector: a loss of C + (P - PD) is the true loss less the ripple there.
        const auto coupler = NvramRecord<C2kCouplerLossTable>(0, kC2kCouplerLossRecordType);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(coupler.lossDb[m], truth.c2kTx.couplerLossDb[0][m] - DetectorRipple(kMid),
                        gainTolerance)
                << "PA mode " << m;
        }
        const auto paSubbands = NvramRecord<C2kPaSubbandTable>(0, kC2kPaSubbandRecordType);
        const auto pdSubbands =
            NvramRecord<C2kCouplerSubbandTable>(0, kC2kCouplerSubbandRecordType);
        for (int f = 0; f < 5; ++f) {
            EXPECT_EQ(paSubbands.subbands[f].maxChannel, kChannels[f]);
            EXPECT_EQ(pdSubbands.subbands[f].maxChannel, kChannels[f]);
            for (int m = 0; m < 3; ++m) {
                const int s = kSubbandSection[m];
                const double gain = TrueGain(s);
                const double delta =
                    Output(s, kPrf[s], gain, kChannels[f]) - Output(s, kPrf[s], gain, kMid);
                EXPECT_NEAR(paSubbands.subbands[f].compensationDb[m], delta, compensationTolerance)
                    << "PA mode " << m << " sub-band " << f;
            }
            // The detector's compensation takes its ripple out against the mid channel's.
            EXPECT_NEAR(
                pdSubbands.subbands[f].compensationDb,
                kChannels[f] == kMid ? 0.0 : DetectorRipple(kMid) - DetectorRipple(kChannels[f]),
                compensationTolerance)
                << "sub-band " << f;
        }
        EXPECT_EQ(paSubbands.subbands[2].compensationDb[0], 0.0) << "the mid channel";
        EXPECT_EQ(paSubbands.subbands[5].maxChannel, 0);
        // The calibration-data file holds what the phone holds, with 5 decimals.
        const std::string gains =
            CalibrationData().ReadString("C2K BC0 TX", "PA OCTLEVEL PMU Level PA Gain", "");
        EXPECT_EQ(gains.substr(0, gains.find(',')), C2kText("%.5lf", pa.sections[0].paGainDb));
        EXPECT_EQ(CalibrationData().ReadString("C2K BC0 TX", "PA OCTLEVEL PMU Level PA Mode", ""),
                  "H,H,H,M,M,M,L,L");
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// With a 0.04 dB delta and power noise of a quarter of it, every run of the sound phone
// converges, each section's gain on its truth. With noise of half the delta
// two readings across the target may give a line that lands on the gain just sent: the
// search cannot move and the run ends as ping/pong; it never ends any other way.
TEST_F(C2kApc, NoiseWithinTheDeltaConvergesOrEndsAsPingPong) {
    std::string cfg = Cfg();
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
            const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kPaControlRecordType);
            for (int s = 0; s < kSections; ++s) {
                EXPECT_NEAR(pa.sections[s].paGainDb, TrueGain(s), 2.0 / 32 + 4.0 * noise)
                    << "section " << s;
            }
        }
    }
}

// The calibrated phone, sending a section at its power with the gain and the sub-band
// compensation it holds, puts out that power on every sub-band.
TEST_F(C2kApc, TheWrittenRecordsPutEverySectionOnItsPowerAcrossTheBand) {
    ASSERT_EQ(Run(), 0u);
    const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kPaControlRecordType);
    for (const uint16_t channel : {kChannels[0], kChannels[4]}) {
        for (const int s : {0, 2}) {
            ASSERT_EQ(platform::QUOR_C2K_TransmitterCtrl_r(Id(), 5000, 1, 1, 0, channel), 0);
            ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(Id(), 5000, 1, 1), 0);
            C2kTxAgcConfigRequest request{};
            request.one = 1;
            request.controlMode = 2;
            request.paMode = 0;
            request.wantedDbm = kPrf[s];
            request.paGainDb = pa.sections[s].paGainDb;
            ASSERT_EQ(platform::QUOR_C2K_TxAgcConfig_r(Id(), 5000, &request), 0);
            const auto measured = quorsim::rf::MeasuredSlotPowersDbm(Id());
            ASSERT_TRUE(measured.has_value());
            // Section 2 is the one whose sub-bands the high mode was compensated with.
            EXPECT_NEAR(measured->front(), kPrf[s], s == 2 ? 0.15 : 0.6)
                << "section " << s << " channel " << channel;
        }
    }
}

TEST_F(C2kApc, WithoutTheSubbandOptionNoSubbandIsMeasured) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 0);
    ASSERT_EQ(Run(), 0u);
    for (const std::string& fields : JournalledFields("VANTIX_C2K_APC_ChangeChannel_r")) {
        EXPECT_EQ(fields, "channel=400");
    }
    const auto paSubbands = NvramRecord<C2kPaSubbandTable>(0, kC2kPaSubbandRecordType);
    EXPECT_EQ(paSubbands.subbands[0].maxChannel, 100);
    EXPECT_EQ(paSubbands.subbands[0].compensationDb[0], 0.0) << "zeroed by the initial values";
    EXPECT_GE(LinesWith("CC2kApcClass::WriteNvramDataByBand() 0"), 1u);
    EXPECT_GE(LinesWith("CC2kApcClass::ZeroSubbandCompensationByBand() 0"), 1u);
    // The legacy item's passes name neither band class nor RF mode.
    EXPECT_GE(LinesWith("CC2kApcClass::StartPaControlLevelCalibration()"), 1u);
    EXPECT_EQ(LinesWith("CC2kApcClass::StartPaControlLevelCalibration() band:"), 0u);
    EXPECT_GE(LinesWith("CC2kApcClass::SampleTxPower() Band: 0, UARFCN: 400, PA Mode: "), 1u);
}

// A CFG naming no mid channel leaves band class 0 on its default uplink channel 384.
TEST_F(C2kApc, WithoutAMidChannelKeyBandClassZeroCalibratesOnItsDefaultChannel) {
    UseCfg(
        "[C2K Common]\nC2K_BAND = 0x01\n[C2K TPC table]\nC2K_TPC_DELTA=0.05\n"
        "BC0_C2K_TPC_PA_LOW_GAIN_MIN=0\n");
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 0);
    ASSERT_EQ(Run(), 0u);
    const std::vector<std::string> channels = JournalledFields("VANTIX_C2K_APC_ChangeChannel_r");
    ASSERT_FALSE(channels.empty());
    for (const std::string& fields : channels) {
        EXPECT_EQ(fields, "channel=384");
    }
}

// Initial gains 0.7 dB above the truth put every section's first reading below its target:
// the search's next gain is the sum 32 x gain + 32 x miss truncated toward zero, where
// truncating the miss alone would stay 1/32 dB higher.
TEST_F(C2kApc, BelowItsTargetASectionsNextGainIsTheTruncatedSum) {
    std::string initial[kSections];
    std::string gains;
    for (int s = 0; s < kSections; ++s) {
        initial[s] = C2kText("%.3f", TrueGain(s) + 0.7);
        gains += (s == 0 ? "" : ",") + initial[s];
    }
    UseIni(TxSection({{"PA OCTLEVEL PMU Level PA Gain", gains}}));
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 0);
    ASSERT_EQ(Run(), 0u);
    const std::vector<std::string> setUps = JournalledFields("QUOR_C2K_TxAgcConfig_r");
    int apart = 0;
    for (int s = 0; s < kSections; ++s) {
        SCOPED_TRACE(s);
        const std::vector<double> sent = mmc2k_testing::FirstTwoGainsSent(
            setUps, " wanted=" + std::to_string(kPrf[s]) + ".000 ");
        ASSERT_EQ(sent.size(), 2u);
        const double start = std::stod(initial[s]);
        const double miss = Output(s, kPrf[s], start, kMid) - kPrf[s];
        ASSERT_LT(miss, -0.05);
        // The journal prints the gain to 1e-3 dB; the two truncations lie 1/32 dB apart.
        const double word = std::trunc(start * 32.0);
        EXPECT_NEAR(sent[1], std::trunc(word + 32.0 * miss) / 32.0, 1e-3);
        apart += std::trunc(word + 32.0 * miss) != word + std::trunc(32.0 * miss) ? 1 : 0;
    }
    EXPECT_GT(apart, 0) << "no section tells the two truncations apart";
}

// A PA that saturates at 20 dBm cannot reach the first section's 24 dBm: the search gives up
// after its iterations with 4000, and the transmitter is off.
TEST_F(C2kApc, AWeakPaFailsTheGainSearchWithTheTransmitterOff) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kLegacyChip3BadPa"));
    handle_->ResetTargetInfo();
    driver_testing::g_rows.clear();
    handle_->RegisterReportCallback(nullptr, &driver_testing::KeepRow);
    EXPECT_EQ(Run(), 1u);
    handle_->RegisterReportCallback(nullptr, nullptr);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA Gain(EXCEEDS_MAX_ITERATION)");
    // A FAIL row naming band class 0 and section 0, its last reading short of the target.
    const std::vector<S_REPORT_ITEM_T> rows = driver_testing::FailedRows("Tx-PA");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].rat, "C2K");
    EXPECT_EQ(rows[0].band, 0u);
    EXPECT_EQ(rows[0].powerStep, 0);
    EXPECT_LT(rows[0].value, rows[0].lowerLimit);
    EXPECT_FALSE(driver_testing::LinesWith("C2K band 0 level 0: aiming at").empty());
    // The sections run from the first: every set-up sent was section 0's power.
    const std::vector<std::string> setUps = JournalledFields("QUOR_C2K_TxAgcConfig_r");
    ASSERT_FALSE(setUps.empty());
    for (const std::string& fields : setUps) {
        EXPECT_NE(fields.find(" wanted=" + std::to_string(kPrf[0]) + ".000 "), std::string::npos)
            << fields;
    }
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    EXPECT_EQ(Written(0, kC2kPaControlRecordType), 0u);
}

// Each calibration step holds what it measures to its limits, inclusive at both ends: a
// coupler loss outside the power detector's gain range, a sub-band power offset or detector
// offset outside its range fails with 4000 and the step's own detail and error line, the
// transmitter off.
TEST_F(C2kApc, AMeasurementOutsideItsLimitsFailsItsStep) {
    const struct {
        const char* limits;
        const char* detail;
        const char* line;
    } cases[] = {
        {"BC0_C2K_TPC_POWER_DETECTOR_GAIN_MIN=-30001\nBC0_C2K_TPC_POWER_DETECTOR_GAIN_MAX=-30000\n",
         "Coupler loss", "exceed the range[-30001, -30000]"},
        {"BC0_C2K_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MIN=-0.0001\n"
         "BC0_C2K_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX=0.0001\n",
         "Power offset dB compensation", "is invalid[-0.00, 0.00] in UARFCN:  100"},
        {"BC0_C2K_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MIN=-0.0001\n"
         "BC0_C2K_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX=0.0001\n",
         "Power detector offset dB compensation", "is invalid[-0.00, 0.00] in UARFCN:  100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.detail);
        UseCfg(Cfg() + c.limits);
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

// Readings the item cannot use, made by the bench: a Tx link whose loss is absurd gives an
// absurd instrument reading (5011 naming the power fetch), and a true coupler loss that is
// absurd gives an absurd detector report from the phone (4001 naming the command; the report
// feeds the coupler loss and its 16-bit 1/32 dB form). Each fails the run before the reading
// reaches a gain or a loss: the transmitter is off, no calibrated gain or coupler loss reaches
// the phone (the sub-band tables get only the initial values the sub-band pass measures
// against) and the result file holds no Tx section.
TEST_F(C2kApc, AbsurdReadingsFailTheRunNamingTheCallAndWriteNothingCalibrated) {
    const struct {
        const char* where;
        uint32_t code;
        const char* call;
    } kPlaces[] = {{"Tx link", 5011, "VANTIX_C2K_APC_FetchResult_r"},
                   {"coupler", 4001, "QUOR_C2K_ReadCurrentTxPower_r"}};
    const quorsim::PhoneTruth original = quorsim::truth::Of(Id());
    for (const auto& place : kPlaces) {
        for (const reading_testing::AbsurdValue& absurd : reading_testing::kAbsurdValues) {
            SCOPED_TRACE(testing::Message() << place.where << " " << absurd.value);
            quorsim::PhoneTruth truth = original;
            UseLink(kQuiet);
            if (place.code == 5011) {
                UseLink(Link{"absurd", absurd.value, 0.0, 0.0});
            } else {
                for (double& loss : truth.c2kTx.couplerLossDb[0]) {
                    loss = absurd.value;
                }
            }
            quorsim::truth::Set(Id(), truth);
            driver_testing::g_statuses.clear();
            const size_t subbandWrites = Written(0, kC2kPaSubbandRecordType);
            const size_t detectorWrites = Written(0, kC2kCouplerSubbandRecordType);
            EXPECT_EQ(Run(), 1u);
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            EXPECT_EQ(DeliveredCodes().back(), place.code);
            const std::string detail = item_->ErrorStatus().GetDetail();
            const std::string reading =
                std::string("Call:") + place.call + ", Reading:" + absurd.asLoss;
            EXPECT_EQ(detail.rfind(reading, 0), 0u) << detail;
            EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
            EXPECT_EQ(Written(0, kC2kPaControlRecordType), 0u);
            EXPECT_EQ(Written(0, kC2kCouplerLossRecordType), 0u);
            EXPECT_EQ(Written(0, kC2kPaSubbandRecordType), subbandWrites + 1);
            EXPECT_EQ(Written(0, kC2kCouplerSubbandRecordType), detectorWrites + 1);
            EXPECT_FALSE(handle_->GetCalibrationResult()->SectionExists("C2K BC0 TX"));
        }
    }
}

// The sub-band compensations are taken against the mid channel; a mid channel that is none of
// the sub-bands is refused before any sub-band is sampled.
TEST_F(C2kApc, AMidChannelOutsideTheSubbandsIsRefused) {
    UseCfg(Cfg(384));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(DeliveredCodes().back(), 1002u);
    for (const std::string& fields : JournalledFields("VANTIX_C2K_APC_ChangeChannel_r")) {
        EXPECT_EQ(fields, "channel=384");
    }
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
}

// The initial values and their file form: PA mode letters (another letter is mode 3 and
// dumps as X), gains truncated to 1/32 dB, the defaults of a missing key, and a section count
// the tables cannot hold.
TEST_F(C2kApc, InitialValuesReadAndDumpInTheirForms) {
    UseIni(TxSection({{"PA OCTLEVEL PMU Level PA Mode", "H,M,L,X,H,M,L,H"},
                      {"PA OCTLEVEL PMU Level PA Gain", "30.51"},
                      {"PA OCTLEVEL PMU Level Dc2Dc", ""}}));
    CC2kApcClass item(handle_, id_);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    // A PRF is logged as the table holds it, a real number; beyond the sections it is -1.
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(0, 1), 20);
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(0, 7), -4);
    EXPECT_EQ(item.GetPrfByPaOctLevelControlIndex(0, 8), -1);
    EXPECT_EQ(driver_testing::LinesWith("CC2kApcClass::GetPrfByPaOctLevelControlIndex(): Band: 0, "
                                        "PA Control Index: 1, PRF: 20.000000")
                  .size(),
              1u);
    EXPECT_EQ(driver_testing::LinesWith("CC2kApcClass::GetPrfByPaOctLevelControlIndex(): Band: 0, "
                                        "PA Control Index: 8, PRF: -1.000000")
                  .size(),
              1u);
    EXPECT_EQ(item.GetPaGainByPaOctLevelControlIndex(0, 0), 976);
    EXPECT_EQ(item.GetPaModeByPaOctLevelControlIndex(0, 3), 3);
    EXPECT_EQ(item.GetPaModeStartIndex(0, 2), 2);
    EXPECT_EQ(item.GetPaModeEndIndex(0, 0), 7);
    EXPECT_EQ(item.GetPaOctLevelControlForCouplerLossCal(0, 0), 0);
    EXPECT_EQ(item.GetPaOctLevelControlForCouplerLossCal(0, 1), 5);
    EXPECT_EQ(item.GetPaOctLevelControlIndexByPower(0, 0, 23), 0);
    EXPECT_EQ(item.GetTxChannelCount(0), 5u);
    item.SetPaGainByPaOctLevelControlIndex(0, 0, 977);
    EXPECT_EQ(item.Tables(0).paControl.sections[0].paGainDb, 30.53125);
    // The sub-band records start calibrating with the channels and no compensation.
    const auto paSubbands = NvramRecord<C2kPaSubbandTable>(0, kC2kPaSubbandRecordType);
    EXPECT_EQ(paSubbands.subbands[4].maxChannel, 700);
    EXPECT_EQ(paSubbands.subbands[0].compensationDb[0], 0.0);
    item.WriteCalibrationData();
    TIniFile& data = CalibrationData();
    EXPECT_EQ(data.ReadString("C2K BC0 TX", "PA OCTLEVEL PMU Level PA Mode", ""),
              "H,M,L,X,H,M,L,H");
    EXPECT_EQ(data.ReadString("C2K BC0 TX", "PA OCTLEVEL PMU Level Dc2Dc", ""),
              "3400,2600,2200,1900,1500,1400,1300,600");
    EXPECT_EQ(data.ReadString("C2K BC0 TX", "PA OCTLEVEL PMU Level PA Gain", "").substr(0, 9),
              "30.53125,");
    EXPECT_EQ(
        data.ReadString("C2K BC0 TX", "Subband power offset dB, PA high mode", "").substr(0, 8),
        "0.00000,");
    // Records 2, 3, 5 and 6 in that order.
    std::vector<std::string> types;
    for (const std::string& fields : JournalledFields("QUOR_C2K_WriteNvram_r")) {
        types.push_back(fields.substr(fields.find("type="), 7));
    }
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(types.end() - 4, types.end()),
              (std::vector<std::string>{"type=2 ", "type=3 ", "type=5 ", "type=6 "}));

    // A section count above the table's eight is refused with 2002 when it is read; eight is
    // the table's own.
    for (const char* count : {"8", "9"}) {
        SCOPED_TRACE(count);
        UseIni(TxSection({{"PA OCTLEVEL Sections", count}}));
        CC2kApcClass item(handle_, id_);
        item.ParseCalibrationConfig();
        if (std::string(count) == "8") {
            ASSERT_NO_THROW(item.PopulateInitialValues());
            EXPECT_EQ(item.GetPaSectionCount(0), 8u);
            continue;
        }
        try {
            item.PopulateInitialValues();
            ADD_FAILURE() << "nine sections read";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 2002);
            EXPECT_NE(std::string(status.GetDetail())
                          .find("Section:[C2K BC0 TX], Keyword:PA OCTLEVEL Sections, value:9"),
                      std::string::npos)
                << status.GetDetail();
        }
    }
}

// A stop before the first PA section ends the run with 6002, CDMA and the transmitter off.
TEST_F(C2kApc, AStopEndsTheRunWithTheTransmitterOff) {
    int32_t stop = QUORCalibrationLibrary_HANDLE::kStopValues[0];
    handle_->SetStopFlag(&stop);
    EXPECT_EQ(Run(), 1u);
    handle_->SetStopFlag(nullptr);
    EXPECT_EQ(DeliveredCodes().back(), 6002u);
    const std::vector<std::string> switches = JournalledFields("QUOR_C2K_TransmitterCtrl_r");
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_NE(switches[1].find(" on=0 "), std::string::npos);
    const std::vector<std::string> cdma = JournalledFields("QUOR_C2K_TxCdma_r");
    ASSERT_EQ(cdma.size(), 2u);
    EXPECT_NE(cdma[1].find(" on=0 "), std::string::npos);
    EXPECT_TRUE(JournalledFields("QUOR_C2K_TxAgcConfig_r").empty());
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
}

// An injected failure of any phone or instrument call ends the run with a failure status (a
// phone command's 4001) and the transmitter off.
TEST_F(C2kApc, AFailedCallEndsTheRunWithTheTransmitterOff) {
    const struct {
        const char* function;
        unsigned int nth;
    } calls[] = {
        {"QUOR_C2K_WriteNvram_r", 1},          {"QUOR_C2K_CalInitNvram_r", 1},
        {"QUOR_C2K_TransmitterCtrl_r", 1},     {"QUOR_C2K_TxCdma_r", 1},
        {"QUOR_C2K_TxAgcConfig_r", 3},         {"QUOR_C2K_ReadCurrentTxPower_r", 1},
        {"QUOR_C2K_ReadCurrentTxPower_r", 5},  {"QUOR_C2K_TransmitterCtrl_r", 3},
        {"VANTIX_C2K_APC_PreSetting_r", 1},    {"VANTIX_C2K_APC_ChangeBand_r", 1},
        {"VANTIX_C2K_APC_ChangeChannel_r", 3}, {"VANTIX_C2K_APC_ChangeExpectedPower_r", 2},
        {"VANTIX_C2K_APC_Initiate_r", 4},      {"VANTIX_C2K_APC_FetchResult_r", 30},
        {"VANTIX_C2K_SwitchRfPort_r", 1},      {"VANTIX_C2K_ConfigCableLoss_r", 1},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(std::string(call.function) + " #" + std::to_string(call.nth));
        quorsim::failures::Clear();
        driver_testing::g_statuses.clear();
        Fail(call.function, call.nth);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(quorsim::failures::Pending(), 0u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_NE(DeliveredCodes().back(), 0u);
        if (std::string(call.function).rfind("QUOR_C2K_", 0) == 0) {
            EXPECT_EQ(DeliveredCodes().back(), 4001u);
        }
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
