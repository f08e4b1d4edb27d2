#pragma once
// A calibration unit as the arrangement places it in a round: which unit, how many instrument
// steps it takes, and the frequencies (and, for Tx, the PRF lists) it is measured on when a
// selection or a dummy trigger narrows the unit's own list. The plan owns placed units.

#include <cstdint>
#include <vector>

#include "fhc/basic_calibration_unit.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

// The part of a type-2 Rx route an arrangement unit measures; every other Rx type is one SC
// path.
enum RxPathType : uint32_t {
    RX_T1_SC = 0,
    RX_T2_P0 = 1,
    RX_T2_P1 = 2,
    RX_T2_GBG = 3,
};
const char* RxPathTypeName(uint32_t pathType);

class CBasicArrangementUnit {
  public:
    CBasicArrangementUnit() = default;
    CBasicArrangementUnit(const CBasicArrangementUnit&) = delete;
    CBasicArrangementUnit& operator=(const CBasicArrangementUnit&) = delete;
    virtual ~CBasicArrangementUnit();

    // The frequencies (kHz) the unit is measured on.
    virtual void GetCalUnitKeyList(std::vector<uint32_t>* list) const;
    virtual void SetAssignedList(const std::vector<uint32_t>& list);
    void SetFreqList(const std::vector<uint32_t>& list) { assignedFreqList = list; }
    std::vector<uint32_t> KeyList() const {
        std::vector<uint32_t> list;
        GetCalUnitKeyList(&list);
        return list;
    }

    CBasicCalibrationUnit* m_pCalUnit = nullptr;
    CQuorErrorStatus* m_pStatus = nullptr;
    uint32_t instStep = 0;
    uint32_t arrgmtUnitIdx = 0;
    bool isAssigned = false;
    std::vector<uint32_t> assignedFreqList;

  protected:
    // The calibration unit's own frequency list; 3000 on the status without one.
    const std::vector<uint32_t>& CalUnitFrequencies() const;
};

class CRxArrangementUnit : public CBasicArrangementUnit {
  public:
    ~CRxArrangementUnit() override;
    void GetCalUnitKeyList(std::vector<uint32_t>* list) const override;

    uint32_t pathType = RX_T1_SC;
};

class CTxArrangementUnit : public CBasicArrangementUnit {
  public:
    ~CTxArrangementUnit() override;
    void GetCalUnitKeyList(std::vector<uint32_t>* list) const override;
    void SetAssignedPrfList(const std::vector<std::vector<int16_t>>& list) {
        assignedPrfList = list;
    }
    // The PRF lists per frequency the unit is measured with.
    void GetPrfList(std::vector<std::vector<int16_t>>* list) const;

    bool isDummyArrgmtTx = false;
    std::vector<std::vector<int16_t>> assignedPrfList;
};

}  // namespace QUORCalibrationLibrary
