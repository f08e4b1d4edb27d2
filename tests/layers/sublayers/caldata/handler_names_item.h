// A calibration-data handler that names the item writing it, instead of taking what it hands.
#include "items/lte/lte_writer_item.h"
