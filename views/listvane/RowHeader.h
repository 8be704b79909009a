#pragma once

#include <QHeaderView>

// The row numbers beside a list grid. Qt sizes a row header by measuring
// the numbers of its first and last hundred rows each time rows come, which
// a list that grows a page at a time pays again and again; the widest
// number is the last row's, so this one measures that one, once for each
// count of its digits.
class RowHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit RowHeader(QWidget *parent = nullptr);

    QSize sizeHint() const override;

private:
    mutable qsizetype m_digits = -1; // of the row count measured
    mutable QSize m_hint;
};
