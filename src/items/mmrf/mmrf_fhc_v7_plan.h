#pragma once
// The band plan of the V7 list-mode fast-hopping calibration (`calPlan`): which Tx routes and
// bandwidths and which Rx routes and paths of one band go into one round, the band's part of
// the round's phone request and its instrument block while the round runs, and the reports
// the round hands back to the Tx power and Rx gain items. The driver pairs the items' Tx and
// Rx plans into band plans; the items fill and read them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

inline constexpr size_t kFhcV7PlanTxRoutes = 100;
inline constexpr size_t kFhcV7PlanRxRoutes = 612;
// A Tx route's channels over its DUT Tx entries of 16 channels each, and an Rx route's units.
inline constexpr size_t kFhcV7ReportChannels = 64;
inline constexpr size_t kFhcV7DutEntriesPerRoute = kFhcV7ReportChannels / kFhcV7Channels;

// One Tx route and bandwidth of a Tx plan.
struct MmrfFhcV7TxRouteEntry {
    uint16_t route = 0;
    uint16_t spare = 0;
    uint32_t bandwidthIndex = 0;  // its low byte counts
    uint32_t bandwidthValue = 0;
    uint16_t dutEntryCount = 0;  // counted up by the Tx item as it makes the DUT entries
    uint16_t stepCount = 0;
};
using MmrfFhcV7TxPlan = std::vector<MmrfFhcV7TxRouteEntry>;

enum E_FHC_V7_RX_TYPE : uint32_t { FHC_V7_RX_TYPE1 = 1, FHC_V7_RX_TYPE2 = 2 };
// Path 0 or 1: one partial-on path of a type-2 route; 3: a type-1 route or both paths.
inline constexpr uint32_t kFhcV7BothPaths = 3;

// One Rx route (and path) of an Rx plan.
struct MmrfFhcV7RxRouteEntry {
    uint16_t route = 0;
    uint32_t rxType = FHC_V7_RX_TYPE1;
    uint32_t path = kFhcV7BothPaths;
    uint8_t commandCount = 0;  // phone commands the Rx item made for the entry
    uint16_t stepCount = 0;
};
using MmrfFhcV7RxPlan = std::vector<MmrfFhcV7RxRouteEntry>;

// The band's part of a round's phone request, filled by the two items.
struct MmrfFhcV7DutArrangedPlan {
    uint32_t currentTxStep = 0;
    uint32_t currentRxStep = 0;
    std::vector<uint8_t> rxScCounts;   // per single-path Rx entry its SC commands
    std::vector<uint8_t> rxGbgCounts;  // per both-paths Rx entry its GBG commands
    std::vector<MmrfFhcV7TxEntry> txEntries;
    std::vector<MmrfFhcV7RxScEntry> rxScEntries;
    std::vector<MmrfFhcV7RxGbgEntry> rxGbgEntries;
};

// Per Tx route: channel i = 16 x DUT entry + channel of the entry, power step j in transmit
// order.
struct MmrfFhcV7TxReport {
    int16_t pdReport[kFhcV7ReportChannels][kFhcV7PowerSteps];
    uint8_t usedPowerSteps[kFhcV7ReportChannels];
    double measuredPower[kFhcV7ReportChannels][kFhcV7PowerSteps];
};

// Per Rx route: units in command order (command x 16 + frequency), each with a main and a
// diversity half.
struct MmrfFhcV7RxReport {
    MmrfFhcV7RxScResult singlePath[kFhcV7ReportChannels];  // path 0 of a both-paths route
    MmrfFhcV7RxScResult path1[kFhcV7ReportChannels];
    MmrfFhcV7RxGbgResult gbg[kFhcV7ReportChannels];
};

enum E_FHC_V7_PLAN_KIND : uint32_t {
    FHC_V7_PLAN_NORMAL = 0,
    FHC_V7_PLAN_DUMMY_TX = 1,  // the Tx part only triggers the Rx part
    FHC_V7_PLAN_DUMMY_RX = 2,  // the Rx part only fills the round
};

struct calPlan {
    uint16_t band = 0;
    uint8_t rxOnlyBand = 0;
    uint32_t kind = FHC_V7_PLAN_NORMAL;
    uint8_t deferredRoute = 0;
    uint32_t txCarkit = 0;
    uint32_t rxmCarkit = 0;
    uint32_t rxdCarkit = 0;
    std::vector<MmrfFhcV7TxRouteEntry> tx;  // at most kFhcV7PlanTxRoutes
    std::vector<MmrfFhcV7RxRouteEntry> rx;  // at most kFhcV7PlanRxRoutes
    std::unique_ptr<MmrfFhcV7DutArrangedPlan> pDutArrangedPlanV7;
    std::unique_ptr<FhcTrxBandParam> pInstArrangedPlanV7;
    std::vector<MmrfFhcV7TxReport> txReports;
    std::vector<MmrfFhcV7RxReport> rxReports;
};

}  // namespace QUORCalibrationLibrary
