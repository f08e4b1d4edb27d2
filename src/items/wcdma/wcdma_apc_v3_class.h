#pragma once
// CWcdmaApcV3Class: the WCDMA Tx power item of the V3 test interface. It calibrates as the
// PGA fix-gain item does, but measures the fix-gain paths (through the V3 fix-gain command)
// and applies the back-off only when the phone's extended Tx calibration capability says so,
// and keeps the power control mode as it is. The Tx records of all used bands reach the phone
// together in the RxTx calibration-data write of its generation, which the Rx path-loss and
// fast-hopping items of the generation share; V3 takes at most five bands.
//
// For the fast-hopping item it fills the Tx part of a band's V3 plan: per PA mode, low mode
// first, one coupler-loss step (the mode's coupler section level at the mode's coupler TPC
// index) and the mode's levels (the topmost ones at three gains, with approach points), then,
// with the PGA paths, level 0 through each path; after the sweep it turns the powers the
// instrument measured at the mid channel and the detector reports into the coupler losses,
// PA gains and PGA gains, and the other channels into the sub-band compensations.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "items/wcdma/wcdma_apc_v2_class.h"
#include "platform/quor_core_wcdma_caldata_records.h"

namespace QUORCalibrationLibrary {

// The lines the V3 steps log, one row per class running them (its own class name in each).
struct WcdmaApcV3Lines {
    const char* startCalibration;
    const char* startPaControlLevel;
    const char* populate;
    const char* write;
    const char* parseInitial;
    const char* arrangeDut;
    const char* arrangeFrequencySteps;
    const char* arrangePowerSteps;
    const char* evaluate;
    const char* qualifiedPopulate;
    const char* qualifiedWrite;
    // How a guarded operation logs a failure that is no error status.
    OtherFailureLine otherFailure;
};
inline constexpr WcdmaApcV3Lines kWcdmaApcV3Lines{
    "CWcdmaApcV3Class::StartCalibration()",
    "CWcdmaApcV3Class::StartPaControlLevelCalibration()",
    "CWcdmaApcV3Class::PopulateInitialValues()",
    "CWcdmaApcV3Class::WriteCalibrationData()",
    "CWcdmaApcV3Class::ParseInitialValues()",
    "CWcdmaApcV3Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaApcV3Class::ArrangeDutFrequencySteps() Band(%u)",
    "CWcdmaApcV3Class::ArrangeDutPowerSteps() Band(%u)",
    "CWcdmaApcV3Class::EvaluateCalibrationResult() Band(%u)",
    "QUORCalibrationLibrary::CWcdmaApcV3Class::PopulateInitialValues",
    "QUORCalibrationLibrary::CWcdmaApcV3Class::WriteCalibrationData",
    OtherFailureLine::kFailed};
inline constexpr WcdmaApcV3Lines kWcdmaApcV5Lines{
    "CWcdmaApcV5Class::StartCalibration()",
    "CWcdmaApcV5Class::StartPaControlLevelCalibration()",
    "CWcdmaApcV5Class::PopulateInitialValues()",
    "CWcdmaApcV5Class::WriteCalibrationData()",
    "CWcdmaApcV5Class::ParseInitialValues()",
    "CWcdmaApcV5Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaApcV5Class::ArrangeDutFrequencySteps() Band(%u)",
    "CWcdmaApcV5Class::ArrangeDutPowerSteps() Band(%u)",
    "CWcdmaApcV5Class::EvaluateCalibrationResult() Band(%u)",
    "QUORCalibrationLibrary::CWcdmaApcV5Class::PopulateInitialValues",
    "QUORCalibrationLibrary::CWcdmaApcV5Class::WriteCalibrationData",
    OtherFailureLine::kStatusText};
inline constexpr WcdmaApcV3Lines kWcdmaApcV7Lines{
    "CWcdmaApcV7Class::StartCalibration()",
    "CWcdmaApcV7Class::StartPaControlLevelCalibration()",
    "CWcdmaApcV7Class::PopulateInitialValues()",
    "CWcdmaApcV7Class::WriteCalibrationData()",
    "CWcdmaApcV7Class::ParseInitialValues()",
    "CWcdmaApcV7Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaApcV7Class::ArrangeDutFrequencySteps() Band(%u)",
    "CWcdmaApcV7Class::ArrangeDutPowerSteps() Band(%u)",
    "CWcdmaApcV7Class::EvaluateCalibrationResult() Band(%u)",
    "QUORCalibrationLibrary::CWcdmaApcV7Class::PopulateInitialValues",
    "QUORCalibrationLibrary::CWcdmaApcV7Class::WriteCalibrationData",
    OtherFailureLine::kStatusText};

class CWcdmaApcV3Class : public CWcdmaApcV2Class {
  public:
    CWcdmaApcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcV3Class() override;

    const char* GetClassName() const override { return "CWcdmaApcV3Class"; }
    // The lines of the shared steps in this class's name.
    virtual const WcdmaApcV3Lines& V3Lines() const { return kWcdmaApcV3Lines; }

    void PopulateInitialValues() override;
    void StartCalibration() override;
    void WriteCalibrationData() override;
    void StartPaControlLevelCalibration(uint32_t band) override;
    void StartDpchTxFixGain(uint8_t index) override;

    // The band's Tx record at the next place of the composition; 3000 "apc_data_idx" when
    // its places are full.
    void ComposeApcNvramDataByBand(uint32_t band, WcdmaRxTxCompositionV3& buffer,
                                   bool clearPgaGains = false);
    // The composition's Tx records in requests of five.
    void WriteApcNvramDataToTarget(const WcdmaRxTxCompositionV3& buffer);

    // With the PA drift compensation only.
    bool CalibratesFixGain() const override { return IsPaDriftCompSupported(); }

    // Every used band's tables from the initial-values file, not sent; every used band's
    // tables into the calibration-result file.
    void ParseInitialValues();
    void DumpCalibrationData();

    // ---- The fast-hopping plan of a band (V3 record) ----
    // The Tx part of the plan's request entry and coupler sections; 3000 before anything is
    // sent when the steps exceed what the entry or the instrument's plan holds.
    void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps) override;
    // The band's results of its sweep: coupler losses, PA gains, sub-band compensations and
    // PGA gains.
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;

  protected:
    // The generations name the key of a mid channel that is no sub-band maximum by section
    // and band number.
    std::string MidChannelKeyDetail(uint32_t band) const override;

    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    // Composes every used band's Tx record (the PGA gains cleared when asked) into the
    // generation's request and writes it.
    virtual void WriteTxRecords(uint8_t flag, bool clearPgaGains);

    template <typename Data>
    void ComposeTxRecordInto(uint32_t band, Data& data, const char* limitName,
                             bool clearPgaGains = false) {
        const uint32_t id = ICalibrationInterface::GetHandleId();
        Log(id, "%s::ComposeApcNvramDataByBand() Band(%u)", GetClassName(), band + 1);
        constexpr auto places = static_cast<unsigned>(sizeof data.tx / sizeof data.tx[0]);
        if (data.head.txCount >= places) {
            Log(id, "%s::ComposeApcNvramDataByBand() apc_data_idx(%u) >= %s(%u)", GetClassName(),
                data.head.txCount, limitName, places);
            FailIndexOutOfRange("apc_data_idx", "ComposeApcNvramDataByBand");
        }
        WcdmaTxCalibrationRecord& record = data.tx[data.head.txCount++];
        record = ComposeTxCalibrationRecord(band);
        if (clearPgaGains) {
            record.pga12aGain = 0;
            record.pga12bGain = 0;
        }
    }
    // The generation's composition of every used band's Tx record.
    template <typename Data>
    std::unique_ptr<Data> ComposeUsedBands(uint8_t flag, const char* limitName,
                                           bool clearPgaGains) {
        auto buffer = std::make_unique<Data>();
        buffer->head.flag = flag;
        for (uint32_t band = 0; band < kWcdmaBandCount; ++band) {
            if (IsBandUsed(band)) {
                ComposeTxRecordInto(band, *buffer, limitName, clearPgaGains);
            }
        }
        return buffer;
    }

  protected:
    std::array<int, 3> FhcModeOrder() const override { return {2, 1, 0}; }
};

}  // namespace QUORCalibrationLibrary
