#include "items/c2k/c2k_dcxo_afc_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/base/c2k/c2k_crystal_share_table.h"
#include "items/c2k/c2k_cap_id_search.h"
#include "items/c2k/c2k_command_set.h"
#include "items/c2k/mmc2k_cap_id_class.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

// The CAP ID search lines under this class's name.
constexpr C2kCapIdSearchLines kSearchLines = {
    "CC2kDcxoAfcClass::C2K_CAP_ID_PreSearch() MaxCapId(%d), CapId(%d), index(%d), stepSize(%d)",
    "CC2kDcxoAfcClass::C2K_CAP_ID_BinarySearch A(%d), frequencyError_A(%d), C(%d), "
    "optimalCapId(%d), "
    "minFrequencyError(%d)",
    "CC2kDcxoAfcClass::C2K_CAP_ID_BinarySearch CAP ID(%d)",
    "CC2kDcxoAfcClass::C2K_CAP_ID_BinarySearch optimalCapId(%d)",
    "CC2kDcxoAfcClass::C2K_CAP_ID_BinarySearch optimalCapId(%d), minFrequencyError(%d)",
    "CC2kDcxoAfcClass::C2K_CAP_ID_SetPreSearchResult() current(0x%X), valid(%d), capId(%d), "
    "frequencyError(%d), last(0x%X)"};

constexpr uint32_t kPlainFormsRfId = 3;
constexpr int32_t kDefaultStartCapId = 150;

}  // namespace

CC2kDcxoAfcClass::CC2kDcxoAfcClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner), CC2kAfcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- C2K DCXO AFC start --------------";
    m_endBanner = "--------------- C2K DCXO AFC end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4116);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4117);
    m_displayName = "[C2K DCXO AFC Calibration]";
}

CC2kDcxoAfcClass::~CC2kDcxoAfcClass() = default;

void CC2kDcxoAfcClass::WriteCapIdByInput(uint32_t capId) {
    if (IsMultiModeC2kTarget(m_handleId)) {
        const auto item = std::make_unique<CMMC2kCapIdClass>(m_owner, m_handleId, true);
        item->WriteCapIdByInput(capId);
        return;
    }
    Log(m_handleId, "CC2kDcxoAfcClass::WriteCapIdByInput(), CAP Id=%d", static_cast<int>(capId));
    if (C2kCrystalShareRecord* entry = C2kCrystalShareEntryOfRun(*m_owner, m_handleId)) {
        entry->capIdPresent = 1;
        entry->capId = capId;
    }
}

void CC2kDcxoAfcClass::ParseCalibrationConfig() {
    Log(m_handleId, "CC2kDcxoAfcClass::ParseCalibrationConfig()");
    CC2kAfcClass::ParseCalibrationConfig();
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_search = ReadC2kCapIdSearchSettings(reader);
}

void CC2kDcxoAfcClass::PopulateInitialValues() {
    Log(m_handleId, "CC2kDcxoAfcClass::PopulateInitialValues()");
    CC2kAfcClass::PopulateInitialValues();
    ConfigReader reader(m_owner->GetIni(), m_errorStatus);
    m_searchCapId = reader.Integer(c2k_rows::kCapId, nullptr, kDefaultStartCapId);
}

void CC2kDcxoAfcClass::StartCalibration() {
    Log(m_handleId, "CC2kDcxoAfcClass::StartCalibration()");
    m_rfId = GetRfId(m_handleId);
    C2kCrystalShareRecord* entry =
        m_rfId != kPlainFormsRfId ? C2kCrystalShareEntryOfRun(*m_owner, m_handleId) : nullptr;
    if (entry != nullptr && entry->capIdPresent != 0) {
        Log(m_handleId, "C2K AFC CAP ID is shared from 234G.");
        m_searchCapId = static_cast<int32_t>(entry->capId);
        m_afcRecord.capId = entry->capId;
        entry->capIdPresent = 0;
        // The AFC that follows is measured at the shared capacitor, not the phone's old one.
        C2K_SetCAPID(m_searchCapId);
    } else {
        if (m_rfId != kPlainFormsRfId) {
            Log(m_handleId, "C2K AFC CAP ID is calibrated by itself.");
        }
        CapIdCalibration();
    }
    CC2kAfcClass::StartCalibration();
}

void CC2kDcxoAfcClass::CapIdCalibration() {
    PresetAfcCarrier();
    m_searchMaximum = m_search.maxCapId;
    m_toneArgument = m_settings.frequencyOffsetHz;
    LogTemperatureAdc();
    std::optional<int32_t> result;
    try {
        Transmit(false);
        C2kCapIdMeasurementCalls measurement(
            m_handleId, m_search.searchDac, [this](int32_t capId) { C2K_SetCAPID(capId); },
            [this] { return FetchFrequencyError(); }, [this] { m_owner->CheckIfUserTerminate(); });
        result = SearchC2kCapId(m_handleId, kSearchLines, m_searchMaximum, m_searchCapId,
                                m_search.initialStep, measurement);
        if (result) {
            C2K_SetCAPID(*result);
        }
    } catch (...) {
        // A failed search leaves the phone silent; its first error passes on.
        StopTransmission(true);
        throw;
    }
    StopTransmission(false);
    if (!result) {
        m_errorStatus.SetError(3000, "Exception occured in CAP ID Pre search");
        throw m_errorStatus;
    }
    if (*result == 0) {
        Log(m_handleId,
            "CC2kDcxoAfcClass::CapIdCalibration() Exception occured in CAP ID binary search");
        m_errorStatus.SetError(3000, "Exception occured in CAP ID binary search");
        throw m_errorStatus;
    }
    m_searchMaximum = *result;
    m_searchCapId = *result;
    m_afcRecord.capId = static_cast<uint32_t>(*result);
    Log(m_handleId, "Set CAP ID into class runtime value %d", *result);
}

void CC2kDcxoAfcClass::C2K_SetCAPID(int32_t capId) {
    Log(m_handleId, "CC2kDcxoAfcClass::C2K_SetCAPID() %d", capId);
    SetCapIdAndDac(static_cast<uint32_t>(capId), m_search.searchDac);
}

void CC2kDcxoAfcClass::StartCheck() {
    Log(m_handleId, "CC2kDcxoAfcClass::StartCheck()");
    const auto capId = static_cast<int32_t>(m_afcRecord.capId);
    if (capId < m_search.minCapId || capId > m_search.maxCapId) {
        LogError(m_handleId, "CAP ID: %d (Out of range, Min: %d, Max: %d)", capId,
                 m_search.minCapId, m_search.maxCapId);
        m_errorStatus.SetError(4000, "CAP ID");
        throw m_errorStatus;
    }
    CC2kAfcClass::StartCheck();
}

void CC2kDcxoAfcClass::WriteCalibrationData() {
    Log(m_handleId, "CC2kDcxoAfcClass::WriteCalibrationData()");
    CC2kAfcClass::WriteCalibrationData();
    if (TIniFile* file = m_owner->GetCalibrationResult()) {
        CheckCalibrationDataWritten(
            m_handleId, file->WriteInteger(c2k_rows::kAfcControlSection, "CapId", m_searchCapId),
            c2k_rows::kAfcControlSection);
    }
}

void CC2kDcxoAfcClass::WriteNvram() {
    Log(m_handleId, "CC2kDcxoAfcClass::WriteNvram()");
    CC2kAfcClass::WriteNvram();
}

}  // namespace QUORCalibrationLibrary
