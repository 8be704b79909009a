/*
 * Reads SQL once from left to right and turns it into tokens, with comments and white space
 * leaving none. The reader's methods share one position and one token list: each step looks at the
 * current character, picks the method for what starts there, and that method moves the position
 * past what it took. A step fails only when a closing mark is missing, and then the whole result
 * is empty. The dialect and the backslash setting are fixed at construction and decide which forms
 * are recognised.
 */
#include "SqlLexer.h"

namespace Vel {

namespace {

// From 0x80 up everything counts as part of a word, the halves of surrogate pairs included, so a
// character stored in two units does not split a name.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool isWordChar(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == u'$';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

class Reader
{
public:
    Reader(const QString &sql, SqlDialect dialect, SqlLexer::Backslash plainStrings)
        : s(sql)
        , n(sql.size())
        , postgres(dialect == SqlDialect::PostgreSQL)
        , plainEscapes(plainStrings == SqlLexer::Backslash::Escapes)
    {
    }

    std::optional<QList<SqlToken>> run()
    {
        while (i < n) {
            const qsizetype before = tokens.size();
            if (!step())
                return std::nullopt;
            // A step adds at most one token, so the position after it is where that token ends.
            // Steps over space and comments leave the previous token's end alone.
            if (tokens.size() > before)
                tokens.last().end = i;
        }
        return tokens;
    }

private:
    // Past the end this gives a null character, which equals none of the marks looked for, so
    // looking ahead needs no bounds test.
    QChar at(qsizetype k) const { return k < n ? s.at(k) : QChar(); }

    void add(SqlToken::Kind kind, QString text, bool escaped = false)
    {
        tokens.append(SqlToken{kind, std::move(text), escaped});
    }

    // False when the text ends inside a quote or a comment.
    bool step()
    {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            return true;
        }
        // Comments are tried before symbols, or "--" would come out as two minus signs.
        if (c == u'-' && at(i + 1) == u'-') {
            while (i < n && s.at(i) != u'\n')
                ++i;
            return true;
        }
        if (c == u'/' && at(i + 1) == u'*')
            return blockComment();
        if (c == u'\'')
            return literal(plainEscapes);
        if (c == u'"')
            return quotedName(u'"', false);
        if (!postgres && c == u'`')
            return quotedName(u'`', false);
        if (!postgres && c == u'[')
            return bracketName();
        if (postgres && c == u'$')
            return dollar();
        if (c == u':' && at(i + 1) == u':') {
            // The cast is one token of two characters: "x::date" gives x, :: and date. isSymbol()
            // does not match it, and its second colon cannot start a parameter.
            add(SqlToken::Kind::Symbol, QStringLiteral("::"));
            i += 2;
            return true;
        }
        if (c == u':' && isWordStart(at(i + 1))) {
            const qsizetype start = ++i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            add(SqlToken::Kind::Parameter, s.mid(start, i - start));
            return true;
        }
        // A leading dot belongs to a number only before a digit: ".5" is a number, while the dot
        // in "a.b" is a symbol.
        if (isAsciiDigit(c) || (c == u'.' && isAsciiDigit(at(i + 1)))) {
            number();
            return true;
        }
        if (isWordStart(c))
            return word();
        add(SqlToken::Kind::Symbol, QString(c));
        ++i;
        return true;
    }

    // PostgreSQL nests block comments; SQLite ends one at the first "*/".
    bool blockComment()
    {
        int depth = 0;
        while (i < n) {
            if (s.at(i) == u'/' && at(i + 1) == u'*' && (depth == 0 || postgres)) {
                ++depth;
                i += 2;
            } else if (s.at(i) == u'*' && at(i + 1) == u'/') {
                i += 2;
                if (--depth == 0)
                    return true;
            } else {
                ++i;
            }
        }
        return false;
    }

    // '...' with '' for a quote; with escapes a backslash also takes the
    // next character as it is.
    bool literal(bool escapes)
    {
        ++i;
        while (i < n) {
            const QChar c = s.at(i);
            if (escapes && c == u'\\') {
                // A backslash as the last character takes the position past the end; the loop then
                // stops and the literal counts as open.
                i += 2;
            } else if (c == u'\'') {
                if (at(i + 1) != u'\'') {
                    ++i;
                    // The quoted text is not kept: the token only tells that a literal stands
                    // here.
                    add(SqlToken::Kind::Literal, QString());
                    return true;
                }
                i += 2;
            } else {
                ++i;
            }
        }
        return false;
    }

    bool quotedName(QChar quote, bool escaped)
    {
        QString name;
        ++i;
        while (i < n) {
            const QChar c = s.at(i);
            if (c == quote) {
                if (at(i + 1) != quote) {
                    ++i;
                    add(SqlToken::Kind::QuotedName, name, escaped);
                    return true;
                }
                i += 2;
            } else {
                ++i;
            }
            // Reached once for a plain character and once for a doubled quote, so the name written
            // "a""b" is kept as a"b.
            name += c;
        }
        return false;
    }

    bool bracketName()
    {
        // The first closing bracket ends the name; there is no doubled form here.
        const qsizetype end = s.indexOf(u']', i + 1);
        if (end < 0)
            return false;
        add(SqlToken::Kind::QuotedName, s.mid(i + 1, end - i - 1));
        i = end + 1;
        return true;
    }

    // $1 is a parameter; $tag$...$tag$ (the tag may be empty) quotes text.
    bool dollar()
    {
        if (isAsciiDigit(at(i + 1))) {
            const qsizetype start = ++i;
            while (i < n && isAsciiDigit(s.at(i)))
                ++i;
            add(SqlToken::Kind::Parameter, s.mid(start, i - start));
            return true;
        }
        qsizetype j = i + 1;
        // A tag cannot start with a digit, and a dollar sign with no second one after the tag is
        // an ordinary symbol.
        if (isWordStart(at(j))) {
            while (j < n && (isWordStart(s.at(j)) || isAsciiDigit(s.at(j))))
                ++j;
        }
        if (at(j) != u'$') {
            add(SqlToken::Kind::Symbol, QStringLiteral("$"));
            ++i;
            return true;
        }
        // The delimiter includes both dollar signs, so text opened by $x$ runs past an inner $$ to
        // the next $x$.
        const QString delimiter = s.mid(i, j + 1 - i);
        const qsizetype end = s.indexOf(delimiter, j + 1);
        if (end < 0)
            return false;
        add(SqlToken::Kind::Literal, QString());
        i = end + delimiter.size();
        return true;
    }

    void number()
    {
        const qsizetype start = i;
        while (i < n && (isAsciiDigit(s.at(i)) || s.at(i) == u'.'))
            ++i;
        // The letter counts as an exponent only when a digit follows, with or without a sign:
        // "1e-5" is one number, while "1em" gives the number 1 and the word em.
        const bool exponent = (at(i) == u'e' || at(i) == u'E')
            && (isAsciiDigit(at(i + 1))
                || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isAsciiDigit(at(i + 2))));
        if (exponent) {
            i += 2;
            while (i < n && isAsciiDigit(s.at(i)))
                ++i;
        }
        add(SqlToken::Kind::Number, s.mid(start, i - start));
    }

    bool word()
    {
        const qsizetype start = i;
        while (i < n && isWordChar(s.at(i)))
            ++i;
        const QString text = s.mid(start, i - start);
        // The prefix is compared once the whole word is read, so a longer name that ends in e is
        // not taken for it. The position is then on the quote, where literal() expects it.
        if (postgres && text.compare(u"e", Qt::CaseInsensitive) == 0 && at(i) == u'\'')
            return literal(true);
        if (postgres && text.compare(u"u", Qt::CaseInsensitive) == 0 && at(i) == u'&') {
            if (at(i + 1) == u'\'') {
                // Steps over the ampersand, so the position is on the opening quote.
                ++i;
                return literal(false);
            }
            if (at(i + 1) == u'"') {
                ++i;
                return quotedName(u'"', true);
            }
        }
        add(SqlToken::Kind::Word, text);
        return true;
    }

    // Only a reference: the source text must outlive the reader. The tokens hold their own
    // strings.
    const QString &s;
    const qsizetype n;
    const bool postgres;
    const bool plainEscapes;
    qsizetype i = 0;
    QList<SqlToken> tokens;
};

} // namespace

std::optional<QList<SqlToken>> SqlLexer::tokens(const QString &sql, SqlDialect dialect, Backslash plainStrings)
{
    return Reader(sql, dialect, plainStrings).run();
}

} // namespace Vel
