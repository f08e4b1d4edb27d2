// The checks of a Tx unit's initial PA table before anything is measured: its sections must
// cover the phone's three MRX Prf ranges (as a whole, through the mode map and through each
// mode's reference section), and its top usable sections must reach the PC2 and PC3 maximum
// powers. A gap is logged and answered false so that one reading reports all of them; an
// index that names nothing stops the reading.

#include <algorithm>
#include <exception>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

// Prf values are stored in steps of 1/32 dB, so a raw 768 stands for 24.0 dBm.
constexpr double kLsb = 0.03125;
// An offset of exactly 127 is a marker, not a number to add: ReachPowerClasses skips the class
// that carries it.
constexpr int8_t kPcMaxSkipped = 127;
// Names, base powers and the entries of m_pcMaxOffset[0] are all read with the same class index,
// so their order has to stay the same.
constexpr const char* kClassName[2] = {"PC2", "PC3"};
constexpr double kClassBaseDbm[2] = {26.0, 23.0};

constexpr const char* kMrxCheck = "QUORCalibrationLibrary::CTxCalibrationDataUnit::CheckPADataMRX";
constexpr const char* kPcMaxCheck =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::CheckPADataPCMax";

// The numeric values matter: they index the coverage arrays and the columns of kMissingLine, and
// CoverMrxRanges compares them with 2 minus the PA mode.
enum Range { kLow = 0, kMiddle = 1, kHigh = 2 };

// The line of each range a kind of coverage misses: by a section, by the mode map, by a
// mode's reference section. The low range takes the low boundary, the high range the high
// one, the middle range both.
constexpr const char* kMissingLine[3][3] = {
    {"Missing Prf in range <= %fdBm", "Missing Prf in range %f~%fdBm",
     "Missing Prf in range > %fdBm"},
    {"Missing Prf in range <= %fdBm for low mode Pa mode map, check Pa mode map.",
     "Missing Prf in range %f~%fdBm for middle mode Pa mode map, check Pa mode map.",
     "Missing Prf in range > %fdBm for high mode Pa mode map, check Pa mode map."},
    {"Missing Prf in range <= %fdBm for low mode Pa mode prf_idx, check Pa mode prf_idx.",
     "Missing Prf in range %f~%fdBm for middle mode Pa mode prf_idx, check Pa mode prf_idx.",
     "Missing Prf in range > %fdBm for high mode Pa mode prf_idx, check Pa mode prf_idx."},
};

// The PC-max lines of the plain table, of table 0 and of table 1.
constexpr const char* kQamCountLine[3] = {
    "Count of %s (%d) is too big to run %s max power checking.",
    "Count of %s (%d) is too big to run %s max power checking (table 0).",
    "Count of %s (%d) is too big to run %s max power checking (table 1)."};
// Both line arrays are indexed by table + 1, which is why the plain table, passed as -1, comes
// first.
constexpr const char* kMismatchLine[3] = {"[%s] Prf(%d) mismatch %smax(%fdBm)",
                                          "[%s] Prf(%d) mismatch %smax(%fdBm) (table 0)",
                                          "[%s] Prf(%d) mismatch %smax(%fdBm) (table 1)"};

Range RangeOf(double prfDbm, double low, double high) {
    return prfDbm <= low ? kLow : prfDbm <= high ? kMiddle : kHigh;
}

}  // namespace

std::string CTxCalibrationDataUnit::CalSection() const {
    return TxSection(OwnSections(), TxSectionKind::kCal);
}

// An error status raised inside passes through unchanged and keeps its own code and detail, while
// any other standard exception becomes a 3000 under this check's name. Nothing is returned after
// the second catch, so the method relies on Fail not returning.
bool CTxCalibrationDataUnit::CheckPADataMRX() {
    try {
        return CoverMrxRanges();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const std::exception&) {
        Fail(3000, kMrxCheck);
    }
}

// Coverage is gathered over the whole table first and judged at the end. A unit without the
// middle-channel check, or a RAT without a Prf boundary, passes with nothing examined.
bool CTxCalibrationDataUnit::CoverMrxRanges() {
    if (!m_checkMidChannel) {
        return true;
    }
    const std::string section = CalSection();
    Log(m_logHandle, "%s() %s", kMrxCheck, RatName());
    const auto boundary = Sources().GetPrfUsedBoundary(m_ratIndex);
    if (!boundary) {
        return true;
    }
    // The two boundary values may come in either order; taking the smaller as low keeps RangeOf's
    // comparisons meaningful.
    const double low = std::min(boundary->first, boundary->second) * kLsb;
    const double high = std::max(boundary->first, boundary->second) * kLsb;
    const TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    // The used count is capped by the vector's real length, so a table that claims more sections
    // than it holds is not read past its end.
    const size_t sections = std::min<size_t>(set.m_pa_section_used, set.m_pa_level_handle.size());
    const size_t modes = std::min<size_t>(set.m_pa_mode_used, set.m_pa_level_idx.size());
    bool bySection[3] = {};
    bool byMap[3] = {};
    bool byReference[3] = {};
    for (size_t s = 0; s < sections; ++s) {
        const TxPaLevel& level = set.m_pa_level_handle[s];
        const Range range = RangeOf(level.prf * kLsb, low, high);
        bySection[range] = true;
        // The limit is the table's own mode count, not the capped one, and a section naming a mode
        // beyond it ends the check at once instead of counting as a gap.
        if (level.paMode >= set.m_pa_mode_used) {
            FailLogged(2002,
                       ErrorDetailSectionKeywordValue(section.c_str(), "Pa mode map",
                                                      static_cast<int>(level.paMode)),
                       "pa mode map(idx=%d) %d >= %d, read TX pa mode prf_idx failed.",
                       static_cast<int>(s), level.paMode, set.m_pa_mode_used);
        }
        // Mode 2 (low) serves the low range, 1 the middle, 0 (high) the high range.
        if (level.paMode <= 2 && static_cast<int>(range) == 2 - level.paMode) {
            // A mode 2 section with a low Prf marks the low range, since 2 - 2 is kLow. The same
            // mode with a middle Prf marks nothing here, though it still counts in bySection.
            byMap[range] = true;
        }
    }
    for (size_t m = 0; m < modes; ++m) {
        const uint8_t reference = set.m_pa_level_idx[m];
        // Testing against the capped section count is what keeps the read of m_pa_level_handle
        // below within bounds.
        if (reference >= sections) {
            FailLogged(2002,
                       ErrorDetailSectionKeywordValue(section.c_str(), "Pa mode prf_idx",
                                                      static_cast<int>(reference)),
                       "prf Idx %d >= %d, read TX pa mode prf_idx failed.", reference,
                       static_cast<int>(sections));
        }
        // Only the Prf of the reference section counts here; which mode refers to it makes no
        // difference.
        byReference[RangeOf(set.m_pa_level_handle[reference].prf * kLsb, low, high)] = true;
    }
    bool passed = true;
    // The order has to match the first index of kMissingLine, or a gap would be logged with
    // another kind's text.
    const bool* covered[3] = {bySection, byMap, byReference};
    for (int kind = 0; kind < 3; ++kind) {
        for (int range = kLow; range <= kHigh; ++range) {
            if (covered[kind][range]) {
                continue;
            }
            passed = false;
            const char* line = kMissingLine[kind][range];
            // The arguments have to fit the placeholders of the chosen line: one boundary for the
            // outer ranges, two for the middle one.
            if (range == kLow) {
                LogError(m_logHandle, line, low);
            } else if (range == kMiddle) {
                LogError(m_logHandle, line, low, high);
            } else {
                LogError(m_logHandle, line, high);
            }
        }
    }
    return passed;
}

bool CTxCalibrationDataUnit::CheckPADataPCMax() {
    try {
        return ReachPowerClasses();
    } catch (const CQuorErrorStatus&) {
        throw;
    } catch (const std::exception&) {
        Fail(3000, kPcMaxCheck);
    }
}

bool CTxCalibrationDataUnit::ReachPowerClasses() {
    if (!m_checkMidChannel || !Sources().IsPcMaxCheckEnabled()) {
        return true;
    }
    const std::string section = CalSection();
    Log(m_logHandle, "%s() %s", kPcMaxCheck, RatName());
    // Row 0 must hold an offset for both classes, because the loop below reads entries 0 and 1
    // without testing again.
    if (m_pcMaxOffset.empty() || m_pcMaxOffset[0].size() < 2) {
        FailLogged(3000, "Unwanted vector size",
                   "%s() Less PCMax offset data (size = %d) than wanted!", kPcMaxCheck,
                   m_pcMaxOffset.empty() ? 0 : static_cast<int>(m_pcMaxOffset[0].size()));
    }
    const TxCalTableSet& set = m_txCalTable[kTxSetInitial];
    const size_t plain = std::min<size_t>(set.m_pa_section_used, set.m_pa_level_handle.size());
    const size_t dym = set.m_pa_level_handle_v9_dym_vcc.size();
    // Tables 0 and 1 have separate section counts but lie in the same vector, so both are capped
    // by its one size.
    const size_t table0 = std::min<size_t>(set.m_pa_section_used, dym);
    const size_t table1 = std::min<size_t>(set.m_pa_section_used1, dym);
    const auto qamCount = [&](size_t n, int table) {
        size_t count = 0;
        for (size_t s = 0; s < n; ++s) {
            const bool qam = table < 0
                                 ? set.m_pa_level_handle[s].qam256Usage != 0
                                 : set.m_pa_level_handle_v9_dym_vcc[s].qam256Usage[table] != 0;
            count += qam ? 1 : 0;
        }
        return count;
    };
    bool mismatch = false;
    // Section k from the top of the usable (non-256QAM) ones must reach the class's power.
    const auto check = [&](size_t n, int table, size_t k, int cls, double pcMax) {
        // The size test must come before the subtraction, which is unsigned and would wrap. With n
        // = 8 and two 256QAM sections, k = 1 gives section 5 and k = 2 gives section 4.
        const size_t qam = qamCount(n, table);
        const int form = table + 1;
        if (n < qam + k) {
            FailLogged(2002,
                       ErrorDetailSectionKeywordValue(section.c_str(), "256QAM usage",
                                                      static_cast<int>(qam)),
                       kQamCountLine[form], "256QAM usage", static_cast<int>(qam), kClassName[cls]);
        }
        const size_t s = n - k - qam;
        // Both tables of the dynamic entry share one prf; only the 256QAM usage is kept per table.
        const int16_t prf =
            table < 0 ? set.m_pa_level_handle[s].prf : set.m_pa_level_handle_v9_dym_vcc[s].prf;
        if (prf * kLsb < pcMax) {
            LogError(m_logHandle, kMismatchLine[form], section.c_str(), static_cast<int>(s),
                     kClassName[cls], pcMax);
            // The error is recorded without stopping, so the remaining classes and tables are
            // still checked and logged; the flag below turns the final answer false.
            m_status.SetError(
                2002, ErrorDetailSectionKeywordValue(section.c_str(), "Pa control prf", prf * kLsb)
                          .c_str());
            mismatch = true;
        }
    };
    // k counts the classes really checked. If PC2 is skipped, PC3 is tested with k = 1 instead of
    // 2, because the skip leaves the loop body before the increment.
    size_t k = 1;
    for (int cls = 0; cls < 2; ++cls) {
        const int8_t offset = m_pcMaxOffset[0][cls];
        if (offset == kPcMaxSkipped) {
            Log(m_logHandle, "Skip Checking %s Max setting.", kClassName[cls]);
            continue;
        }
        // Offsets are in eighths of a dB: -8 for PC2 gives 25.0 dBm, which a raw Prf of 800 just
        // meets and 799 misses.
        const double pcMax = kClassBaseDbm[cls] + offset * 0.125;
        if (m_isApt2) {
            check(table0, 0, k, cls, pcMax);
            // An empty table 1 is left out, since check would otherwise refuse it for having fewer
            // than k sections.
            if (set.m_pa_section_used1 != 0) {
                check(table1, 1, k, cls, pcMax);
            }
        } else {
            check(plain, -1, k, cls, pcMax);
        }
        ++k;
    }
    return !mismatch;
}

}  // namespace QUORCalibrationLibrary
