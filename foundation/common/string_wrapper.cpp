#include "foundation/common/string_wrapper.h"
