// An export that names everything below it.
#include "handle/flows/run_chain.h"
#include "handle/library_handle.h"
#include "items/gsm/item_on_view.h"
