#pragma once
// CHOpsFltDoc is declared with the other flight operation documents.
#include "apx/operations/flight_ops_docs.h"
