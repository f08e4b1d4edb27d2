#pragma once
// CCalibrationPlanArrangement: packs the calibration units of one fast-hopping calibration
// into the plan's rounds. Every unit to measure becomes one arrangement unit (a type-2 Rx unit
// one per SC path and one for its GBG path), placed in exactly one round; a round keeps the
// DUT's request and confirm under their buffer, the instrument's step limits and the GBG
// block limit, and a round whose Tx units do not cover its Rx frequencies gets a dummy Tx
// trigger in front. Failures fill the owner's status and throw a copy of it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fhc/arrangement_sources.h"
#include "fhc/calibration_plan.h"
#include "fhc/calibration_unit.h"

namespace QUORCalibrationLibrary {

struct InstrumentStepLimit {
    uint16_t txStepLimit = 0;
    uint16_t rxStepLimit = 0;
};

inline constexpr uint32_t kNoDummyTxCarkit = 0xFFFFFFFFu;

struct ArrangementSettings {
    InstrumentStepLimit instLimit;
    uint32_t dummyTxUseCarkit = kNoDummyTxCarkit;
    uint8_t enBandCombine = 0;
    uint8_t enCarkitCombine = 0;
    uint8_t enReduceDummyTx = 0;
    uint8_t enT1RouteShare = 0;
};

// Route types of a fill: Tx (also the Tx multi-coupler units), Rx, Rx ENDC.
enum ArrangementRouteType : uint32_t { kRouteTx = 0, kRouteRx = 1, kRouteRxEndc = 2 };

// FE index -> SX index -> the Rx type-1 unit on it.
using RxT1FeSxMap = std::map<uint16_t, std::map<uint16_t, CBasicCalibrationUnit*>>;

class CCalibrationPlanArrangement {
  public:
    // ratIdx 0 LTE, 1 NR. The generation is the handle's modem generation.
    CCalibrationPlanArrangement(IItemHandle& handle, uint32_t handleId, uint32_t ratIdx);
    virtual ~CCalibrationPlanArrangement();
    CCalibrationPlanArrangement(const CCalibrationPlanArrangement&) = delete;
    CCalibrationPlanArrangement& operator=(const CCalibrationPlanArrangement&) = delete;

    void SetDelegator(const IArrangementConfigView* delegator) { m_pDelegator = delegator; }
    void SetTranslator(IInstInstructionComposer* translator) { m_pTranslator = translator; }
    void SetErrorStatus(CQuorErrorStatus* status) { m_pStatus = status; }
    void SetCalDataHandler(IArrangementDataHandler* handler) { m_pHandler = handler; }
    void SetCalibrationUnit(CCalibrationUnit* unit) { m_pCalUnit = unit; }
    void SetCalUnitList(const std::vector<CBasicCalibrationUnit*>& units) { m_calUnits = units; }

    void ArrangeCalibrationPlan(CCalibrationPlan& plan, const ArrangementSettings& settings,
                                const std::vector<CBasicCalibrationUnit*>& units);
    void ArrangeCalibrationPlan(CCalibrationPlan& plan, const ArrangementSettings& settings);

    // Limits and predicates.
    uint32_t GetFhcReqSize(const CBasicArrangementUnit* unit);
    uint32_t GetFhcCnfSize(const CBasicArrangementUnit* unit);
    uint32_t GetRoundFhcReqSize(const ArrangementRound& round);
    uint32_t GetRoundFhcCnfSize(const ArrangementRound& round);
    bool CheckFhcCmdSizeEnough(const CBasicArrangementUnit* unit, const ArrangementRound& round);
    bool CheckRxType2GbgBlkSizeEnough(const CBasicArrangementUnit* unit,
                                      const ArrangementRound& round);
    uint32_t GetInstrumentStepCount(const CBasicArrangementUnit* unit);
    bool CheckInstrumentStepLimit(CBasicArrangementUnit* unit, const ArrangementRound& round);
    uint32_t GetRxInstrumentStepCountInARound(const ArrangementRound& round);
    bool IsRxStepCountEnough(const CBasicArrangementUnit* unit, const ArrangementRound& round,
                             uint32_t rxStepLimit);
    bool IsExistTxInTheRound(const ArrangementRound& round);
    bool IsTxFreqCountEnough(const ArrangementRound& round, uint32_t* maxTx, uint32_t* maxRx);
    bool CheckSelectedFreq(const std::vector<uint32_t>& freqList,
                           const std::vector<int8_t>& selection);
    static std::vector<uint32_t> GetSelectedFreq(const std::vector<uint32_t>& freqList,
                                                 const std::vector<int8_t>& selection);
    static std::vector<std::vector<int16_t>> GetSelectedPrf(
        const std::vector<std::vector<int16_t>>& prfLists, const std::vector<int8_t>& selection);
    static bool IsSameFreqList(const CBasicCalibrationUnit& a, const CBasicCalibrationUnit& b);
    bool IsT1Shareable(const RxT1FeSxMap& feSxMap, const CBasicArrangementUnit* unit,
                       uint32_t pathIdx);
    void ExtractValidTxUnit(std::vector<CBasicArrangementUnit*>* valid,
                            std::vector<CBasicArrangementUnit*>* txUnits,
                            const std::vector<uint8_t>& rxCarkits);

    uint32_t ArrangementUnitCount() const { return m_arrgmtUnitCount; }
    uint8_t Generation() const { return m_generation; }

  private:
    using Units = std::vector<CBasicArrangementUnit*>;

    // Creation and the default strategy.
    void Arrange(CCalibrationPlan& plan, const ArrangementSettings& settings,
                 const std::vector<CBasicCalibrationUnit*>& units);
    // Creates the units into m_created; `out` lists them in creation order.
    void CreateArrangementUnits(Units* out, const ArrangementSettings& settings,
                                const std::vector<CBasicCalibrationUnit*>& units);
    RxT1FeSxMap CollectRxT1FeSxMap(const std::vector<CBasicCalibrationUnit*>& units);
    void SelectTxFrequencies(CTxArrangementUnit* unit);
    void SelectRxFrequencies(CRxArrangementUnit* unit);
    void FillPlanByBand(CCalibrationPlan& plan, uint16_t band, const Units& units,
                        const ArrangementSettings& settings, uint32_t routeType);
    std::map<std::vector<uint8_t>, Units> GroupArrgmtUnitsByCarkit(const Units& units);
    void FillPlanByBandByCarkit(CCalibrationPlan& plan, uint16_t band,
                                const std::vector<uint8_t>& key, const Units& units,
                                const ArrangementSettings& settings, uint32_t routeType);
    void FillNewRound(CCalibrationPlan& plan, const Units& units,
                      const ArrangementSettings& settings, uint32_t routeType);
    std::vector<size_t> FindCandidateTxRoundIdxToMergeRx(CCalibrationPlan& plan, uint16_t band,
                                                         const std::vector<uint8_t>& rxKey,
                                                         const ArrangementSettings& settings);
    bool MergeRxUnitToTxRound(CCalibrationPlan& plan, CBasicArrangementUnit* unit,
                              const std::vector<size_t>& candidates,
                              const ArrangementSettings& settings);
    void CheckFinalPlan(const CCalibrationPlan& plan, std::map<uint32_t, bool>* arranged);

    // Reduced-dummy strategy.
    void FillPlanByBandReduceDummyTx(CCalibrationPlan& plan, uint16_t band,
                                     const ArrangementSettings& settings, const Units& tx,
                                     const Units& rx, const Units& rxEndc);
    using RoundsByTx = std::map<uint8_t, std::vector<ArrangementRound>>;
    RoundsByTx CreateRoundsByTx(const ArrangementSettings& settings, Units* tx, const Units& rx);
    void MergeRoundsByTx(RoundsByTx* dest, RoundsByTx source);
    void RearrangeTx(RoundsByTx* roundsByTx, Units* tx, const ArrangementSettings& settings);

    // Dummy triggers.
    void FillDummyTx(ArrangementRound& round, const ArrangementSettings& settings);
    void InsertNewDummyTxArrgmt(ArrangementRound& round, CBasicCalibrationUnit* source, uint32_t n);

    // Takes the units of a failed arrangement out of the plan again; m_created deletes them.
    void Withdraw(CCalibrationPlan& plan, size_t roundsBefore);
    [[noreturn]] void Raise(int32_t code, const std::string& detail);
    // The size tables' refusals: a generation they have no form for (4005), a type-2 unit of
    // another path and a unit type the generation does not run (3000).
    [[noreturn]] void RaiseUnexpectedGeneration();
    [[noreturn]] void RaiseUnhandledPath(const char* method, uint32_t path);
    [[noreturn]] void RaiseUnhandledType(const char* method, uint32_t type);
    // "QUORCalibrationLibrary::CCalibrationPlanArrangement::" and the operation's name.
    static std::string Qualified(const char* method);
    CQuorErrorStatus& Status();
    const CBasicCalibrationUnit& CalUnitOf(const CBasicArrangementUnit* unit, const char* method);
    bool IsV9r();
    uint32_t V9rWord();
    uint32_t Version(uint32_t calDataType);
    const char* RatName() const { return m_ratIdx == 0 ? "LTE" : "NR"; }
    bool IsBypassed(uint8_t carkit) const;

    IItemHandle& m_handle;
    uint32_t m_handleId;
    uint32_t m_ratIdx;
    uint8_t m_generation;
    std::vector<CBasicCalibrationUnit*> m_calUnits;
    IArrangementDataHandler* m_pHandler = nullptr;
    CCalibrationUnit* m_pCalUnit = nullptr;
    const IArrangementConfigView* m_pDelegator = nullptr;
    IInstInstructionComposer* m_pTranslator = nullptr;
    CQuorErrorStatus* m_pStatus = nullptr;
    CQuorErrorStatus m_ownStatus;
    uint32_t m_arrgmtUnitCount = 0;
    // The units of the arrangement in progress; the plan owns them once it has succeeded.
    std::vector<std::unique_ptr<CBasicArrangementUnit>> m_created;
};

}  // namespace QUORCalibrationLibrary
