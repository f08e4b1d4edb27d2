/*
 * Searches the CAP ID by measured frequency error and hands the winner to the base AFC calibration
 * through the shared AFC record. The search settings must be parsed and the initial values loaded
 * before StartCalibration, because the search takes its limits from the first and its starting
 * point from the second. The result is kept twice: in the AFC record, which StartCheck reads, and
 * in m_searchCapId, which goes to the result file and to the other RATs. A CAP ID handed in from
 * outside takes its own route and runs no search.
 */
#include "items/c2k/mmc2k_cap_id_class.h"

#include <memory>

#include "foundation/log/quor_log.h"
#include "items/base/c2k/c2k_config_rows.h"
#include "items/c2k/c2k_cap_id_search.h"

namespace QUORCalibrationLibrary {

namespace {

// The CAP ID search lines under this class's name.
constexpr C2kCapIdSearchLines kSearchLines = {
    "CMMC2kCapIdClass::C2K_CAP_ID_PreSearch() MaxCapId(%d), CapId(%d), index(%d), stepSize(%d)",
    "CMMC2kCapIdClass::C2K_CAP_ID_BinarySearch A(%d), frequencyError_A(%d), C(%d), "
    "optimalCapId(%d), "
    "minFrequencyError(%d)",
    "CMMC2kCapIdClass::C2K_CAP_ID_BinarySearch CAP ID(%d)",
    "CMMC2kCapIdClass::C2K_CAP_ID_BinarySearch optimalCapId(%d)",
    "CMMC2kCapIdClass::C2K_CAP_ID_BinarySearch optimalCapId(%d), minFrequencyError(%d)",
    "CMMC2kCapIdClass::C2K_CAP_ID_SetPreSearchResult() current(0x%X), valid(%d), capId(%d), "
    "frequencyError(%d), last(0x%X)"};

}  // namespace

// IMmrfCalibrationInterface is a virtual base, so the most derived class has to construct it; the
// initialiser here is ignored once another class derives from this one.
CMMC2kCapIdClass::CMMC2kCapIdClass(IItemHandle* owner, uint32_t handleId, bool mostDerived)
    : IMmrfCalibrationInterface(owner), CMMC2kAfcClass(owner, handleId, mostDerived) {
    m_startBanner = "-------------- C2K CAP ID start --------------";
    m_endBanner = "--------------- C2K CAP ID end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4116);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(4117);
    m_displayName = "[C2K CAP ID Calibration]";
}

CMMC2kCapIdClass::~CMMC2kCapIdClass() = default;

// m_searchCapId is left alone here, so GetCapId does not report a value that came in this way. The
// record keeps 16 bits of the value, so capId must not exceed 65535.
void CMMC2kCapIdClass::WriteCapIdByInput(uint32_t capId) {
    Log(m_handleId, "CMMC2kCapIdClass::WriteCapIdByInput(), CAP Id=%d", static_cast<int>(capId));
    TIniFile* file = m_owner->GetCalibrationResult();
    if (IsMmrfMode()) {
        // Only the CAP ID of the setting every RAT reads changes.
        if (file != nullptr) {
            CheckCalibrationDataWritten(m_handleId, WriteCapId(*file, static_cast<int32_t>(capId)),
                                        c2k_rows::kMmrfAfcControlSection);
        }
        SetTargetAfcValue3(capId);
        return;
    }
    // Mends a later CAP ID wiping the calibrated DAC and slope: only the CAP ID is replaced.
    MmC2kAfcData data = ReadPhoneAfcData();
    data.capId = static_cast<uint16_t>(capId);
    SetAfcData(data);
    if (file != nullptr) {
        CheckCalibrationDataWritten(
            m_handleId,
            file->WriteInteger(c2k_rows::kAfcControlSection, "CapId", static_cast<int32_t>(capId)),
            c2k_rows::kAfcControlSection);
    }
    // WriteNvram takes no argument, so the new CAP ID has to be in the record through SetAfcData
    // before this call.
    WriteNvram();
}

void CMMC2kCapIdClass::WriteNvram() {
    Log(m_handleId, "CMMC2kCapIdClass::WriteNvram()");
    CMMC2kAfcClass::WriteNvram();
}

void CMMC2kCapIdClass::ParseCalibrationConfig() {
    Log(m_handleId, "CMMC2kCapIdClass::ParseCalibrationConfig()");
    CMMC2kAfcClass::ParseCalibrationConfig();
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    m_search = ReadC2kCapIdSearchSettings(reader);
}

void CMMC2kCapIdClass::PopulateInitialValues() {
    Log(m_handleId, "CMMC2kCapIdClass::PopulateInitialValues()");
    CMMC2kAfcClass::PopulateInitialValues();
    // Read after the base call, so that the search starts from the CAP ID which that call leaves
    // in m_capId.
    m_searchCapId = static_cast<int32_t>(m_capId);
}

void CMMC2kCapIdClass::StartCalibration() {
    Log(m_handleId, "CMMC2kCapIdClass::StartCalibration()");
    // The search comes first because the AFC calibration runs on the chosen CAP ID; a failed
    // search throws, and the AFC calibration is then not started.
    CapIdCalibration();
    CMMC2kAfcClass::StartCalibration();
}

void CMMC2kCapIdClass::CapIdCalibration() {
    PresetAfcCarrier();
    m_searchMaximum = m_search.maxCapId;
    std::optional<int32_t> result;
    try {
        TxControl(true);
        // Each trial CAP ID is sent with the same searchDac, so a change in the frequency error
        // comes from the CAP ID and not from the DAC.
        C2kCapIdMeasurementCalls measurement(
            m_handleId, m_search.searchDac, [this](int32_t capId) { C2K_SetCAPID(capId); },
            [this] { return FetchFrequencyError(); }, [this] { m_owner->CheckIfUserTerminate(); });
        result = SearchC2kCapId(m_handleId, kSearchLines, m_searchMaximum, m_searchCapId,
                                m_search.initialStep, measurement);
        if (result) {
            C2K_SetCAPID(*result);
        }
        TxControl(false);
    } catch (...) {
        // A failed search leaves the phone silent; its first error passes on.
        StopTransmitterAfterFailure();
        throw;
    }
    // Judged after TxControl(false), so that these two errors are also thrown with the transmitter
    // off. An empty result stands for a failed pre-search, a zero for a failed binary search; 0
    // can therefore not be a search result.
    if (!result) {
        m_errorStatus.SetError(3000, "Exception occured in CAP ID Pre search");
        throw m_errorStatus;
    }
    if (*result == 0) {
        Log(m_handleId,
            "CMMC2kCapIdClass::CapIdCalibration() Exception occured in CAP ID binary search");
        m_errorStatus.SetError(3000, "Exception occured in CAP ID binary search");
        throw m_errorStatus;
    }
    m_searchMaximum = *result;
    m_searchCapId = *result;
    // The whole record is read and put back with one field changed, which keeps its other AFC
    // values for the calibration that follows.
    MmC2kAfcData data = AfcData();
    data.capId = static_cast<uint16_t>(*result);
    SetAfcData(data);
    Log(m_handleId, "Set CAP ID into class runtime value %d", *result);
}

void CMMC2kCapIdClass::C2K_SetCAPID(int32_t capId) {
    Log(m_handleId, "CMMC2kCapIdClass::C2K_SetCAPID() %d", capId);
    SetCapIdAndDac(static_cast<uint32_t>(capId), m_search.searchDac);
}

void CMMC2kCapIdClass::StartCheck() {
    Log(m_handleId, "CMMC2kCapIdClass::StartCheck()");
    const int32_t capId = AfcData().capId;
    // Both limits are inclusive: with limits of 10 and 200, a CAP ID of 200 passes and 201 throws
    // 4000. The base check runs after this one has passed.
    if (capId < m_search.minCapId || capId > m_search.maxCapId) {
        LogError(m_handleId, "CAP ID: %d (Out of range, Min: %d, Max: %d)", capId,
                 m_search.minCapId, m_search.maxCapId);
        m_errorStatus.SetError(4000, "CAP ID");
        throw m_errorStatus;
    }
    CMMC2kAfcClass::StartCheck();
}

void CMMC2kCapIdClass::WriteCalibrationData() {
    Log(m_handleId, "CMMC2kCapIdClass::WriteCalibrationData()");
    CMMC2kAfcClass::WriteCalibrationData();
    if (TIniFile* file = m_owner->GetCalibrationResult()) {
        if (IsMmrfMode()) {
            CheckCalibrationDataWritten(m_handleId, WriteCapId(*file, m_searchCapId),
                                        c2k_rows::kMmrfAfcControlSection);
        } else {
            CheckCalibrationDataWritten(
                m_handleId,
                file->WriteInteger(c2k_rows::kAfcControlSection, "CapId", m_searchCapId),
                c2k_rows::kAfcControlSection);
        }
    }
    // In the multi-mode AFC mode the RATs read one common setting, so there is nothing to push.
    if (!IsMmrfMode()) {
        static constexpr CrystalSharePushLines kPushLines = {
            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToGge()",
            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToWcdma()",
            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToTdscdma()",
            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToLte()",
            "CMMC2kCapIdClass::SyncCapIdCalibrationDataToC2k()"};
        SyncMultiRatCapIdSharedCalibrationData(
            {RAT_INDEX_C2K, &kPushLines, m_owner, m_handleId, &m_errorStatus, nullptr}, GetCapId());
    }
}

}  // namespace QUORCalibrationLibrary
