/*
 * Inserts the two company rows where they are missing, then reads the name of row "1" back from
 * the table.
 */
#include "OwnCompany.h"

#include "SqlFixture.h"
#include "TestDatabase.h"

QString ensureOwnCompany(const TestDatabase &database)
{
    SqlFixture fixture(database);
    const auto ensureRow = [&fixture](const QString &id, const QString &name) {
        // An existing row keeps its name, so a repeated call adds nothing and the returned name
        // may differ from the one given here.
        if (fixture.value(QStringLiteral("select count(*) from b_setcompany where b_id=:id"), {id}).toInt() == 0)
            fixture.exec(QStringLiteral("insert into b_setcompany (b_id, b_name_c, b_name_e) values (:id, :c, :e)"),
                         {id, name, QStringLiteral("OUR COMPANY")});
    };
    ensureRow(QStringLiteral("1"), QStringLiteral("宁波维尔莫拉进出口有限公司"));
    ensureRow(QStringLiteral("2"), QStringLiteral("不应打印的公司"));
    return fixture.value(QStringLiteral("select b_name_c from b_setcompany where b_id='1'")).toString();
}
