#pragma once
// The records and rules of the APT smart characterisation that need no phone: the search plan
// of one setting (band, routes, a search item per front-end bandwidth block, the test cases
// linked to it), the PA-bias candidates and their code words, the TPC tuning records of the
// INI file and their write-back texts, the V9r tuning-data entries and their chunks, the PA
// blanks the code-word table holds, how a candidate's code words merge into a blank, and the
// VPA a search group applies in a round.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/quor_core_mmrf_caldata_tuning_records.h"
#include "platform/quor_core_mmrf_et_lab_records.h"

namespace QUORCalibrationLibrary {
namespace apt_smart {

inline constexpr size_t kGears = 10;
inline constexpr size_t kCwPairs = kPaCwPairs;
inline constexpr size_t kMostFeBwBlocks = 5;
inline constexpr size_t kPaModes = 3;
inline constexpr size_t kPaGainFrequencies = 16;
// The set request's table holds this many blanks; the get request would name up to 276, which
// the table could not take.
inline constexpr size_t kPaBlankTable = kPaCwSetBlanks;
inline constexpr uint16_t kNoCandidate = 0xFFFF;
inline constexpr size_t kTuningEntriesPerCommand = kTuningSetEntries;
// A code-word token is at most this many characters (a hexadecimal word with "0x" and room).
inline constexpr size_t kCwTokenChars = 9;

struct GearCodeWords {
    uint16_t address[kCwPairs] = {};
    uint16_t data[kCwPairs] = {};
    uint8_t vpa = 0;  // DC-DC level (0.1 V)
};

struct PaBiasCandidate {
    GearCodeWords gears[kGears];
};

struct TpcGearRecord {
    uint8_t paMode = 0;
    uint8_t dc2dcLevel = 0;
    uint8_t qam256Usage = 0;
    uint8_t reserved = 0;
    int16_t prf = 0;     // 1/32 dB
    int16_t paGain = 0;  // 1/32 dB
};

struct TpcPaModeRecord {
    uint8_t prfIdx = 0;
    uint8_t reserved = 0;
    int16_t paGainComp[16] = {};
    int16_t paGainTempOffset[8] = {};
    int16_t pdComp[16] = {};
    int16_t pdTempOffset[8] = {};
};

// One TPC section of the INI file (1/32 dB values, kHz frequencies).
struct TpcTuningRecord {
    uint16_t band = 0;
    uint8_t temperatureIndex = 3;
    uint8_t paSectionNumber = 8;
    uint8_t paModeNumber = 3;
    TpcGearRecord gears[kGears];
    int16_t couplerLoss[3] = {};
    uint32_t paGainFrequencyKhz[kPaGainFrequencies] = {};
    TpcPaModeRecord paModes[kPaModes];
};

// The part of a smart-characterisation database group record the APT item reads.
struct CandidateGroup {
    uint32_t groupIdx = 0;
    uint32_t subGroupIdx = 0;
    uint8_t gearIdx = 0;
    uint16_t paBiasIdx = 0;
    uint8_t bwIdx = 0;
    uint8_t subBandIdx = 0;
};

struct TestCaseLink {
    uint16_t testCaseIdx = 0;
    std::vector<uint16_t> candidateGroupIdx;  // one per sub-case
    std::vector<uint16_t> paBlankIdx;         // one per sub-case
};

struct SearchItem {
    uint16_t verifyIdx = 0;
    uint16_t feBwIdx = 0;
    uint16_t blockCount = 0;
    uint32_t upperBwKhz = 0;
    uint32_t lowerBwKhz = 0;
    uint16_t maxCandidateNum = 0;
    float maxPowerDbm = 23.0f;
    uint8_t vpaMin[kGears] = {};
    uint8_t vpaMax[kGears] = {};
    std::vector<TpcTuningRecord> working;
    std::vector<TpcTuningRecord> saved;
    std::vector<TestCaseLink> links;
};

struct RouteEntry {
    uint16_t routeIdx = 0;
    uint16_t cid = 0;
    std::vector<SearchItem> items;
};

struct BandEntry {
    uint16_t band = 0;
    std::vector<RouteEntry> routes;
};

struct SearchEntry {
    uint8_t routeIdx = 0;
    uint8_t itemIdx = 0;
    uint8_t gearIdx = 0;
    uint8_t subBandIdx = 0;
    uint8_t linkIdx = 0;
    uint8_t subCaseIdx = 0;
};

enum GroupState : uint8_t { kSearching = 0, kFinished = 1, kExcluded = 2 };

struct VpaSearchGroup {
    uint32_t subGroupIdx = 0;
    uint8_t vpaMin = 0;
    uint8_t vpaMax = 0;
    uint8_t searchLow = 0;
    uint8_t searchHigh = 0;
    uint8_t currentVpa = 0;
    uint8_t state = kSearching;
    uint8_t lastRoundPass = 0;
    std::vector<SearchEntry> entries;
};

// ---- values ----

// value x 32 toward zero, when it fits a signed 16-bit field.
bool ToQ5(double value, int16_t* out);

// The code words of one gear from the ten tokens of a search range (address and data word
// pairs, hexadecimal, "0x" allowed). kBadToken: fewer than ten tokens; kLongToken: a token
// of more than kCwTokenChars characters, copied to `longToken` when given.
enum class CwParse { kOk, kBadToken, kLongToken, kDuplicateAddress };
CwParse ParseGearCodeWords(const std::vector<std::string>& tokens, GearCodeWords* out,
                           std::string* longToken = nullptr);

// The INI write-back texts: "0.9V,1.0V,..." for the levels and "1.09375,..." for the Prf.
std::string Dc2dcLevelText(const TpcGearRecord (&gears)[kGears]);
std::string PrfText(const TpcGearRecord (&gears)[kGears]);

// The 128-byte V9r entry of a record.
MmrfTxTuningRecord TuningEntryOf(const TpcTuningRecord& record);
// The requests that carry the entries (CID order), at most 465 a request.
std::vector<std::vector<std::pair<uint16_t, MmrfTxTuningRecord>>> TuningChunks(
    const std::map<uint16_t, MmrfTxTuningRecord>& entries);

// The distinct PA blanks in first-use order.
class PaBlankList {
  public:
    // The index of the blank, added when new; -1 when a new one would not fit the table.
    int IndexOf(uint16_t paBiasIdx, uint8_t bwIdx, uint8_t subBandIdx);
    size_t Count() const { return m_blanks.size(); }
    const PaCwBlank& At(size_t i) const { return m_blanks[i]; }

  private:
    std::vector<PaCwBlank> m_blanks;
};

// How one gear's candidate code words merged into the slots of its blank.
struct CwMerge {
    bool ok = true;
    bool addressMissing = false;  // a pair's address is no slot of the blank
    uint16_t missingAddress = 0;
    int skipped = 0;     // (0, 0) pairs of the candidate
    int emptySlots = 0;  // empty slots counted once per pair that is not skipped
};
// A pair with the slot's address takes its data and flags the slot when the data changes; the
// candidate must leave exactly as many pairs empty as the blank has empty slots.
CwMerge MergeGearCodeWords(const GearCodeWords& candidate, PaCwSlot (&slots)[kCwPairs]);

// The VPA of a group in a stage-1 round (from 1), which moves its search bounds.
uint8_t VpaOfRound(uint32_t round, VpaSearchGroup* group);

}  // namespace apt_smart
}  // namespace QUORCalibrationLibrary
