#pragma once
// Data units whose result tables a test fills: what the result checks read of a calibration,
// without the measurement behind it.

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "fhc/calibration_data_unit.h"

namespace QUORCalibrationLibrary {
namespace fhc_testing {

inline int16_t Q5(double db) {
    return static_cast<int16_t>(std::lround(32.0 * db));
}

// A Tx data unit: its PA gain per power level (PA mode = level), coupler loss per PA mode and
// subband compensations per PA mode (or PD index) and frequency; without subband tables every
// frequency of the list holds 0.
class TxDataUnit : public CTxCalibrationDataUnit {
  public:
    bool GetPaPwrLvResult(uint8_t set, uint8_t level, uint8_t* mode,
                          uint16_t* gain) const override {
        setsAsked.insert(set);
        if (level >= gains.size()) {
            return false;
        }
        *mode = level;
        *gain = gains[level];
        return true;
    }
    bool GetApt2PaPwrLvResult(uint8_t, uint8_t level, uint8_t* mode, uint16_t* gain0,
                              uint16_t* gain1) const override {
        if (level >= gains.size() || level >= table1Gains.size()) {
            return false;
        }
        *mode = level;
        *gain0 = gains[level];
        *gain1 = table1Gains[level];
        return true;
    }
    bool GetMidChannelCouplerLoss(uint8_t set, uint8_t mode, int16_t* loss) const override {
        setsAsked.insert(set);
        if (mode >= coupler.size()) {
            return false;
        }
        *loss = coupler[mode];
        return true;
    }
    bool GetSubbandPaGainFreqCount(uint8_t set, uint8_t mode, uint8_t* count) const override {
        setsAsked.insert(set);
        return Count(subbandGain, mode, count);
    }
    bool GetSubbandCouplerLossFreqCount(uint8_t set, uint8_t pd, uint8_t* count) const override {
        setsAsked.insert(set);
        return Count(subbandLoss, pd, count);
    }
    bool GetSubbandPaGainComp(uint8_t set, uint8_t f, uint8_t mode, int16_t* value) const override {
        setsAsked.insert(set);
        return Value(subbandGain, f, mode, value);
    }
    bool GetSubbandCouplerLossComp(uint8_t set, uint8_t f, uint8_t pd,
                                   int16_t* value) const override {
        setsAsked.insert(set);
        return Value(subbandLoss, f, pd, value);
    }
    std::vector<uint16_t> gains;
    // The result sets the accessors were asked for.
    mutable std::set<uint8_t> setsAsked;
    std::vector<uint16_t> table1Gains;
    std::vector<int16_t> coupler;
    std::vector<std::vector<int16_t>> subbandGain;  // [PA mode][frequency]
    std::vector<std::vector<int16_t>> subbandLoss;  // [PD index][frequency]

  private:
    bool Count(const std::vector<std::vector<int16_t>>& table, uint8_t index,
               uint8_t* count) const {
        *count = static_cast<uint8_t>(table.empty()          ? m_freqKhzList.size()
                                      : index < table.size() ? table[index].size()
                                                             : 0);
        return true;
    }
    bool Value(const std::vector<std::vector<int16_t>>& table, uint8_t f, uint8_t index,
               int16_t* value) const {
        if (table.empty()) {
            *value = 0;
            return f < m_freqKhzList.size();
        }
        if (index >= table.size() || f >= table[index].size()) {
            return false;
        }
        *value = table[index][f];
        return true;
    }
};

// An Rx data unit holding the route's true path loss of nv indexes 0 to 2 on both paths and
// both power modes at every frequency.
class RxDataUnit : public CRxT1CalibrationDataUnit {
  public:
    RxPathLossTable GetPathLossTableCopy(uint8_t path) const override { return tables[path]; }
    int16_t GetScPathLoss(const RxPathLossTable& table, uint8_t m, uint8_t f, uint8_t e,
                          uint8_t i) const override {
        return table.sc.at({m, f, e, i});
    }
    std::optional<ScPathLossEntryV9> GetScPathLossDataPtrV9(const RxPathLossTable& table, uint8_t m,
                                                            uint8_t f, uint8_t nv,
                                                            int16_t) const override {
        const auto it = table.v9.find({m, f, nv, 0xFF});
        if (it == table.v9.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    RxPathLossTable tables[2];
};

// A type-2 data unit: SC and GBG tables per antenna path.
class RxT2DataUnit : public CRxT2CalibrationDataUnit {
  public:
    RxT2PathLossTable GetScPathLossTableCopy(uint8_t path) const override { return tables[path]; }
    RxT2PathLossTable GetGbgPathLossTableCopy(uint8_t path) const override { return tables[path]; }
    int16_t GetScPathLoss(const RxT2PathLossTable& table, uint8_t m, uint8_t f, uint8_t t,
                          uint8_t e, uint8_t i) const override {
        return table.sc.at({m, f, t, e, i});
    }
    int16_t GetGbgPathLoss(const RxT2PathLossTable& table, uint8_t m, uint8_t f, uint8_t t,
                           uint8_t e, uint8_t i0, uint8_t i1) const override {
        return table.gbg.at({m, f, t, e, i0, i1});
    }
    RxT2PathLossTable tables[2];
};

}  // namespace fhc_testing
}  // namespace QUORCalibrationLibrary
