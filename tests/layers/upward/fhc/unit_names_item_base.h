// A fast-hopping unit that names an item base above it.
#include "items/base/common_interface.h"
