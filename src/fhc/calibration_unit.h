#pragma once
// CCalibrationUnit: the route table of one fast-hopping calibration of LTE or NR. It turns the
// phone's description of its calibration base units into the Tx, TAS Tx, Rx type-1 (base,
// anchor, SX offset), TAS Rx and Rx type-2 units the run measures, and keeps beside them the
// Rx gain attributes, the split bands and the cross-RAT share maps. Every failure sets the
// owner's error status and throws a copy of it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fhc/basic_calibration_unit.h"
#include "fhc/calibration_delegator_view.h"
#include "fhc/rx_attribute.h"
#include "handle_view/item_handle_view.h"
#include "target/mmrf_cal_rx_info_agent.h"
#include "target/mmrf_cal_tas_state_agent.h"
#include "target/mmrf_cal_tx_info_agent.h"
#include "target/mmrf_cal_unit_agent.h"
#include "target/mmrf_carkit_mapping_handle_class.h"

namespace QUORCalibrationLibrary {

class CCalibrationUnit {
  public:
    // ratIndex 0 LTE, 1 NR; generation 6 (V8 forms) or 7 (V9 forms).
    CCalibrationUnit(IItemHandle& handle, uint32_t logHandle, uint32_t ratIndex,
                     uint32_t generation);
    virtual ~CCalibrationUnit();
    CCalibrationUnit(const CCalibrationUnit&) = delete;
    CCalibrationUnit& operator=(const CCalibrationUnit&) = delete;

    void SetDelegator(const ICalibrationDelegatorView* delegator) { m_pDelegator = delegator; }
    void SetErrorStatus(CQuorErrorStatus* status) { m_pErrorStatus = status; }
    void SetDummyTxUseCarkit(uint32_t carkit) { m_dummyTxUseCarkit = carkit; }
    void SetRouteOnlyMode(bool on) { m_routeOnlyMode = on; }

    void InitRouteTable(bool isTxCalSelected, bool isRxCalSelected, bool isTasTxCalSelected,
                        bool isTasRxCalSelected);
    void ClearUnits();
    // Hands every unit over to the caller, who then owns them; the list is left empty.
    std::vector<CBasicCalibrationUnit*> ReleaseUnits();
    // Puts `unit` (owned from now on) at position i and hands the unit it replaces over to the
    // caller.
    CBasicCalibrationUnit* ReplaceUnit(size_t i, CBasicCalibrationUnit* unit);
    void AddCalUnit(CBasicCalibrationUnit* unit);
    CBasicCalibrationUnit* FindCalUnit(uint32_t calDataType, uint16_t calIdx,
                                       uint16_t unitIdx) const;
    const std::vector<CBasicCalibrationUnit*>& Units() const { return m_calUnitList; }

    bool SetTxFreqList(uint32_t calDataType, const uint16_t* calIdx, const uint16_t* unitIdx,
                       const std::vector<uint32_t>& frequencies);
    bool SetRxFreqList(uint32_t calDataType, const uint16_t* calIdx, const uint16_t* unitIdx,
                       const std::vector<uint32_t>& frequencies);
    bool SetTxMidChannelIndex(uint32_t calDataType, const uint16_t* calIdx, const uint16_t* unitIdx,
                              uint8_t index);
    bool SetTxPrfByFreq(uint32_t calDataType, const uint16_t* calIdx, const uint16_t* unitIdx,
                        const std::vector<std::vector<int16_t>>& prf);
    bool SetRxFreqIndexMap(uint32_t calDataType, const uint16_t* calIdx, const uint16_t* unitIdx,
                           const std::map<uint32_t, uint8_t>& map);
    // The Prf table of the Tx unit of that type (TX or TAS_TX); false when none matches.
    bool GetTxPrfByFreq(uint32_t calDataType, const uint16_t* calIdx, const uint16_t* unitIdx,
                        std::vector<std::vector<int16_t>>* prf) const;
    void FilterUnitsByVerifyIdx(const std::vector<uint16_t>& verifyIndexes);
    void RemoveSharedUnit();

    // TAS states, split bands, cross-RAT sharing.
    void GetTasStateInfo(bool isTasTxCalSelected, bool isTasRxCalSelected);
    void GetTasTxVerifyIdxVec(std::vector<uint16_t>* list);
    void GetTasRxVerifyIdxVec(std::vector<uint16_t>* list);
    void UpdateCrossRatShareTable(bool isTas);
    bool GetCrossRatShareCalIdx(bool fromNr, uint16_t* calIdx) const;
    void GetSplitBandInfo(uint32_t calDataType, SplitBandMap* map);
    // The split bands of a calibration index as the first Rx attribute (type 1) or the first
    // GBG attribute (type 2) holds them; none when the index has no entry there.
    std::optional<std::vector<std::vector<uint32_t>>> GetSplitBands(bool type2,
                                                                    uint16_t calIdx) const;
    const std::map<uint16_t, uint16_t>& LteToNrCalIdx() const { return m_lteToNrCalIdx; }
    const std::map<uint16_t, uint16_t>& NrToLteCalIdx() const { return m_nrToLteCalIdx; }
    const std::map<uint16_t, uint16_t>& LteToNrVerifyIdx() const { return m_lteToNrVerifyIdx; }
    const std::map<uint16_t, uint16_t>& NrToLteVerifyIdx() const { return m_nrToLteVerifyIdx; }
    // Per NR calibration index the SX indexes whose RX_LMHB (or RX_CB) offsets LTE provides;
    // the calibration-data handler's share check replaces both.
    using SharedSxMap = std::map<uint16_t, std::vector<uint32_t>>;
    const SharedSxMap& SharedSx(bool cb) const { return m_sharedSx[cb ? 1 : 0]; }
    void SetSharedSx(SharedSxMap lmhb, SharedSxMap cb) {
        m_sharedSx[0] = std::move(lmhb);
        m_sharedSx[1] = std::move(cb);
    }

    // Rx gain attributes.
    const std::vector<RxAttribute>& RxAttributes() const { return m_rxAttributes; }
    const std::vector<GbgAttribute>& GbgAttributes() const { return m_gbgAttributes; }
    const std::vector<ElnaTypePair>& RxElnaTypes() const { return m_rxElnaTypes; }
    const std::map<uint16_t, uint16_t>& GainInfoIdxByCid() const { return m_gainInfoIdxByCid; }
    void SetRxElnaType(uint8_t rxm, uint8_t rxd, uint16_t index);

    virtual uint32_t GetScGainStepCount(bool anchor, const uint16_t& rxPowerMode, uint16_t attrIdx);
    virtual void GetRxAttributeList(std::vector<int16_t>* list, bool anchor,
                                    const uint16_t& rxPowerMode, uint16_t cid, uint16_t attrIdx);
    virtual void GetRxAttributeStepList(std::vector<uint16_t>* list, bool anchor,
                                        const uint16_t& rxPowerMode, uint16_t attrIdx);
    uint32_t GetScBaseGainStepCount(const uint16_t& rxPowerMode, uint16_t attrIdx);
    uint32_t GetScAnchorGainStepCount(const uint16_t& rxPowerMode, uint16_t attrIdx);
    uint32_t GetGbgBaseGainStepCount(const uint16_t& rxPowerMode, uint16_t gbgIdx);
    uint32_t GetGbgAnchorGainStepCount(const uint16_t& rxPowerMode, uint16_t gbgIdx);
    void GetScBaseDlPowerList(std::vector<int16_t>* list, const uint16_t& rxPowerMode, uint16_t cid,
                              uint16_t attrIdx);
    void GetScAnchorDlPowerList(std::vector<int16_t>* list, const uint16_t& rxPowerMode,
                                uint16_t cid, uint16_t attrIdx);
    int16_t GetScBaseDlPowerByStep(uint32_t rxPowerMode, uint8_t step, uint16_t cid,
                                   uint16_t attrIdx);
    int16_t GetScAnchorDlPowerByStep(uint32_t rxPowerMode, uint8_t step, uint16_t cid,
                                     uint16_t attrIdx);
    // Generation 7: the four bytes of a base or anchor step of RXM (isRxm) or RXD.
    ScGainStep GetScBaseGainByStep(uint32_t rxPowerMode, uint8_t step, uint16_t attrIdx,
                                   bool isRxm);
    ScGainStep GetScAnchorGainByStep(uint32_t rxPowerMode, uint8_t step, uint16_t attrIdx,
                                     bool isRxm);
    GbgGainStep GetGbgBaseGainByStep(uint32_t rxPowerMode, uint8_t step, uint16_t gbgIdx);
    uint32_t GetTasRxStepCount(uint16_t attrIdx);
    bool IsScBaseGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                const uint8_t& iLna, uint16_t attrIdx) const;
    bool IsRxmBaseNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                  uint16_t attrIdx) const;
    void GetScBaseUsedStepList(std::vector<uint16_t>* list, const uint16_t& rxPowerMode,
                               uint16_t attrIdx);
    void GetScAnchorUsedStepList(std::vector<uint16_t>* list, const uint16_t& rxPowerMode,
                                 uint16_t attrIdx);
    void GetGbgBaseDlPowerList(std::vector<int16_t>* list, const uint16_t& rxPowerMode,
                               uint16_t gbgIdx);
    void GetGbgAnchorDlPowerList(std::vector<int16_t>* list, const uint16_t& rxPowerMode,
                                 uint16_t gbgIdx);
    void GetGbgBaseUsedStepList(std::vector<uint16_t>* list, const uint16_t& rxPowerMode,
                                uint16_t gbgIdx);
    void GetGbgAnchorUsedStepList(std::vector<uint16_t>* list, const uint16_t& rxPowerMode,
                                  uint16_t gbgIdx);
    // Of the type-2 attribute 0.
    int16_t GetGbgBaseDlPowerByStep(uint32_t rxPowerMode, uint8_t step);
    int16_t GetGbgAnchorDlPowerByStep(uint32_t rxPowerMode, uint8_t step);
    GbgGainStep GetGbgAnchorGainByStep(uint32_t rxPowerMode, uint8_t step, uint16_t gbgIdx);
    // The LPM combinations used but not calibrated.
    ScGainStep GetScLpmCalcGainByStep(uint8_t step, uint16_t attrIdx);
    GbgGainStep GetGbgLpmCalcGainByStep(uint8_t step, uint16_t gbgIdx);
    // The predicates answer false (the name forms leave their outputs) for any index outside
    // the tables.
    bool IsGbgBaseGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                 const uint8_t& i0Lna, const uint8_t& i1Lna, uint16_t gbgIdx) const;
    void GetScGainNameIdx(const uint32_t& rxPowerMode, uint8_t eLna, uint8_t iLna, uint8_t* eName,
                          uint8_t* iName, uint16_t attrIdx) const;
    void GetGbgGainNameIdx(const uint32_t& rxPowerMode, uint8_t eLna, uint8_t i0Lna, uint8_t i1Lna,
                           uint8_t* eName, uint8_t* i0Name, uint8_t* i1Name, uint16_t gbgIdx) const;
    bool IsScAnchorGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                  const uint8_t& iLna, uint16_t attrIdx) const;
    bool IsGbgAnchorGainCalibrated(const uint32_t& rxPowerMode, const uint8_t& eLna,
                                   const uint8_t& i0Lna, const uint8_t& i1Lna,
                                   uint16_t gbgIdx) const;
    bool IsRxdBaseNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                  uint16_t attrIdx) const;
    bool IsRxmAnchorNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                    uint16_t attrIdx) const;
    bool IsRxdAnchorNvIdxCalibrated(const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                                    uint16_t attrIdx) const;
    void GetScGainName(uint8_t elnaGainNameIdx, uint8_t ilnaGainNameIdx, std::string* eName,
                       std::string* iName);
    void GetGbgGainName(uint8_t elna, uint8_t ilnaP0, uint8_t ilnaP1, std::string* eName,
                        std::string* i0Name, std::string* i1Name);
    uint32_t GetGainNameCountByType(const uint32_t& calDataType, const uint32_t& isIlna,
                                    uint16_t attrIdx) const;
    // The result checks' questions: the attribute of a CID (false when it has none), whether
    // the plan calibrated an nv index of a generation-7 base (or, for an offset unit, anchor)
    // step on the main (diversity false) or diversity path, and the default RXM and RXD car
    // kits of a verify index (false without the car-kit mapping).
    bool GetAttributeIndexByCalIdx(uint16_t calIdx, uint16_t* attrIdx) const;
    bool IsScGainStepCalibratedV9(bool offsetUnit, bool diversity, uint32_t rxPowerMode,
                                  uint8_t nvIdx, uint16_t attrIdx) const;
    bool GetDefaultRxCarkits(uint16_t verifyIdx, uint8_t* rxm, uint8_t* rxd) const;
    // The PD-gear-extension Prf lists (mid channel, subband) when the phone has the extension.
    void GetTxPdGearExtensionCalInfoV9r(std::vector<int16_t>* first, std::vector<int16_t>* second);

  private:
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    void CreateAgents(bool tas);
    void InitTxUnit(bool isTxCalSelected, bool isTasTxCalSelected);
    void InitRxUnit(bool isRxCalSelected, bool isTasRxCalSelected);
    void FillTxUnit(uint16_t entry, CTxCalibrationUnit* unit);
    void FillRxT1Unit(uint16_t entry, CRxCalibrationUnit* unit);
    void FillRxT2UnitV8(uint16_t entry, uint16_t base, CRxCalibrationUnit* unit);
    // Appends the TAS copies of a base unit; true when the TAS-state agent knows its verify index.
    template <typename Unit>
    bool AddTasCopies(const Unit& base, uint32_t list, uint32_t type, uint16_t* count);
    void LogAddLine(const CBasicCalibrationUnit& unit);
    void CollectTasVerifyIndexes(bool tx, std::vector<uint16_t>* list);
    void CheckIfCarkitValid();
    void InitRxAttributeDefaults();
    void InitRxAttributeV8();
    void InitRxAttributeV9();
    void ParseRxPowerOffsets(const std::vector<PerPowerMode<RxDlPowerBound>>& baseBounds,
                             const std::vector<PerPowerMode<RxDlPowerBound>>& sxBounds);
    bool ParseRxPowerOffsetByCid(const CRxCalibrationUnit& unit,
                                 const PerPowerMode<RxDlPowerBound>& bounds);
    void InitRxSplitBand();
    void ReadShareRoutes(std::vector<MMRfShareRouteRow>* rows);
    void UpdateCrossRatShareTableByCalIdx();
    void UpdateCrossRatShareTableByVerifyIdx(bool isTas);
    bool IsCalibrationBand(uint16_t band, uint32_t kind, uint32_t rat) const;
    bool HasPdGearExtension();
    bool IsNvIdxCalibrated(bool anchor, bool rxm, const uint32_t& rxPowerMode, const uint8_t& nvIdx,
                           uint16_t attrIdx) const;
    int16_t DlPowerByStep(bool anchor, uint32_t rxPowerMode, uint8_t step, uint16_t cid,
                          uint16_t attrIdx);
    RxAttribute& CheckedRxAttribute(uint16_t attrIdx);
    GbgAttribute& CheckedGbgAttribute(uint16_t gbgIdx);
    template <typename T>
    const std::vector<T>& CheckedMode(const PerPowerMode<T>& table, uint32_t rxPowerMode);
    const char* RatName() const;

    IItemHandle& m_handle;
    std::unique_ptr<CMMRfCalUnitAgent> m_pUeCapability;
    std::unique_ptr<CMMRfCalTxInfoAgent> m_pUeTxInfo;
    std::unique_ptr<CMMRfCalRxInfoAgent> m_pUeRxInfo;
    std::unique_ptr<CMMRfCalTasStateAgent> m_pUeTasStateInfo;
    std::unique_ptr<CMmrfCarkitMappingHandleClass> m_pCarkitMapping;
    const ICalibrationDelegatorView* m_pDelegator = nullptr;
    CQuorErrorStatus m_ownStatus;
    CQuorErrorStatus* m_pErrorStatus = &m_ownStatus;
    uint32_t m_dummyTxUseCarkit = 0;
    bool m_routeOnlyMode = false;
    std::vector<CBasicCalibrationUnit*> m_calUnitList;
    uint32_t m_logHandle;
    uint32_t m_ratIndex;
    uint32_t m_generation;
    std::vector<RxAttribute> m_rxAttributes;
    std::vector<GbgAttribute> m_gbgAttributes;
    std::vector<ElnaTypePair> m_rxElnaTypes;
    std::map<uint16_t, uint16_t> m_gainInfoIdxByCid;
    std::map<uint16_t, uint16_t> m_lteToNrCalIdx;
    std::map<uint16_t, uint16_t> m_nrToLteCalIdx;
    std::map<uint16_t, uint16_t> m_lteToNrVerifyIdx;
    SharedSxMap m_sharedSx[2];  // RX_LMHB, RX_CB
    std::map<uint16_t, uint16_t> m_nrToLteVerifyIdx;
};

}  // namespace QUORCalibrationLibrary
