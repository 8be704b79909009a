#include "OwnCompany.h"

#include "SqlFixture.h"
#include "TestDatabase.h"

#include <platform/SqlConnection.h>

QString ensureOwnCompany(const TestDatabase &database)
{
    Vel::SqlConnection connection;
    connection.setConnectionString(database.connectionString());
    connection.open();
    SqlFixture fixture(database);
    if (!connection.hasTable(QStringLiteral("b_setcompany")))
        fixture.exec(QStringLiteral("create table b_setcompany (b_id varchar(38) primary key, b_name_c varchar(100), "
                                    "b_name_e varchar(100), b_address_c varchar(200), b_address_e varchar(200), "
                                    "b_phone varchar(50), b_fax varchar(50), b_email varchar(100), b_bank varchar(100), "
                                    "b_bankaccount varchar(100), b_www varchar(100))"));
    const auto ensureRow = [&fixture](const QString &id, const QString &name) {
        if (fixture.value(QStringLiteral("select count(*) from b_setcompany where b_id=:id"), {id}).toInt() == 0)
            fixture.exec(QStringLiteral("insert into b_setcompany (b_id, b_name_c, b_name_e) values (:id, :c, :e)"),
                         {id, name, QStringLiteral("OUR COMPANY")});
    };
    ensureRow(QStringLiteral("1"), QStringLiteral("宁波维尔莫拉进出口有限公司"));
    ensureRow(QStringLiteral("2"), QStringLiteral("不应打印的公司"));
    return fixture.value(QStringLiteral("select b_name_c from b_setcompany where b_id='1'")).toString();
}
