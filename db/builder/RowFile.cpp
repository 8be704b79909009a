/*
 * Parses the text of a row file into column names and decoded values. The first line fixes the
 * number of cells, and a row that differs from it stops the parse with an exception.
 */
#include "RowFile.h"

#include <platform/core/VelmoraError.h>

namespace {

QVariant decodeCell(const QString &cell)
{
    // Compared before unescaping, so the literal text \N can still be written, as \\N.
    if (cell == u"\\N")
        return QVariant();
    // The prefix is 7 characters long. Text that really starts with "base64:" can be written as
    // "\base64:", because an unknown escape yields its own character.
    if (cell.startsWith(u"base64:"))
        return QByteArray::fromBase64(cell.mid(7).toLatin1());
    if (!cell.contains(u'\\'))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        // A lone backslash at the end of a cell has nothing to escape and is kept.
        if (c != u'\\' || i + 1 == cell.size()) {
            out += c;
            continue;
        }
        const QChar e = cell.at(++i);
        out += e == u't' ? QChar(u'\t') : e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e;
    }
    return out;
}

} // namespace

RowFile RowFile::parse(const QString &text, const QString &fileName)
{
    RowFile file;
    QStringList lines = text.split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return file;
    file.columns = lines.takeFirst().trimmed().split(u'\t');
    int lineNo = 1;
    for (QString line : std::as_const(lines)) {
        ++lineNo;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(u'\t');
        if (cells.size() != file.columns.size()) {
            throw Vel::VelmoraError(QStringLiteral("%1 第 %2 行有 %3 个值，应为 %4 个")
                                        .arg(fileName)
                                        .arg(lineNo)
                                        .arg(cells.size())
                                        .arg(file.columns.size()));
        }
        QList<QVariant> row;
        for (const QString &cell : cells)
            row.append(decodeCell(cell));
        file.rows.append(row);
    }
    return file;
}
