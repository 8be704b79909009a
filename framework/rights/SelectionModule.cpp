/*
 * Finds the module a pick view belongs to, so that rights can be asked for it. The view's SQL is
 * loaded from s_selectsql and split into tokens, and the relations it reads are looked up in
 * s_module in the order they are named. A relation that is no module's table but a database view
 * is replaced by its definition and searched the same way, down to a fixed depth. The first module
 * found wins.
 */
#include "SelectionModule.h"

#include "RightsGate.h"

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlLexer.h>
#include <platform/sql/SqlQuery.h>

#include <QSet>
#include <QStringList>

#include <utility>

namespace {

using Vel::SqlToken;

// Views are followed into views this deep.
constexpr int viewDepth = 4;

QString lowerWord(const SqlToken &token)
{
    return token.kind == SqlToken::Kind::Word ? token.text.toLower() : QString();
}

// The tables and views a statement reads, in the order it names them: the
// name after FROM or JOIN (past any parentheses) and after each comma of a
// FROM list; a schema-qualified name by its last part.
QStringList relationsOf(const QString &sql, Vel::SqlDialect dialect)
{
    static const QSet<QString> notNames{QStringLiteral("select"), QStringLiteral("with"), QStringLiteral("values")};
    static const QSet<QString> modifiers{QStringLiteral("lateral"), QStringLiteral("only")};
    static const QSet<QString> listEnds{QStringLiteral("where"),  QStringLiteral("group"),     QStringLiteral("having"),
                                        QStringLiteral("order"),  QStringLiteral("limit"),     QStringLiteral("union"),
                                        QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("on"),
                                        QStringLiteral("using"),  QStringLiteral("window"),    QStringLiteral("offset")};
    const auto tokens = Vel::SqlLexer::tokens(sql, dialect);
    // Text the lexer cannot split yields no relations, so the statement ends up without a module.
    if (!tokens)
        return {};
    QStringList relations;
    bool expectName = false;
    bool qualifies = false; // the name after "schema." replaces the schema
    bool afterName = false;
    int depth = 0;
    int listDepth = -1; // parenthesis depth of the FROM list being read
    for (const SqlToken &token : *tokens) {
        if (token.isSymbol(u'(')) { // "from ((a" still expects its name
            ++depth;
            continue;
        }
        const QString word = lowerWord(token);
        // The three flags hold for one token: each is read and cleared here and must be set again
        // below. In "from (select" the word select thus uses up the expectation without being
        // taken as a name. An opening parenthesis skips this and keeps them.
        const bool wanted = std::exchange(expectName, false);
        const bool qualified = std::exchange(qualifies, false);
        const bool named = std::exchange(afterName, false);
        const bool isName = (token.kind == SqlToken::Kind::Word && !notNames.contains(word))
                            || token.kind == SqlToken::Kind::QuotedName;
        if (token.isSymbol(u')')) {
            // A list opened at depth 1 inside a subquery ends when depth falls to 0. For a list at
            // depth 0, the parenthesis closing "f(x)" brings depth back to 0, which is not below
            // it, so the list goes on.
            if (--depth < listDepth)
                listDepth = -1;
        } else if (wanted && modifiers.contains(word)) {
            expectName = true;
        } else if ((wanted || qualified) && isName) {
            // qualified follows a recorded name and a dot, so relations is not empty here. "from
            // s.t" first records s, then puts t in its place.
            if (qualified)
                relations.last() = token.text;
            else
                relations << token.text;
            afterName = true;
        } else if (named && token.isSymbol(u'.')) {
            qualifies = true;
        } else if (word == QLatin1String("from") || word == QLatin1String("join")) {
            expectName = true;
            if (word == QLatin1String("from"))
                listDepth = depth;
        } else if (token.isSymbol(u',') && depth == listDepth) {
            // The depth test leaves out commas between function arguments, and a listDepth of -1
            // those of a select list.
            expectName = true;
        } else if (depth == listDepth && listEnds.contains(word)) {
            // In "from t order by a, b" the word order ends the list, so b is not taken for a
            // table.
            listDepth = -1;
        }
    }
    return relations;
}

// The module whose list or save table the relation is; empty for none.
QString registeredModule(Vel::SqlConnection &connection, const QString &relation)
{
    // When several modules share the table, the ordering makes the choice repeatable: the first id
    // is taken.
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select b_id from s_module where b_MainTableName=:t or b_MainSaveTableName=:t order by b_id"));
    q.paramByName(QStringLiteral("t")).setString(relation);
    q.open();
    return q.eof() ? QString() : q.field(0).asString().trimmed();
}

// The statement of a database view as the catalogue keeps it; empty when
// the relation is no view.
QString viewDefinition(Vel::SqlConnection &connection, const QString &relation)
{
    // PostgreSQL returns the bare select, SQLite the whole "create view" text; relationsOf() copes
    // with both, as nothing before the first FROM is read as a relation.
    Vel::SqlQuery q(&connection);
    if (connection.dialect() == Vel::SqlDialect::PostgreSQL)
        q.setSql(QStringLiteral("select pg_get_viewdef(c.oid) from pg_class c"
                                " where c.relkind='v' and c.relname=:v and pg_table_is_visible(c.oid)"));
    else
        q.setSql(QStringLiteral("select sql from sqlite_master where type='view' and lower(name)=:v"));
    q.paramByName(QStringLiteral("v")).setString(relation.toLower());
    q.open();
    return q.eof() ? QString() : q.field(0).asString();
}

// Searches depth first: in "from v join t" a module found inside view v is returned before t is
// looked at. A relation registered itself is not opened up. With viewDepth 4 the search goes
// through at most four nested views, which also ends it for definitions that refer to each other.
QString moduleOfStatement(Vel::SqlConnection &connection, const QString &sql, int depth)
{
    for (const QString &relation : relationsOf(sql, connection.dialect())) {
        QString module = registeredModule(connection, relation);
        if (module.isEmpty() && depth > 0) {
            const QString definition = viewDefinition(connection, relation);
            if (!definition.isEmpty())
                module = moduleOfStatement(connection, definition, depth - 1);
        }
        if (!module.isEmpty())
            return module;
    }
    return {};
}

} // namespace

const QString SelectionModule::commonValues = QStringLiteral("selectother");

// Empty has three causes: the common values, a selectid with no stored statement, and a statement
// in which no registered table was found. The comparison with commonValues ignores case and outer
// blanks, while the query uses selectId as given.
QString SelectionModule::of(Vel::SqlConnection &connection, const QString &selectId)
{
    if (selectId.trimmed().compare(commonValues, Qt::CaseInsensitive) == 0)
        return {};
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select selectsql from s_selectsql where selectid=:selectid"));
    q.paramByName(QStringLiteral("selectid")).setString(selectId);
    q.open();
    return q.eof() ? QString() : moduleOfStatement(connection, q.field(0).asString(), viewDepth);
}

QString SelectionModule::ofLayout(Vel::SqlConnection &connection, const QString &selectId)
{
    // Here an empty result falls to the column dictionary's right, so the caller always has a
    // module to ask the gate about.
    const QString module = of(connection, selectId);
    return module.isEmpty() ? RightsGate::columnDictionary : module;
}
