#pragma once
// CEDGEApcTessilClass: the EDGE Tx power item of Tessil transceivers, which have an 8-level
// PA and an RF gain stage. It calibrates nothing itself: it drives a gain-RF item and an
// 8-level PA item of the same handle in a fixed order, the gain-RF steps first, and hands the
// PA biases of the second to the first. The run flow owns both items; this item never
// deletes them.

#include <cstdint>

#include "items/base/gsm/gsm_apc_interface.h"
#include "items/gsm/edge_apc_8pa_class.h"
#include "items/gsm/edge_apc_gain_rf_class.h"

namespace QUORCalibrationLibrary {

class CEDGEApcTessilClass : public IGsmApcInterface {
  public:
    CEDGEApcTessilClass(IItemHandle* owner, uint32_t handleId, CEDGEApcGainRfClass* gainRfItem,
                        CEDGEApc8PaClass* paItem, bool mostDerived);
    ~CEDGEApcTessilClass() override;

    const char* GetClassName() const override { return "CEDGEApcTessilClass"; }

    void StartCheck() override;
    // The gain-RF item's whole run, then the 8-level PA item's calibration ("EPSK_PA_CAL_DISABLE":
    // its multi-bias and sub-band steps only). A failing gain-RF run throws its status.
    void StartCalibration() override;
    void ParseCalibrationConfig() override;
    // The 8-level PA item's initial values (written to the phone), its biases to the gain-RF
    // item.
    void PopulateInitialValues() override;
    void WriteCalibrationData() override;

    bool PaCalibrationDisabled() const { return m_epskPaCalDisable; }
    const EpskPaOctLevelTable& SharedPaTable() const { return m_sharedPaTable; }

  private:
    // Runs a step on the companions: a status thrown by them is logged under the step's name
    // and thrown on; anything else becomes this item's 3000.
    template <typename Step>
    void Guard(const char* qualifiedName, Step step);

    CEDGEApc8PaClass* m_paItem;
    CEDGEApcGainRfClass* m_gainRfItem;
    bool m_epskPaCalDisable = false;
    EpskPaOctLevelTable m_sharedPaTable = {};
};

}  // namespace QUORCalibrationLibrary
