#include "items/multirat/common_information.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "platform/sibling_calls.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/identity.h"

namespace QUORCalibrationLibrary {
namespace {

std::vector<std::string> g_lines;
void QUORCAL_CALL KeepLine(const char* line) {
    g_lines.emplace_back(line);
}
size_t LinesWith(const std::string& part) {
    size_t count = 0;
    for (const std::string& line : g_lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The bytes of "AB 01 ..." text; false for anything but upper-case pairs with single blanks.
bool ParseStrictHex(const std::string& text, std::vector<uint8_t>* bytes) {
    if (text.empty() || (text.size() + 1) % 3 != 0) {
        return false;
    }
    for (size_t i = 0; i < text.size(); i += 3) {
        const auto digit = [](char c) {
            return (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        };
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0 || (i + 2 < text.size() && text[i + 2] != ' ')) {
            return false;
        }
        bytes->push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

std::string Inflate(const std::vector<uint8_t>& compressed, size_t expected) {
    std::vector<uint8_t> out(expected + 16);
    uLongf length = out.size();
    if (uncompress(out.data(), &length, compressed.data(), compressed.size()) != Z_OK) {
        return "<not a zlib stream>";
    }
    return std::string(out.begin(), out.begin() + static_cast<long>(length));
}

class CommonInformationTest : public testing_support::OccupiedHandleTest {
  protected:
    CommonInformationTest() : OccupiedHandleTest(12) {}
    void SetUp() override {
        quorsim::ResetBench();
        g_lines.clear();
        OccupiedHandleTest::SetUp();
        handle_->RegisterLogCallback(&KeepLine);
        ASSERT_EQ(platform::VANTIX_OccupyHandler(Id()), 0);
        S_INSTRUMENT_START_RECORD record{};
        ASSERT_EQ(platform::VANTIX_Common_Initialize_r(Id(), &record, sizeof record), 0);
        resultPath_ = folder_.File("result.ini");
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(resultPath_.c_str()));
        UseCfg("[Self Calibration]\nTimeout = 30000\n; a production line's settings\n");
        UseModemVersion({"QX6000", "bb", "rf", "QX.W26.07", "QX6000_HW2", "factory"});
    }
    int Id() const { return static_cast<int>(id_); }
    void UseCfg(const std::string& bytes) {
        cfgBytes_ = bytes;
        const std::string path = folder_.File("run.cfg");
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        cfgPath_ = folder_.WideFile("run.cfg");
        S_START_CONFIG start{};
        start.cfgPath = cfgPath_.c_str();
        handle_->StartConfig().Assign(start);
    }
    void UseModemVersion(const std::vector<std::string>& texts) {
        auto profile = quorsim::capability::Profile(Id());
        std::vector<uint8_t> record(sizeof(ModemVersionRecord), 0);
        for (size_t i = 0; i < texts.size(); ++i) {
            std::memcpy(&record[i * kModemVersionTextSize], texts[i].data(), texts[i].size());
        }
        profile.records["QUOR_GetModemVersionInfo_r"] = record;
        profile.supportAnswers["QUOR_GetModemVersionInfo_r"] = quorsim::capability::kSupported;
        quorsim::capability::SetProfile(Id(), profile);
    }
    std::string Value(const char* key) {
        TIniFile saved(resultPath_.c_str());
        return saved.ReadString(kCommonInformationSection, key, "<missing>");
    }
    std::string Run() {
        CCommonInformation info(handle_, id_);
        info.WriteCommonInformation();
        return Value("CFG Binary");
    }

    testing_support::TemporaryFolder folder_;
    std::string resultPath_;
    std::string cfgBytes_;
    std::wstring cfgPath_;
};

// The saved section names the phone's texts and the instrument, and its CFG binary is a zlib
// stream of the CFG file's bytes in upper-case pairs.
TEST_F(CommonInformationTest, SectionHoldsTheRunsOrigin) {
    const std::string binary = Run();
    EXPECT_EQ(Value("Chip Name"), "QX6000");
    EXPECT_EQ(Value("SW Version"), "QX.W26.07");
    EXPECT_EQ(Value("HW Version"), "QX6000_HW2");
    EXPECT_EQ(Value("SW Flavor"), "factory");
    EXPECT_EQ(Value("Instrument Info").rfind("QuorSim Bench Tester,SN0012,", 0), 0u);
    for (const char* key :
         {"QUOR DLL version", "QUORCalibrationLibrary version", "QUORInstrumentLibrary version"}) {
        EXPECT_NE(Value(key), "<missing>") << key;
    }
    std::vector<uint8_t> compressed;
    ASSERT_TRUE(ParseStrictHex(binary, &compressed)) << binary;
    EXPECT_EQ(binary.size(), 3 * compressed.size() - 1);
    EXPECT_EQ(Inflate(compressed, cfgBytes_.size()), cfgBytes_);
}

// Two runs give two file ids of the GUID form.
TEST_F(CommonInformationTest, EachRunGetsItsOwnFileId) {
    Run();
    const std::string first = Value("File ID");
    Run();
    const std::string second = Value("File ID");
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    EXPECT_TRUE(std::regex_match(second, form)) << second;
    EXPECT_NE(first, second);
}

// A CFG of a few bytes, which grows when compressed, still inflates back; an empty or missing
// CFG leaves the value empty with the warning.
TEST_F(CommonInformationTest, TinyAndEmptyCfgFiles) {
    UseCfg("a=1");
    std::vector<uint8_t> compressed;
    ASSERT_TRUE(ParseStrictHex(Run(), &compressed));
    EXPECT_GT(compressed.size(), cfgBytes_.size());
    EXPECT_EQ(Inflate(compressed, cfgBytes_.size()), "a=1");

    UseCfg("");
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(LinesWith("GetCompressedCfgBinary(): Load CFG binary failed"), 1u);
}

// A phone without the modem version query fills the fields from the legacy record, cut to 63
// characters; a failed instrument query writes its key empty.
TEST_F(CommonInformationTest, LegacyVersionsAndNoInstrument) {
    auto profile = quorsim::capability::Profile(Id());
    profile.supportAnswers["QUOR_GetModemVersionInfo_r"] = 31;
    std::vector<uint8_t> legacy(sizeof(LegacyTargetVersionRecord), 0);
    const std::string longChip(64, 'C');
    std::memcpy(&legacy[0], longChip.data(), longChip.size());
    std::memcpy(&legacy[196], "LEGACY.SW", 9);
    profile.records["QUOR_QueryTargetVersion_r"] = legacy;
    quorsim::capability::SetProfile(Id(), profile);
    quorsim::failures::Inject({"VANTIX_Common_GetInstrumentInfo_r", 1, 1, Id(), 1, "busy", 5011});
    Run();
    EXPECT_EQ(Value("Chip Name"), std::string(63, 'C'));
    EXPECT_EQ(Value("SW Version"), "LEGACY.SW");
    EXPECT_EQ(Value("Instrument Info"), "");
}

// The HWIDs go to the phone's NVRAM and into the file under their names, with the SWID; a
// failing query, a count of 0 or beyond the record throws 4001.
TEST_F(CommonInformationTest, HardwareAndSoftwareIds) {
    quorsim::identity::HwidSwid hwid = quorsim::identity::DefaultHwidSwid();
    hwid.hwid[0] = {0, 0x1234, 0xABCD, 0x0001, 0x0F00};
    hwid.hwid[1] = {1, 0x0001, 0x0002, 0x0003, 0x0004};
    hwid.swid = 77;
    quorsim::identity::SetHwidSwid(Id(), hwid);
    TIniFile file(folder_.File("hw.ini").c_str());
    CCommonInformation info(handle_, id_);
    info.InitHwidKeyNames();
    EXPECT_EQ(info.WriteHwSwInfo(&file), 0);
    EXPECT_EQ(file.ReadString(kCommonInformationSection, "HWID_FR1", ""), "1234ABCD00010F00");
    EXPECT_EQ(file.ReadString(kCommonInformationSection, "HWID_FR2", ""), "0001000200030004");
    EXPECT_EQ(file.ReadInteger(kCommonInformationSection, "SWID", 0), 77);
    const auto written = quorsim::identity::WrittenHwidSwid(Id());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(std::memcmp(&*written, &hwid, sizeof hwid), 0);

    struct Case {
        uint16_t count;
        const char* failing;
        const char* detail;
    };
    for (const Case c :
         {Case{2, "QUOR_GetTargetHwidSwid_r", "QUOR_GetTargetHwidSwid_r Get HWID/SWID Failed!"},
          Case{2, "QUOR_SetNvramHwidSwid_r", "QUOR_SetNvramHwidSwid_r Set HWID/SWID Failed!"},
          Case{0, nullptr, "QUOR_GetTargetHwidSwid_r HWID_cnt cannot be 0!"},
          Case{21, nullptr, "QUOR_GetTargetHwidSwid_r HWID_cnt exceeds the record!"}}) {
        SCOPED_TRACE(c.detail);
        hwid.hwidCount = c.count;
        quorsim::identity::SetHwidSwid(Id(), hwid);
        if (c.failing != nullptr) {
            quorsim::failures::Inject({c.failing, 1, 1, Id(), 4, "no"});
        }
        try {
            info.WriteHwSwInfo(&file);
            ADD_FAILURE() << "passed";
        } catch (const CQuorErrorStatus& status) {
            EXPECT_EQ(status.GetCode(), 4001);
            EXPECT_STREQ(status.GetDetail(), c.detail);
        }
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
