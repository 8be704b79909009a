#pragma once

#include <QByteArrayView>
#include <QString>

// The help code of a name: the first letter of each character's pinyin
// syllable, so that a record can be found by typing a few Latin letters.
// The walk runs over the name's GBK bytes, one table look-up per character.

// The help code of a name typed in a form. Characters that GBK cannot hold
// contribute nothing.
QString GetHelpCode(const QString &name);

// Joins FirstPinyinLetter of each character of a GBK byte string. A lead byte
// always takes the next byte with it; a lead byte at the very end stands alone.
QString PinyinInitials(QByteArrayView gbkName);

// The first character of PinyinOfChar, or empty.
QString FirstPinyinLetter(const char *p, int len);

// The syllable or substitute text of the character of len (1 or 2) bytes at p.
QString PinyinOfChar(const char *p, int len);

// Whether b starts a two-byte GBK character.
bool IsHighByte(uchar b);
