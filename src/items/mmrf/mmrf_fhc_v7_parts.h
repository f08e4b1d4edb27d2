#pragma once
// What the V7 list-mode fast-hopping driver asks of the two items it owns: the Tx power item
// and the Rx gain item split their routes into plans, fill their halves of each round, take
// the round's reports back, and evaluate, check and write their own results. Each item is
// also a calibration item whose configuration, check and write steps the driver runs.

#include <cstdint>
#include <set>
#include <vector>

#include "items/base/calibration_interface.h"
#include "items/mmrf/mmrf_fhc_v7_plan.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

// A Tx route of a carkit, in carkit order.
struct MmrfFhcV7CarkitRoute {
    uint16_t carkit = 0;
    uint16_t route = 0;
};

class IMmrfFhcV7TxPart {
  public:
    virtual ~IMmrfFhcV7TxPart() = default;

    virtual ICalibrationInterface& CalibrationItem() = 0;
    // The routes whose Tx path lies on a bypassed carkit, and the bypassed carkits.
    virtual void SetTxBypassRoutes(const std::set<uint16_t>& routes) = 0;
    virtual void SetBypassCarkits(const std::set<uint16_t>& carkits) = 0;

    virtual void ArrangeTxCalibraitonPlanByInstrumentLimit(uint32_t maxTxStep, uint16_t band,
                                                           std::vector<MmrfFhcV7TxPlan>* plans) = 0;
    virtual void ArrangeTxCalibraitonPlanByCarkit(uint32_t maxTxStep,
                                                  const std::vector<MmrfFhcV7CarkitRoute>& routes,
                                                  std::vector<MmrfFhcV7TxPlan>* plans) = 0;
    virtual void ArrangeDummyTxCalibraitonPlan(MmrfFhcV7TxRouteEntry* entry) = 0;
    virtual void ArrangeDummyTxCalibraitonPlanByFixCarkit(int32_t carkit,
                                                          CMmrfCarkitMappingHandleClass& mapping,
                                                          MmrfFhcV7TxRouteEntry* entry) = 0;
    // Fills the plan's DUT Tx entries and instrument Tx blocks (after the Rx item's part).
    virtual void ArrangeCalibrationPlan(calPlan& plan) = 0;

    // The PA/PD temperature records of an execution, one per DUT Tx entry in order.
    virtual void ClearTemperatureRecords() = 0;
    virtual void AddTemperatureRecord(const MmrfFhcV7PaPdTemperatureRecord& record) = 0;

    virtual void SetCormCsvLog(bool enabled) = 0;
    virtual void EvaluateCalibrationResult(calPlan& plan) = 0;
};

class IMmrfFhcV7RxPart {
  public:
    virtual ~IMmrfFhcV7RxPart() = default;

    virtual ICalibrationInterface& CalibrationItem() = 0;
    // The routes whose RXM or RXD path lies on a bypassed carkit, and the bypassed carkits.
    virtual void SetRxmBypassRoutes(const std::set<uint16_t>& routes) = 0;
    virtual void SetRxdBypassRoutes(const std::set<uint16_t>& routes) = 0;
    virtual void SetBypassCarkits(const std::set<uint16_t>& carkits) = 0;
    // The driver's carkit mapping, which names each route's RXM and RXD carkits; the item keeps
    // a copy.
    virtual void SetCarkitMapping(const CMmrfCarkitMappingHandleClass& mapping) = 0;

    // `txCommandLoads`: per Tx plan of the band the result bytes its Tx part takes.
    virtual void ArrangeRxCalibraitonPlanByInstrumentAndCmdLimit(
        uint32_t maxRxStep, uint16_t band, std::vector<MmrfFhcV7RxPlan>* plans,
        const std::vector<uint32_t>& txCommandLoads) = 0;
    virtual void ArrangeRxCalibraitonPlanByCarkit(uint32_t maxRxStep,
                                                  const std::vector<MmrfCarkitPath>& routes,
                                                  std::vector<MmrfFhcV7RxPlan>* plans,
                                                  const std::vector<uint32_t>& txCommandLoads) = 0;
    virtual bool IsDeferredRxRoute(uint16_t route) = 0;
    // Fills the plan's DUT Rx entries and instrument Rx blocks.
    virtual void ArrangeCalibrationPlan(calPlan& plan) = 0;

    // Copies the results of `count` commands, from the round's SC (or GBG) command
    // `*counter` on, into the report; the counter moves past them.
    virtual void CollectDutRxScCalibrationRpt(uint8_t count, uint32_t* counter,
                                              const MmrfFhcV7Request& request,
                                              const MmrfFhcV7Confirm& confirm,
                                              MmrfFhcV7RxReport* report) = 0;
    virtual void CollectDutRxGbgCalibrationRpt(uint8_t count, uint32_t* counter,
                                               const MmrfFhcV7Request& request,
                                               const MmrfFhcV7Confirm& confirm,
                                               MmrfFhcV7RxReport* report) = 0;
    // The route whose result supplies a path of a both-paths route; 0xFFFE when the route
    // measures that path itself.
    virtual uint16_t GetPartialOnPathSourceRoute(uint16_t route, uint32_t path) = 0;

    virtual bool IsCormCsvLogEnabled() const = 0;
    virtual void SetCormCsvLog(bool enabled) = 0;
    virtual void EvaluateCalibrationResultType1Route(calPlan& plan) = 0;
    virtual void EvaluateCalibrationResultType2Route(calPlan& plan) = 0;
};

inline constexpr uint16_t kFhcV7PathMeasuredHere = 0xFFFE;

}  // namespace QUORCalibrationLibrary
