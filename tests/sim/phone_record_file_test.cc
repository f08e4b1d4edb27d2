// The phone record file: when a DUT's instrument connection is de-initialised with
// QUORSIM_RECORD_DIR set, the stand-ins write what the DUT's phone holds in its TD-SCDMA
// crystal, path-loss and Tx DAC records (and its LTE AFC setting, path-loss blocks and TPC
// records) beside what its truth says of each; nothing without the variable, and nothing for
// records never written.

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/mmrf/mmrf_caldata_store.h"
#include "bench/mmrf/mmrf_caldata_v8_state.h"
#include "bench/mmrf/mmrf_fhc_v7_exchange.h"
#include "bench/mmrf/mmrf_srs_v7_exchange.h"
#include "platform/quor_core_capability_records.h"
#include "platform/quor_core_crystal_records.h"
#include "platform/quor_core_lte_rx_records.h"
#include "platform/quor_core_lte_tx_records.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "platform/quor_core_mmrf_caldata_v8_records.h"
#include "platform/quor_core_mmrf_fhc_v7_records.h"
#include "platform/quor_core_mmrf_rx_record_forms.h"
#include "platform/quor_core_mmrf_rx_v7_records.h"
#include "platform/quor_core_mmrf_tas_caldata_records.h"
#include "platform/quor_core_tdscdma_rf_records.h"
#include "platform/quor_core_tdscdma_rx_records.h"
#include "quorsim/lte_rx.h"
#include "quorsim/mmrf_caldata.h"
#include "quorsim/mmrf_truth.h"
#include "sim/gsm_test_support.h"

namespace quorsim_test {
namespace {

using PhoneRecordFileTest = BenchTest;

template <typename T>
std::vector<std::uint8_t> BytesOf(const T& value) {
    std::vector<std::uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// "<key> = <value>" of a section of the record text, as a number; NaN when absent.
double Value(const std::string& text, const std::string& section, const std::string& key) {
    const size_t at = text.find("[" + section + "]");
    if (at == std::string::npos) {
        return NAN;
    }
    const size_t end = text.find("\n[", at + 1);
    const std::string body = text.substr(at, end == std::string::npos ? end : end - at);
    const size_t line = body.find("\n" + key + " = ");
    return line == std::string::npos ? NAN : std::stod(body.substr(line + key.size() + 4));
}

TEST_F(PhoneRecordFileTest, ADeinitialisedDutLeavesItsNvramBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "TdscdmaOpenLoop"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    // CAP ID 70; AFC DAC 4300, slope 1700.
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, "NVRAM_EF_ZEB_TL1_CAP_DATA_LID", 1,
                                               BytesOf(std::uint32_t{70})));
    const std::uint16_t afc[2] = {4300, 1700};
    ASSERT_TRUE(
        quorsim::phone::SetNvramRecord(0, "NVRAM_EF_ZEB_TL1_AFC_DATA_LID", 1, BytesOf(afc)));
    // NV band 0: two sub-bands ending at 9400 and 9500, in the three-mode layout the phone
    // reads.
    QUORCalibrationLibrary::TdscdmaPathLossData loss{};
    loss.threeModes.subbandMaxUarfcn[0] = 9400;
    loss.threeModes.subbandMaxUarfcn[1] = 9500;
    loss.threeModes.loss[2][1] = 27;
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, "NVRAM_EF_ZEB_TL1_PATHLOSS_BAND33_35_37_39_LID",
                                               1, BytesOf(loss)));
    // NV band 0: a middle-mode point at DAC 600 and the maximum power at DAC 700.
    QUORCalibrationLibrary::TdscdmaTxDacRecord tx{};
    tx.vgaDac[1][0] = 600;
    tx.power[1][0] = 350;
    tx.maxPower = 752;
    tx.maxPowerDac = 700;
    ASSERT_TRUE(quorsim::phone::SetNvramRecord(0, "NVRAM_EF_ZEB_TL1_TXDAC_BAND33_35_37_39_LID", 1,
                                               BytesOf(tx)));

    const std::string folder = ::testing::TempDir() + "phone_record_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/phone0.ini";
    std::remove(path.c_str());
    ASSERT_EQ(setenv("QUORSIM_RECORD_DIR", folder.c_str(), 1), 0);
    ASSERT_EQ(ConnectInstrument(0), 0);
    platform::VANTIX_Common_Deinitialize_r(0);
    unsetenv("QUORSIM_RECORD_DIR");
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream read;
    read << file.rdbuf();
    const std::string text = read.str();

    EXPECT_EQ(Value(text, "TDSCDMA Crystal", "CapId"), 70);
    EXPECT_EQ(Value(text, "TDSCDMA Crystal", "InitialDac"), 4300);
    EXPECT_EQ(Value(text, "TDSCDMA Crystal", "Slope"), 1700);
    EXPECT_NEAR(Value(text, "TDSCDMA Crystal", "ErrorPpb"), ExpectedErrorPpb(truth, 4300, 70),
                0.001);
    const double ppbPerDac =
        (ExpectedErrorPpb(truth, 4400, 70) - ExpectedErrorPpb(truth, 4200, 70)) / 200.0;
    EXPECT_NEAR(Value(text, "TDSCDMA Crystal", "TrueSlope"), 4096.0 / (0.9 * ppbPerDac), 0.001);

    // The second sub-band's centre lies between the two highest UARFCNs: 1890 MHz.
    EXPECT_EQ(Value(text, "TDSCDMA Rx 0", "Loss.2.1"), 27);
    EXPECT_NEAR(Value(text, "TDSCDMA Rx 0", "TrueLoss.2.1"),
                8.0 * (-60.0 - ExpectedChainRxDbm(truth, SimRat::kTdscdma, 0, 0, 2, -60.0, 1890.0)),
                0.001);
    EXPECT_TRUE(std::isnan(Value(text, "TDSCDMA Rx 0", "Loss.0.2")));

    EXPECT_EQ(Value(text, "TDSCDMA Tx 0", "Dac.1.0"), 600);
    EXPECT_EQ(Value(text, "TDSCDMA Tx 0", "Power.1.0"), 350);
    EXPECT_NEAR(Value(text, "TDSCDMA Tx 0", "TruePower.1.0"),
                32.0 * ExpectedChainTxDbm(truth, SimRat::kTdscdma, 0, 1, 600, 1890.0), 0.001);
    EXPECT_NEAR(Value(text, "TDSCDMA Tx 0", "TrueMaxPower"),
                32.0 * ExpectedChainTxDbm(truth, SimRat::kTdscdma, 0, 0, 700, 1890.0), 0.001);
    EXPECT_TRUE(std::isnan(Value(text, "TDSCDMA Tx 0", "Power.0.0")));
    // Records never written leave no section.
    EXPECT_EQ(text.find("[TDSCDMA Rx 1]"), std::string::npos);
    EXPECT_EQ(text.find("[TDSCDMA Tx 1]"), std::string::npos);

    // Without the variable the run leaves no file.
    std::remove(path.c_str());
    ASSERT_EQ(ConnectInstrument(0), 0);
    platform::VANTIX_Common_Deinitialize_r(0);
    EXPECT_FALSE(std::ifstream(path).good());
}

// An LTE phone's AFC setting, path-loss block and TPC record beside what its truth's routes
// give at the same frequencies; bands it holds nothing of leave no section.
// Phone 0's record file as the stand-ins write it when its instrument connection is
// de-initialised, into a folder of its own named after `what`.
void DeinitialiseAndRead(const std::string& what, std::string* text) {
    const std::string folder = ::testing::TempDir() + what + "_record_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/phone0.ini";
    std::remove(path.c_str());
    ASSERT_EQ(setenv("QUORSIM_RECORD_DIR", folder.c_str(), 1), 0);
    ASSERT_EQ(ConnectInstrument(0), 0);
    platform::VANTIX_Common_Deinitialize_r(0);
    unsetenv("QUORSIM_RECORD_DIR");
    std::ifstream file(path);
    ASSERT_TRUE(file.good()) << path;
    std::stringstream read;
    read << file.rdbuf();
    *text = read.str();
}

TEST_F(PhoneRecordFileTest, AnLtePhoneLeavesItsAfcSettingPathLossAndTpcBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "LteCaV3"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const QUORCalibrationLibrary::ErfAfcSetting setting{70, 0, 4200, 1700};
    ASSERT_EQ(platform::QUOR_ERf_SetAfcSetting_r(0, &setting, 5000), 0);
    const int row = quorsim::lte_rx::TemperatureIndex(0);
    QUORCalibrationLibrary::LtePathLossBlock block{};
    block.mainFrequency[0] = 18425;
    block.mainLoss[row][0][2] = 40;
    quorsim::lte_rx::SetStoredPathLoss(0, 3, block);
    QUORCalibrationLibrary::LteTpcRecord tpc{};
    tpc.levelCount = 1;
    tpc.paMode[0] = 1;
    tpc.prf[0] = 140;
    tpc.paGain[0] = 600;
    tpc.couplerLoss[1] = 50;
    ASSERT_EQ(platform::QUOR_ERf_SetTpcSetting_r(0, 3, &tpc, 5000), 0);

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("lte", &text));

    EXPECT_EQ(Value(text, "LTE Crystal", "CapId"), 70);
    EXPECT_EQ(Value(text, "LTE Crystal", "InitialDac"), 4200);
    EXPECT_EQ(Value(text, "LTE Crystal", "SlopeInverse"), 1700);
    EXPECT_NEAR(Value(text, "LTE Crystal", "ErrorPpb"), ExpectedErrorPpb(truth, 4200, 70), 0.001);

    const quorsim::MmrfRxRouteTruth* rx = nullptr;
    const quorsim::MmrfTxRouteTruth* tx = nullptr;
    for (const auto& [key, route] : truth.mmrf.rx) {
        rx = key.first == 0 && route.band == 3 ? &route : rx;
    }
    for (const auto& [key, route] : truth.mmrf.tx) {
        tx = key.first == 0 && route.band == 3 ? &route : tx;
    }
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(tx, nullptr);
    EXPECT_EQ(Value(text, "LTE Rx 3", "Row"), row);
    EXPECT_EQ(Value(text, "LTE Rx 3", "Frequency.0.0"), 18425);
    EXPECT_EQ(Value(text, "LTE Rx 3", "Loss.0.2.0"), 40);
    EXPECT_NEAR(Value(text, "LTE Rx 3", "TrueLoss.0.2.0"),
                32.0 * quorsim::mmrf_truth::RxLossDb(*rx, 0, 0, 2, 1842500), 0.001);
    EXPECT_TRUE(std::isnan(Value(text, "LTE Rx 3", "Frequency.1.0"))) << "no diversity list";

    // The middle of band 3's uplink, 1747.5 MHz.
    EXPECT_EQ(Value(text, "LTE Tx 3", "Frequency"), 17475);
    EXPECT_EQ(Value(text, "LTE Tx 3", "Prf.0"), 14);
    EXPECT_EQ(Value(text, "LTE Tx 3", "PaGain.0"), 600);
    const std::uint32_t bandwidth = tx->bandwidthsKhz.empty() ? 0 : tx->bandwidthsKhz.front();
    EXPECT_NEAR(Value(text, "LTE Tx 3", "Output.0"),
                14.0 + quorsim::mmrf_truth::TxGainDb(*tx, 0, bandwidth, 1747500) - 600.0 / 32.0,
                0.001);
    EXPECT_EQ(Value(text, "LTE Tx 3", "Coupler.1"), 50);
    EXPECT_NEAR(Value(text, "LTE Tx 3", "TrueCoupler.1"),
                32.0 * quorsim::mmrf_truth::CouplerDb(*tx, 1, 1747500), 0.001);
    EXPECT_TRUE(std::isnan(Value(text, "LTE Tx 3", "Coupler.0"))) << "PA mode 0 has no level";
    EXPECT_EQ(text.find("[LTE Rx 1]"), std::string::npos);
    EXPECT_EQ(text.find("[LTE Tx 7]"), std::string::npos);
}

// The NR phone of the first NR generation: its multi-mode AFC setting, the path losses it holds
// of an Rx route (a measured and a derived LPM slot) and the TPC block of a Tx route, beside its
// truth; routes it holds nothing of leave no section.
TEST_F(PhoneRecordFileTest, AnNrPhoneLeavesItsAfcSettingRxLossesAndTpcBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV7"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    const quorsim::MmrfRxRouteTruth* rx = nullptr;
    std::uint16_t rxRoute = 0;
    const quorsim::MmrfTxRouteTruth* tx = nullptr;
    std::uint16_t txRoute = 0;
    for (const auto& [key, route] : truth.mmrf.rx) {
        EXPECT_EQ(key.first, 1) << "every route an NR route";
        if (route.band == 3) {
            rx = &route;
            rxRoute = key.second;
        }
    }
    for (const auto& [key, route] : truth.mmrf.tx) {
        EXPECT_EQ(key.first, 1) << "every route an NR route";
        if (route.band == 3) {
            tx = &route;
            txRoute = key.second;
        }
    }
    ASSERT_NE(rx, nullptr);
    ASSERT_NE(tx, nullptr);
    ASSERT_EQ(tx->bandwidthsKhz.size(), 1u);
    const QUORCalibrationLibrary::MMRfAfcSettingV2 setting{4100, 0, 1700, 66, 0};
    ASSERT_EQ(platform::QUOR_MMRf_SetAfcSettingV2_r(0, 5000, &setting), 0);
    // HPM slots 0 to 7 and LPM slots 0 to 6 per antenna: each pair {LPM, HPM}.
    std::vector<QUORCalibrationLibrary::MmrfRxLossPair> pairs(2 * 8);
    pairs[2] = {41, 35};      // main path, slot 2
    pairs[8 + 1] = {52, 47};  // diversity path, slot 1
    quorsim::MmrfFhcV7State::Instance().HoldRxLosses(0, {1, 1, rxRoute, 1842500}, pairs);
    QUORCalibrationLibrary::MmrfTxTpcBlockV7 block{};
    block.band = 3;
    block.paSectionNumber = 2;
    block.paModeNumber = 1;
    block.paStep[0] = {0, 0, 0, 0, 736, 740};
    block.paStep[1] = {0, 0, 0, 0, 640, 720};
    block.frequencyKhz[0] = 1747500;
    quorsim::MmrfFhcV7State::Instance().HoldTxBlocks(0, {1, txRoute, tx->bandwidthsKhz[0]},
                                                     {block});

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr", &text));

    EXPECT_EQ(Value(text, "NR Crystal", "CapId"), 66);
    EXPECT_EQ(Value(text, "NR Crystal", "InitialDac"), 4100);
    EXPECT_EQ(Value(text, "NR Crystal", "SlopeInverse"), 1700);
    EXPECT_NEAR(Value(text, "NR Crystal", "ErrorPpb"), ExpectedErrorPpb(truth, 4100, 66), 0.001);
    EXPECT_NEAR(Value(text, "NR Crystal", "CapIdStepPpb"),
                ExpectedErrorPpb(truth, 4100, 67) - ExpectedErrorPpb(truth, 4100, 66), 0.002);

    const std::string rxSection = "NR Rx n3 0";
    EXPECT_EQ(Value(text, rxSection, "Route"), rxRoute);
    EXPECT_EQ(Value(text, rxSection, "Frequency.0"), 1842500);
    EXPECT_EQ(Value(text, rxSection, "Measured.0.7"), 1);
    EXPECT_TRUE(std::isnan(Value(text, rxSection, "Measured.0.8"))) << "past HPM's last slot";
    EXPECT_EQ(Value(text, rxSection, "Measured.1.1"), 0) << "LPM slot 1 derived";
    EXPECT_EQ(Value(text, rxSection, "Measured.1.2"), 1);
    EXPECT_EQ(Value(text, rxSection, "Loss.0.0.2.0"), 35);
    EXPECT_EQ(Value(text, rxSection, "Loss.0.1.2.0"), 41);
    EXPECT_EQ(Value(text, rxSection, "Loss.1.1.1.0"), 52);
    EXPECT_NEAR(Value(text, rxSection, "TrueLoss.1.1.1.0"),
                32.0 * quorsim::mmrf_truth::RxLossDb(*rx, 1, 1, 1, 1842500), 0.001);

    const std::string txSection = "NR Tx n3 0";
    EXPECT_EQ(Value(text, txSection, "Route"), txRoute);
    EXPECT_EQ(Value(text, txSection, "Frequency.0"), 1747500);
    EXPECT_EQ(Value(text, txSection, "Prf.1"), 640);
    EXPECT_EQ(Value(text, txSection, "PaGain.1"), 720);
    EXPECT_EQ(Value(text, txSection, "PrfIndex.0"), 0);
    // Asked for 20 dBm, the phone drives its PA 22.5 dB (720 / 32) below and adds its true gain.
    EXPECT_NEAR(Value(text, txSection, "Output.0.1"),
                20.0 - 22.5 + quorsim::mmrf_truth::TxGainDb(*tx, 1, tx->bandwidthsKhz[0], 1747500),
                0.05);
    EXPECT_EQ(text.find("[NR Rx n1 0]"), std::string::npos);
    EXPECT_EQ(text.find("[NR Tx n7 0]"), std::string::npos);
    EXPECT_EQ(text.find("[LTE"), std::string::npos);
}

// The first-generation NR phone sounds its SRS on its Tx carkit and on carkits 5 and 6: after
// the SRS write its record lists, per record frequency and carkit, the compensation it holds
// and what it sends through the carkit for a 0 dBm SRS (the truth's offset of the carkit plus
// the compensation held); a route without a held record shows none.
TEST_F(PhoneRecordFileTest, AnNrPhoneLeavesItsSrsCompensationsBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV7"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_EQ(truth.mmrf.tx.count({1, 21}), 1u);
    const quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({1, 21});
    ASSERT_EQ(tx.srsCarkits.size(), 3u);
    EXPECT_EQ(tx.srsCarkits[0].carkit, 0) << "the Tx carkit first";
    EXPECT_EQ(tx.srsCarkits[1].carkit, 5);
    EXPECT_LT(tx.srsCarkits[1].offsetDb, -0.9) << "an SRS antenna lies below the Tx carkit";

    QUORCalibrationLibrary::SrsTxCompRecord record{};
    record.route = 21;
    record.band = 1;
    record.maxPower = 23 * 32;
    record.frequency[0] = 1922000;
    record.frequency[1] = 1978000;
    record.compensation[5][1] = 64;  // 2 dB on carkit 5 at 1978 MHz
    quorsim::MmrfSrsV7State::Instance().Hold(0, 1, {record});

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr-srs", &text));

    const std::string section = "NR SRS n1 0";
    EXPECT_EQ(Value(text, section, "Route"), 21);
    EXPECT_EQ(Value(text, section, "Reference"), 0);
    EXPECT_EQ(Value(text, section, "Frequency.1"), 1978000);
    EXPECT_TRUE(std::isnan(Value(text, section, "Frequency.2"))) << "the list ends at its 0";
    EXPECT_EQ(Value(text, section, "Carkit.1"), 5);
    EXPECT_EQ(Value(text, section, "Compensation.1.1"), 64);
    EXPECT_EQ(Value(text, section, "Compensation.1.0"), 0);
    EXPECT_NEAR(Value(text, section, "Output.0.1"), 0.0, 0.001) << "the Tx carkit's own";
    EXPECT_NEAR(Value(text, section, "Output.1.1"),
                2.0 + quorsim::mmrf_truth::SrsOffsetDb(tx, 5, 1978000), 0.001);
    EXPECT_NEAR(Value(text, section, "Output.2.0"),
                quorsim::mmrf_truth::SrsOffsetDb(tx, 6, 1922000), 0.001);
    EXPECT_EQ(text.find("[NR SRS n3"), std::string::npos) << "nothing held for band 3";
}

// A V9 Tx block of n1 with two PA control levels in one PA mode: 23 dBm on a 22 dB PA gain
// (704 / 32) and 20 dBm on 21 dB (672 / 32).
QUORCalibrationLibrary::MmtstTxTpcV9Block TwoLevelV9TxBlock() {
    QUORCalibrationLibrary::MmtstTxTpcV9Block block{};
    block.band = 1;
    block.paSectionUsed = 2;
    block.paModeUsed = 1;
    block.paLevel[0] = {0, 0, 0, 0, 736, 704};
    block.paLevel[1] = {0, 0, 0, 0, 640, 672};
    return block;
}

// The NR phone of the third NR generation (the fast-hopping CA driver): its n1 routes are NR
// routes of its truth; the record holds, per gain step of its gain-mode table, the loss its Rx
// base block keeps on the step's NV index beside the truth's, and per bandwidth of its Tx route
// the PA control levels of its V9 Tx block with the true output at their PRFs.
TEST_F(PhoneRecordFileTest, AnNrCaDriverPhoneLeavesItsStepLossesAndTxBlocksBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV9"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_EQ(truth.mmrf.rx.count({1, 60}), 1u);
    ASSERT_EQ(truth.mmrf.tx.count({1, 50}), 1u);
    const quorsim::MmrfRxRouteTruth& rx = truth.mmrf.rx.at({1, 60});
    const quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({1, 50});
    ASSERT_EQ(tx.bandwidthsKhz.size(), 2u);

    QUORCalibrationLibrary::MmtstRxPlBsV9Block rxBlock{};
    rxBlock.band = 1;
    rxBlock.frequencyKhz[0] = 2122500;
    rxBlock.slot[0].pair[0][3] = {-700, -650};  // main path, NV index 3: {LPM, HPM}
    rxBlock.slot[0].pair[1][0] = {-900, -880};  // diversity path, NV index 0
    const auto* rxBytes = reinterpret_cast<const std::uint8_t*>(&rxBlock);
    quorsim::mmrf_caldata::SetStoredRxRecord(
        0, 1, 100, rx.calIndex, std::vector<std::uint8_t>(rxBytes, rxBytes + sizeof rxBlock),
        sizeof rxBlock);
    QUORCalibrationLibrary::MmtstTxTpcV9Block txBlock = TwoLevelV9TxBlock();
    txBlock.frequencyKhz[0] = 1950000;
    const auto* txBytes = reinterpret_cast<const std::uint8_t*>(&txBlock);
    quorsim::MmrfCalDataStore::Instance().SetTxUnit(
        0, 1, 100, tx.calIndex, 1, 0, std::vector<std::uint8_t>(txBytes, txBytes + sizeof txBlock),
        sizeof txBlock);

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr-ca", &text));

    const std::string rxSection = "NR Rx n1 0";
    EXPECT_EQ(Value(text, rxSection, "Route"), 60);
    EXPECT_EQ(Value(text, rxSection, "CalIndex"), rx.calIndex);
    EXPECT_EQ(Value(text, rxSection, "Frequency.0"), 2122500);
    // The phone's gain steps: step s on NV index s, mLNA s % 3, iLNA s / 3, aeLNA 0.
    EXPECT_EQ(Value(text, rxSection, "Step.Nv.0.3"), 3);
    EXPECT_EQ(Value(text, rxSection, "Step.MLna.0.5"), 2);
    EXPECT_EQ(Value(text, rxSection, "Step.ILna.0.5"), 1);
    EXPECT_EQ(Value(text, rxSection, "StepLoss.0.0.3.0"), -650);
    EXPECT_EQ(Value(text, rxSection, "StepLoss.0.1.3.0"), -700);
    EXPECT_EQ(Value(text, rxSection, "StepLoss.1.0.0.0"), -880);
    EXPECT_NEAR(Value(text, rxSection, "TrueStepLoss.0.1.3.0"),
                32.0 * quorsim::mmrf_truth::RxLossDb(rx, 0, 1, 3, 2122500), 0.001);
    EXPECT_TRUE(std::isnan(Value(text, rxSection, "StepLoss.0.0.8.0")))
        << "NV index 8 is past the block's";

    EXPECT_EQ(text.find("[NR Tx n1 0 BW0]"), std::string::npos) << "nothing held at 10 MHz";
    const std::string txSection = "NR Tx n1 0 BW1";
    EXPECT_EQ(Value(text, txSection, "Route"), 50);
    EXPECT_EQ(Value(text, txSection, "CalIndex"), tx.calIndex);
    EXPECT_EQ(Value(text, txSection, "BandwidthKhz"), tx.bandwidthsKhz[1]);
    EXPECT_EQ(Value(text, txSection, "Prf.1"), 640);
    EXPECT_EQ(Value(text, txSection, "PaGain.1"), 672);
    // Asked for 20 dBm, the phone drives its PA 21 dB (672 / 32) below and adds its true gain.
    EXPECT_NEAR(Value(text, txSection, "Output.0.1"),
                20.0 - 21.0 + quorsim::mmrf_truth::TxGainDb(tx, 1, tx.bandwidthsKhz[1], 1950000),
                0.05);
}

// The NR phone of the second NR generation (the fast-hopping CA driver on the V8 interface)
// keeps its losses per gain slot and its Tx tables per bandwidth as the list-mode phone does,
// keyed by calibration index: its record names the index and each bandwidth it holds tables of,
// every slot of its gain record measured.
TEST_F(PhoneRecordFileTest, AnNrV8PhoneLeavesItsSlotLossesAndEachBandwidthBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV8"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_EQ(truth.mmrf.rx.count({1, 140}), 1u);
    ASSERT_EQ(truth.mmrf.tx.count({1, 130}), 1u);
    const quorsim::MmrfRxRouteTruth& rx = truth.mmrf.rx.at({1, 140});
    const quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({1, 130});
    ASSERT_EQ(tx.bandwidthsKhz.size(), 2u);
    // Each pair {LPM, HPM}, eight slots per antenna.
    std::vector<QUORCalibrationLibrary::MmrfRxLossPair> pairs(2 * 8);
    pairs[2] = {41, 35};      // main path, slot 2
    pairs[8 + 1] = {52, 47};  // diversity path, slot 1
    quorsim::MmrfFhcV7State::Instance().HoldRxLosses(0, {1, 1, 140, 2122500}, pairs);
    QUORCalibrationLibrary::MmrfTxTpcBlockV7 block{};
    block.band = 1;
    block.paSectionNumber = 2;
    block.paModeNumber = 1;
    block.paStep[0] = {0, 0, 0, 0, 736, 740};
    block.paStep[1] = {0, 0, 0, 0, 640, 720};
    block.frequencyKhz[0] = 1950000;
    quorsim::MmrfFhcV7State::Instance().HoldTxBlocks(0, {1, 130, tx.bandwidthsKhz[1]}, {block});

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr-v8", &text));

    const std::string rxSection = "NR Rx n1 0";
    EXPECT_EQ(Value(text, rxSection, "Route"), 140);
    EXPECT_EQ(Value(text, rxSection, "CalIndex"), 140);
    EXPECT_EQ(Value(text, rxSection, "Frequency.0"), 2122500);
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(Value(text, rxSection, "Measured.0." + std::to_string(slot)), 1) << slot;
        EXPECT_EQ(Value(text, rxSection, "Measured.1." + std::to_string(slot)), 1) << slot;
    }
    EXPECT_EQ(Value(text, rxSection, "Loss.0.0.2.0"), 35);
    EXPECT_EQ(Value(text, rxSection, "Loss.0.1.2.0"), 41);
    EXPECT_EQ(Value(text, rxSection, "Loss.1.1.1.0"), 52);
    EXPECT_NEAR(Value(text, rxSection, "TrueLoss.1.1.1.0"),
                32.0 * quorsim::mmrf_truth::RxLossDb(rx, 1, 1, 1, 2122500), 0.001);

    EXPECT_EQ(text.find("[NR Tx n1 0 BW0]"), std::string::npos) << "nothing held at 5 MHz";
    EXPECT_EQ(text.find("[NR Tx n1 0]"), std::string::npos);
    const std::string txSection = "NR Tx n1 0 BW1";
    EXPECT_EQ(Value(text, txSection, "Route"), 130);
    EXPECT_EQ(Value(text, txSection, "CalIndex"), 130);
    EXPECT_EQ(Value(text, txSection, "BandwidthKhz"), tx.bandwidthsKhz[1]);
    EXPECT_EQ(Value(text, txSection, "PaGain.1"), 720);
    // Asked for 20 dBm, the phone drives its PA 22.5 dB (720 / 32) below and adds its true gain.
    EXPECT_NEAR(Value(text, txSection, "Output.0.1"),
                20.0 - 22.5 + quorsim::mmrf_truth::TxGainDb(tx, 1, tx.bandwidthsKhz[1], 1950000),
                0.05);
}

// The V8 phone flags its Tx route's second coupler (MRX path 1); after the multi-coupler write
// its record shows, per held bandwidth, what it subtracts from an MRX reading of each PA mode
// at each frequency (the mode's loss plus the frequency's offset) beside that coupler's truth;
// a bandwidth or MRX path it holds nothing of has no section.
TEST_F(PhoneRecordFileTest, AnNrV8PhoneLeavesItsSecondCouplerBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV8"));
    const quorsim::MmrfTxRouteTruth tx = quorsim::truth::Of(0).mmrf.tx.at({1, 130});
    auto request = std::make_unique<QUORCalibrationLibrary::SetMultiCplRequest>();
    request->rat = 3;
    request->count = 2;
    request->entry[0] = {tx.bandwidthsKhz[0], 1, 130, 1, {}};
    request->entry[1] = {tx.bandwidthsKhz[1], 1, 130, 2, {}};  // a path the phone does not flag
    QUORCalibrationLibrary::MmtstTxMultiCplBlock& block = request->blocks[0];
    block.band = 1;
    block.couplerLoss[0] = -204;
    block.couplerLoss[2] = -263;
    block.frequencyKhz[0] = 1922500;
    block.frequencyKhz[1] = 1930000;
    block.mode[0].detector[1] = -12;
    block.mode[2].detector[0] = -15;
    request->blocks[1] = block;
    ASSERT_TRUE(quorsim::MmrfCalDataV8State::Instance().HoldMultiCpl(0, *request));

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr-v8-second-coupler", &text));

    const std::string section = "NR Tx 2nd coupler n1 0 BW0";
    EXPECT_EQ(Value(text, section, "CalIndex"), 130);
    EXPECT_EQ(Value(text, section, "BandwidthKhz"), tx.bandwidthsKhz[0]);
    EXPECT_EQ(Value(text, section, "Mrx"), 1);
    EXPECT_EQ(Value(text, section, "Frequency.1"), 1930000);
    EXPECT_EQ(Value(text, section, "Loss.0.1"), -216);
    EXPECT_EQ(Value(text, section, "Loss.2.0"), -278);
    EXPECT_EQ(Value(text, section, "Loss.1.0"), 0);
    EXPECT_NEAR(Value(text, section, "TrueLoss.2.1"),
                32.0 * quorsim::mmrf_truth::MrxCouplerDb(tx, 2, 1930000), 0.001);
    EXPECT_EQ(text.find("[NR Tx 2nd coupler n1 0 BW1]"), std::string::npos);
    EXPECT_EQ(text.find("Frequency.2 = 0"), std::string::npos);
}

// After TAS TRX the phone holds a TAS Rx record per calibration index: its record shows each
// path's carkit entries (free entries left out) beside the truth on the TAS step, the first
// step of the phone's TAS gain set (HPM step 2, on NV index 2).
TEST_F(PhoneRecordFileTest, AnNrCaDriverPhoneLeavesItsTasRxRecordBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV9"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_EQ(truth.mmrf.rx.count({1, 60}), 1u);
    const quorsim::MmrfRxRouteTruth& rx = truth.mmrf.rx.at({1, 60});

    QUORCalibrationLibrary::MmtstRxPlBsV9Block rxBlock{};
    rxBlock.band = 1;
    rxBlock.frequencyKhz[0] = 2122500;
    const auto* rxBytes = reinterpret_cast<const std::uint8_t*>(&rxBlock);
    quorsim::mmrf_caldata::SetStoredRxRecord(
        0, 1, 100, rx.calIndex, std::vector<std::uint8_t>(rxBytes, rxBytes + sizeof rxBlock),
        sizeof rxBlock);
    QUORCalibrationLibrary::MmtstQuorRxCarkitCalData record{};
    record.band = 1;
    record.dlFrequencyKhz[0] = 2122500;
    record.dlFrequencyKhz[1] = 2142500;
    for (auto& path : record.entry) {
        for (auto& entry : path) {
            entry.carkit = QUORCalibrationLibrary::kRxCarkitFreeSlot;
        }
    }
    record.entry[0][0] = {10, 0, {-1040, -1030}};
    record.entry[0][1] = {11, 0, {-1041, -1031}};
    record.entry[1][0] = {20, 0, {-1010, -1005}};
    auto request = std::make_unique<QUORCalibrationLibrary::SetTasSettingV9Request>();
    request->info.rat = 1;
    request->info.rxCount = 1;
    request->info.rx[0].calIndex = rx.calIndex;
    static_assert(sizeof request->rxRecords[0] == sizeof record, "one TAS Rx record");
    std::memcpy(request->rxRecords[0], &record, sizeof record);
    std::string reason;
    ASSERT_TRUE(quorsim::MmrfCalDataStore::Instance().WriteTasV9(0, *request, &reason)) << reason;

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr-ca-tas", &text));

    const std::string section = "NR Rx TAS n1 0";
    EXPECT_EQ(Value(text, section, "CalIndex"), rx.calIndex);
    EXPECT_EQ(Value(text, section, "PowerMode"), 0);
    EXPECT_EQ(Value(text, section, "Nv"), 2);
    EXPECT_EQ(Value(text, section, "Frequency.1"), 2142500);
    EXPECT_TRUE(std::isnan(Value(text, section, "Frequency.2")));
    EXPECT_EQ(Value(text, section, "Carkit.0.1"), 11);
    EXPECT_EQ(Value(text, section, "Loss.0.1.1"), -1031);
    EXPECT_EQ(Value(text, section, "Carkit.1.0"), 20);
    EXPECT_EQ(Value(text, section, "Loss.1.0.0"), -1010);
    EXPECT_TRUE(std::isnan(Value(text, section, "Carkit.1.1"))) << "a free entry is no carkit";
    EXPECT_NEAR(Value(text, section, "TrueLoss.0.1.1"),
                32.0 * quorsim::mmrf_truth::RxLossDb(rx, 0, 0, 2, 2142500), 0.001);
    EXPECT_NEAR(Value(text, section, "TrueLoss.1.0.0"),
                32.0 * quorsim::mmrf_truth::RxLossDb(rx, 1, 0, 2, 2122500), 0.001);
}

// After TAS TRX the phone holds a TAS Tx carkit record per carkit and bandwidth: its record
// shows, on the base block's levels and uplinks, the carkit record's PA gains and what the
// phone sends in that TAS state (the record's gain and sub-band compensation, in 1/16 dB, in
// place of the base block's); a carkit or bandwidth it holds no record of shows none.
TEST_F(PhoneRecordFileTest, AnNrCaDriverPhoneLeavesItsTasTxRecordBesideItsTruth) {
    ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(0, "NrV9"));
    const quorsim::PhoneTruth truth = quorsim::truth::Of(0);
    ASSERT_EQ(truth.mmrf.tx.count({1, 50}), 1u);
    const quorsim::MmrfTxRouteTruth& tx = truth.mmrf.tx.at({1, 50});
    ASSERT_EQ(tx.bandwidthsKhz.size(), 2u);

    QUORCalibrationLibrary::MmtstTxTpcV9Block txBlock = TwoLevelV9TxBlock();
    txBlock.frequencyKhz[0] = 1930000;
    txBlock.frequencyKhz[1] = 1960000;
    txBlock.mode[0].paGain[1] = 16;  // the base route's sub-band: 0.5 dB, not the TAS state's
    const auto* txBytes = reinterpret_cast<const std::uint8_t*>(&txBlock);
    for (std::uint8_t b = 0; b < 2; ++b) {
        quorsim::MmrfCalDataStore::Instance().SetTxUnit(
            0, 1, 100, tx.calIndex, b, 0,
            std::vector<std::uint8_t>(txBytes, txBytes + sizeof txBlock), sizeof txBlock);
    }
    QUORCalibrationLibrary::MmtstEnTxSrsLossCompensationCarkitParam record{};
    record.band = 1;
    record.calibrated = 1;
    record.paGain[0] = 680;
    record.paGain[1] = 608;
    record.paSubband[0][1] = -8;  // -0.5 dB at 1960 MHz
    auto request = std::make_unique<QUORCalibrationLibrary::SetTasSettingV9Request>();
    request->info.rat = 1;
    request->info.txCount = 1;
    request->info.tx[0] = {10, 0, tx.calIndex};
    std::memcpy(request->txRecords[0], &record, sizeof request->txRecords[0]);
    std::string reason;
    ASSERT_TRUE(quorsim::MmrfCalDataStore::Instance().WriteTasV9(0, *request, &reason)) << reason;

    std::string text;
    ASSERT_NO_FATAL_FAILURE(DeinitialiseAndRead("nr-ca-tas-tx", &text));

    const std::string section = "NR Tx TAS n1 0 BW0 0";
    EXPECT_EQ(Value(text, section, "Route"), 50);
    EXPECT_EQ(Value(text, section, "CalIndex"), tx.calIndex);
    EXPECT_EQ(Value(text, section, "BandwidthKhz"), tx.bandwidthsKhz[0]);
    EXPECT_EQ(Value(text, section, "Carkit"), 10);
    EXPECT_EQ(Value(text, section, "Prf.1"), 640);
    EXPECT_EQ(Value(text, section, "PaGain.0"), 680);
    EXPECT_EQ(Value(text, section, "PaGain.1"), 608);
    EXPECT_EQ(Value(text, section, "Frequency.1"), 1960000);
    const double bandwidth = tx.bandwidthsKhz[0];
    // Asked for 23 dBm at 1930 MHz: 21.25 dB (680 / 32) below, no sub-band there.
    EXPECT_NEAR(Value(text, section, "Output.0.0"),
                23.0 - 21.25 + quorsim::mmrf_truth::TxGainDb(tx, 0, bandwidth, 1930000), 0.05);
    // Asked for 20 dBm at 1960 MHz: 19 dB (608 / 32) below and the state's -0.5 dB sub-band.
    EXPECT_NEAR(Value(text, section, "Output.1.1"),
                20.0 - 19.0 + 0.5 + quorsim::mmrf_truth::TxGainDb(tx, 1, bandwidth, 1960000), 0.05);
    EXPECT_EQ(text.find("[NR Tx TAS n1 0 BW0 1]"), std::string::npos) << "one carkit held";
    EXPECT_EQ(text.find("[NR Tx TAS n1 0 BW1"), std::string::npos) << "nothing held at 20 MHz";
}

}  // namespace
}  // namespace quorsim_test
