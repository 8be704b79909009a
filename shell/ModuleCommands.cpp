/*
 * Ties menu items to functions, most of them in libraries loaded only when a command is given.
 * connectMenu goes through two constant tables and a few single commands, and onItem wraps each
 * handler so that the start is finished before it runs. Most handlers then go through callEntry,
 * which loads the library, finds the entry and calls it. When that succeeds, the commands that
 * open a child window let the frame fit it.
 */
#include "ModuleCommands.h"

#include "ShellRoutines.h"
#include "TMainFrm.h"

#include <outside/colwright/Colwright.h>
#include <outside/signgate/Signgate.h>

#include <framework/data/TDMObj.h>
#include <framework/rights/FormulaEditorStarter.h>

#include <platform/core/ModuleEntries.h>
#include <platform/core/Session.h>
#include <platform/system/LibraryLoader.h>

#include <QApplication>
#include <QMenuBar>

// One row of the list table in connectMenu. Plain character pointers let the table be constexpr;
// the strings become QString only when the command runs.
struct ModuleCommands::ListCommand
{
    const char *item;
    const char *library;
    const char *entry;
    const char *table;
    const char *second; // category table, or the document table again
    // This is also the title openList searches for. It must equal the title of the opened window
    // exactly, or a second click calls the entry again instead of bringing that window forward.
    const char *caption;
};

struct ModuleCommands::StatisticsCommand
{
    const char *item;
    const char *caption;
    const char *source;
};

namespace {

// The code of an open window lives in its library, so Loaded is needed wherever a window outlives
// the call.
enum class Keep { Loaded, Unload };

// Calls the entry of a library of the program's directory; false when the
// library or the entry is missing.
template<typename Entry, typename... Args>
bool callEntry(const char *library, const char *entry, Keep keep, Args &&...args)
{
    Vel::LibraryLoader loader(QString::fromLatin1(library));
    const Entry function = loader.entry<Entry>(entry);
    if (!function)
        return false;
    // This comes before the call, so the library is already held while the entry runs, even if the
    // entry throws.
    if (keep == Keep::Loaded)
        loader.keepLoaded();
    function(std::forward<Args>(args)...);
    return true;
}

// The captions are Chinese text in UTF-8, which fromLatin1 would garble; library names are plain
// ASCII and can use it.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

ModuleCommands::ModuleCommands(TMainFrm *frame)
    : m_frame(frame)
{
}

void ModuleCommands::connectMenu(QMenuBar *menu)
{
    // A master-data list is wired here once its record kind exists; until
    // then its menu item does nothing.
    static constexpr ListCommand lists[] = {
        {"b_customer", "Listvane", "ShowViewFrm", "b_customer", "b_customer_bmfl", "客户资料一览表"},
        {"b_supply", "Listvane", "ShowViewFrm", "b_supply", "b_supply_bmfl", "供应商资料一览表"},
        {"b_materiel", "Listvane", "ShowViewFrm", "b_materiel", "b_materiel_bmfl", "商品资料一览表"},
        {"b_other", "Listvane", "ShowViewFrm", "b_other", "b_other_bmfl", "其它资料一览表"},
        {"b_othercompany", "Listvane", "ShowViewFrm", "b_othercompany", "b_othercompany_bmfl", "其它公司资料一览表"},
        {"b_addresslist", "Listvane", "ShowViewFrm", "b_addresslist", "b_addresslist_bmfl", "公司通讯录一览表"},
        {"b_employee", "Listvane", "ShowViewFrm", "b_employee", "b_employee_bmfl", "员工资料一览表"},
        {"b_user", "Listvane", "ShowViewFrm", "b_user", "b_user_bmfl", "权限设置"},
        {"WX_Quote", "Docketpane", "ShowBillView", "WX_Quote", "WX_Quote", "外销报价管理一览表"},
        {"WX_SalesConfirm", "Docketpane", "ShowBillView", "WX_SalesConfirm", "WX_SalesConfirm", "外销合同管理一览表"},
        {"WX_Sample", "Docketpane", "ShowBillView", "v_wx_samplemain", "v_wx_samplemain", "要样寄样管理一览表"},
        {"CG_Stock", "Docketpane", "ShowBillView", "CG_Stock", "CG_Stock", "采购合同一览表"},
        {"Doc_document", "Docketpane", "ShowBillView", "doc_document", "doc_document", "单证管理一览表"},
    };
    static constexpr StatisticsCommand statistics[] = {
        {"wxState", "外销合同统计", "wx_salesconfirm"}, {"N12", "采购合同统计", "cg_stock"},
        {"N15", "出运统计", "doc_document"},            {"N19", "外销商品统计", "v_tj_wxsp"},
        {"N20", "采购商品统计", "v_tj_cgsp"},           {"N23", "出运商品统计", "v_tj_cysp"},
    };

    // The handlers keep a reference to their table row long after this function has returned. That
    // works only because both tables are static.
    for (const ListCommand &command : lists)
        onItem(menu, command.item, [this, &command] { openList(command); });
    for (const StatisticsCommand &command : statistics)
        onItem(menu, command.item, [this, &command] { openStatistics(command); });
    onItem(menu, "b_setcompany", [this] { editCompany(); });
    onItem(menu, "PriceSearch", [this] { searchPrices(); });
    onItem(menu, "N32", [this] { changePassword(); });
    onItem(menu, "Nsjzd", [this] { editColumnDictionary(); });
    onItem(menu, "N2", [this] { editNumbering(); });
    onItem(menu, "N34", [this] { startFormulaEditor(); });
    onItem(menu, "Nreportcenter", [this] { openReportCentre(); });
    onItem(menu, "N25", [this] { showAbout(); });
}

void ModuleCommands::onItem(QMenuBar *menu, const char *item, std::function<void()> handler)
{
    // The search starts at the window because the generated setup code makes the window, not the
    // menu bar, the parent of the actions. The name must match the object name exactly.
    QAction *action = menu->window()->findChild<QAction *>(QLatin1String(item));
    Q_ASSERT_X(action, "ModuleCommands", item);
    // A command given before the window's first paint finds the start done.
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        // Once the start is done this returns at once, so repeated commands do not write the user
        // id or build the factory again.
        m_frame->completeStart();
        handler();
    });
}

// The open window is tried first, and the library is called only when there is none. For
// b_customer, a child titled 客户资料一览表 is activated if it exists; otherwise ShowViewFrm in Listvane
// gets b_customer, b_customer_bmfl and that caption. Either way the active child is then fitted.
void ModuleCommands::openList(const ListCommand &command)
{
    const QString caption = text(command.caption);
    if (ShowFormIfOpen(caption)
        || callEntry<Vel::Entries::ShowList>(command.library, command.entry, Keep::Loaded, qApp,
                                             text(command.table), text(command.second), caption)) {
        m_frame->FitActiveChild();
    }
}

void ModuleCommands::openStatistics(const StatisticsCommand &command)
{
    // A new window on every click.
    if (callEntry<Vel::Entries::ShowtjForm>("Tallyhouse", "ShowtjForm", Keep::Loaded, qApp,
                                            text(command.caption), text(command.source), m_frame->screen()))
        m_frame->FitActiveChild();
}

void ModuleCommands::editCompany()
{
    if (callEntry<Vel::Entries::ModCompanyINFo>("Rosterkeep", "ModCompanyINFo", Keep::Loaded, qApp,
                                                m_frame->screen()))
        m_frame->FitActiveChild();
}

void ModuleCommands::searchPrices()
{
    if (callEntry<Vel::Entries::PriceSearch>("Pricetrail", "PriceSearch", Keep::Loaded, qApp, QString(),
                                             QString(), QString()))
        m_frame->FitActiveChild();
}

void ModuleCommands::changePassword()
{
    do_modpass(m_frame->loginUserId());
}

void ModuleCommands::editColumnDictionary()
{
    ShowSetFieldsForm(qApp, m_frame->screen());
    m_frame->FitActiveChild();
}

void ModuleCommands::editNumbering()
{
    // Keep::Unload is right only while SetAutoID leaves nothing of its library in use when it
    // returns; a window left open would lose its code.
    callEntry<Vel::Entries::NoArguments>("Numwright", "SetAutoID", Keep::Unload);
}

void ModuleCommands::startFormulaEditor()
{
    // The data module must exist by the time this command can be given, as its connection is
    // handed over by reference.
    FormulaEditorStarter::start(*DMObj->ADOConnection, m_frame);
}

void ModuleCommands::openReportCentre()
{
    if (callEntry<Vel::Entries::NoArguments>("Printhall", "ManageReport", Keep::Loaded))
        m_frame->FitActiveChild();
}

void ModuleCommands::showAbout()
{
    // The about box must never disturb the user: every failure is ignored.
    try {
        // The steps of callEntry are written out here because its arguments would be worked out
        // before the entry is looked up. This way the two user lookups, which query the database,
        // run only once the entry has been found.
        Vel::LibraryLoader creditpane(QStringLiteral("Creditpane"));
        const auto show = creditpane.entry<Vel::Entries::ShowAbout>("ShowAbout");
        if (!show)
            return;
        creditpane.keepLoaded();
        const QString user = Vel::Session::instance().userId();
        show(qApp, QStringLiteral("关于 ") + m_frame->windowTitle(),
             QStringLiteral("此处将显示为最终用户协定书及详细相关事宜。"), LookupUserName(user),
             LookupUserCompany(user), QStringLiteral("v1.0.0.2713"), QStringLiteral("2004.7"));
    } catch (...) {
    }
}
