#pragma once

#include <views/listvane/ListGridModel.h>

#include <QColor>

#include <vector>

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

private:
    QVariant colorOfRow(int row) const;
    void forgetColors();

    // The view asks for every cell's colour, row after row: a row's colour
    // is read once, at its first cell, and the last row's is at hand.
    mutable std::vector<QRgb> m_rowColors; // 0 while not read: row colours are opaque
    mutable int m_lastRow = -1;
    mutable QVariant m_lastColor;
};
