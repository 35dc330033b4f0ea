// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table: a CSV or TSV table to the table window's RTF markup.
#include "rtf_table_clipboard.h"
#include "rtf_table_command.h"
#include "rtf_table_options.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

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

bool readInput(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file;
    const bool standardInput = path.isEmpty() || path == QLatin1String("-");
    if (standardInput) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read standard input: %1").arg(file.errorString());
            return false;
        }
    } else {
        if (QFileInfo(path).isDir()) {
            error = QStringLiteral("cannot read %1: it is a directory").arg(path);
            return false;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
    }
    // Read in blocks, so that the size reached is known if memory runs out;
    // a file's size is known at once and taken in one allocation.
    inputSizeKnown = !file.isSequential();
    inputSize = inputSizeKnown ? file.size() : 0;
    bytes.reserve(inputSize + 1);
    constexpr qsizetype kBlock = 1 << 20;
    for (;;) {
        if (bytes.capacity() == bytes.size())
            bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + kBlock));
        const qsizetype at = bytes.size();
        bytes.resize(bytes.capacity());
        const qint64 n = file.read(bytes.data() + at, bytes.size() - at);
        bytes.resize(at + std::max<qint64>(n, 0));
        inputSize = std::max<qint64>(inputSize, bytes.size());
        if (n == 0) {
            inputSizeKnown = true;
            return true;
        }
        if (n < 0) {
            error = QStringLiteral("cannot read %1: %2")
                        .arg(standardInput ? QStringLiteral("standard input") : path,
                            file.errorString());
            return false;
        }
    }
}

// What --clipboard holds at most: the markup is kept whole, by rtf-table until
// the helper has it and by the helper as long as it serves it.
constexpr qsizetype kClipboardLimit = qsizetype { 64 } << 20;

int convert(const RtfTableOptions &options, const QString &name)
{
    QByteArray input;
    QString error;
    if (!readInput(options.input, input, error)) {
        message(error);
        return kExitBadInput;
    }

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
    const RtfTableResult result = ConvertTableText(input, options, name, [&](QByteArrayView piece) {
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
