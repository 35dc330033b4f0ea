// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_reader.h"

#include "huge_pages.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <limits>
#include <map>
#include <new>
#include <stdexcept>
#include <string>

using namespace ComboGrid;

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr TCellAlignment kHorizontal = caLeft | caCenter | caRight;

// A count with its thousands grouped, whatever the locale.
QString grouped(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return digits;
}

[[noreturn]] void fail(qint64 at, const QString &message)
{
    throw ERtfReadError(at, message);
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// A pixel boundary from a twips one, to the nearest pixel; our own markup's
// boundaries are whole pixels and come back exactly.
qint64 toPixels(qint64 twips)
{
    return static_cast<qint64>(std::llround(static_cast<double>(twips) / kTwipsPerPixel));
}

// The column's usual alignment: the set most of its body cells have, the
// first one met among equals. An empty cell shows no alignment: its vote
// counts only in a column whose body cells are all empty.
class AlignmentVotes {
public:
    void add(int col, TCellAlignment align, bool empty = false)
    {
        if (static_cast<size_t>(col) >= m_votes.size())
            m_votes.resize(static_cast<size_t>(col) + 1);
        Votes &v = m_votes[static_cast<size_t>(col)][empty ? 1 : 0];
        const auto a = static_cast<size_t>(align & kHorizontal);
        if (v.count[a]++ == 0)
            v.order[a] = v.seen++;
    }

    std::vector<TCellAlignment> result(int colCount, TCellAlignment none) const
    {
        std::vector<TCellAlignment> out(static_cast<size_t>(colCount), none);
        for (size_t c = 0; c < m_votes.size() && c < out.size(); ++c) {
            for (const Votes &v : m_votes[c]) {
                const int best = v.best();
                if (best >= 0) {
                    out[c] = static_cast<TCellAlignment>(best);
                    break;
                }
            }
        }
        return out;
    }

private:
    struct Votes {
        std::array<qint64, 8> count {};
        std::array<int, 8> order {};
        int seen = 0;

        int best() const
        {
            int b = -1;
            for (int a = 0; a < 8; ++a) {
                if (count[a] == 0)
                    continue;
                if (b < 0 || count[a] > count[b] || (count[a] == count[b] && order[a] < order[b]))
                    b = a;
            }
            return b;
        }
    };
    std::vector<std::array<Votes, 2>> m_votes; // text cells' votes, then empty cells'
};

// Scratch room for count items, sized once from the input, written front to
// back and given back whole. Mapped from the system rather than taken from the
// heap, where the table's rows are: a block this large, once freed, makes the
// allocator keep later large blocks in the heap, and freeing those gives the
// heap's free room back to the system, so that the next table's rows start
// again in untouched pages. Asked for in huge pages, as its first touch is
// most of its cost.
template <typename T> class ScratchRoom {
public:
    explicit ScratchRoom(size_t count)
        : m_count(count)
    {
        if (count == 0)
            return;
#ifdef __linux__
        void *p
            = mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<T *>(p);
        AdviseHugePages(m_data, bytes());
#else
        m_data = new T[count];
#endif
    }
    ~ScratchRoom()
    {
        if (!m_data)
            return;
#ifdef __linux__
        munmap(m_data, bytes());
#else
        delete[] m_data;
#endif
    }
    ScratchRoom(const ScratchRoom &) = delete;
    ScratchRoom &operator=(const ScratchRoom &) = delete;

    size_t size() const
    {
        return m_count;
    }
    T *data() const
    {
        return m_data;
    }

private:
    size_t bytes() const
    {
        return m_count * sizeof(T);
    }

    size_t m_count;
    T *m_data = nullptr;
};

// ---------------------------------------------------------------------------
// The table window's own markup, read by its layout:
//   \par\pard [\trowd] \cellxN... \box\intbl " " T \cell " " T ... \cell\row
//   then per body row: [\trowd \cellxN...] \intbl A " " T \cell A " " T ... \cell\row
//   and \pard at the end, where A is any of \qr \qc \ql in that order.
// The texts are the characters between " " and the \cell that ends them, with
// the {\uc0\uN...} runs of the ASCII variant decoded. Anything else is not
// ours, and the caller reads it as RTF.
//
// The texts are gathered first, one after another in one buffer, and the
// table is filled once the row count is known: the store then takes the
// handles of all rows at once and each row in two allocations of its exact
// size, where filling it cell by cell would grow and shrink every row and
// move the row handles again and again.
class OwnMarkupReader {
public:
    explicit OwnMarkupReader(QStringView text)
        : m_s(text)
    {
    }

    bool read(RtfTable &table)
    {
        skipBlanks();
        if (!accept(u"\\par\\pard"))
            return false;
        const bool standard = accept(u"\\trowd");
        std::vector<qint64> bounds;
        if (!readBounds(bounds))
            return false;
        if (!accept(u"\\box\\intbl "))
            return false;
        const int colCount = static_cast<int>(bounds.size());
        GridModel &g = table.cells;
        g.SetColCount(colCount);
        g.SetRowCount(1);
        qint64 left = 0;
        for (int c = 0; c < colCount; ++c) {
            const qint64 width = toPixels(bounds[static_cast<size_t>(c)]) - left;
            if (width > RtfReadLimits::kMaxColumnWidth)
                return false;
            g.SetColWidth(c, static_cast<int>(width));
            left += width;
        }
        // The texts are at most what is left of the input, and there are at
        // most as many cells as \cell words fit in it: room for that taken at
        // once, of which only what is written is touched.
        const auto rest = static_cast<size_t>(m_s.size() - m_p);
        ScratchRoom<char16_t> texts(rest);
        ScratchRoom<std::uint32_t> ends(rest / 5);
        m_texts = &texts;
        m_ends = &ends;
        AlignmentVotes votes;
        if (!readRow(colCount, nullptr))
            return false;
        int rows = 1;
        std::vector<qint64> again;
        while (true) {
            if (m_p == m_s.size())
                break; // cut off after a whole row: what was read is whole
            if (accept(u"\\pard")) {
                skipBlanks();
                if (m_p != m_s.size())
                    return false;
                break;
            }
            if (standard) {
                again.clear();
                if (!accept(u"\\trowd") || !readBounds(again) || again != bounds)
                    return false;
            }
            if (!accept(u"\\intbl"))
                return false;
            if (rows == RtfReadLimits::kMaxRows)
                fail(m_p,
                    QStringLiteral("the table has more than %1 rows")
                        .arg(grouped(RtfReadLimits::kMaxRows)));
            if (!readRow(colCount, &votes))
                return false;
            ++rows;
        }
        g.SetRowCount(rows);
        // Each row's texts and ends, two allocations of the heap: about the
        // texts' bytes and the ends' in all.
        WarmHeap(m_textsUsed * sizeof(char16_t) + m_cells * sizeof(std::uint32_t)
            + static_cast<size_t>(rows) * 32);
        const size_t cols = static_cast<size_t>(colCount);
        std::vector<std::uint32_t> rowEnds(cols);
        const char16_t *text = texts.data();
        for (int r = 0; r < rows; ++r) {
            const std::uint32_t *first = ends.data() + cols * static_cast<size_t>(r);
            std::copy(first, first + cols, rowEnds.begin());
            const qsizetype length = rowEnds.back();
            g.SetRowAsStored(r, QStringView(text, length), rowEnds);
            text += length;
        }
        table.aligns = rows > 1 ? votes.result(colCount, 0) : std::vector<TCellAlignment> {};
        table.ownMarkup = true;
        table.modes = { m_runs, standard };
        return true;
    }

private:
    bool readRow(int colCount, AlignmentVotes *votes)
    {
        const size_t rowStart = m_textsUsed;
        for (int c = 0; c < colCount; ++c) {
            if (votes) {
                TCellAlignment a = 0;
                if (acceptWord(u"\\qr"))
                    a |= caRight;
                if (acceptWord(u"\\qc"))
                    a |= caCenter;
                if (acceptWord(u"\\ql"))
                    a |= caLeft;
                if (!accept(u" "))
                    return false;
                votes->add(c, a);
            } else if (c > 0 && !accept(u" ")) {
                return false;
            }
            bool brace = false;
            const qsizetype end = cellEnd(brace);
            if (end < 0)
                return false;
            const QStringView typed = m_s.sliced(m_p, end - m_p);
            if (brace)
                putText(typed);
            else
                append(typed);
            // A row's texts are limited as the store limits them.
            if (m_textsUsed - rowStart > std::numeric_limits<std::uint32_t>::max())
                throw std::bad_alloc();
            if (m_cells == m_ends->size())
                throw std::logic_error("own markup: more cells than \\cell words");
            m_ends->data()[m_cells++] = static_cast<std::uint32_t>(m_textsUsed - rowStart);
            m_p = end + 5; // past \cell
        }
        return accept(u"\\row");
    }

    // Where the \cell that ends the text from here is; brace tells whether
    // the text holds a brace, without which it holds no run. A backslash
    // typed last in a cell makes "\\cell", which an RTF reader takes as an
    // escaped backslash; the window's texts are raw, so that one still ends
    // the cell.
    qsizetype cellEnd(bool &brace) const
    {
        const char16_t *s = m_s.utf16();
        const qsizetype n = m_s.size();
        for (qsizetype k = m_p; k < n; ++k) {
            const char16_t c = s[k];
            if (c == u'{') {
                brace = true;
            } else if (c == u'\\' && n - k >= 5 && s[k + 1] == u'c' && s[k + 2] == u'e'
                && s[k + 3] == u'l' && s[k + 4] == u'l'
                && (k + 5 == n || (!isLetter(s[k + 5]) && !isDigit(s[k + 5])))) {
                return k;
            }
        }
        return -1;
    }

    // The text, with the ASCII variant's runs {\uc0\uN\uN...} as the
    // characters they stand for. A brace after an odd number of backslashes
    // is an escaped one, and no run.
    void putText(QStringView text)
    {
        static constexpr QStringView kRun = u"{\\uc0\\u";
        qsizetype k = text.indexOf(kRun);
        qsizetype from = 0;
        while (k >= 0) {
            qsizetype backslashes = 0;
            while (k - backslashes > from && text[k - backslashes - 1] == u'\\')
                ++backslashes;
            qsizetype end = -1;
            QString units;
            if (backslashes % 2 == 0)
                end = runEnd(text, k, units);
            if (end < 0) {
                append(text.sliced(from, k + 1 - from));
                from = k + 1;
            } else {
                append(text.sliced(from, k - from));
                append(units);
                from = end;
                m_runs = true;
            }
            k = text.indexOf(kRun, from);
        }
        append(text.sliced(from));
    }

    // One past the run's closing brace, with its units; -1 when it is not one.
    static qsizetype runEnd(QStringView text, qsizetype at, QString &units)
    {
        qsizetype i = at + 5; // at the first \u
        while (i + 1 < text.size() && text[i] == u'\\' && text[i + 1] == u'u') {
            i += 2;
            const bool negative = i < text.size() && text[i] == u'-';
            if (negative)
                ++i;
            qint64 n = 0;
            qsizetype digits = 0;
            while (i < text.size() && isDigit(text[i].unicode()) && digits < 6) {
                n = n * 10 + (text[i].unicode() - u'0');
                ++i;
                ++digits;
            }
            if (digits == 0)
                return -1;
            if (negative)
                n = -n;
            if (n < -32768 || n > 65535)
                return -1;
            units += QChar(static_cast<char16_t>(n < 0 ? n + 65536 : n));
        }
        if (units.isEmpty() || i >= text.size() || text[i] != u'}')
            return -1;
        return i + 1;
    }

    bool readBounds(std::vector<qint64> &bounds)
    {
        while (accept(u"\\cellx")) {
            qint64 n = 0;
            qsizetype digits = 0;
            while (m_p < m_s.size() && isDigit(m_s[m_p].unicode()) && digits < 12) {
                n = n * 10 + (m_s[m_p].unicode() - u'0');
                ++m_p;
                ++digits;
            }
            if (digits == 0 || (!bounds.empty() && n < bounds.back()))
                return false;
            if (bounds.size() == RtfReadLimits::kMaxColumns)
                fail(m_p,
                    QStringLiteral("the table has more than %1 columns")
                        .arg(grouped(RtfReadLimits::kMaxColumns)));
            bounds.push_back(n);
        }
        return !bounds.empty();
    }

    // A text's units after those gathered so far. Each text is at most as
    // long as the part of the input it was read from (a run is longer than
    // its units), so the room taken for the rest of the input always holds
    // them; the check guards that reasoning, not the input.
    void append(QStringView text)
    {
        const auto n = static_cast<size_t>(text.size());
        if (n > m_texts->size() - m_textsUsed)
            throw std::logic_error("own markup: texts beyond the input's length");
        std::memcpy(m_texts->data() + m_textsUsed, text.utf16(), n * sizeof(char16_t));
        m_textsUsed += n;
    }

    // Whether word comes next. The words are a few units long and met several
    // times a cell: compared here, with their length known, not handed to a
    // general string search.
    template <size_t N> bool at(const char16_t (&word)[N]) const
    {
        constexpr qsizetype n = N - 1;
        if (n > m_s.size() - m_p)
            return false;
        const char16_t *s = m_s.utf16() + m_p;
        for (qsizetype i = 0; i < n; ++i)
            if (s[i] != word[i])
                return false;
        return true;
    }

    template <size_t N> bool accept(const char16_t (&word)[N])
    {
        if (!at(word))
            return false;
        m_p += N - 1;
        return true;
    }

    // A control word, not the start of a longer one.
    template <size_t N> bool acceptWord(const char16_t (&word)[N])
    {
        const qsizetype end = m_p + qsizetype(N - 1);
        if (!at(word) || (end < m_s.size() && isLetter(m_s[end].unicode())))
            return false;
        m_p = end;
        return true;
    }

    void skipBlanks()
    {
        while (m_p < m_s.size() && (isBlank(m_s[m_p].unicode()) || m_s[m_p] == QChar(0xFEFF)))
            ++m_p;
    }

    QStringView m_s;
    qsizetype m_p = 0;
    bool m_runs = false;
    // The texts of the rows read so far, one after another, and per cell the
    // end of its text within its row's texts. Every cell ends with a \cell
    // of the input, so there are at most a fifth as many cells as units.
    ScratchRoom<char16_t> *m_texts = nullptr;
    size_t m_textsUsed = 0;
    ScratchRoom<std::uint32_t> *m_ends = nullptr;
    size_t m_cells = 0;
};

// ---------------------------------------------------------------------------
// Code pages, through iconv.

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));

class CodePages {
public:
    CodePages() = default;
    CodePages(const CodePages &) = delete;
    CodePages &operator=(const CodePages &) = delete;
    ~CodePages()
    {
        for (auto &entry : m_open)
            if (entry.second != kNoConverter)
                iconv_close(entry.second);
    }

    // Appends the text of bytes in code page cp; at is where they began.
    void decode(int cp, std::string_view bytes, std::u16string &out, qint64 at)
    {
        if (cp == 65001) {
            const QByteArrayView b(bytes.data(), static_cast<qsizetype>(bytes.size()));
            if (!b.isValidUtf8())
                fail(at, QStringLiteral("bytes that are not valid UTF-8"));
            const QString s = QString::fromUtf8(b);
            out.append(
                reinterpret_cast<const char16_t *>(s.utf16()), static_cast<size_t>(s.size()));
            return;
        }
        iconv_t cd = open(cp, at);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *in = const_cast<char *>(bytes.data());
        size_t inLeft = bytes.size();
        quint16 buffer[1024];
        while (inLeft > 0) {
            char *o = reinterpret_cast<char *>(buffer);
            size_t outLeft = sizeof buffer;
            const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
            const size_t made = (sizeof buffer - outLeft) / sizeof(quint16);
            for (size_t i = 0; i < made; ++i)
                out.push_back(static_cast<char16_t>(qFromLittleEndian(buffer[i])));
            if (r == static_cast<size_t>(-1) && errno != E2BIG)
                fail(at + static_cast<qint64>(bytes.size() - inLeft),
                    QStringLiteral("bytes that are not valid in code page %1").arg(cp));
        }
    }

private:
    iconv_t open(int cp, qint64 at)
    {
        auto found = m_open.find(cp);
        if (found == m_open.end()) {
            iconv_t cd = kNoConverter;
            const QByteArray number = QByteArray::number(cp);
            for (const QByteArray &name : { QByteArray(cp == 10000 ? "MACINTOSH" : ""),
                     "CP" + number, "WINDOWS-" + number, "IBM" + number }) {
                if (name.isEmpty())
                    continue;
                cd = iconv_open("UTF-16LE", name.constData());
                if (cd != kNoConverter)
                    break;
            }
            found = m_open.emplace(cp, cd).first;
        }
        if (found->second == kNoConverter)
            fail(at, QStringLiteral("unknown code page %1").arg(cp));
        return found->second;
    }

    std::map<int, iconv_t> m_open;
};

// The code page a font's \fcharset stands for; 0 for the document's own.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        return 1252; // symbol fonts: their bytes are glyph numbers
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// RTF as word processors write it.

class RtfReader {
public:
    explicit RtfReader(QByteArrayView input)
        : m_begin(input.data())
        , m_end(input.data() + input.size())
        , m_rawUtf8(input.isValidUtf8())
    {
        m_groups.push_back(Group {});
    }

    RtfTable read()
    {
        run();
        finish();
        return assemble();
    }

private:
    enum class Dest : std::uint8_t { Normal, Skip, FontTable };

    struct Group {
        int uc = 1;
        Dest dest = Dest::Normal;
        int cp = 0; // of the current font; 0 for the document's
        TCellAlignment align = caLeft;
        bool intbl = false;
        int itap = 0;
        bool starSeen = false; // \* opened this group
    };

    struct RowDef {
        qint64 left = 0;
        std::vector<qint64> bounds;
        std::vector<std::uint8_t> merged; // per boundary: a merge's continuation
        bool operator==(const RowDef &) const = default;
    };

    struct Row {
        size_t firstCell;
        int cellCount;
        size_t def;
    };

    qint64 offset(const char *at) const { return at - m_begin; }
    Group &group() { return m_groups.back(); }

    bool collecting() const
    {
        const Group &g = m_groups.back();
        return g.dest == Dest::Normal && (g.intbl || g.itap > 0);
    }

    void run()
    {
        const char *p = m_begin;
        while (p < m_end && !m_ended) {
            const char c = *p;
            if (c == '{') {
                m_skip = 0;
                if (static_cast<int>(m_groups.size()) > RtfReadLimits::kMaxDepth)
                    fail(offset(p),
                        QStringLiteral("groups are nested deeper than %1 levels")
                            .arg(grouped(RtfReadLimits::kMaxDepth)));
                Group inner = group();
                inner.starSeen = false;
                m_groups.push_back(inner);
                ++p;
            } else if (c == '}') {
                m_skip = 0;
                if (m_groups.size() == 1)
                    fail(offset(p), QStringLiteral("a closing brace without its opening one"));
                m_groups.pop_back();
                ++p;
            } else if (c == '\\') {
                p = controlWord(p);
            } else if (c == '\r' || c == '\n') {
                ++p;
            } else if (c == '\0') {
                fail(offset(p), QStringLiteral("a NUL byte, which no RTF text holds"));
            } else {
                if (m_skip > 0) {
                    --m_skip;
                } else {
                    textByte(c, false, p);
                }
                ++p;
            }
        }
    }

    const char *controlWord(const char *p)
    {
        const char *start = p;
        ++p;
        if (p == m_end)
            fail(offset(start), QStringLiteral("the input ends after a backslash"));
        const char c = *p;
        if (!isLetter(static_cast<unsigned char>(c))) {
            ++p;
            if (c == '\'') {
                if (m_end - p < 2)
                    fail(offset(start), QStringLiteral("the input ends inside \\'hh"));
                const int hi = hexDigit(p[0]);
                const int lo = hexDigit(p[1]);
                if (hi < 0 || lo < 0)
                    fail(offset(start), QStringLiteral("\\' without two hexadecimal digits"));
                p += 2;
                if (m_skip > 0)
                    --m_skip;
                else
                    textByte(static_cast<char>(hi * 16 + lo), true, start);
                return p;
            }
            if (m_skip > 0) {
                --m_skip;
                return p;
            }
            switch (c) {
            case '\\':
            case '{':
            case '}':
                textByte(c, false, start);
                break;
            case '~':
                textUnit(0x00A0, start);
                break;
            case '_':
                textUnit(0x2011, start);
                break;
            case '*':
                group().starSeen = true;
                group().dest = Dest::Skip;
                break;
            case '\r':
            case '\n':
                paragraph(start);
                break;
            default: // \- \| \: and the like show nothing here
                break;
            }
            return p;
        }
        const char *nameBegin = p;
        while (p < m_end && isLetter(static_cast<unsigned char>(*p)))
            ++p;
        const std::string_view name(nameBegin, static_cast<size_t>(p - nameBegin));
        bool hasParam = false;
        qint64 param = 0;
        if (p < m_end && (*p == '-' || isDigit(static_cast<unsigned char>(*p)))) {
            const bool negative = *p == '-';
            if (negative)
                ++p;
            int digits = 0;
            while (p < m_end && isDigit(static_cast<unsigned char>(*p))) {
                if (++digits > 10)
                    fail(offset(start), QStringLiteral("a number out of range"));
                param = param * 10 + (*p - '0');
                ++p;
            }
            if (negative)
                param = -param;
            if (param > INT32_MAX || param < INT32_MIN)
                fail(offset(start), QStringLiteral("a number out of range"));
            hasParam = digits > 0;
        }
        if (p < m_end && *p == ' ')
            ++p;
        if (name == "bin") {
            // Binary data, whatever it holds, is no text: skipped whole.
            if (param < 0 || param > m_end - p)
                fail(offset(start), QStringLiteral("\\bin%1 runs beyond the data").arg(param));
            return p + param;
        }
        if (m_skip > 0) {
            --m_skip;
            return p;
        }
        word(name, hasParam, static_cast<int>(param), start);
        return p;
    }

    void word(std::string_view w, bool hasParam, int n, const char *at)
    {
        Group &g = group();
        if (g.dest == Dest::Skip)
            return;
        if (g.dest == Dest::FontTable) {
            if (w == "f")
                m_fontBeingDefined = n;
            else if (w == "fcharset")
                m_fontCp[m_fontBeingDefined] = charsetCodePage(n);
            else if (w == "cpg")
                m_fontCp[m_fontBeingDefined] = n;
            return;
        }
        if (w == "u") {
            textUnit(static_cast<char16_t>(n < 0 ? n + 65536 : n), at);
            m_skip = g.uc;
            return;
        }
        if (w == "uc") {
            g.uc = std::max(0, n);
            return;
        }
        if (w == "par" || w == "line" || w == "sect" || w == "page") {
            paragraph(at);
            return;
        }
        if (w == "cell") {
            endCell(at);
            return;
        }
        if (w == "row") {
            endRow(at);
            return;
        }
        if (w == "nestcell" || w == "nestrow") {
            flush();
            if (cellLength() > 0)
                m_space = true;
            return;
        }
        if (w == "pard") {
            g.align = caLeft;
            g.intbl = false;
            g.itap = 0;
            return;
        }
        if (w == "intbl") {
            g.intbl = true;
            return;
        }
        if (w == "itap") {
            g.itap = n;
            return;
        }
        if (w == "ql" || w == "qj" || w == "qd" || w == "qk" || w == "qt") {
            g.align = caLeft;
            return;
        }
        if (w == "qc") {
            g.align = caCenter;
            return;
        }
        if (w == "qr") {
            g.align = caRight;
            return;
        }
        if (w == "trowd") {
            m_def = RowDef {};
            m_defUsed = false;
            return;
        }
        if (w == "trleft") {
            m_def.left = n;
            return;
        }
        if (w == "clmrg" || w == "clvmrg") {
            m_merge = 1;
            return;
        }
        if (w == "cellx") {
            cellBoundary(hasParam ? n : 0, at);
            return;
        }
        if (w == "f") {
            const auto found = m_fontCp.find(n);
            g.cp = found == m_fontCp.end() ? 0 : found->second;
            return;
        }
        if (w == "plain") {
            const auto found = m_fontCp.find(m_defaultFont);
            g.cp = found == m_fontCp.end() ? 0 : found->second;
            return;
        }
        if (w == "deff") {
            m_defaultFont = n;
            return;
        }
        if (w == "ansi") {
            m_docCp = 1252;
            return;
        }
        if (w == "ansicpg") {
            m_docCp = n;
            return;
        }
        if (w == "mac") {
            m_docCp = 10000;
            return;
        }
        if (w == "pc") {
            m_docCp = 437;
            return;
        }
        if (w == "pca") {
            m_docCp = 850;
            return;
        }
        if (w == "fonttbl") {
            g.dest = Dest::FontTable;
            return;
        }
        if (w == "tab") {
            textUnit(u'\t', at);
            return;
        }
        static const std::map<std::string_view, char16_t> kSymbols = { { "emdash", 0x2014 },
            { "endash", 0x2013 }, { "emspace", 0x2003 }, { "enspace", 0x2002 },
            { "qmspace", 0x2005 }, { "bullet", 0x2022 }, { "lquote", 0x2018 }, { "rquote", 0x2019 },
            { "ldblquote", 0x201C }, { "rdblquote", 0x201D } };
        if (const auto s = kSymbols.find(w); s != kSymbols.end()) {
            textUnit(s->second, at);
            return;
        }
        // Destinations whose text is not the document's, also where a writer
        // leaves out the \* before them.
        static const std::array<std::string_view, 38> kSkipped = { "colortbl", "stylesheet", "info",
            "pict", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
            "footerf", "footnote", "annotation", "xe", "tc", "txe", "rxe", "listtext", "pntext",
            "pntxta", "pntxtb", "fldinst", "nonesttables", "nesttableprops", "shprslt", "objdata",
            "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator", "latentstyles",
            "themedata", "pgdsctbl", "bkmkstart", "bkmkend", "template" };
        if (std::find(kSkipped.begin(), kSkipped.end(), w) != kSkipped.end())
            g.dest = Dest::Skip;
    }

    // --- text ---------------------------------------------------------------

    size_t cellStart() const { return m_cellEnds.empty() ? 0 : m_cellEnds.back(); }
    size_t cellLength() const { return m_text.size() - cellStart() + m_bytes.size(); }

    void textByte(char c, bool hex, const char *at)
    {
        if (!collecting()) {
            if (group().dest == Dest::Normal && !isBlank(static_cast<unsigned char>(c)))
                outsideParagraph();
            return;
        }
        const auto u = static_cast<unsigned char>(c);
        // Bytes gather until something else comes, so that a character's
        // bytes split across groups still make one character. Raw bytes of a
        // UTF-8 input are UTF-8; everything else is in the font's code page.
        const int cp = hex || !m_rawUtf8 ? codePage() : 65001;
        if (!m_bytes.empty() && cp != m_bytesCp && (u >= 0x80 || hex))
            flush();
        if (m_bytes.empty()) {
            m_bytesCp = cp;
            m_bytesAt = offset(at);
        }
        if (m_space) {
            flush();
            m_text.push_back(u' ');
            m_space = false;
            m_bytesCp = cp;
            m_bytesAt = offset(at);
        }
        m_bytes.push_back(c);
        m_bytesAscii = m_bytesAscii && u < 0x80;
        noteAlignment();
    }

    void textUnit(char16_t u, const char *at)
    {
        if (!collecting()) {
            if (group().dest == Dest::Normal)
                outsideParagraph();
            return;
        }
        static_cast<void>(at);
        flush();
        if (m_space) {
            m_text.push_back(u' ');
            m_space = false;
        }
        m_text.push_back(u);
        noteAlignment();
    }

    int codePage() const
    {
        const int cp = m_groups.back().cp;
        return cp != 0 ? cp : m_docCp;
    }

    void flush()
    {
        if (m_bytes.empty())
            return;
        if (m_bytesAscii) {
            m_text.append(m_bytes.begin(), m_bytes.end());
        } else {
            m_codePages.decode(m_bytesCp, m_bytes, m_text, m_bytesAt);
        }
        m_bytes.clear();
        m_bytesAscii = true;
    }

    void noteAlignment()
    {
        m_cellAlign = group().align;
        m_cellAlignNoted = true;
    }

    void paragraph(const char *at)
    {
        static_cast<void>(at);
        if (!collecting()) {
            if (group().dest == Dest::Normal)
                outsideParagraph();
            return;
        }
        flush();
        if (cellLength() > 0)
            m_space = true;
        noteAlignment();
    }

    // A paragraph outside any table after rows were read ends the table.
    void outsideParagraph()
    {
        if (!m_rows.empty() && m_rowCells == 0)
            m_ended = true;
    }

    // --- table --------------------------------------------------------------

    void cellBoundary(qint64 x, const char *at)
    {
        if (m_defUsed) {
            const qint64 left = m_def.left;
            m_def = RowDef {};
            m_def.left = left;
            m_defUsed = false;
        }
        const qint64 previous = m_def.bounds.empty() ? m_def.left : m_def.bounds.back();
        if (x < previous)
            fail(offset(at),
                QStringLiteral("\\cellx%1 lies left of the boundary before it (%2)")
                    .arg(x)
                    .arg(previous));
        if (toPixels(x) - toPixels(previous) > RtfReadLimits::kMaxColumnWidth)
            fail(offset(at),
                QStringLiteral("\\cellx%1 makes a column wider than %2 pixels")
                    .arg(x)
                    .arg(grouped(RtfReadLimits::kMaxColumnWidth)));
        if (m_def.bounds.size() == RtfReadLimits::kMaxColumns)
            fail(offset(at),
                QStringLiteral("a row has more than %1 columns")
                    .arg(grouped(RtfReadLimits::kMaxColumns)));
        m_def.bounds.push_back(x);
        m_def.merged.push_back(m_merge);
        m_merge = 0;
    }

    void endCell(const char *at)
    {
        static_cast<void>(at);
        flush();
        if (!m_cellAlignNoted)
            m_cellAlign = group().align;
        m_cellEnds.push_back(m_text.size());
        m_cellAligns.push_back(m_cellAlign);
        ++m_rowCells;
        m_space = false;
        m_cellAlignNoted = false;
    }

    void endRow(const char *at)
    {
        flush();
        m_text.resize(cellStart()); // text after the last cell belongs to none
        m_space = false;
        m_cellAlignNoted = false;
        if (m_rowCells == 0)
            return;
        // Row properties may come in any order: \trleft after the boundaries.
        if (!m_def.bounds.empty() && m_def.left > m_def.bounds.front())
            fail(offset(at),
                QStringLiteral("row %1 starts at \\trleft%2, right of its first boundary (%3)")
                    .arg(m_rows.size() + 1)
                    .arg(m_def.left)
                    .arg(m_def.bounds.front()));
        if (static_cast<size_t>(m_rowCells) > m_def.bounds.size())
            fail(offset(at),
                QStringLiteral("row %1 has %2 cells but %3 boundaries")
                    .arg(m_rows.size() + 1)
                    .arg(m_rowCells)
                    .arg(m_def.bounds.size()));
        if (m_rows.size() == static_cast<size_t>(RtfReadLimits::kMaxRows))
            fail(offset(at),
                QStringLiteral("the table has more than %1 rows")
                    .arg(grouped(RtfReadLimits::kMaxRows)));
        if (m_defs.empty() || !(m_defs.back() == m_def))
            m_defs.push_back(m_def);
        m_defUsed = true;
        m_rows.push_back(
            { m_cellEnds.size() - static_cast<size_t>(m_rowCells), m_rowCells, m_defs.size() - 1 });
        m_rowCells = 0;
    }

    void finish()
    {
        if (m_ended)
            return;
        flush();
        if (m_groups.size() > 1)
            fail(offset(m_end),
                QStringLiteral("the input ends inside a group: %1 closing braces are missing")
                    .arg(m_groups.size() - 1));
        if (m_text.size() > cellStart())
            fail(offset(m_end), QStringLiteral("the input ends inside a table cell"));
        if (m_rowCells > 0)
            endRow(m_end); // a last row without \row, its cells all ended
        if (m_rows.empty())
            throw ERtfReadError(offset(m_end), QStringLiteral("there is no table in it"), true);
    }

    RtfTable assemble()
    {
        // The table's columns: every boundary of every row, as often as the
        // row that has it most often has it (a zero-wide column repeats one).
        std::vector<qint64> columns;
        qint64 left = m_defs.front().left;
        const bool uniform = std::all_of(m_defs.begin(), m_defs.end(),
            [this](const RowDef &d) { return d.bounds == m_defs.front().bounds; });
        if (uniform) {
            columns = m_defs.front().bounds;
        } else {
            std::map<qint64, size_t> most;
            for (const RowDef &d : m_defs) {
                left = std::min(left, d.left);
                for (size_t i = 0; i < d.bounds.size();) {
                    size_t j = i;
                    while (j < d.bounds.size() && d.bounds[j] == d.bounds[i])
                        ++j;
                    size_t &m = most[d.bounds[i]];
                    m = std::max(m, j - i);
                    i = j;
                }
            }
            for (const auto &[x, times] : most)
                columns.insert(columns.end(), times, x);
        }
        if (columns.size() > static_cast<size_t>(RtfReadLimits::kMaxColumns))
            fail(0,
                QStringLiteral("the table has more than %1 columns")
                    .arg(grouped(RtfReadLimits::kMaxColumns)));
        const int colCount = static_cast<int>(columns.size());

        // Where each row definition's cells go: the first column each spans.
        std::vector<std::vector<int>> place(m_defs.size());
        for (size_t d = 0; d < m_defs.size(); ++d) {
            size_t j = 0;
            // A row that starts right of the table's left starts in a later column.
            if (m_defs[d].left > left)
                while (j < columns.size() && columns[j] <= m_defs[d].left)
                    ++j;
            for (const qint64 x : m_defs[d].bounds) {
                place[d].push_back(static_cast<int>(j));
                while (j < columns.size() && columns[j] < x)
                    ++j;
                ++j;
            }
        }

        RtfTable table;
        GridModel &g = table.cells;
        g.SetColCount(colCount);
        g.SetRowCount(static_cast<int>(m_rows.size()));
        qint64 at = toPixels(left);
        for (int c = 0; c < colCount; ++c) {
            const qint64 to = toPixels(columns[static_cast<size_t>(c)]);
            const qint64 width = to - at;
            if (width > RtfReadLimits::kMaxColumnWidth)
                fail(0,
                    QStringLiteral("column %1 is wider than %2 pixels")
                        .arg(c + 1)
                        .arg(grouped(RtfReadLimits::kMaxColumnWidth)));
            g.SetColWidth(c, static_cast<int>(width));
            at = to;
        }
        AlignmentVotes votes;
        for (size_t r = 0; r < m_rows.size(); ++r) {
            const Row &row = m_rows[r];
            const RowDef &def = m_defs[row.def];
            for (int k = 0; k < row.cellCount; ++k) {
                const size_t cell = row.firstCell + static_cast<size_t>(k);
                if (def.merged[static_cast<size_t>(k)])
                    continue;
                const int col = place[row.def][static_cast<size_t>(k)];
                const size_t begin = cell == 0 ? 0 : m_cellEnds[cell - 1];
                g.SetCell(col, static_cast<int>(r),
                    QStringView(
                        m_text.data() + begin, static_cast<qsizetype>(m_cellEnds[cell] - begin)));
                if (r > 0)
                    votes.add(col, m_cellAligns[cell], m_cellEnds[cell] == begin);
            }
        }
        table.aligns
            = m_rows.size() > 1 ? votes.result(colCount, caLeft) : std::vector<TCellAlignment> {};
        return table;
    }

    const char *m_begin;
    const char *m_end;
    bool m_rawUtf8;
    bool m_ended = false;
    std::vector<Group> m_groups;
    int m_skip = 0; // fallback characters of a \u still to skip

    int m_docCp = 932; // what our markup, which declares none, is written in
    int m_defaultFont = 0;
    int m_fontBeingDefined = 0;
    std::map<int, int> m_fontCp;
    CodePages m_codePages;

    std::string m_bytes;
    int m_bytesCp = 0;
    qint64 m_bytesAt = 0;
    bool m_bytesAscii = true;
    bool m_space = false; // a paragraph ended inside the cell: a space before more text

    RowDef m_def;
    bool m_defUsed = false;
    std::uint8_t m_merge = 0;
    std::vector<RowDef> m_defs;
    std::vector<Row> m_rows;
    int m_rowCells = 0;
    std::u16string m_text;
    std::vector<size_t> m_cellEnds;
    std::vector<TCellAlignment> m_cellAligns;
    TCellAlignment m_cellAlign = caLeft;
    bool m_cellAlignNoted = false;
};

bool readOwn(QStringView text, RtfTable &table)
{
    return OwnMarkupReader(text).read(table);
}

QStringView withoutLeadingBlanks(QStringView v)
{
    qsizetype i = 0;
    while (i < v.size() && isBlank(v[i].unicode()))
        ++i;
    return v.sliced(i);
}

QByteArrayView withoutLeadingBlanks(QByteArrayView v)
{
    qsizetype i = 0;
    while (i < v.size() && isBlank(static_cast<unsigned char>(v[i])))
        ++i;
    return v.sliced(i);
}

} // namespace

ERtfReadError::ERtfReadError(qint64 offset, const QString &message, bool noTable)
    : std::runtime_error(QStringLiteral("%1 (at byte %2)").arg(message).arg(offset).toStdString())
    , Offset(offset)
    , Message(message)
    , NoTable(noTable)
{
}

RtfTable ReadRtfTable(QByteArrayView rtf)
{
    if (rtf.startsWith("\xEF\xBB\xBF"))
        rtf = rtf.sliced(3);
    // Our own saved document: the markup inside is read by its layout.
    const QByteArrayView head(kOwnRtfDocumentHead);
    const QByteArrayView tail(kOwnRtfDocumentTail);
    if (rtf.startsWith(head) && rtf.endsWith(tail) && rtf.size() >= head.size() + tail.size()) {
        const QByteArrayView inner
            = rtf.sliced(head.size(), rtf.size() - head.size() - tail.size());
        if (inner.startsWith("\\par\\pard") && inner.isValidUtf8()) {
            RtfTable table;
            if (readOwn(QString::fromUtf8(inner), table))
                return table;
        }
    }
    if (withoutLeadingBlanks(rtf).startsWith("\\par\\pard")) {
        // Our markup, in UTF-8 or, as the window's default suits, Shift-JIS.
        QString text;
        if (rtf.isValidUtf8()) {
            text = QString::fromUtf8(rtf);
        } else {
            std::u16string units;
            try {
                CodePages().decode(
                    932, std::string_view(rtf.data(), static_cast<size_t>(rtf.size())), units, 0);
            } catch (const ERtfReadError &) {
                units.clear();
            }
            text = QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
        }
        RtfTable table;
        if (!text.isEmpty() && readOwn(text, table))
            return table;
    }
    return RtfReader(rtf).read();
}

RtfTable ReadRtfTable(QStringView rtf)
{
    if (rtf.startsWith(QChar(0xFEFF)))
        rtf = rtf.sliced(1);
    if (withoutLeadingBlanks(rtf).startsWith(u"\\par\\pard")) {
        RtfTable table;
        if (readOwn(rtf, table))
            return table;
    }
    const QByteArray utf8 = rtf.toUtf8();
    return RtfReader(utf8).read();
}

bool LooksLikeRtf(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);
    text = withoutLeadingBlanks(text);
    return text.startsWith(u"{\\rtf") || text.startsWith(u"\\par\\pard");
}

bool LooksLikeRtf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    bytes = withoutLeadingBlanks(bytes);
    return bytes.startsWith("{\\rtf") || bytes.startsWith("\\par\\pard");
}

bool PlaceRtfTable(GridModel &cells, TCellKindList &kinds, int col, const RtfTable &table)
{
    const GridModel &from = table.cells;
    col = std::max(col, 0);
    if (qint64(col) + from.ColCount() > RtfReadLimits::kMaxColumns)
        return false;
    cells.SetColCount(std::max(cells.ColCount(), col + from.ColCount()));
    cells.SetRowCount(std::max(cells.RowCount(), from.RowCount()));
    const GridModel::UpdateScope batch(cells);
    for (int r = 0; r < from.RowCount(); ++r)
        for (int c = 0; c < from.ColCount(); ++c)
            cells.SetCell(col + c, r, from.Cell(c, r));
    for (int c = 0; c < from.ColCount(); ++c) {
        cells.SetColWidth(col + c, from.ColWidth(c));
        if (static_cast<size_t>(c) < table.aligns.size()) {
            const TCellAlignment old = kinds.CellAlignOf(col + c);
            const auto align = static_cast<TCellAlignment>(
                (old & ~kHorizontal) | (table.aligns[static_cast<size_t>(c)] & kHorizontal));
            if (align != old)
                kinds.GetCellKind(col + c)->SetCellAlign(align);
        }
    }
    return true;
}
