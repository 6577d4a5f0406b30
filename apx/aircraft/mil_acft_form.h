#pragma once
// CMilAcftForm: the record form of the military airplanes, the civil airplane form on its own
// dialog. Its noise combo box lists the military noise identifiers; the owner category is
// always "Military ".
#include "apx/aircraft/acft_form.h"

class CMilAcftForm : public CAcftForm {
    DECLARE_DYNCREATE(CMilAcftForm)
public:
    CMilAcftForm();
};
