/*
 * Translates parsed statements into SQL text for the dialect given at construction, without
 * running anything. Tables are put together anew from their columns and constraints, while other
 * statements pass through unchanged. The static expectedType is the reading side of columnType,
 * and the two have to change together.
 */
#include "DialectWriter.h"

QString DialectWriter::columnType(const QString &abstractType) const
{
    const bool pg = m_dialect == Vel::SqlDialect::PostgreSQL;
    // Both forms compare without regard to case; SQLite's nocase does so for ASCII letters only.
    if (abstractType == u"text")
        return pg ? QStringLiteral("citext") : QStringLiteral("text collate nocase");
    if (abstractType == u"flag" || abstractType == u"int")
        return QStringLiteral("integer");
    if (abstractType == u"bigint")
        return QStringLiteral("bigint");
    // Up to 14 digits before the decimal point and 4 after it.
    if (abstractType == u"num")
        return QStringLiteral("numeric(18,4)");
    if (abstractType == u"date")
        return QStringLiteral("date");
    if (abstractType == u"datetime")
        return QStringLiteral("timestamp");
    if (abstractType == u"blob")
        return pg ? QStringLiteral("bytea") : QStringLiteral("blob");
    return abstractType;
}

QStringList DialectWriter::prelude() const
{
    if (m_dialect == Vel::SqlDialect::PostgreSQL)
        return {QStringLiteral("create extension if not exists citext"),
                QStringLiteral("create extension if not exists pg_trgm")};
    return {};
}

QString DialectWriter::statement(const SchemaSource::Statement &st) const
{
    // Views and other statements go out as written, so their text must suit the dialect in use.
    if (st.kind != SchemaSource::Statement::Kind::Table)
        return st.text;
    QStringList items;
    for (const SchemaSource::Column &c : st.columns) {
        QString item = c.name + u' ' + columnType(c.type);
        if (!c.rest.isEmpty())
            item += u' ' + c.rest;
        // A column b_id of type text with the rest "primary key" becomes "b_id citext primary key"
        // on PostgreSQL.
        items << item;
    }
    items += st.constraints;
    return QStringLiteral("create table %1 (\n    %2\n)").arg(st.name, items.join(QStringLiteral(",\n    ")));
}

QString DialectWriter::dropStatement(const SchemaSource::Statement &st) const
{
    // PostgreSQL refuses to drop an object that others depend on unless told to cascade; SQLite
    // has no such clause.
    const QString cascade = m_dialect == Vel::SqlDialect::PostgreSQL ? QStringLiteral(" cascade") : QString();
    if (st.kind == SchemaSource::Statement::Kind::Table)
        return QStringLiteral("drop table if exists %1%2").arg(st.name, cascade);
    if (st.kind == SchemaSource::Statement::Kind::View)
        return QStringLiteral("drop view if exists %1%2").arg(st.name, cascade);
    return {};
}

Vel::FieldType DialectWriter::expectedType(const QString &abstractType)
{
    if (abstractType == u"flag" || abstractType == u"int" || abstractType == u"bigint")
        return Vel::FieldType::Integer;
    if (abstractType == u"num")
        return Vel::FieldType::BCD;
    if (abstractType == u"date")
        return Vel::FieldType::Date;
    if (abstractType == u"datetime")
        return Vel::FieldType::DateTime;
    if (abstractType == u"blob")
        return Vel::FieldType::Blob;
    return Vel::FieldType::String;
}
