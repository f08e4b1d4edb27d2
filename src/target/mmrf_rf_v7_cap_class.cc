/*
 * Tells what a phone's RF can do from capability words, route tables and phone queries. On Corm
 * the constructor copies the handle's tables and fills the band sets from them. On Dorn and Elva
 * GetCalibrationBand first fills the sets from a phone query; on each generation it then keeps the
 * configured bands that the phone has. Route lists and sync routes come from the copied tables,
 * while the Tx-route-by-Rx mapping sends commands in one of three forms chosen by capability
 * items. The band calls empty their sets and rethrow on failure, whereas the mapping answers
 * false.
 */
#include "target/mmrf_rf_v7_cap_class.h"

#include <algorithm>
#include <new>
#include <string>

#include "foundation/log/quor_log.h"
#include "platform/sibling_calls.h"
#include "target/item_modem_generation.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kRouteQueryTimeoutMs = 100000;
constexpr uint32_t kDynamicQueryBandRecords = 0;

// Capability items of the LTE and NR records read here.
constexpr size_t kLteItemSyncFree = 52;  // printed as reserved
constexpr size_t kLteItemTxSfftVersion = 59;
constexpr size_t kLteItemRxSfftVersion = 60;
constexpr size_t kLteItemDpdOtfc = 64;
constexpr size_t kNrItemSyncFreeNsft = 10;
constexpr size_t kNrItemRxAntMaskUpdate = 12;
constexpr size_t kNrItemTxSfftVersion = 16;
constexpr size_t kNrItemRxSfftVersion = 17;
constexpr size_t kNrItemDpdOtfc = 25;

constexpr const char kCheckName[] =
    "QUORCalibrationLibrary::CMmrfRfV7CapClass::CheckTxRouteByRxResult";

// The version sits in bits 2 to 7, above two bits that are not part of it: a word of 0x0F gives
// 0x0F >> 2 = 3.
uint32_t Version(uint32_t word) {
    return (word >> 2) & 0x3Fu;
}

// A version number counts only when the item is also marked capable, so a word with a high version
// but no capability is refused.
bool VersionAtLeast(uint32_t word, uint32_t least) {
    return IsCapable(word) && Version(word) >= least;
}

}  // namespace

// The commands and texts of one RAT's Tx-route-by-Rx query.
struct CMmrfRfV7CapClass::TxRouteByRxCommands {
    const char* method;
    const char* qualifiedMethod;
    // This text and the next are used as formats: the header takes one %s for the method name, the
    // line takes two %d, the Rx route first and then the Tx route.
    const char* mappingHeader;
    const char* mappingLine;
    const char* countName;
    const char* dataName;
    const char* fixedName;
    const char* extendedName;
    // The line each command's failure is logged with.
    const char* countFailure;
    const char* dataFailure;
    const char* fixedFailure;
    const char* extendedFailure;
    // The count and data commands belong together as the two steps of the dynamic query. The fixed
    // and extended commands each fetch a whole mapping in one record. GetTxRouteByRx uses only one
    // of these three forms in a call.
    QUOR_RESULT (*count)(int, unsigned int, QUOR_TX_ROUTE_LIST_DQ_COUNT*);
    QUOR_RESULT (*data)(int, unsigned int, QUOR_TX_ROUTE_LIST_DQ_DATA*);
    QUOR_RESULT (*fixed)(int, unsigned int, QUOR_TX_ROUTE_BY_RX_RECORD*);
    QUOR_RESULT (*extended)(int, unsigned int, QUOR_TX_ROUTE_BY_RX_EX_RECORD*);
};

// The steps build on each other: the generation decides whether tables are copied, and the copy
// must be in place before GetDutSupportedBand reads its bands. The RAT index is 0 for LTE and 1
// for NR; with any other value no tables are copied, and the statuses are set up as LTE.
CMmrfRfV7CapClass::CMmrfRfV7CapClass(IItemHandle* handle, uint32_t ratIndex)
    : m_tables(std::make_unique<MmrfRfCapabilityTables>()),
      m_handle(handle),
      m_handleId(handle != nullptr ? handle->GetHandleId() : 0),
      m_ratIndex(ratIndex),
      m_modemGeneration(ItemModemGenType(handle, static_cast<uint8_t>(ratIndex))) {
    const E_RAT_INDEX_T rat = ratIndex == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE;
    m_errorStatus.SetRatItemMode(rat, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(rat, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE);
    SetRfCapabilityTables(m_tables.get());
    CopyMmrfCapability(handle);
    if (m_modemGeneration == MODEM_GEN_TYPE_CORM && handle != nullptr) {
        const MmrfRfCapabilityTables* source = nullptr;
        S_NR_UE_CAPABILITY_RECORD nr{};
        if (ratIndex == 0) {
            source = handle->GetLteUeCapability()->tables;
        } else if (ratIndex == 1) {
            source = handle->GetNrUeCapability(&nr)->tables;
        }
        if (source != nullptr) {
            LoadRouteTables(*source);
        }
    }
    // The newer generations' band records are a phone query: they are asked for when the
    // calibration bands are, so that an item that needs no bands sends nothing for them.
    if (m_modemGeneration == MODEM_GEN_TYPE_CORM) {
        GetDutSupportedBand();
    }
}

CMmrfRfV7CapClass::~CMmrfRfV7CapClass() = default;

// Without a handle each item reads as 0. The index is not checked, so it must lie within the
// record's calibration items; the constants at the top are the ones used here.
uint32_t CMmrfRfV7CapClass::LteItem(size_t item) const {
    return m_handle != nullptr ? m_handle->GetLteUeCapability()->capability.calibrationItems[item]
                               : 0;
}

uint32_t CMmrfRfV7CapClass::NrItem(size_t item) const {
    if (m_handle == nullptr) {
        return 0;
    }
    // A local buffer for the getter, so the item's value is returned by copy and no pointer to the
    // record leaves this method.
    S_NR_UE_CAPABILITY_RECORD record{};
    return m_handle->GetNrUeCapability(&record)->capability.calibrationItems[item];
}

uint8_t CMmrfRfV7CapClass::GetWaveformVersion() {
    Log(m_handleId, "%s()", "QUORCalibrationLibrary::CMmrfRfV7CapClass::GetWaveformVersion");
    const uint32_t word = MmrfItem(kMmrfItemSupportDummyWaveformVersionInfo);
    uint8_t version = 0;
    if (IsCapable(word) && m_ratIndex <= 1) {
        // One word carries both versions in four bits each, LTE in bits 6 to 9 and NR in bits 2 to
        // 5. For 0x8C, LTE gets 0x8C >> 6 = 2, and NR gets 0x23 & 0xF = 3. An item that is not
        // capable, or a RAT index above 1, leaves the version at 0.
        version = static_cast<uint8_t>(m_ratIndex == 0 ? (word >> 6) & 0xFu : (word >> 2) & 0xFu);
    }
    Log(m_handleId, "CMmrfRfV7CapClass::GetWaveformVersion() NSFT waveform verison: %u", version);
    return version;
}

bool CMmrfRfV7CapClass::IsSyncFreeTestSupported() const {
    if (m_ratIndex == 0) {
        return IsCapable(LteItem(kLteItemSyncFree));
    }
    return m_ratIndex == 1 && IsCapable(NrItem(kNrItemSyncFreeNsft));
}

// The version alone is not enough: the sync-free test must be supported on the same RAT too.
bool CMmrfRfV7CapClass::IsTxSfftSupported() const {
    if (m_ratIndex == 0) {
        return IsSyncFreeTestSupported() && VersionAtLeast(LteItem(kLteItemTxSfftVersion), 1);
    }
    return m_ratIndex == 1 && IsSyncFreeTestSupported() &&
           VersionAtLeast(NrItem(kNrItemTxSfftVersion), 1);
}

// LTE needs Rx version 2 where NR is content with 1. ReadSfftPowers applies the same minimum
// versions for itself, so a change of limit has to be made in both methods.
bool CMmrfRfV7CapClass::IsRxSfftSupported() const {
    if (m_ratIndex == 0) {
        return IsSyncFreeTestSupported() && VersionAtLeast(LteItem(kLteItemRxSfftVersion), 2);
    }
    return m_ratIndex == 1 && IsSyncFreeTestSupported() &&
           VersionAtLeast(NrItem(kNrItemRxSfftVersion), 1);
}

// Asks the NR item whichever RAT this object serves, and the next method answers from the same
// item, so the two always agree.
bool CMmrfRfV7CapClass::IsSeparateRxmRxdBerSupported() const {
    return IsCapable(NrItem(kNrItemRxAntMaskUpdate));
}

bool CMmrfRfV7CapClass::IsRxConfigUpdateSupported() const {
    return IsCapable(NrItem(kNrItemRxAntMaskUpdate));
}

bool CMmrfRfV7CapClass::GetRatCapabilityFlag() const {
    if (m_ratIndex == 0) {
        return IsCapable(LteItem(kLteItemDpdOtfc));
    }
    return m_ratIndex == 1 && IsCapable(NrItem(kNrItemDpdOtfc));
}

// Keeps the configured bands that the phone also has: a setting of 1,3,78 and phone bands 1, 41,
// 78 leave 1 and 78. The phone's bands must be refreshed before the filter runs, since it looks
// them up in m_dutBands; on Corm they have been there since construction. No match is not a
// failure and gives true with an empty set.
bool CMmrfRfV7CapClass::GetCalibrationBand() {
    static constexpr char kName[] = "QUORCalibrationLibrary::CMmrfRfV7CapClass::GetCalibrationBand";
    m_errorStatus.SetRatItemMode(m_ratIndex == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE, ITEM_INDEX_FHC,
                                 MODE_INDEX_NONE);
    try {
        RunLoggingFailures(m_handleId, kName, m_errorStatus, [&] {
            Log(m_handleId, "%s()", kName);
            m_calibrationBands.clear();
            if (m_modemGeneration == MODEM_GEN_TYPE_DORN ||
                m_modemGeneration == MODEM_GEN_TYPE_ELVA) {
                GetDutSupportedBand();
            }
            TIniFile* cfg = m_handle != nullptr ? m_handle->GetCfg() : nullptr;
            const bool nr = m_ratIndex == 1;
            // Without a configuration the text is the same default that is given to the read, so
            // both cases start from bands 1 to 5.
            const std::string text = cfg != nullptr
                                         ? cfg->ReadString(nr ? "NR Common" : "LTE Common",
                                                           nr ? "NR_BAND" : "LTE_BAND", "1,2,3,4,5")
                                         : std::string("1,2,3,4,5");
            Log(m_handleId, "User configure Band: %s", text.c_str());
            // The limit sizes the buffer and is also handed to the parser, so the two must stay
            // the same number.
            const int limit = m_modemGeneration == MODEM_GEN_TYPE_DORN ? 50 : 35;
            std::vector<uint16_t> bands(static_cast<size_t>(limit));
            TIniFile parser;
            const int count = parser.StringToUShortArray(text.c_str(), bands.data(), limit);
            // The parser's count is capped at the buffer's length before it bounds the index, and
            // a count of zero or less adds nothing.
            for (int i = 0; i < std::min(count, limit); ++i) {
                if (m_dutBands.count(bands[static_cast<size_t>(i)]) != 0) {
                    m_calibrationBands.insert(bands[static_cast<size_t>(i)]);
                }
            }
        });
    } catch (...) {
        m_calibrationBands.clear();
        throw;
    }
    return true;
}

// Rebuilds three sets together: each band goes into the phone's bands, and a flagged one also into
// the Rx-only or SUL set. Corm reads the copied tables, while Dorn and Elva ask the phone. A
// generation that is none of these gets empty sets and still answers true. On failure all three
// are emptied before the exception goes on, so they never disagree with each other.
bool CMmrfRfV7CapClass::GetDutSupportedBand() {
    static constexpr char kName[] =
        "QUORCalibrationLibrary::CMmrfRfV7CapClass::GetDutSupportedBand";
    m_dutBands.clear();
    m_rxOnlyBands.clear();
    m_sulBands.clear();
    try {
        RunLoggingFailures(m_handleId, kName, m_errorStatus, [&] {
            const auto keep = [this](uint16_t band, uint8_t rxOnly, uint8_t sul) {
                m_dutBands.insert(band);
                if (rxOnly != 0) {
                    m_rxOnlyBands.insert(band);
                }
                if (sul != 0) {
                    m_sulBands.insert(band);
                }
            };
            if (m_modemGeneration == MODEM_GEN_TYPE_CORM) {
                for (const MmrfBandRecord& record : m_tables->bands) {
                    keep(record.band, record.rxOnly, record.sul);
                }
                return;
            }
            if (m_modemGeneration != MODEM_GEN_TYPE_DORN &&
                m_modemGeneration != MODEM_GEN_TYPE_ELVA) {
                return;
            }
            // Dorn and Elva describe their bands through the band records of the dynamic
            // configuration; a phone that gives none cannot say which bands it has.
            std::vector<MMTST_TRX_BAND_INFO_T> records;
            // The order of the tests counts: the null check comes before the handle is
            // dereferenced, and a RAT index above 1 is turned down without sending a query. Each
            // of the three cases ends in the same 4004 error.
            if (m_handle == nullptr || m_ratIndex > 1 ||
                !QueryDynamicMdConfig(*m_handle, m_ratIndex, kDynamicQueryBandRecords, &records)) {
                m_errorStatus.SetError(4004, m_ratIndex == 1
                                                 ? "GetNrMdConfigById(E_EN_QUERY_TRX_BAND_INFO)"
                                                 : "GetLteMdConfigById(E_EN_QUERY_TRX_BAND_INFO)");
                throw m_errorStatus;
            }
            for (const MMTST_TRX_BAND_INFO_T& record : records) {
                keep(record.band, record.rxOnly, record.sul);
            }
        });
    } catch (...) {
        m_dutBands.clear();
        m_rxOnlyBands.clear();
        m_sulBands.clear();
        throw;
    }
    return true;
}

// Copies the contents into the existing object instead of replacing it, so the address given to
// SetRfCapabilityTables stays valid. Later changes to the source tables do not show up here.
void CMmrfRfV7CapClass::LoadRouteTables(const MmrfRfCapabilityTables& tables) {
    *m_tables = tables;
}

// Despite the yes-or-no name, this answers the position of the band's first record, or
// kMmrfBandAbsent. With bands 1, 3, 78 in the table, band 78 gives 2. The loop ends before the
// index reaches the absent value, so a real position can't be mistaken for it.
uint8_t CMmrfRfV7CapClass::IsRouteInCapability(uint32_t band) const {
    const std::vector<MmrfBandRecord>& bands = m_tables->bands;
    for (size_t i = 0; i < bands.size() && i < kMmrfBandAbsent; ++i) {
        if (bands[i].band == band) {
            return static_cast<uint8_t>(i);
        }
    }
    return kMmrfBandAbsent;
}

// GetTxRouteRecord picks its list by the same capability item, so the two must be changed
// together, or the count would belong to a different list. The cap at 65,535 keeps the cast from
// wrapping; 65,536 routes would otherwise count as 0.
uint16_t CMmrfRfV7CapClass::GetTxRouteCount() const {
    const size_t count = IsCapable(MmrfItem(kMmrfItemSupportBwPartExtension))
                             ? m_tables->txRoutesExtended.size()
                             : m_tables->txRoutes.size();
    return static_cast<uint16_t>(std::min<size_t>(count, UINT16_MAX));
}

// Presents both record forms as the extended one, so callers deal with a single type. A normal
// record fills the first four bandwidths and leaves the fifth at 0. An index past the end gives a
// zeroed record.
MmrfTxRouteExtendedRecord CMmrfRfV7CapClass::GetTxRouteRecord(uint16_t i) const {
    MmrfTxRouteExtendedRecord record{};
    if (IsCapable(MmrfItem(kMmrfItemSupportBwPartExtension))) {
        if (i < m_tables->txRoutesExtended.size()) {
            record = m_tables->txRoutesExtended[i];
        }
    } else if (i < m_tables->txRoutes.size()) {
        const MmrfTxRouteRecord& source = m_tables->txRoutes[i];
        record.band = source.band;
        record.route = source.route;
        record.bandwidthCount = source.bandwidthCount;
        record.reserved = source.reserved;
        std::copy(std::begin(source.bandwidths), std::end(source.bandwidths), record.bandwidths);
    }
    return record;
}

// The caller must size the list beforehand, because a route goes into the entry at its band's
// position in the band table. With bands 1, 3, 78, the routes (78, 5), (1, 2), (78, 5) put 5 once
// into entry 2 and 2 into entry 0. Routes that find no entry are logged and skipped, so the answer
// is true in every case, also for a null list or an unknown type.
bool CMmrfRfV7CapClass::GetCompensationRouteListV7(uint32_t type, MmrfCompensationRouteList* list) {
    static const char* const kTypeNames[] = {"TX", "RX Type1", "RX Type2"};
    static const char* const kRouteLines[] = {
        "[TX] Band %d, route %d", "[RX Type 1] Band %d, route %d", "[RX Type 2] Band %d, route %d"};
    Log(m_handleId, "CMmrfRfV7CapClass::GetCompensationRouteListV7()");
    Log(m_handleId, "CMmrfRfV7CapClass::GetCompensationRouteListV7() Type: %s",
        type <= MMRF_ROUTE_TYPE_RX_TYPE2 ? kTypeNames[type] : "Unknown");
    std::vector<std::pair<uint16_t, uint16_t>> records;  // {band, route}
    if (type == MMRF_ROUTE_TYPE_TX) {
        for (uint16_t i = 0; i < GetTxRouteCount(); ++i) {
            const MmrfTxRouteExtendedRecord record = GetTxRouteRecord(i);
            records.emplace_back(record.band, record.route);
        }
    } else if (type == MMRF_ROUTE_TYPE_RX_TYPE1) {
        for (const MmrfRxType1RouteRecord& record : m_tables->rxType1Routes) {
            records.emplace_back(record.band, record.route);
        }
    } else if (type == MMRF_ROUTE_TYPE_RX_TYPE2) {
        for (const MmrfRxType2RouteRecord& record : m_tables->rxType2Routes) {
            records.emplace_back(record.band, record.route);
        }
    }
    // An unknown type has collected no records, so the loop body, which uses the type as an index
    // for its log text, runs only for the three known types.
    for (const auto& [band, route] : records) {
        const uint8_t position = IsRouteInCapability(band);
        // A band without a position in the output has no entry to hold its routes.
        if (list == nullptr || position >= kMmrfBandPositions || position >= list->size()) {
            LogWarning(m_handleId,
                       "CMmrfRfV7CapClass::GetCompensationRouteListV7() Band %d route %d "
                       "skipped: band position %d out of range",
                       band, route, position);
            continue;
        }
        MmrfCompensationRouteEntry& entry = (*list)[position];
        entry.band = band;
        if (std::find(entry.routes.begin(), entry.routes.end(), route) == entry.routes.end()) {
            entry.routes.push_back(route);
            Log(m_handleId, kRouteLines[type], band, route);
        }
    }
    return true;
}

// The first record with this Tx route wins, whatever its band. Without a match the output is left
// untouched. The pointer is not tested here, so the caller must pass a valid one, as
// CMmrfNsftRouteAgent does after its own check.
bool CMmrfRfV7CapClass::GetTxToRxSyncRoute(uint16_t txRoute, uint16_t* rxRoute) {
    for (const MmrfTxRxSyncRouteRecord& record : m_tables->txRxSyncRoutes) {
        if (record.txRoute == txRoute) {
            *rxRoute = record.rxRoute;
            Log(m_handleId,
                "IMmrfCalibrationInterface::GetTxToRxSyncRoute() Band:%u, TX route:%u, RX "
                "route:%u",
                record.band, record.txRoute, record.rxRoute);
            return true;
        }
    }
    return false;
}

// Settles two things that must match: which single-record command GetTxRouteByRx sends, and
// whether CheckTxRouteByRx works with 300 or 100 as its limit.
bool CMmrfRfV7CapClass::IsExtendedRouteSize() const {
    return IsCapable(MmrfItem(kMmrfItemTstDutRouteSizeVersion));
}

bool CMmrfRfV7CapClass::LteGetTxRouteByRx(std::map<uint16_t, uint16_t>* rxToTx) {
    static const TxRouteByRxCommands kLte = {
        "CMmrfRfV7CapClass::LteGetTxRouteByRx",
        "QUORCalibrationLibrary::CMmrfRfV7CapClass::LteGetTxRouteByRx",
        "%s() LTE rx route to tx route mapping : ", "LTE rx route:(%d) -> tx route:(%d) ",
        "QUOR_ERf_GetTxRouteList_V7_DQ_cnt_r", "QUOR_ERf_GetTxRouteList_V7_DQ_data_r",
        "QUOR_ERf_GetTxRouteByRx_V7_r", "QUOR_ERf_GetTxRouteByRxEx_V7_r",
        "QUOR_ERf_GetTxRouteList_V7_DQ_cnt_r() failed.",
        "QUOR_ERf_GetTxRouteList_V7_DQ_data_r() failed.", "QUOR_ERf_GetTxRouteByRx_V7_r() failed.",
        "QUOR_ERf_GetTxRouteByRxEx_V7_r() failed.",
        // Raw (the four commands): a failed route query is only logged "<command>() failed."
        // and the query answers false to its caller: the mapping query never throws.
        &platform::QUOR_ERf_GetTxRouteList_V7_DQ_cnt_r,
        &platform::QUOR_ERf_GetTxRouteList_V7_DQ_data_r, &platform::QUOR_ERf_GetTxRouteByRx_V7_r,
        &platform::QUOR_ERf_GetTxRouteByRxEx_V7_r};
    return GetTxRouteByRx(kLte, rxToTx);
}

bool CMmrfRfV7CapClass::NrGetTxRouteByRx(std::map<uint16_t, uint16_t>* rxToTx) {
    static const TxRouteByRxCommands kNr = {
        "CMmrfRfV7CapClass::NrGetTxRouteByRx",
        "QUORCalibrationLibrary::CMmrfRfV7CapClass::NrGetTxRouteByRx",
        "%s() NR rx route to tx route mapping : ", "NR rx route:(%d) -> tx route:(%d) ",
        "QUOR_NRf_GetTxRouteList_V7_DQ_cnt_r", "QUOR_NRf_GetTxRouteList_V7_DQ_data_r",
        "QUOR_NRf_GetTxRouteByRx_V7_r", "QUOR_NRf_GetTxRouteByRx_V7_Ex_r",
        "QUOR_NRf_GetTxRouteList_V7_DQ_cnt_r() failed.",
        "QUOR_NRf_GetTxRouteList_V7_DQ_data_r() failed.", "QUOR_NRf_GetTxRouteByRx_V7_r() failed.",
        "QUOR_NRf_GetTxRouteByRx_V7_Ex_r() failed.",
        // Raw (the four commands): a failed route query is only logged "<command>() failed."
        // and the query answers false to its caller: the mapping query never throws.
        &platform::QUOR_NRf_GetTxRouteList_V7_DQ_cnt_r,
        &platform::QUOR_NRf_GetTxRouteList_V7_DQ_data_r, &platform::QUOR_NRf_GetTxRouteByRx_V7_r,
        &platform::QUOR_NRf_GetTxRouteByRx_V7_Ex_r};
    return GetTxRouteByRx(kNr, rxToTx);
}

// The dynamic query is preferred; without it the route size picks the fixed or extended record.
// Whatever is thrown inside the try block is caught and logged, so a failure there reaches the
// caller as false. The map is not cleared first, so the lines printed at the end also show entries
// that the caller brought along.
bool CMmrfRfV7CapClass::GetTxRouteByRx(const TxRouteByRxCommands& commands,
                                       std::map<uint16_t, uint16_t>* rxToTx) {
    Log(m_handleId, "%s", commands.method);
    if (rxToTx == nullptr) {
        return false;
    }
    bool result = false;
    const char* failure = commands.fixedFailure;
    try {
        if (IsCapable(MmrfItem(kMmrfItemSupportEnDynamicQueryCfg))) {
            result = GetTxRouteByRxDynamic(commands, rxToTx);
        } else if (!IsExtendedRouteSize()) {
            // Both record forms are allocated inside the try block, so running out of memory is
            // answered with false like a failed command.
            auto record = std::make_unique<QUOR_TX_ROUTE_BY_RX_RECORD>();
            const QUOR_RESULT status =
                commands.fixed(static_cast<int>(m_handleId), kRouteQueryTimeoutMs, record.get());
            result = CheckTxRouteByRxResult(*record, status, rxToTx);
        } else {
            failure = commands.extendedFailure;
            auto record = std::make_unique<QUOR_TX_ROUTE_BY_RX_EX_RECORD>();
            const QUOR_RESULT status =
                commands.extended(static_cast<int>(m_handleId), kRouteQueryTimeoutMs, record.get());
            result = CheckTxRouteByRxResult(*record, status, rxToTx);
        }
    } catch (...) {
        LogError(m_handleId, "%s", failure);
        return false;
    }
    Log(m_handleId, commands.mappingHeader, commands.qualifiedMethod);
    for (const auto& [rx, tx] : *rxToTx) {
        Log(m_handleId, commands.mappingLine, rx, tx);
    }
    return result;
}

// Works in two steps: one command tells how many pairs there are, the other fills a buffer of that
// size owned by this method. The caller's map is touched only after both have succeeded.
bool CMmrfRfV7CapClass::GetTxRouteByRxDynamic(const TxRouteByRxCommands& commands,
                                              std::map<uint16_t, uint16_t>* rxToTx) {
    const int id = static_cast<int>(m_handleId);
    // Zeroed, so that a failed count command cannot size the list.
    QUOR_TX_ROUTE_LIST_DQ_COUNT count{};
    const QUOR_RESULT countResult = commands.count(id, kRouteQueryTimeoutMs, &count);
    // Mends an unread count failure answering true with an empty map.
    if (countResult != 0) {
        LogError(m_handleId, "%s", commands.countFailure);
        return false;
    }
    std::vector<QUOR_TX_ROUTE_PAIR> pairs;
    // The size comes from the phone, so an allocation that fails is treated as a failed query.
    try {
        pairs.resize(count.count);
    } catch (const std::bad_alloc&) {
        LogError(m_handleId, "temp_ptr->p_tx_route_list_by_rx_route Failed to allocate memory.");
        return false;
    }
    // Carries the number of pairs and a raw pointer into the vector, which therefore must not be
    // resized until the data command has returned.
    QUOR_TX_ROUTE_LIST_DQ_DATA data{count.count, pairs.data()};
    const QUOR_RESULT dataResult = commands.data(id, kRouteQueryTimeoutMs, &data);
    if (dataResult != 0) {
        // The helper reports the failure by throwing; the status is caught at once so that this
        // step, like the count step, ends in false.
        try {
            ThrowTargetCommandFailure(m_handleId, commands.dataName, dataResult,
                                      m_ratIndex == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE);
        } catch (const CQuorErrorStatus&) {
            LogError(m_handleId, "%s", commands.dataFailure);
        }
        return false;
    }
    // emplace keeps the first Tx route seen for an Rx route, where plain assignment would keep the
    // last. The Rx and Tx pairs (4, 7), (4, 9), (5, 8) give 4 to 7 and 5 to 8. The second loop
    // then overwrites entries that the caller's map already has for those Rx routes.
    std::map<uint16_t, uint16_t> firstTx;
    for (const QUOR_TX_ROUTE_PAIR& pair : pairs) {
        firstTx.emplace(pair.rxRoute, pair.txRoute);
    }
    for (const auto& [rx, tx] : firstTx) {
        (*rxToTx)[rx] = tx;
    }
    return true;
}

bool CMmrfRfV7CapClass::CheckTxRouteByRxResult(const QUOR_TX_ROUTE_BY_RX_RECORD& record,
                                               QUOR_RESULT result,
                                               std::map<uint16_t, uint16_t>* rxToTx) {
    return CheckTxRouteByRx(record, result, rxToTx);
}

bool CMmrfRfV7CapClass::CheckTxRouteByRxResult(const QUOR_TX_ROUTE_BY_RX_EX_RECORD& record,
                                               QUOR_RESULT result,
                                               std::map<uint16_t, uint16_t>* rxToTx) {
    return CheckTxRouteByRx(record, result, rxToTx);
}

// One body serves both record forms, since it needs only a count and an entries array from them.
// The map is written only after the command result and the count have passed their checks.
template <typename Record>
bool CMmrfRfV7CapClass::CheckTxRouteByRx(const Record& record, QUOR_RESULT result,
                                         std::map<uint16_t, uint16_t>* rxToTx) {
    constexpr size_t kRoom = sizeof(record.entries) / sizeof(record.entries[0]);
    // The smaller of the nominal limit and the array's real length. Since a count equal to the
    // limit is refused as well, the loop below stays inside the array: with a limit of 100, 99
    // entries pass and 100 do not.
    const size_t limit = std::min<size_t>(IsExtendedRouteSize() ? 300 : 100, kRoom);
    if (result != 0) {
        LogError(m_handleId, "%s : GetTxRouteByRx_V7_r return error(%d).", kCheckName, result);
        return false;
    }
    if (record.count >= limit) {
        LogError(m_handleId, "%s : rx route count(%d) exceed max count.", kCheckName, record.count);
        return false;
    }
    for (size_t i = 0; i < record.count; ++i) {
        const QUOR_TX_ROUTE_BY_RX_ENTRY& entry = record.entries[i];
        // An Rx route with several Tx routes is mapped to the first one. One with none is left out
        // with a warning, and the answer stays true.
        if (entry.txRouteCount > 0) {
            (*rxToTx)[entry.rxRoute] = entry.txRoutes[0];
        } else {
            LogWarning(m_handleId, "%s : rx route(%d) doesn't have any tx route.", kCheckName,
                       entry.rxRoute);
        }
    }
    return true;
}

// Serves both directions and both RATs from one word layout. The output is written only after the
// RAT index and the version have passed, so on false it keeps its old values. Sync-free support is
// not asked for here, unlike in the two support checks.
bool CMmrfRfV7CapClass::ReadSfftPowers(bool tx, int32_t out[3]) {
    const char* name =
        tx ? "QUORCalibrationLibrary::CMmrfRfV7CapClass::GetSfftTxDlSyncPowerInfoFromUeCapability"
           : "QUORCalibrationLibrary::CMmrfRfV7CapClass::GetSfftRxDlPowerInfoFromUeCapability";
    if (m_ratIndex > 1) {
        LogError(m_handleId, "%s() : m_rat(%d) is not handled", name, m_ratIndex);
        return false;
    }
    const bool lte = m_ratIndex == 0;
    const uint32_t word = lte ? LteItem(tx ? kLteItemTxSfftVersion : kLteItemRxSfftVersion)
                              : NrItem(tx ? kNrItemTxSfftVersion : kNrItemRxSfftVersion);
    const uint32_t least = (!tx && lte) ? 2 : 1;
    if (!VersionAtLeast(word, least)) {
        if (tx) {
            LogInfo(m_handleId,
                    lte ? "%s() : Can not get TX SFFT DL sync power info. lte_tx_sfft_version_info "
                          "is not capable or TX SFFT version = 0"
                        : "%s() : Can not get TX SFFT DL sync power info. nr_tx_sfft_version_info "
                          "is not capable or TX SFFT version = 0",
                    name);
        } else {
            LogInfo(m_handleId,
                    lte ? "%s() : Can not get RX SFFT DL power info. lte_rx_sfft_version_info is "
                          "not capable or RX SFFT version < 2"
                        : "%s() : Can not get RX SFFT DL power info. nr_rx_sfft_version_info is "
                          "not capable or RX SFFT version = 0",
                    name);
        }
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The low byte holds the version, and the three bytes above it are signed powers. For
        // 0xC4BAB007 they are 0xB0, 0xBA and 0xC4, which give -80, -70 and -60. Without the cast
        // to int8_t the first would come out as 176.
        out[i] = static_cast<int8_t>((word >> (8 * (i + 1))) & 0xFFu);
    }
    return true;
}

bool CMmrfRfV7CapClass::GetSfftTxDlSyncPowerInfoFromUeCapability(int32_t out[3]) {
    return ReadSfftPowers(true, out);
}

bool CMmrfRfV7CapClass::GetSfftRxDlPowerInfoFromUeCapability(int32_t out[3]) {
    return ReadSfftPowers(false, out);
}

}  // namespace QUORCalibrationLibrary
