#include "Tallyhouse.h"

#include "Ttjviewfrm.h"

#include <framework/RightsGate.h>

#include <platform/Application.h>
#include <platform/MdiWorkspace.h>
#include <platform/ModuleEntries.h>

#include <QHash>
#include <QMdiSubWindow>

#include <memory>

static_assert(std::is_same_v<decltype(&ShowtjForm), Vel::Entries::ShowtjForm>);

namespace {

// Each statistic is a module of its own, named as its menu command.
QString moduleOfSource(const QString &source)
{
    static const QHash<QString, QString> modules{
        {QStringLiteral("wx_salesconfirm"), QStringLiteral("wxState")},
        {QStringLiteral("cg_stock"), QStringLiteral("N12")},
        {QStringLiteral("doc_document"), QStringLiteral("N15")},
        {QStringLiteral("v_tj_wxsp"), QStringLiteral("N19")},
        {QStringLiteral("v_tj_cgsp"), QStringLiteral("N20")},
        {QStringLiteral("v_tj_cysp"), QStringLiteral("N23")},
    };
    return modules.value(source.trimmed().toLower(), source);
}

} // namespace

void ShowtjForm(QApplication *, const QString &Caption, const QString &Source, QScreen *)
{
    Vel::Application::reported([&] {
        auto view = std::make_unique<Ttjviewfrm>(Caption, Source);
        if (!RightsGate(view->connection()).mayDo(moduleOfSource(Source), RightsGate::Action::Open))
            return;
        Ttjviewfrm *shown = view.release();
        if (QMdiSubWindow *child = Vel::MdiWorkspace::addWindow(shown))
            child->resize(shown->size());
    });
}
