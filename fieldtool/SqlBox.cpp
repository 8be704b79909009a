#include "SqlBox.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/DatabaseError.h>
#include <platform/sql/SqlQuery.h>
#include <platform/sql/StoredSelect.h>
#include <platform/windows/DialogService.h>

SqlBox::SqlBox(Vel::SqlConnection *connection, QWidget *parent)
    : m_connection(connection)
    , m_parent(parent)
{
}

std::unique_ptr<Vel::SqlQuery> SqlBox::run(const QString &sql)
{
    if (sql.trimmed().isEmpty())
        return nullptr;
    const bool select = Vel::StoredSelect::isSingleSelect(sql, m_connection->dialect());
    if (!select
        && !Vel::DialogService::askYesNo(QStringLiteral("这条语句不是单条 SELECT 查询，可能修改数据库。\n"
                                                        "它将在一个事务中执行，出错时全部撤销。是否执行？"),
                                         m_parent))
        return nullptr;

    auto query = std::make_unique<Vel::SqlQuery>(m_connection);
    query->setSql(sql);
    try {
        if (select) {
            // Unasked means unchanged: a SELECT that would write (SELECT INTO,
            // a function with side effects) fails instead.
            Vel::StoredSelect::open(*query);
        } else {
            m_connection->beginTransaction();
            query->open();
            m_connection->commit();
        }
    } catch (const Vel::DatabaseError &e) {
        if (m_connection->inTransaction())
            m_connection->rollback();
        m_connection->forgetCatalogue();
        // The administrator's own statement: the server's words say what to mend.
        const QString said = e.serverText().isEmpty() ? QString() : QStringLiteral("\n\n数据库的原话：%1").arg(e.serverText());
        Vel::DialogService::error(e.message() + said, m_parent);
        return nullptr;
    }
    // The statement may have changed tables or columns.
    m_connection->forgetCatalogue();
    return query;
}
