/*
 * Turns a password into a libsodium hash text and checks a typed password against such a text.
 * Both ways initialise the library first and hold the password's UTF-8 bytes in a buffer that is
 * wiped when the scope is left, by an exception too.
 */
#include "PasswordHash.h"

#include <platform/core/VelmoraError.h>

#include <sodium.h>

namespace {

void ensureSodium()
{
    // The static makes this run once per process. sodium_init() returns 1 when the library was
    // already initialised, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw Vel::VelmoraError(QStringLiteral("口令模块无法初始化。"));
}

// The typed text as bytes, wiped when it goes.
class SecretBytes
{
public:
    explicit SecretBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return (unsigned long long)m_bytes.size(); }

private:
    QByteArray m_bytes;
};

} // namespace

QString PasswordHash::make(const QString &password)
{
    ensureSodium();
    const SecretBytes secret(password);
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0) {
        throw Vel::VelmoraError(QStringLiteral("内存不足，无法保存口令。"));
    }
    return QString::fromLatin1(hash);
}

QString PasswordHash::unmatchable()
{
    // m=65536 (KiB) and t=2 equal the interactive limits that make() passes; a change of those has
    // to be repeated here.
    return QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$og3eKRDNwq1f08nOtrre2g$"
                          "AK+izKpfHgqM5i8oc6u3OkS4nLb/xeQhu9emxLQLEuU");
}

bool PasswordHash::matches(const QString &hash, const QString &password)
{
    const QByteArray stored = hash.toLatin1();
    // crypto_pwhash_STRBYTES counts the terminating zero, so a valid text is shorter than that.
    if (stored.isEmpty() || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    ensureSodium();
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(stored.constData(), secret.data(), secret.size()) == 0;
}
