#pragma once
// Value rules of the NR FR1 traditional test, apart from its sequence: the order its cases run
// in, the first error an error-tolerant run keeps, the flow flags a caller may change only for
// one run, and the instrument's sync downlink of a sync-free Tx step.

#include <cstdint>
#include <exception>
#include <string>

#include "foundation/status/quor_status.h"
#include "nsft/nr/nr_nsft_delegator_records.h"
#include "nsft/nr/nr_nsft_trad_interfaces.h"

namespace QUORCalibrationLibrary {

// FDD bands ascending, then TDD bands ascending; cases of one band keep their parse order.
void SortTradTestCases(NrNsftTestCaseList& testCases);

// The sync-free Tx phone transmits 600 kHz below the downlink the instrument must send; the
// phone's own request keeps the frequency it answered.
inline constexpr uint32_t kSfftInstrumentDlOffsetKhz = 600;
inline uint32_t InstrumentSyncDlKhz(uint32_t phoneDlKhz, bool syncFreeTx) {
    return syncFreeTx ? phoneDlKhz + kSfftInstrumentDlOffsetKhz : phoneDlKhz;
}

// The first error an error-tolerant run met; code 999 means none. Each driver attempt starts
// without one, so an attempt that passes is not failed by an earlier attempt's error.
class NrToleratedError {
  public:
    static constexpr int32_t kNone = 999;
    NrToleratedError() { Reset(); }
    void Reset();
    bool Holds() const { return m_error.GetCode() != kNone; }
    // Keeps the error unless one is held already.
    void Keep(const CQuorErrorStatus& error);
    const CQuorErrorStatus& Error() const { return m_error; }
    // Copies a held error into the item's status and throws it; nothing when none is held.
    void ThrowIfHeld(CQuorErrorStatus& itemStatus) const;

  private:
    CQuorErrorStatus m_error;
};

// The whole-dB SNR a phone reported, as the step report's unsigned field holds it.
uint16_t NrSnrField(long snrDb);

// What a tolerated step keeps of what it threw, and the text its report is reset with: a status
// as it is, with its text; anything else 3000 naming the route test, with the tool's text.
struct NrToleratedThrow {
    CQuorErrorStatus error;
    std::string text;
};
NrToleratedThrow ToleratedThrowOf(std::exception_ptr thrown, const CQuorErrorStatus& owner,
                                  const std::string& routeTest);

// Applies a caller's flow flags for one run and gives the held ones back however it ends.
class NrTradFlowFlagsScope {
  public:
    NrTradFlowFlagsScope(NrTradNsftFlowFlags& held, const NrTradNsftFlowFlags& applied)
        : m_held(held), m_saved(held) {
        m_held = applied;
    }
    ~NrTradFlowFlagsScope() { m_held = m_saved; }
    NrTradFlowFlagsScope(const NrTradFlowFlagsScope&) = delete;
    NrTradFlowFlagsScope& operator=(const NrTradFlowFlagsScope&) = delete;

  private:
    NrTradNsftFlowFlags& m_held;
    NrTradNsftFlowFlags m_saved;
};

}  // namespace QUORCalibrationLibrary
