#pragma once

#include "FormulaParser.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace Vel {
class TreeList;
}

// A grid formula prepared for a run over rows: the expression is scanned for
// its column operands once and parsed once, and each row only fills in its
// cells' numbers. Where a cell's number put into the text could run into
// the characters around it (a name right before it, "." after it...), the
// row's text is built and parsed as it stands instead, so every row gives
// what its text gives.
class RowFormula
{
public:
    // columns: a grid column's index by its case-folded name; the first
    // column of a name wins. "CMIX(name)" stands for a cell's mixed product.
    RowFormula(const QString &expression, const Vel::TreeList &grid, const QHash<QString, int> &columns);
    // The compiled expression reads this object's own variables.
    Q_DISABLE_COPY_MOVE(RowFormula)

    // What evaluating a row read of its cells (mixed products aside).
    struct CellsRead
    {
        int count = 0;
        bool blank = true; // every cell read was empty
        QString text;      // their texts joined, when kept
    };

    // The row's value; cells tells what was read, their text only with
    // keepText.
    std::optional<double> evaluate(int row, CellsRead *cells, bool keepText = false);

private:
    // A run of the expression's text, or (column set) an operand read per row.
    struct Piece
    {
        QString text;
        int column = -1;
        bool operand = false;
        bool mixed = false; // the cell's "a*b*c" product rather than its number
    };

    bool operandsStandAlone() const;

    const Vel::TreeList &m_grid;
    QList<Piece> m_pieces;
    std::vector<double> m_values; // one per operand, read by the compiled expression
    bool m_compiled = false;
    FormulaParser m_parser;
};
