// The RVX WiFi calibration's rules apart from the phone: the choice of calibration, the names
// the dump prints, the instrument's records of a case, and the eFuse dump's fixed sequence.
// Expected values are the settings' meanings and the chip's register sequence as specified.

#include "wcn/wifi_rvx_cal_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

#include "foundation/ini/ini_test_support.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {
namespace {

using namespace wifi_rvx_cal;

TEST(WifiRvxCalChoice, TheFlowAndTheSettingsChooseOneCalibration) {
    struct Row {
        int32_t wlan, coTms, trimType;
        std::optional<uint32_t> type;
    };
    const Row rows[] = {
        {1, 2, 2, kTxPower},  // the power calibration flow whatever the settings say
        {9, 0, 1, kCrystalTrimTx}, {9, 0, 0, kCrystalTrimTx},
        {9, 0, 7, kCrystalTrimTx}, {9, 0, 2, kCrystalTrimRxVector},
        {9, 0, 3, kCrystalTrimRx}, {9, 1, 2, kCoTmsRx},
        {9, 2, 3, kCoTmsTx},       {9, 3, 1, kCoTmsSingleTone},
        {9, 4, 1, std::nullopt},   {9, -1, 1, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChooseCalType(r.wlan, r.coTms, r.trimType), r.type)
            << r.wlan << " " << r.coTms << " " << r.trimType;
}

TEST(WifiRvxCalNames, StandardsBandwidthsAndRatesAsTheDumpPrintsThem) {
    struct Row {
        uint32_t type;
        int32_t standard, value;
        uint32_t rfPortType;
        bool is24;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, 0, 0, true, "11B"},
        {0, 1, 1, 0, true, "11G"},
        {0, 1, 1, 0, false, "11A"},
        {0, 1, 1, 1, true, "11AG"},
        {0, 6, 6, 0, true, "11BE"},
        {0, 9, 9, 0, true, "11AC"},
        {2, 5, 12, 0, true, "BW320"},
        {2, 5, 6, 0, true, "BW160NC"},
        {2, 5, 13, 0, true, "BW40"},
        {2, 5, -1, 0, true, "BW40"},
        {2, 5, 8, 0, true, ""},
        {5, 0, 3, 0, true, "11M"},
        {5, 1, 7, 0, true, "54M"},
        {5, 5, 15, 0, true, "MCS15"},
        {3, 1, 1, 0, true, ""},
        // The rate default MCS7 on an 802.11b case is past the CCK names: it prints as MCS.
        {5, 0, 7, 0, true, "MCS7"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TranslateToString(r.type, r.standard, r.value, r.rfPortType, r.is24), r.text)
            << r.type << " " << r.standard << " " << r.value;
}

TEST(WifiRvxCalRecords, TheInstrumentsRecordsOfACase) {
    WifiTxCalTestCase tx;
    tx.channel_type = 1;
    tx.test_condition = 5;
    tx.channel.channels[0] = 184;
    tx.channel.channels[1] = 36;
    tx.channel.count = 2;
    tx.tx_power = 18.0;
    tx.vsa_amplitude_margin = 5.0;
    tx.preamble = {8, 8};
    tx.cbw = 0;
    tx.loss = 1.5;
    tx.channel_estimation = 1;
    const WifiTxInstPara first = ArrangeTxInstPara(tx, 0, kTxPower, 2437.0f);
    EXPECT_EQ(first.frequencyMHz, 4920u);
    EXPECT_DOUBLE_EQ(first.expectedPowerDbm, 28.0);
    EXPECT_EQ(first.preamble, 8u);
    EXPECT_EQ(first.channelEstimation, 1u);
    EXPECT_EQ(first.rfPort, 0u);  // the caller's
    EXPECT_EQ(ArrangeTxInstPara(tx, 1, kTxPower, 2437.0f).frequencyMHz, 5180u);
    EXPECT_EQ(ArrangeTxInstPara(tx, 2, kTxPower, 2437.0f).frequencyMHz, 0u);
    // The co-TMS by Tx measures at its centre frequency.
    EXPECT_EQ(ArrangeTxInstPara(tx, 0, kCoTmsTx, 2437.0f).frequencyMHz, 2437u);

    WifiRxCalTestCase rx;
    rx.channel_type = 2;
    rx.channel.channels[0] = 2;
    rx.channel.count = 1;
    rx.frame_count = 1000;
    rx.rate = {7, 11};
    rx.bandwidth = {1, 1};
    for (const auto& [level, sent] : {std::pair{5.0, 0.0}, {-140.0, -130.0}, {-60.5, -60.5}}) {
        rx.vsg_power_level = level;
        const WifiRxInstPara p = ArrangeRxInstPara(rx, 3);
        EXPECT_DOUBLE_EQ(p.vsgPowerDbm, sent);
        EXPECT_EQ(p.reserved0, 3u);
        EXPECT_EQ(p.frequencyMHz, 5935u);
        EXPECT_EQ(p.rate, 7u);
        EXPECT_EQ(p.bandwidth, 1u);
        EXPECT_EQ(p.frameCount, 1000u);
    }
    // Channel 1 is a channel (2.4 GHz: 2412 MHz); only 0 gives no frequency.
    rx.channel_type = 0;
    rx.channel.channels[0] = 1;
    EXPECT_EQ(ArrangeRxInstPara(rx, 3).frequencyMHz, 2412u);
    rx.channel.channels[0] = 0;
    EXPECT_EQ(ArrangeRxInstPara(rx, 3).frequencyMHz, 0u);
}

TEST(WifiRvxCalFrequencies, ChannelsGiveTheirCentres) {
    EXPECT_EQ(ChannelToFrequencyKHz(14, 0), 2484000u);
    EXPECT_EQ(ChannelToFrequencyKHz(1, 0), 2412000u);
    EXPECT_EQ(ChannelToFrequencyKHz(184, 1), 4920000u);
    EXPECT_EQ(ChannelToFrequencyKHz(36, 1), 5180000u);
    EXPECT_EQ(ChannelToFrequencyKHz(1, 2), 5955000u);
    EXPECT_EQ(ChannelToFrequencyKHz(2, 2), 5935000u);
    EXPECT_EQ(ChannelToFrequencyKHz(234, 2), 0u);
    EXPECT_EQ(ChannelToFrequencyKHz(15, 0), 0u);
    EXPECT_EQ(ChannelToFrequencyKHz(36, 3), 0u);
}

TEST(WifiRvxCalTxPowerRules, TheMeasuredPowerInTheFirmwaresUnits) {
    struct Row {
        double dbm;
        std::optional<uint32_t> word;
    };
    const Row rows[] = {
        {17.5, 0x1180u},
        {20.25, 0x1440u},
        {18.0, 0x1200u},
        {17.999, 0x11FFu},  // truncated toward zero
        // -2.5 dBm is -640/256: the sign holds for the fraction too.
        {-2.5, 0xFFFFFD80u},
        {-0.25, 0xFFFFFFC0u},
        {std::nan(""), std::nullopt},
        {1.0e9, std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PowerCVal(r.dbm), r.word) << r.dbm;
    for (const auto& [delta, within] :
         {std::pair{-4.0, true}, {3.875, true}, {-4.001, false}, {3.876, false}, {0.0, true}})
        EXPECT_EQ(WithinCompensation(delta), within) << delta;
}

TEST(WifiRvxCalTxPowerRules, AnAntennasCoreAndCarkitByBand) {
    RvxCalCommon common;
    common.carkit[0][0] = 11;
    common.carkit[0][1] = 12;
    common.carkit[1][0] = 13;
    common.carkit[1][1] = 14;
    common.carkit[2][0] = 15;
    common.carkit[2][1] = 16;
    struct Row {
        int32_t ant;
        uint32_t type, antMimo, path;
        int32_t carkit;
    };
    const Row rows[] = {{0, 0, 0, 0, 11}, {1, 0, 1, 1, 12}, {2, 0, 2, 0, 12}, {0, 1, 0, 0, 13},
                        {1, 1, 1, 1, 14}, {1, 2, 1, 1, 16}, {0, 2, 0, 0, 15}};
    for (const Row& r : rows) {
        const TxCondition c = TxConditionOf(common, r.ant, r.type);
        EXPECT_EQ(c.antMimo, r.antMimo) << r.ant << " " << r.type;
        EXPECT_EQ(c.path, r.path) << r.ant << " " << r.type;
        EXPECT_EQ(c.carkit, r.carkit) << r.ant << " " << r.type;
    }
}

// A pair of one band's antennas asks once; the next case of the band starts a new pair; a case
// on both antennas always asks.
TEST(WifiRvxCalTxPowerRules, InterpolationOncePerAntennaPair) {
    InterpolationPairs pairs;
    EXPECT_FALSE(pairs.CompletesPair(0, 0));
    EXPECT_FALSE(pairs.CompletesPair(0, 1));  // another band's pair
    EXPECT_TRUE(pairs.CompletesPair(1, 0));
    EXPECT_FALSE(pairs.CompletesPair(0, 0));  // a new 2.4 GHz pair
    EXPECT_FALSE(pairs.CompletesPair(2, 0));
    EXPECT_FALSE(pairs.CompletesPair(2, 0));
    EXPECT_TRUE(pairs.CompletesPair(1, 1));
    const auto markers = pairs.Markers();
    ASSERT_EQ(markers.size(), 12u);
    EXPECT_STREQ(markers[0].first, "inter_ant0");
    EXPECT_EQ(markers[0].second, 0);  // the new 2.4 GHz pair's antenna 0
    EXPECT_EQ(markers[1].second, -1);
    EXPECT_EQ(markers[4].second, -1);  // the 5 GHz pair completed and was reset
    EXPECT_STREQ(markers[11].first, "inter_6G_chtyp1");
    // A 6 GHz pair marks its four markers with its channel type, 2, until it completes.
    EXPECT_FALSE(pairs.CompletesPair(0, 2));
    pairs.Mark(1, 2);
    const auto six = pairs.Markers();
    for (size_t i = 8; i < 12; ++i)
        EXPECT_EQ(six[i].second, 2) << six[i].first;
    EXPECT_TRUE(pairs.TakeCompletedPair());
    EXPECT_EQ(pairs.Markers()[8].second, -1);
}

TEST(WifiRvxCalTxPowerRules, TheInterpolationRequestOfACase) {
    WifiTxCalTestCase c;
    c.channel_type = 1;
    c.DBDC_band = 1;
    c.bandwidth = {1, 1};
    const uint32_t channels[] = {36, 40, 44, 0, 48};  // a 0 ends the list
    for (size_t i = 0; i < 5; ++i)
        c.channel.channels[i] = channels[i];
    std::optional<WifiPLCalibrationReq> r = InterpolationRequest(c, 3);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->calibrationId, 1u);
    EXPECT_EQ(r->action, 3u);
    EXPECT_EQ(r->inputParamCount, 6u);
    EXPECT_EQ(r->inputParam[0], 1u * 65536 + 1u * 256 + 2u);
    EXPECT_EQ(r->inputParam[1], 3u);
    EXPECT_EQ(r->inputParam[2], 3u);
    EXPECT_EQ(r->inputParam[3], 36u);
    EXPECT_EQ(r->inputParam[5], 44u);
    EXPECT_EQ(r->inputParam[6], 0u);
    // 2.4 GHz takes no interpolation type; a band beyond 2 is sent as 3; 320 MHz is code 4.
    c.channel_type = 0;
    c.DBDC_band = 3;
    c.bandwidth = {12, 12};
    r = InterpolationRequest(c, 3);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->inputParam[0], 3u * 65536 + 4u * 256 + 1u);
    EXPECT_EQ(r->inputParam[1], 0u);
    // 98 channels leave no room.
    for (uint32_t i = 0; i < 98; ++i)
        c.channel.channels[i] = 1 + i % 14;
    EXPECT_FALSE(InterpolationRequest(c, 0).has_value());
    c.channel.channels[97] = 0;
    EXPECT_TRUE(InterpolationRequest(c, 0).has_value());
    // The answers logged never run past the record, nor wrap for a count of 0.
    EXPECT_EQ(InterpolationAnswers(0), 0u);
    EXPECT_EQ(InterpolationAnswers(4), 4u);
    EXPECT_EQ(InterpolationAnswers(101), 100u);
}

// 487 accesses: the opening read and three writes, then per group a select write and 32 rows of
// one command write and four data reads, the rows from 31 down to 0.
TEST(WifiRvxCalEfuseSequence, TheDumpsFixedSequence) {
    const std::vector<EfuseAccess> s = EfuseDumpSequence();
    ASSERT_EQ(s.size(), 487u);
    size_t reads = 0;
    for (const EfuseAccess& a : s)
        reads += a.write ? 0 : 1;
    EXPECT_EQ(reads, 385u);
    const EfuseAccess opening[] = {{false, 0x990F002C, 0},
                                   {true, 0x990F0128, 0x000A0104},
                                   {true, 0x990F0043, 0x00008000},
                                   {true, 0x990F0002, 0x00000000}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i].write, opening[i].write) << i;
        EXPECT_EQ(s[i].offset, opening[i].offset) << i;
        EXPECT_EQ(s[i].value, opening[i].value) << i;
    }
    const uint32_t selects[] = {1, 2, 4};
    const uint32_t commands[] = {0x990F0108, 0x990F0148, 0x990F014C};
    for (size_t g = 0; g < 3; ++g) {
        const size_t at = 4 + g * 161;
        EXPECT_TRUE(s[at].write);
        EXPECT_EQ(s[at].offset, 0x990F0144u);
        EXPECT_EQ(s[at].value, selects[g]);
        for (uint32_t row = 0; row < 32; ++row) {
            const size_t block = at + 1 + row * 5;
            EXPECT_TRUE(s[block].write);
            EXPECT_EQ(s[block].offset, commands[g]);
            EXPECT_EQ(s[block].value, 0x40000040u + (31 - row) * 0x00100000u);
            for (uint32_t w = 0; w < 4; ++w) {
                EXPECT_FALSE(s[block + 1 + w].write);
                EXPECT_EQ(s[block + 1 + w].offset, 0x990F0130u + 4 * w);
            }
        }
    }
    EXPECT_EQ(s[5].value, 0x41F00040u);
    EXPECT_EQ(s[4 + 1 + 31 * 5].value, 0x40000040u);
}

// The register scripts' paths fit a 260-character field: 259 characters are kept, a longer
// path leaves its field empty.
TEST(WifiRvxCalScripts, APathOfMoreThan259CharactersIsLeftEmpty) {
    testing_ini::ScratchFolder folder;
    const std::string path = folder.File("scripts.cfg");
    const std::string fits = "C:/" + std::string(254, 'a') + ".t";  // 259 characters
    ASSERT_EQ(fits.size(), 259u);
    testing_ini::WriteBytes(path, "[WIFI TEST Common Settings]\nTX CR Script Path = " + fits +
                                      "\nRX CR Script Path = " + fits + "x\n");
    TIniFile cfg(path.c_str());
    ASSERT_EQ(cfg.EnsureLoaded(), E_INI_FILE_OK);
    CQuorErrorStatus status;
    const RvxCalCommon common = ReadRvxCalCommon(cfg, status);
    EXPECT_EQ(common.txCrScriptPath, fits);
    EXPECT_EQ(common.rxCrScriptPath, "");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
