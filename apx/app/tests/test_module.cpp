// A shared library carrying the build's version, as the graphics library will.
#include "apx/app/module_version.h"

APX_DEFINE_MODULE_VERSION()
