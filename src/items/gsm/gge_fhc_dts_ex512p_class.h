#pragma once
// CGgeFhcDtsEx512PClass: the downlink fast-hopping item for phones whose sequences reach 512
// points. The crystal part runs in rounds of 50-point records as in the base item, optionally
// preceded by the AAC calibration and followed by writing the AFC results into the phone's
// multi-mode AFC setting. For the Rx part the Rx companions arrange every band into one list
// of up to 512 steps and count their steps per (band, LNA mode); the item then cuts that list
// into rounds of whole (band, LNA mode) groups that fit the step limit and share one main Rx
// port, runs each round and collects its results in the order of the whole list, so that the
// companions evaluate the whole list at once.

#include <cstdint>
#include <functional>

#include "items/gsm/gge_fhc_dts_class.h"

namespace QUORCalibrationLibrary {

inline constexpr uint32_t kGgeFhc512LnaColumns = 8;

class CGgeFhcDtsEx512PClass : public CGgeFhcDtsClass {
  public:
    CGgeFhcDtsEx512PClass(IItemHandle* owner, uint32_t handleId, CGsmCapIdClass* capIdItem,
                          CGsmAfcRemove32kClass* remove32kItem, CGsmAfcClass* afcItem,
                          CGsmAgcClass* agcItem, CGsmAgcWCoefClass* wCoefItem, bool mostDerived);
    ~CGgeFhcDtsEx512PClass() override;

    const char* GetClassName() const override { return "CGgeFhcDtsEx512PClass"; }

    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    // The synchronisation steps in the round list and the round request.
    void ArrangeRoughSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) override;
    void ArrangeFineSync(uint32_t band, uint32_t arfcn, uint32_t* eqCount) override;

    // Runs the current 512-point round: a refused start, a query error or a sequence still
    // running after the last poll fails with 4001, and the tester's iteration is stopped on
    // every way out.
    using CGgeFhcDtsClass::ExecuteCalibrationPlan;
    virtual void ExecuteCalibrationPlan();
    virtual void SetAfcSettingToTarget();
    virtual void StartAacCalibration();
    virtual void StartAfcCalibration();
    virtual void StartAgcCalibration();
    virtual void ArrangeRxAllBandsWithoutAfc();

    // Fills the round from (*band, *mode) on, up to the group end, with whole (band, LNA mode)
    // groups; both advance past what the round takes. A group that alone reaches the step
    // limit fails with 1002: no round could ever take it.
    void ReArrangeCalibrationPlan(uint32_t* band, uint32_t groupEnd, uint32_t* mode,
                                  uint32_t* listIndex, uint32_t* requestIndex);
    void CopyCalibrationPlanForExecution(uint32_t eqStart, uint32_t phoneStart, uint32_t count,
                                         uint32_t* listIndex, uint32_t* requestIndex);
    // The round's results at the result index of the all-bands confirm; a round verdict of 0
    // fails with 4001 once they are copied.
    void CollectEvaluateCalibrationResult(uint32_t* resultIndex);
    void EvaluateReusltsWithoutAfc(uint32_t resultCount);
    // The cload of the phone's current multi-mode AFC setting.
    uint32_t GetTargetCload();

    uint32_t GetMaxSteps() const { return m_maxSteps; }
    uint16_t GetAacValue() const { return m_aacValue; }
    const DtsEqList512& RoundList() const { return m_roundList; }
    const RF_DTS_512P_REQ& AllBandsRequest() const { return m_allBandsRequest; }
    const RF_DTS_512P_CNF& AllBandsConfirm() const { return m_allBandsConfirm; }
    uint32_t StepsOf(uint32_t band, uint32_t mode) const {
        return band < 5 && mode < kGgeFhc512LnaColumns ? m_eachLNAStepsByBand[band][mode] : 0;
    }

  protected:
    // How a generation walks the groups of a round: the columns of its step table, the step
    // count of a (band, column), which enabled bands take part, the Rx port that keeps bands
    // apart (null: bands on any ports share a round), and its log texts.
    struct RoundWalk {
        uint32_t firstColumn;
        uint32_t lastColumn;
        std::function<uint32_t(uint32_t band, uint32_t column)> steps;
        std::function<bool(uint32_t band)> takesPart;
        std::function<uint8_t(uint32_t band)> port;
        const char* stepsLog;  // (column steps, maximum)
        const char* addLog;    // (total, band name, column)
    };
    // The phone steps of the round from (*band, *column) on; both advance past the groups it
    // takes. The round's first band with steps is *firstBand and m_roundFirstBand (0 when
    // none).
    uint32_t CutRound(uint32_t* band, uint32_t groupEnd, uint32_t* column, const RoundWalk& walk,
                      uint32_t* firstBand);
    // Copies `count` all-bands steps into the round list and `round` from the two indexes on,
    // which advance; `skip` (when given) moves them past steps the round leaves out before
    // each copy. Record is RF_DTS_512P_REQ or RF_DTS_512P_V5_REQ.
    template <typename Record>
    void CopyRound(const Record& all, Record& round, uint32_t eqStart, uint32_t phoneStart,
                   uint32_t count, uint32_t* listIndex, uint32_t* requestIndex,
                   const std::function<void(uint32_t*, uint32_t*)>& skip);
    // The round's synchronisation steps, once per round, on its first band at the ARFCN of
    // the all-bands request's step at requestIndex. Record as for CopyRound.
    template <typename Record>
    void ArrangeRoundSyncFrom(const Record& all, uint32_t firstBand, uint32_t requestIndex,
                              uint32_t* eqCount) {
        if (m_syncFlag != 0 || requestIndex >= kDts512ReqSteps) {
            return;
        }
        const uint16_t arfcn = all.PathLossDSS[requestIndex].Arfcn;
        ArrangeRoughSync(firstBand, arfcn, eqCount);
        ArrangeFineSync(firstBand, arfcn, eqCount);
        m_syncFlag = 1;
    }
    // Hands the tester the round list.
    void SetRoundIteration();
    // Whether the generation's tester settings and the phone's level allow 512 points.
    void ReadStepLimit();
    // The rounds of the Rx part over one step table; `round` rearranges, runs and collects
    // one round and returns its phone steps (0: nothing to run).
    void RunRxGroups(uint32_t bandsPerRound, const std::function<bool(uint32_t band)>& startsRound,
                     const std::function<void(uint32_t* band, uint32_t groupEnd)>& round);
    bool IsBandRxEnabled(uint32_t band) const { return IsBankEnabled(band); }
    // The AAC, AFC and setting passes run when the AFC and CAP ID items both take part and
    // the phone keeps its AFC values in the version-3 multi-mode setting.
    bool UsesMmrfAfcSetting();
    // Logs and throws 4001 " FAIL: RX Path Loss ..." for a round whose verdict is 0.
    [[noreturn]] void FailRoundVerdict(const char* detail);
    [[noreturn]] void FailTimeOut(const char* command, const char* text, QUOR_RESULT lastResult,
                                  bool withDetail);

    DtsEqList512 m_roundList{};
    DtsEqList512 m_allBandsList{};
    RF_DTS_512P_REQ m_allBandsRequest{};
    RF_DTS_512P_CNF m_allBandsConfirm{};
    uint32_t m_eachLNAStepsByBand[5][kGgeFhc512LnaColumns] = {};
    RF_DTS_512P_REQ m_roundRequest{};
    RF_DTS_512P_CNF m_roundConfirm{};
    uint32_t m_maxSteps = 0;
    uint32_t m_bandsPerRoundCode = 0;
    uint16_t m_aacValue = 0;
    // The first band with steps in the current round: its ports serve the round.
    uint32_t m_roundFirstBand = 0;

  private:
    bool UsesV3Commands() const;
};

}  // namespace QUORCalibrationLibrary
