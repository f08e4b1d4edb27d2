#pragma once
// CCalDataHandlerV8: the calibration-data handler of generation-6 phones. It writes the Tx
// base blocks (128 a request), the Rx type-1 base blocks (42 a request) and the Rx type-2
// base blocks (two a request, a unit's blocks spread over as many requests as it needs)
// through QUOR_MMRf_EN_SetTRxSetting_V8_r, closes them with the end-of-data marker, then
// writes the Rx anchor records (50 type-1 or 8 type-2 routes a request, one record per split
// band) through QUOR_MMRf_EN_SetAnchorRxSetting_V8_r. The Tx multi-coupler units go apart,
// through QUOR_MMRf_EnSetMultiCPL_r and back through QUOR_MMRf_EnGetMultiCPL_r. The base
// data read back through QUOR_MMRf_EN_GetTRxSetting_V8_r, the Tx data with their TPWO. Every
// confirm whose status is not 1 fails 3000 after its status texts are logged.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "caldata/cal_base_data_handler.h"

namespace QUORCalibrationLibrary {

class CCalDataHandlerV8 : public CCalBaseDataHandler {
  public:
    CCalDataHandlerV8(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);

    // Tx base, Rx type-1 and type-2 base, the marker, then the anchors.
    void WriteNvramCalData(uint32_t option) override;
    bool ReadNvramTxCalData() override;
    // type 1 or 2; any other type has nothing to read here.
    bool ReadNvramRxCalData(uint32_t type) override;
    bool EvaluateCalibrationResult(const CCalibrationPlan& plan) override;

    // One batch loop of a base type (0, 1 or 2).
    void WriteNvramBaseCalData(uint32_t type, uint32_t option);
    void SetNvramLastBaseCalData(uint32_t option);
    // One batch loop of an anchor type (3 or 4).
    void WriteNvramAnchorCalData(uint32_t type);
    // Every Tx multi-coupler unit and the multi-coupler marker; false when there is none.
    bool WriteNvramMultiCplData();
    void SetNvramLastMultiCplData();
    // Every Tx multi-coupler unit back from the phone; false when there is none.
    bool ReadNvramMultiCplData();

    void ExecuteSetTrxCalDataCmdV8(const MmrfTrxSettingV8Request& request);
    void ExecuteSetAnchorRxCalDataCmdV8(const MmrfAnchorRxSettingV8Request& request);
    void ExecuteSetMultiCplCalDataCmdV8(const SetMultiCplRequest& request);
    void ExecuteGetMultiCplCalDataCmdV8(const GetMultiCplRequest& request,
                                        GetMultiCplConfirm* confirm);
    // Sends one read of a type (0, 1 or 2) and parses its answer into the units of the
    // request's entries; false (never thrown) when the read or its answer fails.
    bool ExecuteGetTrxCalDataCmdV8(GetTrxSettingV8Request* request, uint32_t type,
                                   const EntryUnits& units);

    struct AnchorForm;

  private:
    // The pending anchor units of the form's type in list order until the request's routes
    // are taken; `compose` (slot, unit, frequencies) writes each record. A unit whose two
    // antenna paths do not both hold stored path losses (`held` (unit)) is marked written and
    // left out: a file gives an anchor route its frequencies only, and its prepared zeros would
    // overwrite the anchor data the phone holds.
    template <typename Held, typename Compose>
    bool FillAnchorRecords(const AnchorForm& form, uint16_t* count, Held held, Compose compose);
    bool FillNvramCmdTxBaseData(MmrfTrxSettingV8Request* request);
    bool FillNvramCmdRxType1BaseData(MmrfTrxSettingV8Request* request);
    bool FillNvramCmdRxType2BaseData(MmrfTrxSettingV8Request* request);
    bool FillNvramCmdRxType1AnchorData(MmrfAnchorRxSettingV8Request* request);
    bool FillNvramCmdRxType2AnchorData(MmrfAnchorRxSettingV8Request* request);
    // The split bands of an anchor unit's calibration index (type 3 from the first Rx
    // attribute, type 4 from the first GBG attribute); none without them.
    std::vector<std::vector<uint32_t>> AnchorSplitBands(uint32_t type, uint16_t calIdx) const;
    // The anchor step count of a header field, above 12 failing 3000.
    uint16_t AnchorStepCount(const char* method, const char* line, uint32_t count) const;
    void ParseGetMultiCplCalDataV8(const GetMultiCplRequest& request);
    void LogMultiCplUnit(const CTxMultiCplCalibrationDataUnit& cpl, uint32_t blocks) const;

    // The parsers bound every count of the answer by what was asked and by its arrays.
    bool ParseGetTxCalDataV8(const GetTrxSettingV8Confirm& confirm,
                             const GetTrxSettingV8Request& asked, const EntryUnits& units);
    bool ParseGetRxT1CalDataV8(const GetTrxSettingV8Confirm& confirm,
                               const GetTrxSettingV8Request& asked, const EntryUnits& units);
    bool ParseGetRxT2CalDataV8(const GetTrxSettingV8Confirm& confirm,
                               const GetTrxSettingV8Request& asked, const EntryUnits& units);
};

}  // namespace QUORCalibrationLibrary
