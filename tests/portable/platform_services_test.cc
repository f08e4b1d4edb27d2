#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "portable/computer_name.h"
#include "portable/dynamic_library.h"
#include "portable/shared_file.h"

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

TEST(DynamicLibrary, LoaderErrorIsTakenOnceAndOwnModuleIsThisProgram) {
    TakeLibraryError();
    EXPECT_EQ(LoadLibraryAnsi("/nonexistent/libnothing.so"), nullptr);
    const std::string error = TakeLibraryError();
    EXPECT_NE(error.find("/nonexistent/libnothing.so"), std::string::npos) << error;
    EXPECT_EQ(TakeLibraryError(), "");

    // This test links the portable layer statically, so its own module is the test program.
    char program[4096] = {};
    ASSERT_NE(realpath("/proc/self/exe", program), nullptr);
    EXPECT_EQ(OwnModulePath(), program);
}

TEST(SharedFile, PathPresenceTellsPresentAbsentAndUnknown) {
    const std::string folder = testing::TempDir() + "quor_presence_test";
    const std::string file = folder + "/inner.txt";
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
    EXPECT_EQ(QueryPathPresence(folder.c_str()), PathPresence::kAbsent);
    EXPECT_EQ(QueryPathPresence(file.c_str()), PathPresence::kAbsent);
    EXPECT_EQ(QueryPathPresence(nullptr), PathPresence::kAbsent);
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    std::FILE* created = OpenSharedFile(file.c_str(), "w");
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    EXPECT_EQ(QueryPathPresence(file.c_str()), PathPresence::kPresent);
    // A path through a plain file is absent, not unknown.
    EXPECT_EQ(QueryPathPresence((file + "/below").c_str()), PathPresence::kAbsent);
    if (::geteuid() != 0) {
        // A folder that cannot be searched hides whether its entries exist.
        ASSERT_EQ(::chmod(folder.c_str(), 0), 0);
        EXPECT_EQ(QueryPathPresence(file.c_str()), PathPresence::kUnknown);
        ::chmod(folder.c_str(), 0700);
    }
    std::remove(file.c_str());
    ::rmdir(folder.c_str());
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
