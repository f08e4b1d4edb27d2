/*
 * Lets CModemCommonCapability ask an IItemHandle for its LTE or NR generation through a small
 * forwarding adapter. Both functions build the adapter and the capability object anew for each
 * call and keep nothing afterwards.
 */
#include "target/item_modem_generation.h"

namespace QUORCalibrationLibrary {
namespace {

class ItemGenerationProvider final : public IModemGenerationProvider {
  public:
    explicit ItemGenerationProvider(IItemHandle& handle) : m_handle(handle) {}
    uint8_t GetModemGenerationByLteCapability() override {
        return m_handle.GetModemGenerationByLteCapability();
    }
    uint8_t GetModemGenerationByNrCapability() override {
        return m_handle.GetModemGenerationByNrCapability();
    }
    uint32_t GetHandleId() const override { return m_handle.GetHandleId(); }

  private:
    // Held by reference and not owned; the handle must outlive the provider, which here lives for
    // one function call.
    IItemHandle& m_handle;
};

}  // namespace

E_MODEM_GEN_TYPE ItemModemGenType(IItemHandle* handle, uint8_t ratSelector) {
    if (handle == nullptr) {
        return MODEM_GEN_TYPE_INVALID;
    }
    // A named local, because CModemCommonCapability takes its address.
    ItemGenerationProvider provider(*handle);
    return CModemCommonCapability(&provider, ratSelector).GetModemGenType();
}

bool ItemGenTypeSupported(IItemHandle* handle, uint8_t ratSelector, uint32_t attribute) {
    if (handle == nullptr) {
        return false;
    }
    ItemGenerationProvider provider(*handle);
    return CModemCommonCapability(&provider, ratSelector).IsGenTypeSupported(attribute);
}

}  // namespace QUORCalibrationLibrary
