/*
 * Asks for a new access code twice and passes it to AccessCode::change when both entries agree. An
 * early end of input, a mismatch or a refused code prints a message and gives exit code 1.
 */
#include "AccessCodeCommand.h"

#include "AccessCode.h"

#include <platform/core/VelmoraError.h>

#include <QString>

#include <termios.h>
#include <unistd.h>

namespace {

// Switches the terminal's echo off while it lives; a pipe is left alone.
class EchoOff
{
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (isatty(m_fd) && tcgetattr(m_fd, &m_saved) == 0) {
            termios quiet = m_saved;
            // Only echo is cleared; line editing stays on, so backspace still works. TCSAFLUSH
            // also discards input typed before the switch.
            quiet.c_lflag &= ~tcflag_t(ECHO);
            m_active = tcsetattr(m_fd, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

void say(std::FILE *out, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), out);
    std::fflush(out);
}

// One line without its line break; false at the end of the input.
bool readSecretLine(std::FILE *in, std::FILE *out, const QString &prompt, QString *line)
{
    say(out, prompt);
    QByteArray bytes;
    {
        // The inner block restores the echo before anything else is printed, on the early return
        // as well. The user's Enter was not echoed, so the line break is written by hand.
        const EchoOff quiet(fileno(in));
        int c;
        while ((c = std::fgetc(in)) != EOF && c != '\n')
            bytes.append(char(c));
        // Input that ends without a line break still counts: "abc" then end of input gives "abc".
        // An empty line returns true with an empty text, which change() later refuses as too
        // short.
        if (c == EOF && bytes.isEmpty()) {
            say(out, QStringLiteral("\n"));
            return false;
        }
    }
    say(out, QStringLiteral("\n"));
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    *line = QString::fromLocal8Bit(bytes);
    bytes.fill('\0');
    return true;
}

} // namespace

int AccessCodeCommand::run(std::FILE *in, std::FILE *out)
{
    QString first;
    QString second;
    if (!readSecretLine(in, out, QStringLiteral("新口令："), &first)
        || !readSecretLine(in, out, QStringLiteral("再输入一次："), &second)) {
        say(out, QStringLiteral("口令未更改。\n"));
        return 1;
    }
    // Compared as typed, before upper-casing, so "Abcd1234" and "abcd1234" count as different
    // here.
    if (first != second) {
        say(out, QStringLiteral("两次输入的口令不一致，口令未更改。\n"));
        return 1;
    }
    try {
        AccessCode::change(first);
    } catch (const Vel::VelmoraError &e) {
        say(out, e.message() + QStringLiteral(" 口令未更改。\n"));
        return 1;
    }
    say(out, QStringLiteral("口令已更改。\n"));
    return 0;
}
