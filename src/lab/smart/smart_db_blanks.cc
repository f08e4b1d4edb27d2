/*
 * Gathers the steps of smart-characterisation test cases into a bounded list of distinct database
 * blanks and fills in the power reductions the phone reports for them. DbBlankStepOf flattens a
 * sub-case into a step, and Place turns it into a blank or finds one that matches. Each new blank
 * gets an adjusted-power request at the same index, and TakeAdjustedPowers relies on that pairing.
 * It is called after the steps are placed, since it covers the blanks present at that moment.
 */
#include "lab/smart/smart_db_blanks.h"

#include <algorithm>
#include <cmath>

#include <cstring>
#include <string>

#include "foundation/log/quor_log.h"
#include "lab/smart/mmrf_smart_char_util.h"
#include "lab/smart/smart_char_test_case.h"
#include "target/mmrf_adjusted_tx_power_agent.h"

namespace QUORCalibrationLibrary {
namespace smart_char {

namespace {

// value x 32 toward zero; a value past the 16-bit field leaves it as it was.
void ToQ5(double value, int16_t* out) {
    // Range-checked as a double, before the cast: 23.5 gives 752, while 1024 would give 32768 and
    // is not stored. NaN and infinity are not stored either.
    const double scaled = std::trunc(value * 32.0);
    if (std::isfinite(scaled) && scaled >= -32768.0 && scaled <= 32767.0) {
        *out = static_cast<int16_t>(scaled);
    }
}

bool SameCondition(const SmartCharDbV9Blank& a, const SmartCharDbV9Blank& b, bool nr) {
    return a.compRoute == b.compRoute && a.ulBwKhz == b.ulBwKhz && a.ulFreqKhz == b.ulFreqKhz &&
           a.rbLength == b.rbLength && a.prf == b.prf && a.waveform == b.waveform &&
           a.modulationOrder == b.modulationOrder && (!nr || a.scsIndex == b.scsIndex);
}

}  // namespace

// `k` must be a valid index into the sub-cases, as it is not checked. Only the first carrier's
// values are taken.
DbBlankStep DbBlankStepOf(const SmartCharTestCase& t, size_t k, bool nr, uint16_t cid,
                          uint16_t verifyIndex, double maxPowerDbm) {
    const SmartCharSubCase& sub = t.subCases[k];
    DbBlankStep step;
    step.maxPower = sub.maxPowerFlag != 0;
    step.band = t.band;
    step.cid = cid;
    step.verifyIndex = verifyIndex;
    // Brought to kHz for both RATs: LTE 19500 becomes 1950000.
    step.ulFreqKhz = nr ? t.ulFrequency[0] : t.ulFrequency[0] * 100;
    step.ulBwMhz = t.ulBandwidth[0];
    step.ulScsKhz = t.ulScs;
    step.mcsMode = sub.mcsMode;
    step.rbOffset = sub.rbOffset;
    step.rbLength = sub.rbLength[0];
    step.prfDbm = sub.maxPowerFlag ? maxPowerDbm : sub.ulPower[0];
    return step;
}

void LogDbErrorTexts(uint32_t handleId, const SmartCharDbV9Cnf& confirm,
                     const SmartCharDbV9Result& answer, bool withGc) {
    // A text that fills its field may have no terminator, so the copy stops at the width and gives
    // %s a terminated string.
    const auto bounded = [](const char* text, size_t width) {
        return std::string(text, strnlen(text, width));
    };
    for (int k = 0; k < confirm.paErrCnt && k < kEtSmartCharErrorTexts; ++k) {
        Log(handleId, "pa_err_msg[%d]: %s", k, bounded(answer.paErrMsg[k], 70).c_str());
    }
    for (int k = 0; k < confirm.vpaErrCnt && k < kEtSmartCharErrorTexts; ++k) {
        Log(handleId, "vpa_err_msg[%d]: %s", k, bounded(answer.vpaErrMsg[k], 32).c_str());
    }
    // withGc is tested first, so without it neither the GC count nor its texts are read.
    for (int k = 0; withGc && k < confirm.gcErrCnt && k < kEtSmartCharErrorTexts; ++k) {
        Log(handleId, "gc_err_msg[%d]: %s", k, bounded(answer.gcErrMsg[k], 32).c_str());
    }
}

int ScsKhzOfIndex(uint32_t index) {
    // Doubles from 15 kHz: index 2 gives 60, and anything above 4 gives 240.
    return 15 << std::min<uint32_t>(index, 4);
}

SmartDbBlankList::SmartDbBlankList(const CMmrfSmartCharUtil& util, bool nr, size_t most)
    : m_util(util), m_nr(nr), m_most(most) {}

SmartDbBlankList::Placed SmartDbBlankList::Place(const DbBlankStep& step, size_t* index) {
    SmartCharDbV9Blank in{};
    in.isMaxPower = step.maxPower ? 1 : 0;
    in.band = step.band;
    in.compRoute = step.cid;
    in.ulFreqKhz = step.ulFreqKhz;
    in.ulBwKhz = static_cast<uint32_t>(step.ulBwMhz * 1000.0);
    m_util.GetRbAllocationType(step.mcsMode, &in.waveform, &in.modulationOrder);
    in.scsIndex = m_nr ? m_util.ScsToIndex(step.ulScsKhz) : 0;
    in.rbLength = step.rbLength;
    ToQ5(step.prfDbm, &in.prf);
    // Searched before the limit is checked, so a step that matches a blank is still placed when
    // the list is full.
    for (size_t i = 0; i < m_blanks.size(); ++i) {
        if (SameCondition(m_blanks[i], in, m_nr)) {
            *index = i;
            return Placed::kShared;
        }
    }
    if (m_blanks.size() >= m_most) {
        // `index` is left unwritten here; the caller must look at the result before using it.
        return Placed::kFull;
    }
    AdjustedTxPowerRequest request{};
    request.rat = m_nr ? 1 : 0;
    request.verifyIndex = step.verifyIndex;
    request.band = step.band;
    request.frequency = in.ulFreqKhz;
    // LTE names the bandwidth by index, NR by its RB count at 30 kHz or else 15 kHz.
    request.bandwidth = m_nr ? m_util.GetNrMaxRb(step.ulScsKhz == 30 ? 30 : 15, step.ulBwMhz)
                             : m_util.LteBandwidthToIndex(step.ulBwMhz);
    request.rbStart = step.rbOffset;
    request.rbLength = step.rbLength;
    request.scs = in.scsIndex;
    request.mcs = step.mcsMode;
    // From the blank's Prf code: 1/32 dB fits where 1/256 dB need not (the maximum's marker,
    // a power above 128 dBm); the request's field takes its own end rather than wrapping.
    request.txPower = CMmrfAdjustedTxPowerAgent::RequestTxPower(static_cast<float>(in.prf / 32.0));
    *index = m_blanks.size();
    // Both lists grow together, after the index was read from the old size; a push to one alone
    // would give later blanks another's powers.
    m_blanks.push_back(in);
    m_requests.push_back(request);
    return Placed::kNew;
}

bool SmartDbBlankList::TakeAdjustedPowers(CMmrfAdjustedTxPowerAgent& agent,
                                          std::vector<DbBlankPowers>* powers, size_t* failedAt) {
    powers->assign(m_blanks.size(), DbBlankPowers{});
    // One query carries all requests, and the loop below then reads the answers singly. A failure
    // here reports the blank count as its position, which no blank has, and so differs from a
    // missing answer.
    if (!agent.QueryAdjustedTxPowerInfo(m_requests)) {
        *failedAt = m_blanks.size();
        return false;
    }
    for (size_t i = 0; i < m_blanks.size(); ++i) {
        float adjusted = 0, mpr = 0, wtpo = 0, pcmax = 0;
        if (!agent.GetAdjustedTxPower(m_requests[i], &adjusted, &mpr, &wtpo, &pcmax)) {
            *failedAt = i;
            // Earlier blanks already hold their new MPR and WTPO by now, but the step powers do
            // not, so `powers` is complete only when true is returned.
            return false;
        }
        ToQ5(wtpo, &m_blanks[i].wtpo);
        // The coding drops what is finer than 1/32 dB: an MPR of 1.01 is stored as 32 and read
        // back as 1.0.
        ToQ5(mpr, &m_blanks[i].mpr);
        (*powers)[i].pcmaxOffsetDb = pcmax;
        (*powers)[i].adjustedTxPowerDbm = adjusted;
    }
    // The blank's MPR and WTPO are what the query sends, so the steps read them back from it.
    for (size_t i = 0; i < m_blanks.size(); ++i) {
        (*powers)[i].mprDb = m_blanks[i].mpr / 32.0;
        (*powers)[i].wtpoDb = m_blanks[i].wtpo / 32.0;
    }
    return true;
}

}  // namespace smart_char
}  // namespace QUORCalibrationLibrary
