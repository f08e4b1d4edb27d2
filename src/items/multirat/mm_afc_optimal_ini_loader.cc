#include "items/multirat/mm_afc_optimal_ini_loader.h"

#include <memory>

#include "items/multirat/mm_afc_class.h"

namespace QUORCalibrationLibrary {

namespace {

class MmAfcOptimalIniLoader final : public IMmrfOptimalIniLoader {
  public:
    MmAfcOptimalIniLoader(IItemHandle* owner, uint32_t handleId)
        : m_owner(owner), m_handleId(handleId) {}
    bool LoadIniCalData(uint32_t rat, uint32_t generation, uint16_t band,
                        uint16_t txVerifyIndex) override {
        CMmAfcClass item(m_owner, m_handleId, true, rat);
        item.LoadIniCalData(rat, generation, band, txVerifyIndex);
        return true;
    }

  private:
    IItemHandle* m_owner;
    uint32_t m_handleId;
};

}  // namespace

bool RegisterMmAfcOptimalIniLoader() {
    RegisterMmrfOptimalIniLoaderFactory([](IItemHandle* owner, uint32_t handleId) {
        return std::unique_ptr<IMmrfOptimalIniLoader>(
            owner != nullptr ? new MmAfcOptimalIniLoader(owner, handleId) : nullptr);
    });
    return true;
}

}  // namespace QUORCalibrationLibrary
