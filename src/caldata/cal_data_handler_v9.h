#pragma once
// The V9 and V9r calibration-data handlers. Both write and read through the multi-TRx
// exchange of their base when the phone takes it. Without it, the V9 handler writes its Tx
// base, Rx base and Rx SX-offset data per command (QUOR_MMRf_EN_SetTRxSetting_V9_r, batches
// of at most 118 Tx and 51 Rx base blocks, 573 LMHB and 20 CB calibration indexes), closes
// them with its end-of-data marker (the confirm's status must be 1), and reads them back with
// QUOR_MMRf_EN_GetTRxSetting_V9_r, the Tx data with their TPWO; its TAS Tx records go out and
// come back per command too. The per-command forms of the V9r handler are not part of this
// build: they refuse (3000, or false for a read).

#include <cstddef>
#include <cstdint>
#include <map>

#include "caldata/cal_data_interface_v9.h"

namespace QUORCalibrationLibrary {

class CCalDataHandlerV9 : public CCalDataInterfaceV9 {
  public:
    CCalDataHandlerV9(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);

    void WriteNvramDataFlowV9(uint32_t option) override;

    // One batch loop of a type (0 or 1) of the per-command write.
    void WriteNvramCalDataV9(uint32_t type, uint32_t option);
    // The end-of-data marker of the per-command write.
    void SetNvramLastCalDataV9(uint32_t option);
    void ExecuteSetTrxCalDataCmdV9(const SetTrxSettingV9Request& request);

    // The per-command reads: every unit of the type, batch by batch, each unit asking its
    // block count; false (never thrown) when a batch fails or its answer does not parse. The
    // SX-offset units then take their channels from the band's base unit read before.
    bool ReadNvramTxCalDataV9() override;
    bool ReadNvramRxCalData(uint32_t type) override;
    // Sends one read of a type (0, 1, 6 or 7) and parses its answer into the units of the
    // request's entries; the request is zeroed for the next batch.
    using EntryUnits = std::map<size_t, CBaseCalibrationDataUnit*>;
    bool ExecuteGetTrxCalDataCmdV9(GetTrxSettingV9Request* request, uint32_t type,
                                   const EntryUnits& units);

    // The TAS Tx data per command, 468 records a request; TAS Rx units are not part of this
    // build.
    void WriteNvramTasCalDataV9(uint32_t type, uint32_t option);
    void ExecuteSetTasTrxCalDataCmdV9(const SetTasSettingV9Request& request);
    bool ReadNvramTasTxCalData() override;
    bool ExecuteGetTasTrxCalDataCmdV9(TasSettingV9Info* request, const EntryUnits& units);

  private:
    // A unit of the fill's type that still has blocks to write; every block of a unit marked.
    static bool TakesPart(const CBaseCalibrationDataUnit& unit, uint32_t type);
    static void MarkAll(CBaseCalibrationDataUnit& unit);
    bool FillNvramCmdTxTasDataV9(SetTasSettingV9Request* request);
    bool FillNvramCmdTxBaseDataV9(SetTrxSettingV9Request* request);
    bool FillNvramCmdRxBaseDataV9(SetTrxSettingV9Request* request);
    // All units of a calibration index share its group, one slot each (at most three).
    bool FillNvramCmdRxLmhbData(SetTrxSettingV9Request* request);
    bool FillNvramCmdRxCbData(SetTrxSettingV9Request* request);
    bool FillNvramCmdRxSxOffsetData(SetTrxSettingV9Request* request, uint32_t type);

    // The parsers bound every count of the answer by what was asked and by its arrays.
    bool ParseGetTxCalDataV9(const GetTrxSettingV9Confirm& confirm,
                             const GetTrxSettingV9Request& asked, const EntryUnits& units);
    bool ParseGetRxT1CalDataV9(const GetTrxSettingV9Confirm& confirm,
                               const GetTrxSettingV9Request& asked, const EntryUnits& units);
    bool ParseGetRxSxOffsetCalDataV9(uint32_t type, const GetTrxSettingV9Confirm& confirm,
                                     const GetTrxSettingV9Request& asked, const EntryUnits& units);
    // The SX-offset units' frequencies from their channel positions in the band's base list.
    void RebuildSxOffsetFrequencies(uint32_t type);
};

class CCalDataHandlerV9r : public CCalDataInterfaceV9 {
  public:
    CCalDataHandlerV9r(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);

    // The V9r phone keeps no SX-offset data apart: without the multi-TRx exchange their
    // read has nothing to do.
    bool ReadNvramRxCalData(uint32_t type) override;
    void WriteNvramDataFlowV9(uint32_t option) override;
};

}  // namespace QUORCalibrationLibrary
