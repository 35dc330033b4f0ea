// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table: a CSV or TSV table to the table window's RTF markup.
#include "rtf_table_clipboard.h"
#include "rtf_table_command.h"
#include "rtf_table_options.h"
#include "rtf_table_read.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A mapped file that another program shortens while it is read: the bytes
// cut off are gone from the mapping, and touching them raises SIGBUS. The run
// then ends as one whose input changed, with its message, not by the signal.
const char *mappedBegin = nullptr;
const char *mappedEnd = nullptr;
QByteArray changedMessage; // made before, as the handler may only write it

void onBusError(int, siginfo_t *info, void *)
{
    const char *at = static_cast<const char *>(info->si_addr);
    if (at >= mappedBegin && at < mappedEnd) {
        const ssize_t written = write(
            STDERR_FILENO, changedMessage.constData(), static_cast<size_t>(changedMessage.size()));
        static_cast<void>(written);
        _exit(kExitBadInput);
    }
    // Any other fault recurs on return and ends the program as it would have.
}

void guardMapping(const QString &path, const void *address, qsizetype size)
{
    changedMessage = QStringLiteral("rtf-table: %1: the input changed while it was being read\n")
                         .arg(path)
                         .toLocal8Bit();
    mappedBegin = static_cast<const char *>(address);
    mappedEnd = mappedBegin + size;
    struct sigaction action = {};
    action.sa_sigaction = onBusError;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, nullptr);
}

// The input's bytes: a regular file mapped read-only, so that they are neither
// copied nor placed in memory first touched here (the page cache has them);
// anything else (standard input, a pipe, a file that gives no size) read into
// memory.
class Input {
public:
    Input() = default;
    Input(const Input &) = delete;
    Input &operator=(const Input &) = delete;
    ~Input() { release(); }

    QByteArrayView bytes() const
    {
        return m_map ? QByteArrayView(static_cast<const char *>(m_map), m_mapSize)
                     : QByteArrayView(m_read);
    }
    void map(void *address, qsizetype size)
    {
        m_map = address;
        m_mapSize = size;
    }
    QByteArray &buffer() { return m_read; }
    void release()
    {
        if (m_map) {
            mappedBegin = mappedEnd = nullptr;
            munmap(m_map, static_cast<size_t>(m_mapSize));
        }
        m_map = nullptr;
        m_read = QByteArray();
    }

private:
    void *m_map = nullptr;
    qsizetype m_mapSize = 0;
    QByteArray m_read;
};

bool readAll(int fd, QByteArray &bytes, const QString &what, QString &error)
{
    // Read in blocks, so that the size reached is known if memory runs out;
    // a file's size is known at once and taken in one allocation.
    bytes.reserve(inputSize + 1);
    constexpr qsizetype kBlock = 1 << 20;
    for (;;) {
        if (bytes.capacity() == bytes.size())
            bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + kBlock));
        const qsizetype at = bytes.size();
        bytes.resize(bytes.capacity());
        const ssize_t n = read(fd, bytes.data() + at, static_cast<size_t>(bytes.size() - at));
        const int readError = errno;
        bytes.resize(at + std::max<ssize_t>(n, 0));
        inputSize = std::max<qint64>(inputSize, bytes.size());
        if (n == 0) {
            inputSizeKnown = true;
            return true;
        }
        if (n < 0 && readError != EINTR) {
            error = QStringLiteral("cannot read %1: %2").arg(what, qt_error_string(readError));
            return false;
        }
    }
}

bool readInput(const QString &path, Input &input, QString &error)
{
    const bool standardInput = path.isEmpty() || path == QLatin1String("-");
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
    // A regular file's size is known at once; one that says it is empty may
    // still give bytes (/proc), so it is read, not mapped.
    inputSizeKnown = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    inputSize = inputSizeKnown ? st.st_size : 0;
    if (!standardInput && inputSize > 0) {
        void *address = mmap(
            nullptr, static_cast<size_t>(inputSize), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (address != MAP_FAILED) {
            guardMapping(path, address, inputSize);
            input.map(address, inputSize);
            return true;
        }
        if (errno == ENOMEM)
            throw std::bad_alloc();
        // Some files cannot be mapped; they are read as a pipe is.
    }
    return readAll(
        fd, input.buffer(), standardInput ? QStringLiteral("standard input") : path, error);
}

// What --clipboard holds at most: the markup is kept whole, by rtf-table until
// the helper has it and by the helper as long as it serves it.
constexpr qsizetype kClipboardLimit = qsizetype { 64 } << 20;

// --read-rtf: the table to standard output, its options to standard error.
int readRtf(QByteArrayView input, const RtfTableOptions &options, const QString &name)
{
    int writeError = 0;
    QString arguments;
    const RtfTableResult result = ReadRtfToDelimited(
        input, options, name,
        [&](QByteArrayView piece) {
            const auto n = static_cast<size_t>(piece.size());
            if (std::fwrite(piece.data(), 1, n, stdout) == n)
                return true;
            writeError = errno;
            return false;
        },
        arguments);
    if (result.exitCode == kExitOk && std::fflush(stdout) != 0)
        writeError = errno;
    if (result.exitCode != kExitOk && !result.error.isEmpty()) {
        message(result.error);
        return result.exitCode;
    }
    if (result.exitCode != kExitOk || writeError != 0) {
        message(QStringLiteral("cannot write the table to standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(writeError))));
        return kExitOutput;
    }
    const QByteArray line = (arguments + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    return kExitOk;
}

int convert(const RtfTableOptions &options, const QString &name)
{
    Input input;
    QString error;
    if (!readInput(options.input, input, error)) {
        message(error);
        return kExitBadInput;
    }

    if (options.readRtf)
        return readRtf(input.bytes(), options, name);

    if (options.clipboard) {
        QByteArray markup;
        bool tooLarge = false;
        const RtfTableResult result
            = ConvertTableText(input.bytes(), options, name, [&](QByteArrayView piece) {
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
        input.release(); // the helper may take a while; hold one copy less
        const QString failure = PutOnClipboard(markup);
        if (!failure.isEmpty()) {
            message(failure);
            return kExitOutput;
        }
        return kExitOk;
    }

    int writeError = 0;
    const RtfTableResult result
        = ConvertTableText(input.bytes(), options, name, [&](QByteArrayView piece) {
              const auto n = static_cast<size_t>(piece.size());
              if (std::fwrite(piece.data(), 1, n, stdout) == n)
                  return true;
              writeError = errno;
              return false;
          });
    if (result.exitCode == kExitOk && std::fflush(stdout) != 0)
        writeError = errno;
    if (result.exitCode != kExitOk && !result.error.isEmpty()) {
        message(result.error);
        return result.exitCode;
    }
    if (result.exitCode != kExitOk || writeError != 0) {
        message(QStringLiteral("cannot write the markup to standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(writeError))));
        return kExitOutput;
    }
    return kExitOk;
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
