// The C2K production run through the start exports: the sample's CFG and INI files on phones
// of the bench's multi-mode C2K profile (crystal and Rx path loss of band class 0 on the main
// and both diversity paths, and with the Tx power flag the Tx power of every PA oct level),
// one phone and eight on one shared tester, on a short cable, a lossy compensated one and
// with the instrument's noise; a phone of the legacy command set (crystal, temperature sensor,
// around the common item's opening and closing); a receiver and a PA the bench makes fail;
// the legacy fast-hopping items of both transceivers; the Rx calibration's signal, the UBIN mode
// and tool-usage block, the self-calibration and DPD gates; and every phone and instrument call of
// the multi-mode run failing on its own. Every expected value comes from the CFG and INI texts, the
// truth record and the bench's C2K channel plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "handle/exports/production_run_test_support.h"
#include "handle/start_test_support.h"
#include "platform/quor_core_c2k_crystal_records.h"
#include "platform/quor_core_c2k_nvram_records.h"
#include "platform/quor_core_c2k_rx_records.h"
#include "platform/quor_core_c2k_tx_records.h"
#include "platform/quor_core_crystal_records.h"
#include "platform/quor_core_mmc2k_tx_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/c2k_dpd.h"
#include "quorsim/c2k_fhc.h"
#include "quorsim/c2k_rx.h"
#include "quorsim/c2k_tx.h"
#include "quorsim/capability.h"
#include "sim/sim_test_support.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

using testing_support::NumberList;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;

// The tester ports of the profile's band classes (carkit 1): Tx, Rx and diversity.
constexpr int kCarkit = 1;
constexpr int kTxPort = 1;
constexpr int kRxPort = 2;
constexpr int kRxdPort = 3;
// The Rx sections of the initial values, per path, and the phone's six LNA modes of each
// power mode.
const char* const kPathSections[3] = {"C2K BC0 RX", "C2K BC0 RX DIV", "C2K BC0 RX SECOND"};
constexpr int kPhoneLnaModes = 6;
constexpr int kTemperatures = 8;

// Band class 0 of the bench's channel plan: the downlink of a channel.
double DownlinkMHz(double channel) {
    return 870.0 + 0.030 * channel;
}

// One DUT's files and result, with the flags of the sample: DCXO AFC, AFC, AGC and the
// diversity check.
struct C2kDut {
    explicit C2kDut(uint32_t dutIndex) : id(dutIndex) {
        files.Write("run.cfg", Example("c2k_production_run.cfg"));
        files.Write("run.ini", Example("c2k_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = dutIndex;
        record.c2kDeviceType = 5;
        for (int flag : {START_FLAG_C2K_DCXO_AFC, START_FLAG_C2K_AFC, START_FLAG_C2K_AGC,
                         START_FLAG_C2K_RXD_CHECK}) {
            Set(flag, 1);
        }
    }
    void Set(int flag, uint8_t value) { QUORCAL_START_FLAG(&files.Record(), flag) = value; }
    int32_t Start() {
        result = QUORCalibrationLibrary_StartW(id, &files.Record(), &OnStatus, nullptr);
        return result;
    }
    uint32_t id;
    StartFiles files;
    int32_t result = -1;
};

// The true loss of a DUT's connections and the cable loss the instrument knows of them, flat
// over the band class, and the instrument's noise.
struct C2kLink {
    const char* name;
    double trueDb;
    double configuredDb;
    quorsim::NoiseSigma sigma;
};

quorsim::NoiseSigma Noisy() {
    quorsim::NoiseSigma sigma;
    sigma.frequencyHz = 5.0;
    sigma.rxLevelDb = 0.05;
    return sigma;
}

class C2kProductionRun : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile("C2kMultiMode");
        ASSERT_EQ(cfg_.EnsureLoaded(), E_INI_FILE_OK);
        ASSERT_EQ(ini_.EnsureLoaded(), E_INI_FILE_OK);
    }
    void TearDown() override { quorsim::ResetBench(); }

    // The phone answers its own capabilities, as in the shared library.
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};

    void UseLink(int id, const C2kLink& link) {
        for (int direction : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX, RF_PORT_TYPE_RXD}) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kC2k, 0, direction, kCarkit,
                                        {{8000, link.configuredDb}}, id);
        }
        quorsim::rf::SetTrueLoss(id, kTxPort, RF_PORT_TYPE_TX, {{8000, link.trueDb}});
        quorsim::rf::SetTrueLoss(id, kRxPort, RF_PORT_TYPE_RX, {{8000, link.trueDb}});
        quorsim::rf::SetTrueLoss(id, kRxdPort, RF_PORT_TYPE_RXD, {{8000, link.trueDb}});
        quorsim::rf::SetNoise(link.sigma);
    }

    // The crystal at the CAP ID and DAC the phone holds is on frequency, its slope is its own,
    // and the calibration-data file names them: within 5 ppb (the search's step and the
    // crystal's cubic term) widened by six noise deviations of a frequency error.
    void ExpectCrystal(int id, int dac, int slopeInv, int capId, const quorsim::NoiseSigma& sigma,
                       TIniFile& result) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        const double carrierMHz = 836.52;  // the CFG's channel 384 of band class 0
        const double limitPpb = 5.0 + 6.0 * sigma.frequencyHz * 1000.0 / carrierMHz;
        EXPECT_EQ(quorsim::phone::CapId(id), capId);
        EXPECT_NEAR(quorsim_test::ExpectedErrorPpb(truth, dac, capId), 0.0, limitPpb)
            << "DAC " << dac << " CAP ID " << capId;
        const double ppbPerDac = (quorsim_test::ExpectedErrorPpb(truth, dac + 100, capId) -
                                  quorsim_test::ExpectedErrorPpb(truth, dac - 100, capId)) /
                                 200.0;
        const double trueSlopeInv = 4096.0 / (ppbPerDac * 0.9);
        EXPECT_NEAR(slopeInv, trueSlopeInv, 0.05 * std::fabs(trueSlopeInv));
        EXPECT_EQ(result.ReadInteger("C2K AFC control", "CapId", -1), capId);
    }

    void ExpectMultiModeCrystal(int id, const quorsim::NoiseSigma& sigma, TIniFile& result) {
        MmC2kAfcData data{};
        ASSERT_EQ(platform::QUOR_MMC2K_GetAfcData_r(id, 5000, &data), 0);
        ExpectCrystal(id, data.initDac, data.slopeInv, data.capId, sigma, result);
    }

    // Rx: per path, power mode, LNA mode and sub-band channel of the INI, the loss the phone
    // holds is its raw level of the cell at the mode's calibration point less that point.
    void ExpectRx(int id, const C2kLink& link, TIniFile& result) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        const MmC2kRxLnaConfigBlock points = quorsim::c2k_rx::LnaConfig(id, 0);
        const double tolerance = 1e-6 + 5.0 * link.sigma.rxLevelDb;
        for (int path = 0; path < 3; ++path) {
            SCOPED_TRACE(kPathSections[path]);
            const MmC2kRxCalibrationData record = quorsim::c2k_rx::Record(id, 0, path);
            for (int mode = 0; mode < 2; ++mode) {
                const std::string section =
                    std::string(kPathSections[path]) + (mode == 0 ? " High Power" : " Low Power");
                const std::vector<double> channels =
                    NumberList(ini_.ReadString(section.c_str(), "Subband max uarfcn", ""));
                ASSERT_EQ(channels.size(), 3u);
                for (int lna = 0; lna < kPhoneLnaModes; ++lna) {
                    const double point = mode == 0 ? points.points[path].hpmPoint[lna]
                                                   : points.points[path].lpmPoint[lna];
                    for (size_t k = 0; k < channels.size(); ++k) {
                        const double antenna = point - link.trueDb + link.configuredDb;
                        const double raw = quorsim_test::ExpectedChainRxDbm(
                            truth, quorsim::SimRat::kC2k, 0, path, lna, antenna,
                            DownlinkMHz(channels[k]));
                        const double expected =
                            raw + (mode == 1 ? truth.c2kRx.lowPowerOffsetDb[0][path] : 0.0) - point;
                        for (int t = 0; t < kTemperatures; ++t) {
                            EXPECT_NEAR(record.loss[mode][lna][t][k], expected, tolerance)
                                << "mode " << mode << " lna " << lna << " t " << t << " channel "
                                << channels[k];
                        }
                    }
                    const std::string key = "Temperature 4 RX loss mode" + std::to_string(lna);
                    const std::vector<double> file =
                        NumberList(result.ReadString(section.c_str(), key.c_str(), ""));
                    ASSERT_GE(file.size(), 3u) << section << " " << key;
                    EXPECT_NEAR(file[0], record.loss[mode][lna][4][0], 1e-5) << key;
                }
            }
        }
    }

    // The Quassa path-loss records 18 to 23 of band class 0 (sub-bands 200, 400, 600): at every
    // temperature index the default point of the power and LNA mode less the chain truth's raw
    // level of it through the link.
    void ExpectQuassaRxRecords(int id, const C2kLink& link, double tolerance) {
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        // The default points of the High (five) and Low (six) Power LNA modes.
        const std::vector<double> points[2] = {{-97, -76, -67, -58, -46},
                                               {-97, -92, -86, -80, -74, -54}};
        for (int path = 0; path < 3; ++path) {
            for (int mode = 0; mode < 2; ++mode) {
                auto record = std::make_unique<C2kQuassaRxLossRecord>();
                ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(
                              id, 5000, 0, kC2kQuassaRxRecordType[path][mode],
                              reinterpret_cast<unsigned char*>(record.get()), sizeof *record),
                          0);
                for (int k = 0; k < 3; ++k) {
                    const uint16_t channel = record->channel[k];
                    EXPECT_EQ(channel, (std::vector<uint16_t>{200, 400, 600}[k]));
                    for (size_t m = 0; m < points[mode].size(); ++m) {
                        const double antenna = points[mode][m] - link.trueDb + link.configuredDb;
                        const double raw =
                            quorsim_test::ExpectedChainRxDbm(truth, quorsim::SimRat::kC2k, 0, path,
                                                             static_cast<int>(m), antenna,
                                                             DownlinkMHz(channel)) +
                            (mode == 1 ? truth.c2kRx.lowPowerOffsetDb[0][path] : 0.0);
                        for (int t = 0; t < 8; ++t) {
                            EXPECT_NEAR(record->lossDb[t][m][k], points[mode][m] - raw, tolerance)
                                << "path " << path << " mode " << mode << " channel " << channel
                                << " LNA " << m << " temperature " << t;
                        }
                    }
                }
            }
        }
    }

    TIniFile cfg_{(kExamples + "/c2k_production_run.cfg").c_str()};
    TIniFile ini_{(kExamples + "/c2k_initial_values.ini").c_str()};
};

// The journal's fields of every call of that name the handle made, oldest first.
std::vector<std::string> AllFieldsOf(int handle, const std::string& function) {
    std::vector<std::string> fields;
    for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(handle)) {
        if (entry.function == function) {
            fields.push_back(entry.fields);
        }
    }
    return fields;
}

// One multi-mode phone on a short cable, a lossy compensated one and with the tester's noise:
// the CAP ID item alone serves both crystal flags, then the Rx gain item, in UBIN mode with
// the RF driver initialised after each step.
TEST_F(C2kProductionRun, AMultiModePhoneIsCalibratedToItsTruthOnEveryLink) {
    const C2kLink links[] = {
        {"short cable", 0.0, 0.0, {}},
        {"lossy compensated cable", 6.5, 6.5, {}},
        {"noise on", 0.8, 0.8, Noisy()},
    };
    for (const C2kLink& link : links) {
        SCOPED_TRACE(link.name);
        quorsim::ResetBench();
        UseProfile("C2kMultiMode", 1);
        UseLink(0, link);
        C2kDut dut(0);
        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();
        const std::string log = dut.files.Log();
        ExpectEveryItemStartedAndPassed(log, {"C2K CAP ID", "C2K AGC"});
        EXPECT_EQ(log.find(StartBanner("C2K AFC")), std::string::npos);
        TIniFile result(dut.files.File("run.cal").c_str());
        ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
        ExpectMultiModeCrystal(0, link.sigma, result);
        ExpectRx(0, link, result);
        EXPECT_EQ(quorsim::journal::Count("QUOR_MMC2K_InitRfDriver_r", 0) >= 2, true);
        EXPECT_EQ(AllFieldsOf(0, "QUOR_MMC2K_UbinModeSetup_r").size() % 2, 0u)
            << "every UBIN mode entered is left";
        EXPECT_EQ(CountOf(dut.files.Csv(), "FAIL"), 0u);
    }
}

TEST_F(C2kProductionRun, EightPhonesOnOneTesterGiveWhatEachGivesAlone) {
    std::vector<std::unique_ptr<C2kDut>> duts;
    for (uint32_t id = 0; id < 8; ++id) {
        duts.push_back(std::make_unique<C2kDut>(id));
    }
    StartTogether(duts);
    std::map<uint32_t, std::vector<double>> together;
    for (const auto& dut : duts) {
        SCOPED_TRACE(dut->id);
        const int id = static_cast<int>(dut->id);
        EXPECT_EQ(dut->result, 0);
        ExpectEveryItemStartedAndPassed(dut->files.Log(), {"C2K CAP ID", "C2K AGC"});
        TIniFile result(dut->files.File("run.cal").c_str());
        ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
        ExpectMultiModeCrystal(id, {}, result);
        ExpectRx(id, C2kLink{"short", 0.0, 0.0, {}}, result);
        together[dut->id] = {static_cast<double>(quorsim::phone::CapId(id)),
                             quorsim::c2k_rx::Record(id, 0, 0).loss[0][0][0][0],
                             quorsim::c2k_rx::Record(id, 0, 1).loss[1][3][0][2]};
    }
    // Phones differ: the same values on two phones would mean one phone's results reached
    // another.
    EXPECT_NE(together[0], together[1]);
    quorsim::ResetBench();
    UseProfile("C2kMultiMode");
    C2kDut alone(5);
    EXPECT_EQ(alone.Start(), 0);
    EXPECT_EQ((std::vector<double>{static_cast<double>(quorsim::phone::CapId(5)),
                                   quorsim::c2k_rx::Record(5, 0, 0).loss[0][0][0][0],
                                   quorsim::c2k_rx::Record(5, 0, 1).loss[1][3][0][2]}),
              together[5]);
}

// A phone of the legacy command set: the common item's pre-processing opens the calibration,
// the DCXO AFC item calibrates the crystal (the AFC flag adds nothing to it) and lands on the
// truth on a lossy compensated cable with noise.
TEST_F(C2kProductionRun, ALegacyPhoneHasItsCrystalCalibratedToItsTruth) {
    UseProfile("C2kLegacy", 1);
    const C2kLink link{"lossy compensated cable with noise", 5.0, 5.0, Noisy()};
    UseLink(0, link);
    C2kDut dut(0);
    dut.Set(START_FLAG_C2K_AGC, 0);
    dut.Set(START_FLAG_C2K_RXD_CHECK, 0);

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    ExpectEveryItemStartedAndPassed(log, {"C2K DCXO AFC"});
    EXPECT_NE(log.find("CC2kCommonClass::CalPreProcess()"), std::string::npos);
    EXPECT_LT(log.find("CC2kCommonClass::CalPreProcess()"), log.find(StartBanner("C2K DCXO AFC")));
    EXPECT_EQ(log.find(StartBanner("C2K AFC")), std::string::npos);
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMC2K_UbinModeSetup_r", 0), 0u);
    C2kAfcNvramRecord record{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, 16, reinterpret_cast<uint8_t*>(&record),
                                             sizeof record),
              0);
    TIniFile result(dut.files.File("run.cal").c_str());
    ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
    ExpectCrystal(0, record.initDac, record.slopeInv, static_cast<int>(record.capId), link.sigma,
                  result);
}

// The sample's files with the legacy RF chip 3 items' keys: wider Rx loss limits, and the Rx
// and Tx sections of band class 0 (three sub-bands around the mid channel 384, six PA
// sections).
void UseLegacyChip3Files(C2kDut& dut) {
    dut.files.Write("run.cfg", Example("c2k_production_run.cfg") +
                                   "\r\n[C2K RSSI/LNA table]\r\nBC0_MAX_RX_LOSS = 10\r\n"
                                   "BC0_MIN_RX_LOSS = -10\r\n");
    std::string rx = "Subband max uarfcn = 100,384,700\r\n";
    for (int m = 0; m < 8; ++m) {
        rx += "Subband power offset dB, LNA mode " + std::to_string(m) + " = 0.5,0.5,0.5\r\n";
    }
    dut.files.Write("run.ini", Example("c2k_initial_values.ini") + "\r\n[C2K BC0 RX]\r\n" + rx +
                                   "[C2K BC0 Div RX]\r\n" + rx +
                                   "[C2K BC0 TX]\r\nPA OCTLEVEL Sections = 6\r\n"
                                   "PA OCTLEVEL PMU Level PA Mode = H,H,M,M,L,L\r\n"
                                   "PA OCTLEVEL PMU Level Prf = 24,18,12,6,0,-6\r\n"
                                   "PA OCTLEVEL PMU Level PA Gain = 20,20,10,10,1,1\r\n"
                                   "Coupler loss = 2.5,2.5,2.5\r\n"
                                   "Subband max uarfcn = 100,384,700\r\n");
}

// A legacy phone of RF chip id 3: after the common item's opening and the self-calibration,
// the base Rx gain item measures band class 0's main and diversity receivers at once and the base
// Tx power item searches every PA section, on a lossy compensated cable; the phone holds what the
// chain truth gives, and the common item closes the calibration.
TEST_F(C2kProductionRun, ALegacyChip3PhoneHasItsRxAndTxCalibratedByTheBaseItems) {
    UseProfile("C2kLegacyChip3", 1);
    // The base classes' self-calibration runs first where the RF capability offers it.
    quorsim::capability::SetMmrfItem(0, 2, quorsim::capability::Capable(4));
    const C2kLink link{"lossy compensated cable", 5.0, 5.0, {}};
    UseLink(0, link);
    C2kDut dut(0);
    dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
    dut.Set(START_FLAG_C2K_AFC, 0);
    dut.Set(START_FLAG_C2K_APC, 1);
    dut.Set(START_FLAG_C2K_APC_OPTION, 1);
    UseLegacyChip3Files(dut);

    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    const int32_t started = dut.Start();
    for (const S_ERROR_STATUS_RECORD& error : Errors()) {
        ADD_FAILURE() << error.code << " " << error.itemText << " " << error.extraMessage;
    }
    ASSERT_EQ(started, 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    ExpectEveryItemStartedAndPassed(log, {"C2K AGC", "C2K APC (8-level DC2DC PA control)"});
    EXPECT_LT(log.find("CC2kCommonClass::CalPreProcess()"), log.find(StartBanner("C2K AGC")));
    EXPECT_LT(log.find("CRfSelfCalClass::StartCalibration() rat_index 2 = C2K"),
              log.find(StartBanner("C2K AGC")));
    EXPECT_NE(log.find("CC2kCommonClass::CalPostProcess()"), std::string::npos);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const double points[3] = {-95.0, -85.0, -75.0};  // the default points of LNA modes 0 to 2
    for (const unsigned int type : {7u, 9u}) {
        C2kRxGainTable table{};
        ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(
                      0, 5000, 0, type, reinterpret_cast<unsigned char*>(&table), sizeof table),
                  0);
        const int path = type == 7 ? 0 : 1;
        for (int k = 0; k < 3; ++k) {
            const uint16_t channel = table.subbands[k].maxChannel;
            EXPECT_EQ(channel, (std::vector<uint16_t>{100, 384, 700}[k]));
            for (int m = 0; m < 3; ++m) {
                const double raw = quorsim_test::ExpectedChainRxDbm(
                    truth, quorsim::SimRat::kC2k, 0, path, m, points[m], DownlinkMHz(channel));
                EXPECT_NEAR(table.subbands[k].compensationDb[m], points[m] - raw, 1e-6)
                    << "record " << type << " channel " << channel << " LNA mode " << m;
            }
        }
    }
    C2kPaControlTable pa{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, 2, reinterpret_cast<unsigned char*>(&pa),
                                             sizeof pa),
              0);
    ASSERT_EQ(pa.sectionCount, 6);
    for (int s = 0; s < 6; ++s) {
        // Sent at its power with its gain on the mid channel, the section puts out its power.
        quorsim::TxCommand command;
        command.paMode = s / 2;
        command.paLevel = s / 2;
        command.targetDbm = pa.sections[s].prfDbm - pa.sections[s].paGainDb;
        EXPECT_NEAR(quorsim::rf::AntennaTxDbm(0, quorsim::SimRat::kC2k, 0, command, 836.52),
                    pa.sections[s].prfDbm, 0.05 + 2.0 / 32)
            << "section " << s;
    }
    TIniFile result(dut.files.File("run.cal").c_str());
    ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(result.ReadString("C2K BC0 TX", "PA OCTLEVEL PMU Level PA Mode", ""),
              "H,H,M,M,L,L,X,X");
    EXPECT_EQ(result.ReadString("C2K BC0 Div RX", "Subband max uarfcn", "").substr(0, 12),
              "100,384,700,");
}

// The sample's files with the SHDR sections of the Quassa transceiver's Rx gain item beside
// the sample's main and diversity ones (band class 0: sub-bands 200, 400 and 600 in both power
// modes, every temperature column's loss the same).
void UseLegacyQuassaFiles(C2kDut& dut) {
    std::string ini = Example("c2k_initial_values.ini") + "\r\n";
    for (const char* mode : {" High Power", " Low Power"}) {
        ini += std::string("[C2K BC0 RX SHDR") + mode + "]\r\nSubband max uarfcn = 200,400,600\r\n";
    }
    dut.files.Write("run.ini", ini);
}

// A legacy phone of the Quassa transceiver with Rx diversity: the Quassa Rx gain item measures
// band class 0's main path with diversity, then with SHDR, in both power modes on a lossy
// compensated cable; records 18 to 23 hold at every temperature index the loss the chain truth
// gives.
TEST_F(C2kProductionRun, ALegacyQuassaPhoneHasItsRxPathLossesCalibratedToTheTruth) {
    UseProfile("C2kLegacyQuassa", 1);
    const C2kLink link{"lossy compensated cable", 5.0, 5.0, {}};
    UseLink(0, link);
    C2kDut dut(0);
    dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
    dut.Set(START_FLAG_C2K_AFC, 0);
    dut.Set(START_FLAG_C2K_AGC, 1);
    dut.Set(START_FLAG_C2K_RXD_CHECK, 1);
    UseLegacyQuassaFiles(dut);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    const int32_t started = dut.Start();
    for (const S_ERROR_STATUS_RECORD& error : Errors()) {
        ADD_FAILURE() << error.code << " " << error.itemText << " " << error.extraMessage;
    }
    ASSERT_EQ(started, 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    ExpectEveryItemStartedAndPassed(log, {"C2K AGC"});
    EXPECT_NE(log.find("CC2kAgcClassQuassa::StartLnaCalibration_Main_Div()"), std::string::npos);
    EXPECT_NE(log.find("CC2kCommonClass::CalPostProcess()"), std::string::npos);
    ExpectQuassaRxRecords(0, link, 1e-6);
    TIniFile result(dut.files.File("run.cal").c_str());
    ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_EQ(
        result.ReadString("C2K BC0 RX SHDR Low Power", "Subband max uarfcn", "").substr(0, 12),
        "200,400,600,");
}

// The sample's files for the Quassa transceiver's Tx power item: its EVDO and 1xRTT sections
// of band class 0 (eight PA sections, sub-bands 100 to 700) with the mid channel 400 among them.
void UseLegacyQuassaTxFiles(C2kDut& dut) {
    dut.files.Write("run.cfg", Example("c2k_production_run.cfg") +
                                   "\r\n[C2K TPC table]\r\nBC0_TPC_UARFCN_UL = 400\r\n");
    dut.files.Write("run.ini", Example("c2k_initial_values.ini"));
}

// A legacy phone of the Quassa transceiver: the Quassa Tx power item searches every PA section
// on a lossy compensated cable, naming the section in the PA mode byte, and adds its sub-band
// deltas to every temperature point; the phone's records 24 and 26 put each section on its
// power.
TEST_F(C2kProductionRun, ALegacyQuassaPhoneHasItsTxPowerCalibratedByTheQuassaItem) {
    UseProfile("C2kLegacyQuassa", 1);
    const C2kLink link{"lossy compensated cable", 5.0, 5.0, {}};
    UseLink(0, link);
    C2kDut dut(0);
    dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
    dut.Set(START_FLAG_C2K_AFC, 0);
    dut.Set(START_FLAG_C2K_AGC, 0);
    dut.Set(START_FLAG_C2K_RXD_CHECK, 0);
    dut.Set(START_FLAG_C2K_APC, 1);
    dut.Set(START_FLAG_C2K_APC_OPTION, 1);
    UseLegacyQuassaTxFiles(dut);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    const int32_t started = dut.Start();
    for (const S_ERROR_STATUS_RECORD& error : Errors()) {
        ADD_FAILURE() << error.code << " " << error.itemText << " " << error.extraMessage;
    }
    ASSERT_EQ(started, 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    ExpectEveryItemStartedAndPassed(log, {"C2K APC (8-level DC2DC PA control)"});
    EXPECT_NE(log.find("CC2kApcClassQuassa::EvaluateSubbandCompensationResult()"),
              std::string::npos);
    C2kPaControlTable pa{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, kC2kQuassaPaControlRecordType,
                                             reinterpret_cast<unsigned char*>(&pa), sizeof pa),
              0);
    ASSERT_EQ(pa.sectionCount, 8);
    const int modeOf[8] = {2, 2, 1, 1, 1, 0, 0, 0};  // L,L,M,M,M,H,H,H
    for (int s = 0; s < 8; ++s) {
        // Sent at its power with its gain on the mid channel, the section puts out its power.
        quorsim::TxCommand command;
        command.paMode = modeOf[s];
        command.paLevel = modeOf[s];
        command.targetDbm = pa.sections[s].prfDbm - pa.sections[s].paGainDb;
        EXPECT_NEAR(
            quorsim::rf::AntennaTxDbm(0, quorsim::SimRat::kC2k, 0, command, 825.0 + 0.030 * 400),
            pa.sections[s].prfDbm, 0.5 + 2.0 / 32)
            << "section " << s;
    }
    // Every temperature point of both air interfaces moved by the same delta.
    auto evdo = std::make_unique<C2kTempSubbandTable>();
    auto rtt = std::make_unique<C2kTempSubbandTable>();
    ASSERT_EQ(
        platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, kC2kQuassaEvdoPaSubbandRecordType,
                                       reinterpret_cast<unsigned char*>(evdo.get()), sizeof *evdo),
        0);
    ASSERT_EQ(
        platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, kC2kQuassa1xPaSubbandRecordType,
                                       reinterpret_cast<unsigned char*>(rtt.get()), sizeof *rtt),
        0);
    EXPECT_EQ(evdo->maxChannel[4], 700);
    for (int t = 0; t < 8; ++t) {
        EXPECT_DOUBLE_EQ(evdo->compensationDb[0][t][0], evdo->compensationDb[0][4][0]);
        EXPECT_DOUBLE_EQ(rtt->compensationDb[0][t][0], evdo->compensationDb[0][4][0]);
    }
    EXPECT_NE(evdo->compensationDb[0][4][0], 0.0);
    // Section 6 of the high PA mode goes out as 0x10, the closing set-up as 0x70.
    std::vector<std::string> setups;
    for (const quorsim::JournalEntry& entry : quorsim::journal::Entries()) {
        if (entry.function == "QUOR_C2K_TxAgcConfig_r") {
            setups.push_back(entry.fields);
        }
    }
    ASSERT_FALSE(setups.empty());
    EXPECT_NE(setups.back().find("paMode=112 "), std::string::npos);
    EXPECT_TRUE(std::any_of(setups.begin(), setups.end(), [](const std::string& fields) {
        return fields.find("paMode=16 ") != std::string::npos;
    }));
}

// An injected failure of any one phone or instrument call of a legacy run ends it with a
// failure status, never a pass: the Quassa Rx gain item's calls, and the Tx power item's of a
// phone of RF chip id 3 and of the Quassa transceiver.
TEST_F(C2kProductionRun, AFailedCallOfALegacyRxOrTxItemFailsTheRun) {
    // The Rx gain item alone on the Quassa phone, the Tx power item alone on either phone (the
    // chip 3 phone's after the self-calibration, as its passing run has it).
    const auto quassaRx = [](C2kDut& dut) {
        dut.Set(START_FLAG_C2K_AGC, 1);
        dut.Set(START_FLAG_C2K_RXD_CHECK, 1);
        UseLegacyQuassaFiles(dut);
    };
    const auto quassaTx = [](C2kDut& dut) {
        dut.Set(START_FLAG_C2K_APC, 1);
        dut.Set(START_FLAG_C2K_APC_OPTION, 1);
        UseLegacyQuassaTxFiles(dut);
    };
    const auto chip3Tx = [](C2kDut& dut) {
        quorsim::capability::SetMmrfItem(0, 2, quorsim::capability::Capable(4));
        dut.Set(START_FLAG_C2K_AGC, 1);
        dut.Set(START_FLAG_C2K_RXD_CHECK, 1);
        dut.Set(START_FLAG_C2K_APC, 1);
        dut.Set(START_FLAG_C2K_APC_OPTION, 1);
        UseLegacyChip3Files(dut);
    };
    // The Tx power item's calls: the chip 3 phone initialises its NVRAM by the plain command,
    // the Quassa phone by the extended one.
    const auto txCalls = [](const char* nvramInit) {
        return testing_support::FirstCalls(
            {"QUOR_C2K_TransmitterCtrl_r", "QUOR_C2K_TxCdma_r", "QUOR_C2K_TxAgcConfig_r",
             "QUOR_C2K_ReadCurrentTxPower_r", "QUOR_C2K_WriteNvram_r", nvramInit,
             "VANTIX_C2K_APC_PreSetting_r", "VANTIX_C2K_APC_ChangeBand_r",
             "VANTIX_C2K_APC_ChangeChannel_r", "VANTIX_C2K_APC_ChangeExpectedPower_r",
             "VANTIX_C2K_APC_Initiate_r", "VANTIX_C2K_APC_FetchResult_r"});
    };
    struct Group {
        const char* profile;
        std::function<void(C2kDut&)> setUp;
        std::vector<testing_support::JournalCall> calls;
    };
    const std::vector<Group> groups = {
        {"C2kLegacyQuassa", quassaRx,
         testing_support::FirstCalls(
             {"QUOR_C2K_ReceiverCtrl_r", "QUOR_C2K_RxAgcSetGain_r", "QUOR_C2K_EnableRxTxSpy_r",
              "QUOR_C2K_Rssi_r", "QUOR_C2K_WriteNvram_r", "QUOR_C2K_CalInitNvramEx_r",
              "VANTIX_C2K_AGC_PreSetting_r", "VANTIX_C2K_AGC_ChangeCellBand_r",
              "VANTIX_C2K_AGC_ChangeChannel_r", "VANTIX_C2K_AGC_ChangeCellPower_r"})},
        {"C2kLegacyChip3", chip3Tx, txCalls("QUOR_C2K_CalInitNvram_r")},
        {"C2kLegacyQuassa", quassaTx, txCalls("QUOR_C2K_CalInitNvramEx_r")},
    };
    for (const Group& group : groups) {
        SCOPED_TRACE(group.profile);
        std::optional<C2kDut> dut;
        testing_support::EachCallFails sweep;
        sweep.handle = 0;
        sweep.errorText = "injected";
        sweep.reset = [&] {
            dut.reset();
            quorsim::ResetBench();
            g_received = Received{};
            UseProfile(group.profile, 1);
            dut.emplace(0);
            dut->Set(START_FLAG_C2K_DCXO_AFC, 0);
            dut->Set(START_FLAG_C2K_AFC, 0);
            dut->Set(START_FLAG_C2K_AGC, 0);
            dut->Set(START_FLAG_C2K_RXD_CHECK, 0);
            group.setUp(*dut);
            ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
            QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);
        };
        sweep.expectFailed = [&](const testing_support::JournalCall&) {
            EXPECT_EQ(dut->Start(), 1);
            const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors[0].code, 0u);
            EXPECT_EQ(dut->files.Log().find("Calibration Done."), std::string::npos);
        };
        testing_support::ExpectEachCallFails(group.calls, sweep);
    }
}

// With the FHC flag the fast-hopping item runs the base Rx gain and Tx power items in one
// sweep of band class 0 in place of their stepwise runs; the phone holds the Rx compensations
// the chain truth gives.
TEST_F(C2kProductionRun, ALegacyChip3PhoneWithTheFhcFlagIsCalibratedInOneSweep) {
    UseProfile("C2kLegacyChip3", 1);
    quorsim::capability::SetMmrfItem(0, 2, quorsim::capability::Capable(4));
    C2kDut dut(0);
    dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
    dut.Set(START_FLAG_C2K_AFC, 0);
    dut.Set(START_FLAG_C2K_APC, 1);
    dut.Set(START_FLAG_C2K_FHC, 1);
    UseLegacyChip3Files(dut);

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    ExpectEveryItemStartedAndPassed(log, {"C2K FHC"});
    EXPECT_EQ(log.find(StartBanner("C2K AGC")), std::string::npos);
    EXPECT_EQ(quorsim::journal::Count("QUOR_C2K_FhcStart_r", 0), 1u);
    C2kRxGainTable table{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(
                  0, 5000, 0, 7, reinterpret_cast<unsigned char*>(&table), sizeof table),
              0);
    const double raw = quorsim_test::ExpectedChainRxDbm(
        quorsim::truth::Of(0), quorsim::SimRat::kC2k, 0, 0, 1, -85.0, DownlinkMHz(384));
    EXPECT_NEAR(table.subbands[1].compensationDb[1], -85.0 - raw, 1e-6);
}

// A legacy phone with the TADC flag only: the crystal step still opens the legacy calibration
// with the common item's pre-processing; the calibration step runs the common item, the
// temperature sensor item, whose table is shifted through the thermistor's true ADC at the
// CFG's current temperature, and the common item's closing.
TEST_F(C2kProductionRun, ALegacyTemperatureSensorRunIsOpenedAndClosedByTheCommonItem) {
    UseProfile("C2kLegacy", 1);
    C2kDut dut(0);
    for (int flag : {START_FLAG_C2K_DCXO_AFC, START_FLAG_C2K_AFC, START_FLAG_C2K_AGC,
                     START_FLAG_C2K_RXD_CHECK}) {
        dut.Set(flag, 0);
    }
    dut.Set(START_FLAG_C2K_TADC, 1);
    const int temperatures[8] = {-20, 0, 25, 40, 55, 70, 85, 100};
    const int adcs[8] = {3500, 3000, 2400, 2000, 1500, 1100, 800, 600};
    std::string table = "TempCelsius = ";
    for (int i = 0; i < 8; ++i) {
        table += (i != 0 ? "," : "") + std::to_string(temperatures[i]);
    }
    table += "\r\nTempAdcValue = ";
    for (int i = 0; i < 8; ++i) {
        table += (i != 0 ? "," : "") + std::to_string(adcs[i]);
    }
    dut.files.Write("run.cfg", Example("c2k_production_run.cfg") +
                                   "\r\n[C2K temperature ADC table]\r\n"
                                   "C2K_TADC_CURRENT_TEMPERATURE = 25\r\n"
                                   "MAX_TEMP_ADC = 4095\r\nMIN_TEMP_ADC = 0\r\n");
    dut.files.Write("run.ini", Example("c2k_initial_values.ini") +
                                   "\r\n[C2K Temperature Sensor]\r\n" + table +
                                   "\r\n[C2K Temperature Sensor 2]\r\n" + table + "\r\n");

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    const std::string log = dut.files.Log();
    const size_t opened = log.find("CC2kCommonClass::CalPreProcess()");
    const size_t closed = log.find("CC2kCommonClass::CalPostProcess()");
    ASSERT_NE(opened, std::string::npos);
    ASSERT_NE(closed, std::string::npos);
    EXPECT_LT(opened, log.find(StartBanner("C2K Temperature Sensor")));
    EXPECT_GT(closed, log.find(EndBanner("C2K Temperature Sensor")));
    // The thermistor's ADC at the chamber's temperature, from the bench's thermal truth; the
    // table's 25-degree point moves onto it.
    const quorsim::ThermalTruth t = quorsim::truth::Of(0).thermal;
    const int sample = static_cast<int>(
        std::lround(t.adcOffset + t.adcGain * t.adcFullScale *
                                      quorsim::thermal::DividerRatio(t.chamberC + t.selfHeatingC)));
    C2kTemperatureTableRecord record{};
    ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, 17, reinterpret_cast<uint8_t*>(&record),
                                             sizeof record),
              0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(record.points[i].temperatureC, temperatures[i]) << i;
        EXPECT_EQ(record.points[i].adc, adcs[i] + sample - adcs[2]) << i;
    }
    // The closing sets the calibration flag and flushes NVRAM.
    const std::vector<std::string> flags = AllFieldsOf(0, "QUOR_C2K_SetCalibrationFlag_r");
    ASSERT_FALSE(flags.empty());
    EXPECT_NE(flags.back().find("flag=1"), std::string::npos) << flags.back();
    EXPECT_EQ(quorsim::journal::Count("QUOR_C2K_FlushNvram_r", 0) >= 1, true);
}

// A diversity path that loses 14 dB more than the limits allow: the Rx gain item fails the
// run with its limit status after the crystal passed, and the RF driver is not initialised
// after it.
TEST_F(C2kProductionRun, AWeakDiversityReceiverFailsTheRunWithTheRxItemsStatus) {
    quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    truth.rx.at({quorsim::SimRat::kC2k, 0, 1}).lossDb = 14.0;
    quorsim::truth::Set(0, truth);
    C2kDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    EXPECT_EQ(dut.Start(), 1);

    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4000u);
    EXPECT_STREQ(errors[0].extraMessage, "pathloss(div)");
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find(EndBanner("C2K CAP ID")), std::string::npos);
    EXPECT_NE(log.find(StartBanner("C2K AGC")), std::string::npos);
    EXPECT_EQ(log.find(EndBanner("C2K AGC")), std::string::npos);
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    EXPECT_NE(dut.files.Csv().find("Error report: C2K FHC: DUT - RF performance check "
                                   "failed(pathloss(div))"),
              std::string::npos);
    // One initialisation after the crystal step; none after the failed Rx gain item.
    const std::vector<quorsim::JournalEntry> entries = quorsim::journal::EntriesOf(0);
    size_t lastInit = 0;
    size_t lastRx = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        lastInit = entries[i].function == "QUOR_MMC2K_InitRfDriver_r" ? i : lastInit;
        lastRx = entries[i].function == "QUOR_MMC2K_RxControl_r" ? i : lastRx;
    }
    EXPECT_LT(lastInit, lastRx);
}

// A multi-mode DUT of the sample with the Tx power flag.
void UseTxPower(C2kDut& dut) {
    dut.Set(START_FLAG_C2K_APC, 1);
}

// The Tx power item after the Rx gain item, on a lossy compensated cable and with the
// instrument's power noise: each PA oct level, sent at its Prf with the PA gain the phone
// holds for it, puts out its Prf at the antenna on the middle channel (400) of both RF modes'
// records, within the item's 0.05 dB search step, a 1/32 dB of the record and the noise.
TEST_F(C2kProductionRun, TheMultiModeTxPowerItemPutsEveryLevelOnItsPower) {
    const std::vector<double> prf =
        NumberList(ini_.ReadString("C2K BC0 TX 1xRTT", "PA OCTLEVEL PMU Level Prf", ""));
    ASSERT_EQ(prf.size(), 8u);
    const int paModeOf[8] = {2, 2, 1, 1, 1, 0, 0, 0};  // the INI's L,L,M,M,M,H,H,H
    for (const double noiseDb : {0.0, 0.01}) {
        SCOPED_TRACE(noiseDb);
        quorsim::ResetBench();
        UseProfile("C2kMultiMode", 1);
        quorsim::NoiseSigma sigma;
        sigma.powerDb = noiseDb;
        UseLink(0, C2kLink{"lossy compensated cable", 6.0, 6.0, sigma});
        C2kDut dut(0);
        UseTxPower(dut);

        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

        ExpectEveryItemStartedAndPassed(
            dut.files.Log(), {"C2K CAP ID", "C2K AGC", "C2K APC (8-level DC2DC PA control)"});
        for (int rf = 0; rf < 2; ++rf) {
            SCOPED_TRACE(rf == 0 ? "1xRTT" : "EVDO");
            const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(0, 0, rf);
            ASSERT_EQ(record.sectionCount, 8);
            for (int level = 0; level < 8; ++level) {
                quorsim::TxCommand command;
                command.paMode = paModeOf[level];
                command.paLevel = paModeOf[level];
                command.targetDbm = prf[level] - record.level[level].paGainDb;
                const double output = quorsim::rf::AntennaTxDbm(0, quorsim::SimRat::kC2k, 0,
                                                                command, 825.0 + 0.030 * 400);
                EXPECT_NEAR(output, prf[level], 0.05 + 1.0 / 32 + 4.0 * noiseDb)
                    << "level " << level;
            }
        }
    }
}

// The fast-hopping step instead of the two items: one sweep a band plan (the sample's one band
// class, EVDO with both halves, then 1xRTT Tx-only), and the same outcome as step by step:
// every PA oct level of both RF modes puts out its Prf at the antenna on the middle channel.
TEST_F(C2kProductionRun, TheMultiModeFastHoppingItemPutsEveryLevelOnItsPower) {
    const std::vector<double> prf =
        NumberList(ini_.ReadString("C2K BC0 TX 1xRTT", "PA OCTLEVEL PMU Level Prf", ""));
    ASSERT_EQ(prf.size(), 8u);
    const int paModeOf[8] = {2, 2, 1, 1, 1, 0, 0, 0};  // the INI's L,L,M,M,M,H,H,H
    UseProfile("C2kMultiMode", 1);
    UseLink(0, C2kLink{"lossy compensated cable", 6.0, 6.0, {}});
    C2kDut dut(0);
    UseTxPower(dut);
    dut.Set(START_FLAG_C2K_RXD_CHECK, 0);
    dut.Set(START_FLAG_C2K_FHC, 1);

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    ExpectEveryItemStartedAndPassed(dut.files.Log(), {"C2K CAP ID", "C2K FHC"});
    EXPECT_EQ(quorsim::c2k_fhc::Sweeps(0).size(), 2u);
    for (int rf = 0; rf < 2; ++rf) {
        SCOPED_TRACE(rf == 0 ? "1xRTT" : "EVDO");
        const MmC2kTxCalibrationData record = quorsim::c2k_tx::Record(0, 0, rf);
        ASSERT_EQ(record.sectionCount, 8);
        for (int level = 0; level < 8; ++level) {
            quorsim::TxCommand command;
            command.paMode = paModeOf[level];
            command.paLevel = paModeOf[level];
            command.targetDbm = prf[level] - record.level[level].paGainDb;
            const double output = quorsim::rf::AntennaTxDbm(0, quorsim::SimRat::kC2k, 0, command,
                                                            825.0 + 0.030 * 400);
            EXPECT_NEAR(output, prf[level], 0.05) << "level " << level;
        }
    }
}

std::string Repeated(const std::string& value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i == 0 ? "" : ",") + value;
    }
    return text;
}

// The DPD item after the Tx power item, where capability word 4 lists band class 0: the flag
// is cleared before it and set by it, and the phone calibrated both air interfaces.
TEST_F(C2kProductionRun, TheDpdItemFollowsTheTxPowerItemWhereTheCapabilityAsks) {
    UseProfile("C2kMultiMode", 1);
    quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(0);
    profile.mmc2k[4] = 0x1;
    profile.mmc2k[7] = 0x4;
    quorsim::capability::SetProfile(0, profile);
    C2kDut dut(0);
    UseTxPower(dut);
    std::string dpd;
    for (const char* mode : {"1xRTT", "EVDO"}) {
        dpd += std::string("\r\n[C2K BC0 DPD ") + mode +
               "]\r\nPA OCTLEVEL Sections = 8\r\nPA OCTLEVEL PMU Level Prf = "
               "-10,-3,2,6,10,14,18,22\r\nSubband max uarfcn = 100,250,400,550,700\r\n"
               "Temperature celsius = -20,0,10,25,40,55,70,85\r\n";
        for (int level = 0; level < 8; ++level) {
            for (int t = 0; t < 8; ++t) {
                dpd += "Tx compensation pa gain pa level " + std::to_string(level) +
                       " temperature " + std::to_string(t) + " = " + Repeated("0", 16) + "\r\n";
            }
        }
    }
    dut.files.Write("run.ini", Example("c2k_initial_values.ini") + dpd);

    ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

    ExpectEveryItemStartedAndPassed(
        dut.files.Log(),
        {"C2K CAP ID", "C2K AGC", "C2K APC (8-level DC2DC PA control)", "C2K DPD PA calibration"});
    const std::vector<std::string> flags = AllFieldsOf(0, "QUOR_MMC2K_SetDpdCalibrationFlag_r");
    ASSERT_EQ(flags.size(), 2u);
    EXPECT_NE(flags[0].find("value=0"), std::string::npos) << flags[0];
    EXPECT_NE(flags[1].find("value=1"), std::string::npos) << flags[1];
    EXPECT_TRUE(quorsim::c2k_dpd::CalibrationFlag(0));
    EXPECT_EQ(quorsim::journal::Count("QUOR_MMRf_GetDpdPaAndDpdFacCalAll_V3_r", 0), 2u);
    const auto held = quorsim::c2k_dpd::HeldBlock(0, 0, 1);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->section[7].prf, 22 * 32);
}

// A PA that gives out: the Tx power item's gain search cannot reach the upper levels and
// fails the run with its status after the crystal and Rx items passed.
TEST_F(C2kProductionRun, APaGivingOutFailsTheRunWithTheTxItemsStatus) {
    UseProfile("C2kMultiModeBadPa", 1);
    C2kDut dut(0);
    UseTxPower(dut);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    EXPECT_EQ(dut.Start(), 1);

    const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4000u);
    EXPECT_STREQ(errors[0].extraMessage, "PA Gain(EXCEEDS_MAX_ITERATION)");
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find(EndBanner("C2K AGC")), std::string::npos);
    EXPECT_NE(log.find(StartBanner("C2K APC (8-level DC2DC PA control)")), std::string::npos);
    EXPECT_EQ(log.find(EndBanner("C2K APC (8-level DC2DC PA control)")), std::string::npos);
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
}

// A legacy Quassa DUT with the FHC flag beside the Rx gain, Tx power, sub-band and diversity
// flags: the sample's Quassa Rx and Tx files (sub-bands 200, 400, 600 of every Rx path; Tx
// sub-bands 100 to 700 around the mid channel 400).
void UseLegacyQuassaFhc(C2kDut& dut, const std::string& extraCfg = "") {
    dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
    dut.Set(START_FLAG_C2K_AFC, 0);
    for (int flag : {START_FLAG_C2K_AGC, START_FLAG_C2K_RXD_CHECK, START_FLAG_C2K_APC,
                     START_FLAG_C2K_APC_OPTION, START_FLAG_C2K_FHC}) {
        dut.Set(flag, 1);
    }
    UseLegacyQuassaFiles(dut);
    dut.files.Write("run.cfg", Example("c2k_production_run.cfg") +
                                   "\r\n[C2K TPC table]\r\nBC0_TPC_UARFCN_UL = 400\r\n" + extraCfg);
}

// With the FHC flag a legacy phone of the Quassa transceiver is calibrated by the Quassa
// fast-hopping item in place of the stepwise items: a main sweep with diversity and an SHDR
// sweep, on a short cable, a lossy compensated one and with the tester's noise. Records 18 to
// 23 hold the chain truth's loss in every temperature column, and each PA section, sent at
// its Prf with the gain record 24 holds on the mid channel, puts out its Prf.
TEST_F(C2kProductionRun, ALegacyQuassaPhoneWithTheFhcFlagIsCalibratedInTwoSweeps) {
    const C2kLink links[] = {
        {"short cable", 0.0, 0.0, {}},
        {"lossy compensated cable", 6.5, 6.5, {}},
        {"noise on", 0.8, 0.8, Noisy()},
    };
    for (const C2kLink& link : links) {
        SCOPED_TRACE(link.name);
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile("C2kLegacyQuassa", 1);
        UseLink(0, link);
        C2kDut dut(0);
        UseLegacyQuassaFhc(dut);
        ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

        const int32_t started = dut.Start();
        for (const S_ERROR_STATUS_RECORD& error : Errors()) {
            ADD_FAILURE() << error.code << " " << error.itemText << " " << error.extraMessage;
        }
        ASSERT_EQ(started, 0) << dut.files.Log();

        const std::string log = dut.files.Log();
        ExpectEveryItemStartedAndPassed(log, {"C2K FHC"});
        EXPECT_EQ(log.find(StartBanner("C2K AGC")), std::string::npos);
        EXPECT_NE(log.find("CC2kFhcClassQuassa::StartCalibrationDiv()"), std::string::npos);
        EXPECT_EQ(quorsim::journal::Count("QUOR_C2K_FhcStart_r", 0), 2u);
        ExpectQuassaRxRecords(0, link, 1e-6 + 5.0 * link.sigma.rxLevelDb);
        C2kPaControlTable pa{};
        ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, kC2kQuassaPaControlRecordType,
                                                 reinterpret_cast<unsigned char*>(&pa), sizeof pa),
                  0);
        ASSERT_EQ(pa.sectionCount, 8);
        // One correction per section from the sweep: within the CFG's gain tolerance where
        // the PA starts to compress.
        const double delta = cfg_.ReadFloat("C2K TPC table", "C2K_TPC_DELTA", 0.0);
        const int modeOf[8] = {2, 2, 1, 1, 1, 0, 0, 0};  // L,L,M,M,M,H,H,H
        for (int s = 0; s < 8; ++s) {
            quorsim::TxCommand command;
            command.paMode = modeOf[s];
            command.paLevel = modeOf[s];
            command.targetDbm = pa.sections[s].prfDbm - pa.sections[s].paGainDb;
            EXPECT_NEAR(quorsim::rf::AntennaTxDbm(0, quorsim::SimRat::kC2k, 0, command,
                                                  825.0 + 0.030 * 400),
                        pa.sections[s].prfDbm, delta)
                << "section " << s;
        }
        auto evdo = std::make_unique<C2kTempSubbandTable>();
        ASSERT_EQ(platform::QUOR_C2K_ReadNvram_r(0, 5000, 0, kC2kQuassaEvdoPaSubbandRecordType,
                                                 reinterpret_cast<unsigned char*>(evdo.get()),
                                                 sizeof *evdo),
                  0);
        for (int t = 0; t < 8; ++t) {
            EXPECT_DOUBLE_EQ(evdo->compensationDb[0][t][0], evdo->compensationDb[0][4][0]);
        }
        EXPECT_EQ(evdo->compensationDb[0][4][2], 0.0) << "the mid channel's delta";
    }
}

// A PA that saturates at 20 dBm: the sweep corrects the high PA mode's top sections by the
// shortfall it measured, and the FHC run's check fails their gain below its 20 dB minimum.
TEST_F(C2kProductionRun, ALegacyQuassaPaGivingOutFailsTheFhcRun) {
    // 20 dB: the sample's 22 dBm section needs about 21 dB on a PA that does not give out.
    const std::string limit = "BC0_C2K_TPC_PA_HIGH_GAIN_MIN = 640\r\n";
    for (const char* profile : {"C2kLegacyQuassa", "C2kLegacyQuassaBadPa"}) {
        SCOPED_TRACE(profile);
        quorsim::ResetBench();
        g_received = Received{};
        UseProfile(profile, 1);
        C2kDut dut(0);
        UseLegacyQuassaFhc(dut, limit);
        ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
        QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);
        const bool weak = std::string(profile) == "C2kLegacyQuassaBadPa";

        EXPECT_EQ(dut.Start(), weak ? 1 : 0) << dut.files.Log();

        const std::vector<S_ERROR_STATUS_RECORD> errors = Errors();
        ASSERT_EQ(errors.size(), weak ? 1u : 0u);
        if (weak) {
            EXPECT_EQ(errors[0].code, 4000u);
            EXPECT_STREQ(errors[0].extraMessage, "PA gain Dac");
            EXPECT_EQ(dut.files.Log().find("Calibration Done."), std::string::npos);
        }
    }
}

// Beside the calls of every run whose failure is only logged: the multi-mode RF capability,
// which a legacy phone need not answer (its refusal leaves the carkit mapping unloaded and
// the band classes on their own ports).
std::set<std::string> LegacyCallsWhoseFailureIsLogged() {
    std::set<std::string> calls = CallsWhoseFailureIsLogged();
    calls.insert("QUOR_MMRf_GetRfCapability_r");
    return calls;
}

// Each phone and instrument call of the legacy Quassa FHC run, failed on its own (its first
// call), ends the run with a failure and never with "Calibration Done.".
TEST_F(C2kProductionRun, EveryCallOfTheLegacyQuassaFhcRunFailedOnItsOwnFailsTheRun) {
    std::vector<std::string> calls;
    {
        quorsim::ResetBench();
        UseProfile("C2kLegacyQuassa", 1);
        C2kDut dut(0);
        UseLegacyQuassaFhc(dut);
        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();
        calls = CallsThatMustFailTheRun(0, LegacyCallsWhoseFailureIsLogged());
    }
    for (const char* sweep : {"QUOR_C2K_FhcStart_r", "VANTIX_C2K_GET_SpecificSettings_r",
                              "VANTIX_C2K_FHC_StartIteration_r", "VANTIX_C2K_FHC_FetchResult_r"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), sweep), calls.end()) << sweep;
    }
    ExpectEachCallFailingFailsTheRun(
        calls, [this] { UseProfile("C2kLegacyQuassa", 1); },
        [](std::string* log) {
            C2kDut dut(0);
            UseLegacyQuassaFhc(dut);
            const int32_t result = dut.Start();
            *log = dut.files.Log();
            return result;
        });
}

// The Rx calibration's downlink: a multi-mode phone whose capability word 7 has bit 0 set
// takes a CW signal, any other the modulated one; the instrument is told and the log says so.
TEST_F(C2kProductionRun, TheRxCalibrationSignalFollowsTheMultiModeCapability) {
    for (const uint32_t word7 : {0u, 1u}) {
        SCOPED_TRACE(word7);
        quorsim::ResetBench();
        UseProfile("C2kMultiMode", 1);
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(0);
        profile.mmc2k[7] = word7;
        quorsim::capability::SetProfile(0, profile);
        C2kDut dut(0);
        dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
        dut.Set(START_FLAG_C2K_AFC, 0);
        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();
        const std::vector<std::string> fields = AllFieldsOf(0, "VANTIX_C2K_GetRxCalSignalType_r");
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_NE(fields[0].find(word7 == 1 ? "type=1" : "type=0"), std::string::npos) << fields[0];
        EXPECT_NE(dut.files.Log().find(word7 == 1 ? "Use CW signal for RX cal"
                                                  : "Use modulation signal for RX cal"),
                  std::string::npos);
    }
}

// The multi-mode calibration step's gates around the Rx gain item: the pre self-calibration
// runs where the multi-mode RF capability offers it and bit 2 of the CFG's bypass bitmap is
// clear; capability word 7 bit 2 sends the DPD calibration flag whatever follows; a DPD item
// needs the APC flag, so an Rx-only run builds none.
TEST_F(C2kProductionRun, TheMultiModeCalibrationGatesFollowCapabilityAndCfg) {
    struct Case {
        const char* name;
        bool selfCalCapable;
        int bypassBitmap;
        uint32_t word4;
        uint32_t word7;
        bool selfCalRuns;
        bool dpdFlagSent;
    };
    const Case cases[] = {
        {"plain", false, 0, 0, 0, false, false},
        {"self-calibration", true, 0, 0, 0, true, false},
        {"self-calibration bypassed", true, 4, 0, 0, false, false},
        {"other RATs bypassed", true, 3, 0, 0, true, false},
        {"DPD flag without DPD", false, 0, 0, 4, false, true},
        {"DPD supported, no APC", false, 0, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        quorsim::ResetBench();
        UseProfile("C2kMultiMode", 1);
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(0);
        profile.mmc2k[4] = c.word4;
        profile.mmc2k[7] = c.word7;
        quorsim::capability::SetProfile(0, profile);
        if (c.selfCalCapable) {
            quorsim::capability::SetMmrfItem(0, 2, quorsim::capability::Capable(4));
        }
        C2kDut dut(0);
        dut.Set(START_FLAG_C2K_DCXO_AFC, 0);
        dut.Set(START_FLAG_C2K_AFC, 0);
        dut.files.Write("run.cfg", Example("c2k_production_run.cfg") +
                                       "\r\n[Self Calibration]\r\nBypass Self Calibration "
                                       "Bitmap = " +
                                       std::to_string(c.bypassBitmap) + "\r\n");

        ASSERT_EQ(dut.Start(), 0) << dut.files.Log();

        const std::string log = dut.files.Log();
        EXPECT_EQ(
            log.find("CRfSelfCalClass::StartCalibration() rat_index 2 = C2K") != std::string::npos,
            c.selfCalRuns);
        const std::vector<std::string> flags = AllFieldsOf(0, "QUOR_MMC2K_SetDpdCalibrationFlag_r");
        EXPECT_EQ(flags.size(), c.dpdFlagSent ? 1u : 0u);
        if (!flags.empty()) {
            EXPECT_NE(flags[0].find("size=8 flag=1"), std::string::npos) << flags[0];
        }
        EXPECT_EQ(log.find("CC2kDpdV3Class"), std::string::npos);
        ExpectEveryItemStartedAndPassed(log, {"C2K AGC"});
    }
}

// The flows' marks in the order the log has them: the C2K items' banners, the C2K UBIN mode
// and the C2K tool usages.
std::vector<std::string> Marks(const std::string& log) {
    std::vector<std::string> marks;
    size_t from = 0;
    for (size_t end = log.find('\n'); end != std::string::npos;
         from = end + 1, end = log.find('\n', from)) {
        const std::string line = log.substr(from, end - from);
        const size_t banner = line.find("-------------- C2K ");
        if (banner != std::string::npos) {
            const size_t at = banner + 15;
            marks.push_back(line.substr(at, line.find(" ---", at) - at));
        } else if (line.find("Init C2K UBIN mode") != std::string::npos) {
            marks.emplace_back("UBIN on");
        } else if (line.find("Deinit C2K UBIN mode") != std::string::npos) {
            marks.emplace_back("UBIN off");
        } else if (line.find("RAT index: 4, RunLteSetToolUsage: ") != std::string::npos) {
            marks.push_back("usage " + line.substr(line.rfind(' ') + 1));
        } else if (line.find("Use modulation signal for RX cal") != std::string::npos) {
            marks.emplace_back("modulated");
        }
    }
    return marks;
}

// Each multi-mode step runs in C2K UBIN mode; the Rx gain item runs inside one block of tool
// usage, which closes also when the item fails, and the step is left in UBIN mode off.
TEST_F(C2kProductionRun, TheMultiModeStepsRunInUbinModeAndOneToolUsageBlock) {
    for (const bool weakReceiver : {false, true}) {
        SCOPED_TRACE(weakReceiver ? "a failing Rx gain item" : "passing");
        quorsim::ResetBench();
        UseProfile("C2kMultiMode", 1);
        // Tool usage for C2K, the block modes included.
        quorsim::capability::SetMmrfItem(0, 9, quorsim::capability::Capable(4) | 1u << 17);
        if (weakReceiver) {
            quorsim::PhoneTruth truth = quorsim::truth::Of(0);
            truth.rx.at({quorsim::SimRat::kC2k, 0, 1}).lossDb = 14.0;
            quorsim::truth::Set(0, truth);
        }
        C2kDut dut(0);
        EXPECT_EQ(dut.Start(), weakReceiver ? 1 : 0);
        std::vector<std::string> expected = {"UBIN on",        "modulated", "C2K CAP ID start",
                                             "C2K CAP ID end", "UBIN off",  "UBIN on",
                                             "modulated",      "usage 7",   "C2K AGC start"};
        if (!weakReceiver) {
            expected.emplace_back("C2K AGC end");
        }
        expected.insert(expected.end(), {"usage 8", "UBIN off"});
        EXPECT_EQ(Marks(dut.files.Log()), expected);
    }
}

// Each phone and instrument call of the sample run with the Tx power item, failed on its own
// (its first call), ends the run with a failure and never with "Calibration Done.".
TEST_F(C2kProductionRun, EveryCallOfTheRunFailedOnItsOwnFailsTheRun) {
    std::vector<std::string> calls;
    {
        C2kDut dut(0);
        UseTxPower(dut);
        ASSERT_EQ(dut.Start(), 0);
        calls = CallsThatMustFailTheRun(0, CallsWhoseFailureIsLogged());
    }
    ASSERT_GT(calls.size(), 20u);
    ExpectEachCallFailingFailsTheRun(
        calls, [this] { UseProfile("C2kMultiMode", 1); },
        [](std::string* log) {
            C2kDut dut(0);
            UseTxPower(dut);
            const int32_t result = dut.Start();
            *log = dut.files.Log();
            return result;
        });
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
