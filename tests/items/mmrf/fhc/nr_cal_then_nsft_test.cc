// An NR phone calibrated on the bench, then tested on it: the fast-hopping driver calibrates
// the phone's n1 Tx and Rx routes through lossy cables the instrument compensates and writes
// the tables the phone keeps; the NR non-signalling PUSCH then transmits by the Tx tables and
// the instrument reads it, and the mixed Rx report goes through the Rx tables. What the test
// expects comes from the test powers and cell levels it asks for and from the bench's truth
// (the cables, the noise, the route truth of the test): never from the tables the calibration
// wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../../target/mmrf_test_phone.h"
#include "caldata/cal_data_handler_v9.h"
#include "fhc/band1_route_table_support.h"
#include "fhc/plan_execution_bench_support.h"
#include "foundation/ini/ini_file.h"
#include "items/mmrf/fhc/mmrf_fhc_ca_class.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "sim/sim_test_support.h"
#include "target/dynamic_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using execution_testing::BenchDut;
using execution_testing::kRxCarkit;
using execution_testing::kRxdCarkit;
using execution_testing::kRxdPort;
using execution_testing::kRxPort;
using execution_testing::kTxCarkit;
using execution_testing::kTxPort;
using quorsim::SimRat;
namespace mmrf_truth = quorsim::mmrf_truth;

constexpr uint16_t kNrTxVerify = 50;  // the phone's n1 routes
constexpr uint16_t kNrRxVerify = 60;
constexpr uint16_t kBand = 1;
constexpr uint32_t kRxBaseVersion = 100;
constexpr double kLsb = 1.0 / 32.0;
// The calibrated frequencies the initial values give the routes.
const std::vector<uint32_t> kTxKhz = execution_testing::Frequencies(1922500, 7500, 8);
const std::vector<uint32_t> kRxKhz = execution_testing::Frequencies(2112500, 10000, 5);
// A 10 MHz PUSCH at 15 kHz: 52 RBs, DFT-s QPSK on 10 inner RBs (no power reduction).
constexpr uint32_t kChannelKhz = 10000;  // 10 MHz, 52 RBs at 15 kHz
// Test powers: each PA section's own and powers between sections.
constexpr double kTestPowersDbm[] = {23.0, 20.0, 16.5, 12.3, 9.0, 5.0};
// Cells the receiver hears in LNA modes 0, 2, 3 and 5.
constexpr double kCellsDbm[] = {-88.0, -60.0, -50.0, -25.0};
constexpr double kNoiseDb = 0.01;

class NrCalThenNsftTest : public execution_testing::TwoDutBench {
  protected:
    void SetUp() override {
        generation = 7;
        firstId = 2;  // a handle keeps the generation it first read: generation 7's own handles
        TwoDutBench::SetUp();
        ASSERT_EQ(platform::VANTIX_Common_Disconnect_r(duts[1]->id), 0);
        BenchDut& dut = Dut();
        execution_testing::DescribeBand1Routes(dut);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(dut.id);
        profile.lists[0][25].clear();  // the per-command write and read
        quorsim::dynamic::SetProfile(dut.id, profile);
        quorsim::dynamic::UseElvaNrRoutes(dut.id);
        target_testing::g_nrGenerationWord = quorsim::capability::Capable(3);
        quorsim::capability::CarkitPhone carkits;
        carkits.routes[2].push_back({kNrTxVerify, 1, kTxCarkit, 0});
        carkits.routes[3].push_back({kNrRxVerify, 1, kRxCarkit, kRxdCarkit});
        quorsim::capability::Describe(dut.id, carkits);
        namespace ports = quorsim::ports;
        ports::SetPort(SimRat::kNr, kBand, kTxCarkit, 0, kTxPort);
        ports::SetPort(SimRat::kNr, kBand, kRxCarkit, 1, kRxPort);
        ports::SetPort(SimRat::kNr, kBand, kRxdCarkit, 1, kRxdPort);
        ports::SetPort(SimRat::kNr, kBand, kRxdCarkit, 2, kRxdPort);
        ports::SetBandLoss(SimRat::kNr, kBand, 0, kTxCarkit, dut.txLoss, dut.id);
        ports::SetBandLoss(SimRat::kNr, kBand, 1, kRxCarkit, dut.rxLoss, dut.id);
        ports::SetBandLoss(SimRat::kNr, kBand, 1, kRxdCarkit, dut.rxdLoss, dut.id);
        ports::SetBandLoss(SimRat::kNr, kBand, 2, kRxdCarkit, dut.rxdLoss, dut.id);
        dut.handle->ResetTargetInfo();
        quorsim::PhoneTruth truth = quorsim::truth::Of(dut.id);
        truth.thermal.selfHeatingC = 0.0;
        quorsim::truth::Set(dut.id, truth);
        dut.tx = truth.mmrf.tx.at({1, kNrTxVerify});
        dut.rx = truth.mmrf.rx.at({1, kNrRxVerify});
        ASSERT_NE(std::find(dut.tx.bandwidthsKhz.begin(), dut.tx.bandwidthsKhz.end(), 10000u),
                  dut.tx.bandwidthsKhz.end());
        StartConfigImage& start = dut.handle->StartConfig();
        start.SetFlag(START_FLAG_NR_APC, 1);
        start.SetFlag(START_FLAG_NR_AGC, 1);
        UseCfg(
            "[NR Common]\nNR_BAND=1\n[NR FHC]\nFHC Retry Count By CID=1\n"
            "[NR TPC table]\nn1_NR_GAIN_MAX=2000\nn1_NR_GAIN_MIN=0\n"
            "n1_NR_TPC_POWER_DETECTOR_GAIN_MAX=2000\nn1_NR_TPC_POWER_DETECTOR_GAIN_MIN=-2000\n"
            "[NR RSSI/LNA table]\nn1_MAX_RX_LOSS=60\nn1_MIN_RX_LOSS=-60\n");
        ASSERT_NO_FATAL_FAILURE(WriteInitialValues());
        dut.handle->SetCalibrationResult(
            std::make_unique<TIniFile>(folder.File("result.ini").c_str()));
    }
    void TearDown() override {
        target_testing::g_nrGenerationWord = 0;
        quorsim::rf::SetNoise({});
        TwoDutBench::TearDown();
    }

    BenchDut& Dut() { return *duts[0]; }
    uint32_t Id() { return static_cast<uint32_t>(Dut().id); }
    int Handle() { return Dut().id; }

    void UseCfg(const std::string& text) {
        const std::string path = folder.File("run.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        Dut().handle->SetCfg(std::make_unique<TIniFile>(path.c_str()));
    }

    // The initial values of a fresh phone (execution_testing::FillFreshTxUnit): the routes'
    // frequencies, a PA control table at the nominal PA gain, flat Rx tables.
    void WriteInitialValues() {
        const std::string path = folder.File("initial.ini");
        auto ini = std::make_unique<TIniFile>(path.c_str());
        CMmrfFhcCaClass writer(Dut().handle, Id(), 1);
        try {
            writer.ParseCalibrationConfig();
        } catch (const CQuorErrorStatus& failure) {
            FAIL() << failure.GetStatusText();
        }
        for (const auto& unit : writer.Handler()->Units()) {
            if (auto* tx = dynamic_cast<CTxCalibrationDataUnit*>(unit.get())) {
                execution_testing::FillFreshTxUnit(tx, Dut().tx.nominalPaGainDb);
            } else if (auto* rx = dynamic_cast<CRxT1CalibrationDataUnit*>(unit.get())) {
                execution_testing::FillFreshRxUnit(rx);
                rx->m_nativeData = true;
            }
        }
        ASSERT_TRUE(writer.Handler()->DumpCalibrationData(ini.get(), 0x303));
        ASSERT_EQ(ini->SaveFileA(path.c_str()), 0);
        Dut().handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
    }

    void Calibrate(CMmrfFhcCaClass& driver) {
        ASSERT_EQ(driver.RunCalibration(false), 0u) << driver.ErrorStatus().GetStatusText();
        ASSERT_TRUE(
            quorsim::mmrf_caldata::StoredRxRecord(Handle(), 1, kRxBaseVersion, Dut().rx.calIndex));
    }

    // The band's Tx, main and diversity ports, each with its cable loss.
    void SwitchPorts() {
        const int ports[3] = {kTxPort, kRxPort, kRxdPort};
        for (unsigned int type = 0; type < 3; ++type) {
            EXPECT_EQ(platform::VANTIX_NR_SwitchRfPort_r(Handle(), type, ports[type]), 0);
            EXPECT_EQ(platform::VANTIX_NR_ConfigCableLoss_r(Handle(), kBand, type, 0, 1), 0);
        }
    }

    // The NR Tx test step as the test item sets it up: the Tx port and its cable loss, the
    // measurement on the band's uplink with the downlink the phone syncs to, the PUSCH and the
    // fetch. The measured power, NaN when the phone did not send.
    std::pair<int, double> MeasurePusch(uint32_t ulKhz, double powerDbm, uint32_t dlOffsetKhz = 0) {
        SwitchPorts();
        const NrTradNsftPreSetting preset{1, 0, 10, 0, 0, 0};
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_PreSetting_r(Handle(), &preset), 0);
        NrTradNsftTxMeasure setup{};
        setup.powerTest = 1;
        setup.band = kBand;
        setup.ulFrequencyKhz = ulKhz;
        setup.expectedPowerDbm = static_cast<float>(powerDbm);
        setup.dlSyncFrequencyKhz = ulKhz + 190000 + dlOffsetKhz;  // n1: 190 MHz above
        setup.dlSyncPowerDbm = -60.0f;
        setup.ulSpacing = 0;
        setup.bandwidthMHz = 10;
        setup.rbLength = 10;
        setup.duplex = 1;
        EXPECT_EQ(platform::VANTIX_NR_TRAD_NSFT_ConfigTxMeasure_r(Handle(), &setup), 0);
        NrPuschNsftRequest request{};
        request.form = 1;
        request.band = kBand;
        request.duplex = 1;
        request.ulFrequencyKhz = ulKhz;
        request.bandwidthRbs = kChannelKhz;
        request.rbOffset = 20;
        request.rbLength = 10;
        request.spacing = 0;
        request.mcs = 2;
        request.powerX256 = static_cast<int32_t>(std::lround(powerDbm * 256));
        request.txRoute = kNrTxVerify;
        request.syncRxRoute = 1;
        NrTxPuschV7Req raw{};
        std::memcpy(&raw, &request, sizeof raw);
        unsigned int status = 99;
        const int started = platform::QUOR_NRf_TxPusch_V7_r(Handle(), 10000, &raw, &status);
        if (started != 0 || status != 0) {
            return {started != 0 ? started : static_cast<int>(status), NAN};
        }
        NrNsftTxStepReport report{};
        const int fetched =
            platform::VANTIX_NR_TRAD_NSFT_FetchTxResult_r(Handle(), &setup, &report);
        EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(Handle(), 5000), 0);
        return {fetched, report.txPowerDbm};
    }

    // The NR Rx test step: both Rx ports and their cable losses, the cell on the downlink, the
    // phone's mixed Rx session on the Rx route and one report; the mean RSSI per path.
    std::pair<int, std::pair<double, double>> ReportRx(uint32_t dlKhz, double cellDbm,
                                                       uint32_t dlOffsetKhz = 0) {
        SwitchPorts();
        const NrNsftRxInitialize init{kBand, 1, 0, 0, 10, dlKhz + dlOffsetKhz, 0, 0, {}};
        EXPECT_EQ(platform::VANTIX_NR_NSFT_RxInitialize_r(Handle(), &init), 0);
        EXPECT_EQ(platform::VANTIX_NR_NSFT_ChangeCellPower_r(Handle(), cellDbm), 0);
        NrMixRxV7Request request{};
        request.mode = 1;
        request.reportCount = 10;
        request.dlFrequencyKhz = dlKhz;
        request.spacing = 0;
        request.band = kBand;
        request.bandwidthRbs = kChannelKhz;
        request.rxRoute = kNrRxVerify;
        unsigned int status = 99;
        const int started = platform::QUOR_NRf_StartMixRx_V7_r(Handle(), 10000, &request, &status);
        if (started != 0 || status != 0) {
            return {started != 0 ? started : static_cast<int>(status), {NAN, NAN}};
        }
        NrMixRxV7Report report{};
        const int fetched = platform::QUOR_NRf_GetMixRxReport_V7_r(Handle(), 10000, &report);
        EXPECT_EQ(report.count, 10);
        double sum[2] = {0.0, 0.0};
        for (int path = 0; path < 2; ++path) {
            for (int v = 0; v < 10; ++v) {
                sum[path] += report.rssi[path][v] / 128.0;
            }
        }
        EXPECT_EQ(platform::QUOR_NRf_TestStop_V7_r(Handle(), 5000), 0);
        return {fetched, {sum[0] / 10, sum[1] / 10}};
    }

    // Every calibrated Tx frequency at every test power, read `offsetDb` from the power asked.
    void ExpectTxAt(double offsetDb, double allowedDb) {
        for (const uint32_t ul : kTxKhz) {
            for (const double power : kTestPowersDbm) {
                SCOPED_TRACE("uplink " + std::to_string(ul) + " power " + std::to_string(power));
                const auto [result, measured] = MeasurePusch(ul, power);
                ASSERT_EQ(result, 0);
                EXPECT_NEAR(measured, power + offsetDb, allowedDb);
            }
        }
    }
    // Every calibrated Rx frequency at every cell, each path reading `offsetDb` from the cell.
    void ExpectRxAt(double offsetDb, double allowedDb) {
        for (const uint32_t dl : kRxKhz) {
            for (const double cell : kCellsDbm) {
                SCOPED_TRACE("downlink " + std::to_string(dl) + " cell " + std::to_string(cell));
                const auto [result, rssi] = ReportRx(dl, cell);
                ASSERT_EQ(result, 0);
                EXPECT_NEAR(rssi.first, cell + offsetDb, allowedDb);
                EXPECT_NEAR(rssi.second, cell + offsetDb, allowedDb);
            }
        }
    }

    // The Rx record the phone holds: every stored frequency, path, power mode and NV index
    // `offsetDb` above the route's true loss. Returns how many losses it compared.
    size_t ExpectHeldRxAt(double offsetDb, double allowedDb) {
        const auto held =
            quorsim::mmrf_caldata::StoredRxRecord(Handle(), 1, kRxBaseVersion, Dut().rx.calIndex);
        EXPECT_TRUE(held.has_value());
        if (!held) {
            return 0;
        }
        size_t compared = 0;
        for (size_t at = 0; at + sizeof(MmtstRxPlBsV9Block) <= held->size();
             at += sizeof(MmtstRxPlBsV9Block)) {
            MmtstRxPlBsV9Block block{};
            std::memcpy(&block, held->data() + at, sizeof block);
            for (size_t slot = 0; slot < kTxBlockFrequencies; ++slot) {
                const uint32_t khz = block.frequencyKhz[slot];
                if (khz == 0) {
                    continue;
                }
                for (int path = 0; path < 2; ++path) {
                    for (int nv = 0; nv < 8; ++nv) {
                        const RxPathLossPair& pair = block.slot[slot].pair[path][nv];
                        const int16_t stored[2] = {pair.hpm, pair.lpm};
                        for (int mode = 0; mode < 2; ++mode) {
                            EXPECT_NEAR(
                                stored[mode] / 32.0,
                                mmrf_truth::RxLossDb(Dut().rx, path, mode, nv, khz) + offsetDb,
                                allowedDb)
                                << khz << " kHz path " << path << " mode " << mode << " nv " << nv;
                            ++compared;
                        }
                    }
                }
            }
        }
        return compared;
    }

    // The phone's held Rx record with every loss moved by `shiftDb`.
    void ShiftHeldRx(double shiftDb) {
        auto held =
            quorsim::mmrf_caldata::StoredRxRecord(Handle(), 1, kRxBaseVersion, Dut().rx.calIndex);
        ASSERT_TRUE(held.has_value());
        const auto shift = static_cast<int16_t>(std::lround(32 * shiftDb));
        for (size_t at = 0; at + sizeof(MmtstRxPlBsV9Block) <= held->size();
             at += sizeof(MmtstRxPlBsV9Block)) {
            MmtstRxPlBsV9Block block{};
            std::memcpy(&block, held->data() + at, sizeof block);
            for (RxBlockSlot& slot : block.slot) {
                for (auto& path : slot.pair) {
                    for (RxPathLossPair& pair : path) {
                        pair.hpm = static_cast<int16_t>(pair.hpm + shift);
                        pair.lpm = static_cast<int16_t>(pair.lpm + shift);
                    }
                }
            }
            std::memcpy(held->data() + at, &block, sizeof block);
        }
        quorsim::mmrf_caldata::SetStoredRxRecord(Handle(), 1, kRxBaseVersion, Dut().rx.calIndex,
                                                 *held, sizeof(MmtstRxPlBsV9Block));
    }

    // Each cable loses `extraDb` more than the instrument compensates.
    void MakeCablesLossier(double extraDb) {
        const auto more = [extraDb](const std::vector<quorsim::LossPoint>& loss) {
            std::vector<quorsim::LossPoint> lossier = loss;
            for (quorsim::LossPoint& point : lossier) {
                point.lossDb += extraDb;
            }
            return lossier;
        };
        quorsim::rf::SetTrueLoss(Handle(), kTxPort, 0, more(Dut().txLoss));
        quorsim::rf::SetTrueLoss(Handle(), kRxPort, 1, more(Dut().rxLoss));
        quorsim::rf::SetTrueLoss(Handle(), kRxdPort, 2, more(Dut().rxdLoss));
    }

    // The factory's rework run: the result file of the first run is the initial-value file of
    // the second, on the phone that holds what the first wrote.
    unsigned int CalibrateAgainFromTheWrittenFile() {
        const std::string path = folder.File("result.ini");
        EXPECT_EQ(Dut().handle->GetCalibrationResult()->SaveFileA(path.c_str()), 0);
        Dut().handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
        Dut().handle->SetCalibrationResult(
            std::make_unique<TIniFile>(folder.File("second.ini").c_str()));
        CMmrfFhcCaClass second(Dut().handle, Id(), 1);
        return second.RunCalibration(false);
    }

    testing_support::TemporaryFolder folder;
};

// The calibration leaves each gain within a rounding of the truth; a test step adds the
// rounding of its own table lookup and the reading's noise (4 sigma).
constexpr double kTxAllowedDb = 2 * kLsb + 4 * kNoiseDb;
constexpr double kRxAllowedDb = 2 * kLsb + 1.0 / 256 + 4 * kNoiseDb;

TEST_F(NrCalThenNsftTest, ACalibratedPhoneSendsEachTestPowerAndReportsEachCell) {
    quorsim::NoiseSigma noise;
    noise.powerDb = kNoiseDb;
    noise.rxLevelDb = kNoiseDb;
    quorsim::rf::SetNoise(noise);
    CMmrfFhcCaClass driver(Dut().handle, Id(), 1);
    ASSERT_NO_FATAL_FAILURE(Calibrate(driver));
    ExpectTxAt(0.0, kTxAllowedDb);
    ExpectRxAt(0.0, kRxAllowedDb);
}

TEST_F(NrCalThenNsftTest, APhoneNeverCalibratedMissesByItsTruth) {
    // Without the run the phone sends by its nominal PA gain and reports raw: each reading is
    // off by what its route's truth differs from that.
    const uint32_t ul = kTxKhz[3];
    const double txOffDb = mmrf_truth::TxGainDb(Dut().tx, 0, 10000, ul) - Dut().tx.nominalPaGainDb;
    ASSERT_GT(std::fabs(txOffDb), 0.3);
    EXPECT_NEAR(MeasurePusch(ul, 19.0).second, 19.0 + txOffDb, kTxAllowedDb);
    const uint32_t dl = kRxKhz[2];
    const auto rssi = ReportRx(dl, -88.0).second;
    EXPECT_NEAR(rssi.first, -88.0 - mmrf_truth::RxLossDb(Dut().rx, 0, 0, 0, dl), kRxAllowedDb);
    EXPECT_NEAR(rssi.second, -88.0 - mmrf_truth::RxLossDb(Dut().rx, 1, 0, 0, dl), kRxAllowedDb);
}

TEST_F(NrCalThenNsftTest, TablesShiftedAfterCalibrationShowTheirShift) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 1);
    ASSERT_NO_FATAL_FAILURE(Calibrate(driver));
    // The library writes the tables again, the Tx one with 2 dB more PA gain for every section:
    // the phone drives each level 2 dB less.
    for (const auto& unit : driver.Handler()->Units()) {
        if (auto* tx = dynamic_cast<CTxCalibrationDataUnit*>(unit.get())) {
            for (TxPaLevel& level : tx->m_txCalTable[kTxSetResult].m_pa_level_handle) {
                level.paGain = static_cast<uint16_t>(level.paGain + 64);
            }
        }
    }
    try {
        ASSERT_TRUE(driver.Handler()->WriteNvramData(kNvramTxBase | kNvramRxBase));
    } catch (const CQuorErrorStatus& failure) {
        FAIL() << failure.GetStatusText();
    }
    // The phone's Rx record raised 1.5 dB in every entry: each report reads 1.5 dB high.
    ASSERT_NO_FATAL_FAILURE(ShiftHeldRx(1.5));
    ExpectTxAt(-2.0, kTxAllowedDb);
    ExpectRxAt(1.5, kRxAllowedDb);
}

TEST_F(NrCalThenNsftTest, CablesLosingMoreAfterCalibrationShowInTheTestNotInThePhone) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 1);
    ASSERT_NO_FATAL_FAILURE(Calibrate(driver));
    // Each cable now loses 1.5 dB more than the instrument compensates: the phone still sends
    // each power and hears each cell 1.5 dB lower.
    MakeCablesLossier(1.5);
    ExpectTxAt(-1.5, kTxAllowedDb);
    ExpectRxAt(-1.5, kRxAllowedDb);
}

TEST_F(NrCalThenNsftTest, ADownlinkOffTheCarrierFailsTheSyncAndReadsNothing) {
    CMmrfFhcCaClass driver(Dut().handle, Id(), 1);
    ASSERT_NO_FATAL_FAILURE(Calibrate(driver));
    // The instrument's downlink 5 MHz off the carrier the phone listens on: both test modes
    // answer a sync failure and no figure is read.
    const auto [txResult, txPower] = MeasurePusch(kTxKhz[2], 19.0, 5000);
    EXPECT_NE(txResult, 0);
    EXPECT_TRUE(std::isnan(txPower));
    const auto [rxResult, rssi] = ReportRx(kRxKhz[2], -60.0, 5000);
    EXPECT_NE(rxResult, 0);
    EXPECT_TRUE(std::isnan(rssi.first));
    // On the carrier the same phone syncs.
    EXPECT_EQ(MeasurePusch(kTxKhz[2], 19.0).first, 0);
    EXPECT_EQ(ReportRx(kRxKhz[2], -60.0).first, 0);
}

// The rework run of a factory on a lossy compensated cable: a phone holding the tables of its
// first calibration is calibrated again from the file the first wrote. Its fast-hopping
// readings are raw whatever it holds, so the second run lands on the truth again, and the
// tables it then holds serve the operational reports. A cable that loses more than the
// instrument compensates in the second run moves what the phone holds by the loss the
// instrument does not see, while the phone then reads flat over that same cable; a second run
// the bench makes fail (the diversity path hears nothing) leaves the first run's tables.
TEST_F(NrCalThenNsftTest, ARecalibrationOfAPhoneHoldingItsTablesLandsOnTheTruthAgain) {
    struct Case {
        const char* name;
        double noiseDb;
        double heldShiftDb;   // the held Rx record moved before the second run
        double extraCableDb;  // loss the instrument does not compensate in the second run
        bool diversityDead;   // the second run's diversity path hears nothing
    };
    const Case cases[] = {
        {"quiet", 0.0, 0.0, 0.0, false},
        {"noisy", kNoiseDb, 0.0, 0.0, false},
        {"held tables 3 dB off", kNoiseDb, 3.0, 0.0, false},
        {"cable 1.5 dB lossier than compensated", kNoiseDb, 0.0, 1.5, false},
        {"diversity path dead", kNoiseDb, 0.0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetUpAfresh());
        quorsim::NoiseSigma noise;
        noise.powerDb = c.noiseDb;
        noise.rxLevelDb = c.noiseDb;
        quorsim::rf::SetNoise(noise);
        const double allowedDb = 2 * kLsb + 4 * c.noiseDb;
        {
            CMmrfFhcCaClass first(Dut().handle, Id(), 1);
            ASSERT_NO_FATAL_FAILURE(Calibrate(first));
        }
        EXPECT_EQ(ExpectHeldRxAt(0.0, allowedDb), kRxKhz.size() * 2 * 2 * 8);
        if (c.heldShiftDb != 0.0) {
            ASSERT_NO_FATAL_FAILURE(ShiftHeldRx(c.heldShiftDb));
        }
        MakeCablesLossier(c.extraCableDb);
        if (c.diversityDead) {
            quorsim::PhoneTruth truth = quorsim::truth::Of(Dut().id);
            truth.faults.noDiversityPath = true;
            quorsim::truth::Set(Dut().id, truth);
        }
        const unsigned int second = CalibrateAgainFromTheWrittenFile();
        if (c.diversityDead) {
            EXPECT_NE(second, 0u);
            EXPECT_EQ(ExpectHeldRxAt(0.0, allowedDb), kRxKhz.size() * 2 * 2 * 8);
            continue;
        }
        ASSERT_EQ(second, 0u);
        EXPECT_EQ(ExpectHeldRxAt(c.extraCableDb, allowedDb), kRxKhz.size() * 2 * 2 * 8);
        ExpectTxAt(0.0, kTxAllowedDb);
        ExpectRxAt(0.0, kRxAllowedDb);
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
