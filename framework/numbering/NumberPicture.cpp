/*
 * Writes a whole number by a picture and finds the text that the picture puts before the digits.
 * Both methods work on the tokens from tokenize, which leaves quoted text to QuotedText. format
 * goes over the tokens twice: first to find the point and count the placeholders, which decides
 * the padding, then to write the result. As the value is whole, places behind the point can only
 * show zeros.
 */
#include "NumberPicture.h"

#include "QuotedText.h"

#include <QList>

namespace {

struct Token
{
    enum Kind { Literal, Zero, Hash, Comma, Point };
    Kind kind;
    QString text; // literals only
};

QList<Token> tokenize(const QString &picture)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture.at(i);
        if (QuotedText::startsAt(picture, i)) {
            // take has already moved i past the closing quote, so the step at the end of the loop
            // must be skipped. A 0 or a point inside quotes thus stays text.
            tokens.append(Token{Token::Literal, QuotedText::take(picture, i)});
            continue;
        }
        switch (c.unicode()) {
        case '0': tokens.append(Token{Token::Zero, {}}); break;
        case '#': tokens.append(Token{Token::Hash, {}}); break;
        case ',': tokens.append(Token{Token::Comma, {}}); break;
        case '.': tokens.append(Token{Token::Point, {}}); break;
        default: tokens.append(Token{Token::Literal, QString(c)}); break;
        }
        ++i;
    }
    return tokens;
}

// Takes digits without a sign, which would be counted as a digit. For 1234567 the commas go in at
// 4 and then at 1, giving 1,234,567; three digits or fewer stay as they are.
QString grouped(const QString &digits)
{
    QString out = digits;
    for (qsizetype at = out.size() - 3; at > 0; at -= 3)
        out.insert(at, u',');
    return out;
}

} // namespace

QString NumberPicture::format(const QString &picture, qint64 value)
{
    if (picture.isEmpty())
        return QString::number(value);

    const QList<Token> tokens = tokenize(picture);
    // Without a point this stays at the end, so all tokens count as the integer part.
    qsizetype point = tokens.size();
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens.at(i).kind == Token::Point) {
            point = i;
            break;
        }
    }

    // The integer part: its placeholders, the first 0 among them, grouping.
    int placeholders = 0;
    int firstZero = -1;
    bool grouping = false;
    for (qsizetype i = 0; i < point; ++i) {
        const Token::Kind kind = tokens.at(i).kind;
        if (kind == Token::Zero && firstZero < 0)
            firstZero = placeholders;
        if (kind == Token::Zero || kind == Token::Hash)
            ++placeholders;
        grouping = grouping || kind == Token::Comma;
    }
    // Only a 0 behind the point makes the point visible: 5 gives 5.00 with 0.00, but 5 with 0.##.
    bool decimals = false;
    for (qsizetype i = point; i < tokens.size(); ++i)
        decimals = decimals || tokens.at(i).kind == Token::Zero;

    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    // Zero starts with no digits, so # alone shows nothing for it. The minus is cut from the text
    // because negating the smallest 64-bit value would overflow.
    QString digits = value == 0 ? QString() : QString::number(value).remove(u'-');
    // For ##00 the first 0 is placeholder 2 of 4, so at least two digits are shown and 7 becomes
    // 07.
    const int minDigits = firstZero < 0 ? 0 : placeholders - firstZero;
    if (digits.size() < minDigits)
        digits = QString(minDigits - digits.size(), u'0') + digits;

    QString out;
    int placeholder = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens.at(i);
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Comma:
            break;
        case Token::Point:
            if (decimals)
                out += u'.';
            break;
        case Token::Zero:
        case Token::Hash:
            if (i > point) {
                if (t.kind == Token::Zero)
                    out += u'0';
            } else if (grouping) {
                // The first placeholder writes the whole grouped number and the later ones
                // nothing, so #,##0 gives 1,234,567 in full.
                if (placeholder++ == 0)
                    out += sign + grouped(digits);
            } else {
                // Right-aligned: the first placeholder takes every surplus digit.
                const qsizetype at = digits.size() - placeholders + placeholder;
                // With 0000 and 12345, at starts at 1 and the first placeholder writes 12, the
                // others 3, 4 and 5. With #### and 42, at starts at -2, so the first two write no
                // digit and the last two write 4 and 2.
                if (placeholder == 0)
                    out += sign + digits.left(qMax<qsizetype>(at + 1, 0));
                else if (at >= 0)
                    out += digits.at(at);
                ++placeholder;
            }
            break;
        }
    }
    // A picture without integer placeholders gets the number at its end: a quoted 'No.' alone
    // turns 5 into No.5.
    if (placeholders == 0)
        out += sign + (grouping ? grouped(digits) : digits);
    return out;
}

// Stops at the first placeholder; commas and points before it add nothing. AutoIdRule counts the
// length of this text to find where the running number starts.
QString NumberPicture::leadingText(const QString &picture)
{
    QString text;
    for (const Token &t : tokenize(picture)) {
        if (t.kind == Token::Zero || t.kind == Token::Hash)
            break;
        if (t.kind == Token::Literal)
            text += t.text;
    }
    return text;
}
