#pragma once
// A driver-test handle whose WCDMA and TD-SCDMA capability records the test writes; every
// other capability question goes to the target layer over the simulated phone.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "items/base/driver_test_support.h"

namespace QUORCalibrationLibrary {
namespace wcdma_testing {

inline S_WCDMA_UE_CAPABILITY g_wcdma{};
// The phone's own record while unset.
inline std::optional<S_TDSCDMA_UE_CAPABILITY> g_tdscdma;
// The WCDMA carkit mapping the phone answers, when a test sets one.
inline std::optional<std::vector<S_CARKIT_MAP_LEGACY_ENTRY>> g_wcdmaCarkits;

class CWcdmaRecordTargetInformation : public ITargetInformation {
  public:
    explicit CWcdmaRecordTargetInformation(IItemHandle& handle)
        : m_inner(BuildQuorTargetInformation(handle)) {}
    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override {
        m_inner->GetPlatformSupportInfo(info);
    }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) override {
        m_inner->SetPlatformSupportInfo(info);
    }
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) override {
        m_inner->GetGgeUeCapability(capability);
    }
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override { m_inner->GetGgeCalSeqInfo(info); }
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability) override {
        if (g_tdscdma) {
            *capability = *g_tdscdma;
        } else {
            m_inner->GetTdscdmaUeCapability(capability);
        }
    }
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) override { *capability = g_wcdma; }
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) override {
        m_inner->GetC2kUeCapability(capability);
    }
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) override {
        m_inner->GetMmC2kUeCapability(capability);
    }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        return m_inner->GetLteUeCapability();
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) override {
        m_inner->GetNrUeCapability(record);
    }
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) override {
        m_inner->GetMmrfUeCapability(capability);
    }
    void GetCarkitMapInfo(CarkitMapRecord* record) override {
        m_inner->GetCarkitMapInfo(record);
        if (g_wcdmaCarkits) {
            record->wcdma = *g_wcdmaCarkits;
        }
    }
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat,
                                             const std::vector<uint16_t>* bands) override {
        return m_inner->GetTasVerifyList(rat, bands);
    }
    bool IsLabTuningSupported() override { return m_inner->IsLabTuningSupported(); }
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        m_inner->GetMmrfAfcSetting(value1, value2, value3, value4, value5);
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override {
        m_inner->SetMmrfAfcSetting(value1, value2, value3, value4, value5);
    }
    int16_t GetAfcDac() override { return m_inner->GetAfcDac(); }
    bool SetAfcDac(uint32_t dac) override { return m_inner->SetAfcDac(dac); }
    bool SetMmrfToolUsage(uint32_t ratMask, int mode) override {
        return m_inner->SetMmrfToolUsage(ratMask, mode);
    }
    bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* routes) override {
        return m_inner->GetMultiCplRouteInfo(rat, routes);
    }
    void GetShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh) override {
        m_inner->GetShareRouteTable(table, refresh);
    }

  private:
    std::unique_ptr<ITargetInformation> m_inner;
};

inline std::unique_ptr<ITargetInformation> BuildWcdmaRecordTargetInformation(IItemHandle& handle) {
    return std::make_unique<CWcdmaRecordTargetInformation>(handle);
}

// Bands 1 to `bands` supported, no other capability.
inline S_WCDMA_UE_CAPABILITY PhoneWithBands(uint32_t bands) {
    S_WCDMA_UE_CAPABILITY record{};
    record.bandSupport = (1u << bands) - 1u;
    return record;
}

class WcdmaHandleTest : public driver_testing::DriverTest {
  protected:
    void SetUp() override {
        g_wcdma = PhoneWithBands(9);
        g_tdscdma.reset();
        g_wcdmaCarkits.reset();
        DriverTest::SetUp();
        DescribeBenchPhone(g_wcdma);
        m_wcdmaFactory =
            std::make_unique<ScopedTargetInformationFactory>(&BuildWcdmaRecordTargetInformation);
        handle_->ResetTargetInfo();
    }
    void TearDown() override {
        DriverTest::TearDown();
        m_wcdmaFactory.reset();
    }
    // Takes the record for the objects built from now on.
    void UsePhone(const S_WCDMA_UE_CAPABILITY& record) {
        g_wcdma = record;
        DescribeBenchPhone(record);
        handle_->ResetTargetInfo();
    }
    // The bench phone sends the same capability words, so that what it answers of its bands
    // (its calibration information) agrees with the record the objects read.
    void DescribeBenchPhone(const S_WCDMA_UE_CAPABILITY& record) {
        quorsim::capability::CapabilityProfile profile = quorsim::capability::Profile(Id());
        const uint32_t words[] = {record.capability, record.bandSupport, record.rxdBandSupport,
                                  record.paDriftBandSupport, record.dpdBandSupport};
        const auto* bytes = reinterpret_cast<const uint8_t*>(words);
        profile.records["QUOR_3Grf_QueryUeCapability_r"].assign(bytes, bytes + sizeof words);
        quorsim::capability::SetProfile(Id(), profile);
    }
    void UseTdscdmaPhone(const S_TDSCDMA_UE_CAPABILITY& record) {
        g_tdscdma = record;
        handle_->ResetTargetInfo();
    }
    // The AFC DAC in the phone's NVRAM, from which the handle loads its value.
    void SeedNvramDac(uint16_t dac) {
        const char* const lid = "NVRAM_EF_L1_AFCDATA_LID";
        quorsim::PhoneProfile profile = quorsim::phone::Profile(Id());
        profile.nvramRecords[lid] = {8, 1};
        quorsim::phone::SetProfile(Id(), profile);
        ASSERT_TRUE(quorsim::phone::SetNvramRecord(
            Id(), lid, 1,
            {static_cast<uint8_t>(dac), static_cast<uint8_t>(dac >> 8), 0, 0, 9, 9, 9, 9}));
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

    std::unique_ptr<ScopedTargetInformationFactory> m_wcdmaFactory;
};

}  // namespace wcdma_testing
}  // namespace QUORCalibrationLibrary
