// Saving at the cost of what changed: the file always ends as a whole save would leave it,
// the text before the first changed section is never rewritten, a file that something else
// wrote is saved whole again, and a process killed after a save leaves that save's file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/ini/ini_engine.h"
#include "foundation/ini/ini_file.h"
#include "ini_test_support.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_ini::LoadText;
using testing_ini::ReadBytes;
using testing_ini::SaveText;
using testing_ini::ScratchFolder;
using testing_ini::WriteBytes;

const char kThreeSections[] =
    "[First]\r\na = 1\r\nb = 2\r\n\r\n\r\n[Middle]\r\nc = 3\r\n\r\n\r\n[Last]\r\nd = 4\r\n";

// How much of the file a step may write: nothing, the whole file, what was added at the end,
// or the file from a section's text (its separator included) on.
struct Written {
    enum Kind { kNothing, kAll, kGrowth, kFromSection } kind;
    const char* section;
};

uint64_t ExpectedBytes(const Written& written, const std::string& before,
                       const std::string& after) {
    switch (written.kind) {
        case Written::kNothing:
            return 0;
        case Written::kAll:
            return after.size();
        case Written::kGrowth:
            return after.size() - before.size();
        case Written::kFromSection: {
            const size_t header = after.find(std::string("[") + written.section + "]");
            return header == std::string::npos ? 0 : after.size() - (header - 4);
        }
    }
    return 0;
}

TEST(IniSaveChanges, FileEndsAsAWholeSaveWritingOnlyFromTheFirstChange) {
    struct Step {
        const char* name;
        std::function<void(CSimpleIniTempl&)> change;
        Written written;
    };
    const Step steps[] = {
        {"first save", [](CSimpleIniTempl&) {}, {Written::kAll, nullptr}},
        {"no change", [](CSimpleIniTempl&) {}, {Written::kNothing, nullptr}},
        {"new section",
         [](CSimpleIniTempl& e) { e.SetValue("Item 1", "power", "23.5"); },
         {Written::kGrowth, nullptr}},
        {"key added to the last section",
         [](CSimpleIniTempl& e) { e.SetValue("Item 1", "gain", "7"); },
         {Written::kFromSection, "Item 1"}},
        {"value of the middle section",
         [](CSimpleIniTempl& e) { e.SetValue("middle", "C", "33"); },
         {Written::kFromSection, "Middle"}},
        {"key removed from the first section",
         [](CSimpleIniTempl& e) { e.Delete("First", "b"); },
         {Written::kAll, nullptr}},
        {"middle section removed",
         [](CSimpleIniTempl& e) { e.Delete("Middle", nullptr); },
         {Written::kFromSection, "Last"}},
        {"last two sections removed",
         [](CSimpleIniTempl& e) {
             e.Delete("Last", nullptr);
             e.Delete("Item 1", nullptr);
         },
         {Written::kNothing, nullptr}},
        {"removed section made again",
         [](CSimpleIniTempl& e) { e.SetValue("Middle", "c", "again"); },
         {Written::kGrowth, nullptr}},
        {"section without keys",
         [](CSimpleIniTempl& e) { e.SetValue("Empty", nullptr, nullptr); },
         {Written::kGrowth, nullptr}},
        {"two sections at once",
         [](CSimpleIniTempl& e) {
             e.SetValue("Item 2", "k", "v");
             e.SetValue("Item 3", "k", "w");
         },
         {Written::kGrowth, nullptr}},
    };
    ScratchFolder folder;
    const std::string path = folder.File("result.ini");
    const std::wstring widePath = Utf8ToWide(path);
    CSimpleIniTempl engine;
    ASSERT_EQ(LoadText(engine, kThreeSections), INI_ENGINE_OK);
    std::string before;
    for (const Step& step : steps) {
        step.change(engine);
        ASSERT_EQ(engine.SaveChanges(widePath.c_str()), INI_ENGINE_OK) << step.name;
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after, SaveText(engine)) << step.name;
        EXPECT_EQ(engine.BytesWrittenByLastSave(), ExpectedBytes(step.written, before, after))
            << step.name;
        if (step.written.kind == Written::kGrowth || step.written.kind == Written::kNothing) {
            EXPECT_EQ(after.compare(0, std::min(before.size(), after.size()), before, 0,
                                    std::min(before.size(), after.size())),
                      0)
                << step.name << ": the kept part changed";
        }
        before = after;
    }
    EXPECT_EQ(before,
              "[First]\r\na = 1\r\n\r\n\r\n[Middle]\r\nc = again\r\n\r\n\r\n[Empty]\r\n\r\n\r\n"
              "[Item 2]\r\nk = v\r\n\r\n\r\n[Item 3]\r\nk = w\r\n");
}

TEST(IniSaveChanges, FileWrittenByAnythingElseIsSavedWhole) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, CSimpleIniTempl& engine)> meddle;
    };
    const Case cases[] = {
        {"text appended",
         [](const std::string& p, CSimpleIniTempl&) {
             WriteBytes(p, ReadBytes(p) + "[Stray]\r\nx = 1\r\n");
         }},
        {"cut short",
         [](const std::string& p, CSimpleIniTempl&) { WriteBytes(p, ReadBytes(p).substr(0, 10)); }},
        {"same size, other bytes",
         [](const std::string& p, CSimpleIniTempl&) {
             // Told apart by the change time: let the file system's clock move on first.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             std::string text = ReadBytes(p);
             text[1] = 'X';
             WriteBytes(p, text);
         }},
        {"replaced by another file",
         [](const std::string& p, CSimpleIniTempl&) {
             const std::string other = p + ".other";
             WriteBytes(other, ReadBytes(p));
             std::filesystem::rename(other, p);
         }},
        {"removed", [](const std::string& p, CSimpleIniTempl&) { std::remove(p.c_str()); }},
        {"saved whole with a byte-order mark",
         [](const std::string& p, CSimpleIniTempl& e) {
             EXPECT_EQ(e.SaveFile(p.c_str()), INI_ENGINE_OK);
         }},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        const std::string path = folder.File("result.ini");
        const std::wstring widePath = Utf8ToWide(path);
        CSimpleIniTempl engine;
        ASSERT_EQ(LoadText(engine, kThreeSections), INI_ENGINE_OK);
        ASSERT_EQ(engine.SaveChanges(widePath.c_str()), INI_ENGINE_OK);
        c.meddle(path, engine);
        engine.SetValue("Item 1", "power", "23.5");
        ASSERT_EQ(engine.SaveChanges(widePath.c_str()), INI_ENGINE_OK) << c.name;
        const std::string after = ReadBytes(path);
        EXPECT_EQ(after, SaveText(engine)) << c.name;
        EXPECT_EQ(engine.BytesWrittenByLastSave(), after.size()) << c.name;
    }
}

TEST(IniSaveChanges, ResetOrAnotherPathStartsAfresh) {
    ScratchFolder folder;
    const std::string first = folder.File("first.ini");
    const std::string second = folder.File("second.ini");
    CSimpleIniTempl engine;
    ASSERT_EQ(LoadText(engine, kThreeSections), INI_ENGINE_OK);
    ASSERT_EQ(engine.SaveChanges(Utf8ToWide(first).c_str()), INI_ENGINE_OK);
    ASSERT_EQ(engine.SaveChanges(Utf8ToWide(second).c_str()), INI_ENGINE_OK);
    EXPECT_EQ(ReadBytes(second), kThreeSections);
    EXPECT_EQ(engine.BytesWrittenByLastSave(), std::string(kThreeSections).size());

    engine.Reset();
    engine.SetValue("Only", "k", "v");
    ASSERT_EQ(engine.SaveChanges(Utf8ToWide(second).c_str()), INI_ENGINE_OK);
    EXPECT_EQ(ReadBytes(second), "[Only]\r\nk = v\r\n");

    EXPECT_EQ(engine.SaveChanges(Utf8ToWide(folder.File("no/such/folder.ini")).c_str()),
              INI_ENGINE_FILE);
    EXPECT_EQ(engine.SaveChanges(nullptr), INI_ENGINE_FILE);
}

// One item's result section, as a production item writes it after its measurement.
void WriteItem(TIniFile& file, int item) {
    const std::string section = "Item " + std::to_string(item);
    file.WriteInteger(section.c_str(), "index", item);
    file.WriteFloat(section.c_str(), "power", 20.0 + item / 4.0, 2);
    file.WriteString(section.c_str(), "verdict", item % 2 == 0 ? "pass" : "retried");
}

std::string ItemText(int item, const char* verdict) {
    char power[32];
    std::snprintf(power, sizeof power, "%.2f", 20.0 + item / 4.0);
    return "[Item " + std::to_string(item) + "]\r\nindex = " + std::to_string(item) +
           "\r\npower = " + power + "\r\nverdict = " + verdict + "\r\n";
}

TEST(IniSaveChanges, RunKilledAfterItemKLeavesItemsOneToK) {
    // Item 3 also rewrites item 1's verdict, so one save writes from an earlier section on.
    constexpr int kItems = 6;
    for (const int k : {1, 3, 5}) {
        ScratchFolder folder;
        const std::string path = folder.File("calibration.ini");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TIniFile result(path.c_str());
            for (int item = 1; item <= kItems; ++item) {
                WriteItem(result, item);
                if (item == 3) {
                    result.WriteString("Item 1", "verdict", "recalibrated");
                }
                if (result.SaveFile() != E_INI_FILE_OK) {
                    _exit(2);
                }
                if (item == k) {
                    raise(SIGKILL);
                }
            }
            _exit(3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "k = " << k;

        std::string expected;
        for (int item = 1; item <= k; ++item) {
            const char* verdict = item % 2 == 0 ? "pass" : "retried";
            if (item == 1 && k >= 3) {
                verdict = "recalibrated";
            }
            expected += (item > 1 ? "\r\n\r\n" : "") + ItemText(item, verdict);
        }
        EXPECT_EQ(ReadBytes(path), expected) << "k = " << k;
        TIniFile reread(path.c_str());
        EXPECT_TRUE(reread.IsDuplicateFree());
        EXPECT_EQ(reread.ReadInteger(("Item " + std::to_string(k)).c_str(), "index", -1), k);
        EXPECT_FALSE(reread.SectionExists(("Item " + std::to_string(k + 1)).c_str()));
    }
}

TEST(IniSaveChanges, DutsSavingAtOnceEachKeepTheirOwnFile) {
    constexpr int kDuts = 32;
    constexpr int kItems = 20;
    ScratchFolder folder;
    std::vector<std::thread> duts;
    std::vector<E_INI_FILE_ERROR_T> worst(kDuts, E_INI_FILE_OK);
    for (int dut = 0; dut < kDuts; ++dut) {
        duts.emplace_back([&folder, &worst, dut] {
            TIniFile result(folder.File("dut" + std::to_string(dut) + ".ini").c_str());
            for (int item = 1; item <= kItems; ++item) {
                WriteItem(result, dut * 100 + item);
                const E_INI_FILE_ERROR_T saved = result.SaveFile();
                if (saved != E_INI_FILE_OK) {
                    worst[static_cast<size_t>(dut)] = saved;
                }
            }
        });
    }
    for (std::thread& dut : duts) {
        dut.join();
    }
    for (int dut = 0; dut < kDuts; ++dut) {
        EXPECT_EQ(worst[static_cast<size_t>(dut)], E_INI_FILE_OK) << dut;
        std::string expected;
        for (int item = 1; item <= kItems; ++item) {
            const int index = dut * 100 + item;
            expected +=
                (item > 1 ? "\r\n\r\n" : "") + ItemText(index, index % 2 == 0 ? "pass" : "retried");
        }
        EXPECT_EQ(ReadBytes(folder.File("dut" + std::to_string(dut) + ".ini")), expected) << dut;
    }
}

TEST(IniSaveChanges, SmallFileLoadsWithoutABufferOfTheLargestSize) {
    ScratchFolder folder;
    const std::string path = folder.File("small.ini");
    WriteBytes(path, kThreeSections);
    // Neither the read buffer nor the records' storage is sized for the largest file: a file
    // of 60 bytes costs a few kilobytes while it is loaded and while it is held.
    testing_ini::AllocationMeter meter;
    {
        CSimpleIniTempl engine;
        ASSERT_EQ(engine.LoadFile(Utf8ToWide(path).c_str()), INI_ENGINE_OK);
        EXPECT_STREQ(engine.GetValue("Last", "d", nullptr), "4");
    }
    EXPECT_LT(meter.PeakBytes(), size_t{16} << 10);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
