#include "items/lte/lte_fhc_2port_cal_class.h"

#include "foundation/log/quor_log.h"
#include "items/lte/lte_agc_2port_cal_class.h"
#include "items/lte/lte_apc_class.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kTimeoutBaseMs = 3000;
// The pass has no arrangement word of its own.
constexpr uint32_t kArrangementWord = 0;

}  // namespace

CLteFhc2PortCalClass::CLteFhc2PortCalClass(IItemHandle* owner, uint32_t handleId, CLteAgcClass* rx,
                                           CLteApcClass* tx, CLteAgc2PortCalClass* twoPortRx)
    : CLteFhcClass(owner, handleId, rx, tx), m_twoPortRx(twoPortRx) {
    ICommonInterface::m_startBanner =
        "-------------- LTE FHC 2-port calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- LTE FHC 2-port calibration end ---------------";
    ICommonInterface::m_displayName = "[LTE FHC 2-port Calibration]";
}

CLteFhc2PortCalClass::~CLteFhc2PortCalClass() = default;

std::string CLteFhc2PortCalClass::Qualified(const char* operation) const {
    return std::string("QUORCalibrationLibrary::CLteFhc2PortCalClass::") + operation;
}

void CLteFhc2PortCalClass::ForwardBoth(const char* qualifiedName,
                                       void (ICalibrationInterface::*step)()) {
    ForwardAs(qualifiedName, [&] {
        RequireItem(m_twoPortRx, "two-port Rx gain");
        RequireItem(m_tx, "Tx power");
        (static_cast<ICalibrationInterface&>(*m_twoPortRx).*step)();
        (static_cast<ICalibrationInterface&>(*m_tx).*step)();
    });
}

void CLteFhc2PortCalClass::StartCheck() {
    ForwardAs("QUORCalibrationLibrary::CLteFhc2PortCalClass::StartCheck", [&] {
        RequireItem(m_twoPortRx, "two-port Rx gain");
        RequireItem(m_tx, "Tx power");
        m_twoPortRx->StartCheck();
        m_tx->StartCheck();
    });
}

void CLteFhc2PortCalClass::PopulateInitialValues() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::PopulateInitialValues()");
    ForwardBoth("QUORCalibrationLibrary::CLteFhc2PortCalClass::PopulateInitialValues",
                &ICalibrationInterface::PopulateInitialValues);
}

void CLteFhc2PortCalClass::WriteCalibrationData() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::WriteCalibrationData()");
    ForwardBoth("QUORCalibrationLibrary::CLteFhc2PortCalClass::WriteCalibrationData",
                &ICalibrationInterface::WriteCalibrationData);
}

void CLteFhc2PortCalClass::ParseCalibrationConfig() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::ParseCalibrationConfig ()");
    const char* const qualifiedName =
        "QUORCalibrationLibrary::CLteFhc2PortCalClass::ParseCalibrationConfig";
    ForwardAs(qualifiedName, [&] {
        RequireItem(m_twoPortRx, "two-port Rx gain");
        RequireItem(m_tx, "Tx power");
    });
    CLteFhcClass::ParseCalibrationConfig();
    ForwardAs(qualifiedName, [&] { m_twoPortRx->ParseCalibrationConfig(); });
}

void CLteFhc2PortCalClass::StartCalibration() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::StartCalibration()");
    if (m_useCalibratedTemperatureMeter) {
        const uint32_t index = SensorTemperatureIndex();
        m_twoPortRx->SetCurrentTemperatureIndex(index);
        if (m_rx != nullptr) {
            m_rx->SetCurrentTemperatureIndex(index);
        }
    }
    RunSweep();
}

void CLteFhc2PortCalClass::ArrangeCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::ArrangeCalibrationPlan()");
    ArrangeBands(m_twoPortRx, kArrangementWord, true);
}

uint32_t CLteFhc2PortCalClass::RoundTimeoutMs(uint32_t bands, uint32_t txSteps,
                                              uint32_t rxSteps) const {
    return kTimeoutBaseMs + bands * (txSteps > rxSteps ? txSteps : rxSteps);
}

void CLteFhc2PortCalClass::ExecuteCalibrationPlan() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::ExecuteCalibrationPlan()");
    ExecuteRounds(true);
}

void CLteFhc2PortCalClass::EvaluateCalibrationResult() {
    Log(ItemHandleId(), "CLteFhc2PortCalClass::EvaluateCalibrationResult()");
    EvaluateBands(m_twoPortRx);
}

}  // namespace QUORCalibrationLibrary
