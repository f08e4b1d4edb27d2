#include "foundation/common/file_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

class FileHelpers : public testing::Test {
  protected:
    void SetUp() override {
        m_folder = testing::TempDir() + "quor_file_helpers_" +
                   testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Path(const std::string& name) const { return m_folder + name; }

    static void WriteRaw(const std::string& path, const std::string& content) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }

    std::string m_folder;
};

TEST_F(FileHelpers, PathsOf260CharactersAreRefused) {
    ASSERT_LT(m_folder.size(), 200u);
    const std::string longest = Path(std::string(259 - m_folder.size(), 'a'));
    const std::string tooLong = Path(std::string(260 - m_folder.size(), 'b'));
    ASSERT_EQ(longest.size(), 259u);
    ASSERT_EQ(tooLong.size(), 260u);
    WriteRaw(tooLong, "exists");

    std::FILE* file = OpenFileA(longest.c_str(), "wt");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(CloseFile(file));
    file = OpenFileW(Utf8ToWide(longest).c_str(), "at+");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(CloseFile(file));

    EXPECT_EQ(OpenFileA(tooLong.c_str(), "r"), nullptr);
    EXPECT_EQ(OpenFileW(Utf8ToWide(tooLong).c_str(), "r"), nullptr);
    EXPECT_EQ(OpenFileA(nullptr, "r"), nullptr);
    EXPECT_EQ(OpenFileW(nullptr, "r"), nullptr);
    EXPECT_EQ(OpenFileA(Path("missing").c_str(), "r"), nullptr);
}

TEST_F(FileHelpers, FormattedPathOpens) {
    const std::wstring folder = Utf8ToWide(m_folder);
    std::FILE* file = OpenFileFormattedW("at+", L"%ls%ls_AXM.cal", folder.c_str(), L"result");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(PrintToFile(file, "%s=%d\n", "count", 3));
    EXPECT_TRUE(CloseFile(file));
    std::string content;
    ASSERT_TRUE(ReadWholeFile(folder + L"result_AXM.cal", content));
    EXPECT_EQ(content, "count=3\n");

    const std::wstring longName(300, L'x');
    EXPECT_EQ(OpenFileFormattedW("w", L"%ls%ls", folder.c_str(), longName.c_str()), nullptr);
    EXPECT_EQ(OpenFileFormattedW("w", nullptr), nullptr);
}

TEST_F(FileHelpers, BlocksPositionsAndCounts) {
    const std::string path = Path("blocks.bin");
    std::FILE* file = OpenFileA(path.c_str(), "wb+");
    ASSERT_NE(file, nullptr);
    const uint32_t words[] = {1, 2, 3};
    uint32_t done = 0;
    EXPECT_TRUE(WriteFileBlock(words, sizeof(uint32_t), 3, file, &done));
    EXPECT_EQ(done, 3u);
    EXPECT_TRUE(FlushFile(file));
    long position = -1;
    EXPECT_TRUE(TellFile(file, &position));
    EXPECT_EQ(position, 12);

    EXPECT_TRUE(SeekFile(file, 4, SEEK_SET));
    uint32_t back[4] = {};
    // Asking for more than is left moves what there is and reports the shortfall.
    EXPECT_FALSE(ReadFileBlock(back, sizeof(uint32_t), 4, file, &done));
    EXPECT_EQ(done, 2u);
    EXPECT_EQ(back[0], 2u);
    EXPECT_EQ(back[1], 3u);
    EXPECT_TRUE(CloseFile(file));

    EXPECT_FALSE(WriteFileBlock(words, 4, 1, nullptr, &done));
    EXPECT_FALSE(ReadFileBlock(back, 4, 1, nullptr, nullptr));
    EXPECT_FALSE(PrintToFile(nullptr, "x"));
    EXPECT_FALSE(SeekFile(nullptr, 0, SEEK_SET));
    EXPECT_FALSE(TellFile(nullptr, &position));
    EXPECT_FALSE(FlushFile(nullptr));
    EXPECT_FALSE(CloseFile(nullptr));
}

TEST_F(FileHelpers, ReadWholeFileKeepsEveryByte) {
    const std::string content("a\r\n\0b\xFF", 6);
    WriteRaw(Path("raw.cfg"), content);
    std::string out = "old";
    ASSERT_TRUE(ReadWholeFile(Utf8ToWide(Path("raw.cfg")), out));
    EXPECT_EQ(out, content);

    WriteRaw(Path("empty.cfg"), "");
    EXPECT_TRUE(ReadWholeFile(Utf8ToWide(Path("empty.cfg")), out));
    EXPECT_EQ(out, "");

    out = "kept";
    EXPECT_FALSE(ReadWholeFile(Utf8ToWide(Path("missing.cfg")), out));
    EXPECT_EQ(out, "kept");
}

TEST_F(FileHelpers, AttributesRemovalAndDirectories) {
    WriteRaw(Path("file.txt"), "x");
    std::filesystem::create_directory(Path("dir"));
    EXPECT_TRUE(GetFileAttributesAnsi(Path("file.txt").c_str()));
    EXPECT_TRUE(GetFileAttributesWide(Utf8ToWide(Path("file.txt")).c_str()));
    EXPECT_FALSE(GetFileAttributesAnsi(Path("dir").c_str()));
    EXPECT_FALSE(GetFileAttributesAnsi(Path("missing").c_str()));
    EXPECT_FALSE(GetFileAttributesWide(nullptr));
    EXPECT_TRUE(IsDirectoryA(Path("dir").c_str()));
    EXPECT_FALSE(IsDirectoryA(Path("file.txt").c_str()));
    EXPECT_FALSE(IsDirectoryA(nullptr));

    EXPECT_TRUE(RemoveFileW(Utf8ToWide(Path("file.txt")).c_str()));
    EXPECT_FALSE(GetFileAttributesAnsi(Path("file.txt").c_str()));
    EXPECT_FALSE(RemoveFileA(Path("file.txt").c_str()));
    EXPECT_FALSE(RemoveFileA(nullptr));
}

TEST(PathText, StripPathAndRemoveExtension) {
    struct Case {
        std::wstring path;
        std::wstring stripped;
        std::wstring withoutExtension;
    };
    const Case cases[] = {
        {L"C:\\dir\\file.txt", L"file.txt", L"C:\\dir\\file"},
        {L"/a/b/c.tar.gz", L"c.tar.gz", L"/a/b/c.tar"},
        {L"/a.b/c", L"c", L"/a.b/c"},  // a dot in a folder is no extension
        {L"name", L"name", L"name"},
        {L"C:\\dir\\", L"dir\\", L"C:\\dir\\"},
        {L"", L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring stripped = c.path;
        StripPathW(stripped.data());
        EXPECT_STREQ(stripped.c_str(), c.stripped.c_str());
        std::wstring cut = c.path;
        RemoveExtensionW(cut.data());
        EXPECT_STREQ(cut.c_str(), c.withoutExtension.c_str());
    }
    StripPathW(nullptr);
    RemoveExtensionW(nullptr);
}

TEST_F(FileHelpers, SeparatorBuildsAPathInsideTheFolder) {
    const std::filesystem::path folder = Path("sub");
    std::filesystem::create_directory(folder);
    const std::wstring built = folder.wstring() + PathSeparatorChar() + L"name.txt";
    std::FILE* file = OpenFileW(built.c_str(), "w");
    ASSERT_NE(file, nullptr);
    CloseFile(file);
    EXPECT_TRUE(std::filesystem::exists(folder / "name.txt"));
}

TEST_F(FileHelpers, FindFileByPrefixTakesTheFirstFileInNameOrder) {
    WriteRaw(Path("cal_b.txt"), "");
    WriteRaw(Path("cal_a.txt"), "");
    WriteRaw(Path("other.txt"), "");
    std::filesystem::create_directory(Path("cal_0dir"));

    char out[32] = {};
    EXPECT_TRUE(FindFileByPrefix("cal", m_folder.c_str(), out, sizeof(out)));
    EXPECT_STREQ(out, "cal_a.txt");
    EXPECT_TRUE(FindFileByPrefix("cal_b", m_folder.c_str(), out, sizeof(out)));
    EXPECT_STREQ(out, "cal_b.txt");
    // The folder text without its separator begins the names, as folder + "*" would.
    EXPECT_TRUE(FindFileByPrefix("", Path("oth").c_str(), out, sizeof(out)));
    EXPECT_STREQ(out, "other.txt");

    EXPECT_FALSE(FindFileByPrefix("CAL", m_folder.c_str(), out, sizeof(out)));
    EXPECT_FALSE(FindFileByPrefix("cal_0", m_folder.c_str(), out, sizeof(out)));  // a directory
    char small[9] = {};
    EXPECT_FALSE(FindFileByPrefix("cal", m_folder.c_str(), small, sizeof(small)));
    EXPECT_FALSE(FindFileByPrefix("cal", Path("nofolder/").c_str(), out, sizeof(out)));
    EXPECT_FALSE(FindFileByPrefix(nullptr, m_folder.c_str(), out, sizeof(out)));
}

}  // namespace
}  // namespace QUORCalibrationLibrary
