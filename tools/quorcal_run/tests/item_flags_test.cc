#include "item_flags.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>

namespace QUORCalibrationLibrary {
namespace host {
namespace {

bool InFlagArea(unsigned int offset) {
    return (offset >= 0x3C && offset <= 0x5D) || (offset >= 0x78 && offset <= 0xEF);
}

// Bytes of the flag areas that carry no item: reserved in the record.
const std::set<unsigned int> kReserved = {0xCD, 0xED, 0xEE, 0xEF};

TEST(ItemFlagsTest, NamesEveryFlagByteOnceInOffsetOrder) {
    std::set<std::string> names;
    std::set<unsigned int> offsets;
    unsigned int previous = 0;
    for (const ItemFlag* flag = ItemFlagsBegin(); flag != ItemFlagsEnd(); ++flag) {
        const std::string name = flag->name;
        EXPECT_TRUE(names.insert(name).second) << "duplicate name " << name;
        EXPECT_TRUE(offsets.insert(flag->offset).second) << "duplicate offset of " << name;
        EXPECT_GT(flag->offset, previous) << name << " out of order";
        previous = flag->offset;
        EXPECT_TRUE(InFlagArea(flag->offset)) << name << " outside the flag areas";
        EXPECT_EQ(kReserved.count(flag->offset), 0u) << name << " on a reserved byte";
        for (char c : name) {
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)) || c == '_')
                << name;
        }
    }
    // Every byte of both areas is either named or reserved.
    for (unsigned int offset = 0; offset < 0xF0; ++offset) {
        if (InFlagArea(offset) && kReserved.count(offset) == 0) {
            EXPECT_EQ(offsets.count(offset), 1u) << "byte 0x" << std::hex << offset;
        }
    }
    EXPECT_EQ(ItemFlagCount(), offsets.size());
}

TEST(ItemFlagsTest, LooksUpNamesWithoutRegardToCase) {
    struct Case {
        const char* name;
        int offset;  // -1: unknown
    };
    const Case cases[] = {
        {"LTE_AGC", 0xAF},
        {"lte_agc", 0xAF},
        {"NR_AGC", 0x3C},
        {"CAL_DATA_DOWNLOAD_CHECK", 0xE9},
        {"GSM_TX_IQ", 0x81},
        {"GGE_TADC", 0x78},
        {"WCDMA_TRANSCEIVER_POWER_TEST", 0xEC},
        {"LTE_AG", -1},
        {"", -1},
        {"LTE_AGC ", -1},
    };
    for (const Case& c : cases) {
        const ItemFlag* flag = FindItemFlag(c.name);
        if (c.offset < 0) {
            EXPECT_EQ(flag, nullptr) << c.name;
        } else {
            ASSERT_NE(flag, nullptr) << c.name;
            EXPECT_EQ(flag->offset, c.offset) << c.name;
        }
    }
}

TEST(ItemFlagsTest, DeviceTypeRatNamesAreDistinctFieldsFoundInAnyCase) {
    std::size_t count = 0;
    for (const DeviceTypeField* f = DeviceTypeFieldsBegin(); f != DeviceTypeFieldsEnd(); ++f) {
        ++count;
        for (const DeviceTypeField* g = DeviceTypeFieldsBegin(); g != f; ++g) {
            EXPECT_FALSE(g->field == f->field) << g->rat << " and " << f->rat;
        }
        std::string lower = f->rat;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(FindDeviceTypeField(lower), f) << f->rat;
    }
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(FindDeviceTypeField("NR FR2"), nullptr);
}

// The status page's list of what is built names the built flags: the host's table and the
// page cannot drift apart.
TEST(ItemFlagsTest, TheStatusPageNamesExactlyTheBuiltFlags) {
    std::ifstream readme(std::string(QUORCAL_SOURCE_DIR) + "/docs/status.md");
    ASSERT_TRUE(readme.good());
    const std::string marker = "- Item flags the library acts on so far:";
    std::string line;
    std::string entry;
    while (std::getline(readme, line)) {
        if (line.rfind(marker, 0) == 0) {
            entry = line;
            // The entry goes on over its indented lines.
            while (std::getline(readme, line) && line.rfind("  ", 0) == 0) {
                entry += line;
            }
            break;
        }
    }
    ASSERT_FALSE(entry.empty()) << "docs/status.md lacks \"" << marker << "\"";
    std::set<std::string> named;
    for (std::size_t open = entry.find('`'); open != std::string::npos;
         open = entry.find('`', open + 1)) {
        const std::size_t close = entry.find('`', open + 1);
        ASSERT_NE(close, std::string::npos) << entry;
        named.insert(entry.substr(open + 1, close - open - 1));
        open = close;
    }
    std::set<std::string> built(BuiltItemFlagsBegin(), BuiltItemFlagsEnd());
    EXPECT_EQ(named, built);
    for (const std::string& name : built) {
        const ItemFlag* flag = FindItemFlag(name);
        ASSERT_NE(flag, nullptr) << name;
        EXPECT_TRUE(IsItemFlagBuilt(*flag)) << name;
    }
    EXPECT_FALSE(IsItemFlagBuilt(*FindItemFlag("NR_FR2_DPD")));
}

}  // namespace
}  // namespace host
}  // namespace QUORCalibrationLibrary
