// The LTE production run through the start exports: the sample's CFG and INI files on phones
// of the bench's generation-3 LTE profile (band indices from the phone's CA configuration),
// the crystal (CAP ID, then AFC at it), the Rx path loss of both paths and the Tx power of
// every PA control level of the sample's bands in the traditional sweeps, then the DPD and
// the ET of each band's Tx route, which the phone calibrates by itself, one phone and eight
// on one shared tester, on a short cable, a lossy compensated one and with the instrument's
// noise; a phone whose PA gives out; and every phone and instrument call of the run failing on
// its own. Every expected value comes from the CFG and INI texts and the phone's truth record
// (the formulas of quorsim/mmrf_truth.h, quorsim/lte_rx.h, quorsim/lte_tx.h, quorsim/lte_dpd.h
// and quorsim/lte_et.h).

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
#include "platform/quor_core_crystal_records.h"
#include "platform/quor_core_lte_dpd_records.h"
#include "platform/quor_core_lte_et_records.h"
#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_tx_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/lte_dpd.h"
#include "quorsim/lte_et.h"
#include "quorsim/lte_rx.h"
#include "quorsim/lte_tx.h"
#include "quorsim/mmrf_truth.h"
#include "sim/sim_test_support.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

using testing_support::NumberList;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// One DUT's files and result, with the flags of the sample: CAP ID, AFC, AGC and APC.
struct LteDut {
    explicit LteDut(uint32_t dutIndex) : id(dutIndex) {
        files.Write("run.cfg", Example("lte_production_run.cfg"));
        files.Write("run.ini", Example("lte_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = dutIndex;
        for (int flag :
             {START_FLAG_LTE_CAP_ID, START_FLAG_LTE_AFC, START_FLAG_LTE_AGC, START_FLAG_LTE_APC}) {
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

// The tester ports of the profile (carkit 1): Tx, Rx main and Rx diversity.
constexpr int kCarkit = 1;
constexpr int kPorts[3] = {1, 2, 3};
constexpr int kDirections[3] = {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD};
constexpr int kLnaModes = 6;
const char* const kPathSections[2] = {" RX loss", " RXD loss"};

// The item classes of the sample in their run order.
const std::vector<std::string> kSampleItems = {"CLteCapIdClass", "CLteAgcClass", "CLteApcClass",
                                               "CLteDpdV3Class", "CLteEtV3Class"};

// Each class started and passed in its turn, and the run ended with "Calibration Done.".
void ExpectEveryClassStartedAndPassed(const std::string& log) {
    size_t from = 0;
    for (const std::string& item : kSampleItems) {
        const size_t started = log.find("start run Class<" + item + ">", from);
        ASSERT_NE(started, std::string::npos) << item;
        const size_t passed = log.find("ICalibrationInterface::RunCalibration() Success.", started);
        ASSERT_NE(passed, std::string::npos) << item;
        from = passed;
    }
    EXPECT_NE(log.find("Calibration Done.", from), std::string::npos);
}

template <typename T>
void Append(std::vector<uint8_t>* bytes, const T& value) {
    const size_t at = bytes->size();
    bytes->resize(at + sizeof value);
    std::memcpy(bytes->data() + at, &value, sizeof value);
}

ErfAfcSetting PhoneAfcSetting(int id) {
    ErfAfcSetting setting{};
    EXPECT_EQ(platform::QUOR_ERf_GetAfcSetting_r(id, 5000, &setting), 0);
    return setting;
}

// How far a calibrated value may sit from what the truth asks of it: the model's residual
// (the two-point crystal fit against the crystal's cubic term and the DAC step; the 1/32 dB
// a path loss rounds to; the CFG's Tx convergence and the PA gain's 1/32 dB; the coupler
// loss's rounding and the detector's), widened by four deviations of the noise each value was
// measured through.
struct Tolerances {
    double crystalPpb = 0.0;
    double slopeShare = 0.03;
    double rxSteps = 0.0;
    double txDb = 0.0;
    double couplerSteps = 0.0;
};

class LteProductionRun : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_EQ(cfg_.EnsureLoaded(), E_INI_FILE_OK);
        ASSERT_EQ(ini_.EnsureLoaded(), E_INI_FILE_OK);
        bands_.clear();
        for (double band : NumberList(cfg_.ReadString("LTE Common", "LTE_BAND", ""))) {
            bands_.push_back(static_cast<int>(band));
        }
        ASSERT_EQ(bands_.size(), 3u);
        UseProfile("LteCaV3");
    }
    void TearDown() override { quorsim::ResetBench(); }

    // The phone answers its own capabilities, as in the shared library.
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};

    // The link's cable losses under every name an LTE item gives a band: its number - 1 and
    // the phone's index (a position of the phone's band list, the order of the CFG's bands).
    void UseLink(int id, const Link& link) {
        for (size_t position = 0; position < bands_.size(); ++position) {
            for (const int band : {bands_[position] - 1, static_cast<int>(position)}) {
                for (const int direction : kDirections) {
                    const double db =
                        direction == RF_PORT_TYPE_TX ? link.configuredTxDb : link.configuredRxDb;
                    quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, direction, kCarkit,
                                                {{8000, db}}, id);
                }
            }
        }
        for (int p = 0; p < 3; ++p) {
            const double db = kDirections[p] == RF_PORT_TYPE_TX ? link.trueTxDb : link.trueRxDb;
            quorsim::rf::SetTrueLoss(id, kPorts[p], kDirections[p], {{8000, db}});
        }
    }

    double CfgNumber(const char* section, const char* key) {
        const std::string text = cfg_.ReadString(section, key, "");
        EXPECT_FALSE(text.empty()) << "[" << section << "] " << key;
        return text.empty() ? NAN : std::stod(text);
    }
    std::vector<double> IniNumbers(const std::string& section, const char* key) {
        return NumberList(ini_.ReadString(section.c_str(), key, ""));
    }

    Tolerances TolerancesFor(const quorsim::NoiseSigma& sigma) {
        Tolerances limits;
        // Two frequency errors, one measurement each, on the AFC tone.
        const double toneMHz = CfgNumber("LTE AFC table", "LTE_AFC_UL_FREQUENCY") / 10.0;
        const double ppbNoise = sigma.frequencyHz * 1000.0 / toneMHz;
        limits.crystalPpb = 5.0 + 4.0 * 2.0 * std::sqrt(2.0) * ppbNoise;
        limits.rxSteps = 0.75 + 4.0 * 32.0 * sigma.rxLevelDb;
        limits.txDb =
            CfgNumber("LTE TPC table", "LTE_TPC_DELTA") + 1.0 / 32.0 + 4.0 * sigma.powerDb;
        limits.couplerSteps = 1.5 + 4.0 * 32.0 * sigma.powerDb;
        return limits;
    }

    // Everything the run left on the phone and in the result file does what the phone's truth
    // asks of it within the limits.
    void ExpectCalibratedToTruth(int id, const Tolerances& limits, const std::string& resultPath) {
        SCOPED_TRACE(testing::Message() << "phone " << id);
        TIniFile result(resultPath.c_str());
        ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK) << resultPath;
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        ExpectCrystal(id, truth, limits, result);
        for (int band : bands_) {
            SCOPED_TRACE(testing::Message() << "band " << band);
            for (int path = 0; path < 2; ++path) {
                ExpectRx(id, band, path, limits, result);
            }
            ExpectTx(id, band, limits, result);
            ExpectDpd(id, band, result);
            ExpectEt(id, band, result);
        }
    }

    // The crystal: at the held DAC and CAP ID the crystal is on frequency, the held slope is
    // the crystal's between the CFG's two DACs, and the result file names the same values.
    void ExpectCrystal(int id, const quorsim::PhoneTruth& truth, const Tolerances& limits,
                       TIniFile& result) {
        const ErfAfcSetting setting = PhoneAfcSetting(id);
        EXPECT_NEAR(quorsim_test::ExpectedErrorPpb(truth, setting.initDac, setting.capId), 0.0,
                    limits.crystalPpb)
            << "DAC " << setting.initDac << ", CAP ID " << static_cast<int>(setting.capId);
        EXPECT_LE(setting.capId, CfgNumber("LTE Crystal AFC control", "MAX_CAL_CAP_ID"));
        const auto dac1 = static_cast<int>(CfgNumber("LTE AFC table", "LTE_AFC_DAC1"));
        const auto dac2 = static_cast<int>(CfgNumber("LTE AFC table", "LTE_AFC_DAC2"));
        const double ppbPerDac = (quorsim_test::ExpectedErrorPpb(truth, dac2, setting.capId) -
                                  quorsim_test::ExpectedErrorPpb(truth, dac1, setting.capId)) /
                                 (dac2 - dac1);
        const double trueSlopeInverse = 4096.0 / (ppbPerDac * 0.9);  // Hz per DAC at 900 MHz
        EXPECT_NEAR(setting.slopeInv, trueSlopeInverse, limits.slopeShare * trueSlopeInverse);
        EXPECT_EQ(result.ReadInteger("LTE AFC CONTROL", "Init afc", -1), setting.initDac);
        EXPECT_NEAR(result.ReadFloat("LTE AFC CONTROL", "Slope", 0.0), 4096.0 / setting.slopeInv,
                    1e-5);
        EXPECT_EQ(result.ReadInteger("LTE Crystal AFC Calibration", "cap_id", -1), setting.capId);
    }

    // Rx: per LNA mode and DL frequency of the INI, the loss of the phone's temperature row is
    // 32 times the truth's from the antenna to the mode's report; the result file in dB.
    void ExpectRx(int id, int band, int path, const Tolerances& limits, TIniFile& result) {
        SCOPED_TRACE(path == 0 ? "main path" : "diversity path");
        const std::string section = "LTE BAND" + std::to_string(band) + kPathSections[path];
        const std::vector<double> frequencies = IniNumbers(section, "DL Frequency");
        ASSERT_EQ(frequencies.size(), 3u);
        const auto block = quorsim::lte_rx::StoredPathLoss(id, band);
        ASSERT_TRUE(block.has_value());
        const int row = quorsim::lte_rx::TemperatureIndex(id);
        ASSERT_LT(row, static_cast<int>(kLtePathLossTemperatures));
        const uint16_t* held = path == 0 ? block->mainFrequency : block->diversityFrequency;
        const LtePathLossTable& loss = path == 0 ? block->mainLoss : block->diversityLoss;
        for (size_t f = 0; f < frequencies.size(); ++f) {
            const auto dl = static_cast<uint16_t>(frequencies[f]);
            EXPECT_EQ(held[f], dl);
            const auto route = quorsim::lte_rx::RxRoute(id, band, dl);
            ASSERT_TRUE(route.has_value());
            for (int mode = 0; mode < kLnaModes; ++mode) {
                EXPECT_NEAR(loss[row][f][mode],
                            32.0 * quorsim::mmrf_truth::RxLossDb(*route, path, 0, mode, dl * 100u),
                            limits.rxSteps)
                    << "LNA mode " << mode << ", DL " << dl;
                const std::string key =
                    "Temperature " + std::to_string(row) + " RX loss mode" + std::to_string(mode);
                const std::vector<double> file =
                    NumberList(result.ReadString(section.c_str(), key.c_str(), ""));
                ASSERT_GT(file.size(), f) << key;
                EXPECT_NEAR(32.0 * file[f], loss[row][f][mode], 0.01) << key;
            }
        }
    }

    // Tx: every PA control level of the INI, sent at its PRF with the PA gain the phone holds,
    // puts out that PRF at the middle of the INI's sub-band frequencies; each used PA mode's
    // coupler loss is the true one there; the result file names the same gains.
    void ExpectTx(int id, int band, const Tolerances& limits, TIniFile& result) {
        const std::string section = "LTE BAND" + std::to_string(band) + " TPC";
        const std::vector<double> prfs = IniNumbers(section, "Pa control prf");
        const std::vector<double> subbands =
            IniNumbers(section, "Tx compensation pa gain frequency(100KHz)");
        ASSERT_EQ(prfs.size(), kLteTpcLevels);
        ASSERT_FALSE(subbands.empty());
        const auto middle = static_cast<uint16_t>(subbands[subbands.size() / 2]);
        const auto stored = quorsim::lte_tx::StoredTpcRecord(id, band);
        ASSERT_TRUE(stored.has_value());
        const LteTpcRecord& record = stored->record;
        ASSERT_EQ(record.levelCount, kLteTpcLevels);
        const auto route = quorsim::lte_tx::TxRoute(id, band, middle);
        ASSERT_TRUE(route.has_value());
        const uint32_t khz = middle * 100u;
        const uint32_t bandwidth = route->bandwidthsKhz.empty() ? 0 : route->bandwidthsKhz.front();
        const std::vector<double> fileGains =
            NumberList(result.ReadString(section.c_str(), "Pa control pa gain", ""));
        ASSERT_EQ(fileGains.size(), kLteTpcLevels);
        const int temperature = record.temperatureIndex;
        const int subband = static_cast<int>(subbands.size() / 2);
        std::set<int> modes;
        for (size_t level = 0; level < kLteTpcLevels; ++level) {
            const int mode = record.paMode[level];
            modes.insert(mode);
            EXPECT_EQ(record.prf[level], std::lround(10.0 * prfs[level])) << "level " << level;
            const double compensation =
                temperature < static_cast<int>(kLteTpcTemperatures)
                    ? record.paCompensation[mode][temperature][subband] / 32.0
                    : 0.0;
            const double output = std::min(
                prfs[level] +
                    quorsim::mmrf_truth::TxGainDb(*route, static_cast<int>(level), bandwidth, khz) -
                    record.paGain[level] / 32.0 - compensation,
                route->saturationDbm);
            EXPECT_NEAR(output, prfs[level], limits.txDb)
                << "level " << level << " gain " << record.paGain[level];
            EXPECT_NEAR(32.0 * fileGains[level], record.paGain[level], 0.01) << "level " << level;
        }
        for (const int mode : modes) {
            EXPECT_NEAR(record.couplerLoss[mode],
                        32.0 * quorsim::mmrf_truth::CouplerDb(*route, mode, khz),
                        limits.couplerSteps)
                << "coupler loss, PA mode " << mode;
        }
    }

    // DPD: the band's Tx route took the PA control table of the INI's DPD section, and the
    // result file holds what the phone's DPD model gives for it: each level's PA gain less the
    // compression at its PRF, the Tx path compensations and the AM and PM points.
    void ExpectDpd(int id, int band, TIniFile& result) {
        const std::string section = "LTE BAND" + std::to_string(band) + " DPD";
        const auto route = static_cast<int>(ini_.ReadInteger(section.c_str(), "Route", -1));
        const auto held = quorsim::lte_dpd::HeldRecord(id, route, 0);
        ASSERT_TRUE(held.has_value()) << "route " << route;
        const std::vector<double> prfs = IniNumbers(section, "Pa control prf");
        const std::vector<double> gains = IniNumbers(section, "Pa control pa gain");
        ASSERT_EQ(prfs.size(), static_cast<size_t>(kLteDpdPaLevels));
        ASSERT_EQ(gains.size(), prfs.size());
        EXPECT_EQ(result.ReadInteger(section.c_str(), "Route", -1), route);
        EXPECT_EQ(result.ReadInteger(section.c_str(), "Cal done", -1), 1);
        const auto c = [&](double x) {
            return quorsim::lte_dpd::CompressionDb(id, route, band, x);
        };
        const std::vector<double> filedGains =
            NumberList(result.ReadString(section.c_str(), "Pa control pa gain", ""));
        ASSERT_EQ(filedGains.size(), prfs.size());
        for (size_t level = 0; level < prfs.size(); ++level) {
            EXPECT_EQ(held->paGain[level], std::lround(32.0 * gains[level])) << "level " << level;
            EXPECT_NEAR(32.0 * filedGains[level],
                        std::lround(32.0 * gains[level]) - std::lround(32.0 * c(prfs[level])), 0.01)
                << "level " << level;
        }
        const double sat = quorsim::lte_dpd::SaturationDbm(id, route, band);
        const std::vector<double> txPath =
            NumberList(result.ReadString(section.c_str(), "Tx path compensation", ""));
        ASSERT_EQ(txPath.size(), static_cast<size_t>(kLteDpdV3TxPathValues));
        for (size_t i = 0; i < txPath.size(); ++i) {
            EXPECT_EQ(txPath[i], std::lround(32.0 * c(sat - 16.0 + i / 16.0))) << "entry " << i;
        }
        for (int s = 0; s < kLteDpdSubbands; s += kLteDpdSubbands - 1) {
            for (int g = 0; g < kLteDpdGainNumbers; g += kLteDpdGainNumbers - 1) {
                const std::string suffix = std::to_string(s) + " AM Gain Num" + std::to_string(g);
                const std::vector<double> am = NumberList(
                    result.ReadString(section.c_str(), ("Subband" + suffix).c_str(), ""));
                const std::vector<double> pm = NumberList(result.ReadString(
                    section.c_str(),
                    ("Subband" + std::to_string(s) + " PM Gain Num" + std::to_string(g)).c_str(),
                    ""));
                ASSERT_EQ(am.size(), static_cast<size_t>(kLteDpdGainPoints)) << suffix;
                ASSERT_EQ(pm.size(), am.size()) << suffix;
                for (int k = 0; k < kLteDpdGainPoints; ++k) {
                    const double x = sat - 12.0 + k + 0.5 * g + 0.1 * s;
                    EXPECT_EQ(am[k], std::lround(128.0 * std::pow(10.0, -c(x) / 20.0)))
                        << suffix << " point " << k;
                    EXPECT_EQ(pm[k],
                              std::clamp<long>(std::lround(quorsim::lte_dpd::kAmPmDegPerDb * c(x)),
                                               -128, 127))
                        << suffix << " point " << k;
                }
            }
        }
    }

    // ET: the band's Tx route took the start values of the INI's ET section, and the result
    // file holds what the phone's ET calibration of the route's PA gives: per sub-band s the
    // Pout max 0.1 dB a sub-band below saturation, the gain compensation 1 dB below it plus
    // the INI's start value, and the tables from 6 dB below it in half-dB steps (checked at the
    // first and the last sub-band).
    void ExpectEt(int id, int band, TIniFile& result) {
        const std::string section = "LTE BAND" + std::to_string(band) + " ET";
        const auto route = static_cast<int>(ini_.ReadInteger(section.c_str(), "Route", -1));
        const auto held = quorsim::lte_et::HeldV3Entry(id, route, 0);
        ASSERT_TRUE(held.has_value()) << "route " << route;
        const std::vector<double> startGains = IniNumbers(section, "GainComp_dB_0");
        const std::vector<double> indices = IniNumbers(section, "Tx_gain_idx");
        ASSERT_EQ(startGains.size(), static_cast<size_t>(kLteEtSubbands));
        ASSERT_EQ(indices.size(), startGains.size());
        EXPECT_EQ(result.ReadInteger(section.c_str(), "Route", -1), route);
        EXPECT_EQ(result.ReadInteger(section.c_str(), "EtCalDoneFlag", -1), 1);
        const auto c = [&](double x) {
            return quorsim::lte_dpd::CompressionDb(id, route, band, x);
        };
        const double sat = quorsim::lte_dpd::SaturationDbm(id, route, band);
        const std::vector<double> poutMax =
            NumberList(result.ReadString(section.c_str(), "Pout_max", ""));
        const std::vector<double> gains =
            NumberList(result.ReadString(section.c_str(), "GainComp_dB", ""));
        const std::vector<double> filedIndices =
            NumberList(result.ReadString(section.c_str(), "Tx_gain_idx", ""));
        ASSERT_EQ(poutMax.size(), startGains.size());
        ASSERT_EQ(gains.size(), startGains.size());
        EXPECT_EQ(filedIndices, indices);
        for (int sub = 0; sub < kLteEtSubbands; ++sub) {
            EXPECT_EQ(held->gainComp0[sub], startGains[sub]) << "sub-band " << sub;
            EXPECT_EQ(held->txGainIdx[sub], indices[sub]) << "sub-band " << sub;
            EXPECT_NEAR(poutMax[sub], 32.0 * (sat - 0.1 * sub), 0.5) << "sub-band " << sub;
            EXPECT_EQ(gains[sub], std::lround(32.0 * c(sat - 1.0 + 0.1 * sub)) + startGains[sub])
                << "sub-band " << sub;
        }
        for (int sub = 0; sub < kLteEtSubbands; sub += kLteEtSubbands - 1) {
            const std::string key = "Subband" + std::to_string(sub) + "_VinVpaLut";
            const std::vector<double> vpa =
                NumberList(result.ReadString(section.c_str(), key.c_str(), ""));
            ASSERT_EQ(vpa.size(), 16u) << key;
            for (int k = 0; k < 16; ++k) {
                EXPECT_EQ(vpa[k], std::lround(64.0 * k + 16.0 * c(sat - 6.0 + k / 2.0 + 0.1 * sub)))
                    << key << " point " << k;
            }
        }
    }

    // What the items left on the phone: its AFC setting, each band's path-loss block, TPC
    // record, the DPD PA control record and the ET entry of its Tx route.
    std::vector<uint8_t> CalibrationRecords(int id) {
        std::vector<uint8_t> bytes;
        Append(&bytes, PhoneAfcSetting(id));
        for (int band : bands_) {
            Append(&bytes, quorsim::lte_rx::StoredPathLoss(id, band).value_or(LtePathLossBlock{}));
            Append(&bytes, quorsim::lte_tx::StoredTpcRecord(id, band)
                               .value_or(quorsim::lte_tx::StoredTpc{})
                               .record);
            const std::string dpd = "LTE BAND" + std::to_string(band) + " DPD";
            const auto route = static_cast<int>(ini_.ReadInteger(dpd.c_str(), "Route", -1));
            Append(&bytes,
                   quorsim::lte_dpd::HeldRecord(id, route, 0).value_or(LteDpdPaControlRecordV2{}));
            const std::string et = "LTE BAND" + std::to_string(band) + " ET";
            const auto etRoute = static_cast<int>(ini_.ReadInteger(et.c_str(), "Route", -1));
            Append(&bytes,
                   quorsim::lte_et::HeldV3Entry(id, etRoute, 0).value_or(LteEtV3RouteEntry{}));
        }
        return bytes;
    }

    TIniFile cfg_{(kExamples + "/lte_production_run.cfg").c_str()};
    TIniFile ini_{(kExamples + "/lte_initial_values.ini").c_str()};
    std::vector<int> bands_;
};

// One phone, on a short cable, on a lossy one the instrument compensates and with the
// tester's noise: the crystal, the Rx path loss of both paths and the Tx power land on the
// phone's truth.
TEST_F(LteProductionRun, OnePhoneIsCalibratedToItsTruthOnEveryLink) {
    for (const LinkCase& c : ShortLossyAndNoisyLinks()) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        UseProfile("LteCaV3", 1);
        UseLink(0, c.link);
        quorsim::rf::SetNoise(c.sigma);
        LteDut dut(0);
        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();
        ExpectEveryClassStartedAndPassed(dut.files.Log());
        ExpectCalibratedToTruth(0, TolerancesFor(c.sigma), dut.files.File("run.cal"));
    }
}

TEST_F(LteProductionRun, EightPhonesOnOneTesterGiveWhatEachGivesAlone) {
    ExpectEightTogetherAsEachAlone<LteDut>(
        "LteCaV3",
        [this](LteDut& dut) {
            ExpectEveryClassStartedAndPassed(dut.files.Log());
            ExpectCalibratedToTruth(static_cast<int>(dut.id), TolerancesFor({}),
                                    dut.files.File("run.cal"));
        },
        [this](int id) { return CalibrationRecords(id); });
}

// A PA that gives out at 20 dBm cannot reach the 23 dBm of the bands' top level: the Tx power
// item fails the run with its status after the crystal and Rx items passed.
TEST_F(LteProductionRun, APaGivingOutFailsTheRunWithTheTxItemsStatus) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "LteCaV3BadPa"));
    LteDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    EXPECT_EQ(dut.Start(), 1);

    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 3000u);
    EXPECT_NE(std::string(errors[0].extraMessage).find("CLteApcClass"), std::string::npos)
        << errors[0].extraMessage;
    const std::string log = dut.files.Log();
    const size_t apc = log.find("start run Class<CLteApcClass>");
    ASSERT_NE(apc, std::string::npos);
    EXPECT_NE(log.find("[*Error*] PA Gain", apc), std::string::npos)
        << "the PA gain search gave up";
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    for (int band : bands_) {
        EXPECT_TRUE(quorsim::lte_rx::StoredPathLoss(0, band).has_value()) << "band " << band;
    }
}

// Beside the calls of every run whose failure is only logged: the LTE test-mode stop after a
// tone or a sweep (cleanup), the carkit look-up whose refusal is an answer (the band's default
// port) and the tool-usage marks around the traditional items.
std::set<std::string> LteCallsWhoseFailureIsLogged() {
    std::set<std::string> calls = CallsWhoseFailureIsLogged();
    calls.insert(
        {"QUOR_ERf_StopTestMode_r", "VANTIX_LTE_GetRfCarkit_r", "QUOR_MMRf_SetToolUsage_r"});
    return calls;
}

// Each phone and instrument call the sample run makes, failed on its own (its first call),
// ends the run with a failure and never with "Calibration Done."; the calls are split over
// shards, each failing its share.
constexpr size_t kSweepShards = 6;

class LteProductionRunSweep : public LteProductionRun,
                              public ::testing::WithParamInterface<size_t> {};

TEST_P(LteProductionRunSweep, EveryCallOfTheRunFailedOnItsOwnFailsTheRun) {
    std::vector<std::string> calls;
    {
        UseProfile("LteCaV3", 1);
        LteDut dut(0);
        ASSERT_EQ(dut.Start(), 0);
        calls = CallsThatMustFailTheRun(0, LteCallsWhoseFailureIsLogged());
    }
    ASSERT_GT(calls.size(), 20u);
    ExpectEachCallFailingFailsTheRun(
        calls, [] { UseProfile("LteCaV3", 1); },
        [](std::string* log) {
            LteDut dut(0);
            const int32_t result = dut.Start();
            *log = dut.files.Log();
            return result;
        },
        {GetParam(), kSweepShards});
}

INSTANTIATE_TEST_SUITE_P(Shards, LteProductionRunSweep, testing_support::SweepShards(kSweepShards));

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
