#include "foundation/common/string_conversion.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "portable/scoped_lock.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(StringConversion, NarrowIsUtf8AndNullIsEmpty) {
    EXPECT_EQ(WideToAnsi(static_cast<const wchar_t*>(nullptr)), "");
    EXPECT_EQ(AnsiToWide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(AnsiToWide("caf\xC3\xA9"), L"caf\u00E9");
    EXPECT_EQ(WideToAnsi(std::wstring(L"caf\u00E9")), "caf\xC3\xA9");
    EXPECT_EQ(AnsiToWide(std::string("a\xFF")), L"a\uFFFD");
}

TEST(PersistentWideStrings, EqualTextsShareOneStoredString) {
    ClearPersistentWideStrings();
    const wchar_t* first = GetPersistentWideString("C:\\cfg\\a.cfg");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, L"C:\\cfg\\a.cfg");
    // Many later insertions must not move the stored characters.
    for (int i = 0; i < 200; ++i) {
        GetPersistentWideString(("path" + std::to_string(i)).c_str());
    }
    EXPECT_EQ(GetPersistentWideString("C:\\cfg\\a.cfg"), first);
    EXPECT_STREQ(first, L"C:\\cfg\\a.cfg");
    EXPECT_NE(GetPersistentWideString("other"), first);
    EXPECT_EQ(GetPersistentWideString(nullptr), nullptr);
    {
        CScopedLock hold(&PersistentWideStringLock());
        EXPECT_EQ(GetPersistentWideStringSet().size(), 202u);
    }
    ClearPersistentWideStrings();
    EXPECT_TRUE(GetPersistentWideStringSet().empty());

    DestroyPersistentWideStrings();
    EXPECT_STREQ(GetPersistentWideString("again"), L"again");
    DestroyPersistentWideStrings();
}

TEST(PersistentWideStrings, ConcurrentInsertionsAllArrive) {
    ClearPersistentWideStrings();
    auto insert = [](int offset) {
        std::vector<const wchar_t*> stored;
        for (int i = 0; i < 500; ++i) {
            stored.push_back(GetPersistentWideString(std::to_string(offset + i).c_str()));
        }
        return stored;
    };
    auto a = std::async(std::launch::async, insert, 0);
    auto b = std::async(std::launch::async, insert, 250);
    const auto storedA = a.get();
    const auto storedB = b.get();
    // The overlapping texts 250..499 resolve to the same stored strings on both threads.
    for (int i = 250; i < 500; ++i) {
        EXPECT_EQ(storedA[i], storedB[i - 250]) << i;
    }
    EXPECT_EQ(GetPersistentWideStringSet().size(), 750u);
    ClearPersistentWideStrings();
}

}  // namespace
}  // namespace QUORCalibrationLibrary
