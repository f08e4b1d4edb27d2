/*
 * Measures the phone's RSSI at the AFC band and channel, using the last step of that band's
 * calibration sequence. ParseCalibrationConfig fetches the sequence and fills the band, channel
 * and measuring counts. StartCalibration passes band and channel to MeasureRssi, which sets up the
 * instrument, leaves the main and diversity readings in m_lastRssi and logs them. The parse has to
 * come first, because MeasureRssi checks the band against the sequence records.
 */
#include "items/gsm/gsm_agc_rssi_detect_v5_class.h"

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[GSM RSSI Detect V5]";

// A mode outside the V5 table gets the name of entry 0, so the lookup stays within the array.
const char* ModeName(uint32_t mode) {
    return mode < kGsmLnaV5ModeCount ? kGsmLnaModeNamesV5[mode] : kGsmLnaModeNamesV5[0];
}

}  // namespace

CGsmAgcRssiDetectV5Class::CGsmAgcRssiDetectV5Class(IItemHandle* owner, uint32_t handleId,
                                                   bool mostDerived)
    : CGsmAgcV5Class(owner, handleId, mostDerived) {
    m_startBanner = "-------------- GSM RSSI Detect V5 start --------------";
    m_endBanner = "--------------- GSM RSSI Detect V5 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1216);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1218);
    m_reportManager.SetReportSection(kReportSection);
}

CGsmAgcRssiDetectV5Class::~CGsmAgcRssiDetectV5Class() = default;

void CGsmAgcRssiDetectV5Class::ParseCalibrationConfig() {
    RunLoggingFailures(
        Id(), "CGsmAgcRssiDetectV5Class::ParseCalibrationConfig", m_errorStatus, [this] {
            Log(Id(), "%s()", "CGsmAgcRssiDetectV5Class::ParseCalibrationConfig");
            GetCalSeqInfoV5();
            ConfigReader reader(Owner().GetCfg(), m_errorStatus);
            // A band outside the phone's sequence fails the measurement with its own code.
            const std::string band = reader.Raw(gsm_rows::kAfcBand, nullptr);
            m_band = static_cast<int32_t>(ConvertGsmBandNameToEnum(band.c_str()));
            m_arfcn = reader.Integer(gsm_rows::kAfcArfcn);
            m_nPm = static_cast<uint16_t>(reader.Integer(gsm_rows::kRxMeasureFramesSigned));
            m_mPm = static_cast<uint8_t>(reader.Integer(gsm_rows::kRxMeasureRounds));
        });
}

void CGsmAgcRssiDetectV5Class::StartCalibration() {
    Log(Id(), "%s()", "CGsmAgcRssiDetectV5Class::StartCalibration");
    MeasureRssi(m_band, static_cast<uint16_t>(m_arfcn));
}

void CGsmAgcRssiDetectV5Class::MeasureRssi(int32_t band, uint16_t arfcn) {
    static const char kName[] = "CGsmAgcRssiDetectV5Class::MeasureRssi";
    Log(Id(), "%s()", kName);
    // The phone's own four bands only, even after repeated reads appended their records again.
    const int32_t records =
        m_calSeqBands.size() < 4 ? static_cast<int32_t>(m_calSeqBands.size()) : 4;
    // Valid bands start at 1. With four records, bands 1 to 4 pass while 0 and 5 fail; with only
    // two records, band 3 fails too.
    if (band - 1 < 0 || band - 1 >= records) {
        LogError(Id(), "%s() band=%d, failed.", kName, band);
        Fail(3000, ErrorDetailIndexOutOfRange("band"));
    }
    const auto b = static_cast<uint32_t>(band);
    const GsmCalSeqInfoV5 record = SequenceOf(b);
    // The cast comes before the subtraction, so a band without steps gives -1 and is refused below
    // instead of wrapping to a huge index. Five steps give s = 4.
    const int32_t s = static_cast<int32_t>(StepCount(record)) - 1;
    if (s < 0) {
        LogError(Id(), "%s() calSeqIdx=%d, failed.", kName, s);
        Fail(3000, ErrorDetailIndexOutOfRange("calSeqIdx"));
    }
    // The record keeps the power in eighths of a dB: -480 means -60.0.
    const double p = record.cellPower[s] / 8.0;
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5009}).VANTIX_GGE_AGC_PreSettings_r(Id(), p);
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeCellBand_r(Id(), b);
    // The channel follows the band because a number alone is ambiguous: ARFCN 600 exists in both
    // DCS1800 and PCS1900.
    Calls({RAT_INDEX_GSM, ITEM_INDEX_FHC, 5011}).VANTIX_GGE_AGC_ChangeChannel_r(Id(), arfcn);
    SwitchAndConfigMultipleRxPort(b);
    const RfPmV5Cnf confirm = MeasureStep(b, arfcn, record, static_cast<size_t>(s), false,
                                          "QUOR_Rf_Pm_V5_r() failed, RfPm_Cnf_V5.ok != 1");
    // A path that the step doesn't measure is set to 0.0, so no reading of an earlier run remains,
    // and the checks below keep that 0.0 out of the log. A measured mainRssi of -490 becomes
    // -61.25.
    m_lastRssi[0] = record.mainMeasured[s] != 0 ? confirm.mainRssi / 8.0 : 0.0;
    m_lastRssi[1] = record.divMeasured[s] != 0 ? confirm.divRssi / 8.0 : 0.0;
    if (record.mainMeasured[s] != 0) {
        Log(Id(), "PRX %s mode gain: %d, DLPower: %.2f, RSSI: %.2f",
            ModeName(record.mainLnaMode[s]), record.mainGain[s], p, m_lastRssi[0]);
    }
    if (record.divMeasured[s] != 0) {
        Log(Id(), "DRX %s mode gain: %d, DLPower: %.2f, RSSI: %.2f", ModeName(record.divLnaMode[s]),
            record.divGain[s], p, m_lastRssi[1]);
    }
}

}  // namespace QUORCalibrationLibrary
