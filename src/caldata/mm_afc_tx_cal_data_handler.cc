#include "caldata/mm_afc_tx_cal_data_handler.h"

#include <mutex>
#include <utility>

namespace QUORCalibrationLibrary {

namespace {

std::mutex g_handlerMutex;

MmAfcTxCalDataHandlerFactory& Factory() {
    static MmAfcTxCalDataHandlerFactory factory;
    return factory;
}

}  // namespace

MmAfcTxCalDataHandlerFactory RegisterMmAfcTxCalDataHandlerFactory(
    MmAfcTxCalDataHandlerFactory factory) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    std::swap(Factory(), factory);
    return factory;
}

std::unique_ptr<IMmAfcTxCalDataHandler> MakeMmAfcTxCalDataHandler(IItemHandle& handle,
                                                                  uint32_t handleId, uint32_t rat) {
    MmAfcTxCalDataHandlerFactory factory;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        factory = Factory();
    }
    return factory ? factory(handle, handleId, rat) : nullptr;
}

}  // namespace QUORCalibrationLibrary
