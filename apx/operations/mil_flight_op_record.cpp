/*
 * Instantiates the military flight row template, with the NOISEMAP-defaulting traits, and its
 * typed record template once.
 */
#include "apx/operations/mil_flight_op_record.h"

#include "apx/operations/flight_op_row_impl.h"

namespace apx::operations {

template class TFlightOpRow<CTRwyMilOps, MilFlightRows>;
template class TFlightOpRecord<CTMilFlightOp>;

}  // namespace apx::operations
