#include "caldata/cal_data_handler_generation.h"

#include "caldata/cal_data_capability_items.h"
#include "caldata/cal_data_handler_v8.h"
#include "caldata/cal_data_handler_v9.h"
#include "caldata/mm_afc_tx_cal_data_handler.h"

namespace QUORCalibrationLibrary {

namespace {

// The multi-mode AFC preload over a V9 or V9r handler in partial-update mode: only the routes
// whose initial values the file gives are written.
class MmAfcCalDataHandler final : public IMmAfcTxCalDataHandler {
  public:
    explicit MmAfcCalDataHandler(std::unique_ptr<CCalDataInterfaceV9> handler)
        : m_handler(std::move(handler)) {}

    void Link(CCalibrationUnit& unit, CCalibrationDelegator& delegator,
              CQuorErrorStatus& status) override {
        m_handler->ClearDataUnits();
        m_handler->SetCalibrationUnit(&unit);
        m_handler->SetDelegator(&delegator);
        m_handler->SetErrorStatus(&status);
        m_handler->SetPartialUpdate(true);
        m_unit = &unit;
    }
    void InitialRouteList() override {
        m_handler->InitialRouteList(m_unit->Units());
        m_handler->ApplyDelegatorSettings();
    }
    bool ReadInitialDataFromFile(TIniFile* ini) override {
        return Guarded([&] { return m_handler->ReadInitialDataFromFile(ini, kNvramTxBase); });
    }
    bool WriteNvramData(uint32_t mask) override {
        return Guarded([&] { return m_handler->WriteNvramData(mask); });
    }

  private:
    // The handler's failure is already in the item's status.
    template <typename Step>
    bool Guarded(Step step) {
        try {
            return step();
        } catch (const CQuorErrorStatus&) {
            return false;
        }
    }

    std::unique_ptr<CCalDataInterfaceV9> m_handler;
    CCalibrationUnit* m_unit = nullptr;
};

uint32_t PdGearExtension(IItemHandle& handle) {
    S_MMRF_UE_CAPABILITY block{};
    return handle.GetMmrfUeCapability(&block)->items[kMmrfItemSupportPdGearExtension];
}

}  // namespace

CalDataHandlerGeneration ChooseCalDataHandlerGeneration(uint8_t modemGeneration,
                                                        uint32_t pdGearExtension) {
    if (modemGeneration == 6) {
        return CalDataHandlerGeneration::kV8;
    }
    return (pdGearExtension & 1u) != 0 ? CalDataHandlerGeneration::kV9r
                                       : CalDataHandlerGeneration::kV9;
}

CalDataHandlerGeneration CalDataHandlerGenerationOf(IItemHandle& handle) {
    return ChooseCalDataHandlerGeneration(handle.GetModemGenerationByCapability(),
                                          PdGearExtension(handle));
}

std::unique_ptr<CCalDataInterfaceV9> MakeCalDataHandlerV9(IItemHandle& handle, uint32_t handleId,
                                                          uint32_t rat) {
    switch (CalDataHandlerGenerationOf(handle)) {
        case CalDataHandlerGeneration::kV9:
            return std::make_unique<CCalDataHandlerV9>(handle, handleId, rat);
        case CalDataHandlerGeneration::kV9r:
            return std::make_unique<CCalDataHandlerV9r>(handle, handleId, rat);
        case CalDataHandlerGeneration::kV8:
            break;
    }
    return nullptr;
}

std::unique_ptr<CCalBaseDataHandler> MakeCalDataHandler(IItemHandle& handle, uint32_t handleId,
                                                        uint32_t rat) {
    if (CalDataHandlerGenerationOf(handle) == CalDataHandlerGeneration::kV8) {
        return std::make_unique<CCalDataHandlerV8>(handle, handleId, rat);
    }
    return MakeCalDataHandlerV9(handle, handleId, rat);
}

bool RegisterMmAfcCalDataHandler() {
    RegisterMmAfcTxCalDataHandlerFactory(
        [](IItemHandle& handle, uint32_t handleId,
           uint32_t rat) -> std::unique_ptr<IMmAfcTxCalDataHandler> {
            // The AFC item builds a V9 or V9r handler by the same capability bit.
            std::unique_ptr<CCalDataInterfaceV9> handler =
                (PdGearExtension(handle) & 1u) != 0
                    ? std::unique_ptr<CCalDataInterfaceV9>(
                          std::make_unique<CCalDataHandlerV9r>(handle, handleId, rat))
                    : std::make_unique<CCalDataHandlerV9>(handle, handleId, rat);
            return std::make_unique<MmAfcCalDataHandler>(std::move(handler));
        });
    return true;
}

}  // namespace QUORCalibrationLibrary
