#pragma once
// CMmrfEtLabCommonV7: the common base of the seventh-generation ET lab items. On top of the ET
// factory calibration it holds the lab and delay search settings of the CFG file, the ET lab
// routes the phone offers (filtered to the routes the engineer chose), the delay results per
// (route, sub-band, group-delay case), and the steps every lab search shares: make the phone
// transmit a PUSCH on one route, band, frequency, allocation and power, set the tester up to
// measure it, and search the ET path delay with the lowest adjacent-channel leakage.
//
// The base calibrates nothing itself; the derived items run their own flows.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "items/mmrf/mmrf_et_v7_class.h"
#include "lab/et_lab/et_lab_tables.h"
#include "lab/et_lab/mmrf_et_lab_gc_rules.h"
#include "platform/instrument_records.h"
#include "platform/quor_core_records.h"

namespace QUORCalibrationLibrary {

class CMmrfCarkitMappingAgent;
class CMmrfNsftRouteAgent;
class CMmrfRfV7CapClass;
class CRfPortHandleClass;
struct EtLabGCSetting;
struct GCSearchSlot;

struct ETLabDelaySetting {
    uint8_t manualBW[3];
    uint16_t manualBWNum;
    uint8_t manualRBCase[34];
    uint16_t manualRBCaseNum;
    int16_t groupDelayRangeRBidxStart[8];
    int16_t groupDelayRangeRBidxEnd[8];
    uint8_t fastSearchFlag;
    int8_t fastSearchOffsetStep;
    int8_t groupDelayOffsetLowerBound;
    int8_t groupDelayOffsetUpperBound;
    uint8_t DelayRBLocation;  // 0 left allocation only, 1 right only, 2 both
};

struct ETLabCommonSetting {
    uint8_t instrumentAverage;
    uint8_t lutIndex;  // 0 LUT0 only, 1 LUT1 only, any other value both
    uint16_t manualCompRoute[2][et_lab::kMostRoutes];
    uint16_t manualCompRouteNum[2];
    uint8_t manualSubband[2][et_lab::kSubBands];
    uint8_t NRPatternLUT[2];
    uint8_t targetPowerManual[2];
    double LTETXFullLUT[2][3];
    double LTETXPartialLUT[2][3];
    double NRTXPower[3][2];  // [inner, outer, edge][LUT]
    uint8_t determineMode[2];
    double specACLR[2];
    double specEVM[2];
    double specSEM[2];
    double specCurrent[2];
    double specUTRA1[2];
};

struct EtLabDelayResult {
    int32_t optimalDelay[2];
    float optimalAclr[2];
    float optimalTxPower[2];
    int32_t subOptimalDelay[2];
    double aclrEutraLeft[2];
    double aclrEutraRight[2];
    double aclrUtra1Left[2];
    double aclrUtra1Right[2];
    int32_t rbLocation[2];
    uint8_t isValid[2];
};

// The context the GC and PA-bias items hand to the path-delay search; all zero for the delay
// item.
struct GcSettings {
    uint8_t isGcSearch;
    uint8_t gcIdx;
    uint8_t routeIdx;
    uint8_t subbandIdx;
    uint8_t lutIdx;
    uint8_t isPaBiasSearch;
    uint16_t paBiasIter;
    uint16_t paBiasIdx;
    uint16_t vpaMaxIdx;
    uint16_t vpaMinIdx;
    uint16_t vabMinIdx;
};

struct DelayCandidate {
    float aclrResult;
    float txPwrResult;
    int32_t delay;
    double aclrEutraLeft;
    double aclrEutraRight;
    double aclrUtra1Left;
    double aclrUtra1Right;
    int32_t rbLocation;
};

// The order of the delay candidates: the lower ACLR first.
bool CompareDelayCandidate(const DelayCandidate& a, const DelayCandidate& b);
// Sorts the candidates by ACLR; equal results keep their measuring order.
void SortDelayCandidates(std::vector<DelayCandidate>* candidates);

// What the lab run hands each lab item from its handle: the lab-tuning car-kit byte (set: the
// instrument maps its ports by car kit, and the items pick each path's car kit) and the
// power-supply type of the lab start (0 and -1: no power supply selected).
struct LabRunSettings {
    uint8_t carkitMode = 0;
    int32_t psuType = 0;
};

// The ports of one presetting: the Rx path paired with the Tx path and the car kits of both,
// all 0 without car-kit mode.
struct LabPortChoice {
    uint16_t rxPath = 0;
    uint8_t txCarkit = 0;
    uint8_t rxCarkit = 0;
};

// A voltage text of the configuration or calibration-data file: with an upper-case "V"
// anywhere the last character is dropped, then the number is read ("1.0V" 1.0, "V3" 0.0).
double ParseVoltageValue(const char* text);

class CMmrfEtLabCommonV7 : public CMmrfEtCalibrationV7 {
  public:
    // The CFG sections the settings are read from, in this order.
    enum SectionName {
        kGeneral,
        kLtePower,
        kNrPower,
        kLteDetermination,
        kNrDetermination,
        kLteDelay,
        kNrDelay,
        kSectionNames
    };

    // `ratField` 16 (LTE) or 32 (NR); 0 and 1 name the RAT select directly.
    CMmrfEtLabCommonV7(IItemHandle* owner, uint32_t handleId, uint16_t ratField);
    ~CMmrfEtLabCommonV7() override;

    const char* GetClassName() const override { return "CMmrfEtLabCommonV7"; }
    void StartCheck() override {}
    void StartCalibration() override {}
    void PopulateInitialValues() override {}
    void WriteCalibrationData() override {}
    void ParseCalibrationConfig() override;
    // The start command names a bandwidth by its place in the route; the lab switches are per
    // front-end bandwidth, so the place is admitted by the switch of the class it holds.
    bool IsCalTheBW(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) override;
    uint16_t GetEtCalibrationType() override { return 65535; }
    // A phone command of a lab item fails with 4001, its name, result and error text logged.
    void PhoneCommandFailed(const char* command, QUOR_RESULT result) override;

    // The handle's lab-tuning settings, copied when the lab run builds the item (before its
    // run); an item built otherwise has neither car-kit mode nor a power supply.
    void SetLabRunSettings(const LabRunSettings& settings) { m_labRun = settings; }
    bool IsCarkitMode() const { return m_labRun.carkitMode != 0; }
    bool PowerSupplySelected() const { return m_labRun.psuType != 0 && m_labRun.psuType != -1; }

    // Reads the settings from other sections (an item's own names).
    void SetSectionNames(const std::array<std::string, kSectionNames>& names);

    // ---- routes, scope and storage ----
    void GetEtLabTuningParameter();
    void FilterEtLabTuningParameter();
    void GrpDlySearchScope();
    void InitialResultsStorage();
    void InitialRouteInfoStorage();
    uint32_t GetRealGrpIdxByFEBW(uint8_t febw, uint32_t grpIdx) const;
    void GetDelaySearchRBSetting(bool isLeft, uint32_t grpIdx, uint16_t* pccLength,
                                 uint16_t* pccStart, uint16_t* sccLength, uint16_t* sccStart) const;
    void SetMmrfToolUsage(uint16_t ratField, uint16_t toolUsage);

    // ---- transmission and measurement ----
    int32_t StopTestMode();
    void SetupLTEPuschTxCmd(EtLabLtePuschReq* request, uint16_t band, uint16_t compRoute,
                            bool isLeftRB, uint32_t grpIdx, uint32_t ulFreq100Khz, int16_t pccPower,
                            int16_t sccPower) const;
    void ExecuteLTEPuschTxCmd(const EtLabLtePuschReq& request);
    void SetupNRPuschTxCmd(uint16_t band, uint8_t bwMhz, uint16_t compRoute, int8_t lut,
                           int8_t bwIdx, double powerDbm, uint32_t ulFreqKhz, uint16_t rbLength,
                           uint16_t rbStart, EtLabNrPuschReq* request) const;
    void ExecuteNRPuschTxCmd(const EtLabNrPuschReq& request);
    uint32_t QueryDownlinkFreq(const NrPuschDlFrequencyRequest& request);
    int32_t GetDownlinkFreq(uint16_t band, uint32_t ulFreq100Khz);
    void LTEPresettingInstrument(uint16_t compRoute, uint16_t band, uint16_t grpIdx);
    void NRPresettingInstrument(uint16_t compRoute, uint16_t band, uint16_t bwIdx);
    void LTESetupInsCmd(uint16_t band, bool isLeftRB, uint32_t grpIdx, uint32_t ulFreq100Khz,
                        double expectedPower, int32_t measureMode, S_LTE_ET_TUNING_SETUP* setup);
    void NRSetupInsCmd(uint16_t band, uint8_t bwMhz, bool wideScs, uint16_t rbLength,
                       uint16_t rbStart, uint32_t ulFreqKhz, uint32_t dlFreqKhz,
                       float expectedPower, S_NR_ET_TUNING_SETUP* setup) const;
    void GetEtLabTargetPower(uint32_t lut, uint32_t grpIdx, uint16_t band, uint16_t compRoute,
                             double* pccPower, double* sccPower);
    int32_t GetLabMeasureMode(int32_t caseKind) const;
    uint32_t ConvertBwMhzToIndex(float mhz);

    // ---- the path-delay search ----
    void EtPathDelaySearch(bool isPreSearch, GcSettings settings);
    void GetDelaySearchRange(bool isPreSearch, uint16_t routeIdx, uint32_t lut, uint32_t subband,
                             uint32_t grpIdx, int32_t* start, int32_t* end, int32_t* step);
    void SetEtDelayOffset(uint16_t band, uint16_t compRoute, uint16_t lut, uint16_t rbCaseIdx,
                          int16_t delay, uint8_t febwIdx, uint32_t subbandFreqKhz);

    // ---- what the run holds ----
    const ETLabDelaySetting& DelaySetting(uint8_t ratSel) const {
        return m_ETLabDelaySetting[ratSel];
    }
    const ETLabCommonSetting& CommonSetting() const { return m_ETLabCommonSetting; }
    const EtLabDelayResult& DelayResult(uint32_t routeIdx, uint32_t subband, uint32_t grpIdx) const;
    const std::vector<EtLabRouteInfo>& RoutesOffered() const { return m_sRouteInfoAll; }
    const EtLabRouteInfo& RouteInUse(uint32_t routeIdx, uint32_t febw) const {
        return m_sRouteInfoUse[routeIdx][febw];
    }
    bool GroupDelayTested(uint32_t grpIdx) const { return mGrpDlyTestFlag[grpIdx] != 0; }
    uint8_t RatSel() const { return m_ratSel; }

  protected:
    [[noreturn]] void Fail(int32_t code, const std::string& detail);
    et_lab::LabRat Rat() const {
        return m_ratSel == 0 ? et_lab::LabRat::kLte : et_lab::LabRat::kNr;
    }
    const char* RatName() const { return m_ratSel == 0 ? "LTE" : "NR"; }
    bool SearchesLut(uint32_t lut) const;
    // The front-end bandwidth class of one of the ET base's bandwidths (by its boundary); -1
    // for none.
    int FrontEndBwOf(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) const;
    bool IsManualRoute(uint16_t compRoute) const;
    // A tuning fetch's answer other than 0 (the caller has handled -1): the test mode stopped,
    // the instrument's error thrown.
    void CheckFetch(int32_t fetched, const char* call);
    // The front-end bandwidth flag a lab search admits one of the ET base's bandwidths by: its
    // class, one higher on band 79, when that class is flagged and the route is a manual one;
    // -1 otherwise (band 79's highest class has no flag above it).
    int AdmittedFeBw(uint16_t band, uint16_t compRoute, uint32_t bwIdxInRoute) const;
    // A lab item's RAT field: 16 (LTE) or 32 (NR); any other is refused with 3000.
    static uint16_t CheckedLabRatField(uint16_t ratField, const char* item);
    // The ET lab items' ports of a compensation route: in car-kit mode the Rx route is the
    // route's Tx-to-Rx sync route (the route itself when the phone names none).
    void SwitchPorts(uint16_t compRoute, uint16_t band);
    // Switches the band's Tx port, then its Rx port, with their cable losses. In car-kit mode
    // `rxPathOf` names the Rx path paired with `txPath` and the mapping agent gives the car kit
    // of each path; without it both car kits are 0 and `rxPathOf` is not asked.
    LabPortChoice SwitchLabPorts(uint16_t band, uint16_t txPath,
                                 const std::function<uint16_t()>& rxPathOf);
    // The Rx sync path of a Tx path by the item's route agent, logged under `method` (a
    // qualified name); 0 when the agent knows none. `verifyIndexTexts`: the texts of items
    // whose paths are verify indexes.
    uint16_t RxSyncRouteOf(uint16_t txPath, const char* method, bool verifyIndexTexts = false);
    // SwitchLabPorts with that Rx sync path as the Rx path of car-kit mode.
    LabPortChoice SwitchSyncPorts(uint16_t band, uint16_t txPath, const char* method,
                                  bool verifyIndexTexts = false);
    // The route agent of an item that owns one, for the Rx sync paths and the car-kit mapping
    // (not owned); without it the base makes its own on first use.
    void SetCarkitRouteAgent(CMmrfNsftRouteAgent* agent) { m_carkitRouteAgent = agent; }
    // The RAT's capability object of the base, made on first use.
    CMmrfRfV7CapClass& LabCapability();

    // ---- the GC search steps the GC and PA-bias items share ----
    // One test case of a GC search: trial, where, and the frequency it is measured at.
    struct GcTestCase {
        uint32_t trial, routeIdx, lut, febw, subband, bwEntry, patternEntry, bwIdx;
        uint32_t freqKhz;
        uint16_t band, compRoute;
        uint32_t rfGain;  // the ET calibration result byte of the route, sub-band and LUT
    };
    // Patches the trial's GC codes of every searched route and FE-BW into the ET start; a
    // code the phone did not take fails with 3000. `paBiasItem` picks the PA-bias item's log.
    void SetTrialGc(const EtLabGCSetting& gc, uint32_t trial, bool paBiasItem);
    // The frequency a bandwidth row of a sub-band is measured at; 0 for an invalid case. A row
    // whose only frequency is under sub-band 0 is measured as sub-band 3 (`special` per row).
    uint32_t GcCaseFrequency(uint32_t routeIdx, uint32_t febw, uint32_t subband, uint32_t cbw,
                             bool* special);
    void LogInvalidGcCase(const GcTestCase& tc);
    // Every route index, sub-band the RAT enables, LUT the selection searches and FE-BW, in
    // this nesting (outermost first): the order the GC searches judge and report in.
    void ForEachSearchedPlace(const std::function<void(uint32_t routeIdx, uint32_t subband,
                                                       uint32_t lut, uint32_t febw)>& visit) const;
    // The test case of trial `t` on route index `r`, LUT `l` and FE-BW `b` with the route the
    // phone offers there; false (logged) when it offers none.
    bool GcTestCaseOn(uint32_t t, uint32_t r, uint32_t l, uint32_t b, GcTestCase* tc) const;
    // The RB allocation and group-delay index of a test case at the current LUT.
    std::optional<et_lab_gc::GcRbSetting> GcRbSettingOf(uint32_t bwIdx, uint8_t pattern) const;
    // Searches the delay of the test case's group-delay index unless `seen` already holds it,
    // transmits, measures and judges into `slot`. `paBiasItem` picks the PA-bias item's log
    // and its rule that a later pattern's index 0 is never searched again.
    void MeasureGcTestCase(const EtLabGCSetting& gc, const GcTestCase& tc, GcSettings* settings,
                           std::vector<uint32_t>* seen, GCSearchSlot* slot, bool paBiasItem);
    EtLabDelayResult& ResultAt(uint32_t routeIdx, uint32_t subband, uint32_t grpIdx);
    void ReadSettings();

    ETLabDelaySetting m_ETLabDelaySetting[2];
    ETLabCommonSetting m_ETLabCommonSetting;
    std::vector<EtLabDelayResult> m_EtLabDelayResult;  // [route][sub-band][group-delay case]
    std::vector<EtLabRouteInfo> m_sRouteInfoAll;
    uint32_t m_RouteInfoAllNum = 0;
    std::vector<std::array<EtLabRouteInfo, et_lab::kFrontEndBws>> m_sRouteInfoUse;
    uint32_t m_curLutIdx = 0;
    uint8_t mGrpDlyTestFlag[et_lab::kGroupDelayCases] = {};
    uint8_t m_FEBWFlag[et_lab::kFrontEndBws] = {};
    uint8_t m_ratSel = 0;
    uint16_t m_ratIndex = 0;
    std::array<std::string, kSectionNames> m_sections;
    std::unique_ptr<CRfPortHandleClass> m_pRfPortHandle;

  private:
    CMmrfNsftRouteAgent& CarkitRouteAgent();
    CMmrfCarkitMappingAgent& CarkitAgent();

    LabRunSettings m_labRun;
    // Made on first use in car-kit mode only: each asks the phone when it is made.
    std::unique_ptr<CMmrfCarkitMappingAgent> m_pCarkitAgent;
    std::unique_ptr<CMmrfNsftRouteAgent> m_ownRouteAgent;
    CMmrfNsftRouteAgent* m_carkitRouteAgent = nullptr;
    std::unique_ptr<CMmrfRfV7CapClass> m_labCapability;
};

}  // namespace QUORCalibrationLibrary
