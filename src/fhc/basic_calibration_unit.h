#pragma once
// One route of a fast-hopping calibration (its route key) and what the Tx, Tx multi-coupler
// and Rx data of a route add. The calibration unit creates, numbers, owns and deletes them.

#include <cstdint>
#include <map>
#include <vector>

#include "fhc/cal_unit_route_key.h"

namespace QUORCalibrationLibrary {

class CBasicCalibrationUnit {
  public:
    CBasicCalibrationUnit() = default;
    CBasicCalibrationUnit(const CBasicCalibrationUnit& other) = default;
    CBasicCalibrationUnit& operator=(const CBasicCalibrationUnit&) = delete;
    virtual ~CBasicCalibrationUnit();

    CalUnitRouteKey GetRouteKey() const { return m_key; }
    const CalUnitRouteKey& RouteKey() const { return m_key; }
    CalUnitRouteKey& MutableRouteKey() { return m_key; }

    // The route's TPC wanted-power offset in dB, of which the route is the one owner: the
    // delegator sets it from the configuration, the route's Tx data unit asks it. 0 for a
    // route without Tx data.
    virtual double WantedPowerOffset() const { return 0.0; }
    // The route carries the Tx data of `type`, `band`, `calIndex` and bandwidth `bwIdx`.
    virtual bool CarriesTxData(uint32_t, uint16_t, uint16_t, uint8_t) const { return false; }

  private:
    CalUnitRouteKey m_key;
};

class CTxCalibrationUnit : public CBasicCalibrationUnit {
  public:
    CTxCalibrationUnit() = default;
    CTxCalibrationUnit(const CTxCalibrationUnit& other) = default;
    ~CTxCalibrationUnit() override;

    uint8_t m_bwIdx = 0;
    uint32_t m_bw = 0;  // kHz
    uint8_t m_midChannelIdx = 0;
    std::vector<std::vector<int16_t>> m_prfByFreq;  // per frequency index, 1/32 dBm
    uint8_t m_isDummy = 0;

    double WantedPowerOffset() const override { return m_wantedPowerOffset; }
    void SetWantedPowerOffset(double dB) { m_wantedPowerOffset = dB; }
    bool CarriesTxData(uint32_t type, uint16_t band, uint16_t calIndex,
                       uint8_t bwIdx) const override {
        return RouteKey().type == type && RouteKey().band == band &&
               RouteKey().calIndex == calIndex && m_bwIdx == bwIdx;
    }

  private:
    double m_wantedPowerOffset = 0.0;
};

class CTxMultiCplCalibrationUnit : public CTxCalibrationUnit {
  public:
    CTxMultiCplCalibrationUnit() = default;
    ~CTxMultiCplCalibrationUnit() override;

    uint8_t m_stateIdx = 0;
    uint8_t m_mrxIdx = 0;
};

class CRxCalibrationUnit : public CBasicCalibrationUnit {
  public:
    CRxCalibrationUnit() = default;
    CRxCalibrationUnit(const CRxCalibrationUnit& other) = default;
    ~CRxCalibrationUnit() override;

    void SetFreqIndexMap(std::map<uint32_t, uint8_t> map) { m_freqIndexMap = std::move(map); }
    void SetAttributeIndexList(std::vector<uint16_t> list) { m_attrIdxList = std::move(list); }

    uint8_t m_isEnRoute = 0;
    uint8_t m_isShared = 0;
    std::vector<uint16_t> m_attrIdxList;
    uint8_t m_rxmElnaType = 0;
    uint8_t m_rxdElnaType = 0;
    uint16_t m_rxAttrIdx = 0;
    std::map<uint32_t, uint8_t> m_freqIndexMap;
};

}  // namespace QUORCalibrationLibrary
