#include "items/base/mmrf_basic_tas_class.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/log/quor_log.h"
#include "platform/checked_calls.h"
#include "platform/sibling_calls.h"
#include "target/quor_api.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr unsigned int kTasCommandTimeoutMs = 100000;
constexpr unsigned int kCarkitMappingTimeoutMs = 10000;
constexpr uint16_t kLteRatMask = 0x30;

// The TAS-state answer of the carkit mapping inside the legacy record's block (which starts
// at byte 4 of the answer): the name count at byte 8, then 32 names of 17 bytes
// {u8 RF carkit enum; char name[16]}, the name without a NUL when it fills its 16 bytes.
constexpr size_t kNameCountInBlock = 4;
constexpr size_t kNamesInBlock = 8;
constexpr size_t kNameRoom = 32;
constexpr size_t kNameBytes = 17;
static_assert(kNamesInBlock + kNameRoom * kNameBytes <= sizeof(MMRfCarkitMapLegacyCnf::block),
              "carkit names fit the block");

constexpr int kTasCommandRefused = -1;

// Logs a failed command with its error text and throws the integer -1.
void ThrowTasCommandFailure(uint32_t handleId, const char* format, QUOR_RESULT result) {
    LogError(handleId, format, result, TargetErrorText(result));
    throw kTasCommandRefused;
}

// Runs a wrapper; false when the phone refused its command (already logged).
template <typename Command>
bool CommandDone(Command command) {
    try {
        command();
    } catch (int refused) {
        if (refused != kTasCommandRefused) {
            throw;
        }
        return false;
    }
    return true;
}

}  // namespace

CMmrfBasicTasClass::CMmrfBasicTasClass(IItemHandle* handle)
    : ITasInterface(handle, handle != nullptr ? handle->GetHandleId() : 0) {
    CopyMmrfCapability(handle);
}

CMmrfBasicTasClass::~CMmrfBasicTasClass() = default;

const TasStateRoutePorts& CMmrfBasicTasClass::StateRoutePorts(uint8_t state) const {
    static const TasStateRoutePorts kNoPorts = {};
    return state < kTasStateCount ? m_State_Route_Port[state] : kNoPorts;
}

bool CMmrfBasicTasClass::IsLteTasSupported() const {
    return (CapabilityValue(MmrfItem(kMmrfItemRatmapSupportTas)) & kLteRatMask) != 0;
}

void CMmrfBasicTasClass::ForceTasSwitch(uint16_t ratMask, uint8_t state) {
    const QUOR_MMRF_FORCE_TAS_SWITCH_REQ request{ratMask, state};
    unsigned short confirm = 0;
    // Handed back: a TAS command fails through the TAS failure, its line naming code and text.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_ForceTasSwitch_r(
        static_cast<int>(m_handleId), kTasCommandTimeoutMs, &request, &confirm);
    if (result != 0) {
        ThrowTasCommandFailure(m_handleId, "QUOR_MMRf_ForceTasSwitch_r (%d) %s", result);
    }
}

void CMmrfBasicTasClass::GetTasStateCfg(uint16_t ratMask, MMRfTasStateCfg* configuration) {
    const QUOR_MMRF_TAS_STATE_CFG_REQ request{ratMask};
    // Handed back: a TAS command fails through the TAS failure, its line naming code and text.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetTasStateCfg_r(
        static_cast<int>(m_handleId), kTasCommandTimeoutMs, &request, configuration);
    if (result != 0) {
        ThrowTasCommandFailure(m_handleId, "QUOR_MMRf_GetTasStateCfg_r (%d) %s", result);
    }
}

void CMmrfBasicTasClass::GetUtasStateCfg(uint16_t ratMask, MMRfUtasStateCfg* configuration) {
    const QUOR_MMRF_TAS_STATE_CFG_REQ request{ratMask};
    // Handed back: a TAS command fails through the TAS failure, its line naming code and text.
    const QUOR_RESULT result = ReturnedCalls().QUOR_MMRf_GetUtasStateCfg_r(
        static_cast<int>(m_handleId), kTasCommandTimeoutMs, &request, configuration);
    if (result != 0) {
        ThrowTasCommandFailure(m_handleId, "QUOR_MMRf_GetUtasStateCfg_r (%d) %s", result);
    }
}

bool CMmrfBasicTasClass::SwitchMmrfLteTasState(uint8_t state) {
    if (!IsLteTasSupported()) {
        LogWarning(m_handleId, "CMmrfBasicTasClass::SwitchMmrfLteTasState() not suppport LTE");
        return false;
    }
    return CommandDone([&] { ForceTasSwitch(kLteRatMask, state); });
}

bool CMmrfBasicTasClass::GetMmrfLteTasStateCfg(MMRfTasStateCfg* configuration) {
    if (!IsLteTasSupported()) {
        LogWarning(m_handleId, "CMmrfBasicTasClass::GetMmrfLteTasStateCfg() not suppport LTE");
        return false;
    }
    return CommandDone([&] { GetTasStateCfg(kLteRatMask, configuration); });
}

bool CMmrfBasicTasClass::GetMmrfLteUtasStateCfg(MMRfUtasStateCfg* configuration) {
    return CommandDone([&] { GetUtasStateCfg(kLteRatMask, configuration); });
}

void CMmrfBasicTasClass::GetCarKitMappingInfo(uint8_t state) {
    if (!IsCapable(MmrfItem(kMmrfItemSupportMmCmrInfo))) {
        Log(m_handleId, "MMRF capability support_mm_cmr_info is off, skip GetCarKitMappingInfo");
        return;
    }
    const MMRfCarkitMapReq request{0, {static_cast<uint8_t>(kLteRatMask), state, 0}};
    auto confirm = std::make_unique<MMRfCarkitMapLegacyCnf>();
    std::memset(confirm.get(), 0, sizeof(*confirm));
    const QUOR_RESULT result = QuorApi().QUOR_MMRf_QueryCarKitMappingInfo_r(
        static_cast<int>(m_handleId), kCarkitMappingTimeoutMs, &request, confirm.get());
    if (result != 0) {
        ThrowTasCommandFailure(m_handleId, "QUOR_MMRf_QueryCarKitMappingInfo_r (%d) %s", result);
    }

    uint32_t nameCount = 0;
    std::memcpy(&nameCount, confirm->block + kNameCountInBlock, sizeof nameCount);
    if (nameCount > kNameRoom) {
        LogWarning(m_handleId, "Carkit name count (%u) exceeds %u, only %u names are read",
                   nameCount, static_cast<unsigned int>(kNameRoom),
                   static_cast<unsigned int>(kNameRoom));
        nameCount = kNameRoom;
    }
    for (size_t i = 0; i < nameCount; ++i) {
        const uint8_t* name = confirm->block + kNamesInBlock + i * kNameBytes;
        Log(m_handleId, "RF carkit enum: %d<-->carkit name: %.16s", name[0],
            reinterpret_cast<const char*>(name + 1));
    }

    const bool stored = state < kTasStateCount;
    for (size_t i = 0; i < confirm->lteTxCount; ++i) {
        const MMRfCarkitRouteEntry& entry = confirm->lteTx[i];
        Log(m_handleId, "Band %d tas_state %d route %d tx %d", entry.band, state, entry.route,
            entry.carkit1);
        if (stored && entry.route < kTasRouteCount) {
            m_State_Route_Port[state].tx[entry.route] = entry.carkit1;
            Log(m_handleId, "m_State_Route_Port[%d][%d] = %d", state, entry.route, entry.carkit1);
        }
    }
    for (size_t i = 0; i < confirm->lteRxCount; ++i) {
        const MMRfCarkitRouteEntry& entry = confirm->lteRx[i];
        Log(m_handleId, "Band %d tas_state %d route %d rx %d rxd %d", entry.band, state,
            entry.route, entry.carkit1, entry.carkit2);
        if (stored && entry.route < kTasRouteCount) {
            m_State_Route_Port[state].rxMain[entry.route] = entry.carkit1;
            m_State_Route_Port[state].rxDiversity[entry.route] = entry.carkit2;
        }
    }
}

}  // namespace QUORCalibrationLibrary
