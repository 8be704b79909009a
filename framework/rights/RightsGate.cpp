/*
 * Reads the logged-in user's level for a module from b_user_qx and decides which actions it
 * permits. rightOn() does the reading and turns a failure into Disabled plus an error text;
 * allows(), mayDo() and require() put its result through permits() and differ in how they report a
 * refusal: by value, by dialog or by exception. disabledModules() works apart from that path, for
 * a given user, and lets its errors through.
 */
#include "RightsGate.h"

#include <platform/connection/SqlConnection.h>
#include <platform/core/Session.h>
#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlQuery.h>
#include <platform/windows/DialogService.h>

#include <exception>

namespace {

// These must match the texts stored in qx_level: any other non-empty text reads as Disabled.
const QString disabledText = QStringLiteral("禁用");
const QString readOnlyText = QStringLiteral("只读");
const QString fullText = QStringLiteral("完全");

// Rows of one user for one module, whichever of its names is given.
const QString moduleMatch = QStringLiteral(
    "(q.moduleid=:module or m.b_MainTableName=:module or m.b_MainSaveTableName=:module)");

// An empty level counts as Full, like having no row at all.
RightsGate::Level levelOf(const QString &text)
{
    const QString level = text.trimmed();
    if (level.isEmpty() || level == fullText)
        return RightsGate::Level::Full;
    if (level == readOnlyText)
        return RightsGate::Level::ReadOnly;
    // "禁用", and any text the grid never offers: closed rather than open.
    return RightsGate::Level::Disabled;
}

} // namespace

// These are compared with the stored moduleid, so changing one detaches the rights rows kept under
// it.
const QString RightsGate::formulaEditor = QStringLiteral("N34");
const QString RightsGate::priceSearch = QStringLiteral("PriceSearch");
const QString RightsGate::reportCentre = QStringLiteral("Nreportcenter");
const QString RightsGate::numberingRules = QStringLiteral("N2");
const QString RightsGate::columnDictionary = QStringLiteral("Nsjzd");

RightsGate::RightsGate(Vel::SqlConnection &connection)
    : m_connection(connection)
{
}

RightsGate::Right RightsGate::rightOn(const QString &module) const
{
    Right right;
    try {
        // Opening happens inside the try, so a connection that cannot be opened also ends as
        // Disabled instead of throwing.
        if (!m_connection.isOpen())
            m_connection.open();
        Vel::SqlQuery q(&m_connection);
        // The left join keeps rights rows whose moduleid has no s_module row, which can then match
        // by q.moduleid alone.
        q.setSql(QStringLiteral("select q.qx_level from b_user_qx q left join s_module m on m.b_id=q.moduleid"
                                " where q.userid=:userid and ")
                 + moduleMatch);
        q.paramByName(QStringLiteral("userid")).setString(Vel::Session::instance().userId());
        q.paramByName(QStringLiteral("module")).setString(module.trimmed());
        q.open();
        // Two rows for one module: the narrower one holds.
        for (q.first(); !q.eof(); q.next())
            right.level = std::max(right.level, levelOf(q.field(0).asString()));
    } catch (const std::exception &e) {
        // Overrides whatever level was gathered from rows read before the failure. The error text
        // is never left empty, because refusal() tells a failed read from a real Disabled by it.
        right.level = Level::Disabled;
        right.error = QString::fromUtf8(e.what());
        if (right.error.isEmpty())
            right.error = QStringLiteral("未知错误");
    }
    return right;
}

// ReadOnly lets a window open and nothing else; Change, Delete, Archive and Design need Full.
// rightOn() relies on the enumerators running from widest to narrowest: with rows Full and
// ReadOnly, std::max gives ReadOnly.
bool RightsGate::permits(Level level, Action action)
{
    switch (level) {
    case Level::Full: return true;
    case Level::ReadOnly: return action == Action::Open;
    case Level::Disabled: return false;
    }
    return false;
}

bool RightsGate::allows(const QString &module, Action action) const
{
    return permits(rightOn(module).level, action);
}

bool RightsGate::mayDo(const QString &module, Action action, QWidget *parent) const
{
    return mayDo(module, action, rightOn(module), parent);
}

// Takes the right as read earlier, so the decision and the message rest on the same reading and no
// second query for it is made.
bool RightsGate::mayDo(const QString &module, Action action, const Right &right, QWidget *parent) const
{
    if (permits(right.level, action))
        return true;
    Vel::DialogService::information(refusal(module, right), parent);
    return false;
}

void RightsGate::require(const QString &module, Action action) const
{
    const Right right = rightOn(module);
    if (!permits(right.level, action))
        throw Vel::VelmoraError(refusal(module, right));
}

// The error is tested before the level, since a failed read also carries Disabled and would
// otherwise be told as a right that was taken away.
QString RightsGate::refusal(const QString &module, const Right &right) const
{
    const QString name = moduleName(module);
    if (!right.error.isEmpty()) {
        // Without its caption the module goes unnamed: a table name means nothing to a clerk.
        return name.compare(module.trimmed(), Qt::CaseInsensitive) == 0
            ? QStringLiteral("读取权限时出错，按“禁用”处理：%1").arg(right.error)
            : QStringLiteral("读取“%1”的权限时出错，按“禁用”处理：%2").arg(name, right.error);
    }
    if (right.level == Level::ReadOnly)
        return QStringLiteral("您对“%1”只有只读权限，不能新增、修改、删除、归档或送审。").arg(name);
    return QStringLiteral("您没有使用“%1”的权限（已禁用），请与系统管理员联系。").arg(name);
}

// Runs while a refusal is being worded, possibly because the database just failed, so it swallows
// its own errors. Returning the argument unchanged is how refusal() recognises that no caption was
// found.
QString RightsGate::moduleName(const QString &module) const
{
    try {
        Vel::SqlQuery q(&m_connection);
        q.setSql(QStringLiteral("select m.b_ChineseName from s_module m where m.b_id=:module"
                                " or m.b_MainTableName=:module or m.b_MainSaveTableName=:module"));
        q.paramByName(QStringLiteral("module")).setString(module.trimmed());
        q.open();
        const QString name = q.eof() ? QString() : q.field(0).asString().trimmed();
        if (!name.isEmpty())
            return name;
    } catch (const std::exception &) {
        // The message names the module as it was asked for.
    }
    return module;
}

QStringList RightsGate::disabledModules(Vel::SqlConnection &connection, const QString &userId)
{
    Vel::SqlQuery q(&connection);
    q.setSql(QStringLiteral("select q.moduleid, m.b_MainTableName, q.qx_level from b_user_qx q"
                            " left join s_module m on m.b_id=q.moduleid where q.userid=:userid"));
    q.paramByName(QStringLiteral("userid")).setString(userId);
    q.open();
    QStringList modules;
    for (q.first(); !q.eof(); q.next()) {
        if (levelOf(q.field(2).asString()) != Level::Disabled)
            continue;
        // Fields 0 and 1 are the module id and its list table. A disabled module can thus add two
        // entries; the save table is not among them, and callers must compare in lower case.
        for (int i = 0; i < 2; ++i) {
            const QString name = q.field(i).asString().trimmed().toLower();
            if (!name.isEmpty())
                modules << name;
        }
    }
    return modules;
}
