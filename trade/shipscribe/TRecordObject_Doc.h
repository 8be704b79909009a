#pragma once

#include <framework/records/TKindRecordObject.h>

// The shipping document: header doc_document, product lines doc_documentSub,
// customs lines doc_documentsub_bg, which hang on the document by
// bg_father in b_number order.
class TRecordObject_Doc : public TKindRecordObject
{
protected:
    QString identityText() const override;
    TRecordForm *createForm(const QString &mode, const QString &id, const QString &category) const override;
    QString deleteRuleTable() const override;
    QList<DeleteStatement> deleteStatements() const override;

    bool LoadDetail2(const QString &father) override;
    bool InsertDetail2(const QString &father) override;
    bool DeleteDetail2(const QString &father) override;
};
