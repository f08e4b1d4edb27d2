// Configuration rows: what each kind accepts, what a refusal says and with which code,
// defaults and lists.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/config/config_rows.h"
#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr ConfigRow kCount{"Sec", "Count", ConfigKind::kInteger, "", 0, 100, "10", "the count"};
constexpr ConfigRow kPower{"Sec", "%s_POWER", ConfigKind::kReal, "dBm", -60,
                           40,    "0.1",      "the power"};
constexpr ConfigRow kSwitch{"Sec", "Switch", ConfigKind::kFlag, "", 0, 1, "0", "the switch"};
constexpr ConfigRow kAnySwitch{"Sec", "Switch",    ConfigKind::kNonZeroFlag, "", 0, 1,
                               "0",   "the switch"};
constexpr ConfigRow kByte{"Sec", "Byte", ConfigKind::kLowByte, "", 0, 0, "0", "the byte"};
constexpr ConfigRow kMask{"Sec", "mask", ConfigKind::kHexMask, "", 0, 0x1E, "0x1E", "the bands"};
constexpr ConfigRow kWord{"Sec", "Word", ConfigKind::kText, "",           0,
                          0,     "GSM",  "the band",        "GSM|DCS|PCS"};
constexpr ConfigRow kLevels{
    "Sec", "Levels", ConfigKind::kIntegerList, "", 0, 31, "1,2,3,", "the levels", nullptr, 1};
constexpr ConfigRow kPowers{"Sec", "Powers", ConfigKind::kRealList, "dBm", -60, 40, "", "powers"};
constexpr ConfigRow kOffsets{"Sec",   "Offsets", ConfigKind::kRealList, "dB", -60, 40,
                             "0,0,0", "offsets"};

class ConfigRowsTest : public ::testing::Test {
  protected:
    void Use(const std::string& text) {
        const std::string path = m_folder.File("rows.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        m_file = std::make_unique<TIniFile>(path.c_str());
    }
    // The detail of the refusal of `read`, or nothing when it reads.
    template <class Read>
    std::optional<std::string> Refusal(Read&& read) {
        CQuorErrorStatus status;
        ConfigReader reader(m_file.get(), status);
        try {
            read(reader);
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), 2002);
            return std::string(thrown.GetDetail());
        }
        return std::nullopt;
    }
    testing_support::TemporaryFolder m_folder;
    std::unique_ptr<TIniFile> m_file;
};

TEST_F(ConfigRowsTest, NumbersReadWholeOrAreRefusedNamingSectionKeyAndValue) {
    const struct {
        const char* value;
        std::optional<int32_t> count;  // nothing: refused
    } cases[] = {
        {"7", 7},
        {"  42 ", 42},
        {"+5", 5},
        {"5.0", 5},
        {"100", 100},
        {"0", 0},
        {"101", std::nullopt},
        {"-1", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"5.5", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Use(std::string("[Sec]\nCount=") + c.value + "\n");
        int32_t read = -99;
        const auto refusal = Refusal([&](ConfigReader& r) { read = r.Integer(kCount); });
        if (c.count) {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_EQ(read, *c.count);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(*refusal, "Section:[Sec], Keyword:Count, value:" + std::string(c.value));
        }
    }
}

TEST_F(ConfigRowsTest, RealsRefuseWhatIsNotAFiniteNumberInsideTheRow) {
    const struct {
        const char* value;
        std::optional<double> power;
    } cases[] = {
        {"-12.25", -12.25},       {"40", 40.0},
        {"-60.0", -60.0},         {"1e1", 10.0},
        {"40.001", std::nullopt}, {"1e30", std::nullopt},
        {"-1e308", std::nullopt}, {"1e400", std::nullopt},
        {"inf", std::nullopt},    {"nan", std::nullopt},
        {"+-3", std::nullopt},    {"3 dB", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Use(std::string("[Sec]\nDCS1800_POWER=") + c.value + "\n");
        double read = 0.0;
        const auto refusal = Refusal([&](ConfigReader& r) { read = r.Real(kPower, "DCS1800"); });
        if (c.power) {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_DOUBLE_EQ(read, *c.power);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(*refusal,
                      "Section:[Sec], Keyword:DCS1800_POWER, value:" + std::string(c.value));
        }
    }
}

TEST_F(ConfigRowsTest, AMissingKeyReadsAsTheRowsDefaultOrTheCallersFallback) {
    Use("[Sec]\nOther=1\n");
    const auto refusal = Refusal([&](ConfigReader& r) {
        EXPECT_EQ(r.Integer(kCount), 10);
        EXPECT_EQ(r.Integer(kCount, nullptr, 55), 55);
        EXPECT_DOUBLE_EQ(r.Real(kPower, "GSM850"), 0.1);
        // A fallback reads as its six-decimal text would.
        EXPECT_DOUBLE_EQ(r.Real(kPower, "GSM850", 0.12345678), 0.123457);
        EXPECT_FALSE(r.Flag(kSwitch));
        EXPECT_EQ(r.Mask(kMask), 0x1Eu);
        EXPECT_EQ(r.Text(kWord), "GSM");
        EXPECT_EQ(r.IntegerList(kLevels, nullptr, 16), (std::vector<int32_t>{1, 2, 3}));
        EXPECT_TRUE(r.RealList(kPowers, nullptr, 16).empty());
    });
    EXPECT_FALSE(refusal) << *refusal;
    // Without a file every read is its default.
    m_file.reset();
    EXPECT_FALSE(Refusal([&](ConfigReader& r) { EXPECT_EQ(r.Integer(kCount), 10); }));
}

// Flags and bytes keep every meaning an integer has for them: a boolean is on only for 1, a
// non-zero switch for anything but 0, a byte is the integer's low byte. Only what is no
// integer, or wider than the 32 bits it is read into, is refused.
TEST_F(ConfigRowsTest, FlagsMasksAndWordsKeepTheMeaningOfEveryValueTheirFieldGives) {
    const struct {
        const char* line;
        std::function<void(ConfigReader&)> read;
        const char* refusedValue;  // nullptr when it reads
    } cases[] = {
        {"Switch=1", [](ConfigReader& r) { EXPECT_TRUE(r.Flag(kSwitch)); }, nullptr},
        {"Switch=2", [](ConfigReader& r) { EXPECT_FALSE(r.Flag(kSwitch)); }, nullptr},
        {"Switch=-1", [](ConfigReader& r) { EXPECT_FALSE(r.Flag(kSwitch)); }, nullptr},
        {"Switch=2", [](ConfigReader& r) { EXPECT_TRUE(r.Flag(kAnySwitch)); }, nullptr},
        {"Switch=-7", [](ConfigReader& r) { EXPECT_TRUE(r.Flag(kAnySwitch)); }, nullptr},
        {"Switch=0", [](ConfigReader& r) { EXPECT_FALSE(r.Flag(kAnySwitch)); }, nullptr},
        {"Switch=Y", [](ConfigReader& r) { r.Flag(kSwitch); }, "Y"},
        {"Switch=", [](ConfigReader& r) { r.Flag(kAnySwitch); }, ""},
        {"Switch=4294967297", [](ConfigReader& r) { r.Flag(kAnySwitch); }, "4294967297"},
        {"Byte=256", [](ConfigReader& r) { EXPECT_EQ(r.LowByte(kByte), 0); }, nullptr},
        {"Byte=256", [](ConfigReader& r) { EXPECT_FALSE(r.Flag(kByte)); }, nullptr},
        {"Byte=257", [](ConfigReader& r) { EXPECT_EQ(r.Integer(kByte), 1); }, nullptr},
        {"Byte=-1", [](ConfigReader& r) { EXPECT_EQ(r.LowByte(kByte), 255); }, nullptr},
        {"Byte=1x", [](ConfigReader& r) { r.LowByte(kByte); }, "1x"},
        {"mask=0x06", [](ConfigReader& r) { EXPECT_EQ(r.Mask(kMask), 6u); }, nullptr},
        {"mask=1e", [](ConfigReader& r) { EXPECT_EQ(r.Mask(kMask), 0x1Eu); }, nullptr},
        {"mask=0", [](ConfigReader& r) { r.Mask(kMask); }, "0"},
        {"mask=0x01", [](ConfigReader& r) { r.Mask(kMask); }, "0x01"},
        {"mask=0x3E", [](ConfigReader& r) { r.Mask(kMask); }, "0x3E"},
        {"mask=0x80000000", [](ConfigReader& r) { r.Mask(kMask); }, "0x80000000"},
        {"mask=zz", [](ConfigReader& r) { r.Mask(kMask); }, "zz"},
        {"mask=", [](ConfigReader& r) { r.Mask(kMask); }, ""},
        {"Word=PCS", [](ConfigReader& r) { EXPECT_EQ(r.Text(kWord), "PCS"); }, nullptr},
        {"Word=XYZ", [](ConfigReader& r) { r.Text(kWord); }, "XYZ"},
        {"Word=", [](ConfigReader& r) { r.Text(kWord); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Use(std::string("[Sec]\n") + c.line + "\n");
        const auto refusal = Refusal(c.read);
        if (c.refusedValue == nullptr) {
            EXPECT_FALSE(refusal) << *refusal;
        } else {
            ASSERT_TRUE(refusal);
            const std::string line = c.line;
            EXPECT_EQ(*refusal, "Section:[Sec], Keyword:" + line.substr(0, line.find('=')) +
                                    ", value:" + c.refusedValue);
        }
    }
}

// An entry a list lacks is refused, not dropped: "1,,2" would otherwise read as "1,2" and
// shift every later entry. An empty value is refused unless the default is empty too; one
// separator after the last entry is the writers' habit and ends the list.
TEST_F(ConfigRowsTest, ListsRefuseEmptyEntriesAndCheckEveryElementTheirCountAndCapacity) {
    const struct {
        const char* value;
        std::vector<int32_t> levels;
        bool refused;
    } cases[] = {
        {"19,18, 17", {19, 18, 17}, false},
        {"1 2\t3;4", {1, 2, 3, 4}, false},
        {"1,2,3,4,5,6", {1, 2, 3, 4}, false},  // the field takes four
        {"", {}, true},
        {",,,,", {}, true},
        {"1,,2", {}, true},
        {",1,2", {}, true},
        {"19,18,17,", {19, 18, 17}, false},  // a separator may end the list
        {"19,18,17,,", {}, true},
        {"3,-1,2", {}, true},
        {"3,x,2", {}, true},
        {"nan,3,7", {}, true},
        {"40", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Use(std::string("[Sec]\nLevels=") + c.value + "\n");
        std::vector<int32_t> read;
        const auto refusal =
            Refusal([&](ConfigReader& r) { read = r.IntegerList(kLevels, nullptr, 4); });
        if (!c.refused) {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_EQ(read, c.levels);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_EQ(*refusal, "Section:[Sec], Keyword:Levels, value:" + std::string(c.value));
        }
    }
    Use("[Sec]\nPowers=5,7.5,inf\nOffsets=\n");
    EXPECT_EQ(Refusal([](ConfigReader& r) { r.RealList(kPowers, nullptr, 16); }),
              std::optional<std::string>("Section:[Sec], Keyword:Powers, value:5,7.5,inf"));
    EXPECT_EQ(Refusal([](ConfigReader& r) { r.RealList(kOffsets, nullptr, 16); }),
              std::optional<std::string>("Section:[Sec], Keyword:Offsets, value:"));
    // With an empty default an empty value is the list of none.
    Use("[Sec]\nPowers=\n");
    EXPECT_FALSE(
        Refusal([](ConfigReader& r) { EXPECT_TRUE(r.RealList(kPowers, nullptr, 16).empty()); }));
    // A row whose empty value means no entry reads it as none despite its default; a missing
    // entry is still refused.
    static constexpr ConfigRow kBands{
        "Sec", "Bands", ConfigKind::kIntegerList, "", 0, 65535, "1,2,3", "bands", nullptr, 0, true};
    const struct {
        const char* value;
        bool refused;
    } emptyCases[] = {{"", false}, {" ", false}, {",,", true}, {"1,,2", true}};
    for (const auto& c : emptyCases) {
        SCOPED_TRACE(c.value);
        Use(std::string("[Sec]\nBands=") + c.value + "\n");
        std::vector<int32_t> read{-1};
        const auto refusal =
            Refusal([&](ConfigReader& r) { read = r.IntegerList(kBands, nullptr, 16); });
        if (c.refused) {
            EXPECT_EQ(refusal, std::optional<std::string>("Section:[Sec], Keyword:Bands, value:" +
                                                          std::string(c.value)));
        } else {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_TRUE(read.empty());
        }
    }
    Use("[Other]\nKey=1\n");
    EXPECT_EQ(Refusal([](ConfigReader& r) {
                  EXPECT_EQ(r.IntegerList(kBands, nullptr, 16), (std::vector<int32_t>{1, 2, 3}));
              }),
              std::nullopt);
}

// The code is the file's: 1002 for a value of the CFG, 2002 for one of the INI of initial
// values (and for a file that is neither), or the one the item names.
TEST_F(ConfigRowsTest, ARefusalCarriesTheFilesCodeOrTheItemsAndTheItemsStatus) {
    const struct {
        int32_t fileCode;
        int32_t itemCode;
        int32_t expected;
    } cases[] = {{1002, 0, 1002}, {2002, 0, 2002}, {0, 0, 2002}, {1002, 2563, 2563}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileCode);
        Use("[Sec]\nCount=500\n");
        m_file->SetRefusal(c.fileCode, UINT32_MAX);
        CQuorErrorStatus status;
        status.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC, MODE_INDEX_NONE);
        const std::string itemText = status.GetItemText();
        ConfigReader reader(m_file.get(), status, c.itemCode);
        try {
            reader.Integer(kCount);
            ADD_FAILURE() << "500 was read";
        } catch (const CQuorErrorStatus& thrown) {
            EXPECT_EQ(thrown.GetCode(), c.expected);
            EXPECT_EQ(std::string(thrown.GetItemText()), itemText);
            EXPECT_STREQ(thrown.GetDetail(), "Section:[Sec], Keyword:Count, value:500");
        }
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
