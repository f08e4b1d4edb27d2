#include "foundation/ini/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "ini_test_support.h"
#include "portable/text_conversion.h"

namespace QUORCalibrationLibrary {
namespace {

using testing_ini::DebugTexts;
using testing_ini::ReadBytes;
using testing_ini::ScratchFolder;
using testing_ini::WriteBytes;

std::wstring Wide(const std::string& path) {
    return Utf8ToWide(path);
}

std::string Printed(const char* format, double value) {
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, format, value);
    return n > 0 && n < static_cast<int>(sizeof buffer) ? std::string(buffer, n) : "?";
}

TEST(IniFile, ErrorTexts) {
    EXPECT_STREQ(TIniFile::GetErrorString(0), "OK");
    EXPECT_STREQ(TIniFile::GetErrorString(1), "Generic failure");
    EXPECT_STREQ(TIniFile::GetErrorString(2), "Out of memory error");
    EXPECT_STREQ(TIniFile::GetErrorString(3), "File error");
    EXPECT_STREQ(TIniFile::GetErrorString(4), "Unexpected error code");
    EXPECT_STREQ(TIniFile::GetErrorString(-1), "Unexpected error code");
    const int engine[] = {2, 1, 0, -1, -2, -3, 7};
    const E_INI_FILE_ERROR_T mapped[] = {E_INI_FILE_OK,
                                         E_INI_FILE_OK,
                                         E_INI_FILE_OK,
                                         E_INI_FILE_GENERIC_FAILURE,
                                         E_INI_FILE_OUT_OF_MEMORY,
                                         E_INI_FILE_FILE_ERROR,
                                         E_INI_FILE_GENERIC_FAILURE};
    for (size_t i = 0; i < std::size(engine); ++i) {
        EXPECT_EQ(TIniFile::ConvertEngineError(engine[i]), mapped[i]) << engine[i];
    }
}

TEST(IniFile, MissingFileGivesDefaultsThenFirstWriteCreatesIt) {
    ScratchFolder folder;
    const std::string path = folder.File("new.ini");
    DebugTexts texts;
    TIniFile ini(path.c_str());
    EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("S", "k", 42), 42);
    EXPECT_FALSE(ini.SectionExists("S"));
    ASSERT_EQ(texts.Get().size(), 3u);
    EXPECT_EQ(texts.Get()[0], "Read S::k from " + path + " failed (load file failed)");
    EXPECT_EQ(texts.Get()[2], "Read S from " + path + " failed (load file failed)");

    EXPECT_EQ(ini.WriteString("S", "k", "v"), E_INI_FILE_OK);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadBytes(path), "");  // created empty; the value waits for a save
    EXPECT_EQ(ini.ReadString("S", "k", "dflt"), "v");
    EXPECT_EQ(ini.SaveFile(), E_INI_FILE_OK);
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk = v\r\n");
    EXPECT_EQ(texts.Get().size(), 3u);
}

TEST(IniFile, WritesOfNamesThatCannotReadBackAreRefusedBeforeAnythingIsCreated) {
    ScratchFolder folder;
    const std::string path = folder.File("names.ini");
    DebugTexts texts;
    TIniFile ini(path.c_str());
    const size_t loadTexts = texts.Get().size();
    EXPECT_EQ(ini.WriteString("A", "k=v", "1"), E_INI_FILE_GENERIC_FAILURE);
    EXPECT_EQ(ini.WriteInteger("A]", "k", 1), E_INI_FILE_GENERIC_FAILURE);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(texts.Get().size(), loadTexts + 2);
    EXPECT_EQ(texts.Get()[loadTexts], "Write A::k=v to " + path + " failed (name cannot be saved)");

    // Line breaks in a name become blanks: no section of its own after a reload.
    EXPECT_EQ(ini.WriteString("A", "k\r\n[Evil]\r\nz", "1"), E_INI_FILE_OK);
    EXPECT_EQ(ini.SaveFile(), E_INI_FILE_OK);
    TIniFile reloaded(path.c_str());
    EXPECT_FALSE(reloaded.SectionExists("Evil"));
    EXPECT_EQ(reloaded.ReadString("A", "k [Evil] z", "missing"), "1");
}

TEST(IniFile, EachAccessOfAnUnloadedFileSaysSoAndOnlyAccessesLoad) {
    ScratchFolder folder;
    const std::string path = folder.File("later.ini");
    DebugTexts texts;
    TIniFile ini(path.c_str());
    const std::string key = "Read S::k from " + path + " failed (load file failed)";
    const std::string section = "Read S from " + path + " failed (load file failed)";
    struct Case {
        std::function<void()> access;
        std::string text;
    };
    const Case cases[] = {
        {[&] { EXPECT_FALSE(ini.KeyExists("S", "k")); }, key},
        {[&] { EXPECT_FALSE(ini.IsSectionDuplicated("S")); }, section},
        {[&] { EXPECT_FALSE(ini.SectionExists("S")); }, section},
        {[&] { EXPECT_EQ(ini.ReadStringW("S", "k", L"w"), L"w"); }, key},
        {[&] { EXPECT_TRUE(ini.ReadBool("S", "k", true)); }, key},
        {[&] { EXPECT_EQ(ini.ReadFloat("S", "k", 2.5), 2.5); }, key},
    };
    for (const Case& c : cases) {
        const size_t before = texts.Get().size();
        c.access();
        ASSERT_EQ(texts.Get().size(), before + 1) << c.text;
        EXPECT_EQ(texts.Get().back(), c.text);
    }

    // Once the file is there, the report and the flag still do not load it; a read does.
    WriteBytes(path, "[S]\nk = 1\nk = 2\n");
    const size_t before = texts.Get().size();
    ini.DeleteKey("S", "k");
    ini.EraseSection("S");
    EXPECT_EQ(ini.GetDuplicateReport(nullptr), "");
    EXPECT_TRUE(ini.IsDuplicateFree());
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 1);
    EXPECT_FALSE(ini.IsDuplicateFree());
    EXPECT_EQ(texts.Get().size(), before);
}

TEST(IniFile, ExistingFileThatFailsToLoadIsNeverOverwritten) {
    ScratchFolder folder;
    // A folder stands for an existing file that cannot be read (permissions do not stop root).
    const std::string path = folder.File("locked.ini");
    ASSERT_TRUE(std::filesystem::create_directory(path));
    std::vector<std::string> blocked{path};
    if (geteuid() != 0) {
        const std::string unreadable = folder.File("unreadable.ini");
        WriteBytes(unreadable, "[S]\nk = keep\n");
        ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
        blocked.push_back(unreadable);
    }
    for (const std::string& p : blocked) {
        DebugTexts texts;
        TIniFile ini(p.c_str());
        EXPECT_EQ(ini.WriteString("S", "k", "v"), E_INI_FILE_FILE_ERROR) << p;
        ASSERT_EQ(texts.Get().size(), 1u) << p;
        EXPECT_EQ(texts.Get()[0], "Write S::k to " + p + " failed (load file failed)");
    }
    EXPECT_TRUE(std::filesystem::is_directory(path));
    if (blocked.size() > 1) {
        chmod(blocked[1].c_str(), 0600);
        EXPECT_EQ(ReadBytes(blocked[1]), "[S]\nk = keep\n");
    }
}

TEST(IniFile, SaveNeverOverwritesAFileItDidNotLoad) {
    ScratchFolder folder;
    const std::string path = folder.File("late.ini");
    TIniFile ini(path.c_str());
    ini.DeleteKey("S", "k");  // changes the content without loading

    // Another program creates the file after this object found none.
    WriteBytes(path, "[S]\nk = keep\n");
    DebugTexts texts;
    EXPECT_EQ(ini.SaveFile(), E_INI_FILE_FILE_ERROR);
    EXPECT_EQ(ReadBytes(path), "[S]\nk = keep\n");
    ASSERT_EQ(texts.Get().size(), 1u);
    EXPECT_EQ(texts.Get()[0], "Save " + path + " failed (load file failed)");

    // Where there is no file, saving creates it; once loaded, saving writes the content.
    const std::string fresh = folder.File("fresh.ini");
    TIniFile created(fresh.c_str());
    EXPECT_EQ(created.SaveFile(), E_INI_FILE_OK);
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "keep");
    EXPECT_EQ(ini.WriteString("S", "k", "new"), E_INI_FILE_OK);
    EXPECT_EQ(ini.SaveFile(), E_INI_FILE_OK);
    EXPECT_NE(ReadBytes(path).find("k = new"), std::string::npos);
}

TEST(IniFile, ObjectWithoutFile) {
    DebugTexts texts;
    TIniFile ini;
    EXPECT_EQ(ini.ReadInteger("S", "k", 5), 5);
    EXPECT_EQ(ini.WriteString("S", "k", "v"), E_INI_FILE_FILE_ERROR);
    EXPECT_EQ(ini.SaveFile(), E_INI_FILE_FILE_ERROR);
    ASSERT_EQ(texts.Get().size(), 2u);
    EXPECT_EQ(texts.Get()[1], "Write S::k to  failed (create file failed)");
}

class IniFileTyped : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(path,
                   "[T]\n${BASE} = Base\nempty =\n"
                   "b1 = 1\nb01 = 01\nb19 = 1.9\nb2 = 2\nbtrue = true\nbyes = yes\nbm1 = -1\n"
                   "hex = 0x10\nabc = 12abc\nhuge = 99999999999\nhugeneg = -99999999999\n"
                   "big1 = 4294967297\nspace = \t -42\nf = 2.5e3x\n"
                   "[Base]\ninherited = 17\n");
        ini = std::make_unique<TIniFile>(path.c_str());
    }
    ScratchFolder folder;
    std::string path = folder.File("typed.ini");
    std::unique_ptr<TIniFile> ini;
};

TEST_F(IniFileTyped, BoolIsTrueOnlyForTheNumberOne) {
    struct Case {
        const char* key;
        bool expected;
    };
    const Case cases[] = {{"b1", true},   {"b01", true},    {"b19", true},
                          {"b2", false},  {"btrue", false}, {"byes", false},
                          {"bm1", false}, {"empty", false}, {"big1", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(ini->ReadBool("T", c.key, !c.expected), c.expected) << c.key;
    }
    EXPECT_TRUE(ini->ReadBool("T", "missing", true));
    EXPECT_FALSE(ini->ReadBool("T", "missing", false));
}

TEST_F(IniFileTyped, IntegerAndFloatReads) {
    struct Case {
        const char* key;
        int32_t expected;
    };
    const Case cases[] = {{"hex", 0},
                          {"abc", 12},
                          {"empty", 0},
                          {"huge", INT32_MAX},
                          {"hugeneg", INT32_MIN},
                          {"space", -42},
                          {"inherited", 17},
                          {"missing", -7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ini->ReadInteger("T", c.key, -7), c.expected) << c.key;
    }
    EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "f", 1.0), 2500.0);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "empty", 1.0), 0.0);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("T", "hex", 1.0), 16.0);
    // A default goes through six-decimal text: tiny ones vanish, huge ones survive.
    EXPECT_EQ(ini->ReadFloat("T", "missing", 0.0000001), 0.0);
    EXPECT_EQ(ini->ReadFloat("T", "missing", 2.0000004), 2.0);
    EXPECT_EQ(ini->ReadFloat("T", "missing", -1e300), -1e300);
    EXPECT_EQ(ini->ReadString("T", "empty", "d"), "");
    EXPECT_EQ(ini->ReadString("T", "missing", nullptr), "");
    EXPECT_EQ(ini->ReadStringW("T", "missing", nullptr), L"");
}

TEST_F(IniFileTyped, ExistenceIgnoresInheritance) {
    EXPECT_TRUE(ini->SectionExists("t"));
    EXPECT_FALSE(ini->SectionExists("Nope"));
    EXPECT_TRUE(ini->KeyExists("T", "B1"));
    EXPECT_FALSE(ini->KeyExists("T", "inherited"));
    EXPECT_EQ(ini->ReadString("T", "inherited", ""), "17");
    EXPECT_TRUE(ini->IsDuplicateFree());
    EXPECT_EQ(ini->GetDuplicateReport(nullptr), "");
}

TEST(IniFile, WritesPrintNumbers) {
    ScratchFolder folder;
    const std::string path = folder.File("numbers.ini");
    TIniFile ini(path.c_str());
    struct Case {
        double value;
        int precision;
        std::string expected;
    };
    const Case cases[] = {
        {1.5, -1, "1.500000"},
        {1.5, 2, "1.50"},
        {1.5, 0, "2"},
        {-0.125, 3, "-0.125"},
        {2.5, -4, "2.500000"},
        {1e150, -1, Printed("%f", 1e150)},
        {-1e300, 2, Printed("%.2f", -1e300)},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ini.WriteFloat("N", "f", c.value, c.precision), E_INI_FILE_OK);
        EXPECT_EQ(ini.ReadString("N", "f", "?"), c.expected) << c.value << "/" << c.precision;
    }
    ASSERT_EQ(ini.WriteInteger("N", "i", INT32_MIN), E_INI_FILE_OK);
    EXPECT_EQ(ini.ReadString("N", "i", "?"), "-2147483648");
    EXPECT_EQ(ini.ReadInteger("N", "i", 0), INT32_MIN);
}

TEST(IniFile, WriteSaveReloadRoundTripsByteForByte) {
    ScratchFolder folder;
    const std::string first = folder.File("first.ini");
    const std::string second = folder.File("second.ini");
    {
        TIniFile ini(first.c_str());
        ini.WriteString("RESULT", "Barcode", "SN\r\n[Injected]\r\nk = 1");
        ini.WriteInteger("RESULT", "Count", 3);
        ini.WriteFloat("RESULT", "Power", 23.456, 2);
        ini.WriteStringW("Wide \u00C5", "Name", L"caf\u00E9 \u20AC");
        ini.WriteString("result", "Extra", "");
        ASSERT_EQ(ini.SaveFile(), E_INI_FILE_OK);
    }
    const std::string expected =
        "[RESULT]\r\nBarcode = SN [Injected] k = 1\r\nCount = 3\r\nPower = 23.46\r\n"
        "Extra = \r\n\r\n\r\n[Wide \xC3\x85]\r\nName = caf\xC3\xA9 \xE2\x82\xAC\r\n";
    EXPECT_EQ(ReadBytes(first), expected);

    TIniFile reloaded(first.c_str());
    EXPECT_FALSE(reloaded.SectionExists("Injected"));
    EXPECT_EQ(reloaded.ReadStringW("wide \u00C5", "name", L""), L"caf\u00E9 \u20AC");
    EXPECT_EQ(reloaded.ReadString("Result", "power", ""), "23.46");
    ASSERT_EQ(reloaded.SaveFileAs(Wide(second).c_str(), false), E_INI_FILE_OK);
    EXPECT_EQ(ReadBytes(second), expected);
    ASSERT_EQ(reloaded.SaveFileA(second.c_str()), INI_ENGINE_OK);
    EXPECT_EQ(ReadBytes(second), "\xEF\xBB\xBF" + expected);
}

TEST(IniFile, AValueWithBlanksAtItsEndsReadsTheSameBeforeAndAfterSaveAndLoad) {
    const struct {
        const char* written;
        const char* read;
    } cases[] = {
        {" d52 = ", "d52 ="},
        {"k4}\nk4\n", "k4} k4"},
        {"\t tab first", "tab first"},
        {"last\r\n", "last"},
        {"  ", ""},
        {"inner  blanks stay", "inner  blanks stay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ScratchFolder folder;
        const std::string path = folder.File("blanks.ini");
        TIniFile ini(path.c_str());
        ASSERT_EQ(ini.WriteString("S", "k", c.written), E_INI_FILE_OK);
        EXPECT_EQ(ini.ReadString("S", "k", "missing"), c.read);
        ASSERT_EQ(ini.SaveFile(), E_INI_FILE_OK);
        TIniFile reloaded(path.c_str());
        EXPECT_EQ(reloaded.ReadString("S", "k", "missing"), c.read);
    }
}

TEST(IniFile, DuplicateReport) {
    ScratchFolder folder;
    const std::string path = folder.File("dup.ini");
    WriteBytes(path, "[B]\nm = 1\nm = 2\n[A]\nk = 1\nk = 2\nk = 3\nj = 1\n[a]\nJ = 2\n");
    TIniFile ini(path.c_str());
    EXPECT_FALSE(ini.IsDuplicateFree());
    EXPECT_EQ(ini.GetDuplicateReport(nullptr),
              "The following sections and keys are duplicated: \n"
              "[A]\n    J\n    k\n[B]\n    m\n");
    EXPECT_EQ(ini.GetDuplicateReport("b"), "[B]\n    m\n");
    EXPECT_EQ(ini.GetDuplicateReport("C"), "");
    EXPECT_TRUE(ini.IsSectionDuplicated("b"));
    EXPECT_FALSE(ini.IsSectionDuplicated("C"));
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);
    // A later write or merge does not change the verdict of the load.
    ini.WriteString("C", "x", "1");
    EXPECT_FALSE(ini.IsDuplicateFree());

    // A report line that does not fit the 32,768-byte line buffer is left out.
    const std::string longKey(40000, 'x');
    const std::string longPath = folder.File("long.ini");
    WriteBytes(longPath, "[A]\nk = 1\nk = 2\n" + longKey + " = 1\n" + longKey + " = 2\n");
    TIniFile longIni(longPath.c_str());
    EXPECT_EQ(longIni.GetDuplicateReport("a"), "[A]\n    k\n");
}

TEST(IniFile, MergeAndSaveOfTouchedSections) {
    ScratchFolder folder;
    const std::string base = folder.File("base.ini");
    const std::string extra = folder.File("extra.ini");
    const std::string out = folder.File("out.ini");
    WriteBytes(base, "[LTE]\nk = 1\n[GSM]\ng = 1\n[NR]\nn = 1\n");
    WriteBytes(extra, "[nr]\nn = 2\nn = 3\n");
    TIniFile ini(base.c_str());
    ASSERT_EQ(ini.LoadFile(Wide(extra).c_str()), E_INI_FILE_OK);
    EXPECT_EQ(ini.ReadInteger("NR", "n", 0), 3);
    EXPECT_TRUE(ini.IsDuplicateFree());
    ASSERT_EQ(ini.WriteString("lte", "k", "2"), E_INI_FILE_OK);
    ASSERT_EQ(ini.SaveFileAs(Wide(out).c_str(), true), E_INI_FILE_OK);
    EXPECT_EQ(ReadBytes(out), "[LTE]\r\nk = 2\r\n\r\n\r\n[NR]\r\nn = 3\r\n");
    // The flag holds for that one save only.
    ASSERT_EQ(ini.SaveFileAs(Wide(out).c_str(), false), E_INI_FILE_OK);
    EXPECT_EQ(ReadBytes(out),
              "[LTE]\r\nk = 2\r\n\r\n\r\n[GSM]\r\ng = 1\r\n\r\n\r\n[NR]\r\nn = 3\r\n");
    EXPECT_EQ(ini.LoadFile(L"/nonexistent-folder/x.ini"), E_INI_FILE_FILE_ERROR);
}

TEST(IniFile, DeleteKeyAndEraseSection) {
    ScratchFolder folder;
    const std::string path = folder.File("del.ini");
    WriteBytes(path, "[A]\nk = 1\nm = 2\n[B]\nx = 1\n");
    TIniFile ini(path.c_str());
    ini.DeleteKey("a", "K");
    ini.EraseSection("b");
    ini.DeleteKey("Missing", "k");
    EXPECT_FALSE(ini.KeyExists("A", "k"));
    EXPECT_FALSE(ini.SectionExists("B"));
    ASSERT_EQ(ini.SaveFile(), E_INI_FILE_OK);
    EXPECT_EQ(ReadBytes(path), "[A]\r\nm = 2\r\n");
}

TEST(IniFile, LoadsOnceOnly) {
    ScratchFolder folder;
    const std::string path = folder.File("once.ini");
    WriteBytes(path, "[A]\nk = 1\n");
    TIniFile ini(path.c_str());
    WriteBytes(path, "[A]\nk = 2\n");
    EXPECT_EQ(ini.ReadInteger("A", "k", 0), 1);

    // Until the file exists every access tries again.
    const std::string later = folder.File("later.ini");
    TIniFile waiting(Wide(later).c_str());
    EXPECT_EQ(waiting.ReadInteger("A", "k", 0), 0);
    WriteBytes(later, "[A]\nk = 5\n");
    EXPECT_EQ(waiting.ReadInteger("A", "k", 0), 5);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
