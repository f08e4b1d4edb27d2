// Configuration rows: what each kind accepts, what a refusal says, defaults and lists.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "items/base/config_rows.h"
#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr ConfigRow kCount{"Sec", "Count", ConfigKind::kInteger, "", 0, 100, "10", "the count"};
constexpr ConfigRow kPower{"Sec", "%s_POWER", ConfigKind::kReal, "dBm", -60,
                           40,    "0.1",      "the power"};
constexpr ConfigRow kSwitch{"Sec", "Switch", ConfigKind::kFlag, "", 0, 1, "0", "the switch"};
constexpr ConfigRow kMask{"Sec", "mask", ConfigKind::kHexMask, "", 0, 0x1E, "0x1E", "the bands"};
constexpr ConfigRow kWord{"Sec", "Word", ConfigKind::kText, "",           0,
                          0,     "GSM",  "the band",        "GSM|DCS|PCS"};
constexpr ConfigRow kLevels{
    "Sec", "Levels", ConfigKind::kIntegerList, "", 0, 31, "1,2,3,", "the levels", nullptr, 1};
constexpr ConfigRow kPowers{"Sec", "Powers", ConfigKind::kRealList, "dBm", -60, 40, "", "powers"};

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

TEST_F(ConfigRowsTest, NumbersReadWholeOrAreRefusedWithSectionKeyValueAndWhy) {
    const struct {
        const char* value;
        std::optional<int32_t> count;  // nothing: refused
        const char* why;
    } cases[] = {
        {"7", 7, ""},
        {"  42 ", 42, ""},
        {"+5", 5, ""},
        {"5.0", 5, ""},
        {"100", 100, ""},
        {"0", 0, ""},
        {"101", std::nullopt, "Sec: Count = 101 (outside 0..100, the count)"},
        {"-1", std::nullopt, "Sec: Count = -1 (outside 0..100, the count)"},
        {"2147483648", std::nullopt, "Sec: Count = 2147483648 (outside 0..100, the count)"},
        {"99999999999999999999999", std::nullopt, "outside 0..100"},
        {"abc", std::nullopt, "Sec: Count = abc (not an integer)"},
        {"12abc", std::nullopt, "Sec: Count = 12abc (not an integer)"},
        {"5.5", std::nullopt, "(not an integer)"},
        {"", std::nullopt, "Sec: Count =  (not an integer)"},
        {"0x10", std::nullopt, "(not an integer)"},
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
            EXPECT_NE(refusal->find(c.why), std::string::npos) << *refusal;
        }
    }
}

TEST_F(ConfigRowsTest, RealsRefuseWhatIsNotAFiniteNumberInsideTheRow) {
    const struct {
        const char* value;
        std::optional<double> power;
        const char* why;
    } cases[] = {
        {"-12.25", -12.25, ""},
        {"40", 40.0, ""},
        {"-60.0", -60.0, ""},
        {"1e1", 10.0, ""},
        {"40.001", std::nullopt, "Sec: DCS1800_POWER = 40.001 (outside -60..40 dBm, the power)"},
        {"1e30", std::nullopt, "outside -60..40 dBm"},
        {"-1e308", std::nullopt, "outside -60..40 dBm"},
        {"1e400", std::nullopt, "(not a finite number)"},
        {"inf", std::nullopt, "(not a finite number)"},
        {"nan", std::nullopt, "(not a finite number)"},
        {"+-3", std::nullopt, "(not a finite number)"},
        {"3 dB", std::nullopt, "(not a finite number)"},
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
            EXPECT_NE(refusal->find(c.why), std::string::npos) << *refusal;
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

TEST_F(ConfigRowsTest, FlagsMasksAndWordsAcceptOnlyWhatTheirFieldHolds) {
    const struct {
        const char* line;
        std::function<void(ConfigReader&)> read;
        const char* why;  // "" when it reads
    } cases[] = {
        {"Switch=1", [](ConfigReader& r) { EXPECT_TRUE(r.Flag(kSwitch)); }, ""},
        {"Switch=2", [](ConfigReader& r) { r.Flag(kSwitch); }, "Sec: Switch = 2 (not 0 or 1)"},
        {"Switch=Y", [](ConfigReader& r) { r.Flag(kSwitch); }, "Sec: Switch = Y (not 0 or 1)"},
        {"mask=0x06", [](ConfigReader& r) { EXPECT_EQ(r.Mask(kMask), 6u); }, ""},
        {"mask=1e", [](ConfigReader& r) { EXPECT_EQ(r.Mask(kMask), 0x1Eu); }, ""},
        {"mask=0", [](ConfigReader& r) { r.Mask(kMask); },
         "Sec: mask = 0 (selects none of the bands)"},
        {"mask=0x01", [](ConfigReader& r) { r.Mask(kMask); },
         "Sec: mask = 0x01 (selects none of the bands)"},
        {"mask=0x3E", [](ConfigReader& r) { r.Mask(kMask); },
         "Sec: mask = 0x3E (selects bits outside the bands)"},
        {"mask=zz", [](ConfigReader& r) { r.Mask(kMask); },
         "Sec: mask = zz (not a hexadecimal number)"},
        {"mask=", [](ConfigReader& r) { r.Mask(kMask); }, "(not a hexadecimal number)"},
        {"Word=PCS", [](ConfigReader& r) { EXPECT_EQ(r.Text(kWord), "PCS"); }, ""},
        {"Word=XYZ", [](ConfigReader& r) { r.Text(kWord); },
         "Sec: Word = XYZ (not one of GSM,DCS,PCS, the band)"},
        {"Word=", [](ConfigReader& r) { r.Text(kWord); }, "not one of GSM,DCS,PCS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Use(std::string("[Sec]\n") + c.line + "\n");
        const auto refusal = Refusal(c.read);
        if (c.why[0] == '\0') {
            EXPECT_FALSE(refusal) << *refusal;
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_NE(refusal->find(c.why), std::string::npos) << *refusal;
        }
    }
}

TEST_F(ConfigRowsTest, ListsCheckEveryElementTheirCountAndStopAtTheCapacity) {
    const struct {
        const char* value;
        std::vector<int32_t> levels;
        const char* why;
    } cases[] = {
        {"19,18, 17,", {19, 18, 17}, ""},
        {"1 2\t3;4", {1, 2, 3, 4}, ""},
        {"1,2,3,4,5,6", {1, 2, 3, 4}, ""},  // the field takes four
        {"", {}, "Sec: Levels =  (fewer than 1 values, the levels)"},
        {",,", {}, "(fewer than 1 values, the levels)"},
        {"3,-1,2", {}, "Sec: Levels = 3,-1,2 (-1 outside 0..31, the levels)"},
        {"3,x,2", {}, "Sec: Levels = 3,x,2 (x not an integer)"},
        {"40", {}, "(40 outside 0..31, the levels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Use(std::string("[Sec]\nLevels=") + c.value + "\n");
        std::vector<int32_t> read;
        const auto refusal =
            Refusal([&](ConfigReader& r) { read = r.IntegerList(kLevels, nullptr, 4); });
        if (c.why[0] == '\0') {
            EXPECT_FALSE(refusal) << *refusal;
            EXPECT_EQ(read, c.levels);
        } else {
            ASSERT_TRUE(refusal);
            EXPECT_NE(refusal->find(c.why), std::string::npos) << *refusal;
        }
    }
    Use("[Sec]\nPowers=5,7.5,inf\n");
    EXPECT_EQ(Refusal([](ConfigReader& r) { r.RealList(kPowers, nullptr, 16); }),
              std::optional<std::string>("Sec: Powers = 5,7.5,inf (inf not a finite number)"));
}

TEST_F(ConfigRowsTest, ARefusalCarriesTheItemsStatusAndAnotherCodeWhenTheItemNamesOne) {
    Use("[Sec]\nCount=500\n");
    CQuorErrorStatus status;
    status.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC, MODE_INDEX_NONE);
    const std::string itemText = status.GetItemText();
    ConfigReader reader(m_file.get(), status, 2563);
    try {
        reader.Integer(kCount);
        ADD_FAILURE() << "500 was read";
    } catch (const CQuorErrorStatus& thrown) {
        EXPECT_EQ(thrown.GetCode(), 2563);
        EXPECT_EQ(std::string(thrown.GetItemText()), itemText);
        EXPECT_STREQ(thrown.GetDetail(), "Sec: Count = 500 (outside 0..100, the count)");
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
