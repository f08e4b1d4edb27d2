// An item base that names one of the items built on it.
#include "items/gsm/item_on_view.h"
