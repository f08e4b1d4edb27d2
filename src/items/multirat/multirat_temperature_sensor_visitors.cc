#include "items/multirat/multirat_temperature_sensor_visitors.h"

#include "foundation/log/quor_log.h"
#include "items/gsm/gge_temperature_sensor_class.h"
#include "items/lte/lte_temperature_sensor_class.h"
#include "items/multirat/multirat_temperature_sensor_class.h"
#include "items/tdscdma/tdscdma_temperature_sensor_class.h"
#include "items/wcdma/wcdma_temperature_sensor_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kSanityName[] =
    "QUORCalibrationLibrary::CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit";

// The group masks of the RATs, and the masks of the other RATs each one is compared with.
constexpr uint16_t kGgeMask = 1;
constexpr uint16_t kWcdmaMask = 2;
constexpr uint16_t kTdscdmaMask = 4;
constexpr uint16_t kLteMask = 8;
constexpr uint16_t kJoinOrder[] = {kGgeMask, kTdscdmaMask, kWcdmaMask, kLteMask};
constexpr uint16_t kGgeOthers[3] = {kTdscdmaMask, kWcdmaMask, kLteMask};
constexpr uint16_t kWcdmaOthers[3] = {kGgeMask, kTdscdmaMask, kLteMask};
constexpr uint16_t kTdscdmaOthers[3] = {kGgeMask, kWcdmaMask, kLteMask};
constexpr uint16_t kLteOthers[3] = {kGgeMask, kTdscdmaMask, kWcdmaMask};

// Each item of the composite, in its order, accepts `visitor`.
void VisitItems(CMultiRatTemperatureSensorClass& composite,
                IMultiRatTemperatureSensorVisitor& visitor) {
    for (size_t slot = 0; slot < CMultiRatTemperatureSensorClass::kSlotCount; ++slot) {
        if (ITemperatureSensorCalibrationInterface* sensor = composite.Item(slot)) {
            sensor->Accept(visitor);
        }
    }
}

}  // namespace

// Grouping.

void CMultiRatTemperatureSensorGroupingVisitor::Visit(CMultiRatTemperatureSensorClass& sensor) {
    Log(m_handleId,
        "CMultiRatTemperatureSensorGroupingVisitor::Visit(): Traverse Multi-RAT capabilities");
    VisitItems(sensor, *this);
}

void CMultiRatTemperatureSensorGroupingVisitor::Visit(CGgeTemperatureSensorClass& sensor) {
    Group(sensor, "GGE", sensor.IsGsmSupported(m_handleId));
}

void CMultiRatTemperatureSensorGroupingVisitor::Visit(CTdscdmaTemperatureSensorClass& sensor) {
    const char* failedQuery = nullptr;
    const bool supported = sensor.IsTdscdmaSupported(m_handleId, &failedQuery);
    FailUnanswered(failedQuery, "TDSCDMA");
    Group(sensor, "TDSCDMA", supported);
}

void CMultiRatTemperatureSensorGroupingVisitor::Visit(CWcdmaTemperatureSensorClass& sensor) {
    const char* failedQuery = nullptr;
    const bool supported = sensor.IsWcdmaSupported(m_handleId, &failedQuery);
    FailUnanswered(failedQuery, "WCDMA");
    Group(sensor, "WCDMA", supported);
}

void CMultiRatTemperatureSensorGroupingVisitor::Visit(CLteTemperatureSensorClass& sensor) {
    const char* failedQuery = nullptr;
    const bool supported = sensor.IsLteTxPuschSupported(m_handleId, &failedQuery);
    FailUnanswered(failedQuery, "LTE");
    Group(sensor, "LTE", supported);
}

void CMultiRatTemperatureSensorGroupingVisitor::FailUnanswered(const char* failedQuery,
                                                               const char* rat) {
    if (failedQuery == nullptr) {
        return;
    }
    // Passed over, the RAT's sensor would stay uncalibrated in a run that passes.
    LogError(m_handleId,
             "CMultiRatTemperatureSensorGroupingVisitor::Visit(): the phone did not tell whether "
             "it supports %s",
             rat);
    m_errorStatus.SetError(4001, failedQuery);
    throw m_errorStatus;
}

void CMultiRatTemperatureSensorGroupingVisitor::Group(
    ITemperatureSensorCalibrationInterface& sensor, const char* rat, bool supported) {
    Log(m_handleId, "CMultiRatTemperatureSensorGroupingVisitor::Visit(): Visit %s capability", rat);
    if (!supported) {
        Log(m_handleId, "CMultiRatTemperatureSensorGroupingVisitor::Visit(): %s not supported",
            rat);
        sensor.SetCalibrated();
        return;
    }
    if (sensor.HasSensorGroupWord()) {
        for (const uint16_t mask : kJoinOrder) {
            sensor.JoinGroup(mask);
        }
    }
    Log(m_handleId,
        "CMultiRatTemperatureSensorGroupingVisitor::Visit(): %s group mask 0x%X, failed group "
        "mask 0x%X",
        rat, sensor.GetGroupMask(), sensor.GetFailedGroupMask());
}

// Capability sanity.

void CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(
    CMultiRatTemperatureSensorClass& sensor) {
    m_composite = &sensor;
    VisitItems(sensor, *this);
}

void CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(CGgeTemperatureSensorClass& sensor) {
    Check(sensor, "GGE", kGgeOthers);
}

void CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(
    CTdscdmaTemperatureSensorClass& sensor) {
    Check(sensor, "TDSCDMA", kTdscdmaOthers);
}

void CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(
    CWcdmaTemperatureSensorClass& sensor) {
    Check(sensor, "WCDMA", kWcdmaOthers);
}

void CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(CLteTemperatureSensorClass& sensor) {
    Check(sensor, "LTE", kLteOthers);
}

void CMultiRatTemperatureSensorCapabilitySanityVisitor::Check(
    ITemperatureSensorCalibrationInterface& sensor, const char* rat, const uint16_t (&others)[3]) {
    Log(m_handleId,
        "CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(): Check %s capability", rat);
    if (m_composite == nullptr || sensor.IsCalibrated() || !sensor.HasSensorGroupWord()) {
        return;
    }
    for (const uint16_t mask : others) {
        if ((sensor.GetGroupMask() & mask) == 0) {
            continue;
        }
        const ITemperatureSensorCalibrationInterface* other = m_composite->ItemOfGroup(mask);
        if (other == nullptr || other->GetGroupMask() == sensor.GetGroupMask()) {
            continue;
        }
        LogError(m_handleId,
                 "CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit(): %s group mask 0x%X "
                 "differs from the group mask 0x%X of the RAT of mask %u it names",
                 rat, sensor.GetGroupMask(), other->GetGroupMask(), mask);
        m_errorStatus.SetError(3000, kSanityName);
        LogError(
            m_handleId,
            "QUORCalibrationLibrary::CMultiRatTemperatureSensorCapabilitySanityVisitor::Visit() %s",
            m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
}

// Iterative calibration.

void CMultiRatTemperatureSensorIterativeVisitor::Visit(CMultiRatTemperatureSensorClass& sensor) {
    Log(m_handleId,
        "CMultiRatTemperatureSensorIterativeVisitor::Visit(): Traverse by-RAT TADC calibration");
    m_composite = &sensor;
    VisitItems(sensor, *this);
}

void CMultiRatTemperatureSensorIterativeVisitor::Visit(CGgeTemperatureSensorClass& sensor) {
    Calibrate(sensor, "GGE");
}

void CMultiRatTemperatureSensorIterativeVisitor::Visit(CTdscdmaTemperatureSensorClass& sensor) {
    Calibrate(sensor, "TDSCDMA");
}

void CMultiRatTemperatureSensorIterativeVisitor::Visit(CWcdmaTemperatureSensorClass& sensor) {
    Calibrate(sensor, "WCDMA");
}

void CMultiRatTemperatureSensorIterativeVisitor::Visit(CLteTemperatureSensorClass& sensor) {
    Calibrate(sensor, "LTE");
}

void CMultiRatTemperatureSensorIterativeVisitor::Calibrate(
    ITemperatureSensorCalibrationInterface& sensor, const char* rat) {
    Log(m_handleId, "CMultiRatTemperatureSensorIterativeVisitor::Visit(): %s", rat);
    if (sensor.IsBypassed()) {
        return;
    }
    m_lastResult = sensor.RunCalibration();
    // The item reported its failure already; the walk ends with the item's own error.
    if (const uint32_t code = sensor.GetResultCode(); code != 0) {
        throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(code);
    }
    if (m_lastResult != 0) {
        m_errorStatus = sensor.ErrorStatus();
        LogError(m_handleId, "CMultiRatTemperatureSensorIterativeVisitor::Visit(): %s failed: %s",
                 rat, m_errorStatus.GetStatusText());
        throw m_errorStatus;
    }
    if (m_composite != nullptr) {
        m_composite->NoteCalibrated(sensor);
    }
}

// Copy.

void CMultiRatTemperatureSensorCopyVisitor::Visit(CMultiRatTemperatureSensorClass& sensor) {
    m_composite = &sensor;
    VisitItems(sensor, *this);
}

void CMultiRatTemperatureSensorCopyVisitor::Visit(CGgeTemperatureSensorClass& sensor) {
    CalibrateAndCopy(sensor, "GGE");
}

void CMultiRatTemperatureSensorCopyVisitor::Visit(CTdscdmaTemperatureSensorClass& sensor) {
    CalibrateAndCopy(sensor, "TDSCDMA");
}

void CMultiRatTemperatureSensorCopyVisitor::Visit(CWcdmaTemperatureSensorClass& sensor) {
    CalibrateAndCopy(sensor, "WCDMA");
}

void CMultiRatTemperatureSensorCopyVisitor::Visit(CLteTemperatureSensorClass& sensor) {
    CalibrateAndCopy(sensor, "LTE");
}

void CMultiRatTemperatureSensorCopyVisitor::CalibrateAndCopy(
    ITemperatureSensorCalibrationInterface& sensor, const char* rat) {
    Log(m_handleId, "CMultiRatTemperatureSensorCopyVisitor::Visit(): %s", rat);
    if (m_composite == nullptr || sensor.IsBypassed()) {
        return;
    }
    if (sensor.RunCalibration() != 0) {
        LogWarning(m_handleId, "Give up calibration from %s", rat);
        return;
    }
    for (size_t slot = 0; slot < CMultiRatTemperatureSensorClass::kSlotCount; ++slot) {
        ITemperatureSensorCalibrationInterface* other = m_composite->Item(slot);
        if (other != nullptr && other != &sensor) {
            other->CopyCalibrationData(sensor);
        }
    }
}

}  // namespace QUORCalibrationLibrary
