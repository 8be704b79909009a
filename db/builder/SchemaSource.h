#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The delivered database as its one source: abstract DDL (schema/*.sql) and
// row files (data/*.tsv for system rows, demo/*.tsv for demo business data),
// compiled into the tool as resources.
class SchemaSource
{
public:
    struct Column
    {
        QString name;
        QString type; // abstract: text, flag, int, num, date, datetime, blob
        QString rest; // constraints as written
    };

    struct Statement
    {
        enum class Kind { Table, View, Other };
        Kind kind = Kind::Other;
        QString name;            // table or view name
        QList<Column> columns;   // tables only
        QStringList constraints; // table-level clauses, tables only
        QString text;            // the statement as written
    };

    struct RowFile
    {
        QString table;
        QString path;
    };

    // Reads the compiled-in source; throws Vel::VelmoraError on a malformed file.
    static SchemaSource load();
    static SchemaSource fromStatements(const QList<Statement> &statements);
    // Named column lists: "create column block NAME (columns)" defines one,
    // and "like NAME" in a later table's column list stands for its columns.
    using ColumnBlocks = QHash<QString, QList<Column>>;

    // Parses one file's text; blocks holds those of the files before and
    // takes this file's.
    static QList<Statement> parse(const QString &text, const QString &fileName, ColumnBlocks &blocks);
    static QList<Statement> parse(const QString &text, const QString &fileName);

    QList<Statement> statements() const { return m_statements; }
    const Statement *table(const QString &name) const;
    QList<RowFile> systemRows() const { return m_systemRows; }
    QList<RowFile> demoRows() const { return m_demoRows; }

    static QStringList abstractTypes();
    // "create category table NAME" in the source stands for this statement.
    static QString categoryTable(const QString &name);

private:
    QList<Statement> m_statements;
    QList<RowFile> m_systemRows;
    QList<RowFile> m_demoRows;
};
