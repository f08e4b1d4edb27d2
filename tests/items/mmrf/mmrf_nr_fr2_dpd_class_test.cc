// The NR FR2 DPD calibration on the bench's ET/DPD phone: three sections of 150 sub-bands
// whose initial values go from the INI file in requests of 300 and 150 records (the last mark
// on the second), the pattern in 9 chunks or, on a phone that asks for the short one, 3, the
// start with the configured bands and bitmaps, and each section read back in 77 and 73
// records into the calibration-data file with the phone's calibrated values in the key order
// of the calibration; the calibration-data operations' read and write back in 72/72/6-record
// commands, import and export; the phone refusing and failing; and the failure of every call.
// The phone calibrates itself: no instrument and no cable take part.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../lte/lte_item_test_support.h"
#include "foundation/ini/ini_file.h"
#include "items/mmrf/mmrf_nr_fr2_dpd_class.h"
#include "quorsim/control.h"
#include "quorsim/etdpd.h"
#include "target/mmrf_etdpd_capability_items.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

constexpr int kSections = 3;
constexpr int kSubBands = 150;

template <typename F>
std::string ListOf(int count, F value) {
    std::string text;
    for (int s = 0; s < count; ++s) {
        text += (s > 0 ? "," : "") + std::to_string(value(s));
    }
    return text;
}

std::string SectionName(int b) {
    return "NR FR2 BW" + std::to_string(b) + " Head0 Ant0 DPD";
}
std::string RbKey(const char* family, int p, int g, int r) {
    return std::string(family) + " Path" + std::to_string(p) + " Gain" + std::to_string(g) + " RB" +
           std::to_string(r);
}
std::string LutKey(int p, int g, int t, char part) {
    return "LUT Path" + std::to_string(p) + " Gain" + std::to_string(g) + " Tap" +
           std::to_string(t) + " " + part;
}

// The INI's initial values of section b, sub-band s.
int Param(int b, int p, int g, int r, int s) {
    return 1000 * p + 100 * g + 10 * r + s - 7 * b;
}
int NormAdj(int b, int p, int g, int r, int s) {
    return -40 * g + r + s % 5 - b + 3 * p;
}
int64_t Frequency(int b, int s) {
    return 24250000 + 1000000 * b + 100 * s;
}

std::string InitialSection(int b, int subBands = kSubBands) {
    std::string text = "[" + SectionName(b) + "]\n";
    text += "Subband Count = " + ListOf(subBands, [&](int) { return b + 1; }) + "\n";
    text += "Cal done = " + ListOf(subBands, [](int) { return 0; }) + "\n";
    text += "Band = " + ListOf(subBands, [&](int) { return 257 + b; }) + "\n";
    text += "Verno = " + ListOf(subBands, [&](int s) { return 4000 + s; }) + "\n";
    text += "Frequency(kHz) = " + ListOf(subBands, [&](int s) { return Frequency(b, s); }) + "\n";
    for (int p = 0; p < 2; ++p) {
        for (int g = 0; g < 3; ++g) {
            for (int r = 0; r < 5; ++r) {
                text += RbKey("Param", p, g, r) + " = " +
                        ListOf(subBands, [&](int s) { return Param(b, p, g, r, s); }) + "\n";
                text += RbKey("Norm adj", p, g, r) + " = " +
                        ListOf(subBands, [&](int s) { return NormAdj(b, p, g, r, s); }) + "\n";
            }
        }
    }
    return text;
}

class MmrfNrFr2DpdTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        truth_ = etdpd::Fr2DpdTruth{};
        for (int p = 0; p < 2; ++p) {
            for (int g = 0; g < 3; ++g) {
                truth_.normBase[p][g] = static_cast<int16_t>(500 + 37 * p + 11 * g);
                for (int r = 0; r < 5; ++r) {
                    truth_.paramDelta[p][g][r] = static_cast<int16_t>(-20 + 9 * p - 4 * g + r);
                }
            }
        }
        truth_.lutSalt = 0x7FFF0000u;  // the LUT words reach above 2^31
        UseTruth();
        UseCfg("");
        UseIni(InitialIni());
    }
    void UseTruth() { etdpd::SetFr2DpdTruth(Id(), truth_); }
    static std::string InitialIni() {
        std::string text;
        for (int b = 0; b < kSections; ++b) {
            text += InitialSection(b);
        }
        return text;
    }
    uint32_t Run() {
        CNrFr2DpdClass item(Handle(), id_);
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::vector<std::string> Fields(const std::string& function) {
        std::vector<std::string> found;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                found.push_back(entry.fields);
            }
        }
        return found;
    }
    // The fields after the time-out of each call of `function`.
    std::vector<std::string> Requests(const std::string& function) {
        std::vector<std::string> found;
        for (const std::string& fields : Fields(function)) {
            const size_t blank = fields.find(' ');
            found.push_back(blank == std::string::npos ? "" : fields.substr(blank + 1));
        }
        return found;
    }
    // The phone's calibrated values of section b, sub-band s, by the bench's rule.
    int TrueParam(int b, int p, int g, int r, int s) const {
        return Param(b, p, g, r, s) + truth_.paramDelta[p][g][r] + s % 8;
    }
    int TrueNorm(int b, int p, int g, int r, int s) const {
        return NormAdj(b, p, g, r, s) + truth_.normBase[p][g];
    }
    uint32_t TrueLutP(int b, int p, int g, int t, int s) const {
        return truth_.lutSalt + 1000u * static_cast<uint32_t>(t) +
               static_cast<uint16_t>(TrueParam(b, p, g, t % 5, s));
    }
    // Section b as the phone holds it after the calibration: every key against the truth.
    void ExpectTheTruthIn(TIniFile& file, int b, bool normAdjZero = true) {
        const std::string section = SectionName(b);
        const auto key = [&](const std::string& k) {
            return file.ReadString(section.c_str(), k.c_str(), "<none>");
        };
        EXPECT_EQ(key("Cal done"), ListOf(kSubBands, [](int) { return 1; }));
        EXPECT_EQ(key("Subband Count"), ListOf(kSubBands, [&](int) { return b + 1; }));
        EXPECT_EQ(key("Band"), ListOf(kSubBands, [&](int) { return 257 + b; }));
        EXPECT_EQ(key("Verno"), ListOf(kSubBands, [&](int s) { return 4000 + s; }));
        EXPECT_EQ(key("Frequency(kHz)"), ListOf(kSubBands, [&](int s) { return Frequency(b, s); }));
        for (int p = 0; p < 2; ++p) {
            for (int g = 0; g < 3; ++g) {
                for (int r = 0; r < 5; ++r) {
                    EXPECT_EQ(key(RbKey("Param", p, g, r)),
                              ListOf(kSubBands, [&](int s) { return TrueParam(b, p, g, r, s); }));
                    EXPECT_EQ(key(RbKey("Norm", p, g, r)),
                              ListOf(kSubBands, [&](int s) { return TrueNorm(b, p, g, r, s); }));
                    if (normAdjZero) {
                        EXPECT_EQ(key(RbKey("Norm adj", p, g, r)),
                                  ListOf(kSubBands, [](int) { return 0; }));
                    }
                }
                for (int t = 0; t < 9; ++t) {
                    EXPECT_EQ(key(LutKey(p, g, t, 'p')),
                              ListOf(kSubBands, [&](int s) { return TrueLutP(b, p, g, t, s); }));
                    EXPECT_EQ(key(LutKey(p, g, t, 'i')), ListOf(kSubBands, [&](int s) {
                                  return TrueLutP(b, p, g, t, s) ^ 0x00FF00FFu;
                              }));
                    EXPECT_EQ(key(LutKey(p, g, t, 'q')), ListOf(kSubBands, [&](int s) {
                                  return static_cast<uint32_t>(
                                      TrueLutP(b, p, g, t, s) +
                                      static_cast<uint16_t>(TrueNorm(b, p, g, t % 5, s)));
                              }));
                }
            }
        }
    }
    // The keys of a section of a saved file, in the file's order.
    std::vector<std::string> KeysOf(const std::string& path, const std::string& section) {
        std::ifstream in(path);
        std::vector<std::string> keys;
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty() && line[0] == '[') {
                inside = line == "[" + section + "]";
                continue;
            }
            const size_t equals = line.find('=');
            if (inside && equals != std::string::npos) {
                std::string k = line.substr(0, equals);
                k.erase(k.find_last_not_of(' ') + 1);
                keys.push_back(k);
            }
        }
        return keys;
    }
    // The key order a file holds: the calibration's "Norm", "Param", "Norm adj" per RB, the
    // export's "Norm adj", "Norm", "Param".
    static std::vector<std::string> KeyOrder(bool exportOrder) {
        std::vector<std::string> keys = {"Cal done", "Subband Count", "Band", "Verno",
                                         "Frequency(kHz)"};
        for (int p = 0; p < 2; ++p) {
            for (int g = 0; g < 3; ++g) {
                for (int r = 0; r < 5; ++r) {
                    if (exportOrder) {
                        keys.push_back(RbKey("Norm adj", p, g, r));
                    }
                    keys.push_back(RbKey("Norm", p, g, r));
                    keys.push_back(RbKey("Param", p, g, r));
                    if (!exportOrder) {
                        keys.push_back(RbKey("Norm adj", p, g, r));
                    }
                }
            }
        }
        for (int p = 0; p < 2; ++p) {
            for (int g = 0; g < 3; ++g) {
                for (int t = 0; t < 9; ++t) {
                    for (char part : {'p', 'i', 'q'}) {
                        keys.push_back(LutKey(p, g, t, part));
                    }
                }
            }
        }
        return keys;
    }
    std::unique_ptr<TIniFile> NewFile(const char* name, const std::string& text = "") {
        const std::string path = folder_.File(name);
        std::ofstream(path) << text;
        auto file = std::make_unique<TIniFile>(path.c_str());
        file->EnsureLoaded();
        return file;
    }

    etdpd::Fr2DpdTruth truth_;
    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(MmrfNrFr2DpdTest, ARunSendsTheIniValuesAndPatternStartsAndFilesThePhonesCalibration) {
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;

    EXPECT_EQ(Requests("QUOR_NRf_SetFr2DpdFacCal_V8_r"),
              (std::vector<std::string>{"type=0 last=0 count=300", "type=0 last=1 count=150"}));
    const std::vector<std::string> chunks = Requests("QUOR_NRf_SetFr2DpdPattern_V8_r");
    ASSERT_EQ(chunks.size(), 9u);
    EXPECT_EQ(chunks[0], "chunk=0/9 bytes=61440 total=515840");
    EXPECT_EQ(chunks[8], "chunk=8/9 bytes=24320 total=515840");
    EXPECT_EQ(Requests("QUOR_NRf_StartFr2DpdFacCal_V8_r"),
              (std::vector<std::string>{"cal=0x0 check=0x1 bands=5:1,2,3,4,5"}));
    EXPECT_EQ(Fields("QUOR_NRf_StartFr2DpdFacCal_V8_r")[0].rfind("timeout=120000", 0), 0u);
    std::vector<std::string> reads;
    for (int b = 0; b < kSections; ++b) {
        reads.insert(reads.end(), {"count=77", "count=73"});
    }
    EXPECT_EQ(Requests("QUOR_NRf_GetFr2DpdFacCalAll_V8_r"), reads);
    for (int b = 0; b < kSections; ++b) {
        SCOPED_TRACE(SectionName(b));
        ExpectTheTruthIn(CalibrationData(), b);
        EXPECT_EQ(KeysOf(folder_.File("result.cal"), SectionName(b)), KeyOrder(false));
    }
}

TEST_F(MmrfNrFr2DpdTest, EachCommandWaitsItsOwnTimeOut) {
    // The time-out of each call of each command, as the journal shows them.
    const auto timeouts = [&] {
        std::map<std::string, std::set<std::string>> seen;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function.rfind("QUOR_NRf_", 0) == 0 &&
                entry.fields.rfind("timeout=", 0) == 0) {
                seen[entry.function].insert(entry.fields.substr(8, entry.fields.find(' ') - 8));
            }
        }
        return seen;
    };
    using Seen = std::map<std::string, std::set<std::string>>;
    UseCfg("[NR FR2 DPD Calibration]\nTimeout(ms) = 45000\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    EXPECT_EQ(timeouts(), (Seen{{"QUOR_NRf_QueryFr2DpdConfig_r", {"5000"}},
                                {"QUOR_NRf_SetFr2DpdFacCal_V8_r", {"30000"}},
                                {"QUOR_NRf_SetFr2DpdPattern_V8_r", {"5000"}},
                                {"QUOR_NRf_StartFr2DpdFacCal_V8_r", {"45000"}},
                                {"QUOR_NRf_GetFr2DpdFacCalAll_V8_r", {"60000"}}}));
    // The calibration-data operations write all data with their own command time-out.
    CNrFr2DpdClass item(Handle(), id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    quorsim::journal::Clear();
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    EXPECT_EQ(timeouts(), (Seen{{"QUOR_NRf_SetFr2DpdFacCal_V8_r", {"120000"}}}));
}

class Fr2DpdFace : public CNrFr2DpdClass {
  public:
    using CNrFr2DpdClass::CNrFr2DpdClass;
    using CNrFr2DpdClass::m_displayName;
    using CNrFr2DpdClass::m_endBanner;
    using CNrFr2DpdClass::m_endStatusCode;
    using CNrFr2DpdClass::m_startBanner;
    using CNrFr2DpdClass::m_startStatusCode;
};

TEST_F(MmrfNrFr2DpdTest, TheItemsIdentity) {
    Fr2DpdFace item(Handle(), id_);
    EXPECT_EQ(static_cast<int>(item.m_startStatusCode), 7400);
    EXPECT_EQ(static_cast<int>(item.m_endStatusCode), 7401);
    EXPECT_STREQ(item.m_startBanner, "-------------- NRFR2 DPD calibration start --------------");
    EXPECT_STREQ(item.m_endBanner, "--------------- NRFR2 DPD calibration end ---------------");
    EXPECT_STREQ(item.m_displayName, "[NR FR2 DPD]");
    EXPECT_EQ(item.ErrorStatus().GetRat(), RAT_INDEX_NR);
}

TEST_F(MmrfNrFr2DpdTest, TheShortPatternAndTheConfiguredStartGoToAPhoneThatAsksForThem) {
    Phone().mmrf.items[kMmrfItemDpdDownloadPatternVersion] = (1u << 17) | 1u;
    truth_.patternBytes = 131264;
    UseTruth();
    UseCfg(
        "[NR FR2 DPD Calibration]\nNR FR2 DPD Calibration Band = 257,261\nTimeout(ms) = 45000\n"
        "NR FR2 DPD Performance Check Bitmap = 0x1F\nNR FR2 DPD Calibration Bitmap = 0x0A\n");
    quorsim::journal::Clear();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<std::string> chunks = Requests("QUOR_NRf_SetFr2DpdPattern_V8_r");
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[2], "chunk=2/3 bytes=8384 total=131264");
    EXPECT_EQ(Fields("QUOR_NRf_StartFr2DpdFacCal_V8_r"),
              (std::vector<std::string>{"timeout=45000 cal=0xa check=0x1f bands=2:257,261"}));
}

// A band key holding no band starts the calibration with none; an absent key keeps the five.
TEST_F(MmrfNrFr2DpdTest, TheStartCarriesTheConfiguredBandsEvenNone) {
    const struct {
        const char* cfg;
        const char* bands;
    } cases[] = {
        {"[NR FR2 DPD Calibration]\nNR FR2 DPD Calibration Band =\n", "bands=0"},
        {"[NR FR2 DPD Calibration]\nNR FR2 DPD Calibration Band = 260\n", "bands=1:260"},
        {"[NR FR2 DPD Calibration]\nTimeout(ms) = 120000\n", "bands=5:1,2,3,4,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cfg);
        UseCfg(c.cfg);
        quorsim::journal::Clear();
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
        EXPECT_EQ(Requests("QUOR_NRf_StartFr2DpdFacCal_V8_r"),
                  (std::vector<std::string>{std::string("cal=0x0 check=0x1 ") + c.bands}));
    }
}

TEST_F(MmrfNrFr2DpdTest, TheSlotsReadAndWriteBackInCommandsOf72WithTheLastMarkOnTheFinalOne) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    CNrFr2DpdClass item(Handle(), id_);
    quorsim::journal::Clear();
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    ASSERT_EQ(item.Sections().size(), 3u);
    EXPECT_EQ(Requests("QUOR_NRf_GetFr2DpdFacCalAll_V8_r").size(), 6u);
    quorsim::journal::Clear();
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    std::vector<std::string> writes;
    for (int b = 0; b < kSections; ++b) {
        writes.insert(writes.end(), {"type=1 last=0 count=72", "type=1 last=0 count=72",
                                     b == 2 ? "type=1 last=1 count=6" : "type=1 last=0 count=6"});
    }
    EXPECT_EQ(Requests("QUOR_NRf_SetFr2DpdFacCal_V8_r"), writes);
    EXPECT_EQ(Fields("QUOR_NRf_SetFr2DpdFacCal_V8_r")[0].rfind("timeout=120000", 0), 0u);
    // The phone reports no "Norm adj": the write gives it back the INI's initial values.
    for (int b = 0; b < kSections; ++b) {
        for (int s : {0, 71, 72, 149}) {
            const auto normAdj = etdpd::Fr2DpdWrittenNormAdj(Id(), b, 0, 0, s);
            ASSERT_TRUE(normAdj.has_value()) << b << " " << s;
            for (int p = 0; p < 2; ++p) {
                for (int g = 0; g < 3; ++g) {
                    for (int r = 0; r < 5; ++r) {
                        EXPECT_EQ((*normAdj)[p][g][r], NormAdj(b, p, g, r, s))
                            << b << " " << s << " " << p << g << r;
                    }
                }
            }
        }
    }
    // What the phone holds after the write reads back as the calibration left it.
    auto file = NewFile("exported.cal");
    CNrFr2DpdClass again(Handle(), id_);
    ASSERT_EQ(again.ReadFromTarget(nullptr), 0);
    ASSERT_EQ(again.ExportToFile(file.get(), nullptr), 0);
    ASSERT_EQ(file->SaveFile(), E_INI_FILE_OK);
    for (int b = 0; b < kSections; ++b) {
        SCOPED_TRACE(SectionName(b));
        ExpectTheTruthIn(*file, b);
        EXPECT_EQ(KeysOf(folder_.File("exported.cal"), SectionName(b)), KeyOrder(true));
    }
    const char* name = nullptr;
    const char* category = nullptr;
    const char* description = nullptr;
    EXPECT_EQ(again.GetCalDataItemInfo(&name, &category, &description, nullptr), 0);
    EXPECT_STREQ(name, "FR2 DPD");
    EXPECT_STREQ(category, "NR");
    EXPECT_STREQ(description, "FR2 DPD");
}

TEST_F(MmrfNrFr2DpdTest, AnImportWithoutTheLastSectionStillMarksTheFinalRequest) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    CalibrationData().EraseSection(SectionName(2).c_str());
    CNrFr2DpdClass item(Handle(), id_);
    EXPECT_TRUE(item.IsSectionExist(&CalibrationData(), nullptr));
    ASSERT_EQ(item.ImportFromFile(&CalibrationData(), nullptr), 0);
    ASSERT_EQ(item.Sections().size(), 2u);
    EXPECT_EQ(mmrf_testing::LinesWith("FR2 DPD section: NR FR2 BW2 Head0 Ant0 DPD doesn't exist"),
              1u);
    quorsim::journal::Clear();
    ASSERT_EQ(item.WriteToTarget(nullptr), 0);
    const std::vector<std::string> writes = Requests("QUOR_NRf_SetFr2DpdFacCal_V8_r");
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[4], "type=1 last=0 count=72");
    EXPECT_EQ(writes[5], "type=1 last=1 count=6");
}

TEST_F(MmrfNrFr2DpdTest, AWriteWithoutInitialNormAdjValuesSendsNothing) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    CNrFr2DpdClass item(Handle(), id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    UseIni(InitialSection(0) + InitialSection(2));
    quorsim::journal::Clear();
    EXPECT_EQ(item.WriteToTarget(nullptr), 1);
    EXPECT_EQ(item.ErrorStatus().GetCode(), 3000);
    EXPECT_TRUE(Fields("QUOR_NRf_SetFr2DpdFacCal_V8_r").empty());
}

TEST_F(MmrfNrFr2DpdTest, AnImportLeavesOutASectionWhoseListsDisagree) {
    auto withBandShort = InitialSection(0, 6);
    withBandShort.replace(withBandShort.find("Band = 257,257,257,257,257,257"), 30,
                          "Band = 257,257,257,257,257");
    auto calDoneShort = InitialSection(1, 6);
    calDoneShort.replace(calDoneShort.find("Cal done = 0,0,0,0,0,0"), 22, "Cal done = 1,1,1");
    auto file = NewFile("import.cal", withBandShort + calDoneShort);
    CNrFr2DpdClass item(Handle(), id_);
    ASSERT_EQ(item.ImportFromFile(file.get(), nullptr), 0);
    ASSERT_EQ(item.Sections().size(), 1u);
    EXPECT_EQ(
        mmrf_testing::LinesWith("Number of Band is not equal to 6 @ [NR FR2 BW0 Head0 Ant0 DPD]"),
        1u);
    const Fr2DpdSectionData& kept = item.Sections()[0];
    EXPECT_EQ(kept.bandwidth, 1);
    EXPECT_EQ(kept.subBandCount, 6);
    EXPECT_EQ(kept.calDone, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0}));
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(kept.param[1][2][4][s], Param(1, 1, 2, 4, s)) << s;
        EXPECT_EQ(kept.normAdj[0][1][3][s], NormAdj(1, 0, 1, 3, s)) << s;
    }

    CNrFr2DpdClass empty(Handle(), id_);
    auto none = NewFile("none.cal", "[Other]\nKey = 1\n");
    EXPECT_FALSE(empty.IsSectionExist(none.get(), nullptr));
    ASSERT_EQ(empty.ImportFromFile(none.get(), nullptr), 0);
    EXPECT_TRUE(empty.Sections().empty());
    auto out = NewFile("out.cal");
    ASSERT_EQ(empty.ExportToFile(out.get(), nullptr), 0);
    for (int b = 0; b < kSections; ++b) {
        EXPECT_FALSE(out->SectionExists(SectionName(b).c_str()));
    }
}

TEST_F(MmrfNrFr2DpdTest, BadIniSectionsStopTheInitialValuesBeforeAnythingIsSent) {
    struct Case {
        const char* what;
        std::string ini;
        int32_t code;
        std::string detailStart;
        std::string line;
    } cases[] = {
        {"a missing section", InitialSection(0) + InitialSection(2), 2000,
         "Section:[NR FR2 BW1 Head0 Ant0 DPD]",
         "FR2 DPD section: NR FR2 BW1 Head0 Ant0 DPD doesn't exist"},
        {"more sub-bands than the phone's",
         InitialSection(0, 151) + InitialSection(1) + InitialSection(2), 2002,
         "Section:[NR FR2 BW0 Head0 Ant0 DPD], Keyword:Subband Count",
         "INI's subband count is larger than UE capability"},
        {"a band list of another length",
         InitialSection(0) + "[" + SectionName(1) + "]\nSubband Count = 1,1\nBand = 257\n" +
             InitialSection(2),
         2002, "Section:[NR FR2 BW1 Head0 Ant0 DPD], Keyword:Band, value:257",
         "Number of Band is not equal to 2 [NR FR2 BW1 Head0 Ant0 DPD]"},
        {"a parameter beyond 16 bits",
         InitialSection(0) + "[" + SectionName(1) +
             "]\nSubband Count = 1\nBand = 257\nFrequency(kHz) = 1\n"
             "Param Path0 Gain0 RB0 = 40000\n" +
             InitialSection(2),
         2002, "Section:[NR FR2 BW1 Head0 Ant0 DPD], Keyword:Param Path0 Gain0 RB0",
         "Value of Param Path0 Gain0 RB0 is not a number in range [NR FR2 BW1 Head0 Ant0 DPD]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseTruth();
        UseIni(c.ini);
        quorsim::journal::Clear();
        mmrf_testing::g_lines.clear();
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, c.code);
        EXPECT_EQ(detail_.rfind(c.detailStart, 0), 0u) << detail_;
        EXPECT_EQ(mmrf_testing::LinesWith(c.line), 1u);
        EXPECT_TRUE(Fields("QUOR_NRf_SetFr2DpdFacCal_V8_r").empty());
        EXPECT_TRUE(Fields("QUOR_NRf_StartFr2DpdFacCal_V8_r").empty());
    }
}

TEST_F(MmrfNrFr2DpdTest, APhoneThatFailsItsCalibrationOrItsReadFailsTheRun) {
    etdpd::Knobs knobs = etdpd::KnobsOf(Id());
    knobs.fr2DpdCalFails = true;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "QUOR_NRf_StartFr2DpdFacCal_V8_r() failed, cal_status = 0");
    EXPECT_EQ(mmrf_testing::LinesWith("Start FR2 DPD with error. cal_status: 0"), 50u);
    EXPECT_EQ(mmrf_testing::LinesWith("process: 3, band"), 1u) << "the phone's reason, step 0";
    EXPECT_FALSE(CalibrationData().SectionExists(SectionName(0).c_str()));

    knobs.fr2DpdCalFails = false;
    knobs.fr2DpdReadFails = true;
    etdpd::SetKnobs(Id(), knobs);
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "QUOR_NRf_GetFr2DpdFacCalAll_V8_r() failed, get_status = 0");
    CNrFr2DpdClass item(Handle(), id_);
    EXPECT_THROW(item.ReadFromTarget(nullptr), CQuorErrorStatus);
}

TEST_F(MmrfNrFr2DpdTest, APatternThePhoneRefusesFailsTheRun) {
    truth_.patternBytes = 131264;  // the phone expects the short pattern; the item sends the full
    UseTruth();
    quorsim::journal::Clear();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "QUOR_NRf_SetFr2DpdPattern_V8_r() failed, set_status = 0");
    EXPECT_EQ(Fields("QUOR_NRf_SetFr2DpdPattern_V8_r").size(), 1u);
    EXPECT_TRUE(Fields("QUOR_NRf_StartFr2DpdFacCal_V8_r").empty());
}

TEST_F(MmrfNrFr2DpdTest, EachFailedCallFailsTheRun) {
    ExpectEachCallFailsTheRun([this] { return Run(); }, [this] { return code_; }, 19,
                              [this] { UseTruth(); });
}

TEST_F(MmrfNrFr2DpdTest, EachFailedCallOfTheWriteBackAnswersOne) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    CNrFr2DpdClass item(Handle(), id_);
    ASSERT_EQ(item.ReadFromTarget(nullptr), 0);
    for (unsigned nth : {1u, 5u, 9u}) {
        SCOPED_TRACE(nth);
        quorsim::FailureSpec spec;
        spec.function = "QUOR_NRf_SetFr2DpdFacCal_V8_r";
        spec.handle = Id();
        spec.nthCall = nth;
        quorsim::journal::Clear();
        quorsim::failures::Inject(spec);
        EXPECT_EQ(item.WriteToTarget(nullptr), 1);
        EXPECT_EQ(Fields("QUOR_NRf_SetFr2DpdFacCal_V8_r").size(), nth) << "it stops there";
        quorsim::failures::Clear();
    }
}

}  // namespace
}  // namespace QUORCalibrationLibrary
