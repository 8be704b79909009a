// What the program's start costs any Qt program that does the same visible
// work: it opens the database the connection string names, checks the
// password given as its second argument against the user row's hash (as
// the login does, with libsodium), shows a maximised main window with the program's eight menus and a
// Chinese label in the application font, and once that window has been
// painted writes what it reached to the file named by its argument and ends.
// Plain Qt only.

#include "ReadyFile.h"

#include <bench/PlainDatabase.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QSqlQuery>
#include <QTimer>
#include <QWindow>

#include <sodium.h>

namespace {

// The captions of the main menu, each top-level item with its commands.
const QList<QStringList> Menus = {
    {"基础数据", "客户资料", "供应商资料", "产品资料", "其他数据", "其它公司", "企业通讯录", "公司设定"},
    {"外销管理", "报价管理", "外销合同"},
    {"采购管理", "采购合同"},
    {"单证管理", "制单中心"},
    {"统计查询", "历史价格查询", "外销合同统计", "采购合同统计", "出运统计", "外销商品统计", "采购商品统计",
     "出运商品统计"},
    {"系统管理", "修改口令", "权限设置", "数据字典", "单据编码规则", "公式自定义", "报表设定中心", "显示主页"},
    {"显示窗口", "层叠", "平铺", "最小化", "全部最小化"},
    {"帮助", "系统帮助", "关于"},
};

// The account when the password matches its stored hash.
QString loggedIn(const QString &account, const QString &password)
{
    QSqlQuery q(Bench::openPlainDatabase());
    q.prepare(QStringLiteral("select b_id, b_password from b_user where b_id=?"));
    q.addBindValue(account);
    if (!q.exec() || !q.next() || sodium_init() < 0)
        return {};
    const QByteArray hash = q.value(1).toString().toLatin1(), secret = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(), secret.size()) == 0 ? q.value(0).toString()
                                                                                              : QString();
}

// Once the window has handled its first exposure, which paints it.
class ReadyAfterPaint : public QObject
{
public:
    ReadyAfterPaint(QMainWindow *window, std::function<void()> ready)
        : QObject(window)
        , m_ready(std::move(ready))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, parent(), m_ready);
        }
        return false;
    }

private:
    std::function<void()> m_ready;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString user = loggedIn(QStringLiteral("admin"), app.arguments().value(2));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("W/7  -Velmora 外贸版"));
    QJsonArray menus;
    for (const QStringList &captions : Menus) {
        QMenu *menu = window.menuBar()->addMenu(captions.first());
        for (const QString &caption : captions.mid(1))
            menu->addAction(caption);
        menus.append(captions.first());
    }
    window.setCentralWidget(new QLabel(QStringLiteral("W/7-外贸业务管理系统--Velmora 外贸版")));
    window.showMaximized();
    window.windowHandle()->installEventFilter(new ReadyAfterPaint(&window, [&] {
        writeReadyFile(app.arguments().value(1), {{QStringLiteral("user"), user}, {QStringLiteral("menus"), menus}});
        window.close();
    }));
    return app.exec();
}
