/*
 * Locates and reads the running number inside a key, using the lengths of the rule's texts.
 */
#include "AutoIdRule.h"

#include "NumberPicture.h"

int AutoIdRule::runningStart() const
{
    return int((qz + zz + hz).size() + NumberPicture::leadingText(autoFormat).size()) + 1;
}

qint64 AutoIdRule::runningNumberOf(const QString &key) const
{
    const qsizetype start = runningStart() - 1;
    const qsizetype end = key.size() - tailLength();
    qsizetype at = start;
    while (at < end && key.at(at) >= u'0' && key.at(at) <= u'9')
        ++at;
    const qsizetype digits = at - start;
    // Eighteen digits always fit a qint64. With start 2 and no tail, "AB0042" has 4 digits and
    // gives 42.
    if (digits < 1 || digits > MaxRunDigits)
        return 0;
    return QStringView(key).sliced(start, digits).toLongLong();
}
