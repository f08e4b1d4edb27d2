#pragma once
// What the result checks of a fast-hopping calibration read of its data units: the route a
// unit calibrated and, through its result accessors, the values of its result set (set 1).
// The data units turn measurements into these tables; here they are only the reading side,
// which the Tx and Rx data units implement. An accessor answers false (or none) for an index
// outside its table.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "fhc/basic_calibration_unit.h"
#include "fhc/cal_unit_route_key.h"

namespace QUORCalibrationLibrary {

class CBaseCalibrationDataUnit {
  public:
    virtual ~CBaseCalibrationDataUnit() = default;

    // RX_Type1_Anchor, RX_Type2_Anchor, RX_LMHB and RX_CB units calibrate offsets.
    bool IsRxOffsetCalData() const {
        return m_calDataType == CAL_DATA_RX_TYPE1_ANCHOR ||
               m_calDataType == CAL_DATA_RX_TYPE2_ANCHOR || m_calDataType == CAL_DATA_RX_LMHB ||
               m_calDataType == CAL_DATA_RX_CB;
    }

    uint32_t m_calDataType = CAL_DATA_TX;
    uint32_t m_ratIndex = 0;  // 0 LTE, 1 NR
    uint16_t m_band = 0;
    uint16_t m_unitIdx = 0;
    uint16_t m_calIdx = 0;
    uint16_t m_feIdx = 0;
    uint16_t m_verifyIdx = 0;
    uint16_t m_feLgpIdx = 0;
    std::vector<uint32_t> m_sxIdxList;
    std::vector<uint8_t> m_carkitList;
    std::vector<uint32_t> m_freqKhzList;
    // The route of the unit in the calibration unit's table; not owned.
    CBasicCalibrationUnit* m_pCalibrationUnit = nullptr;
};

class CTxCalibrationDataUnit : public CBaseCalibrationDataUnit {
  public:
    // `set` selects the initial (0) or the result (1) tables; values in 1/32 dB (the subband
    // compensations in 1 / m_subCompScale dB).
    virtual bool GetPaPwrLvResult(uint8_t set, uint8_t powerLevel, uint8_t* paMode,
                                  uint16_t* gain) const = 0;
    virtual bool GetApt2PaPwrLvResult(uint8_t set, uint8_t powerLevel, uint8_t* paMode,
                                      uint16_t* table0Gain, uint16_t* table1Gain) const = 0;
    virtual bool GetMidChannelCouplerLoss(uint8_t set, uint8_t paMode, int16_t* loss) const = 0;
    virtual bool GetSubbandPaGainFreqCount(uint8_t set, uint8_t paMode, uint8_t* count) const = 0;
    virtual bool GetSubbandCouplerLossFreqCount(uint8_t set, uint8_t pdIndex,
                                                uint8_t* count) const = 0;
    virtual bool GetSubbandPaGainComp(uint8_t set, uint8_t freqIdx, uint8_t paMode,
                                      int16_t* value) const = 0;
    virtual bool GetSubbandCouplerLossComp(uint8_t set, uint8_t freqIdx, uint8_t pdIndex,
                                           int16_t* value) const = 0;

    uint8_t m_bwIdx = 0;
    uint32_t m_bwKhz = 0;
    uint8_t m_midChannelIdx = 0;  // into m_freqKhzList
    bool m_isDummyTx = false;
    bool m_isApt2 = false;
    uint8_t m_paPwrLvNum[2] = {};  // PA power levels of table 0 and table 1
    uint8_t m_paModeNum = 0;
    double m_subCompScale = 32.0;  // 16 for TAS Tx units
    uint8_t m_stateIdx = 0;        // multi-coupler units
    uint8_t m_mrxIdx = 0;
};

// One stored V9 path loss of an nv index: the gain it was measured at and the loss (1/32 dB).
struct ScPathLossEntryV9 {
    uint8_t eLna = 0;
    uint8_t iLna = 0;
    uint8_t aeLna = 0;
    uint8_t nvIdx = 0;
    int16_t pathLoss = 0;
};

// A copy of one antenna path's path-loss table, as the checks take it once per path.
struct RxPathLossTable {
    // (power mode, frequency index, eLNA, iLNA) -> 1/32 dB.
    std::map<std::array<uint8_t, 4>, int16_t> sc;
    // (power mode, frequency index, nv index, car kit or 0xFF for none) -> entry.
    std::map<std::array<uint8_t, 4>, ScPathLossEntryV9> v9;
};

// What the Rx data units of both types hold for the checks.
class CRxCalibrationDataUnit : public CBaseCalibrationDataUnit {
  public:
    bool m_rxmAnchorCarkitBypass = false;
    bool m_rxdAnchorCarkitBypass = false;
    uint8_t m_scElnaCount = 0;
    uint8_t m_scIlnaCount = 0;
};

class CRxT1CalibrationDataUnit : public CRxCalibrationDataUnit {
  public:
    virtual RxPathLossTable GetPathLossTableCopy(uint8_t path) const = 0;
    // Throws a status of code 3000 when the table holds no such value.
    virtual int16_t GetScPathLoss(const RxPathLossTable& table, uint8_t powerMode, uint8_t freqIdx,
                                  uint8_t eLna, uint8_t iLna) const = 0;
    // carkit -1: the unit's only entries.
    virtual std::optional<ScPathLossEntryV9> GetScPathLossDataPtrV9(const RxPathLossTable& table,
                                                                    uint8_t powerMode,
                                                                    uint8_t freqIdx, uint8_t nvIdx,
                                                                    int16_t carkit) const = 0;
};

// A copy of one antenna path's type-2 tables: the SC gains per type-2 path and the GBG gains.
struct RxT2PathLossTable {
    // (power mode, frequency index, type-2 path, eLNA, iLNA) -> 1/32 dB.
    std::map<std::array<uint8_t, 5>, int16_t> sc;
    // (power mode, frequency index, type-2 path, eLNA, iLNA0, iLNA1) -> 1/32 dB.
    std::map<std::array<uint8_t, 6>, int16_t> gbg;
};

class CRxT2CalibrationDataUnit : public CRxCalibrationDataUnit {
  public:
    virtual RxT2PathLossTable GetScPathLossTableCopy(uint8_t path) const = 0;
    virtual RxT2PathLossTable GetGbgPathLossTableCopy(uint8_t path) const = 0;
    // Both throw a status of code 3000 when the table holds no such value.
    virtual int16_t GetScPathLoss(const RxT2PathLossTable& table, uint8_t powerMode,
                                  uint8_t freqIdx, uint8_t t2Path, uint8_t eLna,
                                  uint8_t iLna) const = 0;
    virtual int16_t GetGbgPathLoss(const RxT2PathLossTable& table, uint8_t powerMode,
                                   uint8_t freqIdx, uint8_t t2Path, uint8_t eLna, uint8_t iLna0,
                                   uint8_t iLna1) const = 0;

    uint8_t m_gbgElnaCount = 0;
    uint8_t m_gbgIlnaCount = 0;
};

}  // namespace QUORCalibrationLibrary
