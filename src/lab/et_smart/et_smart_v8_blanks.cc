#include "lab/et_smart/et_smart_v8_blanks.h"

#include <algorithm>

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

namespace {

bool SameCondition(const EtV8ScBlankV2& a, const EtV8ScBlankV2& b, bool nr) {
    return a.compRoute == b.compRoute && a.bwKhz == b.bwKhz && a.freqKhz == b.freqKhz &&
           a.rbLength == b.rbLength && a.prf == b.prf && a.waveform == b.waveform &&
           a.modulation == b.modulation && (!nr || a.scsIndex == b.scsIndex);
}

// x 32, truncated toward zero, as the phone's 1/32 dB fields take it.
int16_t Code32(double value) {
    return static_cast<int16_t>(value * 32.0);
}

}  // namespace

BlankWalk WalkBlanks(EtBandEntry* band, const std::vector<EtTestCase>& testCases,
                     const BlankRules& rules) {
    BlankWalk walk;
    for (uint32_t r = 0; r < band->routes.size(); ++r) {
        EtRouteEntry& route = band->routes[r];
        for (uint32_t s = 0; s < route.bws.size(); ++s) {
            BWInfo& segment = route.bws[s];
            for (TestCaseRef& ref : segment.testCases) {
                const EtTestCase& testCase = testCases.at(ref.testCaseIndex);
                const SmartCharTestCase& t = testCase.base;
                for (uint16_t k = 0; k < kSubCases && k < t.subCases.size(); ++k) {
                    const SmartCharSubCase& sub = t.subCases[k];
                    if (sub.enabled == 0) {
                        continue;
                    }
                    const double power =
                        sub.maxPowerFlag != 0 ? segment.maxTxPower : sub.ulPower[0];
                    Blank blank;
                    EtV8ScBlankV2& e = blank.entry;
                    e.followsMaxPower = sub.maxPowerFlag != 0 ? 1 : 0;
                    e.band = band->band;
                    e.compRoute = route.compRoute;
                    e.bwKhz = static_cast<uint32_t>(t.ulBandwidth[0] * 1000.0);
                    e.freqKhz = rules.nr ? t.ulFrequency[0] : t.ulFrequency[0] * 100;
                    rules.waveform(sub.mcsMode, &e.waveform, &e.modulation);
                    e.scsIndex = rules.nr ? rules.scsIndex(testCase) : 0;
                    e.rbLength = sub.rbLength[0];
                    e.prf = Code32(power);
                    const auto found = std::find_if(
                        walk.blanks.begin(), walk.blanks.end(),
                        [&](const Blank& b) { return SameCondition(b.entry, e, rules.nr); });
                    size_t index = static_cast<size_t>(found - walk.blanks.begin());
                    if (found == walk.blanks.end()) {
                        if (walk.blanks.size() >= kMostBlanks) {
                            walk.overflow = true;
                            return walk;
                        }
                        e.mpr = Code32(rules.mpr(testCase, k, segment.maxTxPower));
                        e.wtpo = Code32(segment.tpwo);
                        blank.mcsMode = sub.mcsMode;
                        blank.routeIndex = r;
                        blank.segmentIndex = s;
                        walk.blanks.push_back(blank);
                    }
                    ref.blankIndex[k] = static_cast<uint16_t>(index);
                }
            }
        }
    }
    return walk;
}

EtV8ScGroup GroupOfFirstForm(const EtLabGroupInfo& first) {
    EtV8ScGroup group{};
    group.etmCandidateNum = first.etmCandidateNum;
    group.paCandidateNum = first.paCandidateNum;
    group.lutIdx = first.lutIdx;
    group.gcSubbandIdx = first.gcSubbandIdx;
    group.gcBlkIdx = first.gcBlkIdx;
    group.etmValid = first.etmValid;
    group.etmGroupIdx = first.etmGroupIdx;
    group.etmSubGroupIdx = first.etmSubGroupIdx;
    group.paValid = first.paValid;
    group.paGroupIdx = first.paGroupIdx;
    group.paSubGroupIdx = first.paSubGroupIdx;
    group.gcValid = first.gcValid;
    group.gcGroupIdx = first.gcGroupIdx;
    group.gcSubGroupIdx = first.gcSubGroupIdx;
    return group;
}

EtV8ScBlank FirstFormBlank(const EtV8ScBlankV2& e) {
    EtV8ScBlank first{};
    first.band = e.band;
    first.compRoute = e.compRoute;
    first.bwKhz = e.bwKhz;
    first.freqKhz = e.freqKhz;
    first.waveform = e.waveform;
    first.modulation = e.modulation;
    first.scsIndex = e.scsIndex;
    first.rbLength = e.rbLength;
    first.prf = e.prf;
    return first;
}

GroupFault CheckGroup(const EtV8ScGroup& group, bool etmQuery, bool paQuery, bool gcCheck) {
    if ((etmQuery && group.etmValid == 0) || (paQuery && group.paValid == 0) ||
        (gcCheck && group.gcValid == 0)) {
        return GroupFault::kInvalid;
    }
    if (group.lutIdx >= kLuts || group.gcSubbandIdx >= 8 || group.gcBlkIdx >= kMostBlocks) {
        return GroupFault::kIndexRange;
    }
    return GroupFault::kNone;
}

void TakeCandidateNumbers(const Blank& blank, const EtV8ScGroup& group, EtBandEntry* band) {
    BWInfo& segment = band->routes.at(blank.routeIndex).bws.at(blank.segmentIndex);
    segment.etmCandidates = std::max(segment.etmCandidates, group.etmCandidateNum);
    segment.paCandidates = std::max(segment.paCandidates, group.paCandidateNum);
}

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
