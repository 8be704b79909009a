/*
 * Lets the user edit a copy of a report template in a dialog, either as bands with objects on a
 * canvas or as a grid of columns. Edits go through change(), which applies them to m_template,
 * stores the saved bytes as an undo snapshot and calls refresh() to redraw the widgets from the
 * template. The selection is the index pair m_band and m_object, with -1 for none, so code that
 * adds, moves or removes items must set the pair again afterwards. While widgets are being filled,
 * m_refreshing keeps their signals from being taken for user edits. Saving is left to a handler
 * supplied by the caller.
 */
#include "ReportDesigner.h"

#include "DataSet.h"
#include "DesignItem.h"
#include "DesignScene.h"
#include "ExpressionEditor.h"
#include "PageSetupDialog.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportExport.h"
#include "ui_ReportDesigner.h"

#include <platform/windows/DialogService.h>

#include <QFile>
#include <QFontDialog>
#include <QImage>
#include <QMenu>
#include <QSaveFile>

namespace Rpt {

namespace {

// A combo box row: the caption is shown and the value travels as item data.
struct Choice
{
    const char *caption;
    int value;
};

// The first row is also what is shown for an alignment not listed here. The captions must stay
// distinct, since readGrid() turns a caption typed in a grid cell back into its value.
const Choice alignments[] = {
    {"左对齐", Qt::AlignLeft | Qt::AlignVCenter},
    {"居中", Qt::AlignHCenter | Qt::AlignVCenter},
    {"右对齐", Qt::AlignRight | Qt::AlignVCenter},
    {"左上", Qt::AlignLeft | Qt::AlignTop},
    {"顶部居中", Qt::AlignHCenter | Qt::AlignTop},
};

// Values must equal the row numbers: refreshProperties() selects the row by int(chartKind), while
// an edit reads the value from the item data.
const Choice chartKinds[] = {{"柱形图", 0}, {"饼图", 1}, {"折线图", 2}};

// Column order of the grid table. The header labels in the constructor and the cell list in
// refreshGrid() follow the same order; GridFieldCount stays last so that it equals the number of
// columns, 6.
enum GridColumnField { Caption, Expression, Width, Alignment, Format, Footer, GridFieldCount };

// In bytes: 2,097,152. A file of exactly this size is still accepted.
constexpr qsizetype maxPictureFile = 2 * 1024 * 1024;

} // namespace

// Works on its own copy of the template, but the data sets are used through the caller's pointers
// and must outlive the dialog.
ReportDesigner::ReportDesigner(const ReportTemplate &report, const QHash<QString, const DataSet *> &dataSets,
                               QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::ReportDesigner>())
    , m_scene(new DesignScene(this))
    , m_template(report)
    , m_dataSets(dataSets)
{
    // Comes first, because the widgets behind ui do not exist before it.
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    ui->canvas->setScene(m_scene);
    ui->canvas->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui->fieldList->setFields(fields());
    ui->splitter->setStretchFactor(1, 1);
    for (const Choice &a : alignments)
        ui->alignCombo->addItem(QString::fromUtf8(a.caption), a.value);
    for (const Choice &c : chartKinds)
        ui->chartKindCombo->addItem(QString::fromUtf8(c.caption), c.value);
    const QStringList setNames = fields().keys();
    for (QComboBox *combo : {ui->bandDataSetCombo, ui->chartDataSetCombo, ui->gridDataSetCombo}) {
        // The blank first row lets the user choose no data set.
        combo->addItem(QString());
        combo->addItems(setNames);
    }
    ui->gridColumnsTable->setColumnCount(GridFieldCount);
    ui->gridColumnsTable->setHorizontalHeaderLabels(
        {QStringLiteral("标题"), QStringLiteral("表达式"), QStringLiteral("宽度(mm)"), QStringLiteral("对齐"),
         QStringLiteral("格式"), QStringLiteral("合计")});
    ui->gridColumnsTable->horizontalHeader()->setStretchLastSection(true);
    // The report kind is read here once to choose the page and hide the band tools; refresh() does
    // not switch them later.
    ui->pageStack->setCurrentIndex(m_template.kind == ReportTemplate::Kind::Grid ? 1 : 0);
    // The casts give the list a single element type, which the range-for needs to deduce it from
    // different widget classes.
    for (QWidget *w : {static_cast<QWidget *>(ui->addBandButton), static_cast<QWidget *>(ui->textButton),
                       static_cast<QWidget *>(ui->richTextButton), static_cast<QWidget *>(ui->moneyButton),
                       static_cast<QWidget *>(ui->checkBoxButton), static_cast<QWidget *>(ui->chartButton),
                       static_cast<QWidget *>(ui->lineButton), static_cast<QWidget *>(ui->frameButton),
                       static_cast<QWidget *>(ui->pictureButton), static_cast<QWidget *>(ui->deleteButton),
                       static_cast<QWidget *>(ui->rightPanel), static_cast<QWidget *>(ui->bandList)})
        w->setVisible(m_template.kind == ReportTemplate::Kind::Banded);

    auto *bands = new QMenu(this);
    // Walks the enum from 0 up to PageFooter, so PageFooter has to remain the last band type for
    // the menu to offer them all.
    for (int t = 0; t <= int(ReportBand::Type::PageFooter); ++t)
        bands->addAction(ReportBand::typeCaption(ReportBand::Type(t)), this, [this, t] { addBand(ReportBand::Type(t)); });
    ui->addBandButton->setMenu(bands);
    const QList<QPair<QToolButton *, ReportObject::Type>> adders{
        {ui->textButton, ReportObject::Type::Text},       {ui->richTextButton, ReportObject::Type::RichText},
        {ui->moneyButton, ReportObject::Type::ChineseMoney}, {ui->checkBoxButton, ReportObject::Type::CheckBox},
        {ui->chartButton, ReportObject::Type::Chart},     {ui->lineButton, ReportObject::Type::Line},
        {ui->frameButton, ReportObject::Type::Frame},     {ui->pictureButton, ReportObject::Type::Picture}};
    for (const auto &[button, type] : adders)
        connect(button, &QToolButton::clicked, this, [this, type] { addObject(type); });
    connect(ui->deleteButton, &QToolButton::clicked, this, &ReportDesigner::deleteSelection);
    connect(ui->undoButton, &QToolButton::clicked, this, &ReportDesigner::undo);
    connect(ui->redoButton, &QToolButton::clicked, this, &ReportDesigner::redo);
    connect(ui->pageSetupButton, &QToolButton::clicked, this, &ReportDesigner::changePageSetup);
    connect(ui->previewButton, &QToolButton::clicked, this, &ReportDesigner::preview);
    connect(ui->saveButton, &QToolButton::clicked, this, &ReportDesigner::save);
    connect(ui->saveAsButton, &QToolButton::clicked, this, &ReportDesigner::saveAs);
    // Closing goes through reject(), which asks about unsaved changes first.
    connect(ui->closeButton, &QToolButton::clicked, this, &ReportDesigner::reject);
    connect(ui->expressionButton, &QToolButton::clicked, this, &ReportDesigner::editExpression);
    connect(ui->fontButton, &QPushButton::clicked, this, &ReportDesigner::chooseFont);
    connect(ui->loadPictureButton, &QPushButton::clicked, this, &ReportDesigner::loadPicture);
    // change() has already refreshed with the old index by the time the selection is cleared,
    // hence the second refresh().
    connect(ui->deleteBandButton, &QPushButton::clicked, this, [this] {
        if (m_band >= 0)
            change([this](ReportTemplate &t) { t.bands.removeAt(m_band); });
        m_band = -1;
        m_object = -1;
        refresh();
    });
    // Scene signals arrive queued: the scene is rebuilt after each change,
    // which must not happen inside the item's own mouse handler.
    connect(m_scene, &DesignScene::objectGeometryChanged, this, &ReportDesigner::setObjectGeometry, Qt::QueuedConnection);
    connect(m_scene, &DesignScene::fieldDropped, this, &ReportDesigner::dropField, Qt::QueuedConnection);
    // Connected directly, unlike the two above: it copies the indexes and refills the property
    // fields without rebuilding the scene.
    connect(m_scene, &DesignScene::selectionMoved, this, [this](int band, int object) {
        m_band = band;
        m_object = object;
        refreshProperties();
    });
    // The chosen field reference is added at the end of the selected object's text; without a
    // selection the choice has no effect.
    connect(ui->fieldList, &FieldList::fieldChosen, this, [this](const QString &ref) {
        if (ReportObject *o = selectedObject())
            setObjectText(o->text + ref);
    });
    connect(ui->bandList, &QListWidget::currentRowChanged, this, [this](int row) {
        // refresh() clears and refills this list, which moves the current row. Without the test,
        // that would overwrite m_band before refresh() has used it to restore the row.
        if (m_refreshing)
            return;
        m_band = row;
        m_object = -1;
        m_scene->clearSelection();
        refreshProperties();
    });
    // editingFinished also comes when the field merely loses focus, so the text is compared first.
    connect(ui->reportNameEdit, &QLineEdit::editingFinished, this, [this] {
        if (ui->reportNameEdit->text() != m_template.name)
            change([this](ReportTemplate &t) { t.name = ui->reportNameEdit->text(); });
    });

    // Object properties: each edit is one undoable step.
    auto objectEdit = [this](const std::function<void(ReportObject &)> &edit) {
        // The test guarantees valid indexes for the lambda below. The helper is a local of the
        // constructor, so the connections capture it by value to keep it alive.
        if (m_refreshing || !selectedObject())
            return;
        change([this, edit](ReportTemplate &t) { edit(t.bands[m_band].objects[m_object]); });
    };
    for (QDoubleSpinBox *spin : {ui->xSpin, ui->ySpin, ui->widthSpin, ui->heightSpin})
        connect(spin, &QDoubleSpinBox::editingFinished, this, [this, objectEdit] {
            // The four fields are written together; the three the user did not touch carry the
            // values already shown.
            objectEdit([this](ReportObject &o) {
                o.rect = QRectF(ui->xSpin->value(), ui->ySpin->value(), ui->widthSpin->value(), ui->heightSpin->value());
            });
        });
    // activated comes from a user's choice and not from setCurrentIndex(), so filling the combo
    // box does not record an edit.
    connect(ui->alignCombo, &QComboBox::activated, this,
            [this, objectEdit] { objectEdit([this](ReportObject &o) { o.alignment = ui->alignCombo->currentData().toInt(); }); });
    connect(ui->frameCheck, &QCheckBox::clicked, this, [this, objectEdit](bool on) {
        // The check box knows two states, all four sides or none. An object framed on some sides
        // shows as unchecked, and ticking the box replaces its partial frame.
        objectEdit([on](ReportObject &o) { o.frame = on ? ReportObject::AllSides : 0; });
    });
    connect(ui->wordWrapCheck, &QCheckBox::clicked, this,
            [objectEdit](bool on) { objectEdit([on](ReportObject &o) { o.wordWrap = on; }); });
    connect(ui->formatEdit, &QLineEdit::editingFinished, this,
            [this, objectEdit] { objectEdit([this](ReportObject &o) { o.format = ui->formatEdit->text(); }); });
    connect(ui->expressionEdit, &QLineEdit::editingFinished, this, [this] {
        if (!m_refreshing && selectedObject() && selectedObject()->text != ui->expressionEdit->text())
            setObjectText(ui->expressionEdit->text());
    });
    connect(ui->chartKindCombo, &QComboBox::activated, this, [this, objectEdit] {
        objectEdit([this](ReportObject &o) { o.chartKind = ReportObject::ChartKind(ui->chartKindCombo->currentData().toInt()); });
    });
    connect(ui->chartDataSetCombo, &QComboBox::activated, this,
            [this, objectEdit] { objectEdit([this](ReportObject &o) { o.chartDataSet = ui->chartDataSetCombo->currentText(); }); });
    connect(ui->chartLabelEdit, &QLineEdit::editingFinished, this,
            [this, objectEdit] { objectEdit([this](ReportObject &o) { o.chartLabel = ui->chartLabelEdit->text(); }); });

    // Band properties.
    auto bandEdit = [this](const std::function<void(ReportBand &)> &edit) {
        // Same guard as for objects, but a selected band is enough; no object has to be selected.
        if (m_refreshing || !selectedBand())
            return;
        change([this, edit](ReportTemplate &t) { edit(t.bands[m_band]); });
    };
    connect(ui->bandHeightSpin, &QDoubleSpinBox::editingFinished, this,
            [this, bandEdit] { bandEdit([this](ReportBand &b) { b.height = ui->bandHeightSpin->value(); }); });
    connect(ui->bandDataSetCombo, &QComboBox::activated, this,
            [this, bandEdit] { bandEdit([this](ReportBand &b) { b.dataSet = ui->bandDataSetCombo->currentText(); }); });
    connect(ui->bandGroupEdit, &QLineEdit::editingFinished, this,
            [this, bandEdit] { bandEdit([this](ReportBand &b) { b.group = ui->bandGroupEdit->text(); }); });
    connect(ui->detailKeyEdit, &QLineEdit::editingFinished, this,
            [this, bandEdit] { bandEdit([this](ReportBand &b) { b.detailKey = ui->detailKeyEdit->text(); }); });
    connect(ui->masterKeyEdit, &QLineEdit::editingFinished, this,
            [this, bandEdit] { bandEdit([this](ReportBand &b) { b.masterKey = ui->masterKeyEdit->text(); }); });

    // Grid report.
    connect(ui->gridTitleEdit, &QLineEdit::editingFinished, this, &ReportDesigner::readGrid);
    connect(ui->gridDataSetCombo, &QComboBox::activated, this, &ReportDesigner::readGrid);
    connect(ui->gridRowHeightSpin, &QDoubleSpinBox::editingFinished, this, &ReportDesigner::readGrid);
    // Setting cells from code emits itemChanged as well; refreshGrid() blocks the table's signals
    // for that reason.
    connect(ui->gridColumnsTable, &QTableWidget::itemChanged, this, &ReportDesigner::readGrid);
    connect(ui->addColumnButton, &QPushButton::clicked, this, [this] {
        change([](ReportTemplate &t) { t.gridColumns.append(GridColumn{QStringLiteral("新列"), {}, 25, 1, {}, {}}); });
    });
    connect(ui->removeColumnButton, &QPushButton::clicked, this, [this] {
        const int row = ui->gridColumnsTable->currentRow();
        // currentRow() is -1 when no cell is current; nothing is removed then.
        if (row >= 0)
            change([row](ReportTemplate &t) { t.gridColumns.removeAt(row); });
    });

    // The template as opened becomes snapshot 0, the state where undo stops and the one the first
    // edit is compared with.
    m_history << m_template.save();
    refresh();
}

// Defined here because the unique_ptr needs the complete Ui::ReportDesigner to delete it.
ReportDesigner::~ReportDesigner() = default;

void ReportDesigner::setSaveHandler(SaveHandler handler)
{
    m_saveHandler = std::move(handler);
}

// Data set names with their field names, sorted by name through QMap. A null data set keeps its
// entry with an empty field list, so its name can still be picked.
QMap<QString, QStringList> ReportDesigner::fields() const
{
    QMap<QString, QStringList> map;
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it)
        map.insert(it.key(), it.value() ? it.value()->fieldNames() : QStringList());
    return map;
}

// Checks both indexes on every call and returns null when either is out of range. The pointer
// leads into m_template, so it must not be kept across change() or restore(), which can move or
// replace the objects.
ReportObject *ReportDesigner::selectedObject()
{
    if (m_band < 0 || m_band >= m_template.bands.size() || m_object < 0
        || m_object >= m_template.bands[m_band].objects.size())
        return nullptr;
    return &m_template.bands[m_band].objects[m_object];
}

// Null when no band is selected; the same limit on keeping the pointer applies as for
// selectedObject().
ReportBand *ReportDesigner::selectedBand()
{
    return m_band >= 0 && m_band < m_template.bands.size() ? &m_template.bands[m_band] : nullptr;
}

// Runs edit at once, before returning, so lambdas may capture locals by reference. An edit made
// after undo drops the steps that could be redone: with four snapshots and index 1, the list is
// cut to two, the new one is added and the index becomes 2.
void ReportDesigner::change(const std::function<void(ReportTemplate &)> &edit)
{
    edit(m_template);
    const QByteArray now = m_template.save();
    // Comparing saved bytes filters out edits that store the same value: no undo step, no modified
    // mark, and also no refresh. Callers that need a redraw in that case call refresh()
    // themselves.
    if (now == m_history.value(m_historyIndex))
        return;
    m_history.resize(m_historyIndex + 1);
    m_history << now;
    m_historyIndex = int(m_history.size()) - 1;
    m_modified = true;
    refresh();
}

// Rebuilds the template from a snapshot; historyIndex must be within m_history.
void ReportDesigner::restore(int historyIndex)
{
    m_historyIndex = historyIndex;
    m_template = ReportTemplate::load(m_history.at(historyIndex));
    // Undo and redo count as changes too, since the state reached may differ from the one last
    // saved.
    m_modified = true;
    // The restored template may have fewer bands or objects, so indexes that no longer fit are
    // dropped. An object index is cleared along with its band, because selectedObject() tests
    // both.
    if (!selectedObject())
        m_object = -1;
    if (!selectedBand())
        m_band = -1;
    refresh();
}

void ReportDesigner::undo()
{
    if (m_historyIndex > 0)
        restore(m_historyIndex - 1);
}

void ReportDesigner::redo()
{
    if (m_historyIndex + 1 < m_history.size())
        restore(m_historyIndex + 1);
}

// Brings the widgets in line with m_template, the history position and the selection. It may run
// twice for one edit: once from change() and again after the caller has set the new selection.
void ReportDesigner::refresh()
{
    m_refreshing = true;
    ui->reportNameEdit->setText(m_template.name);
    ui->undoButton->setEnabled(m_historyIndex > 0);
    ui->redoButton->setEnabled(m_historyIndex + 1 < m_history.size());
    if (m_template.kind == ReportTemplate::Kind::Banded) {
        m_scene->build(m_template);
        ui->bandList->clear();
        for (const ReportBand &b : std::as_const(m_template.bands))
            ui->bandList->addItem(ReportBand::typeCaption(b.type));
        ui->bandList->setCurrentRow(m_band);
        // Building the scene anew loses its selection, so the object is selected again.
        if (m_object >= 0)
            m_scene->select(m_band, m_object);
    } else {
        refreshGrid();
    }
    // Lowered before refreshProperties(), which raises and restores the flag by itself.
    m_refreshing = false;
    refreshProperties();
    ui->statusLabel->setText(m_modified ? QStringLiteral("已修改") : QString());
}

// Callable on its own when just the selection has moved. With nothing selected, the group boxes
// are disabled and keep their last values.
void ReportDesigner::refreshProperties()
{
    // Remembers the previous state instead of ending with false, so a call made during another
    // refill does not lift that guard early.
    const bool refreshing = std::exchange(m_refreshing, true);
    const ReportObject *o = selectedObject();
    ui->objectBox->setEnabled(o);
    if (o) {
        ui->xSpin->setValue(o->rect.x());
        ui->ySpin->setValue(o->rect.y());
        ui->widthSpin->setValue(o->rect.width());
        ui->heightSpin->setValue(o->rect.height());
        ui->fontButton->setText(QStringLiteral("%1 %2pt%3")
                                    .arg(o->fontFamily.isEmpty() ? QStringLiteral("默认字体") : o->fontFamily)
                                    .arg(o->fontSize)
                                    .arg(o->bold ? QStringLiteral(" 粗体") : QString()));
        // findData() gives -1 for an alignment not on the list, which qMax turns into row 0. This
        // affects the display alone; the object keeps its value until the user picks a row.
        ui->alignCombo->setCurrentIndex(qMax(0, ui->alignCombo->findData(o->alignment)));
        ui->frameCheck->setChecked(o->frame == ReportObject::AllSides);
        ui->wordWrapCheck->setChecked(o->wordWrap);
        ui->formatEdit->setText(o->format);
        ui->expressionEdit->setText(o->text);
        ui->chartKindCombo->setCurrentIndex(int(o->chartKind));
        ui->chartDataSetCombo->setCurrentText(o->chartDataSet);
        ui->chartLabelEdit->setText(o->chartLabel);
        // Chart and picture settings are enabled by object type, but the values are filled in for
        // every type, so nothing from the previous object remains visible.
        const bool chart = o->type == ReportObject::Type::Chart;
        ui->chartKindCombo->setEnabled(chart);
        ui->chartDataSetCombo->setEnabled(chart);
        ui->chartLabelEdit->setEnabled(chart);
        ui->loadPictureButton->setEnabled(o->type == ReportObject::Type::Picture);
    }
    const ReportBand *b = selectedBand();
    ui->bandBox->setEnabled(b);
    if (b) {
        ui->bandBox->setTitle(QStringLiteral("栏属性：") + ReportBand::typeCaption(b->type));
        ui->bandHeightSpin->setValue(b->height);
        ui->bandDataSetCombo->setCurrentText(b->dataSet);
        // The data set applies to data bands, the group expression to group headers and the two
        // keys to detail bands; elsewhere the fields are shown but cannot be edited.
        ui->bandDataSetCombo->setEnabled(b->isDataBand());
        ui->bandGroupEdit->setText(b->group);
        ui->bandGroupEdit->setEnabled(b->type == ReportBand::Type::GroupHeader);
        ui->detailKeyEdit->setText(b->detailKey);
        ui->masterKeyEdit->setText(b->masterKey);
        ui->detailKeyEdit->setEnabled(b->type == ReportBand::Type::DetailData);
        ui->masterKeyEdit->setEnabled(b->type == ReportBand::Type::DetailData);
    }
    m_refreshing = refreshing;
}

void ReportDesigner::refreshGrid()
{
    ui->gridTitleEdit->setText(m_template.gridTitle);
    ui->gridDataSetCombo->setCurrentText(m_template.gridDataSet);
    ui->gridRowHeightSpin->setValue(m_template.gridRowHeight);
    QTableWidget *table = ui->gridColumnsTable;
    // setItem() emits itemChanged, which would call readGrid() on a half-filled table. The block
    // ends with the function.
    const QSignalBlocker block(table);
    table->setRowCount(int(m_template.gridColumns.size()));
    for (int r = 0; r < m_template.gridColumns.size(); ++r) {
        const GridColumn &c = m_template.gridColumns.at(r);
        const QStringList cells{c.caption, c.expression, QString::number(c.width),
                                ui->alignCombo->itemText(qMax(0, ui->alignCombo->findData(c.alignment))), c.format, c.footer};
        // The table takes ownership of the new items and deletes those they replace.
        for (int f = 0; f < GridFieldCount; ++f)
            table->setItem(r, f, new QTableWidgetItem(cells.at(f)));
    }
}

// Reads the whole grid page back, whichever field was edited. The fields left alone yield the
// values they were filled with, and the result is one undo step.
void ReportDesigner::readGrid()
{
    if (m_refreshing)
        return;
    change([this](ReportTemplate &t) {
        t.gridTitle = ui->gridTitleEdit->text();
        t.gridDataSet = ui->gridDataSetCombo->currentText();
        t.gridRowHeight = ui->gridRowHeightSpin->value();
        QTableWidget *table = ui->gridColumnsTable;
        // Bounded by both counts, so the table and the template need not have the same number of
        // rows.
        for (int r = 0; r < table->rowCount() && r < t.gridColumns.size(); ++r) {
            GridColumn &c = t.gridColumns[r];
            // A cell without an item reads as empty text.
            auto text = [table, r](int f) { return table->item(r, f) ? table->item(r, f)->text() : QString(); };
            c.caption = text(Caption);
            c.expression = text(Expression);
            bool ok = false;
            const double width = text(Width).toDouble(&ok);
            // Widths from 1 to 2000 mm are taken. With 25 in the template, typing 30 stores 30,
            // while 0.5 or letters leave 25 in place.
            if (ok && width >= 1 && width <= 2000)
                c.width = width;
            const int align = ui->alignCombo->findText(text(Alignment));
            // Text that matches no alignment caption leaves the column's alignment unchanged.
            if (align >= 0)
                c.alignment = ui->alignCombo->itemData(align).toInt();
            c.format = text(Format);
            c.footer = text(Footer);
        }
    });
}

// The template decides where the band goes and returns its index, which becomes the selection. The
// last refresh() is needed because change() has redrawn with the former one.
void ReportDesigner::addBand(ReportBand::Type type)
{
    ReportBand band;
    band.type = type;
    band.height = 10;
    // Data bands start with a data set name filled in, Master or Detail; the user can change it in
    // the band properties.
    if (type == ReportBand::Type::MasterData)
        band.dataSet = QStringLiteral("Master");
    else if (type == ReportBand::Type::DetailData)
        band.dataSet = QStringLiteral("Detail");
    int at = -1;
    change([&](ReportTemplate &t) { at = t.addBand(band); });
    m_band = at;
    m_object = -1;
    refresh();
}

void ReportDesigner::addObject(ReportObject::Type type)
{
    // An object needs a band: an empty template gets a title band first, and without a valid
    // selection the first band is used.
    if (m_template.bands.isEmpty())
        addBand(ReportBand::Type::Title);
    if (!selectedBand())
        m_band = 0;
    ReportObject o;
    o.type = type;
    // Sizes in mm: a line starts 50 long and 0 high, which makes it horizontal, other objects 40
    // by 6; a chart is enlarged below.
    o.rect = QRectF(0, 0, type == ReportObject::Type::Line ? 50 : 40, type == ReportObject::Type::Line ? 0 : 6);
    if (type == ReportObject::Type::Chart) {
        o.rect.setSize(QSizeF(80, 50));
        o.chartDataSet = QStringLiteral("Master");
    }
    if (type == ReportObject::Type::Text)
        o.text = QStringLiteral("文本");
    // In the middle of what the canvas shows; in the selected band, below
    // the objects already there unless the middle lies within that band.
    const QPointF middle = ui->canvas->mapToScene(ui->canvas->viewport()->rect().center()) / DesignScene::pixelsPerMm;
    o.rect.moveLeft(DesignScene::snap(middle.x() - o.rect.width() / 2));
    double top = 0;
    if (m_scene->bandAt(middle * DesignScene::pixelsPerMm, &top) == m_band) {
        // Turns the page position into one within the band and centres the object on it: middle at
        // 60 mm, band top at 40 and height 6 give 17 before snapping.
        o.rect.moveTop(DesignScene::snap(middle.y() - top - o.rect.height() / 2));
    } else {
        double y = 0;
        // Only objects sharing some of the new one's horizontal range count, and y ends at their
        // lowest bottom edge: with bottoms at 6 and 14 the object starts at 14. Objects that
        // merely touch at the side are ignored.
        for (const ReportObject &other : m_template.bands.at(m_band).objects)
            if (other.rect.left() < o.rect.right() && other.rect.right() > o.rect.left() && other.rect.bottom() > y)
                y = other.rect.bottom();
        o.rect.moveTop(y);
    }
    // A band too full for the position found pulls the object back up, where it may overlap
    // others.
    o.rect = keptInBand(o.rect, m_band);
    const int band_ = m_band;
    change([&](ReportTemplate &t) { t.bands[band_].objects.append(o); });
    // Appended objects come last in the band, so the new one is found by the count.
    m_object = int(m_template.bands[band_].objects.size()) - 1;
    refresh();
}

void ReportDesigner::deleteSelection()
{
    if (!selectedObject())
        return;
    change([this](ReportTemplate &t) { t.bands[m_band].objects.removeAt(m_object); });
    m_object = -1;
    refresh();
}

void ReportDesigner::selectObject(int band, int object)
{
    m_band = band;
    m_object = object;
    refresh();
}

// Takes the rectangle in page mm as the scene reports it. As the signal is queued, the template
// may have changed meanwhile, so the indexes are checked before use.
void ReportDesigner::setObjectGeometry(int band, int object, const QRectF &pageRectMm)
{
    if (band < 0 || band >= m_template.bands.size() || object < 0 || object >= m_template.bands[band].objects.size())
        return;
    // An object dropped over another band moves into it.
    int target = m_scene->bandAt(pageRectMm.topLeft() * DesignScene::pixelsPerMm);
    // The top left corner decides the band; if it lies over none, the object stays in its own.
    if (target < 0)
        target = band;
    const double top = m_scene->bandTop(target);
    // Objects are stored relative to their band: page y 42 over a band starting at 30 becomes 12.
    const QRectF rect = keptInBand(pageRectMm.translated(0, -top), target);
    change([&](ReportTemplate &t) {
        ReportObject o = t.bands[band].objects[object];
        o.rect = rect;
        // Within the same band the object keeps its place in the list; in another band it goes to
        // the end, and m_object is worked out to match below.
        if (target == band) {
            t.bands[band].objects[object] = o;
        } else {
            t.bands[band].objects.removeAt(object);
            t.bands[target].objects.append(o);
        }
    });
    m_band = target;
    m_object = target == band ? object : int(m_template.bands[target].objects.size()) - 1;
    // Needed even when change() found no difference: an item dragged beyond the limits and brought
    // back to its old place must be redrawn there.
    refresh();
}

// An object prints only inside its band and the page's printable width.
QRectF ReportDesigner::keptInBand(QRectF rect, int band) const
{
    // Moves the rectangle without resizing it. With a printable width of 190, an object 40 wide at
    // 170 goes to 150. One larger than the space gets position 0, as qMax keeps the upper bound
    // from falling below the lower.
    const double width = m_template.page.printableRect().width();
    const double height = m_template.bands.at(band).height;
    rect.moveLeft(qBound(0.0, rect.left(), qMax(0.0, width - rect.width())));
    rect.moveTop(qBound(0.0, rect.top(), qMax(0.0, height - rect.height())));
    return rect;
}

void ReportDesigner::setObjectText(const QString &text)
{
    if (!selectedObject())
        return;
    change([this, &text](ReportTemplate &t) { t.bands[m_band].objects[m_object].text = text; });
}

// Adds an object showing the field at the point of the drop, its top left corner there; a drop
// outside the bands is ignored. Page y 47 over a band starting at 40 gives 7 before snapping.
void ReportDesigner::dropField(const QPointF &pageMm, const QString &reference)
{
    double top = 0;
    const int band = m_scene->bandAt(pageMm * DesignScene::pixelsPerMm, &top);
    if (band < 0)
        return;
    ReportObject o;
    o.text = reference;
    o.rect = keptInBand(QRectF(DesignScene::snap(pageMm.x()), DesignScene::snap(pageMm.y() - top), 40, 6), band);
    change([&](ReportTemplate &t) { t.bands[band].objects.append(o); });
    m_band = band;
    m_object = int(m_template.bands[band].objects.size()) - 1;
    refresh();
}

void ReportDesigner::editExpression()
{
    ReportObject *o = selectedObject();
    if (!o)
        return;
    ExpressionEditor editor(o->text, fields(), this);
    // The object pointer is not used after the dialog; setObjectText() looks the selection up
    // again.
    if (Vel::DialogService::exec(&editor) == QDialog::Accepted)
        setObjectText(editor.text());
}

void ReportDesigner::chooseFont()
{
    ReportObject *o = selectedObject();
    if (!o)
        return;
    QFontDialog dialog(this);
    QFont font(o->fontFamily);
    font.setPointSizeF(o->fontSize);
    font.setBold(o->bold);
    font.setItalic(o->italic);
    dialog.setCurrentFont(font);
    if (Vel::DialogService::exec(&dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    // The object is reached through the indexes again, so family, size and style change together
    // as one undo step.
    change([this, &chosen](ReportTemplate &t) {
        ReportObject &obj = t.bands[m_band].objects[m_object];
        obj.fontFamily = chosen.family();
        // pointSizeF() is -1 for a font sized in pixels; the old size is kept then.
        obj.fontSize = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : obj.fontSize;
        obj.bold = chosen.bold();
        obj.italic = chosen.italic();
    });
}

void ReportDesigner::loadPicture()
{
    if (!selectedObject())
        return;
    const QString file = Vel::DialogService::openFileName(QStringLiteral("载入图片"), ReportExport::startFolder(),
                                                          QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp)"), this);
    if (file.isEmpty())
        return;
    QFile in(file);
    // The size is tested first, so an oversized file is not read into memory.
    if (in.size() > maxPictureFile || !in.open(QIODevice::ReadOnly)) {
        Vel::DialogService::error(QStringLiteral("无法载入图片“%1”：文件过大或无法读取").arg(file), this);
        return;
    }
    const QByteArray bytes = in.readAll();
    // Decoding serves only as a test; the template stores the file's own bytes, not a converted
    // image.
    if (QImage::fromData(bytes).isNull()) {
        Vel::DialogService::error(QStringLiteral("“%1”不是可识别的图片").arg(file), this);
        return;
    }
    change([this, &bytes](ReportTemplate &t) {
        ReportObject &o = t.bands[m_band].objects[m_object];
        o.picture = bytes;
        // Cleared in the same step as the picture is set, so one undo brings back both the former
        // picture and the text.
        o.text.clear();
    });
}

void ReportDesigner::changePageSetup()
{
    PageSetupDialog dialog(m_template.page, this);
    if (Vel::DialogService::exec(&dialog) == QDialog::Accepted)
        change([&dialog](ReportTemplate &t) { t.page = dialog.pageSetup(); });
}

// Shows the layout as it stands in the designer, unsaved edits included.
void ReportDesigner::preview()
{
    // The preview prints the data the report was opened with.
    Report report(m_template);
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it)
        report.setDataSet(it.key(), it.value());
    report.showPreview(this);
}

// Returns true only if the handler reports success; without a handler it returns false. A blank
// name is refused before the handler is called.
bool ReportDesigner::save()
{
    if (m_template.name.trimmed().isEmpty()) {
        Vel::DialogService::message(Vel::DialogService::Kind::Warning, QStringLiteral("请输入报表名称！"),
                                    QMessageBox::Ok, QMessageBox::Ok, this);
        ui->reportNameEdit->setFocus();
        return false;
    }
    QString name = m_template.name;
    // Starts as true when a handler is set and is handed to it, so a handler that does nothing
    // with it counts as having saved.
    bool saved = bool(m_saveHandler);
    if (m_saveHandler)
        m_saveHandler(name, false, saved);
    // The handler may settle on another name, which is taken over here.
    m_template.name = name;
    // The undo history stays, so steps made before saving can still be undone.
    if (saved) {
        m_modified = false;
        ui->statusLabel->setText(QStringLiteral("已保存"));
    }
    return saved;
}

// Writes a copy of the template to a file. The modified mark is left alone, so closing still asks
// about changes not saved through save().
bool ReportDesigner::saveAs()
{
    const QString file = Vel::DialogService::saveFileName(QStringLiteral("另存为"), ReportExport::startFolder(),
                                                          QStringLiteral("报表模板 (*.rmf)"), QStringLiteral("rmf"), this,
                                                          m_template.name);
    if (file.isEmpty())
        return false;
    QSaveFile out(file);
    // QSaveFile replaces the target on commit(), so an existing file stays intact when writing
    // fails.
    if (!out.open(QIODevice::WriteOnly) || out.write(m_template.save()) < 0 || !out.commit()) {
        Vel::DialogService::error(QStringLiteral("无法写入文件“%1”：%2").arg(file, out.errorString()), this);
        return false;
    }
    QString name = m_template.name;
    bool saved = true;
    // The second argument, true here and false in save(), tells the handler which of the two
    // commands ran.
    if (m_saveHandler)
        m_saveHandler(name, true, saved);
    return true;
}

void ReportDesigner::reject()
{
    if (m_modified) {
        const auto answer = Vel::DialogService::message(Vel::DialogService::Kind::Question,
                                                        QStringLiteral("报表已修改，是否保存？"),
                                                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                        QMessageBox::Cancel, this);
        // Cancel keeps the dialog open, and so does Yes when saving fails, so the edits are not
        // lost. No closes without calling the handler.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::reject();
}

} // namespace Rpt
