/*
 * Turns a template's bands and the rows of its data sets into positioned page items. render()
 * hands the bands to a Pass, which parses their expressions once and then runs the layout once or
 * twice. A run walks the master rows, closing and opening groups and nesting matching detail rows,
 * and sends these bands through place(), which breaks pages, and emitBand(), which makes the
 * items. Expressions call back into the same Pass for fields, variables and totals, so they see
 * whatever row, line and page are current. The order of setting the row, placing and accumulating
 * therefore decides what is printed.
 */
#include "ReportRenderer.h"

#include "ChineseMoney.h"
#include "DataSet.h"
#include "Expression.h"
#include "ExpressionContext.h"
#include "RenderCancelled.h"
#include "ReportError.h"
#include "TextExpression.h"
#include "ValueFormat.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace Rpt {

namespace {

// A chart takes the first 500 rows of its set; later rows are left out without an error.
constexpr int maxChartPoints = 500;
// A picture above 8388608 bytes loses its data, but its item stays on the page, so a frame around
// it is kept.
constexpr qsizetype maxPictureBytes = 8 * 1024 * 1024;
const QString pageVariable = QStringLiteral("Page#");
// Serves both to answer the variable and to detect in compile() that a counting run is needed, so
// both go by one spelling.
const QString totalPagesVariable = QStringLiteral("TotalPages#");

// Running totals for one aggregate call. The same call written in two bands gets two accumulators,
// because each is reset according to the type of its own band.
struct Accumulator
{
    Expression::AggregateCall call;
    Expression expression; // the expression that holds the call
    ReportBand::Type scope;
    bool ofMasterRow = false; // a data band's aggregate over its detail rows
    double sum = 0;
    int count = 0;
    // Invalid until a first value arrives, which is how accumulate() knows to take that value
    // without comparing.
    QVariant min, max;

    void reset()
    {
        sum = 0;
        count = 0;
        min = max = QVariant();
    }
};

// An object with its expressions already parsed, so that a band repeated for thousands of rows is
// parsed once. The pointer leads into the band list given to Pass, which must stay unchanged while
// the Pass lives.
struct CompiledObject
{
    const ReportObject *object = nullptr;
    TextExpression text;   // Text, RichText
    Expression value;      // ChineseMoney, CheckBox, Picture, Chart
    TextExpression label;  // Chart
    quint16 style = 0;
};

struct CompiledBand
{
    const ReportBand *band = nullptr;
    // Null for a band that takes no data or names no set; such a band is not walked.
    const DataSet *dataSet = nullptr;
    Expression group;
    QList<CompiledObject> objects;
};

QString bandWhere(const ReportBand &band)
{
    return ReportBand::typeCaption(band.type);
}

} // namespace

// State of one layout, shared by the counting run and the real one. It keeps references to its
// constructor arguments, so they must outlive it. The compiled bands do not change after
// construction, which keeps the pointers from find() and findAll() valid during a run.
class ReportRenderer::Pass : public ExpressionContext
{
public:
    Pass(const ReportTemplate &t, const QList<ReportBand> &bands, const QHash<QString, const DataSet *> &sets,
         const Limits &limits, const Progress &progress)
        : m_template(t)
        , m_bands(bands)
        , m_sets(sets)
        , m_limits(limits)
        , m_progress(progress)
        , m_deadline(limits.maxTime)
    {
        m_result.page = t.page;
        m_printable = t.page.printableRect();
        for (const ReportBand &band : m_bands)
            compile(band);
    }

    bool usesTotalPages() const { return m_usesTotalPages; }

    // countOnly: the pages only, each left empty; what an object shows
    // never moves a band, so they are as many as a full run makes.
    PreparedReport run(int totalPages, bool countOnly = false)
    {
        m_totalPages = totalPages;
        m_countOnly = countOnly;
        // Only the pages go: the style table filled by compile() must survive, since the compiled
        // objects hold indexes into it.
        m_result.pages.clear();
        m_bytes = 0;
        m_rowsDone = 0;
        for (Accumulator &a : m_accumulators)
            a.reset();

        const CompiledBand *master = find(ReportBand::Type::MasterData);
        // A page is opened before any row is read, so an empty data set still gives one page with
        // its header, title and footer.
        startPage(true);
        if (master && master->dataSet)
            walkMaster(*master);
        if (const CompiledBand *summary = find(ReportBand::Type::Summary))
            place(*summary);
        finishPage();
        return m_result;
    }

    // ExpressionContext
    QVariant field(const QString &dataSet, const QString &field) const override
    {
        const DataSet *set = dataSetNamed(dataSet);
        if (!set)
            throw ReportError(QStringLiteral("未知的数据集“%1”").arg(dataSet));
        const int index = set->fieldIndex(field);
        if (index < 0)
            throw ReportError(QStringLiteral("数据集“%1”没有字段“%2”").arg(dataSet, field));
        // A set without a current row is read at its first row, and an empty set gives a null
        // value instead of an error.
        const int row = m_rows.value(set, 0);
        return row < set->rowCount() ? set->value(row, index) : QVariant();
    }

    QVariant variable(const QString &name) const override
    {
        // startPage() appends the page before it emits anything, so the number of pages so far is
        // the current page, counted from 1.
        if (name.compare(pageVariable, Qt::CaseInsensitive) == 0)
            return double(m_result.pages.size());
        // Without a total from a counting run, the pages begun so far stand in for it.
        if (name.compare(totalPagesVariable, Qt::CaseInsensitive) == 0)
            return double(m_totalPages > 0 ? m_totalPages : m_result.pages.size());
        if (name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
            return double(m_line);
        if (name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0)
            return QDate::currentDate();
        if (name.compare(QLatin1String("Time"), Qt::CaseInsensitive) == 0)
            return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
        throw ReportError(QStringLiteral("未知的变量“%1”").arg(name));
    }

    // Finds the accumulator by the identity of the call, not by its text. With no values taken,
    // Sum and Count give 0 while Avg, Min and Max give null. For 4 and 8, Sum is 12 and Avg is 12
    // / 2 = 6.
    QVariant aggregate(const void *key) const override
    {
        for (const Accumulator &a : m_accumulators) {
            if (a.call.key != key)
                continue;
            switch (a.call.function) {
            case Expression::Aggregate::Sum:
                return a.sum;
            case Expression::Aggregate::Count:
                return double(a.count);
            case Expression::Aggregate::Avg:
                return a.count ? QVariant(a.sum / a.count) : QVariant();
            case Expression::Aggregate::Min:
                return a.min;
            case Expression::Aggregate::Max:
                return a.max;
            }
        }
        return {};
    }

private:
    const DataSet *dataSetNamed(const QString &name) const
    {
        // Compared one by one, because the hash is keyed by the exact spelling and a lookup in it
        // would miss a name in another case.
        for (auto it = m_sets.cbegin(); it != m_sets.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        return nullptr;
    }

    // Resolves names and parses expressions before any page exists, so a band with an unknown data
    // set stops the layout at once. An empty set name is accepted and leaves the band without
    // data.
    void compile(const ReportBand &band)
    {
        CompiledBand cb;
        cb.band = &band;
        if (band.isDataBand()) {
            cb.dataSet = dataSetNamed(band.dataSet);
            if (!cb.dataSet && !band.dataSet.isEmpty())
                throw ReportError(QStringLiteral("%1栏使用了未知的数据集“%2”").arg(bandWhere(band), band.dataSet));
        }
        if (band.type == ReportBand::Type::GroupHeader && !band.group.isEmpty())
            cb.group = Expression::parse(band.group);
        for (const ReportObject &o : band.objects) {
            CompiledObject co;
            co.object = &o;
            TextStyle style{o.fontFamily, o.fontSize, o.bold, o.italic, o.alignment, o.wordWrap};
            co.style = m_result.styleIndex(style);
            QList<Expression> expressions;
            switch (o.type) {
            case ReportObject::Type::Text:
            case ReportObject::Type::RichText:
                co.text = TextExpression::parse(o.text);
                expressions = co.text.expressions();
                break;
            case ReportObject::Type::Chart:
                co.label = TextExpression::parse(o.chartLabel);
                // chartData() uses this set without checking it for null, so an unknown name has
                // to be refused here.
                if (!dataSetNamed(o.chartDataSet))
                    throw ReportError(QStringLiteral("图表使用了未知的数据集“%1”").arg(o.chartDataSet));
                [[fallthrough]];
            case ReportObject::Type::ChineseMoney:
            case ReportObject::Type::CheckBox:
            case ReportObject::Type::Picture:
                if (!o.text.trimmed().isEmpty())
                    co.value = Expression::parse(stripBrackets(o.text));
                expressions << co.value;
                break;
            default:
                break;
            }
            for (const Expression &e : std::as_const(expressions)) {
                m_usesTotalPages = m_usesTotalPages || e.usesVariable(totalPagesVariable);
                // Chart expressions get no accumulators; chartData() evaluates them for the rows
                // of the chart's own set.
                if (o.type != ReportObject::Type::Chart)
                    addAccumulators(e, band);
            }
            cb.objects << co;
        }
        m_compiled << cb;
    }

    // "[expr]" and "expr" mean the same for a one-expression object.
    static QString stripBrackets(const QString &text)
    {
        const QString t = text.trimmed();
        // Strips only a single enclosing pair: "[Price]" becomes "Price", while "[A]+[B]" has two
        // opening brackets and stays whole.
        return t.startsWith(u'[') && t.endsWith(u']') && t.count(u'[') == 1 ? t.mid(1, t.size() - 2) : t;
    }

    void addAccumulators(const Expression &e, const ReportBand &band)
    {
        const QString masterSet = [&] {
            for (const ReportBand &b : m_bands)
                if (b.type == ReportBand::Type::MasterData)
                    return b.dataSet;
            return QString();
        }();
        for (const Expression::AggregateCall &call : e.aggregates()) {
            Accumulator a;
            a.call = call;
            a.expression = e;
            a.scope = band.type;
            // A call that names no set counts the band's own rows in the master band, and the
            // master rows in any other band.
            if (a.call.dataSet.isEmpty())
                a.call.dataSet = band.type == ReportBand::Type::MasterData ? band.dataSet : masterSet;
            // A master band that totals another set wants the figure for its own detail rows. Such
            // a total is filled before the band is placed, not row by row as the walk goes on.
            a.ofMasterRow = band.type == ReportBand::Type::MasterData
                            && a.call.dataSet.compare(band.dataSet, Qt::CaseInsensitive) != 0;
            m_accumulators << a;
        }
    }

    const CompiledBand *find(ReportBand::Type type) const
    {
        for (const CompiledBand &b : m_compiled)
            if (b.band->type == type)
                return &b;
        return nullptr;
    }

    // Keeps the template's order, which walkMaster() reads as outermost group first.
    QList<const CompiledBand *> findAll(ReportBand::Type type) const
    {
        QList<const CompiledBand *> list;
        for (const CompiledBand &b : m_compiled)
            if (b.band->type == type)
                list << &b;
        return list;
    }

    // For each master row: closes the groups that ended, opens the new ones, fills the detail
    // totals, places the row and then its details. Expressions read the current row through
    // m_rows, so it has to be set before each of these steps.
    void walkMaster(const CompiledBand &master)
    {
        const QList<const CompiledBand *> headers = findAll(ReportBand::Type::GroupHeader);
        QList<const CompiledBand *> footers = findAll(ReportBand::Type::GroupFooter);
        const QList<const CompiledBand *> details = findAll(ReportBand::Type::DetailData);
        const DataSet *set = master.dataSet;
        QVariantList groupValues(headers.size());
        const int rows = set->rowCount();
        m_rowCount = rows;
        for (int r = 0; r < rows; ++r) {
            m_rowsDone = r;
            m_rows[set] = r;
            // The outermost level whose value differs from the open group, or the number of levels
            // when none does. The first row gives 0, which opens every group.
            int changed = r == 0 ? 0 : int(headers.size());
            for (int g = 0; g < headers.size() && changed == headers.size(); ++g)
                if (headers[g]->group.evaluate(*this) != groupValues[g])
                    changed = g;
            if (r > 0 && changed < headers.size()) {
                // The footers belong to the group just ended, so they must read its last row and
                // not the one that began the next group.
                m_rows[set] = r - 1;
                closeGroups(footers, changed, int(headers.size()));
                m_rows[set] = r;
            }
            // Every level inside the changed one opens again, even if its own value is the same:
            // with groups by region and city, a new region repeats the city header too.
            for (int g = changed; g < headers.size(); ++g) {
                groupValues[g] = headers[g]->group.evaluate(*this);
                resetScope(ReportBand::Type::GroupHeader);
                resetScope(ReportBand::Type::GroupFooter);
                place(*headers[g]);
            }
            m_line = r + 1;
            // Must come before the master band is placed, since that band may print totals of
            // details that are laid out after it.
            precomputeDetailAggregates(master, details);
            place(master);
            // Counted after placing: if place() breaks the page, the old page's footer is printed
            // and the page totals are reset first, so the row counts for the page it stands on.
            accumulate(set, false);
            for (const CompiledBand *detail : details)
                walkDetail(master, *detail);
        }
        // No later row will close the last groups, so they are closed here; without rows none was
        // opened.
        if (rows > 0)
            closeGroups(footers, 0, int(headers.size()));
    }

    void closeGroups(const QList<const CompiledBand *> &footers, int from, int levels)
    {
        // Footers close from the innermost group outwards; with fewer footers
        // than headers, footer i belongs to the innermost groups.
        for (int g = levels - 1; g >= from; --g) {
            // With 3 headers and 1 footer, level 2 gives 1 - (3 - 2) = 0 and places the footer,
            // while level 1 gives -1 and has none.
            const int f = int(footers.size()) - (levels - g);
            if (f >= 0)
                place(*footers[f]);
        }
    }

    // Rows of the detail set that belong to the current master row. Without both key names every
    // row belongs to it, and without a data set there are none.
    QList<int> detailRows(const CompiledBand &master, const CompiledBand &detail) const
    {
        QList<int> list;
        if (!detail.dataSet)
            return list;
        const ReportBand &b = *detail.band;
        int detailField = -1;
        QVariant key;
        if (!b.detailKey.isEmpty() && !b.masterKey.isEmpty()) {
            detailField = detail.dataSet->fieldIndex(b.detailKey);
            if (detailField < 0)
                throw ReportError(QStringLiteral("数据集“%1”没有字段“%2”").arg(b.dataSet, b.detailKey));
            // Read through field(), so m_rows must already point at the master row being laid out.
            key = field(master.band->dataSet, b.masterKey);
        }
        for (int d = 0; d < detail.dataSet->rowCount(); ++d)
            if (detailField < 0 || detail.dataSet->value(d, detailField).toString() == key.toString())
                list << d;
        return list;
    }

    void walkDetail(const CompiledBand &master, const CompiledBand &detail)
    {
        const QList<int> rows = detailRows(master, detail);
        for (int i = 0; i < rows.size(); ++i) {
            m_rows[detail.dataSet] = rows[i];
            // Line numbers start again at 1 for the details of each master row.
            m_line = i + 1;
            place(detail);
            accumulate(detail.dataSet, false);
        }
    }

    // Goes through the detail rows once ahead of their layout, only to fill the totals shown in
    // the master band. When the master band has no such totals, this extra walk is skipped.
    void precomputeDetailAggregates(const CompiledBand &master, const QList<const CompiledBand *> &details)
    {
        bool any = false;
        for (Accumulator &a : m_accumulators)
            if (a.ofMasterRow) {
                a.reset();
                any = true;
            }
        if (!any)
            return;
        for (const CompiledBand *detail : details) {
            for (int row : detailRows(master, *detail)) {
                m_rows[detail->dataSet] = row;
                accumulate(detail->dataSet, true);
            }
        }
    }

    // Adds the current row of the set to its accumulators; the caller must have set that row in
    // m_rows. The flag selects either the totals filled ahead for a master row or the ones that
    // grow with the walk, so that a detail row is not added twice to one accumulator.
    void accumulate(const DataSet *set, bool ofMasterRow)
    {
        for (Accumulator &a : m_accumulators) {
            if (a.ofMasterRow != ofMasterRow || dataSetNamed(a.call.dataSet) != set)
                continue;
            const QVariant v = a.expression.evaluateArgument(a.call, *this);
            // Count takes rows with a null value too; the other functions pass over them, so Avg
            // of 10, null and 20 is 30 / 2 = 15.
            if (a.call.function != Expression::Aggregate::Count && (v.isNull() || !v.isValid()))
                continue;
            ++a.count;
            if (a.call.function == Expression::Aggregate::Sum || a.call.function == Expression::Aggregate::Avg) {
                bool ok = false;
                const double d = ValueFormat::toNumber(v, &ok);
                if (!ok)
                    throw ReportError(QStringLiteral("表达式“%1”有误：“%2”不是数字").arg(a.expression.text(), v.toString()));
                a.sum += d;
            }
            if (!a.min.isValid() || lessThan(v, a.min))
                a.min = v;
            if (!a.max.isValid() || lessThan(a.max, v))
                a.max = v;
        }
    }

    // Compares as numbers when both values read as numbers, otherwise as text. Text order would
    // put "10" before "9".
    static bool lessThan(const QVariant &a, const QVariant &b)
    {
        bool okA = false, okB = false;
        const double x = ValueFormat::toNumber(a, &okA), y = ValueFormat::toNumber(b, &okB);
        if (okA && okB)
            return x < y;
        return ValueFormat::toText(a) < ValueFormat::toText(b);
    }

    void resetScope(ReportBand::Type scope)
    {
        // Totals of a master row's details are left alone here; precomputeDetailAggregates()
        // resets them for each row.
        for (Accumulator &a : m_accumulators)
            if (a.scope == scope && !a.ofMasterRow)
                a.reset();
    }

    double footerHeight() const
    {
        const CompiledBand *footer = find(ReportBand::Type::PageFooter);
        return footer ? footer->band->height : 0;
    }

    // Between bands: the time limit, and the user's chance to stop.
    void checkpoint()
    {
        if (m_deadline.hasExpired())
            throw ReportError(QStringLiteral("报表生成超过 %1 秒，已停止；请检查模板或缩小数据范围")
                                  .arg(double(m_limits.maxTime.count()) / 1000.0));
        if (m_progress && !m_progress(int(m_result.pages.size()), m_rowsDone, m_rowCount))
            throw RenderCancelled();
    }

    void startPage(bool first)
    {
        // Checked before the page is appended, so exactly maxPages pages are allowed and the next
        // one stops the layout. It also ends a layout that would never stop breaking pages.
        if (m_result.pages.size() >= m_limits.maxPages)
            throw ReportError(QStringLiteral("报表超过 %1 页，已停止；请检查模板的布局或缩小数据范围")
                                  .arg(m_limits.maxPages));
        m_result.pages.append(Page());
        m_y = m_printable.top();
        m_pageBodyTop = m_y;
        // Page totals begin anew on each page, before its header is emitted.
        resetScope(ReportBand::Type::PageHeader);
        resetScope(ReportBand::Type::PageFooter);
        if (const CompiledBand *header = find(ReportBand::Type::PageHeader))
            emitBand(*header);
        if (first)
            if (const CompiledBand *title = find(ReportBand::Type::Title))
                emitBand(*title);
        if (const CompiledBand *columns = find(ReportBand::Type::ColumnHeader))
            emitBand(*columns);
    }

    void finishPage()
    {
        if (const CompiledBand *footer = find(ReportBand::Type::PageFooter)) {
            // The footer sits at the foot of the printable area however far the body came; place()
            // has kept that height free.
            m_y = m_printable.bottom() - footer->band->height;
            emitBand(*footer);
        }
    }

    // Puts a band at the current height, first breaking the page if it would run into the page
    // footer. With the printable bottom at 280 and a footer of 10, a band of 8 at 265 would end at
    // 273, past 270, and moves to the next page. The small tolerance keeps rounding from pushing
    // out a band that fits exactly.
    void place(const CompiledBand &band)
    {
        checkpoint();
        const double bottom = m_printable.bottom() - footerHeight();
        // A band taller than a whole page is clipped rather than paged forever.
        if (m_y + band.band->height > bottom + 1e-6 && m_y > m_pageBodyTop + 1e-6) {
            finishPage();
            startPage(false);
        }
        emitBand(band);
    }

    void emitBand(const CompiledBand &band)
    {
        // The body starts below the last of these bands. place() compares against this to tell
        // whether the page already holds body content, since a break before any would gain no
        // room.
        if (band.band->type == ReportBand::Type::PageHeader || band.band->type == ReportBand::Type::Title
            || band.band->type == ReportBand::Type::ColumnHeader)
            m_pageBodyTop = m_y + band.band->height;
        for (const CompiledObject &co : band.objects)
            emitObject(co, m_printable.left(), m_y);
        m_y += band.band->height;
    }

    void emitObject(const CompiledObject &co, double x, double y)
    {
        // Returns before anything is evaluated, so the counting run costs little and leaves the
        // byte count at zero; heights come from the bands alone.
        if (m_countOnly)
            return;
        const ReportObject &o = *co.object;
        PageItem item;
        item.rect = o.rect.translated(x, y);
        item.style = co.style;
        item.frame = quint8(o.frame);
        item.frameWidth = float(o.frameWidth);
        switch (o.type) {
        case ReportObject::Type::Text:
            item.text = co.text.evaluate(*this, o.format);
            // An empty text without a frame would show nothing, so it takes no space in the
            // result; with a frame the box must still be drawn.
            if (item.text.isEmpty() && !item.frame)
                return;
            break;
        case ReportObject::Type::RichText:
            item.type = PageItem::Type::RichText;
            item.text = co.text.evaluateHtml(*this, o.format);
            break;
        case ReportObject::Type::ChineseMoney: {
            bool ok = false;
            const QVariant v = co.value.evaluate(*this);
            if (v.isNull() || v.toString().trimmed().isEmpty())
                break; // a total not computed yet (NULL) has no words
            const double amount = ValueFormat::toNumber(v, &ok);
            if (!ok)
                throw ReportError(QStringLiteral("表达式“%1”有误：“%2”不是金额").arg(co.value.text(), v.toString()));
            try {
                item.text = ChineseMoney::words(amount);
            } catch (const ReportError &e) {
                throw ReportError(QStringLiteral("表达式“%1”有误：%2").arg(co.value.text(), e.message()));
            }
            break;
        }
        case ReportObject::Type::CheckBox: {
            item.type = PageItem::Type::CheckBox;
            const QVariant v = co.value.evaluate(*this);
            bool ok = false;
            const double d = ValueFormat::toNumber(v, &ok);
            // A boolean counts as it is, a number when it is not zero, and other text when it is
            // not empty.
            item.checked = v.typeId() == QMetaType::Bool ? v.toBool() : ok ? d != 0 : !v.toString().isEmpty();
            break;
        }
        case ReportObject::Type::Line:
            item.type = PageItem::Type::Line;
            break;
        case ReportObject::Type::Frame:
            item.type = PageItem::Type::Frame;
            item.frame = ReportObject::AllSides;
            break;
        case ReportObject::Type::Picture:
            item.type = PageItem::Type::Picture;
            // Without an expression the picture stored in the template is used; otherwise the
            // expression supplies the bytes.
            item.data = co.value.text().isEmpty() ? o.picture : co.value.evaluate(*this).toByteArray();
            if (item.data.size() > maxPictureBytes)
                item.data.clear();
            break;
        case ReportObject::Type::Chart:
            item.type = PageItem::Type::Chart;
            item.data = chartData(co);
            break;
        }
        // An estimate of what the item takes: the item itself, 2 bytes for each UTF-16 unit of
        // text and the picture or chart data. Checked before the item is added.
        m_bytes += qsizetype(sizeof(PageItem)) + item.text.size() * qsizetype(sizeof(QChar)) + item.data.size();
        if (m_bytes > m_limits.maxBytes)
            throw ReportError(QStringLiteral("报表内容超过 %1 MB，已停止；请检查模板或缩小数据范围")
                                  .arg(m_limits.maxBytes / (1024 * 1024)));
        m_result.pages.last().items.append(std::move(item));
    }

    QByteArray chartData(const CompiledObject &co)
    {
        const DataSet *set = dataSetNamed(co.object->chartDataSet);
        // The chart moves the current row of its set, which may be the one being walked, so the
        // row is put back for the objects that follow.
        const int saved = m_rows.value(set, 0);
        QJsonArray labels, values;
        for (int r = 0; r < set->rowCount() && r < maxChartPoints; ++r) {
            m_rows[set] = r;
            bool ok = false;
            const double v = ValueFormat::toNumber(co.value.evaluate(*this), &ok);
            labels.append(co.label.evaluate(*this));
            // A value that is not a number is plotted as 0, so that labels and values keep the
            // same length and stay paired.
            values.append(ok ? v : 0);
        }
        m_rows[set] = saved;
        return QJsonDocument(QJsonObject{{QStringLiteral("kind"), int(co.object->chartKind)},
                                         {QStringLiteral("labels"), labels},
                                         {QStringLiteral("values"), values}})
            .toJson(QJsonDocument::Compact);
    }

    const ReportTemplate &m_template;
    const QList<ReportBand> &m_bands;
    const QHash<QString, const DataSet *> &m_sets;
    const Limits &m_limits;
    const Progress &m_progress;
    const QDeadlineTimer m_deadline; // for both passes
    QList<CompiledBand> m_compiled;
    QList<Accumulator> m_accumulators;
    // The row each data set stands on, through which field() reads. Keyed by the set itself, so a
    // set registered under two names has one position.
    QHash<const DataSet *, int> m_rows;
    PreparedReport m_result;
    QRectF m_printable;
    // Where the next band goes, in page coordinates; it grows downwards.
    double m_y = 0;
    double m_pageBodyTop = 0;
    int m_line = 0;
    int m_totalPages = 0;
    int m_rowsDone = 0;
    int m_rowCount = 0;
    qsizetype m_bytes = 0;
    bool m_usesTotalPages = false;
    bool m_countOnly = false;
};

ReportRenderer::ReportRenderer(const ReportTemplate &report)
    : m_template(report)
{
}

ReportRenderer::~ReportRenderer() = default;

void ReportRenderer::setDataSet(const QString &name, const DataSet *dataSet)
{
    m_dataSets.insert(name, dataSet);
}

PreparedReport ReportRenderer::render()
{
    // Must stay alive as long as the Pass, which points into these bands and their objects.
    const QList<ReportBand> bands = m_template.layoutBands();
    Pass pass(m_template, bands, m_dataSets, m_limits, m_progress);
    if (!pass.usesTotalPages())
        return pass.run(0);
    // The total is known only once all pages are laid out, so a first run counts them and the
    // second prints with that number. Both share one time limit, and the progress callback sees
    // the pages and rows start over.
    return pass.run(int(pass.run(0, true).pages.size()));
}

} // namespace Rpt
