#pragma once
// The fast-hopping drivers of a special Tx signal path (HRM, filter mode): a CA driver
// (`Driver`, the single-port or the multi-port one) with the path's Tx power item as its only
// sub-item and no Rx gain item. The configuration is the driver's, then the calibration bands
// are read again for the path; the item's initial values, check and output are forwarded to
// it under the driver's name; before the first phone command of every sweep the phone is put
// on the path by its flag command.

#include <cstdint>

#include "foundation/log/quor_log.h"
#include "foundation/status/error_detail.h"
#include "items/lte/lte_apc_ca_class.h"
#include "target/qualified_failures.h"

namespace QUORCalibrationLibrary {

// What a path driver differs in.
struct LteFhcPathRow {
    const char* className;
    const char* parseLine;  // logged by ParseCalibrationConfig
    // Logged by PopulateInitialValues, WriteCalibrationData and SetSignalPathFlag.
    const char* populateLine;
    const char* writeLine;
    const char* signalPathLine;
    // The qualified names the forwarded steps' failures are logged under.
    const char* parseName;
    const char* populateName;
    const char* writeName;
    const char* checkName;
    const char* startBanner;
    const char* endBanner;
    int32_t startCode;
    int32_t endCode;
    const char* section;
    void (ILteCalibrationInterface::*rereadBands)();
    void (ILteCalibrationInterface::*setFlag)();
};

template <typename Driver>
class LteFhcPathDriver : public Driver {
  public:
    LteFhcPathDriver(IItemHandle* owner, uint32_t handleId, CLteApcCaClass* item,
                     const LteFhcPathRow& row)
        : Driver(owner, handleId, nullptr, item), m_pLteApcPathItem(item), m_row(row) {
        this->ICommonInterface::m_startBanner = row.startBanner;
        this->ICommonInterface::m_endBanner = row.endBanner;
        this->ICommonInterface::m_startStatusCode =
            static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(row.startCode);
        this->ICommonInterface::m_endStatusCode =
            static_cast<E_QUORCalibrationLibrary_STATUS_CODE>(row.endCode);
        this->ICommonInterface::m_displayName = row.section;
    }

    const char* GetClassName() const override { return m_row.className; }

    void ParseCalibrationConfig() override {
        Log(this->ItemHandleId(), "%s", m_row.parseLine);
        RequirePathItem(m_row.parseName);
        Driver::ParseCalibrationConfig();
        (this->*m_row.rereadBands)();
    }
    void PopulateInitialValues() override {
        ForwardToItem(m_row.populateName, m_row.populateLine,
                      [](CLteApcCaClass& item) { item.PopulateInitialValues(); });
    }
    void WriteCalibrationData() override {
        ForwardToItem(m_row.writeName, m_row.writeLine,
                      [](CLteApcCaClass& item) { item.WriteCalibrationData(); });
    }
    void StartCheck() override {
        ForwardToItem(m_row.checkName, nullptr, [](CLteApcCaClass& item) { item.StartCheck(); });
    }

  protected:
    // The path is Tx only: the run's AGC flag asks for no Rx gain item here.
    bool TakesRxGainItem() const override { return false; }
    void SetSignalPathFlag() override {
        Log(this->ItemHandleId(), "%s", m_row.signalPathLine);
        (this->*m_row.setFlag)();
    }

  private:
    // A driver built without its item cannot run: 3000 before the item is used, logged under
    // the step's qualified name.
    void RequirePathItem(const char* qualifiedName) {
        if (m_pLteApcPathItem == nullptr) {
            this->ItemStatus().SetError(3000, ErrorDetailNullPointer("m_pLteApcPathItem").c_str());
            LogError(this->ItemHandleId(), "%s() %s", qualifiedName,
                     this->ItemStatus().GetStatusText());
            throw this->ItemStatus();
        }
    }
    // The step of the item after `line` (none when null), its failures under `qualifiedName`.
    template <typename Step>
    void ForwardToItem(const char* qualifiedName, const char* line, Step step) {
        if (line != nullptr) {
            Log(this->ItemHandleId(), "%s", line);
        }
        RequirePathItem(qualifiedName);
        RunLoggingFailures(this->ItemHandleId(), qualifiedName, this->ItemStatus(),
                           [&] { step(*m_pLteApcPathItem); });
    }

    CLteApcCaClass* m_pLteApcPathItem;
    LteFhcPathRow m_row;
};

}  // namespace QUORCalibrationLibrary
