// The calibration-data exports over the ninth-generation DPD items on the bench's DPD phone of
// the ElvaR revision with purified tuning data: the LTE DPD Calibration item takes the results
// of every bandwidth from a file to the phone, reads and exports them back, and a phone that
// lost them takes the exported file back byte for byte; a phone that refuses the write keeps
// nothing. Expected values are the file's text and the bytes the phone holds at the offsets of
// the records' layouts, never what the library reported.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "QUORCalibrationLibrary.h"
#include "foundation/ini/ini_file.h"
#include "handle/exports/cal_data_exports_test_support.h"
#include "handle/start_test_support.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "support/value_texts.h"

namespace QUORCalibrationLibrary {
namespace start_testing {
namespace {

namespace etdpd = quorsim::etdpd;

constexpr uint32_t kId = CalDataExportsTest::kHandle;
// Item ids of the calibration-data table.
constexpr uint8_t kLteDpd = 43;
constexpr uint8_t kLteDpdTuning = 44;
constexpr uint8_t kLteDpdCalibration = 45;
// Multi-mode RF capability items (words after the three header words).
constexpr size_t kMmrfAfcNvram = 14;
constexpr size_t kMmrfQueryTempInfo = 10;
constexpr size_t kMmrfFetchTpcInfo = 67;
// The parts of the calibration results: PA gain result (110 bytes a block) and CHEQ data of 30
// cases (3,844 bytes, the same in every block).
constexpr unsigned kPaGainResult = 6;
constexpr unsigned kCheq30 = 8;

struct Bandwidth {
    const char* section;
    uint16_t band;
    uint16_t route;
    uint32_t boundaryKhz;
    int blocks;
};
// The phone's valid bandwidths: band 1 route 3 in 20 MHz of four blocks, band 3 route 2 in
// 40 MHz of one (band 1's 100 MHz is not valid and has no section).
const Bandwidth kBandwidths[] = {
    {"LTE BAND1 CID3 BW20000 DPD", 1, 3, 20000, 4},
    {"LTE BAND3 CID2 BW40000 DPD", 3, 2, 40000, 1},
};

// The file's values of bandwidth `w`: PA gain n (dB), Tx compensation of column n, block b,
// frequency f (dB), CHEQ case c's tap i, data1 and data2. Each is exact in its field's step.
double PaGain(int w, int n) {
    return 20.5 - 1.25 * n + 0.5 * w;
}
double Compensation(int w, int n, int b, int f) {
    return -2 + 0.25 * n + 0.0625 * f + 0.5 * b - 0.125 * w;
}
uint32_t Tap(int w, int c, int i) {
    return 4000000000u + 100000u * static_cast<uint32_t>(w) + 1000u * static_cast<uint32_t>(c) +
           static_cast<uint32_t>(i);
}
uint16_t Data1(int w, int c) {
    return static_cast<uint16_t>(60000 + 100 * w + 7 * c);
}
int16_t Data2(int w, int c) {
    return static_cast<int16_t>(3 * c - 40 - 9 * w);
}

// The keys of bandwidth `w`'s calibration results as the file holds them.
std::vector<std::pair<std::string, std::string>> ResultKeys(int w) {
    const int blocks = kBandwidths[w].blocks;
    std::vector<std::pair<std::string, std::string>> keys;
    keys.emplace_back("Cal done", "1");
    std::vector<double> gains;
    for (int n = 0; n < 6; ++n) {
        gains.push_back(PaGain(w, n));
    }
    keys.emplace_back("Pa control pa gain", Fifths(gains));
    for (int n = 0; n < 6; ++n) {
        std::vector<double> column;
        for (int b = 0; b < blocks; ++b) {
            for (int f = 0; f < 16; ++f) {
                column.push_back(Compensation(w, n, b, f));
            }
        }
        keys.emplace_back("Tx compensation pa gain Num" + std::to_string(n), Fifths(column));
    }
    keys.emplace_back("CHEQ Cal done", "1");
    std::vector<uint16_t> data1;
    std::vector<int16_t> data2;
    for (int c = 0; c < 30; ++c) {
        std::vector<uint32_t> taps;
        for (int i = 0; i < 31; ++i) {
            taps.push_back(Tap(w, c, i));
        }
        char name[32];
        std::snprintf(name, sizeof name, "CHEQ Data0 Case%02d", c);
        keys.emplace_back(name, Joined(taps));
        data1.push_back(Data1(w, c));
        data2.push_back(Data2(w, c));
    }
    keys.emplace_back("CHEQ Data1", Joined(data1));
    keys.emplace_back("CHEQ Data2", Joined(data2));
    return keys;
}

template <typename T>
T At(const std::vector<uint8_t>& record, size_t offset) {
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

class CalDataExportsDpd : public CalDataExportsTest {
  protected:
    void SetUp() override {
        quorsim::ResetBench();
        g_received = Received{};
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(kId, "GsmEdgeGen7Lte"));
        truth_.routes = {
            {etdpd::EtRat::kLte,
             1,
             3,
             {{4, 20000, true}, {1, 100000, false}},
             {0.25, -0.5, 0.75, 1.0}},
            {etdpd::EtRat::kLte, 3, 2, {{1, 40000, true}}, {0.5}},
        };
        truth_.tuningSections = true;  // purified tuning data
        etdpd::UseDpdV9Phone(kId, truth_);
        quorsim::capability::SetMmrfItem(kId, kMmrfAfcNvram, 0);
        quorsim::capability::SetMmrfItem(kId, kMmrfQueryTempInfo, 1);
        quorsim::capability::SetMmrfItem(kId, kMmrfFetchTpcInfo, 0);
        Init();
        original_ = folder_.Path() + "/original.ini";
        std::ofstream out(original_);
        for (int w = 0; w < 2; ++w) {
            out << "[" << kBandwidths[w].section << "]\n";
            for (const auto& [key, value] : ResultKeys(w)) {
                out << key << " = " << value << "\n";
            }
        }
    }
    etdpd::DpdV9Records Held(int w) const {
        const Bandwidth& bw = kBandwidths[w];
        return etdpd::DpdV9Store(kId, etdpd::EtRat::kLte, bw.band, bw.route, bw.boundaryKhz)
            .value_or(etdpd::DpdV9Records());
    }
    std::vector<etdpd::DpdV9Exchange> Sets() const {
        std::vector<etdpd::DpdV9Exchange> sets;
        for (const etdpd::DpdV9Exchange& e : etdpd::DpdV9Exchanges(kId)) {
            if (e.kind == 'S') {
                sets.push_back(e);
            }
        }
        return sets;
    }
    static std::wstring Wide(const std::string& path) { return {path.begin(), path.end()}; }

    etdpd::DpdV9Truth truth_;
    std::string original_;
};

TEST_F(CalDataExportsDpd, TheDpdCalibrationItemCarriesEveryBandwidthsResultsThroughTheExports) {
    const std::vector<bool> listed = ListedItems(kId, {kLteDpd, kLteDpdTuning, kLteDpdCalibration});
    // Purified tuning data at the ElvaR revision: the split items, not the plain one.
    EXPECT_FALSE(listed[0]);
    EXPECT_TRUE(listed[1]);
    EXPECT_TRUE(listed[2]);

    CalDataRequest request({kLteDpdCalibration});
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, Wide(original_).c_str(),
                                                           &request.record, 0, nullptr),
              0);
    EXPECT_EQ(StatusesOf("LTE DPD Calibration").back(), "2:Item import from file success.");
    EXPECT_TRUE(Sets().empty()) << "an import sends nothing";
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0)
        << StatusesOf("LTE DPD Calibration").back();
    EXPECT_EQ(StatusesOf("LTE DPD Calibration").back(), "2:Item write to target success.");
    // The calibration half's set entry (the phone's entry 8: bitmap 0x141, info 0x38), both
    // bandwidths in one command, the last.
    const std::vector<etdpd::DpdV9Exchange> sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bitmap, 0x141u);
    EXPECT_EQ(sets[0].info, 0x38u);
    EXPECT_EQ(sets[0].last, 1u);
    ASSERT_EQ(sets[0].bandwidths.size(), 2u);

    // The phone holds the file's values at the offsets of the two records' layouts.
    std::vector<etdpd::DpdV9Records> written;
    for (int w = 0; w < 2; ++w) {
        SCOPED_TRACE(kBandwidths[w].section);
        const etdpd::DpdV9Records held = Held(w);
        written.push_back(held);
        ASSERT_EQ(held.size(), 3u) << "the bandwidth info and the two result parts";
        ASSERT_EQ(held.count(kPaGainResult), 1u);
        ASSERT_EQ(held.count(kCheq30), 1u);
        const auto& gains = held.at(kPaGainResult);
        const auto& cheq = held.at(kCheq30);
        ASSERT_EQ(gains.size(), static_cast<size_t>(kBandwidths[w].blocks));
        ASSERT_EQ(cheq.size(), static_cast<size_t>(kBandwidths[w].blocks));
        for (int b = 0; b < kBandwidths[w].blocks; ++b) {
            ASSERT_EQ(gains[b].size(), 110u);
            EXPECT_EQ(gains[b][0], 1);
            for (int n = 0; n < 6; ++n) {
                EXPECT_EQ(At<uint16_t>(gains[b], 98 + 2 * n), PaGain(w, n) * 32) << n;
                for (int f = 0; f < 16; ++f) {
                    EXPECT_EQ(static_cast<int8_t>(gains[b][2 + 6 * f + n]),
                              Compensation(w, n, b, f) * 16)
                        << "block " << b << " column " << n << " frequency " << f;
                }
            }
            ASSERT_EQ(cheq[b].size(), 3844u);
            EXPECT_EQ(cheq[b][0], 1);
            for (int c = 0; c < 30; ++c) {
                for (int i = 0; i < 31; ++i) {
                    EXPECT_EQ(At<uint32_t>(cheq[b], 4 + 128 * c + 4 * i), Tap(w, c, i));
                }
                EXPECT_EQ(At<uint16_t>(cheq[b], 128 + 128 * c), Data1(w, c)) << c;
                EXPECT_EQ(At<int16_t>(cheq[b], 130 + 128 * c), Data2(w, c)) << c;
            }
        }
    }

    // The item reads the phone's records back into an exported file: the file's own text.
    ASSERT_EQ(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0)
        << StatusesOf("LTE DPD Calibration").back();
    EXPECT_EQ(StatusesOf("LTE DPD Calibration").back(), "2:Item read from target success.");
    const std::string exported = folder_.Path() + "/exported.ini";
    ASSERT_EQ(QUORCalibrationLibrary_ExportCalDataToFile(kId, Wide(exported).c_str(),
                                                         &request.record, 0, nullptr),
              0);
    EXPECT_EQ(StatusesOf("LTE DPD Calibration").back(), "2:Item export to file success.");
    {
        TIniFile file(exported.c_str());
        for (int w = 0; w < 2; ++w) {
            for (const auto& [key, value] : ResultKeys(w)) {
                EXPECT_EQ(file.ReadString(kBandwidths[w].section, key.c_str(), "<none>"), value)
                    << kBandwidths[w].section << " " << key;
            }
            // Purified tuning data: the calibration sections carry no index of their route.
            EXPECT_EQ(file.ReadString(kBandwidths[w].section, "Calibration Idx", "<none>"),
                      "<none>");
        }
        EXPECT_FALSE(file.SectionExists("LTE BAND1 CID3 BW100000 DPD"));
    }

    // A phone that lost its results takes the exported file back byte for byte.
    etdpd::ClearDpdV9Stores(kId);
    ASSERT_TRUE(Held(0).empty());
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, Wide(exported).c_str(),
                                                           &request.record, 0, nullptr),
              0);
    ASSERT_EQ(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    for (int w = 0; w < 2; ++w) {
        EXPECT_TRUE(Held(w) == written[w]) << kBandwidths[w].section;
    }

    // The tuning item finds no tuning section in the file: the file counts one item of the
    // phone's, the calibration half.
    EXPECT_EQ(QUORCalibrationLibrary_GetFileCalDataItemCount(kId, Wide(original_).c_str()), 1);
}

TEST_F(CalDataExportsDpd, APhoneRefusingTheWriteFailsItAndKeepsNothing) {
    CalDataRequest request({kLteDpdCalibration});
    ASSERT_EQ(QUORCalibrationLibrary_ImportCalDataFromFile(kId, Wide(original_).c_str(),
                                                           &request.record, 0, nullptr),
              0);
    etdpd::DpdV9Knobs knobs;
    knobs.setStatus = "BW_MISSING";
    etdpd::SetDpdV9Knobs(kId, knobs);
    EXPECT_NE(QUORCalibrationLibrary_WriteCalDataToTarget(kId, &request.record, 0, nullptr), 0);
    // A write failure: 4003 with the item's detail, the command and the phone's status text.
    EXPECT_EQ(StatusesOf("LTE DPD Calibration").back(),
              "4003:QUOR_MMRf_SetDpd_V9_r with error. status_msg: BW_MISSING");
    EXPECT_TRUE(etdpd::DpdV9Stores(kId).empty());
    // Nor can the item read back what the phone never took.
    EXPECT_NE(QUORCalibrationLibrary_ReadCalDataFromTarget(kId, &request.record, 0, nullptr), 0);
}

}  // namespace
}  // namespace start_testing
}  // namespace QUORCalibrationLibrary
