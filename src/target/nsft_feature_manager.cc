#include "target/nsft_feature_manager.h"

namespace QUORCalibrationLibrary {

NsftFeatureManager::NsftFeatureManager(IItemHandle* handle, CQuorErrorStatus* status,
                                       TestFrameworkLogger* logger, uint32_t rat, void* context)
    : m_handleId(handle != nullptr ? handle->GetHandleId() : 0),
      m_status(status != nullptr ? status : &m_ownStatus),
      m_logger(logger),
      m_configuration(handle != nullptr ? handle->GetCfg() : nullptr),
      m_rat(rat),
      m_context(context),
      m_provider(std::make_unique<ModemDataProvider>(m_handleId, m_status, logger, m_configuration,
                                                     rat, context, handle)) {
    CreateFeatures();
}

NsftFeatureManager::NsftFeatureManager(uint32_t handleId, CQuorErrorStatus* status,
                                       TestFrameworkLogger* logger, TIniFile* configuration,
                                       uint32_t rat, void* context, IModemDataProvider* provider)
    : m_handleId(handleId),
      m_status(status != nullptr ? status : &m_ownStatus),
      m_logger(logger),
      m_configuration(configuration),
      m_rat(rat),
      m_context(context),
      m_provider(provider) {
    CreateFeatures();
}

NsftFeatureManager::~NsftFeatureManager() {
    ReleaseFeatures();
}

bool NsftFeatureManager::CreateFeatures() {
    auto rx4 = std::make_unique<NsftFeatureRx4ToneSens>(
        m_handleId, m_status, m_logger, m_configuration, m_rat, m_context, m_provider.get());
    m_rx4ToneSens = rx4.get();
    m_features.push_back(std::move(rx4));
    auto path = std::make_unique<NsftFeatureTestPathString>(
        m_handleId, m_status, m_logger, m_configuration, m_rat, m_context, m_provider.get());
    m_testPathString = path.get();
    m_features.push_back(std::move(path));
    auto rssi = std::make_unique<NsftFeatureFixedGainRssi>(
        m_handleId, m_status, m_logger, m_configuration, m_rat, m_context, m_provider.get());
    m_fixedGainRssi = rssi.get();
    m_features.push_back(std::move(rssi));
    return true;
}

bool NsftFeatureManager::LoadFeatures() {
    if (m_logger != nullptr) {
        m_logger->Log(2, "-------------- Load NSFT Features--------------");
    }
    m_status->SetError(999, "");
    for (const std::unique_ptr<INsftFeature>& feature : m_features) {
        if (feature->Init()) {
            if (m_logger != nullptr) {
                m_logger->Log(2, "%s", feature->GetClassName());
            }
            continue;
        }
        if (m_status->GetCode() != 999) {
            return false;
        }
        m_status->SetError(3000, "Load feature failed");
        if (m_logger != nullptr) {
            m_logger->Log(5, "%s", feature->GetClassName());
        }
        return false;
    }
    if (m_logger != nullptr) {
        m_logger->Log(2, "-------------- NSFT Feature Manager End --------------");
    }
    return true;
}

void NsftFeatureManager::ReleaseFeatures() {
    m_features.clear();
    m_provider.reset();
}

}  // namespace QUORCalibrationLibrary
