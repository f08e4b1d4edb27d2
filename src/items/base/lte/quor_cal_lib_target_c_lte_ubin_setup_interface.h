#pragma once
// UBIN mode of the LTE radio for a stretch of an item's life. The setup helper enters it when
// built on a UBIN-capable phone and leaves it when destroyed; the switch-mode helper does the
// reverse for code that must run outside UBIN mode. A command failure is only logged, and the
// helper still undoes its step at the end, so nothing here throws.

#include <cstdint>

#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

class IQUORCalLibTargetCLteUbinSetupInterface {
  public:
    // Copies the header of the owner's LTE capability record.
    IQUORCalLibTargetCLteUbinSetupInterface(IItemHandle* owner, uint32_t handleId);
    virtual ~IQUORCalLibTargetCLteUbinSetupInterface() = default;
    IQUORCalLibTargetCLteUbinSetupInterface(const IQUORCalLibTargetCLteUbinSetupInterface&) =
        delete;
    IQUORCalLibTargetCLteUbinSetupInterface& operator=(
        const IQUORCalLibTargetCLteUbinSetupInterface&) = delete;

    void DoLteUbinInit();
    void DoLteUbinDeInit();
    bool IsUbinCapable() const;
    bool Entered() const { return m_entered; }

  protected:
    bool m_entered = false;
    uint32_t m_handleId;
    S_LTE_UE_CAPABILITY m_capability{};
};

class CQUORCalLibTargetCLteUbinSetupHelper : public IQUORCalLibTargetCLteUbinSetupInterface {
  public:
    CQUORCalLibTargetCLteUbinSetupHelper(IItemHandle* owner, uint32_t handleId);
    ~CQUORCalLibTargetCLteUbinSetupHelper() override;
};

class CQUORCalLibTargetCLteUbinSwitchModeHelper : public IQUORCalLibTargetCLteUbinSetupInterface {
  public:
    CQUORCalLibTargetCLteUbinSwitchModeHelper(IItemHandle* owner, uint32_t handleId);
    ~CQUORCalLibTargetCLteUbinSwitchModeHelper() override;
};

}  // namespace QUORCalibrationLibrary
