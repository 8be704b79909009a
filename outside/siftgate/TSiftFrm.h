#pragma once

#include "SiftCondition.h"

#include <platform/values/FieldType.h>

#include <QDialog>
#include <QVariantMap>

#include <memory>

namespace Ui {
class TSiftFrm;
}

namespace Vel {
class SqlConnection;
}

// The filter dialog: conditions on the table's dictionary columns, joined by
// "and". A condition typed but not yet added is added by OK.
class TSiftFrm : public QDialog
{
    Q_OBJECT

public:
    // Offers the dictionary columns that the table really has; throws
    // Vel::DatabaseError when the table does not exist.
    TSiftFrm(Vel::SqlConnection *connection, const QString &tableName, QWidget *parent = nullptr);
    ~TSiftFrm() override;

    QString statement() const;
    QVariantMap values() const;

    void accept() override;

private:
    struct Field
    {
        QString caption;
        QString name;
        Vel::FieldType type;
    };

    void loadFields();
    bool addCondition();
    void removeCondition();
    bool convert(const Field &field, bool pattern, QVariant *value);
    static QString parameterName(int index);

    std::unique_ptr<Ui::TSiftFrm> ui;
    Vel::SqlConnection *m_connection;
    QString m_tableName;
    QString m_table; // checked
    QList<Field> m_fields;
    QList<SiftCondition> m_conditions;
};
