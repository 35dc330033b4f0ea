// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// libFuzzer target over the parser of a stored window description's text.
// Besides what the sanitizers catch, it checks that
//  - a refused text gets an error naming the file and a line inside the text,
//  - a text that parses is written back in a form that parses to the same
//    objects, and writes to the same text again.
#include "form_file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ComboGrid;

namespace {

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz_form: %s\n", what);
    std::abort();
}

bool sameValue(const FormValue &a, const FormValue &b)
{
    return a.type == b.type && a.integer == b.integer && a.text == b.text && a.items == b.items
        && a.ints == b.ints && a.bytes == b.bytes;
}

// Everything but the lines, which the writer lays out its own way.
bool sameObject(const FormObject &a, const FormObject &b)
{
    if (a.name != b.name || a.className != b.className || a.file != b.file
        || a.properties.size() != b.properties.size() || a.children.size() != b.children.size())
        return false;
    for (qsizetype i = 0; i < a.properties.size(); ++i) {
        if (a.properties[i].name != b.properties[i].name
            || !sameValue(a.properties[i].value, b.properties[i].value))
            return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i) {
        if (!sameObject(a.children[i], b.children[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Over the fuzzer's own buffer, so that ASan sees any read past the end.
    const QByteArray text = QByteArray::fromRawData(
        reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString file = QStringLiteral("fuzz.form");
    FormObject parsed;
    try {
        parsed = ParseForm(text, file);
    } catch (const EFormError &e) {
        if (e.File != file)
            broken("error names another file");
        if (e.Line < 1 || e.Line > text.count('\n') + 1)
            broken("error line outside the text");
        if (e.Message.isEmpty())
            broken("error without a message");
        return 0;
    }
    const QByteArray once = WriteForm(parsed);
    FormObject again;
    try {
        again = ParseForm(once, file);
    } catch (const EFormError &e) {
        std::fprintf(stderr, "%s\n%s\n", once.constData(), e.what());
        broken("written text does not parse");
    }
    if (!sameObject(parsed, again))
        broken("written text parses to other objects");
    if (WriteForm(again) != once)
        broken("text written twice differs");
    return 0;
}
