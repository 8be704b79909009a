/*
 * Recognises and cuts out quoted text for a picture parser, which passes in its read position and
 * carries on where take leaves it.
 */
#include "QuotedText.h"

bool QuotedText::startsAt(const QString &picture, qsizetype at)
{
    const QChar c = picture.at(at);
    return c == u'"' || c == u'\'';
}

QString QuotedText::take(const QString &picture, qsizetype &at)
{
    // Only the same kind of quote closes the text, so the other kind can stand inside.
    const qsizetype end = picture.indexOf(picture.at(at), at + 1);
    const qsizetype stop = end < 0 ? picture.size() : end;
    const QString text = picture.mid(at + 1, stop - at - 1);
    // An unclosed quote leaves this one past the size, so callers must loop with < and not !=.
    at = stop + 1;
    return text;
}
