// rtf-table: a CSV or TSV table to the table window's RTF markup.
#include "rtf_table_clipboard.h"
#include "rtf_table_command.h"
#include "rtf_table_options.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Errors go to stderr, which keeps them out of markup piped from stdout.
void message(const QString &text)
{
    const QByteArray bytes = QStringLiteral("rtf-table: %1\n").arg(text).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

bool readInput(const QString &path, QByteArray &bytes, QString &error)
{
    QFile file;
    // An empty path and "-" both mean standard input; main repeats this test when it picks the
    // name shown in messages.
    const bool standardInput = path.isEmpty() || path == QLatin1String("-");
    if (standardInput) {
        if (!file.open(stdin, QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read standard input: %1").arg(file.errorString());
            return false;
        }
    } else {
        // Gives a directory its own message instead of whatever error opening or reading it would
        // raise.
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
    bytes = file.readAll();
    // readAll has no failure result of its own: it returns what it got before the trouble, so
    // without this test a broken read would pass for a shorter table.
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2")
                    .arg(standardInput ? QStringLiteral("standard input") : path, file.errorString());
        return false;
    }
    return true;
}

// Encodes piece by piece so that the UTF-8 copy of a large table never exists
// whole beside the markup; the markup itself is complete before the first byte.
bool writeUtf8(const QString &text, FILE *out)
{
    constexpr qsizetype kChunk = 1 << 16;
    // One encoder serves all the pieces because it keeps state between calls: a surrogate pair
    // split at a 65536-unit boundary still comes out as one four-byte character.
    QStringEncoder encoder(QStringEncoder::Utf8);
    for (qsizetype pos = 0; pos < text.size(); pos += kChunk) {
        const QByteArray bytes = encoder.encode(QStringView(text).mid(pos, kChunk));
        if (std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out)
            != static_cast<size_t>(bytes.size()))
            return false;
    }
    // fwrite may only have filled the stdio buffer, so a full disk can first show up in this
    // flush.
    return std::fflush(out) == 0;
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
    // Help wins when both are asked for, and either one ends the run before any input is read.
    if (options.help || options.version) {
        const QByteArray text = options.help ? RtfTableUsage().toUtf8() : QByteArrayLiteral("rtf-table " RTF_TABLE_VERSION "\n");
        std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
        return std::fflush(stdout) == 0 ? kExitOk : kExitOutput;
    }

    QByteArray input;
    if (!readInput(options.input, input, error)) {
        message(error);
        return kExitBadInput;
    }
    const QString name = options.input.isEmpty() || options.input == QLatin1String("-") ? QStringLiteral("<stdin>")
                                                                                        : options.input;
    RtfTableResult result = ConvertTableText(input, options, name);
    // The result holds its own text, so the input's bytes are released before the output is
    // encoded.
    input = QByteArray();
    // The status passes through unchanged: 1 for malformed or empty input, 2 when the widths or
    // alignments outnumber the columns.
    if (result.exitCode != kExitOk) {
        message(result.error);
        return result.exitCode;
    }

    if (options.clipboard) {
        // An empty string means success; anything else is the message to show.
        const QString failure = PutOnClipboard(result.markup.toUtf8());
        if (!failure.isEmpty()) {
            message(failure);
            return kExitOutput;
        }
        return kExitOk;
    }
    if (!writeUtf8(result.markup, stdout)) {
        message(QStringLiteral("cannot write the markup to standard output: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return kExitOutput;
    }
    return kExitOk;
}
