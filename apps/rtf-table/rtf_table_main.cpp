// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// rtf-table: a CSV or TSV table to the table window's RTF markup.
#include "rtf_table_clipboard.h"
#include "rtf_table_command.h"
#include "rtf_table_options.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void message(const QString &text)
{
    const QByteArray bytes = QStringLiteral("rtf-table: %1\n").arg(text).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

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
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error
            = QStringLiteral("cannot read %1: %2")
                  .arg(standardInput ? QStringLiteral("standard input") : path, file.errorString());
        return false;
    }
    return true;
}

// Encodes piece by piece into one buffer so that the UTF-8 copy of a large
// table never exists whole beside the markup, and no piece is allocated anew;
// the markup itself is complete before the first byte is written.
bool writeUtf8(const QString &text, FILE *out)
{
    constexpr qsizetype kChunk = 8192;
    static char buffer[kChunk * 3]; // a UTF-16 code unit is at most 3 UTF-8 bytes
    QStringEncoder encoder(QStringEncoder::Utf8);
    for (qsizetype pos = 0; pos < text.size(); pos += kChunk) {
        const char *end = encoder.appendToBuffer(buffer, QStringView(text).mid(pos, kChunk));
        const auto n = static_cast<size_t>(end - buffer);
        if (std::fwrite(buffer, 1, n, out) != n)
            return false;
    }
    return std::fflush(out) == 0;
}

// The never-touched block that keeps the heap's first small pages unused.
void *heapGap = nullptr;

// A large table is mostly memory traffic: the text, its cells and the markup
// are each written once into fresh memory, and on a 100,000-cell table the
// page faults of 4 KiB pages were most of the run (2,300 of them; they are
// dear in virtual machines). In 2 MiB pages the same run takes about 1,000.
// glibc serves big blocks from mappings of their own; kept in the heap
// instead, which grows in one 64 MiB step of address space, one madvise
// covers them all, and a freed block (the input's bytes) is used again.
// Only a hint: where the kernel or the C library does not follow, the run is
// just slower.
void preferLargePages()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    constexpr uintptr_t kLargePage = uintptr_t { 2 } << 20;
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    void *probe = std::malloc(1 << 20);
    const auto at = reinterpret_cast<uintptr_t>(probe);
    const uintptr_t start = (at + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    std::free(probe);
    if (end <= start)
        return;
    madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    // The next blocks would begin where the probe was, in small pages up to
    // the first large page; a block that is never touched (so never in
    // memory) fills that gap for good.
    if (start - at > 64)
        heapGap = std::malloc(start - at - 32);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    preferLargePages();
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

    QByteArray input;
    if (!readInput(options.input, input, error)) {
        message(error);
        return kExitBadInput;
    }
    const QString name = options.input.isEmpty() || options.input == QLatin1String("-")
        ? QStringLiteral("<stdin>")
        : options.input;
    const RtfTableResult result = ConvertTableText(std::move(input), options, name);
    if (result.exitCode != kExitOk) {
        message(result.error);
        return result.exitCode;
    }

    if (options.clipboard) {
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
