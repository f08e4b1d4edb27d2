// The ninth-generation ET rules without the phone: the ElvaR access and expend-log checks,
// the bandwidths of the route records, the PDU sizes, the block types read from section text
// at their layouts' offsets and written back, the level and count refusals, and the
// gain-dispersion lines of bandwidths of several blocks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_et_v9_rules.h"
#include "mmrf_et_v9_test_sections.h"

namespace QUORCalibrationLibrary {
namespace {

using et_v9_testing::CalSetting;
using et_v9_testing::Numbers;

constexpr const char* kSection = "LTE BAND1 CID0 BW0 ET";

template <typename T>
T At(const std::vector<uint8_t>& record, size_t at) {
    T value{};
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

EtV9AccessTable ElvaRTable() {
    EtV9AccessTable table{};
    const std::map<size_t, uint16_t> bitmaps = {{0, 0x801},   {1, 0x3001},  {2, 0x7001},
                                                {3, 0x7001},  {13, 0x4001}, {14, 0x4001},
                                                {15, 0x1001}, {16, 0x1001}};
    for (const auto& [index, bitmap] : bitmaps) {
        table[index].bitmap = bitmap;
    }
    return table;
}

TEST(MmrfEtV9AccessTest, ElvaRBitmapsAreCheckedEntryByEntry) {
    EXPECT_EQ(EtV9ElvaRAccessRefusal(ElvaRTable()), "");
    struct Case {
        size_t index;
        uint16_t bitmap;
        std::string refusal;
    };
    const Case cases[] = {
        {0, 0x4001, ""},
        {0, 0x1801,
         "ET ElvaR MMET_FACTORY_K_SET bitmap need equal to {0x801, 0x001, 0x4001}. Current "
         "value: 6145"},
        {1, 0x801,
         "ET ElvaR MMET_FACTORY_K_GET bitmap need equal to {0x1001, 0x3001, 0x7001}. Current "
         "value: 2049"},
        {15, 0xC001, ""},
        {16, 0x7001,
         "ET ElvaR MMET_UPDATE_CAL_DATA_GET bitmap need equal to {0x1001, 0x3001}. Current "
         "value: 28673"},
    };
    for (const Case& c : cases) {
        EtV9AccessTable table = ElvaRTable();
        table[c.index].bitmap = c.bitmap;
        EXPECT_EQ(EtV9ElvaRAccessRefusal(table), c.refusal) << c.index;
    }
    // Entries the query did not give stay zero and the reserved half is cleared.
    const EtV9AccessTable copied = EtV9AccessTableOf({{1, 0x801, 0xFFFF, 0x1234}});
    EXPECT_EQ(copied[0].reserved, 0);
    EXPECT_EQ(copied[0].word2, 0x1234u);
    EXPECT_EQ(copied[1].bitmap, 0);
    EXPECT_TRUE(IsEtV9ElvaR(7) && IsEtV9ElvaR(4) && !IsEtV9ElvaR(5));
}

TEST(MmrfEtV9AccessTest, ExpendLogBitmapMustCarryBothKinds) {
    std::string refusal;
    EXPECT_TRUE(EtV9ExpendLogBitmapOk(3, &refusal));
    EXPECT_FALSE(EtV9ExpendLogBitmapOk(0x11, &refusal));
    EXPECT_EQ(refusal,
              "ET ElvaR MMET_FACTORY_K_LOG bitmap need equal to {0x0011}. Current value: 17");
}

TEST(MmrfEtV9BandwidthTest, SwitchedOnSegmentsCountedAmongThemselves) {
    MmrfEtV9RouteInfo routeA{};
    routeA.band = 1;
    routeA.compRoute = 0;
    routeA.bwCount = 3;
    routeA.blkNum[0] = 1;
    routeA.blkNum[2] = 2;
    routeA.bwBoundaryKhz[0] = 20000;
    routeA.bwBoundaryKhz[2] = 100000;
    routeA.valid[0] = 1;
    routeA.valid[2] = 1;
    MmrfEtV9RouteInfo routeB = routeA;
    routeB.band = 7;
    routeB.bwCount = 1;
    routeB.blkNum[0] = 6;  // more blocks than a record holds
    const auto every = [](uint16_t, uint32_t) { return true; };

    const EtV9Selection user = SelectEtV9Bandwidths({routeA, routeB}, {1, 3}, false, every);
    ASSERT_EQ(user.bwInfos.size(), 2u);
    EXPECT_EQ(user.bwInfos[0].bwIdxInCid, 0u);
    EXPECT_EQ(user.bwInfos[1].bwIdxInCid, 1u);
    EXPECT_EQ(user.bwInfos[1].bwBoundaryKhz, 100000u);
    EXPECT_TRUE(user.refusals.empty());

    const auto secondOnly = [](uint16_t, uint32_t index) { return index == 1; };
    const EtV9Selection routed = SelectEtV9Bandwidths({routeA}, {1}, false, secondOnly);
    ASSERT_EQ(routed.bwInfos.size(), 1u);
    EXPECT_EQ(routed.bwInfos[0].blkNum, 2);

    const EtV9Selection all = SelectEtV9Bandwidths({routeA, routeB}, {3}, true, every);
    EXPECT_EQ(all.bwInfos.size(), 2u);
    ASSERT_EQ(all.refusals.size(), 1u);
    EXPECT_NE(all.refusals[0].find("blk_num 6"), std::string::npos);
}

TEST(MmrfEtV9BandwidthTest, PduBytesAndNames) {
    EXPECT_EQ(EtV9BandwidthBytes(0xF001, 4), 14116u);
    EXPECT_EQ(EtV9BandwidthBytes(0x1, 3), 12u);
    // Every block type's record name and size, as the type table lists them.
    struct Type {
        unsigned type;
        const char* record;
        uint32_t bytes;
    };
    const Type types[] = {
        {1, "et_fac_cal_info", 44},     {2, "et_control", 1316},
        {3, "et_etm_vpa_config", 11},   {4, "et_tpc_cal_data", 78},
        {5, "et_cal_data", 1344},       {6, "et_fac_cal_info_prf", 44},
        {7, "et_control_prf", 616},     {8, "et_etm_vpa_config_prf", 6},
        {9, "et_tpc_cal_data_prf", 94}, {10, "et_cal_data_prf", 640},
        {11, "et_cal_setting", 1884},   {12, "et_cal_result", 1086},
        {13, "et_dpd_lut_result", 580}, {14, "et_cal_setting_temp_offset", 1276},
        {15, "et_dpd_lut_tuning", 584},
    };
    for (const Type& t : types) {
        const DpdV9PartRow* row = EtV9BlockType(t.type);
        ASSERT_NE(row, nullptr) << t.type;
        EXPECT_EQ(row->bit, t.type);
        EXPECT_STREQ(row->record, t.record);
        EXPECT_EQ(row->bytes, t.bytes) << t.record;
        EXPECT_EQ(EtV9BlockBytes(t.type), t.bytes) << t.record;
    }
    EXPECT_EQ(EtV9BlockType(0), nullptr);
    EXPECT_EQ(EtV9BlockType(16), nullptr);
    EtV9BwInfo info{78, 0, 1, 100000, 1, false};
    EXPECT_EQ(EtV9SectionName(32, info, false), "NR n78 CID0 BW1 ET");
    EXPECT_EQ(EtV9SectionName(32, info, true), "NR n78 CID0 BW1 ET Tuning Data");
    EXPECT_EQ(EtV9ReportKey(32, info), "NR_n78_CID0_BW1");
    info.band = 3;
    info.cid = 1;
    info.bwIdxInCid = 0;
    EXPECT_EQ(EtV9SectionName(16, info, false), "LTE BAND3 CID1 BW0 ET");
    EXPECT_EQ(EtV9SectionName(16, info, true), "LTE BAND3 CID1 BW0 ET Tuning Data");
    EXPECT_EQ(EtV9ReportKey(16, info), "LTE_BAND3_CID1_BW0");
}

class MmrfEtV9SectionTest : public ::testing::Test {
  protected:
    TIniFile& Ini(const std::map<std::string, std::string>& keys) {
        const std::string path = ::testing::TempDir() + "et_v9_rules_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 std::to_string(inis_.size()) + ".ini";
        std::ofstream file(path);
        file << "[" << kSection << "]\n";
        for (const auto& [key, value] : keys) {
            file << key << " = " << value << "\n";
        }
        file.close();
        inis_.push_back(std::make_unique<TIniFile>(path.c_str()));
        return *inis_.back();
    }
    bool Read(const std::map<std::string, std::string>& keys, uint32_t bitmap, uint16_t blkNum,
              bool operatorMode = false) {
        lists_ = EtV9BlockLists();
        fault_ = DpdV7IniFault();
        log_.clear();
        const EtV9BwInfo info{1, 0, blkNum, 20000, 0, false};
        return ReadEtV9Section(&Ini(keys), status_, kSection, bitmap, info, operatorMode, &lists_,
                               &fault_, &log_);
    }
    std::map<std::string, std::string> Written(uint32_t bitmap, uint16_t blkNum) {
        std::map<std::string, std::string> keys;
        for (const auto& [key, value] :
             EtV9SectionKeys(lists_, bitmap, 0, {1, 0, blkNum, 20000, 0, true}, true)) {
            keys[key] = value;
        }
        return keys;
    }

    std::vector<std::unique_ptr<TIniFile>> inis_;
    CQuorErrorStatus status_;
    EtV9BlockLists lists_;
    DpdV7IniFault fault_;
    std::vector<std::string> log_;
};

TEST_F(MmrfEtV9SectionTest, CalSettingTextsAtTheirOffsetsAndBack) {
    ASSERT_TRUE(Read(CalSetting({}, 2), 0x801, 2)) << fault_.detail;
    ASSERT_EQ(lists_[0].size(), 1u);
    ASSERT_EQ(lists_[11].size(), 2u);
    const std::vector<uint8_t>& first = lists_[11][0];
    const std::vector<uint8_t>& second = lists_[11][1];
    const uint8_t means[6] = {12, 8, 30, 5, 10, 22};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(first[11 + i], means[i]) << i;
        EXPECT_EQ(second[11 + i], means[i]) << "copied into every block " << i;
    }
    EXPECT_EQ(At<uint16_t>(first, 4), 1);       // band of the bandwidth
    EXPECT_EQ(first[56], 33);                   // etm_ldo_pavcc1 3.3V
    EXPECT_EQ(first[61], 45);                   // vpa_max 4.5V
    EXPECT_EQ(At<uint32_t>(first, 20), 100u);   // Algorithm Parameter0, block 0
    EXPECT_EQ(At<uint32_t>(second, 20), 108u);  // block 1 takes values 8 to 15
    EXPECT_EQ(At<int16_t>(first, 160), 640);    // 20.0 dB in 1/32 dB
    // Prf1_Groupdelay_case02 sub-band 1 of block 1: value 8 + 1 of "12,13,…".
    EXPECT_EQ(At<int16_t>(second, 184 + 1 * 102 + 1 * 34 + 2 * 2), 12 + 9);
    EXPECT_EQ(static_cast<int8_t>(first[64 + 6 * 0 + 0]), -8);  // LUT 0 frequency 0, 1/16 dB
    EXPECT_EQ(At<uint32_t>(first, 1880), 9u);
    // High-temperature tables of sub-band 3 of block 1 (values 8 + 3 on from each list's first).
    EXPECT_EQ(At<int16_t>(second, 1816 + (3 * 3 + 2) * 2), -100 + 2 + 11);  // Prf2_Pinmax
    EXPECT_EQ(static_cast<int8_t>(second[1864 + 3 * 2]), 40 + 11);          // PA
    EXPECT_EQ(static_cast<int8_t>(second[1865 + 3 * 2]), 50 + 11);          // RFIC

    const std::map<std::string, std::string> keys = Written(0x801, 2);
    EXPECT_EQ(keys.at("Calibration Idx"), "0");
    EXPECT_EQ(keys.at("esc_vpa_mean_target"), "1.2V,0.8V,3.0V,0.5V,1.0V,2.2V");
    EXPECT_EQ(keys.at("etm_ldo_pavcc1"), "3.3V,3.4V");
    EXPECT_EQ(keys.at("Algorithm Parameter0"), Numbers(16, 100));
    EXPECT_EQ(keys.at("Initial Pa control pa gain"),
              "20.00000,20.50000,21.00000,21.50000,22.00000,22.50000");
}

TEST_F(MmrfEtV9SectionTest, LevelTextsAndCountsRefusedWithTheirKey) {
    struct Case {
        std::map<std::string, std::string> over;
        bool operatorMode;
        bool passes;
        std::string detailHas;
    };
    const Case cases[] = {
        // The default "0.0V" is a level only for the operator.
        {{{"vpa_max", ""}}, false, false, "vpa_max"},
        {{{"vpa_max", ""}}, true, true, ""},
        {{{"etm_ldo_pavcc1", "5.1V,1.0V"}}, false, false, "5.1V,1.0V"},
        {{{"etm_ldo_pavcc1", "0.0V,1.0V"}}, false, false, "0.0V,1.0V"},
        {{{"etm_ldo_pavcc1", "0.0V,1.0V"}}, true, true, ""},
        {{{"vpa_min", "0.55V"}}, false, false, "0.55V"},
        {{{"Algorithm Parameter0", Numbers(7, 1)}}, false, false, "Algorithm Parameter0"},
        // Values beyond the count are ignored.
        {{{"etm_vcc1_set_tbl", "1,2,3,4"}}, false, true, ""},
    };
    for (const Case& c : cases) {
        const bool read = Read(CalSetting(c.over), 0x801, 1, c.operatorMode);
        EXPECT_EQ(read, c.passes) << c.detailHas;
        if (!c.passes) {
            EXPECT_EQ(fault_.code, 2002);
            EXPECT_NE(fault_.detail.find(c.detailHas), std::string::npos) << fault_.detail;
        }
    }
}

TEST_F(MmrfEtV9SectionTest, ResultAndDpdTypesPerBlock) {
    std::map<std::string, std::string> keys;
    keys["Pa control pa gain"] = "1.01,0,0,0,0,0";
    keys["EtCalDoneFlag"] = "1";
    for (int prf = 0; prf < 3; ++prf) {
        for (int cbw = 0; cbw < 6; ++cbw) {
            keys[et_v9_testing::Key("Prf%d_Cbw%d_PathDelay", prf, cbw)] = Numbers(16, cbw);
        }
        keys[et_v9_testing::Key("Prf%d_Pinmax", prf)] = Numbers(16, -50);
        for (const char* name : {"Prf%d_DPD_Comp_Coef_I", "Prf%d_DPD_Comp_Coef_Q",
                                 "Prf%d_DPD_Comp_Coef_P", "Prf%d_DPD_Comp_GainNorm"}) {
            keys[et_v9_testing::Key(name, prf)] = Numbers(16, 1 + prf);
        }
    }
    for (int lut = 0; lut < 6; ++lut) {
        for (int e = 0; e < 16; ++e) {
            keys[et_v9_testing::Key("VpaLUT%d_VinVpaLut_entry%02d", lut, e)] = Numbers(16, e);
        }
        keys[et_v9_testing::Key("VpaLUT%d Tx compensation pa gain", lut)] =
            et_v9_testing::Sixteenths(32, -4);
    }
    keys["Temperature_PA"] = Numbers(16, 25);
    keys["Temperature_RFIC"] = Numbers(16, 30);
    // Only the first three DPD fields are given: the others keep their default of eight zeros,
    // too few for two blocks.
    EXPECT_FALSE(Read(keys, 0x3001, 2));
    EXPECT_EQ(fault_.code, 2002);
    EXPECT_NE(fault_.detail.find("Prf0_DPD_Comp_AmpMax"), std::string::npos) << fault_.detail;

    for (int prf = 0; prf < 3; ++prf) {
        for (const char* name : {"Prf%d_DPD_Comp_AmpMax", "Prf%d_DPD_Comp_AmpMaxClip",
                                 "Prf%d_DPD_Comp_PgaGain", "Prf%d_DPD_Comp_BbGain"}) {
            keys[et_v9_testing::Key(name, prf)] = Numbers(16, -8);
        }
    }
    ASSERT_TRUE(Read(keys, 0x3001, 2)) << fault_.detail;
    ASSERT_EQ(lists_[12].size(), 2u);
    ASSERT_EQ(lists_[13].size(), 2u);
    // Record sizes of the result types: 1,086 bytes and 580 bytes a block.
    EXPECT_EQ(lists_[12][1].size(), 1086u);
    EXPECT_EQ(lists_[13][1].size(), 580u);
    EXPECT_EQ(At<int16_t>(lists_[12][0], 1074), 32);  // 1.01 × 32 cut toward zero
    // Coef_I of PRF 0: values 1 to 8 in the first record, 9 to 16 in the second.
    EXPECT_EQ(At<uint32_t>(lists_[13][0], 24 * 7), 8u);
    EXPECT_EQ(At<uint32_t>(lists_[13][1], 0), 9u);
    EXPECT_EQ(At<uint32_t>(lists_[13][1], 192 + 24 * 7), 17u);  // PRF 1 starts at 2
    const std::map<std::string, std::string> written = Written(0x3001, 2);
    EXPECT_EQ(written.at("Pa control pa gain"), "1.00000,0.00000,0.00000,0.00000,0.00000,0.00000");
    EXPECT_EQ(written.at("Prf0_DPD_Comp_Coef_I"), Numbers(16, 1));

    keys["Prf0_DPD_Comp_Coef_I"] = Numbers(8, 1);
    EXPECT_FALSE(Read(keys, 0x3001, 2));
    EXPECT_NE(fault_.detail.find("Prf0_DPD_Comp_Coef_I"), std::string::npos);
}

// The 1/16384 amplitude codes of the DPD LUT tuning type are printed with five decimals, which
// do not hold them exactly: every code must still come back from its own print (3 prints as
// "0.00018", which cut toward zero would read as 2).
TEST_F(MmrfEtV9SectionTest, FineAmplitudeCodesSurviveTheirFivePlacePrint) {
    const std::vector<int16_t> codes = {3, -3, 1, 16383, -16383, 32767, -32768, 8191};
    std::vector<uint8_t> record(EtV9BlockBytes(15));
    for (size_t i = 0; i < 24; ++i) {
        const int16_t amp = codes[i % codes.size()];
        const auto clip = static_cast<int16_t>(2 * i + 1);  // odd codes only
        std::memcpy(record.data() + 24 * i + 14, &amp, sizeof amp);
        std::memcpy(record.data() + 24 * i + 16, &clip, sizeof clip);
        const auto bbGain = static_cast<int16_t>(16 * (i + 1));  // half a dB steps in 1/32 dB
        std::memcpy(record.data() + 24 * i + 20, &bbGain, sizeof bbGain);
    }
    lists_ = EtV9BlockLists();
    lists_[15].push_back(record);
    const std::map<std::string, std::string> written = Written(1u << 15, 1);
    EXPECT_EQ(written.at("VpaLUT0_DPD_Comp_AmpMax").substr(0, 8), "0.00018,");
    EXPECT_EQ(written.at("VpaLUT1_DPD_Comp_BbGain"),
              "4.50000,5.00000,5.50000,6.00000,6.50000,7.00000,7.50000,8.00000");
    ASSERT_TRUE(Read(written, 1u << 15, 1)) << fault_.detail;
    ASSERT_EQ(lists_[15].size(), 1u);
    for (size_t i = 0; i < 24; ++i) {
        EXPECT_EQ(At<int16_t>(lists_[15][0], 24 * i + 14), codes[i % codes.size()]) << i;
        EXPECT_EQ(At<int16_t>(lists_[15][0], 24 * i + 16), static_cast<int16_t>(2 * i + 1)) << i;
        EXPECT_EQ(At<int16_t>(lists_[15][0], 24 * i + 20), static_cast<int16_t>(16 * (i + 1))) << i;
    }
}

TEST_F(MmrfEtV9SectionTest, LutFormTypesTakeTheirCountsAndDefaults) {
    std::map<std::string, std::string> control = {{"Version", "3"},
                                                  {"Control", "1"},
                                                  {"EtCalDoneFlag", "0"},
                                                  {"cmeas_rf_max", "1,2,3,4"},
                                                  {"cmeas_rf_min", "-1,-2,-3"},
                                                  {"Parameter", Numbers(8, 1)}};
    for (int lut = 0; lut < 3; ++lut) {
        for (int c = 0; c < 26; ++c) {
            control[et_v9_testing::Key("LUT%d_Groupdelay_case%02d", lut, c)] = Numbers(8, c);
        }
        control[et_v9_testing::Key("LUT%d_GainComp_dB", lut)] = "0.5,0,0,0,0,0,0,-1";
    }
    ASSERT_TRUE(Read(control, 0x5, 1)) << fault_.detail;
    const std::vector<uint8_t>& record = lists_[2].at(0);
    EXPECT_EQ(At<int16_t>(record, 1304), 1);
    EXPECT_EQ(At<int16_t>(record, 1304 + 8), 3);  // the fourth value is left out
    EXPECT_EQ(At<int16_t>(record, 1306 + 4), -2);
    EXPECT_EQ(At<int16_t>(record, 32 + 52 * 2 + 2 * 25 + 156 * 7), 25 + 7);
    EXPECT_EQ(static_cast<int8_t>(record[1280 + 3 * 7 + 1]), -16);
    EXPECT_EQ(Written(0x5, 1).at("cmeas_rf_max"), "1,2,3");
    control["cmeas_rf_max"] = "1,2";
    EXPECT_FALSE(Read(control, 0x5, 1));
    EXPECT_EQ(fault_.log,
              std::string("Number of cmeas_rf_max is not equal to 3 @ [") + kSection + "]");

    // Type 8 without its supply table reads the first two of "0,0,0".
    const std::map<std::string, std::string> supply = {
        {"etm_ldo_pavcc1", "3.3V,3.4V"}, {"vpa_max", "4.5V"}, {"vpa_min", "0.5V"}};
    ASSERT_TRUE(Read(supply, 0x101, 1)) << fault_.detail;
    EXPECT_EQ(lists_[8].at(0), (std::vector<uint8_t>{33, 34, 0, 0, 45, 5}));
}

// Each key of the LUT-form and PRF-form types at its own offset of the record.
TEST_F(MmrfEtV9SectionTest, LutAndPrfFormKeysLieAtTheirOffsets) {
    // Type 1: the swing targets in tenths of a volt at 40 to 42, after the mean targets.
    const std::map<std::string, std::string> facCal = {{"Delay K trial", "2"},
                                                       {"Delay K step", "3"},
                                                       {"Delay K cbw bitmap", "4"},
                                                       {"Algorithm control", "258"},
                                                       {"esc_vpa_mean_target", "1.2V,0.8V,3.0V"},
                                                       {"esc_vpa_swing_target", "0.5V,0.6V,0.7V"},
                                                       {"Algorithm Parameter0", Numbers(8, 100)}};
    ASSERT_TRUE(Read(facCal, 0x3, 1)) << fault_.detail;
    const std::vector<uint8_t>& type1 = lists_[1].at(0);
    EXPECT_EQ(At<uint32_t>(type1, 0), 100u);
    EXPECT_EQ(At<uint16_t>(type1, 32), 258);
    EXPECT_EQ(std::vector<uint8_t>(type1.begin() + 34, type1.begin() + 43),
              (std::vector<uint8_t>{2, 3, 4, 12, 8, 30, 5, 6, 7}));

    // Type 3: two supplies, three table bytes, three maxima, three minima.
    const std::map<std::string, std::string> supply = {{"etm_ldo_pavcc1", "3.3V,3.4V"},
                                                       {"etm_vcc1_set_tbl", "7,8,9"},
                                                       {"vpa_max", "4.5V,4.6V,4.7V"},
                                                       {"vpa_min", "0.5V,0.6V,0.7V"}};
    ASSERT_TRUE(Read(supply, 0x9, 1)) << fault_.detail;
    EXPECT_EQ(lists_[3].at(0), (std::vector<uint8_t>{33, 34, 7, 8, 9, 45, 46, 47, 5, 6, 7}));

    // Type 4: PRF and PA gain interleaved from 0, three pairs in 1/32 dB.
    std::map<std::string, std::string> tpc = {
        {"Pa control prf", "1.0,2.0,3.0"},
        {"Pa control pa gain", "-1.0,-2.0,-3.0"},
        {"Tx compensation pa gain pa 0 temperature", "0,0,0,0,0,0,0,0"}};
    for (int lut = 0; lut < 3; ++lut) {
        tpc[et_v9_testing::Key("LUT%d Tx compensation pa gain", lut)] =
            et_v9_testing::Sixteenths(16, 0);
    }
    ASSERT_TRUE(Read(tpc, 0x11, 1)) << fault_.detail;
    const std::vector<uint8_t>& type4 = lists_[4].at(0);
    const int16_t pairs[6] = {32, -32, 64, -64, 96, -96};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(At<int16_t>(type4, 2 * i), pairs[i]) << i;
    }

    // Type 5: "LUT%d_Poutmax" at 528, element [sub-band][LUT].
    std::map<std::string, std::string> calData;
    for (int lut = 0; lut < 3; ++lut) {
        for (int cbw = 0; cbw < 6; ++cbw) {
            calData[et_v9_testing::Key("LUT%d_Cbw%d_PathDelay", lut, cbw)] = Numbers(8, 0);
        }
        for (int e = 0; e < 16; ++e) {
            calData[et_v9_testing::Key("LUT%d_VinVpaLut_entry%02d", lut, e)] = Numbers(8, 0);
        }
        for (int c = 0; c < 8; ++c) {
            calData[et_v9_testing::Key("LUT%d_DPD_Comp_Coef%d", lut, c)] = Numbers(8, 0);
        }
        calData[et_v9_testing::Key("LUT%d_Poutmax", lut)] = Numbers(8, -50 + 10 * lut);
    }
    ASSERT_TRUE(Read(calData, 0x21, 1)) << fault_.detail;
    const std::vector<uint8_t>& type5 = lists_[5].at(0);
    EXPECT_EQ(At<int16_t>(type5, 528), -50);                    // LUT 0, sub-band 0
    EXPECT_EQ(At<int16_t>(type5, 528 + (5 * 3 + 2) * 2), -25);  // LUT 2, sub-band 5

    // Type 9: the PRF count at 92, the temperature flag at 93.
    ASSERT_TRUE(Read({{"Prf Number", "5"}, {"is_et_pa_temp_compensate_optimized", "1"}}, 0x201, 1))
        << fault_.detail;
    const std::vector<uint8_t>& type9 = lists_[9].at(0);
    EXPECT_EQ(type9[92], 5);
    EXPECT_EQ(type9[93], 1);

    // Type 11: "Control" is the record's first word.
    ASSERT_TRUE(Read(CalSetting({{"Control", "77"}}, 1), 0x801, 1)) << fault_.detail;
    EXPECT_EQ(At<uint32_t>(lists_[11].at(0), 0), 77u);
}

// The segment's band and CID in the control record (u16 at 8 and 10); the second form of the
// factory information with four mean targets at 37 to 40 and nothing after them; the second
// form of the calibration data: path delays [sub-band][PRF][CBW] from 0, Vin-VPA entries
// [sub-band][LUT][entry] from 96, input maxima [sub-band][PRF] from 608.
TEST_F(MmrfEtV9SectionTest, SegmentAndSecondFormKeysLieAtTheirOffsets) {
    std::map<std::string, std::string> control = {
        {"Parameter", Numbers(8, 1)}, {"cmeas_rf_max", "1,2,3"}, {"cmeas_rf_min", "1,2,3"}};
    for (int lut = 0; lut < 3; ++lut) {
        for (int c = 0; c < 26; ++c) {
            control[et_v9_testing::Key("LUT%d_Groupdelay_case%02d", lut, c)] = Numbers(8, 0);
        }
        control[et_v9_testing::Key("LUT%d_GainComp_dB", lut)] = "0,0,0,0,0,0,0,0";
    }
    lists_ = EtV9BlockLists();
    const EtV9BwInfo segment{7, 3, 1, 20000, 0, false};
    ASSERT_TRUE(ReadEtV9Section(&Ini(control), status_, kSection, 0x5, segment, false, &lists_,
                                &fault_, &log_))
        << fault_.detail;
    EXPECT_EQ(At<uint16_t>(lists_[2].at(0), 8), 7);
    EXPECT_EQ(At<uint16_t>(lists_[2].at(0), 10), 3);

    std::map<std::string, std::string> second = {
        {"esc_vpa_mean_target", "1.1V,1.2V,1.3V,1.4V,1.5V,1.6V"},
        {"Prf1_Cbw4_PathDelay", "0,0,-3,0,0,0,0,0"},
        {"VpaLUT2_VinVpaLut_entry05", "0,0,0,0,0,200,0,0"},
        {"Prf1_Pinmax", "0,0,0,0,0,0,-77,0"}};
    ASSERT_TRUE(Read(second, 0x441, 1)) << fault_.detail;
    const std::vector<uint8_t>& fac = lists_[6].at(0);
    EXPECT_EQ(std::vector<uint8_t>(fac.begin() + 37, fac.end()),
              (std::vector<uint8_t>{11, 12, 13, 14, 0, 0, 0}));
    const std::vector<uint8_t>& cal = lists_[10].at(0);
    EXPECT_EQ(static_cast<int8_t>(cal[(2 * 2 + 1) * 6 + 4]), -3);  // sub-band 2
    EXPECT_EQ(cal[96 + (5 * 4 + 2) * 16 + 5], 200);                // sub-band 5
    EXPECT_EQ(At<int16_t>(cal, 608 + (6 * 2 + 1) * 2), -77);       // sub-band 6
}

// The Prf control's Vrms offsets are signed tenths: a negative one is written to the phone as
// its two's complement and must come back to the INI as the same negative text.
TEST_F(MmrfEtV9SectionTest, NegativeVrmsOffsetsComeBackNegative) {
    std::map<std::string, std::string> control = {
        {"Version", "3"}, {"Control", "1"}, {"EtCalDoneFlag", "0"}, {"Parameter", Numbers(8, 1)}};
    for (int prf = 0; prf < 2; ++prf) {
        for (int c = 0; c < 17; ++c) {
            control[et_v9_testing::Key("Prf%d_Groupdelay_case%02d", prf, c)] = Numbers(8, c);
        }
    }
    for (int lut = 0; lut < 4; ++lut) {
        control[et_v9_testing::Key("VpaLUT%d_GainComp_dB", lut)] = "0.5,0,0,0,0,0,0,-1";
        control[et_v9_testing::Key("VpaLUT%d_Vrms_Offset", lut)] =
            lut == 1 ? "-0.5V,0.3V" : "0.2V,0.1V";
    }
    ASSERT_TRUE(Read(control, 0x81, 1)) << fault_.detail;
    const std::vector<uint8_t>& record = lists_[7].at(0);
    EXPECT_EQ(static_cast<int8_t>(record[608 + 1]), -5);  // LUT 1's first offset, tenths
    const std::map<std::string, std::string> keys = Written(0x81, 1);
    EXPECT_EQ(keys.at("VpaLUT1_Vrms_Offset"), "-0.5V,0.3V");
    EXPECT_EQ(keys.at("VpaLUT0_Vrms_Offset"), "0.2V,0.1V");
}

TEST_F(MmrfEtV9SectionTest, ShortTemperatureDeltasAreOnlyLogged) {
    std::map<std::string, std::string> keys = et_v9_testing::SettingHead(1);
    for (int lut = 0; lut < 6; ++lut) {
        keys[et_v9_testing::Key("HT_Pinoffset_VpaLUT%d", lut)] = Numbers(8, lut);
        keys[et_v9_testing::Key("LT_Pinoffset_VpaLUT%d", lut)] = Numbers(8, -lut);
    }
    keys["HT_to_NT_Delta"] = Numbers(7, 1);
    keys["LT_to_NT_Delta"] = Numbers(8, -3);
    ASSERT_TRUE(Read(keys, 0x4001, 1)) << fault_.detail;
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0],
              std::string("Number of HT_to_NT_Delta is not equal to 8 @ [") + kSection + "]");
    const std::vector<uint8_t>& record = lists_[14].at(0);
    EXPECT_EQ(static_cast<int8_t>(record[1060 + 14 * 6]), 7);  // the values given are used
    EXPECT_EQ(static_cast<int8_t>(record[1172 + 14 * 7]), 4);
    EXPECT_EQ(At<int16_t>(record, 1048 + 14 * 2 + 2 * 5), 5 + 2);
    EXPECT_EQ(Written(0x4001, 1).at("LT_to_NT_Delta"), Numbers(8, -3));
}

// Every key name of the calibration-section types, each given more numbers than any type takes
// (the surplus is ignored) and levels and voltages valid everywhere.
std::map<std::string, std::string> EveryCalibrationKey() {
    std::map<std::string, std::string> keys;
    const std::string zeros = Numbers(32, 0, 0);
    const std::string volts = "1.0V,1.0V,1.0V,1.0V,1.0V,1.0V";
    for (const char* list :
         {"Algorithm Parameter0", "Parameter", "cmeas_rf_max", "cmeas_rf_min", "etm_vcc1_set_tbl",
          "Pa control prf", "Pa control pa gain", "Tx compensation pa gain pa 0 temperature",
          "Temperature_PA", "Temperature_RFIC"}) {
        keys[list] = zeros;
    }
    for (const char* level :
         {"esc_vpa_mean_target", "esc_vpa_swing_target", "etm_ldo_pavcc1", "vpa_max", "vpa_min"}) {
        keys[level] = volts;
    }
    for (int n = 0; n < 6; ++n) {
        for (int m = 0; m < 26; ++m) {
            keys[et_v9_testing::Key("LUT%d_Groupdelay_case%02d", n, m)] = zeros;
            keys[et_v9_testing::Key("Prf%d_Groupdelay_case%02d", n, m)] = zeros;
        }
        for (int m = 0; m < 16; ++m) {
            keys[et_v9_testing::Key("LUT%d_VinVpaLut_entry%02d", n, m)] = zeros;
            keys[et_v9_testing::Key("VpaLUT%d_VinVpaLut_entry%02d", n, m)] = zeros;
        }
        for (int m = 0; m < 8; ++m) {
            keys[et_v9_testing::Key("LUT%d_Cbw%d_PathDelay", n, m)] = zeros;
            keys[et_v9_testing::Key("Prf%d_Cbw%d_PathDelay", n, m)] = zeros;
            keys[et_v9_testing::Key("LUT%d_DPD_Comp_Coef%d", n, m)] = zeros;
        }
        for (const char* name :
             {"LUT%d_GainComp_dB", "VpaLUT%d_GainComp_dB", "LUT%d Tx compensation pa gain",
              "VpaLUT%d Tx compensation pa gain", "LUT%d_Poutmax", "Prf%d_Pinmax",
              "Prf%d_DPD_Comp_Coef_I", "Prf%d_DPD_Comp_Coef_Q", "Prf%d_DPD_Comp_Coef_P",
              "Prf%d_DPD_Comp_GainNorm", "Prf%d_DPD_Comp_AmpMax", "Prf%d_DPD_Comp_AmpMaxClip",
              "Prf%d_DPD_Comp_PgaGain", "Prf%d_DPD_Comp_BbGain"}) {
            keys[et_v9_testing::Key(name, n)] = zeros;
        }
        keys[et_v9_testing::Key("VpaLUT%d_Vrms_Offset", n)] = volts;
    }
    return keys;
}

// One key of a calibration-section type at a time, in a bandwidth of two blocks (band 1): the
// value lands at its own offset of each block's record. A per-block list of 16 numbers from
// `first` gives sub-band s of block 1 the number first + 8 + s.
TEST_F(MmrfEtV9SectionTest, EachCalibrationKeyLiesAtItsOffsetInEachBlock) {
    enum Kind { kU8, kI8, kU16, kI16, kU32 };
    constexpr int64_t kFirstOnly = INT64_MIN;  // block 1 not checked here
    struct Probe {
        unsigned type;
        std::string key, text;
        size_t offset;
        Kind kind;
        int64_t block0, block1;
    };
    const std::string perBlock = Numbers(16, -20);       // block 1 sub-band s: -12 + s
    const std::string bytesPerBlock = Numbers(16, 190);  // block 1 sub-band s: 198 + s
    const std::string wordsPerBlock = Numbers(16, 70000);
    const std::string gains = et_v9_testing::Sixteenths(32, -16);  // block 1 entry e: e sixteenths
    const std::string subbandGains = et_v9_testing::Sixteenths(16, -5);  // block 1 s: 3 + s
    const Probe probes[] = {
        // Factory-calibration information: u32[8] from 0, then 32, 34, 35, 36, 37, 40.
        {1, "Algorithm Parameter0", wordsPerBlock, 4 * 5, kU32, 70005, 70013},
        {1, "Algorithm control", "515", 32, kU16, 515, 515},
        {1, "Delay K trial", "7", 34, kU8, 7, 7},
        {1, "Delay K step", "9", 35, kU8, 9, 9},
        {1, "Delay K cbw bitmap", "63", 36, kU8, 63, 63},
        {1, "esc_vpa_mean_target", "1.0V,2.0V,3.3V", 37 + 2, kU8, 33, 33},
        {1, "esc_vpa_swing_target", "0.4V,0.5V,0.6V", 40 + 2, kU8, 6, 6},
        {6, "esc_vpa_mean_target", "1.0V,2.0V,3.3V,4.4V", 37 + 3, kU8, 44, 44},
        {6, "Algorithm Parameter0", wordsPerBlock, 4 * 7, kU32, 70007, 70015},
        // Control data: words at 0 and 4, band at 8, flag at 12, i16[8] at 16, delays
        // [sub-band][LUT][case] from 32, gains [sub-band][LUT] from 1280, {max, min}[3] at 1304.
        {2, "Version", "70000", 0, kU32, 70000, 70000},
        {2, "Control", "65537", 4, kU32, 65537, 65537},
        {2, "Version", "0", 8, kU16, 1, 1},
        {2, "EtCalDoneFlag", "5", 12, kU8, 5, 5},
        {2, "Parameter", perBlock, 16 + 2 * 3, kI16, -17, -9},
        {2, "LUT2_Groupdelay_case13", perBlock, 32 + 2 * ((6 * 3 + 2) * 26 + 13), kI16, -14, -6},
        {2, "LUT1_GainComp_dB", subbandGains, 1280 + 4 * 3 + 1, kI8, -1, 7},
        {2, "cmeas_rf_max", "11,12,13", 1304 + 4 * 2, kI16, 13, 13},
        {2, "cmeas_rf_min", "-1,-2,-3", 1304 + 4 * 1 + 2, kI16, -2, -2},
        // Second form: the same head, delays [sub-band][PRF of 2][case of 17] from 32, gains
        // [sub-band][LUT of 4] from 576, Vrms offsets [2][LUT of 4] from 608 in signed tenths.
        {7, "Version", "7", 0, kU32, 7, 7},
        {7, "Control", "8", 4, kU32, 8, 8},
        {7, "Control", "0", 8, kU16, 1, 1},
        {7, "EtCalDoneFlag", "2", 12, kU8, 2, 2},
        {7, "Parameter", perBlock, 16 + 2 * 3, kI16, -17, -9},
        {7, "Prf1_Groupdelay_case16", perBlock, 32 + 2 * ((6 * 2 + 1) * 17 + 16), kI16, -14, -6},
        {7, "VpaLUT3_GainComp_dB", subbandGains, 576 + 4 * 4 + 3, kI8, -1, 7},
        {7, "VpaLUT2_Vrms_Offset", "0.3V,0.7V", 608 + 4 * 1 + 2, kI8, 7, 7},
        // ETM and VPA supplies: levels as tenths of a volt.
        {3, "etm_ldo_pavcc1", "3.3V,4.9V", 1, kU8, 49, 49},
        {3, "etm_vcc1_set_tbl", "4,5,6", 2 + 2, kU8, 6, 6},
        {3, "vpa_max", "4.1V,4.2V,5.1V", 5 + 2, kU8, 51, 51},
        {3, "vpa_min", "0.3V,0.4V,0.5V", 8 + 1, kU8, 4, 4},
        {8, "etm_ldo_pavcc1", "3.3V,4.9V", 1, kU8, 49, 49},
        {8, "etm_vcc1_set_tbl", "4,5", 3, kU8, 5, 5},
        {8, "vpa_max", "4.2V", 4, kU8, 42, 42},
        {8, "vpa_min", "0.4V", 5, kU8, 4, 4},
        // Tx power-control data: {prf, gain}[3] from 0 in 1/32 dB, gains [entry][LUT] from 12
        // in 1/16 dB, temperature i16[8] at 60, two bytes at 76 and 77.
        {4, "Pa control prf", "1.5,2.5,-3.0", 4 * 2, kI16, -96, -96},
        {4, "Pa control pa gain", "-1,-2,10.25", 4 * 2 + 2, kI16, 328, 328},
        {4, "LUT2 Tx compensation pa gain", gains, 12 + 9 * 3 + 2, kI8, -7, 9},
        {4, "Tx compensation pa gain pa 0 temperature", "0,0,0,0,0,0,0,-2.5", 60 + 14, kI16, -80,
         -80},
        {4, "PA section number", "3", 76, kU8, 3, 3},
        {4, "is_et_pa_temp_compensate_optimized", "1", 77, kU8, 1, 1},
        // Second form: prf i16[2] at 0, gain i16[4] at 4, gains [entry][LUT of 4] from 12,
        // temperature at 76, the PRF count at 92, the flag at 93.
        {9, "Pa control prf", "1.5,-2.0", 2, kI16, -64, -64},
        {9, "Pa control pa gain", "0,0,0,4.0", 4 + 6, kI16, 128, 128},
        {9, "VpaLUT3 Tx compensation pa gain", gains, 12 + 9 * 4 + 3, kI8, -7, 9},
        {9, "Tx compensation pa gain pa 0 temperature", "0,0,0,0,0,0,0,-2.5", 76 + 14, kI16, -80,
         -80},
        {9, "Prf Number", "2", 92, kU8, 2, 2},
        {9, "is_et_pa_temp_compensate_optimized", "1", 93, kU8, 1, 1},
        // Calibration data: delays [sub-band][LUT][CBW] from 0, Vin-VPA [sub-band][LUT][entry]
        // from 144, maxima [sub-band][LUT] from 528, coefficients [sub-band][coef][LUT] from 576.
        {5, "LUT1_Cbw4_PathDelay", perBlock, (2 * 3 + 1) * 6 + 4, kI8, -18, -10},
        {5, "LUT2_VinVpaLut_entry11", bytesPerBlock, 144 + (7 * 3 + 2) * 16 + 11, kU8, 197, 205},
        {5, "LUT0_Poutmax", perBlock, 528 + (1 * 3 + 0) * 2, kI16, -19, -11},
        {5, "LUT2_DPD_Comp_Coef6", wordsPerBlock, 576 + 4 * ((3 * 8 + 6) * 3 + 2), kU32, 70003,
         70011},
        // Second form: delays [sub-band][PRF of 2][CBW] from 0, Vin-VPA [sub-band][LUT of 4]
        // [entry] from 96, maxima [sub-band][PRF] from 608.
        {10, "Prf1_Cbw5_PathDelay", perBlock, (2 * 2 + 1) * 6 + 5, kI8, -18, -10},
        {10, "VpaLUT3_VinVpaLut_entry15", bytesPerBlock, 96 + (7 * 4 + 3) * 16 + 15, kU8, 197, 205},
        {10, "Prf1_Pinmax", perBlock, 608 + (6 * 2 + 1) * 2, kI16, -14, -6},
        // Temperature calibration data: the flag at 0 (first block only), delays [sub-band]
        // [PRF of 3][CBW] from 2, Vin-VPA [sub-band][LUT of 6][entry] from 146, maxima from 914,
        // {PA, RFIC}[8] from 962, gains [entry][LUT of 6] from 978, gain i16[6] at 1074 (first).
        {12, "EtCalDoneFlag", "3", 0, kU8, 3, kFirstOnly},
        {12, "Prf2_Cbw5_PathDelay", perBlock, 2 + (2 * 3 + 2) * 6 + 5, kI8, -18, -10},
        {12, "VpaLUT5_VinVpaLut_entry15", bytesPerBlock, 146 + (7 * 6 + 5) * 16 + 15, kU8, 197,
         205},
        {12, "Prf2_Pinmax", perBlock, 914 + (6 * 3 + 2) * 2, kI16, -14, -6},
        {12, "Temperature_PA", perBlock, 962 + 3 * 2, kI8, -17, -9},
        {12, "Temperature_RFIC", Numbers(16, 40), 962 + 3 * 2 + 1, kI8, 43, 51},
        {12, "VpaLUT5 Tx compensation pa gain", gains, 978 + 9 * 6 + 5, kI8, -7, 9},
        {12, "Pa control pa gain", "0,0,0,0,0,-1.5", 1074 + 10, kI16, -48, kFirstOnly},
        // DPD LUT data: 24 bytes per PRF p and sub-band k at 192 p + 24 k (I, Q, P words, then
        // GainNorm, AmpMax, AmpMaxClip, PgaGain, BbGain), the flag at 576 (first).
        {13, "Prf1_DPD_Comp_Coef_Q", wordsPerBlock, 192 + 24 * 3 + 4, kU32, 70003, 70011},
        {13, "Prf0_DPD_Comp_Coef_P", wordsPerBlock, 24 * 1 + 8, kU32, 70001, 70009},
        {13, "Prf2_DPD_Comp_GainNorm", perBlock, 384 + 24 * 2 + 12, kI16, -18, -10},
        {13, "Prf0_DPD_Comp_AmpMax", perBlock, 24 * 5 + 14, kI16, -15, -7},
        {13, "Prf0_DPD_Comp_AmpMaxClip", perBlock, 16, kI16, -20, -12},
        {13, "Prf1_DPD_Comp_PgaGain", perBlock, 192 + 24 * 7 + 18, kI16, -13, -5},
        {13, "Prf2_DPD_Comp_BbGain", perBlock, 384 + 24 * 6 + 20, kI16, -14, -6},
        {13, "EtDpdLutCalDoneFlag", "1", 576, kU16, 1, kFirstOnly},
    };
    const auto valueAt = [](const std::vector<uint8_t>& record, size_t at, Kind kind) -> int64_t {
        switch (kind) {
            case kU8:
                return record.at(at);
            case kI8:
                return static_cast<int8_t>(record.at(at));
            case kU16:
                return At<uint16_t>(record, at);
            case kI16:
                return At<int16_t>(record, at);
            case kU32:
                return At<uint32_t>(record, at);
        }
        return -1;
    };
    const size_t sizes[] = {12, 44, 1316, 11, 78, 1344, 44, 616, 6, 94, 640, 1884, 1086, 580};
    for (const Probe& p : probes) {
        SCOPED_TRACE(std::to_string(p.type) + " " + p.key);
        std::map<std::string, std::string> keys = EveryCalibrationKey();
        keys[p.key] = p.text;
        lists_ = EtV9BlockLists();
        const EtV9BwInfo info{1, 0, 2, 20000, 0, false};
        bool read = false;
        try {
            read = ReadEtV9Section(&Ini(keys), status_, kSection, 1u << p.type, info, false,
                                   &lists_, &fault_, &log_, true, true);
        } catch (const CQuorErrorStatus& thrown) {
            FAIL() << thrown.GetCode() << " " << thrown.GetStatusText();
        }
        ASSERT_TRUE(read) << fault_.detail;
        ASSERT_EQ(lists_[p.type].size(), 2u);
        for (const auto& record : lists_[p.type]) {
            ASSERT_EQ(record.size(), sizes[p.type]);
        }
        EXPECT_EQ(valueAt(lists_[p.type][0], p.offset, p.kind), p.block0);
        // A value the phone takes only in block 0 is cleared by the item after this copy.
        if (p.block1 != kFirstOnly) {
            EXPECT_EQ(valueAt(lists_[p.type][1], p.offset, p.kind), p.block1);
        }
    }
}

// A signed path delay and an unsigned Vin-VPA entry of the temperature calibration type go out
// as text and come back as the same bytes (a sign lost on either side would turn 200 into -56 or
// -3 into 253).
TEST_F(MmrfEtV9SectionTest, TemperatureCalibrationBytesSurviveAWriteAndARead) {
    std::map<std::string, std::string> keys = EveryCalibrationKey();
    keys["Prf1_Cbw2_PathDelay"] = "0,0,0,0,-3,0,0,0";
    keys["VpaLUT3_VinVpaLut_entry07"] = "0,0,0,0,0,200,0,0";
    const EtV9BwInfo info{1, 0, 1, 20000, 0, false};
    const auto read = [&](const std::map<std::string, std::string>& text) {
        lists_ = EtV9BlockLists();
        EXPECT_TRUE(ReadEtV9Section(&Ini(text), status_, kSection, 1u << 12, info, false, &lists_,
                                    &fault_, &log_, true, true))
            << fault_.detail;
        return lists_[12].empty() ? std::vector<uint8_t>() : lists_[12][0];
    };
    const std::vector<uint8_t> first = read(keys);
    ASSERT_EQ(first.size(), 1086u);
    const size_t delayAt = 2 + (4 * 3 + 1) * 6 + 2;     // [sub-band 4][PRF 1][CBW 2]
    const size_t entryAt = 146 + (5 * 6 + 3) * 16 + 7;  // [sub-band 5][LUT 3][entry 7]
    EXPECT_EQ(static_cast<int8_t>(first[delayAt]), -3);
    EXPECT_EQ(first[entryAt], 200);
    const std::map<std::string, std::string> written = Written(1u << 12, 1);
    EXPECT_EQ(written.at("Prf1_Cbw2_PathDelay"), "0,0,0,0,-3,0,0,0");
    EXPECT_EQ(written.at("VpaLUT3_VinVpaLut_entry07"), "0,0,0,0,0,200,0,0");
    EXPECT_EQ(read(written), first);
}

// A dispersion record whose figures name its bandwidth and block.
std::vector<uint8_t> Dispersion(int bw, int block, bool valid) {
    MmrfEtV9DispersionRecord record{};
    for (size_t s = 0; s < kEtV9DispersionSubBands; ++s) {
        record.dispersion1[s] = static_cast<int16_t>(32 * (10 * bw + block) + static_cast<int>(s));
        record.dispersion2[s] = static_cast<int16_t>(-8 * static_cast<int>(s));
        record.peaking[s] = 40;
    }
    record.valid = valid ? 1 : 0;
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

std::map<std::string, std::string> LinesByKey(const std::vector<EtV9ReportLine>& lines) {
    std::map<std::string, std::string> texts;
    for (const EtV9ReportLine& line : lines) {
        texts[line.key] = line.text;
    }
    return texts;
}

TEST(MmrfEtV9DispersionTest, EachBandwidthReportsItsOwnFirstBlock) {
    const std::vector<EtV9BwInfo> bws = {
        {3, 1, 2, 20000, 0, true}, {3, 1, 2, 40000, 1, true}, {5, 2, 1, 20000, 0, true}};
    const std::vector<std::vector<uint8_t>> records = {
        Dispersion(0, 0, true), Dispersion(0, 1, true), Dispersion(1, 0, true),
        Dispersion(1, 1, true), Dispersion(2, 0, false)};
    std::vector<size_t> missing;
    const auto texts = LinesByKey(EtV9GainDispersionLines(16, bws, records, true, &missing));
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(texts.size(), 3u * 24u);
    // The second bandwidth's record is the third (after the first one's two blocks).
    EXPECT_EQ(texts.at("LTE_BAND3_CID1_BW1_Dispersion1_subband0"),
              "LTE_BAND3_CID1_BW1_Dispersion1_subband0, 10.000000");
    EXPECT_EQ(texts.at("LTE_BAND3_CID1_BW0_Dispersion1_subband2"),
              "LTE_BAND3_CID1_BW0_Dispersion1_subband2, 0.062500");
    EXPECT_EQ(texts.at("LTE_BAND3_CID1_BW0_Peaking_subband2"),
              "LTE_BAND3_CID1_BW0_Peaking_subband2, 1.250000");
    EXPECT_EQ(texts.at("LTE_BAND3_CID1_BW0_Dispersion2_subband1"),
              "LTE_BAND3_CID1_BW0_Dispersion2_subband1, -0.250000");
    EXPECT_EQ(texts.at("LTE_BAND5_CID2_BW0_Peaking_subband7"),
              "LTE_BAND5_CID2_BW0_Peaking_subband7, 999");

    // Without the expend log every figure is 999; with it, a missing record is named.
    const auto none = LinesByKey(EtV9GainDispersionLines(16, bws, {}, false, &missing));
    EXPECT_EQ(none.at("LTE_BAND3_CID1_BW0_Peaking_subband7"),
              "LTE_BAND3_CID1_BW0_Peaking_subband7, 999");
    EXPECT_TRUE(missing.empty());
    EtV9GainDispersionLines(16, bws, {records[0]}, true, &missing);
    EXPECT_EQ(missing, (std::vector<size_t>{1, 2}));
}

TEST(MmrfEtV9LogPlanTest, RequestsOfAtMostThreeBlocks) {
    const std::vector<EtV9BwInfo> bws = {
        {1, 0, 1, 20000, 0, true}, {1, 0, 2, 40000, 1, true}, {3, 0, 1, 20000, 0, true}};
    const auto requests = PlanEtV9LogRequests(bws);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].size(), 3u);
    EXPECT_EQ(requests[1].size(), 1u);
    EXPECT_EQ(requests[1][0].bandwidth, 2u);
    // A four-block bandwidth goes in three and one instead of looping on empty requests.
    const auto four = PlanEtV9LogRequests({{1, 0, 4, 20000, 0, true}});
    ASSERT_EQ(four.size(), 2u);
    EXPECT_EQ(four[1][0].block, 3);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
