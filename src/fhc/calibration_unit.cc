/*
 * Builds and owns the list of Tx and Rx calibration units of one RAT from the capability data read
 * off the device. InitRouteTable drives the work: it creates the query agents, fetches TAS states,
 * turns each accepted capability entry into a unit, and then loads Rx attributes and split bands.
 * Later steps look units up by type, calibration index and unit number to store frequencies or
 * results, and may filter or remove units. A separate path builds the LTE to NR share maps. The
 * generation, 6 or 7, decides which keys, config ids and index kinds are used throughout.
 */
#include "fhc/calibration_unit.h"

#include <algorithm>
#include <utility>

#include "foundation/common/text_format.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "platform/quor_core_dynamic_records.h"
#include "target/capability_tests.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// Index into the items of the UE capability block; GetSplitBandInfo tests bit 0 of that item
// before it sends any split band query.
constexpr size_t kMmrfItemSupportSplitBandInfo = 72;
// Carkits are 8 bits wide, so this 32-bit value cannot collide with a real one. InitTxUnit takes
// it to mean that the first accepted Tx entry may serve as the dummy, whatever its carkit.
constexpr uint32_t kAnyCarkit = 0xFFFFFFFFu;
// Marks a share row that has no route on one side. Both share table builders drop such a row, so
// it never becomes a map entry.
constexpr uint16_t kNoRoute = 0xFFFF;
// Config id of the verify index query, sent once for each RAT when the generation 7 share table is
// built.
constexpr uint32_t kVerifyIdxQuery = 2;
// Only verify index records of this cidKind supply a calibration index to the generation 7 share
// table; records of other kinds are ignored.
constexpr uint8_t kCalibrationRoute = 0;

// The unit agent's typed getter of one entry list, as one callable.
template <typename T, typename Getter>
T Attribute(Getter getter, uint16_t entry, int32_t key, bool* found) {
    // The value starts zeroed or empty, so a getter that fails without writing gives a defined
    // result. The getter stands left of && below so that it still runs after an earlier failure;
    // found then stays false, which lets a caller read a whole row and test the flag once at the
    // end.
    T value{};
    *found = getter(entry, key, &value) && *found;
    return value;
}

// The key fields every form reads alike; the NVRAM block count is under `blockKey`.
template <typename Getter>
void ReadRouteKey(Getter get, uint16_t entry, int32_t blockKey, CalUnitRouteKey* key, bool* found) {
    // found must be true on entry, because each read can only turn it to false. The key is filled
    // even when a read fails, so callers have to test the flag before they use the unit.
    key->band = Attribute<uint16_t>(get, entry, 0, found);
    key->calIndex = Attribute<uint16_t>(get, entry, 1, found);
    key->feUnit = Attribute<uint16_t>(get, entry, 7, found);
    // The only key that differs between the forms: callers pass 11 for Tx, 12 for Rx type 1 and 13
    // for Rx type 2.
    key->nvramBlockCount = Attribute<uint16_t>(get, entry, blockKey, found);
    key->sxOrRfRouteList = Attribute<std::vector<uint32_t>>(get, entry, 6, found);
    key->upperFrequency = Attribute<uint32_t>(get, entry, 5, found);
    key->lowerFrequency = Attribute<uint32_t>(get, entry, 4, found);
}

// Decides whether a generation 7 offset unit becomes CAL_DATA_RX_CB or CAL_DATA_RX_LMHB. The
// answer depends on the RAT as well as the band: band 78 gives true for RAT 1 but false for RAT 0,
// where band 46 alone counts.
bool IsCbBand(uint32_t rat, uint16_t band) {
    if (rat == 0) {
        return band == 46;
    }
    return band == 46 || band == 77 || band == 78 || band == 79 || band == 96;
}

std::string Joined(const std::vector<uint8_t>& values) {
    return JoinToString(values, ", ");
}
std::string Joined(const std::vector<uint32_t>& values) {
    return JoinToString(values, ", ");
}

// The entry of a TAS-state list (key 0 verify index, 1 states, 2 carkit lists) of a verify
// index; null when the list has none.
const ArbitraryDataContainer* FindTasState(const CMMRfCalTasStateAgent::StateList& list,
                                           uint16_t verifyIdx) {
    // The first entry with the verify index wins. The returned pointer is borrowed from the list,
    // so the caller must not delete it.
    for (const auto& entry : list) {
        if (entry->GetValue<uint16_t>(0u) == verifyIdx) {
            return entry.get();
        }
    }
    return nullptr;
}

}  // namespace

// Nothing is queried here. The agents are created on the first InitRouteTable call, so the lookups
// that depend on them cannot be used before that.
CCalibrationUnit::CCalibrationUnit(IItemHandle& handle, uint32_t logHandle, uint32_t ratIndex,
                                   uint32_t generation)
    : m_handle(handle), m_logHandle(logHandle), m_ratIndex(ratIndex), m_generation(generation) {}

CCalibrationUnit::~CCalibrationUnit() {
    ClearUnits();
}

// Any RAT index other than 0 or 1 gives an empty name rather than an error. The name also goes
// into the config section and keyword of the band errors, for example "LTE_BAND".
const char* CCalibrationUnit::RatName() const {
    return m_ratIndex == 0 ? "LTE" : m_ratIndex == 1 ? "NR" : "";
}

// Never returns: it records the code in the shared error status and throws a copy of that status.
// Callers rely on this and have no return after the call.
void CCalibrationUnit::Fail(int32_t code, const std::string& detail) {
    m_pErrorStatus->SetError(code, detail.c_str());
    throw CQuorErrorStatus(*m_pErrorStatus);
}

// Without a delegator no band is accepted, so every capability entry is skipped. The share table
// code passes kind 1 for TAS and 0 otherwise; the unit builders pass 0 and the TAS verify index
// collection passes 1.
bool CCalibrationUnit::IsCalibrationBand(uint16_t band, uint32_t kind, uint32_t rat) const {
    return m_pDelegator != nullptr && m_pDelegator->IsCalibrationBand(rat, band, kind);
}

bool CCalibrationUnit::HasPdGearExtension() {
    S_MMRF_UE_CAPABILITY block;
    // Only bit 0 of the item is tested; other bits may be set without making the feature count as
    // supported.
    return (m_handle.GetMmrfUeCapability(&block)->items[kMmrfItemSupportPdGearExtension] & 1u) != 0;
}

// The list owns its units through raw pointers, so they are deleted by hand. Emptying the list
// afterwards keeps a second call, or the destructor, from deleting them again.
void CCalibrationUnit::ClearUnits() {
    for (CBasicCalibrationUnit* unit : m_calUnitList) {
        delete unit;
    }
    m_calUnitList.clear();
}

// Hands ownership of all units to the caller, who must delete them. The swap leaves this object
// with an empty list, so its destructor frees none of them.
std::vector<CBasicCalibrationUnit*> CCalibrationUnit::ReleaseUnits() {
    std::vector<CBasicCalibrationUnit*> units;
    units.swap(m_calUnitList);
    return units;
}

// Puts the new unit at position i and returns the old one, which the caller now owns and must
// delete. An index past the end throws std::out_of_range with the list unchanged. The new unit
// must not be null, since the loops over the list dereference each pointer unchecked.
CBasicCalibrationUnit* CCalibrationUnit::ReplaceUnit(size_t i, CBasicCalibrationUnit* unit) {
    std::swap(m_calUnitList.at(i), unit);
    return unit;
}

// Takes ownership of the unit. Null is dropped here, which keeps null pointers out of the list for
// the loops that do not check.
void CCalibrationUnit::AddCalUnit(CBasicCalibrationUnit* unit) {
    if (unit != nullptr) {
        m_calUnitList.push_back(unit);
    }
}

// All three values must match. Type and calibration index alone are not enough, because the TAS
// copies of one base unit share both and differ only in unit number. The first match wins, and the
// unit stays owned by the list.
CBasicCalibrationUnit* CCalibrationUnit::FindCalUnit(uint32_t calDataType, uint16_t calIdx,
                                                     uint16_t unitIdx) const {
    for (CBasicCalibrationUnit* unit : m_calUnitList) {
        const CalUnitRouteKey& key = unit->RouteKey();
        if (key.type == calDataType && key.calIndex == calIdx && key.unitNumber == unitIdx) {
            return unit;
        }
    }
    return nullptr;
}

namespace {

template <typename Unit>
Unit* Find(const CCalibrationUnit& table, uint32_t type, const uint16_t* calIdx,
           const uint16_t* unitIdx) {
    // A null index pointer means no match. The cast adds a second check: a unit whose key matches
    // but whose class is not Unit also gives null, so asking for a Tx unit with an Rx data type
    // finds nothing.
    if (calIdx == nullptr || unitIdx == nullptr) {
        return nullptr;
    }
    return dynamic_cast<Unit*>(table.FindCalUnit(type, *calIdx, *unitIdx));
}

// Stores into the matching unit of that class; false when none matches.
template <typename Unit, typename Store>
bool Update(const CCalibrationUnit& table, uint32_t type, const uint16_t* calIdx,
            const uint16_t* unitIdx, Store store) {
    // The store callback runs only on a match, so a failed lookup changes no unit and the caller
    // learns of it just from the false result.
    Unit* unit = Find<Unit>(table, type, calIdx, unitIdx);
    if (unit != nullptr) {
        store(*unit);
    }
    return unit != nullptr;
}

}  // namespace

// Replaces the whole frequency list of the unit rather than adding to it; an empty input therefore
// clears it.
bool CCalibrationUnit::SetTxFreqList(uint32_t calDataType, const uint16_t* calIdx,
                                     const uint16_t* unitIdx,
                                     const std::vector<uint32_t>& frequencies) {
    return Update<CTxCalibrationUnit>(
        *this, calDataType, calIdx, unitIdx,
        [&](CTxCalibrationUnit& unit) { unit.MutableRouteKey().frequencies = frequencies; });
}

bool CCalibrationUnit::SetRxFreqList(uint32_t calDataType, const uint16_t* calIdx,
                                     const uint16_t* unitIdx,
                                     const std::vector<uint32_t>& frequencies) {
    return Update<CRxCalibrationUnit>(
        *this, calDataType, calIdx, unitIdx,
        [&](CRxCalibrationUnit& unit) { unit.MutableRouteKey().frequencies = frequencies; });
}

// Unlike the other setters, a miss also records error 3000 in the shared error status. It does not
// throw, so the caller has to look at the return value.
bool CCalibrationUnit::SetTxMidChannelIndex(uint32_t calDataType, const uint16_t* calIdx,
                                            const uint16_t* unitIdx, uint8_t index) {
    auto* unit = Find<CTxCalibrationUnit>(*this, calDataType, calIdx, unitIdx);
    if (unit == nullptr) {
        m_pErrorStatus->SetError(3000, ErrorDetailNullPointer("pTxUnit").c_str());
        return false;
    }
    unit->m_midChannelIdx = index;
    return true;
}

bool CCalibrationUnit::SetTxPrfByFreq(uint32_t calDataType, const uint16_t* calIdx,
                                      const uint16_t* unitIdx,
                                      const std::vector<std::vector<int16_t>>& prf) {
    return Update<CTxCalibrationUnit>(*this, calDataType, calIdx, unitIdx,
                                      [&](CTxCalibrationUnit& unit) { unit.m_prfByFreq = prf; });
}

bool CCalibrationUnit::SetRxFreqIndexMap(uint32_t calDataType, const uint16_t* calIdx,
                                         const uint16_t* unitIdx,
                                         const std::map<uint32_t, uint8_t>& map) {
    return Update<CRxCalibrationUnit>(*this, calDataType, calIdx, unitIdx,
                                      [&](CRxCalibrationUnit& unit) { unit.SetFreqIndexMap(map); });
}

bool CCalibrationUnit::GetTxPrfByFreq(uint32_t calDataType, const uint16_t* calIdx,
                                      const uint16_t* unitIdx,
                                      std::vector<std::vector<int16_t>>* prf) const {
    // Only the two Tx data types are accepted, so another type is refused before the list is
    // searched. On any false return the output vector keeps its old content.
    if (calDataType != CAL_DATA_TX && calDataType != CAL_DATA_TAS_TX) {
        return false;
    }
    const auto* unit = Find<CTxCalibrationUnit>(*this, calDataType, calIdx, unitIdx);
    if (unit == nullptr) {
        return false;
    }
    *prf = unit->m_prfByFreq;
    return true;
}

// Keeps the units whose verify index is listed and deletes the rest, so pointers to those become
// invalid and an empty list deletes every unit. Order and unit numbers of the survivors do not
// change: units 0, 1 and 2 with verify indexes 4, 5 and 4, filtered by {4}, leave units 0 and 2.
void CCalibrationUnit::FilterUnitsByVerifyIdx(const std::vector<uint16_t>& verifyIndexes) {
    std::vector<CBasicCalibrationUnit*> kept;
    for (CBasicCalibrationUnit* unit : m_calUnitList) {
        const bool keep = std::find(verifyIndexes.begin(), verifyIndexes.end(),
                                    unit->RouteKey().verifyIndex) != verifyIndexes.end();
        if (keep) {
            kept.push_back(unit);
        } else {
            delete unit;
        }
    }
    m_calUnitList = std::move(kept);
}

void CCalibrationUnit::RemoveSharedUnit() {
    std::vector<CBasicCalibrationUnit*> kept;
    for (CBasicCalibrationUnit* unit : m_calUnitList) {
        const uint32_t type = unit->RouteKey().type;
        const auto* rx = dynamic_cast<CRxCalibrationUnit*>(unit);
        // Type 2 units and the type 1 anchor are never removed, even when they are marked as
        // shared; only these four types can take their data from the other RAT here.
        const bool removable = type == CAL_DATA_RX_TYPE1 || type == CAL_DATA_RX_LMHB ||
                               type == CAL_DATA_RX_CB || type == CAL_DATA_TAS_RX;
        if (removable && rx != nullptr && rx->m_isShared != 0) {
            // The line has to be written before the delete, because it reads the calibration index
            // from the unit.
            Log(m_logHandle, "%s() Rx CID_%d %s unit removed for sharing LTE cal data.",
                "QUORCalibrationLibrary::CCalibrationUnit::RemoveSharedUnit",
                unit->RouteKey().calIndex, CalDataTypeName(type));
            delete unit;
        } else {
            kept.push_back(unit);
        }
    }
    m_calUnitList = std::move(kept);
}

// Each agent is made once and then kept, so repeated calls are cheap. A first run without TAS
// followed by one with TAS creates only the missing TAS agent the second time.
void CCalibrationUnit::CreateAgents(bool tas) {
    if (!m_pUeCapability) {
        Log(m_logHandle, "Init m_pUeCapability");
        m_pUeCapability = std::make_unique<CMMRfCalUnitAgent>(m_handle, m_ratIndex, m_generation);
    }
    if (!m_pUeTxInfo) {
        Log(m_logHandle, "Init m_pUeTxInfo");
        m_pUeTxInfo = std::make_unique<CMMRfCalTxInfoAgent>(m_handle, m_ratIndex, m_generation);
    }
    if (!m_pUeRxInfo) {
        Log(m_logHandle, "Init m_pUeRxInfo");
        m_pUeRxInfo = std::make_unique<CMMRfCalRxInfoAgent>(m_handle, m_ratIndex, m_generation);
    }
    if (!m_pCarkitMapping) {
        Log(m_logHandle, "Init m_pCarkitMapping");
        m_pCarkitMapping = std::make_unique<CMmrfCarkitMappingHandleClass>(
            &m_handle, m_ratIndex == 0 ? RAT_INDEX_LTE : RAT_INDEX_NR);
    }
    if (tas && !m_pUeTasStateInfo) {
        Log(m_logHandle, "Init m_pUeTasStateInfo");
        m_pUeTasStateInfo =
            std::make_unique<CMMRfCalTasStateAgent>(m_handle, m_ratIndex, m_generation);
    }
}

void CCalibrationUnit::InitRouteTable(bool isTxCalSelected, bool isRxCalSelected,
                                      bool isTasTxCalSelected, bool isTasRxCalSelected) {
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::InitRouteTable";
    try {
        Log(m_logHandle, "%s() start", name.c_str());
        Log(m_logHandle,
            "%s() %s, isTxCalSelected = %d, isRxCalSelected = %d, isTasTxCalSelected = %d, "
            "isTasRxCalSelected = %d",
            name.c_str(), RatName(), isTxCalSelected ? 1 : 0, isRxCalSelected ? 1 : 0,
            isTasTxCalSelected ? 1 : 0, isTasRxCalSelected ? 1 : 0);
        Log(m_logHandle, "%s() %s, m_dummyTxUseCarkit = %d", name.c_str(), RatName(),
            static_cast<int>(m_dummyTxUseCarkit));
        // The order matters from here on. The agents must exist before anything is queried, and
        // the TAS states must be loaded before the units are built, because AddTasCopies reads
        // them.
        CreateAgents(isTasTxCalSelected || isTasRxCalSelected);
        GetTasStateInfo(isTasTxCalSelected, isTasRxCalSelected);
        // In Rx trigger mode Tx units are built only when Tx calibration is selected. Outside it
        // InitTxUnit runs even for a pure Rx calibration, since it then picks one dummy Tx unit.
        const bool rxTrigger = m_pDelegator != nullptr && m_pDelegator->IsRxTriggerMode();
        if (!rxTrigger || isTxCalSelected) {
            InitTxUnit(isTxCalSelected, isTasTxCalSelected);
        }
        InitRxUnit(isRxCalSelected, isTasRxCalSelected);
        // Route-only mode skips this check, so units with an unknown carkit may stay in the list
        // there instead of ending the run.
        if (!m_routeOnlyMode) {
            CheckIfCarkitValid();
        }
        if (isRxCalSelected || isTasRxCalSelected) {
            // The defaults go in first, then the values of the generation, and the split bands
            // last, because InitRxSplitBand writes into the first attribute entry and creates one
            // only if there is none.
            InitRxAttributeDefaults();
            if (m_generation == 6) {
                InitRxAttributeV8();
            } else if (m_generation == 7) {
                InitRxAttributeV9();
            } else {
                Fail(4005, "Unexpected generation: " + std::to_string(m_generation));
            }
            InitRxSplitBand();
        }
        Log(m_logHandle, "%s() done", name.c_str());
    } catch (const CQuorErrorStatus& status) {
        // An error raised through Fail keeps its own code and detail: it is logged and passed on
        // unchanged.
        LogError(m_logHandle, "%s() %s", name.c_str(), status.GetStatusText());
        throw;
    } catch (...) {
        LogError(m_logHandle, "%s() failed.", name.c_str());
        // Any other exception is turned into error 3000 with the method name, so callers only ever
        // have to handle CQuorErrorStatus.
        Fail(3000, name);
    }
}

// Writes one log line for a unit and changes nothing. Call it once the unit number, type, TAS
// state and carkits are final, since they are printed as they stand. The class of the unit decides
// between the Tx and Rx forms, and generation 6 has its own shorter lines without verify index,
// TAS state or carkits.
void CCalibrationUnit::LogAddLine(const CBasicCalibrationUnit& unit) {
    const CalUnitRouteKey& k = unit.RouteKey();
    const auto* tx = dynamic_cast<const CTxCalibrationUnit*>(&unit);
    const auto* rx = dynamic_cast<const CRxCalibrationUnit*>(&unit);
    const std::string sx = Joined(k.sxOrRfRouteList);
    if (m_generation == 6) {
        if (tx != nullptr) {
            Log(m_logHandle,
                "Add TX unit %s Band: %d, CalIndex: %d, FE Unit: %d, sxListIndex = %d, SX: (%s), "
                "Freq limit (%d - %d), BW idx: %d, BW: %d",
                RatName(), k.band, k.calIndex, k.feUnit, k.sxListIndex, sx.c_str(),
                static_cast<int>(k.lowerFrequency), static_cast<int>(k.upperFrequency), tx->m_bwIdx,
                static_cast<int>(tx->m_bw));
        } else if (k.type == CAL_DATA_RX_TYPE2 || k.type == CAL_DATA_RX_TYPE2_ANCHOR) {
            Log(m_logHandle,
                "Add Rx T2 unit Type: %s, %s Band: %d, CalIndex: %d, FE Unit: %d, sxListIndex = "
                "%d, SX: (%s), Freq limit (%d - %d), Is EN Route: %d",
                k.type == CAL_DATA_RX_TYPE2 ? "Base" : "Anchor", RatName(), k.band, k.calIndex,
                k.feUnit, k.sxListIndex, sx.c_str(), static_cast<int>(k.lowerFrequency),
                static_cast<int>(k.upperFrequency), rx != nullptr ? rx->m_isEnRoute : 0);
        } else {
            Log(m_logHandle,
                "Add Rx T1 unit Type: %s, %s Band: %d, CalIndex: %d, FE Unit: %d, sxListIndex = "
                "%d, SX: (%s), Freq limit (%d - %d)",
                k.type == CAL_DATA_RX_TYPE1 ? "Base" : "Anchor", RatName(), k.band, k.calIndex,
                k.feUnit, k.sxListIndex, sx.c_str(), static_cast<int>(k.lowerFrequency),
                static_cast<int>(k.upperFrequency));
        }
        return;
    }
    const std::string carkits = Joined(k.carkits);
    if (tx != nullptr) {
        Log(m_logHandle,
            "Add TX unit [%3d] Type: %4s, %s Band: %2d, VerifyIndex: %3d, CalIndex: %3d, FE Unit: "
            "%3d, FE Lgp = %2d, SX: (%6s), Freq limit (%d - %d), BW idx: %d, BW: %d, TAS State: "
            "%d, Carkit: (%s)",
            k.unitNumber, k.type == CAL_DATA_TX ? "Base" : "TAS", RatName(), k.band, k.verifyIndex,
            k.calIndex, k.feUnit, k.feLayoutGroup, sx.c_str(), static_cast<int>(k.lowerFrequency),
            static_cast<int>(k.upperFrequency), tx->m_bwIdx, static_cast<int>(tx->m_bw), k.tasState,
            carkits.c_str());
        return;
    }
    // Both offset types share one label. A type without a label of its own, such as a type 2 unit,
    // is printed as "Unknown".
    const char* type = k.type == CAL_DATA_RX_TYPE1                              ? "Base"
                       : k.type == CAL_DATA_RX_LMHB || k.type == CAL_DATA_RX_CB ? "Sx Offset"
                       : k.type == CAL_DATA_TAS_RX                              ? "TAS"
                                                                                : "Unknown";
    Log(m_logHandle,
        "Add Rx unit [%3d] Type: %9s, %s Band: %2d, VerifyIndex: %3d, CalIndex: %3d, FE Unit: "
        "%3d, FE Lgp: %2d, SX: (%6s), Freq limit (%d - %d), Rxm Elna: %d, Rxd Elna: %d, TAS "
        "State: %d, Carkit: (%s)",
        k.unitNumber, type, RatName(), k.band, k.verifyIndex, k.calIndex, k.feUnit, k.feLayoutGroup,
        sx.c_str(), static_cast<int>(k.lowerFrequency), static_cast<int>(k.upperFrequency),
        rx != nullptr ? rx->m_rxmElnaType : 0, rx != nullptr ? rx->m_rxdElnaType : 0, k.tasState,
        carkits.c_str());
}

// Fills one unit from one Tx capability entry. All reads go through a single found flag that is
// tested at the end, so one unreadable attribute fails the whole unit with error 3000 and no
// half-filled unit gets into the list.
void CCalibrationUnit::FillTxUnit(uint16_t entry, CTxCalibrationUnit* unit) {
    const std::string name =
        std::string(m_generation == 6 ? "QUORCalibrationLibrary::CCalibrationUnit::InitTxUnitV8"
                                      : "QUORCalibrationLibrary::CCalibrationUnit::InitTxUnitV9");
    bool found = true;
    const auto get = [this](uint16_t i, int32_t k, auto* v) {
        return m_pUeCapability->GetTxAttribute(i, k, v);
    };
    CalUnitRouteKey& key = unit->MutableRouteKey();
    key.type = CAL_DATA_TX;
    // Provisional: InitTxUnit overwrites this with a running number for units it adds to a Tx
    // calibration, while a dummy unit keeps its entry number.
    key.unitNumber = entry;
    ReadRouteKey(get, entry, 11, &key, &found);
    unit->m_bwIdx = Attribute<uint8_t>(get, entry, 2, &found);
    unit->m_bw = Attribute<uint32_t>(get, entry, 3, &found);
    if (m_generation == 6) {
        key.sxListIndex = Attribute<uint16_t>(get, entry, 14, &found);
        key.tasState = 0;
        // Needs the band and FE unit read by ReadRouteKey above. Generation 6 looks the carkit up
        // by FE unit, whereas generation 7 passes the verify index to the same mapping call, so
        // that index must be read before the lookup.
        key.carkits = {m_pCarkitMapping->GetTxCarkitByBandAndFe(key.band, key.feUnit)};
    } else {
        key.verifyIndex = Attribute<uint16_t>(get, entry, 19, &found);
        key.feLayoutGroup = Attribute<uint16_t>(get, entry, 20, &found);
        key.tasState = kGen7BaseTasState;
        // A verify index the mapping lacks gets the unknown carkit, which the carkit check
        // refuses, rather than carkit 0.
        key.carkits = {m_pCarkitMapping->GetTxCarkitByBandAndFe(key.band, key.verifyIndex)};
    }
    if (!found) {
        LogError(m_logHandle, "Get Tx Attribute from UE Capability failed.");
        Fail(3000, name);
    }
}

// Works like FillTxUnit for an Rx type 1 entry, but also derives the data type. Key 8 tells
// whether the entry is a base route; what a non-base entry becomes depends on the generation.
void CCalibrationUnit::FillRxT1Unit(uint16_t entry, CRxCalibrationUnit* unit) {
    const std::string name =
        std::string(m_generation == 6 ? "QUORCalibrationLibrary::CCalibrationUnit::InitRxT1UnitV8"
                                      : "QUORCalibrationLibrary::CCalibrationUnit::InitRxT1UnitV9");
    bool found = true;
    const auto get = [this](uint16_t i, int32_t k, auto* v) {
        return m_pUeCapability->GetRxType1Attribute(i, k, v);
    };
    CalUnitRouteKey& key = unit->MutableRouteKey();
    const bool base = Attribute<bool>(get, entry, 8, &found);
    key.unitNumber = entry;
    ReadRouteKey(get, entry, 12, &key, &found);
    if (m_generation == 6) {
        key.type = base ? CAL_DATA_RX_TYPE1 : CAL_DATA_RX_TYPE1_ANCHOR;
        key.sxListIndex = Attribute<uint16_t>(get, entry, 14, &found);
        // The order is fixed: the Rxm carkit comes first and the Rxd carkit second.
        key.carkits = {m_pCarkitMapping->GetRxmCarkitByBandAndFe(key.band, key.feUnit),
                       m_pCarkitMapping->GetRxdCarkitByBandAndFe(key.band, key.feUnit)};
        // A type 1 entry holds a single attribute index under key 9, which is wrapped into a list
        // of one. Type 2 entries hold a whole list under the same key.
        unit->SetAttributeIndexList({Attribute<uint16_t>(get, entry, 9, &found)});
    } else {
        // Devices with the PD gear extension are not expected to report offset entries, so one is
        // treated as an error. The capability block is queried only for non-base entries, because
        // && stops at a base one.
        if (!base && HasPdGearExtension()) {
            LogError(m_logHandle, "Error to get offset cal unit for Elvar-H!");
            Fail(4004, "support_pd_gear_extension.is_capable");
        }
        // Uses the band, so it has to follow ReadRouteKey. For example, a non-base entry of band
        // 78 on RAT 1 becomes CAL_DATA_RX_CB, and one of band 3 becomes CAL_DATA_RX_LMHB.
        key.type = base                             ? CAL_DATA_RX_TYPE1
                   : IsCbBand(m_ratIndex, key.band) ? CAL_DATA_RX_CB
                                                    : CAL_DATA_RX_LMHB;
        key.verifyIndex = Attribute<uint16_t>(get, entry, 19, &found);
        key.feLayoutGroup = Attribute<uint16_t>(get, entry, 20, &found);
        key.tasState = kGen7BaseTasState;
        key.carkits = {m_pCarkitMapping->GetRxmCarkitByBandAndFe(key.band, key.verifyIndex),
                       m_pCarkitMapping->GetRxdCarkitByBandAndFe(key.band, key.verifyIndex)};
        unit->m_rxmElnaType = Attribute<uint8_t>(get, entry, 21, &found);
        unit->m_rxdElnaType = Attribute<uint8_t>(get, entry, 22, &found);
    }
    if (!found) {
        LogError(m_logHandle, "Get Rx Type1 Attribute from UE Capability failed.");
        Fail(3000, name);
    }
}

void CCalibrationUnit::FillRxT2UnitV8(uint16_t entry, uint16_t base, CRxCalibrationUnit* unit) {
    bool found = true;
    const auto get = [this](uint16_t i, int32_t k, auto* v) {
        return m_pUeCapability->GetRxType2Attribute(i, k, v);
    };
    CalUnitRouteKey& key = unit->MutableRouteKey();
    key.type =
        Attribute<bool>(get, entry, 8, &found) ? CAL_DATA_RX_TYPE2 : CAL_DATA_RX_TYPE2_ANCHOR;
    // Type 2 numbers start after the type 1 and TAS units and follow the entry number, so skipped
    // entries leave gaps. With base 5 and entries 0 and 2 accepted, the units are numbered 5 and
    // 7.
    key.unitNumber = static_cast<uint16_t>(entry + base);
    ReadRouteKey(get, entry, 13, &key, &found);
    key.sxListIndex = Attribute<uint16_t>(get, entry, 14, &found);
    key.carkits = {m_pCarkitMapping->GetRxmCarkitByBandAndFe(key.band, key.feUnit),
                   m_pCarkitMapping->GetRxdCarkitByBandAndFe(key.band, key.feUnit)};
    unit->SetAttributeIndexList(Attribute<std::vector<uint16_t>>(get, entry, 9, &found));
    unit->m_isEnRoute = Attribute<bool>(get, entry, 10, &found) ? 1 : 0;
    if (!found) {
        LogError(m_logHandle, "Get Rx Type2 Attribute from UE Capability failed.");
        Fail(3000, "QUORCalibrationLibrary::CCalibrationUnit::InitRxT2UnitV8");
    }
}

// Makes one copy of the base unit for each TAS state known for its verify index. List 0 selects
// the Tx states and any other value the Rx states. The result tells whether the verify index has
// an entry, not whether copies were made: an entry with no states gives true and leaves count
// alone.
template <typename Unit>
bool CCalibrationUnit::AddTasCopies(const Unit& base, uint32_t list, uint32_t type,
                                    uint16_t* count) {
    if (!m_pUeTasStateInfo) {
        return false;
    }
    const auto& states =
        list == 0 ? m_pUeTasStateInfo->TxStateInfo() : m_pUeTasStateInfo->RxStateInfo();
    const ArbitraryDataContainer* entry = FindTasState(states, base.RouteKey().verifyIndex);
    if (entry == nullptr) {
        return false;
    }
    const auto tasStates = entry->GetValue<std::vector<uint8_t>>(1u);
    const auto carkits = entry->GetValue<std::vector<std::vector<uint8_t>>>(2u);
    // States and carkit lists are paired by position and the shorter one sets the limit, so three
    // states with two carkit lists give two copies.
    for (size_t j = 0; j < tasStates.size() && j < carkits.size(); ++j) {
        // The copy keeps all other values of the base unit, among them band, calibration index,
        // frequencies and verify index. FilterUnitsByVerifyIdx therefore keeps or drops a base
        // unit and its copies together.
        auto* copy = new Unit(base);
        CalUnitRouteKey& key = copy->MutableRouteKey();
        key.type = type;
        key.tasState = tasStates[j];
        key.carkits = carkits[j];
        // Takes the next number from the caller's counter, so base units and copies share one
        // sequence. If the first base unit is 0 and has two states, its copies are 1 and 2 and the
        // next base unit is 3.
        key.unitNumber = (*count)++;
        LogAddLine(*copy);
        AddCalUnit(copy);
    }
    return true;
}

// Handles three cases. With Tx calibration selected, every accepted entry is added, followed by
// its TAS copies if those are selected too. With only TAS selected, just the copies are added.
// With neither, a single dummy unit is added and the loop stops.
void CCalibrationUnit::InitTxUnit(bool isTxCalSelected, bool isTasTxCalSelected) {
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::InitTxUnit";
    LogNoHeader(m_logHandle, "[Init TX Units]");
    Log(m_logHandle, "------------- Start to init TX units ------------- ");
    // Route-only mode needs no dummy unit, so it leaves before the route count is queried and
    // cannot fail for a device without Tx routes.
    if (m_routeOnlyMode && !isTxCalSelected && !isTasTxCalSelected) {
        return;
    }
    const uint32_t entries = m_pUeCapability->GetTxCalUnitCount();
    if (entries == 0) {
        LogError(m_logHandle,
                 "%s() No TX route. FHC needs at least 1 TX route. Please check DUT capability",
                 name.c_str());
        Fail(4005, "No TX route, Please check DUT capability");
    }
    if (m_generation != 6 && m_generation != 7) {
        Fail(4005, "Unexpected generation: " + std::to_string(m_generation));
    }
    uint16_t count = 0;
    bool tasFound = false;
    bool dummySet = false;
    for (uint32_t i = 0; i < entries && !dummySet; ++i) {
        const uint16_t entry = static_cast<uint16_t>(i);
        uint16_t band = 0;
        // The band is read by itself first, so entries of bands that are not calibrated are never
        // filled and cannot fail the run. An entry whose band cannot be read is skipped in the
        // same way.
        if (!m_pUeCapability->GetTxAttribute(entry, 0, &band) ||
            !IsCalibrationBand(band, 0, m_ratIndex)) {
            continue;
        }
        std::unique_ptr<CTxCalibrationUnit> unit = std::make_unique<CTxCalibrationUnit>();
        try {
            // The unit is still held by the unique_ptr, so it is freed when filling throws. Errors
            // from Fail pass unchanged, and other exceptions are turned into error 3000.
            FillTxUnit(entry, unit.get());
        } catch (const CQuorErrorStatus&) {
            throw;
        } catch (...) {
            Fail(3000, name);
        }
        if (isTxCalSelected) {
            unit->MutableRouteKey().unitNumber = count++;
            LogAddLine(*unit);
            // Added before the release, so that the unique_ptr still frees the unit if growing the
            // list throws.
            AddCalUnit(unit.get());
            CTxCalibrationUnit* added = unit.release();
            if (isTasTxCalSelected) {
                // AddTasCopies must stand on the left of ||. The other way round, the first hit
                // would stop the evaluation and later entries would get no copies.
                tasFound = AddTasCopies(*added, 0, CAL_DATA_TAS_TX, &count) || tasFound;
            }
            continue;
        }
        if (!isTasTxCalSelected) {
            // FillTxUnit stores exactly one carkit in either generation, so front() is valid here.
            const uint8_t carkit = unit->RouteKey().carkits.front();
            if (m_dummyTxUseCarkit == kAnyCarkit || m_dummyTxUseCarkit == carkit) {
                unit->m_isDummy = 1;
                AddCalUnit(unit.release());
                Log(m_logHandle, "Set dummy Tx, and stop init other TX units");
                dummySet = true;
            } else {
                Log(m_logHandle,
                    "Do not add because isTxCalSelected = %d, m_dummyTxUseCarkit = %d != txCarkit "
                    "= %d",
                    0, static_cast<int>(m_dummyTxUseCarkit), carkit);
            }
            continue;
        }
        // The base unit is only the template of its TAS copies.
        tasFound = AddTasCopies(*unit, 0, CAL_DATA_TAS_TX, &count) || tasFound;
    }
    const std::string bandDetail =
        std::string("Section: [") + RatName() + " Common], Keyword: \"" + RatName() + "_BAND\"";
    // Reached when no unit was made at all, which includes the dummy case where no accepted entry
    // had the requested carkit.
    if (!dummySet && count == 0 && !tasFound) {
        LogError(m_logHandle,
                 "%s() No TX route. FHC needs at least 1 TX band. Please check the band setting in "
                 "config file wether there is TX band",
                 name.c_str());
        Fail(1002, bandDetail);
    }
    // Catches what the check above lets through: TAS entries were found for the verify indexes,
    // but they held no usable states, so no unit was numbered. A dummy unit cannot end up here,
    // since it is only made when neither flag is set.
    if (count == 0 && (isTxCalSelected || isTasTxCalSelected)) {
        LogError(m_logHandle, "%s() No TX route. Please check the band setting in config file",
                 name.c_str());
        Fail(1002, bandDetail);
    }
}

// Builds the type 1 units and their TAS copies first, then the type 2 units, which need the final
// count as the base of their numbers. With only TAS selected, the type 1 units serve as templates
// and type 2 is not visited.
void CCalibrationUnit::InitRxUnit(bool isRxCalSelected, bool isTasRxCalSelected) {
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::InitRxUnit";
    if (!isRxCalSelected && !isTasRxCalSelected) {
        return;
    }
    if (m_generation != 6 && m_generation != 7) {
        Fail(4005, "Unexpected generation: " + std::to_string(m_generation));
    }
    LogNoHeader(m_logHandle, "[Init RX Units]");
    Log(m_logHandle, "------------- Start to init RX_T1 units ------------- ");
    // Creates a unit, lets the given callback fill it and returns it still owned by a unique_ptr,
    // so a failed fill leaks nothing. Exceptions other than CQuorErrorStatus are turned into error
    // 3000.
    const auto build = [&](auto fill) {
        auto unit = std::make_unique<CRxCalibrationUnit>();
        try {
            fill(unit.get());
        } catch (const CQuorErrorStatus&) {
            throw;
        } catch (...) {
            Fail(3000, name);
        }
        return unit;
    };
    uint16_t count = 0;
    const uint32_t entries = m_pUeCapability->GetRxT1CalUnitCount();
    for (uint32_t i = 0; i < entries; ++i) {
        const uint16_t entry = static_cast<uint16_t>(i);
        uint16_t band = 0;
        if (!m_pUeCapability->GetRxType1Attribute(entry, 0, &band) ||
            !IsCalibrationBand(band, 0, m_ratIndex)) {
            continue;
        }
        auto unit = build([&](CRxCalibrationUnit* u) { FillRxT1Unit(entry, u); });
        if (isRxCalSelected) {
            // Replaces the entry number set while filling, so the numbers run without gaps over
            // the accepted entries. With entries 0, 1 and 2 and entry 1 skipped, the units become
            // 0 and 1 if no TAS copies are made.
            unit->MutableRouteKey().unitNumber = count++;
            LogAddLine(*unit);
            AddCalUnit(unit.get());
        }
        // Only base routes get TAS copies; anchor and offset units do not.
        if (isTasRxCalSelected && unit->RouteKey().type == CAL_DATA_RX_TYPE1) {
            AddTasCopies(*unit, 1, CAL_DATA_TAS_RX, &count);
        }
        if (isRxCalSelected) {
            unit.release();
        }
    }
    if (!isRxCalSelected) {
        // In a TAS-only run count holds nothing but copies, so zero means that no accepted base
        // route had a TAS state.
        if (count == 0) {
            LogError(m_logHandle, "%s() No RX route. Please check the band setting in config file",
                     name.c_str());
            Fail(1002, std::string("Section: [") + RatName() + " Common], Keyword: \"" + RatName() +
                           "_BAND\"");
        }
        return;
    }
    Log(m_logHandle, "------------- Start to init RX_T2 units ------------- ");
    // Taken after the type 1 loop, so type 2 numbers cannot collide with those of type 1 units or
    // TAS copies.
    const uint16_t base = count;
    const uint32_t type2 = m_pUeCapability->GetRxT2CalUnitCount();
    for (uint32_t j = 0; j < type2; ++j) {
        const uint16_t entry = static_cast<uint16_t>(j);
        uint16_t band = 0;
        if (!m_pUeCapability->GetRxType2Attribute(entry, 0, &band) ||
            !IsCalibrationBand(band, 0, m_ratIndex)) {
            continue;
        }
        auto unit = build([&](CRxCalibrationUnit* u) { FillRxT2UnitV8(entry, base, u); });
        LogAddLine(*unit);
        AddCalUnit(unit.release());
    }
}

// Looks at every carkit of every unit and ends the run at the first unknown one. It has to run
// after both the Tx and Rx units are built, and it covers TAS copies and the dummy unit as well.
void CCalibrationUnit::CheckIfCarkitValid() {
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::CheckIfCarkitValid";
    Log(m_logHandle, "%s()", name.c_str());
    for (const CBasicCalibrationUnit* unit : m_calUnitList) {
        const CalUnitRouteKey& key = unit->RouteKey();
        for (const uint8_t carkit : key.carkits) {
            if (carkit == kRouteCarkitUnknown) {
                LogError(m_logHandle,
                         "%s calUnit:%d, band:%d, fe:%d has invalid carkit %d. Please check CMR "
                         "custom file setting.",
                         IsTxCalDataType(key.type) ? "TX" : "RX", key.unitNumber, key.band,
                         key.feUnit, carkit);
                Fail(3000, name);
            }
        }
    }
}

// Loads the states that AddTasCopies later reads from the agent. It does nothing when no TAS
// calibration is selected; otherwise the agent must already exist and the generation must be 7, or
// the run fails.
void CCalibrationUnit::GetTasStateInfo(bool isTasTx, bool isTasRx) {
    if (!isTasTx && !isTasRx) {
        return;
    }
    const std::string name = "QUORCalibrationLibrary::CCalibrationUnit::GetTasStateInfo";
    if (!m_pUeTasStateInfo) {
        LogError(m_logHandle,
                 "%s() Failed to query carkit information for tas calibration. TasStateAgent is "
                 "not yet initialize.",
                 name.c_str());
        Fail(3000, ErrorDetailNullPointer("m_pUeTasStateInfo"));
    }
    if (m_generation != 7) {
        LogError(m_logHandle,
                 "%s() Failed to query carkit information for tas calibration. Flow is not yet "
                 "implement.",
                 name.c_str());
        Fail(4005,
             "Failed to query carkit information for tas calibration. Flow is not yet "
             "implement.");
    }
    std::vector<uint16_t> tx;
    std::vector<uint16_t> rx;
    if (isTasTx) {
        GetTasTxVerifyIdxVec(&tx);
    }
    if (isTasRx) {
        GetTasRxVerifyIdxVec(&rx);
    }
    // The agent asks each verify index once and wants its lists in ascending order.
    std::vector<uint16_t> txAsked(tx);
    std::vector<uint16_t> rxAsked(rx);
    // The sort is needed before std::unique, which removes only neighbouring repeats. A collected
    // list of {9, 4, 9} is asked as {4, 9}.
    for (auto* list : {&txAsked, &rxAsked}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    m_pUeTasStateInfo->QueryTasStateInfo(txAsked, rxAsked);
    LogNoHeader(m_logHandle, "[TAS State Information]");
    // Per list the line of an entry without states and the line of each state.
    const auto print = [this](const CMMRfCalTasStateAgent::StateList& list, const char* noState,
                              const char* eachState) {
        for (const auto& entry : list) {
            const auto vi = entry->GetValue<uint16_t>(0u);
            const auto states = entry->GetValue<std::vector<uint8_t>>(1u);
            const auto carkits = entry->GetValue<std::vector<std::vector<uint8_t>>>(2u);
            // This format takes its last two values as strings, while the one for a real state
            // takes the state as a number, which is why there are two formats.
            if (states.empty()) {
                LogNoHeader(m_logHandle, noState, vi, "-", "-");
            }
            for (size_t j = 0; j < states.size(); ++j) {
                // The joined text is a temporary that lives until the end of this statement, so
                // its pointer is valid during the log call. A state without a carkit list is
                // printed with an empty one instead of reading past the end.
                LogNoHeader(m_logHandle, eachState, vi, states[j],
                            j < carkits.size() ? Joined(carkits[j]).c_str() : "");
            }
        }
    };
    print(m_pUeTasStateInfo->TxStateInfo(), "TX Verify Index: %3d, TAS State: %2s, Carkit: (%s)",
          "TX Verify Index: %3d, TAS State: %2d, Carkit: (%s)");
    print(m_pUeTasStateInfo->RxStateInfo(), "RX Verify Index: %3d, TAS State: %2s, Carkit: (%s)",
          "RX Verify Index: %3d, TAS State: %2d, Carkit: (%s)");
}

// Collects the verify indexes of the entries that take part in TAS calibration, from the Tx or the
// Rx type 1 list. Any old content of the output is dropped first.
void CCalibrationUnit::CollectTasVerifyIndexes(bool tx, std::vector<uint16_t>* list) {
    list->clear();
    const std::string name =
        std::string(tx ? "QUORCalibrationLibrary::CCalibrationUnit::GetTasTxVerifyIdxVec"
                       : "QUORCalibrationLibrary::CCalibrationUnit::GetTasRxVerifyIdxVec");
    const auto get = [this, tx](uint16_t entry, int32_t key, auto* value) {
        return tx ? m_pUeCapability->GetTxAttribute(entry, key, value)
                  : m_pUeCapability->GetRxType1Attribute(entry, key, value);
    };
    const uint32_t count =
        tx ? m_pUeCapability->GetTxCalUnitCount() : m_pUeCapability->GetRxT1CalUnitCount();
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t entry = static_cast<uint16_t>(i);
        uint16_t band = 0;
        uint16_t cid = 0;
        // Tx entries have no base flag to read, so this stays true for them; for Rx it is
        // overwritten from key 8 and non-base entries are skipped.
        bool base = true;
        if (!get(entry, 0, &band) || !get(entry, 1, &cid) || (!tx && !get(entry, 8, &base)) ||
            !base || !IsCalibrationBand(band, 1, m_ratIndex)) {
            continue;
        }
        // The delegator can exclude single calibration indexes. This is tested before the verify
        // index is read, so an excluded entry cannot fail the run.
        if (m_pDelegator != nullptr && (tx ? m_pDelegator->IsTasTxCidBypassed(m_ratIndex, cid)
                                           : m_pDelegator->IsTasRxCidBypassed(m_ratIndex, cid))) {
            continue;
        }
        uint16_t vi = 0;
        bool read = false;
        try {
            read = get(entry, 19, &vi);
        } catch (int) {
            read = false;
        }
        if (!read) {
            LogError(m_logHandle, "%s() Failed to query carkit information for tas calibration",
                     name.c_str());
            Fail(3000, name);
        }
        // The Tx list names each verify index once; the Rx list keeps repeats.
        if (!tx || std::find(list->begin(), list->end(), vi) == list->end()) {
            list->push_back(vi);
        }
    }
}

void CCalibrationUnit::GetTasTxVerifyIdxVec(std::vector<uint16_t>* list) {
    CollectTasVerifyIndexes(true, list);
}

void CCalibrationUnit::GetTasRxVerifyIdxVec(std::vector<uint16_t>* list) {
    CollectTasVerifyIndexes(false, list);
}

// Picks the builder by generation. The TAS flag matters only for generation 7; the generation 6
// builder filters by band kind 0 in either case.
void CCalibrationUnit::UpdateCrossRatShareTable(bool isTas) {
    if (m_generation == 6) {
        UpdateCrossRatShareTableByCalIdx();
    } else if (m_generation == 7) {
        UpdateCrossRatShareTableByVerifyIdx(isTas);
    } else {
        const char* text =
            "Cross rat share feature is not supported yet for this DUT. Please update the tool to "
            "the latest version or disable cross rat share in CFG file.";
        LogError(m_logHandle, "%s", text);
        Fail(4005, text);
    }
}

void CCalibrationUnit::ReadShareRoutes(std::vector<MMRfShareRouteRow>* rows) {
    // A table the phone failed to give (logged by its reader) is empty: no route is taken for
    // shared, so NR measures every route of its own.
    m_handle.GetShareRouteTable(rows, 1);
}

void CCalibrationUnit::UpdateCrossRatShareTableByCalIdx() {
    Log(m_logHandle, "%s()",
        "QUORCalibrationLibrary::CCalibrationUnit::UpdateCrossRatShareTableByCalIdx");
    // Leaving here keeps the maps as they were, so entries from an earlier call stay in use.
    if (m_pDelegator == nullptr || !m_pDelegator->IsCrossRatShareEnabled() ||
        !IsShareRouteSupported(m_handle)) {
        return;
    }
    std::vector<MMRfShareRouteRow> rows;
    ReadShareRoutes(&rows);
    std::map<uint16_t, uint16_t> lteToNr;
    std::map<uint16_t, uint16_t> nrToLte;
    for (const MMRfShareRouteRow& row : rows) {
        if (!IsCalibrationBand(row.band, 0, m_ratIndex)) {
            Log(m_logHandle, "%s Share Info Band%d skipped", RatName(), row.band);
            continue;
        }
        if (row.lteRxType1Route == kNoRoute || row.nrRxType1Route == kNoRoute) {
            continue;
        }
        // A zero nrIndex is an error only when this object handles NR. Rows without a route on
        // both sides were skipped above and cannot trigger it.
        if (m_ratIndex == 1 && row.nrIndex == 0) {
            Log(m_logHandle, "%s Share Info check nr_index = 0!", RatName());
            Fail(6000, "Cross-Rat Share verification failed, please run LTE FHC before NR FHC!");
        }
        // If an LTE route occurs twice, the later row wins in this map, while the reverse map
        // keeps both NR routes. Rows 5 to 8 and 5 to 9 leave 5 to 9 here, and 8 to 5 and 9 to 5
        // below.
        lteToNr[row.lteRxType1Route] = row.nrRxType1Route;
        nrToLte[row.nrRxType1Route] = row.lteRxType1Route;
    }
    // The members are replaced only after all rows are read, so a failure in the loop leaves the
    // old tables whole.
    m_lteToNrCalIdx = std::move(lteToNr);
    m_nrToLteCalIdx = std::move(nrToLte);
}

// Generation 7 rows name verify indexes, so each side is first translated to a calibration index
// with the records of its own RAT. The result is four maps, one pair by calibration index and one
// by verify index, that are kept in step.
void CCalibrationUnit::UpdateCrossRatShareTableByVerifyIdx(bool isTas) {
    const std::string name =
        "QUORCalibrationLibrary::CCalibrationUnit::UpdateCrossRatShareTableByVerifyIdx";
    Log(m_logHandle, "%s()", name.c_str());
    if (m_pDelegator == nullptr || !m_pDelegator->IsCrossRatShareEnabled() ||
        !IsShareRouteSupported(m_handle)) {
        return;
    }
    std::map<uint16_t, uint16_t> calIdxOf[2];
    for (uint32_t rat = 0; rat < 2; ++rat) {
        std::vector<MMTST_VERIFY_IDX_INFO_V9_T> records;
        if (!QueryDynamicMdConfig(m_handle, rat, kVerifyIdxQuery, &records)) {
            LogError(
                m_logHandle,
                rat == 0 ? "%s: Get rat:LTE MdConfig failed" : "%s: Get rat:NR MdConfig failed",
                name.c_str());
            Fail(4005, "E_EN_QUERY_V9_RX_VERIFY_IDX_INFO");
        }
        for (const MMTST_VERIFY_IDX_INFO_V9_T& record : records) {
            if (record.cidKind == kCalibrationRoute) {
                // Indexed by RAT, then by verify index. If a verify index is reported more than
                // once, the last record wins.
                calIdxOf[rat][record.verifyIndex] = record.cid;
            }
        }
    }
    std::vector<MMRfShareRouteRow> rows;
    ReadShareRoutes(&rows);
    const uint32_t kind = isTas ? 1 : 0;
    std::map<uint16_t, uint16_t> lteToNr;
    std::map<uint16_t, uint16_t> nrToLte;
    std::map<uint16_t, uint16_t> lteToNrVi;
    std::map<uint16_t, uint16_t> nrToLteVi;
    for (const MMRfShareRouteRow& row : rows) {
        if (!IsCalibrationBand(row.band, kind, 0)) {
            Log(m_logHandle, "%s Share Info Band%d skipped in LTE", RatName(), row.band);
            continue;
        }
        if (!IsCalibrationBand(row.band, kind, 1)) {
            Log(m_logHandle, "%s Share Info Band%d skipped in NR", RatName(), row.band);
            continue;
        }
        if (row.lteRxType1Route == kNoRoute || row.nrRxType1Route == kNoRoute) {
            continue;
        }
        // The route fields hold verify indexes here, although generation 6 uses the same fields
        // directly as calibration indexes. A row with an index that the device did not report
        // fails the run rather than being skipped.
        const auto lte = calIdxOf[0].find(row.lteRxType1Route);
        const auto nr = calIdxOf[1].find(row.nrRxType1Route);
        if (lte == calIdxOf[0].end() || nr == calIdxOf[1].end()) {
            LogError(m_logHandle, "%s: Failed to get the calibration index", name.c_str());
            Fail(3000, name);
        }
        // Tested before the search for an earlier share, so an excluded row cannot displace one
        // that was already accepted.
        if (m_pDelegator->IsTasRxCidBypassed(0, lte->second) ||
            m_pDelegator->IsTasRxCidBypassed(1, nr->second)) {
            continue;
        }
        const auto previous = lteToNrVi.find(row.lteRxType1Route);
        if (previous != lteToNrVi.end()) {
            Log(m_logHandle,
                "LTE VID%d share to NR VID%d and VID%d at the same time. Tool does not support "
                "this flow currently. The previous share route(LTE VID%d -> NR VID%d) will be "
                "ignored",
                row.lteRxType1Route, previous->second, row.nrRxType1Route, row.lteRxType1Route,
                previous->second);
            // The earlier NR route is measured again: it takes no LTE data any more.
            nrToLteVi.erase(previous->second);
            const auto previousCal = calIdxOf[1].find(previous->second);
            if (previousCal != calIdxOf[1].end()) {
                // Has to happen before the new entries are written. Take LTE 5 shared to NR 8 and
                // then to NR 9: the entries of NR 8 are dropped and NR 9 takes their place. Should
                // 8 and 9 belong to the same calibration index, the lines below set the erased
                // entry again.
                nrToLte.erase(previousCal->second);
            }
        }
        lteToNr[lte->second] = nr->second;
        nrToLte[nr->second] = lte->second;
        lteToNrVi[row.lteRxType1Route] = row.nrRxType1Route;
        nrToLteVi[row.nrRxType1Route] = row.lteRxType1Route;
    }
    m_lteToNrCalIdx = std::move(lteToNr);
    m_nrToLteCalIdx = std::move(nrToLte);
    m_lteToNrVerifyIdx = std::move(lteToNrVi);
    m_nrToLteVerifyIdx = std::move(nrToLteVi);
}

// The index is both input and output: on a match it is replaced by the index of the other RAT,
// otherwise it is left as it was and the result is false. An NR index of 9 with the map entry 9 to
// 5 comes back as 5.
bool CCalibrationUnit::GetCrossRatShareCalIdx(bool fromNr, uint16_t* calIdx) const {
    const auto& map = fromNr ? m_nrToLteCalIdx : m_lteToNrCalIdx;
    const auto found = map.find(*calIdx);
    if (found == map.end()) {
        return false;
    }
    *calIdx = found->second;
    return true;
}

// Reads the split bands of one data type from the device into the map. Returning without touching
// the map is normal when the feature is missing, the type has no config id in this generation or
// the RAT index is above 1. A failed or malformed answer ends the run.
void CCalibrationUnit::GetSplitBandInfo(uint32_t calDataType, SplitBandMap* map) {
    if (m_generation != 6 && m_generation != 7) {
        LogError(m_logHandle, "Unexpected generation: %d", static_cast<int>(m_generation));
        Fail(4005, "Unexpected generation: " + std::to_string(m_generation));
    }
    // Log and error names use V8 for generation 6 and V9 for generation 7.
    const bool v8 = m_generation == 6;
    Log(m_logHandle, "%s()",
        (v8 ? "QUORCalibrationLibrary::CCalibrationUnit::GetSplitBandInfoV8"
            : "QUORCalibrationLibrary::CCalibrationUnit::GetSplitBandInfoV9"));
    S_MMRF_UE_CAPABILITY block;
    if ((m_handle.GetMmrfUeCapability(&block)->items[kMmrfItemSupportSplitBandInfo] & 1u) == 0) {
        return;
    }
    uint32_t id = 0;
    if (calDataType == CAL_DATA_TX) {
        // The config id depends on both generation and type. Generation 6 uses 24 for Tx, 25 for
        // Rx type 1 and 26 for Rx type 2, while generation 7 uses 19 for Tx and 20 for Rx type 1
        // and has no type 2 query.
        id = v8 ? 24 : 19;
        Log(m_logHandle, "Get Tx split band info.");
    } else if (calDataType == CAL_DATA_RX_TYPE1 ||
               (v8 && calDataType == CAL_DATA_RX_TYPE1_ANCHOR) ||
               (!v8 && (calDataType == CAL_DATA_RX_LMHB || calDataType == CAL_DATA_RX_CB))) {
        id = v8 ? 25 : 20;
        Log(m_logHandle, "Get Rx type1 split band info.");
    } else if (v8 &&
               (calDataType == CAL_DATA_RX_TYPE2 || calDataType == CAL_DATA_RX_TYPE2_ANCHOR)) {
        id = 26;
        Log(m_logHandle, "Get Rx type2 split band info.");
    } else {
        return;
    }
    if (m_ratIndex > 1) {
        return;
    }
    std::vector<uint8_t> rows;
    uint32_t elementSize = 0;
    // The answer comes as raw bytes with the element size that the device used. That size is
    // compared below with the expected record size before any record is decoded.
    if (!QueryDynamicMdConfigRows(m_handle, m_ratIndex, id, &rows, &elementSize)) {
        LogError(m_logHandle, "%s() failed.",
                 (v8 ? "QUORCalibrationLibrary::CCalibrationUnit::GetSplitBandInfoV8"
                     : "QUORCalibrationLibrary::CCalibrationUnit::GetSplitBandInfoV9"));
        Fail(4004, "configId = " + std::to_string(id));
    }
    std::vector<SplitBandRecord> records;
    // A subband count the record has no room for is a phone fault, never read past it.
    if (elementSize != kSplitBandRecordSize || !DecodeSplitBandRecords(rows, &records)) {
        LogError(m_logHandle, "Split band record of config %d has an invalid subband count",
                 static_cast<int>(id));
        Fail(4005, "Invalid info");
    }
    LogNoHeader(m_logHandle, "Band, Cal Index, SubbandIdx, frequency_0, frequency_1");
    for (const SplitBandRecord& record : records) {
        for (int16_t k = 0; k < record.count; ++k) {
            LogNoHeader(m_logHandle, "%4d,%10d,%11d,%12d,%12d", record.band, record.calIndex, k,
                        static_cast<int>(record.subbands[k][0]),
                        static_cast<int>(record.subbands[k][1]));
        }
    }
    AddSplitBands(records, map);
}

std::optional<std::vector<std::vector<uint32_t>>> CCalibrationUnit::GetSplitBands(
    bool type2, uint16_t calIdx) const {
    // Reads only the first attribute entry, the one InitRxSplitBand fills. An empty result means
    // either that the attributes are not loaded yet or that the calibration index has no split
    // band; callers cannot tell the two apart. The bands are returned as a copy.
    const SplitBandMap* map = nullptr;
    if (!type2 && !m_rxAttributes.empty()) {
        map = &m_rxAttributes.front().m_splitBand;
    } else if (type2 && !m_gbgAttributes.empty()) {
        map = &m_gbgAttributes.front().m_splitBand;
    }
    if (map == nullptr) {
        return std::nullopt;
    }
    const auto found = map->find(calIdx);
    if (found == map->end()) {
        return std::nullopt;
    }
    return found->second;
}

void CCalibrationUnit::InitRxSplitBand() {
    Log(m_logHandle, "%s(): start",
        (m_generation == 6 ? "QUORCalibrationLibrary::CCalibrationUnit::InitRxSplitBandV8"
                           : "QUORCalibrationLibrary::CCalibrationUnit::InitRxSplitBandV9"));
    // Filled as locals first, so a failed query leaves the stored split bands unchanged.
    SplitBandMap type1;
    SplitBandMap type2;
    GetSplitBandInfo(CAL_DATA_RX_TYPE1, &type1);
    // Type 2 is asked only in generation 6. In generation 7 the map stays empty and still replaces
    // the stored one below, so GetSplitBands finds nothing for type 2.
    if (m_generation == 6) {
        GetSplitBandInfo(CAL_DATA_RX_TYPE2, &type2);
    }
    // Grows the list only when it is empty, so attributes loaded earlier by InitRouteTable are
    // kept and just their split band map is replaced.
    if (m_rxAttributes.empty()) {
        m_rxAttributes.resize(1);
    }
    if (m_gbgAttributes.empty()) {
        m_gbgAttributes.resize(1);
    }
    m_rxAttributes[0].m_splitBand = std::move(type1);
    m_gbgAttributes[0].m_splitBand = std::move(type2);
}

}  // namespace QUORCalibrationLibrary
