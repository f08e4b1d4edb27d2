#include "items/gsm/edge_apc_tessil_class.h"

#include <string>

#include "foundation/log/quor_log.h"
#include "items/base/gsm/gsm_config_rows.h"
#include "items/gsm/edge_apc_step_guard.h"
#include "items/gsm/edge_apc_tables.h"
#include "platform/sibling_calls.h"

namespace QUORCalibrationLibrary {

namespace {

constexpr auto kEdgeApcStart = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1472);
constexpr auto kEdgeApcDone = static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(1474);

}  // namespace

CEDGEApcTessilClass::CEDGEApcTessilClass(IItemHandle* owner, uint32_t handleId,
                                         CEDGEApcGainRfClass* gainRfItem, CEDGEApc8PaClass* paItem,
                                         bool mostDerived)
    : IGsmApcInterface(owner, handleId, mostDerived), m_paItem(paItem), m_gainRfItem(gainRfItem) {
    m_startBanner = "-------------- Tessil EDGE APC start --------------";
    m_endBanner = "--------------- Tessil EDGE APC end ---------------";
    m_startStatusCode = kEdgeApcStart;
    m_endStatusCode = kEdgeApcDone;
    m_displayName = "[Tessil EDGE APC]";
    m_reportManager.SetReportSection(m_displayName);
    m_errorStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
    m_infoStatus.SetRatItemMode(RAT_INDEX_GSM, ITEM_INDEX_FHC_UTS, MODE_INDEX_NONE);
}

CEDGEApcTessilClass::~CEDGEApcTessilClass() = default;

template <typename Step>
void CEDGEApcTessilClass::Guard(const char* qualifiedName, Step step) {
    // A companion's own status, passing through, says what failed.
    GuardItemStep(*this, qualifiedName, [this, &step] {
        if (m_paItem == nullptr || m_gainRfItem == nullptr) {
            throw std::string("no companion item");
        }
        step();
    });
}

void CEDGEApcTessilClass::StartCheck() {
    Log(GetHandleId(), "CEDGEApcTessilClass::StartCheck()");
    Guard("QUORCalibrationLibrary::CEDGEApcTessilClass::StartCheck",
          [this] { m_paItem->StartCheck(); });
}

void CEDGEApcTessilClass::ParseCalibrationConfig() {
    Log(GetHandleId(), "CEDGEApcTessilClass::ParseCalibrationConfig ()");
    Guard("QUORCalibrationLibrary::CEDGEApcTessilClass::ParseCalibrationConfig", [this] {
        // Any value that holds an upper-case Y disables it.
        const std::string value =
            ConfigReader(Owner().GetCfg(), m_errorStatus).Text(gsm_rows::kEpskPaCalDisable);
        m_epskPaCalDisable = value.find('Y') != std::string::npos;
        m_paItem->ParseCalibrationConfig();
    });
}

void CEDGEApcTessilClass::PopulateInitialValues() {
    Log(GetHandleId(), "CEDGEApcTessilClass::PopulateInitialValues()");
    Guard("QUORCalibrationLibrary::CEDGEApcTessilClass::PopulateInitialValues", [this] {
        m_paItem->ParsingInitialFile();
        m_paItem->SetPaGainForGainRfCal();
        // The phone's table first: the bands this run leaves alone keep their levels and the
        // record's other coefficients survive the write.
        m_paItem->WriteNvram();
        m_paItem->GetInitialValues(&m_sharedPaTable);
        m_gainRfItem->GetInitialValues(m_sharedPaTable);
    });
}

void CEDGEApcTessilClass::StartCalibration() {
    const uint32_t id = GetHandleId();
    Log(id, "CEDGEApcTessilClass::StartCalibration()");
    if (m_paItem == nullptr || m_gainRfItem == nullptr) {
        LogError(id, "CEDGEApcTessilClass::StartCalibration() has no companion item");
        m_errorStatus.SetError(3000,
                               "QUORCalibrationLibrary::CEDGEApcTessilClass::StartCalibration");
        throw CQuorErrorStatus(m_errorStatus);
    }
    // Any result but success stops the item before a PA step.
    if (m_gainRfItem->RunCalibration() != 0) {
        // A stop or another run-level code ends the run as it would have ended the item.
        if (m_gainRfItem->GetResultCode() != 0) {
            throw static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(m_gainRfItem->GetResultCode());
        }
        throw CQuorErrorStatus(m_gainRfItem->ErrorStatus());
    }
    // The gain-RF run let go of the shared instrument when it ended; the PA steps of this
    // item hold it again, as the run of this item did before.
    // A lock the item cannot take fails with 5001 and the call's name.
    if (Owner().CheckInstrumentStateForItem(GetInstrumentLockScope()) &&
        !AnsweredCalls(LogLockRefusal(id)).VANTIX_Instrument_LOCK_r(static_cast<int>(id))) {
        m_errorStatus.SetError(5001, "VANTIX_Instrument_LOCK_r");
        LogError(id, "%s", m_errorStatus.GetStatusText());
        throw CQuorErrorStatus(m_errorStatus);
    }
    if (m_epskPaCalDisable) {
        Log(id, "EPSK_PA_CAL_DISABLE");
        m_paItem->StartGainRfMultiVbiasCalibration();
        m_paItem->SubbandCalibration();
        return;
    }
    m_paItem->StartCalibration();
}

void CEDGEApcTessilClass::WriteCalibrationData() {
    Log(GetHandleId(), "CEDGEApcTessilClass::WriteCalibrationData()");
    Guard("QUORCalibrationLibrary::CEDGEApcTessilClass::WriteCalibrationData",
          [this] { m_paItem->WriteCalibrationData(); });
}

}  // namespace QUORCalibrationLibrary
