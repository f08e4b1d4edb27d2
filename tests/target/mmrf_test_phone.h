#pragma once
// A phone described by the test: the target information of the handle answers the records
// the test fills in, so the multi-mode RF bases run without the capability agents. Commands
// still go to the simulated bench; the handle's log lines and its CFG file are the test's.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "handle/handle_test_support.h"
#include "handle/library_handle.h"
#include "quorsim/control.h"
#include "quorsim/mmrf_routes.h"
#include "target/mmrf_afc_setting_cache.h"
#include "target/mmrf_rf_capability_tables.h"

namespace QUORCalibrationLibrary {
namespace mmrf_testing {

struct TestPhone {
    S_GGE_UE_CAPABILITY gge{};
    S_WCDMA_UE_CAPABILITY wcdma{};
    S_LTE_UE_CAPABILITY_RECORD lte{};
    // The test's own CA area, written in place: a phone whose area the test shapes.
    std::shared_ptr<LteCaArea> caArea = std::make_shared<LteCaArea>();
    uint8_t* CaArea() {
        lte.caArea = caArea;
        return caArea->data();
    }
    S_NR_UE_CAPABILITY_RECORD nr{};
    S_MMRF_UE_CAPABILITY mmrf{};
    CarkitMapRecord carkits;
    MmrfRfCapabilityTables lteTables;
    MmrfRfCapabilityTables nrTables;
    MMTST_TAS_VERIFY_LIST_T tasVerify;
    std::vector<MMRfShareRouteRow> shareRoutes;
    int16_t afcDac = 0;
};
inline std::unique_ptr<TestPhone> g_phone;
inline std::vector<std::string> g_lines;
inline unsigned int g_shareRouteReads = 0;

inline void QUORCAL_CALL KeepLine(const char* line) {
    g_lines.emplace_back(line);
}
inline size_t LinesWith(const std::string& part) {
    size_t count = 0;
    for (const std::string& line : g_lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The records are the test's; the AFC setting is the handle's own cache over the simulated
// phone.
class TestTargetInformation final : public ITargetInformation {
  public:
    explicit TestTargetInformation(IItemHandle& handle) : m_afcSetting(handle) {}
    void GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) override { *info = {{1, 1, 1}}; }
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO&) override {}
    void GetGgeUeCapability(S_GGE_UE_CAPABILITY* c) override { *c = g_phone->gge; }
    void GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) override { *info = {}; }
    void GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* c) override { *c = {}; }
    void GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* c) override { *c = g_phone->wcdma; }
    void GetC2kUeCapability(S_C2K_UE_CAPABILITY* c) override { *c = {}; }
    void GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* c) override { *c = {}; }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability() override {
        g_phone->lte.tables = &g_phone->lteTables;
        return &g_phone->lte;
    }
    void GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* r) override {
        *r = g_phone->nr;
        r->tables = &g_phone->nrTables;
    }
    void GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* c) override { *c = g_phone->mmrf; }
    void GetCarkitMapInfo(CarkitMapRecord* r) override { *r = g_phone->carkits; }
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t, const std::vector<uint16_t>*) override {
        return g_phone->tasVerify;
    }
    bool IsLabTuningSupported() override { return false; }
    void GetShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t) override {
        ++g_shareRouteReads;
        *table = g_phone->shareRoutes;
    }
    int16_t GetAfcDac() override { return g_phone->afcDac; }
    bool SetAfcDac(uint32_t dac) override {
        g_phone->afcDac = static_cast<int16_t>(dac);
        return true;
    }
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5) override {
        m_afcSetting.Get(value1, value2, value3, value4, value5);
    }
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5) override {
        m_afcSetting.Set(value1, value2, value3, value4, value5);
    }

  private:
    MmrfAfcSettingCache m_afcSetting;
};

inline std::unique_ptr<ITargetInformation> BuildTestTargetInformation(IItemHandle& handle) {
    return std::make_unique<TestTargetInformation>(handle);
}

constexpr uint32_t Capable(uint32_t value) {
    return (value << 2) | 1u;
}

// Gives the handle a CFG file of this text.
inline void UseCfgText(QUORCalibrationLibrary_HANDLE* handle,
                       testing_support::TemporaryFolder& folder, const std::string& text) {
    const std::string path = folder.File("run.cfg");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    handle->SetCfg(std::make_unique<TIniFile>(path.c_str()));
    ASSERT_EQ(handle->GetCfg()->EnsureLoaded(), E_INI_FILE_OK);
}

// Gives the handle an INI file of initial values of this text.
inline void UseIniText(QUORCalibrationLibrary_HANDLE* handle,
                       testing_support::TemporaryFolder& folder, const std::string& text) {
    const std::string path = folder.File("initial.ini");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    handle->SetIni(std::make_unique<TIniFile>(path.c_str()));
    ASSERT_EQ(handle->GetIni()->EnsureLoaded(), E_INI_FILE_OK);
}

class MmrfPhoneTest : public testing_support::OccupiedHandleTest {
  protected:
    MmrfPhoneTest() : OccupiedHandleTest(9) {}

    void SetUp() override {
        quorsim::ResetBench();
        g_lines.clear();
        g_shareRouteReads = 0;
        g_phone = std::make_unique<TestPhone>();
        factory_.emplace(&BuildTestTargetInformation);
        OccupiedHandleTest::SetUp();
        handle_->RegisterLogCallback(&KeepLine);
    }
    void TearDown() override {
        OccupiedHandleTest::TearDown();
        factory_.reset();
        g_phone.reset();
    }

    TestPhone& Phone() { return *g_phone; }
    IItemHandle* Handle() { return handle_; }
    int Id() const { return static_cast<int>(id_); }
    size_t Sent(const char* function) const { return quorsim::journal::Count(function, Id()); }

    // An LTE phone of generation 5 (Corm) and an NR phone of generation 1 (Corm).
    void UseCormPhone() {
        Phone().lte.capability.calibrationItems[kLteItemGenerationVersion] = Capable(5);
        Phone().nr.capability.calibrationItems[kNrItemGenerationVersion] = Capable(1);
    }
    void UseCfg(const std::string& text) { UseCfgText(handle_, folder_, text); }

    testing_support::TemporaryFolder folder_;
    std::optional<ScopedTargetInformationFactory> factory_;
};

}  // namespace mmrf_testing
}  // namespace QUORCalibrationLibrary
