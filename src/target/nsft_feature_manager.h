#pragma once
// NsftFeatureManager: the NSFT feature switches of one test object (LTE 6 or NR 7). It owns
// the modem data provider and the three features, loads them once while the test reads its
// common settings, and hands them to the test code; the owner releases them at the end.

#include <cstdint>
#include <list>
#include <memory>

#include "handle_view/item_handle_view.h"
#include "target/modem_data_provider.h"
#include "target/nsft_features.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

class NsftFeatureManager {
  public:
    // Handle id and CFG file from the handle; builds the provider over it.
    NsftFeatureManager(IItemHandle* handle, CQuorErrorStatus* status, TestFrameworkLogger* logger,
                       uint32_t rat, void* context);
    // The manager owns the provider given.
    NsftFeatureManager(uint32_t handleId, CQuorErrorStatus* status, TestFrameworkLogger* logger,
                       TIniFile* configuration, uint32_t rat, void* context,
                       IModemDataProvider* provider);
    ~NsftFeatureManager();
    NsftFeatureManager(const NsftFeatureManager&) = delete;
    NsftFeatureManager& operator=(const NsftFeatureManager&) = delete;

    bool CreateFeatures();
    // Each feature's Init in order; false with the feature's own error, or with 3000 "Load
    // feature failed" when it set none.
    bool LoadFeatures();
    void ReleaseFeatures();
    IModemDataProvider* GetModemDataProvider() { return m_provider.get(); }

    NsftFeatureRx4ToneSens* Rx4ToneSens() { return m_rx4ToneSens; }
    NsftFeatureTestPathString* TestPathString() { return m_testPathString; }
    NsftFeatureFixedGainRssi* FixedGainRssi() { return m_fixedGainRssi; }

  private:
    std::list<std::unique_ptr<INsftFeature>> m_features;
    NsftFeatureRx4ToneSens* m_rx4ToneSens = nullptr;
    NsftFeatureTestPathString* m_testPathString = nullptr;
    NsftFeatureFixedGainRssi* m_fixedGainRssi = nullptr;
    uint32_t m_handleId;
    CQuorErrorStatus m_ownStatus;
    CQuorErrorStatus* m_status;
    TestFrameworkLogger* m_logger;
    TIniFile* m_configuration;
    uint32_t m_rat;
    void* m_context;
    std::unique_ptr<IModemDataProvider> m_provider;
};

}  // namespace QUORCalibrationLibrary
