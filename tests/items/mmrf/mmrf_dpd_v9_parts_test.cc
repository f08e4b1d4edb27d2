// The ninth-generation DPD data parts without the phone: the part table against the record
// layouts (sizes, no field over another), a bandwidth's records read from its section at the
// layouts' own offsets, the refusals of counts and values, and a write-then-read round trip
// that must give back the same bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_dpd_v9_parts.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr const char* kSection = "LTE BAND1 CID3 BW20000 DPD";

std::string Numbers(int count, int first, int step = 1) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::to_string(first + i * step);
    }
    return text;
}

std::string Repeat(const char* value, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? "," : "") + std::string(value);
    }
    return text;
}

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

size_t Width(DpdV9Cell cell) {
    return cell == DpdV9Cell::kU32                                ? 4
           : (cell == DpdV9Cell::kU16 || cell == DpdV9Cell::kI16) ? 2
                                                                  : 1;
}

// Calls `visit`(field, byte place) for every byte of every cell of the part's fields.
template <typename Visit>
void ForEachCellByte(const DpdV9PartRow& part, Visit&& visit) {
    for (size_t f = 0; f < part.fieldCount; ++f) {
        const DpdV9Field& field = part.fields[f];
        for (int a = 0; a < field.outer; ++a) {
            for (int b = 0; b < field.inner; ++b) {
                for (size_t v = 0; v < field.values; ++v) {
                    const size_t at = field.offset + a * field.outerStride + b * field.innerStride +
                                      v * field.valueStride;
                    for (size_t i = 0; i < Width(field.cell); ++i) {
                        visit(field, at + i, i);
                    }
                }
            }
        }
    }
}

class MmrfDpdV9PartsTest : public ::testing::Test {
  protected:
    TIniFile& Ini(const std::string& body, const char* tag = "") {
        const std::string path = ::testing::TempDir() + "dpd_v9_parts_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                 tag + ".ini";
        std::ofstream(path) << "[" << kSection << "]\n" << body;
        inis_.push_back(std::make_unique<TIniFile>(path.c_str()));
        return *inis_.back();
    }
    bool Read(const std::string& body, uint32_t bitmap, uint16_t blkNum, bool lenient = false) {
        lists_ = DpdV9PartLists();
        fault_ = DpdV7IniFault();
        return ReadDpdV9Parts(&Ini(body), status_, kSection, bitmap, 7, 3, blkNum, lenient, &lists_,
                              &fault_);
    }
    // The keys of `lists` as section text.
    static std::string Text(const DpdV9PartLists& lists, uint32_t present, uint16_t blkNum) {
        std::string body;
        for (const auto& [key, value] : DpdV9SectionKeys(lists, present, 0, blkNum, false, 3)) {
            body += key + " = " + value + "\n";
        }
        return body;
    }

    std::vector<std::unique_ptr<TIniFile>> inis_;
    CQuorErrorStatus status_;
    DpdV9PartLists lists_;
    DpdV7IniFault fault_;
};

TEST(MmrfDpdV9PartTable, RecordSizesAndNoFieldOverAnother) {
    const uint16_t sizes[kDpdV9Parts] = {12, 116,  126,  1904, 1540, 200, 110,
                                         4,  3844, 1156, 8,    200,  120, 1632};
    for (unsigned k = 0; k < kDpdV9Parts; ++k) {
        SCOPED_TRACE(k);
        const DpdV9PartRow& part = DpdV9Part(k);
        EXPECT_EQ(part.bit, k);
        EXPECT_EQ(part.bytes, sizes[k]);
        std::set<size_t> taken;
        ForEachCellByte(part, [&](const DpdV9Field& field, size_t at, size_t) {
            EXPECT_LT(at, part.bytes) << field.key;
            EXPECT_TRUE(taken.insert(at).second) << field.key << " @" << at;
        });
    }
    // 12 bytes of bandwidth info, then every other part once per block.
    EXPECT_EQ(DpdV9BandwidthBytes(0x1E1, 2), 12u + 2u * (200 + 110 + 4 + 3844));
    EXPECT_EQ(DpdV9BandwidthBytes(0x1, 4), 12u);
}

TEST_F(MmrfDpdV9PartsTest, ValuesLandAtTheLayoutsOffsetsBlockAfterBlock) {
    // Part 3 of two blocks: "DPD Comp Num%d Coef%d" holds rows 0 to 7 of block 0, then block 1;
    // element [row][coef][num] of u32[8][8][7]. Part 13 is the same over six columns.
    std::string body;
    for (int n = 0; n < 7; ++n) {
        body += "DPD Norm Num" + std::to_string(n) + " = " + Numbers(16, -100 * n) + "\n";
        for (int c = 0; c < 8; ++c) {
            body += "DPD Comp Num" + std::to_string(n) + " Coef" + std::to_string(c) + " = " +
                    Numbers(16, 1000 * n + 100 * c) + "\n";
        }
    }
    body += "PA section number table1 = 9\nCHEQ Data0 Case07 = " + Numbers(31, 70) +
            "\nCHEQ Data0 Case7 = " + Numbers(31, 7) + "\n";
    ASSERT_TRUE(Read(body, (1u << 3) | (1u << 13), 2)) << fault_.log;
    ASSERT_EQ(lists_[3].size(), 2u);
    ASSERT_EQ(lists_[13].size(), 2u);
    // Num3 Coef5, row 6 of block 1 is the 15th value: 3000 + 500 + 14.
    EXPECT_EQ(Cell(lists_[3][1], ((6 * 8 + 5) * 7 + 3) * 4, 4, false), 3514);
    EXPECT_EQ(Cell(lists_[3][0], ((2 * 8 + 0) * 7 + 6) * 4, 4, false), 6002);
    EXPECT_EQ(Cell(lists_[3][1], 1792 + (4 * 7 + 2) * 2, 2, true), -200 + 12);
    EXPECT_EQ(Cell(lists_[13][1], ((6 * 8 + 5) * 6 + 3) * 4, 4, false), 3514);
    EXPECT_EQ(Cell(lists_[13][0], 1536 + (7 * 6 + 5) * 2, 2, true), -500 + 7);

    // Part 8 names its cases with two digits, part 4 with one.
    ASSERT_TRUE(Read(body, (1u << 4) | (1u << 8), 1)) << fault_.log;
    EXPECT_EQ(Cell(lists_[8][0], 4 + 7 * 128 + 30 * 4, 4, false), 100);
    EXPECT_EQ(Cell(lists_[4][0], 4 + 7 * 128, 4, false), 7);

    // Part 11: the table index of the integer key, the bandwidth's band and route.
    ASSERT_TRUE(Read(
        body +
            "Pa control prf = 0,0,0,0,0,0\n"
            "Tx compensation pa gain pa 0 temperature = 0,0,0,0,0,0,0,0\n"
            "DPD Algorithm Parameter = 1,2,3,4,5,6,7,8\n"
            "Center pa gain offset table0 = -1,-2,-3,-4,-5,-6\n"
            "Center pa gain offset table1 = 1,2,3,4,5,6\n"
            "Pa dynamic vcc scale table0 = 1,2,3,4,5\n"
            "Pa dynamic vcc scale table1 = 1,2,3,4,7.99\n"
            "Pa gain slope table0 = 0,0,0,0,0\nPa gain slope table1 = 0,0,0,0,0\n" +
            [] {
                std::string s;
                for (int t = 0; t < 2; ++t) {
                    for (int n = 0; n < 6; ++n) {
                        s += "Pa control table" + std::to_string(t) + " dc2dc level Num" +
                             std::to_string(n) + " = " +
                             Repeat(t == 1 && n == 4 ? "1.2V" : "0.9V", 8) + "\n";
                    }
                }
                return s;
            }(),
        1u << 11, 1))
        << fault_.log;
    const std::vector<uint8_t>& table = lists_[11].at(0);
    EXPECT_EQ(Cell(table, 8, 2, false), 7);   // band
    EXPECT_EQ(Cell(table, 10, 2, false), 3);  // comp_route
    EXPECT_EQ(Cell(table, 14, 1, false), 9);
    EXPECT_EQ(Cell(table, 36 + (1 * 6 + 5) * 2, 2, true), 6);
    EXPECT_EQ(Cell(table, 36 + 2, 2, true), -2);
    EXPECT_EQ(Cell(table, 15 + 5 + 4, 1, false), 255);  // 7.99 x 32 cut toward zero
    // [table 1][row 3][num 4] of u8[2][8][6]: 1.2V is level 12.
    EXPECT_EQ(Cell(table, 88 + (8 + 3) * 6 + 4, 1, false), 12);
    EXPECT_EQ(Cell(table, 88 + 3 * 6 + 4, 1, false), 9);

    // Part 9: each Num's I, Q and P coefficients and gain norm side by side, 24 bytes a value,
    // 192 bytes a Num.
    ASSERT_TRUE(Read("DPD Comp Num2 Coef_I = " + Numbers(8, 10) + "\nDPD Comp Num2 Coef_Q = " +
                         Numbers(8, 20) + "\nDPD Comp Num2 Coef_P = " + Numbers(8, 30) +
                         "\nDPD Comp Num2 GainNorm = " + Numbers(8, -40) + "\n",
                     1u << 9, 1))
        << fault_.log;
    const std::vector<uint8_t>& tuning = lists_[9].at(0);
    EXPECT_EQ(Cell(tuning, 0 + 2 * 192 + 3 * 24, 4, false), 13);
    EXPECT_EQ(Cell(tuning, 4 + 2 * 192 + 3 * 24, 4, false), 23);
    EXPECT_EQ(Cell(tuning, 8 + 2 * 192 + 3 * 24, 4, false), 33);
    EXPECT_EQ(Cell(tuning, 12 + 2 * 192 + 3 * 24, 2, true), -37);
}

TEST_F(MmrfDpdV9PartsTest, CountsDefaultsAndRefusals) {
    const std::string prf6 = "Pa control prf = 1,2,3,4,5,6\n";
    // Part 1 needs seven prf values where parts 5 and 11 need six.
    EXPECT_FALSE(Read(prf6, 1u << 1, 1));
    EXPECT_EQ(fault_.code, 2002);
    EXPECT_EQ(fault_.log,
              std::string("Number of Pa control prf is not equal to 7 @ [") + kSection + "]");
    EXPECT_EQ(fault_.detail, std::string("Section:[") + kSection + "], Keyword:Pa control prf");
    EXPECT_TRUE(lists_[1].empty());

    // Part 5 reads from its zero defaults, with "0.0V" supplies only when lenient; the parts
    // before a count fault stay kept.
    ASSERT_TRUE(Read(prf6, 1u << 5, 1, true)) << fault_.log;
    ASSERT_EQ(lists_[5].size(), 1u);
    EXPECT_EQ(Cell(lists_[5][0], 134 + 5 * 2, 2, false), 6 * 32);
    EXPECT_EQ(Cell(lists_[5][0], 8, 2, true), 0);
    EXPECT_EQ(Cell(lists_[5][0], 148, 1, false), 0);
    try {
        Read(prf6, 1u << 5, 1, false);
        ADD_FAILURE() << "a 0.0V supply was taken outside an import";
    } catch (const CQuorErrorStatus& refused) {
        EXPECT_EQ(refused.GetCode(), 3000);
    }
    // The default of a per-block key is one block's: two blocks need the key.
    EXPECT_FALSE(Read(prf6, (1u << 6) | (1u << 5), 2, true));
    EXPECT_EQ(fault_.log,
              std::string("Number of Initial Tx compensation pa gain Num0 is not equal to 32 @ [") +
                  kSection + "]");
    EXPECT_TRUE(lists_[5].empty());

    // A count fault in part 6 keeps the records part 5 gave before it.
    EXPECT_FALSE(Read(prf6 + "Pa control pa gain = 1\n", (1u << 5) | (1u << 6), 1, true));
    EXPECT_EQ(lists_[5].size(), 1u);
    EXPECT_TRUE(lists_[6].empty());
    // Values their fields cannot hold are refused with 2002 instead of wrapping.
    struct Refused {
        std::string body;
        unsigned part;
    };
    const Refused refused[] = {
        {"Cal done = 256\n", 6},                     // u8
        {"Pa control pa gain = -1,0,0,0,0,0\n", 6},  // u16 of 1/32
        {"CHEQ Cal cbw info = 1.5\n", 7},            // a whole number
        {"CHEQ Data1 = 65536," + Repeat("0", 29) + "\n", 8},
        {"DPD Comp Tuning Done = -1\n", 9},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.body);
        try {
            Read(c.body, 1u << c.part, 1, true);
            ADD_FAILURE() << "taken";
        } catch (const CQuorErrorStatus& error) {
            EXPECT_EQ(error.GetCode(), 2002);
        }
    }
}

TEST_F(MmrfDpdV9PartsTest, OneSixteenthFieldsAreCutTowardZeroAndWrittenBack) {
    std::string body = "Cal done = 1\nPa control pa gain = 1.99,-0,0,0,0,0\n";
    for (int n = 0; n < 6; ++n) {
        body += "Tx compensation pa gain Num" + std::to_string(n) + " = -1.99," +
                Repeat("0.5", 15) + "\n";
    }
    ASSERT_TRUE(Read(body, 1u << 6, 1, true)) << fault_.log;
    EXPECT_EQ(Cell(lists_[6][0], 2, 1, true), -31);
    EXPECT_EQ(Cell(lists_[6][0], 98, 2, false), 63);
    bool found = false;
    for (const auto& [key, value] : DpdV9SectionKeys(lists_, 1u << 6, 0, 1, true, 3)) {
        if (key == "Tx compensation pa gain Num0") {
            found = true;
            EXPECT_EQ(value.substr(0, value.find(',')), "-1.93750");
        }
        EXPECT_NE(key, "DPD Algorithm Parameter");  // not a part 6 key
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(DpdV9SectionKeys(lists_, 1u << 6, 0, 1, true, 3).front(),
              (std::pair<std::string, std::string>{"Calibration Idx", "3"}));
}

// Records of every readable part with random values in their fields, written and read again.
// Parts that share key names ("Pa control prf" of parts 1, 5 and 11) never share a section:
// the groups are the eighth generation's parts, the phone's bitmaps (0x3E1) and the two-table
// parts.
TEST_F(MmrfDpdV9PartsTest, WrittenSectionsReadBackToTheSameBytes) {
    std::mt19937 random(162);
    for (const uint32_t present : {0x1Eu, 0x3E0u, 0x3800u}) {
        for (uint16_t blkNum : {uint16_t{1}, uint16_t{3}}) {
            SCOPED_TRACE(blkNum);
            SCOPED_TRACE(present);
            DpdV9PartLists made;
            for (unsigned k = 1; k < kDpdV9Parts; ++k) {
                if ((present >> k & 1u) == 0) {
                    continue;
                }
                const DpdV9PartRow& part = DpdV9Part(k);
                std::vector<uint8_t> once(part.bytes);
                for (uint16_t block = 0; block < blkNum; ++block) {
                    std::vector<uint8_t> record(part.bytes);
                    ForEachCellByte(part, [&](const DpdV9Field& field, size_t at, size_t i) {
                        uint8_t byte = static_cast<uint8_t>(random());
                        if (field.form == DpdV9Form::kSupply) {
                            byte = static_cast<uint8_t>(1 + random() % 52);
                        } else if (field.form == DpdV9Form::kBand) {
                            byte = static_cast<uint8_t>(i == 0 ? 7 : 0);
                        } else if (field.form == DpdV9Form::kRoute) {
                            byte = static_cast<uint8_t>(i == 0 ? 3 : 0);
                        }
                        if (block == 0) {
                            once[at] = byte;
                        }
                        const bool perBlock = field.count != DpdV9Count::kOnce;
                        record[at] = perBlock ? byte : once[at];
                    });
                    made[k].push_back(record);
                }
            }
            ASSERT_TRUE(Read(Text(made, present, blkNum), present, blkNum, true)) << fault_.log;
            for (unsigned k = 1; k < kDpdV9Parts; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(lists_[k], made[k]);
            }
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
