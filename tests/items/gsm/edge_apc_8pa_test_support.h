#pragma once
// The 8-level PA items on the bench: a phone whose EPSK PA is driven by PA control levels
// (each level with a true gain the test chooses) and whose gain-RF steps have true gains, with
// the records the items write longer than their tables, so that a write that clobbers the
// rest shows.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "edge_apc_test_support.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "platform/quor_core_epsk_pa_records.h"

namespace QUORCalibrationLibrary {
namespace edge_testing {

inline constexpr char kRfSpecialCoef[] = "NVRAM_EF_L1_RFSPECIALCOEF_LID";
inline constexpr char kGainRfRecord[] = "NVRAM_EF_L1_GAINRF_LID";
inline constexpr uint32_t kRecordLength = 700;

class EightLevelPaTest : public EdgeApcTest {
  protected:
    void SetUp() override {
        EdgeApcTest::SetUp();
        g_gge.calibrationItems[kGgeItemTxPcl] = 0x3 | (1u << 9);
        for (int band = 1; band <= 4; ++band) {
            quorsim::TxChainTruth& tx = truth_.tx[{quorsim::SimRat::kGsm, band}];
            tx.tiltDbPer100MHz = 0.0;
            for (int level = 0; level < 16; ++level) {
                tx.paLevelGainDb[level] = TrueGainDb(band, level);
            }
        }
        quorsim::truth::Set(Id(), truth_);
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.eightLevelPa = true;
        profile.nvramRecords[kGainRfRecord].length = kRecordLength;
        quorsim::phone::SetProfile(Id(), profile);
    }

    // A true gain per band and level that no initial gain matches.
    static double TrueGainDb(int band, int level) { return 4.0 + 0.55 * level + 0.8 * band; }

    // The phone's RF special-coefficient record: a table whose every level names its band and
    // index, and a tail of 0xA5 behind it.
    void SeedPhoneTable() {
        std::vector<uint8_t> bytes(kRecordLength, 0xA5);
        EpskPaOctLevelTable table{};
        for (int b = 0; b < 4; ++b) {
            for (int k = 0; k < 16; ++k) {
                table.level[b][k] = {static_cast<int16_t>(30 + k), static_cast<uint8_t>(50 + b), 0,
                                     static_cast<uint16_t>(1000 + 100 * b + k)};
            }
        }
        std::memcpy(bytes.data(), &table, sizeof table);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(Id(), kRfSpecialCoef, 1, bytes));
        seeded_ = table;
    }
    EpskPaOctLevelTable PhoneTable(std::vector<uint8_t>* record = nullptr) {
        const auto bytes = quorsim::phone::NvramRecord(Id(), kRfSpecialCoef);
        EpskPaOctLevelTable table{};
        if (bytes && bytes->size() >= sizeof table) {
            std::memcpy(&table, bytes->data(), sizeof table);
            if (record != nullptr) {
                *record = *bytes;
            }
        }
        return table;
    }
    // The gains of every run-time PA command of a band, in order.
    std::vector<std::vector<int>> RuntimeGains(int band) {
        std::vector<std::vector<int>> sent;
        const std::string ofBand = "band=" + std::to_string(band) + " gains=";
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            const size_t at = entry.fields.find(ofBand);
            if (entry.function != "QUOR_Rf_EPSK_SetTxPaOctLevData_Ex_r" ||
                at == std::string::npos) {
                continue;
            }
            std::vector<int> gains;
            std::string list = entry.fields.substr(at + ofBand.size());
            for (size_t from = 0; from < list.size();) {
                const size_t comma = list.find(',', from);
                gains.push_back(std::stoi(list.substr(from, comma - from)));
                from = comma == std::string::npos ? list.size() : comma + 1;
            }
            sent.push_back(gains);
        }
        return sent;
    }
    // The "TX PCL table" gain limits that admit every gain of the bands.
    static std::string WideGainLimits() {
        std::string text;
        for (const char* band : {"GSM850", "GSM900", "DCS1800", "PCS1900"}) {
            text += std::string(band) +
                    " EDGE TPC PA GAIN MAX=50,50,50,50,50,50,50,50,50,50,50,50,"
                    "50,50,50,50\n";
        }
        return text;
    }

    EpskPaOctLevelTable seeded_{};
};

}  // namespace edge_testing
}  // namespace QUORCalibrationLibrary
