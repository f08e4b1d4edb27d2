/*
 * Runs the functionality check in two stages. ParseCalibrationConfig builds m_bandPlan, a tree of
 * band, route, FEBW and CBW, from the phone's parameter pieces filtered by the cfg, and hangs test
 * case indices on its CBWs. StartCalibration confirms the waveforms, then walks the tree at each
 * temperature and measures every frequency first with the OTFC LUT and then with the Default LUT.
 * m_cursor carries the current position to the presetting, measuring and reporting steps, and
 * m_results collects one frequency's results until WriteDecisionRow judges them. Errors leave as a
 * thrown CQuorErrorStatus.
 */
#include "lab/func_check/mmrf_func_check.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "foundation/common/file_helpers.h"
#include "foundation/log/quor_log.h"
#include "handle_view/item_log_files.h"
#include "lab/et_lab/et_lab_tuning_v7_rules.h"
#include "lab/func_check/func_check_config_rows.h"
#include "lab/smart/nr_tool_spec.h"
#include "lab/smart/smart_char_rules.h"
#include "target/mmrf_adjusted_tx_power_agent.h"
#include "target/mmrf_rf_v7_cap_class.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace rows = func_check_rows;
using func_check::FuncCheckBand;
using func_check::FuncCheckCbw;
using func_check::FuncCheckFebw;
using func_check::FuncCheckRoute;
using func_check::FuncCheckTestCase;

namespace {

constexpr unsigned int kParameterTimeoutMs = 10000;
// A phone that never marks its last piece would hold the run for ever.
constexpr int kMostParameterPieces = 100;
constexpr size_t kMostBands = 200;
constexpr size_t kMostRoutes = 200;
constexpr size_t kMostTemperatures = 8;
constexpr uint16_t kMostCheckTimes = 500;
constexpr int kTestCaseSections = 256;
// Counts readings, not consecutive ones: WaitForChamber does not reset its counter when the
// temperature drifts out again. With a 1000 ms wait between readings, 60 of them take at least 59
// seconds.
constexpr int kChamberInTolerance = 60;
constexpr uint32_t kDynamicQueryTxVerifyIdx = 1;
// BuildRouteMap refuses any other record size, because its field offsets hold only for this
// layout.
constexpr size_t kTxVerifyRecordSize = 28;
const char* const kLteCbwNames[6] = {"1M4", "3M", "5M", "10M", "15M", "20M"};

// Takes the row by value, so filling in the section and key leaves the shared table row unchanged.
// The strings are handed on as C pointers; callers here keep them alive through the read, either
// as locals or by using the row within the same expression.
ConfigRow At(ConfigRow row, const std::string& section, const std::string& key) {
    row = InSection(row, section.c_str());
    row.key = key.c_str();
    return row;
}

// A bandwidth without an LTE index yields the fallback index instead of an error, so callers
// always get a usable number.
uint8_t LteBwIdx(double mhz) {
    return smart_char::LteBandwidthIndex(mhz).value_or(smart_char::kLteBandwidthFallback);
}

}  // namespace

// Every ratField other than kRatLte becomes kRatNr before it reaches the base class, so each Lte()
// branch in this class has just two cases.
CMmrfFuncCheck::CMmrfFuncCheck(IItemHandle* owner, uint32_t handleId, uint16_t ratField,
                               const FuncCheckVariant& variant)
    : CMmrfEtLabCommonV7(owner, handleId, ratField == kRatLte ? kRatLte : kRatNr),
      m_variant(variant),
      m_ratName(ratField == kRatLte ? "LTE" : "NR"),
      m_wait([](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
    // The banner arrays hold the LTE text at 0 and the NR text at 1.
    const int r = Lte() ? 0 : 1;
    ICommonInterface::m_startBanner = variant.startBanner[r];
    ICommonInterface::m_endBanner = variant.endBanner[r];
    m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(variant.startCode);
    m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(variant.endCode);
    const E_RAT_INDEX_T rat = Lte() ? RAT_INDEX_LTE : RAT_INDEX_NR;
    ErrorStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
    InfoStatus().SetRatItemMode(rat, ITEM_INDEX_TUNING, MODE_INDEX_NONE);
}

CMmrfFuncCheck::~CMmrfFuncCheck() = default;

// Does not return. Code after a call relies on that, for example LimitList, which dereferences its
// optional right after the check. The error is stored in ErrorStatus() first, and the thrown
// object is built from it.
void CMmrfFuncCheck::Throw(int32_t code, const std::string& detail) {
    ErrorStatus().SetError(code, detail.c_str());
    throw CQuorErrorStatus(ErrorStatus());
}

// Logs the line and throws it with code 1002, so like Throw it does not return; validation code
// needs no return or else after it.
void CMmrfFuncCheck::CfgError(const std::string& line) {
    LogError(GetHandleId(), "%s", line.c_str());
    Throw(1002, line);
}

// Copies the cursor as it stands, so the result describes the frequency or CBW being worked on at
// the time of the call and must be taken before the cursor moves on.
func_check::RowPlace CMmrfFuncCheck::Place() const {
    func_check::RowPlace p;
    p.band = m_cursor.band;
    p.compRoute = m_cursor.compRoute;
    p.febw = m_cursor.febw;
    p.cbwMhz = m_cursor.cbwMhz;
    p.freqKhz = m_cursor.freqKhz;
    return p;
}

void CMmrfFuncCheck::AddLine(const std::string& section, const std::string& line) {
    Owner().AddReportLine(section, line);
}

// ---- configuration ----

void CMmrfFuncCheck::ParseCalibrationConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::ParseCalibrationConfig()", m_variant.className);
    // Needed before the steps below: the generation selects the CBW table in TakeEntry, the key
    // format of the wanted power offsets and the record layout of the route map.
    m_generation = static_cast<uint8_t>(Owner().GetModemGenerationByLteCapability() & 0xFF);
    // The parsing steps append to these three lists, so a second parse without the clearing would
    // double the plan, the test cases and the temperatures.
    m_bandPlan.clear();
    m_testCases.clear();
    m_temperatures.clear();
    // The order matters. The general settings give the band and route lists and the UnitTest flag
    // that QueryParameters uses; test cases can only attach to the plan it has built; and
    // ReadMaxTxPowers translates routes through the map that BuildRouteMap fills.
    ParseGeneralSettings();
    QueryParameters();
    ParseCommonConfig();
    ParseTestCaseConfig();
    CheckBandTestCase();
    ReadWantedPowerOffsets();
    BuildRouteMap();
    ReadMaxTxPowers();
}

void CMmrfFuncCheck::PopulateInitialValues() {
    Log(GetHandleId(), "%s::PopulateInitialValues()", m_variant.className);
}

void CMmrfFuncCheck::ParseGeneralSettings() {
    const uint32_t id = GetHandleId();
    TIniFile* cfg = Owner().GetCfg();
    ConfigReader reader(cfg, ErrorStatus());
    const std::string section = func_check::FormatLine(m_variant.generalSection, m_ratName);
    const auto logged = [&](const std::string& key, const ConfigRow& row) {
        Log(id, "[%s] %s = %s", section.c_str(), key.c_str(), reader.Raw(row, nullptr).c_str());
    };
    const std::string bandKey = func_check::FormatLine("%s_BAND", m_ratName);
    const ConfigRow bandRow = At(rows::kBands, section, bandKey);
    logged(bandKey, bandRow);
    m_configuredBands.clear();
    for (int32_t b : reader.IntegerList(bandRow, nullptr, kMostBands)) {
        m_configuredBands.push_back(static_cast<uint16_t>(b));
    }
    // An empty band list would filter out every entry the phone reports, so the run ends here with
    // the key named.
    if (m_configuredBands.empty()) {
        CfgError(func_check::FormatLine("No %s band specified for test in cfg [%s] %s =", m_ratName,
                                        section.c_str(), bandKey.c_str()));
    }
    bool anyRoute = false;
    // The index is the FEBW index: TakeEntry looks up an entry's route in the list with the index
    // that FebwOf gives. A single list may be empty, which drops all routes of that FEBW; only
    // four empty lists are an error.
    for (int f = 0; f < 4; ++f) {
        const std::string key = func_check::FormatLine(m_variant.routeKey, f);
        const ConfigRow row = At(rows::kRoutes, section, key);
        logged(key, row);
        m_routeLists[f].clear();
        for (int32_t r : reader.IntegerList(row, nullptr, kMostRoutes)) {
            m_routeLists[f].push_back(static_cast<uint16_t>(r));
        }
        anyRoute = anyRoute || !m_routeLists[f].empty();
    }
    if (!anyRoute) {
        // Overwrites the character at position 2, so BW0_DPDK_ROUTE is shown as BWx_DPDK_ROUTE and
        // stands for all four keys. This relies on the route key format starting with "BW" and the
        // digit.
        CfgError(func_check::FormatLine(
            "No any route specified for test in cfg [%s] %s =", section.c_str(),
            func_check::FormatLine(m_variant.routeKey, 0).replace(2, 1, "x").c_str()));
    }
    const ConfigRow temperatures = InSection(rows::kTemperatures, section.c_str());
    logged("Temperature", temperatures);
    // CheckFunctionality makes one pass per entry even with the chamber disabled; the value then
    // serves only to label the log and the report sections. An empty list means no pass at all.
    for (int32_t t : reader.IntegerList(temperatures, nullptr, kMostTemperatures)) {
        m_temperatures.push_back(static_cast<int16_t>(t));
    }
    // Keeps the low byte of the number; the code later only asks whether it is zero.
    const auto flag = [&](const char* key) {
        return static_cast<uint8_t>(reader.Integer(At(rows::kGeneralFlag, section, key)) & 0xFF);
    };
    m_chamberEnable = flag("Temperature Chamber Enable");
    m_pause = flag("Pause");
    m_syncFree = flag("SyncFree");
    m_unitTest = flag("UnitTest");
}

namespace {

// The parameter set the check takes without asking the phone ("UnitTest").
void FillUnitTestPiece(bool lte, DpdSmartCharParamCnfHeader* header,
                       DpdSmartCharParamEntry* entries) {
    // One phone entry reduced to a single CBW column: `column` selects the row of freqKhz that
    // receives the three frequencies.
    struct Row {
        uint16_t band, route;
        uint32_t boundary;
        int column;
        uint32_t freqs[3];
    };
    // Band 41 appears twice in the NR rows with the same route but boundaries of 20000 and 60000
    // kHz, so TakeEntry's merging into one route with two FEBWs is exercised as well.
    static constexpr Row kLte[] = {{1, 0, 20000, 2, {1920000, 1950000, 1980000}},
                                   {41, 26, 20000, 2, {2496000, 2500000, 2690000}}};
    static constexpr Row kNr[] = {{1, 0, 20000, 2, {1930000, 1950000, 1970000}},
                                  {41, 30, 20000, 5, {2510000, 2593000, 2670000}},
                                  {41, 30, 60000, 5, {2530000, 2593000, 2660000}}};
    const Row* rowsOf = lte ? kLte : kNr;
    const int count = lte ? 2 : 3;
    // A nonzero isLastCmd ends the loop in QueryParameters after this one piece.
    header->status = 1;
    header->isLastCmd = 1;
    header->totalBwNum = static_cast<uint16_t>(count);
    for (int i = 0; i < count; ++i) {
        entries[i].band = rowsOf[i].band;
        entries[i].compRoute = rowsOf[i].route;
        entries[i].bwBoundaryKhz = rowsOf[i].boundary;
        // The caller has zeroed the entries, so all other columns stay empty and the zero after
        // the third frequency, where the column has more slots, ends the list.
        std::copy(std::begin(rowsOf[i].freqs), std::end(rowsOf[i].freqs),
                  entries[i].freqKhz[rowsOf[i].column]);
    }
}

}  // namespace

// Collects the parameters piece by piece until one is marked as the last, handing each entry to
// TakeEntry. The same buffer serves every piece. In unit test mode the built-in piece takes the
// place of the phone's answer and the rest of the path is the same.
void CMmrfFuncCheck::QueryParameters() {
    const uint32_t id = GetHandleId();
    auto entries = std::make_unique<DpdSmartCharParamEntry[]>(kDpdSmartCharParamEntries);
    Log(id, "==== DPD SMART CHAR Parameter ====");
    int entryIndex = 0;
    for (int piece = 0;; ++piece) {
        if (piece == kMostParameterPieces) {
            CfgError(func_check::FormatLine(
                "QUOR_MMRf_GetDpdSmartCharParameter_r: no last piece after %d pieces",
                kMostParameterPieces));
        }
        Owner().CheckIfUserTerminate();
        DpdSmartCharParamCnfHeader header{};
        // TakeEntry reads a column up to its first zero, so frequencies left over from the
        // previous piece would be taken as part of a shorter new one.
        std::memset(entries.get(), 0, sizeof(DpdSmartCharParamEntry) * kDpdSmartCharParamEntries);
        if (m_unitTest) {
            FillUnitTestPiece(Lte(), &header, entries.get());
        } else {
            const DpdSmartCharParamReq request{m_ratIndex};
            Calls()
                .WithFailureAction([this, id](int32_t answer) {
                    const std::string line =
                        func_check::FormatLine("QUOR_MMRf_GetDpdSmartCharParameter_r(%d) %s",
                                               static_cast<int>(answer), TargetErrorText(answer));
                    LogError(id, "%s", line.c_str());
                    Throw(1002, line);
                })
                .QUOR_MMRf_GetDpdSmartCharParameter_r(static_cast<int>(id), kParameterTimeoutMs,
                                                      &request, &header, entries.get());
            // The call itself can succeed while the phone reports status 0, which is a refusal
            // with its reason in statusText.
            if (header.status == 0) {
                // One byte longer than the field and zero-filled, so the text is terminated even
                // when statusText uses its full length.
                char text[sizeof header.statusText + 1] = {};
                std::memcpy(text, header.statusText, sizeof header.statusText);
                CfgError(func_check::FormatLine("MMRF_TEST_GET_DPD_SMART_CHAR_PARAM_%s", text));
            }
            Log(id, "is_last_cmd = %d, total_bw_num = %d", header.isLastCmd, header.totalBwNum);
        }
        // totalBwNum comes from the phone; the cap keeps the loop inside the buffer, and entries
        // counted beyond it are not taken.
        const int count = std::min<int>(header.totalBwNum, kDpdSmartCharParamEntries);
        for (int i = 0; i < count; ++i) {
            // entryIndex runs on across pieces and appears only in the log, where it identifies
            // the entry within the whole query.
            TakeEntry(entries[static_cast<size_t>(i)], entryIndex++);
        }
        if (header.isLastCmd != 0) {
            break;
        }
    }
}

// Filters one phone entry by boundary, configured band and the route list of its FEBW, then merges
// it into m_bandPlan. An entry that fails a filter is dropped and the run goes on, so phone data
// outside the configured selection is no error.
void CMmrfFuncCheck::TakeEntry(const DpdSmartCharParamEntry& entry, int entryIndex) {
    const uint32_t id = GetHandleId();
    Log(id, "band=%d, comp_route=%d, bw_boundary_khz=%d", entry.band, entry.compRoute,
        static_cast<int>(entry.bwBoundaryKhz));
    for (int k = 0; k < kDpdSmartCharCbwColumns; ++k) {
        std::string values;
        for (uint32_t f : entry.freqKhz[k]) {
            values += func_check::FormatLine("%u,", f);
        }
        Log(id, "    CBW %d: %s", k, values.c_str());
    }
    if (Lte() && entry.bwBoundaryKhz > 20000) {
        Log(id, "    skip bw_boundary_khz > 20000");
        return;
    }
    if (std::find(m_configuredBands.begin(), m_configuredBands.end(), entry.band) ==
        m_configuredBands.end()) {
        return;
    }
    const auto febwOf = func_check::FebwOf(entry.band, entry.bwBoundaryKhz);
    if (!febwOf) {
        Log(id, "Unsupported bw_boundary_khz(%u)", entry.bwBoundaryKhz);
        return;
    }
    // The route list depends on the boundary: the same comp route can be wanted at one FEBW and
    // dropped at another.
    const std::vector<uint16_t>& routes = m_routeLists[febwOf->febwIdx];
    if (std::find(routes.begin(), routes.end(), entry.compRoute) == routes.end()) {
        Log(id, "Not specified in %s",
            func_check::FormatLine(m_variant.routeKey, febwOf->febwIdx).c_str());
        return;
    }
    FuncCheckFebw febw;
    febw.febwIdx = febwOf->febwIdx;
    febw.bwBoundaryKhz = entry.bwBoundaryKhz;
    for (int k = 0; k < kDpdSmartCharCbwColumns; ++k) {
        const double mhz = func_check::CbwTableMhz(m_generation, febwOf->row, k);
        // NrBandwidthToIndex answers 0xFF for a bandwidth it does not know, which is above
        // kNrBandwidths (13), so the column is left out. The kept columns retain their own k as
        // cbwIdx, so the indices can have gaps.
        if (!Lte() && func_check::NrBandwidthToIndex(mhz) >= func_check::kNrBandwidths) {
            Log(id, "skip CBW %.1fMHz", mhz);
            continue;
        }
        FuncCheckCbw cbw;
        cbw.bandwidthMhz = mhz;
        cbw.cbwIdx = static_cast<uint16_t>(k);
        // Zero ends the list: {1930000, 1950000, 1970000, 0} gives three frequencies, and anything
        // after the zero is ignored. Their positions here become the subband indices that
        // WriteDecisionRow records and DefaultRow turns back into frequencies.
        for (int slot = 0; slot < kDpdSmartCharFreqsPerColumn && entry.freqKhz[k][slot] != 0;
             ++slot) {
            Log(id, "Append subband i: %d, cbwIdx: %d, freqIdx: %d", entryIndex, k, slot);
            cbw.subbandFreqsKhz.push_back(entry.freqKhz[k][slot]);
        }
        // Columns without a frequency are not kept, but the FEBW itself is added to the plan below
        // even when no CBW remains; the later loops then simply find nothing to do in it.
        if (!cbw.subbandFreqsKhz.empty()) {
            febw.cbws.push_back(cbw);
            Log(id, "Append CBW febwIdx: %d, cbwIdx: %d", febw.febwIdx, k);
        }
    }
    // Merges by band, then by route, and appends the FEBW without comparing it to those already
    // there. Band 41 route 30 at 20000 and again at 60000 kHz becomes one band with one route and
    // two FEBWs; a repeated boundary would also be added again.
    for (size_t b = 0; b < m_bandPlan.size(); ++b) {
        if (m_bandPlan[b].band != entry.band) {
            continue;
        }
        for (size_t r = 0; r < m_bandPlan[b].routes.size(); ++r) {
            if (m_bandPlan[b].routes[r].compRoute == entry.compRoute) {
                m_bandPlan[b].routes[r].febws.push_back(febw);
                Log(id, "Append FEBW bandIdx: %d, routeIdx: %d", static_cast<int>(b),
                    static_cast<int>(r));
                return;
            }
        }
        m_bandPlan[b].routes.push_back(FuncCheckRoute{entry.compRoute, {febw}});
        Log(id, "Append FEBW");
        Log(id, "Append route bandIdx: %d", static_cast<int>(b));
        return;
    }
    m_bandPlan.push_back(FuncCheckBand{entry.band, {FuncCheckRoute{entry.compRoute, {febw}}}});
    Log(id, "Append FEBW");
    Log(id, "Append route");
    Log(id, "Append band bandIdx: %d", static_cast<int>(m_bandPlan.size() - 1));
}

// Reads a list of at least `count` numbers. A non-null `fixed` is parsed in place of the cfg text,
// and the key then only serves the error message.
std::vector<double> CMmrfFuncCheck::LimitList(ConfigReader& reader, const std::string& section,
                                              const char* key, size_t count, const char* fixed) {
    const std::string text =
        fixed != nullptr ? fixed : reader.Text(At(rows::kLimitText, section, key), nullptr);
    const std::optional<std::vector<double>> values = func_check::ParseLimitList(text, count);
    if (!values) {
        CfgError(func_check::FormatLine("Cfg's [%s] (%s) value is invalid, need %d items",
                                        section.c_str(), key, static_cast<int>(count)));
    }
    return *values;
}

void CMmrfFuncCheck::ParseCommonConfig() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::ParseCommonConfig()", m_variant.className);
    TIniFile* cfg = Owner().GetCfg();
    ConfigReader reader(cfg, ErrorStatus());
    const std::string section = func_check::FormatLine(m_variant.commonSection, m_ratName);
    const auto u16 = [&](const char* key, int32_t fallback) {
        return static_cast<uint16_t>(
            reader.Integer(At(rows::kU16, section, key), nullptr, fallback));
    };
    const auto i16 = [&](const char* key) {
        return static_cast<int16_t>(reader.Integer(At(rows::kI16, section, key)));
    };
    // The average counts below fall back to 1 and the instrument times and maximum check count to
    // 10, while the spur RBW and VBW fall back to 0.
    m_retryCount =
        static_cast<uint32_t>(reader.Integer(InSection(rows::kRetryCount, section.c_str())));
    m_testAverageCount = u16("Test_Average_Count", 1);
    m_spurAverageCount = u16("Spur_Test_Average_Count", 1);
    m_spurExpectedPower = i16("Spur_Test_Expected_Power");
    m_spurMixerLevelOffset = i16("Spur_Test_Mixer_Level_offset");
    m_spurRbw = u16("Spur_Test_RBW(1KHz)", 0);
    m_spurVbw = u16("Spur_Test_VBW(1KHz)", 0);
    const std::vector<double> fl = LimitList(reader, section, "Spur_Test_FL_Scale", 2);
    const std::vector<double> fr = LimitList(reader, section, "Spur_Test_FR_Scale", 2);
    std::copy(fl.begin(), fl.end(), m_spurFlScale);
    std::copy(fr.begin(), fr.end(), m_spurFrScale);
    // Only LTE has spur offsets per channel bandwidth; k is both the index into kLteCbwNames and
    // the row of the offset arrays, so the two must keep the same order.
    if (Lte()) {
        for (int k = 0; k < 6; ++k) {
            const std::string flKey =
                func_check::FormatLine("Spur_Test_CBW_%s_FL_offset", kLteCbwNames[k]);
            const std::string frKey =
                func_check::FormatLine("Spur_Test_CBW_%s_FR_offset", kLteCbwNames[k]);
            const std::vector<double> a = LimitList(reader, section, flKey.c_str(), 2);
            const std::vector<double> b = LimitList(reader, section, frKey.c_str(), 2);
            std::copy(a.begin(), a.end(), m_spurCbwFlOffset[k]);
            std::copy(b.begin(), b.end(), m_spurCbwFrOffset[k]);
        }
    }
    const size_t n = m_variant.limitEntries;
    // Repeats one value to the list length of the variant: with n = 3, fixed("-30") gives
    // "-30,-30,-30", which passes the same parser as a cfg list.
    const auto fixed = [n](const char* value) {
        std::string text;
        for (size_t i = 0; i < n; ++i) {
            text += (i > 0 ? "," : "") + std::string(value);
        }
        return text;
    };
    func_check::Limits& l = m_limits;
    // The last of the n entries is the one that counts: with n = 3, "1,2,3" gives a tolerance of
    // 3. The EUTRA, UTRA and SEM limits below come from fixed text, so they are -30, -33, -36 and
    // 0 whatever the cfg holds.
    l.powerTolerance = LimitList(reader, section, "Power Tolerance(dB)", n).back();
    l.eutra = LimitList(reader, section, "EUTRA Spec(dBc)", n, fixed("-30").c_str()).back();
    l.utra1 = LimitList(reader, section, "UTRA1 Spec(dBc)", n, fixed("-33").c_str()).back();
    l.utra2 = LimitList(reader, section, "UTRA2 Spec(dBc)", n, fixed("-36").c_str()).back();
    for (int k = 0; k < 4; ++k) {
        l.semMargin[k] =
            LimitList(reader, section, "SEM Margin Spec(dB)", n, fixed("0").c_str()).back();
    }
    l.evmSpec = LimitList(reader, section, "EVM Spec(%)", n).back();
    l.currentSpec = LimitList(reader, section, "Current Spec(mA)", n).back();
    l.spurSpec = LimitList(reader, section, "Spur Spec(dBm)", n).back();
    struct Single {
        const char* key;
        double* out;
    };
    // Pairs each key with the limit it fills, so the presence check and the reading below walk the
    // same table and a new limit needs one added row.
    const Single singles[] = {
        {"Worst_Noise_Margin_Spec(dB)", &l.worstNoiseMargin},
        {"Extreme_Worst_Noise_Margin_Spec(dB)", &l.extremeWorstNoiseMargin},
        {"Extreme_EVM_Spec(%)", &l.extremeEvm},
        {"Worst_Noise_Margin_Variation_Spec(dB)", &l.worstNoiseMarginVariation},
        {"EVM_Variation_Spec(%)", &l.evmVariation},
        {"bypass_mean_worst_noise_margin_thr_otfc_default", &l.bypassMeanWorstNoiseMargin},
        {"mean_worst_noise_margin_thr_otfc_default", &l.meanWorstNoiseMargin},
        {"mean_evm_thr_otfc_default", &l.meanEvm}};
    bool absent = false;
    // Goes through all keys before throwing, so one run logs every missing limit. Without a cfg
    // each of them counts as missing.
    for (const Single& s : singles) {
        if (cfg == nullptr || !cfg->KeyExists(section.c_str(), s.key)) {
            LogError(id, "Cfg's [%s] (%s) value does not exist", section.c_str(), s.key);
            absent = true;
        }
    }
    if (absent) {
        Throw(1002, func_check::FormatLine("Cfg's [%s] limits missing", section.c_str()));
    }
    for (const Single& s : singles) {
        *s.out = reader.Real(At(rows::kSingleLimit, section, s.key));
    }
    m_instrDelayMeasTime = u16("Instr Delay Meas Time(ms)", 10);
    m_instrMeasInterval = u16("Instr Meas Interval Time(ms)", 10);
    m_checkTimesMax = u16("Functionality_check_times_max", 10);
    l.variationFailNum =
        static_cast<uint8_t>(reader.Integer(InSection(rows::kVariationFailNum, section.c_str())));
    if (Lte()) {
        // LTE only: the last digit may be 0, 1 or 2, so 10, 11 and 12 are accepted and 13 is
        // refused. The interval below must be a whole multiple of 10: 20 passes, 25 does not.
        if (m_instrDelayMeasTime % 10 > 2) {
            CfgError(func_check::FormatLine("Cfg's [%s] (%s) value should be 10*N + 0/1/2",
                                            section.c_str(), "Instr Delay Meas Time(ms)"));
        }
        if (m_instrMeasInterval % 10 != 0) {
            CfgError(func_check::FormatLine("Cfg's [%s] (%s) value should be 10*N", section.c_str(),
                                            "Instr Meas Interval Time(ms)"));
        }
    }
    // A larger configured count is lowered to 500 without an error.
    m_checkTimesMax = std::min(m_checkTimesMax, kMostCheckTimes);
}

void CMmrfFuncCheck::ParseTestCaseConfig() {
    Log(GetHandleId(), "%s::ParseTestCaseConfig()", m_variant.className);
    TIniFile* cfg = Owner().GetCfg();
    // Tries every number from 1 to 256, so gaps in the numbering do no harm. The section name says
    // DPD for both variants, which therefore read the same test cases. Without a cfg no case is
    // read, and CheckBandTestCase then reports the first planned band.
    for (int n = 1; n <= kTestCaseSections && cfg != nullptr; ++n) {
        const std::string section = func_check::FormatLine(
            "%s DPD Functionality RF KPI Meas NSFT Test Case_%d", m_ratName, n);
        if (cfg->SectionExists(section.c_str())) {
            ParseTestCaseSection(cfg, section, static_cast<uint16_t>(n));
        }
    }
}

// Reads and validates one test case, stores it in m_testCases and adds its index to the CBWs of
// its band. Any invalid value throws, so a case is either complete or the run ends.
void CMmrfFuncCheck::ParseTestCaseSection(TIniFile* cfg, const std::string& s, uint16_t number) {
    const uint32_t id = GetHandleId();
    Log(id, "%s::ParseTestCaseSection() Test Case: %d, CCA: %d", m_variant.className, number, 0);
    ConfigReader reader(cfg, ErrorStatus());
    const auto row = [&](const ConfigRow& r) { return InSection(r, s.c_str()); };
    FuncCheckTestCase tc;
    tc.testCaseNo = number;
    const std::string indicator = reader.Text(row(rows::kBandIndicator));
    const char* prefix = Lte() ? "BAND" : "n";
    const size_t prefixLength = std::strlen(prefix);
    // Digits must follow the prefix: "BANDx" names no band.
    const bool valid = indicator.size() >= prefixLength + 1 &&
                       indicator.compare(0, prefixLength, prefix) == 0 &&
                       std::all_of(indicator.begin() + static_cast<long>(prefixLength),
                                   indicator.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                       indicator.size() - prefixLength <= 5;
    // The test above allows at most five digits, so the conversion cannot overflow; the range
    // check then catches what does not fit 16 bits. BAND41 gives 41, while BAND0 and BAND70000 are
    // refused.
    const long band = valid ? std::strtol(indicator.c_str() + prefixLength, nullptr, 10) : 0;
    if (!valid || band <= 0 || band > 65535) {
        CfgError(func_check::FormatLine("cfg [%s] %s(%s) value invalid, should be like %s = %s1",
                                        s.c_str(), "BAND Indicator", indicator.c_str(),
                                        "BAND Indicator", prefix));
    }
    tc.band = static_cast<uint16_t>(band);
    // Sections for bands outside the plan are left here, before their other keys are read, so
    // mistakes in those keys raise no error.
    if (std::none_of(m_bandPlan.begin(), m_bandPlan.end(),
                     [&](const FuncCheckBand& b) { return b.band == tc.band; })) {
        Log(id, "Band(%d) skip", tc.band);
        return;
    }
    tc.ulScsKhz = static_cast<uint16_t>(reader.Integer(row(rows::kUplinkScs)));
    tc.dlPowerDbm = static_cast<float>(reader.Real(row(rows::kDownlinkPower)));
    tc.dlBandwidthMhz = reader.Real(row(rows::kDownlinkBandwidth));
    // Two key names are accepted; "Uplink MCS" wins when both are present.
    const char* mcsKey = cfg->KeyExists(s.c_str(), "Uplink MCS") ? "Uplink MCS" : "MCS Mode";
    const int32_t mcs = reader.Integer(At(rows::kMcs, s, mcsKey));
    // LTE states the MCS as the number of constellation points and stores it as 0 to 3, so 64
    // becomes 2. NR takes the mode number itself, 0 to 8.
    if (Lte()) {
        switch (mcs) {
            case 4:
                tc.mcsMode = 0;
                break;
            case 16:
                tc.mcsMode = 1;
                break;
            case 64:
                tc.mcsMode = 2;
                break;
            case 256:
                tc.mcsMode = 3;
                break;
            default:
                CfgError(
                    func_check::FormatLine("cfg [%s] %s(%d) is invalid, should be [4, 16, 64, 256]",
                                           s.c_str(), "Uplink MCS", static_cast<int>(mcs)));
        }
    } else {
        if (mcs < 0 || mcs > 8) {
            CfgError(func_check::FormatLine("cfg [%s] %s(%d) is invalid, should be [0 - 8]",
                                            s.c_str(), "Uplink MCS", static_cast<int>(mcs)));
        }
        tc.mcsMode = static_cast<uint8_t>(mcs);
        // Read for NR only; an LTE case keeps the default slot format of 1.
        const int32_t slot = reader.Integer(row(rows::kSlotFormat));
        if (slot < 0 || slot > 45) {
            CfgError(func_check::FormatLine("cfg [%s] %s(%d) is invalid, should be [0 - 45]",
                                            s.c_str(), "Slot Format", static_cast<int>(slot)));
        }
        tc.slotFormat = static_cast<uint8_t>(slot);
    }
    const std::string patternKey = func_check::FormatLine("%s_Search_Pattern", m_ratName);
    for (int32_t q : reader.IntegerList(At(rows::kSearchPattern, s, patternKey), nullptr, 8)) {
        tc.rbPatterns.push_back(static_cast<uint8_t>(q));
    }
    // Without a pattern the innermost loop of CheckByCbwSubband would never run, and the case
    // would pass through without a measurement.
    if (tc.rbPatterns.empty()) {
        CfgError(func_check::FormatLine("Cfg's [%s] (%s) value is invalid, need %d items",
                                        s.c_str(), patternKey.c_str(), 1));
    }
    const char* startKey = "Uplink Power Sweep Start(dBm)";
    const char* stopKey = "Uplink Power Sweep Stop(dBm)";
    const char* stepKey = "Uplink Power Sweep Step(dBm)";
    tc.sweepStartDbm =
        static_cast<float>(reader.Real(At(rows::kSweep, s, startKey), nullptr, 10.0));
    tc.sweepStopDbm = static_cast<float>(reader.Real(At(rows::kSweep, s, stopKey), nullptr, 23.0));
    tc.sweepStepDb = static_cast<float>(reader.Real(At(rows::kSweep, s, stepKey), nullptr, 1.0));
    // Equal start and stop are allowed and give a sweep of one power.
    if (tc.sweepStopDbm < tc.sweepStartDbm) {
        CfgError(func_check::FormatLine("cfg [%s] %s(%f) < %s(%f)", s.c_str(), stopKey,
                                        tc.sweepStopDbm, startKey, tc.sweepStartDbm));
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative steps.
    // SweepPowers adds the step until the power exceeds the stop, which a step of zero never
    // reaches.
    if (!(tc.sweepStepDb > 0.0f)) {
        CfgError(func_check::FormatLine("cfg [%s] %s(%f) should > 0", s.c_str(), stepKey,
                                        tc.sweepStepDb));
    }
    const auto bits = [&](const char* key) {
        return static_cast<uint8_t>(reader.Integer(At(rows::kBitMap, s, key)));
    };
    tc.txPowerBitMap = bits("Tx Power Test Bit Map");
    tc.evmBitMap = bits("EVM Test Bit Map");
    tc.aclrBitMap = bits("ACLR Test Bit Map");
    tc.semBitMap = bits("SEM Test Bit Map");
    tc.spurBitMap = bits("Spur Test Bit Map");
    tc.currentBitMap = bits("Current Test Bit Map");
    tc.manualMode = bits("Manual Mode");
    // Current can only be measured through a power supply, so the mismatch is reported while
    // parsing and not in the middle of a run.
    if (tc.currentBitMap != 0 && !PowerSupplySelected()) {
        CfgError(func_check::FormatLine("cfg [%s] %s = 1, but no PSU is selected", s.c_str(),
                                        "Current Test Bit Map"));
    }
    m_testCases.push_back(tc);
    // The CBWs store this index and not a pointer, since m_testCases can reallocate as later
    // sections are added. For the same reason entries must not be removed or reordered after this
    // point.
    const uint32_t p = static_cast<uint32_t>(m_testCases.size() - 1);
    // Later code calls ScsToIndex with value_or(0) for these cases; this check is what keeps an
    // unknown SCS from being treated there as 15 kHz.
    if (!func_check::ScsToIndex(tc.ulScsKhz)) {
        LogError(id, "Invalid SCS(KHz) (%d)", tc.ulScsKhz);
        Throw(3000, func_check::FormatLine("Invalid SCS(KHz) (%d)", tc.ulScsKhz));
    }
    // The case goes to every route, FEBW and CBW of its band. LTE attaches to all CBWs, NR only
    // where NrTestCaseApplies agrees. Sections are read in ascending number, so each CBW runs its
    // cases in that order.
    for (FuncCheckBand& b : m_bandPlan) {
        if (b.band != tc.band) {
            continue;
        }
        for (FuncCheckRoute& r : b.routes) {
            for (FuncCheckFebw& f : r.febws) {
                for (FuncCheckCbw& c : f.cbws) {
                    if (!Lte() && !NrTestCaseApplies(tc.band, c.bandwidthMhz, tc.ulScsKhz)) {
                        continue;
                    }
                    c.testCaseIdx.push_back(p);
                    Log(id, "Test Case: %d => band: %d, comp_route: %d, FEBW: %d, CBW(MHz): %.1f",
                        number, b.band, r.compRoute, f.febwIdx, c.bandwidthMhz);
                }
            }
        }
    }
}

// An NR test case reaches a CBW only at a bandwidth and SCS with RB tables that the tool's
// bandwidth table supports for the band, and never at 25 MHz on the bands where the phone does
// not offer it.
bool CMmrfFuncCheck::NrTestCaseApplies(uint16_t band, double cbwMhz, uint16_t scsKhz) const {
    const uint8_t bwIdx = func_check::NrBandwidthToIndex(cbwMhz);
    // 15, 30 and 60 kHz have the indices 0 to 2 and go on; 120 kHz gives 3 and an unknown SCS
    // 0xFF, and both are refused. The range tests stand first, so the tool table is only asked
    // with indices inside them.
    const uint8_t scsIdx = func_check::ScsToIndex(scsKhz).value_or(0xFF);
    if (bwIdx >= func_check::kNrBandwidths || scsIdx >= 3 ||
        !smart_char::IsToolSpecBandwidthSupported(GetHandleId(), band, bwIdx, scsIdx)) {
        return false;
    }
    const bool noQuarter = band == 41 || band == 48 || band == 77 || band == 78 || band == 79;
    return !(static_cast<int>(cbwMhz) == 25 && noQuarter);
}

// Looks at the band number alone. A band whose cases reach none of its CBWs passes here, and
// CheckByCbwSubband later skips those CBWs.
void CMmrfFuncCheck::CheckBandTestCase() {
    for (const FuncCheckBand& b : m_bandPlan) {
        if (std::none_of(m_testCases.begin(), m_testCases.end(),
                         [&](const FuncCheckTestCase& tc) { return tc.band == b.band; })) {
            CfgError(func_check::FormatLine(
                "Band(%d) has no RF KPI test case, please check cfg file", b.band));
        }
    }
}

void CMmrfFuncCheck::ReadWantedPowerOffsets() {
    const uint32_t id = GetHandleId();
    ConfigReader reader(Owner().GetCfg(), ErrorStatus());
    const char* section = Lte() ? "LTE TPC table" : "NR TPC table";
    for (FuncCheckBand& b : m_bandPlan) {
        for (FuncCheckRoute& r : b.routes) {
            for (FuncCheckFebw& f : r.febws) {
                std::string key;
                // Generation 5 keys leave out the route: band 41 reads BAND41_TPC_WANTED_P_OFFSET
                // for LTE, shared by all its routes and FEBWs, and n41_BW0_TPC_WANTED_P_OFFSET for
                // NR at FEBW 0. Other generations name all three, as in
                // n41_CID30_BW0_TPC_WANTED_P_OFFSET.
                if (m_generation == 5) {
                    key = Lte() ? func_check::FormatLine("BAND%d_TPC_WANTED_P_OFFSET", b.band)
                                : func_check::FormatLine("n%d_BW%d_TPC_WANTED_P_OFFSET", b.band,
                                                         f.febwIdx);
                } else {
                    key = func_check::FormatLine(Lte() ? "BAND%d_CID%d_BW%d_TPC_WANTED_P_OFFSET"
                                                       : "n%d_CID%d_BW%d_TPC_WANTED_P_OFFSET",
                                                 b.band, r.compRoute, f.febwIdx);
                }
                f.wantedPowerOffset = reader.Real(At(rows::kWantedPowerOffset, section, key));
                Log(id, "%s = %f", key.c_str(), f.wantedPowerOffset);
            }
        }
    }
}

// Generations 6 and 7 name a route by the phone's Tx verify index; the map keeps the index
// of each comp route the phone lists.
void CMmrfFuncCheck::BuildRouteMap() {
    m_routeMap.clear();
    // The map stays empty for other generations, for which CommandRouteOf returns the comp route
    // itself.
    if (m_generation != 6 && m_generation != 7) {
        return;
    }
    std::vector<uint8_t> records;
    uint32_t size = 0;
    if (!QueryDynamicMdConfigRows(Owner(), m_ratSel, kDynamicQueryTxVerifyIdx, &records, &size) ||
        size != kTxVerifyRecordSize) {
        Throw(1002, "Tx verify index query failed");
    }
    // The two layouts differ: generation 6 has a 16-bit kind at byte 8 and the route at 10,
    // generation 7 a one-byte kind at 12 and the route at 14.
    const size_t kindAt = m_generation == 6 ? 8 : 12;
    const size_t routeAt = m_generation == 6 ? 10 : 14;
    // The bound is checked for the whole record, so an incomplete one at the end is ignored. The
    // fields are copied with memcpy because a byte buffer gives no alignment for 16-bit reads.
    for (size_t at = 0; at + kTxVerifyRecordSize <= records.size(); at += kTxVerifyRecordSize) {
        const uint8_t* rec = records.data() + at;
        uint16_t verifyIdx = 0, kind = 0, route = 0;
        std::memcpy(&verifyIdx, rec, 2);
        if (m_generation == 6) {
            std::memcpy(&kind, rec + kindAt, 2);
        } else {
            kind = rec[kindAt];
        }
        std::memcpy(&route, rec + routeAt, 2);
        // Records of another kind are passed over. If a route occurs twice with kind 0, the later
        // record replaces the earlier.
        if (kind == 0) {
            m_routeMap[route] = verifyIdx;
        }
    }
}

// An unmapped comp route would be tested on another route's verify index.
uint16_t CMmrfFuncCheck::CommandRouteOf(uint16_t compRoute) {
    if (m_generation == 5 || (m_generation != 6 && m_generation != 7)) {
        return compRoute;
    }
    const auto found = m_routeMap.find(compRoute);
    if (found == m_routeMap.end()) {
        const std::string line = func_check::FormatLine("%s: comp route %d has no Tx verify index",
                                                        m_variant.className, compRoute);
        LogError(GetHandleId(), "%s", line.c_str());
        Throw(4005, line);
    }
    return found->second;
}

// Gives each FEBW its maximum power from the agent, or 23 when the phone does not support the
// query. The boundary is passed in MHz, so 60000 kHz becomes 60.0. The route is translated only on
// the supported path; without it, an unmapped route first fails in CheckFunctionality.
void CMmrfFuncCheck::ReadMaxTxPowers() {
    CMmrfAdjustedTxPowerAgent agent(&Owner(), GetHandleId(), m_ratSel, &ErrorStatus());
    agent.QueryPerRouteMaxPrfInfo();
    for (FuncCheckBand& b : m_bandPlan) {
        for (FuncCheckRoute& r : b.routes) {
            for (FuncCheckFebw& f : r.febws) {
                f.maxTxPower = agent.IsPerRouteMaxPrfQuerySupported()
                                   ? agent.TranslateTxPower(CommandRouteOf(r.compRoute),
                                                            f.bwBoundaryKhz / 1000.0, 999.0f)
                                   : 23.0f;
            }
        }
    }
}

// ---- run ----

void CMmrfFuncCheck::StartCalibration() {
    Log(GetHandleId(), "%s::StartCalibration()", m_variant.className);
    // Comes first so that a missing waveform stops the run before any temperature is set or any
    // measurement made.
    CheckWaveform();
    CheckFunctionality();
}

void CMmrfFuncCheck::CheckWaveform() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::CheckWaveform()", m_variant.className);
    // Different routes, FEBWs and cases often need the same waveform; the set lets each
    // combination be asked for once.
    std::set<uint32_t> keys;
    bool allPresent = true;
    for (const FuncCheckBand& b : m_bandPlan) {
        for (const FuncCheckRoute& r : b.routes) {
            for (const FuncCheckFebw& f : r.febws) {
                for (const FuncCheckCbw& c : f.cbws) {
                    for (uint32_t j : c.testCaseIdx) {
                        const FuncCheckTestCase& tc = m_testCases[j];
                        const uint8_t scs = func_check::ScsToIndex(tc.ulScsKhz).value_or(0);
                        // LTE takes the downlink bandwidth of the test case as an index plus one,
                        // so its CBWs share one waveform. NR takes the CBW under test in whole
                        // MHz.
                        const uint8_t code =
                            Lte() ? static_cast<uint8_t>(LteBwIdx(tc.dlBandwidthMhz) + 1)
                                  : static_cast<uint8_t>(c.bandwidthMhz);
                        // Packs three fields without overlap, as code and scs each fit one byte.
                        // Band 41 at 100 MHz and 30 kHz gives 41 * 65536 + 100 * 256 + 1 =
                        // 2712577.
                        const uint32_t key = static_cast<uint32_t>(b.band) * 65536u +
                                             static_cast<uint32_t>(code) * 256u + scs;
                        if (keys.insert(key).second) {
                            const S_CHECK_WAVEFORM_REQUEST request{b.band, code, scs};
                            // Raw: a missing waveform is counted, and all are asked first.
                            const int answer = Lte() ? platform::VANTIX_LTE_CheckWaveform_r(
                                                           static_cast<int>(id), &request)
                                                     : platform::VANTIX_NR_CheckWaveform_r(
                                                           static_cast<int>(id), &request);
                            allPresent = allPresent && answer == 0;
                        }
                        Owner().CheckIfUserTerminate();
                    }
                }
            }
        }
    }
    if (!allPresent) {
        Throw(5001);
    }
}

void CMmrfFuncCheck::WaitForChamber(int16_t target) {
    const uint32_t id = GetHandleId();
    Calls().VANTIX_TempChamber_SetTemperature_r(static_cast<int>(id), static_cast<float>(target));
    int inTolerance = 0;
    // Stays NaN until the first successful read. After a failed read it still holds the last good
    // value, which is what the progress line shows.
    float reading = std::nanf("");
    // The wait ends at the 60th reading within a degree, or when the operator stops the run.
    for (;;) {
        float now = std::nanf("");
        // Raw: the read's answer is not judged; a failed read gives no reading.
        const int answer =
            platform::VANTIX_TempChamber_GetTemperature_r(static_cast<int>(id), &now);
        if (answer == 0 && std::isfinite(now)) {
            reading = now;
            // Strictly less than one degree: for a target of 25, 25.9 counts and 26.0 does not.
            if (std::fabs(reading - target) < 1.0f) {
                ++inTolerance;
            }
        }
        const std::string progress = func_check::FormatLine(
            "Target temperature: %d, chamber temperature: %.2f", target, reading);
        Log(id, "%s", progress.c_str());
        Owner().NotifyStatusText(progress.c_str());
        // Tested before the wait, so the last needed reading ends the loop without another second.
        if (inTolerance >= kChamberInTolerance) {
            break;
        }
        Owner().CheckIfUserTerminate();
        m_wait(1000);
    }
    Log(id, "Chamber Temperature: %.2f", reading);
}

void CMmrfFuncCheck::CheckFunctionality() {
    const uint32_t id = GetHandleId();
    Log(id, "%s::CheckFunctionality()", m_variant.className);
    // The chamber is initialised once ahead of the temperature loop; WaitForChamber then only sets
    // targets and reads.
    if (m_chamberEnable) {
        S_TEMP_CHAMBER_START_RECORD record{};
        Owner().FillTempChamberStartRecord(&record);
        // Raw: the failure is the check's own code.
        if (platform::VANTIX_TempChamber_Common_Initialize_r(static_cast<int>(id), &record,
                                                             sizeof record) != 0) {
            LogError(id, "Temperature chamber common initialize failed");
            Throw(5001, "Temperature chamber common initialize failed");
        }
    }
    for (size_t t = 0; t < m_temperatures.size(); ++t) {
        const int16_t temperature = m_temperatures[t];
        Log(id, "Test Temperature[%d]: %d", static_cast<int>(t), temperature);
        if (m_chamberEnable) {
            WaitForChamber(temperature);
        }
        for (size_t bandIdx = 0; bandIdx < m_bandPlan.size(); ++bandIdx) {
            const FuncCheckBand& b = m_bandPlan[bandIdx];
            m_cursor.band = b.band;
            // Opens the band's report before any AddLine below, so that the headers and rows land
            // in this band's file.
            OpenBandFiles(b.band, t, temperature);
            // The file path is built without the temperature, so the section names carry it and
            // keep the results of different temperatures apart.
            m_rfKpiSection =
                func_check::FormatLine("[Functionality RF KPI Temperature %d]", temperature);
            m_decisionSection =
                func_check::FormatLine("[Functionality Decision Temperature %d]", temperature);
            m_defaultSection =
                func_check::FormatLine("[Functionality Default Temperature %d]", temperature);
            AddLine(m_rfKpiSection, func_check::RfKpiHeader(m_limits));
            AddLine(m_decisionSection,
                    "Band, Comp Route, FEBW, UL_BW(MHz), UL_Freq(1KHz), Decision");
            AddLine(m_defaultSection,
                    "Band, Comp Route, FEBW, UL_BW(MHz), Decision, Subband Start(1KHz), Subband "
                    "Stop(1KHz)");
            for (size_t routeIdx = 0; routeIdx < b.routes.size(); ++routeIdx) {
                const FuncCheckRoute& r = b.routes[routeIdx];
                m_cursor.compRoute = r.compRoute;
                // Set once per route and used for the port switching. On generations 6 and 7 a
                // route without a verify index ends the run here, before any of its tests.
                m_cursor.commandRoute = CommandRouteOf(r.compRoute);
                for (size_t febwIdx = 0; febwIdx < r.febws.size(); ++febwIdx) {
                    m_cursor.febw = r.febws[febwIdx].febwIdx;
                    Owner().CheckIfUserTerminate();
                    CheckByCbwSubband(bandIdx, routeIdx, febwIdx);
                }
            }
            // Ends this band's report before the next band switches to its own file.
            Owner().CloseFirstReportFile();
        }
    }
}

// Each band reports into its own CSV file and, when several bands run, logs into its own log
// file, both named after the calibration result and placed in the result folder.
void CMmrfFuncCheck::OpenBandFiles(uint16_t band, size_t temperatureIndex, int16_t temperature) {
    const StartConfigImage& start = Owner().GetStartConfig();
    const wchar_t* folder = start.Path(StartConfigImage::kResultFolder);
    const wchar_t* result = start.Path(StartConfigImage::kCalResultPath);
    // A missing folder or result path is passed as an empty string; if no path can be built from
    // them, the run ends with the same error as a file that does not open.
    const std::optional<std::wstring> csv = et_tuning::BandReportPath(
        folder != nullptr ? folder : L"", result != nullptr ? result : L"", m_ratName, band,
        PathSeparatorChar());
    if (!csv || !Owner().SwitchFirstReportFile(*csv)) {
        LogError(GetHandleId(), "%s: the report file of band %d cannot be opened",
                 m_variant.className, band);
        Throw(3000);
    }
    // The owner need not offer log files. The cast then gives null and logging goes on in the
    // current file.
    IItemLogFiles* logs = dynamic_cast<IItemLogFiles*>(&Owner());
    if (m_bandPlan.size() > 1 && logs != nullptr) {
        // Same length as the CSV name: only the extension differs.
        logs->SwitchLogFile(csv->substr(0, csv->size() - 3) + L"log");
        // Repeated because CheckFunctionality logged this line before the switch, so it went into
        // the file in use until then.
        Log(GetHandleId(), "Test Temperature[%d]: %d", static_cast<int>(temperatureIndex),
            temperature);
    }
}

// Tells the phone which table to use: 0 selects the variant's OTFC mode and any other value its
// default mode, so the DPD check sends 3 or 1 and the ET check 7 or 5. Unit test mode sends
// nothing.
void CMmrfFuncCheck::SelectLut(uint8_t lut) {
    if (m_unitTest) {
        return;
    }
    const uint32_t id = GetHandleId();
    const DpdFunctionalityCheckReq request{m_ratSel,
                                           lut == 0 ? m_variant.otfcMode : m_variant.defaultMode};
    Calls()
        .WithFailureAction([this, id](int32_t answer) {
            const std::string line =
                func_check::FormatLine("QUOR_MMRf_CheckDpdFunctionality_r(%d) %s",
                                       static_cast<int>(answer), TargetErrorText(answer));
            LogError(id, "%s", line.c_str());
            Throw(3000, line);
        })
        .QUOR_MMRf_CheckDpdFunctionality_r(static_cast<int>(id), kParameterTimeoutMs, &request);
}

void CMmrfFuncCheck::CheckByCbwSubband(size_t bandIdx, size_t routeIdx, size_t febwIdx) {
    const uint32_t id = GetHandleId();
    Log(id, "%s::CheckByCbwSubband() bandIdx: %d, routeIdx: %d, bwIdx: %d", m_variant.className,
        static_cast<int>(bandIdx), static_cast<int>(routeIdx), static_cast<int>(febwIdx));
    const FuncCheckFebw& febw = m_bandPlan[bandIdx].routes[routeIdx].febws[febwIdx];
    for (const FuncCheckCbw& cbw : febw.cbws) {
        // A CBW that no test case reached is left out entirely, without even a row in the Default
        // section.
        if (cbw.testCaseIdx.empty()) {
            continue;
        }
        m_cursor.cbwMhz = cbw.bandwidthMhz;
        // The range and the error flag gather the decisions of all frequencies of one CBW, so they
        // start afresh here. -1 means that no frequency has been decided "Default" yet.
        m_cursor.subbandStart = m_cursor.subbandStop = -1;
        m_cursor.error = false;
        for (size_t k = 0; k < cbw.subbandFreqsKhz.size(); ++k) {
            m_cursor.freqIdx = static_cast<uint32_t>(k);
            m_cursor.freqKhz = cbw.subbandFreqsKhz[k];
            // Decide pairs the OTFC results with the Default results of a single frequency, so
            // nothing from the previous frequency may remain.
            m_results.clear();
            m_cursor.otfcCount = 0;
            // Both passes walk the same cases, powers and patterns in the same order, which is how
            // the results come to pair up. A condition that skipped a test for one LUT only would
            // make Decide return nullopt.
            for (uint8_t lut = 0; lut < 2; ++lut) {
                m_cursor.lut = lut;
                Log(id, "*** Band: %d, Route: %d, CBW(MHz): %.1f, Frequency(KHz): %u, %s ***",
                    m_cursor.band, m_cursor.compRoute, m_cursor.cbwMhz, m_cursor.freqKhz,
                    lut == 0 ? "OTFC LUT" : "Default LUT");
                SelectLut(lut);
                for (uint32_t j : cbw.testCaseIdx) {
                    const FuncCheckTestCase& tc = m_testCases[j];
                    m_cursor.wantedPowerOffset = febw.wantedPowerOffset;
                    const uint8_t scsIdx = func_check::ScsToIndex(tc.ulScsKhz).value_or(0);
                    const uint8_t bwIdx = CbwIndex();
                    if (Lte()) {
                        LtePresettingInstrument(m_cursor.band, bwIdx);
                    } else {
                        NrPresettingInstrument(m_cursor.band,
                                               static_cast<uint8_t>(m_cursor.cbwMhz));
                    }
                    // The defaults of 10 to 23 dBm in steps of 1 give 14 powers; with three
                    // patterns that makes 42 tests per case and LUT.
                    for (float power : func_check::SweepPowers(tc.sweepStartDbm, tc.sweepStopDbm,
                                                               tc.sweepStepDb)) {
                        m_cursor.power = power;
                        for (uint8_t q : tc.rbPatterns) {
                            Owner().CheckIfUserTerminate();
                            m_cursor.rbPattern = q;
                            // Sets the RB offset and length in the cursor, so it has to come
                            // before RfKpiTest for every pattern.
                            ConvertRbPattern(scsIdx, bwIdx, tc.mcsMode, q);
                            const std::string progress = func_check::FormatLine(
                                "%s RF KPI Band: %d, Route: %d, CBW: %.1f, Freq: %d, %s, Test "
                                "Case: %d, Test Power: %.1f, RB: %d",
                                m_ratName, m_cursor.band, m_cursor.compRoute, m_cursor.cbwMhz,
                                static_cast<int>(m_cursor.freqKhz),
                                lut == 0 ? "OTFC LUT" : "Default LUT", tc.testCaseNo, power, q);
                            Log(id, "%s", progress.c_str());
                            Owner().NotifyStatusText(progress.c_str());
                            RfKpiTest(j, febw.maxTxPower);
                        }
                    }
                }
            }
            // Only possible now that both LUT passes are done, since the decision compares them.
            WriteDecisionRow();
            AddLine(m_rfKpiSection, "");
        }
        // Written after the last frequency because the range it reports, and the widening by one
        // neighbour, need the decisions of all of them.
        AddLine(m_defaultSection,
                func_check::DefaultRow(Place(), cbw.subbandFreqsKhz, m_cursor.error,
                                       m_cursor.subbandStart, m_cursor.subbandStop));
    }
}

void CMmrfFuncCheck::LtePresettingInstrument(uint16_t band, uint8_t bwIdx) {
    Log(GetHandleId(), "%s::LTEPresettingInstrument()", m_variant.className);
    S_LTE_ET_TUNING_PRESETTING setting{};
    setting.band = band;
    setting.bandwidthIndex = bwIdx;
    setting.cca = 0;
    setting.enable = 1;
    Calls().VANTIX_LTE_ET_TUNING_V7_PreSetting_r(static_cast<int>(GetHandleId()), &setting);
    SwitchCheckPorts(band);
}

uint8_t CMmrfFuncCheck::CbwIndex() const {
    return Lte() ? LteBwIdx(m_cursor.cbwMhz) : func_check::NrBandwidthToIndex(m_cursor.cbwMhz);
}

// Any failure of the NR presetting is the instrument's initialisation failing.
void CMmrfFuncCheck::NrPresettingInstrument(uint16_t band, uint8_t cbwMhz) {
    const uint32_t id = GetHandleId();
    Log(id, "%s::NRPresettingInstrument()", m_variant.className);
    // Code 6002 passes through unchanged. Every other failure becomes 5001, with the original code
    // and text kept in the detail, so the cause can still be read from the report.
    try {
        NrSfftListPreSetting setting{};
        setting.bandwidth = cbwMhz;
        setting.triggerMode = 0;
        Calls().VANTIX_NR_NSFT_ListMode_PreSetting_r(static_cast<int>(id), &setting);
        SwitchCheckPorts(band);
    } catch (const CQuorErrorStatus& status) {
        if (status.GetCode() == 6002) {
            throw;
        }
        LogError(id, "%s::NRPresettingInstrument() failed: %d %s", m_variant.className,
                 static_cast<int>(status.GetCode()), status.GetDetail());
        Throw(5001, std::to_string(status.GetCode()) + ": " + status.GetDetail());
    }
}

// Switches with the command route, not the comp route, so m_cursor.commandRoute must be set before
// any presetting. The lambda supplies the matching receive route, and the returned txCarkit is
// kept in the cursor.
void CMmrfFuncCheck::SwitchCheckPorts(uint16_t band) {
    const uint16_t route = m_cursor.commandRoute;
    m_cursor.txCarkit = SwitchLabPorts(band, route, [this, route] {
                            // NR of the fifth generation pairs the routes in its capability.
                            if (Lte() || m_generation != 5) {
                                return GetRxSyncRoute(route);
                            }
                            uint16_t rxRoute = route;
                            if (!LabCapability().GetTxToRxSyncRoute(route, &rxRoute)) {
                                LogError(GetHandleId(), "Get rx sync route error, using route(%u)",
                                         static_cast<unsigned>(route));
                                // Set again so that the transmit route is used whatever the failed
                                // call left in the variable; the failure is logged and the run
                                // goes on.
                                rxRoute = route;
                            }
                            return rxRoute;
                        }).txCarkit;
}

uint16_t CMmrfFuncCheck::GetRxSyncRoute(uint16_t txRoute) {
    const std::string method =
        std::string("QUORCalibrationLibrary::") + m_variant.className + "::GetRxSyncRoute";
    return RxSyncRouteOf(txRoute, method.c_str());
}

// Stores the allocation of a pattern code in the cursor. LTE depends on bandwidth and pattern
// alone; scsIdx and mcsMode matter only for NR.
void CMmrfFuncCheck::ConvertRbPattern(uint8_t scsIdx, uint8_t bwIdx, uint8_t mcsMode,
                                      uint8_t pattern) {
    const std::optional<func_check::RbAllocation> rb =
        Lte() ? func_check::LteRbPattern(bwIdx, pattern)
              : func_check::NrRbPattern(scsIdx, bwIdx, mcsMode, pattern);
    if (!rb) {
        // The variants part here on a combination the tables do not hold: the ET check ends the
        // run with 3000, while the DPD check logs the error and tests a single RB at offset 0.
        if (m_variant.rbPatternRefuses) {
            const std::string line =
                Lte() ? func_check::FormatLine("ConvertRbPattern() invalid parameter: cbwIdx(%d)",
                                               bwIdx)
                      : func_check::FormatLine(
                            "ConvertRbPattern() invalid parameter: scsIdx(%d), cbwIdx(%d)", scsIdx,
                            bwIdx);
            LogError(GetHandleId(), "%s", line.c_str());
            Throw(3000, line);
        }
        if (Lte()) {
            LogError(GetHandleId(), "LTE invalid cbwIdx(%d)", bwIdx);
        } else {
            LogError(GetHandleId(), "NR invalid scsIdx(%d) or cbwIdx(%d)", scsIdx, bwIdx);
        }
        m_cursor.rbOffset = 0;
        m_cursor.rbLength = 1;
        return;
    }
    m_cursor.rbOffset = rb->offset;
    m_cursor.rbLength = rb->length;
}

void CMmrfFuncCheck::WriteDecisionRow() {
    // Has to run before the rows are written: Decide also fills the gains in the OTFC results,
    // which the RF KPI rows then report.
    const std::optional<func_check::Decision> decision =
        func_check::Decide(m_testCases, &m_results, m_cursor.otfcCount, m_limits);
    // Without a partner for every OTFC result there is nothing to compare, so no row of this
    // frequency is written.
    if (!decision) {
        Throw(3000, "the Default LUT run does not pair the OTFC results");
    }
    const func_check::RowPlace place = Place();
    for (const func_check::KpiResult& r : m_results) {
        const FuncCheckTestCase& tc = m_testCases[r.testCaseIdx];
        AddLine(m_rfKpiSection,
                func_check::RfKpiRow(place, tc, smart_char::ModulationOrder(Lte(), tc.mcsMode), r,
                                     m_limits));
    }
    // An error on one frequency marks the whole CBW, and DefaultRow then reports "Error" whatever
    // range was found. The frequency itself does not change the range.
    if (*decision == func_check::Decision::kError) {
        m_cursor.error = true;
    } else if (*decision == func_check::Decision::kDefault) {
        // Start keeps the first "Default" index and stop follows the latest, so frequencies
        // decided OTFC in between fall inside the range: Default at 1 and 3 gives 1 to 3.
        // DefaultRow then widens it by one on each side, to 0 to 4 in a list of five.
        if (m_cursor.subbandStart == -1) {
            m_cursor.subbandStart = static_cast<int>(m_cursor.freqIdx);
        }
        m_cursor.subbandStop = static_cast<int>(m_cursor.freqIdx);
    }
    AddLine(m_decisionSection, func_check::DecisionRow(place, *decision));
}

}  // namespace QUORCalibrationLibrary
