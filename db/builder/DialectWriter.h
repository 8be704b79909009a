#pragma once

#include "SchemaSource.h"

#include <platform/connection/SqlDialect.h>
#include <platform/values/FieldType.h>

#include <QStringList>

// Turns the abstract schema into one dialect's DDL.
class DialectWriter
{
public:
    explicit DialectWriter(Vel::SqlDialect dialect) : m_dialect(dialect) {}

    QString columnType(const QString &abstractType) const;
    QStringList prelude() const;
    QString statement(const SchemaSource::Statement &st) const;
    QString dropStatement(const SchemaSource::Statement &st) const;

    // The type the catalogue reports for a column of that abstract type.
    static Vel::FieldType expectedType(const QString &abstractType);

private:
    Vel::SqlDialect m_dialect;
};
