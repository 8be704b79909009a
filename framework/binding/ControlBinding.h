#pragma once

class QString;
class QWidget;

namespace Vel {
class SqlField;
class SqlParam;
} // namespace Vel

// Moves one column value between the database and the control that bears the
// column's name. The control classes are tested in a fixed order, a class
// including its descendants: line edit (edit with button and date edit
// included), check box, combo box, plain text, rich text, date picker, colour
// combo, image box. Controls of any other class are not bound.
class ControlBinding
{
public:
    static bool isBound(const QWidget *control);

    // Column to control; false when the control's class is not bound.
    // Throws Vel::VelmoraError when the value does not fit the control.
    static bool load(QWidget *control, const Vel::SqlField &field);

    // Control to statement parameter, by the parameter's data type.
    // Throws Vel::VelmoraError when the text is no number.
    static bool save(const QWidget *control, Vel::SqlParam &param);

    // A number field's or cell's text into a number parameter: empty is
    // NULL, a typed number its value; other text is stored text and read
    // loosely.
    static void saveNumber(const QString &text, Vel::SqlParam &param);
};
