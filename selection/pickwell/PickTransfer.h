#pragma once

#include "SelectionConfig.h"

#include <QList>

class QWidget;
class QueryGridModel;

namespace Vel {
class TreeList;
}

// Copies a picked row into the caller by the selection's mapping.
class PickTransfer
{
public:
    // Form mode: each destination names a control of the form (any depth,
    // without regard to case). Only a plain edit, the pick edit, a memo and
    // a date picker receive a value, through their own setters so that the
    // form hears the change; controls of other classes, their subclasses
    // included (the date edit), and names of no control are skipped.
    static void toForm(QWidget *form, const QueryGridModel &rows, int row, const QList<SelectionMapping> &mapping);

    // Grid mode: the cells under the columns the destinations name; names
    // of no column are skipped. The values go into intoRow, whatever it
    // holds, or with intoRow -1 into a new row at the end; that row becomes
    // the focused one. The grid's edited() is not raised; its picked() is.
    static void toGrid(Vel::TreeList *grid, int intoRow, const QueryGridModel &rows, int row,
                       const QList<SelectionMapping> &mapping);
};
