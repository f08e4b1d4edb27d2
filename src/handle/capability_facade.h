#pragma once
// The capability answers of one handle: the platform support, the per-RAT UE capabilities,
// the carkit map, the TAS verify lists, which RATs the phone supports and its modem
// generation. Every answer comes from the target information of the run, built through the
// registered factory on first use and dropped by a reset; without a factory every record
// answers zero. The modem generation is worked out once and kept across runs of the slot.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "QUORCalibrationLibraryTypes.h"
#include "foundation/status/quor_status.h"
#include "handle/handle_logger.h"
#include "handle_view/item_handle_view.h"
#include "handle_view/target_information.h"

namespace QUORCalibrationLibrary {

class CapabilityFacade {
  public:
    // The factory is given the owning handle, which outlives the facade.
    CapabilityFacade(IItemHandle& handle, HandleLogger& logger)
        : m_handle(handle), m_logger(logger) {}

    CapabilityFacade(const CapabilityFacade&) = delete;
    CapabilityFacade& operator=(const CapabilityFacade&) = delete;

    uint8_t GetModemGenerationByLteCapability();
    uint8_t GetModemGenerationByNrCapability();
    // Throws what a failed capability query threw, again on every later call until the next
    // phone.
    uint8_t GetModemGenerationByCapability();
    // A kept generation of 0 (no modem answered), or a failed lookup, is asked again for the
    // next phone.
    void ForgetMissingModemGeneration();
    static bool MapModemGeneration(uint32_t source, uint8_t* generation);

    S_PLATFORM_SUPPORT_INFO* GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info);
    void SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info);
    S_GGE_UE_CAPABILITY* GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability);
    S_GGE_CAL_SEQ_INFO* GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info);
    S_TDSCDMA_UE_CAPABILITY* GetTdscdmaUeCapability(S_TDSCDMA_UE_CAPABILITY* capability);
    S_WCDMA_UE_CAPABILITY* GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability);
    S_C2K_UE_CAPABILITY* GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability);
    S_MMC2K_UE_CAPABILITY* GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability);
    const S_LTE_UE_CAPABILITY_RECORD* GetLteUeCapability();
    S_NR_UE_CAPABILITY_RECORD* GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record);
    S_MMRF_UE_CAPABILITY* GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability);
    CarkitMapRecord* GetCarkitMapInfo(CarkitMapRecord* record);
    MMTST_TAS_VERIFY_LIST_T GetTasVerifyList(uint32_t rat, const std::vector<uint16_t>* bands);
    void GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3, uint32_t* value4,
                           uint16_t* value5);
    void SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2, const uint32_t* value3,
                           const uint32_t* value4, const uint16_t* value5);
    int16_t GetAfcDac();
    bool SetAfcDac(uint32_t dac);
    bool SetMmrfToolUsage(uint32_t ratMask, int mode);
    bool GetMultiCplRouteInfo(uint32_t rat, std::vector<MMRfMultiCplRouteEntry>* routes);
    std::vector<MMRfShareRouteRow>* GetShareRouteTable(std::vector<MMRfShareRouteRow>* table,
                                                       uint8_t refresh);
    bool QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table, uint8_t refresh);

    bool IsRatSupported(E_RAT_INDEX_T rat);
    // Whether the phone's LTE RF generation is 3 or newer, asked anew; false without target
    // information.
    bool IsLabTuningSupported();
    uint16_t IsRatSupportedByUeCapability(E_RAT_INDEX_T rat);

    // Builds fresh target information, or none when that fails; never throws.
    void ResetTargetInfo();
    void DropTargetInformation();
    ITargetInformation* GetTargetInformation() { return m_targetInformation.get(); }
    // Dropped with the target information.
    TargetHelperStore& GetTargetHelpers() { return m_helpers; }

  private:
    ITargetInformation* TargetInformation();

    IItemHandle& m_handle;
    HandleLogger& m_logger;
    std::unique_ptr<ITargetInformation> m_targetInformation;
    TargetHelperStore m_helpers;
    uint8_t m_modemGenerationKnown = 0;
    uint8_t m_modemGeneration = 0;
    std::exception_ptr m_modemGenerationFailure;
};

}  // namespace QUORCalibrationLibrary
