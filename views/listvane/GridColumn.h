#pragma once

#include <QString>

// One grid column as the column dictionary describes it.
struct GridColumn
{
    enum Sort { Unsorted = 0, Descending = 1, Ascending = 2 };

    QString fieldName;
    QString caption;
    int width = 80;
    int sorted = Unsorted;
    bool visible = true;
    bool summed = false; // the footer shows the column's sum
    int decimals = -1;   // the places a number shows with; -1: as stored
};
