/*
 * Reads the schema and lists the row files, giving the builder and the checker one parsed model.
 * Text is cut into statements, and each is recognised by regular expressions as a column block, a
 * category table, a table or a view; what matches none is kept as Kind::Other. Blocks yield no
 * statement but are remembered, so that later tables can take over their columns. Statements keep
 * the order of the source, which is also the order of creation.
 */
#include "SchemaSource.h"

#include <platform/core/VelmoraError.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Splits at top-level semicolons, outside quotes and comments.
QStringList splitStatements(const QString &text)
{
    QStringList out;
    QString current;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // The comment gives way to a single line break, so the words before and after it stay
        // apart.
        if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n')
                ++i;
            current += u'\n';
            continue;
        }
        // Quoted text is copied whole, so a semicolon or "--" inside it does no harm. A doubled
        // quote works as well: in 'it''s' the first part ends at the second quote and the next one
        // starts a new part at once.
        if (c == u'\'') {
            current += c;
            for (++i; i < n; ++i) {
                current += text.at(i);
                if (text.at(i) == u'\'')
                    break;
            }
            continue;
        }
        if (c == u';') {
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement needs no semicolon.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

// Splits a column list at top-level commas.
QStringList splitItems(const QString &body)
{
    QStringList items;
    int depth = 0;
    QString current;
    for (const QChar c : body) {
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        // Only commas outside parentheses separate: "a int, check (a in (1, 2)), b text" gives
        // three items, as the comma between 1 and 2 is met at depth 2.
        if (c == u',' && depth == 0) {
            items << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    // A comma after the last item is accepted, because the empty rest is dropped. Two commas in a
    // row give an empty item, which readColumns rejects.
    if (!current.trimmed().isEmpty())
        items << current.trimmed();
    return items;
}

QList<SchemaSource::RowFile> rowFiles(const QString &dir)
{
    QList<SchemaSource::RowFile> files;
    const QStringList names = QDir(dir).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    // The table name is the file name up to its first dot, so b_user.tsv belongs to b_user. Files
    // are listed, and later loaded, in name order.
    for (const QString &name : names)
        files.append({name.section(u'.', 0, 0), dir + u'/' + name});
    return files;
}

} // namespace

// The parser accepts just these types. A new one also needs its case in DialectWriter::columnType
// and expectedType, which otherwise pass the word through unchanged and expect a String.
QStringList SchemaSource::abstractTypes()
{
    return {QStringLiteral("text"), QStringLiteral("flag"), QStringLiteral("int"), QStringLiteral("bigint"), QStringLiteral("num"),
            QStringLiteral("date"), QStringLiteral("datetime"), QStringLiteral("blob")};
}

QList<SchemaSource::Statement> SchemaSource::parse(const QString &text, const QString &fileName)
{
    // Starts with no blocks, so "like" finds only those defined earlier in the same text.
    ColumnBlocks blocks;
    return parse(text, fileName, blocks);
}

QList<SchemaSource::Statement> SchemaSource::parse(const QString &text, const QString &fileName, ColumnBlocks &blocks)
{
    // The body may span lines and runs to the last parenthesis, which must end the statement. With
    // anything after it the pattern fails, and the statement is kept as Kind::Other.
    static const QRegularExpression createTable(
        QStringLiteral("^create\\s+table\\s+(\\w+)\\s*\\((.*)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression createBlock(
        QStringLiteral("^create\\s+column\\s+block\\s+(\\w+)\\s*\\((.*)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression createView(QStringLiteral("^create\\s+view\\s+(\\w+)\\s"),
                                               QRegularExpression::CaseInsensitiveOption);
    // The word boundary keeps a column such as unique_no from being taken for a clause. A foreign
    // key clause has to be written as "constraint NAME foreign key ...", since the bare form is
    // not listed and fails as a column.
    static const QRegularExpression tableClause(QStringLiteral("^(primary\\s+key|unique|check|constraint)\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression likeBlock(QStringLiteral("^like\\s+(\\w+)$"),
                                              QRegularExpression::CaseInsensitiveOption);

    static const QRegularExpression createCategoryTable(QStringLiteral("^create\\s+category\\s+table\\s+(\\w+)$"),
                                                        QRegularExpression::CaseInsensitiveOption);

    // The columns of a table or block; clauses go to constraints.
    const auto readColumns = [&](const QString &owner, const QString &body, QStringList *constraints) {
        QList<Column> columns;
        for (const QString &item : splitItems(body)) {
            // For a block constraints is null, so a table clause there is not collected and must
            // pass as a column definition.
            if (constraints && tableClause.match(item).hasMatch()) {
                *constraints << item;
                continue;
            }
            if (const auto like = likeBlock.match(item); like.hasMatch()) {
                // Blocks are looked up in lower case and must be defined before they are used.
                // Their columns are copied in at the place of the "like" item.
                const auto block = blocks.constFind(like.captured(1).toLower());
                if (block == blocks.cend()) {
                    throw Vel::VelmoraError(
                        QStringLiteral("%1: %2 引用的列组 %3 未定义").arg(fileName, owner, like.captured(1)));
                }
                columns += *block;
                continue;
            }
            const QStringList words = item.split(QRegularExpression(QStringLiteral("\\s+")));
            if (words.size() < 2 || !abstractTypes().contains(words.at(1).toLower())) {
                throw Vel::VelmoraError(
                    QStringLiteral("%1: 表 %2 的列定义无法识别：%3").arg(fileName, owner, item));
            }
            // "b_id text primary key" becomes name b_id, type text and rest "primary key". Runs of
            // white space in the rest shrink to one space.
            columns.append({words.at(0), words.at(1).toLower(), words.mid(2).join(u' ')});
        }
        return columns;
    };

    QList<Statement> statements;
    const QStringList parts = splitStatements(text);
    for (QString part : parts) {
        if (const auto b = createBlock.match(part); b.hasMatch()) {
            blocks.insert(b.captured(1).toLower(), readColumns(b.captured(1), b.captured(2), nullptr));
            continue;
        }
        // The short form is expanded before the table pattern is tried, so it is parsed like a
        // table written out in full.
        if (const auto c = createCategoryTable.match(part); c.hasMatch())
            part = categoryTable(c.captured(1));
        Statement st;
        st.text = part;
        if (const auto m = createTable.match(part); m.hasMatch()) {
            st.kind = Statement::Kind::Table;
            st.name = m.captured(1);
            st.columns = readColumns(st.name, m.captured(2), &st.constraints);
        } else if (const auto v = createView.match(part); v.hasMatch()) {
            st.kind = Statement::Kind::View;
            st.name = v.captured(1);
        }
        statements.append(st);
    }
    return statements;
}

SchemaSource SchemaSource::load()
{
    SchemaSource source;
    const QDir schemaDir(QStringLiteral(":/db/schema"));
    const QStringList files = schemaDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    // Shared by the files, which are read in name order: a block can be used in its own file and
    // in those that sort after it.
    ColumnBlocks blocks;
    for (const QString &name : files) {
        QFile file(schemaDir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Vel::VelmoraError(QStringLiteral("无法读取 %1").arg(name));
        source.m_statements += parse(QString::fromUtf8(file.readAll()), name, blocks);
    }
    source.m_systemRows = rowFiles(QStringLiteral(":/db/data"));
    source.m_demoRows = rowFiles(QStringLiteral(":/db/demo"));
    return source;
}

// Every "_bmfl" table has the same layout: the id (parent id, "_", own
// code), the path of names, the own code and name, the level, and the codes
// and names of the ancestors at levels 1 to 6.
QString SchemaSource::categoryTable(const QString &name)
{
    QStringList columns{QStringLiteral("b_id text primary key"), QStringLiteral("mc_a text"),
                        QStringLiteral("bm_b text"), QStringLiteral("mc_b text"), QStringLiteral("js int")};
    // Adds bm_1_b to bm_6_b, then mc_1_b to mc_6_b, which makes 17 columns with the five above.
    // The types are abstract ones, as parse reads the result.
    for (const char *prefix : {"bm", "mc"}) {
        for (int level = 1; level <= 6; ++level)
            columns << QStringLiteral("%1_%2_b text").arg(QLatin1String(prefix)).arg(level);
    }
    return QStringLiteral("create table %1 (%2)").arg(name, columns.join(QStringLiteral(", ")));
}

SchemaSource SchemaSource::fromStatements(const QList<Statement> &statements)
{
    // Has no row files, so a build from it loads neither system nor demo rows.
    SchemaSource source;
    source.m_statements = statements;
    return source;
}

const SchemaSource::Statement *SchemaSource::table(const QString &name) const
{
    for (const Statement &st : m_statements) {
        // The pointer leads into m_statements and is valid only as long as this object lives and
        // its list is unchanged.
        if (st.kind == Statement::Kind::Table && st.name.compare(name, Qt::CaseInsensitive) == 0)
            return &st;
    }
    return nullptr;
}
