// A shared multi-mode RF item.
#include "items/base/common_interface.h"
