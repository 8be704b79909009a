#pragma once

#include <views/listvane/ListGridModel.h>

// The rows of a document list, each drawn in the colour its document keeps
// in the first column, "viewcolor" (0x00BBGGRR); no colour is black.
class DocumentListModel : public ListGridModel
{
    Q_OBJECT

public:
    explicit DocumentListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The colour of a viewcolor text: black unless it is a colour number.
    static QColor rowColor(const QString &text);
};
