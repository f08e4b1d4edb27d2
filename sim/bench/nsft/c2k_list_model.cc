/*
 * Plays a phone's list of steps against the plan an instrument holds armed, on timelines counted
 * in frames. ArmC2kList stores the plan and its size; RunC2kList later reads both, lays out the
 * two sides with the same Timeline rules and looks up what the other side does at the middle of a
 * frame count, a Tx segment or an RSSI level. Time is only arithmetic: nothing waits, and the
 * bench's generator is set to the state of the moment before a count or a reading. Figures that no
 * segment fills stay NaN, which is how UnmeasuredC2kListSteps finds the steps that went wrong.
 */
#include "bench/nsft/c2k_list_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bench/c2k/c2k_bands.h"
#include "bench/model/bench.h"
#include "bench/model/rf_measurement.h"
#include "bench/nsft/c2k_nsft_model.h"

namespace quorsim {

using QUORCalibrationLibrary::C2kListTesterPlan;
using QUORCalibrationLibrary::C2kListTesterResult;
using QUORCalibrationLibrary::C2kNsftTestCase;
using QUORCalibrationLibrary::kC2kListTesterPlanLegacySize;

namespace {

constexpr double kFrameMs = 20.0;
constexpr double kRetuneFrames = 3.0;
constexpr double kRssiFrames = 3.0;
// Frames in one Tx segment of the instrument, chosen in RunC2kList by the size the plan was armed
// with. The phone's own segment length is passed in separately, so the two may differ.
constexpr unsigned int kLegacySegmentFrames = 2;
constexpr unsigned int kMultiModeSegmentFrames = 5;
// NaN marks a figure as not measured, since any finite number, 0 dBm included, could be a real
// reading.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A step on a plan's timeline, in frames from the phone's first frame.
struct Span {
    double start = 0.0;
    double content = 0.0;  // after a later step's retune
    double end = 0.0;
    double rssiEnd = 0.0;  // after its RSSI levels
};

// Lays the steps end to end; rssiLevels must be at least as long as frames, as both are read with
// the same index. Two steps of 10 frames with 2 RSSI levels give start 0, content 0, end 10,
// rssiEnd 16, then start 16, content 19, end 26, rssiEnd 32.
std::vector<Span> Timeline(const std::vector<unsigned int>& frames,
                           const std::vector<unsigned int>& rssiLevels) {
    std::vector<Span> spans;
    double t = 0.0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        Span s;
        s.start = t;
        s.end = t + frames[k];
        // The retune is spent inside the step's own frames. The min keeps content from passing
        // end: a later step of 2 frames gets content equal to end and so has no room for a
        // segment.
        s.content = std::min(s.end, t + (k == 0 ? 0.0 : kRetuneFrames));
        s.rssiEnd = s.end + kRssiFrames * rssiLevels[k];
        t = s.rssiEnd;
        spans.push_back(s);
    }
    return spans;
}

std::vector<Span> TesterTimeline(const C2kListTesterPlan& plan) {
    const std::size_t count = plan.stepCount;
    std::vector<unsigned int> frames(plan.stepFrames, plan.stepFrames + count);
    // The plan has one RSSI level count for all its steps, so it is repeated for each of them.
    return Timeline(frames, std::vector<unsigned int>(count, plan.rssiLevelCount));
}

// The Tx segments that fit a step's span after its retune.
unsigned int FittingSegments(const Span& s, unsigned int segmentFrames, unsigned int wanted) {
    // The cast drops an unfinished segment: 17 frames left after a retune hold 3 segments of 5,
    // not 4. Content never lies past end, so the value cast is not negative.
    const auto fit = static_cast<unsigned int>((s.end - s.content) / segmentFrames);
    return std::min(wanted, fit);
}

struct Downlink {
    std::size_t step = 0;
    double levelDbm = 0.0;
};

// What the instrument's plan sends at a time: nothing while it retunes or past its steps.
std::optional<Downlink> TesterDownlinkAt(const C2kListTesterPlan& plan,
                                         const std::vector<Span>& spans, double t) {
    for (std::size_t m = 0; m < spans.size(); ++m) {
        const Span& s = spans[m];
        // Spans are half-open: a time equal to one step's rssiEnd belongs to the next step, so no
        // moment falls in two steps.
        if (t < s.start || t >= s.rssiEnd) {
            continue;
        }
        if (t < s.content) {
            return std::nullopt;
        }
        if (t < s.end) {
            return Downlink{m, plan.ferLevelDbm[m]};
        }
        // Because t is below rssiEnd, the index stays below the plan's RSSI level count. With end
        // 10 and 2 levels, t = 14.5 gives 4.5 / 3, so level 1.
        const auto level = static_cast<std::size_t>((t - s.end) / kRssiFrames);
        return Downlink{m, plan.rssiLevelDbm[level]};
    }
    return std::nullopt;
}

void SetTesterCase(Bench& bench, int handle, const C2kListTesterPlan& plan, std::size_t m) {
    const C2kNsftTestCase testCase{plan.bandClass[m], plan.channel[m], plan.cableLossInputDb[m],
                                   plan.cableLossOutputDb[m], plan.cellSearchPowerDbm};
    SetC2kNsftCase(bench, handle, testCase);
}

void PutDownlink(Bench& bench, int handle, const C2kListTesterPlan& plan,
                 const std::optional<Downlink>& downlink) {
    // Only the switch and the level change here; the generator keeps its band and channel, and the
    // instrument keeps its test case.
    if (!downlink) {
        GeneratorState generator = bench.InstrumentRfState().Generator(handle);
        generator.on = false;
        generator.levelDbm = kSilentDbm;
        bench.InstrumentRfState().SetGenerator(handle, generator);
        return;
    }
    // Setting the case also sets the cell search power, so the step's own level has to be set
    // after it.
    SetTesterCase(bench, handle, plan, downlink->step);
    SetC2kNsftCellPower(bench, handle, downlink->levelDbm);
}

C2kListTesterResult Unmeasured(const C2kListTesterPlan& plan) {
    C2kListTesterResult result = UnmeasuredC2kListResult();
    // The counts travel with the result because UnmeasuredC2kListSteps reads from it how many
    // steps and Tx levels to check.
    result.stepCount = plan.stepCount;
    result.txLevelCount = plan.txLevelCount;
    return result;
}

// Files one reading by its segment index. Only the maximum carries spur and modulation figures. A
// Tx level's index less 2 fits the array because TesterSegments stops at 2 + txLevelCount and an
// accepted plan has at most 10 levels.
void Record(C2kListTesterResult& result, std::size_t m, unsigned int segment,
            const C2kNsftMeasurement& measured) {
    if (segment == 1) {
        result.minPowerDbm[m] = measured.powerDbm;
        return;
    }
    if (segment > 1) {
        result.txPowerDbm[m][segment - 2] = measured.powerDbm;
        return;
    }
    const C2kNsftQuality& q = measured.quality;
    result.maxPowerDbm[m] = measured.powerDbm;
    auto& spur = result.spur[m];
    spur.spurFlag = q.spurPassed ? 1 : 0;
    // The model has one adjacent and one alternate figure, so the lower and upper sides are equal.
    spur.lowerAdjacentDbc = spur.upperAdjacentDbc = q.adjacentDbc;
    spur.lowerAlternateDbc = spur.upperAlternateDbc = q.alternateDbc;
    auto& modulation = result.modulation[m];
    modulation.rho = q.rho;
    modulation.frequencyErrorHz = measured.frequencyErrorHz;
    modulation.timeErrorUs = measured.timeErrorUs;
    modulation.iqOriginOffsetDb = measured.iqOriginOffsetDb;
    modulation.evmRmsPct = q.evmPct;
}

struct Segment {
    std::size_t step = 0;
    unsigned int index = 0;  // 0 maximum, 1 minimum, 2 + j Tx level j
    double middle = 0.0;
};

std::vector<Segment> TesterSegments(const C2kListTesterPlan& plan, const std::vector<Span>& spans,
                                    unsigned int segmentFrames) {
    std::vector<Segment> segments;
    for (std::size_t m = 0; m < spans.size(); ++m) {
        // Segments that do not fit are not listed, so their figures remain NaN in the result.
        const unsigned int fit = FittingSegments(spans[m], segmentFrames, 2 + plan.txLevelCount);
        for (unsigned int q = 0; q < fit; ++q) {
            // With content at 19 and segments of 5 frames, segment 1 is read at 19 + 7.5 = 26.5.
            segments.push_back({m, q, spans[m].content + (q + 0.5) * segmentFrames});
        }
    }
    return segments;
}

// What the phone sends in its step at a time: nothing while it retunes; past its segments
// the last one it sent.
std::optional<double> PhoneTargetAt(const C2kListPhoneStep& step, const Span& span, double t,
                                    unsigned int segmentFrames, const C2kListTesterPlan& plan) {
    const auto wanted = static_cast<unsigned int>(2 + step.txLevelsDbm.size());
    const unsigned int fit = FittingSegments(span, segmentFrames, wanted);
    // This test must come before the division below: a time before content would turn negative,
    // which has no defined conversion to unsigned, and fit - 1 would wrap at zero.
    if (t < span.content || fit == 0) {
        return std::nullopt;
    }
    // The clamp holds the last segment's power to the end of the step: with content 19, segments
    // of 5 and 3 that fit, t = 40 gives 4, held at 2.
    const auto q = std::min(fit - 1, static_cast<unsigned int>((t - span.content) / segmentFrames));
    if (q == 0) {
        return step.maxTargetDbm.value_or(plan.expectedMaxDbm);
    }
    return q == 1 ? plan.expectedMinDbm : step.txLevelsDbm[q - 2];
}

bool Finite(const double* values, std::size_t count) {
    return AllFinite(std::vector<double>(values, values + count));
}

}  // namespace

std::optional<std::string> C2kListTesterPlanFault(const C2kListTesterPlan& plan,
                                                  unsigned int size) {
    if (size != kC2kListTesterPlanLegacySize && size != sizeof(C2kListTesterPlan)) {
        return "a C2K list plan is 1776 or 1784 bytes";
    }
    // The counts are checked before the code below uses them to index the plan's arrays.
    if (plan.stepCount == 0 || plan.stepCount > kC2kListMaxSteps) {
        return "a C2K list plan holds 1 to 50 steps";
    }
    if (plan.rssiLevelCount > kC2kListMaxLevels || plan.txLevelCount > kC2kListMaxLevels) {
        return "a C2K list plan holds at most 10 RSSI and 10 Tx levels";
    }
    const double powers[] = {plan.cellSearchPowerDbm, plan.peakMaxDbm, plan.peakMinDbm,
                             plan.expectedMaxDbm, plan.expectedMinDbm};
    if (!Finite(powers, 5) || !AllFinite(CopyDoubles(&plan.rssiLevelDbm, plan.rssiLevelCount)) ||
        !AllFinite(CopyDoubles(&plan.txLevelDbm, plan.txLevelCount))) {
        return "a C2K list plan level is not a number";
    }
    for (std::size_t m = 0; m < plan.stepCount; ++m) {
        const double step[] = {plan.cableLossInputDb[m], plan.cableLossOutputDb[m],
                               plan.ferLevelDbm[m]};
        // A step needs a channel with a known downlink frequency and at least one frame. Steps are
        // numbered from 0 in the message, so the third is step 2.
        if (!C2kDownlinkMHz(plan.bandClass[m], plan.channel[m]) || plan.stepFrames[m] == 0 ||
            !Finite(step, 3)) {
            return "C2K list step " + std::to_string(m) + " is invalid";
        }
    }
    return std::nullopt;
}

void ArmC2kList(Bench& bench, int handle, const C2kListTesterPlan& plan, unsigned int size) {
    C2kListTesterPlan held{};
    // Copies no more than the caller's size. The tail of a legacy plan stays zero, and a larger
    // size cannot write past held.
    std::memcpy(&held, &plan, std::min<std::size_t>(size, sizeof held));
    C2kNsftInstruments().Update(handle, [&](C2kNsftInstrument& instrument) {
        instrument.list.plan = held;
        instrument.list.planSize = size;
        // Figures of an earlier plan are dropped, so a result can only belong to the plan now
        // armed.
        instrument.list.result.reset();
    });
    SetTesterCase(bench, handle, held, 0);
}

C2kListTesterResult UnmeasuredC2kListResult() {
    C2kListTesterResult result{};
    // All the steps are filled, not just a plan's, since no plan is known here.
    for (std::size_t m = 0; m < kC2kListMaxSteps; ++m) {
        result.maxPowerDbm[m] = result.minPowerDbm[m] = kNoValue;
        auto& spur = result.spur[m];
        spur.lowerAdjacentDbc = spur.upperAdjacentDbc = kNoValue;
        spur.lowerAlternateDbc = spur.upperAlternateDbc = kNoValue;
        auto& modulation = result.modulation[m];
        modulation.rho = modulation.frequencyErrorHz = modulation.timeErrorUs = kNoValue;
        modulation.iqOriginOffsetDb = modulation.evmRmsPct = kNoValue;
        for (std::size_t j = 0; j < kC2kListMaxLevels; ++j) {
            result.txPowerDbm[m][j] = kNoValue;
        }
    }
    return result;
}

std::vector<std::size_t> UnmeasuredC2kListSteps(const C2kListTesterResult& result) {
    std::vector<std::size_t> steps;
    // Both counts are capped at what the arrays hold, as they come from the result itself.
    const std::size_t levels = std::min<std::size_t>(result.txLevelCount, kC2kListMaxLevels);
    for (std::size_t m = 0; m < std::min<std::size_t>(result.stepCount, kC2kListMaxSteps); ++m) {
        // One figure stands for its group: Record writes rho with the rest of the modulation and
        // lowerAdjacentDbc with the rest of the spur figures.
        const double figures[] = {result.maxPowerDbm[m], result.minPowerDbm[m],
                                  result.modulation[m].rho, result.spur[m].lowerAdjacentDbc};
        if (!Finite(figures, 4) || !AllFinite(CopyDoubles(&result.txPowerDbm[m], levels))) {
            steps.push_back(m);
        }
    }
    return steps;
}

std::vector<double> CopyDoubles(const void* first, std::size_t count) {
    std::vector<double> values(count);
    // With a count of 0 the pointer is not touched, so it need not point at anything.
    if (count != 0) {
        std::memcpy(values.data(), first, count * sizeof(double));
    }
    return values;
}

// True for an empty list, so a plan without Tx or RSSI levels passes.
bool AllFinite(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Retunes are not added, as they lie within stepFrames. A step of 10 frames with 2 RSSI levels
// takes 16 frames, or 320 ms.
double C2kListDurationMs(const std::vector<C2kListPhoneStep>& steps) {
    double frames = 0.0;
    for (const C2kListPhoneStep& step : steps) {
        frames += step.stepFrames + kRssiFrames * step.rssiLevels;
    }
    return kFrameMs * frames;
}

// Takes at most kC2kListMaxSteps steps, since the report's arrays are indexed by step. Within a
// step the count comes first: it reports whether the traffic channel is up, without which nothing
// is transmitted or read.
C2kListRun RunC2kList(Bench& bench, int handle, const std::vector<C2kListPhoneStep>& steps,
                      unsigned int segmentFrames, const C2kListRadio& radio) {
    const C2kListTester tester = C2kNsftInstruments().Get(handle).list;
    C2kListRun run;
    run.report.stepCount = static_cast<std::uint32_t>(steps.size());
    run.report.durationMs = C2kListDurationMs(steps);
    // Keeps the first status that is not 0; later ones do not replace it.
    const auto note = [&](int status) { run.status = run.status != 0 ? run.status : status; };
    std::vector<unsigned int> frames, rssiLevels;
    for (const C2kListPhoneStep& step : steps) {
        frames.push_back(step.stepFrames);
        rssiLevels.push_back(step.rssiLevels);
    }
    const std::vector<Span> phone = Timeline(frames, rssiLevels);
    // An instrument without an armed plan sends nothing and measures nothing.
    const C2kListTesterPlan plan = tester.plan.value_or(C2kListTesterPlan{});
    const std::vector<Span> spans = tester.plan ? TesterTimeline(plan) : std::vector<Span>{};
    const unsigned int testerSegmentFrames = tester.planSize == kC2kListTesterPlanLegacySize
                                                 ? kLegacySegmentFrames
                                                 : kMultiModeSegmentFrames;
    const std::vector<Segment> segments = TesterSegments(plan, spans, testerSegmentFrames);
    C2kListTesterResult result = Unmeasured(plan);

    for (std::size_t k = 0; k < steps.size(); ++k) {
        const C2kListPhoneStep& step = steps[k];
        const Span& span = phone[k];
        const double counted = span.end - span.content;
        // The generator is set once for the whole count, to what the plan sends at the middle of
        // the frames counted.
        PutDownlink(bench, handle, plan, TesterDownlinkAt(plan, spans, span.content + counted / 2));
        const auto count =
            radio.count(step.bandClass, step.channel,
                        std::min(step.ferFrames, static_cast<unsigned int>(counted)));
        note(count.status);
        const bool up = count.status == 0;
        run.report.badFrames[k] = up ? count.bad : 0;
        run.report.totalFrames[k] = up ? count.total : 0;

        // Segments are matched by time, not by step number. When the timelines drift apart, a
        // plan's step 1 may be read while the phone is still in its step 0; MeasureC2kNsft then
        // finds nothing if the channels differ.
        for (const Segment& segment : segments) {
            if (!up || segment.middle < span.start || segment.middle >= span.rssiEnd) {
                continue;
            }
            const auto target = PhoneTargetAt(step, span, segment.middle, segmentFrames, plan);
            if (!target || !radio.transmit(step.bandClass, step.channel, *target)) {
                continue;
            }
            // The measurement uses the channel and cable losses of the instrument's case, so the
            // plan's step must be set before it.
            SetTesterCase(bench, handle, plan, segment.step);
            if (const auto measured = MeasureC2kNsft(bench, handle)) {
                Record(result, segment.step, segment.index, *measured);
            }
        }

        // Capped to the report's row length; the phone's timeline still allows for all the levels
        // asked for.
        run.report.rssiLevels[k] = std::min<unsigned int>(step.rssiLevels, kC2kListMaxLevels);
        for (std::size_t j = 0; j < run.report.rssiLevels[k]; ++j) {
            const double middle = span.end + kRssiFrames * (j + 0.5);
            PutDownlink(bench, handle, plan, TesterDownlinkAt(plan, spans, middle));
            double main = kSilentDbm, diversity = kSilentDbm;
            if (up) {
                note(radio.rssi(step.bandClass, step.channel, &main, &diversity));
            }
            run.report.mainDbm[k][j] = main;
            run.report.diversityDbm[k][j] = diversity;
        }
    }
    if (tester.plan) {
        // Writes the result field alone, because the run has changed the instrument's test case
        // and cell power since tester was copied.
        C2kNsftInstruments().Update(handle,
                                    [&](C2kNsftInstrument& held) { held.list.result = result; });
    }
    return run;
}

namespace c2k_list {

void SetInstrumentFaults(int handle, const C2kListInstrumentFaults& faults) {
    C2kNsftInstruments().Update(
        handle, [&](C2kNsftInstrument& instrument) { instrument.list.faults = faults; });
}

}  // namespace c2k_list
}  // namespace quorsim
