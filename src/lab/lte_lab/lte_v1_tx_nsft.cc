/*
 * Drives one LTE transmit measurement with the phone and the tester working together.
 * ReadCommonSettings gathers the timing from the config file or the tester, but it takes effect
 * only once handed to SetSettings. BuildTxStepList must then fill the request and the plan,
 * because MeasureTxNsft builds on both: it adds the timing, sets up the tester, starts the phone,
 * fetches the powers and corrects them in place. Failures raised through Fail are recorded on the
 * owner's status and thrown, while IsBandwidthSupported throws a plain -1 instead.
 */
#include "lab/lte_lab/lte_v1_tx_nsft.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/lte/lte_fhc_config_rows.h"
#include "items/base/lte/quor_cal_lib_target_lte_rf_stop_helper.h"
#include "items/lte/lte_temperature_sensor_class.h"
#include "lab/lte_lab/lte_v1_lab_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/instrument_lte_fhc_records.h"
#include "portable/platform_time.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

// Applies to each try, so with three tries a phone that never answers can hold StartTxNsft for
// about 30 s before it fails.
constexpr unsigned int kTxNsftTimeoutMs = 10000;
constexpr int kTxNsftTries = 3;
// The capability item whose bit 0 says the phone takes the Tx arrangement with signal paths.
constexpr size_t kTxNsftSignalPathItem = 19;

}  // namespace

// vsnprintf writes at most 1023 characters and the closing zero, so a longer line is cut short.
std::string FormatV1Line(const char* fmt, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    return buffer;
}

std::string V1TestTimeLine(const char* kind, uint64_t startCount) {
    // The counter is taken as nanoseconds, hence the 1e9: a difference of 125500000000 counts is
    // 125.5 s and prints as 2m 5.50s.
    const double seconds = static_cast<double>(QueryPerformanceCount() - startCount) / 1e9;
    const int minutes = static_cast<int>(seconds) / 60;
    return FormatV1Line("====%s Test time : %dm %.2fs=====", kind, minutes,
                        seconds - minutes * 60.0);
}

// The item, the LTE tables and the className pointer are held, not copied, so all three must
// outlive this object. The handle id is read once here and used for every later call and log line.
LteV1TxNsft::LteV1TxNsft(ICommonInterface& item, const ILteInterface& lte, const char* className,
                         int32_t startFailureCode)
    : m_item(item),
      m_lte(lte),
      m_className(className),
      m_startFailureCode(startFailureCode),
      m_handleId(item.GetHandleId()) {}

// Sets the error on the owner's status before throwing a copy of it, so the status and the handler
// see the same code and detail.
void LteV1TxNsft::Fail(int32_t code, const std::string& detail) {
    m_item.ErrorStatus().SetError(code, detail.c_str());
    throw m_item.ErrorStatus();
}

// Returns a fresh struct and leaves m_settings alone. The measurement bandwidth, cell id and
// downlink sync power come from the config file in both cases; only the switch, sync and step
// times have two sources.
LteV1CommonSettings LteV1TxNsft::ReadCommonSettings(const ConfigRow* useUserConfig) {
    namespace rows = lte_v1_rows;
    ConfigReader cfg(m_item.Owner().GetCfg(), m_item.ErrorStatus());
    LteV1CommonSettings common;
    common.rxMeasurementBandwidth = lte_v1_lab::ConvertRbCountToBandwidthIndex(
        static_cast<uint16_t>(cfg.Integer(rows::kRxMeasurementRbs)));
    LteV1TxNsftSettings& tx = common.tx;
    tx.phyCellId = static_cast<uint8_t>(cfg.Integer(rows::kPhyCellId));
    tx.downlinkSyncPowerDbm = cfg.Real(rows::kDownlinkSyncPower);
    common.userInstrumentConfig =
        cfg.Flag(useUserConfig != nullptr ? *useUserConfig : rows::kUseUserInstrumentConfig);
    if (common.userInstrumentConfig) {
        // The order must match switchTimes, which MeasureTxNsft reads by fixed position. A swapped
        // pair would still compile, yet give the phone and the tester the wrong waits.
        const ConfigRow* switches[] = {&rows::kFddToTddSwitch, &rows::kFddFrequencySwitch,
                                       &rows::kTddFrequencySwitch, &rows::kFddBandSwitch,
                                       &rows::kTddBandSwitch};
        for (size_t i = 0; i < tx.switchTimes.size(); ++i) {
            tx.switchTimes[i] = static_cast<uint8_t>(cfg.Integer(*switches[i]));
        }
        tx.fddSyncMs = static_cast<uint16_t>(cfg.Integer(rows::kFddSync));
        tx.tddSyncMs = static_cast<uint16_t>(cfg.Integer(rows::kTddSync));
        // The general widths are read ahead of the loop because each read for a single bandwidth
        // is handed one of them.
        const int32_t fdd = cfg.Integer(rows::kFddStepWidth);
        const int32_t tdd = cfg.Integer(rows::kTddStepWidth);
        for (size_t b = 0; b < lte_v1_lab::kBandwidths; ++b) {
            tx.stepWidths.fdd[b] = static_cast<uint8_t>(cfg.Integer(
                WithKey(rows::kFddStepWidth, rows::kFddStepWidthKeys[b]), nullptr, fdd));
            tx.stepWidths.tdd[b] = static_cast<uint8_t>(cfg.Integer(
                WithKey(rows::kTddStepWidth, rows::kTddStepWidthKeys[b]), nullptr, tdd));
        }
        // Leaves without asking the tester, so instrumentListMode keeps its default of false.
        return common;
    }
    LteFhcSpecificSettings settings{};
    // Checked: a tester that gives no settings would leave zero switch and sync times.
    m_item.Calls(InstrumentFallback{RAT_INDEX_LTE, ITEM_INDEX_TUNING, 5009})
        .VANTIX_LTE_GET_SpecificSettings_r(static_cast<int>(m_handleId), &settings);
    // The tester gives one width for 3 and 5 MHz.
    const uint8_t* fdd = settings.nsftFddStepWidthMs;
    const uint8_t* tdd = settings.nsftTddStepWidthMs;
    // Five tester widths fill six bandwidth slots: index 2 (5 MHz) repeats fdd[1], so index 3 (10
    // MHz) takes fdd[2] and index 5 (20 MHz) takes fdd[4].
    tx.stepWidths.fdd = {fdd[0], fdd[1], fdd[1], fdd[2], fdd[3], fdd[4]};
    tx.stepWidths.tdd = {tdd[0], tdd[1], tdd[1], tdd[2], tdd[3], tdd[4]};
    tx.switchTimes = {settings.nsftFddToTddSwitchMs, settings.nsftFddFrequencySwitchMs,
                      settings.nsftTddFrequencySwitchMs, settings.nsftFddBandSwitchMs,
                      settings.nsftTddBandSwitchMs};
    tx.fddSyncMs = settings.nsftFddDownlinkSyncMs;
    tx.tddSyncMs = settings.nsftTddDownlinkSyncMs;
    common.instrumentListMode = settings.nsftListMode != 0;
    return common;
}

// Only a CQuorErrorStatus is turned into 1002; another type, such as the plain -1 of
// IsBandwidthSupported, passes through unchanged.
void LteV1TxNsft::ParseNsftConfig(const std::function<void()>& parse) {
    Log(m_handleId, "%s::ParseNsftConfig()", m_className);
    try {
        parse();
    } catch (const CQuorErrorStatus& e) {
        LogError(m_handleId, "Parse LTE NSFT config failed, please check the config file");
        Fail(1002, e.GetDetail());
    }
}

bool LteV1TxNsft::IsSignalPathSupported() const {
    return (m_lte.LteCapability().calibrationItems[kTxNsftSignalPathItem] & 1u) != 0;
}

void LteV1TxNsft::BuildTxStepList(const lte_v1_lab::LteEtTxTestRecord& record, uint8_t rbIndex,
                                  LteNsftArrangement& request, LteNsftTxPlan& plan) {
    // The phone's tables are indexed by its own band index, not by band number - 1.
    const uint8_t index = m_lte.GetBandIndexByNumber(static_cast<uint16_t>(record.bandIndex + 1));
    const lte_v1_lab::TxListPlace place{
        static_cast<uint8_t>(m_lte.GetDuplexModeByBandIndex(index)),
        static_cast<uint16_t>(m_lte.GetBandCenterFrequency(index, true))};
    const lte_v1_lab::PackResult packed =
        lte_v1_lab::BuildTxStepList(record, rbIndex, m_settings.stepWidths, place, request, plan);
    // A bad RB index, too many steps and a power outside the phone's field all end in the same
    // 3000. The log counts the RB index from 1, so rbIndex 6 shows as 7.
    if (packed != lte_v1_lab::PackResult::kPacked) {
        LogError(m_handleId, "%s::BuildTxStepList() cannot pack case %d at RBIndex %d", m_className,
                 record.caseNumber, rbIndex + 1);
        Fail(3000, "BuildTxStepList");
    }
}

void LteV1TxNsft::TesterPresettngSyncTest(uint8_t bandwidth, bool anyFdd, bool anyTdd) {
    Log(m_handleId, "%s::TesterPresettngSyncTest()", m_className);
    LteNsftSyncPreSetting setting{};
    setting.bandwidth = bandwidth;
    setting.fddPresent = anyFdd ? 1 : 0;
    setting.tddPresent = anyTdd ? 1 : 0;
    // Whatever code the checked call raised is replaced by 5001, so the caller learns only that
    // the preset failed.
    try {
        m_item.Calls().VANTIX_LTE_NSFT_PreSetting_r(static_cast<int>(m_handleId), &setting);
    } catch (const CQuorErrorStatus&) {
        Fail(5001, "VANTIX_LTE_NSFT_PreSetting_r");
    }
}

void LteV1TxNsft::MeasureTxNsft(LteNsftArrangement& request, LteNsftTxPlan& plan,
                                LteNsftTxPlanResults& results) {
    const int id = static_cast<int>(m_handleId);
    LteNsftArrangeHeader& h = request.header;
    // Packing leaves these header fields alone, so they must be set here, before StartTxNsft sends
    // the request.
    h.cellId = m_settings.phyCellId;
    h.fddToTddSwitchMs = m_settings.switchTimes[0];
    h.fddFrequencySwitchMs = m_settings.switchTimes[1];
    h.tddFrequencySwitchMs = m_settings.switchTimes[2];
    h.fddBandSwitchMs = m_settings.switchTimes[3];
    h.tddBandSwitchMs = m_settings.switchTimes[4];
    h.fddSyncMs = m_settings.fddSyncMs;
    h.tddSyncMs = m_settings.tddSyncMs;

    // The plan repeats the header's timing so that the tester follows the same steps as the phone.
    // The step widths were put there by BuildTxStepList and are not looked up again.
    plan.fddStepWidthMs = h.fddStepWidthMs;
    plan.tddStepWidthMs = h.tddStepWidthMs;
    for (size_t i = 0; i < m_settings.switchTimes.size(); ++i) {
        plan.switchTimesMs[i] = m_settings.switchTimes[i];
    }
    plan.fddSyncMs = h.fddSyncMs;
    plan.tddSyncMs = h.tddSyncMs;
    plan.dlSyncPowerDbm = m_settings.downlinkSyncPowerDbm;
    plan.bandwidth = request.parts[0].entries[0].entry.bandwidth;
    // The tester gets its plan before the phone starts, so that it is set up when the transmission
    // begins.
    m_item.Calls().VANTIX_LTE_NSFT_TxMeasure_Config_r(id, &plan);

    // Declared ahead of the start, so its destructor covers every way out below, including a throw
    // from the start, the fetch or the cable-loss lookup.
    CQUORCalLibTargetLteRfStopHelper stop(m_handleId);
    uint32_t status = 0;
    StartTxNsft(request, status);
    // The returned form of the call hands back -1 so that it can be logged first;
    // CheckInstrumentResult then raises the error that the checked form in the other branch raises
    // by itself.
    if (m_measurementFailureLogged) {
        const int fetched =
            ReturnedCalls().VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(id, &plan, &results);
        if (fetched == -1) {
            LogError(m_handleId, "[MEASUREMENT FAIL!!!!!]");
        }
        // A refused fetch, -1 included, is the instrument's error (the test mode is stopped on
        // the way out): mends zeroed slots feeding the optimum, the average and the write-back.
        m_item.CheckInstrumentResult(fetched, "VANTIX_LTE_NSFT_TxMeasure_FetchResult_r");
    } else {
        // Checked: a fetch the tester refused leaves no figures to sweep on.
        m_item.Calls().VANTIX_LTE_NSFT_TxMeasure_FetchResult_r(id, &plan, &results);
    }
    // Must run once for each fetch: it adds to the powers in place, so a second run would count
    // the cable loss twice.
    ApplyTxCableLossOffset(plan, results);
}

void LteV1TxNsft::StartTxNsft(const LteNsftArrangement& request, uint32_t& status) {
    const int id = static_cast<int>(m_handleId);
    // Decided once, so that every try, each log line and the final error name the same command.
    const bool withSignalPath = IsSignalPathSupported();
    const char* command =
        withSignalPath ? "QUOR_ERf_Start_TxNsftWithSignalPath_r" : "QUOR_ERf_Start_TxNsft_r";
    std::unique_ptr<LteNsftTxRequest> older;
    // The conversion is done once for all tries. With signal paths the pointer stays null, and the
    // branch that passes it on is not taken.
    if (!withSignalPath) {
        older = std::make_unique<LteNsftTxRequest>();
        lte_v1_lab::ConvertToOlderTxNsftRequest(request, *older);
    }
    QUOR_RESULT result = 0;
    for (int attempt = 0; attempt < kTxNsftTries; ++attempt) {
        // Cleared for each try, so that a status word left by the last one cannot fail a good
        // start.
        status = 0;
        // Handed back: a status word beside a result of 0 fails the try as well, and a retry
        // follows.
        result = withSignalPath ? ReturnedCalls().QUOR_ERf_Start_TxNsftWithSignalPath_r(
                                      id, &request, kTxNsftTimeoutMs, &status)
                                : ReturnedCalls().QUOR_ERf_Start_TxNsft_r(
                                      id, older.get(), kTxNsftTimeoutMs, &status);
        if (result == 0 && status == 0) {
            return;
        }
        LogError(m_handleId, "%s (%d) %s, Status Code(%u)", command, static_cast<int>(result),
                 TargetErrorText(result), status);
        Log(m_handleId, "Status Code => 1: CELL_NOT_EXIST, 2: DL_SYNC_ERROR, 3: MIB_DECODE_ERROR");
        Log(m_handleId, "Retry <%s>", command);
        {
            // The scoped stop of this try: the test mode ends before the next one.
            CQUORCalLibTargetLteRfStopHelper stopAfterTry(m_handleId);
        }
    }
    // Reports the last try only, and prefers the status word: result 0 with status 2 gives 2,
    // while a failed result with status 0 gives the result itself.
    Fail(m_startFailureCode, ErrorDetailCommand(command, status != 0 ? static_cast<int>(status)
                                                                     : static_cast<int>(result)));
}

void LteV1TxNsft::ApplyTxCableLossOffset(const LteNsftTxPlan& plan, LteNsftTxPlanResults& results) {
    const int id = static_cast<int>(m_handleId);
    // Each loop stops at the stated count or at the array's size, whichever is smaller, so an
    // overlarge count cannot lead past the end.
    for (size_t g = 0; g < plan.partCount && g < kLteNsftPlanParts; ++g) {
        const LteNsftPlanPart& list = plan.parts[g];
        for (size_t i = 0; i < list.entryCount && i < kLteNsftPlanEntries; ++i) {
            double offset = 0.0;
            // Checked: an offset the tester could not give would leave the powers uncorrected.
            m_item.Calls().VANTIX_LTE_GetCableLossOffset_r(id, list.band, 0, list.centreUlFrequency,
                                                           &offset);
            Log(m_handleId, "Get Band (%d), Frequency (%d) NSFT TX power cable loss offset (%f)",
                list.band, list.centreUlFrequency, offset);
            // The records form one flat array with kLteNsftPlanEntries slots for each list, used
            // or not, so entry 2 of list 1 is at kLteNsftPlanEntries + 2.
            LteNsftTxResultRecord& record = results.records[g * kLteNsftPlanEntries + i];
            for (size_t k = 0; k < record.stepCount && k < kLteNsftPlanSteps; ++k) {
                const double measured = record.powerDbm[k];
                // The offset is added, so a reading of 21.5 with an offset of 1.2 becomes 22.7.
                record.powerDbm[k] = measured + offset;
                Log(m_handleId, "Tx power = %f ( %f + %f)", record.powerDbm[k], measured, offset);
            }
        }
    }
}

void LteV1TxNsft::LogLteTemperature() {
    ConfigReader reader(m_item.Owner().GetCfg(), m_item.ErrorStatus());
    if (reader.Integer(lte_fhc_rows::kTemperatureLog) != 1) {
        return;
    }
    CLteTemperatureSensorClass sensor(&m_item.Owner(), m_handleId);
    sensor.DerivedSampleTemperature();
}

bool LteV1TxNsft::IsBandwidthSupported(uint16_t bandIndex, uint8_t bandwidth) const {
    // The answer has three states: empty for a bandwidth index outside the table, false for a band
    // that lacks the bandwidth or lies past the table, and true.
    const std::optional<bool> allowed = lte_v1_lab::IsBandwidthSupported(bandIndex, bandwidth);
    if (!allowed) {
        LogError(m_handleId, "Query BW support table fail...");
        // This is an int, so a handler for CQuorErrorStatus does not catch it.
        throw -1;
    }
    return *allowed;
}

}  // namespace QUORCalibrationLibrary
