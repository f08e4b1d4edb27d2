// The eighth-generation ET rules without the phone: the kind table against the record layouts,
// a bandwidth's elements read from its section text at the layouts' offsets and written back
// as the same text, the count and level refusals, the data commands of whole bandwidths, the
// packing and unpacking of a data record, and the calibration-log requests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_et_v8_rules.h"
#include "mmrf_et_v8_test_sections.h"

namespace QUORCalibrationLibrary {
namespace {

using et_v8_testing::FullSection;
using et_v8_testing::Numbers;

constexpr const char* kSection = "LTE BAND1 CID3 BW0 ET";

int64_t Cell(const std::vector<uint8_t>& record, size_t at, size_t width, bool isSigned) {
    uint64_t bits = 0;
    for (size_t i = 0; i < width; ++i) {
        bits |= static_cast<uint64_t>(record.at(at + i)) << (8 * i);
    }
    if (isSigned && width == 1) {
        return static_cast<int8_t>(bits);
    }
    if (isSigned && width == 2) {
        return static_cast<int16_t>(bits);
    }
    return static_cast<int64_t>(bits);
}

EtV8BwInfo Bandwidth(uint16_t blkNum, uint16_t band = 1, uint16_t route = 3, uint32_t idx = 0) {
    EtV8BwInfo info;
    info.band = band;
    info.compRoute = route;
    info.blkNum = blkNum;
    info.bwBoundaryKhz = 20000;
    info.bwIdxInRoute = idx;
    return info;
}

class MmrfEtV8RulesTest : public ::testing::Test {
  protected:
    TIniFile& Ini(const std::map<std::string, std::string>& keys) {
        const std::string path = ::testing::TempDir() + "et_v8_rules_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 std::to_string(inis_.size()) + ".ini";
        std::ofstream file(path);
        file << "[" << kSection << "]\n";
        for (const auto& [key, value] : keys) {
            if (!value.empty() || key.empty()) {
                file << key << " = " << value << "\n";
            }
        }
        file.close();
        inis_.push_back(std::make_unique<TIniFile>(path.c_str()));
        return *inis_.back();
    }
    bool Read(const std::map<std::string, std::string>& keys, uint32_t bitmap, uint16_t blkNum) {
        lists_ = EtV8KindLists();
        fault_ = DpdV7IniFault();
        return ReadEtV8Section(&Ini(keys), status_, kSection, bitmap, Bandwidth(blkNum), &lists_,
                               &fault_);
    }

    std::vector<std::unique_ptr<TIniFile>> inis_;
    CQuorErrorStatus status_;
    EtV8KindLists lists_;
    DpdV7IniFault fault_;
};

TEST(MmrfEtV8KindTable, RecordSizesAndNoFieldOverAnother) {
    const size_t sizes[] = {12, 80, 1280, 11, 128, 2088};
    for (unsigned k = 0; k < 6; ++k) {
        const DpdV9PartRow& kind = EtV8Kind(k);
        EXPECT_EQ(kind.bytes, sizes[k]);
        std::set<size_t> taken;
        for (size_t f = 0; f < kind.fieldCount; ++f) {
            const DpdV9Field& field = kind.fields[f];
            const size_t width = field.cell == DpdV9Cell::kU32 ? 4
                                 : (field.cell == DpdV9Cell::kU16 || field.cell == DpdV9Cell::kI16)
                                     ? 2
                                     : 1;
            for (size_t a = 0; a < field.outer; ++a) {
                for (size_t b = 0; b < field.inner; ++b) {
                    for (size_t v = 0; v < field.values; ++v) {
                        const size_t at = field.offset + a * field.outerStride +
                                          b * field.innerStride + v * field.valueStride;
                        for (size_t i = 0; i < width; ++i) {
                            EXPECT_LT(at + i, kind.bytes) << field.key;
                            EXPECT_TRUE(taken.insert(at + i).second) << field.key << " at " << at;
                        }
                    }
                }
            }
        }
    }
    // Every byte but the paddings is a field's: 2 in the fac-cal info, 2 in the control.
    EXPECT_EQ(EtV8BandwidthBytes(0x3F, 2), 7186u);
    EXPECT_EQ(EtV8BandwidthBytes(0x3E, 1), 80u + 1280 + 11 + 128 + 2088);
}

TEST_F(MmrfEtV8RulesTest, SectionTextLandsAtTheLayoutsOffsetsAndWritesBackTheSame) {
    ASSERT_TRUE(Read(FullSection(), 0x3F, 2)) << fault_.log;
    for (unsigned k = 1; k < 6; ++k) {
        ASSERT_EQ(lists_[k].size(), 2u) << k;
    }
    ASSERT_EQ(lists_[0].size(), 1u);
    EXPECT_EQ(Cell(lists_[0][0], 0, 2, false), 1);
    EXPECT_EQ(Cell(lists_[0][0], 2, 2, false), 3);
    EXPECT_EQ(Cell(lists_[0][0], 4, 2, false), 2);
    EXPECT_EQ(Cell(lists_[0][0], 8, 4, false), 20000);

    const auto& fac = lists_[1];
    EXPECT_EQ(Cell(fac[1], 66, 2, false), 5);
    EXPECT_EQ(Cell(fac[1], 64, 2, false), 7);
    // "3.4V" is held as 34 tenths, in every block.
    EXPECT_EQ(Cell(fac[0], 72, 1, false), 34);
    EXPECT_EQ(Cell(fac[1], 74, 1, false), 38);
    EXPECT_EQ(Cell(fac[1], 75, 1, false), 10);
    // Block lists go block after block: block 1 holds values 9 to 16.
    EXPECT_EQ(Cell(fac[0], 0, 4, false), 100);
    EXPECT_EQ(Cell(fac[1], 0, 4, false), 108);
    EXPECT_EQ(Cell(fac[1], 32 + 7 * 4, 4, false), 4000000000LL - 15);

    const auto& control = lists_[2];
    EXPECT_EQ(Cell(control[0], 8, 2, false), 1);   // band
    EXPECT_EQ(Cell(control[0], 10, 2, false), 3);  // route
    EXPECT_EQ(Cell(control[1], 1268 + 2 * 4, 2, true), 30);
    EXPECT_EQ(Cell(control[1], 1270 + 2 * 4, 2, true), -30);
    EXPECT_EQ(Cell(control[1], 16, 2, true), 0);  // -8 + 8
    // Edge 1, n = 2 of block 1: the 6th value 16; [n][edge] at 32 + 4n + 2 edge.
    EXPECT_EQ(Cell(control[1], 32 + 8 + 2, 2, true), 16);
    // LUT 2, case 05, row 3 of block 0: (3, 2 x 24 + 5) at 44 + 2 (72 x 3 + 53).
    EXPECT_EQ(Cell(control[0], 44 + 2 * (72 * 3 + 53), 2, true), 205 + 3);
    // Gain compensation -1.5 dB is -24 sixteenths; detrough 1.03125 dB is 33 (LUT 1, row 0).
    EXPECT_EQ(Cell(control[0], 1196 + 1, 1, true), -24);
    EXPECT_EQ(Cell(control[1], 1220 + 2, 2, false), 33);

    const auto& vpa = lists_[3];
    EXPECT_EQ(Cell(vpa[1], 1, 1, false), 34);
    EXPECT_EQ(Cell(vpa[1], 4, 1, false), 3);
    EXPECT_EQ(Cell(vpa[0], 7, 1, false), 47);
    EXPECT_EQ(Cell(vpa[0], 8, 1, false), 5);

    const auto& tpc = lists_[4];
    EXPECT_EQ(Cell(tpc[0], 4, 2, false), 64);        // prf 2.0 x 32
    EXPECT_EQ(Cell(tpc[0], 10, 2, false), 22 * 32);  // the third gain
    EXPECT_EQ(Cell(tpc[1], 108, 2, true), -48);
    EXPECT_EQ(Cell(tpc[1], 124, 2, false), 200);
    EXPECT_EQ(Cell(tpc[1], 126, 1, false), 3);
    EXPECT_EQ(Cell(tpc[1], 127, 1, false), 1);
    // LUT 1, row 15 of block 1: the 32nd value 15 dB at 12 + 2 (3 x 15 + 1).
    EXPECT_EQ(Cell(tpc[1], 12 + 2 * (45 + 1), 2, true), 15 * 32);

    const auto& cal = lists_[5];
    // LUT 1, CBW 4, row 2 of block 1: value 11 of "-4, …" is 6, at 18 x 2 + 6 + 4.
    EXPECT_EQ(Cell(cal[1], 36 + 10, 1, true), -4 + 10);
    // LUT 2, entry 07, row 0 of block 0 at 144 + 32 + 7.
    EXPECT_EQ(Cell(cal[0], 144 + 39, 1, false), 70);
    EXPECT_EQ(Cell(cal[0], 528 + 2 * 2, 2, true), 700);
    // DPD LUT [j 1][LUT 2][depth 1][component 2] of block 0: 2012 + 1.
    EXPECT_EQ(Cell(cal[0], 576 + 4 * (27 + 18 + 3 + 2), 4, false), 2013);
    // Edge [n 2][edge 1][LUT 1][depth 0][component 1] of block 1: 5000+1000+100+1 + 5.
    EXPECT_EQ(Cell(cal[1], 1440 + 4 * (2 * 54 + 27 + 9 + 1), 4, false), 6106);

    // Written back, every key gives the text it was read from (5 decimals for the dB lists).
    std::map<std::string, std::string> written;
    for (const auto& [key, value] : EtV8SectionKeys(lists_, 0x3E, 0, Bandwidth(2))) {
        EXPECT_TRUE(written.emplace(key, value).second) << "twice: " << key;
    }
    EXPECT_EQ(written.at("Calibration Idx"), "3");
    EXPECT_EQ(written.at("esc_vpa_mean_target"), "3.4V,3.6V,3.8V");
    EXPECT_EQ(written.at("etm_ldo_pavcc1"), "3.3V,3.4V");
    EXPECT_EQ(written.at("LUT0_GainComp_dB").substr(0, 9), "-1.50000,");
    EXPECT_EQ(written.at("LUT2_Detrough_dB").substr(0, 8), "1.03125,");
    EXPECT_EQ(written.at("Pa control prf"), "1.50000,2.00000,2.50000");
    EXPECT_EQ(written.at("LUT1_DPD_LUT_Edge1_Depth2 0"), Numbers(6, 6120));
    const std::map<std::string, std::string> read = FullSection();
    EXPECT_EQ(written.size(), read.size() + 1);
    for (const auto& [key, value] : read) {
        ASSERT_EQ(written.count(key), 1u) << key;
        if (key.find("_dB") == std::string::npos && key.find("Pa ") == std::string::npos &&
            key.find("pa gain") == std::string::npos) {
            EXPECT_EQ(written.at(key), value) << key;
        }
    }
    // Read again from what was written, the same bytes.
    const EtV8KindLists first = lists_;
    ASSERT_TRUE(Read(written, 0x3F, 2)) << fault_.log;
    EXPECT_EQ(lists_, first);
}

TEST_F(MmrfEtV8RulesTest, KindsOutsideTheBitmapAreNeitherReadNorWritten) {
    std::map<std::string, std::string> keys = FullSection();
    for (auto it = keys.begin(); it != keys.end();) {
        it = it->first.find("PathDelay") != std::string::npos ? keys.erase(it) : std::next(it);
    }
    // Without kind 5 the missing path delays do not matter.
    ASSERT_TRUE(Read(keys, 0x1F, 1)) << fault_.log;
    EXPECT_TRUE(lists_[5].empty());
    EXPECT_EQ(lists_[4].size(), 1u);
    for (const auto& [key, value] : EtV8SectionKeys(lists_, 0x3E, 0, Bandwidth(1))) {
        EXPECT_EQ(key.find("VinVpa"), std::string::npos);
    }
    EXPECT_FALSE(Read(keys, 0x3F, 1));
    EXPECT_EQ(fault_.log,
              std::string("Number of LUT0_Cbw0_PathDelay is not equal to 8 @ [") + kSection + "]");
}

TEST_F(MmrfEtV8RulesTest, CountsAndLevelsRefused) {
    struct Case {
        const char* key;
        std::string value;
        uint32_t bitmap;
        int32_t code;
        std::string log;  // empty: no count line
    };
    const Case cases[] = {
        {"Algorithm Parameter0", Numbers(15, 1), 0x3F, 2002,
         "Number of Algorithm Parameter0 is not equal to 16 @ [LTE BAND1 CID3 BW0 ET]"},
        {"vpa_max", "4.5V,4.6V", 0x3F, 2002,
         "Number of vpa_max is not equal to 3 @ [LTE BAND1 CID3 BW0 ET]"},
        {"cmeas_rf_min", "", 0x3F, 2002,
         "Number of cmeas_rf_min is not equal to 3 @ [LTE BAND1 CID3 BW0 ET]"},
        {"etm_ldo_pavcc1", "5.1V,3.0V", 0x3F, 2002, ""},
        {"etm_ldo_pavcc1", "3.0V,5.1V", 0x08, 2002, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        EXPECT_FALSE(Read(FullSection({{c.key, c.value}}), c.bitmap, 2));
        EXPECT_EQ(fault_.code, c.code);
        EXPECT_EQ(fault_.log, c.log);
        if (c.log.empty()) {
            EXPECT_EQ(fault_.detail,
                      std::string("[") + kSection +
                          "] etm_ldo_pavcc1 value format is error (should be like 1.0V, can't "
                          "be 1.0 or 1V) or not between 0.1V ~ 5.0V");
        } else {
            EXPECT_EQ(fault_.detail, std::string("Section:[") + kSection + "], Keyword:" + c.key +
                                         ", value:" + c.value);
        }
        for (const auto& list : lists_) {
            EXPECT_TRUE(list.empty());
        }
    }
    // 5.0 V is the highest level taken; values beyond a list's count are ignored.
    ASSERT_TRUE(Read(FullSection({{"etm_ldo_pavcc1", "5.0V,5.0V,9.9V"},
                                  {"Algorithm Parameter0", Numbers(17, 1)}}),
                     0x3F, 2))
        << fault_.log;
    EXPECT_EQ(Cell(lists_[3][0], 0, 1, false), 50);
    EXPECT_EQ(Cell(lists_[1][1], 28, 4, false), 16);
    // A supply text outside the level table, and a value its field cannot hold.
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"vpa_min", "0.5,0.6V,0.7V"}, {"Delay K trial", "65536"}}) {
        SCOPED_TRACE(key);
        try {
            Read(FullSection({{key, value}}), 0x3F, 1);
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& refused) {
            EXPECT_EQ(refused.GetCode(), key == "vpa_min" ? 3000 : 2002);
        }
    }
}

TEST(MmrfEtV8Commands, WholeBandwidthsPerDataCommand) {
    // Nine bandwidths of two blocks, 7,186 bytes each: eight fill 57,488 bytes, the ninth
    // would pass 61,440.
    const std::vector<EtV8BwInfo> nine(9, Bandwidth(2));
    const std::vector<DpdV8Command> commands = PlanEtV8Commands(nine, 0x3F);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].first, 0u);
    EXPECT_EQ(commands[0].count, 8u);
    EXPECT_EQ(commands[0].bytes, 8u * 7186);
    EXPECT_FALSE(commands[0].last);
    EXPECT_EQ(commands[1].first, 8u);
    EXPECT_EQ(commands[1].count, 1u);
    EXPECT_TRUE(commands[1].last);
    const std::vector<DpdV8Command> two = PlanEtV8Commands({Bandwidth(2), Bandwidth(2)}, 0x3F);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].count, 2u);
    EXPECT_TRUE(two[0].last);
    EXPECT_TRUE(PlanEtV8Commands({}, 0x3F).empty());
    // Without the bandwidth info a four-block bandwidth is 14,348 bytes: four per command.
    const std::vector<DpdV8Command> five =
        PlanEtV8Commands(std::vector<EtV8BwInfo>(5, Bandwidth(4)), 0x3E);
    ASSERT_EQ(five.size(), 2u);
    EXPECT_EQ(five[0].count, 4u);
}

TEST(MmrfEtV8Commands, PackedRecordsUnpackIntoTheSameElements) {
    EtV8KindLists lists;
    std::vector<EtV8BwInfo> infos = {Bandwidth(1, 1, 3), Bandwidth(2, 7, 4), Bandwidth(1, 8, 5)};
    for (const EtV8BwInfo& info : infos) {
        lists[0].push_back(EtV8BwInfoRecord(info));
    }
    for (unsigned k = 1; k < 6; ++k) {
        for (int b = 0; b < 4; ++b) {
            lists[k].push_back(
                std::vector<uint8_t>(EtV8Kind(k).bytes, static_cast<uint8_t>(16 * k + b)));
        }
    }
    // The second and third bandwidths: bandwidth infos 1-2, blocks 1-3.
    MmrfEtV8Payload payload;
    std::string fault;
    ASSERT_TRUE(PackEtV8Command(lists, 0x3F, 1, 2, 1, 3, &payload, &fault)) << fault;
    EXPECT_EQ(payload.kinds[0].offset, 0u);
    EXPECT_EQ(payload.kinds[0].count, 2u);
    EXPECT_EQ(payload.kinds[1].offset, 24u);
    EXPECT_EQ(payload.kinds[2].offset, 24u + 3 * 80);
    EXPECT_EQ(payload.kinds[5].count, 3u);
    EXPECT_EQ(payload.data[0], 7);  // the second info's band
    EXPECT_EQ(payload.data[12], 8);
    EXPECT_EQ(payload.data[24], 16 + 1);
    EXPECT_EQ(payload.data[24 + 3 * 80 + 3 * 1280 + 3 * 11 + 2 * 128], 64 + 3);

    EtV8KindLists back;
    ASSERT_TRUE(UnpackEtV8Answer(payload, 0x3E, 3, &back, &fault)) << fault;
    EXPECT_TRUE(back[0].empty());
    for (unsigned k = 1; k < 6; ++k) {
        EXPECT_EQ(back[k], std::vector<std::vector<uint8_t>>(lists[k].begin() + 1, lists[k].end()));
    }
    // Too few elements for the blocks, or a kind reaching past the area, keeps nothing.
    MmrfEtV8Payload bad = payload;
    bad.kinds[4].count = 2;
    EtV8KindLists none;
    EXPECT_FALSE(UnpackEtV8Answer(bad, 0x3E, 3, &none, &fault));
    bad = payload;
    bad.kinds[5].offset = 61440 - 2 * 2088;
    EXPECT_FALSE(UnpackEtV8Answer(bad, 0x3E, 3, &none, &fault));
    for (const auto& list : none) {
        EXPECT_TRUE(list.empty());
    }
    // A block the lists lack is named.
    EXPECT_FALSE(PackEtV8Command(lists, 0x3F, 1, 2, 2, 3, &payload, &fault));
    EXPECT_EQ(fault, "GetBlockData(1, 2) fail");
}

TEST(MmrfEtV8LogRequests, BandwidthsAreNotSplitAndFourBlocksStillEnd) {
    struct Case {
        std::vector<uint16_t> blocks;
        std::vector<std::vector<std::pair<size_t, uint16_t>>> requests;
    };
    const Case cases[] = {
        {{1, 2, 1}, {{{0, 0}, {1, 0}, {1, 1}}, {{2, 0}}}},
        {{2, 2, 2}, {{{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}, {{2, 0}, {2, 1}}}},
        {{4}, {{{0, 0}, {0, 1}, {0, 2}}, {{0, 3}}}},
        {{1, 4, 1}, {{{0, 0}}, {{1, 0}, {1, 1}, {1, 2}}, {{1, 3}, {2, 0}}}},
        {{3, 3}, {{{0, 0}, {0, 1}, {0, 2}}, {{1, 0}, {1, 1}, {1, 2}}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<EtV8BwInfo> infos;
        for (uint16_t b : c.blocks) {
            infos.push_back(Bandwidth(b));
        }
        std::vector<std::vector<std::pair<size_t, uint16_t>>> got;
        for (const auto& request : PlanEtV8LogRequests(infos)) {
            got.emplace_back();
            for (const EtV8LogBlock& entry : request) {
                got.back().push_back({entry.bandwidth, entry.block});
            }
        }
        EXPECT_EQ(got, c.requests) << ::testing::PrintToString(c.blocks);
    }
}

TEST(MmrfEtV8Selection, SwitchedOnSegmentsOfUserBands) {
    MmrfEtV8RouteInfo a{};
    a.band = 1;
    a.compRoute = 3;
    a.bwCount = 3;
    const uint16_t blk[] = {1, 2, 2};
    const uint32_t khz[] = {20000, 60000, 100000};
    const uint32_t on[] = {1, 0, 1};
    for (int s = 0; s < 3; ++s) {
        a.blkNum[s] = blk[s];
        a.bwBoundaryKhz[s] = khz[s];
        a.valid[s] = on[s];
    }
    MmrfEtV8RouteInfo other = a;
    other.band = 5;
    MmrfEtV8RouteInfo b = a;
    b.compRoute = 9;
    // Band 5 is not the user's: it neither adds nor counts as a route of band 1.
    const DpdV7Selection chosen = SelectEtV8Bandwidths(
        {a, other, b}, {1, 3},
        [](uint16_t route, uint32_t idx) { return !(route == 9 && idx == 0); });
    ASSERT_TRUE(chosen.refusal.empty());
    ASSERT_EQ(chosen.bwInfos.size(), 3u);
    EXPECT_EQ(chosen.bwInfos[1].bwIdxInRoute, 1u);
    EXPECT_EQ(chosen.bwInfos[1].bwBoundaryKhz, 100000u);
    EXPECT_EQ(chosen.bwInfos[2].compRoute, 9);
    EXPECT_EQ(chosen.bwInfos[2].routeIdxInBand, 1u);
    EXPECT_EQ(chosen.bwInfos[2].bwIdxInRoute, 1u);
    EXPECT_EQ(EtV8SectionName(16, chosen.bwInfos[2]), "LTE BAND1 CID9 BW1 ET");
    EXPECT_EQ(EtV8SectionName(32, chosen.bwInfos[0]), "NR n1 CID3 BW0 ET");
    EXPECT_EQ(EtV8SectionName(8, chosen.bwInfos[0]), "NR n1 CID3 BW0 ET");
    // Five blocks in a kept segment stop the walk.
    a.blkNum[2] = 5;
    EXPECT_FALSE(
        SelectEtV8Bandwidths({a}, {1}, [](uint16_t, uint32_t) { return true; }).refusal.empty());
}

}  // namespace
}  // namespace QUORCalibrationLibrary
