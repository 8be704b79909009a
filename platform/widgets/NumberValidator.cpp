#include "NumberValidator.h"

#include <platform/values/NumberText.h>

#include <QLineEdit>

namespace Vel {

namespace {

// The places a form declares on a field (Designer's dynamic property).
const char decimalsProperty[] = "decimals";
const char formattingProperty[] = "velmoraNumberFormatting";

} // namespace

NumberValidator::NumberValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State NumberValidator::validate(QString &input, int &) const
{
    input = NumberText::toAscii(input); // one for one: the cursor stays
    return NumberText::read(input).kind == NumberText::Kind::Invalid ? Intermediate : Acceptable;
}

void NumberValidator::attach(QLineEdit *edit, int decimals)
{
    if (!qobject_cast<const NumberValidator *>(edit->validator()))
        edit->setValidator(new NumberValidator(edit));
    if (decimals >= 0)
        edit->setProperty(decimalsProperty, decimals);
    if (edit->property(formattingProperty).toBool())
        return;
    edit->setProperty(formattingProperty, true);
    // A finished number shows as its field shows numbers ("3.5" as "3.50").
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const QString shown = NumberText::shown(edit->text(), decimalsOf(edit));
        if (shown != edit->text())
            edit->setText(shown);
    });
}

bool NumberValidator::isNumberEdit(const QLineEdit *edit)
{
    return qobject_cast<const NumberValidator *>(edit->validator()) != nullptr;
}

int NumberValidator::decimalsOf(const QLineEdit *edit)
{
    bool ok = false;
    const int decimals = edit->property(decimalsProperty).toInt(&ok);
    return ok ? decimals : -1;
}

} // namespace Vel
