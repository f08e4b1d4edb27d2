// The V9r2 ET smart characterisation's ET data on the bench's ET phone: the tuning sections of
// the INI file of initial values read into records, the records sent to the phone's ET store
// in PDUs of whole bandwidths, read back and written into both INI files, the phone's refusals
// and the failure of every call. The band list is the one the run builds from the phone's
// route records; here a fixture fills it from the route truth. Expected values come from the
// INI text written here and from what the bench's store holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../foundation/ini/ini_test_support.h"
#include "../../foundation/ports/captured_log.h"
#include "../../items/lte/lte_item_test_support.h"
#include "../../items/mmrf/mmrf_et_v9_test_sections.h"
#include "../../support/each_call_fails.h"
#include "et_smart_v9r2_test_sections.h"
#include "foundation/ini/ini_file.h"
#include "lab/et_smart/mmrf_et_smart_char_v9r2.h"
#include "lab/smart/smart_char_test_support.h"
#include "portable/file_system.h"
#include "portable/text_conversion.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/et_v9.h"
#include "quorsim/etdpd.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using et_smart_v9r2::EtBwDescriptor;
using et_smart_v9r2::EtTestBand;
using et_smart_v9r2::EtTestBw;
using et_smart_v9r2::EtTestRoute;
using et_smart_v9r2_testing::TempCalSection;
using et_smart_v9r2_testing::TempOffsetSetting;
using et_v9_testing::CalSetting;
using et_v9_testing::Numbers;
using et_v9_testing::SectionText;
using lte_testing::LteItemTest;

constexpr uint16_t kLte = 16;
constexpr uint8_t kSmartCharKind = 0x0B;

int16_t I16(const std::vector<uint8_t>& record, size_t at) {
    int16_t value = 0;
    std::memcpy(&value, record.data() + at, sizeof value);
    return value;
}

// Band 1 route 1 of the default ET phone: 20 MHz (FE_BW 0) and 100 MHz (FE_BW 1) of two blocks.
std::vector<EtTestBand> Band1() {
    EtTestBand band;
    band.band = 1;
    EtTestRoute route;
    route.route = 1;
    EtTestBw bw0;
    bw0.feBw = 0;
    bw0.blkNum = 2;
    bw0.bwBoundaryKhz = 20000;
    EtTestBw bw1 = bw0;
    bw1.feBw = 1;
    bw1.bwBoundaryKhz = 100000;
    bw1.lowerBwKhz = 20000;
    route.bandwidths = {bw0, bw1};
    band.routes = {route};
    return {band};
}

constexpr const char kFactoryOk[] =
    "[ET Factory Tuning General Settings]\nACLR_Tolerance(dB) = 0.5\nGC_Step = 0.25\n"
    "GC_Limit = 0,3\nInitial_GC_Offset = 0\n2nd_Round_GC_Offset = 2\n";

const char kBw0[] = "LTE BAND1 CID1 BW0 ET Tuning Data";
const char kBw1[] = "LTE BAND1 CID1 BW1 ET Tuning Data";

EtSmartV9r2Items HighTemperature() {
    EtSmartV9r2Items items;
    items.vpaLutTempCompHt = true;
    return items;
}

class MmrfEtSmartCharV9r2Test : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        UsePhone();
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
        UseSections({});
        NewItem();
    }
    // The default ET phone; the waveform download before a tuning run is the staged run's.
    void UsePhone() {
        etdpd::EtV9Truth truth = etdpd::DefaultEtV9Truth(Id());
        truth.wantsPattern = false;
        etdpd::UseEtV9Phone(Id(), truth);
    }
    void NewItem() {
        item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, kLte);
        item_->SetTestBands(Band1());
        item_->SetEtDataBitmap(0x0801);
        item_->SetStageDataInfo({kSmartCharKind, 0x0801}, {kSmartCharKind, 0x0801});
    }
    // The tuning sections of both bandwidths; `over` replaces keys of the first one.
    void UseSections(const std::map<std::string, std::string>& over) {
        UseIni(SectionText(kBw0, CalSetting(over, 2)) + SectionText(kBw1, CalSetting({}, 2)));
    }
    // Reads both bandwidths; the code the read ended with (0 for none).
    int32_t Populate() {
        return Throws([&] {
            item_->PopulateGroupDelayByBand(0, 0, 0);
            item_->PopulateGroupDelayByBand(0, 0, 1);
        });
    }
    const EtTestBw& Bw(size_t index) const {
        return item_->TestBands()[0].routes[0].bandwidths[index];
    }
    std::vector<EtBwDescriptor> Descriptors() const {
        return {{1, 1, 2, 20000, 0}, {1, 1, 2, 100000, 1}};
    }
    // Hands the bandwidths' records to the item's lists, as a round's candidate data does.
    void LoadLists() {
        item_->ClearEtData();
        for (size_t i = 0; i < 2; ++i) {
            item_->AddEtDataHeader(Descriptors()[i]);
        }
        for (size_t i = 0; i < 2; ++i) {
            for (const auto& record : Bw(i).etData[11]) {
                item_->AddEtDataRecord(11, record.data());
            }
        }
        item_->SetCurrentTestList(Descriptors());
    }
    int32_t Throws(const std::function<void()>& step) {
        return smart_char_testing::ErrorCode(step, &detail_);
    }
    std::vector<etdpd::EtV9Exchange> Sets() {
        std::vector<etdpd::EtV9Exchange> sets;
        for (const etdpd::EtV9Exchange& exchange : etdpd::EtV9Exchanges(Id())) {
            if (exchange.kind == 'S') {
                sets.push_back(exchange);
            }
        }
        return sets;
    }

    std::unique_ptr<CMmrfEtSmartCharV9r2> item_;
    std::string detail_;
};

// A tested bandwidth needs its PA sections: a "Prf Number" of 0 (a missing key reads so) would
// make its largest LUT index -2, wrapped into the PUSCH power formula.
TEST_F(MmrfEtSmartCharV9r2Test, APrfNumberOfZeroIsRefused) {
    UseSections({{"Prf Number", "0"}});
    EXPECT_EQ(Populate(), 2002);
    EXPECT_NE(detail_.find("Keyword:Prf Number, value:0"), std::string::npos) << detail_;
}

TEST_F(MmrfEtSmartCharV9r2Test, TuningSectionOfTwoBlocksGivesTwoGcRecords) {
    UseSections({{"esc_vpa_mean_target", "1.0V,1.2V,0.0V,0.0V,0.0V,0.0V"},
                 {"vpa_max", "5.1V"},
                 {"VpaLUT1_GainComp_dB", "1.0,-0.05,-0.07,0,0,0,0,0,0.5,0,0,0,0,0,0,2.5"}});
    ASSERT_EQ(Populate(), 0) << detail_;
    const EtTestBw& bw = Bw(0);
    ASSERT_EQ(bw.etData[0].size(), 1u);
    ASSERT_EQ(bw.etData[11].size(), 2u);
    for (unsigned t = 1; t < 15; ++t) {
        if (t != 11) {
            EXPECT_TRUE(bw.etData[t].empty()) << t;
        }
    }
    EXPECT_EQ(bw.prfNumber, 3);  // "Prf Number" of the section
    // The header: band, CID, blocks, 0, boundary.
    const std::vector<uint8_t>& header = bw.etData[0][0];
    EXPECT_EQ(I16(header, 0), 1);
    EXPECT_EQ(I16(header, 2), 1);
    EXPECT_EQ(I16(header, 4), 2);
    for (const auto& record : bw.etData[11]) {
        EXPECT_EQ(record[11], 10);
        EXPECT_EQ(record[12], 12);
        EXPECT_EQ(record[13], 0);
        EXPECT_EQ(record[61], 51);  // 5.1 V is a level of the table for the VPA
        EXPECT_EQ(I16(record, 4), 1);
        EXPECT_EQ(I16(record, 6), 1);
    }
    // GC codes of LUT 1 in 1/16 dB cut toward zero, sub-band by sub-band, block by block.
    const auto gc = [&](size_t block, size_t subBand) {
        return static_cast<int8_t>(bw.etData[11][block][1000 + 6 * subBand + 1]);
    };
    EXPECT_EQ(gc(0, 0), 16);
    EXPECT_EQ(gc(0, 1), 0);   // -0.05 dB
    EXPECT_EQ(gc(0, 2), -1);  // -0.07 dB
    EXPECT_EQ(gc(1, 0), 8);
    EXPECT_EQ(gc(1, 7), 40);
}

TEST_F(MmrfEtSmartCharV9r2Test, RefusedSectionsEndTheReadWith2002) {
    struct Case {
        std::map<std::string, std::string> over;
        int32_t code;
        std::string detail;
        bool logged;  // the reader's "<method>() <error>" line
    };
    const std::string pavcc1 =
        "[LTE BAND1 CID1 BW0 ET Tuning Data] etm_ldo_pavcc1 value format is error (should be "
        "like 1.0V, can't be 1.0 or 1V) or not between 0.1V ~ 5.0V";
    const std::string notFound = "Get dc2dc level value by options failed (not found).";
    const std::vector<Case> cases = {
        // Two blocks need sixteen numbers.
        {{{"Algorithm Parameter0", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"}},
         2002,
         "Section:[LTE BAND1 CID1 BW0 ET Tuning Data], Keyword:Algorithm Parameter0",
         false},
        // The PA VCC1 takes at most 5.0 V.
        {{{"etm_ldo_pavcc1", "5.1V,3.3V"}}, 2002, pavcc1, true},
        // A supply level is a table text with one decimal and a "V": the table's look-up
        // refuses any other.
        {{{"vpa_min", "1.0"}}, 3000, notFound, true},
        {{{"vpa_min", "1V"}}, 3000, notFound, true},
        {{{"etm_ldo_pavcc1", "3.3,1.0V"}}, 3000, notFound, true},
        // 5.0 V is the highest VCC1; a text past the two the key holds is not looked at.
        {{{"etm_ldo_pavcc1", "5.0V,3.3V,5.1V"}}, 0, "", false},
        // One text where two are needed: the count, not the look-up, refuses it.
        {{{"etm_ldo_pavcc1", "3.3V"}},
         2002,
         "Section:[LTE BAND1 CID1 BW0 ET Tuning Data], Keyword:etm_ldo_pavcc1",
         false},
    };
    for (const Case& c : cases) {
        UseSections(c.over);
        NewItem();
        testing_support::CapturedLog log;
        detail_.clear();
        EXPECT_EQ(Populate(), c.code) << c.detail;
        EXPECT_EQ(detail_, c.detail);
        bool logged = false;
        for (const std::string& line : log.TextsOf(Id())) {
            logged = logged || (line.rfind("QUORCalibrationLibrary::CMmrfEtSmartCharV9r2::"
                                           "ReadSectionTuningDataFromFile() ",
                                           0) == 0 &&
                                line.find(c.detail) != std::string::npos);
        }
        EXPECT_EQ(logged, c.logged) << c.detail;
    }
    // A bandwidth without its tuning section.
    UseIni(SectionText(kBw0, CalSetting({}, 2)));
    NewItem();
    EXPECT_EQ(Populate(), 2002);
    EXPECT_EQ(Bw(0).etData[11].size(), 2u);  // what was read before stays
}

TEST_F(MmrfEtSmartCharV9r2Test, TemperatureCompensationSectionIsReadOnlyWithItsSwitch) {
    item_->SetEtDataBitmap(0x7001);
    // Without the switch the calibration section is neither needed nor read.
    UseIni(SectionText(kBw0, TempOffsetSetting()));
    NewItem();
    item_->SetEtDataBitmap(0x7001);
    ASSERT_EQ(Throws([&] { item_->PopulateGroupDelayByBand(0, 0, 0); }), 0) << detail_;
    EXPECT_EQ(Bw(0).etData[14].size(), 2u);
    EXPECT_TRUE(Bw(0).etData[12].empty());
    // With it the calibration section must exist.
    NewItem();
    item_->SetEtDataBitmap(0x7001);
    item_->SetTuningItems(HighTemperature());
    EXPECT_EQ(Throws([&] { item_->PopulateGroupDelayByBand(0, 0, 0); }), 2002);
    UseIni(SectionText(kBw0, TempOffsetSetting()) +
           SectionText("LTE BAND1 CID1 BW0 ET", TempCalSection()));
    NewItem();
    item_->SetEtDataBitmap(0x7001);
    item_->SetTuningItems(HighTemperature());
    ASSERT_EQ(Throws([&] { item_->PopulateGroupDelayByBand(0, 0, 0); }), 0) << detail_;
    EXPECT_EQ(Bw(0).etData[12].size(), 2u);
    EXPECT_EQ(Bw(0).etData[13].size(), 2u);
    // "Pa control pa gain" 1.5 dB is 48 in 1/32 dB, block 0 only.
    EXPECT_EQ(I16(Bw(0).etData[12][0], 1074), 48);
    EXPECT_EQ(I16(Bw(0).etData[12][1], 1074), 0);
    // The two done flags (type 12's byte at 0, type 13's word at 576) also in block 0 only.
    EXPECT_EQ(Bw(0).etData[12][0][0], 1);
    EXPECT_EQ(Bw(0).etData[12][1][0], 0);
    EXPECT_EQ(I16(Bw(0).etData[13][0], 576), 1);
    EXPECT_EQ(I16(Bw(0).etData[13][1], 576), 0);
    // The DPD LUT done flag keeps only the low byte of its integer.
    std::map<std::string, std::string> cal = TempCalSection();
    cal["EtDpdLutCalDoneFlag"] = "258";
    UseIni(SectionText(kBw0, TempOffsetSetting()) + SectionText("LTE BAND1 CID1 BW0 ET", cal));
    NewItem();
    item_->SetEtDataBitmap(0x7001);
    item_->SetTuningItems(HighTemperature());
    ASSERT_EQ(Throws([&] { item_->PopulateGroupDelayByBand(0, 0, 0); }), 0) << detail_;
    EXPECT_EQ(I16(Bw(0).etData[13][0], 576), 2);
}

TEST_F(MmrfEtSmartCharV9r2Test, RecordsReachThePhoneAndComeBackIntoBothIniFiles) {
    UseSections({{"Initial Pa control pa gain", "2047.00000,2.0,-1.0,0,0,0"},
                 {"VpaLUT0_GainComp_dB", "-0.1875,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0.0625"}});
    ASSERT_EQ(Populate(), 0) << detail_;
    // The code of -1 dB printed unsigned reads back as -32, as the signed text does.
    EXPECT_EQ(I16(Bw(0).etData[11][0], 160), -32);
    EXPECT_EQ(I16(Bw(0).etData[11][0], 164), -32);
    LoadLists();
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
    const std::vector<etdpd::EtV9Exchange> sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].count, 2u);
    EXPECT_EQ(sets[0].last, 1u);
    EXPECT_EQ(sets[0].bitmap, 0x0801u);
    // The phone holds each bandwidth's records as the INI text gave them.
    for (size_t i = 0; i < 2; ++i) {
        const auto held = etdpd::HeldEtV9(Id(), kLte, 1, 1, Descriptors()[i].bwBoundaryKhz);
        ASSERT_TRUE(held.has_value());
        ASSERT_EQ(held->count(11), 1u);
        EXPECT_EQ(held->at(11), Bw(i).etData[11]) << i;
    }
    const std::vector<std::vector<uint8_t>> sent[2] = {Bw(0).etData[11], Bw(1).etData[11]};

    // Read back and written out: both files get the tuning keys of both bandwidths.
    UseIni("");
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToFile(0); }), 0) << detail_;
    EXPECT_EQ(item_->GetEtCalDataCount(0), 2u);
    EXPECT_EQ(item_->GetEtCalDataCount(11), 4u);
    for (TIniFile* file : {handle_->GetIni(), handle_->GetCalibrationResult()}) {
        EXPECT_EQ(file->ReadString(kBw0, "Calibration Idx", ""), "1");
        EXPECT_EQ(file->ReadString(kBw1, "esc_vpa_mean_target", ""),
                  "1.2V,0.8V,3.0V,0.5V,1.0V,2.2V");
        // The 16-bit 1/32 dB codes are written unsigned (-32 as 2047.00000), the 1/16 dB
        // byte codes signed (-3 as -0.18750).
        EXPECT_EQ(file->ReadString(kBw0, "Initial Pa control pa gain", ""),
                  "2047.00000,2.00000,2047.00000,0.00000,0.00000,0.00000");
        EXPECT_EQ(file->ReadString(kBw0, "VpaLUT0_GainComp_dB", ""),
                  "-0.18750,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,"
                  "0.00000,0.00000,0.00000,0.00000,0.00000,0.00000,0.06250");
        EXPECT_EQ(file->ReadString("LTE BAND1 CID1 BW0 ET", "EtCalDoneFlag", "<none>"), "<none>");
        // Six VPA LUTs, three PRFs and seventeen cases: no key past them.
        for (const char* key :
             {"VpaLUT6_GainComp_dB", "Prf3_Groupdelay_case00", "Prf0_Groupdelay_case17"}) {
            EXPECT_FALSE(file->KeyExists(kBw0, key)) << key;
        }
        EXPECT_TRUE(file->KeyExists(kBw0, "Prf2_Groupdelay_case16"));
    }
    // Read once more from what was written: byte for byte what the phone held.
    NewItem();
    ASSERT_EQ(Populate(), 0) << detail_;
    EXPECT_EQ(Bw(0).etData[11], sent[0]);
    EXPECT_EQ(Bw(1).etData[11], sent[1]);
}

// A supply level the phone holds past the level table (6.0 V, code 60) is written as its
// tenths of a volt, not as the table's first entry.
TEST_F(MmrfEtSmartCharV9r2Test, SupplyLevelsAreWrittenAsTheirTenthsOfAVolt) {
    ASSERT_EQ(Populate(), 0) << detail_;
    item_->ClearEtData();
    for (size_t i = 0; i < 2; ++i) {
        item_->AddEtDataHeader(Descriptors()[i]);
    }
    for (size_t i = 0; i < 2; ++i) {
        for (std::vector<uint8_t> record : Bw(i).etData[11]) {
            record[56] = 33;  // etm_ldo_pavcc1[0]
            record[61] = 60;  // vpa_max
            record[62] = 5;   // vpa_min
            item_->AddEtDataRecord(11, record.data());
        }
    }
    item_->SetCurrentTestList(Descriptors());
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
    UseIni("");
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToFile(0); }), 0) << detail_;
    TIniFile* file = handle_->GetCalibrationResult();
    EXPECT_EQ(file->ReadString(kBw0, "vpa_max", ""), "6.0V");
    EXPECT_EQ(file->ReadString(kBw0, "vpa_min", ""), "0.5V");
    EXPECT_EQ(file->ReadString(kBw1, "etm_ldo_pavcc1", "").substr(0, 5), "3.3V,");
}

// The keys of `section` in the order the saved file holds them.
std::vector<std::string> KeysInFileOrder(TIniFile* file, const std::string& section) {
    testing_ini::ScratchFolder folder;
    const std::string path = folder.File("written.ini");
    EXPECT_EQ(file->SaveFileA(path.c_str()), 0);
    std::ifstream in(path);
    std::vector<std::string> keys;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("\xEF\xBB\xBF", 0) == 0) {
            line.erase(0, 3);  // the file's byte-order mark
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        const size_t equals = line.find('=');
        if (inside && equals != std::string::npos) {
            std::string key = line.substr(0, equals);
            key.erase(key.find_last_not_of(' ') + 1);
            keys.push_back(key);
        }
    }
    return keys;
}

// The tuning section's keys follow the phone's tools' order: "Version" first, "Calibration
// Idx" after the delay settings, the PA gains before the group delays.
TEST_F(MmrfEtSmartCharV9r2Test, TuningKeysAreWrittenInTheToolsOrder) {
    ASSERT_EQ(Populate(), 0) << detail_;
    LoadLists();
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
    UseIni("");
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToFile(0); }), 0) << detail_;
    std::vector<std::string> expected = {"Version",
                                         "Control",
                                         "Delay K trial",
                                         "Delay K step",
                                         "Delay K cbw bitmap",
                                         "Calibration Idx",
                                         "esc_vpa_mean_target",
                                         "Algorithm Parameter0",
                                         "Algorithm control",
                                         "etm_ldo_pavcc1",
                                         "etm_vcc1_set_tbl",
                                         "vpa_max",
                                         "vpa_min",
                                         "Pa control prf",
                                         "Prf Number",
                                         "ET mode threshold",
                                         "Initial Pa control pa gain"};
    for (int lut = 0; lut < 6; ++lut) {
        expected.push_back("Initial VpaLUT" + std::to_string(lut) + " Tx compensation pa gain");
    }
    char name[64];
    for (int prf = 0; prf < 3; ++prf) {
        for (int c = 0; c < 17; ++c) {
            std::snprintf(name, sizeof name, "Prf%d_Groupdelay_case%02d", prf, c);
            expected.push_back(name);
        }
    }
    for (int lut = 0; lut < 6; ++lut) {
        expected.push_back("VpaLUT" + std::to_string(lut) + "_GainComp_dB");
    }
    for (int lut = 0; lut < 6; ++lut) {
        for (int e = 0; e < 16; ++e) {
            std::snprintf(name, sizeof name, "High_Temperature_VpaLUT%d_VinVpaLut_entry%02d", lut,
                          e);
            expected.push_back(name);
        }
    }
    for (int prf = 0; prf < 3; ++prf) {
        expected.push_back("High_Temperature_Prf" + std::to_string(prf) + "_Pinmax");
    }
    expected.push_back("High_Temperature_PA");
    expected.push_back("High_Temperature_RFIC");
    for (TIniFile* file : {handle_->GetIni(), handle_->GetCalibrationResult()}) {
        EXPECT_EQ(KeysInFileOrder(file, kBw0), expected);
    }
}

// `count` bandwidths of route 1 with three type-14 blocks each (12 + 3 x 1,276 = 3,840
// bytes a bandwidth), held by the item as the current test list; block b of bandwidth i
// starts with i and ends with b.
std::vector<EtBwDescriptor> ThreeBlockBandwidths(CMmrfEtSmartCharV9r2& item, size_t count) {
    item.SetEtDataBitmap(0x4001);
    item.SetStageDataInfo({kSmartCharKind, 0x4001}, {kSmartCharKind, 0x4001});
    std::vector<EtBwDescriptor> list;
    std::vector<uint8_t> record(1276);
    for (size_t i = 0; i < count; ++i) {
        list.push_back({1, 1, 3, static_cast<uint32_t>(1000 * (i + 1)), 0});
        item.AddEtDataHeader(list.back());
        for (uint8_t b = 0; b < 3; ++b) {
            record[0] = static_cast<uint8_t>(i);
            record[1275] = b;
            item.AddEtDataRecord(14, record.data());
        }
    }
    item.SetCurrentTestList(list);
    return list;
}

TEST_F(MmrfEtSmartCharV9r2Test, BandwidthsArePackedWholeIntoPdusOfAtMost61440Bytes) {
    // Type 14 with three blocks: 12 + 3 x 1,276 = 3,840 bytes a bandwidth, sixteen of them
    // exactly 61,440. The phone's route 1 takes any boundary.
    const auto run = [&](size_t bandwidths) {
        quorsim::journal::Clear();
        UsePhone();
        NewItem();
        ThreeBlockBandwidths(*item_, bandwidths);
        EXPECT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
        return Sets();
    };
    const auto exact = run(16);
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].count, 16u);
    EXPECT_EQ(exact[0].last, 1u);
    const auto more = run(17);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more[0].count, 16u);
    EXPECT_EQ(more[0].last, 0u);
    EXPECT_EQ(more[1].count, 1u);
    EXPECT_EQ(more[1].last, 1u);
    // The seventeenth bandwidth's blocks are its own.
    const auto held = etdpd::HeldEtV9(Id(), kLte, 1, 1, 17000);
    ASSERT_TRUE(held.has_value());
    ASSERT_EQ(held->at(14).size(), 3u);
    EXPECT_EQ(held->at(14)[2][0], 16);
    EXPECT_EQ(held->at(14)[2][1275], 2);
    // An empty test list sends nothing.
    EXPECT_TRUE(run(0).empty());
}

// Each bandwidth that joins a PDU logs the PDU's count and size so far, on the way to the
// phone and back: seventeen of 3,840 bytes give 1 to 16 (61,440 bytes), then 1 again.
TEST_F(MmrfEtSmartCharV9r2Test, EachBandwidthJoiningAPduLogsItsCountAndSizeSoFar) {
    UsePhone();
    NewItem();
    const std::vector<EtBwDescriptor> list = ThreeBlockBandwidths(*item_, 17);
    std::vector<std::string> expected;
    for (int n = 1; n <= 16; ++n) {
        expected.push_back("num_of_bw: " + std::to_string(n) +
                           ", currPduSize: " + std::to_string(3840 * n));
    }
    expected.push_back("num_of_bw: 1, currPduSize: 3840");
    for (const bool write : {true, false}) {
        SCOPED_TRACE(write);
        testing_support::CapturedLog log;
        if (write) {
            ASSERT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
        } else {
            ASSERT_EQ(Throws([&] {
                          item_->ClearEtData();
                          item_->ReadEtDataFromTarget(list);
                      }),
                      0)
                << detail_;
        }
        std::vector<std::string> logged;
        for (const std::string& line : log.TextsOf(Id())) {
            if (line.rfind("num_of_bw: ", 0) == 0) {
                logged.push_back(line);
            }
        }
        EXPECT_EQ(logged, expected);
    }
}

TEST_F(MmrfEtSmartCharV9r2Test, PhoneRefusalsEndTheTransferWith4001) {
    ASSERT_EQ(Populate(), 0) << detail_;
    LoadLists();
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
    // A GetEt confirm one bandwidth short, even with "OK".
    etdpd::EtV9Knobs knobs;
    knobs.getCountOffset = -1;
    etdpd::SetEtV9Knobs(Id(), knobs);
    EXPECT_EQ(Throws([&] { item_->WriteEtDataToFile(0); }), 4001);
    EXPECT_NE(detail_.find("confirm of num_of_bw(1) doesn't match request num_of_bw(2)"),
              std::string::npos)
        << detail_;
    EXPECT_EQ(handle_->GetIni()->ReadString(kBw0, "Calibration Idx", "<none>"), "<none>")
        << "nothing is written from a failed read";
    // A short list for the file output.
    item_->ClearEtData();
    item_->AddEtDataRecord(11, Bw(0).etData[11][0].data());
    EXPECT_EQ(Throws([&] { item_->WriteDataToFile(handle_->GetIni(), nullptr, Descriptors()); }),
              3000);
}

TEST_F(MmrfEtSmartCharV9r2Test, EachPhoneCallFailedOnItsOwnEndsTheTransfer) {
    ASSERT_EQ(Populate(), 0) << detail_;
    const auto run = [&] {
        LoadLists();
        return Throws([&] {
            item_->WriteEtDataToTarget(0, 0);
            item_->WriteEtDataToFile(0);
        });
    };
    quorsim::journal::Clear();
    ASSERT_EQ(run(), 0) << detail_;
    const auto calls = testing_support::JournalCalls(Id());
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_SetEt_V9_r"));
    ASSERT_TRUE(testing_support::CallsInclude(calls, "QUOR_MMRf_GetEt_V9_r"));
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.reset = [&] {
        UsePhone();
        UseSections({});
        const std::vector<EtTestBand> bands = item_->TestBands();
        item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, kLte);
        item_->SetTestBands(bands);
        item_->SetEtDataBitmap(0x0801);
        item_->SetStageDataInfo({kSmartCharKind, 0x0801}, {kSmartCharKind, 0x0801});
    };
    sweep.expectFailed = [&](const testing_support::JournalCall&) { EXPECT_EQ(run(), 4001); };
    testing_support::ExpectEachCallFails(calls, sweep);
}

std::vector<std::string> FileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return lines;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        lines.push_back(text);
    }
    std::fclose(file);
    return lines;
}

class MmrfEtSmartCharV9r2ReportTest : public MmrfEtSmartCharV9r2Test {
  protected:
    void SetUp() override {
        MmrfEtSmartCharV9r2Test::SetUp();
        out_ = folder_.Path() + "/out.v2";
        cal_ = Utf8ToWide(out_ + "/unit1.cal");
        results_ = Utf8ToWide(folder_.Path());
        S_START_CONFIG start{};
        start.calResultPath = cal_.c_str();
        start.resultFolder = results_.c_str();
        handle_->StartConfig().Assign(start);
        NewNrItem();
    }
    void NewNrItem() {
        item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, 32);
        EtTestBand band;
        band.band = 78;
        item_->SetTestBands({band});
    }
    std::string out_;
    std::wstring cal_;
    std::wstring results_;
};

TEST_F(MmrfEtSmartCharV9r2ReportTest, SearchFilesGoIntoTheSummaryFolderWithTheirHeaders) {
    // The folder of the result file has a dot: only the file's extension is cut.
    ASSERT_TRUE(CreateFolders(out_, nullptr));
    for (int run = 1; run <= 2; ++run) {
        item_->CreateGcSearchReport();
        item_->WriteSearchReport("a result line", kSmartCharTestResultReport);
        item_->CloseSmartCharReports();
    }
    const std::string folder = out_ + "/unit1_et_tuning_summary/";
    const std::vector<std::string> result = FileLines(folder + "NR_gc_search_test_result.csv");
    // Each run appends its header once more.
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0],
              "P/F, GC SubGroup Idx, GC Group Idx, CID, FE_BW, LUT, Blk Idx, "
              "Subband Idx, GC,");
    EXPECT_EQ(result[1], "a result line");
    EXPECT_EQ(result[2], result[0]);
    for (const char* name : {"NR_gc_search_test_case.csv", "NR_gc_search_test_record.csv",
                             "NR_gc_search_extreme_case.csv"}) {
        const std::vector<std::string> lines = FileLines(folder + name);
        ASSERT_EQ(lines.size(), 2u) << name;
        EXPECT_EQ(lines[0].rfind("CID, Band, Setting, ", 0), 0u) << name;
    }
    EXPECT_EQ(FileLines(folder + "NR_gc_search_test_record.csv")[0].substr(0, 40),
              "CID, Band, Setting, CandidateIdx, GC, Lu");
    item_->CreateGroupDelaySearchReport(true);
    item_->CloseSmartCharReports();
    const std::vector<std::string> delay =
        FileLines(folder + "NR_initial_group_delay_search_result.csv");
    ASSERT_EQ(delay.size(), 1u);
    EXPECT_EQ(delay[0],
              "Band, CID, Prf, Subband, FE_BW, Grpidx, Delay, RBLocation, ACLR_Result, "
              "Optimal delay,");
}

TEST_F(MmrfEtSmartCharV9r2ReportTest, AFolderThatCannotBeMadeLeavesTheFilesClosed) {
    // A file where the folder's parent should be.
    std::FILE* blocker = std::fopen(out_.c_str(), "w");
    ASSERT_NE(blocker, nullptr);
    std::fclose(blocker);
    item_->CreateGcSearchReport();
    for (uint32_t index = 0; index < kSmartCharReports; ++index) {
        EXPECT_FALSE(item_->SearchReportOpen(index)) << index;
    }
}

TEST_F(MmrfEtSmartCharV9r2ReportTest, StageFileTakesTheBandsLinesUntilItsOptimalResult) {
    const std::string stage = folder_.Path() + "/unit1_NR_band_78_gc_search.csv";
    item_->OpenStageReportFile(1, 0);
    Handle()->AddReportLine("[NR GC RF KPI]", "a KPI line");
    item_->SetBandGcResult(1);
    item_->WriteGcOptimalResult();
    std::vector<std::string> lines = FileLines(stage);
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    EXPECT_TRUE(has("a KPI line"));
    EXPECT_TRUE(has("[NR Optimal Result]"));
    EXPECT_TRUE(has("GC optimal result, PASS"));
    // An undecided band (the group-delay stages) writes no optimal line.
    const std::string delay = folder_.Path() + "/unit1_NR_band_78_final_group_delay.csv";
    item_->OpenStageReportFile(2, 0);
    item_->SetBandGcResult(CMmrfEtSmartCharV9r2::kUndecided);
    item_->WriteGcOptimalResult();
    lines = FileLines(delay);
    EXPECT_FALSE(has("GC optimal result, PASS"));
    EXPECT_FALSE(has("GC optimal result, FAIL"));
    // A stage file that cannot be opened.
    S_START_CONFIG start{};
    const std::wstring missing = results_ + L"/no/such/folder";
    start.calResultPath = cal_.c_str();
    start.resultFolder = missing.c_str();
    handle_->StartConfig().Assign(start);
    EXPECT_EQ(Throws([&] { item_->OpenStageReportFile(1, 0); }), 3000);
}

TEST_F(MmrfEtSmartCharV9r2ReportTest, DelayReportListsTheTriedDelaysAndThePhonesChoice) {
    NewItem();
    ASSERT_EQ(Populate(), 0) << detail_;
    LoadLists();
    item_->SetStartSettings(40000, 0);
    ASSERT_EQ(Throws([&] {
                  item_->SetPatternData(etdpd::DpdV9Truth{}.patternVersion);
                  item_->WriteEtDataToTarget(0, 0);
                  item_->StartEtCalibration(0);
                  item_->WriteEtDataToFile(0);  // the phone's delays into the lists
                  item_->CreateGroupDelaySearchReport(true);
                  item_->GetDelayReport(0, true);
                  item_->CloseSmartCharReports();
              }),
              0)
        << detail_;
    const std::vector<std::string> lines =
        FileLines(out_ + "/unit1_et_tuning_summary/LTE_initial_group_delay_search_result.csv");
    const auto has = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    };
    etdpd::RouteTruth pa;
    for (const etdpd::RouteTruth& route : etdpd::Truth(Id()).routes) {
        if (route.rat == etdpd::EtRat::kLte && route.compRoute == 1) {
            pa = route;
        }
    }
    // Sub-band 3 of block 1 of the 100 MHz bandwidth (FE_BW 1): the fourth record of the read,
    // so subband_idx 8 x 3 + 3. PRF 1, RB case 2.
    const int best = pa.delayBase + pa.delayPerLut + pa.delayPerSubBand * 3 + pa.delayPerCase * 2;
    char text[160];
    for (int k = -2; k <= 2; ++k) {
        const double aclr = -10.0 * std::log10(std::round(std::pow(10.0, (40.0 - k * k) / 10.0)));
        std::snprintf(text, sizeof text, "1, 1, 1, 27, 1, 2, %d, 0, %f, N, ", best + k, aclr);
        EXPECT_TRUE(has(text)) << text;
    }
    std::snprintf(text, sizeof text, "1, 1, 1, 27, 1, 2, %d, , , Y, ", best);
    EXPECT_TRUE(has(text)) << text;
    // Five tried delays per PRF index the phone searched (two), per sub-band (four) and RB case
    // (three), per block (two) of both bandwidths, and one chosen delay per PRF index (three).
    const size_t tried = 2 * 2 * 4 * 3 * 2 * 5;
    const size_t chosen = 2 * 2 * 4 * 3 * 3;
    EXPECT_EQ(lines.size(), 1 + tried + chosen);
}

TEST_F(MmrfEtSmartCharV9r2Test, DelayReportFailures) {
    // Nothing tuned: the phone has no report.
    EXPECT_EQ(Throws([&] { item_->GetDelayReport(0, false); }), 4005);
    ASSERT_EQ(Populate(), 0) << detail_;
    LoadLists();
    ASSERT_EQ(Throws([&] {
                  item_->SetPatternData(etdpd::DpdV9Truth{}.patternVersion);
                  item_->WriteEtDataToTarget(0, 0);
                  item_->StartEtCalibration(2);
              }),
              0)
        << detail_;
    // A band whose route list lacks the reported CID.
    std::vector<EtTestBand> other = Band1();
    other[0].routes[0].route = 4;
    item_->SetTestBands(other);
    EXPECT_EQ(Throws([&] { item_->GetDelayReport(0, false); }), 3000);
    item_->SetTestBands(Band1());
    EXPECT_EQ(Throws([&] { item_->GetDelayReport(0, false); }), 0) << detail_;
}

TEST_F(MmrfEtSmartCharV9r2Test, EtStartConfirmOtherThanSuccessFailsWith4003) {
    auto confirm = std::make_unique<MmrfEtFacCalV9Cnf>();
    std::memset(confirm.get(), 0, sizeof *confirm);
    confirm->status = 1;
    EXPECT_EQ(Throws([&] { item_->CheckEtCalStartConfirm(*confirm); }), 0);
    confirm->status = 0;
    confirm->errNum = 75;  // more than the confirm holds: its 60 entries are logged
    std::strcpy(confirm->statusMsg, "PA_GAIN_FAIL");
    EXPECT_EQ(Throws([&] { item_->CheckEtCalStartConfirm(*confirm); }), 4003);
}

TEST_F(MmrfEtSmartCharV9r2Test, TuningRunLeavesThePhonesDelaysInBothIniFiles) {
    ASSERT_EQ(Populate(), 0) << detail_;
    LoadLists();
    item_->SetStartSettings(40000, 3);
    ASSERT_EQ(Throws([&] { item_->SetPatternData(etdpd::DpdV9Truth{}.patternVersion); }), 0)
        << detail_;
    ASSERT_EQ(Throws([&] {
                  item_->WriteEtDataToTarget(0, 0);
                  item_->StartEtCalibration(0);
              }),
              0)
        << detail_;
    std::vector<etdpd::EtV9Exchange> starts;
    for (const etdpd::EtV9Exchange& exchange : etdpd::EtV9Exchanges(Id())) {
        if (exchange.kind == 'C') {
            starts.push_back(exchange);
        }
    }
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].type, 1u);  // the initial group-delay search
    EXPECT_EQ(starts[0].count, 2u);
    EXPECT_EQ(starts[0].timeoutMs, 40000u);
    UseIni("");
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToFile(0); }), 0) << detail_;
    // The PA model's optimal delays d*(s, p, c) where the phone searched (its sub-bands, LUTs
    // and RB cases), the INI's values elsewhere: PRF 1, case 2 counts on from 12.
    etdpd::RouteTruth pa;
    for (const etdpd::RouteTruth& route : etdpd::Truth(Id()).routes) {
        if (route.rat == etdpd::EtRat::kLte && route.compRoute == 1) {
            pa = route;
        }
    }
    std::string delays;
    for (int b = 0; b < 2; ++b) {
        for (int sub = 0; sub < 8; ++sub) {
            const int d =
                sub < etdpd::kSubBands
                    ? pa.delayBase + pa.delayPerLut + pa.delayPerSubBand * sub + pa.delayPerCase * 2
                    : 12 + 8 * b + sub;
            delays += (delays.empty() ? "" : ",") + std::to_string(d);
        }
    }
    for (TIniFile* file : {handle_->GetIni(), handle_->GetCalibrationResult()}) {
        EXPECT_EQ(file->ReadString(kBw1, "Prf1_Groupdelay_case02", ""), delays);
    }
}

TEST_F(MmrfEtSmartCharV9r2Test, TuningStartRefusalsAndEmptyRounds) {
    ASSERT_EQ(Populate(), 0) << detail_;
    // A round without bandwidths starts nothing.
    EXPECT_EQ(Throws([&] { item_->StartEtCalibration(1); }), 0);
    LoadLists();
    ASSERT_EQ(Throws([&] { item_->SetPatternData(etdpd::DpdV9Truth{}.patternVersion); }), 0)
        << detail_;
    ASSERT_EQ(Throws([&] { item_->WriteEtDataToTarget(0, 0); }), 0) << detail_;
    etdpd::EtV9Knobs knobs;
    knobs.startStatus = "PA_GAIN_FAIL";
    knobs.startErrNum = 3;
    etdpd::SetEtV9Knobs(Id(), knobs);
    EXPECT_EQ(Throws([&] { item_->StartEtCalibration(1); }), 4003);
    etdpd::SetEtV9Knobs(Id(), {});
    quorsim::journal::Clear();
    ASSERT_EQ(Throws([&] { item_->StartEtCalibration(3); }), 0) << detail_;
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    sweep.expectFailed = [&](const testing_support::JournalCall&) {
        EXPECT_EQ(Throws([&] { item_->StartEtCalibration(4); }), 4001);
    };
    testing_support::ExpectEachCallFails(testing_support::JournalCalls(Id()), sweep);
    const std::vector<etdpd::EtV9Exchange> exchanges = etdpd::EtV9Exchanges(Id());
    ASSERT_FALSE(exchanges.empty());
    EXPECT_EQ(exchanges.back().type, 7u);  // the high-temperature compensation
}

TEST_F(MmrfEtSmartCharV9r2Test, GcSearchStartsFromTheRoutesStoredCodes) {
    UseIni(SectionText(kBw0, CalSetting({{"VpaLUT1_GainComp_dB",
                                          "0.25,0,0,0,0,0,0,0.5,0,0,0,"
                                          "0,0,0,0,0"}},
                                        2)) +
           SectionText(kBw1, CalSetting({{"VpaLUT1_GainComp_dB",
                                          "1.0,0,0,0,0,0,0,0.5,0,0,0,0,0,"
                                          "0,0,0"}},
                                        2)));
    ASSERT_EQ(Populate(), 0) << detail_;
    item_->SetCurrentRoute(0, 0);
    ASSERT_EQ(Throws([&] { item_->ResetGcSearchInfo(); }), 0) << detail_;
    // The last bandwidth's block-0 code 16 is 1.0 dB.
    EXPECT_DOUBLE_EQ(item_->GcSearchInfo()[0][1].gcInit, 1.0);
    EXPECT_DOUBLE_EQ(item_->GcSearchInfo()[7][1].gcInit, 0.5);
    item_->SetFactoryTuning(false, true);
    UseCfg(kFactoryOk);
    ASSERT_EQ(Throws([&] { item_->ParseFactoryTuningConfig(); }), 0) << detail_;
    ASSERT_EQ(Throws([&] { item_->InitGcSearchInfo({{0, 1, 0, 0}}, {}); }), 0) << detail_;
    EXPECT_DOUBLE_EQ(item_->GcSearchInfo()[0][1].gcNext, 1.0);
    item_->StartGcRound();
    item_->GcSearchInfo()[0][1].candidates[0].result = et_smart_v9r2::kGcMarginalPass;
    EXPECT_TRUE(item_->IsSearchFinished());
    EXPECT_EQ(item_->GcSearchInfo()[0][1].result, 3u);
    // A start of -0.25 dB is below the limit 0.
    item_->GcSearchInfo()[0][1].gcInit = -0.25;
    item_->GcSearchInfo()[0][1].candidates.clear();
    EXPECT_EQ(Throws([&] { item_->InitGcSearchInfo({{0, 1, 0, 0}}, {}); }), 1002);
    // A bandwidth without its tuning records has no stored GC.
    NewItem();
    item_->SetCurrentRoute(0, 0);
    EXPECT_EQ(Throws([&] { item_->ResetGcSearchInfo(); }), 2002);
}

// ---- the search settings of the CFG file ----

class MmrfEtSmartCharV9r2ConfigTest : public MmrfEtSmartCharV9r2Test {
  protected:
    int32_t Parse(const std::string& cfg, uint16_t rat, bool factory) {
        UseCfg(cfg);
        item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, rat);
        item_->SetFactoryTuning(factory, factory);
        return Throws([&] {
            item_->ParseGroupDelayConfig();
            if (factory) {
                item_->ParseFactoryTuningConfig();
            }
        });
    }
};

TEST_F(MmrfEtSmartCharV9r2ConfigTest, GroupDelaySettingsFollowTheirKeysAndDefaults) {
    const std::string cfg =
        "[NR ET Lab Tool General Settings Initial Delay]\nStart Cal Timeout = 10\n"
        "PRB_Initial_Delay_Case_Reduction_Flag = 1\nFast_Search_Flag = 1\n"
        "Group_Delay_Range_RBidx_Step = 7,6\n"
        "[NR ET Lab Tool General Settings Final Delay]\nStart Cal Timeout = 10\n"
        "PRB_Final_Delay_Case_Reduction_Flag = 1\nGroup_Delay_Range_RBidx_Trial = 9\n"
        "[LTE ET Lab Tool General Settings Initial Delay]\n"
        "PRB_Initial_Delay_Case_Reduction_Flag = 1\n";
    ASSERT_EQ(Parse(cfg, 32, false), 0) << detail_;
    const auto& nr = item_->GroupDelay();
    EXPECT_EQ(nr.initialCalTimeout, 10000u);
    EXPECT_EQ(nr.finalCalTimeout, 10000u);
    EXPECT_EQ(nr.initialPrbReduction, 1);
    EXPECT_EQ(nr.finalPrbReduction, 1);
    EXPECT_EQ(nr.normalInitial.fastSearchFlag, 1);
    EXPECT_EQ(nr.normalInitial.fastSearchLowerBound, -2);
    EXPECT_EQ(nr.normalInitial.fastSearchUpperBound, 2);
    // A short list fills its first entries; the others keep their zero.
    const uint16_t steps[6] = {7, 6, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(nr.normalInitial.dlyStep, steps, sizeof steps), 0);
    EXPECT_EQ(nr.normalInitial.dlyStart[5], -100);
    EXPECT_EQ(nr.normalFinal.dlyTrial[0], 9);
    EXPECT_EQ(nr.normalFinal.dlyTrial[1], 0);
    EXPECT_EQ(nr.normalFinal.dlyStep[1], 4);
    // LTE ignores the reduction keys; missing time-outs are 360 s.
    ASSERT_EQ(Parse(cfg, kLte, false), 0) << detail_;
    EXPECT_EQ(item_->GroupDelay().initialPrbReduction, 0);
    EXPECT_EQ(item_->GroupDelay().initialCalTimeout, 360000u);
    EXPECT_EQ(item_->GroupDelay().finalCalTimeout, 360000u);
}

// A mistyped entry of a delay list is refused rather than skipped: skipping it would move
// every later value onto the next RB class.
TEST_F(MmrfEtSmartCharV9r2ConfigTest, AMistypedDelayListEntryIsRefused) {
    struct Case {
        const char* section;
        const char* list;
    };
    const Case cases[] = {
        {"LTE ET Lab Tool General Settings Initial Delay", "Group_Delay_Range_RBidx_Step = 7,x,3"},
        {"LTE ET Lab Tool General Settings Final Delay", "Group_Delay_Range_RBidx_Trial = 9,1O,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string cfg = "[" + std::string(c.section) + "]\n" + c.list + "\n";
        EXPECT_EQ(Parse(cfg, kLte, false), 1002);
        EXPECT_NE(detail_.find("Section:[" + std::string(c.section) + "]"), std::string::npos)
            << detail_;
    }
}

TEST_F(MmrfEtSmartCharV9r2ConfigTest, FactorySearchModesReadTheirOwnKeys) {
    const std::string keys =
        "Group_Delay_Range_Comp_Route_Default_RBidx_Start = -50\n"
        "Factory_Group_Delay_Range_Comp_Route_Default_RBidx_Trial = 11,12\n"
        "Factory_Group_Delay_Range_RBidx_Step = 2\nFactory_Fast_Search_Flag = 1\n"
        "Fast_Search_Flag = 0\nBinary_Search_Group_Delay_Range_RBidx_Step = 8\n"
        "Binary_Search_Group_Delay_Range_Comp_Route_Default_RBidx_Start = -30\n";
    const auto cfg = [&](int mode) {
        return "[LTE ET Lab Tool General Settings Initial Delay]\n"
               "Initial_Delay_Search_FOR_Factory_Tuning_Flag = " +
               std::to_string(mode) + "\n" + keys + std::string(kFactoryOk);
    };
    ASSERT_EQ(Parse(cfg(1), kLte, true), 0) << detail_;
    const auto& trial = item_->GroupDelay().factoryInitial;
    EXPECT_EQ(trial.trial[0], 11);
    EXPECT_EQ(trial.trial[1], 12);
    EXPECT_EQ(trial.trial[2], 0);
    EXPECT_EQ(trial.step[0], 2);
    EXPECT_EQ(trial.fastSearchFlag, 1);
    EXPECT_EQ(trial.start[0], 0) << "mode 1 reads no start";
    ASSERT_EQ(Parse(cfg(2), kLte, true), 0) << detail_;
    const auto& binary = item_->GroupDelay().factoryInitial;
    EXPECT_EQ(binary.step[0], 8);
    EXPECT_EQ(binary.start[0], -30);
    EXPECT_EQ(binary.end[0], 100);
    EXPECT_EQ(binary.trial[0], 0);
    EXPECT_EQ(binary.fastSearchLowerBound, 0) << "mode 2 reads no fast-search key";
    ASSERT_EQ(Parse(cfg(0), kLte, true), 0) << detail_;
    EXPECT_EQ(item_->GroupDelay().factoryInitial.start[0], -50);
    EXPECT_EQ(item_->GroupDelay().factoryInitial.fastSearchUpperBound, 2);
    const auto& f = item_->FactoryTuning();
    EXPECT_DOUBLE_EQ(f.utra2Tolerance, 0.5);
    EXPECT_DOUBLE_EQ(f.gcStepSpec, 0.25);
    EXPECT_DOUBLE_EQ(f.gcMaxSpec, 3.0);
    EXPECT_EQ(f.gcOptimalOffsetSpec, 2);
}

TEST_F(MmrfEtSmartCharV9r2ConfigTest, FactoryTuningLimitsAreChecked) {
    struct Case {
        const char* keys;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"GC_Step = 0\nGC_Limit = 0,3\n", 1002,
         "Section:[ET Factory Tuning General Settings], Keyword:GC_Step"},
        {"GC_Step = 0.5\nGC_Limit = 2\n", 1002, "Keyword:GC_Limit"},
        {"GC_Step = 0.5\nGC_Limit = 3,1\n", 1002, "Keyword:GC_Limit"},
        {"GC_Step = 0.5\nGC_Limit = 1,1\n", 0, ""},
        // 8 dB would reach the phone as -8 dB.
        {"GC_Step = 0.5\nGC_Limit = 0,8\n", 1002, "Keyword:GC_Limit"},
        {"GC_Step = 0.5\nGC_Limit = 0,3\nInitial_GC_Offset = -1\n", 1002, ""},
        {"GC_Step = 0.5\nGC_Limit = 0,3\n2nd_Round_GC_Offset = -1\n", 1002, ""},
        {"GC_Step = 0.5\nGC_Limit = 0,3\nInitial_GC_Offset = 0\n", 0, ""},
    };
    for (const Case& c : cases) {
        detail_.clear();
        EXPECT_EQ(Parse(std::string("[ET Factory Tuning General Settings]\n") + c.keys, kLte, true),
                  c.code)
            << c.keys;
        EXPECT_NE(detail_.find(c.detail), std::string::npos) << c.keys << ": " << detail_;
    }
}

TEST_F(MmrfEtSmartCharV9r2ConfigTest, TestCaseTakesTheSegmentOfItsUplinkBandwidth) {
    UseCfg(
        "[LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_1]\nBAND Indicator = BAND1\n"
        "Downlink Bandwidth(MHz) = 20\nUplink Frequency(100KHz) = 19500\n"
        "Uplink Power(dBm) = 20\nRB Length = 100\nRB offset = 0\nMCS Mode = 16\n"
        "Tx Power Test Bit Map = 1\n");
    item_ = std::make_unique<CMmrfEtSmartCharV9r2>(Handle(), id_, kLte);
    std::vector<EtTestBand> bands = Band1();
    EtTestRoute route;
    route.route = 2;
    EtTestBw narrow;
    narrow.feBw = 0;
    narrow.bwBoundaryKhz = 15000;
    EtTestBw wide;
    wide.feBw = 3;
    wide.lowerBwKhz = 15000;
    wide.bwBoundaryKhz = 20000;
    // Ahead of the right one: its lower bound is the case's bandwidth, which lies outside it.
    EtTestBw above;
    above.feBw = 5;
    above.lowerBwKhz = 20000;
    above.bwBoundaryKhz = 40000;
    route.bandwidths = {above, narrow, wide};
    bands[0].routes.push_back(route);
    item_->SetTestBands(bands);
    et_smart_v9r2::EtTestCase record;
    ASSERT_EQ(Throws([&] {
                  item_->ParseTestCaseSection("LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_1", 1,
                                              false, &record);
              }),
              0)
        << detail_;
    ASSERT_EQ(record.record.band, 1);
    // Route 1's 20 MHz entry (0 < 20,000 <= 20,000) matches, then route 2's (15,000 < 20,000
    // <= 20,000): the last stays.
    EXPECT_EQ(record.feBw, 3);
    EXPECT_EQ(record.feBwIdx, 2);
    // A band the list does not hold leaves the fields.
    item_->SetTestBands({});
    et_smart_v9r2::EtTestCase other;
    other.feBw = 9;
    ASSERT_EQ(Throws([&] {
                  item_->ParseTestCaseSection("LTE ET Lab Tool RF KPI Meas NSFT Test Case_1_1", 1,
                                              false, &other);
              }),
              0)
        << detail_;
    EXPECT_EQ(other.feBw, 9);
}

TEST(EtSmartV9r2Rules, GroupDelayFlagWord) {
    struct Case {
        uint32_t stage;
        uint8_t reduction;
        uint8_t mode;
        uint32_t word;
    };
    const Case cases[] = {
        {0, 0, 0, 0x50}, {0, 1, 0, 0xD0}, {0, 0, 1, 0x41}, {0, 3, 1, 0xC1}, {0, 0, 2, 0x12},
        {0, 1, 2, 0x92}, {2, 0, 0, 0x00}, {2, 1, 0, 0x80}, {2, 0, 1, 0x01}, {2, 1, 1, 0x81},
        {2, 0, 2, 0},    {1, 1, 0, 0},    {0, 1, 3, 0},    {3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(et_smart_v9r2::GroupDelayFlag(c.stage, c.reduction, c.mode), c.word)
            << c.stage << " " << static_cast<int>(c.reduction) << " " << static_cast<int>(c.mode);
    }
}

TEST(EtSmartV9r2Rules, ResultPathBaseCutsOnlyTheFileExtension) {
    EXPECT_EQ(et_smart_v9r2::ResultPathBase("/out/unit1.cal"), "/out/unit1");
    EXPECT_EQ(et_smart_v9r2::ResultPathBase("/out.v2/unit1"), "/out.v2/unit1");
    EXPECT_EQ(et_smart_v9r2::ResultPathBase("/out/unit1"), "/out/unit1");
    EXPECT_EQ(et_smart_v9r2::ResultFileStem("/out.v2/unit1.cal"), "unit1");
}

}  // namespace
}  // namespace QUORCalibrationLibrary
