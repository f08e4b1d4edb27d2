// An item that writes its results through a calibration-data handler below it.
#include "caldata/cal_data_handler_v9.h"
#include "items/base/common_interface.h"
