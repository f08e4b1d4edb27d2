/*
 * Runs the measuring half of the EDGE step test and leaves the judging to NSFT_Check. The
 * configuration is read first and then overlaid with the tester's own settings; StartTest walks
 * bands, channels and power levels, and for every step brings instrument and phone to the same
 * link before fetching the burst result. Results, Rx levels and tested marks live in flat arrays
 * addressed through the same step index, and the check later reads them by that index. Parsing
 * must therefore come before the test, and the test before the check. A failing step leaves by
 * exception, so steps after it are not measured.
 */
#include "nsft/legacy/gsm/edge_nsft_class.h"

#include <exception>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "nsft/legacy/gsm/gsm_nsft_ports.h"
#include "nsft/legacy/gsm/gsm_nsft_settings_fields.h"
#include "platform/checked_calls.h"
#include "platform/instrument_records.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr unsigned int kSupportQueryTimeoutMs = 3000;
constexpr unsigned int kRxLevelStartTimeoutMs = 3000;
constexpr unsigned int kReportTimeoutMs = 5000;
constexpr uint32_t kSyncPauseMs = 50;
constexpr uint32_t kAfterSyncPauseMs = 10;
constexpr int kEpsk = 1;
constexpr uint32_t kEpskCodingScheme = 11;
constexpr int32_t kEdgeTestMode = 5;
constexpr int kBroadcastPorts = 5;

}  // namespace

// The result arrays are sized here for the whole grid of bands, channels and levels, so steps are
// written by index and nothing grows during the test. m_rxLevels takes its size from m_results,
// which works only while m_results is declared before it in the class.
CEdgeNsftClass::CEdgeNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IGsmNsftInterface(owner, handleId, constructVirtualBases),
      m_results(kGsmNsftBands * kGsmNsftMaxChannels * kGsmNsftLevels),
      m_rxLevels(m_results.size()),
      m_tested(kGsmNsftBands * kGsmNsftMaxChannels) {
    m_startBanner = "-------------- EDGE NSFT start --------------";
    m_endBanner = "--------------- EDGE NSFT end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1747);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1748);
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT,
                                                   MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_displayName = "[EDGE NSFT]";
    m_reportManager.SetReportSection("[EDGE NSFT]");
    // Bit 0 of the enhanced Rx command item (byte 124 of the record): the V5 test commands.
    m_v5 = (GgeItem(kGgeItemEnhanceRxCmdSupport) & 0x01) != 0;
}

CEdgeNsftClass::~CEdgeNsftClass() = default;

// The flat index is checked by at(), which throws std::out_of_range when it falls outside the
// store. A step that has not been measured yet returns the record as the constructor left it.
const EdgeNsftStepResult& CEdgeNsftClass::StepResult(int band, int channel, int position) const {
    return m_results.at(Index(band, channel, position));
}

void CEdgeNsftClass::ParseNsftConfig() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CEdgeNsftClass::ParseNsftConfig()");
    ConfigReader reader(m_owner->GetCfg(), ICommonInterface::m_errorStatus);
    m_config = ReadEdgeNsftConfig(reader);
    Log(id, "NSFT_bank = %s", m_config.bandMaskText.c_str());
    S_GGE_SPECIFIC_SETTINGS record{};
    // A tester without these settings leaves the configuration's timeslot and TSC and no
    // broadcast.
    if (AnsweredCalls().VANTIX_GGE_GET_SpecificSettings_r(static_cast<int>(id), &record)) {
        // When the tester answers, its timeslot, TSC and broadcast switch replace the configured
        // ones unconditionally; the BCH power is replaced only if the record says one was given.
        const GsmNsftSettingsFields fields =
            ReadGsmNsftSettingsFields(record, kEdgeNsftSettingsLayout);
        m_config.tchTimeslot = fields.timeslot;
        m_config.tsc = fields.tsc;
        if (fields.bchPowerGiven) {
            std::string detail;
            // The power is checked before it is stored, so m_config.bchDbm never takes a value the
            // check refused; a refusal ends parsing with 5011 and the check's own text.
            if (!SettingsBchDbmUsable(fields.bchPowerDbm, kSettingsBchDbm, &detail)) {
                LogError(id, "%s", detail.c_str());
                ICommonInterface::m_errorStatus.SetError(5011, detail.c_str());
                throw ICommonInterface::m_errorStatus;
            }
            m_config.bchDbm = static_cast<int32_t>(fields.bchPowerDbm);
        }
        m_config.broadcast = fields.broadcast != 0;
    }
}

// The user can end the test before each band, each channel and each power level. Instrument and
// phone are set up again for every step, but the phone's test mode is started only on the first
// one.
void CEdgeNsftClass::StartTest() {
    const uint32_t id = ICommonInterface::m_handleId;
    const int h = static_cast<int>(id);
    Log(id, "CEdgeNsftClass::StartTest()");
    // The phone is asked only when the Rx level test is wanted. A phone without the command does
    // not fail the test: the switch in m_config is cleared, and because the measuring step and
    // NSFT_Check read the same switch, no level is requested or judged.
    if (m_config.rxLevelTest && !AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
                                    h, kSupportQueryTimeoutMs, "QUOR_Rf_NSFT_StartRxLevel_r")) {
        LogFatal(id, "QUOR_Rf_NSFT_StartRxLevel_r is not supported, skip RX Level/Quality test!");
        m_config.rxLevelTest = false;
    }
    GsmNsftPorts ports(*this, id);
    ports.Open(GetFirstEnabledGsmBand(m_config.bandMaskText));
    // Declared after ports, so it is destroyed before ports on every way out of the function,
    // exceptions included.
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    // Must be settled before the band loop, because the broadcast switch decides both how the
    // ports follow a band and which Rx path a V5 request names.
    if (!ports.BroadcastAllowed()) {
        m_config.broadcast = false;
    }
    Calls().VANTIX_GGE_NSFT_ConfigBroadcast_r(h, kBroadcastPorts, kBroadcastPorts);
    const bool twoPort = m_owner->GetStartConfig().Flag(START_FLAG_GGE_TWO_PORT_CAL);
    // Kept outside the band loop: the phone gets one start command for the whole test, and a
    // change of band is only a change of settings.
    bool firstStep = true;
    for (int band = 1; band <= 4; ++band) {
        m_owner->CheckIfUserTerminate();
        const uint32_t b = static_cast<uint32_t>(band);
        // A band passed over here keeps its tested marks at zero, which is how the check knows to
        // write no rows for it.
        if (!m_config.BandEnabled(band) || ports.Skipped(b)) {
            continue;
        }
        ports.Follow(b, twoPort, m_config.broadcast);
        const GsmNsftChannels& channels = m_config.bands[band].channels;
        for (size_t channel = 0; channel < channels.tchArfcns.size(); ++channel) {
            m_owner->CheckIfUserTerminate();
            const int tch = channels.tchArfcns[channel];
            Log(id, "BCH_ARFCN = %d", tch);
            Log(id, "TCH_ARFCN = %d", tch);
            // The power levels are a list per channel, parallel to tchArfcns, so both lists need
            // an entry for each channel.
            const std::vector<int32_t>& pcls = channels.pcls[channel];
            for (size_t position = 0; position < pcls.size(); ++position) {
                m_owner->CheckIfUserTerminate();
                Log(id, "TCH_PCL = %d", pcls[position]);
                TesterDutSync(band, tch, pcls[position], static_cast<int>(position), &firstStep);
                NSFTTxPerformanceTest(band, static_cast<int>(channel), static_cast<int>(position));
            }
            // Dividing the index of a channel's first step by the levels per channel gives one
            // slot per band and channel, which is how m_tested is sized. The mark is set after the
            // last power level, so a channel cut short by an exception stays unmarked.
            m_tested[Index(band, static_cast<int>(channel), 0) / kGsmNsftLevels] = 1;
        }
    }
}

// Describes one link in separate records for the instrument, the plain phone command and the V5
// phone command; only one of the two phone records is sent. The instrument is set first, then the
// phone follows after a pause, and a second pause lets the link settle before the measurement.
void CEdgeNsftClass::TesterDutSync(int band, int tchArfcn, int pcl, int position, bool* firstStep) {
    const uint32_t id = ICommonInterface::m_handleId;
    const int h = static_cast<int>(id);
    Log(id, "CEdgeNsftClass::TesterDutSync() Band: %d, BCH: %d, TCH: %d, PCL: %d, FirstBand: %s",
        band, tchArfcn, tchArfcn, pcl, *firstStep ? "TRUE" : "FALSE");
    GgeNsftTestConfig config{};
    config.band = band;
    config.bchPowerDbm = m_config.bchDbm;
    // The instrument takes the traffic channel as a reduction from the BCH power: with a BCH at
    // -75 dBm and a TCH at -85 dBm the reduction is 10 dB.
    config.tchReductionDb = m_config.bchDbm - m_config.tchDbm;
    config.bchArfcn = config.tchArfcn = tchArfcn;
    config.pcl = pcl;
    config.timeslot = m_config.tchTimeslot;
    config.tsc = m_config.tsc;
    config.mode = kEdgeTestMode;
    GsmNsftRequest plain{};
    plain.band = band;
    plain.bchArfcn = plain.tchArfcn = static_cast<uint16_t>(tchArfcn);
    // The plain command takes gains in eighths of a dB counted down from -35 dBm: a power of -85
    // dBm gives (-35 + 85) * 8 = 400. A weaker signal thus means a larger number.
    plain.bchGain = static_cast<int16_t>((-35.0 - m_config.bchDbm) * 8.0);
    plain.tchGain = static_cast<int16_t>((-35.0 - m_config.tchDbm) * 8.0);
    plain.tsc = static_cast<uint8_t>(m_config.tsc);
    plain.timeslot = static_cast<uint8_t>(m_config.tchTimeslot);
    plain.pcl = static_cast<uint16_t>(pcl);
    plain.modulation = kEpsk;
    plain.codingScheme = kEpskCodingScheme;
    Log(id, " test_config.timeslot = %d", config.timeslot);
    Log(id, " test_config.bch_power = %d", m_config.bchDbm);
    Log(id, " test_config.tch_reduction  = %f", config.tchReductionDb);
    Log(id, " test_config.band  = %d", config.band);
    Log(id, " test_config.tch   = %d", config.tchArfcn);
    Log(id, " test_config.tsc   = %d", config.tsc);
    Log(id, " Nsft_Req.BCH_gain  = %d", plain.bchGain);
    Log(id, " Nsft_Req.TCH_gain  = %d", plain.tchGain);
    Log(id, " Nsft_Req.tsc   = %d", plain.tsc);
    // The full instrument setup is sent once per channel, at its first power level; later levels
    // only need the PCL change below. Position is the place in the configured list, not the PCL
    // itself.
    if (position == 0) {
        Calls().VANTIX_GGE_NSFT_EDGE_PreSetting_r(h, &config);
    }
    Calls().VANTIX_GGE_NSFT_ChangePcl_r(h, kEpsk, pcl);
    GsmNsftRequestV5 v5{};
    v5.band = band;
    v5.bchArfcn = v5.tchArfcn = plain.tchArfcn;
    // V5 takes the power itself in eighths of a dBm, not a gain: -85 dBm becomes -680. The two
    // request types must not share these values.
    v5.bchPower = static_cast<int16_t>(m_config.bchDbm * 8.0);
    v5.tchPower = static_cast<int16_t>(m_config.tchDbm * 8.0);
    v5.tsc = plain.tsc;
    v5.timeslot = plain.timeslot;
    v5.pcl = plain.pcl;
    v5.modulation = kEpsk;
    v5.codingScheme = kEpskCodingScheme;
    const bool twoPort = m_owner->GetStartConfig().Flag(START_FLAG_GGE_TWO_PORT_CAL);
    // The phone receives on the main path alone only with two-port calibration and no broadcast;
    // in every other combination both paths are named.
    v5.rxPath = twoPort && !m_config.broadcast ? kGsmNsftRxPathMain : kGsmNsftRxPathBoth;
    PauseMilliseconds(kSyncPauseMs);
    if (*firstStep) {
        *firstStep = false;
        const unsigned int timeout = static_cast<unsigned int>(m_config.startTimeoutMs);
        m_v5 ? Calls().QUOR_Rf_NSFT_Start_V5_r(h, timeout, &v5)
             : Calls().QUOR_Rf_NSFT_Start_r(h, timeout, &plain);
    } else {
        const unsigned int timeout = static_cast<unsigned int>(m_config.changeTimeoutMs);
        m_v5 ? Calls().QUOR_Rf_NSFT_ChangeSettings_V5_r(h, timeout, &v5)
             : Calls().QUOR_Rf_NSFT_ChangeSettings_r(h, timeout, &plain);
    }
    PauseMilliseconds(kAfterSyncPauseMs);
}

void CEdgeNsftClass::NSFTTxPerformanceTest(int band, int channel, int position) {
    const uint32_t id = ICommonInterface::m_handleId;
    const int h = static_cast<int>(id);
    const size_t at = Index(band, channel, position);
    // With the Rx level test on, the phone's level report is started before the instrument's fetch
    // and collected after it, so both belong to the same step.
    try {
        if (m_config.rxLevelTest) {
            Calls().QUOR_Rf_NSFT_StartRxLevel_r(h, kRxLevelStartTimeoutMs);
        }
        Calls().VANTIX_GGE_NSFT_EDGE_FetchTxResult_r(h, &m_results[at]);
        if (m_config.rxLevelTest) {
            GsmNsftRxLevel level{};
            m_v5 ? Calls().QUOR_Rf_NSFT_GetRxLevel_V5_r(h, kReportTimeoutMs, &level)
                 : Calls().QUOR_Rf_NSFT_GetRxLevel_r(h, kReportTimeoutMs, &level);
            // Both levels share one word, main in the low 16 bits and diversity in the high 16:
            // main 25 and diversity 30 give 1966105. NSFT_Check judges the low half only.
            m_rxLevels[at] = level.main | (static_cast<uint32_t>(level.diversity) << 16);
        }
    } catch (const CQuorErrorStatus&) {
        // A failed command keeps its own error code and text; other standard exceptions become
        // 3000 below.
        throw;
    } catch (const std::exception&) {
        LogError(id, "%s() failed.",
                 "QUORCalibrationLibrary::CEdgeNsftClass::NSFTTxPerformanceTest");
        ICommonInterface::m_errorStatus.SetError(3000, "NSFTTxPerformanceTest");
        throw ICommonInterface::m_errorStatus;
    }
}

}  // namespace QUORCalibrationLibrary
