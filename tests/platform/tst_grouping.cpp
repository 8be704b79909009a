/*
 * Tests exact decimal sums, the model that turns a flat table into nested groups with footers, and
 * the view and panel that drive it by drag and drop. The fixture's rows go through GroupingModel,
 * and dump() writes the resulting tree as text lines, so that whole layouts can be compared at
 * once. Most model tests also attach Qt's model tester before the source is set, which lets it
 * check the signals and indexes of each later change. DecimalSum is tested alone first, as the
 * footers and totals are expected to show the same two-place rounding.
 */
#include <tests/support/TestIsolation.h>

#include <platform/grouping/GroupingModel.h>
#include <platform/grouping/GroupingView.h>
#include <platform/grouping/GroupPanel.h>
#include <platform/values/DecimalSum.h>

#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <QtTest>

using Vel::DecimalSum;
using Vel::GroupingModel;
using Kind = Vel::GroupingModel::RowKind;

namespace {

// The values are the column numbers of the fixture, so their order must match the order of values
// in its rows.
enum Column { Customer, Month, Amount, Qty };

// Rows of a grouped statistic: customer, month, amount, quantity. The
// customer's letter case varies, as typed; the amounts are cents that a
// binary sum gets wrong in the last place.
QStandardItemModel *fixture(QObject *parent)
{
    // The K2 row comes first and the keys are mixed, so that source order and group order differ.
    // One amount is NULL while its quantity is 4, to show that such a row still counts in the
    // other sum.
    const QList<QVariantList> rows{
        {"K2", "2026-11", 820.5, 50},  {"K1", "2026-10", 1.115, 1}, {"k1", "2026-11", 0.1, 2},
        {"K1", "2026-10", 2.675, 3},   {"K3", "2026-12", 10, 1},    {"K2", "2026-11", QVariant(), 4},
        {"K1", "2026-11", 0.2, 5},
    };
    auto *model = new QStandardItemModel(0, 4, parent);
    model->setHorizontalHeaderLabels({"客户", "月份", "金额", "数量"});
    for (const QVariantList &row : rows) {
        QList<QStandardItem *> items;
        for (const QVariant &value : row) {
            auto *item = new QStandardItem;
            // Storing the variant itself keeps numbers as numbers. Built from texts, the items
            // would sort 10 before 2.675.
            item->setData(value, Qt::EditRole);
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

// The tree as lines: "G <caption>", "D <customer>|<month>|<amount>",
// "F <amount sum>|<quantity sum>", indented by level.
QStringList dump(const QAbstractItemModel *model, const QModelIndex &parent = {}, int level = 0)
{
    QStringList lines;
    const QString indent(level * 2, u' ');
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex first = model->index(row, 0, parent);
        const auto cell = [&](int column) { return model->index(row, column, parent).data().toString(); };
        // The kind is read from the first column, whose index also serves as the parent for the
        // rows below a group.
        switch (Kind(first.data(GroupingModel::RowKindRole).toInt())) {
        case Kind::Group:
            lines << indent + QStringLiteral("G ") + cell(0);
            // A nested call returns lines already indented for their level, so they are appended
            // as they are.
            lines << dump(model, first, level + 1);
            break;
        case Kind::Data:
            lines << indent + QStringLiteral("D ") + cell(Customer) + u'|' + cell(Month) + u'|' + cell(Amount);
            break;
        case Kind::Footer:
            lines << indent + QStringLiteral("F ") + cell(Amount) + u'|' + cell(Qty);
            break;
        }
    }
    return lines;
}

} // namespace

class tst_Grouping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_isolation = std::make_unique<TestIsolation>(); }

    void decimalSums_data();
    void decimalSums();
    void groupings_data();
    void groupings();
    void groupKeys_data();
    void groupKeys();
    void sortingStaysWithinGroups();
    void newRowsAreRegrouped();
    void viewExpandsGroupsAndPanelFollows();

private:
    std::unique_ptr<TestIsolation> m_isolation;
};

void tst_Grouping::decimalSums_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("sum");
    QTest::newRow("cents of doubles") << QVariantList{0.1, 0.2, 0.3} << "0.60";
    // 2.675 is 2.67499999... in binary: its shown value rounds up.
    QTest::newRow("half a cent up") << QVariantList{2.675} << "2.68";
    // The exact sum is 4.095, which rounds to 4.10. Rounding each value first would give 1.12 +
    // 0.10 + 0.20 + 2.68 + 0.01 = 4.11, so rounding may happen only when the text is made.
    QTest::newRow("half a cent of a sum") << QVariantList{1.115, 0.1, 0.2, 2.675, 0.005} << "4.10";
    QTest::newRow("negative half away from zero") << QVariantList{-1.005} << "-1.01";
    QTest::newRow("no minus zero") << QVariantList{-0.004} << "0.00";
    // 1234.565 - 0.5 + 1000 = 2234.065, again a half that rounds up.
    QTest::newRow("texts as the database gives numerics") << QVariantList{"1234.565", "-0.5", "1e3"} << "2234.07";
    QTest::newRow("NULL and words add nothing") << QVariantList{QVariant(), "abc", 5} << "5.00";
    // The value is 2^53 + 1, which a double cannot hold: it would become ...992, and adding 1
    // would not move it.
    QTest::newRow("integers beyond a double's digits")
        << QVariantList{qlonglong(9007199254740993LL), 1} << "9007199254740994.00";
    QTest::newRow("many cents") << QVariantList(10000, 0.01) << "100.00";
}

// Values at even positions go to one sum and those at odd positions to the other, and then the two
// are merged. For 0.1, 0.2, 0.3 that is 0.4 added to 0.2. Each row thus tests adding a sum as well
// as adding values, and a single value arrives through the merge alone.
void tst_Grouping::decimalSums()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, sum);
    DecimalSum total;
    DecimalSum half;
    for (int i = 0; i < values.size(); ++i)
        (i % 2 ? total : half).add(values.at(i));
    total.add(half);
    QCOMPARE(total.text(2), sum);
}

// "first" is the grouping set at the start and "then" the one that replaces it; the tree is the
// one expected after the second. Equal lists test that setting the same grouping again changes
// nothing.
void tst_Grouping::groupings_data()
{
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("then");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("total");

    QTest::newRow("none") << QList<int>{} << QList<int>{}
                          << QStringList{"D K2|2026-11|820.5", "D K1|2026-10|1.115", "D k1|2026-11|0.1",
                                         "D K1|2026-10|2.675", "D K3|2026-12|10", "D K2|2026-11|",
                                         "D K1|2026-11|0.2"}
                          << "834.59";
    // The K1 footer adds 1.115 + 0.1 + 2.675 + 0.2 = 4.09 and the quantities 1 + 2 + 3 + 5 = 11.
    // In the K2 group the NULL amount adds nothing, but its quantity does: 50 + 4 = 54.
    QTest::newRow("one column, letter case ignored")
        << QList<int>{Customer} << QList<int>{Customer}
        << QStringList{"G 客户 : K1",          "  D K1|2026-10|1.115", "  D k1|2026-11|0.1", "  D K1|2026-10|2.675",
                       "  D K1|2026-11|0.2",   "  F 4.09|11.00",          "G 客户 : K2",        "  D K2|2026-11|820.5",
                       "  D K2|2026-11|",      "  F 820.50|54.00",        "G 客户 : K3",        "  D K3|2026-12|10",
                       "  F 10.00|1.00"}
        << "834.59";
    QTest::newRow("two nested")
        << QList<int>{Customer} << QList<int>{Customer, Month}
        << QStringList{"G 客户 : K1",        "  G 月份 : 2026-10",  "    D K1|2026-10|1.115", "    D K1|2026-10|2.675",
                       "    F 3.79|4.00",       "  G 月份 : 2026-11",  "    D k1|2026-11|0.1",   "    D K1|2026-11|0.2",
                       "    F 0.30|7.00",       "  F 4.09|11.00",         "G 客户 : K2",            "  G 月份 : 2026-11",
                       "    D K2|2026-11|820.5", "    D K2|2026-11|", "    F 820.50|54.00",       "  F 820.50|54.00",
                       "G 客户 : K3",        "  G 月份 : 2026-12",  "    D K3|2026-12|10",    "    F 10.00|1.00",
                       "  F 10.00|1.00"}
        << "834.59";
    // A group's caption takes the spelling of its first row in the source. Within 2026-11 that is
    // "k1", while the same customer reads "K1" in 2026-10.
    QTest::newRow("nested the other way")
        << QList<int>{Month, Customer} << QList<int>{Month, Customer}
        << QStringList{"G 月份 : 2026-10", "  G 客户 : K1", "    D K1|2026-10|1.115", "    D K1|2026-10|2.675",
                       "    F 3.79|4.00",     "  F 3.79|4.00",    "G 月份 : 2026-11",       "  G 客户 : k1",
                       "    D k1|2026-11|0.1", "    D K1|2026-11|0.2", "    F 0.30|7.00", "  G 客户 : K2",
                       "    D K2|2026-11|820.5", "    D K2|2026-11|", "    F 820.50|54.00", "  F 820.80|61.00",
                       "G 月份 : 2026-12", "  G 客户 : K3", "    D K3|2026-12|10", "    F 10.00|1.00",
                       "  F 10.00|1.00"}
        << "834.59";
    // Removing the outer level puts rows of different customers side by side again, in source
    // order: K2, k1, K2, K1 under 2026-11.
    QTest::newRow("ungrouped outer level")
        << QList<int>{Customer, Month} << QList<int>{Month}
        << QStringList{"G 月份 : 2026-10", "  D K1|2026-10|1.115", "  D K1|2026-10|2.675", "  F 3.79|4.00",
                       "G 月份 : 2026-11", "  D K2|2026-11|820.5", "  D k1|2026-11|0.1",   "  D K2|2026-11|",
                       "  D K1|2026-11|0.2", "  F 820.80|61.00",     "G 月份 : 2026-12",     "  D K3|2026-12|10",
                       "  F 10.00|1.00"}
        << "834.59";
    QTest::newRow("ungrouped entirely")
        << QList<int>{Customer, Month} << QList<int>{}
        << QStringList{"D K2|2026-11|820.5", "D K1|2026-10|1.115", "D k1|2026-11|0.1", "D K1|2026-10|2.675",
                       "D K3|2026-12|10",    "D K2|2026-11|",      "D K1|2026-11|0.2"}
        << "834.59";
}

// Group rows with their rows in the source's order, footers with exact
// sums, and the grand total, for a first grouping and the one after.
void tst_Grouping::groupings()
{
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, then);
    QFETCH(QStringList, tree);
    QFETCH(QString, total);
    GroupingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSourceModel(fixture(&model));
    model.setSummedColumns({Amount, Qty});
    model.setGroupColumns(first);
    // The spy starts after the first grouping, so it counts only the signals of the second call.
    QSignalSpy regrouped(&model, &GroupingModel::groupingChanged);
    model.setGroupColumns(then);
    QCOMPARE(regrouped.size(), first == then ? 0 : 1);
    QCOMPARE(dump(&model), tree);
    QCOMPARE(model.totalText(Amount), total);
    // A column that is not summed has no total text, rather than a zero.
    QCOMPARE(model.totalText(Customer), QString());

    // Every data row maps to its source row and back.
    for (int row = 0; row < model.sourceModel()->rowCount(); ++row) {
        const QModelIndex source = model.sourceModel()->index(row, Month);
        const QModelIndex proxy = model.mapFromSource(source);
        QCOMPARE(model.rowKind(proxy), Kind::Data);
        QCOMPARE(model.mapToSource(proxy), source);
        QCOMPARE(proxy.data().toString(), source.data().toString());
    }
}

void tst_Grouping::groupKeys_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QStringList>("descending");

    // The keys differ only in case: "ab" has five spellings in the list, "B" three and "c" two.
    // Each caption keeps the first spelling, also when the groups are turned round.
    QTest::newRow("letter case, many rows a key")
        << QVariantList{"ab", "B", "AB", "b", "Ab", "c", "aB", "b", "AB", "C"}
        << QStringList{"ab 5", "B 3", "c 2"} << QStringList{"c 2", "B 3", "ab 5"};
    // Zoë comes before Émile because the order follows character codes, where É lies after Z; a
    // dictionary order would put it first.
    QTest::newRow("beyond ASCII") << QVariantList{"Émile", "émile", "ÉMILE", "Zoë", "zoË"}
                                  << QStringList{"Zoë 2", "Émile 3"} << QStringList{"Émile 3", "Zoë 2"};
    // By value 9 comes before 10, which a text comparison would reverse. The int 9 and the double
    // 9.0 share a group, and NULL forms one of its own with an empty caption, ahead of the
    // numbers.
    QTest::newRow("numbers by value, equal of any type")
        << QVariantList{10, 9, 9.0, qlonglong(10), 1.5, QVariant()}
        << QStringList{" 1", "1.5 1", "9 2", "10 2"} << QStringList{"10 2", "9 2", "1.5 1", " 1"};
    QTest::newRow("dates") << QVariantList{QDate(2026, 3, 1), QDate(2025, 12, 31), QDate(2026, 3, 1)}
                           << QStringList{"2025-12-31 1", "2026-03-01 2"}
                           << QStringList{"2026-03-01 2", "2025-12-31 1"};
}

// Rows fall into one group per key as the database compares them (letter
// case aside), the groups in key order either way.
void tst_Grouping::groupKeys()
{
    QFETCH(QVariantList, values);
    QFETCH(QStringList, groups);
    QFETCH(QStringList, descending);
    QStandardItemModel source(0, 1);
    source.setHorizontalHeaderLabels({"键"});
    for (const QVariant &value : values) {
        auto *item = new QStandardItem;
        item->setData(value, Qt::EditRole);
        source.appendRow(item);
    }
    GroupingModel model;
    model.setSourceModel(&source);
    model.setGroupColumns({0});
    const auto shown = [&model] {
        QStringList lines;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex group = model.index(row, 0);
            // The line is the caption without its "键 : " prefix, then the number of data rows; one
            // is taken off the row count for the footer.
            lines << group.data().toString().mid(QStringLiteral("键 : ").size()) + u' '
                    + QString::number(model.rowCount(group) - 1);
        }
        return lines;
    };
    QCOMPARE(shown(), groups);
    model.sort(0, Qt::DescendingOrder);
    QCOMPARE(shown(), descending);
}

// A header click orders the rows within each group (the groups stay in
// their order); on the group column it orders the groups. A row the view
// holds on to follows.
void tst_Grouping::sortingStaysWithinGroups()
{
    GroupingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSourceModel(fixture(&model));
    model.setSummedColumns({Amount, Qty});
    model.setGroupColumns({Customer});
    const QPersistentModelIndex held = model.mapFromSource(model.sourceModel()->index(4, Amount)); // K3, 10
    // The K1 group has four data rows, 0 to 3, so its footer is row 4.
    const QPersistentModelIndex footer = model.index(4, 0, model.index(0, 0));
    model.sort(Amount, Qt::DescendingOrder);
    QCOMPARE(dump(&model).mid(0, 6), (QStringList{"G 客户 : K1", "  D K1|2026-10|2.675", "  D K1|2026-10|1.115",
                                                  "  D K1|2026-11|0.2", "  D k1|2026-11|0.1", "  F 4.09|11.00"}));
    QCOMPARE(held.data().toString(), QStringLiteral("10"));
    QCOMPARE(model.mapToSource(held).row(), 4);
    // Sorting must leave the footer last in its group, whatever the direction, and the persistent
    // index must still point to it.
    QCOMPARE(model.rowKind(footer), Kind::Footer);
    QCOMPARE(footer.row(), 4);

    model.sort(Customer, Qt::DescendingOrder);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("客户 : K3"));
    QCOMPARE(model.index(2, 0).data().toString(), QStringLiteral("客户 : K1"));
    // K3 is now the first group, so the held index has to report a new parent although its own row
    // within the group is unchanged.
    QCOMPARE(held.parent().row(), 0);

    // Back to the source's order; NULL sorts first.
    model.setGroupColumns({});
    model.sort(Amount, Qt::AscendingOrder);
    QCOMPARE(model.index(0, Amount).data().toString(), QString());
    // Column -1 removes the sorting, which brings back the order of the source.
    model.sort(-1);
    QCOMPARE(dump(&model).first(), QStringLiteral("D K2|2026-11|820.5"));
}

// Rows the source gains or loses (a new result) are grouped and summed anew.
void tst_Grouping::newRowsAreRegrouped()
{
    GroupingModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStandardItemModel *source = fixture(&model);
    model.setSourceModel(source);
    model.setSummedColumns({Amount, Qty});
    model.setGroupColumns({Month});
    // The 2026-10 group has two data rows, so its footer is row 2. Customer is not summed, which
    // leaves that cell empty.
    QCOMPARE(model.index(2, 0, model.index(0, 0)).data(Qt::DisplayRole).toString(), QString()); // footer's first cell
    QCOMPARE(model.index(2, Amount, model.index(0, 0)).data().toString(), QStringLiteral("3.79"));
    QList<QStandardItem *> row;
    for (const QVariant &value : QVariantList{"K9", "2026-10", 0.01, 1}) {
        row << new QStandardItem;
        row.last()->setData(value, Qt::EditRole);
    }
    // The items are filled before they are appended, so the source announces one complete row. It
    // joins the first group and pushes the footer from row 2 to 3, with 3.79 + 0.01 = 3.80.
    source->appendRow(row);
    QCOMPARE(model.index(3, Amount, model.index(0, 0)).data().toString(), QStringLiteral("3.80"));
    QCOMPARE(model.totalText(Amount), QStringLiteral("834.60"));
    // Source row 0 holds 820.5, so the total falls from 834.60 to 14.10. The grouping itself must
    // survive both changes.
    source->removeRows(0, 1);
    QCOMPARE(model.totalText(Amount), QStringLiteral("14.10"));
    QCOMPARE(model.groupColumns(), QList<int>{Month});
}

// The view spans and expands the group rows;
// the panel shows a box per level. A header dropped on the panel groups at
// the place it falls, a box dropped on the header ungroups.
void tst_Grouping::viewExpandsGroupsAndPanelFollows()
{
    QWidget window;
    auto *panel = new Vel::GroupPanel(&window);
    auto *view = new Vel::GroupingView(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(panel);
    layout->addWidget(view);
    view->setSourceModel(fixture(view));
    panel->setView(view);
    view->groupingModel()->setSummedColumns({Amount});
    window.resize(600, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Plays a drag by sending the enter and drop events straight to the target, with no mouse
    // involved. A drop event starts out ignored, so the result is true only if the target accepted
    // it. The events do not own the mime data, hence the delete, after the answer has been read.
    const auto drop = [](QWidget *target, QMimeData *mime, QPoint pos) {
        QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent dropped(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        const bool accepted = dropped.isAccepted();
        delete mime;
        return accepted;
    };
    // The second argument of columnMime tells where the drag began: false for a header section,
    // true for a box of the panel. The panel is still empty here, so the month becomes the only
    // level.
    QVERIFY(drop(panel, Vel::GroupingView::columnMime(Month, false), QPoint(10, 10)));
    QVERIFY(view->isExpanded(view->model()->index(0, 0)));
    QVERIFY(view->isFirstColumnSpanned(0, {}));
    QCOMPARE(panel->boxes().size(), 1);
    QCOMPARE(panel->boxes().first()->text(), QStringLiteral("月份"));

    // Dropped left of the month's box, the customer becomes the outer level.
    view->setColumnWidth(Customer, 10);
    // The column was just narrowed to 10 pixels, so the width test below passes only if regrouping
    // widens it again.
    QVERIFY(drop(panel, Vel::GroupingView::columnMime(Customer, false), QPoint(1, 10)));
    QCOMPARE(view->groupingModel()->groupColumns(), (QList<int>{Customer, Month}));
    QCOMPARE(panel->boxes().size(), 2);
    QVERIFY(view->isFirstColumnSpanned(0, view->model()->index(0, 0)));
    // The first column, indented two levels and the branches, still shows
    // its texts whole.
    QVERIFY(view->columnWidth(Customer) > 3 * view->indentation() + view->fontMetrics().horizontalAdvance("K1"));

    // The month's box dragged back onto the header ungroups it.
    QVERIFY(drop(view->header()->viewport(), Vel::GroupingView::columnMime(Month, true), QPoint(5, 5)));
    // Only the dragged level goes; the customer stays as the one remaining group.
    QCOMPARE(view->groupingModel()->groupColumns(), QList<int>{Customer});
    // A header is not dropped on the header, nor a box on nothing.
    QVERIFY(!drop(view->header()->viewport(), Vel::GroupingView::columnMime(Month, false), QPoint(5, 5)));
    QCOMPARE(Vel::GroupingView::draggedColumn(nullptr, true), -1);

    // Removing the last level from the model, not by a drop, must also reach the view, which loses
    // its root branches, and the panel, which loses its boxes.
    view->groupingModel()->ungroup(Customer);
    QVERIFY(!view->rootIsDecorated());
    QVERIFY(panel->boxes().isEmpty());
}

QTEST_MAIN(tst_Grouping)
#include "tst_grouping.moc"
