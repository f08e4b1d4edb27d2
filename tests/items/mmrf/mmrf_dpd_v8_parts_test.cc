// The eighth-generation DPD data parts without the phone: a bandwidth's initial records from
// its INI section (counts, conversions, refusals) and the calibration-data keys of returned
// records, whose bytes are placed at the record layout's own offsets.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_dpd_v8_parts.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kSection = "LTE BAND1 CID3 BW20000 DPD";

std::string Numbers(int count, int first) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::to_string(first + i);
    }
    return text;
}

class MmrfDpdV8PartsTest : public ::testing::Test {
  protected:
    // An INI file holding `body` under the section.
    TIniFile& Ini(const std::string& body) {
        // One file per test: the tests may run side by side.
        const std::string path = ::testing::TempDir() + "dpd_v8_parts_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 ".ini";
        std::ofstream(path) << "[" << kSection << "]\n" << body;
        ini_ = std::make_unique<TIniFile>(path.c_str());
        return *ini_;
    }
    bool Read(const std::string& body, uint32_t bitmap, uint16_t blkNum) {
        return ReadDpdV8InitialRecords(&Ini(body), status_, kSection, bitmap, 1, 3, blkNum,
                                       &records_, &fault_);
    }
    // A control part of `blkNum` blocks whose algorithm parameters are `parameters` values.
    static std::string Control(uint16_t blkNum, int parameters,
                               const char* prf = "1.99,1.5,0,0,0,0",
                               const char* supply1 = "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,5.2V") {
        return std::string("Pa control prf = ") + prf +
               "\nPa control dc2dc level Num1 = " + supply1 +
               "\nDPD Algorithm Parameter = " + Numbers(parameters, 1) +
               "\nDPD Algorithm Parameter Edge0 = " + Numbers(3 * blkNum, 100) +
               "\nDPD Algorithm Parameter Edge1 = " + Numbers(3 * blkNum, 200) + "\n";
    }

    std::unique_ptr<TIniFile> ini_;
    CQuorErrorStatus status_;
    DpdV8BwRecords records_;
    DpdV7IniFault fault_;
};

TEST_F(MmrfDpdV8PartsTest, ControlListsMustHoldTheBlocksValuesAndAreConverted) {
    // blk_num 2 needs 16 algorithm parameters: 15 are refused with the count line.
    EXPECT_FALSE(Read(Control(2, 15), 0x2, 2));
    EXPECT_EQ(fault_.code, 2002);
    EXPECT_EQ(fault_.log, std::string("Number of DPD Algorithm Parameter is not equal to 16 @ [") +
                              kSection + "]");
    EXPECT_EQ(fault_.detail, std::string("Section:[") + kSection +
                                 "], Keyword:DPD Algorithm Parameter, value:" + Numbers(15, 1));
    // No key at all is a count of none.
    EXPECT_FALSE(Read("Version = 1\n", 0x2, 1));
    EXPECT_EQ(fault_.log, std::string("Number of DPD Algorithm Parameter is not equal to 8 @ [") +
                              kSection + "]");

    ASSERT_TRUE(Read(Control(2, 16), 0x2, 2)) << fault_.log;
    ASSERT_EQ(records_.control.size(), 2u);
    EXPECT_TRUE(records_.paGain.empty());
    EXPECT_TRUE(records_.cheq.empty());
    const MmrfDpdV8Control& second = records_.control[1];
    EXPECT_EQ(second.band, 1);
    EXPECT_EQ(second.compRoute, 3);
    EXPECT_EQ(second.algorithmParameter[0], 9);
    EXPECT_EQ(second.algorithmParameter[7], 16);
    EXPECT_EQ(second.algorithmParameterEdge[0][0], 103);  // block 1's first edge-0 value
    EXPECT_EQ(second.algorithmParameterEdge[2][1], 205);
    EXPECT_EQ(second.paControlPrf[0], 63);  // 1.99 x 32 = 63.68, cut toward zero
    EXPECT_EQ(second.paControlPrf[1], 48);
    EXPECT_EQ(second.dc2dcLevel[7][1], 52);  // "5.2V"
    EXPECT_EQ(second.dc2dcLevel[0][1], 9);
    EXPECT_EQ(second.dc2dcLevel[0][0], 9);  // the default supplies of the other columns

    // Five blocks would need 40 values where 32 are read: no list describes them (which is why
    // the bandwidth selection refuses them).
    EXPECT_FALSE(Read(Control(5, 40), 0x2, 5));
    EXPECT_EQ(fault_.log, std::string("Number of DPD Algorithm Parameter is not equal to 40 @ [") +
                              kSection + "]");
}

TEST_F(MmrfDpdV8PartsTest, RefusedValuesCarryTheirCodes) {
    struct Case {
        const char* name;
        std::string body;
        uint32_t bitmap;
        int32_t code;
        std::string log;  // the count line
        uint16_t blkNum = 1;
    };
    const Case cases[] = {
        {"five prf values", Control(1, 8, "1,2,3,4,5"), 0x2, 2002,
         std::string("Number of Pa control prf is not equal to 6 @ [") + kSection + "]"},
        {"seven supplies", Control(1, 8, "0,0,0,0,0,0", "0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"), 0x2,
         2002,
         std::string("Number of Pa control dc2dc level Num1 is not equal to 8 @ [") + kSection +
             "]"},
        {"eleven CHEQ data1", "CHEQ Data1 = " + Numbers(11, 0) + "\n", 0x10, 2002,
         std::string("Number of CHEQ Data1 is not equal to 12 @ [") + kSection + "]"},
        {"Tx compensations of one block for two",
         "Tx compensation pa gain Num0 = " + Numbers(16, 0) + "\n", 0x4, 2002,
         std::string("Number of Tx compensation pa gain Num0 is not equal to 32 @ [") + kSection +
             "]",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Read(c.body, c.bitmap, c.blkNum));
        EXPECT_EQ(fault_.code, c.code);
        EXPECT_EQ(fault_.log, c.log);
    }
    // A supply outside the level table, and a negative prf its unsigned field cannot hold.
    EXPECT_THROW(
        Read(Control(1, 8, "0,0,0,0,0,0", "0.0V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V,0.9V"), 0x2, 1),
        CQuorErrorStatus);
    try {
        Read(Control(1, 8, "-1,0,0,0,0,0"), 0x2, 1);
        ADD_FAILURE() << "a negative prf was taken";
    } catch (const CQuorErrorStatus& refused) {
        EXPECT_EQ(refused.GetCode(), 2002);
    }
    // The LUT part is never read from the file: nothing is needed for it.
    EXPECT_TRUE(Read("", 0x8, 4));
    EXPECT_TRUE(records_.lut.empty());
}

// A record's bytes with `value` of `width` bytes at `offset`.
template <typename Record>
void Put(Record* record, size_t offset, int64_t value, size_t width) {
    std::memcpy(reinterpret_cast<uint8_t*>(record) + offset, &value, width);
}

// The `index`-th comma-separated value of the key's text.
std::string Nth(const std::vector<std::pair<std::string, std::string>>& keys,
                const std::string& key, size_t index, size_t* count = nullptr) {
    for (const auto& pair : keys) {
        if (pair.first == key) {
            std::vector<std::string> values;
            size_t at = 0;
            while (true) {
                const size_t comma = pair.second.find(',', at);
                values.push_back(pair.second.substr(at, comma - at));
                if (comma == std::string::npos) {
                    break;
                }
                at = comma + 1;
            }
            if (count != nullptr) {
                *count = values.size();
            }
            return index < values.size() ? values[index] : "<short>";
        }
    }
    return "<none>";
}

TEST_F(MmrfDpdV8PartsTest, ResultKeysReadTheRecordsAtTheirLayoutsOffsets) {
    DpdV8BwRecords records;
    records.control.assign(2, MmrfDpdV8Control{});
    records.paGain.assign(2, MmrfDpdV8PaGain{});
    records.lut.assign(2, MmrfDpdV8Lut{});
    records.cheq.assign(2, MmrfDpdV8Cheq{});
    Put(&records.control[0], 58 + 6 * 7 + 5, 52, 1);              // dc2dc row 7 of column 5
    Put(&records.control[0], 46 + 2 * 1, 63, 2);                  // prf of level 1
    Put(&records.control[1], 34 + 4 * 2 + 2 * 1, -7, 2);          // block 1, edge 1, element 2
    Put(&records.paGain[1], 12 + 12 * 1 + 2 * 2, 64, 2);          // block 1, frequency 1, column 2
    Put(&records.lut[0], 3120 + 24 * 1 + 12 * 0 + 2 * 3, -9, 2);  // norm edge 0, k 1, n 3
    Put(&records.lut[1], 4 * (54 * 2 + 9 * 1 + 3 * 2 + 0), 777, 4);  // block 1, j 2, n 1, d 2, c 0
    Put(&records.cheq[0], 128 + 128 * 3, 44, 2);                     // data1 of case 3
    Put(&records.cheq[0], 130 + 128 * 11, -3, 2);                    // data2 of case 11
    Put(&records.cheq[0], 4 + 128 * 2 + 4 * 30, 123456, 4);          // data0 word 30 of case 2

    const auto keys = DpdV8ResultKeys(3, 0x1F, records);
    // "Calibration Idx", 17 control keys, 7 PA gain keys, 180 LUT keys, 16 CHEQ keys.
    EXPECT_EQ(keys.size(), 1u + 17u + 7u + 180u + 16u);
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), std::make_pair(std::string("Calibration Idx"), std::string("3")));
    EXPECT_EQ(Nth(keys, "Pa control dc2dc level Num5", 7), "5.2V");
    EXPECT_EQ(Nth(keys, "Pa control dc2dc level Num5", 6), "0.0V");
    EXPECT_EQ(Nth(keys, "Pa control prf", 1), "1.96875");
    size_t count = 0;
    // Per-block keys: block 0's values first.
    EXPECT_EQ(Nth(keys, "DPD Algorithm Parameter Edge1", 3 + 2, &count), "-7");
    EXPECT_EQ(count, 6u);
    EXPECT_EQ(Nth(keys, "Tx compensation pa gain Num2", 16 + 1, &count), "2.00000");
    EXPECT_EQ(count, 32u);
    EXPECT_EQ(Nth(keys, "DPD Norm Edge0 Num3", 1), "-9");
    EXPECT_EQ(Nth(keys, "DPD LUT Gain Num1 Depth2 0", 8 + 2), "777");
    EXPECT_EQ(Nth(keys, "CHEQ Data1", 3), "44");
    EXPECT_EQ(Nth(keys, "CHEQ Data2", 11), "-3");
    EXPECT_EQ(Nth(keys, "CHEQ Data0 Case2", 30), "123456");

    // Only the bitmap's groups are written.
    const auto paGainOnly = DpdV8ResultKeys(3, 0x4, records);
    EXPECT_EQ(paGainOnly.size(), 1u + 7u);
    EXPECT_EQ(Nth(paGainOnly, "Version", 0), "<none>");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
