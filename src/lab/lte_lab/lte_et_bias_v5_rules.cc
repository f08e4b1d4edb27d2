/*
 * Reads the PA-bias configuration, decides which FE route and path pairs are to be tuned, and
 * packs the byte blocks that carry band information, bias settings and gain compensation. Decoded
 * band info drives the rest: ReadSettingTables builds a table per supported route, then
 * BuildCandidates picks the pairs that own setting n, and EncodePaBiasRequest writes their values
 * out. Numeric ranges are checked while the text is read, so the later encoders convert without
 * checking again. Problems come back as a Refusal and an empty optional means success. Output
 * arguments may be partly filled when a refusal is returned.
 */
#include "lab/lte_lab/lte_et_bias_v5_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "lab/lte_lab/lte_et_gc_search_v5_rules.h"

namespace QUORCalibrationLibrary {
namespace et_bias_v5 {

namespace {

constexpr uint32_t kCfgInvalid = 1002;
constexpr uint32_t kTooManyCandidates = 3000;
// Four bytes of band and entry count plus six entries of 18 bytes: 4 + 6 * 18 = 112.
constexpr size_t kGroupBytes = 112;
constexpr size_t kEntryBytes = 18;
// Two prefix characters and seven hex digits, which keeps the parsed number within 32 bits so that
// strtoul cannot saturate.
constexpr size_t kMaxTokenChars = 9;

// Builds the value byte by byte, low byte first, so the result depends on neither the host's byte
// order nor the pointer's alignment.
uint16_t U16At(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Counterpart of U16At; bits above the low 16 are dropped, so callers must pass values that
// already fit.
void PutU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Formats with a single conversion may be used as well, since printf evaluates surplus arguments
// and ignores them. Text past 255 characters is cut.
std::string Printf(const char* format, int a, int b = 0) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    size_t start = 0;
    // The comparison includes the end of the text so that a trailing comma yields a last empty
    // token. Empty tokens are kept because position carries meaning: "1, ,3" gives "1", "" and
    // "3", leaving 3 in the third place.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            comma = text.size();
        }
        std::string token = text.substr(start, comma - start);
        const size_t first = token.find_first_not_of(" \t");
        const size_t last = token.find_last_not_of(" \t");
        tokens.push_back(first == std::string::npos ? std::string()
                                                    : token.substr(first, last - first + 1));
        start = comma + 1;
    }
    // An empty or blank text would otherwise count as one empty token, which ReadFloats would read
    // as a 0 in the first place.
    if (tokens.size() == 1 && tokens[0].empty()) {
        tokens.clear();
    }
    return tokens;
}

std::string Text(const ConfigText& cfg, const char* section, const std::string& key,
                 const char* fallback) {
    // The fallback applies only when the key is absent. A key that is present with an empty value
    // gives an empty string, not the default.
    std::optional<std::string> value = cfg(section, key);
    return value ? *value : std::string(fallback);
}

Refusal Invalid(const char* section, const std::string& key, const std::string& value) {
    return {kCfgInvalid,
            "Section:[" + std::string(section) + "], Keyword:" + key + ", value:" + value};
}

// The key `format` names for an FE route and LUT.
std::string RouteKey(uint16_t feRoute, int lut, const char* format) {
    char key[96];
    std::snprintf(key, sizeof key, format, feRoute, lut);
    return key;
}

// Reads a float list into `out` (up to its size; the rest keeps 0) and checks each value.
template <size_t N>
std::optional<Refusal> ReadFloats(const ConfigText& cfg, const char* section,
                                  const std::string& key, const char* fallback,
                                  bool (*valid)(float), std::array<float, N>* out) {
    const std::string text = Text(cfg, section, key, fallback);
    std::vector<std::string> tokens = Tokens(text);
    for (size_t i = 0; i < N && i < tokens.size(); ++i) {
        (*out)[i] = std::strtof(tokens[i].c_str(), nullptr);
        // The check sees the parsed number, and strtof gives 0 for text that is not a number, so
        // such a token is judged as 0. The refusal quotes the whole list, not just the token at
        // fault.
        if (!valid((*out)[i])) {
            return Invalid(section, key, text);
        }
    }
    return std::nullopt;
}

// Asks the same conversion that GainCompBytes performs later, so a gain that has no byte form is
// refused while its key can still be named.
bool GcFits(float db) {
    return et_gc_search_v5::GcSixteenths(db).has_value();
}
bool VoltageFits(float volts) {
    // Same rounding as VoltageCode, kept in double so the range can be tested before narrowing. A
    // voltage of -0.1 gives trunc(-0.5), which counts as 0 and passes, while -0.2 gives -1 and is
    // refused. NaN fails both comparisons and is refused too.
    const double code = std::trunc(static_cast<double>(volts) * 10.0 + 0.5);
    return code >= 0.0 && code <= 65535.0;
}

std::optional<Refusal> ReadLut(const ConfigText& cfg, uint16_t feRoute, int lut, bool cca,
                               LutValues* out) {
    // CCA and normal operation have separate keys, and the gain default differs as well: 1.25
    // against 0.125 per sub-band.
    const std::string gcKey =
        RouteKey(feRoute, lut,
                 cca ? "ET_LTE_FE_Route%d_Fixed_LUT%d_CCA_GC" : "ET_LTE_FE_Route%d_Fixed_LUT%d_GC");
    const char* gcDefault = cca ? "1.25,1.25,1.25,1.25,1.25,1.25,1.25,1.25"
                                : "0.125,0.125,0.125,0.125,0.125,0.125,0.125,0.125";
    if (auto r = ReadFloats(cfg, kGcSection, gcKey, gcDefault, GcFits, &out->gc)) {
        return r;
    }
    std::array<float, 1> one{};
    if (auto r = ReadFloats(cfg, kVoltageSection,
                            RouteKey(feRoute, lut,
                                     cca ? "ET_LTE_FE_Route%d_Fixed_LUT%d_VPAMAX_CCA"
                                         : "ET_LTE_FE_Route%d_Fixed_LUT%d_VPAMAX"),
                            "3.4", VoltageFits, &one)) {
        return r;
    }
    out->vpaMax = one[0];
    // The one-element buffer is reused, and ReadFloats leaves it alone when the value is empty.
    // Without this reset an empty VPAMIN would silently take over the VPAMAX just read.
    one[0] = 0.0f;
    if (auto r = ReadFloats(cfg, kVoltageSection,
                            RouteKey(feRoute, lut,
                                     cca ? "ET_LTE_FE_Route%d_Fixed_LUT%d_VPAMIN_CCA"
                                         : "ET_LTE_FE_Route%d_Fixed_LUT%d_VPAMIN"),
                            "1.6", VoltageFits, &one)) {
        return r;
    }
    out->vpaMin = one[0];
    return ReadFloats(cfg, kVoltageSection,
                      RouteKey(feRoute, lut,
                               cca ? "ET_LTE_FE_Route%d_Fixed_LUT%d_VABMIN_CCA"
                                   : "ET_LTE_FE_Route%d_Fixed_LUT%d_VABMIN"),
                      "2.2,2.2,2.2,2.2,2.2,2.2,2.2,2.2", VoltageFits, &out->vabMin);
}

void ReadSettings(const ConfigText& cfg, uint16_t feRoute, bool cca, uint32_t settingCount,
                  std::vector<RegisterSetting>* out) {
    // Keys are numbered from 1 and reading stops at the first missing one, so setting n is always
    // found at position n - 1. If settings 1, 2 and 4 exist, only two are stored.
    for (uint32_t n = 1; n <= settingCount; ++n) {
        char key[96];
        std::snprintf(key, sizeof key,
                      cca ? "ET_LTE_FE_Route%d_PA_bias_sweep_CCA_setting%u"
                          : "ET_LTE_FE_Route%d_PA_bias_sweep_setting%u",
                      feRoute, n);
        std::optional<std::string> text = cfg(kSettingSection, key);
        if (!text) {
            return;  // the numbering ends at its first gap
        }
        out->push_back(ParseRegisterValues(*text));
    }
}

// Anything other than the CCA path selects the normal values.
const ModeValues& ValuesOf(const PaBiasSettingTable& table, uint8_t mode) {
    return mode == kCcaPath ? table.cca : table.normal;
}

}  // namespace

// The block has a group count in two bytes, then fixed-size groups, each with a band, an entry
// count and fixed-size entries. A buffer that is too short gives an empty list before anything is
// read.
BandInfo DecodeBandInfo(const uint8_t* bytes, size_t size) {
    BandInfo info;
    if (size < kBandInfoBytes) {
        return info;
    }
    // Counts taken from the bytes are clamped to the layout's limits, here and at the two inner
    // levels, so a large count cannot push the reads past the slots.
    const int groups = std::min<int>(U16At(bytes), kMaxBandGroups);
    for (int g = 0; g < groups; ++g) {
        // Slots have a fixed stride whether or not they are full. Group 1 starts at byte 2 + 112 =
        // 114, and its first entry at 118.
        const uint8_t* group = bytes + 2 + kGroupBytes * g;
        BandGroup out;
        out.band = U16At(group);
        const int entries = std::min<int>(U16At(group + 2), kMaxFeRoutesPerGroup);
        for (int e = 0; e < entries; ++e) {
            const uint8_t* entry = group + 4 + kEntryBytes * e;
            FeRouteEntry fe;
            fe.feRoute = U16At(entry);
            const int comps = std::min<int>(U16At(entry + 2), kMaxCompRoutesPerFeRoute);
            for (int c = 0; c < comps; ++c) {
                fe.compRoutes.push_back(U16At(entry + 4 + 2 * c));
            }
            fe.normalFlags = entry[16];
            fe.ccaFlags = entry[17];
            out.entries.push_back(fe);
        }
        info.push_back(out);
    }
    return info;
}

std::vector<uint8_t> EncodeBandInfo(const BandInfo& info) {
    // Unused slots stay zero. Groups, entries and comp routes beyond the layout's limits are left
    // out, and the written counts are the clamped ones, so DecodeBandInfo reads back just what was
    // stored.
    std::vector<uint8_t> bytes(kBandInfoBytes, 0);
    const size_t groups = std::min<size_t>(info.size(), kMaxBandGroups);
    PutU16(bytes.data(), static_cast<uint32_t>(groups));
    for (size_t g = 0; g < groups; ++g) {
        uint8_t* group = bytes.data() + 2 + kGroupBytes * g;
        PutU16(group, info[g].band);
        const size_t entries = std::min<size_t>(info[g].entries.size(), kMaxFeRoutesPerGroup);
        PutU16(group + 2, static_cast<uint32_t>(entries));
        for (size_t e = 0; e < entries; ++e) {
            const FeRouteEntry& fe = info[g].entries[e];
            uint8_t* entry = group + 4 + kEntryBytes * e;
            PutU16(entry, fe.feRoute);
            const size_t comps = std::min<size_t>(fe.compRoutes.size(), kMaxCompRoutesPerFeRoute);
            PutU16(entry + 2, static_cast<uint32_t>(comps));
            for (size_t c = 0; c < comps; ++c) {
                PutU16(entry + 4 + 2 * c, fe.compRoutes[c]);
            }
            entry[16] = fe.normalFlags;
            entry[17] = fe.ccaFlags;
        }
    }
    return bytes;
}

// The first entry with this FE route decides, even if a later band group lists the route with
// other flags. A path other than the normal one is answered from the CCA flag, and an unlisted
// route is unsupported.
bool IsFeRouteModeSupported(const BandInfo& info, uint16_t feRoute, uint8_t path) {
    for (const BandGroup& group : info) {
        for (const FeRouteEntry& entry : group.entries) {
            if (entry.feRoute == feRoute) {
                return path == kNormalPath ? entry.NormalSupported() : entry.CcaSupported();
            }
        }
    }
    return false;
}

RouteMaps BuildRouteMaps(const BandInfo& info, const CapabilityBand& normalBand,
                         const CapabilityBand& ccaBand) {
    RouteMaps maps;
    for (const BandGroup& group : info) {
        for (const FeRouteEntry& entry : group.entries) {
            if (!entry.NormalSupported() && !entry.CcaSupported()) {
                continue;
            }
            const CompRouteInfo routeInfo{entry.feRoute, entry.NormalSupported(),
                                          entry.CcaSupported()};
            FeRouteLists lists;
            for (uint16_t comp : entry.compRoutes) {
                // The comp route is recorded before its band is looked up, so one for which
                // neither lookup gives a band still appears here while being absent from the
                // per-path lists.
                maps.compRoutes.emplace(comp, routeInfo);
                if (entry.CcaSupported()) {
                    if (std::optional<uint16_t> band = ccaBand(comp)) {
                        lists.cca.push_back({comp, *band});
                    }
                }
                if (entry.NormalSupported()) {
                    if (std::optional<uint16_t> band = normalBand(comp)) {
                        lists.normal.push_back({comp, *band});
                    }
                }
            }
            maps.feRoutes.emplace(entry.feRoute, lists);
        }
    }
    return maps;
}

// Each value is a hex number after a two-character prefix, which is skipped without being checked.
// Missing tokens leave their register at 0, and tokens beyond the register count are ignored.
std::array<uint32_t, kRegisters> ParseRegisterValues(const std::string& text) {
    std::array<uint32_t, kRegisters> values{};
    std::vector<std::string> tokens = Tokens(text);
    for (size_t i = 0; i < tokens.size() && i < static_cast<size_t>(kRegisters); ++i) {
        const std::string token = tokens[i].substr(0, kMaxTokenChars);
        // Nothing remains after the prefix, so the register keeps 0; this also keeps the pointer
        // below from stepping past the end of a shorter token.
        if (token.size() <= 2) {
            continue;
        }
        const unsigned long value = std::strtoul(token.c_str() + 2, nullptr, 16);
        // Keeps the low 16 bits, which is what PutU16 can store later: "0x12345" becomes 0x2345.
        values[i] = static_cast<uint32_t>(value & 0xFFFFu);
    }
    return values;
}

// Starts from an empty store and stops at the first value out of range. The flag behind ccaInUse
// is only ever raised here, so the caller has to clear it first; the pointer may be null.
std::optional<Refusal> ReadSettingTables(const BandInfo& info, const ConfigText& cfg,
                                         uint32_t settingCount, SettingTables* tables,
                                         bool* ccaInUse) {
    tables->clear();
    for (const BandGroup& group : info) {
        for (const FeRouteEntry& entry : group.entries) {
            PaBiasSettingTable table;
            table.feRoute = entry.feRoute;
            table.band = group.band;
            if (entry.NormalSupported() || entry.CcaSupported()) {
                // A CCA-only route needs its addresses too: without them its values would go to
                // register 0.
                char key[64];
                std::snprintf(key, sizeof key, "ET_LTE_FE_Route%d_PA_bias_ADDR", entry.feRoute);
                table.addresses = ParseRegisterValues(
                    Text(cfg, kSettingSection, key, "0X00,0X00,0X00,0X00,0X00"));
            }
            if (entry.NormalSupported()) {
                // LUTs 0 and 2 are the ones read from the configuration; EncodePaBiasRequest and
                // GainCompBytes reuse the LUT 0 values for LUT 1.
                if (auto r = ReadLut(cfg, entry.feRoute, 0, false, &table.normal.lut0)) {
                    return r;
                }
                if (auto r = ReadLut(cfg, entry.feRoute, 2, false, &table.normal.lut2)) {
                    return r;
                }
                ReadSettings(cfg, entry.feRoute, false, settingCount, &table.normalSettings);
            }
            if (entry.CcaSupported()) {
                if (ccaInUse != nullptr) {
                    *ccaInUse = true;
                }
                if (auto r = ReadLut(cfg, entry.feRoute, 0, true, &table.cca.lut0)) {
                    return r;
                }
                if (auto r = ReadLut(cfg, entry.feRoute, 2, true, &table.cca.lut2)) {
                    return r;
                }
                ReadSettings(cfg, entry.feRoute, true, settingCount, &table.ccaSettings);
            }
            // A route without any setting gets no table, which HasPaBiasSetting later reports as a
            // refusal. Its voltages and gains were still read and checked above.
            if (!table.normalSettings.empty() || !table.ccaSettings.empty()) {
                tables->emplace(entry.feRoute, table);
            }
        }
    }
    return std::nullopt;
}

std::optional<Refusal> ChooseManualPairs(const std::vector<uint16_t>& routes,
                                         const std::vector<uint16_t>& paths, const BandInfo& info,
                                         ManualChoice* choice) {
    *choice = ManualChoice{};
    // Routes and paths are parallel lists paired by position, so differing lengths leave no way to
    // match them.
    if (routes.size() != paths.size()) {
        return Refusal{kCfgInvalid,
                       Printf("The count of route (%d) and path (%d) for manual mode are "
                              "inconsistent",
                              static_cast<int>(routes.size()), static_cast<int>(paths.size()))};
    }
    for (size_t i = 0; i < routes.size(); ++i) {
        // Tested before the cast to one byte, since a path of 258 would otherwise turn into 2. A
        // wrong path type refuses the whole choice, whereas a pair the target does not support is
        // only noted and skipped.
        if (paths[i] != kNormalPath && paths[i] != kCcaPath) {
            return Refusal{kCfgInvalid,
                           Printf("No support the path type(%d) in the [", paths[i]) +
                               "LTE_ET_Bias_Manual_Path].Tool only support path0 and path2"};
        }
        const uint8_t path = static_cast<uint8_t>(paths[i]);
        if (!IsFeRouteModeSupported(info, routes[i], path)) {
            choice->skipped.push_back(
                Printf("It is manual mode: Skip FeRoute(%d), path(%d), due to target not "
                       "supportting.",
                       routes[i], path));
            continue;
        }
        if (choice->feRoutes.size() >= kMaxManualPairs) {
            continue;  // the lists hold 100 pairs
        }
        choice->feRoutes.push_back(routes[i]);
        choice->paths.push_back(path);
        choice->ccaInUse = choice->ccaInUse || path == kCcaPath;
        choice->accepted += Printf("route%d (path%d) ", routes[i], path);
    }
    // Reached when both lists were empty or every pair was skipped, so success means at least one
    // pair was accepted.
    if (choice->feRoutes.empty()) {
        return Refusal{kCfgInvalid,
                       "It is manual mode. But tool cannot get the route and path info."};
    }
    return std::nullopt;
}

std::array<bool, kSubbands> SubbandSwitches(const std::vector<int>& indices) {
    std::array<bool, kSubbands> on{};
    // Only the first eight list positions are considered, and indices outside the sub-band range
    // are ignored. The list 0, 3, 9 switches on sub-bands 0 and 3, and an empty list leaves all
    // off.
    for (size_t i = 0; i < indices.size() && i < static_cast<size_t>(kSubbands); ++i) {
        if (indices[i] >= 0 && indices[i] < kSubbands) {
            on[static_cast<size_t>(indices[i])] = true;
        }
    }
    return on;
}

std::optional<Refusal> CheckDetermineMode(int mode, bool hasPowerSupply) {
    if (mode < 0 || mode > 3) {
        return Refusal{
            kCfgInvalid,
            Printf("Determine mode(%d) is not defined.(Tool supports the mode0~mode3).", mode)};
    }
    // Modes 2 and 3 rank settings by measured current, so they depend on a power supply; modes 0
    // and 1 use ACLR alone.
    if (mode >= 2 && !hasPowerSupply) {
        return Refusal{kCfgInvalid, Printf("Determine mode(%d) : please select the correct power "
                                           "supply for this determine mode.",
                                           mode)};
    }
    return std::nullopt;
}

// Separates two cases: a route with no settings at all for the mode is refused, while one with
// fewer than n settings succeeds with has set to false. With three settings, n = 4 gives false and
// the route just drops out of that round. Comparing sizes is enough because ReadSettings leaves no
// gaps.
std::optional<Refusal> HasPaBiasSetting(const SettingTables& tables, uint16_t feRoute, uint8_t mode,
                                        uint32_t n, bool* has) {
    *has = false;
    auto it = tables.find(feRoute);
    if (it == tables.end()) {
        return Refusal{kCfgInvalid,
                       Printf("FE route(%d) cannot find the PA bias setting table in the [LTE ET "
                              "PA Bias Settings]",
                              feRoute)};
    }
    if (mode == kNormalPath) {
        if (it->second.normalSettings.empty()) {
            return Refusal{kCfgInvalid,
                           Printf("FE route(%d)-Normal Mode,  it cannot find the PA bias setting "
                                  "table in the [LTE ET PA Bias Settings]",
                                  feRoute)};
        }
        *has = it->second.normalSettings.size() >= n;
    } else if (mode == kCcaPath) {
        if (it->second.ccaSettings.empty()) {
            return Refusal{kCfgInvalid,
                           Printf("FE route(%d)-CCA Mode,  it cannot find the PA bias setting "
                                  "table in the [LTE ET PA Bias Settings]",
                                  feRoute)};
        }
        *has = it->second.ccaSettings.size() >= n;
    }
    return std::nullopt;
}

std::optional<Refusal> BuildCandidates(const BandInfo& info, const SettingTables& tables,
                                       const ManualChoice* manual, uint32_t n,
                                       std::vector<Candidate>* out) {
    out->clear();
    // Shared by the manual and automatic branches, so both follow the same rules for missing
    // settings, repeats and the limit. Repeats are dropped before the limit is tested, so a route
    // listed twice cannot trigger the refusal on a full list.
    auto offer = [&](uint16_t feRoute, uint8_t mode) -> std::optional<Refusal> {
        bool has = false;
        if (auto r = HasPaBiasSetting(tables, feRoute, mode, n, &has)) {
            return r;
        }
        const Candidate candidate{feRoute, mode};
        // A route listed in several band groups is programmed and measured once a setting.
        if (!has || std::find(out->begin(), out->end(), candidate) != out->end()) {
            return std::nullopt;
        }
        if (out->size() >= kMaxCandidates) {
            return Refusal{kTooManyCandidates,
                           Printf("More than %d candidates of the pa bias setting (%d)",
                                  static_cast<int>(kMaxCandidates), static_cast<int>(n))};
        }
        out->push_back(candidate);
        return std::nullopt;
    };
    // A null manual choice means every supported route, in band order, with the normal path ahead
    // of the CCA path for each entry.
    if (manual == nullptr) {
        for (const BandGroup& group : info) {
            for (const FeRouteEntry& entry : group.entries) {
                if (entry.NormalSupported()) {
                    if (auto r = offer(entry.feRoute, kNormalPath)) {
                        return r;
                    }
                }
                if (entry.CcaSupported()) {
                    if (auto r = offer(entry.feRoute, kCcaPath)) {
                        return r;
                    }
                }
            }
        }
        return std::nullopt;
    }
    for (size_t i = 0; i < manual->feRoutes.size(); ++i) {
        if (auto r = offer(manual->feRoutes[i], manual->paths[i])) {
            return r;
        }
    }
    return std::nullopt;
}

// Gives tenths of a volt, rounded: 3.4 becomes 34 and 1.25 becomes 13. The cast is defined only
// for results that fit 16 bits, which VoltageFits ensures for configured values.
uint16_t VoltageCode(float volts) {
    return static_cast<uint16_t>(std::trunc(static_cast<double>(volts) * 10.0 + 0.5));
}

std::optional<Refusal> EncodePaBiasRequest(const std::vector<Candidate>& candidates,
                                           const SettingTables& tables, uint32_t n,
                                           std::vector<uint8_t>* request) {
    // Clearing the whole block zeroes unused entries and the leading count. The count is written
    // only after every entry succeeded, so a refused request still says 0 entries.
    request->assign(kPaBiasRequestBytes, 0);
    const size_t count = std::min(candidates.size(), kMaxPaBiasEntries);
    for (size_t e = 0; e < count; ++e) {
        const Candidate& candidate = candidates[e];
        auto it = tables.find(candidate.feRoute);
        if (it == tables.end()) {
            return Refusal{kCfgInvalid,
                           Printf("FE route(%d) cannot find the PA bias setting table in the [LTE "
                                  "ET PA Bias Settings]",
                                  candidate.feRoute)};
        }
        const PaBiasSettingTable& table = it->second;
        const std::vector<RegisterSetting>& settings =
            candidate.mode == kCcaPath ? table.ccaSettings : table.normalSettings;
        // Settings are numbered from 1, so 0 is refused along with numbers past the end; otherwise
        // settings[n - 1] would read outside the vector.
        if (n == 0 || n > settings.size()) {
            return Refusal{kCfgInvalid,
                           Printf("FE route(%d) cannot find the PA bias setting table in the [LTE "
                                  "ET PA Bias Settings]",
                                  candidate.feRoute)};
        }
        const ModeValues& values = ValuesOf(table, candidate.mode);
        uint8_t* entry = request->data() + 2 + kPaBiasEntryBytes * e;
        PutU16(entry, candidate.feRoute);
        PutU16(entry + 2, candidate.mode);
        PutU16(entry + 4, 15);
        for (int l = 0; l < kLuts; ++l) {
            const LutValues& lut = l == 2 ? values.lut2 : values.lut0;
            for (int s = 0; s < kSubbands; ++s) {
                // Each sub-band takes six bytes, one 16-bit code per LUT. Sub-band 2 with LUT 1
                // lands at 6 + 12 + 2 = 20, and the eight sub-bands end at 54, where the vpaMax
                // codes begin.
                PutU16(entry + 6 + 6 * s + 2 * l, VoltageCode(lut.vabMin[static_cast<size_t>(s)]));
            }
            PutU16(entry + 54 + 2 * l, VoltageCode(lut.vpaMax));
            PutU16(entry + 60 + 2 * l, VoltageCode(lut.vpaMin));
        }
        const RegisterSetting& setting = settings[n - 1];
        // Writes address and value pairs of four bytes each and goes through the registers twice,
        // so pairs 5 to 9 repeat pairs 0 to 4. The last pair ends at byte 106 of the entry.
        for (int p = 0; p < 2 * kRegisters; ++p) {
            PutU16(entry + 66 + 4 * p, table.addresses[static_cast<size_t>(p % kRegisters)]);
            PutU16(entry + 68 + 4 * p, setting[static_cast<size_t>(p % kRegisters)]);
        }
    }
    PutU16(request->data(), static_cast<uint32_t>(count));
    return std::nullopt;
}

std::array<int8_t, kSubbands * kLuts> GainCompBytes(const PaBiasSettingTable& table, uint8_t path) {
    const ModeValues& values = ValuesOf(table, path);
    std::array<int8_t, kSubbands * kLuts> bytes{};
    for (int s = 0; s < kSubbands; ++s) {
        // The values were refused at parse when the byte cannot hold them.
        const int8_t lut0 =
            et_gc_search_v5::GcSixteenths(values.lut0.gc[static_cast<size_t>(s)]).value_or(0);
        const int8_t lut2 =
            et_gc_search_v5::GcSixteenths(values.lut2.gc[static_cast<size_t>(s)]).value_or(0);
        // Three bytes per sub-band in LUT order, the second repeating LUT 0 for LUT 1. Sub-band 2
        // fills bytes 6, 7 and 8.
        bytes[static_cast<size_t>(3 * s)] = lut0;
        bytes[static_cast<size_t>(3 * s + 1)] = lut0;
        bytes[static_cast<size_t>(3 * s + 2)] = lut2;
    }
    return bytes;
}

// Splits the records into consecutive ranges, of which only the final one is flagged as last. One
// record more than kRecordsPerChunk gives two chunks, the second holding a single record. With no
// records there is no chunk, and so none marked last.
std::vector<Chunk> PlanChunks(size_t records) {
    std::vector<Chunk> chunks;
    for (size_t first = 0; first < records; first += kRecordsPerChunk) {
        const size_t count = std::min(kRecordsPerChunk, records - first);
        chunks.push_back({first, count, first + count == records});
    }
    return chunks;
}

}  // namespace et_bias_v5
}  // namespace QUORCalibrationLibrary
