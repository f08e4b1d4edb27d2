#include "items/multirat/nr_transceiver_power_test_v7.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/report/report_property.h"
#include "items/base/guarded_step.h"
#include "items/base/nr/nr_utility_class.h"
#include "items/base/nr/quor_cal_lib_target_nr_rf_stop_helper.h"
#include "items/multirat/nr_transceiver_power_config_rows.h"
#include "platform/checked_calls.h"
#include "platform/quor_core_dynamic_records.h"
#include "platform/quor_core_nr_nsft_records.h"
#include "portable/platform_time.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_carkit_mapping_agent.h"
#include "target/mmrf_nsft_route_agent.h"
#include "target/quor_get_mmrf_dynamic_md_band_info_helper.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace rows = nr_transceiver_power_rows;

namespace {

constexpr uint8_t kCorm = 1;
constexpr uint8_t kDorn = 2;
constexpr uint8_t kElva = 3;
constexpr uint16_t kNrTpcRatCode = 6;
constexpr uint16_t kNrTasRatCode = 0x40;
constexpr uint32_t kNrAtcRat = 1;
constexpr uint32_t kNrSrsRat = 1;
constexpr unsigned int kCommandTimeoutMs = 10000;
constexpr uint32_t kSettleMs = 200;
constexpr size_t kCapabilityWordAtcV2 = 88;  // the item word at byte 364 of the record

}  // namespace

std::vector<NrTasTestCase> TasCasesOfSrsTxCalInfo(const MmrfSrsTxCalInfoConfirm& confirm) {
    std::vector<NrTasTestCase> cases;
    const size_t routes = std::min<size_t>(confirm.count, kSrsV7Routes);
    for (size_t e = 0; e < routes; ++e) {
        const SrsTxCalRouteInfo& entry = confirm.entry[e];
        const size_t states = std::min<size_t>(entry.carkitCount, kSrsV7Carkits);
        for (size_t j = 0; j < states; ++j) {
            // The entry's per-state bytes: the Tx carkit, then the Tx TAS state.
            cases.push_back(
                {entry.band, entry.route, entry.carkitParameter[j], 0, entry.carkit[j]});
        }
    }
    return cases;
}

std::map<uint16_t, uint16_t> TasCasesOfPaths(const NrTransceiverPowerTestCase& test,
                                             const std::vector<NrTasTestCase>& tasCases) {
    std::map<uint16_t, uint16_t> map;
    for (size_t k = 0; k < test.paths.size(); ++k) {
        for (size_t i = 0; i < tasCases.size(); ++i) {
            // The band too: by route alone a case would transmit another band's TAS cases.
            if (tasCases[i].txRoute == test.paths[k] && tasCases[i].band == test.band) {
                map[static_cast<uint16_t>(i)] = static_cast<uint16_t>(k);
            }
        }
    }
    return map;
}

CNrTransceiverPowerTestV7Class::CNrTransceiverPowerTestV7Class(IItemHandle* owner,
                                                               uint32_t handleId)
    : ITransceiverPowerTestInterface(owner, handleId) {
    m_startBanner = "-------------- NR Transceiver Power Test V7 start --------------";
    m_endBanner = "--------------- NR Transceiver Power Test V7 end ---------------";
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10270);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(10271);
    m_displayName = "[NR Transceiver Power Test]";
    SetUpTransceiverItem(m_errorStatus, m_infoStatus, m_reportManager, RAT_INDEX_NR,
                         MODE_INDEX_NONE, m_displayName);
}

CNrTransceiverPowerTestV7Class::~CNrTransceiverPowerTestV7Class() = default;

// ---- set-up and configuration ----

// The phone questions of the set-up can fail; they run inside the item's run, so that a
// failure is the item's reported status and never an exception out of a constructor.
void CNrTransceiverPowerTestV7Class::InitDefaultValue() {
    m_testCases.clear();
    m_tasCases.clear();
    m_bands.clear();
    m_routeWriteBack.clear();
    m_txRoutes.clear();
    m_writtenPaths.clear();
    m_vidToCid.clear();
    m_cidToVid.clear();
    m_generation = m_owner->GetModemGenerationByNrCapability();
    static const std::string kName =
        std::string("QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::InitDefaultValue");
    if (m_generation == kCorm) {
        Log(m_handleId,
            "%s() Corm is no need to initialize Cal index to verify index mapping table >>>",
            kName.c_str());
        return;
    }
    if (m_generation != kDorn && m_generation != kElva) {
        LogError(m_handleId, "%s() Not initialize Cal index to verify index mapping table >>>",
                 kName.c_str());
        m_errorStatus.SetError(4005, "unexpected generation");
        throw m_errorStatus;
    }
    ReadVerifyIndexMaps(*m_adjustedPower, m_generation == kDorn, m_errorStatus, &m_vidToCid,
                        &m_cidToVid);
}

void CNrTransceiverPowerTestV7Class::GetBandInfo() {
    m_bands.clear();
    if (m_generation == kCorm) {
        S_NR_UE_CAPABILITY_RECORD record{};
        m_owner->GetNrUeCapability(&record);
        if (record.tables != nullptr) {
            m_bands = record.tables->bands;
        }
        return;
    }
    // The generation was checked by InitDefaultValue: Dorn and Elva list their bands in the
    // dynamic configuration.
    QueryNrDynamicMdConfig(*m_owner, 0, &m_bands);
}

void CNrTransceiverPowerTestV7Class::GetTrxRouteInfoForTxRoute() {
    RunGuardedStep(
        m_handleId,
        "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::GetTrxRouteInfoForTxRoute",
        m_errorStatus,
        [this] { m_txRoutes = ReadTxRouteList(*m_routeAgent, m_handleId, m_errorStatus); });
}

void CNrTransceiverPowerTestV7Class::ParseTransceiverPowerTestConfig() {
    RunGuardedStep(
        m_handleId,
        "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::ParseTransceiverPowerTestConfig",
        m_errorStatus, [this] {
            Log(m_handleId, "CNrTransceiverPowerTestV7Class::ParseTransceiverPowerTestConfig()");
            m_adjustedPower =
                std::make_unique<CMmrfAdjustedTxPowerAgent>(m_owner, m_handleId, 1, &m_errorStatus);
            InitDefaultValue();
            // The phone's dynamic lists may have changed since an earlier item asked them.
            ResetDynamicQueryCaches(*m_owner);
            m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(m_owner, RAT_INDEX_NR);
            m_carkits = std::make_unique<CMmrfCarkitMappingAgent>(m_owner, RAT_INDEX_NR);
            m_carkits->SetNsftRouteAgent(m_routeAgent.get());
            m_writeBackEnabled = false;
            m_adjustedPower->QueryPerRouteMaxPrfInfo();
            GetTrxRouteInfoForTxRoute();
            GetBandInfo();
            ParseCommonSettings();
            ParseTestCaseConfig();
            m_bypassCarkits = m_carkits->Mapping().GetMappingTable();
        });
}

void CNrTransceiverPowerTestV7Class::ParseCommonSettings() {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const TransceiverWriteBackSettings settings =
        ReadWriteBackSettings(reader, rows::kCommonSection, m_handleId, true);
    m_writeBackBands = settings.bands;
    m_writeBackEnabled = settings.enabled;
    m_forceWrite = settings.forceWrite;
    m_defaultStateOnly = reader.Flag(rows::kDefaultStateOnly);
    if (m_defaultStateOnly && m_generation < kElva) {
        LogError(m_handleId, "default State Only flag only support for Elva after.");
        m_defaultStateOnly = false;
    }
}

void CNrTransceiverPowerTestV7Class::ParseTestCaseConfig() {
    RunGuardedStep(
        m_handleId, "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::ParseTestCaseConfig",
        m_errorStatus, [this] {
            m_testCases.clear();
            TIniFile* cfg = m_owner->GetCfg();
            for (int n = 1; n <= rows::kMaxTestCases; ++n) {
                const std::string section = "NR Transceiver Power Test Case_" + std::to_string(n);
                if (cfg != nullptr && cfg->SectionExists(section.c_str())) {
                    ParseTestCase(section, static_cast<uint16_t>(n - 1));
                }
            }
            for (const NrTransceiverPowerTestCase& test : m_testCases) {
                const auto& routes = m_txRoutes[GetBandIndexFromBandNo(test.band)].routes;
                for (const uint16_t path : test.paths) {
                    if (std::find(routes.begin(), routes.end(), path) != routes.end()) {
                        continue;
                    }
                    LogError(
                        m_handleId,
                        "NR Transceiver Power Test Case[%d]: Path[%d] is not supported, Please "
                        "check cfg file",
                        test.caseIndex + 1, path);
                    const std::string detail = "Section:[NR Transceiver Power Test Case_" +
                                               std::to_string(test.caseIndex + 1) + "]";
                    m_errorStatus.SetError(1002, detail.c_str());
                    throw m_errorStatus;
                }
            }
        });
}

void CNrTransceiverPowerTestV7Class::ParseTestCase(const std::string& section, uint16_t caseIndex) {
    ConfigReader reader(m_owner->GetCfg(), m_errorStatus);
    const char* s = section.c_str();
    NrTransceiverPowerTestCase test;
    test.caseIndex = caseIndex;
    const ConfigRow bandRow = InSection(rows::kBandIndicator, s);
    const std::string indicator = reader.Text(bandRow);
    int64_t band = 0;
    // An empty text or one without a number after its first character names no band.
    if (indicator.size() < 2 || !ParseConfigInteger(indicator.substr(1), &band) || band < 1 ||
        band > 65535) {
        reader.Refuse(bandRow, nullptr, indicator, "not n followed by a band number");
    }
    test.band = static_cast<uint16_t>(band);
    const bool supported =
        std::any_of(m_bands.begin(), m_bands.end(),
                    [&test](const MmrfBandRecord& b) { return b.band == test.band; });
    if (!supported) {
        Log(m_handleId,
            "NR Transceiver Power Test Case[%d]: Band[%d] is not supported, skip this case",
            caseIndex + 1, test.band);
        return;
    }
    Log(m_handleId, "NR Transceiver Power Test Case[%d]: Band[%d]", caseIndex + 1, test.band);
    test.uplinkKhz = static_cast<uint32_t>(reader.Integer(InSection(rows::kUplinkFrequency, s)));
    if (!CNrUtilityClass().IsUplinkFrequencyValid(m_handleId, test.band, test.uplinkKhz / 1000.0)) {
        const std::string detail = "NR Transceiver Power Test Case[" +
                                   std::to_string(caseIndex + 1) + "]: Band[" +
                                   std::to_string(test.band) + "], invalid band or frequency";
        m_errorStatus.SetError(1002, detail.c_str());
        throw m_errorStatus;
    }
    ReadTransceiverCaseLists(reader, s, caseIndex, m_generation == kCorm ? nullptr : &m_cidToVid,
                             m_handleId, m_errorStatus, &test);
    test.bandwidthMhz = static_cast<uint8_t>(reader.Integer(InSection(rows::kBandwidth, s)));
    test.mcs = static_cast<uint8_t>(reader.Integer(InSection(rows::family::kMcs, s)));
    test.scs = static_cast<uint8_t>(reader.Integer(InSection(rows::family::kScs, s)));
    test.rbOffset = static_cast<uint16_t>(reader.Integer(InSection(rows::kRbOffset, s)));
    test.rbLength = static_cast<uint16_t>(reader.Integer(InSection(rows::kRbLength, s)));
    ClipResourceBlocks(test);
    m_testCases.push_back(std::move(test));
}

void CNrTransceiverPowerTestV7Class::ClipResourceBlocks(NrTransceiverPowerTestCase& test) const {
    const uint32_t scs = CNrUtilityClass::ConvertScsKhzToEnum(test.scs);
    const uint32_t maximum =
        CNrUtilityClass::GetMaxRbCount(m_handleId, test.bandwidthMhz, static_cast<uint8_t>(scs));
    if (maximum == 0) {
        return;
    }
    if (test.rbOffset > maximum - 1) {
        Log(m_handleId, "Uplink RB Offset(%u) changed to be %u(0 ~ %u)",
            static_cast<unsigned>(test.rbOffset), maximum - 1, maximum - 1);
        test.rbOffset = static_cast<uint16_t>(maximum - 1);
    }
    if (test.rbLength > maximum - test.rbOffset) {
        const uint32_t room = maximum - test.rbOffset;
        Log(m_handleId, "Uplink RB Length(%u) changed to be %u(0 ~ %u)",
            static_cast<unsigned>(test.rbLength), room, room);
        test.rbLength = static_cast<uint16_t>(room);
    }
}

size_t CNrTransceiverPowerTestV7Class::GetBandIndexFromBandNo(uint16_t band) {
    const auto at =
        std::find_if(m_txRoutes.begin(), m_txRoutes.end(),
                     [band](const MmrfCompensationRouteEntry& e) { return e.band == band; });
    if (at == m_txRoutes.end() || at - m_txRoutes.begin() >= 255) {
        LogError(m_handleId, "%s: [Fail] Get band index fail",
                 "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::GetBandIndexFromBandNo");
        const std::string detail =
            "Get band index fail, usUEBand = " + std::to_string(band) + ", please check CFG file";
        m_errorStatus.SetError(1002, detail.c_str());
        throw m_errorStatus;
    }
    return static_cast<size_t>(at - m_txRoutes.begin());
}

bool CNrTransceiverPowerTestV7Class::IsWriteBackBand(uint16_t band) const {
    return std::find(m_writeBackBands.begin(), m_writeBackBands.end(), band) !=
           m_writeBackBands.end();
}

bool CNrTransceiverPowerTestV7Class::WriteBackActive() {
    return TransceiverWriteBackActive(*m_owner, m_writeBackEnabled);
}

// ---- TAS cases and measurement ----

void CNrTransceiverPowerTestV7Class::StartTest() {
    static const std::string kName =
        std::string("QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::StartTest");
    RunGuardedStep(m_handleId,
                   "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::GetTasVerifyInfo",
                   m_errorStatus, [this] { GetTasVerifyInfo(); });
    try {
        StartTxTest();
    } catch (const CQuorErrorStatus& status) {
        ReleaseTasStateQuietly();
        LogError(m_handleId, "%s() %s", kName.c_str(), status.GetStatusText());
        throw;
    } catch (...) {
        ReleaseTasStateQuietly();
        LogError(m_handleId, "%s() failed.", kName.c_str());
        m_errorStatus.SetError(3000, kName.c_str());
        throw m_errorStatus;
    }
    ForceTasState(0, 0, 0);
}

void CNrTransceiverPowerTestV7Class::AddTasCase(const NrTasTestCase& tas) {
    Log(m_handleId, "Add NR Test TAS Case: Band(%d), TxRoute(%d), TxCarkit(%d), TxTasState(%d)",
        tas.band, tas.txRoute, tas.txCarkit, tas.txTasState);
    m_tasCases.push_back(tas);
}

void CNrTransceiverPowerTestV7Class::GetTasVerifyInfo() {
    if (m_defaultStateOnly) {
        for (const MmrfCompensationRouteEntry& entry : m_txRoutes) {
            for (const uint16_t route : entry.routes) {
                AddTasCase({entry.band, route, 0, 0, m_carkits->GetCarkit(route, 0)});
            }
        }
    } else if (m_generation == kCorm || m_generation == kDorn) {
        auto confirm = std::make_unique<MmrfSrsTxCalInfoConfirm>();
        std::memset(confirm.get(), 0, sizeof *confirm);
        // The command's own result first: a failed query's record is not read.
        const auto failed = [this](int32_t result) {
            LogError(m_handleId,
                     "CNrTransceiverPowerTestV7Class::GetTasVerifyInfo() "
                     "QUOR_MMRf_EnQuerySrsTxCalInfo_V8_r(%d) %s",
                     result, TargetErrorText(result));
        };
        if (m_generation == kCorm) {
            Calls().WithFailureAction(failed).QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r(
                static_cast<int>(m_handleId), kCommandTimeoutMs, kNrSrsRat, confirm.get());
        } else {
            Calls().WithFailureAction(failed).QUOR_MMRf_EnQuerySrsTxCalInfo_V8_r(
                static_cast<int>(m_handleId), kCommandTimeoutMs, kNrSrsRat, confirm.get());
        }
        AddTasCasesFromSrsTxCalInfo(*confirm);
    } else if (m_generation == kElva) {
        S_MMRF_UE_CAPABILITY capability{};
        m_owner->GetMmrfUeCapability(&capability);
        if ((capability.items[kCapabilityWordAtcV2] & 1u) == 0) {
            LogError(m_handleId, "%s: [Fail] Modem cannnot support query ATC information",
                     "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::GetTasVerifyInfo");
            m_errorStatus.SetError(4004, "support_atc_v2");
            throw m_errorStatus;
        }
        AddTasCasesFromAtcInfo();
    } else {
        LogError(m_handleId,
                 "%s: [Fail] Cannot get TAS table, since generation:(%u) is not supported",
                 "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::GetTasVerifyInfo",
                 static_cast<unsigned>(m_generation));
        m_errorStatus.SetError(4005, "unexpected generation");
        throw m_errorStatus;
    }
    for (NrTransceiverPowerTestCase& test : m_testCases) {
        test.tasCaseToPath = TasCasesOfPaths(test, m_tasCases);
    }
}

void CNrTransceiverPowerTestV7Class::AddTasCasesFromSrsTxCalInfo(
    const MmrfSrsTxCalInfoConfirm& confirm) {
    for (const NrTasTestCase& tas : TasCasesOfSrsTxCalInfo(confirm)) {
        AddTasCase(tas);
    }
}

void CNrTransceiverPowerTestV7Class::AddTasCasesFromAtcInfo() {
    for (const MmrfBandRecord& band : m_bands) {
        if (band.rxOnly != 0) {
            continue;
        }
        const MMTST_ATC_INFO_REQ_T request{kNrAtcRat, band.band, 0, 0};
        MMTST_ATC_INFO_COUNT_T count{};
        Calls().QUOR_MMRf_QueryAtcInfo_DQ_cnt_r(static_cast<int>(m_handleId), kCommandTimeoutMs,
                                                &request, &count);
        std::vector<MMTST_ATC_INFO_T> entries(count.count);
        MMTST_ATC_INFO_T* buffer = entries.empty() ? nullptr : entries.data();
        Calls().QUOR_MMRf_QueryAtcInfo_DQ_data_r(static_cast<int>(m_handleId), kCommandTimeoutMs,
                                                 &request, &buffer);
        for (const MMTST_ATC_INFO_T& entry : entries) {
            AddTasCase(
                {band.band, entry.verifyIndex, entry.tasState[0], entry.tasState[1], entry.carkit});
        }
    }
}

void CNrTransceiverPowerTestV7Class::StartTxTest() {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartTxTest()");
    m_owner->CheckIfUserTerminate();
    for (NrTransceiverPowerTestCase& test : m_testCases) {
        StartTxTestByTestCase(test);
    }
}

void CNrTransceiverPowerTestV7Class::StartTxTestByTestCase(NrTransceiverPowerTestCase& test) {
    Log(m_handleId,
        "CNrTransceiverPowerTestV7Class::StartTxTestByTestCase() TestCase:(%2u), "
        "Band:(n%2u), UL Freq:(%7u)",
        test.caseIndex + 1u, test.band, test.uplinkKhz);
    for (const auto& [tasIndex, position] : test.tasCaseToPath) {
        m_routeWriteBack.emplace(m_tasCases[tasIndex].txRoute, RouteWriteBackRecord{test.band});
        StartTxTestByTasVerifyIdx(test, tasIndex);
    }
}

void CNrTransceiverPowerTestV7Class::StartTxTestByTasVerifyIdx(NrTransceiverPowerTestCase& test,
                                                               uint16_t tasIndex) {
    Log(m_handleId,
        "CNrTransceiverPowerTestV7Class::StartTxTestByTasVerifyIdx() TestCase:(%2u), "
        "Band:(n%2u), UL Freq:(%7u), TasVerifyIdx(%d)",
        test.caseIndex + 1u, test.band, test.uplinkKhz, tasIndex);
    const NrTasTestCase& tas = m_tasCases[tasIndex];
    if (IsBypassTxRoute(tas)) {
        return;
    }
    ForceTasState(1, tas.txTasState, tas.rxTasState);
    for (uint32_t step = 0; step < test.powerSteps.size(); ++step) {
        StartTxTestByRoute(test, tasIndex, step);
    }
}

bool CNrTransceiverPowerTestV7Class::IsBypassTxRoute(const NrTasTestCase& tas) {
    if (m_bypassCarkits.count(tas.txCarkit) == 0) {
        return false;
    }
    Log(m_handleId, "Bypass TX route bandNo: %d, TX CompRoute: %d, TX Carkit: %d", tas.band,
        tas.txRoute, tas.txCarkit);
    return true;
}

void CNrTransceiverPowerTestV7Class::ForceTasState(uint8_t force, uint8_t txState,
                                                   uint8_t rxState) {
    Log(m_handleId,
        "CNrTransceiverPowerTestV7Class::ForceTasState() forceEnable(%d), TxTasState:(%d), "
        "RxTasState:(%d)",
        force, txState, rxState);
    const QUOR_FORCE_TAS_STATE_REQ request{
        kNrTasRatCode, static_cast<uint8_t>(m_defaultStateOnly ? 0 : force), txState, rxState, {}};
    QUOR_FORCE_TAS_STATE_CNF confirm{};
    Calls().QUOR_MMRf_ForceTasState_V7_r(static_cast<int>(m_handleId), kCommandTimeoutMs, &request,
                                         &confirm);
}

// The release after a failure only logs its own failure: the first error is the run's.
void CNrTransceiverPowerTestV7Class::ReleaseTasStateQuietly() {
    const CQuorErrorStatus first(m_errorStatus);
    try {
        ForceTasState(0, 0, 0);
    } catch (...) {
        LogError(m_handleId, "%s() the TAS state release failed as well",
                 "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::StartTest");
    }
    m_errorStatus = first;
}

void CNrTransceiverPowerTestV7Class::StartTxTestByRoute(NrTransceiverPowerTestCase& test,
                                                        uint16_t tasIndex, uint32_t step) {
    const CQUORCalLibTargetNrRfStopHelper stop(m_handleId);
    m_owner->CheckIfUserTerminate();
    const NrTasTestCase& tas = m_tasCases[tasIndex];
    Log(m_handleId,
        "CNrTransceiverPowerTestV7Class::StartTxTestByRoute() TestCase:(%2u), Band:(n%2u), UL "
        "Freq:(%7u), Target Power:(%f), Route:(%2u), Carkit:(%d), TxTasState:(%d), "
        "RxTasState:(%d)",
        test.caseIndex + 1u, test.band, test.uplinkKhz, test.powerSteps[step], tas.txRoute,
        tas.txCarkit, tas.txTasState, tas.rxTasState);
    const NrTxPuschV7Req request = FillTxPuschRequest(test, tas.txRoute, step);
    RunGuardedStep(m_handleId,
                   "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::ExecuteDutTxCmd",
                   m_errorStatus, [this, &request] {
                       Log(m_handleId, "CNrTransceiverPowerTestV7Class::ExecuteDutTxCmd()");
                       unsigned int syncStatus = 0;
                       Calls().QUOR_NRf_TxPusch_V7_r(static_cast<int>(m_handleId),
                                                     kCommandTimeoutMs, &request, &syncStatus);
                   });
    PauseMilliseconds(kSettleMs);
    const PowerStepTpcRecord record{step, ExecuteGetTpcInfoCmd()};
    test.tpcResults[tasIndex].push_back(record);
    if (record.tpc.opMode == 2) {
        m_routeWriteBack[tas.txRoute].opMode2 = true;
    }
}

NrTxPuschV7Req CNrTransceiverPowerTestV7Class::FillTxPuschRequest(
    const NrTransceiverPowerTestCase& test, uint16_t route, uint32_t step) {
    const uint32_t scs = CNrUtilityClass::ConvertScsKhzToEnum(test.scs);
    // The agent keeps its maxima by test-path position; the route's own entry is looked up,
    // so that another route's maximum never caps this one.
    uint16_t testPath = 0;
    if (m_adjustedPower->IsPerRouteMaxPrfQuerySupported() &&
        !m_adjustedPower->FindMaxPrfTestPath(route, &testPath)) {
        const std::string detail =
            "Info not found in max power table, Tx route: " + std::to_string(route);
        m_errorStatus.SetError(4005, detail.c_str());
        throw m_errorStatus;
    }
    const double maxDbm = m_adjustedPower->GetMaxTxPower(testPath, test.bandwidthMhz);
    NrPuschNsftRequest fields{};
    fields.form = kNrPuschTraditional;
    fields.band = test.band;
    fields.duplex = CNrUtilityClass::IsTddBand(test.band) ? 15 : 1;
    fields.ulFrequencyKhz = test.uplinkKhz;
    fields.syncFreeTx = 1;
    fields.bandwidthRbs =
        scs == 0   ? CNrUtilityClass::Get15KhzRbBandwidth(m_handleId, test.bandwidthMhz)
        : scs == 1 ? CNrUtilityClass::Get30KhzRbBandwidth(m_handleId, test.bandwidthMhz)
                   : 0;
    fields.rbOffset = test.rbOffset;
    fields.rbLength = test.rbLength;
    fields.spacing = scs;
    fields.mcs = test.mcs;
    // The power is a 16-bit field: the bytes above it stay 0.
    const int16_t power =
        static_cast<int16_t>(std::trunc(std::min(test.powerSteps[step], maxDbm) * 256.0));
    fields.powerX256 = static_cast<uint16_t>(power);
    fields.mprDisabled = 1;
    fields.txRoute = route;
    NrTxPuschV7Req request{};
    static_assert(sizeof request == sizeof fields, "the PUSCH request is one 96-byte record");
    std::memcpy(&request, &fields, sizeof request);
    return request;
}

TpcInfoV2Cnf CNrTransceiverPowerTestV7Class::ExecuteGetTpcInfoCmd() {
    // clang-format off
    static const TpcFetchLines kLines{
        "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::ExecuteGetTpcInfoCmd",
        "CNrTransceiverPowerTestV7Class::ExecuteGetTPCInfoCmd() QUOR_MMRf_GetTpcInfo_2_r fail, op_mode %d",
        "CNrTransceiverPowerTestV7Class::ExecuteGetTPCInfoCmd() QUOR_MMRf_GetTpcInfo_r fail, quor result %d"};
    // clang-format on
    return FetchTransceiverTpcInfo(*this, *m_owner, kNrTpcRatCode, m_generation == kCorm, kLines);
}

// ---- limits, check and write-back ----

TransceiverLimits CNrTransceiverPowerTestV7Class::LimitsOf(const NrTransceiverPowerTestCase& test,
                                                           uint16_t position) const {
    return {test.ntDelta[position], test.htDelta[position], test.ltDelta[position],
            m_generation != kElva};
}

void CNrTransceiverPowerTestV7Class::ComputeWriteBackLimits(
    const NrTransceiverPowerTestCase& test) {
    if (!IsWriteBackBand(test.band)) {
        Log(m_handleId, "Band%d is not selected to write back NVRAM and .cal file...", test.band);
        return;
    }
    for (const auto& [tasIndex, p] : test.tasCaseToPath) {
        const auto record = m_routeWriteBack.find(m_tasCases[tasIndex].txRoute);
        const auto results = test.tpcResults.find(tasIndex);
        if (record == m_routeWriteBack.end() || results == test.tpcResults.end()) {
            continue;
        }
        std::vector<const TpcInfoV2Cnf*> steps;
        for (const PowerStepTpcRecord& step : results->second) {
            Log(m_handleId, "transceiver_output_power: %d, tpcPowerHighRange: %f",
                step.tpc.transceiverOutputPower, test.tpcHigh[p] * 32.0);
            Log(m_handleId, "max_transceiver_output_power: %d, maxTpcPowerHighRange: %f",
                step.tpc.maxTransceiverOutputPower, test.maxTpcHigh[p] * 32.0);
            steps.push_back(&step.tpc);
        }
        const std::optional<int16_t> m = LargestWriteBackCandidate(
            steps, test.tpcHigh[p], test.maxTpcHigh[p], m_forceWrite,
            [&](size_t k, std::optional<int16_t> forced) {
                const int step = static_cast<int>(results->second[k].powerStep);
                if (forced) {
                    Log(m_handleId,
                        "[Test Case %d] max transceiver power of route%d[power step: %d] is out "
                        "of spec range, will use Tpc Power High Range(%d) as value",
                        test.caseIndex + 1, tasIndex, step, *forced);
                } else {
                    Log(m_handleId,
                        "[Test Case %d] max transceiver power of route%d[power step: %d] is out "
                        "of spec range, will be not write back NVRAM and .cal file",
                        test.caseIndex + 1, tasIndex, step);
                }
            });
        if (m) {
            KeepLargerLimits(&record->second,
                             LimitsOf(test, p).WriteBack(*m, record->second.opMode2));
        }
    }
}

void CNrTransceiverPowerTestV7Class::StartCheck() {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartCheck()");
    if (WriteBackActive()) {
        for (const NrTransceiverPowerTestCase& test : m_testCases) {
            ComputeWriteBackLimits(test);
        }
    }
    m_owner->AddReportLine(GetDisplayName(), "NR Transceiver Power Test Result");
    if (StartTxCheck()) {
        Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartCheck() done, please check csv file");
        m_errorStatus.SetError(4000, "Transceiver Power check fail, please check csv file");
        throw m_errorStatus;
    }
}

bool CNrTransceiverPowerTestV7Class::StartTxCheck() {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartTxCheck()");
    // A retried check starts from no properties of the try before.
    m_reportManager.ResetProperties();
    m_reportManager.SetProperty(0, "NR");
    bool fail = false;
    for (NrTransceiverPowerTestCase& test : m_testCases) {
        PrintTxTestCaseInfo(test);
        fail = StartTxCheckByTestCase(test) || fail;
    }
    return fail;
}

void CNrTransceiverPowerTestV7Class::PrintTxTestCaseInfo(const NrTransceiverPowerTestCase& test) {
    char title[192];
    std::snprintf(title, sizeof title,
                  "[TX Test Case %u], n%u, Uplink Frequency(KHz), %u, Bandwidth(MHz), %u, "
                  "MCS, %u, SCS, %u, RB Offset, %u, RB Length, %u",
                  test.caseIndex + 1u, static_cast<unsigned int>(test.band), test.uplinkKhz,
                  static_cast<unsigned int>(test.bandwidthMhz), static_cast<unsigned int>(test.mcs),
                  static_cast<unsigned int>(test.scs), static_cast<unsigned int>(test.rbOffset),
                  static_cast<unsigned int>(test.rbLength));
    m_reportManager.WriteText("%s", title);
    // The report manager does not log for this item: the same line marks the case there.
    Log(m_handleId, "%s", title);
    m_reportManager.SetProperty(REPORT_PROPERTY_BANDWIDTH,
                                static_cast<unsigned int>(test.bandwidthMhz));
}

bool CNrTransceiverPowerTestV7Class::StartTxCheckByTestCase(NrTransceiverPowerTestCase& test) {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartTxCheckByTestCase()");
    bool fail = false;
    for (const auto& [tasIndex, position] : test.tasCaseToPath) {
        const NrTasTestCase& tas = m_tasCases[tasIndex];
        m_reportManager.SetProperty(1, static_cast<unsigned int>(test.caseIndex + 1));
        m_reportManager.SetProperty(2, static_cast<unsigned int>(test.band));
        m_reportManager.SetProperty(5, test.uplinkKhz);
        m_reportManager.SetProperty(REPORT_PROPERTY_CARKIT,
                                    static_cast<unsigned int>(tas.txCarkit));
        m_reportManager.SetProperty(REPORT_PROPERTY_TX_TAS_STATE,
                                    static_cast<unsigned int>(tas.txTasState));
        m_reportManager.SetProperty(REPORT_PROPERTY_RX_TAS_STATE,
                                    static_cast<unsigned int>(tas.rxTasState));
        if (!SetTxRouteOrVerifyIndex(tas.txRoute)) {
            LogError(m_handleId,
                     "CNrNsftDelegator::StartTxCheckByRoute [Remedy] Set TX check test unit "
                     "property fail >> set TX route/verify index property");
            m_reportManager.SetProperty(REPORT_PROPERTY_ROUTE,
                                        static_cast<unsigned int>(tas.txRoute));
        }
        fail = StartTxCheckByTasVerifyIdx(test, tasIndex) || fail;
    }
    return fail;
}

bool CNrTransceiverPowerTestV7Class::StartTxCheckByTasVerifyIdx(NrTransceiverPowerTestCase& test,
                                                                uint16_t tasIndex) {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartTxCheckByTasVerifyIdx()");
    auto results = test.tpcResults.find(tasIndex);
    if (results == test.tpcResults.end()) {
        return false;
    }
    bool fail = false;
    for (PowerStepTpcRecord& record : results->second) {
        fail = StartTxCheckByPowerStep(test, tasIndex, record) || fail;
    }
    return fail;
}

bool CNrTransceiverPowerTestV7Class::StartTxCheckByPowerStep(NrTransceiverPowerTestCase& test,
                                                             uint16_t tasIndex,
                                                             PowerStepTpcRecord& record) {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::StartTxCheckByPowerStep()");
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER_STEP,
                                static_cast<unsigned int>(record.powerStep));
    m_reportManager.SetProperty(REPORT_PROPERTY_POWER,
                                static_cast<float>(test.powerSteps[record.powerStep]));
    return CheckTpcInfo(test, tasIndex, record.tpc, record.powerStep);
}

bool CNrTransceiverPowerTestV7Class::SetTxRouteOrVerifyIndex(uint16_t route) {
    return SetTransceiverRouteProperties(
        m_reportManager, *m_routeAgent, TransceiverGenerationOf(m_generation, kCorm), route,
        m_handleId,
        std::string(
            "QUORCalibrationLibrary::CNrTransceiverPowerTestV7Class::SetTxRouteOrVerifyIndex"));
}

bool CNrTransceiverPowerTestV7Class::CheckTpcInfo(NrTransceiverPowerTestCase& test,
                                                  uint16_t tasIndex, TpcInfoV2Cnf& r,
                                                  uint32_t step) {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::CheckTpcInfo()");
    const NrTasTestCase& tas = m_tasCases[tasIndex];
    const uint16_t p = test.tasCaseToPath.at(tasIndex);
    const double upper = test.tpcHigh[p];
    const std::string where = "Tx Route, " + std::to_string(tas.txRoute) + ", CarKit, " +
                              std::to_string(tas.txCarkit) + ", Tx TAS State, " +
                              std::to_string(tas.txTasState) + ", Power Step, " +
                              std::to_string(step);
    const bool stepFail = JudgeTransceiverStep(m_reportManager, &r, upper, test.maxTpcHigh[p],
                                               m_forceWrite, m_handleId, m_errorStatus, where, "");
    RouteWriteBackRecord& record = m_routeWriteBack[tas.txRoute];
    const TransceiverLimitSet limits =
        LimitsOf(test, p).RowOfSum(r.transceiverOutputPower, record.opMode2);
    const bool marks = IsWriteBackBand(test.band) && !stepFail;
    const std::array<bool, 3> failed =
        ReportLimitRows(m_reportManager, limits, record, upper, marks);
    ApplyFailedLimitRows(failed, &record, upper, m_forceWrite, m_handleId, m_errorStatus, where,
                         {"%s check maxTransLimitNT fail", "%s check maxTransLimitHT fail",
                          "%s check maxTransLimitLT fail"});
    return stepFail;
}

void CNrTransceiverPowerTestV7Class::WriteTestResult() {
    Log(m_handleId, "CNrTransceiverPowerTestV7Class::WriteTestResult()");
    if (!WriteBackActive()) {
        return;
    }
    if (!WriteTransceiverLimits(*m_owner, 1, m_routeWriteBack,
                                m_generation != kCorm ? &m_vidToCid : nullptr, m_errorStatus,
                                "CNrTransceiverPowerTestV7Class::WriteTestResult() "
                                "QUOR_MMRf_WritePowerLimitInfo_r fail.",
                                "QUOR_MMRf_WritePowerLimitInfo_r() fail", &m_writtenPaths)) {
        return;
    }
    LogWrittenPaths(
        m_handleId, "===============NR Path Written NVRAM info================", m_writtenPaths,
        [this](uint16_t band) { return m_txRoutes[GetBandIndexFromBandNo(band)].routes; },
        m_generation == kCorm ? nullptr : &m_vidToCid);
}

}  // namespace QUORCalibrationLibrary
