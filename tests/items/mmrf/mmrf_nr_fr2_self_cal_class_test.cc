// The NR FR2 self-calibration on the bench's ET/DPD phone: the profile the phone asks for
// written from the INI's hexadecimal text, the AIF-only environment on around the calibration
// and off after it (also after a failure), the phone's debug messages in the log, and the
// results, which the phone computes from the profile it was written, in the calibration-data
// file; the calibration-data operations' round trip through a file and back into the phone;
// the refusals of bad INI text and of phone answers no block can carry; and the failure of
// every call. The phone calibrates itself: no instrument and no cable take part.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_nr_fr2_self_cal_class.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using Bytes = std::vector<uint8_t>;
using lte_testing::LteItemTest;

std::string Hex(const Bytes& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%s%02X", text.empty() ? "" : " ", b);
        text += pair;
    }
    return text;
}

constexpr const char kProfileSection[] = "FR2 PROFILE";

class MmrfNrFr2SelfCalTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        Phone().nr.capability.calibrationItems[13] = 1;  // byte 64, bit 0
        Phone().mmrf.items[81] = 1;                      // byte 324, bit 0
        truth_ = etdpd::Fr2SelfCalTruth{};
        const uint16_t profileLengths[] = {3, 16, 100};
        for (int k = 0; k < 3; ++k) {
            etdpd::Fr2ProfileSlot slot;
            slot.header[0] = static_cast<uint8_t>(0xA0 + k);
            slot.header[3] = 0x5C;
            slot.length = profileLengths[k];
            slot.section = kProfileSection;
            slot.key = "Profile_" + std::to_string(k);
            truth_.profile.push_back(slot);
        }
        // 2 + 500 + 1,000 + 20,000 bytes in one block, the 40,000-byte item in a second.
        const uint16_t itemLengths[] = {2, 500, 1000, 20000, 40000};
        for (int k = 0; k < 5; ++k) {
            etdpd::Fr2ItemSlot item;
            item.word0 = static_cast<uint16_t>(0x300 + k);
            item.id1 = static_cast<uint16_t>(1 + k);
            item.id2 = static_cast<uint16_t>(7 * k + 2);
            item.length = itemLengths[k];
            item.name = "FR2_ITEM_" + std::to_string(k);
            truth_.items.push_back(item);
        }
        truth_.salt = 0x3C;
        UseTruth();
        UseCfg("[Self Calibration]\nFR2_Timeout = 30000\nEnable AIF only Test = 1\n");
        UseIni(ProfileIni());
    }
    void UseTruth() { etdpd::SetFr2SelfCalTruth(Id(), truth_); }
    // Entry k's profile bytes as the INI holds them.
    Bytes ProfileBytes(size_t k) const {
        Bytes bytes(truth_.profile[k].length);
        for (size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = static_cast<uint8_t>(37 * k + 11 * i + 5);
        }
        return bytes;
    }
    std::string ProfileIni() const {
        std::string text = std::string("[") + kProfileSection + "]\n";
        for (size_t k = 0; k < truth_.profile.size(); ++k) {
            text += truth_.profile[k].key + " = " + Hex(ProfileBytes(k)) + "\n";
        }
        return text;
    }
    // Item j's data by the phone's rule over the profile it was written.
    Bytes TrueItem(size_t j) const {
        Bytes profile;
        for (size_t k = 0; k < truth_.profile.size(); ++k) {
            const Bytes entry = ProfileBytes(k);
            profile.insert(profile.end(), entry.begin(), entry.end());
        }
        const etdpd::Fr2ItemSlot& item = truth_.items[j];
        Bytes bytes(item.length);
        for (size_t b = 0; b < bytes.size(); ++b) {
            bytes[b] = static_cast<uint8_t>(profile[(j + b) % profile.size()] ^ 0x5A ^
                                            ((31u * item.id1 + item.id2 + b) & 0xFF) ^ truth_.salt);
        }
        return bytes;
    }
    uint32_t Run() {
        CRfFR2SelfCalClass item(Handle(), id_);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::vector<quorsim::JournalEntry> Calls(const std::string& function) {
        std::vector<quorsim::JournalEntry> found;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                found.push_back(entry);
            }
        }
        return found;
    }
    std::vector<std::string> Sequence() {
        std::vector<std::string> names;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.rfind("QUOR_", 0) != 0) {
                continue;  // the phone's commands only
            }
            names.push_back(entry.function == "QUOR_MMRf_Set_Environment_r"
                                ? entry.function + (entry.fields.find("aif=1") != std::string::npos
                                                        ? "(1)"
                                                        : "(0)")
                                : entry.function);
        }
        return names;
    }
    std::string Written(TIniFile& file, size_t j) {
        return file.ReadString(kFr2SelfCalSection, truth_.items[j].name.c_str(), "<none>");
    }
    void ExpectTheTruthIn(TIniFile& file) {
        for (size_t j = 0; j < truth_.items.size(); ++j) {
            EXPECT_EQ(Written(file, j), Hex(TrueItem(j))) << truth_.items[j].name;
        }
    }
    std::unique_ptr<TIniFile> NewFile(const char* name, const std::string& text = "") {
        const std::string path = folder_.File(name);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        auto file = std::make_unique<TIniFile>(path.c_str());
        file->EnsureLoaded();
        return file;
    }

    etdpd::Fr2SelfCalTruth truth_;
    int32_t code_ = 0;
    std::string detail_;
};

class Fr2SelfCalFace : public CRfFR2SelfCalClass {
  public:
    using CRfFR2SelfCalClass::CRfFR2SelfCalClass;
    using CRfFR2SelfCalClass::m_displayName;
    using CRfFR2SelfCalClass::m_endBanner;
    using CRfFR2SelfCalClass::m_endStatusCode;
    using CRfFR2SelfCalClass::m_startBanner;
    using CRfFR2SelfCalClass::m_startStatusCode;
};

TEST_F(MmrfNrFr2SelfCalTest, TheItemsIdentity) {
    Fr2SelfCalFace item(Handle(), id_);
    EXPECT_EQ(static_cast<int>(item.m_startStatusCode), 5025);
    EXPECT_EQ(static_cast<int>(item.m_endStatusCode), 5029);
    EXPECT_STREQ(item.m_startBanner,
                 "-------------- FR2 pre-self calibration start --------------");
    EXPECT_STREQ(item.m_endBanner, "--------------- FR2 pre-self calibration end ---------------");
    EXPECT_STREQ(item.m_displayName, "[NR self calibration]");
    EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_GENERAL);
}

TEST_F(MmrfNrFr2SelfCalTest,
       ARunWritesTheProfileCalibratesInTheAifOnlyEnvironmentAndFilesTheTruth) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;

    // The profile in one command of the INI's bytes; the results in two data blocks.
    const auto writes = Calls("QUOR_NRf_WriteFR2ProfileInfo");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].fields.find("total=119 count=3"), std::string::npos) << writes[0].fields;
    const auto reads = Calls("QUOR_NRf_GetFR2SelfCalData");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_NE(reads[0].fields.find("capacity=21502 count=4"), std::string::npos) << reads[0].fields;
    EXPECT_NE(reads[1].fields.find("capacity=40000 count=1"), std::string::npos) << reads[1].fields;
    EXPECT_NE(Calls("QUOR_NRf_StartFR2SelfCal")[0].fields.find("timeout=30000"), std::string::npos);
    const std::vector<std::string> expected = {
        "QUOR_NRf_GetFR2ProfileInfo",      "QUOR_NRf_WriteFR2ProfileInfo",
        "QUOR_MMRf_Set_Environment_r(1)",  "QUOR_NRf_StartFR2SelfCal",
        "QUOR_NRf_GetFR2SelfCalDebugInfo", "QUOR_NRf_GetFR2SelfCalInfo",
        "QUOR_NRf_GetFR2SelfCalData",      "QUOR_NRf_GetFR2SelfCalData",
        "QUOR_MMRf_Set_Environment_r(0)"};
    EXPECT_EQ(Sequence(), expected);
    // The phone's own debug messages: it calibrated in the AIF-only environment.
    EXPECT_EQ(mmrf_testing::LinesWith("There are 3 debug messages reported by target"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("message 0 - profile entries written: 3 of 3"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("message 1 - AIF only environment: 1"), 1u);
    ExpectTheTruthIn(CalibrationData());
}

TEST_F(MmrfNrFr2SelfCalTest, TheSlotsRoundTripThroughAFileBackIntoThePhone) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    auto exported = NewFile("exported.cal");
    {
        CRfFR2SelfCalClass early(Handle(), id_);
        quorsim::journal::Clear();
        EXPECT_EQ(early.ExportToFile(exported.get(), nullptr), 1) << "nothing read yet";
        EXPECT_EQ(early.WriteToTarget(nullptr), 1) << "nothing read yet";
        EXPECT_FALSE(exported->SectionExists(kFr2SelfCalSection));
        EXPECT_TRUE(Calls("QUOR_NRf_SetFR2SelfCalData").empty());
    }
    {
        CRfFR2SelfCalClass reader(Handle(), id_);
        EXPECT_FALSE(reader.IsSectionExist(exported.get(), nullptr));
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(reader.ExportToFile(exported.get(), nullptr), 0);
        EXPECT_TRUE(reader.IsSectionExist(exported.get(), nullptr));
        ExpectTheTruthIn(*exported);
    }
    // A phone whose results are lost (zero) gets them back from the file.
    UseTruth();
    {
        CRfFR2SelfCalClass writer(Handle(), id_);
        ASSERT_EQ(writer.ImportFromFile(exported.get(), nullptr), 0);
        quorsim::journal::Clear();
        ASSERT_EQ(writer.WriteToTarget(nullptr), 0);
        const auto sets = Calls("QUOR_NRf_SetFR2SelfCalData");
        ASSERT_EQ(sets.size(), 2u);
        EXPECT_NE(sets[0].fields.find("total=21502 count=4"), std::string::npos) << sets[0].fields;
        EXPECT_NE(sets[1].fields.find("total=40000 count=1"), std::string::npos) << sets[1].fields;
    }
    CRfFR2SelfCalClass check(Handle(), id_);
    ASSERT_EQ(check.ReadFromTarget(nullptr), 0);
    auto again = NewFile("again.cal");
    ASSERT_EQ(check.ExportToFile(again.get(), nullptr), 0);
    ExpectTheTruthIn(*again);
    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(check.GetCalDataItemInfo(&name, &category, &description, nullptr), 0);
    EXPECT_STREQ(name, "FR2 Self-Calibration");
    EXPECT_STREQ(category, "General");
    EXPECT_STREQ(description, "FR2 Self-Calibration");
}

TEST_F(MmrfNrFr2SelfCalTest,
       AFailedStartIsLoggedWithTheDebugMessagesAndLeavesTheAifOnlyEnvironment) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fr2SelfCalStatus = 7;
    etdpd::SetKnobs(Id(), knobs);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "Command:QUOR_NRf_StartFR2SelfCal, ReturnCode:0");
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_NRf_StartFR2SelfCal (7) CAL_FAIL"), 1u);
    EXPECT_EQ(mmrf_testing::LinesWith("message 2 - self calibration status 7 CAL_FAIL"), 1u);
    const std::vector<std::string> expected = {
        "QUOR_NRf_GetFR2ProfileInfo",      "QUOR_NRf_WriteFR2ProfileInfo",
        "QUOR_MMRf_Set_Environment_r(1)",  "QUOR_NRf_StartFR2SelfCal",
        "QUOR_NRf_GetFR2SelfCalDebugInfo", "QUOR_MMRf_Set_Environment_r(0)"};
    EXPECT_EQ(Sequence(), expected);
    EXPECT_FALSE(CalibrationData().SectionExists(kFr2SelfCalSection));
}

TEST_F(MmrfNrFr2SelfCalTest, ARefusedStartIsStillFollowedByTheDebugMessages) {
    quorsim::FailureSpec spec;
    spec.function = "QUOR_NRf_StartFR2SelfCal";
    spec.handle = Id();
    spec.nthCall = 1;
    spec.result = 9;
    quorsim::failures::Inject(spec);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    quorsim::failures::Clear();
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "Command:QUOR_NRf_StartFR2SelfCal, ReturnCode:9");
    const std::vector<std::string> sequence = Sequence();
    const std::vector<std::string> tail(sequence.end() - 3, sequence.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"QUOR_NRf_StartFR2SelfCal",
                                              "QUOR_NRf_GetFR2SelfCalDebugInfo",
                                              "QUOR_MMRf_Set_Environment_r(0)"}));
    EXPECT_EQ(mmrf_testing::LinesWith("There are 0 debug messages reported by target"), 1u)
        << "the phone never started";
}

TEST_F(MmrfNrFr2SelfCalTest, EachCommandWaitsItsOwnTimeOut) {
    const auto timeouts = [&] {
        std::map<std::string, std::set<std::string>> seen;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("timeout=");
            if (entry.function.rfind("QUOR_", 0) == 0 && at != std::string::npos) {
                seen[entry.function].insert(
                    entry.fields.substr(at + 8, entry.fields.find(' ', at) - at - 8));
            }
        }
        return seen;
    };
    using Seen = std::map<std::string, std::set<std::string>>;
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(timeouts(), (Seen{{"QUOR_NRf_GetFR2ProfileInfo", {"100000"}},
                                {"QUOR_NRf_WriteFR2ProfileInfo", {"10000"}},
                                {"QUOR_MMRf_Set_Environment_r", {"10000"}},
                                {"QUOR_NRf_StartFR2SelfCal", {"30000"}},
                                {"QUOR_NRf_GetFR2SelfCalDebugInfo", {"5000"}},
                                {"QUOR_NRf_GetFR2SelfCalInfo", {"10000"}},
                                {"QUOR_NRf_GetFR2SelfCalData", {"10000"}}}));
    // The calibration-data operations wait their own.
    quorsim::journal::Clear();
    CRfFR2SelfCalClass slots(Handle(), id_);
    ASSERT_EQ(slots.ReadFromTarget(nullptr), 0);
    ASSERT_EQ(slots.WriteToTarget(nullptr), 0);
    EXPECT_EQ(timeouts(), (Seen{{"QUOR_NRf_GetFR2SelfCalInfo", {"50000"}},
                                {"QUOR_NRf_GetFR2SelfCalData", {"5000"}},
                                {"QUOR_NRf_SetFR2SelfCalData", {"50000"}}}));
}

TEST_F(MmrfNrFr2SelfCalTest, TheEnvironmentIsSetOnlyWhenAskedAndThePhoneCan) {
    struct Case {
        const char* aif;
        uint32_t environmentWord;
        size_t environmentCommands;
    } cases[] = {{"1", 1, 2}, {"1", 0x3C, 0}, {"0", 1, 0}, {"2", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.aif) + " " + std::to_string(c.environmentWord));
        UseTruth();
        UseCfg(std::string("[Self Calibration]\nEnable AIF only Test = ") + c.aif + "\n");
        Phone().mmrf.items[81] = c.environmentWord;
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Calls("QUOR_MMRf_Set_Environment_r").size(), c.environmentCommands);
        EXPECT_NE(Calls("QUOR_NRf_StartFR2SelfCal")[0].fields.find("timeout=20000"),
                  std::string::npos);
        EXPECT_EQ(mmrf_testing::LinesWith(std::string("message 1 - AIF only environment: ") +
                                          (c.environmentCommands != 0 ? "1" : "0")),
                  1u);
        mmrf_testing::g_lines.clear();
    }
}

TEST_F(MmrfNrFr2SelfCalTest, APhoneWithoutFr2SelfCalibrationFails4004AndSendsNothing) {
    Phone().nr.capability.calibrationItems[13] = 0x3C;  // a parameter, bit 0 clear
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4004);
    EXPECT_EQ(detail_, "fr2_rf_self_cal");
    EXPECT_TRUE(Calls("QUOR_NRf_GetFR2ProfileInfo").empty());
    EXPECT_TRUE(Calls("QUOR_NRf_StartFR2SelfCal").empty());
    EXPECT_FALSE(CalibrationData().SectionExists(kFr2SelfCalSection));
}

TEST_F(MmrfNrFr2SelfCalTest, APhoneOfNoProfileEntriesGetsOneEmptyWrite) {
    truth_.profile.clear();
    UseTruth();
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u) << "the phone calibrates nothing from no profile";
    const auto writes = Calls("QUOR_NRf_WriteFR2ProfileInfo");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].fields.find("total=0 count=0"), std::string::npos) << writes[0].fields;
}

TEST_F(MmrfNrFr2SelfCalTest, AnIniValueMustHoldTheEntrysBytesAsHexText) {
    struct Case {
        const char* value;  // of the 3-byte entry; nullptr: no key
        int32_t code;
        const char* line;
    } cases[] = {
        {"01 02 03", 0, nullptr},
        {"01 02", 2002, "The data length (2) of Key value [Profile_0]"},
        {"01 02 03 04", 2002, "The data length (4) of Key value [Profile_0]"},
        {nullptr, 2002, "The Key value [Profile_0] does not exist under Section [FR2 PROFILE]"},
        {"01 0G 03", 3000, "Covert text to binary data fail !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
        UseTruth();
        std::string ini = ProfileIni();
        const std::string good = "Profile_0 = " + Hex(ProfileBytes(0)) + "\n";
        ini.replace(ini.find(good), good.size(),
                    c.value != nullptr ? std::string("Profile_0 = ") + c.value + "\n" : "");
        UseIni(ini);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        const uint32_t result = Run();
        if (c.code == 0) {
            EXPECT_EQ(result, 0u) << code_ << " " << detail_;
            continue;
        }
        EXPECT_EQ(result, 1u);
        EXPECT_EQ(code_, c.code) << detail_;
        EXPECT_GE(mmrf_testing::LinesWith(c.line), 1u);
        EXPECT_EQ(detail_, c.code == 2002 ? "Section:[FR2 PROFILE], Keyword:Profile_0"
                                          : "QUORCalibrationLibrary::CRfFR2SelfCalClass::"
                                            "PopulateInitialValues");
        EXPECT_TRUE(Calls("QUOR_NRf_WriteFR2ProfileInfo").empty());
    }
}

TEST_F(MmrfNrFr2SelfCalTest, AnAnswerNoBlockCanCarryIsRefused) {
    truth_.items[1].length = 61440;
    UseTruth();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4005);
    CRfFR2SelfCalClass slots(Handle(), id_);
    EXPECT_EQ(slots.ReadFromTarget(nullptr), 1);
}

TEST_F(MmrfNrFr2SelfCalTest, AResultConfirmOfOtherLengthsFailsTheRunAndFilesNothing) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fr2DataLengthShort = true;
    etdpd::SetKnobs(Id(), knobs);
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "Command:QUOR_NRf_GetFR2SelfCalData, ReturnCode:0");
    EXPECT_EQ(Sequence().back(), "QUOR_MMRf_Set_Environment_r(0)");
    EXPECT_FALSE(CalibrationData().SectionExists(kFr2SelfCalSection));
}

TEST_F(MmrfNrFr2SelfCalTest, ItemsAreFiledUnderTheirOwnNamesAndANamelessOneFails3000) {
    // Two items of the same identifiers keep both their names.
    truth_.items[2].id1 = truth_.items[1].id1;
    truth_.items[2].id2 = truth_.items[1].id2;
    UseTruth();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheTruthIn(CalibrationData());
    // An item the phone names with nothing has no key to be filed under.
    truth_.items[3].name.clear();
    UseTruth();
    mmrf_testing::g_lines.clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 3000);
    EXPECT_EQ(mmrf_testing::LinesWith("QUORCalibrationLibrary::CRfFR2SelfCalClass::"
                                      "DumpFR2SelfCalibrationData() GetFR2SelfCalItemKey return "
                                      "NULL"),
              1u);
}

TEST_F(MmrfNrFr2SelfCalTest, SixtyFiveSmallItemsAreReadInTwoCommands) {
    truth_.items.clear();
    for (uint16_t k = 0; k < 65; ++k) {
        truth_.items.push_back({static_cast<uint16_t>(k), static_cast<uint16_t>(k + 1), 9, 4,
                                "SMALL_" + std::to_string(k)});
    }
    UseTruth();
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto reads = Calls("QUOR_NRf_GetFR2SelfCalData");
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_NE(reads[0].fields.find("count=64"), std::string::npos) << reads[0].fields;
    EXPECT_NE(reads[1].fields.find("count=1"), std::string::npos) << reads[1].fields;
    ExpectTheTruthIn(CalibrationData());
}

TEST_F(MmrfNrFr2SelfCalTest, TheSlotsRefuseAShortConfirmAndAWrongImportLength) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fr2DataLengthShort = true;
    etdpd::SetKnobs(Id(), knobs);
    auto file = NewFile("short.cal");
    {
        CRfFR2SelfCalClass reader(Handle(), id_);
        EXPECT_EQ(reader.ReadFromTarget(nullptr), 1);
        EXPECT_EQ(reader.ExportToFile(file.get(), nullptr), 1) << "the read left nothing ready";
        EXPECT_FALSE(file->SectionExists(kFr2SelfCalSection));
    }
    knobs.fr2DataLengthShort = false;
    etdpd::SetKnobs(Id(), knobs);
    // The first item is two bytes long.
    for (const char* value : {"0A 1B", "0A", "0A 1B 2C", ""}) {
        SCOPED_TRACE(value);
        std::string text = std::string("[") + kFr2SelfCalSection + "]\n";
        for (size_t j = 0; j < truth_.items.size(); ++j) {
            text +=
                truth_.items[j].name + " = " + (j == 0 ? value : Hex(TrueItem(j)).c_str()) + "\n";
        }
        auto import = NewFile("import.cal", text);
        CRfFR2SelfCalClass importer(Handle(), id_);
        EXPECT_EQ(importer.ImportFromFile(import.get(), nullptr),
                  std::string(value) == "0A 1B" ? 0 : 1);
    }
}

TEST_F(MmrfNrFr2SelfCalTest, EachFailedCallFailsTheRunButTheDebugMessageFetch) {
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 9,
                              [this] { UseTruth(); }, {"QUOR_NRf_GetFR2SelfCalDebugInfo"});
    quorsim::journal::Clear();
    UseTruth();
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [this](const testing_support::JournalCall&) {
        EXPECT_EQ(Run(), 0u) << "the debug messages are for the log";
        EXPECT_EQ(mmrf_testing::LinesWith("QUOR_NRf_GetFR2SelfCalDebugInfo (1)"), 1u);
    };
    testing_support::ExpectCallFails("QUOR_NRf_GetFR2SelfCalDebugInfo", sweep);
}

TEST_F(MmrfNrFr2SelfCalTest, EachFailedCallOfASlotAnswersOne) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    auto file = NewFile("slots.cal");
    {
        CRfFR2SelfCalClass reader(Handle(), id_);
        ASSERT_EQ(reader.ReadFromTarget(nullptr), 0);
        ASSERT_EQ(reader.ExportToFile(file.get(), nullptr), 0);
    }
    const auto roundTrip = [&] {
        CRfFR2SelfCalClass item(Handle(), id_);
        const int32_t read = item.ReadFromTarget(nullptr);
        CRfFR2SelfCalClass other(Handle(), id_);
        const int32_t imported = other.ImportFromFile(file.get(), nullptr);
        const int32_t written = imported == 0 ? other.WriteToTarget(nullptr) : 1;
        return read | written;
    };
    quorsim::journal::Clear();
    ASSERT_EQ(roundTrip(), 0);
    const auto calls = testing_support::DistinctJournalCalls(Id());
    ASSERT_EQ(calls.size(), 3u);
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [&](const testing_support::JournalCall&) { EXPECT_EQ(roundTrip(), 1); };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
