// A non-signalling test on the item bases and a RAT's items.
#include "items/base/nsft_interface.h"
#include "items/lte/lte_item.h"
