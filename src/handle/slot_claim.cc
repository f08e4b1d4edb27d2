#include "handle/slot_claim.h"

#include <atomic>

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {
namespace {

constexpr uint32_t kSlotCount = 32;

std::atomic<bool> g_claimed[kSlotCount];
std::atomic<uint32_t> g_serial[kSlotCount];

}  // namespace

SlotClaim::SlotClaim(uint32_t handleId) : m_handleId(handleId), m_claimed(false) {
    if (handleId >= kSlotCount) {
        return;
    }
    bool expected = false;
    m_claimed =
        g_claimed[handleId].compare_exchange_strong(expected, true, std::memory_order_acq_rel);
    if (m_claimed) {
        g_serial[handleId].fetch_add(1, std::memory_order_acq_rel);
    }
}

SlotClaim::~SlotClaim() {
    if (m_claimed) {
        g_claimed[m_handleId].store(false, std::memory_order_release);
    }
}

uint32_t SlotClaim::Serial(uint32_t handleId) {
    return handleId < kSlotCount ? g_serial[handleId].load(std::memory_order_acquire) : 0;
}

bool ClaimOrRefuse(const SlotClaim& claim, uint32_t handleId, const char* function) {
    if (claim.Claimed()) {
        return true;
    }
    LogError(handleId, "%s() quor_handle: %d is in use by a run in progress, call refused",
             function, static_cast<int>(handleId));
    return false;
}

}  // namespace QUORCalibrationLibrary
