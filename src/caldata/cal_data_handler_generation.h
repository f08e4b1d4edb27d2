#pragma once
// Which calibration-data handler serves a phone: V8 on modem generation 6, otherwise V9r
// when bit 0 of the phone's support_pd_gear_extension is set, else V9. The multi-mode AFC
// preload gets its handler through the factory registered here.

#include <cstdint>
#include <memory>

#include "caldata/cal_data_interface_v9.h"

namespace QUORCalibrationLibrary {

enum class CalDataHandlerGeneration { kV8, kV9, kV9r };

CalDataHandlerGeneration ChooseCalDataHandlerGeneration(uint8_t modemGeneration,
                                                        uint32_t pdGearExtension);
// The phone's handler generation, from its handle.
CalDataHandlerGeneration CalDataHandlerGenerationOf(IItemHandle& handle);
// The V9 or V9r handler of the phone; null for a generation-6 phone, which takes the V8 one.
std::unique_ptr<CCalDataInterfaceV9> MakeCalDataHandlerV9(IItemHandle& handle, uint32_t handleId,
                                                          uint32_t rat);
// The phone's handler of its generation: V8, V9 or V9r.
std::unique_ptr<CCalBaseDataHandler> MakeCalDataHandler(IItemHandle& handle, uint32_t handleId,
                                                        uint32_t rat);

// Registers the multi-mode AFC item's handler factory; true once registered.
bool RegisterMmAfcCalDataHandler();

}  // namespace QUORCalibrationLibrary
