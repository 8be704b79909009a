#pragma once

#include <platform/core/PlatformExport.h>

#include <QValidator>

class QLineEdit;

namespace Vel {

// The validator of every number cell and number field: what NumberText reads
// as a number (or nothing) is acceptable, anything else intermediate. Nothing
// typed is dropped on the quiet: a text that is no number stays as typed, and
// the grid's commit or the form's save refuses it with a message naming it.
// Full-width characters are turned into ASCII as they arrive.
class VELMORA_PLATFORM_EXPORT NumberValidator : public QValidator
{
    Q_OBJECT

public:
    explicit NumberValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // Gives edit the validator (once) and marks it a number field; decimals
    // (when not negative) is how many places a number shows with.
    static void attach(QLineEdit *edit, int decimals = -1);
    // Whether edit is a number field, and its places (-1: as typed).
    static bool isNumberEdit(const QLineEdit *edit);
    static int decimalsOf(const QLineEdit *edit);
};

} // namespace Vel
