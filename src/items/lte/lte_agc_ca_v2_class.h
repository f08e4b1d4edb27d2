#pragma once
// CLteAgcCaV2Class: the LTE Rx path-loss item of the route-list CA generation. Its routes are
// the phone's Rx compensation routes of type 1 (one carrier) and type 2 (two carriers at once);
// every LNA mode 0..5 has a high-power (HPM) and a low-power (LPM) loss, and a type-2 route has
// a partial-on table (one carrier active) and a gain-by-gain table (both carriers, per mode
// pair). Losses are absolute (cell power less the RSSI); the phone measures LPM only for some
// modes and the item derives the others from the mode-3 (type 1, partial on) or the (4, 4) and
// (5, 5) pair (gain by gain) HPM-LPM difference. Routes with an external LNA use their own
// cell powers and expected gains.
//
// The CA V2 driver owns it: it groups each band's routes
// (ArrangeRxCalibraitonPlanByInstrumentLimit), has the item fill one band plan per group
// (lte_agc_ca_plan_records.h), sweeps and hands the plans back. The item checks its route blocks
// and writes them to the phone in batches (QUOR_ERf_SetRxTxSetting_r) and to the calibration-data
// file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/config/config_rows.h"
#include "items/base/lte/lte_interface.h"
#include "items/lte/lte_agc_ca_plan_records.h"
#include "items/lte/lte_agc_ca_v5_route_paths.h"
#include "items/lte/lte_agc_class.h"
#include "items/lte/lte_ca_v2_route_plan.h"
#include "items/lte/lte_path_loss_limits.h"
#include "items/lte/route_records.h"
#include "platform/quor_core_lte_rx_ca_records.h"

namespace QUORCalibrationLibrary {

class CQUORCalLteFhcRxRptHelper;

class CLteAgcCaV2Class : public CLteAgcClass {
  public:
    struct RouteElement {
        uint16_t band = 0;  // band number
        uint16_t route = 0;
        uint8_t index = 0;  // position in the band's list of its type
        uint8_t type = 0;   // 1 or 2
        uint8_t bandIndex = 0;
    };

    CLteAgcCaV2Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CLteAgcCaV2Class() override;

    const char* GetClassName() const override { return "CLteAgcCaV2Class"; }
    const LteAgcEvaluationLines& EvaluationLines() const override {
        return kLteAgcCaV2EvaluationLines;
    }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    uint32_t GetCalibrationFrequencyCount(uint8_t bandIndex) override;

    // The fast-hopping hooks of the CA V2 driver.
    virtual void ArrangeRxCalibraitonPlanByInstrumentLimit(uint16_t maxRxSteps, uint8_t bandIndex,
                                                           std::vector<LteCaV2RouteGroup>& out);
    using CLteAgcClass::ArrangeCalibrationPlan;
    using CLteAgcClass::EvaluateCalibrationResult;
    void ArrangeCalibrationPlan(LteFhcCaV2BandPlan& plan);
    void EvaluateCalibrationResult(const LteFhcCaV2BandPlan& plan);

    bool IsElnaRoute(uint16_t route) const;
    uint8_t GetElnaRouteType(uint16_t route) const;
    const std::vector<RouteElement>& Routes() const { return m_routes; }
    const LteCaV2RouteBlock& RouteBlock(uint16_t route) const { return m_blocks[route]; }
    uint8_t RouteSubbands(uint16_t route) const { return m_routeSubbands[route]; }

  protected:
    // The fast-hopping iteration this item serves: 0, the first, from construction. Any later
    // iteration skips the range checks of the generations that test it.
    uint8_t m_fhcIterationMode = 0;

    // The settings of the generation's own keys and capability, read by ParseCalibrationConfig
    // between the base settings and the route lists.
    virtual void ParseGenerationSettings(ConfigReader& reader);
    // The route lists of the phone into m_routes (the route-to-write list), ending the parse.
    virtual void PreInitCaRouteInformation();
    virtual void ParseRSSIRouteGainTableInitialValues(const RouteElement& element);
    virtual void WriteNvramData(uint8_t update);
    virtual void DumpPathLossDataCalibrationData();
    // Appends the routes of every calibration band of m_type1Routes and m_type2Routes to
    // m_routes, band by band, type 1 first; a route from `routeLimit` on has no record and is
    // skipped with a warning.
    void BuildRouteList(size_t routeLimit);
    // Reads every calibration band's routes (ParseRSSIRouteGainTableInitialValues) and sets the
    // band's sub-band count from its first type-1 route with frequencies; a route of another
    // count fails 3000.
    void PopulateRouteInitialValues();
    // A route's INI and calibration-data section: "LTE BAND%d RX loss" for the first type-1
    // route, "... Route CA%d ..." (position - 1) for the others, "... Route NCCA%d ..." (position)
    // for type 2; the RXD form for the diversity path.
    static std::string RouteSectionName(uint8_t type, uint8_t index, uint16_t band, bool diversity);
    // Reads a route section's "Route" (a mismatch keeps the phone's route with a warning), its
    // "DL Frequency" list into `dlFrequency` and the route's sub-band count, and its
    // "Temperature Offset" into `temperatureOffset`.
    // Both sections of a route must exist in the INI file: a missing one runs `clear` and fails
    // 2000.
    void RequireRouteSections(TIniFile* file, const std::string& main, const std::string& diversity,
                              const std::function<void()>& clear);
    void ReadRouteSectionHeader(ConfigReader& reader, const RouteElement& element,
                                const std::string& section, uint16_t* dlFrequency,
                                int16_t* temperatureOffset);
    // A "DL Frequency"-long list of losses in dB (key of the path-loss row) into every
    // `stride`-th entry from `first`, 1/32 dB, rounded half away from zero or, with `truncate`,
    // toward zero; missing values 0.
    static void ReadLossList(ConfigReader& reader, const std::string& section,
                             const std::string& key, int16_t* first, size_t stride,
                             bool truncate = false);
    // The route-to-write list to the phone in batches of `limits`: per batch a zeroed request
    // and confirm, `fill` (request, type, position in its type, route) per route, the counts,
    // then `send` (request, confirm).
    template <typename Request, typename Confirm, typename Fill, typename Send>
    void SendRouteBatches(const LteRxTxBatchLimits& limits, Fill&& fill, Send&& send) {
        std::vector<uint8_t> types;
        for (const RouteElement& element : m_routes) {
            types.push_back(element.type);
        }
        for (const LteRxTxBatch& batch : BatchRoutesForRxTxSetting(types, limits)) {
            Owner().CheckIfUserTerminate();
            auto request = std::make_unique<Request>();
            std::memset(request.get(), 0, sizeof(Request));
            auto confirm = std::make_unique<Confirm>();
            std::memset(confirm.get(), 0, sizeof(Confirm));
            for (size_t k = 0; k < batch.type1.size(); ++k) {
                fill(*request, uint8_t{1}, k, m_routes[batch.type1[k]].route);
            }
            for (size_t k = 0; k < batch.type2.size(); ++k) {
                fill(*request, uint8_t{2}, k, m_routes[batch.type2[k]].route);
            }
            request->type1Count = static_cast<uint16_t>(batch.type1.size());
            request->type2Count = static_cast<uint16_t>(batch.type2.size());
            send(request.get(), confirm.get());
        }
    }
    // One loss of a route record for the limit checks: kind 0 type 1 (srx and second unused),
    // 1 partial on, 2 gain by gain; power mode 0 HPM, 1 LPM; in 1/32 dB.
    using LossReader = std::function<int16_t(size_t frequency, bool diversity, int kind, int srx,
                                             int mode, int second, int powerMode)>;
    // The limit checks of one path of a route over its listed frequencies and LNA modes 0..5:
    // type 1 against the band's Rx limits ("Pathloss", "Pathloss LPM", logged under
    // `type1Class`), type 2 partial on likewise and gain by gain against the NCCA limits
    // ("Pathloss NCCA", "Pathloss NCCA LPM").
    void CheckRouteLosses(const RouteElement& element, const uint16_t* dlFrequency, bool diversity,
                          const LossReader& loss, const char* type1Class);
    [[noreturn]] void Fail(int32_t code, const char* operation, const std::string& detail);
    // "QUORCalibrationLibrary::<class>::<operation>" of the most-derived class.
    std::string QualifiedName(const char* operation) const;
    double DiversityCableLoss(uint16_t bandNumber, uint16_t dlFrequency);
    // Stores a computed loss, failing 4000 with `detail` when it does not fit; the failure is
    // logged under the class's name unless `logged` is false.
    void StoreEntry(int16_t* entry, double value, const char* operation, const char* detail,
                    bool logged = true);
    // A result's route, as the evaluation files its losses, must be below `routeLimit`, and its
    // sub-bands at most the 15 its tables hold.
    void CheckResult(uint16_t route, uint8_t frequencies, const char* operation,
                     size_t routeLimit = kLteCaV2Routes);

    LtePathLossLimits m_nccaLimits{LtePathLossLimits::Ncca()};
    LteCompensationRouteTable m_type1Routes{};
    LteCompensationRouteTable m_type2Routes{};
    std::vector<RouteElement> m_routes;
    // By route number, up to the largest any generation has.
    uint8_t m_routeSubbands[kLteCaV5Routes] = {};
    uint8_t m_bandSubbands[kLteBandIndexLimit] = {};

  private:
    void StartValueCheck(const RouteElement& element);
    void ArrangeDutCalibrationPlan(LteFhcCaV2BandPlan& plan);
    void ArrangeInstCalibrationPlan(LteFhcCaV2BandPlan& plan);
    void EvaluateCaType1CalibrationResult(const LteFhcCaV2BandPlan& plan);
    void EvaluateCaType2aCalibrationResultEnableLPM(const LteFhcCaV2BandPlan& plan);
    void EvaluateCaType2CalibrationResultHPM(const LteFhcCaV2BandPlan& plan);
    void EvaluateCaType2bCalibrationResultEnableLPM(const LteFhcCaV2BandPlan& plan);

    // One carrier's nine values (HPM 0..5, LPM 3..5) into a [pm][mode] table pair.
    struct NineValues {
        const int16_t* main;
        const int16_t* diversity;
    };
    void EvaluateNine(const char* operation, uint16_t route, const NineValues& values,
                      const bool (&hpm)[kLteNccaModes], const bool (&lpm)[kLteNccaModes],
                      int16_t* mainHpm, int16_t* mainLpm, int16_t* diversityHpm,
                      int16_t* diversityLpm, size_t stride, double cableLoss,
                      CQUORCalLteFhcRxRptHelper& table, uint16_t frequency, uint8_t carrier);
    const LteFhcCaV2RxHeader& Header(const LteFhcCaV2BandPlan& plan) const {
        return plan.rxHeader[plan.rxHeaderSelector == 0 ? 0 : 1];
    }
    size_t Type2ResultCount(const LteFhcCaV2BandPlan& plan) const {
        return std::min<size_t>(
            {plan.type2ResultCount, Header(plan).type2Count, kLteCaV2Type2Records});
    }
    double CellPower(uint16_t route, bool lpm, size_t mode) const;
    // Walks the first `count` results of one route type: each checked against its DUT record,
    // then `body` per frequency with the route's block, its report table and the diversity cable
    // loss at that frequency.
    template <typename Result, typename Record, typename Body>
    void ForEachRouteResult(uint16_t band, const Result* results, const Record* records,
                            size_t count, const char* operation, const char* title,
                            const char* label, Body&& body);
    void CheckLosses(const RouteElement& element, bool diversity);

    // [HPM, LPM, eLNA HPM, eLNA LPM][mode]
    double m_cellPower[4][kLteNccaModes] = {};
    double m_gain[4][kLteNccaModes] = {};
    uint8_t m_skipGainRangeCheck = 0;
    bool m_hpmEnabled[kLteNccaModes] = {};
    bool m_lpmEnabled[kLteNccaModes] = {};
    bool m_hpmGainByGain[kLteNccaModes][kLteNccaModes] = {};
    bool m_lpmGainByGain[kLteNccaModes][kLteNccaModes] = {};
    bool m_partialOnHpm[kLteCaCarriers][kLteNccaModes] = {};
    bool m_partialOnLpm[kLteCaCarriers][kLteNccaModes] = {};
    RouteRecords<LteCaV2RouteBlock> m_blocks;
};

}  // namespace QUORCalibrationLibrary
