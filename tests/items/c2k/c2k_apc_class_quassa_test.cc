// The legacy C2K Tx power item of the Quassa transceiver on the bench: the PA gains and coupler
// losses it finds (records 24 and 25) and the sub-band deltas it adds to every temperature point
// of the EVDO and 1xRTT compensation tables (records 26 to 29), against the phone's Tx chain and
// detector truth and the values of the initial values; the PA mode byte that names the section;
// the weak PA that fails it; the initial values it refuses; and the failures that end it with
// the transmitter off.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "items/base/c2k/c2k_text.h"
#include "items/c2k/c2k_apc_class_quassa.h"
#include "items/c2k/c2k_legacy_item_test_support.h"
#include "quorsim/c2k_tx.h"
#include "sim/sim_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using c2k_legacy_testing::C2kLegacyItemTest;
using mmc2k_testing::Link;

constexpr uint16_t kMid = 400;
constexpr uint16_t kChannels[] = {100, 250, 400, 550, 700};
constexpr int kSections = 8;
constexpr int kPaModeOf[kSections] = {0, 0, 0, 1, 1, 1, 2, 2};
constexpr int kPrf[kSections] = {24, 20, 16, 12, 8, 4, 0, -4};
// The reference section of each PA mode: the first high one, the middle of the middle ones
// ((3 + 5 + 1) / 2), the last low one.
constexpr int kReferenceSection[3] = {0, 4, 7};
// The sections the default COUPLER_LOSS_CAL_PRF (23, 6, 0) pick in each PA mode.
constexpr int kDetectorSection[3] = {0, 4, 6};
constexpr int kDetectorPrf[3] = {23, 6, 0};
// Initial compensations away from the phone's applied temperature point 4: the deltas add to
// them.
constexpr double kEvdoPaAtPoint2 = 0.25;
constexpr double kRttDetectorAtPoint7 = -0.5;

std::string Section(const std::string& name, std::map<std::string, std::string> keys,
                    const std::map<std::string, std::string>& changed) {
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

std::string TxSections(const std::map<std::string, std::string>& evdo = {},
                       const std::map<std::string, std::string>& rtt = {}) {
    const std::map<std::string, std::string> evdoKeys = {
        {"Start0", "1.5"},
        {"PA OCTLEVEL Sections", "8"},
        {"PA OCTLEVEL PMU Level PA Mode", "H,H,H,M,M,M,L,L"},
        {"PA OCTLEVEL PMU Level Prf", "24,20,16,12,8,4,0,-4"},
        {"PA OCTLEVEL PMU Level PA Gain", "20,20,20,10,10,10,1,1"},
        {"PA OCTLEVEL PMU Level Dc2Dc", "3400,2600,2200,1900,1500,1400,1300,600"},
        {"Coupler loss", "2.5,2.5,2.5"},
        {"Subband max uarfcn", "100,250,400,550,700"},
        {"Temperature celsius", "-20,-10,0,10,25,40,55,70"},
        {"Tx compensation pa gain pa high temperature 3", "0.25,0.25,0.25,0.25,0.25"},
    };
    const std::map<std::string, std::string> rttKeys = {
        {"Subband max uarfcn", "100,250,400,550,700"},
        {"Temperature celsius", "-20,-10,0,10,25,40,55,70"},
        {"Tx compensation power detector pa low temperature 8", "-0.5,-0.5,-0.5,-0.5,-0.5"},
    };
    return Section("C2K BC0 TX EVDO", evdoKeys, evdo) + Section("C2K BC0 TX 1xRTT", rttKeys, rtt);
}

class C2kApcQuassa : public C2kLegacyItemTest {
  protected:
    const char* ProfileName() const override { return "C2kLegacyQuassa"; }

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
        UseIni(TxSections());
    }

    uint32_t Run() {
        item_ = std::make_unique<CC2kApcClassQuassa>(handle_, id_);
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

    static std::string Cfg(const std::string& extra = "") {
        return "[C2K Common]\nC2K_BAND = 0x01\n[C2K TPC table]\nC2K_TPC_DELTA=0.05\n"
               "BC0_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC0_TPC_UARFCN_UL=400\n" +
               extra;
    }
    std::unique_ptr<CC2kApcClassQuassa> item_;
};

TEST_F(C2kApcQuassa, AddsTheSubbandDeltasToEveryTemperaturePointOfBothAirInterfaces) {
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
        const double gainTolerance = 2.0 / 32 + 4.0 * c.powerNoiseDb;
        const double compensationTolerance = 2.5 / 32 + 6.0 * c.powerNoiseDb;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kQuassaPaControlRecordType);
        ASSERT_EQ(pa.sectionCount, kSections);
        EXPECT_EQ(pa.start0, 1.5);
        for (int s = 0; s < kSections; ++s) {
            EXPECT_NEAR(pa.sections[s].paGainDb, TrueGain(s), gainTolerance) << "section " << s;
        }
        const auto coupler = NvramRecord<C2kCouplerLossTable>(0, kC2kQuassaCouplerLossRecordType);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(coupler.lossDb[m], truth.c2kTx.couplerLossDb[0][m] - DetectorRipple(kMid),
                        gainTolerance)
                << "PA mode " << m;
        }
        const auto evdoPa = NvramRecord<C2kTempSubbandTable>(0, kC2kQuassaEvdoPaSubbandRecordType);
        const auto evdoPd =
            NvramRecord<C2kTempSubbandTable>(0, kC2kQuassaEvdoDetectorSubbandRecordType);
        const auto rttPa = NvramRecord<C2kTempSubbandTable>(0, kC2kQuassa1xPaSubbandRecordType);
        const auto rttPd =
            NvramRecord<C2kTempSubbandTable>(0, kC2kQuassa1xDetectorSubbandRecordType);
        for (const C2kTempSubbandTable* table : {&evdoPa, &evdoPd, &rttPa, &rttPd}) {
            for (int f = 0; f < 5; ++f) {
                EXPECT_EQ(table->maxChannel[f], kChannels[f]);
            }
            EXPECT_EQ(table->maxChannel[5], 0xFFFF);
            EXPECT_EQ(table->temperatureC[0], -20);
            EXPECT_EQ(table->temperatureC[7], 70);
        }
        for (int m = 0; m < 3; ++m) {
            const int s = kReferenceSection[m];
            const double gain = TrueGain(s);
            for (int f = 0; f < 5; ++f) {
                SCOPED_TRACE("PA mode " + std::to_string(m) + " sub-band " + std::to_string(f));
                const double paDelta =
                    Output(s, kPrf[s], gain, kChannels[f]) - Output(s, kPrf[s], gain, kMid);
                const double pdDelta = DetectorRipple(kMid) - DetectorRipple(kChannels[f]);
                for (int t = 0; t < 8; ++t) {
                    const double evdoInitial = m == 0 && t == 2 ? kEvdoPaAtPoint2 : 0.0;
                    const double rttInitial = m == 2 && t == 7 ? kRttDetectorAtPoint7 : 0.0;
                    EXPECT_NEAR(evdoPa.compensationDb[m][t][f], evdoInitial + paDelta,
                                compensationTolerance)
                        << "point " << t;
                    EXPECT_NEAR(rttPa.compensationDb[m][t][f], paDelta, compensationTolerance)
                        << "point " << t;
                    EXPECT_NEAR(evdoPd.compensationDb[m][t][f], pdDelta, compensationTolerance)
                        << "point " << t;
                    EXPECT_NEAR(rttPd.compensationDb[m][t][f], rttInitial + pdDelta,
                                compensationTolerance)
                        << "point " << t;
                    // The same delta moves every point of both tables.
                    EXPECT_DOUBLE_EQ(evdoPa.compensationDb[m][t][f] - evdoInitial,
                                     rttPa.compensationDb[m][t][f]);
                    EXPECT_DOUBLE_EQ(rttPd.compensationDb[m][t][f] - rttInitial,
                                     evdoPd.compensationDb[m][t][f]);
                }
            }
            EXPECT_EQ(evdoPa.compensationDb[m][4][2], 0.0) << "the mid channel";
            EXPECT_EQ(evdoPd.compensationDb[m][4][2], 0.0) << "the mid channel";
        }
        // The file holds the 1xRTT tables in their own section.
        EXPECT_EQ(CalibrationData().ReadString("C2K BC0 TX 1xRTT", "Subband max uarfcn", ""),
                  "100,250,400,550,700,65535,65535,65535,65535,65535,65535,65535,65535,65535,"
                  "65535,65535");
        EXPECT_EQ(
            CalibrationData().ReadString("C2K BC0 TX EVDO", "PA OCTLEVEL PMU Level PA Mode", ""),
            "H,H,H,M,M,M,L,L");
        const std::string rttPoint8 = CalibrationData().ReadString(
            "C2K BC0 TX 1xRTT", "Tx compensation power detector pa low temperature 8", "");
        EXPECT_EQ(rttPoint8.substr(0, rttPoint8.find(',')),
                  C2kText("%.5lf", rttPd.compensationDb[2][7][0]));
        EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    }
}

// The calibrated phone puts out each reference section's power on every sub-band, and its
// detector reads that output there.
TEST_F(C2kApcQuassa, TheWrittenRecordsFlattenPowerAndDetectorAcrossTheBand) {
    ASSERT_EQ(Run(), 0u);
    const auto pa = NvramRecord<C2kPaControlTable>(0, kC2kQuassaPaControlRecordType);
    const auto coupler = NvramRecord<C2kCouplerLossTable>(0, kC2kQuassaCouplerLossRecordType);
    for (const uint16_t channel : {kChannels[0], kChannels[4]}) {
        for (const int m : {0, 1}) {
            const int s = kReferenceSection[m];
            SCOPED_TRACE("PA mode " + std::to_string(m) + " channel " + std::to_string(channel));
            ASSERT_EQ(platform::QUOR_C2K_TransmitterCtrl_r(Id(), 5000, 1, 1, 0, channel), 0);
            ASSERT_EQ(platform::QUOR_C2K_TxCdma_r(Id(), 5000, 1, 1), 0);
            C2kTxAgcConfigRequest request{};
            request.one = 1;
            request.controlMode = 2;
            request.paMode = static_cast<uint8_t>(((7 - s) << 4) | m);
            request.wantedDbm = kPrf[s];
            request.paGainDb = pa.sections[s].paGainDb;
            request.couplerLossDb = coupler.lossDb[m];
            ASSERT_EQ(platform::QUOR_C2K_TxAgcConfig_r(Id(), 5000, &request), 0);
            const auto measured = quorsim::rf::MeasuredSlotPowersDbm(Id());
            ASSERT_TRUE(measured.has_value());
            EXPECT_NEAR(measured->front(), kPrf[s], 0.15);
            double pd = 0.0;
            ASSERT_EQ(platform::QUOR_C2K_ReadCurrentTxPower_r(Id(), 5000, &pd), 0);
            // The detector reads the wanted power the section was calibrated to.
            EXPECT_NEAR(pd, kPrf[s], 0.2);
        }
    }
}

// The Tx AGC set-up names the section in the high nibble, counted from the top, and the
// closing set-up is 0x70.
TEST_F(C2kApcQuassa, ThePaModeByteNamesTheSection) {
    ASSERT_EQ(Run(), 0u);
    const std::vector<std::string> setups = JournalledFields("QUOR_C2K_TxAgcConfig_r");
    ASSERT_FALSE(setups.empty());
    auto sent = [&](unsigned int byte) {
        const std::string field = "paMode=" + std::to_string(byte) + " ";
        for (const std::string& fields : setups) {
            if (fields.find(field) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(sent(0x60)) << "section 1 in PA mode 0";
    EXPECT_TRUE(sent(0x31)) << "section 4 in PA mode 1";
    EXPECT_TRUE(sent(0x02)) << "section 7 in PA mode 2";
    EXPECT_FALSE(sent(0x00));
    EXPECT_NE(setups.back().find("paMode=112 "), std::string::npos);
    const std::vector<std::string> inits = JournalledFields("QUOR_C2K_CalInitNvramEx_r");
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_NE(inits[0].find("zero=0 mode=1"), std::string::npos);
    EXPECT_TRUE(JournalledFields("QUOR_C2K_CalInitNvram_r").empty());
}

// Without the sub-band option nothing but the mid channel is measured and every table keeps
// its initial values.
TEST_F(C2kApcQuassa, WithoutTheSubbandOptionTheTablesKeepTheirInitialValues) {
    handle_->StartConfig().SetFlag(START_FLAG_C2K_APC_OPTION, 0);
    ASSERT_EQ(Run(), 0u);
    for (const std::string& fields : JournalledFields("VANTIX_C2K_APC_ChangeChannel_r")) {
        EXPECT_EQ(fields, "channel=400");
    }
    const auto evdoPa = NvramRecord<C2kTempSubbandTable>(0, kC2kQuassaEvdoPaSubbandRecordType);
    const auto rttPd = NvramRecord<C2kTempSubbandTable>(0, kC2kQuassa1xDetectorSubbandRecordType);
    for (int f = 0; f < 5; ++f) {
        EXPECT_EQ(evdoPa.compensationDb[0][2][f], kEvdoPaAtPoint2);
        EXPECT_EQ(evdoPa.compensationDb[0][4][f], 0.0);
        EXPECT_EQ(rttPd.compensationDb[2][7][f], kRttDetectorAtPoint7);
    }
    // The band's steps are logged under the variant's own name.
    EXPECT_GE(LinesWith("CC2kApcClassQuassa::WriteNvramDataByBand() 0"), 1u);
    EXPECT_GE(LinesWith("CC2kApcClassQuassa::DutTx(): OctLevelIndex: "), 1u);
    EXPECT_EQ(LinesWith("CC2kApcClass::WriteNvramDataByBand()"), 0u);
}

// A PA that saturates at 20 dBm cannot reach the first section's 24 dBm: the search gives up
// with 4000, the transmitter off and nothing calibrated written.
TEST_F(C2kApcQuassa, AWeakPaFailsTheGainSearchWithTheTransmitterOff) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "C2kLegacyQuassaBadPa"));
    handle_->ResetTargetInfo();
    EXPECT_EQ(Run(), 1u);
    ASSERT_FALSE(driver_testing::g_statuses.empty());
    EXPECT_EQ(DeliveredCodes().back(), 4000u);
    EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA Gain(EXCEEDS_MAX_ITERATION)");
    EXPECT_FALSE(quorsim::c2k_tx::TransmitterOn(Id()));
    EXPECT_EQ(Written(0, kC2kQuassaPaControlRecordType), 0u);
}

// The initial values and configuration it refuses, before anything of the band class is
// written: a falling channel list, a 1xRTT list unlike the EVDO one, a channel the band class
// lacks, and a check temperature point beyond the eight.
TEST_F(C2kApcQuassa, RefusesChannelListsAndTemperaturePointsItCannotUse) {
    // A refused channel list's detail names the section and key only.
    const struct {
        const char* name;
        std::string ini;
        std::string cfg;
        uint32_t code;
        const char* detail;
    } cases[] = {
        {"falling",
         TxSections({{"Subband max uarfcn", "200,100"}}, {{"Subband max uarfcn", "200,100"}}),
         Cfg(), 2002, "Section:[C2K BC0 TX EVDO], Keyword:Subband max uarfcn"},
        {"1xRTT unlike EVDO", TxSections({}, {{"Subband max uarfcn", "100,250,400,550,699"}}),
         Cfg(), 2002, nullptr},
        {"no such channel", TxSections({{"Subband max uarfcn", "100,250,400,550,1500"}}), Cfg(),
         2002, "Section:[C2K BC0 TX EVDO], Keyword:Subband max uarfcn"},
        {"temperature point 8", TxSections(),
         Cfg("[C2K FHC Factory Settings]\nC2K_TX_TEMPERATURE_INDEX=8\n"), 1002, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver_testing::g_statuses.clear();
        quorsim::journal::Clear();
        UseIni(c.ini);
        UseCfg(c.cfg);
        EXPECT_EQ(Run(), 1u);
        ASSERT_FALSE(driver_testing::g_statuses.empty());
        EXPECT_EQ(DeliveredCodes().back(), c.code);
        if (c.detail != nullptr) {
            EXPECT_EQ(driver_testing::g_statuses.back().detail, c.detail);
        }
        EXPECT_EQ(Written(0, kC2kQuassaEvdoPaSubbandRecordType), 0u);
    }
    // The order test passes a list that ends in 65535, which the channel test exempts.
    UseIni(TxSections({{"Subband max uarfcn", "100,250,400,65535,65535"}},
                      {{"Subband max uarfcn", "100,250,400,65535,65535"}}));
    UseCfg(Cfg());
    EXPECT_EQ(Run(), 0u);
}

// The check reads the sub-band compensations at the temperature point the CFG names: a PA
// compensation of 50 dB held at point 2 fails it there with 4000, and is not looked at when the
// check reads the default point 4.
TEST_F(C2kApcQuassa, TheCheckReadsTheConfiguredTemperaturePoint) {
    UseIni(TxSections({{"Tx compensation pa gain pa high temperature 3", "50,50,50,50,50"}}));
    const struct {
        const char* cfg;
        uint32_t result;
    } cases[] = {
        {"", 0},
        {"[C2K FHC Factory Settings]\nC2K_TX_TEMPERATURE_INDEX=2\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        UseCfg(Cfg(c.cfg));
        driver_testing::g_statuses.clear();
        EXPECT_EQ(Run(), c.result);
        if (c.result != 0) {
            ASSERT_FALSE(driver_testing::g_statuses.empty());
            EXPECT_EQ(DeliveredCodes().back(), 4000u);
            EXPECT_EQ(driver_testing::g_statuses.back().detail, "PA gain Subband Compensation");
        }
    }
}

// A band class whose table lacks a PA mode takes no delta of the band class before it.
TEST_F(C2kApcQuassa, ABandWithoutAPaModeTakesNoDeltaOfTheBandBefore) {
    UseCfg(
        "[C2K Common]\nC2K_BAND = 0x03\n[C2K TPC table]\nC2K_TPC_DELTA=0.05\n"
        "BC0_C2K_TPC_PA_LOW_GAIN_MIN=0\nBC1_C2K_TPC_PA_LOW_GAIN_MIN=0\n"
        "BC0_TPC_UARFCN_UL=400\nBC1_TPC_UARFCN_UL=600\n");
    std::string bc1 = TxSections({{"PA OCTLEVEL Sections", "6"},
                                  {"PA OCTLEVEL PMU Level PA Mode", "H,H,H,M,M,M"},
                                  {"Subband max uarfcn", "300,600,900"},
                                  {"Tx compensation pa gain pa high temperature 3", ""}},
                                 {{"Subband max uarfcn", "300,600,900"},
                                  {"Tx compensation power detector pa low temperature 8", ""}});
    for (size_t at = bc1.find("BC0"); at != std::string::npos; at = bc1.find("BC0", at)) {
        bc1.replace(at, 3, "BC1");
    }
    UseIni(TxSections() + bc1);
    ASSERT_EQ(Run(), 0u);
    const auto evdoPa = NvramRecord<C2kTempSubbandTable>(1, kC2kQuassaEvdoPaSubbandRecordType);
    const auto rttPd = NvramRecord<C2kTempSubbandTable>(1, kC2kQuassa1xDetectorSubbandRecordType);
    for (int f = 0; f < 3; ++f) {
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(evdoPa.compensationDb[2][t][f], 0.0) << "sub-band " << f;
            EXPECT_EQ(rttPd.compensationDb[2][t][f], 0.0) << "sub-band " << f;
        }
    }
    EXPECT_NE(evdoPa.compensationDb[0][4][0], 0.0) << "its own high mode was calibrated";
}

// An injected failure of any phone or instrument call ends the run with a failure status (a
// phone command's 4001) and the transmitter off.
TEST_F(C2kApcQuassa, AFailedCallEndsTheRunWithTheTransmitterOff) {
    const struct {
        const char* function;
        unsigned int nth;
    } calls[] = {
        {"QUOR_C2K_WriteNvram_r", 1},
        {"QUOR_C2K_WriteNvram_r", 4},
        {"QUOR_C2K_CalInitNvramEx_r", 1},
        {"QUOR_C2K_TransmitterCtrl_r", 1},
        {"QUOR_C2K_TxCdma_r", 1},
        {"QUOR_C2K_TxAgcConfig_r", 3},
        {"QUOR_C2K_ReadCurrentTxPower_r", 1},
        {"QUOR_C2K_ReadCurrentTxPower_r", 5},
        {"QUOR_C2K_TransmitterCtrl_r", 5},
        {"VANTIX_C2K_APC_PreSetting_r", 1},
        {"VANTIX_C2K_APC_ChangeBand_r", 1},
        {"VANTIX_C2K_APC_ChangeChannel_r", 3},
        {"VANTIX_C2K_APC_ChangeExpectedPower_r", 12},
        {"VANTIX_C2K_APC_Initiate_r", 4},
        {"VANTIX_C2K_APC_FetchResult_r", 40},
        {"VANTIX_C2K_SwitchRfPort_r", 1},
        {"VANTIX_C2K_ConfigCableLoss_r", 1},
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

// The fast-hopping evaluation of a band plan: the gains and coupler losses of the mid channel,
// then per PA mode the deltas of its reference section (with middle-mode sections 2 to 5 that
// is section 4) added to every temperature point of both air interfaces; the entries past the
// channels reset. The sweep's readings are made up: each section's power moves across the band
// by its own amount, and the detector's error by 0.03 dB per sub-band.
TEST_F(C2kApcQuassa, EvaluatesASweepIntoEveryTemperaturePoint) {
    UseIni(TxSections({{"PA OCTLEVEL PMU Level PA Mode", "H,H,M,M,M,M,L,L"}}));
    CC2kApcClassQuassa item(handle_, id_);
    item.ParseCalibrationConfig();
    item.LoadInitialValues();
    EXPECT_EQ(item.GetPaOctLevelControlForCouplerLossCal(0, 0), 0);
    EXPECT_EQ(item.GetPaOctLevelControlForCouplerLossCal(0, 1), 4);
    EXPECT_EQ(item.GetPaOctLevelControlForCouplerLossCal(0, 2), 7);
    constexpr int kReference[3] = {0, 4, 7};
    auto plan = std::make_unique<C2kFhcBandPlan>();
    plan->bandClass = 0;
    plan->frequencySteps = 5;
    plan->powerSteps = 8;
    item.ArrangeDutCalibrationPlan(*plan, 0);
    ASSERT_EQ(plan->request.txStepCount, 40);
    EXPECT_EQ(item.GetTxChannelOfStep(*plan, 4), 700);
    plan->instrumentPlan.frequencyStepCount = 5;
    auto tilt = [](int f, int p) { return 0.2 * (f - 2) * (1.0 + p / 10.0); };
    for (int f = 0; f < 5; ++f) {
        for (int p = 0; p < 8; ++p) {
            const int k = f * 8 + p;
            plan->result.txDbm[k] = kPrf[p] + 0.1 + tilt(f, p);
            plan->confirm.pdDbm[k] = plan->result.txDbm[k] - 0.05 + 0.03 * (f - 2);
        }
    }
    const double initialLoss = item.Tables(0).couplerLoss.lossDb[1];
    item.EvaluateCalibrationResult(*plan);
    // The mid channel's detector reads 0.05 dB low: each coupler loss rises by that.
    EXPECT_NEAR(item.Tables(0).couplerLoss.lossDb[1], initialLoss + 0.05, 1e-9);
    const CC2kApcClassQuassa::CompensationTables& tables = item.Compensations(0);
    for (int m = 0; m < 3; ++m) {
        for (int f = 0; f < 5; ++f) {
            for (int t = 0; t < 8; ++t) {
                const double pa = tilt(f, kReference[m]);
                const double pd = -0.03 * (f - 2);
                EXPECT_NEAR(tables.evdoPa.compensationDb[m][t][f],
                            (m == 0 && t == 2 ? kEvdoPaAtPoint2 : 0.0) + pa, 1e-9);
                EXPECT_NEAR(tables.rttPa.compensationDb[m][t][f], pa, 1e-9);
                EXPECT_NEAR(tables.evdoDetector.compensationDb[m][t][f], pd, 1e-9);
                EXPECT_NEAR(tables.rttDetector.compensationDb[m][t][f],
                            (m == 2 && t == 7 ? kRttDetectorAtPoint7 : 0.0) + pd, 1e-9);
            }
        }
    }
    EXPECT_EQ(tables.evdoDetector.maxChannel[4], 700);
    EXPECT_EQ(tables.evdoPa.maxChannel[5], 0xFFFF);
    EXPECT_EQ(tables.evdoPa.compensationDb[0][2][5], 0.0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
