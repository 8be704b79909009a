#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class TDMObj;

namespace Ui {
class Tcy_tyselectfrm;
}

namespace Vel {
class TreeList;
}

// "选择托运的产品": a customer's export contracts with goods still to ship,
// and the open purchase lines of one of them, added to a shipping
// document's product lines; the document's header follows the contract.
class Tcy_tyselectfrm : public QDialog
{
    Q_OBJECT

public:
    // Lines go into products, header values into the controls of document;
    // the queries run on dataModule. None is owned.
    Tcy_tyselectfrm(QWidget *document, Vel::TreeList *products, TDMObj *dataModule);
    ~Tcy_tyselectfrm() override;

    // The commands, also for tests.
    void listContracts();
    void listOpenLines();
    void addFocusedLine();
    void addAllLines();

private:
    void fitLines();
    bool customerMayJoin();
    void addLine(int row);
    void fillHeaderFromContract();
    void setHeader(const char *control, const QString &text);

    std::unique_ptr<Ui::Tcy_tyselectfrm> ui;
    QWidget *m_document;
    Vel::TreeList *m_products;
    TDMObj *m_dataModule;
    QString m_listedContract; // the contract whose lines hcview shows
};
