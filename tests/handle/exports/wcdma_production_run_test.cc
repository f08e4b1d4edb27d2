// The WCDMA production run through the start exports: the sample's CFG and INI files on the
// bench's five-band WCDMA phones, one phone and eight on one shared tester, on a short cable,
// a lossy compensated one and with the instrument's noise; what the crystal, Rx gain and Tx
// power items wrote to each phone's NVRAM and result file against the phone's truth record;
// a phone whose PA gives out; targets whose item class the library does not build; and every
// phone and instrument call of the run failing on its own. Every expected value comes from
// the CFG and INI texts, the truth record and the bench's WCDMA channel plan.

#include <gtest/gtest.h>

#include <algorithm>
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
#include "handle/start_test_support.h"
#include "platform/quor_core_wcdma_rf_records.h"
#include "platform/quor_core_wcdma_tx_records.h"
#include "quorsim/capability_records.h"
#include "sim/sim_test_support.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

using testing_support::NumberList;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// One DUT's files and result, with the flags of the sample: AFC, AGC (with the diversity
// path's check) and APC.
struct WcdmaDut {
    explicit WcdmaDut(uint32_t dutIndex) : id(dutIndex) {
        files.Write("run.cfg", Example("wcdma_production_run.cfg"));
        files.Write("run.ini", Example("wcdma_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = dutIndex;
        for (int flag : {START_FLAG_WCDMA_AFC, START_FLAG_WCDMA_AGC, START_FLAG_WCDMA_RXD_CHECK,
                         START_FLAG_WCDMA_APC}) {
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

// The sample calibrates bands 1 and 8: their tester ports (carkit 1: Tx port 1, Rx main 2,
// Rx diversity 3) are those of band indices 0 and 7.
constexpr int kBands[] = {1, 8};
constexpr int kCarkit = 1;
constexpr int kTxPort = 1;
constexpr int kRxPorts[2] = {2, 3};
constexpr int kRxDirections[2] = {RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD};
const char* const kLnaModes[3] = {"high", "mid", "low"};
const char* const kLnaCellKeys[3] = {"WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_HIGH_MODE",
                                     "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_MID_MODE",
                                     "WCDMA_RSSI_P_DL_FOR_TEMP_GAIN_TABLE_LOW_MODE"};
constexpr char kCrystalLid[] = "NVRAM_EF_L1_AFCDATA_LID";
constexpr double kPi = 3.14159265358979323846;

// The 3GPP offsets of bands 1 and 8: MHz = offset + UARFCN / 5.
double DownlinkMHz(int band, double uarfcn) {
    return (band == 8 ? 340.0 : 0.0) + uarfcn / 5.0;
}
double UplinkMHz(int band, double uarfcn) {
    return (band == 8 ? 340.0 : 0.0) + uarfcn / 5.0;
}
std::string BandText(int band) {
    return std::to_string(band);
}

std::string MainLossLid(int band) {
    return "NVRAM_EF_UL1_PATHLOSS_BAND" + BandText(band) + "_LID";
}
std::string DiversityLossLid(int band) {
    return "NVRAM_EF_UL1_PATHLOSS2_BAND" + BandText(band) + "_LID";
}
std::string LevelsLid(int band) {
    return "NVRAM_EF_UL1_TXPAOCTLEV_BAND" + BandText(band) + "_LID";
}
std::string TxDacLid(int band) {
    return "NVRAM_EF_UL1_TXDAC_BAND" + BandText(band) + "_LID";
}

// The calibration records of the three items, by LID.
std::map<std::string, std::vector<uint8_t>> CalibrationRecords(int id) {
    std::map<std::string, std::vector<uint8_t>> records;
    records[kCrystalLid] = Record(id, kCrystalLid);
    for (int band : kBands) {
        for (const std::string& lid :
             {MainLossLid(band), DiversityLossLid(band), LevelsLid(band), TxDacLid(band)}) {
            records[lid] = Record(id, lid);
        }
    }
    return records;
}

std::vector<std::string> TextList(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(' '));
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty()) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    return parts;
}

// How far a calibrated value may sit from what the truth asks of it: the model's residual
// (the crystal's cubic term over the two-point fit, the quarter dB the path-loss records
// round to, the Tx power item's 0.25 dB step, the eighth of a dB the coupler loss truncates
// to and half of one more of the detector's reading)
// widened by four deviations of the noise each value was measured through.
struct Tolerances {
    double crystalPpb = 0.0;
    double slopeShare = 0.02;
    double rxQuarterDb = 0.0;
    double txDb = 0.0;
    double couplerEighths = 0.0;
};

class WcdmaProductionRun : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_EQ(cfg_.EnsureLoaded(), E_INI_FILE_OK);
        ASSERT_EQ(ini_.EnsureLoaded(), E_INI_FILE_OK);
        UseProfile("Wcdma");
    }
    void TearDown() override { quorsim::ResetBench(); }

    // The phone answers its own capabilities, as in the shared library.
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};

    void UseLink(int id, const Link& link) {
        for (int band : kBands) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, band - 1, RF_PORT_TYPE_TX, kCarkit,
                                        {{8000, link.configuredTxDb}}, id);
            for (int direction : kRxDirections) {
                quorsim::ports::SetBandLoss(quorsim::SimRat::kWcdma, band - 1, direction, kCarkit,
                                            {{8000, link.configuredRxDb}}, id);
            }
        }
        quorsim::rf::SetTrueLoss(id, kTxPort, RF_PORT_TYPE_TX, {{8000, link.trueTxDb}});
        for (int path = 0; path < 2; ++path) {
            quorsim::rf::SetTrueLoss(id, kRxPorts[path], kRxDirections[path],
                                     {{8000, link.trueRxDb}});
        }
    }

    double CfgNumber(const char* section, const std::string& key) {
        const std::string text = cfg_.ReadString(section, key.c_str(), "");
        EXPECT_FALSE(text.empty()) << "[" << section << "] " << key;
        return text.empty() ? NAN : std::stod(text);
    }
    std::vector<std::string> IniList(const std::string& section, const char* key) {
        return TextList(ini_.ReadString(section.c_str(), key, ""));
    }

    Tolerances TolerancesFor(const quorsim::NoiseSigma& sigma) {
        Tolerances limits;
        // Two frequency errors of WCDMA_AFC_MEASURE_COUNT measurements on the AFC downlink.
        const double carrierMHz =
            DownlinkMHz(1, CfgNumber("WCDMA AFC table", "WCDMA_AFC_UARFCN_DL"));
        const double count = CfgNumber("WCDMA AFC table", "WCDMA_AFC_MEASURE_COUNT");
        const double ppbNoise = sigma.frequencyHz * 1000.0 / carrierMHz / std::sqrt(count);
        limits.crystalPpb = 5.0 + 4.0 * 2.0 * std::sqrt(2.0) * ppbNoise;
        limits.rxQuarterDb = 1.0 + 4.0 * 4.0 * sigma.rxLevelDb;
        limits.txDb = 0.25 + 4.0 * sigma.powerDb;
        limits.couplerEighths = 1.5 + 4.0 * 8.0 * sigma.powerDb;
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
        for (int band : kBands) {
            SCOPED_TRACE(testing::Message() << "band " << band);
            for (int path = 0; path < 2; ++path) {
                ExpectRx(id, band, path, truth, limits, result);
            }
            ExpectTx(id, band, truth, limits, result);
        }
    }

    // The crystal: at the written DAC the crystal is on frequency, the written slope is the
    // crystal's between the two DACs of the CFG, and the result file names the same values.
    void ExpectCrystal(int id, const quorsim::PhoneTruth& truth, const Tolerances& limits,
                       TIniFile& result) {
        const int capId = quorsim::phone::CapId(id);
        const int dac = RecordAs<uint16_t>(id, kCrystalLid);
        const auto slopeInverse = RecordAs<uint32_t>(id, kCrystalLid, 4);
        EXPECT_NEAR(quorsim_test::ExpectedErrorPpb(truth, dac, capId), 0.0, limits.crystalPpb)
            << "DAC " << dac;
        const auto dac1 = static_cast<int>(CfgNumber("WCDMA AFC table", "WCDMA_AFC_DAC1"));
        const auto dac2 = static_cast<int>(CfgNumber("WCDMA AFC table", "WCDMA_AFC_DAC2"));
        const double ppbPerDac = (quorsim_test::ExpectedErrorPpb(truth, dac2, capId) -
                                  quorsim_test::ExpectedErrorPpb(truth, dac1, capId)) /
                                 (dac2 - dac1);
        const double trueSlopeInverse = 4096.0 / (ppbPerDac * 0.9);  // Hz per DAC at 900 MHz
        EXPECT_NEAR(slopeInverse, trueSlopeInverse, limits.slopeShare * trueSlopeInverse);
        EXPECT_EQ(result.ReadInteger("AFC control", "Initial value", -1), dac);
        EXPECT_NEAR(result.ReadFloat("AFC control", "Slope", 0.0), 4096.0 / slopeInverse, 1e-5);
    }

    // Rx: per LNA mode and channel of the INI, the quarter dB that make the path report the
    // mode's cell power of the CFG as sent; every temperature row of the main path alike, as
    // the CFG derives them without offsets.
    void ExpectRx(int id, int band, int path, const quorsim::PhoneTruth& truth,
                  const Tolerances& limits, TIniFile& result) {
        SCOPED_TRACE(path == 0 ? "main path" : "diversity path");
        const std::string section =
            "WCDMA BAND" + BandText(band) + (path == 0 ? " RX loss" : " RXD loss");
        const std::vector<std::string> channels =
            IniList(section, path == 0 ? "Temperature 3 Max UARFCN" : "Max UARFCN");
        ASSERT_EQ(channels.size(), 3u);
        WcdmaRxPathLossRows mainRows{};
        WcdmaRxPathLossBand diversity{};
        if (path == 0) {
            mainRows = RecordAs<WcdmaRxPathLossRows>(id, MainLossLid(band));
        } else {
            diversity = RecordAs<WcdmaRxPathLossBand>(id, DiversityLossLid(band));
        }
        for (size_t ch = 0; ch < channels.size(); ++ch) {
            const int uarfcn = std::stoi(channels[ch]);
            for (int mode = 0; mode < 3; ++mode) {
                const double cell = CfgNumber("WCDMA RSSI/LNA table", kLnaCellKeys[mode]);
                const double raw =
                    quorsim_test::ExpectedChainRxDbm(truth, quorsim::SimRat::kWcdma, band, path,
                                                     mode, cell, DownlinkMHz(band, uarfcn));
                const double truthLoss = 4.0 * (cell - raw);
                for (int row = 0; row < (path == 0 ? 8 : 1); ++row) {
                    const WcdmaRxPathLossEntry& entry =
                        path == 0 ? mainRows.rows[row][ch] : diversity.entries[ch];
                    EXPECT_EQ(entry.maxUarfcn, uarfcn) << "row " << row;
                    EXPECT_NEAR(entry.loss[mode], truthLoss, limits.rxQuarterDb)
                        << kLnaModes[mode] << " mode, UARFCN " << uarfcn << ", row " << row;
                }
                const std::string key = std::string(path == 0 ? "Temperature 3 " : "") +
                                        "RX loss " + kLnaModes[mode] + " mode";
                const std::vector<double> file =
                    NumberList(result.ReadString(section.c_str(), key.c_str(), ""));
                ASSERT_GT(file.size(), ch) << key;
                const int stored =
                    path == 0 ? mainRows.rows[3][ch].loss[mode] : diversity.entries[ch].loss[mode];
                EXPECT_NEAR(4.0 * file[ch], stored, 0.01) << key;
            }
        }
    }

    // The wanted power of a PA mode's TPC index on the band's mid channel, from the CFG.
    double Wanted(int band, const std::string& mode, int prf) {
        const std::string b = "BAND" + BandText(band);
        const std::string key = b + (mode == "H"   ? "_CH_MID_PA_HI_WANTED_P"
                                     : mode == "M" ? "_CH_MID_PA_MID_WANTED_P"
                                                   : "_CH_MID_PA_LOW_WANTED_P");
        const std::vector<double> wanted =
            NumberList(cfg_.ReadString("WCDMA TPC table", key.c_str(), ""));
        EXPECT_GT(wanted.size(), static_cast<size_t>(24 - prf)) << key;
        return wanted.size() > static_cast<size_t>(24 - prf) ? wanted[24 - prf] + Offset(band)
                                                             : NAN;
    }
    double Offset(int band) {
        return cfg_.ReadFloat("WCDMA TPC table",
                              ("BAND" + BandText(band) + "_TPC_WANTED_P_OFFSET").c_str(), 0.0);
    }

    // Tx: every PA control level of the INI (top level first) gives its wanted power at the
    // gain it holds, each PA mode's coupler loss is the true one at the mid channel, and the
    // result file names the same gains.
    void ExpectTx(int id, int band, const quorsim::PhoneTruth& truth, const Tolerances& limits,
                  TIniFile& result) {
        const std::string section = "WCDMA BAND" + BandText(band) + " TPC";
        const std::vector<std::string> modes = IniList(section, "PA OCTLEVEL PMU Level PA Mode");
        const std::vector<std::string> prfs = IniList(section, "PA OCTLEVEL PMU Level Prf");
        const std::vector<std::string> subbands =
            IniList(section, "Subband max uarfcn, PA high mode");
        ASSERT_EQ(modes.size(), kWcdmaPaOctLevels);
        ASSERT_EQ(prfs.size(), kWcdmaPaOctLevels);
        // The mid channel: the fourth of band 1's sub-bands, the third of band 8's.
        const double midMHz = UplinkMHz(band, std::stod(subbands.at(band == 8 ? 2 : 3)));
        const auto levels = RecordAs<WcdmaPaOctLevelData>(id, LevelsLid(band));
        const std::vector<double> fileGains =
            NumberList(result.ReadString(section.c_str(), "PA OCTLEVEL PMU Level PA Gain", ""));
        ASSERT_EQ(fileGains.size(), kWcdmaPaOctLevels);
        for (size_t entry = 0; entry < kWcdmaPaOctLevels; ++entry) {
            const WcdmaPaOctLevelEntry& level = levels.levels[kWcdmaPaOctLevels - 1 - entry];
            const int mode = modes[entry] == "H" ? 0 : modes[entry] == "M" ? 1 : 2;
            EXPECT_NEAR(quorsim_test::ExpectedChainTxDbm(truth, quorsim::SimRat::kWcdma, band, mode,
                                                         level.paGain, midMHz),
                        Wanted(band, modes[entry], std::stoi(prfs[entry])), limits.txDb)
                << "level " << entry << " gain " << level.paGain;
            EXPECT_NEAR(32.0 * fileGains[entry], level.paGain, 0.01) << "level " << entry;
        }
        const auto txDac = RecordAs<WcdmaTxDacRecord>(id, TxDacLid(band));
        const quorsim::WcdmaBandTruth& own = truth.wcdma.bands.at(band);
        const double centre = truth.tx.at({quorsim::SimRat::kWcdma, band}).centreMHz;
        const double ripple = own.detectorRippleDb *
                              std::sin(2.0 * kPi * (midMHz - centre) / own.detectorRipplePeriodMHz);
        for (int mode = 0; mode < 3; ++mode) {
            EXPECT_NEAR(txDac.modes[mode].vga[1],
                        8.0 * (own.couplerLossDb[mode] - ripple - Offset(band)),
                        limits.couplerEighths)
                << "coupler loss, PA mode " << mode;
        }
    }

    TIniFile cfg_{(kExamples + "/wcdma_production_run.cfg").c_str()};
    TIniFile ini_{(kExamples + "/wcdma_initial_values.ini").c_str()};
};

// The items of the sample in their run order, by the names of the banners that open and
// close each item's log (the close only when it passed).
const std::vector<std::string> kSampleItems = {"WCDMA AFC", "WCDMA AGC",
                                               "WCDMA APC (8-level DC2DC PA control)"};

// One phone, on a short cable, on a lossy one the instrument compensates and with the
// tester's noise: the crystal, the Rx path loss of both paths and the Tx power land on the
// phone's truth.
TEST_F(WcdmaProductionRun, OnePhoneIsCalibratedToItsTruthOnEveryLink) {
    for (const LinkCase& c : ShortLossyAndNoisyLinks()) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        UseProfile("Wcdma", 1);
        UseLink(0, c.link);
        quorsim::rf::SetNoise(c.sigma);
        WcdmaDut dut(0);
        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();
        ExpectEveryItemStartedAndPassed(dut.files.Log(), kSampleItems);
        ExpectCalibratedToTruth(0, TolerancesFor(c.sigma), dut.files.File("run.cal"));
        const std::string csv = dut.files.Csv();
        EXPECT_GT(CountOf(csv, "PASS"), 20u);
        EXPECT_EQ(CountOf(csv, "FAIL"), 0u);
    }
}

TEST_F(WcdmaProductionRun, EightPhonesOnOneTesterGiveWhatEachGivesAlone) {
    ExpectEightTogetherAsEachAlone<WcdmaDut>(
        "Wcdma",
        [this](WcdmaDut& dut) {
            ExpectEveryItemStartedAndPassed(dut.files.Log(), kSampleItems);
            ExpectCalibratedToTruth(static_cast<int>(dut.id), TolerancesFor({}),
                                    dut.files.File("run.cal"));
        },
        &CalibrationRecords);
}

// A PA that gives out at 20 dBm cannot reach the 24.5 dBm the CFG asks of band 1's top
// level: the Tx power item fails the run with its status after the Rx items passed.
TEST_F(WcdmaProductionRun, APaGivingOutFailsTheRunWithTheTxItemsStatus) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "WcdmaBadPa"));
    WcdmaDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    EXPECT_EQ(dut.Start(), 1);

    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4000u);
    EXPECT_NE(std::string(errors[0].extraMessage).find("PA Gain"), std::string::npos)
        << errors[0].extraMessage;
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find(EndBanner("WCDMA AGC")), std::string::npos);
    EXPECT_NE(log.find(StartBanner(kSampleItems[2])), std::string::npos);
    EXPECT_EQ(log.find(EndBanner(kSampleItems[2])), std::string::npos);
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    EXPECT_NE(dut.files.Csv().find("Error report: "), std::string::npos);
}

uint32_t Capable(uint32_t value) {
    return 1u | (value << 2);
}

// A phone with a DPD version word runs its DPD item unless the CFG bypasses DPD; with the
// bypass and a phone offering the WCDMA pre self-calibration, the self-calibration runs
// before the Rx gain item and the run passes.
TEST_F(WcdmaProductionRun, TheSelfCalibrationRunsAndABypassedDpdPasses) {
    // The DPD word of the capability record's WCDMA calibration items.
    constexpr size_t kDpdWord = 18;
    // Multi-mode capability: the pre self-calibration ratmap, the WCDMA bit.
    constexpr size_t kRfSelfCalItem = 2;
    constexpr uint32_t kWcdmaRatBit = 8;
    for (const bool selfCal : {false, true}) {
        SCOPED_TRACE(selfCal ? "self-calibration" : "DPD bypassed");
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile("Wcdma", 1);
        quorsim::capability::WcdmaPhone phone;
        phone.capability |= 1u << 6;
        phone.bandSupport = 0x9B;
        phone.rxdBandSupport = 0x9B;
        phone.calibrationItems[kDpdWord] = Capable(1);
        quorsim::capability::Describe(0, phone);
        if (selfCal) {
            quorsim::capability::SetMmrfItem(0, kRfSelfCalItem, Capable(kWcdmaRatBit));
        }
        WcdmaDut dut(0);
        QUORCAL_START_FLAG(&dut.files.Record(), START_FLAG_WCDMA_AFC) = 1;
        dut.files.Write("run.cfg", Example("wcdma_production_run.cfg") +
                                       "\n[WCDMA DPD Common]\nBYPASS_DPD_CALIBRATION = 1\n");
        ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

        EXPECT_EQ(dut.Start(), 0);
        EXPECT_TRUE(Errors().empty());
        const std::string log = dut.files.Log();
        const size_t selfCalEnd = log.find("MMRF self calibration end");
        EXPECT_EQ(log.find("[WCDMA self calibration]") != std::string::npos, selfCal);
        EXPECT_EQ(selfCalEnd != std::string::npos, selfCal);
        if (selfCal) {
            EXPECT_LT(selfCalEnd, log.find(StartBanner("WCDMA AGC")));
        }
        EXPECT_NE(log.find(EndBanner("WCDMA AGC")), std::string::npos);
        EXPECT_NE(log.find("Calibration Done."), std::string::npos);
    }
}

// A phone whose crystal data are of AFC version 3 has its crystal calibrated from the LTE
// side: the WCDMA AFC flag without the LTE CAP ID flag is refused before any WCDMA item is
// built.
TEST_F(WcdmaProductionRun, AnAacCrystalIsRefusedToTheWcdmaSideUnlessLteCalibratesIt) {
    quorsim::capability::DescribeAfcSetting(0, 3, {0, 0, 0, 0, 0});
    WcdmaDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);
    EXPECT_EQ(dut.Start(), 1);
    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, 6001u);
    EXPECT_STREQ(errors[0].extraMessage,
                 "Target supports AAC but LTE AFC(crystal) is not selected");
    // The refusal is logged and thrown; the start reports what it catches, once.
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const S_ERROR_STATUS_RECORD& e) { return e.code == 6001u; }),
              1);
    EXPECT_EQ(dut.files.Csv().find("Target supports AAC"), std::string::npos);
    EXPECT_EQ(dut.files.Log().find("-------------- WCDMA"), std::string::npos);
}

// Beside the calls of every run whose failure is only logged: a capability query whose
// refusal is its answer (no WCDMA RF capability items, which this phone does not set anyway)
// and the RF stop after an item, whose refusal is logged.
std::set<std::string> WcdmaCallsWhoseFailureIsLogged() {
    std::set<std::string> calls = CallsWhoseFailureIsLogged();
    calls.insert({"QUOR_3Grf_GetRfCapability_r", "QUOR_3Grf_TestStop_r"});
    return calls;
}

// Each phone and instrument call the sample run makes, failed on its own (its first call),
// ends the run with a failure and never with "Calibration Done.".
TEST_F(WcdmaProductionRun, EveryCallOfTheRunFailedOnItsOwnFailsTheRun) {
    std::vector<std::string> calls;
    {
        WcdmaDut dut(0);
        ASSERT_EQ(dut.Start(), 0);
        calls = CallsThatMustFailTheRun(0, WcdmaCallsWhoseFailureIsLogged());
    }
    ASSERT_GT(calls.size(), 20u);
    ExpectEachCallFailingFailsTheRun(
        calls, [this] { UseProfile("Wcdma", 1); },
        [](std::string* log) {
            WcdmaDut dut(0);
            const int32_t result = dut.Start();
            *log = dut.files.Log();
            return result;
        });
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
