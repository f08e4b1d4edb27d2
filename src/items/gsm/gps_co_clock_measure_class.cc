#include "items/gsm/gps_co_clock_measure_class.h"

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kQualifiedName[] =
    "QUORCalibrationLibrary::CGpsCoClockMeasureClass::CGpsCoClockMeasureClass";

// Holds the shared instrument for one measurement and releases it on every way out; a release
// after a passing measurement is judged by the item (Release), one while unwinding only logged.
class InstrumentLockGuard {
  public:
    InstrumentLockGuard(uint32_t handleId, bool locked) : m_handleId(handleId), m_locked(locked) {}
    // True when the guard held the lock, which is now the caller's to release.
    bool Release() {
        const bool locked = m_locked;
        m_locked = false;
        return locked;
    }
    ~InstrumentLockGuard() {
        if (!m_locked) {
            return;
        }
        // A release that fails while unwinding must not replace the item's error.
        const uint32_t id = m_handleId;
        AnsweredCalls([id](int32_t result) {
            LogError(id, "VANTIX_Instrument_UNLOCK_r (%d)", result);
        }).VANTIX_Instrument_UNLOCK_r(static_cast<int>(id));
    }
    InstrumentLockGuard(const InstrumentLockGuard&) = delete;
    InstrumentLockGuard& operator=(const InstrumentLockGuard&) = delete;

  private:
    uint32_t m_handleId;
    bool m_locked;
};

constexpr unsigned int kSyncGroup = 4;
constexpr unsigned int kMeasurePhase = 0;

}  // namespace

CGpsCoClockMeasureClass::CGpsCoClockMeasureClass(IItemHandle* owner, uint32_t handleId,
                                                 bool mostDerived)
    : CGpsCoClockClass(owner, handleId, mostDerived) {
    Log(handleId, "CGpsCoClockMeasureClass::CGpsCoClockMeasureClass ()");
    m_startBanner = "-------------- GPS Measurement CO-CLOCK start --------------";
    m_endBanner = "--------------- GPS Measurement CO-CLOCK end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2043);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2399);
    m_infoStatus.SetInfo(m_startStatusCode, nullptr);
    owner->ReportErrorStatus(m_infoStatus);
    Log(handleId, "%s() %s", kQualifiedName, m_infoStatus.GetStatusText());
    MeasureFirstPoint();
    m_infoStatus.SetInfo(m_endStatusCode, nullptr);
    owner->ReportErrorStatus(m_infoStatus);
    Log(handleId, "%s() %s", kQualifiedName, m_infoStatus.GetStatusText());
}

CGpsCoClockMeasureClass::~CGpsCoClockMeasureClass() = default;

void CGpsCoClockMeasureClass::MeasureFirstPoint() {
    const uint32_t id = GetHandleId();
    const bool lock = Owner().CheckInstrumentStateForItem(GetInstrumentLockScope());
    ParseGsmCalibrationConfig(id, Owner().GetCfg());
    ParseCalibrationConfig();
    if (!m_measureAfterAfc) {
        return;
    }
    S_MMRF_UE_CAPABILITY mmrf{};
    m_capability = GpsCoClockCapabilityOf(*Owner().GetMmrfUeCapability(&mmrf));
    if (Owner().GetCoClockPointCount() >= kMeasurementTableSize) {
        Fail(1002, std::string(kGpsCoClockSection) +
                       ": Measure after 2G AFC = Y (12 points "
                       "measured, no room for another)");
    }
    SelectBand1900();
    GetAfcDac(id);
    // The shared instrument learns where this DUT is before the lock.
    Calls().VANTIX_Common_SetSyncPhase_r(static_cast<int>(id), kSyncGroup, kMeasurePhase, 0);
    // A refused lock has its own failure, 5001 naming the call.
    if (lock && !AnsweredCalls(LogLockRefusal(id)).VANTIX_Instrument_LOCK_r(static_cast<int>(id))) {
        Fail(5001, "VANTIX_Instrument_LOCK_r");
    }
    InstrumentLockGuard release(id, lock);
    SwitchAndConfigTxPort(m_band);
    PresetInstrument(m_band, MeasuringArfcn(), Pcl());
    const uint16_t index = Owner().GetCoClockPointCount();
    Measure(MeasuringArfcn(), Pcl(), static_cast<uint8_t>(index));
    Owner().SetCoClockPointCount(static_cast<uint16_t>(index + 1));
    if (release.Release()) {
        Calls().VANTIX_Instrument_UNLOCK_r(static_cast<int>(id));
    }
}

}  // namespace QUORCalibrationLibrary
