// The ninth-generation DPD item on the bench's DPD phone: an ElvaR phone's run (the INI's
// initial values as the phone holds them, the pattern of the version the phone names, the
// start option word, the results filed and reported against the phone's truth), the
// calibration-data operator's round trips through a file and back to the phone byte for byte,
// a read and a write whose part bitmaps cut the commands differently, an import that lacks a
// bandwidth, the ElvaR bitmap refusal, a noisy phone, a PA the loop cannot correct, and the
// failure of every call. The phone calibrates with its own feedback receiver, so no cable
// takes part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../../foundation/ports/captured_log.h"
#include "../../support/each_call_fails.h"
#include "../lte/lte_item_test_support.h"
#include "mmrf_rat_identity.h"
#include "foundation/ini/ini_file.h"
#include "foundation/status/error_detail.h"
#include "handle/flows/et_dpd_flow.h"
#include "items/mmrf/mmrf_dpd_v9_class.h"
#include "quorsim/capability.h"
#include "quorsim/control.h"
#include "quorsim/dpd_v9.h"
#include "quorsim/etdpd.h"
#include "support/value_texts.h"

namespace QUORCalibrationLibrary {
namespace {

namespace etdpd = quorsim::etdpd;
using lte_testing::LteItemTest;

// The operator's masks choose entries of the phone's bitmap table: 0x800 takes entry 8 to write
// and 9 to read, 0x400 takes 6 and 7, and other values, 0 included, take 2 and 3.
constexpr uint32_t kCalData = 0x800;
constexpr uint32_t kTuningData = 0x400;
constexpr uint32_t kParameterData = 0;

std::vector<double> Reals(const std::string& text) {
    std::vector<double> values;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        values.push_back(std::stod(item));
    }
    return values;
}

// Copies the bytes out instead of casting the pointer, since a record's field need not be aligned
// for T. There is no bounds check: offset + sizeof(T) must lie within the record.
template <typename T>
T At(const std::vector<uint8_t>& record, size_t offset) {
    T value{};
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// Each gain is a multiple of 1/32 dB, the unit of the phone's field, so it is stored without
// rounding and can be compared exactly: 18.5 dB is 592.
const std::vector<double> kPaGains = {20, 18.5, 15, 12, 8, 2};
// Stored in 1/32 steps like the gains, so these also survive unrounded: 0.125 is 4.
const std::vector<double> kPrf = {1.5, 1, 0.5, 0.25, 0, 0.125};

// The INI's initial Tx compensation of PA column n, block b, frequency f (dB).
double InitialCompensation(int n, int b, int f) {
    // The smallest step is 1/16 dB, the unit of the signed one-byte field. The values run from -2
    // dB (-32) to 1.6875 dB (27) at n 5, b 3, f 15, so they fit, and column, block and frequency
    // each shift the value, which shows up swapped indices.
    return -2 + 0.25 * n + 0.0625 * f + 0.5 * b;
}

// Eight supply levels for one PA column. The first depends on n, from 3.4V at column 0 down to
// 2.9V at column 5, so the columns' texts differ; the other seven are the same for each column.
std::string Supplies(int n) {
    char first[16];
    std::snprintf(first, sizeof first, "%.1fV", 3.4 - 0.1 * n);
    return std::string(first) + ",3.3V,3.0V,2.5V,2.0V,1.5V,1.0V,5.2V";
}

// A bandwidth's section of initial values (the initial parameters and the CHEQ control).
std::string InitialSection(const std::string& name, int blocks) {
    // Eight parameters a block, counted on across the blocks: block b holds 8b + 1 to 8b + 8, so
    // block 2 starts at 17. A block that received its neighbour's parameters would therefore be
    // noticed.
    std::vector<int> algorithm;
    for (int i = 0; i < 8 * blocks; ++i) {
        algorithm.push_back(i + 1);
    }
    std::string text = "[" + name + "]\nControl = 5\nDPD mode threshold = 7\nPrf Number = 6\n" +
                       "Version = 3\nPa control prf = " + Joined(kPrf) + "\n" +
                       "Initial Pa control pa gain = " + Joined(kPaGains) + "\n" +
                       "DPD Algorithm Parameter = " + Joined(algorithm) + "\n" +
                       "CHEQ Cal cbw info = 20\nCHEQ Cal control = 9\n";
    // One key per PA column, with the blocks one after another and 16 frequencies in each. Value
    // 16b + f belongs to block b, frequency f, so four blocks make a list of 64 values.
    for (int n = 0; n < 6; ++n) {
        std::vector<double> compensation;
        for (int b = 0; b < blocks; ++b) {
            for (int f = 0; f < 16; ++f) {
                compensation.push_back(InitialCompensation(n, b, f));
            }
        }
        text += "Initial Tx compensation pa gain Num" + std::to_string(n) + " = " +
                Joined(compensation) + "\n";
        text += "Pa control dc2dc level Num" + std::to_string(n) + " = " + Supplies(n) + "\n";
    }
    return text;
}

// One bandwidth as the tests expect it: where the phone keeps it, how its sections are named, and
// the gain error that calibration should find.
struct Bandwidth {
    const char* name;  // the section name without " DPD"
    uint16_t band;
    uint16_t route;
    uint32_t boundary;
    // Sets the number of records per part and the length of the per-block INI lists, so it must
    // agree with the block count of the same bandwidth in the phone's truth.
    int blocks;
    // Gain error in dB by block. A route's bandwidths share one list, so a one-block bandwidth
    // such as CID5 BW40000 uses just its first value.
    std::vector<double> gainDb;
    std::string Section() const { return std::string(name) + " DPD"; }
};

// Every valid bandwidth of the phone's three route records, in their order; the CFG's
// bands and routes keep all of them.
const Bandwidth kBandwidths[] = {
    {"LTE BAND1 CID3 BW20000", 1, 3, 20000, 4, {0.25, -0.5, 0.75, 1.0}},
    {"LTE BAND1 CID3 BW60000", 1, 3, 60000, 4, {0.25, -0.5, 0.75, 1.0}},
    {"LTE BAND1 CID5 BW20000", 1, 5, 20000, 4, {-1.0, 0.5, 0.0, 0.125}},
    {"LTE BAND1 CID5 BW40000", 1, 5, 40000, 1, {-1.0, 0.5, 0.0, 0.125}},
    {"LTE BAND3 CID2 BW20000", 3, 2, 20000, 4, {0.5, 0.5, -0.25, 0.0}},
    {"LTE BAND3 CID2 BW40000", 3, 2, 40000, 1, {0.5, 0.5, -0.25, 0.0}},
};
constexpr size_t kCount = sizeof kBandwidths / sizeof kBandwidths[0];

// The item's target calls take a void pointer but are handed the operator's mask in it. The result
// is a number, not an address, and must not be dereferenced; uintptr_t widens the 32 bits to
// pointer size first.
void* TargetMask(uint32_t mask) {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(mask));
}
// The same packing for the file calls, whose mask parameter is a const char pointer. It is not a
// string, so it must not be printed or compared as one.
const char* FileMask(uint32_t mask) {
    return reinterpret_cast<const char*>(static_cast<uintptr_t>(mask));
}

// Sets up a phone with a known gain error, a CFG, an INI with initial values and a report file;
// the tests then run the item and compare what it sent, filed and reported with that error. A test
// that changes truth_ must call UsePhone() again before it runs the item. Tests with several cases
// call TearDown() and SetUp() themselves between cases.
class MmrfDpdV9RunTest : public LteItemTest {
  protected:
    void SetUp() override {
        LteItemTest::SetUp();
        // Back to the defaults first: tests that loop over cases call SetUp() again on the same
        // object, and a bitmap or revision changed for one case would otherwise carry over to the
        // next.
        truth_ = etdpd::DpdV9Truth();
        // Three routes with seven bandwidths. The 100000 one is marked invalid, so it has no entry
        // in kBandwidths and the tests expect six. Each route takes its gain errors from its first
        // bandwidth in that table, which keeps truth and expectation in step.
        truth_.routes = {
            {etdpd::EtRat::kLte,
             1,
             3,
             {{4, 20000, true}, {4, 60000, true}, {1, 100000, false}},
             kBandwidths[0].gainDb},
            {etdpd::EtRat::kLte, 1, 5, {{4, 20000, true}, {1, 40000, true}}, kBandwidths[2].gainDb},
            {etdpd::EtRat::kLte, 3, 2, {{4, 20000, true}, {1, 40000, true}}, kBandwidths[4].gainDb},
        };
        UsePhone();
        UseCfg(kCfg);
        std::string ini;
        for (const Bandwidth& bw : kBandwidths) {
            ini += InitialSection(bw.Section(), bw.blocks);
        }
        // Sections are written under the plain " DPD" names. A phone with tuning sections needs an
        // INI of its own, as these do not serve it.
        UseIni(ini);
        handle_->OpenReportFiles(folder_.WideFile("run.cal").c_str(), nullptr);
    }
    // Installs truth_ in the simulated phone, then copies the resulting capability blocks into the
    // phone's state. Because the whole mmrf block is overwritten, a test that patches an mmrf item
    // by hand must do so after this call.
    void UsePhone() {
        etdpd::UseDpdV9Phone(Id(), truth_);
        const quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        std::memcpy(&Phone().lte.capability, profile.lte.data(), sizeof Phone().lte.capability);
        std::memcpy(&Phone().mmrf, profile.mmrf.data(), sizeof Phone().mmrf);
    }
    // Runs a fresh LTE item and returns its result, 0 for success. The error code and detail are
    // copied to the fixture because the item and its status are gone when this returns.
    uint32_t Run(bool initMode = false) {
        CMmrfDpdV9Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        // Has to be set before the run, since the start option word is derived from it.
        item.m_etDpdInitMode = initMode;
        const uint32_t result = item.RunCalibration(false);
        code_ = item.ErrorStatus().GetCode();
        detail_ = item.ErrorStatus().GetDetail();
        return result;
    }
    std::string Key(const std::string& section, const std::string& key) {
        return CalibrationData().ReadString(section.c_str(), key.c_str(), "<none>");
    }
    // Looks for the plain " DPD" sections alone; a tuning-data section would not make this true.
    bool AnySectionWritten() {
        for (const Bandwidth& bw : kBandwidths) {
            if (CalibrationData().SectionExists(bw.Section().c_str())) {
                return true;
            }
        }
        return false;
    }
    // The records the phone holds for one LTE bandwidth, keyed by part number with one record per
    // block. If the phone holds none, the expectation fails but the test goes on with an empty
    // map, on which at() throws.
    etdpd::DpdV9Records Store(const Bandwidth& bw) {
        const auto store =
            etdpd::DpdV9Store(Id(), etdpd::EtRat::kLte, bw.band, bw.route, bw.boundary);
        EXPECT_TRUE(store.has_value()) << bw.name;
        return store.value_or(etdpd::DpdV9Records());
    }
    // Picks the phone's recorded commands of one kind in the order they came: 'S' for set, 'G' for
    // get, 'C' for the calibration start. The list covers everything since the phone was set up,
    // so a test that follows an earlier run compares against a count taken before or looks at the
    // end.
    std::vector<etdpd::DpdV9Exchange> Exchanges(char kind) {
        std::vector<etdpd::DpdV9Exchange> found;
        for (const etdpd::DpdV9Exchange& exchange : etdpd::DpdV9Exchanges(Id())) {
            if (exchange.kind == kind) {
                found.push_back(exchange);
            }
        }
        return found;
    }
    // The report file's lines that hold `part`.
    std::vector<std::string> ReportLinesWith(const std::string& part) {
        // Rows may still be buffered; without the flush the file read below could lack them.
        handle_->FlushReports(false);
        std::vector<std::string> found;
        for (const std::string& line :
             testing_support::SplitLines(testing_support::ReadFile(folder_.File("run.csv")))) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }
    std::unique_ptr<TIniFile> NewFile(const char* name) {
        return std::make_unique<TIniFile>(folder_.File(name).c_str());
    }
    // The truth's PA gain result of level n and Tx compensation of column n, block b (dB).
    static double TruePaGain(const Bandwidth& bw, int n) { return kPaGains[n] + bw.gainDb[0]; }
    // Builds the list in the order of the INI key, block by block with 16 frequencies each, and
    // adds each block's own error. For CID3, column 0, block 1, frequency 0 it is -2 + 0.5 - 0.5 =
    // -2 dB.
    static std::vector<double> TrueCompensation(const Bandwidth& bw, int n) {
        std::vector<double> values;
        for (int b = 0; b < bw.blocks; ++b) {
            for (int f = 0; f < 16; ++f) {
                values.push_back(InitialCompensation(n, b, f) + bw.gainDb[b]);
            }
        }
        return values;
    }
    // The calibration-data sections of a good run against the truth; `toleranceDb` for a
    // noisy phone's PA gains.
    void ExpectTheResultsOfTheTruth(TIniFile& file, const char* suffix, double toleranceDb) {
        // The file is a parameter so that the same check serves both the run's own calibration
        // data and a file exported by the operator.
        for (const Bandwidth& bw : kBandwidths) {
            SCOPED_TRACE(bw.name);
            const std::string s = std::string(bw.name) + suffix;
            const auto key = [&](const std::string& k) {
                return file.ReadString(s.c_str(), k.c_str(), "<none>");
            };
            // The index filed is the route number, so CID3 gives "3".
            EXPECT_EQ(key("Calibration Idx"), std::to_string(bw.route));
            EXPECT_EQ(key("Cal done"), "1");
            const std::vector<double> gains = Reals(key("Pa control pa gain"));
            // Guards the indexing below. A failed ASSERT leaves this helper, so the remaining
            // bandwidths go unchecked, while the calling test carries on.
            ASSERT_EQ(gains.size(), 6u);
            for (int n = 0; n < 6; ++n) {
                // The expected gain adds block 0's error alone: level 0 of CID3 is 20 + 0.25 =
                // 20.25 dB. The 1e-9 allows for floating-point residue when the tolerance is zero.
                EXPECT_NEAR(gains[n], TruePaGain(bw, n), toleranceDb + 1e-9) << n;
                // Compared as exact text even for a noisy phone, so the tolerance covers the PA
                // gains and not the compensation.
                EXPECT_EQ(key("Tx compensation pa gain Num" + std::to_string(n)),
                          Fifths(TrueCompensation(bw, n)));
            }
            EXPECT_EQ(key("CHEQ Cal done"), "1");
            // The first, one inner and the last of the 30 cases, which also tries the two-digit
            // padding of the key names.
            for (uint32_t c : {0u, 7u, 29u}) {
                std::vector<uint32_t> taps;
                for (uint32_t i = 0; i < 31; ++i) {
                    // The phone's tap words are a hash of band, route, boundary, case and tap, so
                    // the expected words can be computed here without a stored table, and data
                    // filed under another bandwidth or case does not match.
                    taps.push_back(etdpd::DpdV9Hash({bw.band, bw.route, bw.boundary, 300 + c, i}));
                }
                char name[32];
                std::snprintf(name, sizeof name, "CHEQ Data0 Case%02u", c);
                EXPECT_EQ(key(name), Joined(taps)) << name;
            }
            std::vector<uint32_t> data1;
            std::vector<int> data2;
            for (uint32_t c = 0; c < 30; ++c) {
                // One word gives both lists: its low 16 bits are the unsigned Data1, and its low
                // 10 bits less 512 are the signed Data2. Low bits of 0 give -512 and 0x3FF gives
                // 511, so negative values are exercised too.
                const uint32_t word = etdpd::DpdV9Hash({bw.band, bw.route, bw.boundary, 400 + c});
                data1.push_back(word & 0xFFFF);
                data2.push_back(static_cast<int>(word & 0x3FF) - 512);
            }
            EXPECT_EQ(key("CHEQ Data1"), Joined(data1));
            EXPECT_EQ(key("CHEQ Data2"), Joined(data2));
            // The parts the get entry leaves out are not written.
            EXPECT_EQ(key("Initial Pa control pa gain"), "<none>");
        }
    }

    // Outside the init mode these switches give the start word 0x601: the 3 loses bit 1, then bits
    // 9 and 10 are set. In the init mode bit 1 stays because the CHEQ data is shared, bit 3 joins
    // it, and the word is 0x60B.
    static constexpr const char* kCfg =
        "[LTE Common]\nLTE_BAND = 1,3\n[LTE DPD]\nStart Cal Timeout = 45\n"
        "Performance check switch = 3\nExport Cal Data = 1\nSPEEDY_CHEQ_CAL = 1\n"
        "CHEQ_SUBBAND_REDUCTION = 1\n[DPD Common]\nLTE_NR_CHEQ_CAL_DATA_SHARE = 1\n"
        "[LTE DPD Route]\nBW0_DPDK_ROUTE = 3,5,2\nBW1_DPDK_ROUTE = 3,5,2\n";
    // A change here reaches the phone through UsePhone().
    etdpd::DpdV9Truth truth_;
    int32_t code_ = 0;
    std::string detail_;
};

TEST_F(MmrfDpdV9RunTest, AnElvaRRunSendsTheIniPartsAndFilesAndReportsTheTruth) {
    // Must exist before the run so that the run's log lines are caught.
    testing_support::CapturedLog log;
    ASSERT_EQ(Run(true), 0u) << code_ << " " << detail_;

    // Each bandwidth's section is read, then its parts filled from it.
    const std::vector<std::string> lines = log.TextsOf(id_);
    size_t filled = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == "CMmrfDpdV9Class::InitPartialCommandBlkInfo()") {
            ++filled;
            // Protects lines[i - 1] below from running off the front of the list.
            ASSERT_GT(i, 0u);
            // rfind with position 0 is a prefix test: it matches only where the line begins with
            // "Read: ".
            EXPECT_EQ(lines[i - 1].rfind("Read: ", 0), 0u) << lines[i - 1];
        }
    }
    EXPECT_EQ(filled, kCount);

    // The pattern of the version the phone names (3: 230,496 bytes of LTE calibration).
    EXPECT_TRUE(etdpd::PatternHeld(Id(), 16, 0));
    // Entry 0 (0xA1): the bandwidth infos, the initial parameters and the CHEQ control, all
    // six bandwidths in one command.
    const std::vector<etdpd::DpdV9Exchange> sets = Exchanges('S');
    ASSERT_EQ(sets.size(), 1u);
    // Each set bit of a bitmap names a part number: 0xA1 is bits 0, 5 and 7, and the store is
    // checked for parts 5 and 7 below.
    EXPECT_EQ(sets[0].bitmap, 0xA1u);
    // The low digit of the info byte follows the table entry in use: 0x30 for entry 0 here, 0x31
    // for the read through entry 1, 0x38 for the operator's write through entry 8.
    EXPECT_EQ(sets[0].info, 0x30);
    // Marks the final command of a transfer; with a single command it is set at once.
    EXPECT_EQ(sets[0].last, 1u);
    EXPECT_EQ(sets[0].bandwidths.size(), kCount);
    for (const Bandwidth& bw : kBandwidths) {
        SCOPED_TRACE(bw.name);
        const etdpd::DpdV9Records store = Store(bw);
        ASSERT_EQ(store.count(5), 1u);
        // One record per block. The sizes are asserted because the loop below indexes both lists
        // by block.
        ASSERT_EQ(store.at(5).size(), static_cast<size_t>(bw.blocks));
        ASSERT_EQ(store.at(7).size(), static_cast<size_t>(bw.blocks));
        EXPECT_EQ(store.count(1) + store.count(2) + store.count(4), 0u) << "no other initial part";
        for (int b = 0; b < bw.blocks; ++b) {
            const std::vector<uint8_t>& init = store.at(5)[b];
            // The plain fields come straight from InitialSection(): Control 5 at byte 0, the mode
            // threshold 7 at byte 132, the Prf number 6 at byte 146 and Version 3 at byte 196.
            // Band and route come from the bandwidth itself and are repeated in each block's
            // record.
            EXPECT_EQ(At<uint32_t>(init, 0), 5u);
            EXPECT_EQ(At<uint16_t>(init, 4), bw.band);
            EXPECT_EQ(At<uint16_t>(init, 6), bw.route);
            EXPECT_EQ(At<uint16_t>(init, 132), 7u);
            EXPECT_EQ(init[146], 6u);
            EXPECT_EQ(At<uint32_t>(init, 196), 3u);
            for (int n = 0; n < 6; ++n) {
                // Gains are unsigned 16-bit words in 1/32 dB from byte 120: level 1, 18.5 dB, is
                // 592 at byte 122.
                EXPECT_EQ(At<uint16_t>(init, 120 + 2 * n), kPaGains[n] * 32);
                EXPECT_EQ(At<uint16_t>(init, 134 + 2 * n), kPrf[n] * 32);
                for (int f = 0; f < 16; ++f) {
                    // Signed bytes in 1/16 dB, with the six columns of one frequency side by side.
                    // Column 2, frequency 3 of block 1 is -0.8125 dB, stored as -13 at byte 24 + 2
                    // + 18 = 44. The table's last byte is 119, just before the PA gains.
                    EXPECT_EQ(At<int8_t>(init, 24 + n + 6 * f), InitialCompensation(n, b, f) * 16);
                }
            }
            for (int i = 0; i < 8; ++i) {
                // Each block gets its own eight from the INI list: parameter 0 of block 2 is 17.
                // They fill bytes 8 to 23, up to the start of the compensation table.
                EXPECT_EQ(At<int16_t>(init, 8 + 2 * i), 8 * b + i + 1) << "block " << b;
            }
            // The CHEQ control record holds the cbw info at byte 2 and the control value at byte
            // 0, the same for each block.
            EXPECT_EQ(At<uint16_t>(store.at(7)[b], 2), 20u);
            EXPECT_EQ(store.at(7)[b][0], 9u);
        }
    }
    // Entry 1 (0x141): parts 0, 6 and 8, in two commands within the data area.
    const std::vector<etdpd::DpdV9Exchange> gets = Exchanges('G');
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].bitmap, 0x141u);
    EXPECT_EQ(gets[0].info, 0x31);
    // How the bandwidths split between the two commands is left open here; together they must
    // cover the six, and the last flag may appear on the second alone.
    EXPECT_EQ(gets[0].bandwidths.size() + gets[1].bandwidths.size(), kCount);
    EXPECT_EQ(gets[0].last, 0u);
    EXPECT_EQ(gets[1].last, 1u);
    ExpectTheResultsOfTheTruth(CalibrationData(), " DPD", 0.0);

    // "Export Cal Data": per bandwidth 1 + 6 + 6 x 16 x blocks rows of part 6 and 1 + 30 x 31
    // + 2 x 30 of part 8.
    for (const Bandwidth& bw : kBandwidths) {
        SCOPED_TRACE(bw.name);
        std::string prefix = bw.name;
        // Report names use underscores where section names have blanks, so the search text is
        // converted the same way.
        std::replace(prefix.begin(), prefix.end(), ' ', '_');
        // The three patterns do not overlap, and the CHEQ rows stay out: they carry "_CHEQ_"
        // between the prefix and "Cal_done", so the first pattern does not match them.
        const size_t paRows = ReportLinesWith(prefix + "_Cal_done").size() +
                              ReportLinesWith(prefix + "_Pa_control_pa_gain_Lut").size() +
                              ReportLinesWith(prefix + "_Tx_compensation_pa_gain_Num").size();
        // Four blocks give 1 + 6 + 384 = 391 rows, one block gives 103.
        EXPECT_EQ(paRows, 1u + 6u + 6u * 16u * bw.blocks);
        EXPECT_EQ(ReportLinesWith(prefix + "_CHEQ_").size(), 1u + 30u * 31u + 60u);
        char row[96];
        // Level 1 of CID3 is 18.5 + 0.25 dB, which %f prints as 18.750000. Exactly one line may
        // hold this text, so a row written twice fails too.
        std::snprintf(row, sizeof row, "%s_Pa_control_pa_gain_Lut1, %f", prefix.c_str(),
                      TruePaGain(bw, 1));
        EXPECT_EQ(ReportLinesWith(row).size(), 1u) << row;
    }
}

TEST_F(MmrfDpdV9RunTest, TheStartOptionWordFollowsTheCfgAndTheInitMode) {
    struct Case {
        const char* what;
        bool initMode;
        const char* options;
        // The word is built from the CFG value and the switches. In the last case it is 0 with bit
        // 3 (0x8) for the init mode and bit 9 (0x200) for the speedy CHEQ, giving 0x208; bit 1
        // stays clear because nothing is shared.
        uint16_t word;
    };
    const Case cases[] = {
        // 3, bit 3 init mode, bit 1 the shared CHEQ, bits 9 and 10.
        {"init mode, all on", true,
         "Performance check switch = 1\nSPEEDY_CHEQ_CAL = 1\n"
         "CHEQ_SUBBAND_REDUCTION = 1\n[DPD Common]\nLTE_NR_CHEQ_CAL_DATA_SHARE = 1\n",
         0x60B},
        // Without the init mode neither bit 3 nor the shared CHEQ's bit 1 (cleared from 3).
        {"no init mode", false,
         "Performance check switch = 3\nCHEQ_SUBBAND_REDUCTION = 1\n"
         "[DPD Common]\nLTE_NR_CHEQ_CAL_DATA_SHARE = 1\n",
         0x401},
        {"init mode, nothing shared", true, "Performance check switch = 0\nSPEEDY_CHEQ_CAL = 1\n",
         0x208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new phone for each case empties its recorded commands, so the single start expected
        // below is the one of this case.
        TearDown();
        SetUp();
        // The options go in while [LTE DPD] is the open section and may themselves open [DPD
        // Common]. The route section therefore has to follow them under its own heading, after a
        // line break.
        UseCfg(std::string("[LTE Common]\nLTE_BAND = 1,3\n[LTE DPD]\n") + c.options +
               "\n[LTE DPD Route]\nBW0_DPDK_ROUTE = 3,5,2\nBW1_DPDK_ROUTE = 3,5,2\n");
        ASSERT_EQ(Run(c.initMode), 0u) << code_ << " " << detail_;
        const std::vector<etdpd::DpdV9Exchange> starts = Exchanges('C');
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].performanceCheck, c.word);
        EXPECT_EQ(starts[0].bandwidths.size(), kCount);
    }
}

// The combined ET/DPD task: on a phone that takes the sequence's events (bits 0 and 1 of byte
// 480 of its capability block) the item runs between the init and the de-init event, in the
// init mode (bit 3 of its start word), and files the truth as its own run does; a phone
// without the events gets none and the item runs without the mode.
TEST_F(MmrfDpdV9RunTest, TheEtDpdTaskRunsTheItemBetweenThePhonesEvents) {
    // Turns a byte offset in the capability block into an item index: the items begin at byte 12
    // and take 4 bytes each, so byte 480 is item 117.
    constexpr size_t kEtDpdEventsItem = (480 - 12) / 4;
    for (const bool events : {true, false}) {
        SCOPED_TRACE(events);
        TearDown();
        SetUp();
        // Both bits are needed: with bit 0 alone (0x1) the phone counts as one without the events.
        // Set after SetUp(), which overwrites the mmrf block.
        Phone().mmrf.items[kEtDpdEventsItem] = events ? 0x3 : 0x1;
        handle_->StartConfig().SetFlag(START_FLAG_LTE_DPD, 1);
        // Drops the calls journalled so far, leaving the order below to show the task alone.
        quorsim::journal::Clear();
        ASSERT_EQ(RunEtDpdCalibration(*handle_), 0);
        std::vector<std::string> order;
        for (const auto& entry : quorsim::journal::EntriesOf(Id())) {
            // The init and de-init events are one function told apart by its deinit field, so the
            // recorded fields are kept; the start is reduced to a word, as its place in the order
            // is what counts.
            if (entry.function == "QUOR_MMRf_EtDpdInitDeinit_V1") {
                order.push_back(entry.fields);
            } else if (entry.function == "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r") {
                order.push_back("start");
            }
        }
        const std::vector<std::string> expected =
            events ? std::vector<std::string>{"timeout=5000 reserved=0 deinit=0", "start",
                                              "timeout=5000 reserved=0 deinit=1"}
                   : std::vector<std::string>{"start"};
        EXPECT_EQ(order, expected);
        const std::vector<etdpd::DpdV9Exchange> starts = Exchanges('C');
        ASSERT_EQ(starts.size(), 1u);
        // Bit 3 is the init mode, which the task grants only where the events are sent.
        EXPECT_EQ((starts[0].performanceCheck & 0x8) != 0, events);
        ExpectTheResultsOfTheTruth(CalibrationData(), " DPD", 0.0);
    }
}

TEST_F(MmrfDpdV9RunTest, ANoisyPhonesPaGainsStayWithinFiveSigmaOfTheTruth) {
    etdpd::DpdV9Knobs knobs;
    // One sigma in dB; the five sigma allowed below are 0.25 dB.
    knobs.gainNoiseDb = 0.05;
    etdpd::SetDpdV9Knobs(Id(), knobs);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    ExpectTheResultsOfTheTruth(CalibrationData(), " DPD", 5 * 0.05);
    // The noise shows: some gain is off the noiseless truth.
    bool moved = false;
    for (const Bandwidth& bw : kBandwidths) {
        const std::vector<double> gains = Reals(Key(bw.Section(), "Pa control pa gain"));
        for (size_t n = 0; n < gains.size(); ++n) {
            // Any gain that moved by more than 1e-6 dB will do. The threshold is far below the
            // noise but above floating-point residue. Without this check, a knob that had no
            // effect would let the test pass.
            moved = moved || std::fabs(gains[n] - TruePaGain(bw, static_cast<int>(n))) > 1e-6;
        }
    }
    EXPECT_TRUE(moved);
}

TEST_F(MmrfDpdV9RunTest, APaGainErrorTheLoopCannotCorrectFailsTheStartWithNothingFiled) {
    // Block 2, counted from 0, gets an error of 6.5 dB where the other errors used here stay
    // within 1 dB. The phone reports it as out of range under the same block number.
    truth_.routes[2].gainDb = {-1.0, 0.5, 6.5, 0.125};  // band 3 route 2, block 2
    UsePhone();
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 4001);
    EXPECT_EQ(detail_, "Start DPD with error");
    EXPECT_EQ(mmrf_testing::LinesWith("Start DPD with error. status_msg: PA_GAIN_OUT_OF_RANGE, "
                                      "curr_band_num: 3, curr_route: 2, curr_blk_num: 2, "
                                      "curr_bw_num: 4"),
              1u);
    // The failed start ends the run before the results are read, so there is nothing to file.
    EXPECT_TRUE(Exchanges('G').empty());
    EXPECT_FALSE(AnySectionWritten());
}

TEST_F(MmrfDpdV9RunTest, AnElvaRPhoneRefusesABitmapItsRevisionDoesNotAllow) {
    struct Case {
        const char* what;
        uint32_t parameter;
        // Entry 8 serves the operator's write and a run itself uses entries 0 and 1, yet a wrong
        // entry 8 refuses the run: the whole table is checked before the first command.
        unsigned entry;
        uint32_t bitmap;
        int32_t code;
        const char* detail;
    };
    const Case cases[] = {
        {"entry 8 on ElvaR", 7, 8, 0x1E1, 4004,
         "DPD ElvaR MMDPD_UPDATE_CAL_DATA_SET bitmap need equal to {0x141}. Current value: 481"},
        {"entry 0 on revision 4", 4, 0, 0x141, 4004,
         "DPD ElvaR MMDPD_FACTORY_K_SET bitmap need equal to {0xA1, 0x01}. Current value: 321"},
        // Another revision's bitmaps are not tested.
        {"entry 8 on revision 6", 6, 8, 0x1E1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Revisions 4 and 7 are held to the ElvaR bitmaps, revision 6 is not, so the same 0x1E1 in
        // entry 8 is refused on 7 and accepted on 6. The refusal prints the bitmap in decimal,
        // 481.
        truth_.capabilityParameter = c.parameter;
        truth_.bitmaps[c.entry] = c.bitmap;
        UsePhone();
        EXPECT_EQ(Run(), c.code == 0 ? 0u : 1u) << code_ << " " << detail_;
        if (c.code != 0) {
            EXPECT_EQ(code_, c.code);
            EXPECT_EQ(detail_, c.detail);
            EXPECT_GE(mmrf_testing::LinesWith(c.detail), 1u);
            EXPECT_TRUE(Exchanges('S').empty()) << "refused before any command";
        }
    }
}

TEST_F(MmrfDpdV9RunTest, TheOperatorsRoundTripGivesThePhoneBackItsOwnBytes) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    // A copy of what the phone holds after a good run, the reference for the byte comparison once
    // its data has been cleared and written back.
    const auto calibrated = etdpd::DpdV9Stores(Id());
    struct Case {
        uint32_t mask;
        const char* suffix;
        // The parts of the entry's bitmap: 0x141 carries 0, 6 and 8, and 0xA1 carries 0, 5 and 7.
        std::vector<unsigned> parts;
        uint8_t setInfo;
    };
    const Case cases[] = {
        {kCalData, " DPD", {0, 6, 8}, 0x38},
        {kTuningData, " DPD Tuning Data", {0, 5, 7}, 0x36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        std::unique_ptr<TIniFile> file = NewFile(c.mask == kCalData ? "cal.cal" : "tuning.cal");
        {
            // This item ends with its block, so the data it read cannot help the later write; the
            // writer has nothing but the file to work from.
            CMmrfDpdV9Class reader(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
            EXPECT_EQ(reader.IsSectionExist(&CalibrationData(), FileMask(c.mask)),
                      c.mask == kCalData)
                << "the run wrote the plain sections only";
            ASSERT_EQ(reader.ReadFromTarget(TargetMask(c.mask)), 0);
            ASSERT_EQ(reader.ExportToFile(file.get(), FileMask(c.mask)), 0);
        }
        for (const Bandwidth& bw : kBandwidths) {
            const std::string section = std::string(bw.name) + c.suffix;
            EXPECT_TRUE(file->SectionExists(section.c_str())) << section;
            EXPECT_EQ(file->ReadString(section.c_str(), "Calibration Idx", "<none>"),
                      std::to_string(bw.route));
        }
        if (c.mask == kCalData) {
            ExpectTheResultsOfTheTruth(*file, " DPD", 0.0);
        } else {
            EXPECT_EQ(file->ReadString("LTE BAND1 CID3 BW20000 DPD Tuning Data",
                                       "Initial Pa control pa gain", "<none>"),
                      Fifths(kPaGains));
        }
        // A phone that lost its data takes it back from a fresh item's import.
        etdpd::ClearDpdV9Stores(Id());
        // The run has already sent set commands, so the import and the write are judged by how far
        // the count grows.
        const size_t setsBefore = Exchanges('S').size();
        {
            CMmrfDpdV9Class writer(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
            EXPECT_TRUE(writer.IsSectionExist(file.get(), FileMask(c.mask)));
            // Importing fills the item's own records from the file; the phone sees nothing until
            // WriteToTarget() below.
            ASSERT_EQ(writer.ImportFromFile(file.get(), FileMask(c.mask)), 0);
            EXPECT_EQ(Exchanges('S').size(), setsBefore) << "an import sends nothing";
            ASSERT_EQ(writer.WriteToTarget(TargetMask(c.mask)), 0);
        }
        const auto written = etdpd::DpdV9Stores(Id());
        ASSERT_EQ(written.size(), calibrated.size());
        for (const auto& [key, store] : written) {
            EXPECT_EQ(store.size(), c.parts.size()) << "only the entry's parts";
            for (unsigned part : c.parts) {
                ASSERT_EQ(store.count(part), 1u) << "part " << part;
                // Equal bytes mean that the conversion to text in the file and back lost nothing.
                EXPECT_TRUE(store.at(part) == calibrated.at(key).at(part)) << "part " << part;
            }
        }
        const std::vector<etdpd::DpdV9Exchange> sets = Exchanges('S');
        ASSERT_GT(sets.size(), setsBefore);
        EXPECT_EQ(sets.back().info, c.setInfo);
        EXPECT_EQ(sets.back().last, 1u);
        // Put the calibration back for the next case.
        ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    }
}

TEST_F(MmrfDpdV9RunTest, AReadAndAWriteWhoseBitmapsCutTheCommandsDifferentlySendEachItsOwn) {
    // The parameter data: the phone reads with 0x3E1 (tuning coefficients too), takes 0x1E1.
    truth_.bitmaps[3] = 0x3E1;
    UsePhone();
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto calibrated = etdpd::DpdV9Stores(Id());
    CMmrfDpdV9Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
    // One item reads and writes here with no file in between, so the second cut has to be worked
    // out afresh and not taken over from the read.
    ASSERT_EQ(item.ReadFromTarget(TargetMask(kParameterData)), 0);
    etdpd::ClearDpdV9Stores(Id());
    ASSERT_EQ(item.WriteToTarget(TargetMask(kParameterData)), 0);

    // 21,268 bytes a four-block bandwidth read, 16,644 written: reads of {0, 1} and
    // {2, 3, 4, 5}, writes of {0, 1, 2, 3} and {4, 5}.
    const auto sizes = [](const std::vector<etdpd::DpdV9Exchange>& exchanges, size_t from) {
        std::vector<size_t> counts;
        for (size_t i = from; i < exchanges.size(); ++i) {
            counts.push_back(exchanges[i].bandwidths.size());
        }
        return counts;
    };
    const std::vector<etdpd::DpdV9Exchange> gets = Exchanges('G');
    const std::vector<etdpd::DpdV9Exchange> sets = Exchanges('S');
    ASSERT_GE(gets.size(), 2u);
    // Counted from the end because the calibration run made reads of its own. Three four-block
    // bandwidths would take 63,804 bytes to read, so the first read stops after two, while the
    // same three take 49,932 bytes to write and fit in one command with a fourth, smaller
    // bandwidth.
    EXPECT_EQ(sizes(gets, gets.size() - 2), (std::vector<size_t>{2, 4}));
    EXPECT_EQ(gets.back().bitmap, 0x3E1u);
    ASSERT_GE(sets.size(), 2u);
    EXPECT_EQ(sizes(sets, sets.size() - 2), (std::vector<size_t>{4, 2}));
    EXPECT_EQ(sets.back().bitmap, 0x1E1u);
    EXPECT_EQ(sets[sets.size() - 2].last, 0u);
    EXPECT_EQ(sets.back().last, 1u);
    // Each bandwidth holds its own bytes again, part for part.
    const auto written = etdpd::DpdV9Stores(Id());
    ASSERT_EQ(written.size(), kCount);
    for (const auto& [key, store] : written) {
        // Bits 0, 5, 6, 7 and 8 of 0x1E1, the parts that the set entry carries.
        for (unsigned part : {0u, 5u, 6u, 7u, 8u}) {
            ASSERT_EQ(store.count(part), 1u) << "part " << part;
            EXPECT_TRUE(store.at(part) == calibrated.at(key).at(part)) << "part " << part;
        }
        EXPECT_EQ(store.count(9), 0u) << "the set entry does not carry the tuning coefficients";
    }
}

TEST_F(MmrfDpdV9RunTest, AnImportLackingABandwidthExportsAndWritesEveryOtherUnderItsOwnName) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const auto calibrated = etdpd::DpdV9Stores(Id());
    std::unique_ptr<TIniFile> full = NewFile("full.cal");
    {
        CMmrfDpdV9Class reader(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        ASSERT_EQ(reader.ReadFromTarget(TargetMask(kCalData)), 0);
        ASSERT_EQ(reader.ExportToFile(full.get(), FileMask(kCalData)), 0);
    }
    // The first bandwidth's section is gone from the file.
    full->EraseSection(kBandwidths[0].Section().c_str());
    std::unique_ptr<TIniFile> again = NewFile("again.cal");
    etdpd::ClearDpdV9Stores(Id());
    CMmrfDpdV9Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
    // A missing section is no error for an import: the bandwidth is skipped with a log line and
    // the call still returns 0.
    ASSERT_EQ(item.ImportFromFile(full.get(), FileMask(kCalData)), 0);
    EXPECT_EQ(mmrf_testing::LinesWith("Skip bwIdx(0)"), 1u);
    ASSERT_EQ(item.ExportToFile(again.get(), FileMask(kCalData)), 0);
    EXPECT_FALSE(again->SectionExists(kBandwidths[0].Section().c_str()));
    // Starts after the erased bandwidth. If skipping it shifted the later ones by a place, they
    // would be exported under a neighbour's name with another route's values.
    for (size_t i = 1; i < kCount; ++i) {
        const std::string section = kBandwidths[i].Section();
        SCOPED_TRACE(section);
        for (const char* key : {"Pa control pa gain", "Tx compensation pa gain Num3",
                                "CHEQ Data0 Case05", "CHEQ Data2"}) {
            // The two defaults differ on purpose: with the same default, a key absent from both
            // files would compare equal and pass.
            EXPECT_EQ(again->ReadString(section.c_str(), key, "<none>"),
                      full->ReadString(section.c_str(), key, "<x>"))
                << key;
        }
        const std::vector<double> gains =
            Reals(again->ReadString(section.c_str(), "Pa control pa gain", ""));
        ASSERT_EQ(gains.size(), 6u);
        // Exact equality holds because the gains and errors are multiples of 1/32 dB and survive
        // the stored field unrounded.
        EXPECT_EQ(gains[0], TruePaGain(kBandwidths[i], 0));
        EXPECT_EQ(again->ReadString(section.c_str(), "Tx compensation pa gain Num3", ""),
                  Fifths(TrueCompensation(kBandwidths[i], 3)));
    }
    // The write sends only the kept bandwidths, each its own records.
    ASSERT_EQ(item.WriteToTarget(TargetMask(kCalData)), 0);
    const auto written = etdpd::DpdV9Stores(Id());
    ASSERT_EQ(written.size(), kCount - 1);
    // The stores are keyed by RAT code (16 for LTE), band, route and boundary; the erased
    // bandwidth must have no entry.
    EXPECT_EQ(written.count(std::make_tuple(uint16_t{16}, kBandwidths[0].band, kBandwidths[0].route,
                                            kBandwidths[0].boundary)),
              0u);
    for (const auto& [key, store] : written) {
        for (unsigned part : {0u, 6u, 8u}) {
            EXPECT_TRUE(store.at(part) == calibrated.at(key).at(part)) << "part " << part;
        }
    }
}

TEST_F(MmrfDpdV9RunTest, AWriteSendsNoCommandForBandwidthsAllSkippedAndEndsOnTheLastSent) {
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    std::unique_ptr<TIniFile> file = NewFile("part.cal");
    {
        CMmrfDpdV9Class reader(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
        ASSERT_EQ(reader.ReadFromTarget(TargetMask(kCalData)), 0);
        ASSERT_EQ(reader.ExportToFile(file.get(), FileMask(kCalData)), 0);
    }
    // The calibration data's second command carries the two band 3 bandwidths alone.
    file->EraseSection(kBandwidths[4].Section().c_str());
    file->EraseSection(kBandwidths[5].Section().c_str());
    // The run's own set command is already counted, so the write should add exactly one.
    const size_t before = Exchanges('S').size();
    CMmrfDpdV9Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
    ASSERT_EQ(item.ImportFromFile(file.get(), FileMask(kCalData)), 0);
    ASSERT_EQ(item.WriteToTarget(TargetMask(kCalData)), 0);
    const std::vector<etdpd::DpdV9Exchange> sets = Exchanges('S');
    ASSERT_EQ(sets.size(), before + 1);
    EXPECT_EQ(sets.back().bandwidths.size(), 4u);
    // The planned second command falls away because both of its bandwidths were skipped, so the
    // last flag has to sit on the first. Otherwise the phone would be left waiting for a further
    // command.
    EXPECT_EQ(sets.back().last, 1u);
    EXPECT_EQ(sets.back().bitmap, 0x141u);
}

TEST_F(MmrfDpdV9RunTest, AMissingInitialSectionIsRefusedUnlessOnlyTheBandwidthInfoIsSent) {
    // Only the first bandwidth has a section. BW60000, the next in order, is the first one found
    // missing and is the one named in the error.
    UseIni(InitialSection(kBandwidths[0].Section(), 4));
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_EQ(detail_, ErrorDetailSection("LTE BAND1 CID3 BW60000 DPD"));
    // The first bandwidth's section was present, yet nothing was sent: the sections are gathered
    // before the command goes out.
    EXPECT_TRUE(Exchanges('S').empty());

    // With entry 0 carrying the bandwidth infos alone, no section is needed; the phone then
    // has no initial parameters to calibrate with.
    TearDown();
    SetUp();
    truth_.capabilityParameter = 6;
    // Bit 0 alone, the bandwidth infos, so no part of this command is filled from the INI.
    truth_.bitmaps[0] = 0x01;
    UsePhone();
    UseIni(InitialSection(kBandwidths[0].Section(), 4));
    EXPECT_EQ(Run(), 1u);
    // The failure has moved from the INI (2000) to a phone call (4001).
    EXPECT_EQ(code_, 4001);
    ASSERT_EQ(Exchanges('S').size(), 1u);
    EXPECT_EQ(Exchanges('S')[0].bandwidths.size(), kCount);
}

TEST_F(MmrfDpdV9RunTest, APhoneOfTuningSectionsTakesItsInitialValuesFromThemAndFilesPlainOnes) {
    // Byte 408 bit 0: the initial values come from the tuning-data sections, and the written
    // sections carry no "Calibration Idx".
    truth_.tuningSections = true;
    UsePhone();
    std::string ini;
    for (const Bandwidth& bw : kBandwidths) {
        // The same values under the tuning-data names, with no plain section present, so they can
        // come from nowhere else.
        ini += InitialSection(std::string(bw.name) + " DPD Tuning Data", bw.blocks);
    }
    UseIni(ini);
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    for (const Bandwidth& bw : kBandwidths) {
        SCOPED_TRACE(bw.name);
        // PA gain level 0 at byte 120: 20 dB is stored as 640.
        EXPECT_EQ(At<uint16_t>(Store(bw).at(5).at(0), 120), kPaGains[0] * 32);
        EXPECT_EQ(Key(bw.Section(), "Calibration Idx"), "<none>");
        EXPECT_EQ(Reals(Key(bw.Section(), "Pa control pa gain")).at(2), TruePaGain(bw, 2));
        EXPECT_FALSE(
            CalibrationData().SectionExists((std::string(bw.name) + " DPD Tuning Data").c_str()));
    }
    // The plain sections alone do not serve such a phone.
    TearDown();
    SetUp();
    truth_.tuningSections = true;
    UsePhone();
    // The INI from SetUp() holds plain sections, so the first bandwidth's tuning-data section is
    // reported missing.
    EXPECT_EQ(Run(), 1u);
    EXPECT_EQ(code_, 2000);
    EXPECT_EQ(detail_, ErrorDetailSection("LTE BAND1 CID3 BW20000 DPD Tuning Data"));
}

TEST_F(MmrfDpdV9RunTest, TheOperatorNamesTheItemByItsMask) {
    struct Case {
        uint32_t mask;
        const char* name;
    };
    const Case cases[] = {{kCalData, "DPD Calibration"},
                          {kTuningData, "DPD Tuning"},
                          {kParameterData, "DPD"},
                          {0x200, "DPD"}};
    CMmrfDpdV9Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatLte);
    for (const Case& c : cases) {
        // The call takes a pointer to a writable mask, so each case passes a copy and leaves the
        // table alone.
        uint32_t mask = c.mask;
        const char* name = nullptr;
        const char* rat = nullptr;
        const char* description = nullptr;
        EXPECT_EQ(item.GetCalDataItemInfo(&name, &rat, &description, &mask), 0);
        EXPECT_STREQ(name, c.name);
        EXPECT_STREQ(description, c.name);
        EXPECT_STREQ(rat, "LTE");
    }
    // A file without a section of the phone's bandwidths, or none at all.
    std::unique_ptr<TIniFile> empty = NewFile("empty.cal");
    EXPECT_FALSE(item.IsSectionExist(empty.get(), FileMask(kCalData)));
    // A null file counts as one without sections and returns false.
    EXPECT_FALSE(item.IsSectionExist(nullptr, FileMask(kCalData)));
}

TEST_F(MmrfDpdV9RunTest, ThePhonesRefusalsFailTheRunWithTheirTexts) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas below capture nothing; each one
        // changes a single knob.
        void (*knob)(etdpd::DpdV9Knobs&);
        const char* detail;
    };
    const Case cases[] = {
        {"SetDpd not OK", [](etdpd::DpdV9Knobs& k) { k.setStatus = "BUSY"; },
         "QUOR_MMRf_SetDpd_V9_r with error. status_msg: BUSY"},
        {"start not OK", [](etdpd::DpdV9Knobs& k) { k.startStatus = "ERR"; },
         "Start DPD with error"},
        {"GetDpd not OK", [](etdpd::DpdV9Knobs& k) { k.getStatus = "FAIL"; },
         "QUOR_MMRf_GetDpd_V9_r with error. status_msg: FAIL"},
        // The first read asks for four bandwidths.
        {"GetDpd num_of_bw short", [](etdpd::DpdV9Knobs& k) { k.getCountOffset = -1; },
         "QUOR_MMRf_GetDpd_V9_r confirm of num_of_bw(3) doesn't match request num_of_bw(4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // Starts from default knobs for each case, so exactly one refusal is in force. They are
        // set after SetUp(), on the new phone.
        etdpd::DpdV9Knobs knobs;
        c.knob(knobs);
        etdpd::SetDpdV9Knobs(Id(), knobs);
        EXPECT_EQ(Run(), 1u);
        EXPECT_EQ(code_, 4001);
        EXPECT_EQ(detail_, c.detail);
        EXPECT_FALSE(AnySectionWritten()) << "nothing of a refused read is filed";
    }
}

TEST_F(MmrfDpdV9RunTest, AnNrItemReadsTheNrWordsBandsAndSections) {
    // One route with two blocks replaces the LTE routes, so the phone has a single bandwidth to
    // calibrate.
    truth_.routes = {{etdpd::EtRat::kNr, 78, 4, {{2, 100000, true}}, {0.5, -0.25}}};
    truth_.patternRat = 32;
    truth_.patternBytes = 329280;  // version 3's NR calibration waveform
    UsePhone();
    // The NR record of the V9 interface (generation 3), its DPD generation parameter (byte
    // 32), special functions (56: the route map) and pattern request (108 bit 4).
    Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(3);
    // With 12 bytes ahead of the items and 4 bytes per item, index 5 is byte 32, index 11 is byte
    // 56 and index 24 is byte 108, whose 0x10 is bit 4.
    Phone().nr.capability.calibrationItems[5] = mmrf_testing::Capable(7);
    Phone().nr.capability.calibrationItems[11] = 0xD;
    Phone().nr.capability.calibrationItems[24] = 0x10;
    UseCfg(
        "[NR Common]\nNR_BAND = 78\n[NR DPD]\nExport Cal Data = 0\n"
        "[NR DPD Route]\nBW0_DPDK_ROUTE = 4\n");
    const Bandwidth nr{"NR n78 CID4 BW100000", 78, 4, 100000, 2, {0.5, -0.25}};
    UseIni(InitialSection(nr.Section(), nr.blocks));
    // Built here because Run() creates an LTE item.
    CMmrfDpdV9Class item(Handle(), id_, CMmrfEtDpdCommonV8::kRatNr);
    ASSERT_EQ(item.RunCalibration(false), 0u)
        << item.ErrorStatus().GetCode() << " " << item.ErrorStatus().GetDetail();
    EXPECT_TRUE(etdpd::PatternHeld(Id(), 32, 0));
    EXPECT_EQ(Key(nr.Section(), "Calibration Idx"), "4");
    // Level 4 is 8 dB plus block 0's error of 0.5, so 8.5 dB.
    EXPECT_EQ(Reals(Key(nr.Section(), "Pa control pa gain")).at(4), TruePaGain(nr, 4));
    EXPECT_EQ(Key(nr.Section(), "Tx compensation pa gain Num5"), Fifths(TrueCompensation(nr, 5)));
    EXPECT_TRUE(ReportLinesWith("NR_n78_CID4").empty()) << "\"Export Cal Data\" 0";
    const char* name = nullptr;
    const char* rat = nullptr;
    uint32_t mask = kTuningData;
    // A caller that does not want the description may pass null for it.
    item.GetCalDataItemInfo(&name, &rat, nullptr, &mask);
    EXPECT_STREQ(rat, "NR");
}

// The item as its flows see it: status codes, display name and the statuses' RAT.
class DpdV9Face : public CMmrfDpdV9Class {
  public:
    using CMmrfDpdV9Class::CMmrfDpdV9Class;
    using CMmrfDpdV9Class::m_displayName;
    using CMmrfDpdV9Class::m_endStatusCode;
    using CMmrfDpdV9Class::m_startStatusCode;
};

// The status codes turn on RAT code 32 while the display name and status RAT turn on 16, so a
// third code such as 20 gets a mix of the two.
TEST_F(MmrfDpdV9RunTest, OnlyRatCode32TakesTheNrStatusCodesAndOnly16TheLteName) {
    // The third code is any other: the LTE status codes, but the NR name and status RAT.
    mmrf_testing::ExpectRatIdentities<DpdV9Face>(Handle(), id_, {
        {16, 3328, 3329, "[LTE DPD]", RAT_INDEX_LTE},
        {32, 7600, 7601, "[NR DPD]", RAT_INDEX_NR},
        {20, 3328, 3329, "[NR DPD]", RAT_INDEX_NR},
    });
}

TEST_F(MmrfDpdV9RunTest, EachPhoneCallOfAGoodRunFailedOnItsOwnFailsTheRun) {
    // A good run first, to record which phone calls it makes; each of them is then failed in turn.
    ASSERT_EQ(Run(), 0u) << code_ << " " << detail_;
    const std::vector<testing_support::JournalCall> calls = testing_support::JournalCalls(Id());
    // Makes sure the four DPD calls are in the list. If one were absent, the sweep would pass
    // without having tried it.
    for (const char* call : {"QUOR_MMRf_SetDpdPattern_V9_r", "QUOR_MMRf_SetDpd_V9_r",
                             "QUOR_MMRf_StartDpdPaAndDpdFacCal_V9_r", "QUOR_MMRf_GetDpd_V9_r"}) {
        EXPECT_TRUE(testing_support::CallsInclude(calls, call)) << call;
    }
    testing_support::EachCallFails sweep;
    sweep.handle = Id();
    // A fresh phone and fresh calibration data before each failure, so that sections filed earlier
    // cannot be taken for the failed run's.
    sweep.reset = [this] {
        TearDown();
        SetUp();
    };
    sweep.expectFailed = [this](const testing_support::JournalCall& call) {
        EXPECT_EQ(Run(), 1u);
        EXPECT_NE(code_, 0);
        // The DPD calls share the error code 4001; for other calls any nonzero code is accepted.
        if (call.function.find("Dpd") != std::string::npos) {
            EXPECT_EQ(code_, 4001) << detail_;
        }
        // Reading takes two commands, and the first one's bandwidths may already be filed when the
        // second fails. The check that nothing was written is therefore limited to the first read
        // and to the other calls.
        if (call.function != "QUOR_MMRf_GetDpd_V9_r" || call.nth == 1) {
            EXPECT_FALSE(AnySectionWritten());
        }
    };
    testing_support::ExpectEachCallFails(calls, sweep);
}

}  // namespace
}  // namespace QUORCalibrationLibrary
