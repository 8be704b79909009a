#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TCategoryFrm;
}

// "类别编辑": the parent's code and path (read-only), the own code and name.
// OK with a blank code is refused and the dialog stays open.
class TCategoryFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TCategoryFrm(QWidget *parent = nullptr);
    ~TCategoryFrm() override;

    void setParentCategory(const QString &id, const QString &path);
    // For a rename: the code is shown and cannot be changed.
    void setCategory(const QString &code, const QString &name);

    QString parentId() const;
    QString parentPath() const;
    QString code() const;
    QString name() const;

    void accept() override;

private:
    std::unique_ptr<Ui::TCategoryFrm> ui;
};
