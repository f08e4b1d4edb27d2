#pragma once
// The rules of the ET V5 PA-bias lab tuning as values: the phone's PA-bias band info and the
// route maps made from it, the per-FE-route PA-bias setting tables read from the CFG text, the
// manual route choice, the candidates of a setting number, the PA-bias programming request and
// the gain-compression bytes of a route record. No phone, no instrument.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace QUORCalibrationLibrary {
namespace et_bias_v5 {

inline constexpr int kSubbands = 8;
inline constexpr int kLuts = 3;
inline constexpr int kRegisters = 5;
inline constexpr uint8_t kModeSupportedBit = 2;
inline constexpr uint8_t kNormalPath = 0;
inline constexpr uint8_t kCcaPath = 2;

inline constexpr size_t kBandInfoBytes = 2802;
inline constexpr int kMaxBandGroups = 25;
inline constexpr int kMaxFeRoutesPerGroup = 6;
inline constexpr int kMaxCompRoutesPerFeRoute = 6;

inline constexpr size_t kPaBiasRequestBytes = 53002;
inline constexpr size_t kPaBiasEntryBytes = 106;
inline constexpr size_t kMaxPaBiasEntries = 500;
inline constexpr size_t kMaxCandidates = 100;
inline constexpr size_t kMaxManualPairs = 100;

// One FE-route entry of the phone's band info.
struct FeRouteEntry {
    uint16_t feRoute = 0;
    std::vector<uint16_t> compRoutes;
    uint8_t normalFlags = 0;
    uint8_t ccaFlags = 0;
    bool NormalSupported() const { return (normalFlags & kModeSupportedBit) != 0; }
    bool CcaSupported() const { return (ccaFlags & kModeSupportedBit) != 0; }
};
struct BandGroup {
    uint16_t band = 0;
    std::vector<FeRouteEntry> entries;
};
using BandInfo = std::vector<BandGroup>;

// Reads the 2,802-byte confirm. Counts beyond the record's room are taken as the room (the
// phone cannot describe more than it holds).
BandInfo DecodeBandInfo(const uint8_t* bytes, size_t size);
// The confirm the phone sends for `info` (groups, entries and comp routes cut to the room).
std::vector<uint8_t> EncodeBandInfo(const BandInfo& info);

// The first entry of `route` decides; path 0 asks the normal flag, any other the CCA flag.
bool IsFeRouteModeSupported(const BandInfo& info, uint16_t feRoute, uint8_t path);

struct CompRouteInfo {
    uint16_t feRoute = 0;
    bool normalSupported = false;
    bool ccaSupported = false;
};
struct CompRouteBand {
    uint16_t compRoute = 0;
    uint16_t band = 0;
    bool operator==(const CompRouteBand& o) const {
        return compRoute == o.compRoute && band == o.band;
    }
};
struct FeRouteLists {
    std::vector<CompRouteBand> normal;
    std::vector<CompRouteBand> cca;
};
struct RouteMaps {
    std::map<uint16_t, CompRouteInfo> compRoutes;
    std::map<uint16_t, FeRouteLists> feRoutes;
};
// The band of a comp route in the phone's ET capability for one mode, if it lists it enabled.
using CapabilityBand = std::function<std::optional<uint16_t>(uint16_t compRoute)>;
// The maps of the entries flagged for at least one mode; the first insertion of a key wins.
// A comp route gets into a mode's list only when the capability lists it for that mode and the
// entry is flagged for it; its band is the capability's.
RouteMaps BuildRouteMaps(const BandInfo& info, const CapabilityBand& normalBand,
                         const CapabilityBand& ccaBand);

// The CFG text of the item: (section, key) -> the value text, nullopt when the key is absent.
using ConfigText =
    std::function<std::optional<std::string>(const std::string& section, const std::string& key)>;

inline constexpr const char* kSweepSection = "LTE ET PA Bias Tuning Sweep Settings";
inline constexpr const char* kGcSection = "LTE ET Bias Tuning GC Settings";
inline constexpr const char* kVoltageSection = "LTE ET Bias Tuning VPA VAB Settings";
inline constexpr const char* kSettingSection = "LTE ET PA Bias Settings";
inline constexpr const char* kDetermineSection = "LTE Bias Tuning Determination Results Settings";

// Five register values from "0X.." tokens: the first two characters of a token are dropped and
// the rest read as hexadecimal, kept to 16 bits; a token of two characters or fewer is 0; up
// to five tokens of at most 9 characters (a longer one is read from its first 9); missing 0.
std::array<uint32_t, kRegisters> ParseRegisterValues(const std::string& text);

// The values of one mode of one LUT.
struct LutValues {
    std::array<float, kSubbands> gc{};
    float vpaMax = 0.0f;
    float vpaMin = 0.0f;
    std::array<float, kSubbands> vabMin{};
};
struct ModeValues {
    LutValues lut0;  // LUTs 0 and 1
    LutValues lut2;
};
using RegisterSetting = std::array<uint32_t, kRegisters>;
struct PaBiasSettingTable {
    uint16_t feRoute = 0;
    uint16_t band = 0;
    ModeValues normal;
    ModeValues cca;
    std::array<uint32_t, kRegisters> addresses{};
    std::vector<RegisterSetting> normalSettings;
    std::vector<RegisterSetting> ccaSettings;
};
using SettingTables = std::map<uint16_t, PaBiasSettingTable>;

// A refusal with the code and the log text the run reports.
struct Refusal {
    uint32_t code = 0;
    std::string message;
};

// The tables of every FE-route entry of `info` (first met wins); a route without any setting
// gets none. `cca_in_use` is set when an entry is flagged for CCA. A gain compression that the
// record's signed 1/16-dB byte cannot hold, or a voltage whose 0.1-V code leaves 16 bits, is
// refused (1002).
std::optional<Refusal> ReadSettingTables(const BandInfo& info, const ConfigText& cfg,
                                         uint32_t settingCount, SettingTables* tables,
                                         bool* ccaInUse);

struct ManualChoice {
    std::vector<uint16_t> feRoutes;
    std::vector<uint8_t> paths;
    bool ccaInUse = false;
    std::vector<std::string> skipped;  // the warning of each pair the phone does not support
    std::string accepted;              // "route%d (path%d) " of each accepted pair
};
// The manual (FE route, path) pairs the phone supports, in configured order (at most 100).
std::optional<Refusal> ChooseManualPairs(const std::vector<uint16_t>& routes,
                                         const std::vector<uint16_t>& paths, const BandInfo& info,
                                         ManualChoice* choice);
// The subbands switched on by "LTE_ET_Bias_Manual_Subband_Index" (values 0-7; others ignored).
std::array<bool, kSubbands> SubbandSwitches(const std::vector<int>& indices);

// "Determine_Mode": 0 to 3; modes 2 and 3 read the DUT current and need a power supply.
std::optional<Refusal> CheckDetermineMode(int mode, bool hasPowerSupply);

struct Candidate {
    uint16_t feRoute = 0;
    uint8_t mode = 0;
    bool operator==(const Candidate& o) const { return feRoute == o.feRoute && mode == o.mode; }
};
// Whether the route's list of `mode` holds setting `n` (1-based); a missing route or an empty
// list of the asked mode is refused (1002).
std::optional<Refusal> HasPaBiasSetting(const SettingTables& tables, uint16_t feRoute, uint8_t mode,
                                        uint32_t n, bool* has);
// The candidates of setting `n`: automatic mode walks the band info (normal before CCA per
// entry), manual mode the accepted pairs. An (FE route, mode) is a candidate once; more than
// 100 candidates are refused (3000).
std::optional<Refusal> BuildCandidates(const BandInfo& info, const SettingTables& tables,
                                       const ManualChoice* manual, uint32_t n,
                                       std::vector<Candidate>* out);

// A voltage's 0.1-V code: trunc(v * 10 + 0.5).
uint16_t VoltageCode(float volts);
// The 53,002-byte programming request of setting `n` for `candidates`.
std::optional<Refusal> EncodePaBiasRequest(const std::vector<Candidate>& candidates,
                                           const SettingTables& tables, uint32_t n,
                                           std::vector<uint8_t>* request);

// The gain-compression bytes of a route record (byte 3 s + l): LUTs 0 and 1 from the LUT0
// values, LUT 2 from the LUT2 values, of the CCA values for path 2 and the normal ones
// otherwise; 1/16 dB truncated toward zero.
std::array<int8_t, kSubbands * kLuts> GainCompBytes(const PaBiasSettingTable& table, uint8_t path);

// The ET K chunks of `records` route records: 74 a chunk, the last flagged.
struct Chunk {
    size_t first = 0;
    size_t count = 0;
    bool last = false;
};
inline constexpr size_t kRecordsPerChunk = 74;
std::vector<Chunk> PlanChunks(size_t records);

}  // namespace et_bias_v5
}  // namespace QUORCalibrationLibrary
