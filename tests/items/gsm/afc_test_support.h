#pragma once
// The crystal item tests: a GSM handle on the simulated bench whose target information also
// answers a chosen WCDMA AFC bitmap and keeps the multi-mode AFC setting the items write, a
// phone with the crystal records, and a crystal of known zero and slope.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/gsm_test_support.h"

namespace QUORCalibrationLibrary {
namespace afc_testing {

inline uint32_t g_wcdmaAfcBitmap = 0;
struct MmrfAfcSetting {
    uint16_t value1 = 0;
    uint32_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
    uint16_t value5 = 0;
    int writes = 0;
};
inline MmrfAfcSetting g_mmrfSetting;

class AfcTarget : public gsm_testing::FakeGsmTarget {
  public:
    using FakeGsmTarget::FakeGsmTarget;
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override {
        *capability = S_WCDMA_UE_CAPABILITY{};
        capability->calibrationItems[2] = g_wcdmaAfcBitmap;
    }
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        *value1 = g_mmrfSetting.value1;
        *value2 = g_mmrfSetting.value2;
        *value3 = g_mmrfSetting.value3;
        *value4 = g_mmrfSetting.value4;
        *value5 = g_mmrfSetting.value5;
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override {
        g_mmrfSetting = {*value1, *value2, *value3, *value4, *value5, g_mmrfSetting.writes + 1};
    }
};

inline std::unique_ptr<ITargetInformation> BuildAfcTarget(IItemHandle& handle) {
    return std::make_unique<AfcTarget>(handle);
}

inline constexpr char kAfcLid[] = "NVRAM_EF_L1_AFCDATA_LID";
inline constexpr char kWcdmaAfcLid[] = "NVRAM_EF_UL1_AFCDAC_LID";
inline constexpr char kTdscdmaAfcLid[] = "NVRAM_EF_ZEB_TL1_AFC_DATA_LID";
// Longer than the fields, so that a write that clobbers the rest shows.
inline constexpr uint32_t kCrystalRecordLength = 16;

// The phone holds the crystal records of GSM, WCDMA and TD-SCDMA, filled with bytes the items
// do not own, which must survive their writes.
inline void DefineCrystalRecords(int id) {
    quorsim::PhoneProfile profile = quorsim::phone::Profile(id);
    for (const char* lid : {kAfcLid, kWcdmaAfcLid, kTdscdmaAfcLid}) {
        profile.nvramRecords[lid] = {kCrystalRecordLength, 1};
    }
    quorsim::phone::SetProfile(id, profile);
    for (const char* lid : {kAfcLid, kWcdmaAfcLid, kTdscdmaAfcLid}) {
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(
            id, lid, 1, std::vector<uint8_t>(kCrystalRecordLength, 0x5A)));
    }
}

// A crystal that gives zero error at `zeroDac` and `hzPerStep` at (band, ARFCN)'s downlink,
// at the reference temperature; returns that downlink in MHz.
inline double UseCrystalOf(int id, int zeroDac, double hzPerStep, uint32_t band, uint32_t arfcn) {
    double downlinkMHz = 0.0;
    EXPECT_EQ(BenchGsmCarrierMHz(band, arfcn, true, &downlinkMHz), 0);
    quorsim::PhoneTruth truth = quorsim::truth::Of(id);
    truth.crystal.centreDac = zeroDac;
    truth.crystal.offsetPpb = 0.0;
    truth.crystal.ppbPerDacStep = hzPerStep * 1000.0 / downlinkMHz;
    truth.thermal.chamberC = truth.crystal.tempRefC;
    truth.thermal.selfHeatingC = 0.0;
    quorsim::truth::Set(id, truth);
    return downlinkMHz;
}

class CrystalTest : public gsm_testing::GsmBaseTest {
  protected:
    void SetUp() override {
        GsmBaseTest::SetUp();
        g_wcdmaAfcBitmap = 0;
        g_mmrfSetting = MmrfAfcSetting{};
        gsmFactory_.reset();
        gsmFactory_ = std::make_unique<ScopedTargetInformationFactory>(&BuildAfcTarget);
        handle_->ResetTargetInfo();
        // Every band's Tx and Rx path reaches the instrument by carkit 1.
        for (int bandIndex = 0; bandIndex < 4; ++bandIndex) {
            for (int type : {RF_PORT_TYPE_TX, RF_PORT_TYPE_RX}) {
                quorsim::ports::SetBandCarkit(quorsim::SimRat::kGsm, bandIndex, type, 1);
                quorsim::ports::SetPort(quorsim::SimRat::kGsm, bandIndex, 1, type, 1 + type);
            }
        }
        const std::string calPath = folder_.File("result.cal");
        std::FILE* cal = std::fopen(calPath.c_str(), "wb");
        ASSERT_NE(cal, nullptr);
        std::fclose(cal);
        handle_->SetCalibrationResult(std::make_unique<TIniFile>(calPath.c_str()));
        ASSERT_EQ(handle_->GetCalibrationResult()->EnsureLoaded(), E_INI_FILE_OK);
        DefineCrystalRecords(Id());
    }

    // This DUT's crystal, as UseCrystalOf shapes it.
    double UseCrystal(int zeroDac, double hzPerStep, uint32_t band, uint32_t arfcn) {
        return UseCrystalOf(Id(), zeroDac, hzPerStep, band, arfcn);
    }

    // A little-endian field of a record the phone holds; -1 when it holds none.
    int64_t RecordField(const char* lid, size_t offset, size_t size, bool isSigned) {
        return driver_testing::NvramRecordField(Id(), lid, offset, size, isSigned);
    }

    TIniFile& CalibrationData() { return *handle_->GetCalibrationResult(); }

    // The status codes delivered to the caller, in order.
    std::vector<uint32_t> DeliveredCodes() const {
        std::vector<uint32_t> codes;
        for (const driver_testing::DeliveredStatus& status : driver_testing::g_statuses) {
            codes.push_back(status.code);
        }
        return codes;
    }
};

}  // namespace afc_testing
}  // namespace QUORCalibrationLibrary
