// The EPSK open-loop TXPC calibration-data item on a handle of the bench: the round trip
// phone -> file -> fresh item -> phone, what an import changes in the phone's record, the
// temperature range of an import, and the refusals of the slots.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_apc_test_support.h"
#include "items/gsm/gsm_edge_open_loop_apc_class.h"

namespace QUORCalibrationLibrary {
namespace gsm_testing {
namespace {

// Runs the item against a simulated phone whose NVRAM record is planted in SetUp with a known byte
// pattern. Each test builds its own items, loads them from the phone or from an INI file, and then
// compares return codes, INI keys and the phone's whole record with what was planted. An item has
// to be loaded by a successful read or import before a write goes through. The slots return 0 on
// success and 1 on refusal or failure.
constexpr char kLid[] = "NVRAM_EF_L1_EPSK_TXPC_LID";
constexpr size_t kRecordLength = 300;  // the phone's raw record is longer than the table
constexpr char kSection[] = "EPSK Open-Loop TXPC";

class OpenLoopTest : public GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_gge.rfChipId = 7;
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kLid].length = kRecordLength;
        quorsim::phone::SetProfile(Id(), profile);
        handle_->ResetTargetInfo();
        // The phone's record: calibrated open-loop at 30 degrees, detector and compensation
        // tables and bytes beyond the table that no field names.
        stored_.resize(kRecordLength);
        // 13 is odd, so the pattern repeats only after 256 bytes: byte 1 is 18, byte 20 is 265 cut
        // to 9. A shifted or zeroed stretch of the record therefore shows up in a whole-record
        // comparison.
        for (size_t i = 0; i < stored_.size(); ++i) {
            stored_[i] = static_cast<uint8_t>(i * 13 + 5);
        }
        // Byte 0 holds the calibrated flag and bytes 162 and 163 the reference temperature; the
        // import test below relies on the same two offsets.
        stored_[0] = 1;
        const int16_t temperature = 30;
        std::memcpy(&stored_[162], &temperature, sizeof temperature);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kLid, 1, stored_));
    }

    std::unique_ptr<CGSMEdgeOpenLoopApcClass> Make() {
        return std::make_unique<CGSMEdgeOpenLoopApcClass>(handle_, id_, true);
    }
    // The load is checked with EXPECT because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    std::unique_ptr<TIniFile> File(const char* name, const std::string& text) {
        auto file = std::make_unique<TIniFile>(WriteFile(name, text).c_str());
        EXPECT_EQ(file->EnsureLoaded(), E_INI_FILE_OK);
        return file;
    }
    // A missing record comes back as an empty vector, which can never equal the 300 planted bytes,
    // so it fails the comparison.
    std::vector<uint8_t> PhoneRecord() const {
        return quorsim::phone::NvramRecord(Id(), kLid).value_or(std::vector<uint8_t>{});
    }

    std::vector<uint8_t> stored_;
};

TEST_F(OpenLoopTest, ReadExportImportIntoAFreshItemAndWriteLeavesTheStoreIdentical) {
    auto file = File("caldata.ini", "");
    {
        // The reader lives only in this scope, so the writer below can get the values only through
        // the file.
        auto reader = Make();
        ASSERT_EQ(reader->ReadFromTarget(nullptr), 0);
        ASSERT_EQ(reader->ExportToFile(file.get(), nullptr), 0);
    }
    // The default of -1 differs from the planted values, so a key the export left out cannot pass.
    EXPECT_EQ(file->ReadInteger(kSection, "Reference Temperature", -1), 30);
    EXPECT_EQ(file->ReadInteger(kSection, "calibrated", -1), 1);
    EXPECT_TRUE(file->KeyExists(kSection, "RF Chip ID"));
    auto writer = Make();
    ASSERT_EQ(writer->ImportFromFile(file.get(), nullptr), 0);
    ASSERT_EQ(writer->WriteToTarget(nullptr), 0);
    EXPECT_EQ(PhoneRecord(), stored_);
}

TEST_F(OpenLoopTest, AnImportChangesOnlyItsTwoFieldsOfThePhonesRecord) {
    auto file =
        File("import.ini", "[EPSK Open-Loop TXPC]\nReference Temperature=40\ncalibrated=2\n");
    auto item = Make();
    ASSERT_EQ(item->ImportFromFile(file.get(), nullptr), 0);
    ASSERT_EQ(item->WriteToTarget(nullptr), 0);
    // Starting from a copy of the planted bytes makes the comparison cover bytes 1 to 161 and 164
    // to 299 too, which the write has to carry over from the phone.
    std::vector<uint8_t> expected = stored_;
    expected[0] = 2;
    const int16_t temperature = 40;
    std::memcpy(&expected[162], &temperature, sizeof temperature);
    EXPECT_EQ(PhoneRecord(), expected);
}

TEST_F(OpenLoopTest, AnImportedTemperatureOutsideMinus10To65Becomes25) {
    // Both limits are accepted as they are. A value beyond them is replaced by 25 rather than
    // moved to the nearer limit: 70 gives 25, not 65.
    struct Case {
        const char* line;
        int16_t stored;
    } const cases[] = {{"Reference Temperature=70\n", 25},
                       {"Reference Temperature=-11\n", 25},
                       {"Reference Temperature=-10\n", -10},
                       {"Reference Temperature=65\n", 65},
                       {"calibrated=0\n", 25}};  // absent
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto file = File("import.ini", std::string("[EPSK Open-Loop TXPC]\n") + c.line);
        auto item = Make();
        ASSERT_EQ(item->ImportFromFile(file.get(), nullptr), 0);
        EXPECT_EQ(item->Record().referenceTemperature, c.stored);
        // The first four cases have no calibrated key, so this also shows that a missing flag is
        // taken as 0.
        EXPECT_EQ(item->Record().is_calibrated, 0);
    }
}

TEST_F(OpenLoopTest, WithoutAReadOrAnImportNothingIsWritten) {
    auto empty = File("empty.ini", "[Other]\nkey=1\n");
    auto item = Make();
    EXPECT_EQ(item->WriteToTarget(nullptr), 1);
    EXPECT_EQ(item->ImportFromFile(empty.get(), nullptr), 1);
    EXPECT_FALSE(item->IsLoaded());
    EXPECT_EQ(item->WriteToTarget(nullptr), 1);
    EXPECT_EQ(item->ImportFromFile(nullptr, nullptr), 1);
    EXPECT_EQ(item->ExportToFile(nullptr, nullptr), 1);
    // Counting the write calls also catches a write of unchanged bytes, which the record
    // comparison alone would miss.
    EXPECT_EQ(Sent("QUOR_NVRAM_4Bytes_LID_Write_Ex_r"), 0u);
    EXPECT_EQ(PhoneRecord(), stored_);
    // A fresh item exports zeros.
    auto out = File("out.ini", "");
    // Export, unlike write, works on an item that was never loaded. The temperature is then 0,
    // since the 25 is put in only by an import.
    EXPECT_EQ(item->ExportToFile(out.get(), nullptr), 0);
    EXPECT_EQ(out->ReadInteger(kSection, "Reference Temperature", -1), 0);
    EXPECT_EQ(out->ReadInteger(kSection, "calibrated", -1), 0);
    EXPECT_FALSE(item->IsSectionExist(nullptr, nullptr));
    EXPECT_TRUE(item->IsSectionExist(out.get(), nullptr));
    EXPECT_FALSE(item->IsSectionExist(empty.get(), nullptr));
}

TEST_F(OpenLoopTest, AFailingPhoneCallFailsTheSlotAndLeavesTheStore) {
    struct Case {
        const char* function;
        bool onRead;  // fails the read (else the write after an import)
    } const cases[] = {{"QUOR_NVRAM_GetRecLen_r", true},
                       {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", true},
                       {"QUOR_NVRAM_Decompose_ClosedLoopTXPC_r", true},
                       {"QUOR_NVRAM_4Bytes_LID_Read_Ex_r", false},
                       {"QUOR_NVRAM_Compose_ClosedLoopTXPC_r", false},
                       {"QUOR_NVRAM_4Bytes_LID_Write_Ex_r", false}};
    auto file = File("import.ini", "[EPSK Open-Loop TXPC]\nReference Temperature=40\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        auto item = Make();
        InjectAlone(Id(), {c.function, 0, 1});
        if (c.onRead) {
            EXPECT_EQ(item->ReadFromTarget(nullptr), 1);
            EXPECT_FALSE(item->IsLoaded());
        } else {
            // The failure is already set up here, yet the import has to succeed, so the 1 that
            // follows comes from the write.
            ASSERT_EQ(item->ImportFromFile(file.get(), nullptr), 0);
            EXPECT_EQ(item->WriteToTarget(nullptr), 1);
        }
        // The import carries 40 degrees against the planted 30, so a write that got through would
        // show here.
        EXPECT_EQ(PhoneRecord(), stored_);
        quorsim::failures::Clear();
    }
}

TEST_F(OpenLoopTest, TheItemNamesItselfForTheOperator) {
    auto item = Make();
    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(item->GetCalDataItemInfo(&name, &category, &description, nullptr), 0);
    EXPECT_STREQ(name, "EPSK, Open loop TXPC");
    EXPECT_STREQ(category, "GSM");
    EXPECT_STREQ(description, "EPSK, Open loop TXPC");
}

}  // namespace
}  // namespace gsm_testing
}  // namespace QUORCalibrationLibrary
