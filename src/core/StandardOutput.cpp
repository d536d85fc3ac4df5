/*
 * Writes UTF-8 text and raw bytes to the standard streams; for command-line text, a failed write
 * to standard output becomes exit status 1.
 */
#include "StandardOutput.h"

#include "Errors.h"

#include <cerrno>
#include <cstring>

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void writeStandardOutput(const QByteArray &bytes)
{
    // A short write skips the flush, so the flush cannot overwrite the errno that the message is
    // made from.
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()) ||
        std::fflush(stdout) != 0)
        throw WriteError(std::strerror(errno));
}

int showCommandLineText(const QString &text, int exitStatus)
{
    if (exitStatus != 0) {
        print(stderr, text);
        return exitStatus;
    }
    try {
        writeStandardOutput(text.toUtf8());
    } catch (const TovikError &e) {
        print(stderr, QStringLiteral("%1: %2\n").arg(standardOutput, QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
