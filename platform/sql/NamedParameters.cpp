/*
 * Cuts a statement in one pass into the text around its ":name" placeholders and joins the pieces
 * again with the marks a driver expects. Quoted text, comments and casts are stepped over, so they
 * stay inside the surrounding piece. Each placeholder adds one piece and one index into the names,
 * and a last piece, possibly empty, closes the list; both ways of rebuilding rely on that count.
 */
#include "NamedParameters.h"

namespace Vel {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

NamedParameters::NamedParameters(const QString &sql)
{
    const qsizetype n = sql.size();
    qsizetype pieceStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A doubled quote stays inside the text.
            for (++i; i < n; ++i) {
                if (sql.at(i) != c)
                    continue;
                if (i + 1 < n && sql.at(i + 1) == c) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && sql.at(i + 1) == u':') {
            // Both colons are passed together, or the second one in "x::text" would start a
            // parameter.
            i += 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            int index = indexOf(name);
            if (index < 0) {
                m_names << name;
                index = int(m_names.size()) - 1;
            }
            // For "a = :x or b = :X" this list becomes 0, 0 with the single name "x", and
            // numbered() gives "a = $1 or b = $1".
            m_occurrences << index;
            m_pieces << sql.mid(pieceStart, i - pieceStart);
            pieceStart = i = j;
        } else {
            ++i;
        }
    }
    m_pieces << sql.mid(pieceStart);
}

int NamedParameters::indexOf(const QString &name) const
{
    for (int k = 0; k < m_names.size(); ++k) {
        if (m_names.at(k).compare(name, Qt::CaseInsensitive) == 0)
            return k;
    }
    return -1;
}

QString NamedParameters::positional() const
{
    return m_pieces.join(u'?');
}

QString NamedParameters::numbered() const
{
    // value(0) copes with a default-constructed object, which has no pieces.
    QString sql = m_pieces.value(0);
    for (int k = 0; k < m_occurrences.size(); ++k)
        sql += u'$' + QString::number(m_occurrences.at(k) + 1) + m_pieces.at(k + 1);
    return sql;
}

} // namespace Vel
