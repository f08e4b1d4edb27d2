#pragma once
// IModemDataProvider: what the NSFT feature switches may know of the phone: its capability
// records, its modem generation and the attributes of its test paths. ModemDataProvider, the
// one implementation over a handle, takes a snapshot of the records of its RAT (6 LTE, 7 NR)
// and the multi-mode RF block when it is built, asks the generation once, and answers the
// test-path attributes through the NSFT route agent of that RAT; later changes on the handle
// do not reach it. A provider for another RAT holds zero records, generation -1 and no route
// agent.

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"
#include "target/test_framework_logger.h"

namespace QUORCalibrationLibrary {

// The attributes of a Tx or Rx test path by attribute number, each written to the variable
// bound to its number; false when the path or an attribute is missing.
class INsftTestPathAttributes {
  public:
    virtual ~INsftTestPathAttributes() = default;
    virtual bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint32_t*>& attributes,
                                      bool isRx) = 0;
    virtual bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint16_t*>& attributes,
                                      bool isRx) = 0;
};

class IModemDataProvider {
  public:
    IModemDataProvider(uint32_t handleId, CQuorErrorStatus* status, TestFrameworkLogger* logger,
                       TIniFile* configuration, uint32_t rat, void* context);
    virtual ~IModemDataProvider();
    IModemDataProvider(const IModemDataProvider&) = delete;
    IModemDataProvider& operator=(const IModemDataProvider&) = delete;

    virtual int32_t GetModemGenType() = 0;
    virtual int32_t GetNrGenerationVersion() = 0;
    virtual int32_t GetLteGenerationVersion() = 0;
    virtual const S_NR_UE_CAPABILITY_RECORD* GetNrCapability() = 0;
    virtual const S_LTE_UE_CAPABILITY_RECORD* GetLteCapability() = 0;
    virtual const S_MMRF_UE_CAPABILITY* GetMmrfCapability() = 0;
    virtual bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint32_t*>& attributes,
                                      bool isRx) = 0;
    virtual bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint16_t*>& attributes,
                                      bool isRx) = 0;

  protected:
    uint32_t m_handleId;
    CQuorErrorStatus* m_status;
    TestFrameworkLogger* m_logger;
    TIniFile* m_configuration;
    uint32_t m_rat;
    void* m_context;
    int32_t m_modemGeneration = -1;
    std::unique_ptr<INsftTestPathAttributes> m_routeAgent;
    int32_t m_nrGenerationVersion = 0;
    S_NR_UE_CAPABILITY_RECORD m_nrCapability{};
    int32_t m_lteGenerationVersion = 0;
    std::unique_ptr<S_LTE_UE_CAPABILITY_RECORD> m_lteCapability;
    S_MMRF_UE_CAPABILITY m_mmrfCapability{};
};

class ModemDataProvider : public IModemDataProvider {
  public:
    ModemDataProvider(uint32_t handleId, CQuorErrorStatus* status, TestFrameworkLogger* logger,
                      TIniFile* configuration, uint32_t rat, void* context, IItemHandle* handle);
    ~ModemDataProvider() override;

    int32_t GetModemGenType() override { return m_modemGeneration; }
    int32_t GetNrGenerationVersion() override { return m_nrGenerationVersion; }
    int32_t GetLteGenerationVersion() override { return m_lteGenerationVersion; }
    const S_NR_UE_CAPABILITY_RECORD* GetNrCapability() override { return &m_nrCapability; }
    const S_LTE_UE_CAPABILITY_RECORD* GetLteCapability() override { return m_lteCapability.get(); }
    const S_MMRF_UE_CAPABILITY* GetMmrfCapability() override { return &m_mmrfCapability; }
    // False without a route agent.
    bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint32_t*>& attributes,
                              bool isRx) override;
    bool GetTestPathAttribute(uint16_t testPath, std::map<uint32_t, uint16_t*>& attributes,
                              bool isRx) override;

    // The source of the test-path attributes: the RAT's NSFT route agent.
    void UseRouteAgent(std::unique_ptr<INsftTestPathAttributes> routeAgent) {
        m_routeAgent = std::move(routeAgent);
    }

  private:
    IItemHandle* m_handle;
};

}  // namespace QUORCalibrationLibrary
