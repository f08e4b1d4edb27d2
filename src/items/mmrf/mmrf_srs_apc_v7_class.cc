/*
 * Calibrates the SRS transmit compensation per route and carkit for LTE (rat 0) and NR (rat 1).
 * ParseCalibrationConfig gathers bands, phone routes and limits, and PopulateInitialValues then
 * loads maximum power, frequencies and compensation from the INI. Plans are arranged from these,
 * measured powers become new compensation values, and the values are checked and written to the
 * phone and the result file. m_routes, m_records and m_prfPosition run in parallel, one index
 * meaning the same route in all three, while m_planMap and m_defaultCarkit are keyed by route
 * number. Errors travel through the shared m_errorStatus and a thrown copy.
 */
#include "items/mmrf/mmrf_srs_apc_v7_class.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "foundation/config/config_rows.h"
#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/mmrf/mmrf_srs_v7_config_rows.h"
#include "target/qualified_failures.h"
#include "target/quor_get_mmrf_dynamic_md_config_helper.h"
#include "target/target_command.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kClass[] = "QUORCalibrationLibrary::CMmrfApcSrsV7Class::";
constexpr unsigned int kSrsInfoTimeoutMs = 30000;
constexpr unsigned int kSrsNvramTimeoutMs = 30000;
constexpr uint32_t kBandQuery = 0;
constexpr uint32_t kTxVerifyQuery = 1;
constexpr uint32_t kInstrumentTxOffset = 90;
// Returned by DefaultCarkit for a route that has no entry in m_defaultCarkit.
constexpr uint8_t kNoCarkit = 255;
constexpr size_t kSrsBandLimit = 35;
constexpr size_t kSrsWideBandLimit = 50;  // LTE generation 6, NR generation 2
const std::string kEqualsLine(95, '=');

std::string Qualified(const char* method) {
    return std::string(kClass) + method;
}

// Formats into a fixed buffer, so text beyond 255 characters is cut. Arguments go through C
// varargs, so strings must be passed as const char*.
template <typename... Args>
std::string Printed(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// The Tx verify index of each calibration route of the phone's verify list (a later record of
// the same route overwrites); false when the phone gives no list.
bool TxVerifyIndexes(IItemHandle& handle, uint32_t rat, std::map<uint16_t, uint16_t>* out) {
    // The rows' layout is the phone's interface generation: V8 rows on LTE 6 and NR 2.
    uint8_t generation = rat == 0   ? handle.GetModemGenerationByLteCapability()
                         : rat == 1 ? handle.GetModemGenerationByNrCapability()
                                    : 0;
    if (!MapDynamicConfigGeneration(rat, generation)) {
        return false;
    }
    if (generation == 6) {
        std::vector<MMTST_VERIFY_IDX_SX_INFO_V8_T> records;
        if (!QueryDynamicMdConfig(handle, rat, kTxVerifyQuery, &records)) {
            return false;
        }
        for (const MMTST_VERIFY_IDX_SX_INFO_V8_T& record : records) {
            (*out)[record.cid] = record.verifyIndex;
        }
        return true;
    }
    std::vector<MMTST_VERIFY_IDX_INFO_V9_T> records;
    if (!QueryDynamicMdConfig(handle, rat, kTxVerifyQuery, &records)) {
        return false;
    }
    for (const MMTST_VERIFY_IDX_INFO_V9_T& record : records) {
        (*out)[record.cid] = record.verifyIndex;
    }
    return true;
}

}  // namespace

// Sets banners and tags both status objects with the RAT and the SRS item, so that later errors
// carry them. A rat other than 1 is tagged as LTE.
CMmrfApcSrsV7Class::CMmrfApcSrsV7Class(IItemHandle* owner, uint32_t handleId, uint32_t rat,
                                       bool /*mostDerived*/)
    : ICalibrationInterface(owner, handleId), IMmrfApcInterface(owner, rat), m_rat(rat) {
    ICommonInterface::m_startBanner =
        "-------------- MMRF APC SRS V7 calibration start --------------";
    ICommonInterface::m_endBanner =
        "--------------- MMRF APC SRS V7 calibration end ---------------";
    const E_RAT_INDEX_T statusRat = rat == 1 ? RAT_INDEX_NR : RAT_INDEX_LTE;
    ICommonInterface::m_errorStatus.SetRatItemMode(statusRat, ITEM_INDEX_SRS, MODE_INDEX_NONE);
    ICommonInterface::m_infoStatus.SetRatItemMode(statusRat, ITEM_INDEX_SRS, MODE_INDEX_NONE);
    // For a rat above 1 no agents are made. Construction still succeeds, and the error comes
    // later, when PreInitCaRouteInformation fails with 3000.
    if (rat <= 1) {
        const uint32_t code = rat == 0 ? 6u : 7u;
        m_routeAgent = std::make_unique<CMmrfNsftRouteAgent>(owner, static_cast<int32_t>(code));
        m_carkitAgent = std::make_unique<CMmrfCarkitMappingAgent>(owner, code);
        // A plain pointer is passed on; m_routeAgent keeps the ownership, so it must not be
        // replaced without setting this again.
        m_carkitAgent->SetNsftRouteAgent(m_routeAgent.get());
    }
}

CMmrfApcSrsV7Class::~CMmrfApcSrsV7Class() = default;

// Common frame of the methods below: an optional entry log line, an optional user-stop check, then
// the body under RunLoggingFailures with the qualified method name and the shared error status.
// The stop check runs ahead of that call, so whatever it raises is not handled there. A null
// entryLine suits helpers that log their own text or none.
template <typename Body>
void CMmrfApcSrsV7Class::Run(const char* method, const char* entryLine, Body&& body,
                             bool checkStop) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const std::string name = Qualified(method);
    if (entryLine != nullptr) {
        Log(id, "%s", entryLine);
    }
    if (checkStop) {
        Owner().CheckIfUserTerminate();
    }
    RunLoggingFailures(id, name.c_str(), ICommonInterface::m_errorStatus, body);
}

// Records the error in m_errorStatus and throws a status built from it. It does not return, and
// callers rely on this: they go on to index arrays right after a failed range test without a
// return of their own.
void CMmrfApcSrsV7Class::Fail(int32_t code, const std::string& detail) {
    ICommonInterface::m_errorStatus.SetError(code, detail.c_str());
    throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
}

// True for LTE generation 5 and NR generation 1, which work from the compensation route list
// instead of the verify indexes. This is not the same test as m_generation == 1, which selects key
// and section names: LTE generation 5 passes here but uses the CID names.
bool CMmrfApcSrsV7Class::FirstGeneration() const {
    return (m_rat == 0 && m_generation == 5) || (m_rat == 1 && m_generation == 1);
}

uint8_t CMmrfApcSrsV7Class::DefaultCarkit(uint16_t route) const {
    const auto found = m_defaultCarkit.find(route);
    return found != m_defaultCarkit.end() ? found->second : kNoCarkit;
}

// Looks the route up itself instead of comparing with DefaultCarkit, so carkit 255 does not match
// a route that has no entry.
bool CMmrfApcSrsV7Class::IsDefaultCarkit(uint16_t route, uint8_t carkit) const {
    const auto found = m_defaultCarkit.find(route);
    return found != m_defaultCarkit.end() && found->second == carkit;
}

// ---- configuration ----

void CMmrfApcSrsV7Class::StartCalibration() {
    Run("StartCalibration", "CMmrfApcSrsV7Class::StartCalibration ()", [] {});
}

// The order matters. The generation steers the later steps, the reset must come before anything is
// filled, GetCalibrationBand supplies the bands that the SRS list is checked against, and
// PreInitCaRouteInformation fills m_routes and m_srsBands, which ParseSrsConfig walks. The uplink
// ranges are fetched for generation 1 because ReadFromFile later tests frequencies against them.
void CMmrfApcSrsV7Class::ParseCalibrationConfig() {
    Run("ParseCalibrationConfig", "CMmrfApcSrsV7Class::ParseCalibrationConfig ()", [&] {
        if (m_rat == 0) {
            m_generation = Owner().GetModemGenerationByLteCapability();
        } else if (m_rat == 1) {
            m_generation = Owner().GetModemGenerationByNrCapability();
        }
        ResetParamMemory();
        GetCalibrationBand();
        PreInitCaRouteInformation();
        if (m_generation == 1) {
            ParseUpLinkFrequencyInfo();
        }
        ParseSrsConfig();
    });
}

// Makes ParseCalibrationConfig repeatable: routes, records and PRF values are appended during
// parsing and would pile up otherwise. The three band tables start at the same length, which
// BandTableIndex keeps up. m_verifyIndex is cleared where it is filled.
void CMmrfApcSrsV7Class::ResetParamMemory() {
    Run("ResetParamMemory", nullptr, [&] {
        IMmrfApcInterface::ResetParamMemory();
        m_compensationMax.assign(kMmrfBandPositions, 0.0);
        m_compensationMin.assign(kMmrfBandPositions, 0.0);
        m_prf.assign(kMmrfBandPositions, {});
        m_routes.clear();
        m_records.clear();
        m_prfPosition.clear();
        m_planMap.clear();
        m_srsBands.clear();
        m_defaultCarkit.clear();
    });
}

void CMmrfApcSrsV7Class::PreInitCaRouteInformation() {
    Run("PreInitCaRouteInformation", "CMmrfApcSrsV7Class::PreInitCaRouteInformation ()", [&] {
        if (m_rat > 1) {
            Fail(3000, ErrorDetailIndexOutOfRange("m_rat"));
        }
        // GetSrsCalInfo must run after this branch, since it looks up default carkits by verify
        // index on the later generations.
        if (FirstGeneration()) {
            TxCompensationRoutes().assign(kMmrfBandPositions, {});
            GetCompensationRouteListV7(MMRF_ROUTE_TYPE_TX, &TxCompensationRoutes());
        } else {
            // TxVerifyIndexes adds to the map without emptying it, so entries of an earlier run
            // are removed first.
            m_verifyIndex.clear();
            if (!TxVerifyIndexes(Owner(), m_rat, &m_verifyIndex)) {
                Fail(4004, m_rat == 0 ? "GetLteMdConfigById(E_EN_QUERY_V8_TX_VERIFY_SX_IDX_INFO)"
                                      : "GetNrMdConfigById(E_EN_QUERY_V8_TX_VERIFY_SX_IDX_INFO)");
            }
        }
        GetSrsCalInfo();
    });
}

// Works in three steps: settle the SRS bands in m_srsBands, ask the phone for its SRS routes and
// keep those in these bands, then create one record and one default carkit per kept route. It
// appends to m_routes and m_records, so it depends on ResetParamMemory having emptied them.
void CMmrfApcSrsV7Class::GetSrsCalInfo() {
    Run("GetSrsCalInfo", "CMmrfApcSrsV7Class::GetSrsCalInfo ()", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        if (m_rat > 1) {
            Fail(3000, ErrorDetailIndexOutOfRange("m_rat"));
        }
        const char* key = m_rat == 0 ? "LTE_BAND" : "NR_BAND";
        const ConfigRow bandsRow = WithKey(srs_v7_rows::kBands, key);
        ConfigReader reader(Owner().GetCfg(), ICommonInterface::m_errorStatus);
        const std::string text = reader.Raw(bandsRow, nullptr);
        Log(id, "User configure SRS cal band in [EN SRS] %s = %s", key, text.c_str());
        const bool wide = (m_rat == 0 && m_generation == 6) || (m_rat == 1 && m_generation == 2);
        const std::vector<int32_t> bands =
            reader.IntegerList(bandsRow, nullptr, wide ? kSrsWideBandLimit : kSrsBandLimit);
        // Without a configured list, all calibration bands take part except the Rx-only ones,
        // which have no uplink to calibrate.
        if (bands.empty()) {
            for (const uint16_t band : CalibrationBands()) {
                if (!IsRxOnlyBand(band)) {
                    m_srsBands.insert(band);
                }
            }
        } else {
            for (const int32_t value : bands) {
                const auto band = static_cast<uint16_t>(value);
                // A listed band must be among the calibration bands, and one that is not ends the
                // step with 1002. A listed Rx-only band, in contrast, is left out without an
                // error.
                if (CalibrationBands().count(band) == 0) {
                    LogError(id, "SRS cal band(%d) must also be specified in cfg [%s] %s = ", band,
                             m_rat == 0 ? "LTE Common" : "NR Common", key);
                    Fail(1002, ErrorDetailSectionKeywordValue("EN SRS", key, text));
                }
                if (!IsRxOnlyBand(band)) {
                    m_srsBands.insert(band);
                }
            }
        }

        auto confirm = std::make_unique<MmrfSrsTxCalInfoConfirm>();
        // Zeroed so that the counts tested below do not come from uninitialised memory.
        std::memset(confirm.get(), 0, sizeof *confirm);
        Calls()
            .WithFailureAction([id](int32_t answer) {
                LogError(id, "QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r() failed! (%d: %s)", answer,
                         TargetErrorText(static_cast<QUOR_RESULT>(answer)));
            })
            .QUOR_MMRf_EnQuerySrsTxCalInfo_V7_r(static_cast<int>(id), kSrsInfoTimeoutMs, m_rat,
                                                confirm.get());
        // The phone's counts are held to its record's room.
        if (confirm->count > kSrsV7Routes) {
            LogError(id, "SRS route count (%d) is more than %d", confirm->count,
                     static_cast<int>(kSrsV7Routes));
            Fail(4005, "SRS route count");
        }
        // Goes through all routes the phone reported, so that bypassed ones show up in the log
        // too; the chosen ones are kept in the phone's order.
        for (uint16_t i = 0; i < confirm->count; ++i) {
            const SrsTxCalRouteInfo& entry = confirm->entry[i];
            // The count bounds the loop over entry.carkit below and is copied along into m_routes,
            // so it is tested even for routes that are then bypassed.
            if (entry.carkitCount > kSrsV7Carkits) {
                LogError(id, "SRS route(%d) carkit count (%d) is more than %d", entry.route,
                         entry.carkitCount, static_cast<int>(kSrsV7Carkits));
                Fail(4005, "SRS carkit count");
            }
            const bool chosen = m_srsBands.count(entry.band) != 0;
            if (chosen) {
                m_routes.push_back(entry);
                m_planMap[entry.route] = SrsPlanMapEntry{};
            }
            std::string carkits;
            for (uint8_t k = 0; k < entry.carkitCount; ++k) {
                carkits += (k == 0 ? "" : ",") + std::to_string(entry.carkit[k]);
            }
            Log(id, "index(%2d), band(%2d), route(%2d), carkit(%s)%s", i, entry.band, entry.route,
                carkits.c_str(), chosen ? "" : " bypass");
        }
        // A configuration may serve several phone models: SRS routes outside the calibrated
        // bands leave the step with nothing to do, as for every other LTE item, but say so.
        if (confirm->count > 0 && m_routes.empty()) {
            Log(id, "None of the phone's %d SRS routes lies in an SRS cal band", confirm->count);
        }
        // Appends the records in the order of m_routes. Later code uses one index for both
        // vectors, so neither may be sorted or thinned out alone.
        for (const SrsTxCalRouteInfo& entry : m_routes) {
            SrsTxCompRecord record{};
            record.route = entry.route;
            record.band = entry.band;
            m_records.push_back(record);
            // The carkit lookup is keyed by the route itself on first-generation phones and by its
            // verify index on later ones. If route 12 has verify index 3, carkit is looked up for
            // 3; if it has no entry, for 12.
            uint32_t path = entry.route;
            if (!FirstGeneration()) {
                const auto found = m_verifyIndex.find(entry.route);
                path = found != m_verifyIndex.end() ? found->second : entry.route;
            }
            m_defaultCarkit[entry.route] =
                m_carkitAgent != nullptr ? m_carkitAgent->GetCarkit(path, 0) : 0;
        }
    });
}

// On first-generation phones the index comes from IsRouteInCapability, on later ones it is the
// band's position in the phone's band list, queried on each call. A failed query gives
// kMmrfBandAbsent, just like a band that is not listed.
uint8_t CMmrfApcSrsV7Class::GetBandIndexFromBandNo(uint16_t band) {
    if (m_rat > 1) {
        LogError(ICalibrationInterface::GetHandleId(),
                 "CMmrfApcSrsV7Class::GetBandIndexFromBandNo() failed");
        Fail(3000, ErrorDetailIndexOutOfRange("m_rat"));
    }
    if (FirstGeneration()) {
        return IsRouteInCapability(band);
    }
    std::vector<MMTST_TRX_BAND_INFO_T> bands;
    if (!QueryDynamicMdConfig(Owner(), m_rat, kBandQuery, &bands)) {
        return kMmrfBandAbsent;
    }
    // Stopping below kMmrfBandAbsent keeps a real position from being mistaken for the absent
    // mark.
    for (size_t i = 0; i < bands.size() && i < kMmrfBandAbsent; ++i) {
        if (bands[i].band == band) {
            return static_cast<uint8_t>(i);
        }
    }
    return kMmrfBandAbsent;
}

// Gives an index that is valid in m_prf, m_compensationMax and m_compensationMin, or fails with
// 3000. Callers index the limit tables with it unchecked, so the three must grow together.
size_t CMmrfApcSrsV7Class::BandTableIndex(uint16_t band, const char* method) {
    const uint8_t index = GetBandIndexFromBandNo(band);
    // An absent band has no table entry to read or fill.
    if (index == kMmrfBandAbsent) {
        LogError(ICalibrationInterface::GetHandleId(), "%s() band(%d) has no band index",
                 Qualified(method).c_str(), band);
        Fail(3000, Qualified(method));
    }
    // An index n beyond the tables grows them to n + 1 entries, and new limits start at 0.
    if (index >= m_prf.size()) {
        m_prf.resize(index + 1u);
        m_compensationMax.resize(index + 1u, 0.0);
        m_compensationMin.resize(index + 1u, 0.0);
    }
    return index;
}

// Reads one PRF value per route and one pair of compensation limits per SRS band. Run gets false
// as its last argument, so this step has no user-stop check of its own. A band that is in
// m_srsBands but has no index on the phone ends the parsing through BandTableIndex.
void CMmrfApcSrsV7Class::ParseSrsConfig() {
    Run(
        "ParseSrsConfig", "CMmrfApcSrsV7Class::ParseSrsConfig ()",
        [&] {
            const bool nr = m_rat == 1;
            const char* section = nr ? "NR SRS table" : "LTE SRS table";
            const char* prefix = nr ? "n" : "BAND";
            ConfigReader reader(Owner().GetCfg(), ICommonInterface::m_errorStatus);
            m_prfPosition.assign(m_routes.size(), 0);
            for (const uint16_t band : m_srsBands) {
                const size_t b = BandTableIndex(band, "ParseSrsConfig");
                for (size_t i = 0; i < m_routes.size(); ++i) {
                    const SrsTxCalRouteInfo& entry = m_routes[i];
                    if (entry.band != band) {
                        continue;
                    }
                    std::string key;
                    // Band 78 on NR gives "n78_cid12_prf" for route 12 on most generations. On
                    // generation 1 the name follows the route index instead: 0 gives "n78_prf" and
                    // 2 gives "n78_ca1_prf", as CA numbering starts at 0 with route index 1.
                    if (m_generation != 1) {
                        key = Printed("%s%d_cid%d_prf", prefix, band, entry.route);
                    } else if (entry.routeIndex == 0) {
                        key = Printed("%s%d_prf", prefix, band);
                    } else {
                        key = Printed("%s%d_ca%d_prf", prefix, band, entry.routeIndex - 1);
                    }
                    const int32_t prf =
                        reader.Integer(InSection(srs_v7_rows::kPrf, section), key.c_str());
                    // Remembers where this route's value lands in its band's list, and must be
                    // read before the push_back. Routes on bands 1, 3 and 1 get the positions 0, 0
                    // and 1.
                    m_prfPosition[i] = m_prf[b].size();
                    m_prf[b].push_back(static_cast<uint16_t>(prf));
                }
                const std::string maxKey =
                    Printed("%s%d_%s_SRS_compensation_max", prefix, band, RatName());
                const std::string minKey =
                    Printed("%s%d_%s_SRS_compensation_min", prefix, band, RatName());
                // The limits belong to the band, so they are read once per band, even when none of
                // the phone's routes lies in it.
                m_compensationMax[b] =
                    reader.Real(InSection(srs_v7_rows::kCompensationMax, section), maxKey.c_str());
                m_compensationMin[b] =
                    reader.Real(InSection(srs_v7_rows::kCompensationMin, section), minKey.c_str());
            }
        },
        false);
}

// ---- arrangement ----

size_t CMmrfApcSrsV7Class::RouteOf(const SrsCalPlanV7& plan, const char* method) {
    // plan.routeIndex is a position in m_routes, unlike the routeIndex inside an entry, which is
    // the phone's own number and goes into key and section names.
    if (plan.routeIndex >= m_routes.size()) {
        ICommonInterface::m_errorStatus.SetError(3000, Qualified(method).c_str());
        throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
    }
    return plan.routeIndex;
}

// Combines the band's value list with the route's remembered position. Either one being out of
// range gives 0 instead of an error.
uint16_t CMmrfApcSrsV7Class::PrfOf(size_t routeIndex, size_t bandIndex) const {
    const size_t position = routeIndex < m_prfPosition.size() ? m_prfPosition[routeIndex] : 0;
    return bandIndex < m_prf.size() && position < m_prf[bandIndex].size()
               ? m_prf[bandIndex][position]
               : 0;
}

// Puts all carkits of the route that are not bypassed into one plan, packed to the front. With
// carkits 0, 1, 2 where 0 is bypassed and 2 is the default, the request holds 1, 2 and
// defaultPosition becomes 1.
void CMmrfApcSrsV7Class::ArrangeTxCalibraitonPlanByInstrumentLimit(SrsCalPlanV7& plan) {
    Run("ArrangeTxCalibraitonPlanByInstrumentLimit", nullptr, [&] {
        const SrsTxCalRouteInfo& entry =
            m_routes[RouteOf(plan, "ArrangeTxCalibraitonPlanByInstrumentLimit")];
        uint8_t n = 0;
        for (uint8_t s = 0; s < entry.carkitCount && s < kSrsV7Carkits; ++s) {
            if (m_bypassCarkits.count(entry.carkit[s]) != 0) {
                continue;
            }
            plan.request.carkit[n] = entry.carkit[s];
            plan.request.carkitParameter[n] = entry.carkitParameter[s];
            if (IsDefaultCarkit(entry.route, entry.carkit[s])) {
                // This is the place in the packed request, not in the phone's entry, because
                // evaluation uses it as a column of measuredPower.
                m_planMap[entry.route].defaultPosition = n;
            }
            ++n;
        }
        plan.request.carkitCount = n;
    });
}

// Makes a plan for a single carkit. slot is the position in the phone's entry, not the carkit
// number. m_planMap is left alone, so evaluation still takes the default power from the plan that
// the map names.
void CMmrfApcSrsV7Class::ArrangeTxCalibraitonPlanByCarkit(SrsCalPlanV7& plan, size_t slot) {
    Run("ArrangeTxCalibraitonPlanByCarkit", nullptr, [&] {
        const SrsTxCalRouteInfo& entry =
            m_routes[RouteOf(plan, "ArrangeTxCalibraitonPlanByCarkit")];
        if (slot >= kSrsV7Carkits) {
            Fail(3000, Qualified("ArrangeTxCalibraitonPlanByCarkit"));
        }
        plan.request.carkitCount = 1;
        plan.request.carkit[0] = entry.carkit[slot];
        plan.request.carkitParameter[0] = entry.carkitParameter[slot];
    });
}

// The phone side must come first, since the instrument block copies band, frequencies and carkits
// from the request. The carkits are not set here, so one of the two carkit arrangements has to run
// before this.
void CMmrfApcSrsV7Class::ArrangeCalibrationPlan(SrsCalPlanV7& plan) {
    Run("ArrangeCalibrationPlan", "CMmrfApcSrsV7Class::ArrangeCalibrationPlan ()", [&] {
        ArrangeDutCalibrationPlan(plan);
        ArrangeInstCalibrationPlan(plan);
    });
}

// Takes maximum power and frequencies from the record, so ReadFromFile must have filled it before.
void CMmrfApcSrsV7Class::ArrangeDutCalibrationPlan(SrsCalPlanV7& plan) {
    Run("ArrangeDutCalibrationPlan", "CMmrfApcSrsV7Class::ArrangeDutCalibrationPlan()", [&] {
        const size_t i = RouteOf(plan, "ArrangeDutCalibrationPlan");
        const SrsTxCalRouteInfo& entry = m_routes[i];
        const SrsTxCompRecord& record = m_records[i];
        const size_t b = BandTableIndex(entry.band, "ArrangeDutCalibrationPlan");
        plan.request.band = entry.band;
        plan.request.route = entry.route;
        // The phone takes the value in 1/32 steps: a configured PRF of 20 is sent as 640.
        plan.request.prf = static_cast<uint16_t>(PrfOf(i, b) * 32u);
        plan.request.maxPower = record.maxPower;
        uint8_t count = 0;
        // A frequency of 0 ends the list, so a record with two frequencies and a trailing 0 gives
        // a count of 2.
        for (size_t f = 0; f < kSrsV7Frequencies && record.frequency[f] != 0; ++f) {
            plan.request.frequency[f] = record.frequency[f];
            ++count;
        }
        plan.request.frequencyCount = count;
    });
}

void CMmrfApcSrsV7Class::ArrangeInstCalibrationPlan(SrsCalPlanV7& plan) {
    Run("ArrangeInstCalibrationPlan", "CMmrfApcSrsV7Class::ArrangeInstCalibrationPlan ()", [&] {
        const size_t i = RouteOf(plan, "ArrangeInstCalibrationPlan");
        const size_t b = BandTableIndex(m_routes[i].band, "ArrangeInstCalibrationPlan");
        FhcSrsV7BandBlock& block = plan.instrument;
        block.band = plan.request.band;
        block.txFrequencyOffset = kInstrumentTxOffset;
        // The instrument gets the PRF unscaled, 20 where the phone's request holds 640.
        block.expectedPower = PrfOf(i, b);
        block.frequencyCount = plan.request.frequencyCount;
        for (size_t f = 0; f < kSrsV7Frequencies; ++f) {
            block.frequency[f] = plan.request.frequency[f];
        }
        block.carkitCount = plan.request.carkitCount;
        for (size_t c = 0; c < kSrsV7Carkits; ++c) {
            block.carkit[c] = plan.request.carkit[c];
        }
    });
}

// ---- evaluation and check ----

void CMmrfApcSrsV7Class::EvaluateCalibrationResult(SrsCalPlanV7& plan,
                                                   const std::vector<SrsCalPlanV7>& plans) {
    // Adds the separator line to the log and leaves the work to EvaluateSrsCalibrationResult.
    // `plans` must contain the plan that measured the default carkit, if there is one.
    Run("EvaluateCalibrationResult", "CMmrfApcSrsV7Class::EvaluateCalibrationResult ()", [&] {
        Log(ICalibrationInterface::GetHandleId(), "%s", kEqualsLine.c_str());
        EvaluateSrsCalibrationResult(plan, plans);
    });
}

// Computes each carkit's compensation as the default carkit's power minus its own at the same
// frequency, so the default carkit comes out at 0 when judged against its own measurement. The
// band comes from the request, so the plan must have been through ArrangeDutCalibrationPlan.
void CMmrfApcSrsV7Class::EvaluateSrsCalibrationResult(SrsCalPlanV7& plan,
                                                      const std::vector<SrsCalPlanV7>& plans) {
    Run("EvaluateSrsCalibrationResult", "CMmrfApcSrsV7Class::EvaluateSrsCalibrationResult ()", [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        const size_t i = RouteOf(plan, "EvaluateSrsCalibrationResult");
        const SrsTxCalRouteInfo& entry = m_routes[i];
        SrsTxCompRecord& record = m_records[i];
        const size_t b = BandTableIndex(plan.request.band, "EvaluateSrsCalibrationResult");
        const SrsPlanMapEntry map = m_planMap[entry.route];
        const uint16_t prf = PrfOf(i, b);
        Log(id, "------ Evaluate %s TX SRS calibration result of Band: %d, Comp Route: %d ------ ",
            RatName(), plan.request.band, entry.route);
        Log(id, "pow_diff = default_pow - meas_pow");
        Log(id, "Carkit, Frequency, default_pow, meas_pow, pow_diff");
        // Rows and columns are held to the room of measuredPower, which is indexed
        // [frequency][carkit position].
        const size_t columns = std::min<size_t>(plan.request.carkitCount, kSrsV7Carkits);
        const size_t rows = std::min<size_t>(plan.request.frequencyCount, kSrsV7Frequencies);
        // Both places must be in range before the default power is read from `plans`. Otherwise
        // the configured PRF stands in for it, and compensation is then measured against that
        // target.
        const bool defaultMeasured =
            map.defaultPosition < kSrsV7Carkits && map.planIndex < plans.size();
        for (size_t c = 0; c < columns; ++c) {
            const uint8_t carkit = plan.request.carkit[c];
            for (size_t f = 0; f < rows; ++f) {
                const double defaultPower =
                    defaultMeasured ? plans[map.planIndex].measuredPower[f][map.defaultPosition]
                                    : static_cast<double>(prf);
                const double measured = plan.measuredPower[f][c];
                const double difference = defaultPower - measured;
                // Compensation is stored by carkit number, not by column, so a number beyond the
                // record's room is neither logged nor stored. The power check below still runs for
                // that column.
                if (carkit < kSrsV7Carkits) {
                    // Both formats fill six characters before the first comma, so default and
                    // other rows stay aligned in the log.
                    Log(id,
                        IsDefaultCarkit(entry.route, carkit) ? "(*)%3d, %9u, %11.3f, %8.3f, %8.3f"
                                                             : "%6d, %9u, %11.3f, %8.3f, %8.3f",
                        carkit, plan.request.frequency[f], defaultPower, measured, difference);
                    // Truncated toward zero, within the field's range.
                    const double steps = std::trunc(difference * 32.0);
                    // With a default power of 20.10 and 19.55 measured, the difference 0.55 gives
                    // 17.6 steps, stored as 17 (0.53125 dB); -0.55 gives -17. The clamp comes
                    // before the cast because converting a double outside the int16_t range is
                    // undefined.
                    record.compensation[carkit][f] =
                        static_cast<int16_t>(std::clamp(steps, -32768.0, 32767.0));
                }
                // Tests the default carkit's power against the PRF, not this carkit's
                // compensation, which StartValueCheck tests later. When the PRF stood in for the
                // default power, v is 0. A failure throws after the values up to this point have
                // already been stored in the record.
                const double v = defaultPower - prf;
                if (v < m_compensationMin[b] || v > m_compensationMax[b]) {
                    LogError(id,
                             "Check failed, power(%f) - prf(%d) = %.2f at default carkit(%d) is "
                             "out of range (min: %.2f, max: %.2f",
                             defaultPower, prf, v, map.defaultPosition, m_compensationMin[b],
                             m_compensationMax[b]);
                    Fail(4000, "delta Power");
                }
            }
        }
        Log(id, "%s", kEqualsLine.c_str());
    });
}

// Checks what the records hold at the time of the call, so it judges new values only after all
// plans have been evaluated. The first value out of range ends it.
void CMmrfApcSrsV7Class::StartCheck() {
    Run("StartCheck", "CMmrfApcSrsV7Class::StartCheck ()", [&] {
        for (size_t i = 0; i < m_records.size(); ++i) {
            StartValueCheck(m_records[i].band, i, m_records[i].route);
        }
    });
}

// index selects both the record and the phone's entry, so band and route must belong to the same
// index. Only carkits that the phone lists for the route are checked, and both limits are allowed
// values.
void CMmrfApcSrsV7Class::StartValueCheck(uint16_t band, size_t index, uint16_t route) {
    Run("StartValueCheck", nullptr, [&] {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s", kEqualsLine.c_str());
        Log(id, "CMmrfApcSrsV7Class::StartValueCheck () Band: %d, Comp Route: %d", band, route);
        const size_t b = BandTableIndex(band, "StartValueCheck");
        const SrsTxCompRecord& record = m_records[index];
        const SrsTxCalRouteInfo& entry = m_routes[index];
        for (size_t f = 0; f < kSrsV7Frequencies && record.frequency[f] != 0; ++f) {
            Log(id, "---- Check SRS Comp (Frequency: %d) ----", record.frequency[f]);
            for (size_t s = 0; s < entry.carkitCount && s < kSrsV7Carkits; ++s) {
                const uint8_t carkit = entry.carkit[s];
                // The carkit number indexes the compensation table here as well, so numbers that
                // evaluation did not store are passed over.
                if (carkit >= kSrsV7Carkits) {
                    continue;
                }
                // Reverses the 1/32 scaling: a stored 17 is 0.53125.
                const double value = record.compensation[carkit][f] * 0.03125;
                Log(id, "carkit: %d, compensation: %.5f", carkit, value);
                if (value < m_compensationMin[b] || value > m_compensationMax[b]) {
                    LogError(id,
                             "Check failed, SRS Comp (%.5f) is out of range (min: %.2f, max: "
                             "%.2f)",
                             value, m_compensationMin[b], m_compensationMax[b]);
                    Fail(4000, "SRS Comp");
                }
            }
        }
    });
}

// ---- initial values, NVRAM and calibration-data file ----

std::string CMmrfApcSrsV7Class::SectionName(uint16_t band, uint8_t routeIndex,
                                            uint16_t route) const {
    // Band 78, route 12 on NR gives "NR n78 CID12 SRS" outside generation 1. On generation 1 the
    // route number is left out: route index 0 gives "NR n78 SRS" and 2 gives "NR n78 CA1 SRS".
    const bool nr = m_rat == 1;
    if (m_generation != 1) {
        return nr ? Printed("NR n%d CID%d SRS", band, route)
                  : Printed("LTE BAND%d CID%d SRS", band, route);
    }
    if (routeIndex == 0) {
        return nr ? Printed("NR n%d SRS", band) : Printed("LTE BAND%d SRS", band);
    }
    const int ca = routeIndex - 1;
    return nr ? Printed("NR n%d CA%d SRS", band, ca) : Printed("LTE BAND%d CA%d SRS", band, ca);
}

// Reading and writing both take their section name from here, so a written result file can be read
// back as initial values. `reading` changes nothing but the log line.
std::string CMmrfApcSrsV7Class::RecordSection(size_t index, bool reading) const {
    const SrsTxCalRouteInfo& entry = m_routes[index];
    // The file forms use the route index's low byte.
    const auto routeIndex = static_cast<uint8_t>(entry.routeIndex & 0xFFu);
    Log(ICalibrationInterface::GetHandleId(),
        reading ? "CMmrfApcSrsV7Class::_REQ_Read_From_File () Band: %d, Comp route: %d, Route "
                  "index: %d"
                : "CMmrfApcSrsV7Class::_REQ_Write_To_File () Band: %d, Comp route: %d, Route "
                  "index: %d",
        entry.band, entry.route, routeIndex);
    return SectionName(entry.band, routeIndex, entry.route);
}

void CMmrfApcSrsV7Class::PopulateInitialValues() {
    Run("PopulateInitialValues", "CMmrfApcSrsV7Class::PopulateInitialValues ()", [&] {
        TIniFile* file = Owner().GetIni();
        // A missing file is an error only when there are records to load. With none, the loop does
        // not run and the null pointer is not dereferenced.
        if (file == nullptr && !m_records.empty()) {
            Fail(3000, ErrorDetailNullPointer("initial-value INI"));
        }
        for (size_t i = 0; i < m_records.size(); ++i) {
            // ReadFromFile has already put the reason into m_errorStatus, so it is thrown as it
            // stands.
            if (!ReadFromFile(*file, i)) {
                throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
            }
        }
    });
}

// Fills record `index` with maximum power, frequencies and compensation, in that order. On bad
// data it sets m_errorStatus and returns false, leaving the fields read so far changed, so the
// record must not be used after a failure.
bool CMmrfApcSrsV7Class::ReadFromFile(TIniFile& file, size_t index) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const SrsTxCalRouteInfo& entry = m_routes[index];
    SrsTxCompRecord& record = m_records[index];
    const std::string section = RecordSection(index, true);
    if (!file.SectionExists(section.c_str())) {
        LogError(id, "Section [%s] not exist in INI file !", section.c_str());
        ICommonInterface::m_errorStatus.SetError(2000, ErrorDetailSection(section.c_str()).c_str());
        return false;
    }
    ConfigReader reader(&file, ICommonInterface::m_errorStatus);
    Log(id, "CMmrfApcSrsV7Class::ReadUlFrequencyFromFile () [%s]", section.c_str());
    // The row keeps the stored 1/32 dBm value unwrapped; a power of 0 is no record.
    record.maxPower = static_cast<uint16_t>(
        reader.Integer(InSection(srs_v7_rows::kMaxPower, section.c_str())) * 32);
    if (record.maxPower == 0) {
        LogError(id, "Max_Pwr is 0. Please check INI section [%s] %s = ...", section.c_str(),
                 "Max_Pwr");
        ICommonInterface::m_errorStatus.SetError(
            2002, ErrorDetailSectionKeyword(section.c_str(), "Max_Pwr").c_str());
        return false;
    }
    const ConfigRow frequencyRow = InSection(srs_v7_rows::kFrequency, section.c_str());
    const std::vector<int32_t> frequencies =
        reader.IntegerList(frequencyRow, nullptr, kSrsV7Frequencies);
    // Clears old values first. Other methods find the number of frequencies by looking for the
    // first 0, so the unused tail has to be 0.
    for (size_t f = 0; f < kSrsV7Frequencies; ++f) {
        record.frequency[f] = 0;
    }
    size_t count = 0;
    for (const int32_t value : frequencies) {
        // A 0 ends the list even if more values follow: "1920000,0,1980000" keeps only the first.
        if (value == 0) {
            break;
        }
        // Only generation 1 tests against the route's uplink range, with the table indexed by
        // route number. A route beyond the table is tested against a default-constructed range.
        if (m_generation == 1) {
            const std::vector<MmrfRouteFrequency>& uplink = UplinkFrequencies();
            const MmrfRouteFrequency range =
                entry.route < uplink.size() ? uplink[entry.route] : MmrfRouteFrequency{};
            const auto khz = static_cast<uint32_t>(value);
            if (khz < range.lowKhz || khz > range.highKhz) {
                LogError(id, "TX frequency (%d) is out of range (%d, %d)", value,
                         static_cast<int>(range.lowKhz), static_cast<int>(range.highKhz));
                ICommonInterface::m_errorStatus.SetError(
                    2002, ErrorDetailSectionKeywordValue(section.c_str(), "Frequency",
                                                         reader.Raw(frequencyRow, nullptr))
                              .c_str());
                return false;
            }
        }
        // There is no bound check on count here; it relies on the kSrsV7Frequencies limit passed
        // to IntegerList.
        record.frequency[count++] = static_cast<uint32_t>(value);
    }
    // Reached for an empty list as well as for one that starts with 0. Without a frequency there
    // would be nothing to measure or check.
    if (count == 0) {
        LogError(id, "UL Frequency count is 0. Please check INI section [%s] %s = ...",
                 section.c_str(), "Frequency");
        ICommonInterface::m_errorStatus.SetError(
            2002, ErrorDetailSectionKeyword(section.c_str(), "Frequency").c_str());
        return false;
    }
    Log(id, "CMmrfApcSrsV7Class::ReadSrsCompTableFromFile () [%s]", section.c_str());
    // One INI row per frequency position, with columns in order of carkit number. Rows are read
    // for all positions, including those whose frequency is 0.
    for (size_t f = 0; f < kSrsV7Frequencies; ++f) {
        const std::vector<double> values = reader.RealList(
            InSection(*srs_v7_rows::kChannelRows[f], section.c_str()), nullptr, kSrsV7Carkits);
        for (size_t k = 0; k < kSrsV7Carkits; ++k) {
            // A short row is allowed: carkits without a value get 0, which overwrites what the
            // record held before.
            const double value = k < values.size() ? values[k] : 0.0;
            // Truncates like the evaluation does, so 0.55 in the file becomes 17 steps.
            record.compensation[k][f] = static_cast<int16_t>(std::trunc(value * 32.0));
        }
    }
    return true;
}

// The phone is written first, and an exception from that step keeps the result file from being
// written.
void CMmrfApcSrsV7Class::WriteCalibrationData() {
    Run("WriteCalibrationData", "CMmrfApcSrsV7Class::WriteCalibrationData ()", [&] {
        WriteNvramData();
        DumpSrsCalibrationData();
    });
}

void CMmrfApcSrsV7Class::WriteNvramData() {
    Run("WriteNvramData", "CMmrfApcSrsV7Class::WriteNvramData ()", [&] {
        // No routes in the SRS bands is a normal outcome, and nothing is then sent to the phone.
        if (m_records.empty()) {
            return;
        }
        MmrfSetSrsTxCalHead head{};
        head.rat = m_rat;
        head.recordCount = static_cast<uint16_t>(m_records.size());
        // The records go out as one contiguous array whose length is given in the head, so the
        // memory layout of SrsTxCompRecord is part of the phone interface.
        Calls().QUOR_MMRf_EnSetSrsTxCal_V7_DQ_cnt_r(
            static_cast<int>(ICalibrationInterface::GetHandleId()), kSrsNvramTimeoutMs, &head,
            m_records.data());
    });
}

// Writes to the calibration result file, not to the INI that the initial values came from. As
// there, a null file matters only when there are records.
void CMmrfApcSrsV7Class::DumpSrsCalibrationData() {
    Run("DumpSrsCalibrationData", "CMmrfApcSrsV7Class::DumpSrsCalibrationData ()", [&] {
        TIniFile* file = Owner().GetCalibrationResult();
        if (file == nullptr && !m_records.empty()) {
            Fail(3000, ErrorDetailNullPointer("calibration-data INI"));
        }
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (!WriteToFile(*file, i)) {
                throw CQuorErrorStatus(ICommonInterface::m_errorStatus);
            }
        }
    });
}

// Writes the record in the form that ReadFromFile understands. On the first failed write it sets
// error 3002 and returns false, and the keys written before it remain in the file object.
bool CMmrfApcSrsV7Class::WriteToFile(TIniFile& file, size_t index) {
    const uint32_t id = ICalibrationInterface::GetHandleId();
    const SrsTxCompRecord& record = m_records[index];
    const std::string section = RecordSection(index, false);
    const char* s = section.c_str();
    Log(id, "CMmrfApcSrsV7Class::WriteUlFrequencyToFile () [%s]", s);
    // Names three positions outright, so a change of kSrsV7Frequencies has to be followed here.
    // Unused positions are written as 0, and reading stops at the first of them.
    const std::string frequencies =
        Printed("%u,%u,%u", record.frequency[0], record.frequency[1], record.frequency[2]);
    // The && chain stops at the first write that fails. Max_Pwr goes back to whole units, 768
    // becoming 24, which reading multiplies by 32 again.
    const bool frequencyWritten =
        file.WriteInteger(s, "Band", record.band) == E_INI_FILE_OK &&
        file.WriteInteger(s, m_generation == 1 ? "Comp Route" : "Calibration Idx", record.route) ==
            E_INI_FILE_OK &&
        file.WriteInteger(s, "Max_Pwr", record.maxPower / 32) == E_INI_FILE_OK &&
        file.WriteString(s, "Frequency", frequencies.c_str()) == E_INI_FILE_OK;
    if (!frequencyWritten) {
        ICommonInterface::m_errorStatus.SetError(3002, ErrorDetailSection(s).c_str());
        return false;
    }
    Log(id, "CMmrfApcSrsV7Class::WriteSrsCompTableToFile () [%s]", s);
    for (size_t f = 0; f < kSrsV7Frequencies; ++f) {
        std::string values;
        for (size_t k = 0; k < kSrsV7Carkits; ++k) {
            // Five decimals are enough to write any multiple of 1/32 exactly (17 steps are
            // 0.53125), so reading the file back gives the same steps.
            values += (k == 0 ? "" : ",") + Printed("%.5f", record.compensation[k][f] * 0.03125);
        }
        // The key comes from the same row table that ReadFromFile uses, which keeps the two sides
        // matched for each frequency position.
        const char* key = srs_v7_rows::kChannelRows[f]->key;
        if (file.WriteString(s, key, values.c_str()) != E_INI_FILE_OK) {
            ICommonInterface::m_errorStatus.SetError(3002,
                                                     ErrorDetailSectionKeyword(s, key).c_str());
            return false;
        }
    }
    return true;
}

}  // namespace QUORCalibrationLibrary
