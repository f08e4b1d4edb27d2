#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "foundation/portable/computer_name.h"
#include "foundation/portable/dynamic_library.h"
#include "foundation/portable/shared_file.h"

namespace QUORCalibrationLibrary {
namespace {

TEST(DynamicLibrary, LoadsFindsAndFrees) {
    void* library = LoadLibraryWide(L"libm.so.6");
    ASSERT_NE(library, nullptr);
    auto* cosine = reinterpret_cast<double (*)(double)>(GetProcAddressOf(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddressOf(library, "no_such_function_here"), nullptr);
    EXPECT_EQ(GetProcAddressOf(library, nullptr), nullptr);
    EXPECT_TRUE(FreeLibraryHandle(library));

    EXPECT_EQ(LoadLibraryAnsi("/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(LoadLibraryAnsi(nullptr), nullptr);
    EXPECT_EQ(LoadLibraryWide(nullptr), nullptr);
    EXPECT_FALSE(FreeLibraryHandle(nullptr));
    EXPECT_EQ(GetProcAddressOf(nullptr, "cos"), nullptr);
}

TEST(ComputerName, MatchesTheHostName) {
    char expected[256] = {};
    ASSERT_EQ(gethostname(expected, sizeof(expected) - 1), 0);
    std::string name = "stale";
    EXPECT_EQ(GetComputerNameString(name), 0);
    EXPECT_EQ(name, expected);
}

TEST(SharedFile, TextModeLetterIsAcceptedAndAppendingKeepsContent) {
    const std::string path = testing::TempDir() + "quor_shared_file_test.txt";
    std::remove(path.c_str());
    std::FILE* file = OpenSharedFile(path.c_str(), "wt");
    ASSERT_NE(file, nullptr);
    std::fputs("first\n", file);
    std::fclose(file);

    file = OpenSharedFile(path.c_str(), "at+");
    ASSERT_NE(file, nullptr);
    std::fputs("second\n", file);
    std::fclose(file);

    file = OpenSharedFile(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buffer[64] = {};
    const size_t read = std::fread(buffer, 1, sizeof(buffer) - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, read), "first\nsecond\n");
    std::remove(path.c_str());

    EXPECT_EQ(OpenSharedFile(nullptr, "r"), nullptr);
    EXPECT_EQ(OpenSharedFile(path.c_str(), nullptr), nullptr);
    EXPECT_EQ(OpenSharedFile(path.c_str(), "r"), nullptr);  // removed above
}

}  // namespace
}  // namespace QUORCalibrationLibrary
