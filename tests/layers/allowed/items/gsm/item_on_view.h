// An item on the item-facing view and the foundation.
#include "foundation/ini/ini_file.h"
#include "handle_view/item_handle_view.h"
