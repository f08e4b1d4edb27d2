// An LTE item on the shared multi-mode RF item.
#include "items/mmrf/mmrf_item.h"
