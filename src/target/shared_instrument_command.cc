/*
 * Runs one command between Begin and End, with a guard object that closes the frame once on each
 * path. The phase is set before Begin, the answer of Begin decides whether the command runs here,
 * and the report goes out before End. On a normal return the answer of End is the result; while an
 * exception unwinds, the guard's destructor does the closing and can only log.
 */
#include "target/shared_instrument_command.h"

#include "foundation/log/quor_log.h"

namespace QUORCalibrationLibrary {

namespace {

// Ends the frame when left without an answer; the performer reports Failed first unless it
// reported.
class SharedFrame {
  public:
    SharedFrame(uint32_t handleId, unsigned int group, bool performs)
        : m_handleId(handleId), m_group(group), m_performs(performs) {}
    ~SharedFrame() {
        if (m_ended) {
            return;
        }
        const int id = static_cast<int>(m_handleId);
        // Results are tested and logged here, because an exception must not leave a destructor
        // during unwinding.
        if (m_performs && !m_reported && !AnsweredCalls().VANTIX_Common_SharedCommandFailed_r(id)) {
            LogError(m_handleId, "VANTIX_Common_SharedCommandFailed_r failed");
        }
        if (!AnsweredCalls().VANTIX_Common_EndSharedCommand_r(id, m_group)) {
            LogError(m_handleId, "VANTIX_Common_EndSharedCommand_r: the shared command failed");
        }
    }
    SharedFrame(const SharedFrame&) = delete;
    SharedFrame& operator=(const SharedFrame&) = delete;

    void Reported() { m_reported = true; }
    bool End() {
        // Set before the call, so the destructor does not end the frame a second time, whatever
        // End answers.
        m_ended = true;
        return AnsweredCalls().VANTIX_Common_EndSharedCommand_r(static_cast<int>(m_handleId),
                                                                m_group);
    }

  private:
    uint32_t m_handleId;
    unsigned int m_group;
    bool m_performs;
    bool m_reported = false;
    bool m_ended = false;
};

}  // namespace

bool RunSharedInstrumentCommand(uint32_t handleId, const CheckedCalls& calls,
                                const SharedCommandPhase& phase,
                                const std::function<bool()>& command) {
    const int id = static_cast<int>(handleId);
    calls.VANTIX_Common_SetSyncPhase_r(id, phase.syncGroup, phase.phase, 0);
    // Begin answers whether this DUT performs the command; its "no" is the answer.
    const bool performs =
        AnsweredCalls().VANTIX_Common_BeginSharedCommand_r(id, phase.commandGroup);
    // Built right after Begin, so that an exception from the command or a report still closes the
    // frame.
    SharedFrame frame(handleId, phase.commandGroup, performs);
    if (performs) {
        if (command()) {
            calls.VANTIX_Common_SharedCommandDone_r(id);
        } else {
            calls.VANTIX_Common_SharedCommandFailed_r(id);
        }
        // Reached only when the report returned; if it threw, the flag stays false and the
        // destructor tries Failed before End.
        frame.Reported();
    }
    return frame.End();
}

}  // namespace QUORCalibrationLibrary
