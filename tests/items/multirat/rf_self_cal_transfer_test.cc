#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/multirat/rf_self_cal_class.h"
#include "self_cal_test_support.h"

namespace QUORCalibrationLibrary {
namespace {

using self_cal_testing::Hex;

class RfSelfCalTransferTest : public self_cal_testing::SelfCalTest {
  protected:
    void SetUp() override {
        SelfCalTest::SetUp();
        UseV7();
        filePath_ = folder_.File("caldata.ini");
    }
    std::unique_ptr<CRfSelfCalClass> NewItem() {
        return std::make_unique<CRfSelfCalClass>(Handle(), id_, 6, 0);
    }
    // The phone runs its self-calibration again: what it holds changes.
    void Recalibrate() {
        auto item = NewItem();
        ASSERT_EQ(item->RunCalibration(false), 0u);
    }
    std::vector<std::vector<uint8_t>> Store() { return {StoredV7(3), StoredV7(7), StoredV7(9)}; }
    std::string Key(size_t i) { return quorsim::self_cal::Profile(Id()).v7[i].key; }
    std::string filePath_;
};

// Read, export, import into a fresh object and write bring the exported data back into the
// phone (which had calibrated anew in between) and tell it of the write.
TEST_F(RfSelfCalTransferTest, RoundTripRestoresThePhonesStore) {
    UseNotify();
    const auto original = Store();
    TIniFile file(filePath_.c_str());
    {
        auto item = NewItem();
        ASSERT_EQ(item->ReadFromTarget(nullptr), 0);
        ASSERT_EQ(item->ExportToFile(&file, nullptr), 0);
    }
    EXPECT_EQ(file.ReadString(kRfSelfCalSection, Key(1).c_str(), ""), Hex(original[1]));
    Recalibrate();
    ASSERT_NE(Store(), original);

    auto item = NewItem();
    ASSERT_TRUE(item->IsSectionExist(&file, nullptr));
    ASSERT_EQ(item->ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(item->WriteToTarget(nullptr), 0);
    EXPECT_EQ(Store(), original);
    const auto writes = quorsim::self_cal::V7Writes(Id());
    ASSERT_EQ(writes.size(), 3u);
    for (const auto& write : writes) {
        EXPECT_EQ(write.notify, 1u);
    }
    EXPECT_EQ(writes[0].id, 3u);
    EXPECT_EQ(writes[2].id, 9u);
    EXPECT_EQ(quorsim::self_cal::FactoryEvents(Id()),
              (std::vector<std::pair<uint32_t, uint32_t>>{{1, 6}}));
    // A second import reuses the list already loaded.
    const size_t lists = Sent("QUOR_MMRf_GetSelfCalDataString_V7_r");
    ASSERT_EQ(item->ImportFromFile(&file, nullptr), 0);
    EXPECT_EQ(Sent("QUOR_MMRf_GetSelfCalDataString_V7_r"), lists);
}

// Without the notify word the data goes without the notice.
TEST_F(RfSelfCalTransferTest, WithoutNotifySupportNoEventIsSent) {
    auto item = NewItem();
    ASSERT_EQ(item->ReadFromTarget(nullptr), 0);
    ASSERT_EQ(item->WriteToTarget(nullptr), 0);
    for (const auto& write : quorsim::self_cal::V7Writes(Id())) {
        EXPECT_EQ(write.notify, 0u);
    }
    EXPECT_TRUE(quorsim::self_cal::FactoryEvents(Id()).empty());
}

// A file missing one item: a tolerant phone imports the rest and the write skips it; a
// strict phone fails the import.
TEST_F(RfSelfCalTransferTest, MissingKeyTolerantOrStrict) {
    const auto original = Store();
    TIniFile file(filePath_.c_str());
    file.WriteString(kRfSelfCalSection, Key(0).c_str(), Hex(original[0]).c_str());
    file.WriteString(kRfSelfCalSection, Key(2).c_str(), "A5 5A");

    auto strict = NewItem();
    EXPECT_EQ(strict->ImportFromFile(&file, nullptr), 1);
    EXPECT_EQ(strict->WriteToTarget(nullptr), 1);
    EXPECT_EQ(mmrf_testing::LinesWith("Error----- count =0"), 1u);

    UseV7(true);
    auto tolerant = NewItem();
    ASSERT_EQ(tolerant->ImportFromFile(&file, nullptr), 0);
    ASSERT_EQ(tolerant->WriteToTarget(nullptr), 0);
    const auto writes = quorsim::self_cal::V7Writes(Id());
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].id, 3u);
    EXPECT_EQ(writes[1].id, 9u);
    EXPECT_EQ(StoredV7(7), original[1]);
    EXPECT_EQ(StoredV7(9), (std::vector<uint8_t>{0xA5, 0x5A}));
    // The export leaves out what the file did not have.
    TIniFile out(folder_.File("out.ini").c_str());
    ASSERT_EQ(tolerant->ExportToFile(&out, nullptr), 0);
    EXPECT_FALSE(out.KeyExists(kRfSelfCalSection, Key(1).c_str()));
    EXPECT_EQ(out.ReadString(kRfSelfCalSection, Key(2).c_str(), ""), "A5 5A");
}

// The text of a 2-byte item: two pairs with a blank (5 characters) or a trailing blank pass;
// without the blank, of another length or not hex, the import fails.
TEST_F(RfSelfCalTransferTest, ImportChecksTheTextOfEachItem) {
    const auto original = Store();
    struct Case {
        const char* text;
        int result;
    };
    for (const Case c : {Case{"12 AB", 0}, Case{"12 AB ", 0}, Case{"12AB", 1}, Case{"12 AB 34", 1},
                         Case{"1G AB", 1}}) {
        SCOPED_TRACE(c.text);
        TIniFile file(folder_.File("item.ini").c_str());
        file.WriteString(kRfSelfCalSection, Key(0).c_str(), Hex(original[0]).c_str());
        file.WriteString(kRfSelfCalSection, Key(1).c_str(), Hex(original[1]).c_str());
        file.WriteString(kRfSelfCalSection, Key(2).c_str(), c.text);
        auto item = NewItem();
        EXPECT_EQ(item->ImportFromFile(&file, nullptr), c.result);
        if (c.result == 0) {
            ASSERT_EQ(item->WriteToTarget(nullptr), 0);
            EXPECT_EQ(StoredV7(9), (std::vector<uint8_t>{0x12, 0xAB}));
        }
    }
}

// Nothing loaded: neither the write nor the export runs; a failing read or write reports 1,
// and an item too large for the write request is refused when the list is loaded.
TEST_F(RfSelfCalTransferTest, RefusalsAndFailures) {
    TIniFile file(filePath_.c_str());
    auto item = NewItem();
    EXPECT_EQ(item->WriteToTarget(nullptr), 1);
    EXPECT_EQ(item->ExportToFile(&file, nullptr), 1);
    EXPECT_EQ(Sent("QUOR_MMRf_SetSelfCalData_V7_r"), 0u);
    EXPECT_FALSE(file.SectionExists(kRfSelfCalSection));

    quorsim::failures::Inject({"QUOR_MMRf_GetSelfCalData_V7_r", 2, 1, Id(), 5, "busy"});
    EXPECT_EQ(item->ReadFromTarget(nullptr), 1);
    EXPECT_EQ(item->WriteToTarget(nullptr), 1);

    ASSERT_EQ(item->ReadFromTarget(nullptr), 0);
    quorsim::failures::Inject({"QUOR_MMRf_SetSelfCalData_V7_r", 2, 1, Id(), 5, "busy"});
    EXPECT_EQ(item->WriteToTarget(nullptr), 1);
    EXPECT_EQ(quorsim::self_cal::V7Writes(Id()).size(), 1u);  // the loop ends at the failure
    EXPECT_EQ(mmrf_testing::LinesWith("QUOR_MMRf_SetSelfCalData_V7_r (5) busy"), 1u);

    UseNotify();
    auto notifying = NewItem();
    ASSERT_EQ(notifying->ReadFromTarget(nullptr), 0);
    quorsim::failures::Inject({"QUOR_MMRf_NotifyFactoryEvent_r", 1, 1, Id(), 5, "busy"});
    EXPECT_EQ(notifying->WriteToTarget(nullptr), 1);

    auto profile = quorsim::self_cal::Profile(Id());
    profile.v7.push_back({11, 61441, "RFSELF_TOO_LARGE"});
    quorsim::self_cal::SetProfile(Id(), profile);
    auto large = NewItem();
    EXPECT_EQ(large->ReadFromTarget(nullptr), 1);
    EXPECT_EQ(Sent("QUOR_MMRf_GetSelfCalData_V7_r"), 8u);  // none for the refused list
}

}  // namespace
}  // namespace QUORCalibrationLibrary
