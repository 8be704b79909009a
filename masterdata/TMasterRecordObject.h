#pragma once

#include "TMasterForm.h"

#include <framework/records/TKindRecordObject.h>

// The record object of a master-data kind: its form is a master-data form.
class TMasterRecordObject : public TKindRecordObject
{
protected:
    TMasterForm *createForm(const QString &mode, const QString &id, const QString &category) const override = 0;
};
