#pragma once
// Exclusive use of a handle slot by one export call that works on the whole handle: a run
// start or a de-initialisation. While one such call holds the slot, a second one on the same
// id is refused instead of resetting or reusing the handle under the first. Each claim of a
// slot gets a new serial, which names one run of that slot.

#include <cstdint>

namespace QUORCalibrationLibrary {

class SlotClaim {
  public:
    // Claims the slot when no other call holds it; an id of 32 or more is never claimed.
    explicit SlotClaim(uint32_t handleId);
    ~SlotClaim();
    SlotClaim(const SlotClaim&) = delete;
    SlotClaim& operator=(const SlotClaim&) = delete;

    bool Claimed() const { return m_claimed; }

    // The serial of the slot's latest claim (0 before the first, and for an id of 32 or more).
    static uint32_t Serial(uint32_t handleId);

  private:
    uint32_t m_handleId;
    bool m_claimed;
};

// Refuses the call on a claimed slot: logs "<function>() quor_handle: <id> is in use by a run
// in progress, call refused" to the running handle's log and gives false.
bool ClaimOrRefuse(const SlotClaim& claim, uint32_t handleId, const char* function);

}  // namespace QUORCalibrationLibrary
