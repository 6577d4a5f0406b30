#pragma once
// Layering fixture: a platform header that reaches up into apx/ (the check must refuse it).
#include "apx/core/text/string_ex.h"
