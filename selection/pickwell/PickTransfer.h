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
    // of no column are skipped. The first pick of a dialog fills the focused
    // row when its mapped cells are all empty (the row the caller opened the
    // dialog from); any other pick appends a row and focuses it. The grid's
    // edited() is not raised; its picked() is.
    static void toGrid(Vel::TreeList *grid, bool firstPick, const QueryGridModel &rows, int row,
                       const QList<SelectionMapping> &mapping);

private:
    static int targetRow(Vel::TreeList *grid, bool firstPick, const QList<SelectionMapping> &mapping);
};
