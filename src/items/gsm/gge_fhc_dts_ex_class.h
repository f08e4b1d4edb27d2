#pragma once
// CGgeFhcDtsExClass: the downlink fast-hopping item for phones and testers that take the
// 100-point records. The AFC rounds run as in the base item; for the Rx measurements every
// companion first arranges each band on its own, without synchronisation steps, and the item
// then packs whole bands into rounds of up to the tester's and the phone's step limit, runs
// each round with the big commands and hands every band its share of the results before the
// companions evaluate them band by band.

#include <cstdint>

#include "items/gsm/gge_fhc_dts_class.h"

namespace QUORCalibrationLibrary {

class CGgeFhcDtsExClass : public CGgeFhcDtsClass {
  public:
    CGgeFhcDtsExClass(IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem,
                      CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                      CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem, bool mostDerived);
    ~CGgeFhcDtsExClass() override;

    const char* GetClassName() const override { return "CGgeFhcDtsExClass"; }

    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    // The synchronisation steps with their header fields in the big request.
    void ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) override;
    void ArrangeFineSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) override;
    // One attempt with the big records; a refused start, a query error or a sequence that
    // does not end within the poll limit fails with 4001.
    void ExecuteCalibrationPlan(uint32_t eqCount, int8_t phoneCount) override;

    void ArrangeAllBandsWithoutFBSB();
    // Packs the bands from `currentBand` (which advances) up to `groupEnd` into the round.
    // A band whose own steps exceed the round maximum fails with 1002: it could never be
    // placed.
    void ReArrangeCalibrationPlan(uint32_t* currentBand, uint32_t groupEnd, uint32_t* eqCount,
                                  uint32_t* phoneCount);
    void CopyCalibrationPlanForExecution(uint32_t band, uint32_t* eqCount, uint32_t* phoneCount);
    void CollectEvaluateCalibrationResult();
    void EvaluateRxAllBandsReusltsWithoutAfc();

    // One band's own plan, request and share of the results.
    struct BandArea {
        DtsEqList list;
        RF_DTS_REQ_EX request;
        RF_DTS_CNF_EX confirm;
        uint8_t reserved[4];
    };
    static_assert(sizeof(BandArea) == 4416, "a band area is 4,416 bytes");

    const BandArea& Area(uint32_t band) const { return m_areas[band < 5 ? band : 0]; }
    const RF_DTS_BIG_REQ_EX& BigRequest() const { return m_bigRequest; }
    int32_t GetMaxSteps() const { return m_maxSteps; }
    int32_t GetBandsPerRoundCode() const { return m_bandsPerRoundCode; }
    // Bands per Rx round: code 0 one, 2 four, any other two.
    uint32_t BandsPerRound() const;

  private:
    BandArea m_areas[5]{};
    RF_DTS_BIG_REQ_EX m_bigRequest{};
    RF_DTS_BIG_CNF_EX m_bigConfirm{};
    int32_t m_maxSteps = 0;
    int32_t m_bandsPerRoundCode = 0;
};

}  // namespace QUORCalibrationLibrary
