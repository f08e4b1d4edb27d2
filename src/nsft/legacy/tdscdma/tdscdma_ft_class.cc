#include "nsft/legacy/tdscdma/tdscdma_ft_class.h"

#include <cstring>

#include "foundation/log/quor_log.h"
#include "handle_view/start_config.h"
#include "nsft/legacy/tdscdma/tdscdma_nsft_rules.h"
#include "nsft/legacy/tdscdma/tdscdma_step_test_support.h"
#include "portable/platform_time.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr const char kReportSection[] = "[TDSCDMA FT]";
constexpr uint32_t kCellSettleMs = 1000;
constexpr uint32_t kStartSettleMs = 100;
constexpr uint32_t kInfoStart = 1;

}  // namespace

CTdscdmaFtClass::CTdscdmaFtClass(IItemHandle* owner, uint32_t handleId)
    : ITdscdmaNsftInterface(owner, handleId, true) {
    m_startBanner = "-------------- TDSCDMA FT start --------------";
    m_endBanner = "--------------- TDSCDMA FT end ---------------";
    m_displayName = kReportSection;
    m_errorStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_infoStatus.SetRatItemMode(RAT_INDEX_TDSCDMA, ITEM_INDEX_NSFT, MODE_INDEX_TRADITIONAL);
    m_reportManager.SetReportSection(kReportSection);
}

CTdscdmaFtClass::~CTdscdmaFtClass() = default;

bool CTdscdmaFtClass::TxItem() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_TDSCDMA_FINAL_TEST_1);
}

bool CTdscdmaFtClass::BerItem() const {
    return m_owner->GetStartConfig().Flag(START_FLAG_TDSCDMA_FINAL_TEST_2);
}

void CTdscdmaFtClass::StartTest() {
    const uint32_t id = INsftInterface::GetHandleId();
    Log(id, " ================== TDSCDMA FT begin ===================");
    SelectBerSource();
    m_instrument = TdscdmaInstrumentName(*this);
    const TdscdmaNsftPreSetting pre =
        TdscdmaPreSetting(static_cast<uint8_t>(GetBerSource()), GetNsftBandMask());
    Calls().VANTIX_TDSCDMA_FT_PreSetting_r(static_cast<int>(id), &pre);
    for (uint32_t k = 0; k < kTdscdmaNsftCaseCount; ++k) {
        m_owner->CheckIfUserTerminate();
        m_results.txPass[k] = false;
        m_results.rxPass[k] = false;
        if (m_config.caseEnabled[k]) {
            RunCase(k);
        }
    }
}

void CTdscdmaFtClass::RunCase(uint32_t k) {
    const uint32_t id = INsftInterface::GetHandleId();
    const int handle = static_cast<int>(id);
    RaiseInfo(kInfoStart);
    Log(id, " --- Test Case_%u start ---", k + 1);
    m_owner->AddReportLine(kReportSection, "[Test Case " + std::to_string(k + 1) + "]");
    m_owner->AddReportLine(kReportSection, TdscdmaCaseLine(m_config, k));
    m_ftResult = TdscdmaNsftResult{};

    const TdscdmaNsftTestCase testCase = TdscdmaTesterCase(m_config, k);
    Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFT (start)", m_instrument.c_str());
    Calls().VANTIX_TDSCDMA_FT_ConfigTesterForNSFT(handle, &testCase);
    Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFT (end)", m_instrument.c_str());
    PauseMilliseconds(kCellSettleMs);
    Log(id, "target < start FT RF (start)");
    Log(id, "target < start NSFT RF (end)");
    Log(id, "add delay (start)");
    PauseMilliseconds(kStartSettleMs);
    Log(id, "add delay (end)");

    if (TxItem()) {
        const TdscdmaNsftTxInput input = TdscdmaTxInput(m_config, k);
        Log(id, "%s < VANTIX_TDSCDMA_MeasureTPCForNSFT (start)", m_instrument.c_str());
        Calls().VANTIX_TDSCDMA_FT_MeasureTPCForNSFT(handle, &input, &m_ftResult);
        Log(id, "%s < VANTIX_TDSCDMA_MeasureTPCForNSFT (end)", m_instrument.c_str());
        std::memcpy(m_measurement, &m_ftResult, sizeof m_measurement);
        const TdscdmaNsftMeasurement measured = ReadTdscdmaNsftMeasurement(m_measurement);
        const bool all[7] = {true, true, true, true, true, true, true};
        CheckTxResult(id, k, &m_config, &measured, all, &m_results);
    } else {
        m_results.txPass[k] = true;
    }

    if (BerItem()) {
        const TdscdmaNsftBerSetting setting =
            TdscdmaBerSetting(m_config.berLevel[k], m_config.berFromTester, kTdscdmaRscpStepCount);
        Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFTBer (start)", m_instrument.c_str());
        Calls().VANTIX_TDSCDMA_FT_ConfigTesterForNSFTBer(handle, &setting);
        Log(id, "%s < VANTIX_TDSCDMA_ConfigTesterForNSFTBer (end)", m_instrument.c_str());
        Log(id, "%s < VANTIX_TDSCDMA_MeasureLBerForNSFT (start)", m_instrument.c_str());
        Calls().VANTIX_TDSCDMA_FT_MeasureLBerForNSFT(handle, &m_ftResult);
        Log(id, " Loopback BER from tester (%.2f)", m_ftResult.testerBerPct);
        Log(id, "%s < VANTIX_TDSCDMA_MeasureLBerForNSFT (end)", m_instrument.c_str());
        std::memcpy(m_measurement, &m_ftResult, sizeof m_measurement);
        const TdscdmaNsftMeasurement measured = ReadTdscdmaNsftMeasurement(m_measurement);
        // Only the tester counts in the final test, so its BER is the one judged, whatever
        // "BER from tester" says; an FT BER that is only logged could never fail.
        TdscdmaNsftConfig judged = m_config;
        judged.berFromTester = true;
        const bool rxSwitches[2] = {false, true};
        CheckRxResult(id, k, &judged, &measured, nullptr, rxSwitches, &m_results);
    } else {
        m_results.rxPass[k] = true;
    }
}

void CTdscdmaFtClass::StartCheck() {
    Log(INsftInterface::GetHandleId(), "CTdscdmaFtClass::StartCheck()");
    CheckTdscdmaCases(*this, m_config, m_results, TxItem(), BerItem());
}

}  // namespace QUORCalibrationLibrary
