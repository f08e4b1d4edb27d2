#pragma once
// FhcTranslatorSources: what the translator's composers read besides the arrangement, taken
// from the calibration's own objects. Instrument ports come from the instrument library's
// port lookup of the RAT; Rx cell powers, calibration step counts, gain-step sequences and
// TAS steps from the route table's Rx attributes (the unit's Rx attribute, the first type-2
// attribute for GBG); the Tx unit's initial TPC blocks, its second PA table and the Rx unit's
// temperature compensation, and a multi-coupler unit's second-coupler setting from the
// calibration-data handler's data units. A block form no data unit composes (WEXA1, the
// WEXA1 INI levels) answers false, so the composer's own refusal applies. A failed lookup raises
// the status its owner set.

#include <cstdint>
#include <optional>
#include <vector>

#include "caldata/cal_base_data_handler.h"
#include "fhc/calibration_unit.h"
#include "fhc/phone_request_composer.h"
#include "foundation/ports/rf_port_handle_class.h"
#include "foundation/status/quor_status.h"

namespace QUORCalibrationLibrary {

class FhcTranslatorSources final : public IFhcRequestSources {
  public:
    // None of the objects is owned; `status` receives a failed port lookup.
    FhcTranslatorSources(uint32_t handleId, uint32_t ratIndex, CCalBaseDataHandler& handler,
                         CCalibrationUnit& calibrationUnit, CQuorErrorStatus* status);

    uint32_t InstrumentPort(uint16_t band, uint8_t carkit, uint8_t portType) override;
    std::vector<int16_t> RxScCellPowers(const CBasicCalibrationUnit& unit, bool anchor,
                                        uint8_t powerMode) override;
    uint32_t RxScCalibrationStepCount(const CBasicCalibrationUnit& unit, bool anchor,
                                      uint8_t powerMode) override;
    std::vector<int16_t> RxGbgCellPowers(const CBasicCalibrationUnit& unit, bool anchor,
                                         uint8_t powerMode) override;
    uint32_t RxGbgCalibrationStepCount(const CBasicCalibrationUnit& unit, bool anchor,
                                       uint8_t powerMode) override;
    std::vector<FhcTasRxStep> TasRxSteps(const CBasicCalibrationUnit& unit) override;
    std::optional<uint32_t> Table1SectionCount(const CBasicCalibrationUnit& unit) override;

    std::vector<uint16_t> RxScCalSeq(const CBasicCalibrationUnit& unit, bool anchor,
                                     uint8_t powerMode) override;
    std::vector<uint16_t> RxGbgCalSeq(const CBasicCalibrationUnit& unit, bool anchor,
                                      uint8_t powerMode) override;
    bool TpcSettingBlocks(const CBasicCalibrationUnit& unit,
                          std::vector<MmtstTxTpcV9Block>* blocks) override;
    bool TpcSettingBlocksV9r(const CBasicCalibrationUnit& unit,
                             std::vector<MmtstTxTpcV9rBlock>* blocks) override;
    bool TpcSettingBlocksWexa1(const CBasicCalibrationUnit& unit,
                               std::vector<MmtstTxTpcWexa1Block>* blocks) override;
    bool TpcSettingBlocksApt2(const CBasicCalibrationUnit& unit,
                              std::vector<MmtstTxTpcV9DymVccBlock>* blocks) override;
    bool PaLevelsInIni(const CBasicCalibrationUnit& unit, std::vector<TxPaLevel>* levels) override;
    bool MultiCplSettingBlocks(const CBasicCalibrationUnit& unit,
                               std::vector<MmtstTxMultiCplSettingBlock>* blocks) override;
    bool RxTemperatureComp(const CBasicCalibrationUnit& unit,
                           std::vector<int16_t>* compensation) override;

  private:
    // The handler's Tx data unit of the route; null without one.
    const CTxCalibrationDataUnit* TxDataUnit(const CBasicCalibrationUnit& unit) const;
    // The initial set's blocks in a form, or false without a data unit.
    template <typename Block>
    bool InitialBlocks(const CBasicCalibrationUnit& unit,
                       std::vector<Block> (CTxCalibrationDataUnit::*compose)(uint8_t) const,
                       std::vector<Block>* blocks) const;

    uint32_t m_handleId;
    CCalBaseDataHandler& m_handler;
    CCalibrationUnit& m_calibrationUnit;
    CRfPortHandleClass m_ports;
};

}  // namespace QUORCalibrationLibrary
