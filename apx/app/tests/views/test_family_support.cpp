/*
 * Supplies the dynamic-creation data that the test family's document and form classes declare.
 */
#include "apx/app/tests/views/test_family.h"

IMPLEMENT_DYNCREATE(CTestRecordsDoc, CStandInDoc)
IMPLEMENT_DYNCREATE(CTestRecordsForm, CStandInForm)
