#pragma once
// The blanks of a band for the phone's smart-characterisation database: one per distinct
// uplink transmit condition of the enabled sub-cases of the test cases attached to the band's
// segments, with the blank index of every sub-case, and how the database's group records
// give the segments their ETM and PA candidate numbers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lab/et_smart/et_smart_v8_band_table.h"
#include "platform/quor_core_mmrf_et_v8_smart_db_records.h"

namespace QUORCalibrationLibrary {
namespace et_smart_v8 {

inline constexpr size_t kMostBlanks = kEtV8ScBlanks;

// One blank: its transmit condition (the second-form entry) and the segment it came from.
struct Blank {
    EtV8ScBlankV2 entry{};
    uint8_t mcsMode = 0;
    uint32_t routeIndex = 0;
    uint32_t segmentIndex = 0;
};

// What the blank walk needs of the item: the MPR of a sub-case at the segment's maximum power,
// the waveform flag and modulation class of an MCS mode, and the SCS index of a test case
// (NR only).
struct BlankRules {
    bool nr = false;
    std::function<double(const EtTestCase&, uint16_t subCase, double maxPower)> mpr;
    std::function<void(uint8_t mcsMode, uint32_t* waveform, uint32_t* modulation)> waveform;
    std::function<uint32_t(const EtTestCase&)> scsIndex;
};

struct BlankWalk {
    std::vector<Blank> blanks;
    bool overflow = false;  // a sub-case found no blank and the list was full
};

// Walks route, segment, test-case reference and enabled sub-case in that order; a sub-case
// takes the first blank with its route, bandwidth, frequency, RB length, Prf code, waveform,
// modulation (and for NR SCS), else a new one. Each sub-case's blank index goes into its
// reference's slot. The walk stops at the first sub-case that would make blank 1,025.
BlankWalk WalkBlanks(EtBandEntry* band, const std::vector<EtTestCase>& testCases,
                     const BlankRules& rules);

// The first form's record in the second form (check power and gear 0).
EtV8ScGroup GroupOfFirstForm(const EtLabGroupInfo& first);
// The first form's blank entry of a blank.
EtV8ScBlank FirstFormBlank(const EtV8ScBlankV2& entry);

// Why a group record cannot be used, if at all. The flags are the query's (ETM, PA) and the GC
// check.
enum class GroupFault { kNone, kInvalid, kIndexRange };
GroupFault CheckGroup(const EtV8ScGroup& group, bool etmQuery, bool paQuery, bool gcCheck);

// The blank's segment takes the larger of its candidate numbers and the group's.
void TakeCandidateNumbers(const Blank& blank, const EtV8ScGroup& group, EtBandEntry* band);

}  // namespace et_smart_v8
}  // namespace QUORCalibrationLibrary
