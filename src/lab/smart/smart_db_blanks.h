#pragma once
// The blanks of a smart-characterisation database query: one per distinct uplink transmit
// condition of the enabled power steps, with the adjusted-power request that asks the phone
// for its MPR and wanted power offset. Every smart characterisation that queries the database
// places its power steps here, so the sharing rule and the request's units have one owner.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/quor_core_mmrf_et_lab_records.h"
#include "platform/quor_core_mmrf_power_records.h"

namespace QUORCalibrationLibrary {

class CMmrfSmartCharUtil;
class CMmrfAdjustedTxPowerAgent;
struct SmartCharTestCase;

namespace smart_char {

// The uplink conditions of one power step.
struct DbBlankStep {
    bool maxPower = false;
    uint16_t band = 0;
    uint16_t cid = 0;
    uint16_t verifyIndex = 0;
    uint32_t ulFreqKhz = 0;
    double ulBwMhz = 0.0;
    uint16_t ulScsKhz = 0;
    uint8_t mcsMode = 0;
    uint16_t rbOffset = 0;
    uint16_t rbLength = 0;
    double prfDbm = 0.0;  // the bandwidth's maximum power when the step follows it
};

// What the phone's adjusted-power answer gives a blank.
struct DbBlankPowers {
    double mprDb = 0.0;
    double wtpoDb = 0.0;
    double pcmaxOffsetDb = 0.0;
    double adjustedTxPowerDbm = 0.0;
};

// Power step `k` of test case `t` on route `cid`: LTE frequencies are in 100 kHz, NR in kHz;
// a step that follows the maximum power takes `maxPowerDbm`.
DbBlankStep DbBlankStepOf(const SmartCharTestCase& t, size_t k, bool nr, uint16_t cid,
                          uint16_t verifyIndex, double maxPowerDbm);

// The database's error texts of each count the query's form answers (`withGc` for the GC
// count), at most the 50 each the answer holds.
void LogDbErrorTexts(uint32_t handleId, const SmartCharDbV9Cnf& confirm,
                     const SmartCharDbV9Result& answer, bool withGc);

// 15 kHz << index, the index capped at 4 (240 kHz).
int ScsKhzOfIndex(uint32_t index);

class SmartDbBlankList {
  public:
    enum class Placed { kShared, kNew, kFull };

    // `nr` compares the SCS too and names the request's bandwidth by its RB count.
    SmartDbBlankList(const CMmrfSmartCharUtil& util, bool nr,
                     size_t most = static_cast<size_t>(kSmartCharDbV9Blanks));

    // The step's blank: an existing one with the same route, bandwidth, frequency, RB length,
    // Prf (1/32 dB), RB allocation and (NR) SCS, else a new one; kFull leaves the list as it
    // was. `*index` is the blank's place.
    Placed Place(const DbBlankStep& step, size_t* index);

    // The phone's MPR and WTPO (1/32 dB, truncated) into every blank and the powers of each.
    // False when the query fails (`*failedAt` = the blank count) or a blank has no answer
    // (`*failedAt` = its index); the blanks then keep what they had.
    bool TakeAdjustedPowers(CMmrfAdjustedTxPowerAgent& agent, std::vector<DbBlankPowers>* powers,
                            size_t* failedAt);

    const std::vector<SmartCharDbV9Blank>& Blanks() const { return m_blanks; }
    const std::vector<AdjustedTxPowerRequest>& Requests() const { return m_requests; }
    size_t size() const { return m_blanks.size(); }

  private:
    const CMmrfSmartCharUtil& m_util;
    bool m_nr;
    size_t m_most;
    std::vector<SmartCharDbV9Blank> m_blanks;
    std::vector<AdjustedTxPowerRequest> m_requests;
};

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
