#include "portable/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

namespace fs = std::filesystem;

TEST(TextCleanliness, TellsTextsThatConvertWithoutReplacement) {
    EXPECT_TRUE(IsCleanUtf8(""));
    EXPECT_TRUE(IsCleanUtf8("out/caf\xC3\xA9.log"));
    EXPECT_FALSE(IsCleanUtf8("out/r\xFF.log"));
    EXPECT_FALSE(IsCleanUtf8("\xC0\xAF"));      // overlong '/'
    EXPECT_FALSE(IsCleanUtf8("\xED\xA0\x80"));  // a surrogate
    EXPECT_FALSE(IsCleanUtf8("x\xE2\x82"));     // cut short
    EXPECT_TRUE(IsCleanWide(L"out/caf\u00E9.log"));
    EXPECT_TRUE(IsCleanWide(std::wstring(1, static_cast<wchar_t>(0x10FFFF))));
    EXPECT_FALSE(IsCleanWide(std::wstring(1, static_cast<wchar_t>(0xD800))));
    EXPECT_FALSE(IsCleanWide(std::wstring(1, static_cast<wchar_t>(0x110000))));
}

TEST(FileIdentityTest, PathsReachingOneFileShareTheIdentity) {
    const fs::path dir =
        fs::path(::testing::TempDir()) / ("quorcal_identity_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a");
    std::ofstream(dir / "a" / "f.txt") << "x";
    fs::create_symlink(dir / "a" / "f.txt", dir / "link.txt");
    fs::create_hard_link(dir / "a" / "f.txt", dir / "hard.txt");
    const std::string file = FileIdentity((dir / "a" / "f.txt").string());
    EXPECT_EQ(FileIdentity((dir / "a" / "." / "f.txt").string()), file);
    EXPECT_EQ(FileIdentity((dir / "missing" / ".." / "a" / "f.txt").string()), file);
    EXPECT_EQ(FileIdentity((dir / "link.txt").string()), file);
    EXPECT_EQ(FileIdentity((dir / "hard.txt").string()), file);
    // Files not made yet compare by their normalised path, links of the existing part followed.
    fs::create_directory_symlink(dir / "a", dir / "b");
    EXPECT_EQ(FileIdentity((dir / "b" / "new.txt").string()),
              FileIdentity((dir / "a" / "x" / ".." / "new.txt").string()));
    EXPECT_NE(FileIdentity((dir / "a" / "new.txt").string()),
              FileIdentity((dir / "a" / "other.txt").string()));
    EXPECT_NE(FileIdentity((dir / "a" / "new.txt").string()), file);

    EXPECT_EQ(ReadProblem((dir / "a" / "f.txt").string()), "");
    EXPECT_EQ(ReadProblem((dir / "absent").string()), SystemErrorText(ENOENT));
    EXPECT_EQ(ReadProblem((dir / "a").string()), SystemErrorText(EISDIR));

    std::string reason;
    EXPECT_TRUE(CreateFolders((dir / "c" / "d").string(), &reason)) << reason;
    EXPECT_TRUE(fs::is_directory(dir / "c" / "d"));
    EXPECT_FALSE(CreateFolders((dir / "a" / "f.txt" / "e").string(), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(CreateFolders((dir / "a" / "f.txt").string(), &reason));
    EXPECT_EQ(reason, SystemErrorText(ENOTDIR));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
