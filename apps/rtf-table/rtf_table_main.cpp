// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table: a CSV or TSV table to the table window's RTF markup.
#include "rtf_table_clipboard.h"
#include "rtf_table_command.h"
#include "rtf_table_options.h"
#include "rtf_table_read.h"
#include "utf8_text.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ComboGrid;

namespace {

void message(const QString &text)
{
    const QByteArray bytes = QStringLiteral("rtf-table: %1\n").arg(text).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// How much input there is, as far as it is known: what an allocation failure
// reports as the size that was too large.
qint64 inputSize = 0;
bool inputSizeKnown = false;

// The bytes not yet known to be text at the end of what has been read: all
// of them once a NUL or a byte that begins no character is among them, or a
// character cut off by the end of the read (up to three bytes) otherwise.
bool holdsNonText(QByteArrayView fresh, qsizetype &wholeText)
{
    if (!fresh.isEmpty() && std::memchr(fresh.data(), 0, static_cast<size_t>(fresh.size())))
        return true;
    const qsizetype bad = FirstNonUtf8Byte(fresh);
    if (bad < 0) {
        wholeText = fresh.size();
        return false;
    }
    wholeText = bad;
    return fresh.size() - bad > 3;
}

// Takes the pages for the room just reserved in one call rather than one
// fault at a time as the reading reaches them, which costs more than the
// copying itself on some (virtual) machines. Only a saving: a kernel without
// MADV_POPULATE_WRITE (before Linux 5.14) faults them in as usual.
void prefault(QByteArray &bytes)
{
#ifdef MADV_POPULATE_WRITE
    const long page = sysconf(_SC_PAGESIZE);
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size());
    const auto end = reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.capacity());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    if (page > 0 && end > first + page)
        madvise(reinterpret_cast<void *>(first), (end - first) / page * page, MADV_POPULATE_WRITE);
#else
    static_cast<void>(bytes);
#endif
}

// The input read into memory once, from a file, standard input or a pipe: what
// is checked and what is written are then the same private bytes, whatever
// another program does to the file meanwhile. The bytes are checked as they
// come, so that input which is not text is refused at its first bad bytes and
// not read to its end (/dev/zero has none): reading stops there, and the
// conversion's own check names the line. A file's first block is read before
// room for its whole size is taken. RTF (--read-rtf) may hold bytes of any
// code page: it is read whole (stopAtNonText false) and its reader checks it.
bool readInput(const QString &path, QByteArray &bytes, QString &error, bool stopAtNonText)
{
    const bool standardInput = path.isEmpty() || path == QLatin1String("-");
    const QString what = standardInput ? QStringLiteral("standard input") : path;
    int fd = STDIN_FILENO;
    struct stat st;
    if (!standardInput) {
        const QByteArray name = QFile::encodeName(path);
        if (stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            error = QStringLiteral("cannot read %1: it is a directory").arg(path);
            return false;
        }
        fd = open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error = QStringLiteral("cannot read %1: %2").arg(path, qt_error_string(errno));
            return false;
        }
    }
    struct Closer {
        int fd;
        bool own;
        ~Closer()
        {
            if (own)
                close(fd);
        }
    } closer { fd, !standardInput };
    // A regular file's size is known at once (one that says it is empty may
    // still give bytes: /proc); anything else grows by doubling.
    const bool sized = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    inputSizeKnown = sized;
    inputSize = sized ? st.st_size : 0;
    constexpr qsizetype kBlock = 1 << 16;
    qsizetype checked = 0; // bytes known to be text
    bytes.reserve(kBlock);
    for (;;) {
        if (bytes.size() == bytes.capacity()) {
            const qint64 whole = inputSize + 1; // one more, to see the end
            if (sized && bytes.size() < whole) {
                bytes.reserve(static_cast<qsizetype>(whole));
                prefault(bytes); // all of it will be read
            } else {
                bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + kBlock));
            }
        }
        const qsizetype at = bytes.size();
        bytes.resize(bytes.capacity());
        const ssize_t n = read(fd, bytes.data() + at, static_cast<size_t>(bytes.size() - at));
        const int readError = errno;
        bytes.resize(at + std::max<ssize_t>(n, 0));
        if (!sized)
            inputSize = bytes.size();
        if (n == 0) {
            inputSizeKnown = true;
            return true;
        }
        if (n < 0) {
            if (readError == EINTR)
                continue;
            error = QStringLiteral("cannot read %1: %2").arg(what, qt_error_string(readError));
            return false;
        }
        qsizetype wholeText = 0;
        if (stopAtNonText && holdsNonText(QByteArrayView(bytes).sliced(checked), wholeText))
            return true;
        checked += wholeText;
    }
}

// What --clipboard holds at most: the markup is kept whole, by rtf-table until
// the helper has it and by the helper as long as it serves it.
constexpr qsizetype kClipboardLimit = qsizetype { 64 } << 20;

// The sink that writes to standard output; writeError keeps why it failed.
RtfMarkupWriter::Sink toStandardOutput(int &writeError)
{
    return [&writeError](QByteArrayView piece) {
        const auto n = static_cast<size_t>(piece.size());
        if (std::fwrite(piece.data(), 1, n, stdout) == n)
            return true;
        writeError = errno;
        return false;
    };
}

// The exit status once output went to standard output, its message said.
int endOfOutput(const RtfTableResult &result, int writeError, const char *what)
{
    if (result.exitCode == kExitOk && std::fflush(stdout) != 0)
        writeError = errno;
    if (result.exitCode != kExitOk && !result.error.isEmpty()) {
        message(result.error);
        return result.exitCode;
    }
    if (result.exitCode != kExitOk || writeError != 0) {
        message(QStringLiteral("cannot write the %1 to standard output: %2")
                    .arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(writeError))));
        return kExitOutput;
    }
    return kExitOk;
}

// --read-rtf: the table to standard output, its options to standard error.
int readRtf(QByteArrayView input, const RtfTableOptions &options, const QString &name)
{
    int writeError = 0;
    QString arguments;
    const RtfTableResult result
        = ReadRtfToDelimited(input, options, name, toStandardOutput(writeError), arguments);
    if (const int status = endOfOutput(result, writeError, "table"); status != kExitOk)
        return status;
    const QByteArray line = (arguments + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    return kExitOk;
}

int convert(const RtfTableOptions &options, const QString &name)
{
    QByteArray input;
    QString error;
    if (!readInput(options.input, input, error, !options.readRtf)) {
        message(error);
        return kExitBadInput;
    }

    if (options.readRtf)
        return readRtf(input, options, name);

    if (options.clipboard) {
        QByteArray markup;
        bool tooLarge = false;
        const RtfTableResult result
            = ConvertTableText(input, options, name, [&](QByteArrayView piece) {
                  if (markup.size() + piece.size() > kClipboardLimit) {
                      tooLarge = true;
                      return false;
                  }
                  markup.append(piece);
                  return true;
              });
        if (tooLarge) {
            message(QStringLiteral(
                "%1: the markup is too large for --clipboard, which holds at most %2 bytes "
                "(64 MiB); without --clipboard it goes to standard output")
                        .arg(name)
                        .arg(kClipboardLimit));
            return kExitOutput;
        }
        if (result.exitCode != kExitOk) {
            message(result.error);
            return result.exitCode;
        }
        input = QByteArray(); // the helper may take a while; hold one copy less
        const QString failure = PutOnClipboard(markup);
        if (!failure.isEmpty()) {
            message(failure);
            return kExitOutput;
        }
        return kExitOk;
    }

    int writeError = 0;
    const RtfTableResult result
        = ConvertTableText(input, options, name, toStandardOutput(writeError));
    return endOfOutput(result, writeError, "markup");
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    RtfTableOptions options;
    QString error;
    if (!ParseRtfTableArguments(args, options, error)) {
        message(error + QStringLiteral("\nTry 'rtf-table --help'."));
        return kExitUsage;
    }
    if (options.help || options.version) {
        const QByteArray text = options.help
            ? RtfTableUsage().toUtf8()
            : QByteArrayLiteral("rtf-table " RTF_TABLE_VERSION "\n");
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }

    const QString name = options.input.isEmpty() || options.input == QLatin1String("-")
        ? QStringLiteral("<stdin>")
        : options.input;
    try {
        return convert(options, name);
    } catch (const std::bad_alloc &) {
        // Anywhere: the input, a row's fields or markup, the clipboard's copy.
        message((inputSizeKnown
                ? QStringLiteral("%1: too large for the memory available (the input has %2 bytes)")
                : QStringLiteral(
                    "%1: too large for the memory available (%2 bytes of input read so far)"))
                    .arg(name)
                    .arg(inputSize));
        return kExitBadInput;
    }
}
