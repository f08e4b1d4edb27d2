#pragma once
// The W-coefficient item tests: a GSM phone on the bench whose capability names the W
// calibration, with the special-coefficient NVRAM record, a result file, and helpers that
// write the W configuration and read the phone's points.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_test_support.h"
#include "items/gsm/gsm_agc_w_coef_class.h"
#include "quorsim/gsm_w_coef.h"

namespace QUORCalibrationLibrary {
namespace w_coef_testing {

using gsm_testing::g_calSeq;
using gsm_testing::g_gge;

inline constexpr uint32_t kWItem = 9;
inline constexpr uint32_t kGl1Item = 48;
inline constexpr uint32_t kRecordLength = 160;
inline constexpr uint16_t kPointArfcn[16] = {204, 40,  536, 586, 636, 685, 736, 786,
                                             836, 874, 536, 586, 645, 686, 736, 786};

// A 16-bit field of a band's record (band 1 first) in the phone's calibration sequence.
inline void PutCalSeqShort(uint32_t band, size_t offset, int16_t value) {
    std::memcpy(g_calSeq.bytes + (band - 1) * sizeof(GsmCalSeqBandRecord) + offset, &value,
                sizeof value);
}

// The W capability word: supported, at a level.
constexpr uint16_t WCapability(uint16_t level) {
    return static_cast<uint16_t>(level << 2 | 0x2);
}

inline std::string Join(const std::vector<int16_t>& values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        text += (i == 0 ? "" : ",") + std::to_string(values[i]);
    }
    return text;
}

class WCoefTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[kWCoefNvramLid] = {kRecordLength, 1};
        quorsim::phone::SetProfile(Id(), profile);
        g_gge.rfChipId = 0x1000000A;
        g_gge.calibrationItems[kWItem] = WCapability(3);
        // Every band's Rx ports on instrument ports 1 (main) and 2 (diversity) by carkit 3.
        for (int band = 0; band <= 4; ++band) {
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_RX, 3);
            quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, band, RF_PORT_TYPE_RXD, 3);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_RX, 1);
            quorsim::ports::SetPort(quorsim::SimRat::kGsm, band, 3, RF_PORT_TYPE_RXD, 2);
        }
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(folder_.File("result.ini").c_str()));
    }

    // A blank phone and empty journal, log and statuses for the next case of a table.
    void Fresh() {
        quorsim::failures::Clear();
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        quorsim::phone::SetProfile(Id(), profile);
        quorsim::gsm_w::Blank(Id());
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(
            folder_.File("result" + std::to_string(++results_) + ".ini").c_str()));
        quorsim::journal::Clear();
        driver_testing::g_statuses.clear();
        driver_testing::g_lines.clear();
    }

    // The W section and the common GSM and driver settings.
    void UseWCfg(const std::string& mode, const std::string& negativeIfBand, int retryCount,
                 const std::string& bank = "0x1E", const std::string& extra = "") {
        UseCfg("[ShareLibrary Settings]\nCalibration Retry Count=0\n[Frequency Bank]\nbank=" +
               bank + "\n[W coefficient calibration]\nW_CALIBRATION_MODE=" + mode +
               "\nW_NEGATIVE_IF_CALIBRATION_BAND=" + negativeIfBand +
               "\nW_RETRY_COUNT=" + std::to_string(retryCount) + "\n" + extra);
    }

    void MarkBad(std::set<uint32_t> arfcns) {
        quorsim::gsm_w::WTruth truth = quorsim::gsm_w::Truth(Id());
        truth.badArfcns = std::move(arfcns);
        quorsim::gsm_w::SetTruth(Id(), truth);
    }

    // The W arrays of the phone's special-coefficient record.
    RfSpecialCoefRecord NvramCoefficients() {
        RfSpecialCoefRecord record{};
        const auto bytes = quorsim::phone::NvramRecord(Id(), kWCoefNvramLid);
        if (bytes && bytes->size() >= sizeof record) {
            std::memcpy(&record, bytes->data(), sizeof record);
        }
        return record;
    }

    // The ARFCNs of the calls of a command, in order, from the journal.
    std::vector<uint32_t> ArfcnsOf(const char* function) {
        std::vector<uint32_t> arfcns;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find("arfcn=");
            if (entry.function == function && at != std::string::npos) {
                arfcns.push_back(static_cast<uint32_t>(std::stoul(entry.fields.substr(at + 6))));
            }
        }
        return arfcns;
    }

    std::string Result(const char* section, const char* key) {
        return handle_->GetCalibrationResult()->ReadString(section, key, "(none)");
    }

    // Statuses the handle reported with this code.
    size_t Reported(uint32_t code) {
        size_t count = 0;
        for (const auto& status : driver_testing::g_statuses) {
            count += status.code == code ? 1 : 0;
        }
        return count;
    }

    int results_ = 0;
};

}  // namespace w_coef_testing
}  // namespace QUORCalibrationLibrary
