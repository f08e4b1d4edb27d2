#include "caldata/cal_base_data_handler.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "caldata/cal_data_call_failure.h"
#include "caldata/cal_data_capability_items.h"
#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/checked_calls.h"
#include "target/cfg_key_text.h"
#include "target/mmrf_carkit_mapping_handle_class.h"
#include "target/qualified_failures.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr uint32_t kPcMaxTimeoutMs = 60000;
constexpr uint32_t kTpwoSetTimeoutMs = 30000;
constexpr uint32_t kTpwoGetTimeoutMs = 60000;
constexpr uint32_t kTuningGetTimeoutMs = 10000;

// The eLNA and iLNA extents of the gain grids an Rx unit's result check walks: the SC grid of
// the route's Rx attribute for every Rx unit, the GBG grid too for a type-2 unit. Left at 0 the
// check would compare no path loss at all and pass a path that hears nothing.
void FillGainCounts(const CCalibrationUnit* calibration, CBaseCalibrationDataUnit* unit) {
    auto* rx = dynamic_cast<CRxCalibrationDataUnit*>(unit);
    if (calibration == nullptr || rx == nullptr) {
        return;
    }
    const auto count = [&](uint32_t type, uint32_t ilna) {
        return static_cast<uint8_t>(
            std::min<uint32_t>(calibration->GetGainNameCountByType(type, ilna, 0), 0xFFu));
    };
    rx->m_scElnaCount = count(CAL_DATA_RX_TYPE1, 0);
    rx->m_scIlnaCount = count(CAL_DATA_RX_TYPE1, 1);
    if (auto* t2 = dynamic_cast<CRxT2CalibrationDataUnit*>(unit)) {
        t2->m_gbgElnaCount = count(CAL_DATA_RX_TYPE2, 0);
        t2->m_gbgIlnaCount = count(CAL_DATA_RX_TYPE2, 1);
    }
}

// The multi-calibration-data type index of a cal-data type; -1 when it has none.
int MultiCalDataTypeIndex(uint32_t type) {
    switch (type) {
        case CAL_DATA_TX:
            return 0;
        case CAL_DATA_RX_TYPE1:
            return 1;
        case CAL_DATA_RX_LMHB:
            return 2;
        case CAL_DATA_RX_CB:
            return 3;
        case CAL_DATA_TAS_TX:
            return 4;
        case CAL_DATA_TAS_RX:
            return 5;
        default:
            return -1;
    }
}

// How the dump's lines name a type.
// The lines a dump logs per unit type: after the unit's write (name, RAT name, result) and,
// for the Rx routes NR shares, after their NR write (name, result).
struct DumpLines {
    const char* done;
    const char* shared;
};

DumpLines DumpLinesOf(uint32_t type) {
    switch (type) {
        case CAL_DATA_TX:
            return {"%s() %s TX, %s", nullptr};
        case CAL_DATA_TX_MULTI_COUPLER:
            return {"%s() %s TX Multi Cpl, %s", nullptr};
        case CAL_DATA_TAS_TX:
            return {"%s() %s TAS TX, %s", nullptr};
        case CAL_DATA_RX_TYPE1:
            return {"%s() %s RX_Type1, %s", "%s() NR RX_Type1(Shared), %s"};
        case CAL_DATA_RX_TYPE2:
            return {"%s() %s RX_Type2, %s", nullptr};
        case CAL_DATA_RX_LMHB:
            return {"%s() %s RX_LMHB, %s", "%s() NR RX_LMHB(Shared), %s"};
        case CAL_DATA_RX_CB:
            return {"%s() %s RX_CB, %s", "%s() NR RX_CB(Shared), %s"};
        case CAL_DATA_TAS_RX:
            return {"%s() %s TAS Rx, %s", "%s() NR TAS Rx(Shared), %s"};
        default:
            return {"%s() %s , %s", "%s() NR (Shared), %s"};
    }
}

bool IsTxOrTasTx(uint32_t type) {
    return type == CAL_DATA_TX || type == CAL_DATA_TAS_TX;
}

// The option bits that ask for a unit's kind of data: Tx (with its second coupler) 0x1 or
// 0x100, the Rx kinds 0x2 or 0x200, TAS Tx 0x40, TAS Rx 0x80.
uint32_t KindOptionBits(uint32_t type) {
    switch (type) {
        case CAL_DATA_TX:
        case CAL_DATA_TX_MULTI_COUPLER:
            return kNvramTxBase | kNvramTxTuning;
        case CAL_DATA_TAS_TX:
            return kNvramTxTas;
        case CAL_DATA_TAS_RX:
            return kNvramRxTas;
        default:
            return kNvramRxBase | kNvramRxTuning;
    }
}

std::string JoinSx(const std::vector<uint32_t>& list) {
    return JoinToString(std::vector<unsigned int>(list.begin(), list.end()), ", ");
}

// The leading non-zero frequencies of a tuning record (the first 0 ends the list).
std::vector<uint32_t> LeadingFrequencies(const uint32_t (&frequencies)[kTuningFrequencies]) {
    std::vector<uint32_t> list;
    for (const uint32_t frequency : frequencies) {
        if (frequency == 0) {
            break;
        }
        list.push_back(frequency);
    }
    return list;
}

template <typename T, size_t N>
std::string Joined(const T (&values)[N]) {
    std::vector<int> list(values, values + N);
    return JoinToString(std::vector<short>(list.begin(), list.end()), ",");
}

}  // namespace

CCalBaseDataHandler::CCalBaseDataHandler(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex)
    : m_handle(handle),
      m_handleId(handleId),
      m_ratIndex(ratIndex),
      m_modemGeneration(handle.GetModemGenerationByCapability()) {
    // The agent takes the status once the handler's own is in place.
    m_formatAgent = std::make_unique<CMMRfCalDataFormatAgent>(handle, ratIndex, m_modemGeneration,
                                                              m_errorStatus);
}

CCalBaseDataHandler::~CCalBaseDataHandler() = default;

void CCalBaseDataHandler::SetErrorStatus(CQuorErrorStatus* status) {
    m_errorStatus = status != nullptr ? status : &m_ownStatus;
    m_formatAgent->SetErrorStatus(m_errorStatus);
}

const char* CCalBaseDataHandler::RatName() const {
    return MmrfRatName(m_ratIndex);
}

std::string CCalBaseDataHandler::Qualified(const char* operation) const {
    return "QUORCalibrationLibrary::" + m_className + "::" + operation;
}

std::string CCalBaseDataHandler::BaseQualified(const char* operation) {
    return std::string("QUORCalibrationLibrary::CCalBaseDataHandler::") + operation;
}

void CCalBaseDataHandler::Fail(int32_t code, const std::string& detail, const char* format,
                               ...) const {
    char line[768];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    LogError(m_handleId, "%s", line);
    m_errorStatus->SetError(code, detail.c_str());
    throw CQuorErrorStatus(*m_errorStatus);
}

uint32_t CCalBaseDataHandler::CapabilityItem(size_t item) {
    S_MMRF_UE_CAPABILITY block{};
    return m_handle.GetMmrfUeCapability(&block)->items[item];
}

bool CCalBaseDataHandler::IsPdGearExtension() {
    return (CapabilityItem(kMmrfItemSupportPdGearExtension) & 1u) != 0;
}

CBaseCalibrationDataUnit* CCalBaseDataHandler::GetCalDataUnit(uint32_t type, uint16_t calIdx,
                                                              uint16_t unitIdx) const {
    for (const auto& unit : m_units) {
        if (unit->m_calDataType == type && unit->m_calIdx == calIdx && unit->m_unitIdx == unitIdx) {
            return unit.get();
        }
    }
    return nullptr;
}

bool CCalBaseDataHandler::GetFrequencyList(uint32_t type, uint16_t calIdx, uint16_t unitIdx,
                                           std::vector<uint32_t>* out) const {
    out->clear();
    const CBaseCalibrationDataUnit* unit = GetCalDataUnit(type, calIdx, unitIdx);
    if (unit == nullptr) {
        return false;
    }
    *out = unit->m_freqKhzList;
    return true;
}

bool CCalBaseDataHandler::GetTpcSettingIniOringinalData(uint32_t type, uint16_t calIdx,
                                                        uint16_t unitIdx,
                                                        TxCalTableSet* out) const {
    const auto* tx =
        dynamic_cast<const CTxCalibrationDataUnit*>(GetCalDataUnit(type, calIdx, unitIdx));
    if (tx == nullptr) {
        return false;
    }
    *out = tx->m_txCalTable[kTxSetInitial];
    return true;
}

bool CCalBaseDataHandler::GetMultiCplTpcSettingIniData(
    uint16_t calIdx, uint16_t unitIdx, std::vector<MmtstTxMultiCplBlock>* out) const {
    const auto* cpl = dynamic_cast<const CTxMultiCplCalibrationDataUnit*>(
        GetCalDataUnit(CAL_DATA_TX_MULTI_COUPLER, calIdx, unitIdx));
    if (cpl == nullptr) {
        return false;
    }
    *out = cpl->ComposeBaseCalDataList(kTxSetInitial);
    return true;
}

bool CCalBaseDataHandler::GetRxTemperatureComp(uint32_t type, uint16_t calIdx, uint16_t unitIdx,
                                               std::vector<int16_t>* out) const {
    const auto* rx =
        dynamic_cast<const CRxT1CalibrationDataUnit*>(GetCalDataUnit(type, calIdx, unitIdx));
    if (rx == nullptr) {
        return false;
    }
    *out = rx->m_temperatureOffsets;
    return true;
}

std::vector<CBaseCalibrationDataUnit*> CCalBaseDataHandler::GetCalDataUnitList(
    const std::vector<CBasicCalibrationUnit*>& routes) const {
    std::vector<CBaseCalibrationDataUnit*> units;
    for (const CBasicCalibrationUnit* route : routes) {
        const CalUnitRouteKey& key = route->RouteKey();
        CBaseCalibrationDataUnit* unit = GetCalDataUnit(key.type, key.calIndex, key.unitNumber);
        if (unit == nullptr) {
            Fail(3000, ErrorDetailNullPointer("pBasicCalDataUnit"),
                 "type = %d, calIndex = %d, unitIndex = %d, GetCalibrationDataUnit() failed",
                 static_cast<int>(key.type), static_cast<int>(key.calIndex),
                 static_cast<int>(key.unitNumber));
        }
        units.push_back(unit);
    }
    return units;
}

bool CCalBaseDataHandler::IsSectionExist(TIniFile* ini, uint32_t mask) const {
    std::vector<uint32_t> types;
    if (m_modemGeneration == 6) {
        if ((mask & 0x1u) != 0) {
            types.push_back(CAL_DATA_TX);
        }
        if ((mask & 0x2u) != 0) {
            types.insert(types.end(), {CAL_DATA_RX_TYPE1, CAL_DATA_RX_TYPE2,
                                       CAL_DATA_RX_TYPE1_ANCHOR, CAL_DATA_RX_TYPE2_ANCHOR});
        }
    } else if (m_modemGeneration == 7) {
        if ((mask & 0x101u) != 0) {
            types.push_back(CAL_DATA_TX);
        }
        if ((mask & 0x40u) != 0) {
            types.push_back(CAL_DATA_TAS_TX);
        }
        if ((mask & 0x202u) != 0) {
            types.insert(types.end(), {CAL_DATA_RX_TYPE1, CAL_DATA_RX_LMHB, CAL_DATA_RX_CB});
        }
        if ((mask & 0x80u) != 0) {
            types.push_back(CAL_DATA_TAS_RX);
        }
    }
    for (const auto& unit : m_units) {
        if (std::find(types.begin(), types.end(), unit->m_calDataType) != types.end() &&
            unit->IsSectionExist(ini, mask)) {
            return true;
        }
    }
    return false;
}

uint8_t CCalBaseDataHandler::GetRxTasSupportCarkitNum() {
    if (m_tasRxCarkitCount != 0) {
        return m_tasRxCarkitCount;
    }
    const std::string name = BaseQualified("GetRxTasSupportCarkitNum");
    if (m_formatAgent->IsMultiTRxCalDataSupported()) {
        const uint8_t version = CheckMultiCalDataVer(CAL_DATA_TAS_RX);
        if (version == 1 || version == 104) {
            m_tasRxCarkitCount = 2;
        } else if (version == 103) {
            m_tasRxCarkitCount = 7;
        } else {
            Fail(3000, name, "%s() calDataVer(%d) for RX_TAS is not supported yet.", name.c_str(),
                 static_cast<int>(version));
        }
    } else {
        const uint32_t dimension = CapabilityItem(kMmrfItemCalDataTasDimension);
        m_tasRxCarkitCount =
            (dimension & 1u) != 0 ? static_cast<uint8_t>((dimension >> 2) & 0xFFu) : 7;
    }
    return m_tasRxCarkitCount;
}

bool CCalBaseDataHandler::InitialRouteList(const std::vector<CBasicCalibrationUnit*>& routes) {
    const std::string name = BaseQualified("InitialRouteList");
    Log(m_handleId, "%s()", name.c_str());
    m_routes = routes;
    Log(m_handleId, "[Debug] routeList.size() = %d", static_cast<int>(m_routes.size()));
    if (m_routes.empty()) {
        return false;
    }
    if (m_txSourcesInUse == nullptr || m_rxSourcesInUse == nullptr) {
        if (m_delegator == nullptr || m_calibrationUnit == nullptr) {
            Fail(3000, ErrorDetailNullPointer("m_pDelegator"),
                 "%s() the calibration unit and delegator are not linked", name.c_str());
        }
        m_txSources =
            std::make_unique<TxDataUnitSources>(m_handle, *m_delegator, true, m_calibrationUnit);
        m_rxSources =
            std::make_unique<RxDataUnitSources>(m_handle, *m_calibrationUnit, *m_delegator);
        m_txSourcesInUse = m_txSources.get();
        m_rxSourcesInUse = m_rxSources.get();
    }
    const uint32_t purify = CapabilityItem(kMmrfItemCalDataPurifyRfTuningData);
    const bool tuning = (purify & 0x3u) == 0x3u;
    for (CBasicCalibrationUnit* route : m_routes) {
        if (route == nullptr) {
            LogError(m_handleId, "%s() route list pointer is NULL", name.c_str());
            return false;
        }
        const CalUnitRouteKey& key = route->RouteKey();
        std::unique_ptr<CBaseCalibrationDataUnit> unit;
        switch (key.type) {
            case CAL_DATA_TX:
            case CAL_DATA_TX_MULTI_COUPLER:
            case CAL_DATA_TAS_TX: {
                std::unique_ptr<CTxCalibrationDataUnit> tx;
                if (key.type == CAL_DATA_TX_MULTI_COUPLER) {
                    auto coupler = std::make_unique<CTxMultiCplCalibrationDataUnit>(
                        m_handleId, m_txSourcesInUse);
                    if (const auto* cplRoute =
                            dynamic_cast<const CTxMultiCplCalibrationUnit*>(route)) {
                        coupler->m_stateIdx = cplRoute->m_stateIdx;
                        coupler->m_mrxIdx = cplRoute->m_mrxIdx;
                    }
                    coupler->m_useTuningData = tuning;
                    tx = std::move(coupler);
                } else if (key.type == CAL_DATA_TAS_TX) {
                    tx = UnitStep([&] {
                        return std::make_unique<CTasTxCalibrationDataUnit>(
                            m_handleId, m_txSourcesInUse, m_ratIndex);
                    });
                    tx->m_isApt2 = GetCalDataVersion(CAL_DATA_TAS_TX) == 105;
                } else {
                    tx = std::make_unique<CTxCalibrationDataUnit>(m_handleId, m_txSourcesInUse);
                    tx->m_useTuningData = tuning;
                    tx->m_isApt2 = GetCalDataVersion(CAL_DATA_TX) == 104;
                }
                if (const auto* txRoute = dynamic_cast<const CTxCalibrationUnit*>(route)) {
                    tx->m_bwIdx = txRoute->m_bwIdx;
                    tx->m_bwKhz = txRoute->m_bw;
                    tx->m_midChannelIdx = txRoute->m_midChannelIdx;
                    tx->m_isDummyTx = txRoute->m_isDummy != 0;
                }
                if (m_partialUpdate) {
                    tx->m_checkMidChannel = false;
                }
                unit = std::move(tx);
                break;
            }
            case CAL_DATA_RX_TYPE1:
            case CAL_DATA_RX_TYPE1_ANCHOR:
            case CAL_DATA_RX_LMHB:
            case CAL_DATA_RX_CB: {
                auto rx = std::make_unique<CRxT1CalibrationDataUnit>(m_handleId, m_rxSourcesInUse);
                rx->m_freqKhzList = key.frequencies;
                rx->m_useTuningData = tuning && key.type == CAL_DATA_RX_TYPE1;
                rx->m_keepsOwnTuningData = (purify & 0x1u) != 0;
                unit = std::move(rx);
                break;
            }
            case CAL_DATA_TAS_RX: {
                auto tas =
                    std::make_unique<CTasRxCalibrationDataUnit>(m_handleId, m_rxSourcesInUse);
                tas->m_freqKhzList = key.frequencies;
                tas->m_carkitSupportNum = GetRxTasSupportCarkitNum();
                unit = std::move(tas);
                break;
            }
            case CAL_DATA_RX_TYPE2:
            case CAL_DATA_RX_TYPE2_ANCHOR: {
                auto rx = std::make_unique<CRxT2CalibrationDataUnit>(m_handleId, m_rxSourcesInUse);
                rx->m_freqKhzList = key.frequencies;
                unit = std::move(rx);
                break;
            }
            default:
                continue;  // a type above the TAS Rx one holds no calibration data
        }
        unit->SetLogHandle(m_handleId);
        unit->m_ratIndex = m_ratIndex;
        unit->m_calDataType = key.type;
        unit->m_band = key.band;
        unit->m_unitIdx = key.unitNumber;
        unit->m_calIdx = key.calIndex;
        unit->m_feIdx = key.feUnit;
        unit->m_sxIdxList = key.sxOrRfRouteList;
        if (m_modemGeneration == 6) {
            // A generation-6 Rx route's SX routes are the self-K used keys its V8 blocks and
            // its file section carry (the SX index in the low 16 bits).
            if (auto* rx = dynamic_cast<CRxCalibrationDataUnit*>(unit.get())) {
                rx->m_rfRouteList.clear();
                for (const uint32_t sx : key.sxOrRfRouteList) {
                    rx->m_rfRouteList.push_back(static_cast<uint16_t>(sx & 0xFFFFu));
                }
            }
        }
        unit->m_carkitList = key.carkits;
        unit->m_freqLimit[0] = key.upperFrequency;
        unit->m_freqLimit[1] = key.lowerFrequency;
        unit->m_verifyIdx = key.verifyIndex;
        unit->m_feLgpIdx = key.feLayoutGroup;
        unit->m_fixedBlockCount = key.nvramBlockCount;
        unit->m_pCalibrationUnit = route;
        unit->m_isPartial = m_partialUpdate;
        FillGainCounts(m_calibrationUnit, unit.get());
        m_units.push_back(std::move(unit));
    }
    return true;
}

void CCalBaseDataHandler::AssignBypassCarkit() {
    const std::string name = BaseQualified("AssignBypassCarkit");
    if (m_txSourcesInUse == nullptr) {
        return;  // no unit was built
    }
    ITxDataUnitSources& sources = *m_txSourcesInUse;
    // The TAS calibration bypasses only the dummy carkit.
    const auto refuseTas = [&] {
        Fail(3000, name, "Bypass carkit for TAS calibration is not supported yet");
    };
    for (const auto& unit : m_units) {
        const uint32_t type = unit->m_calDataType;
        const std::vector<uint8_t>& carkits = unit->m_carkitList;
        if (type == CAL_DATA_TX || type == CAL_DATA_TX_MULTI_COUPLER || type == CAL_DATA_TAS_TX) {
            if (carkits.empty() || !sources.IsBypassCarkit(carkits[0])) {
                continue;
            }
            if (type == CAL_DATA_TAS_TX && carkits[0] != kCarkitSpecificRouteSingleRx) {
                refuseTas();
            }
            static_cast<CTxCalibrationDataUnit&>(*unit).m_bypassTxCarkit = true;
            Log(m_handleId, "Bypass TX: cal calUnit%d, txCarkit: %d",
                static_cast<int>(unit->m_calIdx), static_cast<int>(carkits[0]));
            continue;
        }
        auto* rx = dynamic_cast<CRxCalibrationDataUnit*>(unit.get());
        if (rx == nullptr) {
            continue;
        }
        const bool mainBypassed = !carkits.empty() && sources.IsBypassCarkit(carkits[0]);
        const bool diversityBypassed = carkits.size() > 1 && sources.IsBypassCarkit(carkits[1]);
        if (type == CAL_DATA_TAS_RX &&
            ((mainBypassed && carkits[0] != kCarkitSpecificRouteSingleRx) ||
             (diversityBypassed && carkits[1] != kCarkitSpecificRouteSingleRx))) {
            refuseTas();
        }
        if (mainBypassed) {
            rx->m_bypassRxmCal = true;
            Log(m_handleId, "Bypass RXM: cal calUnit%d, rxmCarkit: %d",
                static_cast<int>(unit->m_calIdx), static_cast<int>(carkits[0]));
        }
        if (diversityBypassed) {
            rx->m_bypassRxdCal = true;
            Log(m_handleId, "Bypass RXD: cal calUnit%d, rxdCarkit: %d",
                static_cast<int>(unit->m_calIdx), static_cast<int>(carkits[1]));
        }
    }
}

void CCalBaseDataHandler::ApplyDelegatorSettings() {
    AssignBypassCarkit();
    if (m_delegator == nullptr || !m_delegator->ReadTxSubbandInitialPaGain()) {
        return;
    }
    for (const auto& unit : m_units) {
        if (auto* tx = dynamic_cast<CTxCalibrationDataUnit*>(unit.get())) {
            tx->m_readPaSubCompFromIni = true;
        }
    }
}

uint8_t CCalBaseDataHandler::GetCalDataVersion(uint32_t type) {
    std::map<uint32_t, uint8_t> versions;
    m_formatAgent->GetCalDataVersionMap(&versions);
    const int index = MultiCalDataTypeIndex(type);
    if (index < 0) {
        return kInvalidCalDataVersion;
    }
    const auto found = versions.find(static_cast<uint32_t>(index));
    return found != versions.end() ? found->second : kInvalidCalDataVersion;
}

uint8_t CCalBaseDataHandler::CheckMultiCalDataVer(uint32_t type) {
    const uint8_t version = GetCalDataVersion(type);
    if (version == kInvalidCalDataVersion) {
        const std::string name = BaseQualified("CheckMultiCalDataVer");
        Fail(3000, name, "%s() calDataVer == MMTST_INVALID_CALDATA_VERSION, need to check DQ",
             name.c_str());
    }
    return version;
}

bool CCalBaseDataHandler::ReadInitialDataFromFile(TIniFile* ini, uint32_t option) {
    const std::string name = BaseQualified("ReadInitialDataFromFile");
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    m_handle.CheckIfUserTerminate();
    m_initialIni = ini;
    if (!m_partialUpdate && !GetPCMaxSetting()) {
        m_errorStatus->SetError(4004, "GetPCMaxSetting");
        return false;
    }
    RunLoggingFailures(m_handleId, name.c_str(), *m_errorStatus, [&] {
        if ((CapabilityItem(kMmrfItemCalDataPurifyRfTuningData) & 1u) != 0) {
            if (!m_partialUpdate || (option & kNvramTxBase) != 0) {
                ReadTxTunningDataFromDUT();
            }
            if (!m_partialUpdate || (option & kNvramRxBase) != 0) {
                ReadRxTunningDataFromDUT();
            }
        }
        for (const auto& unit : m_units) {
            // Mends an import of one kind wiping the data another kind imported before: a unit
            // whose kind the option does not ask for keeps what it holds.
            if (!m_partialUpdate && (option & KindOptionBits(unit->m_calDataType)) == 0) {
                continue;
            }
            unit->m_isLoaded = false;
            // A dummy Tx only triggers the Rx measurement: a file of Rx data holds no section
            // of it (its dump writes none), so only a read of Tx data asks for it.
            if (IsTxOrTasTx(unit->m_calDataType) &&
                static_cast<const CTxCalibrationDataUnit*>(unit.get())->m_isDummyTx &&
                (option & (kNvramTxBase | kNvramTxTuning | kNvramTxTas)) == 0) {
                continue;
            }
            const int result = UnitStep([&] {
                return unit->ReadInitialDataFromFile(ini, option,
                                                     GetCalDataVersion(unit->m_calDataType));
            });
            if (result == 0) {
                unit->m_isLoaded = true;
            } else if (!m_partialUpdate || (result != 2 && result != 4)) {
                Fail(3000, "Read INI data failed.", "Fail to read initial data from file.");
            }
            if (!m_partialUpdate && (unit->m_calDataType == CAL_DATA_TX ||
                                     unit->m_calDataType == CAL_DATA_TX_MULTI_COUPLER)) {
                TakeRoutePowerBackOff(static_cast<CTxCalibrationDataUnit&>(*unit));
            }
        }
    });
    return true;
}

void CCalBaseDataHandler::TakeRoutePowerBackOff(CTxCalibrationDataUnit& unit) {
    const std::string name = BaseQualified("ReadInitialDataFromFile");
    if (m_routes.empty()) {
        Fail(3000, "NULL pointer", "%s() Empty route list.", name.c_str());
    }
    for (const CBasicCalibrationUnit* route : m_routes) {
        if (route == nullptr) {
            Fail(3000, "NULL pointer", "%s() route list pointer is NULL.", name.c_str());
        }
        if (!route->CarriesTxData(unit.m_calDataType, unit.m_band, unit.m_calIdx, unit.m_bwIdx)) {
            continue;
        }
        unit.TakeWantedPowerOffset(static_cast<float>(route->WantedPowerOffset()));
        return;
    }
    Fail(3000, "NULL pointer", "%s() No matched Backoff Power param.", name.c_str());
}

bool CCalBaseDataHandler::GetPCMaxSetting() {
    const std::string name = BaseQualified("GetPCMaxSetting");
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    const uint32_t setting = CapabilityItem(kMmrfItemCalDataPcMaxCustomSetting);
    if ((setting & 0x3u) != 0x3u || IsPdGearExtension()) {
        return true;
    }
    RunLoggingFailures(m_handleId, name.c_str(), *m_errorStatus, [&] {
        const uint32_t format = m_ratIndex == 1 ? (setting >> 10) & 0xFFu : (setting >> 2) & 0xFFu;
        if (format != 0) {
            Fail(3000, "Unsupport",
                 "%s() Unsupported format index %u for %s. Tool support format index %d in this "
                 "version! Please update Tool or check your DUT.",
                 name.c_str(), format, RatName(), 0);
        }
        MmrfPcMaxRequest request{};
        request.rat = m_ratIndex;
        std::vector<uint16_t> requested;
        std::vector<MmrfPcMaxEntry> results;
        size_t inRequest = 0;  // indexes of the request being filled start here
        CalDataCallFailure failure(m_handleId, *m_errorStatus);
        const CheckedCalls calls(failure);
        auto send = [&] {
            std::vector<MmrfPcMaxEntry> out(request.cidCount);
            MmrfPcMaxConfirm confirm{};
            Log(m_handleId, "%s() %s", BaseQualified("ExecuteGetPCMaxSettingV9").c_str(),
                RatName());
            calls.QUOR_MMRf_EN_GetPCMaxCustomSetting_r(
                static_cast<int>(m_handleId), kPcMaxTimeoutMs, &request, &confirm, out.data(),
                static_cast<unsigned int>(out.size() * sizeof(MmrfPcMaxEntry)));
            results.insert(results.end(), out.begin(), out.end());
            request.cidCount = 0;
            std::memset(request.calIndex, 0, sizeof request.calIndex);
            inRequest = requested.size();
        };
        for (const auto& unit : m_units) {
            if (!IsTxOrTasTx(unit->m_calDataType)) {
                continue;
            }
            const uint16_t cid = unit->m_calIdx;
            if (std::find(requested.begin() + static_cast<std::ptrdiff_t>(inRequest),
                          requested.end(), cid) != requested.end()) {
                continue;
            }
            if (request.cidCount == kPcMaxIndexes) {
                send();
            }
            request.calIndex[request.cidCount++] = cid;
            requested.push_back(cid);
        }
        if (request.cidCount > 0) {
            send();
        }
        if (results.empty()) {
            LogWarning(m_handleId, "NO Tx cid to get. Return!");
            return;
        }
        for (const auto& unit : m_units) {
            if (!IsTxOrTasTx(unit->m_calDataType)) {
                continue;
            }
            const auto at = std::find(requested.begin(), requested.end(), unit->m_calIdx);
            if (at == requested.end()) {
                Fail(3000, "NULL pointer", "%s() Can't find cid(%d) in vec!", name.c_str(),
                     static_cast<int>(unit->m_calIdx));
            }
            const MmrfPcMaxEntry& entry = results[static_cast<size_t>(at - requested.begin())];
            // The unit keeps its offsets in signed bytes; a value beyond one would be a
            // different offset once narrowed.
            for (int v = 1; v <= 2; ++v) {
                if (entry.value[v] < std::numeric_limits<int8_t>::min() ||
                    entry.value[v] > std::numeric_limits<int8_t>::max()) {
                    Fail(3000, name, "%s() PC-max offset %d of cid %d outside a signed byte",
                         name.c_str(), entry.value[v], static_cast<int>(unit->m_calIdx));
                }
            }
            static_cast<CTxCalibrationDataUnit*>(unit.get())
                ->m_pcMaxOffset.push_back(
                    {static_cast<int8_t>(entry.value[1]), static_cast<int8_t>(entry.value[2])});
        }
    });
    return true;
}

void CCalBaseDataHandler::ResetReadWriteNvramDoneFlag() {
    Log(m_handleId, "%s()", BaseQualified("ResetReadWriteNvramDoneFlag").c_str());
    for (const auto& unit : m_units) {
        UnitStep([&] { unit->ResetReadWriteNvramDoneFlag(false); });
    }
}

bool CCalBaseDataHandler::IsAllReadWriteNvramDone() {
    Log(m_handleId, "%s()", BaseQualified("IsAllReadWriteNvramDone").c_str());
    bool all = true;
    for (const auto& unit : m_units) {
        if (IsTxOrTasTx(unit->m_calDataType) &&
            static_cast<const CTxCalibrationDataUnit*>(unit.get())->m_isDummyTx) {
            continue;
        }
        if (!UnitStep([&] { return unit->IsAllReadWriteNvramDone(); })) {
            LogError(m_handleId,
                     "IsAllWriteNvramDone is false: %s calDataType = %d, bandNo = %d, calIdx = %d, "
                     "feIdx = %d, sxIdx = (%s)",
                     RatName(), static_cast<int>(unit->m_calDataType),
                     static_cast<int>(unit->m_band), static_cast<int>(unit->m_calIdx),
                     static_cast<int>(unit->m_feIdx), JoinSx(unit->m_sxIdxList).c_str());
            all = false;
        }
    }
    return all;
}

bool CCalBaseDataHandler::WriteNvramData(uint32_t option) {
    const std::string name = BaseQualified("WriteNvramData");
    Log(m_handleId, "%s() %s, opt = %u", name.c_str(), RatName(), option);
    m_handle.CheckIfUserTerminate();
    const bool crossRat = (option & kNvramCrossRat) != 0;
    if (crossRat) {
        ResetReadWriteNvramDoneFlagForCrossRatShare();
    } else {
        ResetReadWriteNvramDoneFlag();
    }
    WriteNvramCalData(option);
    if ((option & kNvramTxBase) != 0) {
        if ((option & kNvramTxEmiOnly) != 0) {
            Log(m_handleId, "Update TX EMI data done!!");
            return true;
        }
        if ((CapabilityItem(kMmrfItemCalDataTpwoSetGet) & 1u) != 0) {
            Log(m_handleId, "----- Start to write %s TPWO data to NVRAM -----",
                crossRat ? "NR" : RatName());
            WriteNvramTPWOData();
        }
    }
    if (!m_partialUpdate && !IsAllReadWriteNvramDone()) {
        Fail(3000, name, "Not all data write to nvram done, need to check flow.");
    }
    Log(m_handleId, "Write calibration data to NVRAM Done!!");
    return true;
}

bool CCalBaseDataHandler::ReadNvramData(uint32_t option) {
    const std::string name = BaseQualified("ReadNvramData");
    Log(m_handleId, "%s() %s, opt = %u", name.c_str(), RatName(), option);
    m_handle.CheckIfUserTerminate();
    ResetReadWriteNvramDoneFlag();
    bool result = true;
    // A step that throws reads nothing more of its kind; the others still run.
    auto step = [&](auto read) {
        try {
            result = read() && result;
        } catch (const CQuorErrorStatus& status) {
            LogError(m_handleId, "%s() %s", name.c_str(), status.GetStatusText());
            result = false;
        }
    };
    if ((option & kNvramTxBase) != 0) {
        Log(m_handleId, "----- Start to read %s TX base calibration data -----", RatName());
        step([&] { return ReadNvramTxCalData(); });
    }
    if ((option & kNvramRxBase) != 0) {
        Log(m_handleId, "----- Start to read %s RX base calibration data -----", RatName());
        step([&] { return ReadNvramRxCalData(CAL_DATA_RX_TYPE1); });
        if (m_modemGeneration == 6) {
            step([&] { return ReadNvramRxCalData(CAL_DATA_RX_TYPE2); });
        } else if (m_modemGeneration == 7 && !IsPdGearExtension()) {
            Log(m_handleId, "----- Start to read %s RX offset calibration data -----", RatName());
            step([&] { return ReadNvramRxCalData(CAL_DATA_RX_LMHB); });
            step([&] { return ReadNvramRxCalData(CAL_DATA_RX_CB); });
        }
    }
    if ((option & kNvramTxTas) != 0) {
        Log(m_handleId, "----- Start to read %s TX TAS calibration data -----", RatName());
        step([&] { return ReadNvramTasTxCalData(); });
    }
    if ((option & kNvramRxTas) != 0) {
        Log(m_handleId, "----- Start to read %s RX TAS calibration data -----", RatName());
        step([&] { return ReadNvramTasRxCalData(); });
    }
    if ((option & kNvramTxTuning) != 0) {
        Log(m_handleId, "----- Start to read %s TX Tuning data -----", RatName());
        step([&] { return ReadTxTunningDataFromDUT(); });
    }
    if ((option & kNvramRxTuning) != 0) {
        Log(m_handleId, "----- Start to read %s RX Tuning data -----", RatName());
        step([&] { return ReadRxTunningDataFromDUT(); });
    }
    Log(m_handleId, "Read calibration data from NVRAM Done!!");
    return result;
}

bool CCalBaseDataHandler::DumpCalibrationData(TIniFile* ini, uint32_t option) {
    const std::string name = BaseQualified("DumpCalibrationData");
    Log(m_handleId, "%s() %s", name.c_str(), RatName());
    m_handle.CheckIfUserTerminate();
    bool all = true;
    for (const auto& unit : m_units) {
        const uint32_t type = unit->m_calDataType;
        if (type == CAL_DATA_RX_TYPE1_ANCHOR || type == CAL_DATA_RX_TYPE2_ANCHOR) {
            continue;
        }
        const uint8_t version = GetCalDataVersion(type);
        const bool done =
            UnitStep([&] { return unit->DumpCalibrationData2File(ini, option, version); });
        const DumpLines lines = DumpLinesOf(type);
        Log(m_handleId, lines.done, name.c_str(), RatName(), done ? "done" : "failed");
        all = all && done;
        // A route NR takes from this calibration also gets its NR sections.
        const auto* rx = dynamic_cast<const CRxT1CalibrationDataUnit*>(unit.get());
        if (rx != nullptr && rx->m_crossRatShared && lines.shared != nullptr) {
            const bool shared = UnitStep([&] {
                return unit->DumpCalibrationData2File(ini, option | kNvramCrossRat, version);
            });
            Log(m_handleId, lines.shared, name.c_str(), shared ? "done" : "failed");
            all = all && shared;
        }
    }
    return all;
}

void CCalBaseDataHandler::WriteNvramTPWOData() {
    const std::string name = BaseQualified("WriteNvramTPWOData");
    Log(m_handleId, "%s()", name.c_str());
    auto request = std::make_unique<MmrfTpwoRequest>();
    request->rat = m_ratIndex;
    for (const auto& unit : m_units) {
        if (unit->m_calDataType != CAL_DATA_TX) {
            continue;
        }
        const auto* tx = static_cast<const CTxCalibrationDataUnit*>(unit.get());
        if (tx->m_isDummyTx) {
            continue;
        }
        // The request holds 7,680 entries; one more would be written past it.
        if (request->entryCount == kTpwoEntries) {
            Fail(3000, name, "%s() more than %zu TPWO entries", name.c_str(), kTpwoEntries);
        }
        const double value = (tx->m_isPartial ? tx->m_tpwoStored : tx->m_tpwoNew) * 32.0;
        if (!(value > std::numeric_limits<int16_t>::min() - 1.0 &&
              value < std::numeric_limits<int16_t>::max() + 1.0)) {
            Fail(3000, name, "%s() TPWO %.3f dB of cid %d outside its 16-bit field", name.c_str(),
                 value / 32.0, static_cast<int>(tx->m_calIdx));
        }
        MmrfTpwoEntry& entry = request->entries[request->entryCount++];
        entry.bandwidthKhz = tx->m_bwKhz;
        entry.calIndex = tx->m_calIdx;
        entry.tpwo = static_cast<int16_t>(std::trunc(value));
    }
    if (request->entryCount == 0) {
        Log(m_handleId, "None TX data Unit. Do not need to save TPWO.");
        return;
    }
    CalDataCallFailure failure(m_handleId, *m_errorStatus);
    CheckedCalls(failure).QUOR_MMRf_EN_SetTPWO_r(static_cast<int>(m_handleId), kTpwoSetTimeoutMs,
                                                 request.get());
    Log(m_handleId, "QUOR_MMRf_EN_SetTPWO_r OK!");
}

bool CCalBaseDataHandler::ParseGetTpwoData(MmrfTpwoRequest* request,
                                           const std::map<size_t, CTxCalibrationDataUnit*>& units) {
    request->rat = m_ratIndex;
    auto confirm = std::make_unique<MmrfTpwoGetConfirm>();
    // Handed back: a refused read answers false to the read flow, which goes on with its other
    // reads.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_EN_GetTPWO_r(
        static_cast<int>(m_handleId), kTpwoGetTimeoutMs, request, confirm.get());
    if (result != 0) {
        LogError(m_handleId, "QUOR_MMRf_EN_GetTPWO_r failed quorResult = %d : %s",
                 static_cast<int>(result), TargetErrorText(result));
        return false;
    }
    // A full request of 7,680 entries is a legal answer; only more is not.
    if (confirm->entryCount > kTpwoEntries) {
        LogError(m_handleId, "ptCnfTPWO->tx_info_cnt = %hu is over limitation.",
                 confirm->entryCount);
        return false;
    }
    if (confirm->entryCount != request->entryCount) {
        LogError(m_handleId,
                 "ptCnfTPWO->tx_info_cnt = %hu is not equal to ptReqTPWO->tx_info_cnt = %hu.",
                 confirm->entryCount, request->entryCount);
        return false;
    }
    for (size_t i = 0; i < confirm->entryCount; ++i) {
        if (units.find(i) == units.end()) {
            LogError(m_handleId, "ParseGetTrxCalDataV8 failed: Tx data unit not found!");
            return false;
        }
    }
    for (size_t i = 0; i < confirm->entryCount; ++i) {
        units.at(i)->m_tpwoStored = static_cast<float>(confirm->tpwo[i] * 0.03125);
    }
    return true;
}

bool CCalBaseDataHandler::ReadTxTunningDataFromDUT() {
    Log(m_handleId, "%s()", BaseQualified("ReadTxTunningDataFromDUT").c_str());
    ReadTunningData(0);
    return true;
}

bool CCalBaseDataHandler::ReadRxTunningDataFromDUT() {
    Log(m_handleId, "%s()", BaseQualified("ReadRxTunningDataFromDUT").c_str());
    ReadTunningData(1);
    return true;
}

void CCalBaseDataHandler::ReadTunningData(uint8_t trxType) {
    MmrfTuningGetRequest request{};
    request.rat = m_ratIndex;
    request.trxType = trxType;
    auto confirm = std::make_unique<MmrfTuningGetConfirm>();
    for (const auto& unit : m_units) {
        const uint32_t type = unit->m_calDataType;
        const bool wanted = trxType == 0
                                ? (type == CAL_DATA_TX || type == CAL_DATA_TX_MULTI_COUPLER)
                                : type == CAL_DATA_RX_TYPE1;
        if (!wanted) {
            continue;
        }
        if (request.cidCount == kTuningGetIndexes) {
            GetTrxRfTuningData(request, confirm.get());
            request.cidCount = 0;
        }
        request.calIndex[request.cidCount++] = unit->m_calIdx;
    }
    if (request.cidCount > 0) {
        GetTrxRfTuningData(request, confirm.get());
    }
}

void CCalBaseDataHandler::ExecuteGetTrxTuningDataCmd(const MmrfTuningGetRequest& request,
                                                     MmrfTuningGetConfirm* confirm) {
    std::memset(confirm, 0, sizeof *confirm);
    CalDataCallFailure failure(m_handleId, *m_errorStatus);
    failure.WithFailureLine("QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r () failed.");
    CheckedCalls(failure).QUOR_MMRf_EN_GET_TRX_RF_TUNNING_DATA_r(
        static_cast<int>(m_handleId), kTuningGetTimeoutMs, &request, confirm);
}

void CCalBaseDataHandler::GetTrxRfTuningData(const MmrfTuningGetRequest& request,
                                             MmrfTuningGetConfirm* confirm) {
    ExecuteGetTrxTuningDataCmd(request, confirm);
    // The phone's count could name records past the confirm or indexes never asked for.
    const size_t count =
        std::min<size_t>({confirm->recordCount, request.cidCount, kTuningGetIndexes});
    for (size_t i = 0; i < count; ++i) {
        const uint16_t cid = request.calIndex[i];
        for (const auto& unit : m_units) {
            if (unit->m_calIdx != cid) {
                continue;
            }
            if (request.trxType == 0 && (unit->m_calDataType == CAL_DATA_TX ||
                                         unit->m_calDataType == CAL_DATA_TX_MULTI_COUPLER)) {
                MmrfTxTuningRecord record{};
                std::memcpy(&record, confirm->record[i], sizeof record);
                Log(m_handleId,
                    "[TX TUNNING DATA] [CID=%d], cal_room_temp_idx = %d, pa_section_used = %d, "
                    "pa_mode_used = %d",
                    static_cast<int>(cid), record.calRoomTemperatureIndex, record.paSectionUsed,
                    record.paModeUsed);
                Log(m_handleId,
                    "[TX TUNNING DATA] subband_freq_khz = [%s], pa_mode_idx = [%s], dc2dc_lvl "
                    "=[%s], is_256qam_used = [%s], prf = [%s], pa_level_idx = [%s]",
                    JoinToString(std::vector<unsigned int>(record.subbandFrequencyKhz,
                                                           record.subbandFrequencyKhz + 16),
                                 ",")
                        .c_str(),
                    Joined(record.paModeIndex).c_str(), Joined(record.dcdcLevel).c_str(),
                    Joined(record.qam256Used).c_str(), Joined(record.prf).c_str(),
                    Joined(record.paLevelIndex).c_str());
                auto* tx = static_cast<CTxCalibrationDataUnit*>(unit.get());
                TxCalTableSet& set = tx->m_txCalTable[kTxSetInitial];
                set.m_temp_idx = record.calRoomTemperatureIndex;
                set.m_pa_section_used = record.paSectionUsed;
                set.m_pa_section_used1 = record.paSectionUsed;
                set.m_pa_mode_used = record.paModeUsed;
                tx->m_freqKhzList = LeadingFrequencies(record.subbandFrequencyKhz);
                // Mends a sound table refused by its compose (levels counted against the
                // sections): the levels past the sections in use, and the level indexes past
                // the PA modes in use, are no part of the table.
                set.m_pa_level_handle.resize(
                    std::min<size_t>(record.paSectionUsed, kTuningPaLevels));
                for (size_t h = 0; h < set.m_pa_level_handle.size(); ++h) {
                    TxPaLevel& level = set.m_pa_level_handle[h];
                    level.paMode = record.paModeIndex[h];
                    level.dcdcLevel = record.dcdcLevel[h];
                    level.qam256Usage = record.qam256Used[h];
                    level.prf = record.prf[h];
                }
                // The dynamic-VCC form of the same levels, both tables alike, as a file's
                // read keeps them: the evaluation reads them in either form.
                set.m_pa_level_handle_v9_dym_vcc.clear();
                for (const TxPaLevel& plain : set.m_pa_level_handle) {
                    TxPaLevelDymVcc level{};
                    level.paMode = plain.paMode;
                    level.dcdcLevel[0] = level.dcdcLevel[1] = plain.dcdcLevel;
                    level.qam256Usage[0] = level.qam256Usage[1] = plain.qam256Usage;
                    level.prf = plain.prf;
                    set.m_pa_level_handle_v9_dym_vcc.push_back(level);
                }
                set.m_pa_level_idx.assign(
                    record.paLevelIndex,
                    record.paLevelIndex +
                        std::min<size_t>(record.paModeUsed, kTuningPaLevelIndexes));
            } else if (request.trxType == 1 && unit->m_calDataType == CAL_DATA_RX_TYPE1) {
                MmrfRxTuningRecord record{};
                std::memcpy(&record, confirm->record[i], kRxTuningRecordBytesUsed);
                Log(m_handleId, "[RX TUNNING DATA] [CID=%d], base_rf_route = %u",
                    static_cast<int>(cid), record.baseRfRoute);
                Log(m_handleId, "[RX TUNNING DATA] subbandFrequency = [%s]",
                    JoinToString(std::vector<unsigned int>(record.subbandFrequencyKhz,
                                                           record.subbandFrequencyKhz + 16),
                                 ",")
                        .c_str());
                unit->m_freqKhzList = LeadingFrequencies(record.subbandFrequencyKhz);
                if (unit->m_sxIdxList.empty()) {
                    unit->m_sxIdxList.push_back(record.baseRfRoute);
                } else {
                    unit->m_sxIdxList[0] = record.baseRfRoute;
                }
            }
        }
    }
}

}  // namespace QUORCalibrationLibrary
