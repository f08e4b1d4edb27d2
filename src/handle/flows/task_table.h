#pragma once
// The task table of task-list runs: 55 constant tasks, each with its id, name, description,
// the run operation that performs it and the ids of related tasks (for the caller's user
// interface only); the default id sequence and the connectivity one; which tasks a target
// supports; and the parsing of a comma-separated sequence. These are rules on values: the
// handle-facing half (facts from the target, running a sequence) is task_sequence.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "QUORCalibrationLibraryRuns.h"

namespace QUORCalibrationLibrary {

class QUORCalibrationLibrary_HANDLE;

using TaskRun = int32_t (*)(QUORCalibrationLibrary_HANDLE&);

// How a task runs: by its operation, or not at all (the table names no operation, so the task
// is skipped).
enum class TaskKind { kRuns, kNoOperation };

struct TaskRecord {
    uint16_t id;
    const char* name;
    const char* description;
    const char* operation;  // the run operation's qualified name; null when the table has none
    TaskRun run;            // null unless kind is kRuns
    const char* relatedIds;

    TaskKind Kind() const { return run != nullptr ? TaskKind::kRuns : TaskKind::kNoOperation; }
};

// The table in its order.
const TaskRecord* TaskTable(size_t* count);
// The first record with the id, null when the table has none.
const TaskRecord* FindTaskRecord(uint16_t id);

// The default sequence and the connectivity one, without their end mark.
const std::vector<uint16_t>& DefaultTaskSequence();
const std::vector<uint16_t>& ConnectivityTaskSequence();

// What the target rules read: the capability records as bytes (offsets counted from each
// record's first byte) and the RAT support answers.
struct TaskTargetFacts {
    std::array<uint8_t, 520> mmrf{};   // multi-mode RF capability block
    std::array<uint8_t, 336> lte{};    // LTE capability
    std::array<uint8_t, 136> nr{};     // NR capability
    std::array<uint8_t, 128> wcdma{};  // WCDMA capability
    uint32_t mmc2kFifthWord = 0;       // of the multi-mode C2K capability
    bool c2kMultiModeFormat = false;   // the C2K capability format query answers 1
    bool gsm = false;
    bool wcdmaRat = false;
    bool c2k = false;
    bool tdscdma = false;
    bool lteRat = false;
    bool nrRat = false;
};

// Whether the target supports the task; false for an id the rules do not name.
bool IsTaskSupportedByTarget(uint16_t id, const TaskTargetFacts& facts);
// LTE ET or DPD version word of version 7 or more, or the NR one of 4 or more.
bool IsEtDpdCombinedSupported(const TaskTargetFacts& facts);
// True unless the multi-mode RF TAS calibration item is capable with its parameter bit 0 set.
bool IsTargetTasCalibrationOff(const TaskTargetFacts& facts);

// The default sequence text of a target of that modem generation: generation 0 takes the
// connectivity sequence, 1 and 2 the default one unfiltered, 3 and up the default one filtered
// by `supported`. Ids joined with "," without blanks.
template <typename Supported>
std::string BuildDefaultSequenceText(uint32_t generation, Supported supported) {
    const bool noModem = generation == 0;
    const bool filtered = noModem || generation >= 3;
    const std::vector<uint16_t>& ids = noModem ? ConnectivityTaskSequence() : DefaultTaskSequence();
    std::string text;
    for (const uint16_t id : ids) {
        if (filtered && !supported(id)) {
            continue;
        }
        if (!text.empty()) {
            text += ",";
        }
        text += std::to_string(id);
    }
    return text;
}

// The sequence parsed into task records, in order, at most kMaxSequenceIds ids; an id the
// table does not hold is left out.
struct ParsedTaskSequence {
    std::vector<const TaskRecord*> tasks;
    bool empty = true;  // no id at all in the text
};
inline constexpr int kMaxSequenceIds = 128;
ParsedTaskSequence ParseTaskSequence(const char* sequence);

// The caller's record of one task: id, name, description and related ids, each text cut to
// its field and zero-terminated.
S_TEST_TASK_CONTEXT TaskContextOf(const TaskRecord& task);

}  // namespace QUORCalibrationLibrary
