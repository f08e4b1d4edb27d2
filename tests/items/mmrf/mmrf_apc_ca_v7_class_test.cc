// The V7 Tx power item through the V7 list-mode driver on the bench: the values it stores
// against the phone's truth (quiet, noisy, over a lossy compensated cable), what the phone
// holds and transmits after the NVRAM write (V7 and V8 forms), the calibration-data file round
// trip, the initial values it refuses, the limits that fail it, and each phone or instrument
// call failing on its own.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../target/mmrf_test_phone.h"
#include "items/mmrf/mmrf_apc_ca_v7_class.h"
#include "items/mmrf/mmrf_fhc_ca_v7_class.h"
#include "items/mmrf/mmrf_tx_tpc_nvram_request.h"
#include "items/mmrf/mmrf_tx_tpc_setting_file.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_fhc_v7.h"
#include "support/each_call_fails.h"
#include "target/mmrf_capability_agent.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {
namespace {

using mmrf_testing::LinesWith;

// support_gain_mode_extension: the phone takes the V8 relay of the Tx/Rx setting write.
constexpr size_t kGainModeExtensionItem = 63;
constexpr uint16_t kRoute1 = 10;  // band 1
constexpr uint16_t kRoute3 = 12;  // band 3
constexpr uint32_t kBandwidth = 10000;
constexpr double kBackoffDb = 0.5;  // band 1 only
constexpr double kPrfDbm[4] = {23.0, 17.0, 10.0, 3.0};
constexpr uint8_t kPaModeOfStep[4] = {0, 0, 1, 2};
constexpr uint8_t kPrfIndexOfMode[3] = {0, 2, 3};
constexpr size_t kMiddle1 = 2;  // 1950000 is the first at or above band 1's centre
constexpr size_t kMiddle3 = 1;
const uint32_t kFrequencies1[] = {1922000, 1935000, 1950000, 1965000, 1978000};
const uint32_t kFrequencies3[] = {1712000, 1747500, 1783000};

std::string Section(const char* name, const uint32_t* frequencies, size_t count) {
    std::string list;
    for (size_t i = 0; i < count; ++i) {
        list += (i == 0 ? "" : ",") + std::to_string(frequencies[i]);
    }
    return std::string("[") + name +
           "]\n"
           "Temperature Index=3\nPa section number=4\nPa mode number=3\n"
           "Tx compensation pa gain frequency(1KHz)=" +
           list +
           "\nPa mode map=0,0,1,2\nPa control dc2dc level=3.4V,3.0V,1.0V,0.9V\n"
           "Pa control prf=23,17,10,3\nPa control pa gain=20,20,20,20\n256QAM usage=1,0,0,0\n"
           "Pa mode prf_idx=0,2,3\n";
}

class MmrfApcCaV7ClassTest : public mmrf_testing::MmrfPhoneTest {
  protected:
    void SetUp() override {
        MmrfPhoneTest::SetUp();
        UseCormPhone();
        Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}};
        Phone().lteTables.txRoutes = {{1, kRoute1, 1, 0, {kBandwidth, 0, 0, 0}},
                                      {3, kRoute3, 1, 0, {kBandwidth, 0, 0, 0}}};
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 1);
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC_OPTION, 1);
        for (uint16_t band : {1, 3}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_RX, 2);
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{0, kRoute1}] = Route(1, 1920000, 1980000, 0.0);
        truth.mmrf.tx[{0, kRoute3}] = Route(3, 1710000, 1785000, 1.3);
        // Band 1 with a slope and a ripple over its sub-band channels.
        truth.mmrf.tx[{0, kRoute1}].gainSlopeDbPerMHz = 0.01;
        truth.mmrf.tx[{0, kRoute1}].rippleDb = 0.6;
        truth.mmrf.tx[{0, kRoute1}].ripplePeriodMHz = 40.0;
        truth.mmrf.tx[{0, kRoute1}].couplerSlopeDbPerMHz = -0.008;
        quorsim::truth::Set(Id(), truth);
        UseCfg(kCfg);
        UseInitialValues(Section("LTE BAND1 BW0 TPC", kFrequencies1, 5) +
                         Section("LTE BAND3 BW0 TPC", kFrequencies3, 3));
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    }

    static constexpr const char* kCfg =
        "[LTE Common]\nLTE_BAND=1,3\n[LTE TPC table]\nBAND1_BW0_TPC_WANTED_P_OFFSET=0.5\n";

    static quorsim::MmrfTxRouteTruth Route(uint16_t band, uint32_t low, uint32_t high,
                                           double shift) {
        quorsim::MmrfTxRouteTruth route;
        route.band = band;
        route.lowKhz = low;
        route.highKhz = high;
        route.bandwidthsKhz = {kBandwidth};
        const double gains[4] = {24.1, 23.5, 22.2, 21.0};
        for (int k = 0; k < 4; ++k) {
            route.paGainDb[k] = gains[k] + shift;
        }
        route.saturationDbm = 30.0;
        route.couplerDb[0] = 2.3;
        route.couplerDb[1] = 1.7 + shift;
        route.couplerDb[2] = -1.2;
        return route;
    }
    void UseInitialValues(const std::string& text) {
        const std::string path = folder_.File("initial.ini");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        handle_->SetIni(std::make_unique<TIniFile>(path.c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }
    void UseCable(double lossDb) {
        for (uint16_t band : {1, 3}) {
            quorsim::ports::SetPort(quorsim::SimRat::kLte, band, 0, RF_PORT_TYPE_TX, 3);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, 0,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, lossDb}, {20000, lossDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), 3, 0, {{17000, lossDb}, {20000, lossDb}});
    }
    uint32_t Run(CMmrfApcCaV7Class& item) {
        CMmrfFhcCaV7Class driver(Handle(), Id(), 0, nullptr, &item);
        const uint32_t result = driver.RunCalibration(false);
        status_ = driver.ErrorStatus();
        return result;
    }
    const quorsim::MmrfTxRouteTruth& Truth(uint16_t route) {
        truth_ = quorsim::truth::Of(Id());
        return truth_.mmrf.tx.at({0, route});
    }

    // Every stored value of a route against the truth: the middle gains less the backoff,
    // the coupler losses plus it, and the sub-band compensations against the middle channel.
    // Truncation costs up to one step, the detector's rounding half a step more.
    void ExpectStoredTruth(const CMmrfApcCaV7Class& item, uint16_t route, const uint32_t* freqs,
                           size_t count, size_t middle, double backoff, double slack) {
        SCOPED_TRACE("route " + std::to_string(route));
        const TxTpcSetting* s = item.Setting(route, 0);
        ASSERT_NE(s, nullptr);
        const quorsim::MmrfTxRouteTruth& truth = Truth(route);
        const uint32_t mid = freqs[middle];
        for (int k = 0; k < 4; ++k) {
            const double gain = quorsim::mmrf_truth::TxGainDb(truth, k, kBandwidth, mid);
            EXPECT_NEAR(s->paStep[k].paGain, 32.0 * (gain - backoff) - 0.5, 0.5 + slack) << k;
        }
        for (int u = 0; u < 3; ++u) {
            const int k = kPrfIndexOfMode[u];
            const int mode = kPaModeOfStep[k];
            const double coupler = quorsim::mmrf_truth::CouplerDb(truth, mode, mid);
            EXPECT_NEAR(s->couplerLoss[u], 32.0 * (coupler + backoff), 1.5 + slack) << u;
            for (size_t f = 0; f < count; ++f) {
                const double ripple =
                    quorsim::mmrf_truth::TxGainDb(truth, k, kBandwidth, freqs[f]) -
                    quorsim::mmrf_truth::TxGainDb(truth, k, kBandwidth, mid);
                const double pdRipple = quorsim::mmrf_truth::CouplerDb(truth, mode, freqs[f]) -
                                        quorsim::mmrf_truth::CouplerDb(truth, mode, mid);
                EXPECT_NEAR(s->paMode[u].subbandPaGain[f], 32.0 * ripple, 1.0 + 2 * slack)
                    << u << " " << f;
                EXPECT_NEAR(s->paMode[u].subbandCouplerLoss[f], 32.0 * pdRipple, 1.5 + 2 * slack)
                    << u << " " << f;
            }
        }
    }

    // Runs the item with the sub-band gain step check on and `limits` added to the CFG: it
    // passes when `refused` is null, otherwise fails 4000 with a line naming that limit.
    void RunGainStepCheck(const std::string& limits, const char* refused) {
        UseCfg(std::string(kCfg) + "ENABLE_PA_GAIN_STEP_CHECK=1\n" + limits);
        mmrf_testing::g_lines.clear();
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        if (refused == nullptr) {
            EXPECT_EQ(Run(item), 0u) << status_.GetDetail();
            return;
        }
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), 4000);
        EXPECT_STREQ(status_.GetDetail(), "Subband PA Gain(Step Check)");
        EXPECT_GE(LinesWith(refused), 1u);
    }

    CQuorErrorStatus status_;
    quorsim::PhoneTruth truth_;
};

TEST_F(MmrfApcCaV7ClassTest, StoredValuesEqualTheTruthQuietNoisyAndOverACompensatedCable) {
    struct Case {
        const char* name;
        double noiseDb;
        double cableDb;
        double slack;  // steps beyond truncation and the detector's rounding
    };
    for (const Case& c : {Case{"quiet", 0.0, 0.0, 0.0}, Case{"noisy", 0.005, 0.0, 0.75},
                          Case{"lossy compensated cable", 0.0, 6.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        if (c.cableDb != 0.0) {
            UseCable(c.cableDb);
        }
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        ExpectStoredTruth(item, kRoute1, kFrequencies1, 5, kMiddle1, kBackoffDb, c.slack);
        ExpectStoredTruth(item, kRoute3, kFrequencies3, 3, kMiddle3, 0.0, c.slack);
    }
    quorsim::rf::SetNoise({});
}

TEST_F(MmrfApcCaV7ClassTest, AfterTheWriteThePhoneHoldsTheBlocksAndTransmitsWhatIsAskedFor) {
    struct Case {
        const char* name;
        bool v8;
    };
    size_t run = 0;
    for (const Case& c : {Case{"V7 request", false}, Case{"V8 relay", true}}) {
        SCOPED_TRACE(c.name);
        Phone().mmrf.items[kGainModeExtensionItem] = c.v8 ? 1 : 0;
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        const auto writes = quorsim::mmrf_fhc_v7::TrxSettingWrites(Id());
        ASSERT_EQ(writes.size(), ++run);
        EXPECT_EQ(writes.back().v8Form, c.v8);
        EXPECT_EQ(writes.back().lastRequest, 1);
        EXPECT_EQ(writes.back().txEntries, 2u);
        EXPECT_EQ(writes.back().txBlocks, 2u);
        for (const uint16_t route : {kRoute1, kRoute3}) {
            const auto held = quorsim::mmrf_fhc_v7::HeldTxBlocks(Id(), 0, route, kBandwidth);
            ASSERT_EQ(held.size(), 1u);
            MmrfTxTpcBlockV7 expected;
            item.GetNvramBlockByRouteByBw(route, 0, 0, &expected);
            EXPECT_EQ(std::memcmp(held[0].data(), &expected, sizeof expected), 0) << route;
        }
        // Band 1: every PA step at the middle channel and every PA mode's step at the sub-band
        // channels comes out at the power asked for plus the backoff, within the two
        // truncations of the stored gain and the sub-band compensation.
        for (size_t f = 0; f < 5; ++f) {
            for (int k = 0; k < 4; ++k) {
                if (f != kMiddle1 && k == 1) {
                    continue;  // no PA mode transmits step 1 there
                }
                const auto output = quorsim::mmrf_fhc_v7::HeldTxOutputDbm(
                    Id(), 0, kRoute1, kBandwidth, kFrequencies1[f],
                    static_cast<int16_t>(kPrfDbm[k] * 32));
                ASSERT_TRUE(output.has_value());
                EXPECT_NEAR(*output, kPrfDbm[k] + kBackoffDb, 2.0 / 32) << f << " " << k;
            }
        }
    }
}

// The transceiver power test's PUSCH goes out by the blocks the calibration left: band 1's
// middle channel at each PA step reports the power asked for plus the route's backoff, within
// the truncations of the stored gain and of the report (1/32 dB).
TEST_F(MmrfApcCaV7ClassTest, TheTransceiverPowerPuschSendsByTheHeldBlocks) {
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    for (const double asked : {kPrfDbm[0], kPrfDbm[1]}) {
        SCOPED_TRACE(asked);
        ErfTxPuschV5Req request{};
        request.enable = 1;
        request.band = 1;
        request.ulFrequency = static_cast<uint16_t>(kFrequencies1[kMiddle1] / 100);
        request.bandwidth = 3;  // 10 MHz
        request.resourceBlocks = 12;
        request.powerX256 = static_cast<int16_t>(std::lround(asked * 256));
        request.on = 1;
        request.txRoute = kRoute1;
        unsigned char status = 99;
        ASSERT_EQ(platform::QUOR_ERf_TxPusch_V5_r(Id(), 10000, &request, &status), 0);
        const TpcInfoReq query{5};  // LTE
        TpcInfoV2Cnf info{};
        ASSERT_EQ(platform::QUOR_MMRf_GetTpcInfo_2_r(Id(), 10000, &query, &info), 0);
        EXPECT_NEAR(info.antennaOutputPower / 32.0, asked + kBackoffDb, 3.0 / 32);
    }
}

// The same item on NR's band n1 route, then the NR non-signalling PUSCH the test step sends:
// it goes out by the blocks the calibration left, so the instrument reads each power asked for
// (no backoff on NR here) within the truncations of the stored gain and of the reading.
class MmrfApcCaV7NrTest : public MmrfApcCaV7ClassTest {
  protected:
    void SetUp() override {
        MmrfApcCaV7ClassTest::SetUp();
        Phone().nrTables.bands = {{1, 0, 0}};
        Phone().nrTables.txRoutes = {{1, kRoute1, 1, 0, {kBandwidth, 0, 0, 0}}};
        handle_->StartConfig().SetFlag(START_FLAG_LTE_APC, 0);
        handle_->StartConfig().SetFlag(START_FLAG_NR_APC, 1);
        for (const int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
            quorsim::ports::SetPort(quorsim::SimRat::kNr, 1, 0, type,
                                    type == RF_PORT_TYPE_TX ? 1 : 2);
        }
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        truth.mmrf.tx[{1, kRoute1}] = Route(1, 1920000, 1980000, 0.8);
        quorsim::truth::Set(Id(), truth);
        UseCfg("[NR Common]\nNR_BAND=1\n");
        UseInitialValues(Section("NR n1 BW0 TPC", kFrequencies1, 5));
    }
    uint32_t RunNr(CMmrfApcCaV7Class& item) {
        CMmrfFhcCaV7Class driver(Handle(), Id(), 1, nullptr, &item);
        const uint32_t result = driver.RunCalibration(false);
        status_ = driver.ErrorStatus();
        return result;
    }
    // The NR Tx test step on band n1's route at the middle channel: the measured power.
    double MeasureNrPusch(double powerDbm) {
        const uint32_t ulKhz = kFrequencies1[kMiddle1];
        EXPECT_EQ(platform::VANTIX_NR_SwitchRfPort_r(Id(), RF_PORT_TYPE_TX, 1), 0);
        EXPECT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(Id(), 1, RF_PORT_TYPE_TX, 0, 1), 0);
        const NrTradNsftPreSetting preset{1, 0, 10, 0, 0, 0};
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_PreSetting_r(Id(), &preset), 0);
        NrTradNsftTxMeasure setup{};
        setup.powerTest = 1;
        setup.band = 1;
        setup.ulFrequencyKhz = ulKhz;
        setup.expectedPowerDbm = static_cast<float>(powerDbm);
        setup.dlSyncFrequencyKhz = ulKhz + 190000;
        setup.dlSyncPowerDbm = -60.0f;
        setup.bandwidthMHz = 10;
        setup.rbLength = 10;
        setup.duplex = 1;
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(Id(), &setup), 0);
        NrPuschNsftRequest request{};
        request.form = 1;
        request.band = 1;
        request.duplex = 1;
        request.ulFrequencyKhz = ulKhz;
        request.bandwidthRbs = 10000;  // 10 MHz (52 RBs at 15 kHz)
        request.rbOffset = 20;
        request.rbLength = 10;
        request.mcs = 2;
        request.powerX256 = static_cast<int32_t>(std::lround(powerDbm * 256));
        request.txRoute = kRoute1;
        NrTxPuschV7Req raw{};
        std::memcpy(&raw, &request, sizeof raw);
        unsigned int status = 99;
        EXPECT_EQ(platform::QUOR_NRf_TxPusch_V7_r(Id(), 10000, &raw, &status), 0);
        EXPECT_EQ(status, 0u);
        NrNsftTxStepReport report{};
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(Id(), &setup, &report), 0);
        EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(Id(), 5000), 0);
        return report.txPowerDbm;
    }
};

TEST_F(MmrfApcCaV7NrTest, TheNrTestPuschSendsByTheHeldBlocks) {
    CMmrfApcCaV7Class item(Handle(), Id(), 1);
    ASSERT_EQ(RunNr(item), 0u) << status_.GetDetail();
    ASSERT_EQ(quorsim::mmrf_fhc_v7::HeldTxBlocks(Id(), 1, kRoute1, kBandwidth).size(), 1u);
    for (const double asked : {kPrfDbm[0], kPrfDbm[2], 14.0}) {
        SCOPED_TRACE(asked);
        EXPECT_NEAR(MeasureNrPusch(asked), asked, 3.0 / 32);
    }
}

TEST_F(MmrfApcCaV7ClassTest, TheDumpReadBackGivesTheSameSettings) {
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    TIniFile dump(folder_.File("dump.ini").c_str());
    ASSERT_EQ(item.ExportToFile(&dump, nullptr), 0);
    EXPECT_EQ(dump.ReadString("LTE BAND1 BW0 TPC", "Pa control prf", ""), "23,17,10,3,0,0,0,0,0,0");
    EXPECT_EQ(dump.ReadString("LTE BAND1 BW0 TPC", "Pa control dc2dc level", ""),
              "3.4V,3.0V,1.0V,0.9V,0.0V,0.0V,0.0V,0.0V,0.0V,0.0V");

    CMmrfApcCaV7Class again(Handle(), Id(), 0);
    again.ParseCalibrationConfig();
    ASSERT_EQ(again.ImportFromFile(&dump, nullptr), 0);
    for (const uint16_t route : {kRoute1, kRoute3}) {
        MmrfTxTpcBlockV7 written;
        MmrfTxTpcBlockV7 read;
        item.GetNvramBlockByRouteByBw(route, 0, 0, &written);
        again.GetNvramBlockByRouteByBw(route, 0, 0, &read);
        EXPECT_EQ(std::memcmp(&written, &read, sizeof read), 0) << route;
        EXPECT_EQ(again.Setting(route, 0)->middleChannelIndex,
                  item.Setting(route, 0)->middleChannelIndex);
    }
}

TEST_F(MmrfApcCaV7ClassTest, APowerDifferenceOf12Point5DbFails4000) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    for (double& gain : truth.mmrf.tx[{0, kRoute1}].paGainDb) {
        gain = 20.0 + 12.5;
    }
    quorsim::truth::Set(Id(), truth);
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_STREQ(status_.GetDetail(), "power Diff of measure power and Prf");
    EXPECT_EQ(LinesWith("instMeasuredPwr - prf = powerDiff(12.500000) is out of range "
                        "[-12.000000,12.000000]"),
              1u);
    // Nothing reached the phone.
    EXPECT_TRUE(quorsim::mmrf_fhc_v7::TrxSettingWrites(Id()).empty());
}

// A difference on either end of the default range is inside it: both ends are included.
TEST_F(MmrfApcCaV7ClassTest, APowerDifferenceOfExactly12DbPasses) {
    for (const double difference : {12.0, -12.0}) {
        SCOPED_TRACE(difference);
        quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
        for (double& gain : truth.mmrf.tx[{0, kRoute1}].paGainDb) {
            gain = 20.0 + difference;
        }
        quorsim::truth::Set(Id(), truth);
        mmrf_testing::g_lines.clear();
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        Run(item);
        EXPECT_STRNE(status_.GetDetail(), "power Diff of measure power and Prf");
        EXPECT_EQ(LinesWith("is out of range [-12.000000,12.000000]"), 0u);
    }
}

// The measured-minus-Prf range is the route's own when the CFG gives one: a maximum of 0.5 dB
// fails the evaluation that the default 12 dB lets pass.
TEST_F(MmrfApcCaV7ClassTest, TheRoutesOwnPowerDifferenceRangeIsApplied) {
    UseCfg(std::string(kCfg) + "BAND1_LTE_DIFFERENCE_BETWEEN_MEASURED_POWER_AND_PRF_MAX=0.5\n");
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4000);
    EXPECT_STREQ(status_.GetDetail(), "power Diff of measure power and Prf");
    EXPECT_EQ(LinesWith("is out of range [-12.000000,0.500000]"), 1u);
}

// Each Tx entry's middle-channel evaluation logs the coupler-loss header as given.
TEST_F(MmrfApcCaV7ClassTest, EachEntryLogsTheCouplerLossHeader) {
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    EXPECT_EQ(LinesWith("Power Step, Frequency, Current PD CPL, PD Report, Measured Power, New PD "
                        "CPL = Current PD CPL + (PD Report + Backoff - Measured Power)"),
              2u);
}

TEST_F(MmrfApcCaV7ClassTest, StoredValuesOutsideTheirRangesFailTheCheck) {
    struct Case {
        const char* key;
        const char* detail;
    };
    // The truth's high-mode gain is about 24 dB (771 steps), its coupler losses about 2.3 dB,
    // its sub-band PA ripples up to 0.6 dB and its detector's slope 0.2 dB at the band's ends.
    for (const Case& c :
         {Case{"BAND1_LTE_TPC_PA_HIGH_GAIN_MAX=600", "Middle Channel PA Gain"},
          Case{"BAND1_LTE_TPC_POWER_DETECTOR_GAIN_MAX=40", "Middle Channel CouplerLoss"},
          Case{"BAND1_LTE_TPC_SUBBAND_POWER_OFFSET_DB_COMP_MAX=0.2", "Subband PA Gain"},
          Case{"BAND1_LTE_TPC_SUBBAND_POWER_DETECTOR_POWER_OFFSET_DB_COMP_MAX=0.05",
               "Subband PD Coupler Loss"},
          Case{"ENABLE_PA_GAIN_STEP_CHECK=1\nTX_GAIN_SUBBAND_STEP=0.05",
               "Subband PA Gain(Step Check)"}}) {
        SCOPED_TRACE(c.key);
        UseCfg(std::string(kCfg) + c.key + "\n");
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), 4000);
        EXPECT_STREQ(status_.GetDetail(), c.detail);
    }
}

// The sub-band PA gain step from channel f - 1 to f is held to the band's edge limit when f is
// 1 or the last channel, to its step limit otherwise. Band 1's channels 20, 8, 8 and 20 MHz
// apart on a gain slope of 0.03 dB/MHz step about 0.6, 0.24, 0.24 and 0.6 dB.
TEST_F(MmrfApcCaV7ClassTest, TheSubbandGainStepOfTheEdgeChannelsHasItsOwnLimit) {
    const uint32_t frequencies[] = {1922000, 1942000, 1950000, 1958000, 1978000};
    UseInitialValues(Section("LTE BAND1 BW0 TPC", frequencies, 5) +
                     Section("LTE BAND3 BW0 TPC", kFrequencies3, 3));
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, kRoute1}].gainSlopeDbPerMHz = 0.03;
    truth.mmrf.tx[{0, kRoute1}].rippleDb = 0.0;
    quorsim::truth::Set(Id(), truth);
    const struct {
        const char* limits;
        const char* refused;  // the limit of the failed step, none when the check passes
    } cases[] = {
        {"TX_GAIN_SUBBAND_STEP_BAND1=0.4\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.8\n", nullptr},
        {"TX_GAIN_SUBBAND_STEP_BAND1=0.4\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.5\n", "max: 0.50)"},
        {"TX_GAIN_SUBBAND_STEP_BAND1=0.15\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.8\n", "max: 0.15)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limits);
        RunGainStepCheck(c.limits, c.refused);
    }
}

// The last channel of a setting is an edge channel whether a channel 0 follows it (63 channels)
// or the list ends (all 64): its 0.75 dB step (25 MHz at 0.03 dB/MHz) passes the edge limit of
// 0.8 dB though it exceeds the limit of 0.4 dB of the inner channels (0.015 dB steps).
TEST_F(MmrfApcCaV7ClassTest, TheLastOfALongSettingIsAnEdgeChannel) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(Id());
    truth.mmrf.tx[{0, kRoute1}].gainSlopeDbPerMHz = 0.03;
    truth.mmrf.tx[{0, kRoute1}].rippleDb = 0.0;
    quorsim::truth::Set(Id(), truth);
    const struct {
        uint32_t channels;
        const char* limits;
        const char* refused;  // the limit of the failed step, none when the check passes
    } cases[] = {
        {64, "TX_GAIN_SUBBAND_STEP_BAND1=0.4\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.8\n", nullptr},
        {64, "TX_GAIN_SUBBAND_STEP_BAND1=0.4\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.7\n", "max: 0.70)"},
        {63, "TX_GAIN_SUBBAND_STEP_BAND1=0.4\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.8\n", nullptr},
        {63, "TX_GAIN_SUBBAND_STEP_BAND1=0.4\nTX_GAIN_SUBBAND_EDGE_STEP_BAND1=0.7\n", "max: 0.70)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + c.limits);
        std::vector<uint32_t> frequencies;
        for (uint32_t k = 0; k + 1 < c.channels; ++k) {
            frequencies.push_back(1922000 + 500 * k);
        }
        frequencies.push_back(1978000);
        UseInitialValues(Section("LTE BAND1 BW0 TPC", frequencies.data(), frequencies.size()) +
                         Section("LTE BAND3 BW0 TPC", kFrequencies3, 3));
        RunGainStepCheck(c.limits, c.refused);
    }
}

// The route-bandwidth entries of a band share a plan while their 16-channel DUT entries fit:
// two bandwidths of five channels each take one entry apiece.
TEST_F(MmrfApcCaV7ClassTest, TheBandwidthsOfARouteShareOnePlan) {
    Phone().lteTables.txRoutes = {{1, kRoute1, 2, 0, {kBandwidth, 20000, 0, 0}},
                                  {3, kRoute3, 1, 0, {kBandwidth, 0, 0, 0}}};
    handle_->ResetTargetInfo();
    UseInitialValues(Section("LTE BAND1 BW0 TPC", kFrequencies1, 5) +
                     Section("LTE BAND1 BW1 TPC", kFrequencies1, 5) +
                     Section("LTE BAND3 BW0 TPC", kFrequencies3, 3));
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    std::vector<MmrfFhcV7TxPlan> plans;
    item.ArrangeTxCalibraitonPlanByInstrumentLimit(1000, 1, &plans);
    ASSERT_EQ(plans.size(), 1u);
    ASSERT_EQ(plans[0].size(), 2u);
    EXPECT_EQ(plans[0][0].route, kRoute1);
    EXPECT_EQ(plans[0][1].route, kRoute1);
    EXPECT_EQ(plans[0][1].bandwidthValue, 20000u);
}

// A plan holds no more 16-channel DUT entries than the round's request has Tx entries (71),
// ceil(channels / 16) per route-bandwidth: 28 of 4 each (64 or 49 channels) make 17 and 11.
TEST_F(MmrfApcCaV7ClassTest, APlanHoldsNoMoreDutEntriesThanTheRequestsSeventyOne) {
    for (const uint32_t channels : {64u, 49u}) {
        SCOPED_TRACE(channels);
        std::vector<uint32_t> frequencies;
        for (uint32_t k = 0; k < channels; ++k) {
            frequencies.push_back(1932000 + 500 * k);
        }
        Phone().lteTables.txRoutes.clear();
        std::string values;
        for (uint16_t r = 0; r < 7; ++r) {
            Phone().lteTables.txRoutes.push_back(
                {1, static_cast<uint16_t>(kRoute1 + 20 + r), 4, 0, {5000, 10000, 15000, 20000}});
            for (int b = 0; b < 4; ++b) {
                const std::string ca = r == 0 ? "" : "CA" + std::to_string(r - 1) + " ";
                const std::string name = "LTE BAND1 " + ca + "BW" + std::to_string(b) + " TPC";
                values += Section(name.c_str(), frequencies.data(), frequencies.size());
            }
        }
        handle_->ResetTargetInfo();
        UseInitialValues(values);
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        item.ParseCalibrationConfig();
        item.PopulateInitialValues();
        std::vector<MmrfFhcV7TxPlan> plans;
        item.ArrangeTxCalibraitonPlanByInstrumentLimit(UINT32_MAX, 1, &plans);
        ASSERT_EQ(plans.size(), 2u);
        EXPECT_EQ(plans[0].size(), 17u);
        EXPECT_EQ(plans[1].size(), 11u);
    }
}

// The dummy Tx of a fixed carkit is the first calibration route on that carkit; a carkit no
// route uses has none.
TEST_F(MmrfApcCaV7ClassTest, TheDummyTxOfAFixedCarkitIsTheRouteOnIt) {
    Phone().carkits.lteTx = {{kRoute1, 1, 1, 0}, {kRoute3, 3, 2, 0}};
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    CMmrfCarkitMappingHandleClass mapping(Handle(), RAT_INDEX_LTE);
    mapping.LoadMapping();
    for (const auto& [carkit, route] : {std::pair<int32_t, uint16_t>{1, kRoute1}, {2, kRoute3}}) {
        SCOPED_TRACE(carkit);
        MmrfFhcV7TxRouteEntry entry;
        item.ArrangeDummyTxCalibraitonPlanByFixCarkit(carkit, mapping, &entry);
        EXPECT_EQ(entry.route, route);
    }
    MmrfFhcV7TxRouteEntry entry;
    try {
        item.ArrangeDummyTxCalibraitonPlanByFixCarkit(5, mapping, &entry);
        ADD_FAILURE() << "a carkit without a route gave a dummy Tx";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 3000);
    }
    EXPECT_EQ(LinesWith("Can't find Tx route with carkit (Dummy_TX_Use_Carkit = 5) for dummy Tx."),
              1u);
}

TEST_F(MmrfApcCaV7ClassTest, ARouteOnABypassedCarkitIsMeasuredButKeepsItsValues) {
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    item.SetTxBypassRoutes({kRoute3});
    calPlan plan;
    plan.band = 3;
    MmrfFhcV7TxRouteEntry entry;
    entry.route = kRoute3;
    entry.dutEntryCount = 1;
    plan.tx = {entry};
    MmrfFhcV7TxReport report{};
    report.usedPowerSteps[kMiddle3] = 4;
    for (int j = 0; j < 4; ++j) {
        report.measuredPower[kMiddle3][j] = kPrfDbm[3 - j] + 3.0;
    }
    plan.txReports.push_back(report);
    const TxTpcSetting before = *item.Setting(kRoute3, 0);
    item.EvaluateCalibrationResult(plan);
    EXPECT_EQ(std::memcmp(item.Setting(kRoute3, 0), &before, sizeof before), 0);
    EXPECT_GE(LinesWith("TX Mid Channel calibration result of Band: 3"), 1u);
}

// A route the run does not calibrate (a bypassed car kit) keeps both sub-band tables the file
// gives, as it is never evaluated; a calibrated route takes neither without the sub-band
// initial-gain switch.
TEST_F(MmrfApcCaV7ClassTest, ABypassedRouteKeepsTheFilesSubbandTables) {
    std::string band3 = Section("LTE BAND3 BW0 TPC", kFrequencies3, 3);
    std::string band1 = Section("LTE BAND1 BW0 TPC", kFrequencies1, 5);
    for (int u = 0; u < 3; ++u) {
        const std::string mode = std::to_string(u);
        const std::string rows = "Tx compensation pa gain pa " + mode + "=0.5,-0.25,1\n" +
                                 "Tx compensation power detector pa " + mode + "=-1,0.125,2\n";
        band3 += rows;
        band1 += rows;
    }
    UseInitialValues(band1 + band3);
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.SetTxBypassRoutes({kRoute3});
    item.PopulateInitialValues();
    const int16_t gains[3] = {16, -8, 32};
    const int16_t losses[3] = {-32, 4, 64};
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(u);
        const TxTpcPaModeSetting& kept = item.Setting(kRoute3, 0)->paMode[u];
        const TxTpcPaModeSetting& calibrated = item.Setting(kRoute1, 0)->paMode[u];
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(kept.subbandPaGain[f], gains[f]) << f;
            EXPECT_EQ(kept.subbandCouplerLoss[f], losses[f]) << f;
            EXPECT_EQ(calibrated.subbandCouplerLoss[f], 0) << f;
        }
    }
}

TEST_F(MmrfApcCaV7ClassTest, InitialValuesThatDoNotFitAreRefused) {
    struct Case {
        const char* name;
        const char* from;  // in band 3's section
        const char* to;
        int32_t code;
    };
    const Case cases[] = {
        {"missing section", "[LTE BAND3 BW0 TPC]", "[LTE BAND3 BW1 TPC]", 2000},
        {"DC-DC level without V", "3.4V,3.0V,1.0V,0.9V", "3.4V,3.0V,1.0,0.9V", 2002},
        // Only an absent key takes the default levels; a list with no text for a step used
        // gives that step no level.
        {"no DC-DC level", "level=3.4V,3.0V,1.0V,0.9V", "level=", 2002},
        {"a DC-DC level fewer than the steps", "3.4V,3.0V,1.0V,0.9V", "3.4V,3.0V,1.0V", 2002},
        {"a DC-DC level below 0.1V", "3.4V,3.0V,1.0V,0.9V", "3.4V,3.0V,1.0V,0.0V", 2002},
        {"frequency outside the uplink", "=1712000,", "=1700000,", 2002},
        {"a frequency of 200 GHz", "=1712000,", "=200000000,", 2002},
        {"a negative frequency", "=1712000,", "=-5,", 2002},
        {"no frequency", "=1712000,", "=0,", 2002},
        {"no frequency at or above the centre", "=1712000,1747500,1783000", "=1712000,1713000",
         2002},
        {"eleven PA control steps", "Pa section number=4", "Pa section number=11", 2002},
        {"four PA modes", "Pa mode number=3", "Pa mode number=4", 2002},
        {"a Prf index past the steps", "Pa mode prf_idx=0,2,3", "Pa mode prf_idx=0,2,4", 2002},
        {"a PA mode map past the modes", "Pa mode map=0,0,1,2", "Pa mode map=0,0,1,3", 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string band3 = Section("LTE BAND3 BW0 TPC", kFrequencies3, 3);
        const size_t at = band3.find(c.from);
        ASSERT_NE(at, std::string::npos);
        band3.replace(at, std::strlen(c.from), c.to);
        UseInitialValues(Section("LTE BAND1 BW0 TPC", kFrequencies1, 5) + band3);
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), c.code);
        EXPECT_TRUE(quorsim::mmrf_fhc_v7::Rounds(Id()).empty());
    }
    EXPECT_EQ(LinesWith("[LTE BAND3 BW0 TPC] Pa control dc2dc level value format is error"), 4u);
    EXPECT_EQ(LinesWith("TX frequency (1700000) is out of range (1710000, 1785000)"), 1u);
    EXPECT_EQ(LinesWith("TX frequency (200000000) is out of range (1710000, 1785000)"), 1u);
    EXPECT_EQ(LinesWith("TX frequency (-5) is out of range (1710000, 1785000)"), 1u);
    EXPECT_EQ(LinesWith("UL Frequency count is 0. Please check section [LTE BAND3 BW0 TPC]"), 1u);
}

// A gain for a route/BW the run has no setting of is only logged: nothing is written.
TEST_F(MmrfApcCaV7ClassTest, AGainForARouteWithoutSettingIsOnlyLogged) {
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    ASSERT_EQ(item.Setting(999, 0), nullptr);
    const uint16_t before = item.Setting(kRoute1, 0)->paStep[0].paGain;
    item.SetMiddleChannelPaGainByRouteByBw(999, 0, 0, 1234);
    EXPECT_EQ(item.Setting(999, 0), nullptr);
    EXPECT_EQ(item.Setting(kRoute1, 0)->paStep[0].paGain, before);
    EXPECT_EQ(LinesWith("Route: 999, BW index: 0, PA Level: 0, PA Gain: 1234"), 1u);
}

// The Tx settings go to the phone with a 30,000 ms time-out, in either request form.
TEST_F(MmrfApcCaV7ClassTest, TheTxSettingsAreSentWithAThirtySecondTimeOut) {
    for (const bool v8 : {false, true}) {
        SCOPED_TRACE(v8);
        Phone().mmrf.items[kGainModeExtensionItem] = v8 ? 1 : 0;
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
        const std::string sent =
            v8 ? "QUOR_MMRf_EN_SetTRxSetting_V8_r" : "QUOR_MMRf_EN_SetTRxSetting_V7_r";
        size_t count = 0;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == sent) {
                ++count;
                EXPECT_EQ(entry.fields.rfind("timeout=30000 ", 0), 0u) << entry.fields;
            }
        }
        EXPECT_GE(count, 1u);
    }
}

TEST_F(MmrfApcCaV7ClassTest, EveryPhoneAndInstrumentCallFailingOnItsOwnFailsTheRun) {
    struct Case {
        const char* function;
        int32_t code;
        bool v8;
    };
    const Case cases[] = {
        {"VANTIX_EN_FHC_CA_V7_Config_r", 5011, false},
        {"QUOR_MMRf_EN_FHC_V7_r", 4001, false},
        {"QUOR_MMRf_EnGetPaPdTempComp_V7_r", 4001, false},
        {"VANTIX_EN_FHC_CA_V7_FetchResult_r", 5011, false},
        {"QUOR_MMRf_EN_SetTRxSetting_V7_r", 4003, false},
        {"QUOR_MMRf_EN_SetTRxSetting_V8_r", 4003, true},
    };
    Phone().mmrf.items[kMmrfItemFhcGetTempCompensationInfo] = 1;
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.times = 0;
    sweep.expectFailed = [&](const testing_support::JournalCall& call) {
        const Case& c = testing_support::CaseOf(cases, call);
        Phone().mmrf.items[kGainModeExtensionItem] = c.v8 ? 1 : 0;
        CMmrfApcCaV7Class item(Handle(), Id(), 0);
        EXPECT_EQ(Run(item), 1u);
        EXPECT_EQ(status_.GetCode(), c.code);
    };
    testing_support::ExpectEachCallFails(testing_support::FirstCallsOf(cases), sweep);
    // A V8 phone that takes the command but refuses to store fails the write too.
    Phone().mmrf.items[kGainModeExtensionItem] = 1;
    quorsim::mmrf_fhc_v7::SetTrxSettingV8Refused(Id(), true);
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    EXPECT_EQ(Run(item), 1u);
    EXPECT_EQ(status_.GetCode(), 4003);
    EXPECT_EQ(LinesWith("tx_status_code: tx store refused"), 1u);
}

TEST_F(MmrfApcCaV7ClassTest, TemperatureRecordsOfEveryPlanAreUsedUpInCombinedRounds) {
    UseCfg(std::string(kCfg) + "[EN FHC]\nBandCombine=1\n");
    Phone().mmrf.items[kMmrfItemFhcGetTempCompensationInfo] = 1;
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    EXPECT_EQ(quorsim::mmrf_fhc_v7::Rounds(Id()).size(), 1u);
    EXPECT_EQ(item.TemperatureRecordCount(), 0u);
    ExpectStoredTruth(item, kRoute3, kFrequencies3, 3, kMiddle3, 0.0, 0.0);
    // The temperature columns show the phone's records.
    EXPECT_GE(LinesWith((std::string(",") + std::string(50, ' ') + "2048,").c_str()), 1u);
}

// A band plan of a band without Tx is not evaluated and leaves the temperature records to the
// plans that are.
TEST_F(MmrfApcCaV7ClassTest, ARxOnlyBandPlanLeavesTheTemperatureRecords) {
    Phone().mmrf.items[kMmrfItemFhcGetTempCompensationInfo] = 1;
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.AddTemperatureRecord(MmrfFhcV7PaPdTemperatureRecord{});
    calPlan plan;
    plan.band = 7;
    plan.rxOnlyBand = 1;
    MmrfFhcV7TxRouteEntry entry;
    entry.route = kRoute1;
    entry.dutEntryCount = 1;
    plan.tx = {entry};
    item.EvaluateCalibrationResult(plan);
    EXPECT_EQ(item.TemperatureRecordCount(), 1u);
    EXPECT_EQ(LinesWith("This band (7) is RX only band, therefore, bypass evaluation."), 1u);
}

TEST_F(MmrfApcCaV7ClassTest, TxPlansFollowTheStepLimitTheCarkitsAndTheBandsWithoutTx) {
    // Band 7 has Rx only: its Rx routes are triggered by band 1's first route.
    Phone().lteTables.bands = {{1, 0, 0}, {3, 0, 0}, {7, 1, 0}};
    UseCfg("[LTE Common]\nLTE_BAND=1,3,7\n");
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    const auto routes = [](const std::vector<MmrfFhcV7TxPlan>& plans) {
        std::vector<std::vector<uint16_t>> out;
        for (const MmrfFhcV7TxPlan& plan : plans) {
            out.emplace_back();
            for (const MmrfFhcV7TxRouteEntry& entry : plan) {
                out.back().push_back(entry.route);
            }
        }
        return out;
    };
    using Routes = std::vector<std::vector<uint16_t>>;
    std::vector<MmrfFhcV7TxPlan> plans;
    item.ArrangeTxCalibraitonPlanByInstrumentLimit(1000, 1, &plans);
    ASSERT_EQ(routes(plans), (Routes{{kRoute1}}));
    // The middle channel's four steps and three at each of the other four channels.
    EXPECT_EQ(plans[0][0].stepCount, 16u);
    EXPECT_EQ(plans[0][0].bandwidthValue, kBandwidth);
    item.ArrangeTxCalibraitonPlanByInstrumentLimit(1000, 7, &plans);
    EXPECT_EQ(routes(plans), (Routes{{kRoute1}}));

    const std::vector<MmrfFhcV7CarkitRoute> byCarkit = {{1, kRoute1}, {1, kRoute3}, {2, kRoute3}};
    item.ArrangeTxCalibraitonPlanByCarkit(1000, byCarkit, &plans);
    EXPECT_EQ(routes(plans), (Routes{{kRoute1, kRoute3}, {kRoute3}}));
    // 16 + 10 steps pass a limit of 20.
    item.ArrangeTxCalibraitonPlanByCarkit(20, byCarkit, &plans);
    EXPECT_EQ(routes(plans), (Routes{{kRoute1}, {kRoute3}, {kRoute3}}));
    // A route on a bypassed carkit is in no plan.
    item.SetTxBypassRoutes({kRoute3});
    item.ArrangeTxCalibraitonPlanByCarkit(1000, byCarkit, &plans);
    EXPECT_EQ(routes(plans), (Routes{{kRoute1}}));

    MmrfFhcV7TxRouteEntry dummy;
    item.ArrangeDummyTxCalibraitonPlan(&dummy);
    EXPECT_EQ(dummy.route, kRoute1);
    EXPECT_EQ(dummy.bandwidthIndex, 0u);

    // Without any band that has Tx the Rx-only band has nothing to trigger it.
    UseCfg("[LTE Common]\nLTE_BAND=7\n");
    CMmrfApcCaV7Class rxOnly(Handle(), Id(), 0);
    rxOnly.ParseCalibrationConfig();
    try {
        rxOnly.ArrangeTxCalibraitonPlanByInstrumentLimit(1000, 7, &plans);
        ADD_FAILURE() << "an Rx-only band without a Tx band was arranged";
    } catch (const CQuorErrorStatus& status) {
        EXPECT_EQ(status.GetCode(), 1002);
        EXPECT_STREQ(status.GetDetail(), "No LTE TX calibration bands is configured");
    }
    EXPECT_EQ(LinesWith("There is no any configured TX band. Please check CFG file."), 1u);
}

// A round's records must be there: without the DUT record nothing is arranged; without the
// instrument record the DUT entries are made first, then the round fails.
TEST_F(MmrfApcCaV7ClassTest, ARoundWithoutItsDutOrInstrumentRecordFails3000NamingIt) {
    UseCfg("[LTE Common]\nLTE_BAND=1\n");
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    item.ParseCalibrationConfig();
    item.PopulateInitialValues();
    MmrfFhcV7TxRouteEntry route;
    route.route = kRoute1;
    route.bandwidthValue = kBandwidth;
    const auto fails = [&](calPlan& plan) {
        try {
            item.ArrangeCalibrationPlan(plan);
        } catch (const CQuorErrorStatus& status) {
            return std::make_pair(status.GetCode(), std::string(status.GetDetail()));
        }
        return std::make_pair(0, std::string());
    };
    calPlan noDut;
    noDut.band = 1;
    noDut.tx = {route};
    noDut.pInstArrangedPlanV7 = std::make_unique<FhcTrxBandParam>();
    EXPECT_EQ(fails(noDut), std::make_pair(3000, std::string("NULL pointer:pDutArrangedPlanV7")));
    EXPECT_EQ(LinesWith("pDutArrangedPlanV7 is NULL."), 1u);
    EXPECT_EQ(noDut.tx[0].dutEntryCount, 0);

    calPlan noInst;
    noInst.band = 1;
    noInst.tx = {route};
    noInst.pDutArrangedPlanV7 = std::make_unique<MmrfFhcV7DutArrangedPlan>();
    EXPECT_EQ(fails(noInst), std::make_pair(3000, std::string("NULL pointer:pInstArrangedPlanV7")));
    EXPECT_EQ(LinesWith("CMmrfApcCaV7Class::calPlan.pInstArrangedPlanV7 == NULL"), 1u);
    EXPECT_EQ(noInst.pDutArrangedPlanV7->txEntries.size(), 1u);
    EXPECT_EQ(noInst.tx[0].dutEntryCount, 1);
}

TEST_F(MmrfApcCaV7ClassTest, MultiPortRoundsRunPerTxCarkitAndABypassedCarkitKeepsItsRoute) {
    // Band 1's route on carkit 1, band 3's on carkit 2, which is bypassed.
    handle_->StartConfig().SetFlag(START_FLAG_LTE_TWO_PORT_CAL, 1);
    Phone().carkits.lteTx = {{kRoute1, 1, 1, 0}, {kRoute3, 3, 2, 0}};
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 1, 1, RF_PORT_TYPE_TX, 4);
    quorsim::ports::SetPort(quorsim::SimRat::kLte, 3, 2, RF_PORT_TYPE_TX, 5);
    UseCfg(std::string(kCfg) + "[Bypass Setting]\nBypassCarkitNumber=2\n");
    CMmrfApcCaV7Class item(Handle(), Id(), 0);
    ASSERT_EQ(Run(item), 0u) << status_.GetDetail();
    const auto rounds = quorsim::mmrf_fhc_v7::Rounds(Id());
    ASSERT_EQ(rounds.size(), 1u);
    EXPECT_EQ(rounds[0].txCarkit, 1);
    ExpectStoredTruth(item, kRoute1, kFrequencies1, 5, kMiddle1, kBackoffDb, 0.0);
    // The bypassed route keeps its initial values and is written with them.
    const TxTpcSetting* kept = item.Setting(kRoute3, 0);
    ASSERT_NE(kept, nullptr);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(kept->paStep[k].paGain, 640) << k;
    }
    EXPECT_EQ(quorsim::mmrf_fhc_v7::HeldTxBlocks(Id(), 0, kRoute3, kBandwidth).size(), 1u);
}

// ---- the file sections and the NVRAM requests on their own ----

TEST(MmrfTxTpcSettingFileTest, SectionNamesCarryTheCaIndexOfLaterRoutes) {
    struct Case {
        uint32_t rat;
        uint16_t band;
        size_t routeIndex;
        uint8_t bandwidth;
        const char* section;
    };
    for (const Case& c :
         {Case{0, 1, 0, 0, "LTE BAND1 BW0 TPC"}, Case{0, 1, 2, 3, "LTE BAND1 CA1 BW3 TPC"},
          Case{1, 78, 0, 4, "NR n78 BW4 TPC"}, Case{1, 78, 1, 1, "NR n78 CA0 BW1 TPC"}}) {
        EXPECT_EQ(TxTpcSectionName(c.rat, c.band, c.routeIndex, c.bandwidth), c.section);
    }
}

TEST(MmrfTxTpcNvramRequestTest, RequestsStartARouteWhileAtMost127BlocksAreUsed) {
    struct Case {
        const char* name;
        size_t routes;
        size_t frequencies;
        std::vector<size_t> entries;  // per request
    };
    for (const Case& c :
         {Case{"200 of one block", 200, 16, {128, 72}}, Case{"33 of four blocks", 33, 64, {32, 1}},
          Case{"127 of one block and one of four", 128, 0, {128}}}) {
        SCOPED_TRACE(c.name);
        std::vector<TxTpcSetting> settings(c.routes);
        std::vector<TxTpcNvramEntry> entries;
        for (size_t i = 0; i < c.routes; ++i) {
            const size_t count = c.frequencies != 0 ? c.frequencies : (i + 1 == c.routes ? 64 : 16);
            settings[i].ulFrequencyCount = static_cast<uint8_t>(count);
            settings[i].band = 1;
            for (size_t f = 0; f < count; ++f) {
                settings[i].ulFrequencyKhz[f] = 1920000 + static_cast<uint32_t>(f) * 100;
            }
            entries.push_back({&settings[i], static_cast<uint16_t>(i), 10000});
        }
        const auto requests = PackTxTpcRequests(1, entries);
        ASSERT_EQ(requests.size(), c.entries.size());
        size_t route = 0;
        for (size_t r = 0; r < requests.size(); ++r) {
            EXPECT_EQ(requests[r]->rat, 1u);
            EXPECT_EQ(requests[r]->txCount, c.entries[r]) << r;
            // Only the final request ends the write.
            EXPECT_EQ(requests[r]->lastRequest, r + 1 == requests.size() ? 1 : 0) << r;
            size_t blocks = 0;
            for (size_t e = 0; e < requests[r]->txCount; ++e, ++route) {
                EXPECT_EQ(requests[r]->tx[e].route, route);
                blocks += requests[r]->tx[e].blockCount;
            }
            EXPECT_LE(blocks, kTrxSettingTxEntries);
        }
        EXPECT_EQ(route, c.routes);
    }
}

TEST(MmrfTxTpcNvramRequestTest, TwentyFrequenciesMakeTwoBlocksAndTheV8RelayKeepsThem) {
    TxTpcSetting setting;
    setting.band = 3;
    setting.paSectionNumber = 2;
    setting.ulFrequencyCount = 20;
    for (size_t f = 0; f < 20; ++f) {
        setting.ulFrequencyKhz[f] = 1710000 + static_cast<uint32_t>(f) * 1000;
        setting.paMode[1].subbandPaGain[f] = static_cast<int16_t>(f + 1);
    }
    setting.paStep[0].prf = 736;
    setting.paStep[5].prf = 99;  // beyond the section number: not in the phone's block
    const auto requests = PackTxTpcRequests(0, {{&setting, 12, 20000}});
    ASSERT_EQ(requests.size(), 1u);
    const MmrfTrxSettingV7Request& request = *requests[0];
    ASSERT_EQ(request.txCount, 1u);
    EXPECT_EQ(request.tx[0].blockCount, 2u);
    EXPECT_EQ(request.tx[0].bandwidthKhz, 20000u);
    EXPECT_EQ(request.txBlock[1].frequencyKhz[3], 1729000u);
    EXPECT_EQ(request.txBlock[1].frequencyKhz[4], 0u);
    EXPECT_EQ(request.txBlock[1].paMode[1].subbandPaGain[3], 20);
    EXPECT_EQ(request.txBlock[1].paMode[1].subbandPaGain[4], 0);
    EXPECT_EQ(request.txBlock[0].paStep[0].prf, 736);
    EXPECT_EQ(request.txBlock[0].paStep[5].prf, 0);

    auto relay = std::make_unique<MmrfTrxSettingV8Request>();
    RelayTrxSettingToV8(request, relay.get());
    EXPECT_EQ(relay->opMode, 1);
    EXPECT_EQ(relay->txCount, 1u);
    EXPECT_EQ(std::memcmp(relay->tx, request.tx, sizeof relay->tx), 0);
    EXPECT_EQ(std::memcmp(relay->txBlock, request.txBlock, sizeof relay->txBlock), 0);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
