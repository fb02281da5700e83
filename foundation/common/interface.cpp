#include "foundation/common/interface.h"
