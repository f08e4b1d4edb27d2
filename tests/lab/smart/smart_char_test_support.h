#pragma once
// The bench of the smart-characterisation tests: an LTE phone of the V9 dynamic queries
// (generation 7) whose Tx verify rows give band 1 in two pieces (1920-1950 and 1930-1980 MHz)
// and band 41 (2496-2690 MHz), whose Rx rows give band 1 at 2110-2170 MHz and band 41, and
// whose band information says band 1 is FDD and band 41 TDD. Its PUSCH on band 1 route 1 runs
// on the PA-and-supply model of the ET/DPD room, which the instrument and the power supply of
// the handle measure through the link.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "foundation/status/quor_status.h"
#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "items/base/lte/lte_test_support.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/sibling_calls.h"
#include "quorsim/control.h"
#include "quorsim/dynamic.h"
#include "quorsim/etdpd.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {
namespace smart_char_testing {

inline constexpr const char* kV9Count = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_cnt_r";
inline constexpr const char* kV9Data = "QUOR_MMRf_EN_Dynamic_Query_V9_DQ_data_r";
inline constexpr const char* kBandInfoCount = "QUOR_MMRf_EN_Band_Info_Dynamic_Query_cnt_r";
inline constexpr uint16_t kEtRoute = 1;  // the ET room's LTE band 1 PA

struct VerifyRow {
    uint16_t band;
    uint32_t startKhz, endKhz;
};
inline const VerifyRow kTxRows[] = {
    {1, 1920000, 1950000}, {1, 1930000, 1980000}, {41, 2496000, 2690000}};
inline const VerifyRow kRxRows[] = {{1, 2110000, 2170000}, {41, 2496000, 2690000}};

inline void AppendRows(quorsim::dynamic::Rows* rows, const VerifyRow* begin, const VerifyRow* end) {
    rows->clear();
    uint16_t index = 10;
    for (const VerifyRow* r = begin; r != end; ++r) {
        MMTST_VERIFY_IDX_INFO_V9_T row{};
        row.verifyIndex = index++;
        row.band = r->band;
        row.startFrequency = r->startKhz;
        row.endFrequency = r->endKhz;
        row.defaultPath = 1;
        quorsim::dynamic::Append(rows, row);
    }
}

// The bench's radio tester and power supply opened for the handle.
inline void OpenInstrumentAndSupply(int id) {
    ASSERT_EQ(platform::VANTIX_OccupyHandler(id), 0);
    S_INSTRUMENT_START_RECORD record{};
    record.dutIndex = static_cast<uint32_t>(id);
    record.cfgPath = L"/bench/dut.cfg";
    record.lteDeviceType = -1;
    record.nrDeviceType = -1;
    record.nrFr2DeviceType = -1;
    record.c2kDeviceType = -1;
    ASSERT_EQ(platform::VANTIX_Common_Initialize_r(id, &record, sizeof record), 0);
    S_PSU_START_RECORD psu{L"/bench/lab.cfg", 1, nullptr, nullptr, nullptr};
    ASSERT_EQ(platform::VANTIX_PSU_Common_Initialize_r(id, &psu, sizeof psu), 0);
}

// The code `step` ended with: 0, or the error's code with its detail kept in `detail`.
inline int32_t ErrorCode(const std::function<void()>& step, std::string* detail) {
    try {
        step();
    } catch (const CQuorErrorStatus& status) {
        *detail = status.GetDetail();
        return status.GetCode();
    }
    return 0;
}

// The link of LTE `bands` loses `trueDb` both ways while the instrument compensates
// `compensatedDb`.
inline void UseLossyLink(int id, std::initializer_list<uint16_t> bands, int txPort, int rxPort,
                         double trueDb, double compensatedDb) {
    for (const uint16_t band : bands) {
        for (int direction : {0, 1}) {
            quorsim::rf::SetTrueLoss(id, direction == 0 ? txPort : rxPort, direction,
                                     {{17000, trueDb}, {23000, trueDb}});
            quorsim::ports::SetBandLoss(quorsim::SimRat::kLte, band, direction,
                                        quorsim::ports::kEveryCarkit,
                                        {{17000, compensatedDb}, {23000, compensatedDb}});
        }
    }
}

// The last `count` log lines, each after a line break: the context of a failed expectation.
inline std::string LastLogLines(size_t count) {
    std::string text;
    const auto& lines = mmrf_testing::g_lines;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        text += "\n" + lines[i];
    }
    return text;
}

// Whether the phone's last LTE PUSCH was stopped again.
inline bool LastPuschStopped(int id) {
    bool stopped = true;
    for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(id)) {
        if (e.function == "QUOR_ERf_TxPusch_V5_r") {
            stopped = false;
        } else if (e.function == "QUOR_ERf_StopTestMode_r") {
            stopped = true;
        }
    }
    return stopped;
}

// The lines of a section of the report file "run.csv" in the folder, after the reports are
// flushed.
inline std::vector<std::string> ReportSection(QUORCalibrationLibrary_HANDLE* handle,
                                              testing_support::TemporaryFolder& folder,
                                              const std::string& section) {
    handle->FlushReports(false);
    std::vector<std::string> lines;
    bool in = false;
    for (const std::string& line :
         testing_support::SplitLines(testing_support::ReadFile(folder.File("run.csv")))) {
        if (!line.empty() && line[0] == '[') {
            in = line == section;
            continue;
        }
        if (in) {
            lines.push_back(line);
        }
    }
    return lines;
}

class SmartCharPhoneTest : public lte_testing::LtePhoneTest {
  protected:
    void SetUp() override {
        LtePhoneTest::SetUp();
        UseElvaBands({1, 41});
        Phone().mmrf.items[kMmrfItemSupportExtraBandInfo] = mmrf_testing::Capable(1);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        AppendRows(&profile.lists[0][1], std::begin(kTxRows), std::end(kTxRows));
        AppendRows(&profile.lists[0][2], std::begin(kRxRows), std::end(kRxRows));
        profile.bandInfo[0][0].clear();
        quorsim::dynamic::Append(&profile.bandInfo[0][0], MMTST_TRX_BAND_INFO_T{1, 0, 0});
        quorsim::dynamic::Append(&profile.bandInfo[0][0], MMTST_TRX_BAND_INFO_T{41, 1, 0});
        quorsim::dynamic::SetProfile(Id(), profile);
        OpenInstrumentAndSupply(Id());
        quorsim::journal::Clear();
    }

    // NR beside LTE: generation 3 (the V9 queries) with band n78 at 3300-3800 MHz, TDD.
    void UseNrBand78() {
        Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = mmrf_testing::Capable(3);
        quorsim::dynamic::DynamicProfile profile = quorsim::dynamic::Profile(Id());
        const VerifyRow n78[] = {{78, 3300000, 3800000}};
        AppendRows(&profile.lists[1][1], std::begin(n78), std::end(n78));
        AppendRows(&profile.lists[1][2], std::begin(n78), std::end(n78));
        profile.bandInfo[1][0].clear();
        quorsim::dynamic::Append(&profile.bandInfo[1][0], MMTST_TRX_BAND_INFO_T{78, 1, 0});
        quorsim::dynamic::SetProfile(Id(), profile);
    }

    // The ET room's LTE band 1 route.
    quorsim::etdpd::RouteTruth EtRoute() const {
        for (const quorsim::etdpd::RouteTruth& r : quorsim::etdpd::Truth(Id()).routes) {
            if (r.rat == quorsim::etdpd::EtRat::kLte && r.band == 1) {
                return r;
            }
        }
        ADD_FAILURE() << "the bench has no LTE band 1 route";
        return {};
    }

    // What the model gives for this transmission (no noise, no link): the bench's truth for
    // the readings, set up by the phone's own command and stopped again.
    quorsim::etdpd::Readings TruthAt(uint16_t band, uint16_t route, uint32_t ulKhz, uint8_t rbs,
                                     double powerDbm) {
        ErfTxPuschV5Req request{};
        request.enable = 1;
        request.on = 1;
        request.band = static_cast<uint8_t>(band);
        request.ulFrequency = static_cast<uint16_t>(ulKhz / 100);
        request.bandwidth = 3;
        request.resourceBlocks = rbs;
        request.powerX256 = static_cast<int16_t>(std::trunc(powerDbm * 256));
        request.txRoute = route;
        unsigned char status = 0;
        EXPECT_EQ(platform::QUOR_ERf_TxPusch_V5_r(Id(), 10000, &request, &status), 0);
        const std::optional<quorsim::etdpd::Readings> readings = quorsim::etdpd::Evaluate(Id());
        EXPECT_TRUE(readings.has_value());
        EXPECT_EQ(platform::QUOR_ERf_StopTestMode_r(Id(), 5000), 0);
        return readings.value_or(quorsim::etdpd::Readings{});
    }

    std::vector<quorsim::JournalEntry> Calls(const std::string& function) const {
        std::vector<quorsim::JournalEntry> out;
        for (const quorsim::JournalEntry& e : quorsim::journal::EntriesOf(Id())) {
            if (e.function == function) {
                out.push_back(e);
            }
        }
        return out;
    }
};

}  // namespace smart_char_testing
}  // namespace QUORCalibrationLibrary
