#pragma once
// The TD-SCDMA item tests: a real handle on the simulated bench whose phone is the bench's
// five-band TD-SCDMA phone (Tx port 1, Rx port 2 on carkit 1), with a CFG and an INI file of
// initial values the test writes, a calibration-data file, and a link whose true and
// configured losses the test chooses. Expected values come from the CFG text and the phone's
// truth record, never from the items.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "items/base/driver_test_support.h"
#include "quorsim/capability_records.h"

namespace QUORCalibrationLibrary {
namespace tdscdma_testing {

inline constexpr int kCarkit = 1;
inline constexpr int kTxPort = 1;
inline constexpr int kRxPort = 2;

struct Link {
    double trueTxDb = 1.0;
    double configuredTxDb = 1.0;
    double trueRxDb = 1.5;
    double configuredRxDb = 1.5;
};

class TdscdmaItemTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_TRUE(quorsim::phone::ApplyNamedProfile(Id(), "Tdscdma"));
        phone_.bandSupport = 0x1F;
        DescribePhone();
        UseLink(Link{});
        handle_->SetCalibrationResult(
            std::make_unique<TIniFile>(WriteFile("result.cal", "").c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        UseIni("");
        UseCfg("");
    }

    // Takes phone_ as the phone's TD-SCDMA capability for the objects built from now on.
    void DescribePhone() {
        quorsim::capability::Describe(Id(), phone_);
        handle_->ResetTargetInfo();
    }

    // The true loss of the DUT's Tx and Rx connections and the cable loss the instrument knows
    // of them, flat over every NV band.
    void UseLink(const Link& link) {
        for (int band = 0; band < 5; ++band) {
            quorsim::ports::SetBandLoss(quorsim::SimRat::kTdscdma, band, RF_PORT_TYPE_TX, kCarkit,
                                        {{8000, link.configuredTxDb}});
            quorsim::ports::SetBandLoss(quorsim::SimRat::kTdscdma, band, RF_PORT_TYPE_RX, kCarkit,
                                        {{8000, link.configuredRxDb}});
        }
        quorsim::rf::SetTrueLoss(Id(), kTxPort, RF_PORT_TYPE_TX, {{8000, link.trueTxDb}});
        quorsim::rf::SetTrueLoss(Id(), kRxPort, RF_PORT_TYPE_RX, {{8000, link.trueRxDb}});
    }

    // Makes `text` the handle's INI file of initial values.
    void UseIni(const std::string& text) {
        handle_->SetIni(std::make_unique<TIniFile>(WriteFile("initial.ini", text).c_str()));
        ASSERT_EQ(handle_->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
    }

    TIniFile& CalibrationData() { return *handle_->GetCalibrationResult(); }

    // A record the phone holds, `length` bytes of `fill`, so that a write that clobbers the
    // bytes an item does not own shows.
    void SeedRecord(const char* lid, uint32_t length, uint8_t fill) {
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[lid] = {length, 1};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(
            quorsim::phone::SetNvramRecord(Id(), lid, 1, std::vector<uint8_t>(length, fill)));
    }

    int64_t RecordField(const char* lid, size_t offset, size_t size, bool isSigned = false) {
        return driver_testing::NvramRecordField(Id(), lid, offset, size, isSigned);
    }

    // The call fails on its `nth` call from now on this DUT.
    void Fail(const char* function, unsigned int nth = 1) {
        quorsim::FailureSpec spec;
        spec.function = function;
        spec.nthCall = nth;
        spec.times = 1;
        spec.handle = Id();
        spec.errorText = "injected";
        quorsim::failures::Inject(spec);
    }

    // The fields of every journalled call of the function on this DUT.
    std::vector<std::string> FieldsOf(const std::string& function) const {
        std::vector<std::string> fields;
        for (const quorsim::JournalEntry& entry : quorsim::journal::EntriesOf(Id())) {
            if (entry.function == function) {
                fields.push_back(entry.fields);
            }
        }
        return fields;
    }

    quorsim::capability::TdscdmaPhone phone_;
};

}  // namespace tdscdma_testing
}  // namespace QUORCalibrationLibrary
