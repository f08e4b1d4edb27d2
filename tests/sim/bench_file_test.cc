// The bench description file: what each section changes, and the files it refuses.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/quor_core_lte_et_records.h"
#include "quorsim/capability.h"
#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

class BenchFileTest : public BenchTest {
  protected:
    std::string Write(const std::string& text) {
        // One file per test and process: the test runner runs the tests of this suite side by
        // side, and other builds of the suite may run at the same time in the same folder.
        const std::string path =
            ::testing::TempDir() + "bench_file_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        std::ofstream(path) << text;
        if (std::find(m_written.begin(), m_written.end(), path) == m_written.end()) {
            m_written.push_back(path);
        }
        return path;
    }
    // The files go with the test, so repeated runs leave nothing behind in the temporary folder.
    void TearDown() override {
        for (const std::string& path : m_written) {
            EXPECT_EQ(std::remove(path.c_str()), 0) << path;
        }
        BenchTest::TearDown();
    }

  private:
    std::vector<std::string> m_written;
};

TEST_F(BenchFileTest, SectionsShapeThePhonesTheLinksAndTheBench) {
    const std::string path = Write(
        "; a bench with one weak phone\n"
        "[Bench]\n"
        "Seed = 5\n"
        "Latency = on\n"
        "PowerNoiseDb = 0.25\n"
        "[Phone 0]\n"
        "Seed = 42\n"
        "PaSaturationDbm = 22.5\n"
        "NoDiversityPath = yes\n"
        "ChamberC = 40\n"
        "Crystal.OffsetPpb = 1200\n"
        "Tx.GSM900.DbPerCode = 0.06\n"
        "Rx.DCS1800.Diversity.LossDb = 4.5\n"
        "FailingCommands = QUOR_Rf_PmEx_r, VANTIX_GGE_AGC_PreSettings_r\n"
        "[DUT 1]\n"
        "Loss.Port3.Tx = 1.8\n"
        "Loss.Port4.Rx = 9000:2.0, 8000:1.0\n");
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(path, &error)) << error;

    EXPECT_EQ(quorsim::rf::Seed(), 5u);
    EXPECT_TRUE(quorsim::latency::Enabled());
    EXPECT_EQ(quorsim::truth::SeedOf(0), 42u);
    const quorsim::PhoneTruth seeded = quorsim::truth::Seeded(42);
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    EXPECT_EQ(truth.faults.paSaturationDbm, 22.5);
    EXPECT_TRUE(truth.faults.noDiversityPath);
    EXPECT_EQ(truth.thermal.chamberC, 40.0);
    EXPECT_EQ(truth.crystal.offsetPpb, 1200.0);
    EXPECT_EQ(truth.crystal.ppbPerDacStep, seeded.crystal.ppbPerDacStep)
        << "the rest is the seed's";
    EXPECT_EQ(truth.tx.at({SimRat::kGsm, 2}).dbPerCode, 0.06);
    EXPECT_EQ(truth.tx.at({SimRat::kGsm, 2}).p0Dbm, seeded.tx.at({SimRat::kGsm, 2}).p0Dbm);
    EXPECT_EQ(truth.rx.at({SimRat::kGsm, 3, 1}).lossDb, 4.5);
    EXPECT_EQ(quorsim::truth::Of(1).crystal.offsetPpb,
              quorsim::truth::Seeded(quorsim::truth::SeedOf(1)).crystal.offsetPpb);

    EXPECT_DOUBLE_EQ(quorsim::rf::TrueLossDb(1, 3, 0, 18000), 1.8);
    EXPECT_DOUBLE_EQ(quorsim::rf::TrueLossDb(1, 4, 1, 8500), 1.5);
    EXPECT_DOUBLE_EQ(quorsim::rf::TrueLossDb(0, 4, 1, 8500), 0.0) << "DUT 0 was not described";

    EXPECT_EQ(quorsim::failures::Pending(), 2u);
    EXPECT_NE(platform::VANTIX_GGE_AGC_PreSettings_r(0, -60.0), 0);
    EXPECT_NE(platform::VANTIX_GGE_AGC_PreSettings_r(0, -60.0), 0) << "fails on every call";
    EXPECT_EQ(platform::VANTIX_GGE_AGC_PreSettings_r(1, -60.0), 0) << "only the described phone";
}

TEST_F(BenchFileTest, UnreadableOrUnknownContentIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"[Phone 0]\nPaSaturation = 22\n", "[Phone 0] PaSaturation = 22"},
        {"[Phone 0]\nTx.GSM1900.SaturationDbm = 22\n", "[Phone 0] Tx.GSM1900.SaturationDbm = 22"},
        {"[Phone 40]\nSeed = 1\n", "unknown section [Phone 40]"},
        {"[DUT 0]\nLoss.Port3.Up = 1.0\n", "[DUT 0] Loss.Port3.Up = 1.0"},
        {"[DUT 0]\nLoss.Port3.Tx = 9000:x\n", "[DUT 0] Loss.Port3.Tx = 9000:x"},
        {"[Bench]\nLatency = maybe\n", "[Bench] Latency = maybe"},
        {"Seed = 1\n", "line 1 is neither a section nor a key"},
        {"[Phone 0]\nProfile = Lte\n", "[Phone 0] Profile = Lte"},
        {"[Bench]\nProfile = GsmOnly\n", "[Bench] Profile = GsmOnly"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(quorsim::bench_file::Load(Write(c.text), &error)) << c.text;
        EXPECT_EQ(error, c.reason);
    }
    std::string error;
    EXPECT_FALSE(quorsim::bench_file::Load(::testing::TempDir() + "no_such_bench.ini", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// Values no bench quantity takes: not a number, infinite, more than a million units of a level,
// loss, frequency error, temperature or noise, or beyond the field it fills (a fold-back code,
// a seed, a port or a frequency past their integers). Each is refused naming its section and
// key, and the phone's truth and its links keep what they held.
TEST_F(BenchFileTest, HostileValuesAreRefusedNamingSectionAndKeyAndChangeNothing) {
    const quorsim::PhoneTruth before = quorsim::truth::Of(0);
    const auto seed = quorsim::truth::SeedOf(0);
    const char* const lines[] = {
        "[Phone 0]\nFoldbackFromCode = 1e12",
        "[Phone 0]\nFoldbackFromCode = 2147483648",
        "[Phone 0]\nFoldbackFromCode = 512.5",
        "[Phone 0]\nChamberC = nan",
        "[Phone 0]\nChamberC = -inf",
        "[Phone 0]\nSelfHeatingC = inf",
        "[Phone 0]\nPaSaturationDbm = nan",
        "[Phone 0]\nTx.GSM900.P0Dbm = NAN",
        "[Phone 0]\nCrystal.OffsetPpb = infinity",
        "[Phone 0]\nEtStartStatus = 1e12",
        "[Phone 0]\nSeed = 1e300",
        "[Phone 0]\nSeed = -1",
        "[Phone 0]\nNsftHeldTxShiftDb = nan",
        "[DUT 0]\nLoss.Port3.Tx = nan",
        "[DUT 0]\nLoss.Port3.Tx = 9000:nan, 19000:1.0",
        "[DUT 0]\nLoss.Port3.Tx = 1e300:1.0",
        "[DUT 0]\nLoss.Port3.Tx = -1:1.0",
        "[DUT 0]\nLoss.Port1e300.Tx = 1.0",
        "[DUT 0]\nCableLoss.GSM.Tx = inf",
        "[Bench]\nPowerNoiseDb = nan",
        "[Bench]\nSeed = 1e300",
        "[Bench]\nMultiDutTestMode = 1e12",
        "[EtDpd 0]\nDelayPassByte = 1e300",
        "[EtDpd 0]\nAclrNoiseDb = nan",
        "[Phone 0]\nTx.GSM900.P0Dbm = 1e300",
        "[Phone 0]\nChamberC = -1000001",
        "[Phone 0]\nCrystal.OffsetPpb = 2e6",
        "[Phone 0]\nPaSaturationDbm = 1e300",
        "[DUT 0]\nLoss.Port3.Tx = 1e300",
        "[DUT 0]\nLoss.Port3.Tx = 9000:1.0, 19000:-1e7",
        "[DUT 0]\nCableLoss.GSM.Tx = 1e300",
        "[Bench]\nPowerNoiseDb = 1e300",
        "[Bench]\nFrequencyNoiseHz = 1.5e6",
        "[Bench]\nProfile = ",
        "[Phone 0]\nProfile = ",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::string text(line);
        const std::string section = text.substr(0, text.find('\n'));
        const std::string entry = text.substr(text.find('\n') + 1);
        std::string error;
        EXPECT_FALSE(quorsim::bench_file::Load(Write(text + "\n"), &error));
        EXPECT_EQ(error, section + " " + entry);
        const quorsim::PhoneTruth after = quorsim::truth::Of(0);
        EXPECT_EQ(after.faults.foldbackFromCode, before.faults.foldbackFromCode);
        EXPECT_EQ(after.thermal.chamberC, before.thermal.chamberC);
        EXPECT_EQ(after.thermal.selfHeatingC, before.thermal.selfHeatingC);
        EXPECT_EQ(after.crystal.offsetPpb, before.crystal.offsetPpb);
        EXPECT_EQ(after.tx.at({quorsim::SimRat::kGsm, 2}).p0Dbm,
                  before.tx.at({quorsim::SimRat::kGsm, 2}).p0Dbm);
        EXPECT_EQ(quorsim::truth::SeedOf(0), seed);
        EXPECT_DOUBLE_EQ(quorsim::rf::TrueLossDb(0, 3, 0, 9000), 0.0);
    }
    // The edges the fields hold still read.
    std::string error;
    EXPECT_TRUE(
        quorsim::bench_file::Load(Write("[Phone 1]\nFoldbackFromCode = 2147483647\nChamberC = -40\n"
                                        "Crystal.OffsetPpb = -1000000\nNoDiversityPath = off\n"
                                        "[DUT 1]\nLoss.Port3.Tx = 4294967295:1.5\n"),
                                  &error))
        << error;
    EXPECT_EQ(quorsim::truth::Of(1).faults.foldbackFromCode, 2147483647);
    EXPECT_DOUBLE_EQ(quorsim::truth::Of(1).crystal.offsetPpb, -1e6);
    EXPECT_DOUBLE_EQ(quorsim::rf::TrueLossDb(1, 3, 0, 9000), 1.5);
}

// A DUT's cable loss beside its true loss: the instrument's table for that DUT alone, one
// band or every GSM band, which it compensates once the band is configured.
TEST_F(BenchFileTest, ADutsCableLossGivesTheInstrumentItsOwnTable) {
    const std::string path = Write(
        "[DUT 3]\n"
        "Loss.Port1.Tx = 2.0\n"
        "CableLoss.GSM.Tx = 8000:1.7, 19000:2.7\n"
        "CableLoss.DCS1800.Rx = 1.1\n");
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(path, &error)) << error;
    using quorsim::SimRat;
    for (int band = 0; band < 4; ++band) {  // the instrument numbers GSM bands from 0
        EXPECT_DOUBLE_EQ(quorsim::ports::BandLossDb(SimRat::kGsm, band, 0, 1, 13500, 3), 2.2);
        EXPECT_DOUBLE_EQ(quorsim::ports::BandLossDb(SimRat::kGsm, band, 0, 1, 13500, 2), 0.0)
            << "another DUT's connection keeps its own (none)";
    }
    EXPECT_DOUBLE_EQ(quorsim::ports::BandLossDb(SimRat::kGsm, 2, 1, 1, 18000, 3), 1.1);
    EXPECT_DOUBLE_EQ(quorsim::ports::BandLossDb(SimRat::kGsm, 1, 1, 1, 18000, 3), 0.0);
    EXPECT_DOUBLE_EQ(quorsim::rf::TrueLossDb(3, 1, 0, 9000), 2.0);

    for (const char* bad :
         {"CableLoss.GSM1900.Tx = 1.0", "CableLoss.GSM.Up = 1.0", "CableLoss.GSM.Tx = loud"}) {
        std::string refused;
        EXPECT_FALSE(
            quorsim::bench_file::Load(Write(std::string("[DUT 0]\n") + bad + "\n"), &refused))
            << bad;
        EXPECT_NE(refused.find(bad), std::string::npos) << refused;
    }
}

// Every RAT's connection can carry its cable loss: a RAT-wide table serves each of its bands
// that has none of its own, a numbered band's table and a carkit's table are their own, and
// the GSM bands stay apart from the others.
TEST_F(BenchFileTest, EveryRatsBandsTakeTheCableLossOfTheirRatBandAndCarkit) {
    using quorsim::SimRat;
    const std::string path = Write(
        "[DUT 2]\n"
        "CableLoss.WCDMA.Rx = 8000:1.0, 22000:2.0\n"
        "CableLoss.TDSCDMA.Tx = 1.25\n"
        "CableLoss.C2K.RxDiversity = 0.75\n"
        "CableLoss.LTE.Tx = 3.0\n"
        "CableLoss.LTE7.Tx = 4.5\n"
        "CableLoss.LTE7.Carkit2.Tx = 5.5\n"
        "CableLoss.NR.Rx = 6.0\n");
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(path, &error)) << error;
    struct Case {
        SimRat rat;
        int band;
        int direction;
        int carkit;
        std::uint32_t frequency;
        double expected;
    };
    const Case cases[] = {
        {SimRat::kWcdma, 0, 1, 1, 15000, 1.5},  // halfway between the points
        {SimRat::kWcdma, 7, 1, 3, 8000, 1.0},
        {SimRat::kWcdma, 0, 0, 1, 15000, 0.0},  // another direction: none
        {SimRat::kTdscdma, 34, 0, 1, 20000, 1.25},
        {SimRat::kC2k, 0, 2, 1, 8000, 0.75},
        {SimRat::kLte, 1, 0, 1, 19500, 3.0},
        {SimRat::kLte, 7, 0, 1, 25000, 4.5},
        {SimRat::kLte, 7, 0, 2, 25000, 5.5},
        {SimRat::kNr, 78, 1, 1, 35000, 6.0},
        {SimRat::kGsm, 0, 1, 1, 9000, 0.0},  // the RAT-wide tables are not GSM's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.rat) << " band " << c.band << " dir "
                                          << c.direction << " carkit " << c.carkit);
        EXPECT_DOUBLE_EQ(
            quorsim::ports::BandLossDb(c.rat, c.band, c.direction, c.carkit, c.frequency, 2),
            c.expected);
        EXPECT_DOUBLE_EQ(
            quorsim::ports::BandLossDb(c.rat, c.band, c.direction, c.carkit, c.frequency, 1), 0.0)
            << "another DUT's connection keeps its own (none)";
    }
    for (const char* bad : {"CableLoss.UMTS.Rx = 1.0", "CableLoss.LTE.Carkit.Tx = 1.0",
                            "CableLoss.LTEx.Tx = 1.0", "CableLoss.LTE-1.Tx = 1.0",
                            "CableLoss.NR.Carkit1.Rx.Tx = 1.0", "CableLoss.NRnan.Rx = 1.0"}) {
        std::string refused;
        EXPECT_FALSE(
            quorsim::bench_file::Load(Write(std::string("[DUT 0]\n") + bad + "\n"), &refused))
            << bad;
        EXPECT_NE(refused.find(bad), std::string::npos) << refused;
    }
}

// A phone's ET start status: its first ET start answers it, later starts succeed, and another
// phone's ET is untouched.
TEST_F(BenchFileTest, AnEtStartStatusFailsThePhonesFirstEtStart) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[Phone 0]\nEtStartStatus = 2\n"), &error))
        << error;
    using QUORCalibrationLibrary::kLteEtV3StartSuccess;
    auto request = std::make_unique<QUORCalibrationLibrary::LteEtV3StartRequest>();
    const auto start = [&request](int handle) {
        QUORCalibrationLibrary::LteEtV3StartConfirm confirm{};
        EXPECT_EQ(platform::QUOR_MMRf_StartEtCal_V3_r(handle, 1000, request.get(), &confirm), 0);
        return confirm.status;
    };
    EXPECT_EQ(start(0), 2u);
    EXPECT_EQ(start(0), kLteEtV3StartSuccess);
    EXPECT_EQ(start(1), kLteEtV3StartSuccess);
}

TEST_F(BenchFileTest, SampleBenchHasAPhoneWhosePaIsWeak) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(QUORSIM_EXAMPLES_DIR "/sample_bench.ini", &error))
        << error;
    WireGsmDut(0, 0.0, 0.0);
    WireGsmDut(1, 0.0, 0.0);
    for (int handle : {0, 1}) {
        double highest = -100.0;
        for (int code = 0; code <= 1023; code += 31) {
            highest = std::max(highest, PowerAtDac(handle, 8, code));
        }
        if (handle == 0) {
            // Saturated at 23 dBm with its tilt and ripple on top, read through a compensated
            // cable: well short of the low bands' 27 dBm EDGE powers.
            EXPECT_LT(highest, 25.0) << "the weak phone";
        } else {
            EXPECT_GT(highest, 27.0) << "a good phone reaches the EDGE powers";
        }
    }
}

// Every example bench cables its DUTs lossy and compensated: at each tester port the phone's
// RAT uses, the instrument library's table is the connection's true loss, and it is not zero.
// A phone's multi-mode RF capability item as the bench file gives it: phone 0 answers the
// word, phone 1 keeps its profile's; an item past the record or a word that is no 32-bit
// number is refused naming the key.
TEST_F(BenchFileTest, AMmrfCapabilityItemIsWhatThePhoneAnswers) {
    std::string error;
    const uint32_t before = quorsim::capability::Profile(1).mmrf[3 + 28];
    ASSERT_TRUE(quorsim::bench_file::Load(Write("[Phone 0]\nMmrfCapabilityItem.28 = 13\n"), &error))
        << error;
    EXPECT_EQ(quorsim::capability::Profile(0).mmrf[3 + 28], 13u);
    EXPECT_EQ(quorsim::capability::Profile(1).mmrf[3 + 28], before);
    for (const char* bad : {"MmrfCapabilityItem.127 = 1", "MmrfCapabilityItem.x = 1",
                            "MmrfCapabilityItem.28 = 4294967296", "MmrfCapabilityItem.28 = -1"}) {
        SCOPED_TRACE(bad);
        std::string refused;
        EXPECT_FALSE(
            quorsim::bench_file::Load(Write(std::string("[Phone 0]\n") + bad + "\n"), &refused));
        EXPECT_NE(refused.find(std::string(bad).substr(0, std::string(bad).find(' '))),
                  std::string::npos)
            << refused;
    }
}

TEST_F(BenchFileTest, EveryExampleBenchCompensatesALossyCableOnEveryPort) {
    using quorsim::SimRat;
    struct Example {
        const char* file;
        SimRat rat;
        int band;  // as the instrument numbers it
        bool diversity;
    };
    const Example examples[] = {
        {"sample_bench.ini", SimRat::kGsm, 0, false},
        {"gsm_bench.ini", SimRat::kGsm, 0, false},
        {"gsm_bench_bad_pa.ini", SimRat::kGsm, 3, false},
        {"gsm_fhc_bench.ini", SimRat::kGsm, 1, false},
        {"gsm_gen7_bench.ini", SimRat::kGsm, 2, false},
        {"wcdma_bench.ini", SimRat::kWcdma, 0, true},
        {"wcdma_bench_bad_pa.ini", SimRat::kWcdma, 4, true},
        {"tdscdma_bench.ini", SimRat::kTdscdma, 0, false},
        {"tdscdma_bench_bad_pa.ini", SimRat::kTdscdma, 2, false},
        {"c2k_bench.ini", SimRat::kC2k, 0, true},
        {"c2k_legacy_bench.ini", SimRat::kC2k, 1, true},
        {"lte_bench.ini", SimRat::kLte, 1, true},
        {"lte_bench_bad_pa.ini", SimRat::kLte, 3, true},
        {"lte_bench_et_refused.ini", SimRat::kLte, 7, true},
        {"lte_bench_self_cal.ini", SimRat::kLte, 1, true},
        {"lte_ca_bench.ini", SimRat::kLte, 1, true},
        {"lte_ca_bench_no_diversity.ini", SimRat::kLte, 7, true},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        TearDown();
        SetUp();
        std::string error;
        ASSERT_TRUE(
            quorsim::bench_file::Load(std::string(QUORSIM_EXAMPLES_DIR "/") + example.file, &error))
            << error;
        for (int handle = 0; handle < 8; ++handle) {
            for (const auto& [port, direction] :
                 {std::pair{1, 0}, std::pair{2, 1}, std::pair{3, 2}}) {
                if (direction == 2 && !example.diversity) {
                    continue;
                }
                for (const std::uint32_t frequency : {8240u, 19500u, 25350u}) {
                    const double trueDb =
                        quorsim::rf::TrueLossDb(handle, port, direction, frequency);
                    EXPECT_GT(trueDb, 0.5) << handle << " port " << port;
                    EXPECT_DOUBLE_EQ(quorsim::ports::BandLossDb(example.rat, example.band,
                                                                direction, 1, frequency, handle),
                                     trueDb)
                        << handle << " port " << port << " at " << frequency;
                }
            }
        }
    }
}

// What the GSM/EDGE profiles give a phone: the capability answers, the NVRAM records and a PA
// with headroom above the highest GMSK power; the bad-PA phone's PA gives out below 21 dBm,
// the fast-hopping phone has the downlink sequence.
TEST_F(BenchFileTest, TheGsmEdgeProfilesGiveEveryPhoneWhatAGsmRunReads) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(
        Write("[Bench]\nSeed = 9\nProfile = GsmEdge\n[Phone 2]\nProfile = GsmEdgeBadPa\n"
              "ChamberC = 30\n[Phone 3]\nProfile = GsmEdgeFhc\n"),
        &error))
        << error;
    for (int handle : {0, 2, 3, 31}) {
        SCOPED_TRACE(handle);
        const unsigned int request = 2;
        RfMsCapabilityEx3Cnf items{};
        ASSERT_EQ(platform::QUOR_Rf_QueryMSCapabilityEx3_r(handle, 1000, &request, &items), 0);
        EXPECT_EQ(items.calibrationItems[14] & 0x3, 0x3) << "the high LNA set point";
        // Only the fast-hopping phone offers the downlink sequence (valid, version 1).
        EXPECT_EQ(items.calibrationItems[18], handle == 3 ? 0x7 : 0x0);
        RfMsCapabilityEx2Cnf words{};
        ASSERT_EQ(platform::QUOR_Rf_QueryMSCapabilityEx2_r(handle, 1000, &words), 0);
        EXPECT_EQ(words.bandSupport, 0x1Eu) << "four bands";
        EXPECT_EQ(words.capability & 0xCu, 0xCu) << "EDGE Rx and 8PSK Tx";
        for (const char* lid :
             {"NVRAM_EF_L1_AFCDATA_LID", "NVRAM_EF_L1_AGCPATHLOSS_LID",
              "NVRAM_EF_L1_RAMPTABLE_DCS1800_LID", "NVRAM_EF_L1_EPSK_RAMPTABLE_PCS1900_LID"}) {
            EXPECT_TRUE(quorsim::phone::NvramRecord(handle, lid).has_value()) << lid;
        }
        const quorsim::PhoneTruth truth = quorsim::truth::Of(handle);
        const double top = ExpectedTxDbm(truth, 2, 1023, 900.0);
        if (handle == 2) {
            EXPECT_LT(top, 21.0) << "the bad PA";
            EXPECT_EQ(truth.thermal.chamberC, 30.0) << "the phone's keys apply after the profile";
        } else {
            EXPECT_GT(top, 32.2) << "headroom above the highest GMSK power";
        }
    }
}

// The GSM sample's bench gives each of its eight phones the profile.
TEST_F(BenchFileTest, TheGsmSampleBenchHoldsEightGsmEdgePhones) {
    std::string error;
    ASSERT_TRUE(quorsim::bench_file::Load(QUORSIM_EXAMPLES_DIR "/gsm_bench.ini", &error)) << error;
    for (int handle = 0; handle < 8; ++handle) {
        EXPECT_TRUE(quorsim::phone::NvramRecord(handle, "NVRAM_EF_L1_AGCPATHLOSS_LID").has_value())
            << handle;
    }
}

}  // namespace
}  // namespace quorsim_test
