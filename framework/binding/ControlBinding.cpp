/*
 * Carries one value between a database field or parameter and a form control. kindOf sorts the
 * control into a kind, and load and save each switch on that kind, so a new kind needs a branch in
 * both. Saving an edit also depends on the parameter's data type, which must be set beforehand. A
 * control of no known kind is left alone and reported as false.
 */
#include "ControlBinding.h"

#include <framework/data/KV_FunLib.h>

#include <platform/core/VelmoraError.h>
#include <platform/sql/SqlField.h>
#include <platform/sql/SqlParam.h>
#include <platform/values/DateText.h>
#include <platform/values/NumberText.h>
#include <platform/widgets/ColorCombo.h>
#include <platform/widgets/ImageBox.h>
#include <platform/widgets/NumberValidator.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

enum class ControlKind { None, Edit, Check, Combo, Memo, Rich, DatePicker, Colour, Image };

// The first class of the list that the control is or descends from.
ControlKind kindOf(const QWidget *control)
{
    if (qobject_cast<const QLineEdit *>(control))
        return ControlKind::Edit;
    if (qobject_cast<const QCheckBox *>(control))
        return ControlKind::Check;
    if (qobject_cast<const QComboBox *>(control))
        return ControlKind::Combo;
    if (qobject_cast<const QPlainTextEdit *>(control))
        return ControlKind::Memo;
    if (qobject_cast<const QTextEdit *>(control))
        return ControlKind::Rich;
    if (qobject_cast<const QDateTimeEdit *>(control))
        return ControlKind::DatePicker;
    if (qobject_cast<const Vel::ColorCombo *>(control))
        return ControlKind::Colour;
    if (qobject_cast<const Vel::ImageBox *>(control))
        return ControlKind::Image;
    // A null control ends here too, since qobject_cast of null gives null. Callers may therefore
    // pass the result of a failed lookup to isBound.
    return ControlKind::None;
}

// The stored value is matched after trimming, so the list is trimmed too.
void loadCombo(QComboBox *combo, const QString &value)
{
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, combo->itemText(i).trimmed());
    const QString text = value.trimmed();
    // MatchFixedString ignores case, so a stored " KG " selects the item "kg". Without a match
    // findText gives -1 and the selection is cleared; an editable combo still shows the stored
    // text.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
    if (combo->isEditable())
        combo->setEditText(text);
}

void loadRichText(QTextEdit *edit, const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    // Plain text passed to setHtml would lose its line breaks, so text without markup takes the
    // other path.
    if (Qt::mightBeRichText(text))
        edit->setHtml(text);
    else
        edit->setPlainText(text);
}

void loadDate(QDateTimeEdit *picker, const Vel::SqlField &field)
{
    if (field.isNull())
        return; // a picker cannot be empty; it keeps its date
    const QDate date = field.asDate();
    if (!date.isValid())
        throw Vel::VelmoraError(QStringLiteral("“%1”不是有效的日期（%2）").arg(field.asString(), field.name()));
    picker->setDate(date);
}

void loadImage(Vel::ImageBox *image, const Vel::SqlField &field)
{
    const QByteArray bytes = field.asBytes();
    // Clearing matters when a form is loaded again: otherwise the previous record's picture would
    // stay on show.
    if (bytes.isEmpty())
        image->clear();
    else
        image->setPictureData(bytes);
}

// A one-line field holds one line: a pasted line break becomes a blank
// (Qt's line edit would keep it and show nothing after it).
QString oneLine(QString text)
{
    // The plus sign takes a run of breaks as one, so "a\r\nb" becomes "a b" with a single blank.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    return text.replace(breaks, QStringLiteral(" "));
}

void saveText(const QString &text, Vel::SqlParam &param)
{
    // A parameter still without its type would be stored as text here, even for a numeric column.
    if (Vel::isNumeric(param.dataType()))
        ControlBinding::saveNumber(text, param);
    else
        param.setString(text);
}

bool isNumberValue(const Vel::SqlField &field)
{
    if (field.isNull())
        return false;
    // The type of the value itself is tested first, so a number counts as one even where the field
    // is declared otherwise. The declared type decides for the rest, such as a number delivered as
    // text.
    switch (field.value().typeId()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return true;
    default:
        return Vel::isNumeric(field.dataType());
    }
}

// A number shows as its field shows numbers, on both backends alike.
QString editText(const QLineEdit *edit, const Vel::SqlField &field)
{
    bool ok = false;
    const double value = isNumberValue(field) ? field.value().toDouble(&ok) : 0;
    if (!ok)
        return oneLine(field.asString());
    return Vel::NumberText::format(value, Vel::NumberValidator::decimalsOf(edit));
}

void saveImage(const Vel::ImageBox *image, Vel::SqlParam &param)
{
    if (image->hasPicture()) {
        param.setBlob(image->pictureData());
    } else {
        // No picture is saved as a cleared parameter, typed as a blob because no bytes are there
        // to show what it holds.
        param.setDataType(Vel::FieldType::Blob);
        param.clear();
    }
}

} // namespace

bool ControlBinding::isBound(const QWidget *control)
{
    return kindOf(control) != ControlKind::None;
}

bool ControlBinding::load(QWidget *control, const Vel::SqlField &field)
{
    switch (kindOf(control)) {
    case ControlKind::Edit: {
        auto *edit = static_cast<QLineEdit *>(control);
        edit->setText(editText(edit, field));
        edit->setCursorPosition(0); // a long text shows its start
        return true;
    }
    case ControlKind::Check:
        static_cast<QCheckBox *>(control)->setChecked(field.asBool());
        return true;
    case ControlKind::Combo:
        loadCombo(static_cast<QComboBox *>(control), field.asString());
        return true;
    case ControlKind::Memo:
        static_cast<QPlainTextEdit *>(control)->setPlainText(field.asString());
        return true;
    case ControlKind::Rich:
        // Reads the bytes as UTF-8, the encoding in which save writes the editor's HTML.
        loadRichText(static_cast<QTextEdit *>(control), field.asBytes());
        return true;
    case ControlKind::DatePicker:
        loadDate(static_cast<QDateTimeEdit *>(control), field);
        return true;
    case ControlKind::Colour:
        static_cast<Vel::ColorCombo *>(control)->setColorValue(int(field.asInteger()));
        return true;
    case ControlKind::Image:
        loadImage(static_cast<Vel::ImageBox *>(control), field);
        return true;
    case ControlKind::None:
        break;
    }
    return false;
}

void ControlBinding::saveNumber(const QString &text, Vel::SqlParam &param)
{
    const Vel::NumberText::Reading typed = Vel::NumberText::read(text);
    switch (typed.kind) {
    // An emptied number field clears the parameter instead of storing 0, so "no value" and zero
    // stay distinct.
    case Vel::NumberText::Kind::Empty: param.clear(); break;
    case Vel::NumberText::Kind::Number: param.setFloat(typed.value); break;
    // Text that the strict reading rejects gets a second try with the looser parser.
    case Vel::NumberText::Kind::Invalid: param.setFloat(KV_FunLib::StrToFloatLoose(text)); break;
    }
}

bool ControlBinding::save(const QWidget *control, Vel::SqlParam &param)
{
    switch (kindOf(control)) {
    case ControlKind::Edit:
        // Line breaks are replaced on saving as well as on loading, so pasted text is stored as
        // one line.
        saveText(oneLine(static_cast<const QLineEdit *>(control)->text()), param);
        return true;
    case ControlKind::Check:
        // Checked is stored as -1, the same value that check cells of a detail grid use.
        param.setInteger(static_cast<const QCheckBox *>(control)->isChecked() ? -1 : 0);
        return true;
    case ControlKind::Combo:
        param.setString(static_cast<const QComboBox *>(control)->currentText());
        return true;
    case ControlKind::Memo:
        param.setString(static_cast<const QPlainTextEdit *>(control)->toPlainText());
        return true;
    case ControlKind::Rich:
        param.setBlob(static_cast<const QTextEdit *>(control)->toHtml().toUtf8());
        return true;
    case ControlKind::DatePicker:
        // A picker has no empty state, so saving one writes the date it shows.
        param.setString(Vel::DateText::format(static_cast<const QDateTimeEdit *>(control)->date()));
        return true;
    case ControlKind::Colour:
        param.setInteger(static_cast<const Vel::ColorCombo *>(control)->colorValue());
        return true;
    case ControlKind::Image:
        saveImage(static_cast<const Vel::ImageBox *>(control), param);
        return true;
    case ControlKind::None:
        break;
    }
    return false;
}
