#pragma once

#include <QString>

#include <optional>

class QObject;

// The text a form control shows, for the controls that show one: edits,
// combo boxes, text areas and any widget with a text property (labels,
// buttons, our own edits). Anything else has no text.
class ControlText
{
public:
    static std::optional<QString> read(const QObject *control);
    // False when the control shows no text it can be given.
    static bool write(QObject *control, const QString &text);
};
