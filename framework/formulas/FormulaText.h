#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A formula as the formula groups store it: an optional mode word and a
// blank, the target name, one separator character, then the expression.
// Names are matched without regard to letter case, so the text is kept
// upper-cased.
class FormulaText
{
public:
    // "ADDSUM", "MODSUM", "PRECOPY", "TRUNCEX", "FORMAT2".
    static const QStringList &modeWords();

    // Letters, digits, "_" and ":".
    static bool isNameChar(QChar c);
    // The run of name characters that starts at pos (empty when none).
    static QStringView nameRunAt(QStringView text, qsizetype pos);

    // A call of an engine function such as "CTOL(NAME)" at pos.
    struct Call
    {
        QString name;
        qsizetype length = 0; // 0: no call at pos
    };
    static Call callAt(QStringView text, qsizetype pos, QStringView function);

    static FormulaText parse(const QString &formula);

    // Syntax check before a formula is stored: a target, the separator "="
    // and an expression the parser accepts when every name stands for a
    // number. Returns an empty text when the formula is sound, else why not.
    QString syntaxError() const;

    QString mode;
    QString target;
    QChar separator;
    QString expression;
};
