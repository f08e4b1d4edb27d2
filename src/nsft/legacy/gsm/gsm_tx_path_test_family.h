#pragma once
// CGsmFamilyPathTest: what the GSM and EDGE Tx path tests do alike over their Tx power item
// `ApcItem` (its configuration, tables and GSM access): their identity, the path-check
// settings, the sampling and the check as the driver's calibration and check steps, nothing to
// read or write, the phone's DT capability and the band choice, and the judgement against the
// item's lowered wanted power. A member supplies its configuration step, its instrument preset,
// its burst and the wanted-power table it is judged by.

#include <cstdint>

#include "foundation/log/quor_log.h"
#include "handle_view/target_information.h"
#include "nsft/legacy/gsm/gsm_path_test_class.h"

namespace QUORCalibrationLibrary {

using GsmLevelTable = double[kGsmLevelCount];

template <typename ApcItem>
class CGsmFamilyPathTest : public ApcItem, public IGsmPathTestClass {
  public:
    CGsmFamilyPathTest(IItemHandle* owner, uint32_t handleId, bool constructVirtualBases,
                       const GsmPathTestLines& lines, E_ITEM_INDEX_T statusItem)
        : ApcItem(owner, handleId, constructVirtualBases), IGsmPathTestClass(lines, handleId) {
        this->m_startBanner = "-------------- GSM Path Test start --------------";
        this->m_endBanner = "--------------- GSM Path Test end ---------------";
        this->m_startStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2304);
        this->m_endStatusCode = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(2305);
        this->m_displayName = "[GSM Path Test]";
        this->m_reportManager.SetReportSection(this->m_displayName);
        this->m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, statusItem, MODE_INDEX_TRADITIONAL);
        this->m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, statusItem, MODE_INDEX_TRADITIONAL);
    }

    void PopulateInitialValues() override { LogStepUnlessBypassed(m_lines.populateInitialValues); }
    void WriteCalibrationData() override { LogStepUnlessBypassed(m_lines.writeCalibrationData); }
    void StartCalibration() override { SampleAllBands(); }
    void StartCheck() override {
        Log(m_handleId, "%s", m_lines.startCheck);
        CheckAllBands(this->m_errorStatus);
    }

    void ParsePathCheckConfig() override {
        ConfigReader reader(this->Owner().GetCfg(), this->m_errorStatus);
        ParsePathTestConfig(reader);
    }
    bool IsBandSelected(int band) override {
        return band >= 1 && band <= 4 && this->IsBandEnabled(static_cast<uint32_t>(band)) &&
               DtCapabilityCovers(band);
    }
    bool CheckTxPath(int band) override { return JudgeBand(WantedTable(), band); }

    // The lowered wanted power the band is judged against.
    double TargetDbm(int band) const { return TargetOf(WantedTable(), band); }

  protected:
    // The wanted powers by band and level, lowered by the back-off at each band's level.
    virtual const GsmLevelTable* WantedTable() const = 0;
    uint16_t DtCapabilityWord() const override { return this->GgeItem(kGgeItemDtCoexistenceInfo); }
};

}  // namespace QUORCalibrationLibrary
