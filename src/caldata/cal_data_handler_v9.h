#pragma once
// The V9 and V9r calibration-data handlers. Both write and read through the multi-TRx
// exchange of their base when the phone takes it. Without it, the V9 handler writes its Tx
// base, Rx base and Rx SX-offset data per command (QUOR_MMRf_EN_SetTRxSetting_V9_r, batches
// of at most 118 Tx and 51 Rx base blocks, 573 LMHB and 20 CB calibration indexes), closes
// them with its end-of-data marker (the confirm's status must be 1), and reads them back with
// QUOR_MMRf_EN_GetTRxSetting_V9_r, the Tx data with their TPWO; its TAS Tx and TAS Rx
// records go out and come back per command too.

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
    // The cross-RAT form of a request: NR's RAT and NR's calibration indexes in its Rx tables.
    void GenCrossRatNvramDataV9(SetTrxSettingV9Request* request);
    // The offset groups (type 6 or 7) of a request whose calibration indexes the shared-SX map
    // holds, against NR's groups as the phone holds them: the LTE cross-RAT write merges its
    // slots into them, the NR write keeps the slots LTE provided.
    void UpdateCrossRatNvramDataV9(SetTrxSettingV9Request* request, uint32_t type);

    // The per-command reads: every unit of the type, batch by batch, each unit asking its
    // block count; false (never thrown) when a batch fails or its answer does not parse. The
    // SX-offset units then take their channels from the band's base unit read before.
    bool ReadNvramTxCalDataV9() override;
    bool ReadNvramRxCalData(uint32_t type) override;
    // Sends one read of a type (0, 1, 6 or 7) and parses its answer into the units of the
    // request's entries; the request is zeroed for the next batch.
    bool ExecuteGetTrxCalDataCmdV9(GetTrxSettingV9Request* request, uint32_t type,
                                   const EntryUnits& units);

    // The TAS data per command, 468 Tx records or 108 Rx records (calibration indexes) a
    // request.
    void WriteNvramTasCalDataV9(uint32_t type, uint32_t option);
    void ExecuteSetTasTrxCalDataCmdV9(const SetTasSettingV9Request& request);
    // The cross-RAT form of a TAS Rx request: NR's RAT and NR's calibration indexes.
    void GenCrossRatNvramTasDataV9(SetTasSettingV9Request* request);
    bool ReadNvramTasTxCalData() override;
    bool ExecuteGetTasTrxCalDataCmdV9(TasSettingV9Info* request, const EntryUnits& units);
    bool ReadNvramTasRxCalData() override;
    bool ExecuteGetTasRxCalDataCmdV9(TasSettingV9Info* request, const TasRxRecords& records);

  private:
    bool FillNvramCmdTxTasDataV9(SetTasSettingV9Request* request);
    bool FillNvramCmdRxTasData(SetTasSettingV9Request* request);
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

// The V9r handler without the multi-TRx exchange: Tx base (516-byte blocks, 116 a request)
// and Rx base data (53 blocks a request) per command, closed by the end-of-data marker; no
// SX-offset data; its TAS Tx and TAS Rx records follow the marker. Its reads gather at most 116 Tx
// and 51 Rx base blocks a batch, the room of the answer.
class CCalDataHandlerV9r : public CCalDataInterfaceV9 {
  public:
    CCalDataHandlerV9r(IItemHandle& handle, uint32_t handleId, uint32_t ratIndex);

    void WriteNvramDataFlowV9(uint32_t option) override;
    // One batch loop of a type (0 or 1) of the per-command write.
    void WriteNvramCalDataV9r(uint32_t type, uint32_t option);
    void SetNvramLastCalDataV9r(uint32_t option);
    void ExecuteSetTrxCalDataCmdV9r(const SetTrxSettingV9rRequest& request);
    void GenCrossRatNvramDataV9r(SetTrxSettingV9rRequest* request);

    bool ReadNvramTxCalDataV9() override;
    // The V9r phone keeps no SX-offset data apart: without the multi-TRx exchange their
    // read has nothing to do.
    bool ReadNvramRxCalData(uint32_t type) override;
    bool ExecuteGetTrxCalDataCmdV9r(GetTrxSettingV9rRequest* request, uint32_t type,
                                    const EntryUnits& units);

    // The TAS data per command, 375 PD-extension Tx records or 286 Rx records (calibration
    // indexes, two carkit entries a path) a request; a refused write fails 3000.
    void WriteNvramTasCalDataV9r(uint32_t type, uint32_t option);
    void ExecuteSetTasTrxCalDataCmdV9r(const SetTasSettingV9rRequest& request);
    // The cross-RAT form of a TAS Rx request: the other RAT and its calibration indexes.
    void GenCrossRatNvramTasDataV9r(SetTasSettingV9rRequest* request);
    bool ReadNvramTasTxCalData() override;
    bool ExecuteGetTasTrxCalDataCmdV9r(TasSettingV9rInfo* request, const EntryUnits& units);
    bool ReadNvramTasRxCalData() override;
    bool ExecuteGetTasRxCalDataCmdV9r(TasSettingV9rInfo* request, const TasRxRecords& records);

  private:
    bool FillNvramCmdTxTasDataV9r(SetTasSettingV9rRequest* request);
    bool FillNvramCmdRxTasDataV9r(SetTasSettingV9rRequest* request);
    bool FillNvramCmdTxBaseDataV9r(SetTrxSettingV9rRequest* request);
    bool FillNvramCmdRxBaseDataV9r(SetTrxSettingV9rRequest* request);
};

}  // namespace QUORCalibrationLibrary
