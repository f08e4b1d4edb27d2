#include "items/multirat/multirat_temperature_sensor_class.h"

#include <new>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "items/gsm/gge_temperature_sensor_class.h"
#include "items/lte/lte_temperature_sensor_class.h"
#include "items/multirat/multirat_temperature_sensor_visitors.h"
#include "items/tdscdma/tdscdma_temperature_sensor_class.h"
#include "items/wcdma/wcdma_temperature_sensor_class.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kParseName[] =
    "QUORCalibrationLibrary::CMultiRatTemperatureSensorClass::ParseCalibrationConfig";
constexpr const char kPreName[] =
    "QUORCalibrationLibrary::CMultiRatTemperatureSensorClass::PreCalibration";
constexpr const char kCfgSection[] = "MultiRAT TADC";

constexpr ConfigRow kBypassCapabilityCheckRow{
    kCfgSection, "bypass capability consistency check",           ConfigKind::kFlag, "", 0, 1,
    "0",         "whether the RATs sharing a sensor may disagree"};

constexpr E_QUORCalibrationLibrary_STATUS_CODE Code(uint32_t code) {
    return static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
}

constexpr uint16_t kSlotMask[CMultiRatTemperatureSensorClass::kSlotCount] = {1, 4, 2, 8};

// The sections are tested GGE, WCDMA, TD-SCDMA, LTE.
constexpr size_t kSectionOrder[CMultiRatTemperatureSensorClass::kSlotCount] = {
    CMultiRatTemperatureSensorClass::kGgeSlot, CMultiRatTemperatureSensorClass::kWcdmaSlot,
    CMultiRatTemperatureSensorClass::kTdscdmaSlot, CMultiRatTemperatureSensorClass::kLteSlot};

}  // namespace

std::unique_ptr<ITemperatureSensorCalibrationInterface> CreateRatTemperatureSensor(
    E_RAT_INDEX_T rat, IItemHandle* owner, uint32_t handleId) {
    switch (rat) {
        case RAT_INDEX_GSM:
            return std::unique_ptr<ITemperatureSensorCalibrationInterface>(
                new (std::nothrow) CGgeTemperatureSensorClass(owner, handleId, true));
        case RAT_INDEX_TDSCDMA:
            return std::unique_ptr<ITemperatureSensorCalibrationInterface>(
                new (std::nothrow) CTdscdmaTemperatureSensorClass(owner, handleId, true));
        case RAT_INDEX_WCDMA:
            return std::unique_ptr<ITemperatureSensorCalibrationInterface>(
                new (std::nothrow) CWcdmaTemperatureSensorClass(owner, handleId, true));
        case RAT_INDEX_LTE:
            return std::unique_ptr<ITemperatureSensorCalibrationInterface>(
                new (std::nothrow) CLteTemperatureSensorClass(owner, handleId));
        default:
            return nullptr;
    }
}

CMultiRatTemperatureSensorClass::CMultiRatTemperatureSensorClass(IItemHandle* owner,
                                                                 uint32_t handleId)
    : ICalibrationInterface(owner, handleId) {
    m_startBanner = "-------------- Multi-RAT Temperature Sensor start --------------";
    m_endBanner = "--------------- Multi-RAT Temperature Sensor end ---------------";
    m_startStatusCode = Code(2880);
    m_endStatusCode = Code(2881);
    m_displayName = "[Multi-RAT Temperature Sensor calibration]";
    m_reportManager.SetReportSection(std::string(m_displayName));
    m_errorStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GENERAL, ITEM_INDEX_MULTIRAT_TADC, MODE_INDEX_NONE);
    m_items[kGgeSlot] = CreateRatTemperatureSensor(RAT_INDEX_GSM, owner, handleId);
    m_items[kTdscdmaSlot] = CreateRatTemperatureSensor(RAT_INDEX_TDSCDMA, owner, handleId);
    m_items[kWcdmaSlot] = CreateRatTemperatureSensor(RAT_INDEX_WCDMA, owner, handleId);
    m_items[kLteSlot] = CreateRatTemperatureSensor(RAT_INDEX_LTE, owner, handleId);
}

CMultiRatTemperatureSensorClass::~CMultiRatTemperatureSensorClass() = default;

void CMultiRatTemperatureSensorClass::Accept(IMultiRatTemperatureSensorVisitor& visitor) {
    visitor.Visit(*this);
}

ITemperatureSensorCalibrationInterface* CMultiRatTemperatureSensorClass::ItemOfGroup(
    uint16_t mask) const {
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        if (kSlotMask[slot] == mask) {
            return m_items[slot].get();
        }
    }
    return nullptr;
}

void CMultiRatTemperatureSensorClass::NoteCalibrated(
    const ITemperatureSensorCalibrationInterface& sensor) {
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        if (m_items[slot].get() == &sensor) {
            m_calibratedHere[slot] = true;
        }
    }
}

void CMultiRatTemperatureSensorClass::ParseCalibrationConfig() {
    RunLoggingFailures(m_handleId, kParseName, m_errorStatus, [this] {
        Log(m_handleId, "CMultiRatTemperatureSensorClass::ParseCalibrationConfig()");
        m_bypassCapabilityCheck =
            ConfigReader(m_owner->GetCfg(), m_errorStatus).Flag(kBypassCapabilityCheckRow);
    });
}

void CMultiRatTemperatureSensorClass::StartCalibration() {
    Log(m_handleId, "CMultiRatTemperatureSensorClass::StartCalibration()");
    PreCalibration();
    {
        CMultiRatTemperatureSensorIterativeVisitor calibrate(m_owner, m_handleId);
        Accept(calibrate);
    }
    PostCalibration();
}

void CMultiRatTemperatureSensorClass::PreCalibration() {
    Log(m_handleId, "CMultiRatTemperatureSensorClass::PreCalibration()");
    CMultiRatTemperatureSensorGroupingVisitor grouping(m_owner, m_handleId);
    Accept(grouping);
    if (!m_bypassCapabilityCheck) {
        CMultiRatTemperatureSensorCapabilitySanityVisitor sanity(m_owner, m_handleId);
        Accept(sanity);
    }
    CheckCalibrationSections();
}

void CMultiRatTemperatureSensorClass::CheckCalibrationSections() {
    RunLoggingFailures(m_handleId, kPreName, m_errorStatus, [this] {
        // A retry after a failure past the calibrations has nothing left to calibrate.
        bool anyToCalibrate = false;
        for (const bool calibrated : m_calibratedHere) {
            anyToCalibrate = anyToCalibrate || calibrated;
        }
        for (const size_t slot : kSectionOrder) {
            ITemperatureSensorCalibrationInterface* sensor = m_items[slot].get();
            if (sensor == nullptr || sensor->IsCalibrated()) {
                continue;
            }
            try {
                sensor->CheckSectionsExist();
                anyToCalibrate = true;
            } catch (const CQuorErrorStatus& missing) {
                if (missing.GetCode() != 1000 && missing.GetCode() != 2000) {
                    throw;
                }
                // A RAT the files do not calibrate is passed over like an unsupported one.
                LogWarning(m_handleId,
                           "CMultiRatTemperatureSensorClass::PreCalibration(): %s has no TADC "
                           "calibration section, passed over",
                           sensor->GetClassName());
                sensor->SetCalibrated();
            }
        }
        if (!anyToCalibrate) {
            LogError(m_handleId, "The CFG/INI does not have any TADC calibration CFG/INI section");
            m_errorStatus.SetError(1000, "TADC calibration CFG/INI sections");
            throw m_errorStatus;
        }
    });
}

void CMultiRatTemperatureSensorClass::PostCalibration() {
    Log(m_handleId, "CMultiRatTemperatureSensorClass::PostCalibration()");
    for (size_t slot = 0; slot < kSlotCount; ++slot) {
        // Only a table this run calibrated says anything about the records the item marks.
        if (m_calibratedHere[slot] && m_items[slot] != nullptr) {
            m_items[slot]->PostCalibration();
        }
    }
}

}  // namespace QUORCalibrationLibrary
