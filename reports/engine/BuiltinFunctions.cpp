/*
 * Builds the table of functions that report expressions can call. Each entry joins a name, a
 * category, a help text, a string of argument kinds and the code to run. The expression evaluator
 * converts the arguments by their kinds before the call, so the lambdas read them without
 * checking. Entries with an empty callable are worked out by the parser and evaluator themselves.
 */
#include "BuiltinFunctions.h"

#include "ChineseMoney.h"
#include "ReportError.h"
#include "ValueFormat.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

namespace Rpt {

namespace {

// These strings are initialised at program start, so builtinFunctions must not be called from the
// static initialiser of another source file.
const QString textCategory = QStringLiteral("字符串");
const QString mathCategory = QStringLiteral("数学");
const QString dateCategory = QStringLiteral("日期时间");
const QString formatCategory = QStringLiteral("格式");
const QString otherCategory = QStringLiteral("其它");
const QString aggregateCategory = QStringLiteral("统计");

// Halves go away from zero: 1.25 to one decimal becomes 12.5, then 13, then 1.3, and -1.25 becomes
// -1.3. Negative decimals round before the point: 1234 with -2 gives 1200.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

// One letter of the kinds string stands for one argument: S text, N number, D date, V unchanged. A
// lower-case letter converts alike but marks an argument that may be left out, so ROUND looks at
// the size of its list before reading the second one. The parser checks the number of arguments,
// which is what allows the plain indexing.
QList<FunctionInfo> builtinFunctions()
{
    using Args = QVariantList;
    // Counts, positions and date parts are returned as double, the same type as number constants
    // in an expression. POS turns indexOf's -1 into 0. INT cuts towards zero and FRAC keeps the
    // sign, so -2.7 splits into -2 and about -0.7, which add up again. IIF and the aggregates need
    // more than ready values, one a choice of branch and the others a range of rows, so they have
    // no callable.
    return {
        {QStringLiteral("UPPER"), textCategory, QStringLiteral("UPPER(<文本>) 转为大写"), QStringLiteral("S"),
         [](const Args &a) { return QVariant(a[0].toString().toUpper()); }},
        {QStringLiteral("LOWER"), textCategory, QStringLiteral("LOWER(<文本>) 转为小写"), QStringLiteral("S"),
         [](const Args &a) { return QVariant(a[0].toString().toLower()); }},
        {QStringLiteral("TRIM"), textCategory, QStringLiteral("TRIM(<文本>) 去掉首尾空格"), QStringLiteral("S"),
         [](const Args &a) { return QVariant(a[0].toString().trimmed()); }},
        {QStringLiteral("LENGTH"), textCategory, QStringLiteral("LENGTH(<文本>) 文本的字符数"), QStringLiteral("S"),
         [](const Args &a) { return QVariant(double(a[0].toString().size())); }},
        {QStringLiteral("COPY"), textCategory, QStringLiteral("COPY(<文本>,<起始位置>,<长度>) 取子串，位置从 1 起"),
         QStringLiteral("SNN"),
         [](const Args &a) {
             // Positions count from 1: COPY('ABCDE',2,3) starts at index 1 and gives BCD. A start
             // of 0 or less is read as the first character, without shortening the length. A
             // negative length is raised to 0, because mid() would take it as everything up to the
             // end.
             const qsizetype from = qMax<qsizetype>(0, qsizetype(a[1].toDouble()) - 1);
             return QVariant(a[0].toString().mid(from, qMax<qsizetype>(0, qsizetype(a[2].toDouble()))));
         }},
        {QStringLiteral("POS"), textCategory, QStringLiteral("POS(<子串>,<文本>) 子串的位置，没有为 0"),
         QStringLiteral("SS"), [](const Args &a) { return QVariant(double(a[1].toString().indexOf(a[0].toString()) + 1)); }},
        {QStringLiteral("ROUND"), mathCategory, QStringLiteral("ROUND(<数值>[,<小数位>]) 四舍五入"), QStringLiteral("Nn"),
         [](const Args &a) { return QVariant(roundTo(a[0].toDouble(), a.size() > 1 ? int(a[1].toDouble()) : 0)); }},
        {QStringLiteral("ABS"), mathCategory, QStringLiteral("ABS(<数值>) 绝对值"), QStringLiteral("N"),
         [](const Args &a) { return QVariant(std::abs(a[0].toDouble())); }},
        {QStringLiteral("INT"), mathCategory, QStringLiteral("INT(<数值>) 整数部分"), QStringLiteral("N"),
         [](const Args &a) { return QVariant(std::trunc(a[0].toDouble())); }},
        {QStringLiteral("FRAC"), mathCategory, QStringLiteral("FRAC(<数值>) 小数部分"), QStringLiteral("N"),
         [](const Args &a) { return QVariant(a[0].toDouble() - std::trunc(a[0].toDouble())); }},
        {QStringLiteral("FORMATFLOAT"), formatCategory,
         QStringLiteral("FORMATFLOAT(<格式>,<数值>) 按格式写数值，如 '#,##0.00'"), QStringLiteral("SN"),
         [](const Args &a) { return QVariant(ValueFormat::formatNumber(a[1].toDouble(), a[0].toString())); }},
        {QStringLiteral("FORMATDATETIME"), formatCategory,
         QStringLiteral("FORMATDATETIME(<格式>,<日期>) 按格式写日期，如 'yyyy年M月d日'"), QStringLiteral("SD"),
         [](const Args &a) { return QVariant(a[1].toDate().toString(a[0].toString())); }},
        {QStringLiteral("STR"), formatCategory, QStringLiteral("STR(<数值>) 数值转为文本"), QStringLiteral("N"),
         [](const Args &a) { return QVariant(ValueFormat::toText(a[0])); }},
        {QStringLiteral("CHINESEMONEY"), formatCategory,
         QStringLiteral("CHINESEMONEY(<金额>) 人民币大写金额，如 壹佰零伍元整"), QStringLiteral("N"),
         [](const Args &a) { return QVariant(ChineseMoney::words(a[0].toDouble())); }},
        {QStringLiteral("YEAR"), dateCategory, QStringLiteral("YEAR(<日期>) 年"), QStringLiteral("D"),
         [](const Args &a) { return QVariant(double(a[0].toDate().year())); }},
        {QStringLiteral("MONTH"), dateCategory, QStringLiteral("MONTH(<日期>) 月"), QStringLiteral("D"),
         [](const Args &a) { return QVariant(double(a[0].toDate().month())); }},
        {QStringLiteral("DAY"), dateCategory, QStringLiteral("DAY(<日期>) 日"), QStringLiteral("D"),
         [](const Args &a) { return QVariant(double(a[0].toDate().day())); }},
        {QStringLiteral("IIF"), otherCategory, QStringLiteral("IIF(<条件>,<成立时>,<不成立时>) 按条件取值"),
         QStringLiteral("VVV"), {}},
        {QStringLiteral("SUM"), aggregateCategory, QStringLiteral("SUM(<表达式>) 本栏范围内的合计"), QStringLiteral("N"), {}},
        {QStringLiteral("COUNT"), aggregateCategory, QStringLiteral("COUNT() 本栏范围内的行数"), QString(), {}},
        {QStringLiteral("AVG"), aggregateCategory, QStringLiteral("AVG(<表达式>) 本栏范围内的平均值"), QStringLiteral("N"), {}},
        {QStringLiteral("MIN"), aggregateCategory, QStringLiteral("MIN(<表达式>) 本栏范围内的最小值"), QStringLiteral("V"), {}},
        {QStringLiteral("MAX"), aggregateCategory, QStringLiteral("MAX(<表达式>) 本栏范围内的最大值"), QStringLiteral("V"), {}},
    };
}

} // namespace Rpt
