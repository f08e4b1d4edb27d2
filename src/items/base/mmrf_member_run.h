#pragma once
// How the multi-mode RF configuration interfaces run a member, given by its qualified name
// ("QUORCalibrationLibrary::<Class>::<member>"): the "<Class>::<member> ()" line first, then
// the body, whose failures are logged under the qualified name and passed on (anything but an
// error status becomes 3000).

#include <cstdint>
#include <functional>

#include "foundation/ini/ini_file.h"
#include "foundation/status/quor_status.h"
#include "handle_view/item_handle_view.h"

namespace QUORCalibrationLibrary {

void RunMmrfMember(uint32_t handleId, const char* qualifiedName, CQuorErrorStatus& status,
                   const std::function<void()>& body);
// The handle's CFG file; 3000 "NULL Pointer" set in the status and thrown when there is none.
TIniFile& RequireCfg(IItemHandle* handle, CQuorErrorStatus& status);

}  // namespace QUORCalibrationLibrary
