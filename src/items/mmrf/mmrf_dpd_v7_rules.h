#pragma once
// The rules of the seventh-generation DPD item that need no phone: reading the phone's DPD
// RF capability, choosing the bandwidths to calibrate, splitting them into the partial, start
// and result batches, the INI conversions of a bandwidth's initial values and the byte forms
// of the records the item exchanges with the phone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QUORCalibrationLibrary {

// ---- capability -------------------------------------------------------------------------

constexpr size_t kDpdV7CapabilityEntrySize = 48;
constexpr size_t kDpdV7CapabilityHeadSize = 4;
constexpr size_t kDpdV7CapabilityEntries = 100;    // the V7 record
constexpr size_t kDpdV7_2CapabilityEntries = 500;  // the V7_2 record
constexpr size_t kDpdV7CapabilitySize =
    kDpdV7CapabilityHeadSize + kDpdV7CapabilityEntries * kDpdV7CapabilityEntrySize;
constexpr size_t kDpdV7_2CapabilitySize =
    kDpdV7CapabilityHeadSize + kDpdV7_2CapabilityEntries * kDpdV7CapabilityEntrySize;
constexpr size_t kDpdV7MostBwPerRoute = 4;

// One band and component route of the capability.
struct DpdV7CapabilityEntry {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t bwCount = 0;
    uint16_t blkNum[kDpdV7MostBwPerRoute] = {};
    uint32_t bwBoundaryKhz[kDpdV7MostBwPerRoute] = {};
    uint32_t valid[kDpdV7MostBwPerRoute] = {};
};

// The entries of a capability record of `size` bytes: the head's count, held to the entries
// the record has room for and to `mostEntries`.
std::vector<DpdV7CapabilityEntry> DecodeDpdV7Capability(const uint8_t* record, size_t size,
                                                        size_t mostEntries);
void EncodeDpdV7Capability(const std::vector<DpdV7CapabilityEntry>& entries, uint8_t* record,
                           size_t size);

// The capability words of the handle's RF capability record that steer the item.
struct DpdV7CapabilityWords {
    uint32_t commandGeneration = 0;
    uint32_t specialFunctionBitmap = 0;

    // The generation with its two low bits cleared is 16 (LTE) or 4 (NR).
    bool UsesExtCommands(bool lte) const { return (commandGeneration & ~3u) == (lte ? 16u : 4u); }
    bool EnablesByRoute() const { return HasBits(1u << 2); }
    bool AddsTrValue() const { return HasBits(1u << 3); }
    bool UsesCapabilityV7_2() const { return HasBits(1u << 4); }

  private:
    bool HasBits(uint32_t bit) const {
        const uint32_t both = 1u | bit;
        return (specialFunctionBitmap & both) == both;
    }
};

// ---- bandwidth selection ----------------------------------------------------------------

// The largest bandwidth the per-block INI keys can describe (64 pa-gain compensations,
// 32 TR values and 12 edge values at most).
constexpr uint16_t kDpdV7MostBlocksPerBw = 4;

struct DpdV7BwInfo {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t blkNum = 0;
    uint32_t bwBoundaryKhz = 0;
    uint32_t routeIdxInBand = 0;
    uint32_t bwIdxInRoute = 0;
};

// The enabled-route lists per bandwidth index, in force only when `enabled`.
struct DpdV7RouteMap {
    bool enabled = false;
    std::map<uint32_t, std::vector<uint16_t>> routesByBw;
};

// Whether the route map lets a bandwidth through; `why` receives the log line of a refusal.
bool DpdV7RouteAllows(const DpdV7RouteMap& map, uint16_t compRoute, uint32_t bwIdx,
                      std::string* why);

struct DpdV7Selection {
    std::vector<DpdV7BwInfo> bwInfos;
    // The log lines of the bandwidths the route map left out, in order.
    std::vector<std::string> skipped;
    // Each bandwidth the route map was asked about, in order: whether it was kept, and its
    // index in `bwInfos` (kept) or in `skipped`.
    std::vector<std::pair<bool, size_t>> asked;
    // Set when a kept bandwidth has more blocks than a bandwidth can have; the text names
    // band, route and block count, and the selection stops there.
    std::string refusal;
};

// The walk the DPD generations share over a phone's route entries (`kBandwidths` slots each):
// per entry of a user band (compared as numbers), its valid bandwidths, counted among the valid
// ones only, that `allows` lets through (`why` takes the refusal's log line), with
// routeIdxInBand counting the band's earlier entries. A kept bandwidth of more blocks than a
// bandwidth can have stops the walk with a refusal naming `source`, band, route and blocks.
template <size_t kBandwidths, typename Entry>
DpdV7Selection SelectDpdBandwidths(
    const std::vector<Entry>& entries, const std::vector<uint8_t>& userBands, const char* source,
    const std::function<bool(uint16_t compRoute, uint32_t bwIdx, std::string* why)>& allows) {
    DpdV7Selection selection;
    std::map<uint16_t, uint32_t> entriesOfBand;
    for (const Entry& entry : entries) {
        bool userBand = false;
        for (uint8_t band : userBands) {
            userBand = userBand || band == entry.band;
        }
        if (!userBand) {
            continue;
        }
        const uint32_t routeIdx = entriesOfBand[entry.band]++;
        const size_t bwCount = entry.bwCount < kBandwidths ? entry.bwCount : kBandwidths;
        uint32_t k = 0;
        for (size_t i = 0; i < bwCount; ++i) {
            if (entry.valid[i] == 0) {
                continue;
            }
            std::string why;
            if (allows(entry.compRoute, k, &why)) {
                if (entry.blkNum[i] > kDpdV7MostBlocksPerBw) {
                    selection.refusal =
                        std::string(source) + " band " + std::to_string(entry.band) + " route " +
                        std::to_string(entry.compRoute) + " has " +
                        std::to_string(entry.blkNum[i]) + " blocks in one bandwidth, at most " +
                        std::to_string(kDpdV7MostBlocksPerBw);
                    return selection;
                }
                DpdV7BwInfo info;
                info.band = entry.band;
                info.compRoute = entry.compRoute;
                info.blkNum = entry.blkNum[i];
                info.bwBoundaryKhz = entry.bwBoundaryKhz[i];
                info.routeIdxInBand = routeIdx;
                info.bwIdxInRoute = k;
                selection.asked.push_back({true, selection.bwInfos.size()});
                selection.bwInfos.push_back(info);
            } else {
                selection.asked.push_back({false, selection.skipped.size()});
                selection.skipped.push_back(why);
            }
            ++k;
        }
    }
    return selection;
}

// The bandwidths of the user's bands in capability order.
DpdV7Selection SelectDpdV7Bandwidths(const std::vector<DpdV7CapabilityEntry>& entries,
                                     const std::vector<uint8_t>& userBands,
                                     const DpdV7RouteMap& map);

// The route map of "BW0_DPDK_ROUTE" to "BW3_DPDK_ROUTE" (up to 500 routes each, in their
// order); an empty value leaves its bandwidth without a list. `lines` receives the log line of
// each key, found or not.
DpdV7RouteMap BuildDpdV7RouteMap(const std::function<std::string(const char* key)>& read,
                                 const char* section, std::vector<std::string>* lines);

// The TPC table key of a bandwidth's wanted-power offset ("BAND1_BW0_TPC_WANTED_P_OFFSET",
// "BAND1_Route_CA0_BW0_TPC_WANTED_P_OFFSET", the NR forms with "n1") and the INI section of
// its compensation frequencies ("LTE BAND1 BW0 TPC", "LTE BAND1 CA0 BW0 TPC", "NR n1 ...").
std::string DpdV7TpcOffsetKey(bool lte, const DpdV7BwInfo& info);
std::string DpdV7TpcSectionName(bool lte, const DpdV7BwInfo& info);

// ---- batching ---------------------------------------------------------------------------

constexpr uint32_t kDpdV7PartialMostBlocks = 40;
constexpr uint32_t kDpdV7PartialMostBw = 40;
constexpr uint32_t kDpdV7StartMostBw = 90;
constexpr uint32_t kDpdV7ResultMostBlocks = 17;
constexpr uint32_t kDpdV7ResultMostBw = 17;

struct DpdV7Batch {
    size_t first = 0;
    size_t count = 0;
    uint32_t blocks = 0;
    bool last = false;
};

// Consecutive batches of at most `mostEntries` bandwidths and `mostBlocks` blocks; a batch is
// closed when the next bandwidth would not fit, and the last one whenever it holds a
// bandwidth. False, with `out` emptied, when one bandwidth alone exceeds `mostBlocks`.
bool PlanDpdV7Batches(const std::vector<DpdV7BwInfo>& bwInfos, uint32_t mostBlocks,
                      uint32_t mostEntries, std::vector<DpdV7Batch>* out);
// Rounds of at most 90 bandwidths, the last one flagged.
std::vector<DpdV7Batch> PlanDpdV7StartRounds(size_t bwCount);

// ---- conversions ------------------------------------------------------------------------

// dB to 1/32 dB, cut toward zero and held to 16 bits.
int16_t DpdV7Q5(double db);
// dB to 1/32 dB, rounded half away from zero and held to 16 bits.
int16_t DpdV7RoundedQ5(double db);
// The counted values are those before the first 0. The one nearest to the middle of the first
// and the last counted value (integer halving), the earlier on a tie; 0 when none counts.
uint32_t DpdV7MidRuleFrequency(const std::vector<uint32_t>& values);

// A comma list of numbers; at most `most` values are kept.
std::vector<double> DpdV7NumberList(const std::string& text, size_t most);
std::vector<std::string> DpdV7TextList(const std::string& text, size_t most);

// ---- records ----------------------------------------------------------------------------

constexpr size_t kDpdV7PaLevels = 6;
constexpr size_t kDpdV7BlockSize = 112;
constexpr size_t kDpdV7PlainBlockSize = 84;
constexpr size_t kDpdV7PartialBwRecordSize = 648;
constexpr size_t kDpdV7PartialBlockRecordSize = kDpdV7PartialMostBlocks * kDpdV7BlockSize;
constexpr size_t kDpdV7PlainBlockRecordSize = kDpdV7PartialMostBlocks * kDpdV7PlainBlockSize;
constexpr size_t kDpdV7PartialConfirmSize = 36;
constexpr size_t kDpdV7StartRequestSize = 1448;
constexpr size_t kDpdV7StartRequestExtSize = 1450;
constexpr size_t kDpdV7StartConfirmSize = 56;
constexpr size_t kDpdV7ResultRequestSize = 144;
constexpr size_t kDpdV7ResultConfirmSize = 56480;
constexpr size_t kDpdV7ResultBlockSize = 3304;
constexpr size_t kDpdV7StatusSize = 32;

// A bandwidth entry of the partial command and of the result confirm.
struct DpdV7BwEntry {
    uint8_t paSectionNumber = 0;
    uint16_t dpdModeThreshold = 0;
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t blkNum = 0;
    uint16_t calDone = 0;
    uint32_t bwBoundaryKhz = 0;
};

// One block of the partial command.
struct DpdV7Block {
    uint8_t dc2dcLevel[kDpdV7PaLevels] = {};
    int16_t prf[kDpdV7PaLevels] = {};
    int16_t paGain[kDpdV7PaLevels] = {};
    int16_t txCompPaGain[16] = {};
    int16_t txCompPaGainPa0Temperature[8] = {};
    int16_t trValue[8] = {};
    int16_t trEdge[3][2] = {};
};

void EncodeDpdV7BwEntry(const DpdV7BwEntry& entry, uint8_t* out16);
DpdV7BwEntry DecodeDpdV7BwEntry(const uint8_t* in16);
void EncodeDpdV7Block(const DpdV7Block& block, uint8_t* out112);
DpdV7Block DecodeDpdV7Block(const uint8_t* in112);

// The two records of one partial command, filled bandwidth by bandwidth.
struct DpdV7PartialRequest {
    uint8_t bwRecord[kDpdV7PartialBwRecordSize] = {};
    uint8_t blockRecord[kDpdV7PartialBlockRecordSize] = {};

    void Clear();
    uint16_t BwCount() const;
    // Appends the entry and its blocks from `firstBlock`; false when the bandwidths or blocks
    // would not fit.
    bool Add(uint16_t rat, const DpdV7BwEntry& entry, const std::vector<DpdV7Block>& blocks,
             uint32_t firstBlock);
    // The first 84 bytes of each of the 40 blocks.
    void PlainBlocks(uint8_t* out3360) const;
};

struct DpdV7StartEntry {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint16_t blkNum = 0;
    int16_t tpcWantedPowerOffset = 0;
    uint32_t bwBoundaryKhz = 0;
    uint32_t dpdCalFrequencyKhz = 0;
};

// The start request (1,448 bytes, or 1,450 with the performance-check word); false when more
// than 90 entries are given or `size` is short.
bool EncodeDpdV7StartRequest(uint16_t rat, bool last, const std::vector<DpdV7StartEntry>& entries,
                             bool ext, uint16_t performanceCheck, uint8_t* out, size_t size);
std::vector<DpdV7StartEntry> DecodeDpdV7StartEntries(const uint8_t* request, size_t size);

struct DpdV7StartConfirm {
    std::string statusMsg;
    uint16_t currBandNum = 0;
    uint16_t currRoute = 0;
    uint16_t currBlkNum = 0;
    uint16_t currBwNum = 0;
    int16_t paGain = 0;
    uint32_t currSubbandIdx = 0;
    uint32_t currGainIdx = 0;
};
DpdV7StartConfirm DecodeDpdV7StartConfirm(const uint8_t* in56);
void EncodeDpdV7StartConfirm(const DpdV7StartConfirm& confirm, uint8_t* out56);
// "Start DPD with error. status_msg: ..., curr_band_num: ..., ..., pa_gain: ...".
std::string DpdV7StartErrorText(const DpdV7StartConfirm& confirm);

// A status text of 32 bytes, read up to its terminator.
std::string DpdV7StatusText(const uint8_t* in32);
void PutDpdV7StatusText(const char* text, uint8_t* out32);

// ---- a bandwidth's initial values from its INI section ----------------------------------

// The text of a key of the bandwidth's DPD section, or the given default when it is absent.
using DpdV7KeyReader = std::function<std::string(const char* key, const char* defaultValue)>;

// A refused INI value: the code (2002), the log line and the status detail.
struct DpdV7IniFault {
    int32_t code = 0;
    std::string log;
    std::string detail;
};

// The partial entry of a bandwidth: its capability fields and "PA section number",
// "DPD mode threshold" and "Cal done".
DpdV7BwEntry BuildDpdV7BwEntry(const DpdV7KeyReader& read, const DpdV7BwInfo& info);

// The blk_num blocks of a bandwidth: the PA levels and the PA-0-temperature compensation in
// every block, the per-block compensation, TR values and TR edges in their own blocks. False
// with `fault` filled when a list has the wrong count or a supply text is outside
// "0.1V" to "5.2V".
bool BuildDpdV7Blocks(const DpdV7KeyReader& read, const char* section, uint16_t blkNum,
                      std::vector<DpdV7Block>* blocks, DpdV7IniFault* fault);

// ---- results --------------------------------------------------------------------------

// One block of the result confirm (3,304 bytes).
struct DpdV7ResultBlock {
    uint8_t dc2dcLevel[kDpdV7PaLevels] = {};
    int16_t prf[kDpdV7PaLevels] = {};
    int16_t paGain[kDpdV7PaLevels] = {};
    int16_t txCompPaGain[16] = {};
    int16_t txCompPaGainPa0Temperature[8] = {};
    int16_t norm[8][kDpdV7PaLevels] = {};
    uint32_t lutGain[8][kDpdV7PaLevels][3][3] = {};
    int16_t trValue[8] = {};
    struct EdgeRow {
        int16_t norm[2][kDpdV7PaLevels] = {};
        uint32_t lutGain[2][kDpdV7PaLevels][3][3] = {};
        int16_t trEdge[2] = {};
    } edge[3];
};

void EncodeDpdV7ResultBlock(const DpdV7ResultBlock& block, uint8_t* out3304);
DpdV7ResultBlock DecodeDpdV7ResultBlock(const uint8_t* in3304);

// The bandwidths a result request asks for.
struct DpdV7ResultAsk {
    uint16_t band = 0;
    uint16_t compRoute = 0;
    uint32_t bwBoundaryKhz = 0;
};
// False when more than 17 are given or `size` is short of 144 bytes.
bool EncodeDpdV7ResultRequest(uint16_t rat, const std::vector<DpdV7ResultAsk>& asks, uint8_t* out,
                              size_t size);
std::vector<DpdV7ResultAsk> DecodeDpdV7ResultRequest(const uint8_t* in, size_t size);

// The head of a result confirm: its status text, its count and the bandwidth results.
struct DpdV7ResultHead {
    std::string statusMsg;
    uint16_t bwCount = 0;
    std::vector<DpdV7BwEntry> bandwidths;  // min(bwCount, 17) of them
};
DpdV7ResultHead DecodeDpdV7ResultHead(const uint8_t* confirm, size_t size);
// The status, count, bandwidth results and block results into a 56,480-byte confirm.
bool EncodeDpdV7ResultConfirm(const DpdV7ResultHead& head,
                              const std::vector<DpdV7ResultBlock>& blocks, uint8_t* out,
                              size_t size);

// Empty when every bandwidth result answers the bandwidth asked for at its place (band, route
// and boundary), the blocks of each fit the confirm's 17 and each blk_num is the one the
// capability gave; otherwise the text of the mismatch. The count is checked apart.
std::string DpdV7ResultMismatch(const std::vector<DpdV7BwInfo>& asked, size_t first,
                                const DpdV7ResultHead& head);

// The keys of a bandwidth's calibration-data section in the order written, with their texts:
// integers in decimal, real values with five decimals, lists joined by ",".
std::vector<std::pair<std::string, std::string>> DpdV7ResultSectionKeys(
    const DpdV7BwEntry& bandwidth, const std::vector<DpdV7ResultBlock>& blocks);

// ---- prepared commands of the lab operations ---------------------------------------------

// febwIdx 0, 1 and 2 name the bandwidth boundaries 20000, 60000 and 100000 kHz.
constexpr uint32_t kDpdV7LabBoundariesKhz[] = {20000, 60000, 100000};
// The first bandwidth of this route at the boundary febwIdx names; -1 when there is none.
int DpdV7FindLabBandwidth(const std::vector<DpdV7BwInfo>& bwInfos, uint16_t compRoute,
                          uint16_t febwIdx);
// The route-map index of a bandwidth in the lab operations: band 79 counts from 1.
uint32_t DpdV7LabRouteIndex(const DpdV7BwInfo& info);

// The partial commands prepared once, with each bandwidth's place in them, patched between the
// runs of a lab tuning.
class DpdV7PreparedCommands {
  public:
    struct Place {
        uint16_t cmdIdx = 0;
        uint16_t bwIdxInCmd = 0;
        uint32_t firstBlock = 0;
    };
    // The entry and blocks of bandwidth `index`; may throw, which leaves nothing prepared.
    using Builder =
        std::function<void(size_t index, DpdV7BwEntry* entry, std::vector<DpdV7Block>* blocks)>;
    using Keep = std::function<bool(size_t index)>;

    // Drops what was prepared, then prepares the bandwidths `keep` lets through, opening a
    // new command whenever 40 blocks or 40 bandwidths would be passed. All or nothing: when
    // `build` throws, nothing stays prepared and the exception goes on. False, with nothing
    // prepared, when a bandwidth has more blocks than a command holds.
    bool Prepare(uint16_t rat, const std::vector<DpdV7BwInfo>& bwInfos, const Keep& keep,
                 const Builder& build);
    void Reset();

    size_t CommandCount() const { return m_commands.size(); }
    const DpdV7PartialRequest& Command(size_t cmdIdx) const { return *m_commands[cmdIdx]; }
    // The place of bandwidth `index`, or null when it was not prepared.
    const Place* PlaceOf(size_t index) const;
    // The bandwidth indices of command `cmdIdx`, ascending.
    std::vector<size_t> BandwidthsOf(size_t cmdIdx) const;

    // The supply texts "%.1fV" of the six single-precision voltages into the PA levels of the
    // bandwidth's first block; the level table's 3000 for a text outside 0.1 V to 5.2 V.
    // False when the bandwidth was not prepared.
    bool SetVoltage(size_t index, const double vcc[kDpdV7PaLevels]);

  private:
    std::vector<std::unique_ptr<DpdV7PartialRequest>> m_commands;
    std::map<size_t, Place> m_places;
};

}  // namespace QUORCalibrationLibrary
