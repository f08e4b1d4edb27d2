// The GSM/EDGE production run through the start exports: the sample's CFG and INI files on
// phones of the bench's GSM/EDGE profile, one phone and eight on one shared tester, with and
// without measurement noise, on lossless, compensated lossy and uncompensated cables; what the
// items wrote to each phone's NVRAM and result file against the phone's truth record; a phone
// whose PA gives out below the wanted power. Every expected value comes from the CFG text,
// the truth record and the bench's own channel plan.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "handle/start_test_support.h"
#include "platform/quor_core_epsk_records.h"
#include "platform/quor_core_gsm_apc_records.h"
#include "platform/quor_core_gsm_rx_records.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

using testing_support::NumberList;

const std::string kExamples = QUORCAL_EXAMPLES_DIR;
const char* const kBands[] = {"", "GSM850", "GSM900", "DCS1800", "PCS1900"};
// The maximum ARFCN that ends a band's sub-bands in the phone's path-loss record.
constexpr uint16_t kEndOfBand = 0xFFFF;

std::string Example(const std::string& name) {
    return ReadFile(kExamples + "/" + name);
}

// One DUT's files and result; the flags of the sample: AFC, Rx path loss, GMSK and EDGE Tx
// power.
struct GsmDut {
    explicit GsmDut(uint32_t dutIndex) : id(dutIndex) {
        files.Write("run.cfg", Example("gsm_production_run.cfg"));
        files.Write("run.ini", Example("gsm_initial_values.ini"));
        S_START_CONFIG& record = files.Record();
        record.dutIndex = dutIndex;
        for (int flag :
             {START_FLAG_GGE_AFC, START_FLAG_GGE_AGC, START_FLAG_GSM_APC, START_FLAG_EDGE_APC}) {
            QUORCAL_START_FLAG(&record, flag) = 1;
        }
    }
    uint32_t id;
    StartFiles files;
    int32_t result = -1;
};

std::vector<uint8_t> Record(int id, const std::string& lid) {
    return quorsim::phone::NvramRecord(id, lid, 1).value_or(std::vector<uint8_t>{});
}

template <typename T>
T RecordAs(int id, const std::string& lid) {
    T value{};
    const std::vector<uint8_t> bytes = Record(id, lid);
    EXPECT_GE(bytes.size(), sizeof value) << lid;
    if (bytes.size() >= sizeof value) {
        std::memcpy(&value, bytes.data(), sizeof value);
    }
    return value;
}

// The calibration records of the four items, by LID.
std::map<std::string, std::vector<uint8_t>> CalibrationRecords(int id) {
    std::vector<std::string> lids = {"NVRAM_EF_L1_AFCDATA_LID", "NVRAM_EF_L1_AGCPATHLOSS_LID",
                                     "NVRAM_EF_L1_LNAPATHLOSS_LID"};
    for (int band = 1; band <= 4; ++band) {
        lids.push_back(std::string("NVRAM_EF_L1_RAMPTABLE_") + kBands[band] + "_LID");
        lids.push_back(std::string("NVRAM_EF_L1_EPSK_RAMPTABLE_") + kBands[band] + "_LID");
    }
    std::map<std::string, std::vector<uint8_t>> records;
    for (const std::string& lid : lids) {
        records[lid] = Record(id, lid);
    }
    return records;
}

// The crystal's error in ppb at an AFC DAC, at the phone's temperature and its CAP ID.
double CrystalErrorPpb(int id, int dac) {
    const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
    const quorsim::CrystalTruth& c = truth.crystal;
    const double x = static_cast<double>(dac - c.centreDac) / c.centreDac;
    const double dt = truth.thermal.chamberC + truth.thermal.selfHeatingC - c.tempRefC;
    return c.offsetPpb + c.ppbPerDacStep * (dac - c.centreDac) + c.cubicPpb * x * x * x +
           c.ppbPerCapIdStep * (quorsim::phone::CapId(id) - c.nominalCapId) +
           c.tempC3PpbPerC3 * dt * dt * dt + c.tempC2PpbPerC2 * dt * dt + c.tempC1PpbPerC * dt;
}

// The phone's output at its antenna for one burst at a ramp code on a channel of the band.
double OutputDbm(int id, int band, uint32_t arfcn, int code, bool epsk) {
    const std::optional<double> uplinkMHz = quorsim::gsm::UplinkMHz(band, arfcn);
    EXPECT_TRUE(uplinkMHz.has_value()) << "band " << band << " ARFCN " << arfcn;
    quorsim::TxCommand burst;
    burst.code = code;
    burst.epsk = epsk;
    return uplinkMHz ? quorsim::rf::AntennaTxDbm(id, quorsim::SimRat::kGsm, band, burst, *uplinkMHz)
                     : NAN;
}

// How far a calibrated value may sit from what the truth asks of it: the model's residual
// (the two-point crystal fit over the crystal's cubic term, the Tx loop's stopping window, one
// step of the path-loss table) widened by four deviations of the noise the value was measured
// through, each averaged over the samples its measurement asks for.
struct Tolerances {
    double crystalPpb = 0.0;
    double txDb = 0.0;
    double rxCodes = 0.0;
};

// What a cable leaves uncompensated, its true loss less the instrument's cable loss, per
// direction: the calibrated values carry it.
struct CableResidual {
    double txDb = 0.0;
    double rxDb = 0.0;
};

// Runs phones 0 .. count-1 at once on the shared tester, each with the sample's flags and, on
// the fast-hopping path, the FHC flag.
std::vector<std::unique_ptr<GsmDut>> RunTogether(uint32_t count, bool fastHopping) {
    std::vector<std::unique_ptr<GsmDut>> duts;
    for (uint32_t id = 0; id < count; ++id) {
        duts.push_back(std::make_unique<GsmDut>(id));
        QUORCAL_START_FLAG(&duts.back()->files.Record(), START_FLAG_GGE_FHC) = fastHopping ? 1 : 0;
    }
    std::vector<std::thread> threads;
    for (auto& dut : duts) {
        threads.emplace_back([&dut] {
            uint32_t context = dut->id;
            dut->result = QUORCalibrationLibrary_StartForMultiThreadW(
                dut->id, &dut->files.Record(), &OnMtStatus, &context, nullptr);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return duts;
}

class GsmProductionRun : public ::testing::Test {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(cfg_.EnsureLoaded() == E_INI_FILE_OK);
        UseProfile("GsmEdge");
    }
    void TearDown() override { quorsim::ResetBench(); }

    // The phone answers its own capabilities, as in the shared library.
    ScopedTargetInformationFactory target_{&BuildQuorTargetInformation};

    // A fresh bench of the path's phones with the cables a bench file describes.
    void ResetWithCables(bool fastHopping, const std::string& benchFile) {
        quorsim::ResetBench();
        UseProfile(fastHopping ? "GsmEdgeFhc" : "GsmEdge");
        std::string error;
        ASSERT_TRUE(quorsim::bench_file::Load(benchFile, &error)) << error;
    }

    void UseProfile(const char* name) {
        for (int id = 0; id < 8; ++id) {
            ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(id, name));
        }
    }

    std::vector<double> CfgList(const std::string& section, const std::string& key) {
        return NumberList(cfg_.ReadString(section.c_str(), key.c_str(), ""));
    }
    double CfgNumber(const char* section, const char* key) {
        const std::string text = cfg_.ReadString(section, key, "");
        EXPECT_FALSE(text.empty()) << "[" << section << "] " << key;
        return text.empty() ? NAN : std::stod(text);
    }

    // On the fast-hopping path each downlink step is one frame the phone reads once.
    Tolerances TolerancesFor(const quorsim::NoiseSigma& sigma, bool fastHopping = false) {
        Tolerances limits;
        // The crystal: two frequency-error points of N_AFC bursts each on the AFC channel's
        // downlink, their noise in ppb of that carrier.
        const auto afcDownlink = quorsim::gsm::DownlinkMHz(
            2, static_cast<uint32_t>(CfgNumber("AFC Calibration", "AFC_ARFCN")));
        EXPECT_TRUE(afcDownlink.has_value());
        const double afcSamples = CfgNumber("AFC Calibration", "N_AFC");
        const double ppbPerHz = 1000.0 / afcDownlink.value_or(1.0);
        limits.crystalPpb =
            5.0 + 4.0 * std::sqrt(2.0) * sigma.frequencyHz * ppbPerHz / std::sqrt(afcSamples);
        // Tx: the loop stops within APC Delta of the wanted power on one burst reading, or at
        // its iteration limit on a last step set from two noisy readings (the last one and
        // the one its DAC-per-dB ratio was learnt from).
        limits.txDb = CfgNumber("TX PCL table", "APC Delta") + 6.0 * sigma.powerDb;
        // Rx: one code of 1/8 dB and the reading of M_PM samples in each of N_PM frames, or of
        // the one frame of a downlink sequence step.
        const double rxSamples = fastHopping ? 1.0
                                             : CfgNumber("RX measurement samples", "M_PM") *
                                                   CfgNumber("RX measurement samples", "N_PM");
        limits.rxCodes = 1.0 + 4.0 * 8.0 * sigma.rxLevelDb / std::sqrt(rxSamples);
        return limits;
    }
    uint32_t C0(int band) {
        static const char* const kKeys[] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM", "arfcn_C0_DCS",
                                            "arfcn_C0_PCS"};
        return static_cast<uint32_t>(cfg_.ReadInteger("C0 for each Bank", kKeys[band], 0));
    }

    // Every value the run wrote to the phone's NVRAM, and to the result file when one is
    // given, does what the phone's truth asks of it within the limits, offset by what the
    // cable leaves uncompensated.
    void ExpectCalibratedToTruth(int id, const Tolerances& limits, const CableResidual& cable = {},
                                 const std::string& resultPath = "") {
        ExpectCrystalAndRxCalibratedToTruth(id, limits, cable, resultPath);
        ExpectTxCalibratedToTruth(id, limits, cable, resultPath);
    }
    void ExpectCrystalAndRxCalibratedToTruth(int id, const Tolerances& limits,
                                             const CableResidual& cable = {},
                                             const std::string& resultPath = "") {
        SCOPED_TRACE(testing::Message() << "phone " << id);
        TIniFile result(resultPath.c_str());
        const bool withResult = !resultPath.empty();
        if (withResult) {
            ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK) << resultPath;
        }
        // The crystal: the written DAC puts the crystal on frequency, and the result file
        // names the same DAC.
        const uint16_t dac = RecordAs<uint16_t>(id, "NVRAM_EF_L1_AFCDATA_LID");
        EXPECT_NEAR(CrystalErrorPpb(id, dac), 0.0, limits.crystalPpb) << "AFC DAC " << dac;
        if (withResult) {
            EXPECT_EQ(result.ReadInteger("AFC control", "Initial value", -1), dac);
        }

        // Rx: eight times the main path's loss in the high, middle and low LNA states (the
        // phone's states 0, 1 and 3), per sub-band, plus what the cable leaves uncompensated
        // (the phone hears the generator that much low).
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        const auto agc = RecordAs<GsmAgcPathLossTable>(id, "NVRAM_EF_L1_AGCPATHLOSS_LID");
        const auto lna = RecordAs<GsmLnaPathLossTable>(id, "NVRAM_EF_L1_LNAPATHLOSS_LID");
        for (int band = 1; band <= 4; ++band) {
            const quorsim::RxChainTruth& rx = truth.rx.at({quorsim::SimRat::kGsm, band, 0});
            const std::string section = std::string(kBands[band]) + " Sub band, RX loss";
            const std::vector<double> fileLoss[] = {
                NumberList(result.ReadString(section.c_str(), "RX loss", "")),
                NumberList(result.ReadString(section.c_str(), "RX loss middle", "")),
                NumberList(result.ReadString(section.c_str(), "RX loss low", ""))};
            int entries = 0;
            for (size_t i = 0; i < kGsmRxPathLossEntries; ++i) {
                const GsmAgcPathLossEntry& entry = agc.entry[band][i];
                if (entry.maxArfcn == kEndOfBand) {
                    break;
                }
                const auto downlinkMHz =
                    quorsim::gsm::DownlinkMHz(band, static_cast<uint32_t>(entry.maxArfcn));
                ASSERT_TRUE(downlinkMHz.has_value()) << kBands[band] << " " << entry.maxArfcn;
                const auto offset = [&](int lnaState) {
                    return 8.0 * (rx.lossDb +
                                  rx.lossSlopeDbPer100MHz * (*downlinkMHz - rx.centreMHz) / 100.0 -
                                  rx.lnaGainErrorDb[lnaState] + cable.rxDb);
                };
                SCOPED_TRACE(testing::Message() << kBands[band] << " ARFCN " << entry.maxArfcn);
                const double written[] = {static_cast<double>(entry.gainOffset),
                                          static_cast<double>(lna.entry[band][i].middle),
                                          static_cast<double>(lna.entry[band][i].low)};
                const int states[] = {0, 1, 3};
                for (size_t m = 0; m < 3; ++m) {
                    EXPECT_NEAR(written[m], offset(states[m]), limits.rxCodes) << "LNA " << m;
                    if (withResult) {
                        ASSERT_GT(fileLoss[m].size(), i) << section << " LNA " << m;
                        EXPECT_NEAR(8.0 * fileLoss[m][i], offset(states[m]), limits.rxCodes)
                            << section << " LNA " << m;
                    }
                }
                ++entries;
            }
            EXPECT_GT(entries, 0) << kBands[band];
        }
    }
    void ExpectTxCalibratedToTruth(int id, const Tolerances& limits,
                                   const CableResidual& cable = {},
                                   const std::string& resultPath = "") {
        SCOPED_TRACE(testing::Message() << "phone " << id);
        TIniFile result(resultPath.c_str());
        const bool withResult = !resultPath.empty();
        if (withResult) {
            ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK) << resultPath;
        }
        // Tx: each PCL's ramp code gives its wanted power at the antenna, plus what the cable
        // leaves uncompensated (the tester reads the phone that much low), and the result
        // file holds the same codes.
        for (int band = 1; band <= 4; ++band) {
            const std::string name = kBands[band];
            const auto gmsk = RecordAs<GsmRampTable>(id, "NVRAM_EF_L1_RAMPTABLE_" + name + "_LID");
            const auto epsk =
                RecordAs<EpskRampTable>(id, "NVRAM_EF_L1_EPSK_RAMPTABLE_" + name + "_LID");
            const std::vector<double> gmskFile = NumberList(
                result.ReadString((name + " level, ramp").c_str(), "TX power level", ""));
            const std::vector<double> epskFile = NumberList(
                result.ReadString(("EPSK " + name + " level, ramp").c_str(), "TX power level", ""));
            struct Modulation {
                const char* what;
                std::vector<double> wanted;
                std::vector<int> codes;
                std::vector<double> file;
                bool epsk;
            };
            const Modulation modulations[] = {
                {"GMSK", CfgList("TX PCL table", name + "_WANTED_P"),
                 std::vector<int>(std::begin(gmsk.levelDac), std::end(gmsk.levelDac)), gmskFile,
                 false},
                {"EPSK", CfgList("TX PCL table", name + "_EPSK_WANTED_P"),
                 std::vector<int>(std::begin(epsk.powerLevel), std::end(epsk.powerLevel)), epskFile,
                 true},
            };
            for (const Modulation& m : modulations) {
                ASSERT_FALSE(m.wanted.empty()) << name << " " << m.what;
                for (size_t level = 0; level < m.wanted.size(); ++level) {
                    const int code = m.codes[level];
                    EXPECT_NEAR(OutputDbm(id, band, C0(band), code, m.epsk),
                                m.wanted[level] + cable.txDb, limits.txDb)
                        << name << " " << m.what << " level " << level << " code " << code;
                    if (withResult) {
                        ASSERT_GT(m.file.size(), level) << name << " " << m.what;
                        EXPECT_EQ(m.file[level], code) << name << " " << m.what << " " << level;
                    }
                }
            }
        }
    }

    TIniFile cfg_{(kExamples + "/gsm_production_run.cfg").c_str()};
};

// The items of the sample in their run order, with the texts that show each start and pass.
const char* const kSampleItems[] = {"CGsmAfcClass", "CGsmAgcClass", "CGSMApcClass",
                                    "CEdgeApcClass"};
constexpr char kItemPassed[] =
    "QUORCalibrationLibrary::ICalibrationInterface::RunCalibration() "
    "Success.";

// Each item's start is followed by its pass before the next item starts, and the run ends.
void ExpectEveryItemStartedAndPassed(const std::string& log) {
    size_t from = 0;
    for (const char* item : kSampleItems) {
        const size_t started =
            log.find(std::string("RunCalibration: start run Class<") + item + ">", from);
        ASSERT_NE(started, std::string::npos) << item;
        const size_t passed = log.find(kItemPassed, started);
        ASSERT_NE(passed, std::string::npos) << item;
        from = passed;
    }
    EXPECT_NE(log.find("Calibration Done.", from), std::string::npos);
}

TEST_F(GsmProductionRun, OnePhoneIsCalibratedToItsTruthThroughTheWideStart) {
    GsmDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_StartW(dut.id, &dut.files.Record(), &OnStatus, nullptr), 0);

    ExpectEveryItemStartedAndPassed(dut.files.Log());
    ExpectCalibratedToTruth(0, TolerancesFor({}), {}, dut.files.File("run.cal"));
    // The result file holds the crystal, the Rx path loss of every band and the GMSK and EPSK
    // ramps.
    TIniFile result(dut.files.File("run.cal").c_str());
    ASSERT_EQ(result.EnsureLoaded(), E_INI_FILE_OK);
    EXPECT_TRUE(result.KeyExists("AFC control", "Initial value"));
    for (int band = 1; band <= 4; ++band) {
        const std::string name = kBands[band];
        EXPECT_TRUE(result.KeyExists((name + " Sub band, RX loss").c_str(), "RX loss")) << name;
        EXPECT_TRUE(result.SectionExists((name + " level, ramp").c_str())) << name;
        EXPECT_TRUE(result.SectionExists(("EPSK " + name + " level, ramp").c_str())) << name;
    }
    // Every check of the report passed.
    const std::string csv = dut.files.Csv();
    EXPECT_GT(CountOf(csv, "PASS"), 40u);
    EXPECT_EQ(CountOf(csv, "FAIL"), 0u);
}

TEST_F(GsmProductionRun, EightPhonesOnOneTesterGiveWhatEachGivesAlone) {
    const auto duts = RunTogether(8, false);
    std::map<uint32_t, std::map<std::string, std::vector<uint8_t>>> together;
    for (const auto& dut : duts) {
        EXPECT_EQ(dut->result, 0) << dut->id;
        ExpectEveryItemStartedAndPassed(dut->files.Log());
        ExpectCalibratedToTruth(static_cast<int>(dut->id), TolerancesFor({}), {},
                                dut->files.File("run.cal"));
        together[dut->id] = CalibrationRecords(static_cast<int>(dut->id));
    }
    // Phones differ: the same records on two phones would mean one phone's results reached
    // another.
    EXPECT_NE(together[0], together[1]);

    for (uint32_t id = 0; id < 8; ++id) {
        quorsim::ResetBench();
        UseProfile("GsmEdge");
        GsmDut alone(id);
        EXPECT_EQ(QUORCalibrationLibrary_StartW(id, &alone.files.Record(), &OnStatus, nullptr), 0);
        EXPECT_EQ(CalibrationRecords(static_cast<int>(id)), together[id]) << "phone " << id;
    }
}

TEST_F(GsmProductionRun, APaSaturatingBelowTheWantedPowerFailsTheRunWithTheItemsCode) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "GsmEdgeBadPa"));
    GsmDut dut(0);
    ASSERT_EQ(QUORCalibrationLibrary_Init(0), 0);
    QUORCalibrationLibrary_StatusCallBackRegister(0, 5, &OnError);

    EXPECT_NE(QUORCalibrationLibrary_StartW(dut.id, &dut.files.Record(), &OnStatus, nullptr), 0);

    // The GMSK item failed on the first level above the PA's limit; the run went no further.
    std::vector<S_ERROR_STATUS_RECORD> errors;
    for (const S_ERROR_STATUS_RECORD& record : g_received.errors) {
        if (record.kind == 2) {
            errors.push_back(record);
        }
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 4000u);
    EXPECT_STREQ(errors[0].itemText, "GSM FHC UTS");
    const std::string log = dut.files.Log();
    EXPECT_NE(log.find("start run Class<CGSMApcClass>"), std::string::npos);
    EXPECT_EQ(log.find("start run Class<CEdgeApcClass>"), std::string::npos);
    EXPECT_EQ(log.find("Calibration Done."), std::string::npos);
    // The report marks the level failed and names the error.
    const std::string csv = dut.files.Csv();
    const size_t failed = csv.find(", FAIL");
    ASSERT_NE(failed, std::string::npos);
    EXPECT_EQ(csv.rfind("GSM850, 10, ", failed), csv.rfind('\n', failed) + 1)
        << "the failed row is GSM850's PCL 10 (23 dBm)";
    EXPECT_NE(csv.find("Error report: GSM FHC UTS: DUT - RF performance check failed(measure "
                       "power)"),
              std::string::npos);
    // Levels the PA still reaches passed before it.
    EXPECT_GT(CountOf(csv, "PASS"), 0u);
}

// A phone whose capability offers the downlink fast-hopping sequence: with the FHC flag the
// crystal and the Rx path loss are calibrated inside that sequence, one item each.
TEST_F(GsmProductionRun, TheFastHoppingPathCalibratesCrystalAndRxInsideTheDownlinkSequence) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "GsmEdgeFhc"));
    GsmDut dut(0);
    // This run leaves the EDGE Tx path uncalibrated, so the EDGE Tx test that follows an Rx
    // calibration without the EDGE one would rightly fail it; the run checks only the crystal
    // and the Rx path.
    std::string cfg = Example("gsm_production_run.cfg");
    const std::string section = "[TX PCL table]\n";
    ASSERT_NE(cfg.find(section), std::string::npos);
    cfg.insert(cfg.find(section) + section.size(), "SKIP_EDGE_TX_CHECK = Y\n");
    dut.files.Write("run.cfg", cfg);
    S_START_CONFIG& record = dut.files.Record();
    QUORCAL_START_FLAG(&record, START_FLAG_GGE_FHC) = 1;
    QUORCAL_START_FLAG(&record, START_FLAG_GSM_APC) = 0;
    QUORCAL_START_FLAG(&record, START_FLAG_EDGE_APC) = 0;
    ASSERT_EQ(QUORCalibrationLibrary_StartW(dut.id, &record, &OnStatus, nullptr), 0);

    const std::string log = dut.files.Log();
    EXPECT_EQ(CountOf(log, "RunCalibration: start run Class<CGgeFhcDtsExClass>"), 2u);
    // The two fast-hopping items and the EDGE Tx test, which skips its check.
    EXPECT_EQ(CountOf(log, kItemPassed), 3u);
    EXPECT_NE(log.find("start run Class<CEdgeTxTestClass>"), std::string::npos);
    EXPECT_EQ(log.find("start run Class<CGsmAfcClass>"), std::string::npos);
    EXPECT_EQ(log.find("start run Class<CGsmAgcClass>"), std::string::npos);
    ExpectCrystalAndRxCalibratedToTruth(0, TolerancesFor({}), {}, dut.files.File("run.cal"));
}

// The noise of a production tester, averaged as each measurement asks, on eight lossy cables
// the instrument compensates, each a little short of its truth (DUT n: n x 0.05 dB on Tx,
// 0.1 dB on Rx): every phone, on the traditional and on the fast-hopping path, passes and
// lands on its truth plus its own cable's residual within limits that follow from the
// deviations.
TEST_F(GsmProductionRun, EightNoisyPhonesOnCompensatedCablesPassWithinLimitsFromTheNoise) {
    quorsim::NoiseSigma sigma;
    sigma.powerDb = 0.1;
    sigma.frequencyHz = 10.0;
    sigma.rxLevelDb = 0.25;
    testing_support::TemporaryFolder folder;
    const std::string benchFile = folder.File("noisy_cables.ini");
    std::vector<CableResidual> residuals;
    {
        std::ofstream out(benchFile);
        for (int id = 0; id < 8; ++id) {
            const CableResidual residual{0.05 * id, 0.1};
            const double tx = 1.5 + 0.1 * id;
            const double rx = 1.2 + 0.1 * id;
            out << "[DUT " << id << "]\n"
                << "Loss.Port1.Tx = " << tx << "\n"
                << "Loss.Port2.Rx = " << rx << "\n"
                << "CableLoss.GSM.Tx = " << tx - residual.txDb << "\n"
                << "CableLoss.GSM.Rx = " << rx - residual.rxDb << "\n";
            residuals.push_back(residual);
        }
    }
    for (const bool fastHopping : {false, true}) {
        SCOPED_TRACE(fastHopping ? "fast-hopping path" : "traditional path");
        ASSERT_NO_FATAL_FAILURE(ResetWithCables(fastHopping, benchFile));
        quorsim::rf::SetNoise(sigma);
        const auto duts = RunTogether(8, fastHopping);
        for (const auto& dut : duts) {
            EXPECT_EQ(dut->result, 0) << "phone " << dut->id;
            ExpectCalibratedToTruth(static_cast<int>(dut->id), TolerancesFor(sigma, fastHopping),
                                    residuals[dut->id], dut->files.File("run.cal"));
        }
    }
}

// A lossy cable the bench file describes with the cable loss the instrument library knows of
// it, 0.3 dB short of the truth on Tx and 0.4 dB on Rx: the phone is calibrated that much hot
// on Tx and its path loss that much high on Rx, exactly, on both paths.
TEST_F(GsmProductionRun, ALossyCompensatedCableLeavesExactlyItsResidualInTheCalibration) {
    testing_support::TemporaryFolder folder;
    const std::string benchFile = folder.File("cable_bench.ini");
    {
        std::ofstream out(benchFile);
        out << "[DUT 0]\n"
               "Loss.Port1.Tx = 8000:2.0, 19000:3.0\n"
               "Loss.Port2.Rx = 8000:1.5, 19000:2.5\n"
               "CableLoss.GSM.Tx = 8000:1.7, 19000:2.7\n"
               "CableLoss.GSM.Rx = 8000:1.1, 19000:2.1\n";
    }
    const CableResidual residual{0.3, 0.4};
    for (const bool fastHopping : {false, true}) {
        SCOPED_TRACE(fastHopping ? "fast-hopping path" : "traditional path");
        ASSERT_NO_FATAL_FAILURE(ResetWithCables(fastHopping, benchFile));
        const auto duts = RunTogether(1, fastHopping);
        ASSERT_EQ(duts[0]->result, 0);
        ExpectCalibratedToTruth(0, TolerancesFor({}), residual, duts[0]->files.File("run.cal"));
    }
}

// The same cable with nothing compensating it: 2 dB of Tx loss the library never hears of
// puts every level the PA still reaches 2 dB above its wanted power.
TEST_F(GsmProductionRun, AnUncompensatedTwoDbCableLandsTheTxTwoDbHot) {
    quorsim::rf::SetTrueLoss(0, 1, 0, {{8000, 2.0}});
    GsmDut dut(0);
    QUORCAL_START_FLAG(&dut.files.Record(), START_FLAG_GGE_AFC) = 0;
    QUORCAL_START_FLAG(&dut.files.Record(), START_FLAG_GGE_AGC) = 0;
    QUORCAL_START_FLAG(&dut.files.Record(), START_FLAG_EDGE_APC) = 0;
    QUORCalibrationLibrary_StartW(dut.id, &dut.files.Record(), &OnStatus, nullptr);

    const Tolerances limits = TolerancesFor({});
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    int hot = 0;
    for (int band = 1; band <= 4; ++band) {
        const std::string name = kBands[band];
        const auto gmsk = RecordAs<GsmRampTable>(0, "NVRAM_EF_L1_RAMPTABLE_" + name + "_LID");
        const std::vector<double> wanted = CfgList("TX PCL table", name + "_WANTED_P");
        const double saturation = truth.tx.at({quorsim::SimRat::kGsm, band}).saturationDbm;
        for (size_t level = 0; level < wanted.size(); ++level) {
            // Levels whose hot power is within the PA's knee cannot get there.
            if (wanted[level] + 2.0 > saturation - 3.0) {
                continue;
            }
            EXPECT_NEAR(OutputDbm(0, band, C0(band), gmsk.levelDac[level], false),
                        wanted[level] + 2.0, limits.txDb)
                << name << " level " << level;
            ++hot;
        }
    }
    EXPECT_GT(hot, 40);
}

// On the fast-hopping uplink the tester reads every 8PSK burst 1 dB low and the items add
// their 1 dB EPSK compensation back: the phone's true EPSK output meets its wanted power.
TEST_F(GsmProductionRun, TheFastHoppingUplinkPutsTheTrueEpskOutputOnTheWantedPower) {
    UseProfile("GsmEdgeFhc");
    ASSERT_DOUBLE_EQ(quorsim::instrument::UtsEpskUnderReadDb(2), 1.0);
    const auto duts = RunTogether(1, true);
    ASSERT_EQ(duts[0]->result, 0);
    ExpectTxCalibratedToTruth(0, TolerancesFor({}), {}, duts[0]->files.File("run.cal"));
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
