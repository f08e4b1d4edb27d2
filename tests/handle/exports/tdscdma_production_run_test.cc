// The TD-SCDMA production run through the start exports: the sample's CFG and INI files on
// phones of the bench's open-loop TD-SCDMA profile, one phone and eight on one shared tester,
// on a short cable, a lossy compensated one and with the instrument's noise; what the crystal,
// Rx gain and Tx power items wrote to each phone's NVRAM and result file against the phone's
// truth record; the fast-hopping path; a phone whose PA gives out; a failed capability
// question at the start; and every phone and instrument call of the run failing on its own.
// Every expected value comes from the CFG and INI texts, the truth record and the bench's NV
// band plan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "handle/exports/production_run_test_support.h"
#include "handle/exports/tdscdma_calibration_entry.h"
#include "handle/start_test_support.h"
#include "platform/quor_core_tdscdma_rf_records.h"
#include "platform/quor_core_tdscdma_rx_records.h"
#include "quorsim/capability_records.h"
#include "sim/sim_test_support.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

using testing_support::NumberList;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// The sample calibrates band A: NV bands 0 (1850-1930 MHz) and 1 (2010-2025 MHz), as the
// bench's band plan has them.
constexpr int kBands = 2;
constexpr double kFirstMHz[kBands] = {1850.0, 2010.0};
constexpr double kLastMHz[kBands] = {1930.0, 2025.0};
const char* const kBandNames[kBands] = {"1850-1930MHz", "2010-2025MHz"};
const char* const kPathLossLids[kBands] = {"NVRAM_EF_ZEB_TL1_PATHLOSS_BAND33_35_37_39_LID",
                                           "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND34_LID"};
const char* const kTxDacLids[kBands] = {"NVRAM_EF_ZEB_TL1_TXDAC_BAND33_35_37_39_LID",
                                        "NVRAM_EF_ZEB_TL1_TXDAC_BAND34_LID"};
constexpr char kAfcLid[] = "NVRAM_EF_ZEB_TL1_AFC_DATA_LID";
constexpr char kCapLid[] = "NVRAM_EF_ZEB_TL1_CAP_DATA_LID";
const char* const kLnaModes[3] = {"high mode", "middle mode", "low mode"};
const char* const kPaModes[3] = {"PA high mode", "PA middle mode", "PA low mode"};
// The tester ports of the profile's bands (carkit 1).
constexpr int kCarkit = 1;
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;

// The calibration records of the four items, by LID.
std::map<std::string, std::vector<uint8_t>> CalibrationRecords(int id) {
    std::map<std::string, std::vector<uint8_t>> records;
    for (const char* lid : {kAfcLid, kCapLid}) {
        records[lid] = Record(id, lid);
    }
    for (int band = 0; band < kBands; ++band) {
        records[kPathLossLids[band]] = Record(id, kPathLossLids[band]);
        records[kTxDacLids[band]] = Record(id, kTxDacLids[band]);
    }
    return records;
}

// One DUT's files and result, with the flags of the sample: CAP ID, AFC, AGC and APC.
struct TdscdmaDut {
    explicit TdscdmaDut(uint32_t dutIndex) : id(dutIndex) {
        files.Write("run.cfg", Example("tdscdma_production_run.cfg"));
        files.Write("run.ini", Example("tdscdma_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = dutIndex;
        record.tdscdmaDeviceType = 5;
        for (int flag : {START_FLAG_TDSCDMA_CAP_ID, START_FLAG_TDSCDMA_AFC, START_FLAG_TDSCDMA_AGC,
                         START_FLAG_TDSCDMA_APC}) {
            QUORCAL_START_FLAG(&record, flag) = 1;
        }
    }
    int32_t Start() {
        result = QUORCalibrationLibrary_StartW(id, &files.Record(), &OnStatus, nullptr);
        return result;
    }
    uint32_t id;
    StartFiles files;
    int32_t result = -1;
};

// How far a calibrated value may sit from what the truth asks of it: the model's residual
// (the two-point crystal fit over the crystal's cubic term, one code of the path-loss and Tx
// records) widened by four deviations of the noise each value was measured through.
struct Tolerances {
    double crystalPpb = 0.0;
    double slopeShare = 0.03;
    double rxCodes = 0.0;
    double txCodes = 0.0;
    double maxPowerDb = 0.0;
};

class TdscdmaProductionRun : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_EQ(cfg_.EnsureLoaded(), E_INI_FILE_OK);
        ASSERT_EQ(ini_.EnsureLoaded(), E_INI_FILE_OK);
        UseProfile("TdscdmaOpenLoop");
    }
    void TearDown() override { quorsim::ResetBench(); }

    // The phone answers its own capabilities, as in the shared library.
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};

    void UseLink(int id, const Link& link) {
        for (int band = 0; band < kBands; ++band) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kTdscdma, band, RF_PORT_TYPE_TX, kCarkit,
                                        {{8000, link.configuredTxDb}}, id);
            quorsim::ports::SetBandLoss(quorsim::SimRat::kTdscdma, band, RF_PORT_TYPE_RX, kCarkit,
                                        {{8000, link.configuredRxDb}}, id);
        }
        quorsim::rf::SetTrueLoss(id, kTxPort, RF_PORT_TYPE_TX, {{8000, link.trueTxDb}});
        quorsim::rf::SetTrueLoss(id, kRxPort, RF_PORT_TYPE_RX, {{8000, link.trueRxDb}});
    }

    double CfgNumber(const char* section, const char* key) {
        const std::string text = cfg_.ReadString(section, key, "");
        EXPECT_FALSE(text.empty()) << "[" << section << "] " << key;
        return text.empty() ? NAN : std::stod(text);
    }

    Tolerances TolerancesFor(const quorsim::NoiseSigma& sigma) {
        Tolerances limits;
        // Two frequency errors of TDSCDMA_AFC_MEASURE_COUNT measurements on the AFC carrier.
        const double carrierMHz = CfgNumber("TDSCDMA AFC table", "TDSCDMA_AFC_UARFCN") / 5.0;
        const double count = CfgNumber("TDSCDMA AFC table", "TDSCDMA_AFC_MEASURE_COUNT");
        limits.crystalPpb =
            5.0 + 4.0 * std::sqrt(2.0) * sigma.frequencyHz * 1000.0 / carrierMHz / std::sqrt(count);
        // One code the record truncates, half a code of the reading's own step, and one
        // report or power reading.
        limits.rxCodes = 1.5 + 4.0 * 8.0 * sigma.rxLevelDb;
        limits.txCodes = 1.5 + 4.0 * 32.0 * sigma.powerDb;
        // The maximum-power search stops within 0.1 dB of it on one reading.
        limits.maxPowerDb = 0.1 + 4.0 * sigma.powerDb;
        return limits;
    }

    // Everything the run wrote to the phone's NVRAM and the result file does what the phone's
    // truth asks of it within the limits.
    void ExpectCalibratedToTruth(int id, const Tolerances& limits, const std::string& resultPath) {
        SCOPED_TRACE(testing::Message() << "phone " << id);
        TIniFile result(resultPath.c_str());
        ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK) << resultPath;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        ExpectCrystal(id, truth, limits, result);
        for (int band = 0; band < kBands; ++band) {
            SCOPED_TRACE(kBandNames[band]);
            ExpectRx(id, band, truth, limits, result);
            ExpectTx(id, band, truth, limits, result);
        }
    }

    // The crystal: at the written CAP ID and DAC the crystal is on frequency, the written
    // slope is its own, and the result file names the same values.
    void ExpectCrystal(int id, const quorsim::PhoneTruth& truth, const Tolerances& limits,
                       TIniFile& result) {
        const auto capId = static_cast<int>(RecordAs<uint32_t>(id, kCapLid));
        const int dac = RecordAs<uint16_t>(id, kAfcLid);
        const int slope = RecordAs<uint16_t>(id, kAfcLid, 2);
        EXPECT_EQ(quorsim::phone::CapId(id), capId);
        EXPECT_NEAR(quorsim_test::ExpectedErrorPpb(truth, dac, capId), 0.0, limits.crystalPpb)
            << "DAC " << dac << " CAP ID " << capId;
        const double ppbPerDac = (quorsim_test::ExpectedErrorPpb(truth, dac + 100, capId) -
                                  quorsim_test::ExpectedErrorPpb(truth, dac - 100, capId)) /
                                 200.0;
        const double trueSlope = 4096.0 / (ppbPerDac * 0.9);  // 4096 / (Hz per DAC at 900 MHz)
        EXPECT_NEAR(slope, trueSlope, limits.slopeShare * trueSlope);
        EXPECT_EQ(result.ReadInteger("TDSCDMA AFC control", "Initial value", -1), dac);
        EXPECT_EQ(result.ReadInteger("TDSCDMA AFC control", "CAP ID", -1), capId);
    }

    // Rx: per LNA mode and sub-band of the INI, eight times the loss from the antenna to the
    // mode's report at the sub-band's centre, less what the cable leaves uncompensated.
    void ExpectRx(int id, int band, const quorsim::PhoneTruth& truth, const Tolerances& limits,
                  TIniFile& result) {
        const std::string section = std::string("TDSCDMA ") + kBandNames[band] + " RX loss";
        const std::vector<double> maxima =
            NumberList(ini_.ReadString(section.c_str(), "Subband Max UARFCN", ""));
        const auto data = RecordAs<TdscdmaPathLossData>(id, kPathLossLids[band]);
        const auto& table = data.threeModes;
        double lowerMHz = kFirstMHz[band];
        size_t subbands = 0;
        for (size_t s = 0; s < maxima.size() && maxima[s] != 0; ++s, ++subbands) {
            EXPECT_EQ(table.subbandMaxUarfcn[s], maxima[s]) << "sub-band " << s;
            const double upperMHz = std::min(maxima[s] / 5.0, kLastMHz[band]);
            const double centreMHz = (lowerMHz + upperMHz) / 2.0;
            lowerMHz = upperMHz;
            for (int m = 0; m < 3; ++m) {
                const double antenna = -60.0;
                const double truthLoss = 8.0 * (antenna - quorsim_test::ExpectedChainRxDbm(
                                                              truth, quorsim::SimRat::kTdscdma,
                                                              band, 0, m, antenna, centreMHz));
                EXPECT_NEAR(table.loss[m][s], truthLoss, limits.rxCodes)
                    << kLnaModes[m] << " sub-band " << s;
                const std::vector<double> file = NumberList(result.ReadString(
                    section.c_str(), (std::string("Subband RX loss ") + kLnaModes[m]).c_str(), ""));
                ASSERT_GT(file.size(), s) << kLnaModes[m];
                EXPECT_NEAR(8.0 * file[s], table.loss[m][s], 0.01) << kLnaModes[m];
            }
        }
        EXPECT_EQ(subbands, 3u);
    }

    // Tx: each point's stored power is the PA's true output at its DAC on the band's middle
    // channel, the second high point keeps the INI's DAC, and the DAC of the maximum power
    // gives it.
    void ExpectTx(int id, int band, const quorsim::PhoneTruth& truth, const Tolerances& limits,
                  TIniFile& result) {
        const double midMHz = (kFirstMHz[band] + kLastMHz[band]) / 2.0;
        const auto record = RecordAs<TdscdmaTxDacRecord>(id, kTxDacLids[band]);
        const std::string section = std::string("TDSCDMA ") + kBandNames[band] + " TPC";
        const std::vector<double> iniHigh =
            NumberList(ini_.ReadString(section.c_str(), "VGA DAC, PA high mode", ""));
        ASSERT_EQ(iniHigh.size(), 2u);
        EXPECT_EQ(record.vgaDac[0][1], iniHigh[1]);
        int points = 0;
        for (int m = 0; m < 3; ++m) {
            const std::vector<double> fileDacs = NumberList(result.ReadString(
                section.c_str(), (std::string("VGA DAC, ") + kPaModes[m]).c_str(), ""));
            ASSERT_EQ(fileDacs.size(), kTdscdmaTxPoints) << kPaModes[m];
            for (size_t p = 0; p < kTdscdmaTxPoints; ++p) {
                const int dac = record.vgaDac[m][p];
                EXPECT_EQ(fileDacs[p], dac) << kPaModes[m] << " point " << p;
                if (dac == 0) {
                    continue;
                }
                ++points;
                const double truthDbm = quorsim_test::ExpectedChainTxDbm(
                    truth, quorsim::SimRat::kTdscdma, band, m, dac, midMHz);
                EXPECT_NEAR(record.power[m][p], 32.0 * truthDbm, limits.txCodes)
                    << kPaModes[m] << " point " << p << " DAC " << dac;
            }
        }
        EXPECT_EQ(points, 4) << "two high points, one middle and one low";
        EXPECT_NEAR(quorsim_test::ExpectedChainTxDbm(truth, quorsim::SimRat::kTdscdma, band, 0,
                                                     record.maxPowerDac, midMHz),
                    record.maxPower / 32.0, limits.maxPowerDb)
            << "maximum-power DAC " << record.maxPowerDac;
    }

    TIniFile cfg_{(kExamples + "/tdscdma_production_run.cfg").c_str()};
    TIniFile ini_{(kExamples + "/tdscdma_initial_values.ini").c_str()};
};

// The items of the sample in their run order, by the names of the banners that open and
// close each item's log (the close only when it passed).
const std::vector<std::string> kSampleItems = {"TDSCDMA CAP ID", "TDSCDMA AFC", "TDSCDMA AGC",
                                               "TDSCDMA APC"};

// One phone, on a short cable, on a lossy one the instrument compensates and with the
// tester's noise: the crystal, the Rx path loss and the Tx power land on the phone's truth.
TEST_F(TdscdmaProductionRun, OnePhoneIsCalibratedToItsTruthOnEveryLink) {
    for (const LinkCase& c : ShortLossyAndNoisyLinks()) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        UseProfile("TdscdmaOpenLoop", 1);
        UseLink(0, c.link);
        quorsim::rf::SetNoise(c.sigma);
        TdscdmaDut dut(0);
        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();
        ExpectEveryItemStartedAndPassed(dut.files.Log(), kSampleItems);
        ExpectCalibratedToTruth(0, TolerancesFor(c.sigma), dut.files.File("run.cal"));
        const std::string csv = dut.files.Csv();
        EXPECT_GT(CountOf(csv, "PASS"), 20u);
        EXPECT_EQ(CountOf(csv, "FAIL"), 0u);
    }
}

TEST_F(TdscdmaProductionRun, EightPhonesOnOneTesterGiveWhatEachGivesAlone) {
    ExpectEightTogetherAsEachAlone<TdscdmaDut>(
        "TdscdmaOpenLoop",
        [this](TdscdmaDut& dut) {
            ExpectEveryItemStartedAndPassed(dut.files.Log(), kSampleItems);
            ExpectCalibratedToTruth(static_cast<int>(dut.id), TolerancesFor({}),
                                    dut.files.File("run.cal"));
        },
        &CalibrationRecords);
}

// A PA that gives out at 20 dBm cannot reach the 20.3 dBm the CFG asks of the high mode's
// second point: the Tx power item fails the run with its status after the Rx items passed.
TEST_F(TdscdmaProductionRun, APaGivingOutFailsTheRunWithTheTxItemsStatus) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "TdscdmaOpenLoopBadPa"));
    TdscdmaDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    EXPECT_EQ(dut.Start(), 1);

    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4000u);
    EXPECT_NE(std::string(errors[0].extraMessage).find("PA Power"), std::string::npos)
        << errors[0].extraMessage;
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find(EndBanner("TDSCDMA AGC")), std::string::npos);
    EXPECT_NE(log.find(StartBanner("TDSCDMA APC")), std::string::npos);
    EXPECT_EQ(log.find(EndBanner("TDSCDMA APC")), std::string::npos);
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    EXPECT_GT(CountOf(dut.files.Csv(), "FAIL"), 0u);
}

// The fast-hopping flag: the Rx gain and Tx power items run inside the fast-hopping item's
// sequences, on a lossy compensated cable and with noise, and what they write lands on the
// phone's truth as the traditional path's does.
TEST_F(TdscdmaProductionRun, TheFastHoppingPathCalibratesThePhoneToItsTruth) {
    quorsim::NoiseSigma noisy;
    noisy.powerDb = 0.05;
    noisy.frequencyHz = 10.0;
    noisy.rxLevelDb = 0.05;
    UseProfile("TdscdmaOpenLoop", 1);
    UseLink(0, Link{5.5, 5.5, 3.0, 3.0});
    quorsim::rf::SetNoise(noisy);
    TdscdmaDut dut(0);
    QUORCAL_START_FLAG(&dut.files.Record(), START_FLAG_TDSCDMA_FHC) = 1;

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    EXPECT_NE(log.find(StartBanner("TDSCDMA (ZEB) FHC")), std::string::npos);
    EXPECT_NE(log.find(EndBanner("TDSCDMA (ZEB) FHC")), std::string::npos);
    EXPECT_NE(log.find("Calibration Done."), std::string::npos);
    // The sequences measure each PA mode's first point on the band's middle channel; the
    // other points keep what the INI gives them.
    TIniFile result(dut.files.File("run.cal").c_str());
    ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const Tolerances limits = TolerancesFor(noisy);
    ExpectCrystal(0, truth, limits, result);
    for (int band = 0; band < kBands; ++band) {
        SCOPED_TRACE(kBandNames[band]);
        ExpectRx(0, band, truth, limits, result);
        const auto record = RecordAs<TdscdmaTxDacRecord>(0, kTxDacLids[band]);
        for (int m = 0; m < 2; ++m) {
            const int dac = record.vgaDac[m][0];
            const double truthDbm =
                quorsim_test::ExpectedChainTxDbm(truth, quorsim::SimRat::kTdscdma, band, m, dac,
                                                 (kFirstMHz[band] + kLastMHz[band]) / 2.0);
            EXPECT_NEAR(record.power[m][0], 32.0 * truthDbm, limits.txCodes)
                << kPaModes[m] << " DAC " << dac;
        }
    }
    EXPECT_EQ(CountOf(dut.files.Csv(), "FAIL"), 0u);
}

// A phone of the closed-loop transceiver (the `Tdscdma` profile, RF chip 2) takes the
// closed-loop Tx power item. Its initial values give two points per PA mode on the phone's
// own PA (as a golden file of its design would), so that the closed loop the phone runs on
// them reaches its targets; the CFG keeps the items' default limits. The first pass keeps the
// middle mode's measured power at its DAC, in NVRAM and in the result file.
TEST_F(TdscdmaProductionRun, AClosedLoopPhoneTakesTheClosedLoopItem) {
    UseProfile("Tdscdma", 1);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const int dacs[3][2] = {{600, 300}, {700, 400}, {900, 600}};
    const uint16_t middle[kBands] = {9450, 10087};
    const char* const maxima[kBands] = {"9400,9500,9700", "10070,10100,10130"};
    auto truthDbm = [&truth, &middle](int band, int mode, int dac) {
        return quorsim_test::ExpectedChainTxDbm(truth, quorsim::SimRat::kTdscdma, band, mode, dac,
                                                middle[band] / 5.0);
    };
    std::string ini = Example("tdscdma_initial_values.ini");
    ini = ini.substr(0, ini.find("[TDSCDMA 1850-1930MHz TPC]"));
    for (int band = 0; band < kBands; ++band) {
        ini += std::string("[TDSCDMA ") + kBandNames[band] + " TPC]\n";
        for (int m = 0; m < 3; ++m) {
            ini += std::string("VGA DAC, ") + kPaModes[m] + " = " + std::to_string(dacs[m][0]) +
                   "," + std::to_string(dacs[m][1]) + "\nPower, " + kPaModes[m] + " = " +
                   std::to_string(truthDbm(band, m, dacs[m][0])) + "," +
                   std::to_string(truthDbm(band, m, dacs[m][1])) + "\n";
        }
        ini += std::string("Subband Max UARFCN = ") + maxima[band] + "\n\n";
    }
    std::string cfg = Example("tdscdma_production_run.cfg");
    const size_t table = cfg.find("[TDSCDMA TPC table]");
    ASSERT_NE(table, std::string::npos);
    const size_t next = cfg.find("\n[", table);
    cfg = cfg.substr(0, table) + "[TDSCDMA TPC table]\n" +
          (next == std::string::npos ? "" : cfg.substr(next + 1));
    TdscdmaDut dut(0);
    dut.files.Write("run.ini", ini);
    dut.files.Write("run.cfg", cfg);

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    ExpectEveryItemStartedAndPassed(
        log, {"TDSCDMA CAP ID", "TDSCDMA AFC", "TDSCDMA AGC", "DORVAN TDSCDMA APC"});
    TIniFile result(dut.files.File("run.cal").c_str());
    ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
    for (int band = 0; band < kBands; ++band) {
        SCOPED_TRACE(kBandNames[band]);
        const auto record = RecordAs<TdscdmaTxDacRecord>(0, kTxDacLids[band]);
        EXPECT_NEAR(record.power[1][0], 32.0 * truthDbm(band, 1, dacs[1][0]), 1.5)
            << "the middle mode's first point";
        const std::string section = std::string("TDSCDMA ") + kBandNames[band] + " TPC";
        const std::vector<double> file =
            NumberList(result.ReadString(section.c_str(), "Power, PA middle mode", ""));
        ASSERT_FALSE(file.empty());
        EXPECT_NEAR(32.0 * file[0], record.power[1][0], 0.01);
    }
}

// A failed LTE capability question at the start (its support query or the query itself) is
// no answer about the platform: the run fails with the command's 4001 before any item, and
// never goes on with capability records read as zero.
TEST_F(TdscdmaProductionRun, AFailedCapabilityQuestionAtTheStartFailsTheRun) {
    testing_support::EachCallFails sweep;
    sweep.handle = 0;
    sweep.reset = [this] {
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile("TdscdmaOpenLoop", 1);
    };
    sweep.expectFailed = [](const testing_support::JournalCall& call) {
        TdscdmaDut dut(0);
        ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

        EXPECT_EQ(dut.Start(), 1);

        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, 4001u);
        EXPECT_NE(std::string(errors[0].extraMessage).find(call.function), std::string::npos)
            << errors[0].extraMessage;
        EXPECT_EQ(dut.files.Log().find("-------------- TDSCDMA"), std::string::npos);
        EXPECT_EQ(quorsim::journal::Count("ZEB_CAL_apc_start_r", 0) +
                      quorsim::journal::Count("ZEB_CAL_agc_ex_r", 0),
                  0u);
    };
    testing_support::ExpectEachCallFails(
        testing_support::FirstCalls(
            {"QUOR_QueryIfFunctionSupportedByTarget_r", "QUOR_ERf_GetRfCapability_r"}),
        sweep);
}

// A phone whose crystal data are of AFC version 3 has its crystal calibrated from the GSM or
// LTE side: the TD-SCDMA AFC flag without the LTE CAP ID flag is refused before any TD-SCDMA
// item is built; with it the step goes on.
TEST_F(TdscdmaProductionRun, AnAacCrystalIsRefusedToTheTdscdmaSideUnlessLteCalibratesIt) {
    quorsim::capability::DescribeAfcSetting(0, 3, {0, 0, 0, 0, 0});
    TdscdmaDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);
    EXPECT_EQ(dut.Start(), 1);
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, 6001u);
    EXPECT_STREQ(errors[0].extraMessage,
                 "Please check the calibration item: GSM or LTE AFC (crystal)");
    EXPECT_EQ(dut.files.Log().find("-------------- TDSCDMA"), std::string::npos);

    TdscdmaDut withLte(0);
    QUORCAL_START_FLAG(&withLte.files.Record(), START_FLAG_LTE_CAP_ID) = 1;
    withLte.Start();
    EXPECT_NE(withLte.files.Log().find(StartBanner("TDSCDMA CAP ID")), std::string::npos);
}

// Each phone and instrument call the sample run makes, failed on its own (its first call),
// ends the run with a failure and never with "Calibration Done.".
TEST_F(TdscdmaProductionRun, EveryCallOfTheRunFailedOnItsOwnFailsTheRun) {
    std::vector<std::string> calls;
    {
        TdscdmaDut dut(0);
        ASSERT_EQ(dut.Start(), 0);
        calls = CallsThatMustFailTheRun(0, CallsWhoseFailureIsLogged());
    }
    ASSERT_GT(calls.size(), 20u);
    ExpectEachCallFailingFailsTheRun(
        calls, [this] { UseProfile("TdscdmaOpenLoop", 1); },
        [](std::string* log) {
            TdscdmaDut dut(0);
            const int32_t result = dut.Start();
            *log = dut.files.Log();
            return result;
        });
}

// The calibration entry: an id out of range or of a slot not in use is refused; on an active
// handle without any TD-SCDMA flag there is nothing to calibrate.
TEST_F(TdscdmaProductionRun, TheExportedEntryServesActiveHandlesOnly) {
    EXPECT_EQ(QUORCalibrationLibrary_TD_CAL_START(32), 1u);
    EXPECT_EQ(QUORCalibrationLibrary_TD_CAL_START(7), 1u);
    ASSERT_EQ(QUORCalibrationLibrary_Init(7), 0);
    EXPECT_EQ(QUORCalibrationLibrary_TD_CAL_START(7), 0u);
    EXPECT_EQ(QUORCalibrationLibrary_DeInit(7), 0);
}

// The bench has no Mirrick library: the version query says so and writes nothing else.
TEST_F(TdscdmaProductionRun, TheMirrickVersionQueryOfABenchWithoutTheLibrary) {
    uint32_t numbers[4] = {11, 12, 13, 14};
    uint8_t loaded = 7;
    EXPECT_EQ(GetMirrickVersion(&numbers[0], &numbers[1], &numbers[2], &numbers[3], &loaded), 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(numbers[0], 11u);
    EXPECT_EQ(numbers[3], 14u);
    EXPECT_EQ(GetMirrickVersion(nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
