#include "platform/sibling_binding.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sibling_calls.h"
#include "quorsim/control.h"

namespace QUORCalibrationLibrary {
namespace platform {
namespace {

constexpr const char* kDirectoryVariable = "QUORCAL_SIBLING_DIR";

// Points the binding at a folder of its own for one test and collects the binding's lines.
class SiblingBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* original = getenv(kDirectoryVariable);
        hadOriginal_ = original != nullptr;
        if (hadOriginal_) {
            original_ = original;
        }
        ResetSiblingBindings();
        realDirectory_ = SiblingDirectory();
        ResetSiblingBindings();
        previousSink_ = SetBindingLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }

    void TearDown() override {
        SetBindingLogSink(previousSink_);
        if (hadOriginal_) {
            setenv(kDirectoryVariable, original_.c_str(), 1);
        } else {
            unsetenv(kDirectoryVariable);
        }
        ResetSiblingBindings();
        for (const std::string& path : created_) {
            unlink(path.c_str());
        }
        if (!scratch_.empty()) {
            rmdir(scratch_.c_str());
        }
    }

    // An empty folder, made the sibling folder.
    std::string UseScratchDirectory() {
        char pattern[] = "/tmp/quorcal_binding_XXXXXX";
        const char* made = mkdtemp(pattern);
        EXPECT_NE(made, nullptr);
        scratch_ = made != nullptr ? made : "";
        setenv(kDirectoryVariable, scratch_.c_str(), 1);
        ResetSiblingBindings();
        return scratch_;
    }

    void Link(const std::string& target, const std::string& name) {
        const std::string path = scratch_ + "/" + name;
        ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
        created_.push_back(path);
    }

    void Copy(const std::string& source, const std::string& name) {
        const std::string path = scratch_ + "/" + name;
        std::ifstream in(source, std::ios::binary);
        ASSERT_TRUE(in.good()) << source;
        std::ofstream out(path, std::ios::binary);
        out << in.rdbuf();
        out.close();
        created_.push_back(path);
        ASSERT_TRUE(out.good()) << path;
    }

    // The tests that reach the real stand-ins run where ctest runs them: with the variable
    // naming the stand-ins' folder.
    void RequireStandIns() {
        ASSERT_EQ(access((realDirectory_ + "/libQuorApp.so").c_str(), R_OK), 0)
            << "no stand-ins in " << realDirectory_ << "; set " << kDirectoryVariable;
    }

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

    std::string realDirectory_;

  private:
    bool hadOriginal_ = false;
    std::string original_;
    std::string scratch_;
    std::vector<std::string> created_;
    BindingLogSink previousSink_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

TEST_F(SiblingBindingTest, MissingLibrariesGiveEachFamilysFailureValueAndOneLinePerCall) {
    UseScratchDirectory();
    for (int round = 0; round < 2; ++round) {
        unsigned int format = 77;
        EXPECT_EQ(QUOR_C2K_GetCapabilityFormat(0, &format), kQuorResultNotBound);
        EXPECT_EQ(format, 77u) << "an unbound call must not touch its out values";
        const char* text = QUOR_GetErrorString(3);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "");
        EXPECT_EQ(SP_QUOR_Wrapper_DisconnectInQuorMode_r(0), kQuorResultNotBound);
        EXPECT_EQ(VANTIX_OccupyHandler(0), kInstrumentResultNotBound);
        const char* name = VANTIX_Common_GetInstrumentTypeName(0, 1);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "");
    }

    const std::map<std::string, std::string> expected = {
        {"QUOR_C2K_GetCapabilityFormat", "libQuorCore.so"},
        {"QUOR_GetErrorString", "libQuorCore.so"},
        {"SP_QUOR_Wrapper_DisconnectInQuorMode_r", "libQuorApp.so"},
        {"VANTIX_OccupyHandler", "libQUORInstrumentLibrary.so"},
        {"VANTIX_Common_GetInstrumentTypeName", "libQUORInstrumentLibrary.so"},
    };
    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), expected.size()) << "one line per call, however often it is made";
    for (const auto& [call, library] : expected) {
        int naming = 0;
        for (const std::string& line : lines) {
            if (line.find(" " + call + " ") != std::string::npos) {
                ++naming;
                EXPECT_NE(line.find(library), std::string::npos) << line;
                EXPECT_NE(line.find("cannot load"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(naming, 1) << call;
        EXPECT_EQ(ResolutionCount(call), 1u) << call;
    }
}

// The caller the provider names for the calling thread.
thread_local BindingCaller t_caller;
BindingCaller TestCaller() {
    return t_caller;
}

TEST_F(SiblingBindingTest, AMissingCallIsToldOnceToEveryCallerAndRun) {
    UseScratchDirectory();
    SetBindingCallerProvider(&TestCaller);
    struct Step {
        BindingCaller caller;
        bool told;
    };
    const Step steps[] = {
        {{3, 1}, true},   // the first meeting resolves and tells
        {{3, 1}, false},  // the same run again: nothing
        {{5, 1}, true},   // another caller that failed for the same reason
        {{5, 1}, false},
        {{3, 2}, true},  // the next run of the first caller: its new log needs the line too
        {{3, 1}, true},  // a caller back on an older run counts as a new run
    };
    for (const Step& step : steps) {
        const std::size_t before = Lines().size();
        std::thread([&step] {
            t_caller = step.caller;
            EXPECT_EQ(VANTIX_OccupyHandler(0), kInstrumentResultNotBound);
        }).join();
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), before + (step.told ? 1u : 0u))
            << "caller " << step.caller.who << " run " << step.caller.run;
        if (step.told) {
            EXPECT_NE(lines.back().find("VANTIX_OccupyHandler of libQUORInstrumentLibrary.so is "
                                        "unavailable (cannot load "),
                      std::string::npos)
                << lines.back();
        }
    }
    EXPECT_EQ(ResolutionCount("VANTIX_OccupyHandler"), 1u);
    SetBindingCallerProvider(nullptr);
}

TEST_F(SiblingBindingTest, CallMissingFromALoadedLibraryFailsAndIsNamed) {
    ASSERT_NO_FATAL_FAILURE(RequireStandIns());
    UseScratchDirectory();
    // A real shared object that loads fine but exports none of QuorCore's calls.
    Link(realDirectory_ + "/libQuorApp.so", "libQuorCore.so");
    Link(realDirectory_ + "/libQuorSimBench.so", "libQuorSimBench.so");

    unsigned int major = 0, minor = 0, build = 0, revision = 0;
    EXPECT_EQ(QUOR_GetDLLVer(&major, &minor, &build, &revision), kQuorResultNotBound);

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("QUOR_GetDLLVer"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("libQuorCore.so"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("not exported"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("cannot load"), std::string::npos) << lines[0];
}

TEST_F(SiblingBindingTest, EachCallIsResolvedOnceWhateverTheThreads) {
    ASSERT_NO_FATAL_FAILURE(RequireStandIns());
    EXPECT_EQ(ResolutionCount("VANTIX_Common_GetMultiDutTestMode_r"), 0u);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 50; ++i) {
                unsigned int mode = 99;
                if (VANTIX_Common_GetMultiDutTestMode_r(t, &mode) != 0 || mode == 99) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(ResolutionCount("VANTIX_Common_GetMultiDutTestMode_r"), 1u);
    EXPECT_EQ(ResolutionCount("VANTIX_Common_Reset_r"), 0u) << "calls are resolved on use";
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SiblingBindingTest, ResetRebindsFromTheFolderNamedNow) {
    ASSERT_NO_FATAL_FAILURE(RequireStandIns());
    UseScratchDirectory();
    unsigned int version[4] = {};
    ASSERT_EQ(VANTIX_GetDLLVer(&version[0], &version[1], &version[2], &version[3]),
              kInstrumentResultNotBound);

    setenv(kDirectoryVariable, realDirectory_.c_str(), 1);
    ResetSiblingBindings();
    EXPECT_EQ(ResolutionCount("VANTIX_GetDLLVer"), 0u);
    EXPECT_EQ(VANTIX_GetDLLVer(&version[0], &version[1], &version[2], &version[3]), 0);
    EXPECT_NE(version[0] + version[1] + version[2], 0u);
    EXPECT_EQ(ResolutionCount("VANTIX_GetDLLVer"), 1u);
}

TEST_F(SiblingBindingTest, WithoutTheVariableTheProgramsOwnFolderIsUsed) {
    unsetenv(kDirectoryVariable);
    ResetSiblingBindings();
    char program[PATH_MAX];
    ASSERT_NE(realpath("/proc/self/exe", program), nullptr);
    std::string folder = program;
    folder.erase(folder.find_last_of('/'));
    EXPECT_EQ(SiblingDirectory(), folder);
}

// The calibration library loaded by a program elsewhere, with no folder named: it binds the
// siblings that lie beside the library, not those beside the program.
TEST_F(SiblingBindingTest, SharedLibraryBindsTheSiblingsBesideItself) {
    ASSERT_NO_FATAL_FAILURE(RequireStandIns());
    const std::string folder = UseScratchDirectory();
    ASSERT_NO_FATAL_FAILURE(
        Copy(realDirectory_ + "/libQUORCalibrationLibrary.so", "libQUORCalibrationLibrary.so"));
    for (const char* name :
         {"libQuorCore.so", "libQuorApp.so", "libQUORInstrumentLibrary.so", "libQuorSimBench.so"}) {
        ASSERT_NO_FATAL_FAILURE(Link(realDirectory_ + "/" + name, name));
    }
    unsetenv(kDirectoryVariable);
    quorsim::ResetBench();

    void* library =
        dlopen((folder + "/libQUORCalibrationLibrary.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    using Lifecycle = std::int32_t (*)(std::uint32_t);
    const auto init = reinterpret_cast<Lifecycle>(dlsym(library, "QUORCalibrationLibrary_Init"));
    const auto deinit =
        reinterpret_cast<Lifecycle>(dlsym(library, "QUORCalibrationLibrary_DeInit"));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(deinit, nullptr);

    // Initialising a handle asks both siblings for their versions.
    EXPECT_EQ(init(7), 0);
    EXPECT_EQ(deinit(7), 0);
    EXPECT_EQ(quorsim::journal::Count("QUOR_GetDLLVer"), 1u);
    EXPECT_EQ(quorsim::journal::Count("VANTIX_GetDLLVer"), 1u);
    // The library stays loaded: nothing of it may run after an unload.
}

TEST_F(SiblingBindingTest, DefaultSinkWritesTheLineToStandardError) {
    UseScratchDirectory();
    SetBindingLogSink(BindingLogSink());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(VANTIX_Common_Reset_r(4), kInstrumentResultNotBound);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find("VANTIX_Common_Reset_r"), std::string::npos) << written;
    EXPECT_NE(written.find("libQUORInstrumentLibrary.so"), std::string::npos) << written;
}

TEST(SiblingCallList, NamesAreUniqueAndCarryTheirFamilyPrefix) {
    std::map<std::string, int> seen;
    for (const DeclaredCall& call : DeclaredCalls()) {
        ++seen[call.name];
        const std::string name = call.name;
        switch (call.library) {
            case SiblingLibrary::kQuorCore:
                // The TD-SCDMA commands keep the prefix of their own family, and so do the
                // connectivity (WiFi, Bluetooth, GPS) commands.
                EXPECT_TRUE(name.rfind("QUOR_", 0) == 0 || name.rfind("ZEB_", 0) == 0 ||
                            name.rfind("SP_QUOR_", 0) == 0)
                    << name;
                break;
            case SiblingLibrary::kQuorApp:
                // The modem connection queries keep the prefix of their own family.
                EXPECT_TRUE(name.rfind("SP_QUOR_", 0) == 0 || name.rfind("QuorConn_", 0) == 0)
                    << name;
                break;
            case SiblingLibrary::kInstrument:
                EXPECT_EQ(name.rfind("VANTIX_", 0), 0u) << name;
                break;
        }
    }
    for (const auto& [name, count] : seen) {
        EXPECT_EQ(count, 1) << name;
    }
    EXPECT_EQ(seen.size(), DeclaredCalls().size());
}

}  // namespace
}  // namespace platform
}  // namespace QUORCalibrationLibrary
