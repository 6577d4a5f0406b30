/*
 * Instantiates the helicopter form templates once, first the one-helicopter form and then the
 * helipad form built on it. It gives both MFC runtime type information, with COpsHelipadForm
 * deriving from CHOpsForm.
 */
#include "apx/operations/helo_ops_form.h"

#include <vector>

#include "apx/aircraft/helo_doc.h"
#include "apx/operations/helo_ops_doc.h"
#include "apx/operations/ops_form_base_impl.h"
#include "apx/profiles/helo_profile_doc.h"

namespace apx::operations {

template class TOpsForm<HeloOpsFormFamily>;
template class TOpsRwyForm<HeloOpsFormFamily, CHOpsForm>;

}  // namespace apx::operations

IMPLEMENT_DYNAMIC(CHOpsForm, CAPXFormView)
IMPLEMENT_DYNAMIC(COpsHelipadForm, CHOpsForm)
