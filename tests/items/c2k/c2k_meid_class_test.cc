// The C2K MEID item on the bench: the identity record read from the phone's C2K NVRAM and
// exported, imported from a file (checked) and written back, and the failures of its slots.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "items/c2k/c2k_meid_class.h"
#include "items/c2k/mmc2k_item_test_support.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kIdentityType = 12;

class C2kMeid : public mmc2k_testing::MmC2kItemTest {
  protected:
    // The phone's identity record now.
    C2kIdentityRecord PhoneRecord() {
        C2kIdentityRecord record{};
        EXPECT_EQ(platform::QUOR_C2K_ReadNvram_r(Id(), 5000, 0, kIdentityType,
                                                 reinterpret_cast<unsigned char*>(&record),
                                                 sizeof record),
                  0);
        return record;
    }
    void SetPhoneRecord(const C2kIdentityRecord& record) {
        ASSERT_EQ(platform::QUOR_C2K_WriteNvram_r(Id(), 5000, 0, kIdentityType,
                                                  reinterpret_cast<const unsigned char*>(&record),
                                                  sizeof record),
                  0);
    }
    TIniFile& FileWith(const std::string& text) {
        file_ = std::make_unique<TIniFile>(WriteFile("meid.cal", text).c_str());
        EXPECT_EQ(file_->EnsureLoaded(), E_INI_FILE_OK);
        return *file_;
    }
    std::unique_ptr<TIniFile> file_;
};

TEST_F(C2kMeid, ReadsThePhonesIdentityAndExportsIt) {
    C2kIdentityRecord held{};
    held.zero = 0x12345678;
    std::memcpy(held.meid, "A0000012345678", 14);
    std::memcpy(held.esn, "8012ABCD", 8);
    SetPhoneRecord(held);
    CC2kMeidClass item(handle_, id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    TIniFile& file = FileWith("");
    ASSERT_EQ(item.ExportToFile(&file, nullptr), 0);
    EXPECT_EQ(file.ReadString("C2K MEID", "MEID", ""), "A0000012345678");
    EXPECT_EQ(file.ReadString("C2K MEID", "ESN", ""), "8012ABCD");
    EXPECT_TRUE(item.IsSectionExist(&file, nullptr));
    EXPECT_FALSE(item.IsSectionExist(nullptr, nullptr));
}

// A phone record whose texts fill their fields without a NUL exports the digits only.
TEST_F(C2kMeid, ExportsNoMoreThanTheDigitsOfAnUnterminatedRecord) {
    C2kIdentityRecord held{};
    std::memset(held.meid, 'B', sizeof held.meid);
    std::memset(held.esn, '7', sizeof held.esn);
    std::memset(held.reserved, 'X', sizeof held.reserved);
    SetPhoneRecord(held);
    CC2kMeidClass item(handle_, id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    TIniFile& file = FileWith("");
    ASSERT_EQ(item.ExportToFile(&file, nullptr), 0);
    EXPECT_EQ(file.ReadString("C2K MEID", "MEID", ""), std::string(14, 'B'));
    EXPECT_EQ(file.ReadString("C2K MEID", "ESN", ""), std::string(8, '7'));
}

TEST_F(C2kMeid, ImportsAValidMeidAndWritesItWithAZeroFirstWord) {
    C2kIdentityRecord old{};
    old.zero = 0xFFFFFFFF;
    std::memcpy(old.meid, "FFFFFFFFFFFFFF", 14);
    SetPhoneRecord(old);
    CC2kMeidClass item(handle_, id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);  // leaves the old first word in the record
    ASSERT_EQ(item.ImportFromFile(&FileWith("[C2K MEID]\nMEID=a0000012345678FF\nESN=123456789AB\n"),
                                  nullptr),
              0);
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    const C2kIdentityRecord now = PhoneRecord();
    EXPECT_EQ(now.zero, 0u);
    EXPECT_STREQ(now.meid, "a0000012345678");
    EXPECT_STREQ(now.esn, "12345678");
}

TEST_F(C2kMeid, RefusesAnMeidThatIsNotFourteenHexDigits) {
    const char* cases[] = {"A000001234567", "A000001234567G", ""};
    for (const char* meid : cases) {
        SCOPED_TRACE(meid);
        driver_testing::g_lines.clear();
        CC2kMeidClass item(handle_, id_);
        const std::string text = std::string("[C2K MEID]\n") +
                                 (meid[0] != '\0' ? std::string("MEID=") + meid + "\n" : "") +
                                 "ESN=1\n";
        EXPECT_EQ(item.ImportFromFile(&FileWith(text), nullptr), 1);
        EXPECT_EQ(item.ErrorStatus().GetCode(), 2002);
        EXPECT_EQ(LinesWith(std::string("C2K MEID(") + meid + ") is invalid"), 1u);
    }
}

TEST_F(C2kMeid, AFailedReadOrWriteAnswersOne) {
    CC2kMeidClass item(handle_, id_);
    Fail("QUOR_C2K_ReadNvram_r");
    EXPECT_EQ(item.ReadFromTarget(nullptr), 1);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    ASSERT_EQ(item.ImportFromFile(&FileWith("[C2K MEID]\nMEID=A0000012345678\n"), nullptr), 0);
    Fail("QUOR_C2K_WriteNvram_r");
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 4001);
    EXPECT_EQ(quorsim::failures::Pending(), 0u);
    const char* name = nullptr;
    const char* rat = nullptr;
    const char* section = nullptr;
    EXPECT_EQ(item.GetCalDataItemInfo(&name, &rat, &section, nullptr), 0);
    EXPECT_STREQ(name, "MEID");
    EXPECT_STREQ(rat, "C2K");
    EXPECT_STREQ(section, "C2K MEID");
}

// Read, a refused import, then write: the phone gets back the identity it gave, never the
// refused texts.
TEST_F(C2kMeid, ARefusedImportLeavesTheReadIdentityForTheWrite) {
    C2kIdentityRecord held{};
    std::memcpy(held.meid, "A0000012345678", 14);
    std::memcpy(held.esn, "8012ABCD", 8);
    SetPhoneRecord(held);
    CC2kMeidClass item(handle_, id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    EXPECT_EQ(item.ImportFromFile(&FileWith("[C2K MEID]\nMEID=A00000123G5678\nESN=11111111\n"),
                                  nullptr),
              1);
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    const C2kIdentityRecord written = PhoneRecord();
    EXPECT_EQ(std::string(written.meid, 14), "A0000012345678");
    EXPECT_EQ(std::string(written.esn, 8), "8012ABCD");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
