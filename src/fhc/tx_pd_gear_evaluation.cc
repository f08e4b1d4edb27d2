// The Tx evaluation and interpolation with the PD gear extension. Each frequency measures one
// power sequence, its route's Prf table entry (ascending, no value twice); PA sections,
// reference sections and PD steps are members of it and are found by their Prf. The middle
// channel gives every section's new PA gain and one coupler loss per middle-channel PD step;
// the other calibrated frequencies give each PA mode's gain offset and one detector offset
// per sub-band PD step. Arithmetic as in the base form: 32-bit float operands, double
// combination, truncation toward zero, and no value narrowed beyond its table.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "fhc/calibration_data_unit.h"
#include "fhc/interpolation_references.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char* kEvaluate =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1";
constexpr const char* kInterpolate =
    "QUORCalibrationLibrary::CTxCalibrationDataUnit::CalcInterpolationV9rPdExt1";

// The first position of `prf` in the sequence; the sequence's size when it holds none.
size_t FirstOf(const std::vector<int16_t>& sequence, int16_t prf) {
    // Because a sequence holds no value twice, the first match is the only one. Callers have to
    // compare the result with the size before using it as an index.
    return static_cast<size_t>(std::find(sequence.begin(), sequence.end(), prf) - sequence.begin());
}

}  // namespace

// Common entry step of evaluation and interpolation: it fetches the PD gear counts, the Prf
// sequences and the two PD step lists, and proves them consistent before either method indexes
// them. The order of the tests decides which error is reported when several things are wrong, so
// moving one changes what callers see.
TxPdGearCounts CTxCalibrationDataUnit::PdGearSetup(const char* method,
                                                   std::vector<std::vector<int16_t>>* prf,
                                                   std::vector<int16_t>* mid,
                                                   std::vector<int16_t>* subband,
                                                   const std::function<void()>& beforeLists) const {
    const std::optional<TxPdGearCounts> counts = Sources().GetPdGearExtension();
    if (!counts) {
        FailLogged(3000, method, "%s() the phone reports no PD gear extension", method);
    }
    if (!Sources().GetTxPrfByFreq(m_calDataType, m_calIdx, m_unitIdx, prf)) {
        LogError(m_logHandle, "Get Prf failed, unit = %d", m_unitIdx);
        Fail(3000, method);
    }
    // Every frequency measures its own sequence.
    if (prf->size() < m_freqKhzList.size()) {
        // Both callers read prf with a frequency index and no further test, so a table with fewer
        // rows than frequencies has to be refused here. Extra rows are accepted.
        FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"),
                   "%s() prf table size = %d < frequency count = %d", method,
                   static_cast<int>(prf->size()), static_cast<int>(m_freqKhzList.size()));
    }
    // The hook lets the evaluation place its own test between the sequence check and the fetching
    // of the lists. An empty function is simply passed over, as in the interpolation, which
    // supplies none.
    if (beforeLists) {
        beforeLists();
    }
    Sources().GetTxPdGearExtensionPrf(mid, subband);
    // The sizes must be equal, not merely sufficient: later loops run up to the counts and index
    // the lists directly, and a longer list would have steps that no loop visits.
    if (mid->size() != counts->mid) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("pdMidCount"),
                   "%s() prf_mid_pd_extension.size:%d != pdMidCount:%d", method,
                   static_cast<int>(mid->size()), counts->mid);
    }
    if (subband->size() != counts->subband) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("pdSubCount"),
                   "%s() prf_sub_pd_extension.size:%d != pdSubCount:%d", method,
                   static_cast<int>(subband->size()), counts->subband);
    }
    // A sub-band PD step is an offset against the same step at the middle channel: one the
    // middle channel does not measure has nothing to be measured against.
    for (size_t j = 0; j < subband->size(); ++j) {
        // This is what allows the evaluation to search listA for a sub-band step and use the
        // position found without testing it.
        if (FirstOf(*mid, (*subband)[j]) == mid->size()) {
            FailLogged(3000, ErrorDetailIndexOutOfRange("pdIdx"),
                       "%s() sub-band PD step %d (prf %d) is no middle-channel PD step", method,
                       static_cast<int>(j), (*subband)[j]);
        }
    }
    return *counts;
}

// The middle channel has to be worked through first, because its measured powers and detector
// reports are the reference for each sub-band offset. Results are written into the result set as
// they are computed, so a failure part-way leaves the earlier entries changed. A bypassed unit
// returns true with its tables untouched by this method.
bool CTxCalibrationDataUnit::EvaluateCalibrationResultV9rPdExt1(const TxReport& report) {
    Log(m_logHandle, "%s() %s calUnit%d", kEvaluate, RatName(), m_unitIdx);
    if (IsBypassedTx(kEvaluate)) {
        return true;
    }
    const TxCalTableSet& initial = m_txCalTable[kTxSetInitial];
    TxCalTableSet& result = m_txCalTable[kTxSetResult];
    const std::vector<int8_t> flags = FrequencyFlags();
    // The report is expected to have one row per frequency flagged 1, not one per listed
    // frequency.
    const size_t expected = static_cast<size_t>(std::count(flags.begin(), flags.end(), 1));
    CheckTxReportSizes(report, expected, kEvaluate);
    const size_t frequencies = m_freqKhzList.size();
    // Must come before the first use of the middle channel's index, which selects a flag, a
    // frequency and a Prf sequence below.
    if (m_midChannelIdx >= frequencies) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("m_vecMidChannelIndexInIni"),
                   "%s() m_vecMidChannelIndexInIni = %d >= %d, unexpected condition", kEvaluate,
                   m_midChannelIdx, static_cast<int>(frequencies));
    }
    // The section count is taken from the result set and then applied to both sets, so each set's
    // vector needs its own length test.
    const size_t sections = result.m_pa_section_used;
    if (result.m_pa_level_handle.size() < sections) {
        FailLogged(
            3000, kEvaluate,
            "%s() m_pa_level_handle.size() = %d < m_pa_section_used = %d, unexpected condition",
            kEvaluate, static_cast<int>(result.m_pa_level_handle.size()), result.m_pa_section_used);
    }
    // The sections' current gains come from set 0.
    if (initial.m_pa_level_handle.size() < sections) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("m_pa_section_used"),
                   "%s() initial m_pa_level_handle.size() = %d < m_pa_section_used = %d", kEvaluate,
                   static_cast<int>(initial.m_pa_level_handle.size()), result.m_pa_section_used);
    }
    const float backoff =
        EvaluationBackoff(kEvaluate, "%s() evaluate APC result with power_backoff: %f");
    // These limits are later applied to the measured power minus the Prf, without the backoff.
    double diffMin = 0.0;
    double diffMax = 0.0;
    PowerDiffLimits(&diffMin, &diffMax, kEvaluate);
    std::vector<std::vector<int16_t>> prf;
    std::vector<int16_t> listA;
    std::vector<int16_t> listB;
    // The middle channel is tested before the PD lists are fetched.
    const TxPdGearCounts counts = PdGearSetup(kEvaluate, &prf, &listA, &listB,
                                              [&] { CheckMidChannelCalibrated(flags, kEvaluate); });
    // One coupler loss per middle-channel PD step, one detector row per sub-band PD step.
    if (initial.m_couplerLoss.size() < counts.mid || result.m_couplerLoss.size() < counts.mid) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("pdIdx"),
                   "%s() m_couplerLoss.size() = %d/%d < pdMidCount = %d", kEvaluate,
                   static_cast<int>(initial.m_couplerLoss.size()),
                   static_cast<int>(result.m_couplerLoss.size()), counts.mid);
    }
    // Mends a PD step count the table set cannot hold: refused before any row is written, the
    // index named being the first PD step without a row.
    const size_t detectorRows = result.m_cpl_sub_compensate_value.size();
    if (detectorRows < counts.subband) {
        FailLogged(3000, ErrorDetailIndexOutOfRange("pdIdx"),
                   "m_cpl_sub_compensate_value array size is invalid, pdIdx = %d >= %d",
                   static_cast<int>(detectorRows), static_cast<int>(detectorRows));
    }
    // Report rows follow the calibrated frequencies only, so the position in the frequency list
    // cannot be used as a row index and has to be converted.
    const int rm = CalibratedPosition(flags, m_midChannelIdx);
    const uint32_t midKhz = m_freqKhzList[m_midChannelIdx];
    // All middle-channel positions below, for gains and coupler losses alike, are positions in
    // this one sequence, and the report's columns follow it.
    const std::vector<int16_t>& midSequence = prf[m_midChannelIdx];
    LogTxResultSummary();
    Log(m_logHandle,
        "m_vecMidChannelIndexInIni = %d (rptIdx=%d), midChannelFrequency %d, m_pa_section_used = "
        "%d, m_pa_mode_used = %d",
        m_midChannelIdx, rm, midKhz, result.m_pa_section_used, result.m_pa_mode_used);
    LogTxEvaluationTitle(true);
    LogTxFrequencyLine(m_logHandle, m_midChannelIdx);
    Log(m_logHandle,
        "Seq Idx, PA Power Step, Frequency, Current PA Gain,    Prf, Measured Power, Difference "
        "of Prf & Measured Power, Backoff, New PA Gain = Current PA Gain - (Prf + Backoff - "
        "Measured Power), Temperature, PA Temperature Compensation");
    // Steps that belong to no section still get a log line, with dashes, so the printed table
    // shows the complete sequence.
    const auto unmatchedMid = [&](size_t i) {
        Log(m_logHandle, "%7d,%14s,%10d,%16s,%7.3f,%15s,%35s,%8s,%23s,%54s,%28s",
            static_cast<int>(i), "-", midKhz, "-", midSequence[i] * kTxLsbDb, "-", "-", "-", "-",
            "-", "-");
    };
    // `line` names the sequence searched: "prf_mid" or "prf_sub".
    const auto missingStep = [&](size_t i, const std::vector<int16_t>& sequence, const char* line) {
        // A required Prf was not found, so the index reported equals the size of the sequence
        // searched.
        FailLogged(3000, ErrorDetailIndexOutOfRange("instPwrIdx"), line, kEvaluate,
                   static_cast<int>(i), static_cast<int>(sequence.size()));
    };
    constexpr const char* kNoMidStep = "%s() instPwrIdx = %d >= prf_mid.size() = %d";
    constexpr const char* kNoSubStep = "%s() instPwrIdx = %d >= prf_sub.size() = %d";
    // Tests one step against several report arrays. The order in the list matters when more than
    // one is short, as the first short one is the one named.
    const auto checkMidStep = [&](size_t i,
                                  std::initializer_list<std::pair<const char*, size_t>> steps) {
        for (const auto& [name, size] : steps) {
            if (i >= size) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("instPwrIdx"),
                           "%s() instPwrIdx = %d >= %s[%d].size() = %d", kEvaluate,
                           static_cast<int>(i), name, rm, static_cast<int>(size));
            }
        }
    };

    // New PA gains: sections from the lowest Prf (the highest index) up the sequence.
    std::vector<float> midPaPower;
    // The cursor moves only forward over all sections, which saves a new search but requires each
    // section's Prf to lie later in the sequence than that of the section before. For the sequence
    // 320, 480, 640 with section 1 at 320 and section 0 at 640, section 1 takes position 0, 480 is
    // logged as unmatched and section 0 takes position 2.
    size_t i = 0;
    // Counting down with the test before the decrement keeps the unsigned index from wrapping at
    // section 0, and skips the loop when there are no sections.
    for (size_t s = sections; s-- > 0;) {
        // The result set's Prf finds the step, while the arithmetic below takes gain and Prf from
        // the initial set.
        const int16_t sectionPrf = result.m_pa_level_handle[s].prf;
        for (; i < midSequence.size() && midSequence[i] != sectionPrf; ++i) {
            unmatchedMid(i);
        }
        if (i == midSequence.size()) {
            missingStep(i, midSequence, kNoMidStep);
        }
        checkMidStep(i, {{"instMeasuredPwr", report.instMeasuredPwr[rm].size()},
                         {"pa_temp_comp", report.pa_temp_comp[rm].size()},
                         {"degree", report.degree[rm].size()}});
        const float g = TxDb(initial.m_pa_level_handle[s].paGain);
        const float p = TxDb(initial.m_pa_level_handle[s].prf);
        const float measured = static_cast<float>(report.instMeasuredPwr[rm][i]);
        // One entry is added per section, in falling section order; the list is turned round after
        // the loop.
        midPaPower.push_back(measured);
        // The difference tested against the limits leaves out the backoff, unlike the gain formula
        // that follows.
        const float d = measured - p;
        // Worked in raw 1/32 dB steps. A gain of 20.0 dB, a Prf of 24.0, no backoff and a measured
        // 23.5 give 640 - 16 = 624, that is 19.5 dB. Truncation drops the fraction toward zero, so
        // rounding here would shift results by one step.
        const double newGain = std::trunc(static_cast<double>(g) * 32.0 -
                                          (static_cast<double>(p) + backoff - measured) * 32.0);
        // Stored before the limits are tested, as the plain form does.
        if (newGain >= 0.0 && newGain <= 65535.0) {
            // A value outside the unsigned 16-bit range is not stored and the old gain stays,
            // since converting it would be undefined. The unconverted newGain still goes to
            // CheckNewPaGain.
            result.m_pa_level_handle[s].paGain = static_cast<uint16_t>(newGain);
        }
        Log(m_logHandle, "%7d,%14d,%10d,%16.5f,%7.3f,%15.5f,%35.5f,%8.3f,%12d (%.5f),%54d,%28d",
            static_cast<int>(i), static_cast<int>(s), midKhz, g, p, measured, d, backoff,
            static_cast<int>(newGain), newGain * kTxLsbDb,
            static_cast<int16_t>(report.degree[rm][i]),
            static_cast<int16_t>(report.pa_temp_comp[rm][i]));
        // Runs after the log line, so the numbers that led to a refusal are already in the log.
        CheckNewPaGain(d, diffMin, diffMax, newGain, 0);
        // Moves past the step just used; the next section starts its search behind it.
        ++i;
    }
    // Logs the steps above the last matched section, completing the printed sequence.
    for (; i < midSequence.size(); ++i) {
        unmatchedMid(i);
    }
    // Entry s is now section s's power.
    std::reverse(midPaPower.begin(), midPaPower.end());

    // New coupler losses, one per middle-channel PD step.
    LogTxFrequencyLine(m_logHandle, m_midChannelIdx);
    Log(m_logHandle,
        "Seq Idx, PD CPL Step, Frequency, Current PD CPL, PD Report, Measured Power, New PD CPL = "
        "Current PD CPL + (PD Report + Backoff - Measured Power), Temperature, PD Temperature "
        "Compensation");
    // Both lists are indexed by the position in listA, not by the position in the sequence. The
    // sub-band part reads them that way through k.
    std::vector<float> midPdReport;
    std::vector<float> midPdPower;
    for (size_t j = 0; j < counts.mid; ++j) {
        // Each PD step is searched from the start of the sequence, so unlike the PA sections the
        // PD list needs no particular order.
        const size_t at = FirstOf(midSequence, listA[j]);
        if (at == midSequence.size()) {
            missingStep(at, midSequence, kNoMidStep);
        }
        checkMidStep(at, {{"instMeasuredPwr", report.instMeasuredPwr[rm].size()},
                          {"pd_temp_comp", report.pd_temp_comp[rm].size()},
                          {"degree", report.degree[rm].size()},
                          {"pd", report.pd[rm].size()}});
        const float c = TxDb(initial.m_couplerLoss[j]);
        // The report's detector value is taken as a signed 16-bit number before it is scaled to
        // dB.
        const float r = TxDb(static_cast<int16_t>(report.pd[rm][at]));
        const float measured = static_cast<float>(report.instMeasuredPwr[rm][at]);
        midPdReport.push_back(r);
        midPdPower.push_back(measured);
        // The new loss is the old one plus what the detector reads above the measured power. With
        // a report of 20.0, no backoff, a measured 20.5 and an old loss of 1.0 dB, this gives -16
        // + 32 = 16 raw, or 0.5 dB.
        const int16_t loss =
            Stored16(std::trunc(32.0 * (static_cast<double>(r) + backoff - measured) + 32.0 * c),
                     "couplerLoss", kEvaluate);
        Log(m_logHandle, "%7d,%12d,%10d,%15.5f,%10.5f,%15.5f,%15d (%.5f),%54d,%28d",
            static_cast<int>(at), static_cast<int>(j), midKhz, c, r, measured, loss,
            loss * kTxLsbDb, static_cast<int16_t>(report.degree[rm][at]),
            static_cast<int16_t>(report.pd_temp_comp[rm][at]));
        result.m_couplerLoss[j] = loss;
    }
    const std::string rule(95, '=');
    Log(m_logHandle, "%s", rule.c_str());
    LogTxEvaluationTitle(false);
    LogSubbandFormulas();
    // The number of raw steps per dB for the sub-band offsets: differences are multiplied by it
    // before storing and divided by it again for the log. It is a member of the unit, whereas
    // gains and coupler losses use the fixed 32.
    const double scale = m_subCompScale;
    for (size_t f = 0; f < frequencies; ++f) {
        if (!IsSubbandToEvaluate(f, flags)) {
            continue;
        }
        // As for the middle channel, the report row differs from the frequency index: rf selects
        // report rows, while f selects the sequence and the table column.
        const int rf = CalibratedPosition(flags, f);
        const uint32_t subKhz = m_freqKhzList[f];
        const std::vector<int16_t>& sequence = prf[f];
        // Bounds test for one report array at one step. The error detail can be replaced because
        // the temperature array of the PD loop reports a different one.
        const auto checkStep = [&](size_t at, const char* line, size_t size,
                                   const char* detail = "instPwrIdx") {
            if (at >= size) {
                FailLogged(3000, ErrorDetailIndexOutOfRange(detail), line, static_cast<int>(at),
                           static_cast<int>(size));
            }
        };
        constexpr const char* kMeasuredShort =
            "instMeasuredPwr array size is invalid, instPwrIdx = %d >= %d";
        constexpr const char* kPdShort = "pd array size is invalid, instPwrIdx = %d >= %d";
        constexpr const char* kDegreeShort = "degree array size is invalid, instPwrIdx = %d >= %d";
        // Has to precede each write into an offset table. The row is tested first, since the
        // column test already reads that row's size.
        const auto checkRow = [&](const std::vector<std::vector<int16_t>>& rows, size_t r,
                                  const char* name, const char* index) {
            if (r >= rows.size()) {
                FailLogged(3000, ErrorDetailIndexOutOfRange(index),
                           "%s array size is invalid, %s = %d >= %d", name, index,
                           static_cast<int>(r), static_cast<int>(rows.size()));
            }
            // The PA row's text has no comma before freqIdx; callers match it as it is.
            if (f >= rows[r].size()) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"),
                           &rows == &result.m_pa_sub_compensate_value
                               ? "%s array size is invalid freqIdx = %d >= %d"
                               : "%s array size is invalid, freqIdx = %d >= %d",
                           name, static_cast<int>(f), static_cast<int>(rows[r].size()));
            }
        };
        Log(m_logHandle,
            "Seq Idx, PA Power Step, Frequency,    Prf, Mid Channel Measured Power, PA Mode, "
            "Subband Measured Power, Backoff, Initial PA Gain Offset,  New PA Gain Offset, "
            "Temperature, PA Temperature Compensation");
        const auto unmatchedSub = [&](size_t at) {
            Log(m_logHandle, "%7d,%14s,%10d,%7.3f,%27s,%8s,%23s,%8s,%23s,%20s,%12s,%28s",
                static_cast<int>(at), "-", subKhz, sequence[at] * kTxLsbDb, "-", "-", "-", "-", "-",
                "-", "-", "-");
        };
        // The cursor starts afresh because each frequency has its own sequence, in which the same
        // Prf may sit at another position.
        i = 0;
        // The same forward-only search as for the sections, now over the modes' reference
        // sections. Their Prfs therefore have to rise with the mode index, and two modes cannot
        // share one value, because the step is used up by the first.
        for (size_t m = 0; m < result.m_pa_mode_used; ++m) {
            // The reference index is used twice below, for the section's Prf and for its
            // middle-channel power, so it has to be valid for both.
            if (m >= result.m_pa_level_idx.size() ||
                result.m_pa_level_idx[m] >= std::min(sections, midPaPower.size())) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                           "m_pa_level_idx array size is invalid, stepIdx = %d",
                           static_cast<int>(m));
            }
            const size_t q = result.m_pa_level_idx[m];
            const TxPaLevel& reference = result.m_pa_level_handle[q];
            for (; i < sequence.size() && sequence[i] != reference.prf; ++i) {
                unmatchedSub(i);
            }
            if (i == sequence.size()) {
                missingStep(i, sequence, kNoSubStep);
            }
            checkStep(i, kMeasuredShort, report.instMeasuredPwr[rf].size());
            // The PA part does not read the detector values; a report short of them is
            // nevertheless refused here, before this mode's offset is written.
            checkStep(i, kPdShort, report.pd[rf].size());
            checkStep(i, kDegreeShort, report.degree[rf].size());
            checkStep(i, "pa_temp_comp array size is invalid, instPwrIdx = %d >= %d",
                      report.pa_temp_comp[rf].size());
            checkRow(result.m_pa_sub_compensate_value, m, "m_pa_sub_compensate_value", "stepIdx");
            const float ps = static_cast<float>(report.instMeasuredPwr[rf][i]);
            // Both powers belong to the same reference section, so they were measured at the same
            // Prf and their difference is the effect of the frequency alone. That is why the
            // backoff appears in the log line but not in the formula.
            const float pm = midPaPower[q];
            int16_t initialOffset = 0;
            // Without this flag the offset starts from zero and the initial table is not read, so
            // its size matters only when the flag is set.
            if (m_readPaSubCompFromIni) {
                if (m >= initial.m_pa_sub_compensate_value.size() ||
                    f >= initial.m_pa_sub_compensate_value[m].size()) {
                    FailLogged(3000, ErrorDetailIndexOutOfRange("freqIdx"),
                               "initial m_pa_sub_compensate_value holds no freqIdx = %d",
                               static_cast<int>(f));
                }
                initialOffset = initial.m_pa_sub_compensate_value[m][f];
            }
            // The initial offset is already in raw steps and is added unscaled. With an initial 4,
            // a sub-band power of 23.25, a middle power of 23.0 and a scale of 32, the result is 4
            // + 8 = 12.
            const int16_t gainOffset =
                Stored16(std::trunc(initialOffset + (static_cast<double>(ps) - pm) * scale),
                         "paSubComp", kEvaluate);
            result.m_pa_sub_compensate_value[m][f] = gainOffset;
            Log(m_logHandle,
                "%7d,%14d,%10d,%7.3f,%27.5f,%8d,%23.5f,%8.3f,%12d (%8.5f),%7d (%10.5f),%12d,%28d",
                static_cast<int>(i), static_cast<int>(q), subKhz, sequence[i] * kTxLsbDb, pm,
                reference.paMode, ps, backoff, initialOffset, initialOffset / scale, gainOffset,
                gainOffset / scale, static_cast<int16_t>(report.degree[rf][i]),
                static_cast<int16_t>(report.pa_temp_comp[rf][i]));
            ++i;
        }
        // The rest of this frequency's sequence, above the last reference section, is logged as
        // unmatched.
        for (; i < sequence.size(); ++i) {
            unmatchedSub(i);
        }

        LogTxFrequencyLine(m_logHandle, f);
        Log(m_logHandle,
            "Seq Idx, PD CPL Step, Frequency, Mid Channel Measured Power, PD report, Subband "
            "Measured Power, Mid Channel PD Offset, Backoff,   New PD CPL Offset, Temperature, PD "
            "Temperature Compensation");
        for (size_t j = 0; j < counts.subband; ++j) {
            // Position of this step among the middle channel's PD steps. PdGearSetup has already
            // refused a sub-band step missing there, so k needs no test.
            const size_t k = FirstOf(listA, listB[j]);
            // The same Prf is looked up separately in this frequency's sequence, because the
            // middle channel's position need not apply here.
            const size_t at = FirstOf(sequence, listB[j]);
            if (at == sequence.size()) {
                missingStep(at, sequence, kNoSubStep);
            }
            checkStep(at, kPdShort, report.pd[rf].size());
            checkStep(at, kDegreeShort, report.degree[rf].size());
            checkStep(at, "pd_temp_comp array size is invalid, nstPwrIdx = %d >= %d",
                      report.pd_temp_comp[rf].size(), "freqIdx or instPwrIdx");
            // The sub-band power is read at the same step; a report short of it is refused
            // after the detector fields.
            checkStep(at, kMeasuredShort, report.instMeasuredPwr[rf].size());
            checkRow(result.m_cpl_sub_compensate_value, j, "m_cpl_sub_compensate_value", "pdIdx");
            const float ps = static_cast<float>(report.instMeasuredPwr[rf][at]);
            // Taken from the PD step list, not from midPaPower, which is indexed by section.
            const float pm = midPdPower[k];
            const float rs = TxDb(static_cast<int16_t>(report.pd[rf][at]));
            // The middle channel's own detector error at this step. It is narrowed to float before
            // it is used, and keeping it in double could change the last step after truncation.
            const float midOffset =
                static_cast<float>(static_cast<double>(midPdReport[k]) + backoff - pm);
            // The backoff enters both errors and cancels apart from rounding. A sub-band report of
            // 20.5 against 20.0 measured is 0.5 too high; with a middle offset of 0.25 and a scale
            // of 32, the stored value is 8.
            const int16_t lossOffset =
                Stored16(std::trunc((static_cast<double>(rs) + backoff - ps - midOffset) * scale),
                         "cplSubComp", kEvaluate);
            // Rows are sub-band PD steps, columns are frequencies, so each calibrated frequency
            // fills one column and leaves the others alone.
            result.m_cpl_sub_compensate_value[j][f] = lossOffset;
            Log(m_logHandle,
                "%7d,%12d,%10d,%27.5f,%10.5f,%23.5f,%22.5f,%8.3f,%7d (%10.5f),%12d,%28d",
                static_cast<int>(at), static_cast<int>(j), subKhz, pm, rs, ps, midOffset, backoff,
                lossOffset, lossOffset / scale, static_cast<int16_t>(report.degree[rf][at]),
                static_cast<int16_t>(report.pd_temp_comp[rf][at]));
        }
    }
    Log(m_logHandle, "%s", rule.c_str());
    return true;
}

// Fills in the frequencies that were not calibrated, from two calibrated ones and the golden
// table. It works on the result set, so the evaluation has to have written its offsets there
// first. Coupler losses and PA gains are not touched; only the two sub-band offset tables are.
void CTxCalibrationDataUnit::CalcInterpolationV9rPdExt1() {
    Log(m_logHandle, "%s() %s calUnit%d", kInterpolate, RatName(), m_unitIdx);
    IsBypassedTx(kInterpolate);  // the interpolation runs all the same
    LogInterpolationTitle();
    TxCalTableSet& result = m_txCalTable[kTxSetResult];
    // The golden set is only read: it supplies the reference values at A, B and the target
    // frequency.
    const TxCalTableSet& golden = m_txCalTable[kTxSetGolden];
    const std::vector<int8_t> flags = FrequencyFlags();
    std::vector<std::vector<int16_t>> prf;
    std::vector<int16_t> listA;
    std::vector<int16_t> listB;
    // No hook is passed, so there is no middle-channel test here. listA still has to be fetched,
    // as the setup checks the sub-band steps against it.
    const TxPdGearCounts counts = PdGearSetup(kInterpolate, &prf, &listA, &listB);
    const size_t count = m_freqKhzList.size();
    // The detail is a parameter because the PA part and the PD part name different indices for the
    // same kind of gap.
    const auto missingStep = [&](size_t k, const std::vector<int16_t>& sequence,
                                 const char* detail) {
        FailLogged(3000, ErrorDetailIndexOutOfRange(detail),
                   "%s() overAllPwrIdx = %d >= prf_sub.size() = %d", kInterpolate,
                   static_cast<int>(k), static_cast<int>(sequence.size()));
    };
    InterpolationReferences references(flags);
    for (size_t n = 0; n < count; ++n) {
        // The middle channel is the reference and has no offset to interpolate, and a flagged
        // frequency already has measured ones that must not be overwritten.
        if (n == m_midChannelIdx || flags[n] != 0) {
            continue;
        }
        LogTxFrequencyLine(m_logHandle, n);
        // a and b are positions in the frequency list, like n, and serve as column indices in the
        // offset tables.
        const auto [a, b] =
            InterpolationPair(references, n, kInterpolate, [this](size_t a, size_t b) {
                Log(m_logHandle,
                    "Seq Idx, PA Power Step, Frequency, FreqA(%d), FreqB(%d), PA Mode, Interp_PA, "
                    "Golden_PA_A, Golden_PA_B, Golden_PA_N, Cal_PA_A, Cal_PA_B, Interp_Offset_PA",
                    static_cast<int>(a), static_cast<int>(b));
            });
        const uint32_t fA = m_freqKhzList[a];
        const uint32_t fB = m_freqKhzList[b];
        const uint32_t fN = m_freqKhzList[n];
        const std::vector<int16_t>& sequence = prf[n];
        const auto unmatched = [&](size_t k) {
            Log(m_logHandle, "%7d,%14s,%10d,%9d,%9d,%9s,%9s,%12s,%12s,%12s,%9s,%9s",
                static_cast<int>(k), "-", fN, fA, fB, "-", "-", "-", "-", "-", "-", "-");
        };
        // Restarted for each frequency and moved only forward, so the modes' reference Prfs have
        // to rise here too.
        size_t k = 0;
        for (size_t m = 0; m < result.m_pa_mode_used; ++m) {
            // The bound is the length of the section table, since this method holds no list of
            // measured powers as the evaluation does.
            if (m >= result.m_pa_level_idx.size() ||
                result.m_pa_level_idx[m] >= result.m_pa_level_handle.size()) {
                FailLogged(3000, ErrorDetailIndexOutOfRange("stepIdx"),
                           "m_pa_level_idx array size is invalid, stepIdx = %d",
                           static_cast<int>(m));
            }
            // Serves the log column only; the table is accessed with the index itself.
            const auto section = static_cast<int8_t>(result.m_pa_level_idx[m]);
            const TxPaLevel& reference = result.m_pa_level_handle[result.m_pa_level_idx[m]];
            // The position found does not enter the interpolation. It numbers the log line and
            // proves that the reference Prf is in this frequency's sequence; a missing one stops
            // the run.
            for (; k < sequence.size() && sequence[k] != reference.prf; ++k) {
                unmatched(k);
            }
            if (k == sequence.size()) {
                missingStep(k, sequence, "stepIdx");
            }
            // Row m is the PA mode, and the braces give the columns of A, B and the target in that
            // order, which is also the order of the golden values logged below.
            const TxInterpolatedEntry pa =
                InterpolateRow(golden.m_pa_sub_compensate_value, &result.m_pa_sub_compensate_value,
                               m, {a, b, n}, kTxLsbDb, "m_pa_sub_compensate_value");
            Log(m_logHandle,
                "%7d,%14u,%10d,%9d,%9d,%8u,%10.5f,%12.5f,%12.5f,%12.5f,%9.5f,%9.5f,%17.5f",
                static_cast<int>(k), static_cast<unsigned>(static_cast<uint16_t>(section)), fN, fA,
                fB, reference.paMode, pa.value, pa.golden[0], pa.golden[1], pa.golden[2],
                pa.calibrated[0], pa.calibrated[1], pa.offset);
            ++k;
        }
        for (; k < sequence.size(); ++k) {
            unmatched(k);
        }

        LogTxFrequencyLine(m_logHandle, n);
        Log(m_logHandle,
            "Seq Idx, PD Power Step, Frequency, FreqA(%d), FreqB(%d), Interp_PD, Golden_PD_A, "
            "Golden_PD_B, Golden_PD_N, Cal_PD_A, Cal_PD_B, Interp_Offset_PD",
            static_cast<int>(a), static_cast<int>(b));
        // Only the sub-band PD steps have offsets per frequency. Rows are indexed by j as in the
        // evaluation, so both have to use the list in the same order.
        for (size_t j = 0; j < counts.subband; ++j) {
            // The result serves the log and the presence test; the interpolation itself goes by
            // row j.
            const size_t at = FirstOf(sequence, listB[j]);
            if (at == sequence.size()) {
                missingStep(at, sequence, "instPwrIdx");
            }
            const TxInterpolatedEntry pd = InterpolateRow(
                golden.m_cpl_sub_compensate_value, &result.m_cpl_sub_compensate_value, j, {a, b, n},
                kTxLsbDb, "m_cpl_sub_compensate_value");
            Log(m_logHandle,
                "%7d,%14d,%10d,%9d,%9d,%10.5f,%12.5f,%12.5f,%12.5f,%10.5f,%8.5f,%17.5f",
                static_cast<int>(at), static_cast<int>(j), fN, fA, fB, pd.value, pd.golden[0],
                pd.golden[1], pd.golden[2], pd.calibrated[0], pd.calibrated[1], pd.offset);
        }
    }
    const std::string rule(95, '=');
    Log(m_logHandle, "%s", rule.c_str());
}

}  // namespace QUORCalibrationLibrary
