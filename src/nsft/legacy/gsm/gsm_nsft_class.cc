#include "nsft/legacy/gsm/gsm_nsft_class.h"

#include <exception>
#include <string>

#include "foundation/common/reading_range.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/base/gsm/gsm_band_tables.h"
#include "items/base/gsm/quor_cal_lib_target_gsm_rf_stop_helper.h"
#include "nsft/legacy/gsm/gsm_nsft_config_rows.h"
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
constexpr uint32_t kSberFrames = 89;
constexpr int kSberPolls = 100;
constexpr uint32_t kSberPollPauseMs = 50;
constexpr uint32_t kSyncPauseMs = 50;
constexpr uint32_t kDiversityReadPauseMs = 120;
constexpr ReadingRange kBerReadingPct{0.0, 100.0, "%"};
constexpr uint32_t kCodingScheme = 7;
constexpr int kGmsk = 0;
constexpr int kBroadcastPorts = 5;
// The remembered diversity port before the two-port pass switched one.
constexpr uint8_t kNoDiversityPort = 39;
constexpr int32_t kSberNotReached = 4012;

// The port tables count bands from GSM850 at 0.
uint8_t BandIndex(uint32_t band) {
    return static_cast<uint8_t>(band - 1);
}

}  // namespace

CGsmNsftClass::CGsmNsftClass(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases)
    : IGsmNsftInterface(owner, handleId, constructVirtualBases),
      m_txResults(kGsmNsftBands * kGsmNsftMaxChannels * kGsmNsftLevels),
      m_rxLevels(m_txResults.size()),
      m_berResults(kGsmNsftBands * kGsmNsftMaxChannels),
      m_rxQuality(m_berResults.size()),
      m_tested(m_berResults.size()) {
    m_startBanner = "-------------- GSM NSFT start --------------";
    m_endBanner = "--------------- GSM NSFT end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1728);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1734);
    ICommonInterface::m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT,
                                                   MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_displayName = "[GSM NSFT]";
    m_reportManager.SetReportSection("[GSM NSFT]");
    // Bit 0 of the enhanced Rx command item (byte 124 of the record): the V5 test commands.
    m_v5 = (GgeItem(kGgeItemEnhanceRxCmdSupport) & 0x01) != 0;
}

CGsmNsftClass::~CGsmNsftClass() = default;

const GgeNsftTxResult& CGsmNsftClass::TxResult(int band, int channel, int position) const {
    return m_txResults.at(Index(band, channel, position));
}
uint32_t CGsmNsftClass::RxLevel(int band, int channel, int position) const {
    return m_rxLevels.at(Index(band, channel, position));
}
double CGsmNsftClass::BerPct(int band, int channel) const {
    return m_berResults.at(Index(band, channel, 0) / kGsmNsftLevels).berPct;
}
uint8_t CGsmNsftClass::RxQuality(int band, int channel) const {
    return m_rxQuality.at(Index(band, channel, 0) / kGsmNsftLevels);
}

bool CGsmNsftClass::GmskOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_NSFT_GMSK);
}
bool CGsmNsftClass::BerOn() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_NSFT_BER);
}
bool CGsmNsftClass::TwoPortCal() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_GGE_TWO_PORT_CAL);
}

void CGsmNsftClass::ParseNsftConfig() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::ParseNsftConfig()");
    ConfigReader reader(m_owner->GetCfg(), ICommonInterface::m_errorStatus);
    m_config = ReadGsmNsftConfig(reader);
    Log(id, "NSFT_bank = %s", m_config.bandMaskText.c_str());
    const int32_t configuredGmskBch = m_config.gmskBchDbm;
    ReadInstrumentSettings(reader);
    if (!m_v5) {
        // The older request carries each cell level as the gain (-35 - level) x 8 in an
        // unsigned 16-bit field: a level above -35 dBm has no gain the field can hold (read
        // unsigned, -1 dBm would set the receiver for a cell near -8200 dBm). The rows end at
        // -255 dBm, whose gain of 1760 the field holds. The V5 request carries the level
        // itself and takes any level its row allows.
        const auto refuseUnheld = [&reader](const ConfigRow& row, int32_t dbm) {
            if (dbm > -35) {
                reader.Refuse(row, nullptr, std::to_string(dbm),
                              "the older start request holds no gain for a level above -35 dBm");
            }
        };
        if (m_config.gmskBchDbm == configuredGmskBch) {
            refuseUnheld(gsm_nsft_rows::kGmskBchPower, m_config.gmskBchDbm);
        }
        refuseUnheld(gsm_nsft_rows::kGmskTchPower, m_config.gmskTchDbm);
        refuseUnheld(gsm_nsft_rows::kBerBchPower, m_config.berBchDbm);
        refuseUnheld(gsm_nsft_rows::kBerTchPower, m_config.berTchDbm);
    }
    m_config.berDelayMs = static_cast<uint16_t>(reader.Integer(gsm_nsft_rows::kBerDelay));
    m_config.rxdCheck = !reader.Flag(gsm_nsft_rows::kBypassRxdCheck);
}

void CGsmNsftClass::ReadInstrumentSettings(ConfigReader& reader) {
    S_GGE_SPECIFIC_SETTINGS record{};
    // A tester without these settings leaves the configuration's timeslot, TSC 0 and the
    // paths apart.
    if (!AnsweredCalls().VANTIX_GGE_GET_SpecificSettings_r(
            static_cast<int>(ICommonInterface::m_handleId), &record)) {
        return;
    }
    const GsmNsftSettingsFields fields = ReadGsmNsftSettingsFields(record, kGsmNsftSettingsLayout);
    m_config.tchTimeslot = fields.timeslot;
    m_config.tsc = static_cast<uint8_t>(fields.tsc);
    if (fields.bchPowerGiven) {
        std::string detail;
        if (!SettingsBchDbmUsable(fields.bchPowerDbm,
                                  m_v5 ? kSettingsBchDbm : kOlderRequestSettingsBchDbm, &detail)) {
            LogError(ICommonInterface::m_handleId, "%s", detail.c_str());
            ICommonInterface::m_errorStatus.SetError(5011, detail.c_str());
            throw ICommonInterface::m_errorStatus;
        }
        m_config.gmskBchDbm = static_cast<int32_t>(fields.bchPowerDbm);
    }
    m_config.combineMainDiv =
        reader.Integer(gsm_nsft_rows::kCombineMainDiv, nullptr, fields.broadcast) == 1;
}

void CGsmNsftClass::QueryRxLevelSupport() {
    if (!m_config.rxLevelTest && !m_config.rxQualityTest) {
        return;
    }
    if (!AnsweredCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
            static_cast<int>(ICommonInterface::m_handleId), kSupportQueryTimeoutMs,
            "QUOR_Rf_NSFT_StartRxLevel_r")) {
        LogFatal(ICommonInterface::m_handleId,
                 "QUOR_Rf_NSFT_StartRxLevel_r is not supported, skip RX Level/Quality test!");
        m_config.rxLevelTest = false;
        m_config.rxQualityTest = false;
    }
}

void CGsmNsftClass::StartTest() {
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::StartTest()");
    bool firstBand = true;
    QueryRxLevelSupport();
    GsmNsftPorts ports(*this, id);
    ports.Open(GetFirstEnabledGsmBand(m_config.bandMaskText));
    Calls().VANTIX_GGE_NSFT_ConfigBroadcast_r(static_cast<int>(id), kBroadcastPorts,
                                              kBroadcastPorts);
    const CQUORCalLibTargetGsmRfStopHelper rfStop(id);
    if (!ports.BroadcastAllowed()) {
        m_config.combineMainDiv = false;
    }
    const bool twoPort = TwoPortCal();
    for (int band = 1; band <= 4; ++band) {
        m_owner->CheckIfUserTerminate();
        const uint32_t b = static_cast<uint32_t>(band);
        if (!m_config.BandEnabled(band) || ports.Skipped(b)) {
            continue;
        }
        ports.Follow(b, twoPort, m_config.combineMainDiv);
        const GsmNsftBandConfig& bandConfig = m_config.bands[band];
        // Without two-port calibration the paths are combined; with it only when asked.
        const uint32_t rxPath =
            !twoPort || m_config.combineMainDiv ? kGsmNsftRxPathBoth : kGsmNsftRxPathMain;
        for (size_t channel = 0; channel < bandConfig.channels.tchArfcns.size(); ++channel) {
            m_owner->CheckIfUserTerminate();
            const int tch = bandConfig.channels.tchArfcns[channel];
            Log(id, "BCH_ARFCN = %d", tch);
            Log(id, "TCH_ARFCN = %d", tch);
            const std::vector<int32_t>& pcls = bandConfig.channels.pcls[channel];
            const int c = static_cast<int>(channel);
            if (GmskOn()) {
                Log(id, "GMSK NSFT TX Test:");
                for (size_t position = 0; position < pcls.size(); ++position) {
                    m_owner->CheckIfUserTerminate();
                    Log(id, "TCH_PCL = %d", pcls[position]);
                    TesterDutSync(band, tch, m_config.gmskBchDbm, m_config.gmskTchDbm,
                                  pcls[position], static_cast<int>(position), &firstBand, true,
                                  rxPath, "TesterDutSync");
                    NSFTTxPerformanceTest(band, c, static_cast<int>(position));
                }
            }
            if (BerOn()) {
                m_owner->CheckIfUserTerminate();
                Log(id, "GMSK NSFT RX Test:");
                TesterDutSync(band, tch, m_config.berBchDbm, m_config.berTchDbm,
                              pcls.empty() ? 0 : pcls.front(), 0, &firstBand, false, rxPath,
                              "TesterDutSync");
                NSFTRxPerformanceTest(band, c);
            }
            m_tested[Index(band, c, 0) / kGsmNsftLevels] = 1;
        }
    }
    if (twoPort && !m_config.combineMainDiv) {
        StartTest_2port();
    }
}

void CGsmNsftClass::TesterDutSync(int band, int tchArfcn, int bchPower, int tchPower, int pcl,
                                  int position, bool* firstBand, bool isTx, uint32_t rxPath,
                                  const char* method) {
    const uint32_t id = ICommonInterface::m_handleId;
    const int h = static_cast<int>(id);
    Log(id, "CGsmNsftClass::%s() Band: %d, BCH: %d, TCH: %d, PCL: %d, FirstBand: %s", method, band,
        tchArfcn, tchArfcn, pcl, *firstBand ? "TRUE" : "FALSE");
    Log(id, "test_config.timeslot  = %d", m_config.tchTimeslot);
    GgeNsftTestConfig config{};
    config.band = band;
    config.bchPowerDbm = bchPower;
    config.tchReductionDb = bchPower - tchPower;
    config.bchArfcn = config.tchArfcn = tchArfcn;
    config.pcl = pcl;
    config.timeslot = m_config.tchTimeslot;
    config.tsc = static_cast<int8_t>(m_config.tsc);
    config.mode = 1;
    GsmNsftRequest plain{};
    plain.band = band;
    plain.bchArfcn = plain.tchArfcn = static_cast<uint16_t>(tchArfcn);
    plain.bchGain = static_cast<int16_t>((-35 - bchPower) * 8);
    plain.tchGain = static_cast<int16_t>((-35 - tchPower) * 8);
    plain.tsc = m_config.tsc;
    plain.timeslot = static_cast<uint8_t>(m_config.tchTimeslot);
    plain.pcl = static_cast<uint16_t>(pcl);
    plain.modulation = 0;
    plain.codingScheme = kCodingScheme;
    GsmNsftRequestV5 v5{};
    v5.band = band;
    v5.bchArfcn = v5.tchArfcn = plain.tchArfcn;
    v5.bchPower = static_cast<int16_t>(bchPower * 8);
    v5.tchPower = static_cast<int16_t>(tchPower * 8);
    v5.tsc = plain.tsc;
    v5.timeslot = plain.timeslot;
    v5.pcl = plain.pcl;
    v5.modulation = 0;
    v5.codingScheme = kCodingScheme;
    v5.rxPath = rxPath;
    if (position == 0) {
        Calls().VANTIX_GGE_NSFT_PreSetting_r(h, &config);
    }
    Calls().VANTIX_GGE_NSFT_ChangePcl_r(h, kGmsk, pcl);
    if (!isTx) {
        Calls().VANTIX_GGE_NSFT_InitiateTestCase_r(h, &config);
        Calls().VANTIX_GGE_NSFT_ChangePcl_r(h, kGmsk, pcl);
    }
    PauseMilliseconds(kSyncPauseMs);
    if (*firstBand) {
        *firstBand = false;
        const unsigned int timeout = static_cast<unsigned int>(m_config.startTimeoutMs);
        m_v5 ? Calls().QUOR_Rf_NSFT_Start_V5_r(h, timeout, &v5)
             : Calls().QUOR_Rf_NSFT_Start_r(h, timeout, &plain);
    } else {
        const unsigned int timeout = static_cast<unsigned int>(m_config.changeTimeoutMs);
        m_v5 ? Calls().QUOR_Rf_NSFT_ChangeSettings_V5_r(h, timeout, &v5)
             : Calls().QUOR_Rf_NSFT_ChangeSettings_r(h, timeout, &plain);
    }
}

template <typename Step>
void CGsmNsftClass::Guarded(const char* qualifiedName, const char* failure, const char* detail,
                            Step&& step) {
    try {
        step();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const std::exception&) {
        LogError(ICommonInterface::m_handleId, failure, qualifiedName);
        ICommonInterface::m_errorStatus.SetError(3000, detail);
        throw ICommonInterface::m_errorStatus;
    }
}

void CGsmNsftClass::NSFTTxPerformanceTest(int band, int channel, int position) {
    Guarded("QUORCalibrationLibrary::CGsmNsftClass::NSFTTxPerformanceTest", "%s() failed",
            "NSFTTxPerformanceTest", [&] {
                const int h = static_cast<int>(ICommonInterface::m_handleId);
                const size_t index = Index(band, channel, position);
                if (m_config.rxLevelTest) {
                    Calls().QUOR_Rf_NSFT_StartRxLevel_r(h, kRxLevelStartTimeoutMs);
                }
                Calls().VANTIX_GGE_NSFT_FetchTxResult_r(h, &m_txResults[index]);
                if (m_config.rxLevelTest) {
                    GsmNsftRxLevel level{};
                    m_v5 ? Calls().QUOR_Rf_NSFT_GetRxLevel_V5_r(h, kReportTimeoutMs, &level)
                         : Calls().QUOR_Rf_NSFT_GetRxLevel_r(h, kReportTimeoutMs, &level);
                    m_rxLevels[index] = level.main | (static_cast<uint32_t>(level.diversity) << 16);
                }
            });
}

void CGsmNsftClass::NSFTTxPerformanceTest_2port(int band, int channel, int position) {
    Guarded("QUORCalibrationLibrary::CGsmNsftClass::NSFTTxPerformanceTest_2port",
            "%s() NSFTTxPerformanceTest_2port failed", "NSFTTxPerformanceTest_2port", [&] {
                const int h = static_cast<int>(ICommonInterface::m_handleId);
                if (m_config.rxLevelTest) {
                    Calls().QUOR_Rf_NSFT_StartRxLevel_r(h, kRxLevelStartTimeoutMs);
                }
                PauseMilliseconds(kDiversityReadPauseMs);
                if (m_config.rxLevelTest && m_v5) {
                    GsmNsftRxLevel level{};
                    Calls().QUOR_Rf_NSFT_GetRxLevel_V5_r(h, kReportTimeoutMs, &level);
                    uint32_t& stored = m_rxLevels[Index(band, channel, position)];
                    stored = (stored & 0xFFFFu) | (static_cast<uint32_t>(level.diversity) << 16);
                }
            });
}

void CGsmNsftClass::NSFTRxPerformanceTest(int band, int channel) {
    const char* name = "QUORCalibrationLibrary::CGsmNsftClass::NSFTRxPerformanceTest";
    const uint32_t id = ICommonInterface::m_handleId;
    if (band < 0 || band > 4) {
        LogError(id, "%s band%d is invalid", name, band);
        ICommonInterface::m_errorStatus.SetError(3000, ErrorDetailIndexOutOfRange("iBand").c_str());
        throw ICommonInterface::m_errorStatus;
    }
    if (channel < 0 || channel >= kGsmNsftMaxChannels) {
        LogError(id, "%s iArfcnNum:%d is invalid", name, channel);
        ICommonInterface::m_errorStatus.SetError(3000,
                                                 ErrorDetailIndexOutOfRange("iArfcnNum").c_str());
        throw ICommonInterface::m_errorStatus;
    }
    Guarded(name, "%s() NSFTRxPerformanceTest failed", "NSFTRxPerformanceTest", [&] {
        const int h = static_cast<int>(id);
        const size_t at = Index(band, channel, 0) / kGsmNsftLevels;
        PauseMilliseconds(m_config.berDelayMs);
        if (!m_config.singleEndedBer) {
            Calls().VANTIX_GGE_NSFT_FetchBerResult_r(h, &m_berResults[at]);
            // The tester's BER is a share of the bits it counted; any other figure reached the
            // quality query as a wrapped number of tenths.
            const double ber = m_berResults[at].berPct;
            if (!ReadingWithin(ber, kBerReadingPct)) {
                const std::string detail = ReadingOutOfRangeDetail(
                    "VANTIX_GGE_NSFT_FetchBerResult_r", ber, kBerReadingPct);
                LogError(id, "%s", detail.c_str());
                ICommonInterface::m_errorStatus.SetError(5011, detail.c_str());
                throw ICommonInterface::m_errorStatus;
            }
        } else {
            NSFTRxSingleEndBer(band, channel);
        }
        if (m_config.rxQualityTest) {
            Calls().QUOR_Rf_NSFT_GetRxQual_r(h, kReportTimeoutMs,
                                             static_cast<int>(m_berResults[at].berPct * 10),
                                             &m_rxQuality[at]);
        }
    });
}

void CGsmNsftClass::NSFTRxSingleEndBer(int band, int channel) {
    const uint32_t id = ICommonInterface::m_handleId;
    const int h = static_cast<int>(id);
    Log(id, "CGsmNsftClass::NSFTRxSingleEndBer()");
    const QUOR_RESULT support = ReturnedCalls().QUOR_QueryIfFunctionSupportedByTarget_r(
        h, kSupportQueryTimeoutMs, "QUOR_Rf_NSFT_GetSBER_r");
    if (support != 0) {
        LogError(id, "This target is not supproted Single End BER!");
        ICommonInterface::m_errorStatus.SetError(
            4001, ErrorDetailCommand("QUOR_QueryIfFunctionSupportedByTarget_r", support).c_str());
        throw ICommonInterface::m_errorStatus;
    }
    Calls().QUOR_Rf_NSFT_ConfigSBER_r(h, kReportTimeoutMs, kSberFrames);
    float value = 0.0f;
    GsmNsftSberConfirm confirm{};
    for (int poll = 0; poll < kSberPolls; ++poll) {
        m_owner->CheckIfUserTerminate();
        confirm = GsmNsftSberConfirm{};
        Calls().QUOR_Rf_NSFT_GetSBER_r(h, kReportTimeoutMs, &confirm);
        if (confirm.frames != 0) {
            value =
                static_cast<float>(confirm.errors) / static_cast<float>(confirm.frames) / 1000.0f;
        }
        if (confirm.frames >= kSberFrames) {
            Log(id, "Target > Final SBER %.2f (%u/%u)/1000", static_cast<double>(value),
                confirm.errors, confirm.frames);
            m_berResults[Index(band, channel, 0) / kGsmNsftLevels].berPct = value;
            return;
        }
        Log(id, "Target > Current SBER %.2f (%u/%u)/1000", static_cast<double>(value),
            confirm.errors, confirm.frames);
        PauseMilliseconds(kSberPollPauseMs);
    }
    // A count that never reaches its frames has measured no BER: keeping an earlier try's
    // value (or none) would pass the channel unmeasured.
    LogError(id, "QUOR_Rf_NSFT_GetSBER_r counted %u of %u frames in %d polls", confirm.frames,
             kSberFrames, kSberPolls);
    ICommonInterface::m_errorStatus.SetError(
        kSberNotReached,
        ErrorDetailCommand("QUOR_Rf_NSFT_GetSBER_r", static_cast<int>(confirm.frames)).c_str());
    throw ICommonInterface::m_errorStatus;
}

void CGsmNsftClass::StartTest_2port() {
    if (!m_v5) {
        return;
    }
    const uint32_t id = ICommonInterface::m_handleId;
    Log(id, "CGsmNsftClass::StartTest_2port()");
    bool firstBand = false;
    QueryRxLevelSupport();
    SwitchAndConfigRxPort(kGsmPathRxDiversity, GetFirstEnabledGsmBand(m_config.bandMaskText));
    uint8_t diversityPort = kNoDiversityPort;
    for (int band = 1; band <= 4; ++band) {
        m_owner->CheckIfUserTerminate();
        const uint32_t b = static_cast<uint32_t>(band);
        if (!m_config.BandEnabled(band) || IsCarkitBypassed(b, kGsmPathRxDiversity) ||
            !IsBandSupported(b)) {
            continue;
        }
        if (const uint8_t port = GetRfPort(id, BandIndex(b), kGsmPathRxDiversity);
            port != diversityPort) {
            SwitchAndConfigRxPort(kGsmPathRxDiversity, b);
            diversityPort = port;
        }
        const GsmNsftBandConfig& bandConfig = m_config.bands[band];
        for (size_t channel = 0; channel < bandConfig.channels.tchArfcns.size(); ++channel) {
            m_owner->CheckIfUserTerminate();
            const int tch = bandConfig.channels.tchArfcns[channel];
            Log(id, "BCH_ARFCN = %d", tch);
            Log(id, "TCH_ARFCN = %d", tch);
            if (!GmskOn()) {
                continue;
            }
            Log(id, "GMSK NSFT TX Test:");
            const std::vector<int32_t>& pcls = bandConfig.channels.pcls[channel];
            for (size_t position = 0; position < pcls.size(); ++position) {
                m_owner->CheckIfUserTerminate();
                Log(id, "TCH_PCL = %d", pcls[position]);
                TesterDutSync(band, tch, m_config.gmskBchDbm, m_config.gmskTchDbm, pcls[position],
                              static_cast<int>(position), &firstBand, true, kGsmNsftRxPathDiversity,
                              "TesterDutSync_2port");
                NSFTTxPerformanceTest_2port(band, static_cast<int>(channel),
                                            static_cast<int>(position));
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
