#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class TSetFrm;
}

class TDMObj;

// "报表配置": every module's templates, with delete, order and title edits,
// and template files (".rmf") exported and imported.
class TSetFrm : public QWidget
{
    Q_OBJECT

public:
    explicit TSetFrm(QWidget *owner);
    ~TSetFrm() override;

    void LoadModuleTree();
    void ShowModuleTemplates();
    void DeleteTemplate();
    void SaveTemplates();
    void ExportTemplateFile();
    void ImportTemplateFile();

private:
    QString selectedModule() const;
    QString currentId() const;

    std::unique_ptr<Ui::TSetFrm> ui;
    TDMObj *m_dataModule;
};
