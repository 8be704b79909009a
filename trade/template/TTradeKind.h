#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Vel {
class TreeList;
}

// What a kind of trade document declares of itself in its constructor; the
// form template reads it once the record starts.
struct TTradeKind
{
    using LineDetail = std::function<std::unique_ptr<QDialog>(QWidget *owner)>;

    // A Pickwell export that fills the form or a grid, with its arguments.
    struct Pick
    {
        const char *entry; // name of the export
        QString module;
        QString selection;
        QString closeFlag;
        QString caption;

        // The customer header pick of the selection named.
        static Pick customer(const QString &selection, const char *entry = "TrvSelectDataToForm")
        {
            return {entry, QStringLiteral("b_customer"), selection, QStringLiteral("g_username"),
                    QStringLiteral("请选择客户")};
        }
        // The product tree into the line grid, through the selection named.
        static Pick products(const QString &selection)
        {
            return {"TrvSelectDataParamToGrid", QStringLiteral("b_materiel"), selection, QString(),
                    QStringLiteral("请选择商品")};
        }
    };
    struct FormPick
    {
        const char *control;
        Pick pick;
    };

    // The module the report centre files the kind's templates under.
    QString reportModule;
    // The views the report reads the header and the lines from; empty for
    // the record's own views.
    QString reportMasterView;
    QString reportDetailView;
    // The formula group over the line grid; empty for none.
    QString formulaGroup;
    // The grid that a new document fills with the cost items; null for none.
    Vel::TreeList *costGrid = nullptr;
    // The line detail dialog; without one the line menu has no "详细信息"
    // and a double-click does nothing.
    LineDetail lineDetail;
    // The module handed to the price search; empty for no price history.
    QString priceSearchModule;
    QString priceSearchCaption = QStringLiteral("历史价格查询");
    // The control whose text is the party of the price search.
    QString partyControl = QStringLiteral("CustomerID");
    // The control whose double-click opens the customer; empty for none.
    QString customerControl = QStringLiteral("CustomerID");
    // Header edits whose button picks through Pickwell.
    QList<FormPick> formPicks;
    // Names of the edits whose button picks from their field's common values.
    QStringList commonValueFields;

    template<typename Dialog>
    static LineDetail dialog()
    {
        return [](QWidget *owner) { return std::make_unique<Dialog>(owner); };
    }
};
