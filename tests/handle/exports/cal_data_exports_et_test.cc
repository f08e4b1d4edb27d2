// The calibration-data exports over the ninth-generation ET items on the bench's ET phone of
// modem generation 7 (ElvaR revision, purified tuning data): the LTE ET Calibration item takes
// a bandwidth's results from a file to the phone, and reads and exports them back after the
// phone lost them; the tuning item of the same phone finds no section of its own in that file.
// Expected values are the file's text and the bytes the phone holds, never what the library
// reported.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "foundation/ini/ini_file.h"
#include "handle/exports/cal_data_exports_test_support.h"
#include "handle/start_test_support.h"
#include "items/mmrf/mmrf_et_v9_test_sections.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/et_v9.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr uint32_t kId = CalDataExportsTest::kHandle;
// Item ids of the calibration-data table.
constexpr uint8_t kLteEtTuning = 41;
constexpr uint8_t kLteEtCalibration = 42;
constexpr uint8_t kLteEt = 40;
// Multi-mode RF capability items (words after the three header words).
constexpr size_t kMmrfAfcNvram = 14;
constexpr size_t kMmrfQueryTempInfo = 10;
constexpr size_t kMmrfFetchTpcInfo = 67;
// The band 3 route 2 bandwidth of 20 MHz in one block (checked byte for byte), and the record
// kind of its results.
constexpr const char kSection[] = "LTE BAND3 CID2 BW0 ET";
constexpr int kResultRecord = 12;

using Request = CalDataRequest;

class CalDataExportsEt : public CalDataExportsTest {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(kId, "GsmEdgeGen7Lte"));
        truth_ = etdpd::DefaultEtV9Truth(kId);
        truth_.purifyTuning = true;
        etdpd::UseEtV9Phone(kId, truth_);
        quorsim::capability::SetMmrfItem(kId, kMmrfAfcNvram, 0);
        quorsim::capability::SetMmrfItem(kId, kMmrfQueryTempInfo, 1);
        quorsim::capability::SetMmrfItem(kId, kMmrfFetchTpcInfo, 0);
        Init();
    }
    std::vector<uint8_t> HeldResult() const {
        const auto held = etdpd::HeldEtV9(kId, 16, 3, 2, 20000);
        if (!held.has_value() || held->count(kResultRecord) == 0 ||
            held->at(kResultRecord).empty()) {
            return {};
        }
        return held->at(kResultRecord).front();
    }
    std::vector<etdpd::EtV9Exchange> Sets() const {
        std::vector<etdpd::EtV9Exchange> sets;
        for (const etdpd::EtV9Exchange& e : etdpd::EtV9Exchanges(kId)) {
            if (e.kind == 'S') {
                sets.push_back(e);
            }
        }
        return sets;
    }

    etdpd::EtV9Truth truth_;
};

TEST_F(CalDataExportsEt, TheEtCalibrationItemCarriesABandwidthsResultsThroughTheExports) {
    // The results of every bandwidth of the phone's routes, as a calibration-data file holds
    // them: band 1 route 1 in 20 MHz and 100 MHz of two blocks, band 3 route 2 in 20 MHz of one.
    const std::map<std::string, std::string> text = et_v9_testing::CalResult(1);
    const std::string original = folder_.Path() + "/original.ini";
    {
        std::ofstream out(original);
        out << et_v9_testing::SectionText("LTE BAND1 CID1 BW0 ET", et_v9_testing::CalResult(2))
            << et_v9_testing::SectionText("LTE BAND1 CID1 BW1 ET", et_v9_testing::CalResult(2))
            << et_v9_testing::SectionText(kSection, text);
    }
    const std::vector<bool> listed = ListedItems(kId, {kLteEt, kLteEtTuning, kLteEtCalibration});
    // Purified tuning data at ET generation 7: the split items, not the plain one.
    EXPECT_FALSE(listed[0]);
    EXPECT_TRUE(listed[1]);
    EXPECT_TRUE(listed[2]);

    Request request({kLteEtCalibration});
    const std::wstring originalWide(original.begin(), original.end());
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, originalWide.c_str(),
                                                           &request.record, 0, nullptr),
              0);
    EXPECT_EQ(StatusesOf("LTE ET Calibration").back(), "2:Item import from file success.");
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    EXPECT_EQ(StatusesOf("LTE ET Calibration").back(), "2:Item write to target success.");
    // One SET of the calibration data (the phone's access entry 15: bitmap 0x1001, code 0x4F),
    // so the item's mask chose the calibration half.
    const std::vector<etdpd::EtV9Exchange> sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x1001u);
    EXPECT_EQ(sets[0].type, 0x4Fu);
    // The phone holds the file's results: done flag 1 at byte 0, the third PA gain of
    // "Pa control pa gain" (-2.5 dB) in 1/32 dB at 1074 + 2 * 2.
    const std::vector<uint8_t> written = HeldResult();
    ASSERT_GE(written.size(), 1080u);
    EXPECT_EQ(written[0], 1);
    int16_t gain = 0;
    std::memcpy(&gain, written.data() + 1074 + 2 * 2, sizeof gain);
    EXPECT_EQ(gain, -80);

    // The item reads the phone's records back into an exported file: the file's own text.
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0)
        << StatusesOf("LTE ET Calibration").back();
    EXPECT_EQ(StatusesOf("LTE ET Calibration").back(), "2:Item read from target success.");
    const std::string exported = folder_.Path() + "/exported.ini";
    const std::wstring exportedWide(exported.begin(), exported.end());
    ASSERT_EQ(QUORCalibrationLibrary_ExportCalDataToFile(kId, exportedWide.c_str(), &request.record,
                                                         0, nullptr),
              0);
    EXPECT_EQ(StatusesOf("LTE ET Calibration").back(), "2:Item export to file success.");
    {
        TIniFile file(exported.c_str());
        EXPECT_EQ(file.ReadString(kSection, "Pa control pa gain", ""),
                  "1.50000,2.00000,-2.50000,3.00000,0.25000,-0.75000");
        for (const char* key : {"EtCalDoneFlag", "Prf2_Cbw5_PathDelay", "VpaLUT5_VinVpaLut_entry15",
                                "Prf1_Pinmax", "Temperature_RFIC", "Temperature_PA"}) {
            EXPECT_EQ(file.ReadString(kSection, key, ""), text.at(key)) << key;
        }
    }

    // A phone that lost its results takes the exported file back byte for byte.
    etdpd::UseEtV9Phone(kId, truth_);
    ASSERT_TRUE(HeldResult().empty());
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, exportedWide.c_str(),
                                                           &request.record, 0, nullptr),
              0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    EXPECT_EQ(HeldResult(), written);

    // The tuning item finds no tuning section in the file: the file counts one item of the
    // phone's, the calibration half.
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemCount(kId, originalWide.c_str()), 1);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
