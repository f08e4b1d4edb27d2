/*
 * Answers a Tx data unit's questions by passing them to the calibration's delegator, its
 * calibration unit or the phone's handle, and decodes capability words and the boundary record on
 * the way. No answer is cached here. The calibration unit may be null: route setters and getters
 * then return false, the shared-index lookup gives none and the extension's Prf lists come back
 * empty. A missing capability is an ordinary answer, while a failed boundary query or step counts
 * beyond the block's room throw a status.
 */
#include "fhc/tx_data_unit_sources.h"

#include <algorithm>
#include <string>

#include "fhc/calibration_delegator.h"
#include "fhc/calibration_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"
#include "platform/quor_core_mmrf_caldata_records.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"

namespace QUORCalibrationLibrary {

namespace {

// MMRF capability items (byte offset 12 + 4 x item): the phone sets and gets its own wanted
// power offset; it keeps a custom PC-max setting (bit 0 capable, bit 1 enabled).
constexpr size_t kMmrfItemSupportTpwoSetGet = 68;
constexpr size_t kMmrfItemSupportPcMaxCustomSetting = 101;

// The MRX Prf boundary record: two powers in 1/32 dBm.
struct PrfUsedBoundaryRecord {
    int16_t first;
    int16_t second;
};
static_assert(sizeof(PrfUsedBoundaryRecord) == 4, "Prf boundary record is 4 bytes");

// The word is read through the pointer the call returns, not from `block` by name. The block lives
// only for this call, so the item is copied out by value. Item 68, for example, sits at byte 12 +
// 4 x 68 = 284.
uint32_t CapabilityItem(IItemHandle& handle, size_t item) {
    S_MMRF_UE_CAPABILITY block{};
    return handle.GetMmrfUeCapability(&block)->items[item];
}

}  // namespace

std::vector<int8_t> TxDataUnitSources::GetTxCalFrequencyIdx(uint16_t band, uint16_t calIndex,
                                                            uint8_t bwIdx, uint8_t carkit) {
    return m_delegator.GetTxCalFrequencyIdx(band, calIndex, bwIdx, carkit);
}

bool TxDataUnitSources::GetTxCheckCriteria(uint16_t unitIndex, FhcTxCheckCriteria* out) {
    return m_delegator.GetTxCheckCriteria(unitIndex, out);
}

bool TxDataUnitSources::IsTpwoSetGetCapable() {
    return (CapabilityItem(m_handle, kMmrfItemSupportTpwoSetGet) & 1u) != 0;
}

// An unexpected generation throws 4005 and a failed query 4004, whereas a successful query without
// records gives none. When there are several records only the first one counts.
std::optional<std::pair<int16_t, int16_t>> TxDataUnitSources::GetPrfUsedBoundary(uint32_t rat) {
    const uint8_t generation = m_handle.GetModemGenerationByCapability();
    if (generation != 6 && generation != 7) {
        CQuorErrorStatus status(4005,
                                ("Unexpected generation: " + std::to_string(generation)).c_str());
        LogError(m_handle.GetHandleId(), "%s", status.GetStatusText());
        throw status;
    }
    // Generation 6 asks with id 23 and generation 7 with id 15. Id and name must change together,
    // as the name is the text of the 4004 status.
    const uint32_t id = generation == 6 ? 23 : 15;
    const char* name = generation == 6 ? "E_EN_QUERY_V8_MRX_CAL_PRF_USED_BOUNDARY_INFO"
                                       : "E_EN_QUERY_V9_MRX_CAL_PRF_USED_BOUNDARY_INFO";
    std::vector<PrfUsedBoundaryRecord> records;
    // A RAT index above 1 fails before the phone is asked.
    if (rat > 1 || !QueryDynamicMdConfig(m_handle, rat, id, &records)) {
        LogError(m_handle.GetHandleId(), "Get Prf used boundary Info failed");
        throw CQuorErrorStatus(4004, name);
    }
    if (records.empty()) {
        Log(m_handle.GetHandleId(), "Skip ini PA data check as not supported.");
        return std::nullopt;
    }
    return std::make_pair(records[0].first, records[0].second);
}

// The switch is tested first, so a disabled check never reads the capability. Both low bits are
// needed: a word ending in binary 01, capable but not enabled, gives false.
bool TxDataUnitSources::IsPcMaxCheckEnabled() {
    return m_pcMaxCheckSwitch &&
           (CapabilityItem(m_handle, kMmrfItemSupportPcMaxCustomSetting) & 3u) == 3u;
}

uint32_t TxDataUnitSources::GetTxCentralFreq(uint16_t band, uint16_t calIndex) {
    return m_delegator.GetTxCentralFreq(band, calIndex);
}

// The indexes are passed as addresses of this method's own copies, so nothing written through them
// reaches the caller.
bool TxDataUnitSources::SetTxFreqList(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                      const std::vector<uint32_t>& frequencies) {
    return m_unit != nullptr && m_unit->SetTxFreqList(type, &calIndex, &unitIndex, frequencies);
}

bool TxDataUnitSources::SetTxMidChannelIndex(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                             uint8_t index) {
    return m_unit != nullptr && m_unit->SetTxMidChannelIndex(type, &calIndex, &unitIndex, index);
}

bool TxDataUnitSources::SetTxPrfByFreq(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                       const std::vector<std::vector<int16_t>>& prf) {
    return m_unit != nullptr && m_unit->SetTxPrfByFreq(type, &calIndex, &unitIndex, prf);
}

std::optional<TxPdGearCounts> TxDataUnitSources::GetPdGearExtension() {
    const uint32_t word = CapabilityItem(m_handle, kMmrfItemSupportPdGearExtension);
    if ((word & 1u) == 0) {
        return std::nullopt;
    }
    // Bits 2 to 9 hold the middle-channel count and bits 10 to 17 the other one. The word 0x811
    // has bit 0 set and gives mid = 4 and subband = 2.
    TxPdGearCounts counts;
    counts.mid = static_cast<uint8_t>((word >> 2) & 0xFFu);
    counts.subband = static_cast<uint8_t>((word >> 10) & 0xFFu);
    // The V9r block keeps ten coupler losses and four PD gear rows: more steps than that
    // would be measured and then have nowhere to go.
    if (counts.mid > kTxBlockV9rCouplerLosses || counts.subband > kTxBlockV9rPdGears) {
        LogError(m_handle.GetHandleId(),
                 "PD gear extension counts (%d, %d) exceed the block's (%d, %d), failed",
                 counts.mid, counts.subband, static_cast<int>(kTxBlockV9rCouplerLosses),
                 static_cast<int>(kTxBlockV9rPdGears));
        throw CQuorErrorStatus(4005, "Invalid info");
    }
    return counts;
}

void TxDataUnitSources::GetTxPdGearExtensionPrf(std::vector<int16_t>* mid,
                                                std::vector<int16_t>* other) {
    // Cleared first, so that without a unit the caller gets empty lists and not leftovers.
    mid->clear();
    other->clear();
    if (m_unit != nullptr) {
        m_unit->GetTxPdGearExtensionCalInfoV9r(mid, other);
    }
}

bool TxDataUnitSources::GetTxPrfByFreq(uint32_t type, uint16_t calIndex, uint16_t unitIndex,
                                       std::vector<std::vector<int16_t>>* prf) {
    return m_unit != nullptr && m_unit->GetTxPrfByFreq(type, &calIndex, &unitIndex, prf);
}

bool TxDataUnitSources::IsBypassCarkit(uint8_t carkit) {
    // Held in a local vector so that begin and end belong to the same container.
    const std::vector<uint8_t> bypassed = m_delegator.BypassedCarkits();
    return std::find(bypassed.begin(), bypassed.end(), carkit) != bypassed.end();
}

std::optional<uint16_t> TxDataUnitSources::GetCrossShareCalIdx(uint32_t ratIndex, uint16_t calIdx) {
    // Goes in as the caller's own index and is returned only when the unit reports the route as
    // shared.
    uint16_t shared = calIdx;
    if (m_unit == nullptr || !m_unit->GetCrossRatShareCalIdx(ratIndex == 1, &shared)) {
        return std::nullopt;
    }
    return shared;
}

void TxDataUnitSources::CheckIfUserTerminate() {
    m_handle.CheckIfUserTerminate();
}

}  // namespace QUORCalibrationLibrary
