#pragma once

#include <platform/core/PlatformExport.h>

#include <QColor>
#include <QObject>
#include <QStringList>

namespace Vel {

class TreeList;

// One column of a TreeList. Its objectName is its field name: forms, the
// record object and the formula engine find a column by that name, without
// regard to letter case (TreeList::columnByName).
//
// Width, visibility and display position live in the grid's header; the
// column reads and writes them there, so a user's drag or resize is seen at
// once by the layout routines.
class VELMORA_PLATFORM_EXPORT TreeListColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Kind kind READ kind WRITE setKind)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(QStringList pickItems READ pickItems WRITE setPickItems)
    Q_PROPERTY(bool pickListOnly READ isPickListOnly WRITE setPickListOnly)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(bool number READ isNumber WRITE setNumber)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)

public:
    enum class Kind {
        Text,     // plain in-place line edit
        Button,   // line edit with an ellipsis button (editButtonClicked, also F7)
        Check,    // check box; cells "1"/"0", "-1" reads as checked
        PickList, // drop-down of pickItems; free text unless pickListOnly
    };
    Q_ENUM(Kind)

    QString name() const { return objectName(); }
    TreeList *treeList() const { return m_grid; }

    // Position among the grid's columns (creation order; the model's column).
    int index() const;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    int width() const;
    void setWidth(int width);

    bool isVisible() const;
    void setVisible(bool visible);

    // Place in the display order, counting hidden columns too. Values past
    // the last place put the column last.
    int displayPosition() const;
    void setDisplayPosition(int position);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    QStringList pickItems() const { return m_pickItems; }
    void setPickItems(const QStringList &items);
    bool isPickListOnly() const { return m_pickListOnly; }
    void setPickListOnly(bool listOnly);

    // Background of the column's cells; invalid for the grid's own. Forms
    // mark the columns that picks and formulas fill this way.
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // A number column takes numbers only (NumberValidator) and shows them
    // with decimals places, or as typed when decimals is negative.
    bool isNumber() const { return m_number; }
    void setNumber(bool number);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals); // also makes the column a number column
    // A cell's text as this column shows it.
    QString shownText(const QString &cell) const;

    // Whether a cell text counts as checked in a check column.
    static bool isCheckedText(const QString &text);

signals:
    // The ellipsis of a button column was clicked, or F7 pressed on it.
    void editButtonClicked();

private:
    friend class TreeList;
    TreeListColumn(const QString &name, TreeList *grid);
    void changed();

    TreeList *m_grid;
    QString m_caption;
    int m_width = 80; // kept while hidden, when the header reports 0
    Kind m_kind = Kind::Text;
    bool m_readOnly = false;
    QStringList m_pickItems;
    bool m_pickListOnly = false;
    QColor m_color;
    bool m_number = false;
    int m_decimals = -1;
};

} // namespace Vel
