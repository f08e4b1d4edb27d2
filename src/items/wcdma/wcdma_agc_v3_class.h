#pragma once
// CWcdmaAgcV3Class: the WCDMA Rx path-loss item of phones with the V3 test interface. The
// phone itself tells, per band, its calibration modes (HPM points, then LPM points), their
// downlink powers, eLNA settings and Rx calibration sequences; the INI file gives the
// frequency segments and starting losses. For every mode and segment the item sets the cell
// power and channel, lets the phone pick its gains and measure both paths at once, and turns
// the difference into the path-loss block of each path (1/32 dB, segment x power mode x gain
// index). The blocks are loaded into the phone before the measurement (so that a report
// already includes the starting loss), checked against the per-segment limits, written to the
// calibration-data file and, through the V3 RxTx calibration-data command, into the phone.
//
// Mode i below the HPM count is the high-power mode with gain index i; a later mode is the
// low-power mode with gain index i - HPM count + 3. The low-power gains 0 to 2, which no
// mode measures, follow from the measured ones.
//
// For the fast-hopping item the modes become the power steps of a band's plan: the item fills
// the Rx part of the band's V3 request entry (the modes' settings and powers, the segments'
// channels and its starting blocks, which the phone runs the sweep with) and the downlink
// power the instrument sends at each step, and turns the phone's received powers into the
// blocks as the stepped calibration does.
//
// The later generations (V5, V7) and the two-port diversity item run this item's stepped
// calibration, check and writes through its protected hooks: the mode of a path, the
// measurement, the estimation of unmeasured gains, the blocks, the write, the check's rows.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/wcdma/wcdma_fhc_band_plan.h"
#include "items/wcdma/wcdma_agc_class.h"
#include "target/qualified_failures.h"
#include "platform/quor_core_wcdma_caldata_records.h"
#include "platform/quor_core_wcdma_rx_v3_records.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kWcdmaV3CalModes = 11;
inline constexpr uint32_t kWcdmaV3Gains = 7;
inline constexpr uint32_t kWcdmaRxmPath = 1;
inline constexpr uint32_t kWcdmaRxdPath = 2;
inline constexpr uint32_t kWcdmaPowerModeHpm = 0;
inline constexpr uint32_t kWcdmaPowerModeLpm = 1;

// The V3 calibration information of one band, as the phone reports it.
#pragma pack(push, 1)
struct WcdmaCalInfoEntryV3 {
    uint8_t band;
    uint8_t rxmElnaMode;
    uint8_t rxdElnaMode;
    uint8_t hpmPoints;
    uint8_t lpmPoints;
    uint8_t rxCalSequence[kWcdmaV3CalModes];
    uint8_t rxmElnaBypass[kWcdmaV3CalModes];
    uint8_t rxdElnaBypass[kWcdmaV3CalModes];
    uint8_t unused[44];
    int16_t downlinkPower[kWcdmaV3CalModes];  // 1/32 dBm
};
#pragma pack(pop)
static_assert(sizeof(WcdmaCalInfoEntryV3) == kWcdmaCalInfoV3EntrySize, "V3 calibration entry");

// The lines the V3 steps log, one row per class running them (its own class name in each).
struct WcdmaAgcV3Lines {
    const char* populate;
    const char* write;
    const char* startBand;
    const char* startRxd;
    const char* parseSection;
    const char* dumpSection;
    const char* composeRxm;
    const char* composeRxd;
    const char* composeRxmOverflow;
    const char* composeRxdOverflow;
    const char* arrangeDut;
    const char* arrangeTester;
    const char* evaluate;
    const char* parseInitial;
    const char* dumpCalibration;
};
inline constexpr WcdmaAgcV3Lines kWcdmaAgcV3Lines{
    "CWcdmaAgcV3Class::PopulateInitialValues()",
    "CWcdmaAgcV3Class::WriteCalibrationData()",
    "CWcdmaAgcV3Class::StartLnaCalibration(): Band(%u)",
    "CWcdmaAgcV3Class::StartLnaCalibration(): RxD Cal: %s",
    "CWcdmaAgcV3Class::ParsePathLossDataInitialValuesBySection() %s",
    "CWcdmaAgcV3Class::DumpPathLossDataCalibrationDataBySection() %s",
    "CWcdmaAgcV3Class::ComposeAgcRxmNvramDataByBand() Band(%u)",
    "CWcdmaAgcV3Class::ComposeAgcRxdNvramDataByBand() Band(%u)",
    "CWcdmaAgcV3Class::ComposeAgcRxmNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_MAX_BAND_SUPPORT(%u)",
    "CWcdmaAgcV3Class::ComposeAgcRxdNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_MAX_BAND_SUPPORT(%u)",
    "CWcdmaAgcV3Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaAgcV3Class::ArrangeTesterCalibrationPlan() Band(%u)",
    "CWcdmaAgcV3Class::EvaluateCalibrationResult() Band(%u)",
    "CWcdmaAgcV3Class::ParseInitialValues()",
    "CWcdmaAgcV3Class::DumpCalibrationData()"};
inline constexpr WcdmaAgcV3Lines kWcdmaAgcRxdV3V3Lines{
    "CWcdmaAgcRxdV3Class::PopulateInitialValues()",
    "CWcdmaAgcRxdV3Class::WriteCalibrationData()",
    "CWcdmaAgcRxdV3Class::StartLnaCalibration(): Band(%u)",
    "CWcdmaAgcRxdV3Class::StartLnaCalibration(): RxD Cal: %s",
    "CWcdmaAgcRxdV3Class::ParsePathLossDataInitialValuesBySection() %s",
    "CWcdmaAgcRxdV3Class::DumpPathLossDataCalibrationDataBySection() %s",
    "CWcdmaAgcRxdV3Class::ComposeAgcRxmNvramDataByBand() Band(%u)",
    "CWcdmaAgcRxdV3Class::ComposeAgcRxdNvramDataByBand() Band(%u)",
    "CWcdmaAgcRxdV3Class::ComposeAgcRxmNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_MAX_BAND_SUPPORT(%u)",
    "CWcdmaAgcRxdV3Class::ComposeAgcRxdNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_MAX_BAND_SUPPORT(%u)",
    "CWcdmaAgcRxdV3Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaAgcRxdV3Class::ArrangeTesterCalibrationPlan() Band(%u)",
    "CWcdmaAgcRxdV3Class::EvaluateCalibrationResult() Band(%u)",
    "CWcdmaAgcRxdV3Class::ParseInitialValues()",
    "CWcdmaAgcRxdV3Class::DumpCalibrationData()"};
inline constexpr WcdmaAgcV3Lines kWcdmaAgcV5Lines{
    "CWcdmaAgcV5Class::PopulateInitialValues()",
    "CWcdmaAgcV5Class::WriteCalibrationData()",
    "CWcdmaAgcV5Class::StartLnaCalibration(): Band(%u)",
    "CWcdmaAgcV5Class::StartLnaCalibration(): RxD Cal: %s",
    "CWcdmaAgcV5Class::ParsePathLossDataInitialValuesBySection() %s",
    "CWcdmaAgcV5Class::DumpPathLossDataCalibrationDataBySection() %s",
    "CWcdmaAgcV5Class::ComposeAgcRxmNvramDataByBand() Band(%u)",
    "CWcdmaAgcV5Class::ComposeAgcRxdNvramDataByBand() Band(%u)",
    "CWcdmaAgcV5Class::ComposeAgcRxmNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_BAND_SUPPORT_V5(%u)",
    "CWcdmaAgcV5Class::ComposeAgcRxdNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_BAND_SUPPORT_V5(%u)",
    "CWcdmaAgcV5Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaAgcV5Class::ArrangeTesterCalibrationPlan() Band(%u)",
    "CWcdmaAgcV5Class::EvaluateCalibrationResult() Band(%u)",
    "CWcdmaAgcV5Class::ParseInitialValues()",
    "CWcdmaAgcV5Class::DumpCalibrationData()"};
inline constexpr WcdmaAgcV3Lines kWcdmaAgcV7Lines{
    "CWcdmaAgcV7Class::PopulateInitialValues()",
    "CWcdmaAgcV7Class::WriteCalibrationData()",
    "CWcdmaAgcV7Class::StartLnaCalibration(): Band(%u)",
    "CWcdmaAgcV7Class::StartLnaCalibration(): RxD Cal: %s",
    "CWcdmaAgcV7Class::ParsePathLossDataInitialValuesBySection() %s",
    "CWcdmaAgcV7Class::DumpPathLossDataCalibrationDataBySection() %s",
    "CWcdmaAgcV7Class::ComposeAgcRxmNvramDataByBand() Band(%u)",
    "CWcdmaAgcV7Class::ComposeAgcRxdNvramDataByBand() Band(%u)",
    "CWcdmaAgcV7Class::ComposeAgcRxmNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_BAND_SUPPORT_V7(%u)",
    "CWcdmaAgcV7Class::ComposeAgcRxdNvramDataByBand() agc_data_idx(%u) >= "
    "UL1TST_WCDMA_BAND_SUPPORT_V7(%u)",
    "CWcdmaAgcV7Class::ArrangeDutCalibrationPlan() Band(%u)",
    "CWcdmaAgcV7Class::ArrangeTesterCalibrationPlan() Band(%u)",
    "CWcdmaAgcV7Class::EvaluateCalibrationResult() Band(%u)",
    "CWcdmaAgcV7Class::ParseInitialValues()",
    "CWcdmaAgcV7Class::DumpCalibrationData()"};

class CWcdmaAgcV3Class : public CWcdmaAgcClass {
  public:
    // Every computed or stored loss lies strictly between these (1/32 dB).
    static constexpr int16_t MIN_WCDMA_LOSS = -1024;
    static constexpr int16_t MAX_WCDMA_LOSS = 1023;
    static bool ValidLoss(int32_t loss);

    CWcdmaAgcV3Class(IItemHandle* owner, uint32_t handleId, bool mostDerived);
    ~CWcdmaAgcV3Class() override;

    const char* GetClassName() const override { return "CWcdmaAgcV3Class"; }
    // The lines of the shared steps in this class's name.
    virtual const WcdmaAgcV3Lines& V3Lines() const { return kWcdmaAgcV3Lines; }

    void StartCheck() override;
    void ParseCalibrationConfig() override;
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;
    void StartLnaCalibration(uint32_t band) override;
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;
    // The value check of a band's main and diversity blocks.
    void StartValueCheck(uint32_t band) override;
    void StartValueCheck_RxD(uint32_t band) override;

    // ---- The fast-hopping plan of a band (V3 record) ----
    // Every supported band's starting blocks from the INI file, not sent; every band's blocks
    // into the result file; every band's blocks into a composition.
    void ParseInitialValues();
    void DumpCalibrationData();
    void ComposeAgcNvramData(WcdmaRxTxCompositionV3& record);
    // The Rx part of the plan's request entry for `frequencySteps` frequency steps and the
    // Tx item's `powerSteps`; 3000 before anything is sent when the band's points do not fit.
    virtual void ArrangeDutCalibrationPlan(WcdmaFhcBandPlan& plan, uint32_t frequencySteps,
                                           uint32_t powerSteps);
    // 0 when k is not below 15.
    uint16_t GetRxFreqStepUarfcn(const WcdmaFhcBandPlan& plan, uint32_t k) const;
    // The downlink power of every power step of the plan's tester plan.
    int32_t GetPlanUarfcn(const WcdmaFhcBandPlan& plan, uint32_t step) const override {
        return step < kWcdmaFhcFrequencySteps ? GetRxFreqStepUarfcn(plan, step) : -1;
    }
    void ArrangeTesterCalibrationPlan(WcdmaFhcBandPlan& plan) override;
    void EvaluateCalibrationResult(const WcdmaFhcBandPlan& plan) override;
    using CWcdmaAgcClass::ArrangeDutCalibrationPlan;

    // The calibration information of a band index (zero for a band the phone did not report).
    const WcdmaCalInfoEntryV3& CalInfo(uint32_t band);
    virtual uint32_t GetTotalPointNum(uint32_t band);
    // Downlink power of a mode, dBm.
    virtual double GetCalModePower(uint32_t band, uint32_t mode);
    const char* GetCalModeString(uint32_t mode);
    void GetPwrModInfoFromCalModeIdx(uint32_t band, uint32_t mode, uint32_t* powerMode,
                                     uint32_t* gain);
    // The leading segments of the band's RxM block with a highest UARFCN.
    uint32_t GetRxChannelNum(uint32_t band) const override;
    // The highest UARFCN of a segment of the band's RxM block.
    virtual uint16_t MaxUarfcn(uint32_t band, uint32_t segment);

    const WcdmaRxPathLossBlockV3& Block(uint32_t band, uint32_t path);
    // A loss of a path's block (1/32 dB) by power mode, segment and gain index.
    virtual int16_t BlockLoss(uint32_t band, uint32_t path, uint32_t powerMode, uint32_t segment,
                              uint32_t gain);
    virtual void SetBlockLoss(uint32_t band, uint32_t path, uint32_t powerMode, uint32_t segment,
                              uint32_t gain, int32_t loss);

  protected:
    // The Rx part of a band's request entry in the layout `layout` names (`Entry` the V3 or
    // V5 entry, `Info` the band's calibration information of that generation): the points,
    // their bypasses, sequences and downlink powers, the Rx channels and the blocks the sweep
    // runs with; 3000 before anything is written when the points or steps do not fit.
    template <typename Entry, typename Info>
    Entry ArrangeRxRequestEntry(const WcdmaFhcBandPlan& plan, const Info& info,
                                WcdmaFhcPlanLayout layout, uint32_t frequencySteps,
                                uint32_t powerSteps);
    // The checks of every generation's Rx plan of a band: 3000 before anything is written
    // when the plan is of another layout or its points or steps do not fit the `capacity`
    // power steps; and the band's Rx channels (its segments' highest UARFCNs, then the first
    // one again) into the entry.
    void RequireRxPlanFits(const WcdmaFhcBandPlan& plan, WcdmaFhcPlanLayout layout,
                           uint32_t frequencySteps, uint32_t powerSteps, uint32_t capacity);
    template <typename Entry>
    void ArrangeRxFrequencySteps(uint32_t band, Entry& entry, uint32_t frequencySteps) {
        entry.frequencySteps = static_cast<uint8_t>(frequencySteps);
        const uint32_t channels = GetRxChannelNum(band);
        for (uint32_t k = 0; k < frequencySteps; ++k) {
            entry.rxUarfcn[k] = k < channels ? MaxUarfcn(band, k) : entry.rxUarfcn[0];
            Log(m_handleId, "DUT RX Freq Step(%3d): %6d", static_cast<int>(k + 1),
                entry.rxUarfcn[k]);
        }
    }
    // The opening of every generation's evaluation of a band's sweep: false when the run
    // calibrates no Rx path loss; 3000 when the plan is of another layout.
    bool StartsEvaluation(const WcdmaFhcBandPlan& plan, WcdmaFhcPlanLayout layout);
    // What the generations after V3 change of its run (V5 derives from this class).
    // The power mode and gain index mode `mode` measures on a path.
    virtual void ModeOnPath(uint32_t band, uint32_t path, uint32_t mode, uint32_t* powerMode,
                            uint32_t* gain);
    // The mode's name on a path, as the check's report rows name it.
    virtual std::string ModeName(uint32_t band, uint32_t mode, uint32_t path);
    // The report line that opens a mode of the stepped calibration.
    virtual void ReportModeLine(uint32_t band, uint32_t mode);
    // Both paths' reports (1/32 dBm) of mode `mode` on a channel.
    virtual void RunDutRssiCmd(uint32_t band, uint16_t uarfcn, uint32_t mode, int32_t* mainRssi,
                               int32_t* rxdRssi);
    // The failure detail of a diversity loss out of range in the stepped calibration.
    virtual const char* RxdGainOffsetDetail() const { return "gain offset(RXD)"; }
    // The error line of a stepped point whose new loss leaves the table's range.
    virtual void LogGainOffsetOutOfRange(uint32_t path, uint16_t uarfcn, double power,
                                         int32_t loss);
    // Whether the diversity path's report lines repeat the segments' UARFCNs.
    virtual bool ReportsDiversityUarfcns() const { return false; }
    // Fills the gains of a band that no mode measured, after its last mode.
    virtual void EvaluateUnmeasured(uint32_t band, uint32_t segments, bool rxd);
    virtual void WriteAgcNvramDataToTarget(const WcdmaRxTxCompositionV3& record);
    // Whether the check writes a report row per point, and its failure detail by power mode.
    virtual bool WritesCheckRows() const { return true; }
    virtual std::string CheckFailureDetail(uint32_t powerMode) const;

    // Which paths the stepped calibration measures into.
    virtual bool CalibratesMainPath() const { return true; }
    virtual bool CalibratesDiversityPath(uint32_t band) const;
    // Loads every supported band's blocks (flag 0: from the INI) or dumps them (flag 1) and
    // sends them with `flag`; without `withMain` only the diversity blocks are sent (a main
    // block is still loaded for its segments).
    void ComposeAndWrite(uint8_t flag, bool withMain = true);
    // Gives each of `gains` of a power mode the reference gain's distance from the high-power
    // mode: X[g] = H[g] + (X[reference] - H[reference]) on a path and segment. Answers that
    // distance.
    int32_t DeriveFromReference(uint32_t band, uint32_t path, uint32_t segment, uint32_t powerMode,
                                uint32_t reference, std::initializer_list<uint32_t> gains);
    // A new report row of the band (its number) on the segment's downlink channel.
    void StartRowOfSegment(uint32_t band, uint32_t segment);
    // The check's report row of a loss (dB) against the path's limits of the segment.
    void ReportCheckRow(uint32_t band, uint32_t path, uint32_t segment, const std::string& item,
                        double loss);
    // The check of a path of a band, segment by segment.
    virtual void StartValueCheckByPath(uint32_t band, uint32_t path);

    // "QUORCalibrationLibrary::<class>::<operation>".
    std::string Qualified(const char* operation) const;
    // How a guarded step logs a failure that is no error status: "<name>() failed." here.
    virtual OtherFailureLine OtherFailureLineOfSteps() const { return OtherFailureLine::kFailed; }
    // Whether entry k of the phone's calibration information, naming `band`, is taken: a band
    // that exists and was asked for (its number indexes the band tables); else logged.
    bool TakesCalInfoEntry(uint32_t k, uint8_t band, const uint8_t* asked);
    // Takes the phone's calibration-information entries (at most eight, one after another
    // from `bytes`) into `table` at their bands, those TakesCalInfoEntry takes. `outOfBounds`
    // tells what of an entry's points its places cannot hold (empty when they can): error
    // 4005, for the counts bound every loop over the places.
    template <typename Entry, typename OutOfBounds>
    void TakeCalInfoEntries(const uint8_t* bytes, uint32_t count, const uint8_t* asked,
                            Entry (&table)[kWcdmaBandCount], const char* operation,
                            OutOfBounds outOfBounds) {
        std::memset(table, 0, sizeof table);
        for (uint32_t k = 0; k < count && k < kWcdmaCalInfoMaxBands; ++k) {
            Entry entry{};
            std::memcpy(&entry, bytes + k * sizeof(Entry), sizeof entry);
            if (!TakesCalInfoEntry(k, entry.band, asked)) {
                continue;
            }
            const std::string beyond = outOfBounds(entry);
            if (!beyond.empty()) {
                Fail(Qualified(operation).c_str(), 4005,
                     "Band " + std::to_string(entry.band) + " calibration points " + beyond);
            }
            table[entry.band - 1] = entry;
        }
    }
    // The gain selection and the received-power request of a mode of the V3 and V5 entries
    // (which name their fields alike): the mode's eLNA settings and sequence, the band's eLNA
    // modes, both antennas, the power mode's flag and the mode's power (1/32 dBm).
    template <typename Entry>
    static WcdmaGainSelectRequest SelectionOf(const Entry& entry, uint32_t mode, uint8_t lpm,
                                              double power) {
        WcdmaGainSelectRequest selection{};
        selection.rx_elna_bypass = entry.rxmElnaBypass[mode];
        selection.rxd_elna_bypass = entry.rxdElnaBypass[mode];
        selection.antenna_path = 3;
        selection.lpm_mode = lpm;
        selection.rx_elna_mode = entry.rxmElnaMode;
        selection.rxd_elna_mode = entry.rxdElnaMode;
        selection.rx_cal_sequency = entry.rxCalSequence[mode];
        selection.rx_dl_power = static_cast<int16_t>(std::trunc(32.0 * power));
        return selection;
    }
    template <typename Entry>
    static WcdmaRssiRequestV3 RequestOf(const Entry& entry, uint32_t mode, uint8_t lpm,
                                        uint16_t uarfcn) {
        WcdmaRssiRequestV3 request{};
        request.rxmElnaBypass = entry.rxmElnaBypass[mode];
        request.rxdElnaBypass = entry.rxdElnaBypass[mode];
        request.rxmElnaMode = entry.rxmElnaMode;
        request.rxdElnaMode = entry.rxdElnaMode;
        request.lowPowerMode = lpm;
        request.uarfcn = uarfcn;
        return request;
    }
    // Logs the power and the gains a selection gave and puts them into the request (both
    // antennas).
    void TakeGains(double power, const WcdmaGainSelectConfirm& gains, WcdmaRssiRequestV3* request);
    // Both paths' reports of a confirm, logged; one without its ok flag fails 4001 `notOk`.
    void TakeReports(const WcdmaRssiConfirmV3& confirm, const std::string& notOk, int32_t* mainRssi,
                     int32_t* rxdRssi);
    // Error 3000 (logged under the operation) for a band index beyond the tables, or a mode
    // index not below the band's points.
    void RequireBand(uint32_t band, const char* operation);
    void RequireMode(uint32_t band, uint32_t mode, const char* operation,
                     const char* what = "cal_mode_idx");
    // The main path's limit check of a loss (dB) of a segment, logged and reported.
    bool CheckPathLoss(uint32_t band, uint32_t segment, double loss, uint32_t path);

  private:
    void GetCalInfoV3();
    void ParseBlock(uint32_t band, uint32_t path, const std::string& section);
    void DumpBlock(uint32_t band, uint32_t path, const std::string& section);
    void ComposeBlock(uint32_t band, uint32_t path, WcdmaRxTxCompositionV3* record);
    void EvaluateUnmeasuredLpmResult(uint32_t band, uint32_t segments, bool rxd);
    WcdmaRxPathLossBlockV3& MutableBlock(uint32_t band, uint32_t path);

    WcdmaCalInfoEntryV3 m_calInfo[kWcdmaBandCount] = {};
    WcdmaRxPathLossBlockV3 m_rxmBlocks[kWcdmaBandCount] = {};
    WcdmaRxPathLossBlockV3 m_rxdBlocks[kWcdmaBandCount] = {};
};

}  // namespace QUORCalibrationLibrary
