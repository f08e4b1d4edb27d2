/*
 * Takes one RSSI reading from the phone at the carrier of the AFC configuration and logs it beside
 * the cell power. In each try RunCalibration marks the sync phase, takes the instrument lock if
 * one is needed, and calls ParseCalibrationConfig and then StartCalibration. That order matters,
 * because the parse fills the band and channel that the measurement uses. A thrown status code
 * leads to the next try, while a CQuorErrorStatus or a standard exception ends the item.
 */
#include "items/gsm/gsm_agc_rssi_detect_class.h"

#include <exception>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "platform/sibling_calls.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint8_t kFixedSampleCount = 5;
constexpr uint16_t kFixedFrameCount = 4;
constexpr int32_t kUserStop = 6002;

// The instrument lock of one try, released on every way out of it.
class TryLock {
  public:
    // With needed false, Take answers true without asking for the lock, and m_taken stays false,
    // so the destructor releases nothing.
    TryLock(uint32_t handleId, bool needed) : m_handleId(handleId), m_needed(needed) {}
    ~TryLock() {
        if (m_taken) {
            ReleaseInstrument(m_handleId);
        }
    }
    // A copy would carry m_taken with it and release the same lock a second time.
    TryLock(const TryLock&) = delete;
    TryLock& operator=(const TryLock&) = delete;
    bool Take() {
        if (!m_needed) {
            return true;
        }
        // A lock not taken is the caller's 5009, not an instrument failure.
        m_taken = AnsweredCalls(LogLockRefusal(m_handleId))
                      .VANTIX_Instrument_LOCK_r(static_cast<int>(m_handleId));
        return m_taken;
    }

  private:
    uint32_t m_handleId;
    bool m_needed;
    bool m_taken = false;
};

}  // namespace

CGsmAgcRssiDetectClass::CGsmAgcRssiDetectClass(IItemHandle* owner, uint32_t handleId,
                                               bool mostDerived)
    : CGsmAgcV3Class(owner, handleId, mostDerived) {}

CGsmAgcRssiDetectClass::~CGsmAgcRssiDetectClass() = default;

void CGsmAgcRssiDetectClass::ParseCalibrationConfig() {
    Log(Id(), "CGsmAgcRssiDetectClass::ParseCalibrationConfig()");
    CGsmAgcV3Class::ParseCalibrationConfig();
    TIniFile* cfg = Owner().GetCfg();
    // The call gives the band twice: its number selects the channel row read below, and its name
    // stays in m_afcBand, which StartCalibration converts again.
    const uint32_t band = ReadGsmAfcBand(cfg, m_errorStatus, &m_afcBand);
    ConfigReader reader(cfg, m_errorStatus);
    m_afcArfcn = static_cast<int32_t>(ReadGsmAfcArfcn(reader, band));
}

void CGsmAgcRssiDetectClass::StartCalibration() {
    const uint32_t band = ConvertGsmBandNameToEnum(m_afcBand.c_str());
    const int32_t arfcn = m_afcArfcn;
    Log(Id(), "=========== LNA %s Mode GGE RSSI Detect Start ===========", "High");
    const double p = GetCellPower(band, kGsmLnaHigh);
    // The band and the cell power are prepared before the reading, since the logged comparison
    // assumes that p was the power sent.
    PrepareRxBand(band, p);
    m_lastRssi =
        MeasureRssiByChannel(static_cast<int32_t>(band), arfcn, static_cast<int32_t>(kGsmLnaHigh));
    Log(Id(), "Arfcn = %d, Power Diff= (%f(cell power) - %f(rssi_value))", arfcn, p, m_lastRssi);
}

double CGsmAgcRssiDetectClass::MeasureRssiByChannel(int32_t band, int32_t arfcn, int32_t mode) {
    Log(Id(), "CGsmAgcRssiDetectClass::MeasureRssiByChannel()");
    return MeasureRssiAt(static_cast<uint32_t>(band), static_cast<uint32_t>(mode),
                         static_cast<uint16_t>(arfcn), kFixedSampleCount, kFixedFrameCount,
                         "QUOR_Rf_PmEx_r() failed, MF_rf_pm_cnf.ok != 1");
}

uint32_t CGsmAgcRssiDetectClass::RunCalibration() {
    IItemHandle& owner = Owner();
    Log(Id(), "ICalibrationInterface::RunCalibration: start run Class<%s>", GetClassName());
    const CTimeSpanRecorder itemTime(owner, CTimeSpanRecorder::Kind::kItem, GetDisplayName());
    try {
        int32_t retries =
            ReadRetryCount(owner, kShareLibrarySettings, "Calibration Retry Count", m_errorStatus);
        if (ReadCfgInteger(owner, "Instrument Address Setting", "Special Setting", 0) != 0 &&
            retries == 0) {
            // Only a configured 0 is raised to 2; a configured 1 stays 1. The loop makes retries +
            // 1 tries, so 2 means attempts 0, 1 and 2.
            retries = 2;
        }
        const bool needLock = owner.CheckInstrumentStateForItem(GetInstrumentLockScope());
        for (int32_t attempt = 0; attempt <= retries; ++attempt) {
            // Declared outside the inner try block, so the lock is still held while a status code
            // is logged. It is released at the end of each pass, and the next try takes it afresh.
            TryLock lock(Id(), needLock);
            try {
                // A sync mark that fails only warns.
                AnsweredCalls([this](int32_t) {
                    LogWarning(Id(), "VANTIX_Common_MarkSyncPhase_r failed for Class<%s>",
                               GetClassName());
                })
                    .VANTIX_Common_MarkSyncPhase_r(static_cast<int>(Id()), kItemSyncPhase,
                                                   kItemSyncGroup, GetClassName());
                if (!lock.Take()) {
                    m_errorStatus.SetError(5009, "VANTIX_Instrument_LOCK_r Fail");
                    LogError(Id(), "%s() %s", "CGsmAgcRssiDetectClass::RunCalibration",
                             m_errorStatus.GetStatusText());
                    // This is not a plain status code, so the inner handler doesn't catch it: a
                    // refused lock ends the item without another try.
                    throw m_errorStatus;
                }
                ParseCalibrationConfig();
                StartCalibration();
                break;
            } catch (const E_QUORCalibrationLibrary_STATUS_CODE code) {
                // A code on the last try is dropped like the earlier ones, and the method then
                // returns 0. With retries at 0, not even this line is logged.
                if (retries != 0) {
                    LogError(Id(), "Got error code:[%d], Total retry count[%d], Retry index[%d]",
                             static_cast<int>(code), retries + 1, attempt);
                }
            }
        }
    } catch (const CQuorErrorStatus& status) {
        // The measurement only informs: its failure ends the item without failing the run,
        // but it is logged, and a user stop still stops the run.
        LogError(Id(), "%s() %s", "CGsmAgcRssiDetectClass::RunCalibration", status.GetStatusText());
        if (status.GetCode() == kUserStop) {
            owner.ReportErrorStatus(status);
            return 1;
        }
    } catch (const std::exception& error) {
        LogError(Id(), "%s() %s", "CGsmAgcRssiDetectClass::RunCalibration", error.what());
    }
    return 0;
}

}  // namespace QUORCalibrationLibrary
