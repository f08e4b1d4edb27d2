// The GSM/EDGE production run through the start exports: the sample's CFG and INI files on
// phones of the bench's GSM/EDGE profile, one phone and eight on one shared tester; what the
// items wrote to each phone's NVRAM against the phone's truth; a phone whose PA gives out
// below the wanted power.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "handle/start_test_support.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/gsm/gsm_agc_class.h"
#include "platform/quor_core_epsk_records.h"
#include "platform/quor_core_gsm_apc_records.h"
#include "platform/quor_core_gsm_rx_records.h"
#include "target/quor_target_information.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

const std::string kExamples = QUORCAL_EXAMPLES_DIR;
const char* const kBands[] = {"", "GSM850", "GSM900", "DCS1800", "PCS1900"};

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

// What the tester measures of one burst of the phone at a ramp code on the band's channel.
double OutputDbm(int id, int band, uint32_t arfcn, int code, bool epsk) {
    double uplinkMHz = 0.0;
    EXPECT_EQ(GetGsmCarrierFrequency(band, arfcn, false, &uplinkMHz, id), 0);
    quorsim::PhoneRfState state;
    state.rat = quorsim::SimRat::kGsm;
    state.band = band;
    state.channel = arfcn;
    state.frequencyMHz = uplinkMHz;
    state.transmitting = true;
    quorsim::TxCommand burst;
    burst.code = code;
    burst.epsk = epsk;
    state.slots = {burst};
    quorsim::phone::SetRf(id, state);
    const auto powers = quorsim::rf::MeasuredSlotPowersDbm(id);
    return powers && !powers->empty() ? powers->front() : NAN;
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

    void UseProfile(const char* name) {
        for (int id = 0; id < 8; ++id) {
            ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(id, name));
        }
    }

    std::vector<double> CfgList(const std::string& section, const std::string& key) {
        std::vector<double> values;
        std::string text = cfg_.ReadString(section.c_str(), key.c_str(), "");
        size_t start = 0;
        while (start < text.size()) {
            const size_t comma = text.find(',', start);
            values.push_back(std::stod(text.substr(start, comma - start)));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        return values;
    }
    uint32_t C0(int band) {
        static const char* const kKeys[] = {"", "arfcn_C0_GSM850", "arfcn_C0_GSM", "arfcn_C0_DCS",
                                            "arfcn_C0_PCS"};
        return static_cast<uint32_t>(cfg_.ReadInteger("C0 for each Bank", kKeys[band], 0));
    }

    // Every value the run wrote to the phone does what the phone's truth asks of it.
    void ExpectCalibratedToTruth(int id) {
        ExpectCrystalAndRxCalibratedToTruth(id);
        ExpectTxCalibratedToTruth(id);
    }
    void ExpectCrystalAndRxCalibratedToTruth(int id) {
        SCOPED_TRACE(testing::Message() << "phone " << id);
        // The crystal: the written DAC puts the crystal on frequency (0.05 ppm).
        const uint16_t dac = RecordAs<uint16_t>(id, "NVRAM_EF_L1_AFCDATA_LID");
        EXPECT_NEAR(CrystalErrorPpb(id, dac), 0.0, 50.0) << "AFC DAC " << dac;

        // Rx: eight times the main path's loss in the high, middle and low LNA states (the
        // phone's states 0, 1 and 3), per sub-band, within one code.
        const quorsim::PhoneTruth truth = quorsim::truth::Of(id);
        const auto agc = RecordAs<GsmAgcPathLossTable>(id, "NVRAM_EF_L1_AGCPATHLOSS_LID");
        const auto lna = RecordAs<GsmLnaPathLossTable>(id, "NVRAM_EF_L1_LNAPATHLOSS_LID");
        for (int band = 1; band <= 4; ++band) {
            const quorsim::RxChainTruth& rx = truth.rx.at({quorsim::SimRat::kGsm, band, 0});
            int entries = 0;
            for (size_t i = 0; i < kGsmRxPathLossEntries; ++i) {
                const GsmAgcPathLossEntry& entry = agc.entry[band][i];
                if (entry.maxArfcn == kGsmAgcEndOfBand) {
                    break;
                }
                double downlinkMHz = 0.0;
                ASSERT_EQ(GetGsmCarrierFrequency(band, entry.maxArfcn, true, &downlinkMHz, id), 0);
                const auto offset = [&](int lnaState) {
                    return 8.0 * (rx.lossDb +
                                  rx.lossSlopeDbPer100MHz * (downlinkMHz - rx.centreMHz) / 100.0 -
                                  rx.lnaGainErrorDb[lnaState]);
                };
                SCOPED_TRACE(testing::Message() << kBands[band] << " ARFCN " << entry.maxArfcn);
                EXPECT_NEAR(entry.gainOffset, offset(0), 1.0);
                EXPECT_NEAR(lna.entry[band][i].middle, offset(1), 1.0);
                EXPECT_NEAR(lna.entry[band][i].low, offset(3), 1.0);
                ++entries;
            }
            EXPECT_GT(entries, 0) << kBands[band];
        }
    }
    void ExpectTxCalibratedToTruth(int id) {
        SCOPED_TRACE(testing::Message() << "phone " << id);
        // Tx: each PCL's ramp code gives its wanted power within the items' check window.
        for (int band = 1; band <= 4; ++band) {
            const std::string name = kBands[band];
            const auto gmsk = RecordAs<GsmRampTable>(id, "NVRAM_EF_L1_RAMPTABLE_" + name + "_LID");
            const std::vector<double> gmskWanted = CfgList("TX PCL table", name + "_WANTED_P");
            ASSERT_FALSE(gmskWanted.empty());
            for (size_t level = 0; level < gmskWanted.size(); ++level) {
                EXPECT_NEAR(OutputDbm(id, band, C0(band), gmsk.levelDac[level], false),
                            gmskWanted[level], 1.0)
                    << name << " GMSK level " << level << " code " << gmsk.levelDac[level];
            }
            const auto epsk =
                RecordAs<EpskRampTable>(id, "NVRAM_EF_L1_EPSK_RAMPTABLE_" + name + "_LID");
            const std::vector<double> epskWanted = CfgList("TX PCL table", name + "_EPSK_WANTED_P");
            ASSERT_FALSE(epskWanted.empty());
            for (size_t level = 0; level < epskWanted.size(); ++level) {
                EXPECT_NEAR(OutputDbm(id, band, C0(band), epsk.powerLevel[level], true),
                            epskWanted[level], 1.0)
                    << name << " EPSK level " << level << " code " << epsk.powerLevel[level];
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
    ExpectCalibratedToTruth(0);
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
    std::vector<std::unique_ptr<GsmDut>> duts;
    for (uint32_t id = 0; id < 8; ++id) {
        duts.push_back(std::make_unique<GsmDut>(id));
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
    std::map<uint32_t, std::map<std::string, std::vector<uint8_t>>> together;
    for (const auto& dut : duts) {
        EXPECT_EQ(dut->result, 0) << dut->id;
        ExpectEveryItemStartedAndPassed(dut->files.Log());
        ExpectCalibratedToTruth(static_cast<int>(dut->id));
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
    S_START_CONFIG& record = dut.files.Record();
    QUORCAL_START_FLAG(&record, START_FLAG_GGE_FHC) = 1;
    QUORCAL_START_FLAG(&record, START_FLAG_GSM_APC) = 0;
    QUORCAL_START_FLAG(&record, START_FLAG_EDGE_APC) = 0;
    ASSERT_EQ(QUORCalibrationLibrary_StartW(dut.id, &record, &OnStatus, nullptr), 0);

    const std::string log = dut.files.Log();
    EXPECT_EQ(CountOf(log, "RunCalibration: start run Class<CGgeFhcDtsExClass>"), 2u);
    EXPECT_EQ(CountOf(log, kItemPassed), 2u);
    EXPECT_EQ(log.find("start run Class<CGsmAfcClass>"), std::string::npos);
    EXPECT_EQ(log.find("start run Class<CGsmAgcClass>"), std::string::npos);
    ExpectCrystalAndRxCalibratedToTruth(0);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
