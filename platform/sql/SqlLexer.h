#pragma once

#include <platform/connection/SqlDialect.h>
#include <platform/core/PlatformExport.h>

#include <QList>
#include <QString>

#include <optional>

namespace Vel {

struct SqlToken
{
    enum class Kind {
        Word,       // a keyword or a plain name, as written
        QuotedName, // a quoted name, its quotes and doubled quotes removed
        Literal,    // quoted text of any form (dollar-quoted included)
        Number,
        Parameter,  // :name, or $1 on PostgreSQL
        Symbol,     // any other single character
    };

    Kind kind;
    QString text;
    // A PostgreSQL U&"..." name: its text still holds its escapes.
    bool escaped = false;
    // Where the token ends in the source: the text up to here is the
    // statement without what follows.
    qsizetype end = 0;

    bool isSymbol(QChar c) const { return kind == Kind::Symbol && text.size() == 1 && text.at(0) == c; }
};

// Splits SQL into tokens the way the dialect's own reader does, so that code
// can be told apart from quoted text, quoted names and comments (which are
// dropped). PostgreSQL: E'' strings with backslash escapes, dollar quotes with
// tags, nested block comments; SQLite: [name] and `name`, flat comments.
class VELMORA_PLATFORM_EXPORT SqlLexer
{
public:
    // How PostgreSQL reads a backslash in a plain '...' string: as itself
    // (standard_conforming_strings on, the default) or as an escape.
    enum class Backslash { Plain, Escapes };

    // Empty when a quote or a comment is left open.
    static std::optional<QList<SqlToken>> tokens(const QString &sql, SqlDialect dialect,
                                                 Backslash plainStrings = Backslash::Plain);
};

} // namespace Vel
