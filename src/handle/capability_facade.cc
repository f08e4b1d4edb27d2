#include "handle/capability_facade.h"

#include <cstring>
#include <exception>

namespace QUORCalibrationLibrary {

namespace {

// The RAT bits of the RAT maps in the MMRF and GSM/EDGE capability words.
uint32_t RatMapBits(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM:
            return 0x01;
        case RAT_INDEX_TDSCDMA:
            return 0x02;
        case RAT_INDEX_C2K:
            return 0x04;
        case RAT_INDEX_WCDMA:
            return 0x08;
        case RAT_INDEX_LTE:
            return 0x30;
        case RAT_INDEX_NR:
            return 0x40;
        default:
            return 0;
    }
}

// The 16-bit word at a byte offset of a record.
template <typename Record>
uint16_t WordAt(const Record& record, size_t offset) {
    static_assert(sizeof(Record) >= 2);
    uint16_t word = 0;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof word);
    return word;
}

const S_LTE_UE_CAPABILITY_RECORD& ZeroLteRecord() {
    static const S_LTE_UE_CAPABILITY_RECORD record{};
    return record;
}

}  // namespace

void CapabilityFacade::ResetTargetInfo() {
    const TargetInformationFactory factory = CurrentTargetInformationFactory();
    std::unique_ptr<ITargetInformation> fresh;
    try {
        fresh = factory != nullptr ? factory(m_handle) : nullptr;
    } catch (...) {
        // The resets run where nothing may pass (occupying and releasing a slot); the first
        // capability question builds it again, inside the run's error handling.
        fresh.reset();
    }
    m_helpers.Clear();
    m_targetInformation.swap(fresh);
}

void CapabilityFacade::DropTargetInformation() {
    m_helpers.Clear();
    m_targetInformation.reset();
}

ITargetInformation* CapabilityFacade::TargetInformation() {
    if (m_targetInformation == nullptr) {
        if (const TargetInformationFactory factory = CurrentTargetInformationFactory()) {
            m_targetInformation = factory(m_handle);
        }
    }
    return m_targetInformation.get();
}

uint8_t CapabilityFacade::GetModemGenerationByLteCapability() {
    try {
        const uint32_t word =
            GetLteUeCapability()->capability.calibrationItems[kLteItemGenerationVersion];
        return IsCapable(word) ? static_cast<uint8_t>(CapabilityValue(word)) : 0;
    } catch (...) {
        m_logger.LogAt(LOG_LEVEL_ERROR,
                       "%s() GetLteUeCapability failed, return invalid generation!",
                       "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                       "GetModemGenerationByLteCapability");
        return 0;
    }
}

uint8_t CapabilityFacade::GetModemGenerationByNrCapability() {
    try {
        S_NR_UE_CAPABILITY_RECORD record{};
        const uint32_t word =
            GetNrUeCapability(&record)->capability.calibrationItems[kNrItemGenerationVersion];
        return IsCapable(word) ? static_cast<uint8_t>(CapabilityValue(word)) : 0;
    } catch (...) {
        m_logger.LogAt(LOG_LEVEL_ERROR, "%s() GetNrUeCapability failed, return invalid generation!",
                       "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                       "GetModemGenerationByNrCapability");
        return 0;
    }
}

uint8_t CapabilityFacade::GetModemGenerationByCapability() {
    if (m_modemGenerationFailure != nullptr) {
        std::rethrow_exception(m_modemGenerationFailure);
    }
    if (m_modemGenerationKnown != 0) {
        return m_modemGeneration;
    }
    try {
        if (IsRatSupported(RAT_INDEX_LTE)) {
            uint8_t generation = GetModemGenerationByLteCapability();
            MapModemGeneration(0, &generation);
            m_modemGeneration = generation;
        } else if (IsRatSupported(RAT_INDEX_NR)) {
            uint8_t generation = GetModemGenerationByNrCapability();
            MapModemGeneration(1, &generation);
            m_modemGeneration = generation;
        }
    } catch (...) {
        // A capability query that failed says nothing about the modem: reading it as "no
        // modem" would let a run pass on a phone it never identified. The failure is kept so
        // that every later question of this run fails the same way (the agents throw only
        // once), and forgotten with the next phone.
        m_logger.LogAt(LOG_LEVEL_WARNING, "%s() failed, modem may not be available!",
                       "QUORCalibrationLibrary::QUORCalibrationLibrary_HANDLE::"
                       "GetModemGenerationByCapability");
        m_modemGeneration = 0;
        m_modemGenerationFailure = std::current_exception();
        throw;
    }
    m_modemGenerationKnown = 1;
    return m_modemGeneration;
}

bool CapabilityFacade::MapModemGeneration(uint32_t source, uint8_t* generation) {
    switch (source) {
        case 0:
            if (*generation > 7) {
                *generation = 0;
            }
            return true;
        case 1:
            *generation = (*generation >= 1 && *generation <= 3) ? *generation + 4 : 0;
            return true;
        default:
            return false;
    }
}

S_PLATFORM_SUPPORT_INFO* CapabilityFacade::GetPlatformSupportInfo(S_PLATFORM_SUPPORT_INFO* info) {
    *info = S_PLATFORM_SUPPORT_INFO{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetPlatformSupportInfo(info);
    }
    return info;
}

void CapabilityFacade::SetPlatformSupportInfo(const S_PLATFORM_SUPPORT_INFO& info) {
    if (ITargetInformation* target = TargetInformation()) {
        target->SetPlatformSupportInfo(info);
    }
}

S_GGE_UE_CAPABILITY* CapabilityFacade::GetGgeUeCapability(S_GGE_UE_CAPABILITY* capability) {
    *capability = S_GGE_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetGgeUeCapability(capability);
    }
    return capability;
}

S_GGE_CAL_SEQ_INFO* CapabilityFacade::GetGgeCalSeqInfo(S_GGE_CAL_SEQ_INFO* info) {
    *info = S_GGE_CAL_SEQ_INFO{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetGgeCalSeqInfo(info);
    }
    return info;
}

S_TDSCDMA_UE_CAPABILITY* CapabilityFacade::GetTdscdmaUeCapability(
    S_TDSCDMA_UE_CAPABILITY* capability) {
    *capability = S_TDSCDMA_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetTdscdmaUeCapability(capability);
    }
    return capability;
}

S_WCDMA_UE_CAPABILITY* CapabilityFacade::GetWcdmaUeCapability(S_WCDMA_UE_CAPABILITY* capability) {
    *capability = S_WCDMA_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetWcdmaUeCapability(capability);
    }
    return capability;
}

S_C2K_UE_CAPABILITY* CapabilityFacade::GetC2kUeCapability(S_C2K_UE_CAPABILITY* capability) {
    *capability = S_C2K_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetC2kUeCapability(capability);
    }
    return capability;
}

S_MMC2K_UE_CAPABILITY* CapabilityFacade::GetMmC2kUeCapability(S_MMC2K_UE_CAPABILITY* capability) {
    *capability = S_MMC2K_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetMmC2kUeCapability(capability);
    }
    return capability;
}

const S_LTE_UE_CAPABILITY_RECORD* CapabilityFacade::GetLteUeCapability() {
    if (ITargetInformation* target = TargetInformation()) {
        return target->GetLteUeCapability();
    }
    return &ZeroLteRecord();
}

S_NR_UE_CAPABILITY_RECORD* CapabilityFacade::GetNrUeCapability(S_NR_UE_CAPABILITY_RECORD* record) {
    *record = S_NR_UE_CAPABILITY_RECORD{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetNrUeCapability(record);
    }
    return record;
}

S_MMRF_UE_CAPABILITY* CapabilityFacade::GetMmrfUeCapability(S_MMRF_UE_CAPABILITY* capability) {
    *capability = S_MMRF_UE_CAPABILITY{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetMmrfUeCapability(capability);
    }
    return capability;
}

CarkitMapRecord* CapabilityFacade::GetCarkitMapInfo(CarkitMapRecord* record) {
    *record = CarkitMapRecord{};
    if (ITargetInformation* target = TargetInformation()) {
        target->GetCarkitMapInfo(record);
    }
    return record;
}

MMTST_TAS_VERIFY_LIST_T CapabilityFacade::GetTasVerifyList(uint32_t rat,
                                                           const std::vector<uint16_t>* bands) {
    if (ITargetInformation* target = TargetInformation()) {
        return target->GetTasVerifyList(rat, bands);
    }
    return MMTST_TAS_VERIFY_LIST_T{};
}

// Without target information the small caches answer as the interface's defaults do.
void CapabilityFacade::GetMmrfAfcSetting(uint16_t* value1, uint32_t* value2, uint32_t* value3,
                                         uint32_t* value4, uint16_t* value5) {
    if (ITargetInformation* target = TargetInformation()) {
        target->GetMmrfAfcSetting(value1, value2, value3, value4, value5);
    } else {
        ClearMmrfAfcSetting(value1, value2, value3, value4, value5);
    }
}

void CapabilityFacade::SetMmrfAfcSetting(const uint16_t* value1, const uint32_t* value2,
                                         const uint32_t* value3, const uint32_t* value4,
                                         const uint16_t* value5) {
    if (ITargetInformation* target = TargetInformation()) {
        target->SetMmrfAfcSetting(value1, value2, value3, value4, value5);
    }
}

int16_t CapabilityFacade::GetAfcDac() {
    ITargetInformation* target = TargetInformation();
    return target != nullptr ? target->GetAfcDac() : 0;
}

bool CapabilityFacade::SetAfcDac(uint32_t dac) {
    ITargetInformation* target = TargetInformation();
    return target == nullptr || target->SetAfcDac(dac);
}

bool CapabilityFacade::SetMmrfToolUsage(uint32_t ratMask, int mode) {
    ITargetInformation* target = TargetInformation();
    return target == nullptr || target->SetMmrfToolUsage(ratMask, mode);
}

bool CapabilityFacade::GetMultiCplRouteInfo(uint32_t rat,
                                            std::vector<MMRfMultiCplRouteEntry>* routes) {
    ITargetInformation* target = TargetInformation();
    return target != nullptr && target->GetMultiCplRouteInfo(rat, routes);
}

std::vector<MMRfShareRouteRow>* CapabilityFacade::GetShareRouteTable(
    std::vector<MMRfShareRouteRow>* table, uint8_t refresh) {
    table->clear();
    if (ITargetInformation* target = TargetInformation()) {
        target->GetShareRouteTable(table, refresh);
    }
    return table;
}

bool CapabilityFacade::QueryShareRouteTable(std::vector<MMRfShareRouteRow>* table,
                                            uint8_t refresh) {
    table->clear();
    ITargetInformation* target = TargetInformation();
    return target != nullptr && target->QueryShareRouteTable(table, refresh);
}

bool CapabilityFacade::IsRatSupported(E_RAT_INDEX_T rat) {
    const uint32_t bits = RatMapBits(rat);

    S_MMRF_UE_CAPABILITY mmrf;
    const uint32_t mmrfMap = GetMmrfUeCapability(&mmrf)->items[kMmrfItemRatmapSupportWm];
    if (IsCapable(mmrfMap)) {
        return (CapabilityValue(mmrfMap) & bits) != 0;
    }

    S_GGE_UE_CAPABILITY gge;
    const uint16_t ggeMap = GetGgeUeCapability(&gge)->calibrationItems[kGgeItemWorldModeIdInfo];
    if (IsCapable(ggeMap)) {
        return (CapabilityValue(ggeMap) & bits) != 0;
    }

    return IsRatSupportedByUeCapability(rat) != 0;
}

uint16_t CapabilityFacade::IsRatSupportedByUeCapability(E_RAT_INDEX_T rat) {
    switch (rat) {
        case RAT_INDEX_GSM: {
            S_GGE_UE_CAPABILITY record;
            return WordAt(*GetGgeUeCapability(&record), 0);
        }
        case RAT_INDEX_TDSCDMA: {
            S_TDSCDMA_UE_CAPABILITY record;
            return WordAt(*GetTdscdmaUeCapability(&record), 2);
        }
        case RAT_INDEX_C2K: {
            S_C2K_UE_CAPABILITY record;
            return WordAt(*GetC2kUeCapability(&record), 16);
        }
        case RAT_INDEX_WCDMA: {
            S_WCDMA_UE_CAPABILITY record;
            return WordAt(*GetWcdmaUeCapability(&record), 0);
        }
        case RAT_INDEX_LTE:
            return WordAt(GetLteUeCapability()->capability, 8);
        case RAT_INDEX_NR: {
            S_NR_UE_CAPABILITY_RECORD record;
            return WordAt(GetNrUeCapability(&record)->capability, 8);
        }
        default:
            return 0;
    }
}

void CapabilityFacade::ForgetMissingModemGeneration() {
    m_modemGenerationFailure = nullptr;
    if (m_modemGenerationKnown != 0 && m_modemGeneration == 0) {
        m_modemGenerationKnown = 0;
    }
}

bool CapabilityFacade::IsLabTuningSupported() {
    ITargetInformation* target = TargetInformation();
    return target != nullptr && target->IsLabTuningSupported();
}

}  // namespace QUORCalibrationLibrary
