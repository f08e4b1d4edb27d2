#pragma once
// CWcdmaApcV7Class: the WCDMA Tx power item of the V7 test interface: the V5 item whose Tx
// records reach the phone in the V7 RxTx calibration-data write, and the one WCDMA Tx power
// item that takes part in the calibration-data operations: it reads the Tx records of every
// band the phone supports back into its tables, writes them to the phone again, and moves
// them to and from a calibration-data file's "WCDMA BAND<n> TPC" sections.
//
// Only the bands whose data arrived (a record the read returned, a section the imported
// file holds) are written or exported afterwards: a band without data keeps what the phone
// holds. Without data, writing and exporting fail with 3000.

#include <cstdint>
#include <functional>

#include "items/wcdma/wcdma_apc_v5_class.h"

namespace QUORCalibrationLibrary {

class CWcdmaApcV7Class : public CWcdmaApcV5Class {
  public:
    CWcdmaApcV7Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcV7Class() override;

    const char* GetClassName() const override { return "CWcdmaApcV7Class"; }
    const WcdmaApcV3Lines& V3Lines() const override { return kWcdmaApcV7Lines; }

    void ComposeApcNvramDataByBand(uint32_t band, WcdmaRxTxCalibrationDataV7& buffer);
    void WriteApcNvramDataToTarget(const WcdmaRxTxCalibrationDataV7& buffer);

    // 0 when read, 1 when the read failed (logged, the item's status set).
    int32_t ReadFromTarget(void* unused) override;
    // 0; a failure throws the item's status.
    int32_t WriteToTarget(void* unused) override;
    // The calibration-data file (a TIniFile); 0 when imported, 1 when it holds no section of
    // a phone band or a step failed.
    int32_t ImportFromFile(void* file, const char* unused) override;
    // 0; a failure throws the item's status.
    int32_t ExportToFile(void* file, const char* unused) override;
    bool IsSectionExist(void* file, const char* unused) override;
    int32_t GetCalDataItemInfo(const char** name, const char** category, const char** description,
                               uint32_t* unused) override;

    // ---- The fast-hopping plan of a band (V7 record) ----
    // The Tx part of a V7 plan's request entry (the V5 steps, the Tx record at its place);
    // 3000 before anything is sent when the steps exceed what the entry holds.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                   uint32_t powerSteps);
    using CWcdmaApcV5Class::ArrangeDutCalibrationPlan;
    // The band's results of its V7 sweep, as V5 evaluates them, unless the band's Tx carkit
    // is bypassed; 4000 "powerDiff(TX power - Prf)" for a level whose measured power less its
    // PRF lies outside the band's bounds.
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;

    bool IsDataAvailable() const { return m_dataAvailable; }
    bool HoldsBand(uint32_t band) const { return band < kWcdmaBandCount && m_bandHeld[band]; }

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    void WriteTxRecords(uint8_t flag, bool clearPgaGains) override;
    void CheckLevelPowerAgainstPrf(uint32_t band, int level, double power) override;

  private:
    // The calibration-data operations take every band the phone supports.
    bool IsPhoneBand(uint32_t band) const;
    // Runs a step of an operation that ends by its result: false when it failed (logged with
    // the operation's qualified name, anything but the item's status made 3000).
    bool Succeeded(const char* operation, const std::function<void()>& step);
    bool WriteCalDataEntry(TIniFile* file, bool toFile);
    void DecomposeTxRecord(const WcdmaTxCalibrationRecord& record);
    // The PGA gains of a band to (write) or from a file, for phones whose Tx access level is
    // odd.
    void PaControlExPaGainCalibrationData(TIniFile* file, uint32_t band, bool write);

    bool m_bandHeld[kWcdmaBandCount] = {};
    bool m_dataAvailable = false;
};

}  // namespace QUORCalibrationLibrary
