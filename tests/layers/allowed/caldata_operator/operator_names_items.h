// The operator builds the items of every RAT, above all of them.
#include "caldata/cal_data_handler_v9.h"
#include "items/gsm/item_on_view.h"
#include "items/multirat/mm_afc_class.h"
