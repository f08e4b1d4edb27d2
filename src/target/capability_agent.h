#pragma once
// The pattern every capability agent of the handle follows: the record is asked for once per
// agent (per handle), the mark of the attempt is set before the query runs, and a failed
// query logs the agent's sentence and throws 4001 once; later calls hand out the record as
// the failed query left it, without asking the phone again.

#include <cstdint>
#include <functional>

#include "foundation/log/quor_log.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// What an agent says when its query fails.
struct CapabilityAgentFailure {
    E_RAT_INDEX_T rat;
    const char* sentence;  // logged as an error
    const char* detail;    // the thrown status's detail
};

template <typename Record>
class CapabilityAgent {
  public:
    // The query fills the record and reports success; it may leave the record zero.
    using Query = std::function<bool(uint32_t handleId, Record* record)>;

    CapabilityAgent(uint32_t handleId, Query query, const CapabilityAgentFailure& failure)
        : m_handleId(handleId), m_query(std::move(query)), m_failure(failure) {}

    // The record, queried on the first call.
    const Record& Get() {
        if (!m_queried) {
            m_queried = true;
            if (!m_query(m_handleId, &m_record)) {
                const CQuorErrorStatus status(4001, ITEM_INDEX_UNDEFINED, MODE_INDEX_NONE,
                                              m_failure.rat, m_failure.detail);
                LogError(m_handleId, "%s", m_failure.sentence);
                throw status;
            }
        }
        return m_record;
    }
    bool IsQueried() const { return m_queried; }

  private:
    uint32_t m_handleId;
    Query m_query;
    CapabilityAgentFailure m_failure;
    bool m_queried = false;
    Record m_record{};
};

}  // namespace QUORCalibrationLibrary
