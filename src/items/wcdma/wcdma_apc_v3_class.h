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

#include <cstdint>
#include <memory>
#include <string>

#include <vector>

#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "items/wcdma/wcdma_apc_v2_class.h"
#include "platform/quor_core_wcdma_caldata_records.h"

namespace QUORCalibrationLibrary {

class CWcdmaApcV3Class : public CWcdmaApcV2Class {
  public:
    CWcdmaApcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaApcV3Class() override;

    const char* GetClassName() const override { return "CWcdmaApcV3Class"; }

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

    // The PGA fix-gain paths are calibrated (and level 0 backed off).
    virtual bool CalibratesFixGain() const { return IsPaDriftCompSupported(); }

    void ParseCalibrationConfig() override;
    // Every used band's tables from the initial-values file, not sent; every used band's
    // tables into the calibration-result file.
    void ParseInitialValues();
    void DumpCalibrationData();

    // ---- The fast-hopping plan of a band (V3 record) ----
    // The band's Tx frequency steps: its sub-bands (at most 15).
    uint32_t GetTxChannelNum(uint32_t band) const;
    // The step duration (slots) of the run's WCDMA instrument type.
    uint8_t FhcStepDuration();
    // The Tx part of the plan's request entry and coupler sections; 3000 before anything is
    // sent when the steps exceed what the entry or the instrument's plan holds.
    virtual void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps);
    uint8_t GetDutPowerStepCount(const WcdmaFhcBandPlan& plan) const;
    // 24 - the step's TPC index; -1.0 past the steps.
    double GetDutExpectedPower(const WcdmaFhcBandPlan& plan, uint32_t step) const;
    uint8_t GetDutFrequencyStepCount(const WcdmaFhcBandPlan& plan) const;
    // -1 past the steps.
    int32_t GetDutFrequencyStepUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const;
    // The band's results of its sweep: coupler losses, PA gains, sub-band compensations and
    // PGA gains.
    virtual void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan);

  protected:
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    // Composes every used band's Tx record (the PGA gains cleared when asked) into the
    // generation's request and writes it.
    virtual void WriteTxRecords(uint8_t flag, bool clearPgaGains);
    // "QUORCalibrationLibrary::<class>::<operation>".
    std::string Qualified(const char* operation) const;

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
    [[noreturn]] void FailIndexOutOfRange(const char* what, const char* operation);

  protected:
    // What a power step of a band's plan measures: a PA mode's coupler loss, a level (at its
    // own gain, or approach point 0..2), level 0 through a PGA path, or nothing (a step that
    // only makes room for the Rx part's points).
    struct FhcTxStep {
        enum class Kind : uint8_t { kCoupler, kLevel, kFixGain, kEmpty } kind;
        int paMode;
        int level;
        int approach;  // -1: the level's single step
        uint8_t fixGainIndex;
    };
    struct FhcBandSteps {
        std::vector<FhcTxStep> steps;
        int backOff = 0;  // on the low mode's coupler step and level 0 (PGA paths only)
    };
    // The arrangement and evaluation of a band's plan on the request and result entries of
    // the V3 and V5 layouts (which name their Tx fields alike). With a requested count the
    // power steps carry no approach points and no PGA paths, and empty steps fill the plan up
    // to that count (at most what the entry holds).
    template <typename Entry>
    void ArrangeDutCouplerSections(WcdmaFhcBandPlan& plan, Entry& entry);
    template <typename Entry>
    void ArrangeDutFrequencySteps(Entry& entry, uint32_t frequencySteps);
    template <typename Entry>
    void ArrangeDutPowerSteps(const WcdmaFhcCouplerSections& sections, Entry& entry,
                              int requestedSteps = -1);
    template <typename Entry, typename Result>
    void EvaluatePlan(const WcdmaFhcBandPlan& plan);

  private:
    void ArrangeDutFixGainPowerSteps(WcdmaFhcV3RequestEntry& entry);
    template <typename Entry>
    void AppendPowerStep(Entry& entry, const FhcTxStep& step, int tpcIndex, int gain);
    template <typename Result>
    void EvaluateTxPowerResult(const WcdmaFhcBandPlan& plan, int mid);
    template <typename Entry, typename Result>
    void EvaluateTxSubbandCalibrationResult(const WcdmaFhcBandPlan& plan, int mid);
    template <typename Entry>
    void EvaluateFixGainCalibrationResult(const WcdmaFhcBandPlan& plan, int mid);
    // The measured power of a power step at a frequency step (tester result) and the
    // detector report of a mode's coupler step (phone result).
    double MeasuredPower(const WcdmaFhcBandPlan& plan, int frequency, size_t step) const;
    // The target of a level in the plan: its PRF lowered by the plan's back-off on level 0.
    double PlanTarget(uint32_t band, int level) const;

    FhcBandSteps m_fhcSteps[kWcdmaBandCount];
    double m_detectorReference[kWcdmaBandCount][3] = {};
    double m_referencePower[kWcdmaBandCount][3] = {};
    int m_approachPoints = 0;
    double m_approachDelta = 0.5;
    int m_couplerLossCalMode = 1;
};

}  // namespace QUORCalibrationLibrary
