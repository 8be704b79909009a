/*
 * Evaluates one expression for many grid rows. The constructor cuts it into text and column
 * operands and, where the operands stand alone, compiles it once with a variable for each operand.
 * evaluate() then fills in the row's numbers and runs the compiled form, or builds the row's text
 * and parses that when there is no compiled form or a number is not finite. Both ways use the same
 * pieces in the same order.
 */
#include "RowFormula.h"

#include "FormulaNumber.h"
#include "FormulaText.h"

#include <platform/treelist/TreeList.h>

#include <QStringList>

#include <cmath>

namespace {

// A cell written as "a*b*c" gives the product of its three factors.
double mixedProduct(const QString &cell)
{
    const QStringList factors = cell.split(u'*');
    // "2*3*4" gives 24; any other count of factors, an empty cell included, gives 0.
    if (factors.size() != 3)
        return 0;
    double product = 1;
    for (const QString &factor : factors)
        product *= FormulaNumber::value(factor);
    return product;
}

} // namespace

RowFormula::RowFormula(const QString &expression, const Vel::TreeList &grid, const QHash<QString, int> &columns)
    : m_grid(grid)
{
    static const QString cmix = QStringLiteral("CMIX");
    // Neighbouring text is joined into one piece and is never empty, which operandsStandAlone()
    // needs when it looks at the first and last characters.
    const auto literal = [this](QStringView text) {
        if (m_pieces.isEmpty() || m_pieces.last().operand)
            m_pieces.append(Piece{});
        m_pieces.last().text += text;
    };
    const auto endsWithUnderscore = [this] {
        return !m_pieces.isEmpty() && !m_pieces.last().operand && m_pieces.last().text.endsWith(u'_');
    };

    qsizetype pos = 0;
    while (pos < expression.size()) {
        const FormulaText::Call call = FormulaText::callAt(expression, pos, cmix);
        if (call.length > 0) {
            m_pieces.append(Piece{{}, columns.value(call.name.toCaseFolded(), -1), true, true});
            pos += call.length;
            continue;
        }
        const QStringView name = FormulaText::nameRunAt(expression, pos);
        const int column = name.isEmpty() ? -1 : columns.value(name.toString().toCaseFolded(), -1);
        // Only one character is passed over, so the rest of the run is tried again: with a column
        // QTY, "2QTY" becomes the text "2" and an operand.
        if (column < 0) {
            literal(QStringView(expression).mid(pos, 1));
            ++pos;
            continue;
        }
        pos += name.size();
        if (endsWithUnderscore())
            literal(name); // part of a longer name
        else
            m_pieces.append(Piece{{}, column, true, false});
    }

    // Without a compiled form evaluate() builds text for each row.
    if (!operandsStandAlone())
        return;
    QString text;
    int operands = 0;
    // Each occurrence has a variable of its own: "A*A" compiles as "v0*v1", both filled from the
    // same column.
    for (const Piece &piece : std::as_const(m_pieces))
        text += piece.operand ? FormulaParser::variableName(operands++) : piece.text;
    // The values get their final size before compile() takes their address; a later resize would
    // leave the parser reading freed memory.
    m_values.assign(operands, 0.0);
    m_parser.compile(text, m_values.data(), operands);
    m_compiled = true;
}

// Whether every operand is a token of its own in the text: nothing before
// it that a number would continue ("2", "A", ".", "1E+") and nothing after
// it that would continue the number or make it a thing assigned to ("=").
bool RowFormula::operandsStandAlone() const
{
    for (qsizetype i = 0; i < m_pieces.size(); ++i) {
        if (!m_pieces.at(i).operand)
            continue;
        if (i > 0) {
            const Piece &before = m_pieces.at(i - 1);
            // Two operands can meet in "CMIX(A)QTY", where 2 and 3 would read as "23".
            if (before.operand)
                return false;
            const QString &t = before.text;
            const QChar last = t.back();
            if (FormulaText::isNameChar(last) || last == u'.')
                return false;
            // In "1E+QTY" a cell of 3 would complete the number 1E+3.
            if ((last == u'+' || last == u'-') && t.size() > 1 && (t.at(t.size() - 2).toUpper() == u'E'))
                return false;
        }
        if (i + 1 < m_pieces.size()) {
            const Piece &after = m_pieces.at(i + 1);
            if (after.operand)
                return false;
            const QChar first = after.text.front();
            if (FormulaText::isNameChar(first) || first == u'.' || first == u'=')
                return false;
        }
    }
    return true;
}

std::optional<double> RowFormula::evaluate(int row, CellsRead *cells, bool keepText)
{
    const auto read = [&](const QString &cell) {
        ++cells->count;
        cells->blank = cells->blank && cell.isEmpty();
        if (keepText)
            cells->text += cell;
    };

    if (m_compiled) {
        // Kept so that falling back to the text does not count the row's cells twice.
        const CellsRead before = *cells;
        bool finite = true;
        // Operands are numbered in piece order, as the constructor named them.
        std::size_t i = 0;
        for (const Piece &piece : std::as_const(m_pieces)) {
            if (!piece.operand)
                continue;
            const QString cell = m_grid.cell(row, piece.column);
            double &value = m_values[i++];
            if (piece.mixed) {
                value = FormulaNumber::operandValue(mixedProduct(cell));
            } else {
                read(cell);
                value = FormulaNumber::operandValue(cell);
            }
            finite = finite && std::isfinite(value);
        }
        if (finite)
            return m_parser.evaluateCompiled();
        *cells = before; // read again below
    }

    // The row's text, numbers in place of the operands.
    QString text;
    // "2QTY" with a cell of 5 gives the text "25" here, not a product.
    for (const Piece &piece : std::as_const(m_pieces)) {
        if (!piece.operand) {
            text += piece.text;
            continue;
        }
        const QString cell = m_grid.cell(row, piece.column);
        if (piece.mixed) {
            text += FormulaNumber::operand(mixedProduct(cell));
        } else {
            read(cell);
            text += FormulaNumber::operand(cell);
        }
    }
    return m_parser.evaluate(text);
}
