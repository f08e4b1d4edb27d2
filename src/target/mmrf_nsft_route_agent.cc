/*
 * Answers route questions by branching on the modem generation read at construction. Corm requests
 * go to the route relation or the capability class, while Dorn and Elva requests read the
 * test-unit table row by row. Building the verify-index info also fills a member map from verify
 * index to table row, one map per direction. The attribute lookups and the verify-index form of
 * the sync route go through that map and fill it on first use. In the three queries that branch on
 * the generation, one that is not handled ends in false.
 */
#include "target/mmrf_nsft_route_agent.h"

#include <algorithm>
#include <vector>

#include "foundation/log/quor_log.h"
#include "target/item_modem_generation.h"

namespace QUORCalibrationLibrary {
namespace {

// Stays in place when there is no handle to read a generation from.
constexpr int32_t kNoGeneration = -1;

// Test-unit keys read here.
constexpr int32_t kKeyBand = 0;
constexpr int32_t kKeyVerifyIndex = 1;
constexpr int32_t kKeyRxIndexes = 17;
constexpr int32_t kKeyPseudoTxIndexes = 18;
constexpr int32_t kKeyIsRxType2 = 19;
// One past the highest key a request may name, so key 20 is refused before the table is asked.
constexpr int32_t kPathKeys = 20;
// Band keys of the test-unit table.
constexpr uint32_t kBandKeyBand = 0;
constexpr uint32_t kBandKeyRxOnly = 1;

// Appends the value to the entry of its band, a new entry at the end for a new band.
void AppendToBand(MmrfNsftRouteInfo* info, uint16_t band, uint16_t value) {
    // Bands keep the order in which they first appear: (band 3, 10), (band 1, 11), (band 3, 12)
    // give band 3 with 10 and 12, then band 1 with 11. Repeated values are not filtered.
    auto entry =
        std::find_if(info->begin(), info->end(),
                     [band](const MmrfCompensationRouteEntry& e) { return e.band == band; });
    if (entry == info->end()) {
        info->push_back({band, {}});
        // push_back invalidates the iterator that the search returned, so the position of the new
        // entry is taken afresh.
        entry = info->end() - 1;
    }
    entry->routes.push_back(value);
}

}  // namespace

// The route relation receives the rat number as it came, while the capability class and the
// test-unit agent receive an index: rat 7 becomes 1, and rat 6 or any other value becomes 0. Both
// initialised helpers exist even without a handle, so they can be called without a null check.
CMmrfNsftRouteAgent::CMmrfNsftRouteAgent(IItemHandle* handle, int32_t rat)
    : m_handleId(handle != nullptr ? handle->GetHandleId() : 0),
      m_rat(rat),
      m_generation(kNoGeneration),
      m_handle(handle),
      m_routeRelation(std::make_unique<CMmrfNsftRouteRelation>(handle, static_cast<uint32_t>(rat))),
      m_capability(std::make_unique<CMmrfRfV7CapClass>(handle, rat == RAT_INDEX_NR ? 1u : 0u)) {
    const uint32_t ratIndex = rat == RAT_INDEX_NR ? 1u : 0u;
    // The test-unit agent needs a real object behind the handle. Without one the generation keeps
    // its initial value and the test units stay null, which the later calls test for.
    if (handle == nullptr) {
        LogError(m_handleId, "%s() m_calibrationHandle is null in CMmrfNsftRouteAgent constructor",
                 "QUORCalibrationLibrary::CMmrfNsftRouteAgent::CMmrfNsftRouteAgent");
        return;
    }
    m_generation = ItemModemGenType(handle, static_cast<uint8_t>(ratIndex));
    m_testUnits = std::make_unique<CMMRfTestUnitAgent>(*handle, ratIndex);
    m_testUnits->QueryAndPrint();
}

CMmrfNsftRouteAgent::~CMmrfNsftRouteAgent() = default;

// A true answer also vouches for the test-unit table: GetRxToTxPseudoTRxRoute and
// IsDynamicRxOnlyBand use m_testUnits without a null check because this was asked first.
bool CMmrfNsftRouteAgent::IsVerifyIndexGeneration() const {
    return m_testUnits != nullptr &&
           (m_generation == MODEM_GEN_TYPE_DORN || m_generation == MODEM_GEN_TYPE_ELVA);
}

// The bypass type matters to Corm only; the verify-index generations ignore it. For those, the
// call has a side effect: it refills the verify-index map of the chosen direction.
bool CMmrfNsftRouteAgent::GetNsftRouteInfo(bool isTx, uint32_t bypassRouteType,
                                           MmrfNsftRouteInfo* info) {
    static constexpr char name[] = "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetNsftRouteInfo";
    Log(m_handleId, "%s Gen%d, isTx %d", name, m_generation, isTx ? 1 : 0);
    if (info == nullptr) {
        return false;
    }
    if (m_generation == MODEM_GEN_TYPE_CORM) {
        return GetRouteRelationInfo(isTx, bypassRouteType, info);
    }
    if (IsVerifyIndexGeneration()) {
        return isTx ? GetNsftTxVerifyIndexInfo(info) : GetNsftRxVerifyIndexInfo(info);
    }
    LogError(m_handleId, "%s [Fail Cause] Illegal generation cause get route/verify index fail",
             name);
    return false;
}

// The output has two shapes. The route relation gives only the bands it names, in order of first
// appearance; the capability fallback gives one entry per band position, possibly with no routes
// in it. Bypass type 0 or an unsupported query takes the fallback. A supported query that brings
// back nothing is a failure and does not fall back.
bool CMmrfNsftRouteAgent::GetRouteRelationInfo(bool isTx, uint32_t bypassRouteType,
                                               MmrfNsftRouteInfo* info) {
    info->clear();
    if (m_routeRelation->IsSupported() && bypassRouteType != 0) {
        const std::vector<QUOR_NSFT_ROUTE_ENTRY> routes =
            m_routeRelation->QueryRoutes(isTx, bypassRouteType);
        if (routes.empty()) {
            return false;
        }
        for (const QUOR_NSFT_ROUTE_ENTRY& route : routes) {
            // Entries flagged as duplicates are left out. If all of them are flagged, the answer
            // is still true, with an empty list.
            if (route.duplicate == 0) {
                AppendToBand(info, route.band, route.compensationRoute);
            }
        }
        return true;
    }
    // The capability class writes into existing entries by band position and skips positions
    // beyond the list's size. Without this resize the list would be empty and every route would be
    // skipped.
    info->resize(kMmrfBandPositions);
    return m_capability->GetCompensationRouteListV7(
        isTx ? MMRF_ROUTE_TYPE_TX : MMRF_ROUTE_TYPE_RX_TYPE1, info);
}

// Requests for path attributes come together here: the direction picks the Rx or Tx rows, the type
// of the destination picks the agent's overload, and a missing table answers false.
template <typename T>
bool CMmrfNsftRouteAgent::GetPathAttribute(bool isRx, uint16_t row, int32_t key, T* value) {
    if (m_testUnits == nullptr) {
        return false;
    }
    return isRx ? m_testUnits->GetRxAttribute(row, key, value)
                : m_testUnits->GetTxAttribute(row, key, value);
}

// The texts of one direction's verify-index pass.
struct CMmrfNsftRouteAgent::VerifyIndexTexts {
    const char* method;
    // This text and the two after it are passed as the format itself, so each must hold exactly
    // one %s, which receives the method name.
    const char* emptyCount;
    const char* bandFailure;
    const char* verifyIndexFailure;
};

bool CMmrfNsftRouteAgent::GetNsftTxVerifyIndexInfo(MmrfNsftRouteInfo* info) {
    static const VerifyIndexTexts kTx = {
        "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetNsftTxVerifyIndexInfo",
        "%s [Fail Cause] Tx test unit count is empty cause get verify index fail",
        "%s [Fail Cause] Illegal TX base index or attribute cause get band attribute fail",
        "%s [Fail Cause] Illegal TX base index or attribute cause get verify index attribute "
        "fail"};
    return BuildVerifyIndexInfo(false, kTx, info);
}

bool CMmrfNsftRouteAgent::GetNsftRxVerifyIndexInfo(MmrfNsftRouteInfo* info) {
    static const VerifyIndexTexts kRx = {
        "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetNsftRxVerifyIndexInfo",
        "%s [Fail Cause] Rx test unit count is empty cause get verify index fail",
        "%s [Fail Cause] Illegal RX base index or attribute cause get band attribute fail",
        "%s [Fail Cause] Illegal RX base index or attribute cause get verify index attribute "
        "fail"};
    return BuildVerifyIndexInfo(true, kRx, info);
}

// Reads the rows of one direction and fills the output and the member map in the same pass. Take
// Rx rows 0, 1 and 2 with bands 1, 1, 3 and verify indexes 10, 11, 12, row 2 being type 2: the map
// becomes 10 to 0, 11 to 1, 12 to 2, and the output holds only band 1 with 10 and 11. The first
// unreadable attribute stops the pass, and the output may then hold the rows before it.
bool CMmrfNsftRouteAgent::BuildVerifyIndexInfo(bool isRx, const VerifyIndexTexts& texts,
                                               MmrfNsftRouteInfo* info) {
    const char* name = texts.method;
    if (info == nullptr) {
        return false;
    }
    uint32_t count = 0;
    if (m_testUnits != nullptr) {
        count = isRx ? m_testUnits->GetRxTestPathCount() : m_testUnits->GetTxTestPathCount();
    }
    if (count == 0) {
        LogError(m_handleId, texts.emptyCount, name);
        return false;
    }
    // A reference to the member, not a copy, because BaseIndex searches this same map later.
    // Clearing waits until the count is known to be non-zero, so an empty table leaves the earlier
    // output and map as they were.
    std::map<uint16_t, uint16_t>& verifyIndexes = isRx ? m_rxVerifyIndexes : m_txVerifyIndexes;
    info->clear();
    verifyIndexes.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t row = static_cast<uint16_t>(i);
        uint16_t band = 0;
        uint16_t verifyIndex = 0;
        if (!GetPathAttribute(isRx, row, kKeyBand, &band)) {
            LogError(m_handleId, texts.bandFailure, name);
            return false;
        }
        if (!GetPathAttribute(isRx, row, kKeyVerifyIndex, &verifyIndex)) {
            LogError(m_handleId, texts.verifyIndexFailure, name);
            return false;
        }
        // Rx type-2 paths get a base index but no route-info entry.
        uint8_t isType2 = 0;
        // The flag is asked for on Rx rows only. On Tx rows it keeps its 0, so each of them gets
        // an output entry.
        if (isRx && !GetPathAttribute(true, row, kKeyIsRxType2, &isType2)) {
            LogError(m_handleId,
                     "%s [Fail Cause] Illegal RX base index or attribute cause get is RX type 2 "
                     "attribute fail",
                     name);
            return false;
        }
        // If a verify index occurs in two rows, the map keeps the later row.
        verifyIndexes[verifyIndex] = row;
        if (isType2 == 0) {
            AppendToBand(info, band, verifyIndex);
        }
    }
    return true;
}

bool CMmrfNsftRouteAgent::GetTxBaseIndex(uint16_t verifyIndex, uint16_t* baseIndex) {
    return BaseIndex(false, verifyIndex, baseIndex);
}

bool CMmrfNsftRouteAgent::GetRxBaseIndex(uint16_t verifyIndex, uint16_t* baseIndex) {
    return BaseIndex(true, verifyIndex, baseIndex);
}

// The map is filled on demand: while it is empty, a lookup runs the whole pass with a throwaway
// output, and the reference taken above then sees the new contents. The result of the pass is not
// needed, since the search below decides. Later lookups cost one map search and no table reads.
bool CMmrfNsftRouteAgent::BaseIndex(bool isRx, uint16_t verifyIndex, uint16_t* baseIndex) {
    const std::map<uint16_t, uint16_t>& verifyIndexes =
        isRx ? m_rxVerifyIndexes : m_txVerifyIndexes;
    if (verifyIndexes.empty()) {
        MmrfNsftRouteInfo scratch;
        if (isRx) {
            GetNsftRxVerifyIndexInfo(&scratch);
        } else {
            GetNsftTxVerifyIndexInfo(&scratch);
        }
    }
    const auto found = verifyIndexes.find(verifyIndex);
    if (found == verifyIndexes.end() || baseIndex == nullptr) {
        return false;
    }
    *baseIndex = found->second;
    return true;
}

// Resolves the test path to its table row once, then reads each requested key from that row. With
// verify index 12 at row 2, a request for keys 0 and 1 writes the band and verify index of row 2.
// An empty request is true as soon as the path is known.
template <typename T>
bool CMmrfNsftRouteAgent::TestPathAttribute(bool isRx, uint16_t testPath,
                                            const std::map<int32_t, T*>& request) {
    const char* name = isRx ? "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetRxTestPathAttribute"
                            : "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetTxTestPathAttribute";
    const char* direction = isRx ? "RX" : "TX";
    uint16_t baseIndex = 0;
    if (!(isRx ? GetRxBaseIndex(testPath, &baseIndex) : GetTxBaseIndex(testPath, &baseIndex))) {
        if (isRx) {
            LogError(m_handleId,
                     "%s [Fail Cause] Illegal RX test path:(%u) caused get base index fail", name,
                     testPath);
        } else {
            LogError(m_handleId,
                     "%s [Fail Cause] Illegal TX test path:(%u) caused get base index fail", name,
                     testPath);
        }
        return false;
    }
    for (const auto& [key, destination] : request) {
        // The tests run left to right, so an excessive key or a null destination never reaches the
        // table.
        if (key >= kPathKeys || destination == nullptr ||
            !GetPathAttribute(isRx, baseIndex, key, destination)) {
            LogError(m_handleId,
                     "%s [Fail Cause] Illegal %s base index:(%u) or attribute:(%d) caused get "
                     "attribute fail",
                     name, direction, baseIndex, key);
            return false;
        }
    }
    return true;
}

// This and the following overloads fix the value type for the private template. Its body is
// visible in this source only, so callers elsewhere could not instantiate it; a new value type
// needs an overload here.
bool CMmrfNsftRouteAgent::GetTxTestPathAttribute(uint16_t testPath,
                                                 const std::map<int32_t, uint16_t*>& request) {
    return TestPathAttribute(false, testPath, request);
}
bool CMmrfNsftRouteAgent::GetTxTestPathAttribute(uint16_t testPath,
                                                 const std::map<int32_t, uint32_t*>& request) {
    return TestPathAttribute(false, testPath, request);
}
bool CMmrfNsftRouteAgent::GetTxTestPathAttribute(
    uint16_t testPath, const std::map<int32_t, std::vector<uint16_t>*>& request) {
    return TestPathAttribute(false, testPath, request);
}
bool CMmrfNsftRouteAgent::GetTxTestPathAttribute(
    uint16_t testPath, const std::map<int32_t, std::vector<uint32_t>*>& request) {
    return TestPathAttribute(false, testPath, request);
}
bool CMmrfNsftRouteAgent::GetRxTestPathAttribute(uint16_t testPath,
                                                 const std::map<int32_t, uint16_t*>& request) {
    return TestPathAttribute(true, testPath, request);
}
bool CMmrfNsftRouteAgent::GetRxTestPathAttribute(uint16_t testPath,
                                                 const std::map<int32_t, uint32_t*>& request) {
    return TestPathAttribute(true, testPath, request);
}
bool CMmrfNsftRouteAgent::GetTestPathAttribute(uint16_t testPath,
                                               const std::map<int32_t, uint32_t*>& request,
                                               bool isRx) {
    return TestPathAttribute(isRx, testPath, request);
}
bool CMmrfNsftRouteAgent::GetTestPathAttribute(uint16_t testPath,
                                               const std::map<int32_t, uint16_t*>& request,
                                               bool isRx) {
    return TestPathAttribute(isRx, testPath, request);
}

// The meaning of the output depends on the generation: Corm writes an Rx route from the sync
// table, Dorn and Elva write the first of the Tx path's Rx indexes. A path with Rx indexes 21 and
// 22 gives 21. On failure the output keeps its value.
bool CMmrfNsftRouteAgent::GetTxToRxSyncRoute(uint16_t txTestPath, uint16_t* rxRoute) {
    static constexpr char name[] =
        "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetTxToRxSyncRoute";
    if (rxRoute == nullptr) {
        return false;
    }
    if (m_generation == MODEM_GEN_TYPE_CORM) {
        return m_capability->GetTxToRxSyncRoute(txTestPath, rxRoute);
    }
    if (!IsVerifyIndexGeneration()) {
        LogError(m_handleId,
                 "%s [Fail Cause] Illegal generation cause get Tx to Rx sync route fail", name);
        return false;
    }
    uint16_t baseIndex = 0;
    if (!GetTxBaseIndex(txTestPath, &baseIndex)) {
        LogError(m_handleId,
                 "%s [Fail Cause] Illegal TX verify index:(%u) caused get base index fail", name,
                 txTestPath);
        return false;
    }
    std::vector<uint16_t> rxIndexes;
    if (!GetPathAttribute(false, baseIndex, kKeyRxIndexes, &rxIndexes)) {
        LogError(
            m_handleId,
            "%s [Fail Cause] Illegal TX base index:(%u) or attribute:(%d) caused get attribute "
            "fail",
            name, baseIndex, kKeyRxIndexes);
        return false;
    }
    if (rxIndexes.empty()) {
        LogError(m_handleId, "%s [Fail Cause] RX indexes empty", name);
        return false;
    }
    *rxRoute = rxIndexes.front();
    return true;
}

// A null row marks the end of the band table. The first row of the band decides, and a band
// without a row counts as not Rx-only. The caller must have made sure that the test-unit table
// exists.
bool CMmrfNsftRouteAgent::IsDynamicRxOnlyBand(uint16_t band) const {
    // Dorn and Elva describe their bands in the test-unit table, not in the capability tables.
    for (uint32_t i = 0; const ArbitraryDataContainer* row = m_testUnits->GetBandAttribute(i);
         ++i) {
        if (row->GetValue<uint16_t>(kBandKeyBand) == band) {
            return row->GetValue<uint16_t>(kBandKeyRxOnly) != 0;
        }
    }
    return false;
}

// Adds to the caller's map without clearing it, so other entries survive, and those written before
// a failure remain. On Dorn and Elva, Rx verify index 12 with pseudo Tx indexes 5 and 6 gives 12
// to 5. Type-2 paths are passed over, just as they get no entry in the verify-index output.
bool CMmrfNsftRouteAgent::GetRxToTxPseudoTRxRoute(std::map<uint16_t, uint16_t>* routes) {
    static constexpr char name[] =
        "QUORCalibrationLibrary::CMmrfNsftRouteAgent::GetRxToTxPseudoTRxRoute";
    Log(m_handleId, "%s() Gen%d", name, m_generation);
    if (routes == nullptr) {
        return false;
    }
    if (m_generation == MODEM_GEN_TYPE_CORM) {
        return m_rat == RAT_INDEX_LTE ? m_capability->LteGetTxRouteByRx(routes)
                                      : m_capability->NrGetTxRouteByRx(routes);
    }
    if (!IsVerifyIndexGeneration()) {
        LogError(m_handleId,
                 "%s [Fail Cause] Illegal generation cause get RX to TX pseudo TRX route fail",
                 name);
        return false;
    }
    const uint32_t count = m_testUnits->GetRxTestPathCount();
    if (count == 0) {
        LogError(m_handleId,
                 "%s() [Fail Cause] Rx test unit count is empty cause get verify index fail", name);
        return false;
    }
    constexpr char kAttributeFailure[] =
        "%s() [Fail Cause] Illegal RX base index:(%u) or attribute:(%d) caused get attribute fail";
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t row = static_cast<uint16_t>(i);
        uint8_t isType2 = 0;
        if (!GetPathAttribute(true, row, kKeyIsRxType2, &isType2)) {
            LogError(m_handleId,
                     "%s() [Fail Cause] Illegal RX base index:(%u) or attribute:(%d) caused get is "
                     "Rx type 2 fail",
                     name, row, kKeyIsRxType2);
            return false;
        }
        if (isType2 != 0) {
            continue;
        }
        uint16_t verifyIndex = 0;
        if (!GetPathAttribute(true, row, kKeyVerifyIndex, &verifyIndex)) {
            LogError(m_handleId, kAttributeFailure, name, row, kKeyVerifyIndex);
            return false;
        }
        std::vector<uint16_t> pseudoTx;
        if (!GetPathAttribute(true, row, kKeyPseudoTxIndexes, &pseudoTx)) {
            LogError(m_handleId, kAttributeFailure, name, row, kKeyPseudoTxIndexes);
            return false;
        }
        if (!pseudoTx.empty()) {
            (*routes)[verifyIndex] = pseudoTx.front();
            continue;
        }
        // Reached only for a path without pseudo Tx indexes, which is not a failure: it simply
        // gets no map entry. The band is read to keep the log quiet for Rx-only bands, where
        // having no Tx partner is expected.
        uint16_t band = 0;
        if (!GetPathAttribute(true, row, kKeyBand, &band)) {
            LogError(m_handleId, kAttributeFailure, name, row, kKeyBand);
            return false;
        }
        if (!IsDynamicRxOnlyBand(band)) {
            LogInfo(m_handleId, "%s() Pseudo TX indexes empty, Band:(%u), RX verify index:(%u)",
                    name, band, verifyIndex);
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
