/*
 * Collects conditions on one table and builds a parameterised select from them. loadFields()
 * decides which columns are offered, addCondition() turns the inputs into a condition, and
 * convert() makes its bound value. Two pairs of lists run row for row and must change together:
 * m_fields with the column box, and m_conditions with the visible list. statement() and values()
 * both name parameters by position, so they fit each other only if no condition is added or
 * removed between the two calls.
 */
#include "TSiftFrm.h"

#include "ui_TSiftFrm.h"

#include <framework/data/SystemTables.h>
#include <framework/data/TextMatch.h>

#include <platform/connection/SqlConnection.h>
#include <platform/sql/SqlQuery.h>
#include <platform/values/DateText.h>
#include <platform/windows/DialogService.h>

TSiftFrm::TSiftFrm(Vel::SqlConnection *connection, const QString &tableName, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TSiftFrm>())
    , m_connection(connection)
    , m_tableName(tableName.trimmed())
    , m_table(connection->checkedTable(tableName))
{
    ui->setupUi(this);
    // The box follows the order of operators(), so its index serves directly as operatorIndex.
    for (const SiftCondition::Operator &op : SiftCondition::operators())
        ui->operation->addItem(QString::fromUtf8(op.caption));
    loadFields();
    connect(ui->add, &QPushButton::clicked, this, &TSiftFrm::addCondition);
    connect(ui->remove, &QPushButton::clicked, this, &TSiftFrm::removeCondition);
}

TSiftFrm::~TSiftFrm() = default;

void TSiftFrm::loadFields()
{
    // Keyed in lower case, because the dictionary may spell a column in another case than the
    // database. The type kept here later decides how a typed value is converted.
    QHash<QString, Vel::FieldType> real;
    for (const Vel::ColumnInfo &column : m_connection->tableColumns(m_tableName))
        real.insert(column.name.toLower(), column.type);
    Vel::SqlQuery q(m_connection);
    q.setSql(QStringLiteral("select col_FieldName, col_Caption from s_columnlib"
                            " where col_TableName=:col_TableName order by col_position"));
    q.paramByName(QStringLiteral("col_TableName")).setString(m_tableName);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.fieldByName(QStringLiteral("col_FieldName")).asString();
        // Dictionary entries without a real column are skipped, and so are secret ones, so neither
        // can be filtered on.
        if (!real.contains(name.toLower()) || SystemTables::isSecret(m_tableName, name))
            continue;
        QString caption = q.fieldByName(QStringLiteral("col_Caption")).asString();
        if (caption.isEmpty())
            caption = name;
        m_fields.append({caption, name, real.value(name.toLower())});
        ui->field->addItem(caption);
    }
}

bool TSiftFrm::addCondition()
{
    const int fieldIndex = ui->field->currentIndex();
    if (fieldIndex < 0)
        return false;
    const Field &field = m_fields.at(fieldIndex);
    SiftCondition condition;
    condition.caption = field.caption;
    // No selection is index -1, which becomes operator 0, equality.
    condition.operatorIndex = qMax(0, ui->operation->currentIndex());
    condition.typed = ui->value->text();
    const bool pattern = SiftCondition::operators().at(condition.operatorIndex).pattern != nullptr;
    condition.operand = pattern ? TextMatch::likeOperand(*m_connection, m_tableName, field.name)
                                : m_connection->checkedColumn(m_tableName, field.name);
    // Nothing is stored until the value converts, so a refused value leaves both lists unchanged
    // and the typed text in place.
    if (!convert(field, pattern, &condition.value))
        return false;
    m_conditions.append(condition);
    ui->conditions->addItem(condition.text());
    ui->value->clear();
    return true;
}

bool TSiftFrm::convert(const Field &field, bool pattern, QVariant *value)
{
    const QString text = ui->value->text();
    // Tested before the column type: a LIKE takes any text, even on a number or date column. For
    // "ab" the wrap "%%1%" gives "%ab%" and "%1%" gives "ab%".
    if (pattern) {
        const char *wrap = SiftCondition::operators().at(ui->operation->currentIndex()).pattern;
        *value = QString::fromLatin1(wrap).arg(TextMatch::literal(text));
        return true;
    }
    if (Vel::isNumeric(field.type)) {
        bool ok = false;
        // Reads the C notation whatever the user's locale: "1.5" passes, "1,5" and an empty value
        // do not.
        const double number = text.trimmed().toDouble(&ok);
        if (!ok) {
            Vel::DialogService::message(Vel::DialogService::Kind::Warning,
                                        QStringLiteral("%1 不是数字！").arg(text), QMessageBox::Ok,
                                        QMessageBox::Ok, this);
            return false;
        }
        *value = number;
        return true;
    }
    if (field.type == Vel::FieldType::Date || field.type == Vel::FieldType::DateTime) {
        const QDate date = Vel::DateText::parseDate(text.trimmed());
        if (!date.isValid()) {
            Vel::DialogService::error(QStringLiteral("日期 %1 非法！").arg(text), this);
            return false;
        }
        *value = date;
        return true;
    }
    *value = text;
    return true;
}

void TSiftFrm::removeCondition()
{
    const int row = ui->conditions->currentRow();
    if (row < 0)
        return;
    // Both lists lose the same row. Later conditions move up, so the one that was p3 becomes p2.
    m_conditions.removeAt(row);
    // takeItem() hands the item over to the caller, who must delete it.
    delete ui->conditions->takeItem(row);
}

void TSiftFrm::accept()
{
    // Text left in the value box counts as one more condition. If it cannot be added, the dialog
    // stays open; an empty box adds nothing.
    if (!ui->value->text().isEmpty() && !addCondition())
        return;
    QDialog::accept();
}

QString TSiftFrm::parameterName(int index)
{
    return QStringLiteral("p%1").arg(index + 1);
}

QString TSiftFrm::statement() const
{
    QStringList where;
    for (int i = 0; i < m_conditions.size(); ++i)
        where << m_conditions.at(i).sql(parameterName(i));
    // Two conditions give "select * from T where A and B", with :p1 in A and :p2 in B; without
    // conditions the where is left out and every row is selected.
    QString sql = QStringLiteral("select * from %1").arg(m_table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    return sql;
}

QVariantMap TSiftFrm::values() const
{
    QVariantMap map;
    for (int i = 0; i < m_conditions.size(); ++i)
        map.insert(parameterName(i), m_conditions.at(i).value);
    return map;
}
